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
    EXPECT_EQ(Validate(), (Strings{"error: DSR - Constituents 0 and 1 lie in one enclosure: North"}));
}

TEST_F(MetaVMValidation, TheFullVirtualMatrixAndNamespaceModesRunTheRule) {
    for (const ValidationMode mode :
         {ValidationMode::Full, ValidationMode::VirtualMatrix, ValidationMode::Namespace}) {
        const auto kinds = TestsOfMode(mode);
        EXPECT_EQ(kinds.back(), ValidationTestKind::MetaVMConstituents);
    }
    const auto local = TestsOfMode(ValidationMode::LocalPreset);
    EXPECT_EQ(std::count(local.begin(), local.end(), ValidationTestKind::MetaVMConstituents), 0);
}

}  // namespace
}  // namespace qv
