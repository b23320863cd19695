/*
 * Checks how a composite node owns its children: taking them in, listing them, giving them back,
 * deleting them and passing a reporter on to them. The composite is a GroupNode built with or
 * without a child list. Ownership moves through unique_ptr, while raw pointers serve for listing
 * and identity. Names, a destruction log and a collecting reporter make the order of the
 * operations visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Composite.h"
#include "model/TestNodes.h"

namespace qv {
namespace {

using test::DestructionLog;
using test::GroupNode;
using test::LeafNode;
using test::NodeTest;

using CompositeTest = NodeTest;

// Collects the names of the signal records it receives.
class NameCollector : public Reporter {
public:
    void ReportSignal(SignalReport& report) override { names.push_back(report.name); }
    std::vector<std::string> names;
};

std::vector<std::string> NamesOf(const std::vector<ConfigNode*>& nodes) {
    std::vector<std::string> names;
    for (const ConfigNode* node : nodes) names.push_back(node->GetName());
    return names;
}

using Names = std::vector<std::string>;

TEST_F(CompositeTest, ChildrenKeepTheirOrderAndGoInFrontOfTheCallersList) {
    GroupNode group("group", true);
    EXPECT_TRUE(group.HasChildList());
    for (const char* name : {"a", "b", "c"}) {
        // Null means the group took the node; a refused node would come back here, as it does
        // without a list.
        EXPECT_EQ(group.AddChild(std::make_unique<LeafNode>(name)), nullptr);
    }
    LeafNode x("x");
    std::vector<ConfigNode*> out{&x};
    group.GetChildren(out);
    EXPECT_EQ(NamesOf(out), (Names{"a", "b", "c", "x"}));
}

TEST_F(CompositeTest, RemoveChildHandsTheNodeBack) {
    GroupNode group("group", true);
    (void)group.AddChild(std::make_unique<LeafNode>("a"));
    (void)group.AddChild(std::make_unique<LeafNode>("b"));
    std::vector<ConfigNode*> before;
    group.GetChildren(before);

    // before[1] is b, as the list keeps the order of adding. The raw pointer stays good after the
    // removal because the variable b now owns the node.
    std::unique_ptr<ConfigNode> b = group.RemoveChild(before[1]);
    ASSERT_EQ(b.get(), before[1]);
    EXPECT_EQ(&ConfigNode::Lookup(b->GetId()), b.get());  // alive
    EXPECT_EQ(group.RemoveChild(b.get()), nullptr);       // no longer a child
    EXPECT_EQ(group.RemoveChild(nullptr), nullptr);
    std::vector<ConfigNode*> after;
    group.GetChildren(after);
    EXPECT_EQ(NamesOf(after), (Names{"a"}));
}

TEST_F(CompositeTest, DeleteChildrenAndTheDestructorDeleteInListOrder) {
    // Declared outside the block so that the log outlives the group, whose destructor makes the
    // nodes write to it.
    DestructionLog log;
    {
        GroupNode group("group", true);
        for (const char* name : {"a", "b"}) {
            (void)group.AddChild(std::make_unique<LeafNode>(name, ConfigNodeType_Signal, &log));
        }
        EXPECT_EQ(group.DeleteChildren(), 2u);
        EXPECT_EQ(log, (DestructionLog{"a", "b"}));
        // Deleting empties the list but keeps it usable: c and d can be added next, and a and b
        // are not logged a second time.
        EXPECT_EQ(group.DeleteChildren(), 0u);
        for (const char* name : {"c", "d"}) {
            (void)group.AddChild(std::make_unique<LeafNode>(name, ConfigNodeType_Signal, &log));
        }
    }
    EXPECT_EQ(log, (DestructionLog{"a", "b", "c", "d"}));
}

TEST_F(CompositeTest, WithoutAListNothingChanges) {
    GroupNode slot("slot", false);
    EXPECT_FALSE(slot.HasChildList());
    auto node = std::make_unique<LeafNode>("a");
    // Taken before the move, which leaves node empty; back then keeps the object alive for the
    // later uses of raw.
    ConfigNode* raw = node.get();
    std::unique_ptr<ConfigNode> back = slot.AddChild(std::move(node));
    EXPECT_EQ(back.get(), raw);  // handed back, not lost
    EXPECT_EQ(slot.AddChild(nullptr), nullptr);
    EXPECT_EQ(slot.RemoveChild(raw), nullptr);
    EXPECT_EQ(slot.DeleteChildren(), 0u);
    std::vector<ConfigNode*> out{raw};
    slot.GetChildren(out);
    EXPECT_EQ(out, std::vector<ConfigNode*>{raw});
}

TEST_F(CompositeTest, AcceptVisitsTheChildrenInOrderButNotTheComposite) {
    GroupNode outer("outer", true);
    (void)outer.AddChild(std::make_unique<LeafNode>("a"));
    auto inner = std::make_unique<GroupNode>("inner", true);
    (void)inner->AddChild(std::make_unique<LeafNode>("b"));
    (void)inner->AddChild(std::make_unique<LeafNode>("c"));
    (void)outer.AddChild(std::move(inner));
    (void)outer.AddChild(std::make_unique<LeafNode>("d"));

    NameCollector collector;
    outer.Accept(collector);
    // inner itself is not reported, but its children show up at its place between a and d.
    EXPECT_EQ(collector.names, (Names{"a", "b", "c", "d"}));

    GroupNode empty("empty", false);
    NameCollector none;
    empty.Accept(none);
    EXPECT_TRUE(none.names.empty());
}

}  // namespace
}  // namespace qv
