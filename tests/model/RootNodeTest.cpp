/*
 * Covers what a node gains as a RootNode: its texts and product type, the casts between its two
 * views, and its place in the NodeTypeOrder sorting. The nodes come from the shared test node
 * classes and are mostly handled through base pointers or references.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/RootNode.h"
#include "model/TestNodes.h"

namespace qv {
namespace {

using test::DeviceNode;
using test::LeafNode;
using test::NodeTest;
using test::TargetNode;

using RootNodeTest = NodeTest;

TEST_F(RootNodeTest, TextsAndProductType) {
    TargetNode target("T1");
    RootNode& root = target;
    EXPECT_EQ(root.GetAbbreviation(), "T1 abbreviation");
    EXPECT_EQ(root.GetVersionText(), "Unspecified");
    EXPECT_EQ(root.GetProductType(), 0);
    root.SetAbbreviation("");
    root.SetVersionText("v2.1");
    root.SetProductType(-7);
    EXPECT_EQ(root.GetAbbreviation(), "");
    EXPECT_EQ(root.GetVersionText(), "v2.1");
    EXPECT_EQ(root.GetProductType(), -7);
}

TEST_F(RootNodeTest, TheTwoViewsOfOneNode) {
    TargetNode target("T1");
    ConfigNode* asNode = &target;
    // The cast looks at the object's runtime type: it succeeds for a target node and gives null
    // for the plain leaf below.
    RootNode* asRoot = dynamic_cast<RootNode*>(asNode);
    ASSERT_NE(asRoot, nullptr);
    EXPECT_EQ(dynamic_cast<ConfigNode*>(asRoot), asNode);
    LeafNode leaf("leaf");
    EXPECT_EQ(dynamic_cast<RootNode*>(static_cast<ConfigNode*>(&leaf)), nullptr);
}

TEST_F(RootNodeTest, NodeTypeOrderSortsByNodeTypeThenRootKind) {
    // Node type 1 (enclosure) with kinds 16 and 1, type 3 (bindable) with 28 and 18.
    TargetNode rtv("rtv", 1, ZoCoreRootNode_TorvaneRTV);
    TargetNode torvane("torvane", 2, ZoCoreRootNode_Torvane);
    DeviceNode panel("panel", 3, ZoCoreRootNode_LM32Controller);
    DeviceNode supply("supply", 4, ZoCoreRootNode_PowerSupply);
    TargetNode torvane2("torvane2", 5, ZoCoreRootNode_Torvane);

    // The input mixes types and kinds. The enclosures come first with kinds 1, 1 and 16, then the
    // bindables with 18 and 28; the two equal torvane nodes keep their input order because the
    // sort is stable.
    std::vector<ConfigNode*> nodes{&panel, &rtv, &torvane, &supply, &torvane2};
    std::stable_sort(nodes.begin(), nodes.end(), NodeTypeOrder{});
    std::vector<ConfigNode*> expected{&torvane, &torvane2, &rtv, &supply, &panel};
    EXPECT_EQ(nodes, expected);

    // Equivalent nodes must compare false both ways, or the comparison would be no valid ordering
    // for std::stable_sort.
    const NodeTypeOrder less;
    EXPECT_FALSE(less(torvane, torvane2));  // equivalent
    EXPECT_FALSE(less(torvane2, torvane));
    EXPECT_TRUE(less(rtv, supply));  // type decides before kind
    LeafNode signal("signal", ConfigNodeType_Enclosure);
    EXPECT_TRUE(less(signal, torvane));  // no root node: before the root nodes of its type
    EXPECT_FALSE(less(torvane, signal));
}

}  // namespace
}  // namespace qv
