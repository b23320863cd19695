/*
 * Tests the controllers whose behaviour depends on their root node kind: names, product type, type
 * name and password support all follow from it. Other tests follow a password from the class-wide
 * default into a controller, its report and its clone, and check the scored comparison. Numbers in
 * generated names come from running counts, so the order in which controllers are made matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/ControllerTestNodes.h"
#include "model/PushbuttonController.h"
#include "model/SimpleController.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::ControllerTest;
using test::Difference;
using test::DifferencesIn;
using test::FlagsOf;
using test::kIncompatible;
using test::kWarning;
using test::ReportCatcher;

using SimpleControllerTest = ControllerTest;
using Digits = std::array<std::int32_t, 5>;
using Stored = AbstractController::PasswordDigits;

// Makes one controller of each listed kind, in table order, and checks what the kind decides. The
// order of the rows is part of the test, because the expected names contain the running number.
TEST_F(SimpleControllerTest, KindsDecideNamesProductAndPassword) {
    struct Case {
        ZoCoreRootNode kind;
        const char* name;
        const char* abbreviation;
        std::int32_t productType;
        const char* typeName;
        bool password;
        bool cacheClear;
    };
    // n counts simple controllers; the last row keeps the controller
    // defaults, numbered by the count of all controllers.
    const std::vector<Case> cases = {
        {ZoCoreRootNode_LM10Controller, "LM-10 - 1", "LM-10 Controller - 1", 2, "LM-10 Controller",
         false, false},
        {ZoCoreRootNode_FrontPanel, "Torvane Front Panel - 2", "Torvane Front Panel Controller - 2",
         1, "Torvane Front Panel", false, false},
        {ZoCoreRootNode_64Key_MarlowController, "Torvane RTV Controller3",
         "Torvane RTV Controller -3", 13, "Torvane RTV Controller", true, false},
        {ZoCoreRootNode_LM20Controller, "LM-20 - 4", "LM-20 Controller - 4", 3, "LM-20 Controller",
         false, true},
        {ZoCoreRootNode_128Key_TqController, "FPC-6", "Front Panel Controller -6", 0,
         "Generic simple controller", false, false},
    };
    // A key panel between them counts as a controller, not as a simple one.
    std::vector<std::unique_ptr<AbstractController>> made;
    // The controllers stay in made until the end, so none is destroyed while later ones are
    // numbered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        // The panel goes in just before the last row. That row is then the sixth controller, four
        // simple ones and the panel coming before it, and is named FPC-6, although it is only the
        // fifth simple one.
        if (c.kind == ZoCoreRootNode_128Key_TqController) {
            made.push_back(std::make_unique<PushbuttonController>(ZoCoreRootNode_LM32Controller, 9,
                                                                  "Panel", "Panel"));
        }
        // The text "None" for name and abbreviation brings the generated texts. Other texts are
        // kept, as "Studio" in the clone test.
        auto controller = std::make_unique<SimpleController>(c.kind, 0x20, "None", "None");
        EXPECT_EQ(controller->GetName(), c.name);
        EXPECT_EQ(controller->GetAbbreviation(), c.abbreviation);
        EXPECT_EQ(controller->GetProductType(), c.productType);
        EXPECT_EQ(controller->GetTypeName(), c.typeName);
        EXPECT_EQ(controller->HasPassword(), c.password);
        EXPECT_EQ(controller->HasValidPassword(), c.password);
        EXPECT_EQ(controller->NeedsCacheClear(), c.cacheClear);
        EXPECT_EQ(controller->GetSerialNumber(), "xxx-xxx");
        EXPECT_FALSE(controller->CanBindToEnclosure());
        EXPECT_FALSE(controller->CanSetMonitorDestination());
        EXPECT_FALSE(controller->SupportsReprogrammableKeys());
        EXPECT_TRUE(controller->AssertValid());
        made.push_back(std::move(controller));
    }
    // The panel is left out of this count. The virtual call on the first controller gives the same
    // total as the static one.
    EXPECT_EQ(SimpleController::GetSimpleControllerCount(), 5);
    EXPECT_EQ(made.front()->GetInstanceCount(), 5);
}

// The type name follows the current product type and is not fixed at construction, so it changes
// with each SetProductType and back again.
TEST_F(SimpleControllerTest, LM20AByProductType) {
    SimpleController lm20(ZoCoreRootNode_LM20Controller, 1, "Panel", "P");
    EXPECT_EQ(lm20.GetTypeName(), "LM-20 Controller");
    lm20.SetProductType(SimpleController::kLM20AProductType);
    EXPECT_EQ(lm20.GetTypeName(), "LM-20A Controller");
    lm20.SetProductType(3);
    EXPECT_EQ(lm20.GetTypeName(), "LM-20 Controller");
}

TEST_F(SimpleControllerTest, OnlyTheRTVControllerHasThePassword) {
    // Has to come before the controllers are made, as rtv is expected to start with this default.
    // The call can refuse its digits, so the test stops if it does.
    ASSERT_TRUE(AbstractController::SetDefaultPassword(Digits{3, 1, 4, 1, 5}));
    SimpleController rtv(ZoCoreRootNode_64Key_MarlowController, 1, "RTV", "R");
    SimpleController lm10(ZoCoreRootNode_LM10Controller, 2, "LM", "L");
    EXPECT_EQ(rtv.GetPasswordDigits(), (Stored{3, 1, 4, 1, 5}));
    EXPECT_TRUE(rtv.HasValidPassword());
    EXPECT_FALSE(lm10.HasValidPassword());
    EXPECT_EQ(lm10.GetPasswordDigits(), Stored{});  // no password, nothing taken

    ReportCatcher catcher;
    rtv.Accept(catcher);
    ASSERT_EQ(catcher.controllers.size(), 1u);
    EXPECT_TRUE(catcher.controllers[0].hasPassword);
    EXPECT_EQ(catcher.controllers[0].password, (Stored{3, 1, 4, 1, 5}));
}

// Kind, net id, texts and product type go over to the clone; serial number and password do not,
// and start from their defaults.
TEST_F(SimpleControllerTest, CloneIsANewNodeWithTheDefaultPassword) {
    SimpleController rtv(ZoCoreRootNode_64Key_MarlowController, 0x51, "Studio", "RTV-1");
    rtv.SetSerialNumber("55-2");
    // 14 differs from the 13 that this kind gets at construction, so finding it in the clone
    // proves that the product type was copied.
    rtv.SetProductType(14);
    ASSERT_TRUE(rtv.SetPassword(Digits{7, 7, 1, 2, 3}));
    const auto copy = rtv.Clone();
    // A reference cast throws if the clone is of another class, so the checks below cannot run on
    // a wrong object.
    const auto& clone = dynamic_cast<const SimpleController&>(*copy);
    EXPECT_EQ(clone.GetRootNodeType(), ZoCoreRootNode_64Key_MarlowController);
    EXPECT_EQ(clone.GetQvNetID(), 0x51u);
    EXPECT_EQ(clone.GetName(), "Studio");
    EXPECT_EQ(clone.GetAbbreviation(), "RTV-1");
    EXPECT_EQ(clone.GetProductType(), 14);
    EXPECT_EQ(clone.GetSerialNumber(), "xxx-xxx");
    EXPECT_EQ(clone.GetPasswordDigits(), AbstractController::kFactoryDefaultPassword);
    EXPECT_EQ(SimpleController::GetSimpleControllerCount(), 2);  // a clone is counted
}

// The score is the share of 30 points that is left, rounded down, and each difference seen here
// costs 5. Names and abbreviations do not count: a and b differ in both and still reach 100.
TEST_F(SimpleControllerTest, Comparisons) {
    SimpleController a(ZoCoreRootNode_LM10Controller, 0x20, "A", "A");
    SimpleController b(ZoCoreRootNode_LM10Controller, 0x20, "B", "B");
    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(a.Compare(b, errors, flags), 100);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical}));
    EXPECT_TRUE(errors.IsEmpty());

    // Flags and errors are emptied before each further comparison, so that the checks see the
    // results of that call alone.
    flags.reset();
    b.SetSerialNumber("1-1");
    EXPECT_EQ(a.Compare(b, errors, flags), 83);  // 25 of 30
    // The identical grade stays set beside the grade of the difference, so a caller cannot take
    // that flag alone as a sign of equality.
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Functional}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kWarning, ErrorRating_Warning,
                   "warning: Simple Controller Comparison: A > B - SerialNumbers Differ"}}));

    errors.Clear();
    flags.reset();
    SimpleController rtv(ZoCoreRootNode_64Key_MarlowController, 0x20, "R", "R");
    EXPECT_EQ(a.Compare(rtv, errors, flags), 66);  // password support and kind: 20 of 30
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Virtual}));
    // One entry for each difference, password support and kind. The serial numbers agree here, as
    // neither controller has been given one.
    EXPECT_EQ(DifferencesIn(errors).size(), 2u);

    errors.Clear();
    flags.reset();
    // A controller of another class scores 0 with a single error, even with the same net id, and
    // its details are not listed as differences.
    PushbuttonController panel(ZoCoreRootNode_LM32Controller, 0x20, "P", "P");
    EXPECT_EQ(a.Compare(panel, errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error,
                   "error: Simple Controller Comparison: A and P - Incompatible Note Types"}}));
}

}  // namespace
}  // namespace qv
