// The meta-VM rules of validation: constituents keyed without gaps and no
// two constituents in one enclosure.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "modelaccess/MetaVMValidation.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ValidationTestSupport.h"

namespace qv {
namespace {

using test::model::Add;
using test::validation::MakeFrame;
using test::validation::Texts;
using Strings = std::vector<std::string>;

class MetaVMValidation : public test::validation::ValidationModelTest {
protected:
    void SetUp() override {
        ValidationModelTest::SetUp();
        north = &Add(model, MakeFrame("North", 0x101));
        south = &Add(model, MakeFrame("South", 0x102));
        east = &Add(model, MakeFrame("East", 0x103));
    }

    Strings Validate() {
        errors.Clear();
        NetworkValidator validator(errors, model);
        AddValidationTest(validator, ValidationTestKind::MetaVMConstituents, {});
        (void)validator.Validate();
        return Texts(errors);
    }

    Enclosure* north = nullptr;
    Enclosure* south = nullptr;
    Enclosure* east = nullptr;
};

TEST_F(MetaVMValidation, ConstituentsKeyedWithoutGapsInTheirOwnEnclosuresPass) {
    auto& dsr = Add(model, std::make_unique<MSR_VM>(9, "DSR", "D"));
    ASSERT_TRUE(dsr.AddConstituent(0, &AddVM(1, "Final", *north, {1, 2}, {1})));
    ASSERT_TRUE(dsr.AddConstituent(1, &AddVM(2, "Pre", *south, {1}, {1})));
    EXPECT_TRUE(Validate().empty()) << ::testing::PrintToString(Texts(errors));
}

TEST_F(MetaVMValidation, AGapInTheKeysIsAnError) {
    auto& apr = Add(model, std::make_unique<Looping_VM>(9, "APR", "A"));
    ASSERT_TRUE(apr.AddConstituent(0, &AddVM(1, "Master", *north, {1}, {1})));
    ASSERT_TRUE(apr.AddConstituent(1, &AddVM(2, "Left", *south, {1}, {1})));
    ASSERT_TRUE(apr.AddConstituent(2, &AddVM(3, "Right", *east, {1}, {1})));
    ASSERT_TRUE(apr.RemoveConstituent(1));
    EXPECT_EQ(Validate(), (Strings{"error: APR - Constituents are not numbered from 0 without gaps"}));
    EXPECT_EQ(errors.Count(ErrorRating_Error), 1);
}

TEST_F(MetaVMValidation, TwoConstituentsInOneEnclosureAreAnError) {
    auto& dsr = Add(model, std::make_unique<MSR_VM>(9, "DSR", "D"));
    ASSERT_TRUE(dsr.AddConstituent(0, &AddVM(1, "Final", *north, {1, 2}, {1})));
    // A VM without matrices is taken; it then moves into the final stage's
    // enclosure.
    auto& late = Add(model, std::make_unique<VirtualMatrix>(2, "Late", "L"));
    ASSERT_TRUE(dsr.AddConstituent(1, &late));
    late.AddSignal(video.get(), north->GetMatrix(1));
    // As many destinations as the final stage, and a source for its tie
    // line: only the enclosure is wrong.
    late.AddDestinationChannel(1);
    late.AssignConnector(ChannelDirection::Destination, 1, north, video.get(), 2, 0);
    late.AddSourceChannel(1);
    late.AssignConnector(ChannelDirection::Source, 1, north, video.get(), 3, 0);
    EXPECT_EQ(Validate(), (Strings{"error: DSR - the final stage 'Final' and prestage 1 'Late' lie "
                                   "in one enclosure: North"}));
}

// The devices hold one destination count per DSR, the final stage's; a
// prestage of another count, or a final stage short of the tie lines, is
// refused with the DSR's name and the counts. Equal counts pass.
TEST_F(MetaVMValidation, ADSRsStagesShareTheFinalStagesDestinationCount) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> finalSources;
        std::vector<std::uint16_t> finalDestinations;
        std::vector<std::uint16_t> prestageDestinations;  // of prestage 1
        Strings expected;
        std::vector<std::uint16_t> prestageSources = {1, 2};
    };
    const Case cases[] = {
        {"equal", {1, 2, 3}, {1, 2}, {1, 2}, {}},
        {"fewer",
         {1, 2, 3},
         {1, 2},
         {1},
         {"error: DSR - Prestage 1 'Pre' has 1 destination channels, the final stage 2"}},
        {"more",
         {1, 2, 3, 4},
         {1},
         {1, 2, 3},
         {"error: DSR - Prestage 1 'Pre' has 3 destination channels, the final stage 1"}},
        {"short of tie lines",
         {1},
         {1, 2},
         {1, 2},
         {"error: DSR - The final stage 'Final' has 1 source channels, fewer than the 2 tie lines "
          "of its prestages"}},
        // The direct source would be numbered after the prestage's one
        // source, where the second tie line is.
        {"direct sources without a place",
         {1, 2, 3},
         {1, 2},
         {1, 2},
         {"error: DSR - The prestages have 1 source channels in all, fewer than the 2 tie lines, "
          "which leaves the final stage's direct sources no place"},
         {1}},
        {"no direct sources, one prestage source", {1, 2}, {1, 2}, {1, 2}, {}, {1}},
    };
    std::uint16_t number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& dsr = Add(model, std::make_unique<MSR_VM>(static_cast<std::uint16_t>(100 + number),
                                                        "DSR", "D"));
        ASSERT_TRUE(dsr.AddConstituent(
            0, &AddVM(number++, "Final", *north, c.finalSources, c.finalDestinations)));
        ASSERT_TRUE(
            dsr.AddConstituent(1, &AddVM(number++, "Pre", *south, c.prestageSources,
                                         c.prestageDestinations)));
        EXPECT_EQ(Validate(), c.expected);
        (void)model.RemoveNode(dsr);
    }
}

TEST_F(MetaVMValidation, TheFullVirtualMatrixAndNamespaceModesRunTheRule) {
    for (const ValidationMode mode :
         {ValidationMode::Full, ValidationMode::VirtualMatrix, ValidationMode::Namespace}) {
        const auto kinds = TestsOfMode(mode);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ValidationTestKind::MetaVMConstituents),
                  1);
    }
    const auto local = TestsOfMode(ValidationMode::LocalPreset);
    EXPECT_EQ(std::count(local.begin(), local.end(), ValidationTestKind::MetaVMConstituents), 0);
}

// What a command asks before it makes a meta VM: the validation's findings
// on it, the same as a validation of the model with it finds; the VMs are
// left as they were, none of them a constituent.
TEST_F(MetaVMValidation, TheFindingsOnAMetaVMAboutToBeMadeAreThoseOfTheValidation) {
    VirtualMatrix& first = AddVM(1, "First", *north, {1, 2}, {1});
    VirtualMatrix& second = AddVM(2, "Second", *north, {1}, {1});
    VirtualMatrix& third = AddVM(3, "Third", *south, {1}, {1});
    const struct {
        bool looping;
        ConstituentMap constituents;
        Strings findings;
    } cases[] = {
        // Each VM by the role it was picked for and its name.
        {false,
         {{0, &first}, {1, &second}},
         {"Made - the final stage 'First' and prestage 1 'Second' lie in one enclosure: North"}},
        {true,
         {{0, &first}, {1, &second}},
         {"Made - support VM 1 'First' and support VM 2 'Second' lie in one enclosure: North"}},
        {false, {{0, &first}, {1, &third}}, {}},
        {true, {{0, &third}, {1, &second}}, {}},
        {false,
         {{0, &first}, {2, &third}},
         {"Made - Constituents are not numbered from 0 without gaps"}},
    };
    const std::size_t nodes = model.GetNodeSet().GetEntries().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.findings));
        EXPECT_EQ(MetaVMFindings(model, c.looping, 40, "Made", "", c.constituents), c.findings);
        for (const VirtualMatrix* vm : {&first, &second, &third}) EXPECT_EQ(vm->GetMetaVM(), nullptr);
        EXPECT_EQ(model.GetNodeSet().GetEntries().size(), nodes);
        // The same as the validation finds with the meta VM made.
        std::unique_ptr<MetaVM> made;
        if (c.looping) {
            made = std::make_unique<Looping_VM>(40, "Made", "");
        } else {
            made = std::make_unique<MSR_VM>(40, "Made", "");
        }
        for (const auto& [key, vm] : c.constituents) ASSERT_TRUE(made->AddConstituent(key, vm));
        MetaVM& added = Add(model, std::move(made));
        Strings found;
        for (const std::string& text : Validate()) found.push_back(text.substr(text.find(": ") + 2));
        EXPECT_EQ(found, c.findings);
        model.RemoveNode(added);
    }
}

// A constituent's associations may move it into an enclosure of its own,
// never into a second one, nor into one where another constituent lies.
TEST_F(MetaVMValidation, AConstituentMayMoveOnlyIntoAnEnclosureNoOtherConstituentUses) {
    auto& dsr = Add(model, std::make_unique<MSR_VM>(9, "DSR", "D"));
    VirtualMatrix& finalStage = AddVM(1, "Final", *north, {1, 2}, {1});
    VirtualMatrix& pre = AddVM(2, "Pre", *south, {1}, {1});
    VirtualMatrix& loose = AddVM(3, "Loose", *south, {1}, {1});
    ASSERT_TRUE(dsr.AddConstituent(0, &finalStage));
    ASSERT_TRUE(dsr.AddConstituent(1, &pre));
    const struct {
        const VirtualMatrix* vm;
        ParticipantSet enclosures;
        std::string refusal;
    } cases[] = {
        {&pre, {south}, ""},   // where it lies now
        {&pre, {east}, ""},    // an enclosure of its own
        {&pre, {}, ""},        // no matrix at all
        {&pre, {north}, "Pre is a constituent of DSR and cannot lie in North, where its constituent Final lies."},
        {&pre, {north, east},
         "Pre is a constituent of DSR and cannot have signals on the matrices of more than one enclosure."},
        {&finalStage, {south}, "Final is a constituent of DSR and cannot lie in South, where its constituent Pre lies."},
        {&loose, {north}, ""},  // no constituent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vm->GetName() + " " + std::to_string(c.enclosures.size()));
        EXPECT_EQ(c.vm->SpanRefusal(c.enclosures), c.refusal);
    }
}

}  // namespace
}  // namespace qv
