/*
 * Gives the model tests concrete nodes to build trees from: a leaf, a group, bind targets and a
 * bindable device. Their overrides mostly answer with fixed values or do nothing, so a test sees
 * the behaviour of the base classes. The leaf can write its name to a log when it is destroyed,
 * which shows the order of destruction. The fixture brackets a test with checks that the node
 * registry is empty, so nodes made in a test must be gone before the fixture's TearDown runs.
 */
#pragma once
// Small node classes that exercise the node base in tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/Composite.h"
#include "model/NodeRegistry.h"
#include "model/Reporter.h"

namespace qv::test {

// Names of destroyed nodes, in order.
using DestructionLog = std::vector<std::string>;

// A leaf that reports itself as a signal record (its name and id).
class LeafNode : public ConfigNode {
public:
    explicit LeafNode(const std::string& name = {}, ConfigNodeType type = ConfigNodeType_Signal,
                      DestructionLog* log = nullptr)
        : ConfigNode(name), type_(type), log_(log) {}
    ~LeafNode() override {
        // The name is read here, while the ConfigNode part still exists. The log must outlive the
        // leaf, and a null log records nothing.
        if (log_) log_->push_back(GetName());
    }

    void Accept(Reporter& reporter) override {
        SignalReport report;
        report.name = GetName();
        report.nodeId = GetId();
        reporter.ReportSignal(report);
    }
    std::unique_ptr<ConfigNode> Clone() const override {
        // make_unique cannot reach the private copy constructor, so the copy is made with new. It
        // takes over the log pointer too: a leaf and its clone both write to the same log, giving
        // two entries.
        return std::unique_ptr<ConfigNode>(new LeafNode(*this));
    }
    ConfigNodeType GetNodeType() const override { return type_; }
    bool AssertValid() const override { return true; }

private:
    LeafNode(const LeafNode& other) = default;

    ConfigNodeType type_;
    DestructionLog* log_;
};

class GroupNode : public Composite {
public:
    GroupNode(const std::string& name, bool hasChildren) : Composite(name, hasChildren) {}
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Unclassified; }
    bool AssertValid() const override { return true; }
};

// An enclosure-like target: shows its bound nodes as children.
class TargetNode : public BindTarget {
public:
    explicit TargetNode(const std::string& name, std::uint32_t qvNetId = 0x10,
                        ZoCoreRootNode kind = ZoCoreRootNode_Torvane)
        : BindTarget(qvNetId, name, name + " abbreviation"), kind_(kind) {}

    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Enclosure; }
    bool AssertValid() const override { return true; }
    ZoCoreRootNode GetRootNodeType() const override { return kind_; }
    std::string GetTypeName() const override { return "Test Target"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    void Update(const RootNode& /*other*/, ExceptionAccumulator& /*errors*/) override {}

private:
    ZoCoreRootNode kind_;
};

// A VM-like target: keeps no children of its own to show.
class HiddenTargetNode : public TargetNode {
public:
    explicit HiddenTargetNode(const std::string& name)
        : TargetNode(name, 0x80000001u, ZoCoreRootNode_VirtualMatrix) {}
    // Leaves the caller's vector as it is, so entries already in it stay.
    void GetChildren(std::vector<ConfigNode*>& /*out*/) const override {}
};

class DeviceNode : public BindableNode {
public:
    explicit DeviceNode(const std::string& name, std::uint32_t qvNetId = 0x20,
                        ZoCoreRootNode kind = ZoCoreRootNode_PowerSupply)
        : BindableNode(qvNetId, name, name + " abbreviation", "xxx-xxx", kind) {}

    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Bindable; }
    bool AssertValid() const override { return true; }
    std::string GetTypeName() const override { return "Test Device"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    void Update(const RootNode& /*other*/, ExceptionAccumulator& /*errors*/) override {}
    std::int32_t GetInstanceCount() const override { return 0; }

    bool CanSetMonitorDestination() const override { return monitors_; }
    void FillMonitorReport(BindableReport& report) const override {
        // Appends the record whatever monitors_ holds; the switch changes only the answer of
        // CanSetMonitorDestination.
        report.monitors.push_back(MonitorRecord{1, 7, 3, 0});
    }
    void SetMonitors(bool on) { monitors_ = on; }

private:
    bool monitors_ = false;
};

// Every test of the node base starts from an empty registry and id 1.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT returns from this function before the reset; GoogleTest then skips the
        // test body but still runs TearDown.
        ASSERT_EQ(NodeRegistry::Instance().Size(), 0u) << "an earlier test leaked nodes";
        NodeRegistry::Instance().ResetForTesting();
    }
    // Runs before the fixture's members are destroyed, so a derived fixture that holds nodes in
    // members must release them first and call this last.
    void TearDown() override { EXPECT_EQ(NodeRegistry::Instance().Size(), 0u); }
};

}  // namespace qv::test
