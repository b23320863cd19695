// The validation refuses an enclosure that would hold more VMs than its
// device lists when asked, so that no configure says success for VMs a
// discovery cannot find.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/MSR_VM.h"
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
    AddVMs(*north, kMostVMsAnEnclosureLists - 1, 1);
    auto& dsr = test::model::Add(model, std::make_unique<MSR_VM>(50, "DSR", "D"));
    ASSERT_TRUE(dsr.AddConstituent(0, &AddVM(40, "Final", *north, {1, 2}, {1})));
    ASSERT_TRUE(dsr.AddConstituent(1, &AddVM(41, "Pre", *south, {1}, {1})));
    EXPECT_TRUE(Validate().empty()) << ::testing::PrintToString(Validate());
    AddVM(60, "Last", *north, {1}, {1});
    EXPECT_EQ(Validate(), (VMListStrings{"error: North takes part in 18 virtual matrices, more than "
                                         "the 17 its device can list"}));
}

TEST_F(EnclosureVMLists, TheFullAndVirtualMatrixValidationsRunTheRule) {
    for (const ValidationMode mode : {ValidationMode::Full, ValidationMode::VirtualMatrix}) {
        const auto kinds = TestsOfMode(mode);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ValidationTestKind::EnclosureVMLists), 1);
    }
}

}  // namespace
}  // namespace qv
