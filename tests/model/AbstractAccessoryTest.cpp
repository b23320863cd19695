/*
 * Checks what an accessory keeps, reports and takes over from another accessory. Update copies the
 * other's names, version text, serial number and QvNet ID, but replaces the bindings only when the
 * other has some. A node of another kind is refused with a QvCodingError before anything is
 * changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/AbstractAccessory.h"
#include "model/ControllerTestNodes.h"
#include "model/DeviceErrors.h"
#include "model/ReportRecords.h"

namespace qv {
namespace {

using test::AccessoryNode;
using test::ControllerTest;
using test::DeviceNode;
using test::HiddenTargetNode;
using test::ReportCatcher;
using test::TargetNode;

using AbstractAccessoryTest = ControllerTest;
using Targets = std::vector<BindTarget*>;

TEST_F(AbstractAccessoryTest, KeepsItsNamesAndReportsAsABindable) {
    AccessoryNode psu("None", 0x41);
    EXPECT_EQ(psu.GetName(), "None");  // no default names
    EXPECT_EQ(psu.GetAbbreviation(), "None abbreviation");
    EXPECT_EQ(psu.GetNodeType(), ConfigNodeType_Bindable);
    // Accessories do not count as controllers, so creating one must not shift the numbers in
    // default controller names.
    EXPECT_EQ(AbstractController::GetControllerCount(), 0);

    ReportCatcher catcher;
    psu.Accept(catcher);
    ASSERT_EQ(catcher.calls, std::vector<std::string>{"Bindable"});
    EXPECT_EQ(catcher.bindables[0].name, "None");
    EXPECT_EQ(catcher.bindables[0].qvNetId, 0x41u);
    EXPECT_EQ(catcher.bindables[0].kind, ZoCoreRootNode_PowerSupply);

    AccessoryError e(&psu, AccessoryError::ErrorType_InvalidQvNetID, 0);
    EXPECT_EQ(e.GetAccessory(), &psu);  // the accessory is an error subject
}

TEST_F(AbstractAccessoryTest, UpdateTakesOverTheOtherAccessory) {
    // The targets are declared before the accessories and so outlive the nodes bound to them.
    TargetNode e1("E1");
    HiddenTargetNode vm("VM1");  // shows no children, so no namesake refuses the copy
    AccessoryNode mine("Mine", 0x41, ZoCoreRootNode_PowerSupply, "1");
    AccessoryNode found("Found", 0x42, ZoCoreRootNode_PowerSupply, "2");
    found.SetVersionText("v3");
    mine.BindToEnclosure(e1);
    ExceptionAccumulator errors;

    // Identity and bindings are handled separately: everything below comes from "Found", yet E1
    // remains bound.
    mine.Update(found, errors);  // the other has no bindings: ours stay
    EXPECT_EQ(mine.GetName(), "Found");
    EXPECT_EQ(mine.GetAbbreviation(), "Found abbreviation");
    EXPECT_EQ(mine.GetVersionText(), "v3");
    EXPECT_EQ(mine.GetSerialNumber(), "2");
    EXPECT_EQ(mine.GetQvNetID(), 0x42u);
    EXPECT_EQ(mine.GetBoundTargets(), Targets{&e1});

    found.BindToEnclosure(vm);
    mine.Update(found, errors);  // the other's bindings replace ours
    // The result is VM1 alone; the lists are not merged.
    EXPECT_EQ(mine.GetBoundTargets(), Targets{&vm});
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(AbstractAccessoryTest, UpdateRefusesAnotherModelOrKind) {
    AccessoryNode mine("Mine", 0x41, ZoCoreRootNode_PowerSupply);
    AccessoryNode panel("Panel", 0x42, ZoCoreRootNode_StatusPanel);
    DeviceNode device("Device");
    ExceptionAccumulator errors;
    // The panel is an accessory with a different root node kind, while the device is not an
    // accessory at all. Both are refused the same way.
    EXPECT_THROW(mine.Update(panel, errors), QvCodingError);
    EXPECT_THROW(mine.Update(device, errors), QvCodingError);
    // The old name and ID show that the check comes before the first copy.
    EXPECT_EQ(mine.GetName(), "Mine");
    EXPECT_EQ(mine.GetQvNetID(), 0x41u);
}

}  // namespace
}  // namespace qv
