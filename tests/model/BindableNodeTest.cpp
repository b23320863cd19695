/*
 * Checks the two-way link between a bindable node and its targets: binding, unbinding, clean-up
 * when either side is destroyed, and the part bindings play in comparing and reporting. A device
 * keeps an ordered list of targets and a target tracks the nodes bound to it, so the tests read
 * both sides after a change. An ordinary target lists its nodes as children and refuses a second
 * one of the same name; a hidden target lists none and refuses neither a namesake nor a repeat.
 * Records go out through FillReport or Accept and come back in through ApplyReport.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/EnclosureError.h"
#include "model/TestNodes.h"

namespace qv {
namespace {

using test::DeviceNode;
using test::HiddenTargetNode;
using test::NodeTest;
using test::TargetNode;

using BindableNodeTest = NodeTest;

// GetChildren fills a vector owned by the caller; returning it lets a check compare the whole
// list, order included.
std::vector<ConfigNode*> ChildrenOf(const BindTarget& target) {
    std::vector<ConfigNode*> out;
    target.GetChildren(out);
    return out;
}

using Nodes = std::vector<ConfigNode*>;
using Targets = std::vector<BindTarget*>;

// BindToEnclosure returns how many targets the device has after the call, so the second binding of
// a gives 2 while the first of b gives 1. Both sides list their partners in the order of binding.
TEST_F(BindableNodeTest, BindingLinksBothSides) {
    TargetNode enclosure("E1");
    TargetNode other("E2");
    DeviceNode a("A");
    DeviceNode b("B");
    EXPECT_FALSE(a.IsBound());

    EXPECT_EQ(a.BindToEnclosure(enclosure), 1u);
    EXPECT_EQ(a.BindToEnclosure(other), 2u);
    EXPECT_EQ(b.BindToEnclosure(enclosure), 1u);
    EXPECT_EQ(a.GetBoundTargets(), (Targets{&enclosure, &other}));
    EXPECT_EQ(ChildrenOf(enclosure), (Nodes{&a, &b}));
    EXPECT_TRUE(a.IsBound());
    EXPECT_TRUE(a.IsBoundTo(other));
    EXPECT_FALSE(b.IsBoundTo(other));
    // Asking about a node that is a device and not a target is allowed and answers false.
    EXPECT_FALSE(b.IsBoundTo(a));
}

// A refusal returns 0, which can't be mistaken for success, since a binding that succeeds leaves
// at least one target. Neither side's list may change.
TEST_F(BindableNodeTest, RefusedBindingsChangeNothing) {
    TargetNode enclosure("E1");
    DeviceNode a("A");
    DeviceNode twin("A");
    ASSERT_EQ(a.BindToEnclosure(enclosure), 1u);
    EXPECT_EQ(a.BindToEnclosure(enclosure), 0u);     // already bound
    EXPECT_EQ(twin.BindToEnclosure(enclosure), 0u);  // a child has its name
    EXPECT_EQ(a.GetBoundTargets(), (Targets{&enclosure}));
    EXPECT_FALSE(twin.IsBound());
    EXPECT_EQ(ChildrenOf(enclosure), (Nodes{&a}));
}

// The test for a namesake goes by the children a target shows, and this one shows none. So a binds
// twice and is held twice, and its twin is let in too.
TEST_F(BindableNodeTest, ATargetThatShowsNoChildrenRefusesNoNamesake) {
    HiddenTargetNode vm("VM1");
    DeviceNode a("A");
    DeviceNode twin("A");
    EXPECT_EQ(a.BindToEnclosure(vm), 1u);
    EXPECT_EQ(a.BindToEnclosure(vm), 2u);
    EXPECT_EQ(twin.BindToEnclosure(vm), 1u);
    EXPECT_TRUE(ChildrenOf(vm).empty());
    EXPECT_EQ(vm.GetBoundNodes().size(), 3u);  // still tracked for unlinking
    // Both entries for a go in one call. If one stayed, the result would be 1 and vm would still
    // hold a pointer to a.
    EXPECT_EQ(a.UnbindFrom(vm), 0u);           // every occurrence goes
    EXPECT_EQ(vm.GetBoundNodes(), std::vector<BindableNode*>{&twin});
}

// The two results count different things: UnbindFrom returns how many targets remain, UnbindAll
// how many were removed. With two targets bound, UnbindFrom gives 1 and UnbindAll gives 2.
TEST_F(BindableNodeTest, UnbindFromAndUnbindAll) {
    TargetNode e1("E1");
    TargetNode e2("E2");
    DeviceNode a("A");
    a.BindToEnclosure(e1);
    a.BindToEnclosure(e2);
    EXPECT_EQ(a.UnbindFrom(e1), 1u);
    EXPECT_TRUE(ChildrenOf(e1).empty());
    EXPECT_EQ(a.UnbindFrom(e1), 1u);  // not bound: nothing changes
    // e1 accepts the device again because the earlier unbinding also cleared its child list; a
    // leftover child named "A" would cause a refusal.
    a.BindToEnclosure(e1);
    EXPECT_EQ(a.UnbindAll(), 2u);
    EXPECT_FALSE(a.IsBound());
    EXPECT_TRUE(ChildrenOf(e1).empty());
    EXPECT_TRUE(ChildrenOf(e2).empty());
    EXPECT_EQ(a.UnbindAll(), 0u);
}

// The links are plain pointers, so whichever side is destroyed first has to take itself out of the
// other's list, or a dangling pointer would stay there.
TEST_F(BindableNodeTest, DestroyingEitherSideUnlinksTheOther) {
    struct Case {
        const char* what;
        bool hidden;  // a target that shows no children
    };
    // The hidden kind is tried too because its child list is empty: clean-up that relied on
    // GetChildren would miss its devices.
    for (const Case c : {Case{"enclosure", false}, Case{"vm", true}}) {
        SCOPED_TRACE(c.what);
        DeviceNode a("A");
        DeviceNode b("B");
        TargetNode keeper("keeper");
        {
            // Held by pointer so that one variable can be of either kind, and destroyed at the end
            // of the inner block.
            std::unique_ptr<TargetNode> doomed = c.hidden
                                                     ? std::make_unique<HiddenTargetNode>("doomed")
                                                     : std::make_unique<TargetNode>("doomed");
            a.BindToEnclosure(*doomed);
            b.BindToEnclosure(*doomed);
            a.BindToEnclosure(keeper);
        }
        // Both devices live on, with no trace of the destroyed target.
        EXPECT_EQ(a.GetBoundTargets(), (Targets{&keeper}));
        EXPECT_FALSE(b.IsBound());
        {
            // Now the device goes first. Its entry must leave keeper while the entry for a stays.
            DeviceNode doomedDevice("C");
            doomedDevice.BindToEnclosure(keeper);
            EXPECT_EQ(ChildrenOf(keeper), (Nodes{&a, &doomedDevice}));
        }
        EXPECT_EQ(ChildrenOf(keeper), (Nodes{&a}));
    }
}

// Name, abbreviation, address, serial number and the ordered list of targets decide; the version
// text doesn't. Each case but the first changes one thing on the twin, and the answer must be the
// same from both sides.
TEST_F(BindableNodeTest, IsSameDevice) {
    // Targets that show no children, so that two devices named alike bind to both.
    HiddenTargetNode v1("V1");
    HiddenTargetNode v2("V2");
    using Change = void (*)(DeviceNode&, BindTarget&, BindTarget&);
    struct Case {
        const char* what;
        Change change;
        bool same;
    };
    const Case cases[] = {
        {"alike", [](DeviceNode&, BindTarget&, BindTarget&) {}, true},
        {"name", [](DeviceNode& d, BindTarget&, BindTarget&) { d.SetName("Z"); }, false},
        {"abbreviation", [](DeviceNode& d, BindTarget&, BindTarget&) { d.SetAbbreviation("z"); },
         false},
        {"address", [](DeviceNode& d, BindTarget&, BindTarget&) { d.SetQvNetID(0x99); }, false},
        {"serial", [](DeviceNode& d, BindTarget&, BindTarget&) { d.SetSerialNumber("1-2"); },
         false},
        {"version text", [](DeviceNode& d, BindTarget&, BindTarget&) { d.SetVersionText("v9"); },
         true},
        {"fewer targets", [](DeviceNode& d, BindTarget&, BindTarget& y) { d.UnbindFrom(y); },
         false},
        {"target order",
         [](DeviceNode& d, BindTarget& x, BindTarget&) {
             // Unbinding and binding again moves x to the end, so v1, v2 becomes v2, v1. The same
             // targets in another order count as a difference.
             d.UnbindFrom(x);
             d.BindToEnclosure(x);
         },
         false},
    };
    for (const Case& c : cases) {
        // New devices for each case keep one change from reaching the next; the previous pair
        // unlinked itself from v1 and v2 when it was destroyed.
        DeviceNode reference("A");
        DeviceNode twin("A");
        for (DeviceNode* d : {&reference, &twin}) {
            d->BindToEnclosure(v1);
            d->BindToEnclosure(v2);
        }
        c.change(twin, v1, v2);
        EXPECT_EQ(twin.IsSameDevice(reference), c.same) << c.what;
        EXPECT_EQ(reference.IsSameDevice(twin), c.same) << c.what;
    }
}

// FillReport writes single fields and leaves the lists alone, while Accept hands the reporter a
// record that also holds the bound targets and monitors.
TEST_F(BindableNodeTest, FillReportAndAccept) {
    TargetNode e1("E1");
    TargetNode e2("E2");
    DeviceNode device("Dev", 0x123456, ZoCoreRootNode_PowerSupply);
    device.SetVersionText("v1.2");
    device.SetProductType(42);
    device.BindToEnclosure(e1);
    device.BindToEnclosure(e2);

    BindableReport filled;
    // Values other than 0 and one monitor entry go in beforehand, so the checks can tell a field
    // that was set to 0 from one that wasn't touched.
    filled.vmBindingVM = filled.vmBindingIndex = filled.display = 9;
    filled.monitors.push_back(MonitorRecord{});
    device.FillReport(filled);
    EXPECT_EQ(filled.abbreviation, "Dev abbreviation");
    EXPECT_EQ(filled.name, "Dev");
    EXPECT_EQ(filled.kind, ZoCoreRootNode_PowerSupply);
    EXPECT_EQ(filled.productType, 42);
    EXPECT_EQ(filled.typeName, "Test Device");
    EXPECT_EQ(filled.qvNetId, 0x123456u);
    EXPECT_EQ(filled.serialNumber, "xxx-xxx");
    EXPECT_EQ(filled.versionText, "v1.2");
    EXPECT_EQ(filled.nodeId, device.GetId());
    EXPECT_EQ(filled.vmBindingVM, 0);
    EXPECT_EQ(filled.vmBindingIndex, 0);
    EXPECT_EQ(filled.display, 0);
    EXPECT_EQ(filled.monitors.size(), 1u);     // left as it was
    EXPECT_TRUE(filled.boundTargets.empty());  // left as it was

    struct Seen : Reporter {
        // The record comes by reference, and a copy is stored so that it can be read after Accept
        // has returned.
        void ReportBindable(BindableReport& r) override { reports.push_back(r); }
        std::vector<BindableReport> reports;
    } seen;
    device.Accept(seen);
    // This setting is all that changes between the two calls, so the monitor in the second record
    // comes from it.
    device.SetMonitors(true);
    device.Accept(seen);
    ASSERT_EQ(seen.reports.size(), 2u);
    EXPECT_EQ(seen.reports[0].name, "Dev");
    EXPECT_EQ(seen.reports[0].boundTargets, (Targets{&e1, &e2}));
    EXPECT_TRUE(seen.reports[0].monitors.empty());
    ASSERT_EQ(seen.reports[1].monitors.size(), 1u);
    EXPECT_EQ(seen.reports[1].monitors[0].vm, 7);
}

// An empty name or an empty target list means no change, while a filled list replaces the bindings
// as a whole.
TEST_F(BindableNodeTest, ApplyReportTakesTheEditedRecord) {
    TargetNode e1("E1");
    TargetNode e2("E2");
    TargetNode e3("E3");
    DeviceNode device("Dev");
    device.BindToEnclosure(e1);

    BindableReport report;
    // Starting from FillReport gives the record this node's id and kind, without which ApplyReport
    // would throw.
    device.FillReport(report);
    report.name = "";  // an empty name leaves the name
    report.abbreviation = "short";
    report.versionText = "v7";
    report.serialNumber = "123-456";
    report.qvNetId = 0xABCDEF;
    device.ApplyReport(report);
    EXPECT_EQ(device.GetName(), "Dev");
    EXPECT_EQ(device.GetAbbreviation(), "short");
    EXPECT_EQ(device.GetVersionText(), "v7");
    EXPECT_EQ(device.GetSerialNumber(), "123-456");
    EXPECT_EQ(device.GetQvNetID(), 0xABCDEFu);
    EXPECT_EQ(device.GetBoundTargets(), (Targets{&e1}));  // empty list: bindings stay

    report.name = "Renamed";
    // The null entry is skipped and the others are bound in list order. e1 is not listed, so its
    // link is removed on both sides.
    report.boundTargets = {&e3, nullptr, &e2};
    device.ApplyReport(report);
    EXPECT_EQ(device.GetName(), "Renamed");
    EXPECT_EQ(device.GetBoundTargets(), (Targets{&e3, &e2}));
    EXPECT_TRUE(ChildrenOf(e1).empty());
    EXPECT_EQ(ChildrenOf(e3), (Nodes{&device}));

    // The record may list the node's own targets.
    device.ApplyReport(report);
    // Applying the same list again neither doubles nor loses a binding.
    EXPECT_EQ(device.GetBoundTargets(), (Targets{&e3, &e2}));
}

// A record must match the node in both kind and identity. The first record has the right node id
// but another kind, the second the right kind but comes from another node.
TEST_F(BindableNodeTest, ApplyReportOfAnotherNodeIsACodingError) {
    TargetNode e1("E1");
    DeviceNode device("Dev", 0x20, ZoCoreRootNode_PowerSupply);
    DeviceNode other("Other", 0x30, ZoCoreRootNode_PowerSupply);
    device.BindToEnclosure(e1);

    BindableReport ofOtherModel;
    device.FillReport(ofOtherModel);
    ofOtherModel.kind = ZoCoreRootNode_LM32Controller;
    BindableReport ofOtherNode;
    other.FillReport(ofOtherNode);
    for (BindableReport* report : {&ofOtherModel, &ofOtherNode}) {
        // The new name would show up on the device if any of the record were applied before the
        // check.
        report->name = "Changed";
        report->boundTargets.clear();
        try {
            device.ApplyReport(*report);
            // ADD_FAILURE records the failure and goes on, so the state checks below run in either
            // case.
            ADD_FAILURE() << "applied";
        } catch (QvCodingError& e) {
            // Integer division drops the last four digits, so a code from 220490000 to 220499999
            // passes.
            EXPECT_EQ(e.GetLocationCode() / 10000, 22049);
        }
        EXPECT_EQ(device.GetName(), "Dev");
        EXPECT_EQ(device.GetQvNetID(), 0x20u);
        EXPECT_EQ(device.GetBoundTargets(), (Targets{&e1}));
    }
}

TEST_F(BindableNodeTest, EnclosureErrorsReadTheBoundNodesAddress) {
    TargetNode enclosure("E1");
    DeviceNode device("Dev", 0x00ABCD);
    // The error receives the device as a plain ConfigNode pointer and must still find its address,
    // printed as six lowercase hex digits with leading zeros.
    EnclosureError e(nullptr, EnclosureError::ErrorType_InvalidBoundNode, 0,
                     ErrorDetail{static_cast<const ConfigNode*>(&device)});
    EXPECT_NE(std::string(e.GetText()).find("Dev with QvNet ID 0x00abcd"), std::string::npos)
        << e.GetText();
}

}  // namespace
}  // namespace qv
