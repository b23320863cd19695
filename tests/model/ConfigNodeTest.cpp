#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "model/NodeRegistry.h"
#include "model/TestNodes.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::LeafNode;
using test::NodeTest;

using ConfigNodeTest = NodeTest;

// The text of the QvError that Lookup raises for the id, or "" when it finds the node.
std::string LookupFailure(std::uint32_t id) {
    try {
        ConfigNode::Lookup(id);
        return "";
    } catch (QvError& e) {
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(e.GetRating(), ErrorRating_Error);
        EXPECT_EQ(e.GetLocationCode(), 0);
        return e.GetText();
    }
}

// Looks the anchor up over and over while another thread runs the build;
// answers how many lookups found it. The build is given a step to take
// where it holds no lock: the step returns once a lookup has found the
// anchor after it began (within a bound), however the two threads are timed.
template <class Build>
int LookupsWhileBuilding(const ConfigNode& anchor, Build build) {
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    const auto letLookupsIn = [&found] {
        const int before = found.load();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (found.load() == before && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
    };
    std::thread builder([&] {
        build(letLookupsIn);
        done = true;
    });
    while (!done) {
        if (&ConfigNode::Lookup(anchor.GetId()) == &anchor) ++found;
    }
    builder.join();
    return found.load();
}

TEST_F(ConfigNodeTest, IdsCountFromOneAndLookupFindsTheNode) {
    LeafNode first("first");
    LeafNode second("second");
    EXPECT_EQ(first.GetId(), 1u);
    EXPECT_EQ(second.GetId(), 2u);
    EXPECT_EQ(&ConfigNode::Lookup(1), &first);
    EXPECT_EQ(&ConfigNode::Lookup(2), &second);
    EXPECT_EQ(NodeRegistry::Instance().Size(), 2u);
}

TEST_F(ConfigNodeTest, LookupErrors) {
    EXPECT_EQ(LookupFailure(0), "error: Attempt to access a non-existent configNode");
    std::uint32_t id;
    {
        LeafNode gone("gone");
        id = gone.GetId();
        EXPECT_EQ(LookupFailure(id), "");
    }
    EXPECT_EQ(LookupFailure(id), "error: Attempt to access a non-existent configNode");
}

TEST_F(ConfigNodeTest, Names) {
    LeafNode unnamed;
    EXPECT_EQ(unnamed.GetName(), "");
    EXPECT_FALSE(unnamed.SetName(""));
    EXPECT_EQ(unnamed.GetName(), "");
    EXPECT_TRUE(unnamed.SetName("Bob"));
    EXPECT_FALSE(unnamed.SetName(""));
    EXPECT_EQ(unnamed.GetName(), "Bob");
    EXPECT_EQ(static_cast<const ConfigNode&>(unnamed).GetName(), "Bob");
}

TEST_F(ConfigNodeTest, CloneIsANewNodeWithANewId) {
    LeafNode original("orig", ConfigNodeType_Enclosure);
    const std::unique_ptr<ConfigNode> copy = original.Clone();
    EXPECT_EQ(copy->GetName(), "orig");
    EXPECT_EQ(copy->GetNodeType(), ConfigNodeType_Enclosure);
    EXPECT_EQ(copy->GetId(), 2u);
    EXPECT_EQ(&ConfigNode::Lookup(2), copy.get());
}

TEST_F(ConfigNodeTest, ExhaustedIdsFailTheConstructionAndTheCounterWrapsToZero) {
    NodeRegistry::Instance().SetNextIdForTesting(NodeRegistry::kExhaustedId);
    try {
        LeafNode failed("failed");
        FAIL() << "constructed with the exhausted id";
    } catch (ZoModelError& e) {
        EXPECT_EQ(ErrorTypeOf(e), ZoModelError::ErrorType_MaxNodeCountExceeded);
        EXPECT_STREQ(e.GetText(), "MaxNodeCountExceeded");
        EXPECT_TRUE(e.GetNodeIds().empty());
        EXPECT_EQ(e.GetLocationCode() / 10000, 22018);
    }
    EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    LeafNode zero("zero");
    EXPECT_EQ(zero.GetId(), 0u);
    EXPECT_EQ(&ConfigNode::Lookup(0), &zero);
}

TEST_F(ConfigNodeTest, AfterWrappingAHeldIdStaysWithItsFirstNode) {
    LeafNode older("older");
    NodeRegistry::Instance().SetNextIdForTesting(older.GetId());
    {
        LeafNode newer("newer");
        EXPECT_EQ(newer.GetId(), older.GetId());
        EXPECT_EQ(&ConfigNode::Lookup(older.GetId()), &older);
        EXPECT_EQ(NodeRegistry::Instance().Size(), 1u);
    }
    // The unfiled node's destruction leaves the older node's entry alone.
    EXPECT_EQ(&ConfigNode::Lookup(older.GetId()), &older);
}

// Many nodes, going in an order other than that of their ids: each lookup
// keeps finding its own node, and ids whose nodes went find none, also after
// every node of a long run has gone and new ones have come.
TEST_F(ConfigNodeTest, LookupOverManyNodesComingAndGoing) {
    constexpr std::uint32_t kCount = 5000;
    std::vector<std::unique_ptr<LeafNode>> nodes;
    for (std::uint32_t i = 0; i < kCount; ++i) nodes.push_back(std::make_unique<LeafNode>("n"));
    for (std::uint32_t i = 0; i < kCount; i += 2) nodes[i].reset();  // every other one
    for (std::uint32_t i = 1000; i < 3500; ++i) nodes[i].reset();  // a long run
    const auto live = static_cast<std::size_t>(
        std::count_if(nodes.begin(), nodes.end(), [](const auto& node) { return node != nullptr; }));
    EXPECT_EQ(NodeRegistry::Instance().Size(), live);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint32_t id = i + 1;
        if (nodes[i]) {
            ASSERT_EQ(&ConfigNode::Lookup(id), nodes[i].get()) << id;
        } else {
            ASSERT_EQ(NodeRegistry::Instance().Find(id), nullptr) << id;
        }
    }
    LeafNode later("later");
    EXPECT_EQ(later.GetId(), kCount + 1);
    EXPECT_EQ(&ConfigNode::Lookup(kCount + 1), &later);
    nodes.clear();
    EXPECT_EQ(NodeRegistry::Instance().Size(), 1u);
}

// The nodes filed last all go (their page with them) and new ones come on
// the same page, on the next and back on the first again: each is found.
TEST_F(ConfigNodeTest, LookupAfterThePageFilledLastHasGone) {
    std::vector<std::unique_ptr<LeafNode>> nodes;
    for (int i = 0; i < 10; ++i) nodes.push_back(std::make_unique<LeafNode>("n"));
    nodes.clear();
    EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    LeafNode again("again");
    EXPECT_EQ(&ConfigNode::Lookup(again.GetId()), &again);
    for (int i = 0; i < 2000; ++i) nodes.push_back(std::make_unique<LeafNode>("n"));
    for (const auto& node : nodes) ASSERT_EQ(&ConfigNode::Lookup(node->GetId()), node.get());
    const std::uint32_t last = nodes.back()->GetId();
    nodes.clear();
    LeafNode after("after");
    EXPECT_EQ(after.GetId(), last + 1);
    EXPECT_EQ(&ConfigNode::Lookup(after.GetId()), &after);
    EXPECT_EQ(&ConfigNode::Lookup(again.GetId()), &again);
    EXPECT_EQ(NodeRegistry::Instance().Find(last), nullptr);
    EXPECT_EQ(NodeRegistry::Instance().Size(), 2u);
}

TEST_F(ConfigNodeTest, BaseComparisonChecksTheNodeTypeOnly) {
    struct Case {
        ConfigNodeType other;
        std::size_t preset;  // a flag already set by the caller stays
        int score;
        CompareFlags flags;
    };
    const Case cases[] = {
        {ConfigNodeType_Enclosure, 15, 100, CompareFlags().set(CompareGrade_Identical).set(15)},
        {ConfigNodeType_Signal, 15, 0, CompareFlags().set(CompareGrade_Incompatible).set(15)},
    };
    LeafNode source("source", ConfigNodeType_Enclosure);
    for (const Case& c : cases) {
        LeafNode target("target", c.other);
        ExceptionAccumulator errors;
        CompareFlags flags;
        flags.set(c.preset);
        EXPECT_EQ(source.Compare(target, errors, flags), c.score);
        EXPECT_EQ(flags, c.flags);
        EXPECT_TRUE(errors.IsEmpty());
    }
}

TEST_F(ConfigNodeTest, LookupWhileAnotherThreadBuildsNodes) {
    LeafNode anchor("anchor");
    const int found = LookupsWhileBuilding(anchor, [](const auto& letLookupsIn) {
        for (int i = 0; i < 2000; ++i) {
            if (i == 1000) letLookupsIn();
            LeafNode temporary("t");
        }
    });
    EXPECT_GT(found, 0);
    EXPECT_EQ(NodeRegistry::Instance().Size(), 1u);
    EXPECT_EQ(NodeRegistry::Instance().NextId(), 2002u);
}

TEST_F(ConfigNodeTest, NodesMadeInARunAreFiledOneByOne) {
    std::uint32_t kept = 0;
    auto first = std::make_unique<LeafNode>("first");
    {
        const NodeRegistry::Run run;
        LeafNode a("a");
        {
            // A run inside the run is part of it.
            const NodeRegistry::Run inner;
            LeafNode b("b");
            EXPECT_EQ(b.GetId(), 3u);
            EXPECT_EQ(&ConfigNode::Lookup(b.GetId()), &b);
        }
        EXPECT_EQ(a.GetId(), 2u);
        EXPECT_EQ(&ConfigNode::Lookup(a.GetId()), &a);
        EXPECT_EQ(NodeRegistry::Instance().Size(), 2u);
        first.reset();
        EXPECT_EQ(LookupFailure(1), "error: Attempt to access a non-existent configNode");
        kept = LeafNode("gone").GetId();
        EXPECT_EQ(NodeRegistry::Instance().NextId(), 5u);
    }
    EXPECT_EQ(kept, 4u);
    EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    // The lock is free again for other threads.
    LeafNode anchor("anchor");
    const int found = LookupsWhileBuilding(anchor, [](const auto& letLookupsIn) {
        for (int i = 0; i < 100; ++i) {
            // Between two runs.
            if (i == 50) letLookupsIn();
            const NodeRegistry::Run run;
            std::vector<std::unique_ptr<LeafNode>> nodes;
            for (int k = 0; k < 16; ++k) nodes.push_back(std::make_unique<LeafNode>("t"));
        }
    });
    EXPECT_GT(found, 0);
    EXPECT_EQ(NodeRegistry::Instance().Size(), 1u);
    EXPECT_EQ(NodeRegistry::Instance().NextId(), 1606u);
}

}  // namespace
}  // namespace qv
