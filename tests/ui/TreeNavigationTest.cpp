#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/InMemoryTree.h"
#include "ui/views/logic/TreeNavigation.h"

namespace qv::ui {
namespace {

// An in-memory tree whose items can be collapsed.
class FoldingTree : public test_support::InMemoryTree {
public:
    bool IsExpanded(TreeItem item) const override { return collapsed.count(item) == 0; }
    std::set<TreeItem> collapsed;
};

// RACK            (expanded)
//   Serial Ports  (collapsed)
//     Serial Port-1
//   IO Slots
//     IOSlot 1
//     IOSlot 2
// DESK
// WALL            (expanded)
//   Sources
//     In 1
class TreeNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const TreeItem rack = tree.AddItem(nullptr, "RACK", -1, 1);
        const TreeItem ports = tree.AddItem(rack, "Serial Ports", -1, kGroupItemKey);
        tree.AddItem(ports, "Serial Port-1", -1, 2);
        const TreeItem slots = tree.AddItem(rack, "IO Slots", -1, kGroupItemKey);
        tree.AddItem(slots, "IOSlot 1", -1, 3);
        tree.AddItem(slots, "IOSlot 2", -1, 4);
        tree.AddItem(nullptr, "DESK", -1, 5);
        const TreeItem wall = tree.AddItem(nullptr, "WALL", -1, 6);
        const TreeItem sources = tree.AddItem(wall, "Sources", -1, kGroupItemKey);
        tree.AddItem(sources, "In 1", -1, 7);
        tree.collapsed.insert(ports);
    }
    void Select(const std::string& label) {
        const TreeItem item = tree.FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        tree.Select(item);
    }
    // The labels met by repeated steps from the selection.
    std::vector<std::string> Walk(void (*step)(ITreeItems&), int steps) {
        std::vector<std::string> labels;
        for (int i = 0; i < steps; ++i) {
            step(tree);
            labels.push_back(tree.SelectedLabel());
        }
        return labels;
    }

    FoldingTree tree;
};

TEST_F(TreeNavigationTest, NextItemWalksTheShownItemsAndWrapsToTheFirstRoot) {
    Select("RACK");
    EXPECT_EQ(Walk(SelectNextItem, 9),
              (std::vector<std::string>{"Serial Ports", "IO Slots", "IOSlot 1", "IOSlot 2", "DESK", "WALL",
                                        "Sources", "In 1", "RACK"}));
    EXPECT_EQ(tree.focuses, 9);
}

TEST_F(TreeNavigationTest, PreviousItemWalksBackAndWrapsToTheDeepestItemAtTheBottom) {
    Select("RACK");
    EXPECT_EQ(Walk(SelectPreviousItem, 4),
              (std::vector<std::string>{"In 1", "Sources", "WALL", "DESK"}));
    // Into the last shown item of the previous sibling; a collapsed group
    // is passed as one item.
    EXPECT_EQ(Walk(SelectPreviousItem, 5),
              (std::vector<std::string>{"IOSlot 2", "IOSlot 1", "IO Slots", "Serial Ports", "RACK"}));
}

TEST_F(TreeNavigationTest, TheSelectionDecidesWhereTheStepsStart) {
    struct Case {
        const char* from;  // empty: nothing selected
        bool next;
        const char* to;     // empty: nothing selected
    };
    const Case cases[] = {
        {"In 1", true, "RACK"},         // the last shown item wraps to the top
        {"RACK", false, "In 1"},        // the first wraps to the bottom
        {"", true, "RACK"},             // nothing selected: the first root item
        {"", false, ""},                // nothing selected: nothing happens
        {"Serial Ports", true, "IO Slots"},  // the collapsed port is skipped
        {"DESK", false, "IOSlot 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.next ? " next" : " previous"));
        tree.Select(nullptr);
        if (*c.from != '\0') Select(c.from);
        const int focuses = tree.focuses;
        (c.next ? SelectNextItem : SelectPreviousItem)(tree);
        EXPECT_EQ(tree.SelectedLabel(), c.to);
        EXPECT_EQ(tree.focuses, focuses + 1) << "the tree gets the focus";
    }
}

TEST_F(TreeNavigationTest, AnEmptyTreeSelectsNothing) {
    FoldingTree empty;
    SelectNextItem(empty);
    SelectPreviousItem(empty);
    EXPECT_EQ(empty.Selected(), nullptr);
    EXPECT_EQ(empty.focuses, 2);
}

}  // namespace
}  // namespace qv::ui
