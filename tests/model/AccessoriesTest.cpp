/*
 * Pins down naming, cloning, updating, reporting and comparing for three accessory nodes: power
 * supply, status panel and status display unit. The tests build nodes directly or through a maker
 * function, then read their state back through getters or through a ReportCatcher passed to
 * Accept. Compare returns a score, puts differences into an ExceptionAccumulator and grades into
 * CompareFlags; a test empties these where the next expected values must stand alone. Default
 * names come from instance counts per class, so the order in which nodes are built is part of what
 * is expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ControllerTestNodes.h"
#include "model/PowerSupply.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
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
using test::TargetNode;

using AccessoriesTest = ControllerTest;
using Maker = std::function<std::unique_ptr<BindableNode>(const std::string&, const std::string&)>;

// Each case builds three nodes of one class and keeps them alive together, so the count runs 1, 2,
// 3. "None" asks for a generated text, while other text is taken as it is. For the power supply,
// the first is "Power 1", the second keeps "Rack PSU" but uses up number 2, and the third becomes
// "Power 3".
TEST_F(AccessoriesTest, DefaultNamesCountEachClass) {
    struct Case {
        const char* what;
        Maker make;
        const char* firstName;
        const char* firstAbbreviation;
        const char* thirdName;
        ZoCoreRootNode kind;
        const char* typeName;
    };
    // The makers bring the constructors to one signature, since StatusDisplayUnit takes its root
    // node type as an extra first argument.
    const std::vector<Case> cases = {
        {"power supply",
         [](const std::string& n, const std::string& a) {
             return std::make_unique<PowerSupply>(0x41, n, a);
         },
         "Power 1", "Power Supply 1", "Power 3", ZoCoreRootNode_PowerSupply,
         "Torvane Power Supply"},
        {"status panel",
         [](const std::string& n, const std::string& a) {
             return std::make_unique<StatusPanel>(0x42, n, a);
         },
         "Status 1", "Status Panel 1", "Status 3", ZoCoreRootNode_StatusPanel, "Status Panel"},
        {"status display unit",
         [](const std::string& n, const std::string& a) {
             return std::make_unique<StatusDisplayUnit>(ZoCoreRootNode_SDU16, 0x43, n, a);
         },
         "SDU 1", "Status Display Unit 1", "SDU 3", ZoCoreRootNode_SDU16, "Status Display Unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = c.make("None", "None");
        EXPECT_EQ(first->GetName(), c.firstName);
        EXPECT_EQ(first->GetAbbreviation(), c.firstAbbreviation);
        // A given name is kept, but the node still counts.
        auto second = c.make("Rack PSU", "None");
        EXPECT_EQ(second->GetName(), "Rack PSU");
        // Name and abbreviation are defaulted separately: here the name is generated while the
        // given abbreviation stays.
        auto third = c.make("None", "Kept");
        EXPECT_EQ(third->GetName(), c.thirdName);
        EXPECT_EQ(third->GetAbbreviation(), "Kept");
        EXPECT_EQ(third->GetInstanceCount(), 3);
        // The node type is Bindable for all three classes, so the root node type and the type name
        // are what tell them apart.
        EXPECT_EQ(first->GetRootNodeType(), c.kind);
        EXPECT_EQ(first->GetTypeName(), c.typeName);
        EXPECT_EQ(first->GetNodeType(), ConfigNodeType_Bindable);
        EXPECT_EQ(first->GetProductType(), 1);
        EXPECT_EQ(first->CreateStencil(), nullptr);
        EXPECT_TRUE(first->AssertValid());
    }
    // The classes count apart, and no accessory counts as a controller.
    EXPECT_EQ(AbstractController::GetControllerCount(), 0);
}

// The two capabilities don't overlap: a power supply can go into an enclosure, a display unit can
// watch an output, and a panel can do neither.
TEST_F(AccessoriesTest, Capabilities) {
    PowerSupply power(1, "P", "P");
    StatusPanel panel(2, "S", "S");
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, 3, "D", "D");
    EXPECT_TRUE(power.CanBindToEnclosure());
    EXPECT_FALSE(panel.CanBindToEnclosure());
    EXPECT_FALSE(sdu.CanBindToEnclosure());
    EXPECT_FALSE(power.CanSetMonitorDestination());
    EXPECT_FALSE(panel.CanSetMonitorDestination());
    EXPECT_TRUE(sdu.CanSetMonitorDestination());
    // A serial number left out of the constructor reads as this placeholder text, not as an empty
    // string.
    EXPECT_EQ(power.GetSerialNumber(), "xxx-xxx");
}

// What a clone keeps depends on the class. A power supply keeps its name and product type but
// loses address, serial number, abbreviation and bindings. A display unit keeps address, both
// names and its monitored output, but its display and root node type are reset.
TEST_F(AccessoriesTest, ClonesAreNewNodesWithoutBindings) {
    TargetNode frame("Frame");
    PowerSupply power(0x41, "Main power", "PS", "123-9");
    // A new power supply has product type 1, so the 7 expected of the clone has to come from
    // copying.
    power.SetProductType(7);
    ASSERT_EQ(power.BindToEnclosure(frame), 1u);
    const auto copy = power.Clone();
    // A cast to a reference throws std::bad_cast when the object is of another class, so this line
    // also checks what Clone made.
    const auto& clone = dynamic_cast<const PowerSupply&>(*copy);
    EXPECT_EQ(clone.GetQvNetID(), 0u);
    EXPECT_EQ(clone.GetName(), "Main power");
    EXPECT_EQ(clone.GetAbbreviation(), "New cloned power supply");
    EXPECT_EQ(clone.GetSerialNumber(), "xxx-xxx");
    EXPECT_EQ(clone.GetProductType(), 7);
    EXPECT_FALSE(clone.IsBound());
    EXPECT_NE(clone.GetId(), power.GetId());
    EXPECT_EQ(PowerSupply::GetPowerSupplyCount(), 2);  // a clone is counted

    StatusPanel panel(0x42, "Panel", "SP");
    const auto panelCopy = panel.Clone();
    EXPECT_EQ(dynamic_cast<const StatusPanel&>(*panelCopy).GetAbbreviation(),
              "New cloned status panel");
    EXPECT_EQ(dynamic_cast<const StatusPanel&>(*panelCopy).GetQvNetID(), 0u);

    // Matrix and display 3 differ from what the clone ends up with, which shows that those two are
    // not copied.
    StatusDisplayUnit sdu(ZoCoreRootNode_Matrix, 0x43, "Door", "SDU-A");
    // The output comes first and the VM second: (4, 2) reads back as destination 4 and VM 2.
    ASSERT_TRUE(sdu.SetMonitorDestination(4, 2));
    sdu.SetDisplay(3);
    sdu.SetProductType(5);
    const auto sduCopy = sdu.Clone();
    const auto& sduClone = dynamic_cast<const StatusDisplayUnit&>(*sduCopy);
    EXPECT_EQ(sduClone.GetRootNodeType(), ZoCoreRootNode_SDU16);
    EXPECT_EQ(sduClone.GetQvNetID(), 0x43u);
    EXPECT_EQ(sduClone.GetName(), "Door");
    EXPECT_EQ(sduClone.GetAbbreviation(), "SDU-A");
    EXPECT_EQ(sduClone.GetTargetVM(), 2);
    EXPECT_EQ(sduClone.GetTargetDestination(), 4);
    EXPECT_EQ(sduClone.GetProductType(), 5);
    EXPECT_EQ(sduClone.GetDisplay(), StatusDisplayUnit::kDefaultDisplay);
}

// Follows one unit from its defaults through refused and accepted targets to its report and an
// Update. Later checks build on the state that earlier calls leave, so the order matters.
TEST_F(AccessoriesTest, StatusDisplayUnitMonitorsOneOutput) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, 0x43, "None", "None");
    EXPECT_EQ(sdu.GetProductType(), 1);
    // A new unit holds VM 0xFFFF with destination 0. SetMonitorDestination refuses output 0, so
    // that call can't bring this pair back.
    EXPECT_EQ(sdu.GetTargetVM(), 0xFFFF);
    EXPECT_EQ(sdu.GetTargetDestination(), 0);
    EXPECT_EQ(sdu.GetDisplay(), 16);
    // The product type follows the root node type passed in: SDU16 gives 1, Matrix gives 0.
    EXPECT_EQ(StatusDisplayUnit(ZoCoreRootNode_Matrix, 1, "X", "X").GetProductType(), 0);

    EXPECT_FALSE(sdu.SetMonitorDestination(0, 1));        // no output 0
    EXPECT_FALSE(sdu.SetMonitorDestination(1, 0x10000));  // VM beyond 16 bits
    EXPECT_FALSE(sdu.SetMonitorDestination(1, -1));
    EXPECT_EQ(sdu.GetTargetVM(), 0xFFFF);  // refusals change nothing
    // 0xFFFF is the largest VM accepted, one below the refused 0x10000, although a new unit also
    // starts with it.
    EXPECT_TRUE(sdu.SetMonitorDestination(12, 0xFFFF));
    EXPECT_TRUE(sdu.SetMonitorDestination(12, 3));
    sdu.SetDisplay(2);

    ReportCatcher catcher;
    sdu.Accept(catcher);
    ASSERT_EQ(catcher.bindables.size(), 1u);
    const BindableReport& report = catcher.bindables[0];
    // The unit was given two targets in a row, but the later one replaces the earlier, so the
    // record lists VM 3 and output 12 alone.
    ASSERT_EQ(report.monitors.size(), 1u);
    EXPECT_EQ(report.monitors[0].kind, 1);  // an output
    EXPECT_EQ(report.monitors[0].vm, 3);
    EXPECT_EQ(report.monitors[0].channel, 12);
    EXPECT_EQ(report.monitors[0].index, 0);
    EXPECT_EQ(report.display, 2);
    // The number is 1 because this unit is built before the temporary above.
    EXPECT_EQ(report.name, "SDU 1");

    // Update takes names and the monitored output, not the display.
    StatusDisplayUnit found(ZoCoreRootNode_SDU16, 0x44, "Found", "F");
    // The address, name, target and display of found all differ from those of sdu, so the checks
    // below show which ones Update carries across.
    ASSERT_TRUE(found.SetMonitorDestination(7, 1));
    found.SetDisplay(9);
    ExceptionAccumulator errors;
    sdu.Update(found, errors);
    EXPECT_EQ(sdu.GetName(), "Found");
    EXPECT_EQ(sdu.GetQvNetID(), 0x44u);
    EXPECT_EQ(sdu.GetTargetVM(), 1);
    EXPECT_EQ(sdu.GetTargetDestination(), 7);
    EXPECT_EQ(sdu.GetDisplay(), 2);
    StatusPanel panel(0x45, "P", "P");
    // A source of another class leads to an exception instead of an entry in errors, and the name
    // from the earlier update survives.
    EXPECT_THROW(sdu.Update(panel, errors), QvCodingError);
    EXPECT_EQ(sdu.GetName(), "Found");
}

// The score is points earned * 100 / points possible, rounded down. For panels and display units
// the Identical bit stays set beside a worse grade, so that bit alone doesn't mean the nodes are
// equal.
TEST_F(AccessoriesTest, Comparisons) {
    ExceptionAccumulator errors;
    CompareFlags flags;

    StatusDisplayUnit a(ZoCoreRootNode_SDU16, 0x43, "A", "A");
    StatusDisplayUnit b(ZoCoreRootNode_SDU16, 0x43, "B", "B");
    ASSERT_TRUE(a.SetMonitorDestination(4, 1));
    ASSERT_TRUE(b.SetMonitorDestination(4, 2));
    // The different VM costs 5 points: 30 * 100 / 35 is 85.7, cut to 85. The different names cost
    // nothing.
    EXPECT_EQ(a.Compare(b, errors, flags), 85);  // 30 of 35
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Functional}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kWarning, ErrorRating_Warning,
                   "warning: Status Display Unit Comparison: A > B - Target VMs Differ"}}));

    errors.Clear();
    flags.reset();
    StatusPanel p(0x10, "P", "P", "1");
    StatusPanel q(0x11, "Q", "Q", "2");
    // Address and serial number together cost 10 of 25 points, and each adds its own entry to
    // errors, the address first.
    EXPECT_EQ(p.Compare(q, errors, flags), 60);  // 15 of 25
    // The last difference decides the grade: bit 3, not bit 2.
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Functional}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kWarning, ErrorRating_Warning,
                   "warning: Status Panel Comparison: P > Q - QvNetIDs Differ"},
                  {kWarning, ErrorRating_Warning,
                   "warning: Status Panel Comparison: P > Q - SerialNumbers Differ"}}));

    errors.Clear();
    flags.reset();
    // Nodes of different classes score 0 with a single entry; their different addresses are not
    // listed as well.
    EXPECT_EQ(p.Compare(a, errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error,
                   "error: Status Panel Comparison: P and A - Incompatible Note Types"}}));

    errors.Clear();
    flags.reset();
    PowerSupply power(0x12, "PS", "PS");
    // Both nodes have node type Bindable, which is enough for 100, so a power supply's score says
    // nothing about names or addresses.
    EXPECT_EQ(power.Compare(p, errors, flags), 100);  // by node type only
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical}));
    TargetNode frame("Frame");
    flags.reset();
    // Here Identical is not left set beside Incompatible, unlike in the panel's comparison above.
    // A mismatch found by a power supply shows in score and flags, while errors stays empty.
    EXPECT_EQ(power.Compare(frame, errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Incompatible}));
    EXPECT_TRUE(errors.IsEmpty());

    flags.reset();
    StatusDisplayUnit twin(ZoCoreRootNode_SDU16, 0x43, "Twin", "T");
    ASSERT_TRUE(twin.SetMonitorDestination(4, 1));
    EXPECT_EQ(a.Compare(twin, errors, flags), 100);  // names are not compared
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical}));
    EXPECT_TRUE(errors.IsEmpty());
}

}  // namespace
}  // namespace qv
