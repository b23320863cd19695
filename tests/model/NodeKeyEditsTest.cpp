/*
 * Runs edits on nodes of three types and compares the global key-edit count before and after each
 * one. Names and addresses must move the count, while setting a value again, setting an
 * abbreviation or constructing a node must not. A second test checks that nodes which hold no
 * constituents refuse to remove one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "model/BindableNode.h"
#include "model/NodeKeyEdits.h"
#include "model/ReportRecords.h"
#include "model/TestNodes.h"
#include "model/VirtualMatrix.h"

// Indexes over nodes learn from the key-edit count that a name or an address
// changed: every change counts, and nothing else does.

namespace qv {
namespace {

using test::DeviceNode;
using test::NodeTest;
using test::TargetNode;

using NodeKeyEditsTest = NodeTest;

TEST_F(NodeKeyEditsTest, ChangesOfNamesAndAddressesCount) {
    TargetNode target("Target", 0x10);
    DeviceNode device("Device", 0x20);
    VirtualMatrix vm(3, "VM", "vm");
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool counts;
    };
    // The order matters, because the cases share the nodes above: "same name" counts as no change
    // because the case before it has already set "Renamed".
    const Case cases[] = {
        {"new name", [&] { device.SetName("Renamed"); }, true},
        {"same name", [&] { device.SetName("Renamed"); }, false},
        {"empty name", [&] { device.SetName(""); }, false},
        {"new target address", [&] { target.SetQvNetID(0x11); }, true},
        {"same target address", [&] { target.SetQvNetID(0x11); }, false},
        {"new device address", [&] { device.SetQvNetID(0x21); }, true},
        {"same device address", [&] { device.SetQvNetID(0x21); }, false},
        {"VM number", [&] { vm.SetNumber(4); }, true},
        {"edited record",
         [&] {
             // Filling the record from the device first leaves the address as the one changed
             // field when it is applied.
             BindableReport record;
             device.FillReport(record);
             record.qvNetId = 0x22;
             device.ApplyReport(record);
         },
         true},
        {"abbreviation", [&] { target.SetAbbreviation("other"); }, false},
        {"new node", [&] { DeviceNode other("Other", 0x30); }, false},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = GetNodeKeyEditCount();
        c.edit();
        // Tests for movement, not for a step of one, so an edit may raise the count more than
        // once.
        EXPECT_EQ(GetNodeKeyEditCount() != before, c.counts) << c.what;
    }
    EXPECT_EQ(device.GetQvNetID(), 0x22u);
}

TEST_F(NodeKeyEditsTest, OnlyMetaVMsHoldConstituents) {
    TargetNode target("Target");
    VirtualMatrix vm(3, "VM", "vm");
    EXPECT_FALSE(target.RemoveConstituentVM(&vm));
    EXPECT_FALSE(vm.RemoveConstituentVM(&vm));
}

}  // namespace
}  // namespace qv
