/*
 * Checks QRD_Controller from the outside: default names, the product type that follows from model,
 * display and preset mode, refused settings, reports, comparison and cloning. Larger tests walk a
 * table and build new controllers for each row, so a row starts from known values. The QRD and
 * controller counts are shared between objects: the first test expects absolute counts and needs
 * them at zero when it starts, while the clone test reads them just before each copy. A refusal is
 * checked by its error or false result and by the values it leaves unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/ControllerTestNodes.h"
#include "model/DeviceErrors.h"
#include "model/QRD_Controller.h"
#include "model/ReportRecords.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::ControllerTest;
using test::DeviceNode;
using test::Difference;
using test::DifferencesIn;
using test::kIncompatible;
using test::kWarning;
using test::PanelNode;
using test::ReportCatcher;
using test::TargetNode;

using QRDControllerTest = ControllerTest;

// The file number of a location code "22FFFLLLL".
int FileOf(std::int32_t locationCode) { return locationCode / 10000 % 1000; }

// The number in a default name is the count of QRDs, this one included, so the panel made first
// does not shift it: the first QRD is still number 1. "None" asks for the default, but the
// abbreviation "none" is kept as typed, so the match is case-sensitive.
TEST_F(QRDControllerTest, DefaultNamesTakeTheQRDCount) {
    PanelNode earlier("None", "None");  // counts as a controller, not as a QRD
    struct Case {
        ZoCoreRootNode model;
        std::string name, abbreviation;
        std::string expectedName, expectedAbbreviation, typeName;
        std::int32_t productType;
    };
    const std::vector<Case> cases = {
        {ZoCoreRootNode_QRD3, "None", "None", "3 key QRD - 1", "3 key Single Bus Controller - 1",
         "3 Key QRD Controller", 1},
        {ZoCoreRootNode_QRD12, "None", "None", "12 key QRD - 2", "12 key Single Bus Controller - 2",
         "12 Key QRD Controller", 2},
        {ZoCoreRootNode_LM10Controller, "None", "None", "QRD - 3", "Single Bus Controller - 3",
         "Generic QRD Controller", 0},
        {ZoCoreRootNode_QRD12, "Desk", "none", "Desk", "none", "12 Key QRD Controller", 2},
    };
    std::vector<std::unique_ptr<QRD_Controller>> made;
    for (const Case& c : cases) {
        made.push_back(std::make_unique<QRD_Controller>(c.model, 0x50, c.name, c.abbreviation));
        const QRD_Controller& q = *made.back();
        EXPECT_EQ(q.GetName(), c.expectedName);
        EXPECT_EQ(q.GetAbbreviation(), c.expectedAbbreviation);
        EXPECT_EQ(q.GetTypeName(), c.typeName);
        EXPECT_EQ(q.GetProductType(), c.productType);
        EXPECT_EQ(q.GetSerialNumber(), "xxx-xxx");
        EXPECT_EQ(q.GetDisplay(), 2);
        EXPECT_EQ(q.GetTargetVM(), 0xFFFF);
        EXPECT_EQ(q.GetTargetDestination(), 0);
        EXPECT_EQ(q.GetMonitorParameter(), 0);
        EXPECT_FALSE(q.IsPresetMode());
        EXPECT_FALSE(q.HasPassword());
        EXPECT_EQ(q.GetNodeType(), ConfigNodeType_Controller);
    }
    // The fourth controller has its own name but is still counted, which gives 4 QRDs; the panel
    // brings the controllers to 5.
    EXPECT_EQ(made.front()->GetInstanceCount(), 4);
    EXPECT_EQ(AbstractController::GetControllerCount(), 5);
}

// Pins the product types. With display 2 or 3 a 3 key model gives 1 or 3 and a 12 key model 2 or
// 4; preset mode gives 5 or 6. The type depends on the history and not just on the present
// settings: after display 3, preset on and preset off, the 12 key model still reports 6, while
// setting the display after preset off brings back a monitor type.
TEST_F(QRDControllerTest, ProductTypeFollowsModelDisplayAndMode) {
    using Step = std::function<void(QRD_Controller&)>;
    const Step display2 = [](QRD_Controller& q) { q.SetDisplay(2); };
    const Step display3 = [](QRD_Controller& q) { q.SetDisplay(3); };
    const Step presetOn = [](QRD_Controller& q) { q.SetPresetMode(true, 7); };
    const Step presetOff = [](QRD_Controller& q) { q.SetPresetMode(false, 7); };
    struct Case {
        const char* what;
        ZoCoreRootNode model;
        // Run in this order, which matters: preset mode after display 3 gives 6, while display 3
        // followed by display 2 in preset mode ends at 5.
        std::vector<Step> steps;
        std::int32_t productType;
        std::int32_t display;
        bool preset;
    };
    // A generic model takes SetDisplay(3) without an error yet stays at display 2, so in preset
    // mode it gets 5 and not 6.
    const std::vector<Case> cases = {
        {"3 key, display 3", ZoCoreRootNode_QRD3, {display3}, 3, 3, false},
        {"3 key, back to 2", ZoCoreRootNode_QRD3, {display3, display2}, 1, 2, false},
        {"12 key, display 3", ZoCoreRootNode_QRD12, {display3}, 4, 3, false},
        {"12 key, preset", ZoCoreRootNode_QRD12, {presetOn}, 5, 2, true},
        {"12 key, display 3 then preset", ZoCoreRootNode_QRD12, {display3, presetOn}, 6, 3, true},
        {"12 key, preset off keeps 6",
         ZoCoreRootNode_QRD12,
         {display3, presetOn, presetOff},
         6,
         3,
         false},
        {"12 key, display 2 in preset",
         ZoCoreRootNode_QRD12,
         {presetOn, display3, display2},
         5,
         2,
         true},
        {"12 key, display 2 after preset off",
         ZoCoreRootNode_QRD12,
         {presetOn, presetOff, display2},
         2,
         2,
         false},
        {"generic ignores the display", ZoCoreRootNode_Matrix, {display3}, 0, 2, false},
        {"generic, preset", ZoCoreRootNode_Matrix, {display3, presetOn}, 5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QRD_Controller q(c.model, 0x50, "Q", "Q");
        for (const Step& step : c.steps) step(q);
        EXPECT_EQ(q.GetProductType(), c.productType);
        EXPECT_EQ(q.GetDisplay(), c.display);
        EXPECT_EQ(q.IsPresetMode(), c.preset);
    }
}

// A refused call must throw a ControllerError and change nothing. Preset mode is refused by the 3
// key model; the displays 0, 1, 4 and -2 are refused by both models.
TEST_F(QRDControllerTest, RefusedDisplayAndPresetModeRaiseControllerErrors) {
    QRD_Controller three(ZoCoreRootNode_QRD3, 0x50, "Three", "T");
    QRD_Controller twelve(ZoCoreRootNode_QRD12, 0x51, "Twelve", "T");
    twelve.SetDisplay(3);
    try {
        three.SetPresetMode(true, 2);
        ADD_FAILURE() << "a 3-key controller took preset mode";
    } catch (ControllerError& e) {
        EXPECT_EQ(ErrorTypeOf(e), ControllerError::ErrorType_InvalidDeviceClassForPresetQRD);
        EXPECT_EQ(e.GetController(), &three);
        // FileOf cuts off the four line digits and keeps the last three of the rest: 220590012 /
        // 10000 is 22059, and % 1000 leaves 59.
        EXPECT_EQ(FileOf(e.GetLocationCode()), 59);  // the number this error has always carried
        EXPECT_EQ(std::string(e.GetText()),
                  "error: Cannot make into presetQRD: Invalid device class of " +
                      ZoCoreRootNodeToText(ZoCoreRootNode_QRD3) + " for controller Three");
    }
    // Switching preset mode off is refused too, although the controller was never in it, and the
    // VM 2 passed along is not stored: the target VM stays 0xFFFF.
    EXPECT_THROW(three.SetPresetMode(false, 2), ControllerError);
    EXPECT_FALSE(three.IsPresetMode());
    EXPECT_EQ(three.GetTargetVM(), 0xFFFF);

    for (std::int32_t display : {0, 1, 4, -2}) {
        for (QRD_Controller* q : {&three, &twelve}) {
            try {
                q->SetDisplay(display);
                ADD_FAILURE() << "display " << display << " taken";
            } catch (ControllerError& e) {
                EXPECT_EQ(ErrorTypeOf(e), ControllerError::ErrorType_InvalidDisplayDigitProperty);
                EXPECT_EQ(FileOf(e.GetLocationCode()), SourceFile::QRD_Controller);
            }
        }
    }
    EXPECT_EQ(three.GetDisplay(), 2);
    EXPECT_EQ(three.GetProductType(), 1);
    EXPECT_EQ(twelve.GetDisplay(), 3);
    EXPECT_EQ(twelve.GetProductType(), 4);
}

// A destination must be above 0 and the VM within 0 to 0xFFFF, both ends included; the two are
// stored together or not at all. Preset mode shuts the setter off.
TEST_F(QRDControllerTest, MonitorDestinationOnlyInMonitorMode) {
    struct Case {
        std::int32_t destination, vm;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {0, 5, false},  {1, 0xFFFF, true}, {1, 0, true},        {12, 4, true},
        {-1, 4, false}, {1, -1, false},    {1, 0x10000, false},
    };
    for (const Case& c : cases) {
        QRD_Controller q(ZoCoreRootNode_QRD12, 0x50, "Q", "Q");
        // Starts from 3 and 9, values no row uses, so a refused row shows that neither half was
        // stored. With {1, -1} the destination alone would be acceptable, but it still reads 3.
        ASSERT_TRUE(q.SetMonitorDestination(3, 9));
        EXPECT_EQ(q.SetMonitorDestination(c.destination, c.vm), c.accepted)
            << c.destination << ", " << c.vm;
        EXPECT_EQ(q.GetTargetDestination(), c.accepted ? c.destination : 3);
        EXPECT_EQ(q.GetTargetVM(), c.accepted ? c.vm : 9);
    }

    QRD_Controller q(ZoCoreRootNode_QRD12, 0x50, "Q", "Q");
    ASSERT_TRUE(q.SetMonitorDestination(3, 9));
    EXPECT_TRUE(q.CanSetMonitorDestination());
    // Preset mode takes the VM it is given, and the destination reads -1 for as long as the mode
    // lasts.
    q.SetPresetMode(true, 0xFFFF);  // the global presets
    EXPECT_EQ(q.GetTypeName(), "12 Key Preset QRD Controller");
    EXPECT_FALSE(q.CanSetMonitorDestination());
    EXPECT_FALSE(q.SetMonitorDestination(4, 2));
    EXPECT_EQ(q.GetTargetDestination(), -1);
    EXPECT_EQ(q.GetTargetVM(), 0xFFFF);
    // The VM passed in replaces the earlier ones, so neither 9 nor 0xFFFF comes back, and the
    // refused destination 4 has left no trace.
    q.SetPresetMode(false, 2);
    EXPECT_EQ(q.GetTargetDestination(), 3);  // kept through preset mode
    EXPECT_EQ(q.GetTargetVM(), 2);
}

TEST_F(QRDControllerTest, PresetTypeNames) {
    QRD_Controller generic(ZoCoreRootNode_Matrix, 0x50, "G", "G");
    generic.SetPresetMode(true, 1);
    EXPECT_EQ(generic.GetTypeName(), "Generic Preset QRD Controller");
    QRD_Controller three(ZoCoreRootNode_QRD3, 0x51, "T", "T");
    EXPECT_EQ(three.GetTypeName(), "3 Key QRD Controller");
}

// Reports one controller in each mode and compares the two records. The monitor record carries
// destination 12 and VM 4 in its monitor entry and leaves the VM binding at 0xFFFF and 255; the
// preset record turns this round, with VM and channel zeroed in the entry and the binding set to
// VM 6 and index 9, the monitor parameter.
TEST_F(QRDControllerTest, AcceptReportsTheModeAndDisplay) {
    TargetNode enclosure("E1");
    QRD_Controller q(ZoCoreRootNode_QRD12, 0x50, "Q", "QA");
    q.SetDisplay(3);
    ASSERT_TRUE(q.SetMonitorDestination(12, 4));
    q.SetMonitorParameter(9);
    q.BindToEnclosure(enclosure);
    ReportCatcher catcher;
    q.Accept(catcher);
    q.SetPresetMode(true, 6);
    q.Accept(catcher);
    ASSERT_EQ(catcher.calls, (std::vector<std::string>{"Controller", "Controller"}));

    const ControllerReport& monitor = catcher.controllers[0];
    EXPECT_EQ(monitor.name, "Q");
    EXPECT_EQ(monitor.typeName, "12 Key QRD Controller");
    EXPECT_EQ(monitor.productType, 4);
    EXPECT_EQ(monitor.display, 3);
    ASSERT_EQ(monitor.monitors.size(), 1u);
    EXPECT_EQ(monitor.monitors[0].kind, 1);
    EXPECT_EQ(monitor.monitors[0].vm, 4);
    EXPECT_EQ(monitor.monitors[0].channel, 12);
    EXPECT_EQ(monitor.vmBindingVM, 0xFFFF);
    EXPECT_EQ(monitor.vmBindingIndex, 255);
    EXPECT_EQ(monitor.boundTargets, std::vector<BindTarget*>{&enclosure});
    EXPECT_FALSE(monitor.hasPassword);

    const ControllerReport& preset = catcher.controllers[1];
    EXPECT_EQ(preset.typeName, "12 Key Preset QRD Controller");
    EXPECT_EQ(preset.productType, 6);
    EXPECT_EQ(preset.display, 3);
    ASSERT_EQ(preset.monitors.size(), 1u);
    EXPECT_EQ(preset.monitors[0].kind, 1);
    EXPECT_EQ(preset.monitors[0].vm, 0);
    EXPECT_EQ(preset.monitors[0].channel, 0);
    EXPECT_EQ(preset.vmBindingVM, 6);
    EXPECT_EQ(preset.vmBindingIndex, 9);
    EXPECT_EQ(preset.boundTargets, std::vector<BindTarget*>{&enclosure});
}

// The score falls with each difference: 100 for none, 87 for one, 75 for two, which fits eight
// equal parts with the fraction cut off (7/8 is 87.5). The preset mode itself is not scored: that
// row keeps VM 4 and differs only because its destination reads -1 instead of 12.
TEST_F(QRDControllerTest, CompareScoresAndGrades) {
    const std::string prefix = "QRD Controller Comparison: A > B";
    using Change = std::function<void(QRD_Controller&)>;
    struct Case {
        const char* what;
        ZoCoreRootNode model;
        Change change;
        int score;
        CompareGrade grade;
        std::vector<Difference> differences;
    };
    const std::vector<Case> cases = {
        {"same", ZoCoreRootNode_QRD12, [](QRD_Controller&) {}, 100, CompareGrade_Identical, {}},
        {"QvNet ID",
         ZoCoreRootNode_QRD12,
         [](QRD_Controller& b) { b.SetQvNetID(0x51); },
         87,
         CompareGrade_Fundamental,
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - QvNetIDs Differ"}}},
        {"serial number",
         ZoCoreRootNode_QRD12,
         [](QRD_Controller& b) { b.SetSerialNumber("123"); },
         87,
         CompareGrade_Functional,
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - SerialNumbers Differ"}}},
        {"target VM",
         ZoCoreRootNode_QRD12,
         [](QRD_Controller& b) { b.SetMonitorDestination(12, 5); },
         87,
         CompareGrade_Functional,
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - Target VMs Differ"}}},
        {"destination",
         ZoCoreRootNode_QRD12,
         [](QRD_Controller& b) { b.SetMonitorDestination(13, 4); },
         87,
         CompareGrade_Functional,
         {{kWarning, ErrorRating_Warning,
           "warning: " + prefix + " - Specified Destinations Differ"}}},
        {"preset mode",
         ZoCoreRootNode_QRD12,
         [](QRD_Controller& b) { b.SetPresetMode(true, 4); },
         87,
         CompareGrade_Functional,
         {{kWarning, ErrorRating_Warning,
           "warning: " + prefix + " - Specified Destinations Differ"}}},
        {"QvNet ID and model",
         ZoCoreRootNode_Matrix,
         [](QRD_Controller& b) {
             // With the other model from the constructor this makes two differences, hence 75. The
             // grade expected is Virtual, and not the Fundamental that the ID alone gives.
             b.SetQvNetID(0x51);
             b.SetMonitorDestination(12, 4);
         },
         75,
         CompareGrade_Virtual,
         {{kWarning, ErrorRating_Warning, "warning: " + prefix + " - QvNetIDs Differ"},
          {kIncompatible, ErrorRating_Error,
           "error: QRD Controller Comparison: A and B - Incompatible Note Types"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The names differ in every row, yet the first row scores 100, so names and abbreviations
        // take no part in the comparison.
        QRD_Controller a(ZoCoreRootNode_QRD12, 0x50, "A", "A");
        QRD_Controller b(c.model, 0x50, "B", "B");
        ASSERT_TRUE(a.SetMonitorDestination(12, 4));
        ASSERT_TRUE(b.SetMonitorDestination(12, 4));
        c.change(b);
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(a.Compare(b, errors, flags), c.score);
        // Identical is expected beside the grade even when differences are found; in the first row
        // both calls set the same bit.
        EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Identical).set(c.grade));
        EXPECT_EQ(DifferencesIn(errors), c.differences);
    }
}

// Two ways to be incomparable. The panel shares the node type, keeps the Identical flag and is
// reported as a Simple Controller Comparison; the device has another node type and gets the
// Incompatible flag alone, under the QRD title.
TEST_F(QRDControllerTest, CompareWithAnotherKindScoresNothing) {
    QRD_Controller a(ZoCoreRootNode_QRD12, 0x50, "A", "A");
    PanelNode panel("B");  // same node type, another kind of controller
    DeviceNode device("B");
    ExceptionAccumulator errors;

    CompareFlags flags;
    EXPECT_EQ(a.Compare(panel, errors, flags), 0);
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Identical).set(CompareGrade_Incompatible));
    CompareFlags otherType;
    EXPECT_EQ(a.Compare(device, errors, otherType), 0);
    EXPECT_EQ(otherType, CompareFlags().set(CompareGrade_Incompatible));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error,
                   "error: Simple Controller Comparison: A and B - Incompatible Note Types"},
                  {kIncompatible, ErrorRating_Error,
                   "error: QRD Controller Comparison: A and B - Incompatible Note Types"}}));
}

// One original is in monitor mode and one in preset mode, because the two read the target
// differently: the first must give VM 4 and destination 12, the second VM 6 and destination -1.
TEST_F(QRDControllerTest, CloneCopiesModeTargetAndDisplay) {
    TargetNode enclosure("E1");
    QRD_Controller monitor(ZoCoreRootNode_QRD12, 0x50, "M", "MA");
    ASSERT_TRUE(monitor.SetMonitorDestination(12, 4));
    monitor.SetDisplay(3);
    // Serial number, monitor parameter and binding are moved off their defaults here so the checks
    // for what is not copied have something to catch; the preset original leaves them alone.
    monitor.SetSerialNumber("S-9");
    monitor.SetMonitorParameter(7);
    monitor.BindToEnclosure(enclosure);
    QRD_Controller preset(ZoCoreRootNode_QRD12, 0x51, "P", "PA");
    preset.SetDisplay(3);
    preset.SetPresetMode(true, 6);

    for (const QRD_Controller* original : {&monitor, &preset}) {
        SCOPED_TRACE(original->GetName());
        // Read before each clone, since the originals have already moved the counts.
        const std::int32_t qrdCount = QRD_Controller::GetQRDCount();
        const std::int32_t controllerCount = AbstractController::GetControllerCount();
        const std::unique_ptr<ConfigNode> node = original->Clone();
        const auto* copy = dynamic_cast<const QRD_Controller*>(node.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetId(), original->GetId());
        EXPECT_EQ(copy->GetName(), original->GetName());
        EXPECT_EQ(copy->GetAbbreviation(), original->GetAbbreviation());
        EXPECT_EQ(copy->GetQvNetID(), original->GetQvNetID());
        EXPECT_EQ(copy->GetRootNodeType(), original->GetRootNodeType());
        EXPECT_EQ(copy->IsPresetMode(), original->IsPresetMode());
        EXPECT_EQ(copy->GetTargetVM(), original->GetTargetVM());
        EXPECT_EQ(copy->GetTargetDestination(), original->GetTargetDestination());
        EXPECT_EQ(copy->GetDisplay(), 3);
        EXPECT_EQ(copy->GetProductType(), original->GetProductType());
        EXPECT_EQ(copy->GetTypeName(), original->GetTypeName());
        // Not copied.
        EXPECT_EQ(copy->GetSerialNumber(), "xxx-xxx");
        EXPECT_EQ(copy->GetMonitorParameter(), 0);
        EXPECT_FALSE(copy->IsBound());
        EXPECT_EQ(QRD_Controller::GetQRDCount(), qrdCount + 1);
        EXPECT_EQ(AbstractController::GetControllerCount(), controllerCount + 1);
    }
}

// The clone has the default serial number, like q before the last step, so the comparison is
// perfect until q alone gets "S-1"; that single difference costs 13 points.
TEST_F(QRDControllerTest, ACloneComparesEqualButForTheSerialNumber) {
    QRD_Controller q(ZoCoreRootNode_QRD12, 0x50, "Q", "Q");
    ASSERT_TRUE(q.SetMonitorDestination(12, 4));
    const std::unique_ptr<ConfigNode> copy = q.Clone();
    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(q.Compare(*copy, errors, flags), 100);
    EXPECT_TRUE(errors.IsEmpty());
    q.SetSerialNumber("S-1");
    EXPECT_EQ(q.Compare(*copy, errors, flags), 87);
}

}  // namespace
}  // namespace qv
