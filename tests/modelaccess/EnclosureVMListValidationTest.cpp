// The validation refuses an enclosure that would hold more VMs than its
// device lists when asked, so that no configure says success for VMs a
// discovery cannot find.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/MSR_VM.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ValidationTestSupport.h"

namespace qv {
namespace {

using VMListStrings = std::vector<std::string>;

class EnclosureVMLists : public test::validation::ValidationModelTest {
protected:
    void SetUp() override {
        ValidationModelTest::SetUp();
        north = &test::model::Add(model, test::validation::MakeFrame("North", 0x101));
        south = &test::model::Add(model, test::validation::MakeFrame("South", 0x102));
    }

    VMListStrings Validate() {
        errors.Clear();
        NetworkValidator validator(errors, model);
        AddValidationTest(validator, ValidationTestKind::EnclosureVMLists, {});
        (void)validator.Validate();
        return test::validation::Texts(errors);
    }
    // count VMs on the frame, numbered from first.
    void AddVMs(Enclosure& frame, int count, std::uint16_t first) {
        for (int n = 0; n < count; ++n) {
            const auto number = static_cast<std::uint16_t>(first + n);
            AddVM(number, "VM" + std::to_string(number), frame, {1}, {1});
        }
    }

    // North holds 16 VMs numbered from first and the final stage of a meta
    // VM, whose pre stage stands on preFrame: within the limit; one more VM
    // on North is over it.
    void ExpectAMetaVMCountedOnce(std::uint16_t meta, std::uint16_t first, Enclosure& preFrame) {
        AddVMs(*north, kMostVMsAnEnclosureLists - 1, first);
        auto& dsr = test::model::Add(model, std::make_unique<MSR_VM>(meta, "DSR", "D"));
        ASSERT_TRUE(dsr.AddConstituent(0, &AddVM(40, "Final", *north, {1, 2}, {1})));
        ASSERT_TRUE(dsr.AddConstituent(1, &AddVM(41, "Pre", preFrame, {3}, {2})));
        EXPECT_TRUE(Validate().empty()) << ::testing::PrintToString(Validate());
        AddVM(60, "Last", *north, {4}, {3});
        EXPECT_EQ(Validate(), (VMListStrings{"error: North takes part in 18 virtual matrices, "
                                             "more than the 17 its device can list"}));
    }

    Enclosure* north = nullptr;
    Enclosure* south = nullptr;
};

TEST_F(EnclosureVMLists, AsManyVMsAsTheDeviceListsPass) {
    AddVMs(*north, kMostVMsAnEnclosureLists, 1);
    AddVMs(*south, kMostVMsAnEnclosureLists, 100);
    EXPECT_TRUE(Validate().empty()) << ::testing::PrintToString(Validate());
}

TEST_F(EnclosureVMLists, OneMoreIsAnErrorNamingTheEnclosureTheCountAndTheLimit) {
    AddVMs(*south, 2, 100);
    AddVMs(*north, 23, 1);
    EXPECT_EQ(Validate(), (VMListStrings{"error: North takes part in 23 virtual matrices, more than "
                                         "the 17 its device can list"}));
}

// A meta VM's constituent holds its record under the meta VM's number: the
// meta VM counts once in each enclosure it takes part in.
TEST_F(EnclosureVMLists, AMetaVMCountsOnceInEachOfItsEnclosures) {
    ExpectAMetaVMCountedOnce(50, 1, *south);
}

// Both stages on North: its list meets the meta VM's number twice, and out of
// the order of the others.
TEST_F(EnclosureVMLists, AMetaVMWithTwoConstituentsOnOneEnclosureCountsOnceThere) {
    ExpectAMetaVMCountedOnce(3, 10, *north);
}

TEST_F(EnclosureVMLists, TheFullAndVirtualMatrixValidationsRunTheRule) {
    for (const ValidationMode mode : {ValidationMode::Full, ValidationMode::VirtualMatrix}) {
        const auto kinds = TestsOfMode(mode);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ValidationTestKind::EnclosureVMLists), 1);
    }
}

// --- What a command asks before it puts VMs on enclosures ------------------------------------

class EnclosureVMListRefusals : public EnclosureVMLists {
protected:
    static VMPlacement NewVM(std::uint16_t number, std::initializer_list<Enclosure*> enclosures) {
        VMPlacement placement;
        placement.number = number;
        placement.enclosures.insert(enclosures.begin(), enclosures.end());
        return placement;
    }
    std::string Refusal(const std::vector<VMPlacement>& placements) {
        return EnclosureVMListRefusal(model, placements);
    }
};

TEST_F(EnclosureVMListRefusals, AChangeThatLengthensAFullListIsRefusedNamingTheEnclosureTheCountAndWhatToDo) {
    AddVMs(*north, kMostVMsAnEnclosureLists, 1);
    AddVMs(*south, 3, 100);
    VirtualMatrix& southern = AddVM(200, "Southern", *south, {1}, {1});
    const std::string refused =
        "North would take part in 18 virtual matrices, more than the 17 its device can list.\n"
        "Leave it out of this virtual matrix (choose signals or matrices of another enclosure), or first "
        "take North out of one of its other virtual matrices.";
    const struct {
        const char* what;
        std::vector<VMPlacement> placements;
        std::string refusal;
    } cases[] = {
        {"a new VM on North", {NewVM(300, {north})}, refused},
        {"a new VM on South", {NewVM(300, {south})}, ""},
        {"a new VM over both", {NewVM(300, {south, north})}, refused},
        {"a VM of South moved to North as well", {[&] {
             VMPlacement moved = NewVM(200, {south, north});
             moved.replaced = &southern;
             return moved;
         }()},
         refused},
        {"a VM of North kept on North", {PlacementOf(*dynamic_cast<VirtualMatrix*>(model.FindNodeByName("VM1")),
                                                     dynamic_cast<VirtualMatrix*>(model.FindNodeByName("VM1")))},
         ""},
        {"two breakaways, one on North", {NewVM(300, {south}), NewVM(301, {north})}, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal(c.placements), c.refusal);
    }
}

// A constituent is listed under its meta VM's number: a change to it does
// not lengthen a list that holds the meta VM already.
TEST_F(EnclosureVMListRefusals, AConstituentCountsAsItsMetaVM) {
    auto& dsr = test::model::Add(model, std::make_unique<MSR_VM>(50, "DSR", "D"));
    VirtualMatrix& final = AddVM(40, "Final", *north, {1, 2}, {1});
    ASSERT_TRUE(dsr.AddConstituent(0, &final));
    ASSERT_TRUE(dsr.AddConstituent(1, &AddVM(41, "Pre", *south, {1}, {1})));
    AddVMs(*south, kMostVMsAnEnclosureLists - 1, 100);
    // The final stage onto South as well, where the DSR is listed already.
    VMPlacement both = PlacementOf(final, &final);
    both.enclosures.insert(south);
    EXPECT_EQ(both.number, 50);
    EXPECT_EQ(Refusal({both}), "");
    EXPECT_NE(Refusal({NewVM(300, {south})}), "");
}

// A list a file made too long already refuses only what lengthens it, and
// its open says so once per enclosure, whatever the preference for warnings.
TEST_F(EnclosureVMListRefusals, AListTooLongAlreadyRefusesOnlyWhatLengthensItAndTheOpenWarns) {
    AddVMs(*north, kMostVMsAnEnclosureLists + 1, 1);
    EXPECT_EQ(Refusal({NewVM(300, {south})}), "");
    EXPECT_EQ(Refusal({NewVM(300, {north})}).rfind("North would take part in 19 virtual matrices", 0), 0u);
    ExceptionAccumulator warnings;
    WarnEnclosureVMLists(model, warnings);
    ASSERT_EQ(warnings.Errors().size(), 1u);
    const QvException& warning = *warnings.Errors().front();
    EXPECT_NE(dynamic_cast<const AlwaysReportedWarning*>(&warning), nullptr);
    EXPECT_EQ(std::string(warning.GetText()),
              "warning: North takes part in 18 virtual matrices, more than the 17 its device can list.\n"
              "Test Configuration and Configure refuse the system until North is taken out of some of them "
              "(their signals on another enclosure's matrices, or the virtual matrices deleted).");
}

// An open counts from the build's records of its VMs only while they are the
// model's VMs in its order; otherwise from the model.
TEST_F(EnclosureVMListRefusals, TheOpenCountsFromTheBuildsRecordsOnlyWhileTheyAreTheModelsVMs) {
    AddVMs(*north, kMostVMsAnEnclosureLists, 1);
    BuiltVMParticipation built;
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* node : vms) built.Add(*dynamic_cast<const VirtualMatrix*>(node));
    const auto warnings = [&] {
        ExceptionAccumulator said;
        WarnEnclosureVMLists(model, said, &built);
        return test::validation::Texts(said);
    };
    EXPECT_EQ(warnings(), VMListStrings{});
    // A VM the records lack: the walk over the model finds North in 18.
    AddVM(100, "Late", *north, {1}, {1});
    const VMListStrings over = warnings();
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over.front().rfind("warning: North takes part in 18 virtual matrices", 0), 0u) << over.front();
}

}  // namespace
}  // namespace qv
