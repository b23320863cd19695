#pragma once
// The operations the tree view's logic needs of a tree control, so that the
// filling, the hint handlers and the selection restore run over the Qt tree
// and over an in-memory tree alike.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialogs/logic/NodeEdits.h"

namespace qv {
class ConfigNode;
}

namespace qv::ui {

// An item of a tree: opaque to the logic, none is null. Valid until the
// item is removed.
struct TreeItemTag;
using TreeItem = TreeItemTag*;

// The key a grouping item ("Backplane", "Sources", ...) carries: -1.
inline constexpr std::uint32_t kGroupItemKey = 0xFFFFFFFFu;

class ITreeItems {
public:
    virtual ~ITreeItems() = default;

    // False while the control's window does not exist: the steps that need
    // it are skipped.
    virtual bool Exists() const { return true; }
    // A new item after the parent's last child (top level for none).
    virtual TreeItem AddItem(TreeItem parent, const std::string& label, int image,
                             std::uint32_t key) = 0;
    // Depth first from the start item (none: the first top-level item) over
    // it, its descendants and its following siblings: the first item of
    // that key / label. An empty label matches nothing.
    virtual TreeItem FindItemByKey(std::uint32_t key, TreeItem start = nullptr) const = 0;
    virtual TreeItem FindItem(const std::string& label, TreeItem start = nullptr) const = 0;
    // None for a top-level item.
    virtual TreeItem Parent(TreeItem item) const = 0;
    // The children of the item; of the top level for none.
    virtual int ChildCount(TreeItem item) const = 0;
    virtual TreeItem Child(TreeItem item, int index) const = 0;
    virtual std::string Label(TreeItem item) const = 0;
    // Label(item) == label, which a control may answer without a copy.
    virtual bool HasLabel(TreeItem item, const std::string& label) const { return Label(item) == label; }
    virtual void SetLabel(TreeItem item, const std::string& label) = 0;
    virtual std::uint32_t Key(TreeItem item) const = 0;
    virtual TreeItem Selected() const = 0;
    // Selects the item (none: clears the selection). A control tells the
    // document about the new selection as a person's click would.
    virtual void Select(TreeItem item) = 0;
    // Removes the item with its children.
    virtual void Remove(TreeItem item) = 0;
    virtual void RemoveAll() = 0;
    // Around many additions in one pass: a control may hold its drawing and
    // attach new top-level items only at the end (until then they count as
    // top-level items all the same).
    virtual void BeginFill() {}
    virtual void EndFill() {}
    // Sorts the top-level items by label (TreeLabelLess); not their children.
    virtual void SortTopLevel() = 0;
    virtual ZoTreeLabelMode TextMode() const = 0;
    // Scrolls the item into view / makes it the first visible item.
    virtual void MakeVisible(TreeItem item) = 0;
    virtual void ScrollToTop(TreeItem item) = 0;
    virtual void Focus() = 0;
    virtual void Repaint() {}
    // Its children show.
    virtual bool IsExpanded(TreeItem /*item*/) const { return true; }
};

// A fill of the tree for the life of the object.
class TreeFill {
public:
    explicit TreeFill(ITreeItems& tree) : tree_(tree) { tree_.BeginFill(); }
    ~TreeFill() { tree_.EndFill(); }
    TreeFill(const TreeFill&) = delete;
    TreeFill& operator=(const TreeFill&) = delete;

private:
    ITreeItems& tree_;
};

// Helpers over the operations above.
TreeItem FirstTopLevel(const ITreeItems& tree);
bool HasItems(const ITreeItems& tree);
// The top-level item above the item; none for a top-level item.
TreeItem TopLevelAncestor(const ITreeItems& tree, TreeItem item);
TreeItem NextSibling(const ITreeItems& tree, TreeItem item);
TreeItem PreviousSibling(const ITreeItems& tree, TreeItem item);
// Where an item stands, so that it can be found again in the same tree
// filled anew: the key of the nearest item at or above it that shows a node
// (kGroupItemKey: none, the top level), and the positions among their
// siblings of the grouping items from there down to it. Grouping items all
// carry kGroupItemKey, so their key alone would find the first of them
// ("Backplane" of another enclosure).
struct TreeItemPlace {
    std::uint32_t key = kGroupItemKey;
    std::vector<int> path;
};
TreeItemPlace PlaceOf(const ITreeItems& tree, TreeItem item);
// The item at that place; when the path no longer leads that far, the
// deepest item on it; none when the item of the key is gone.
TreeItem FindPlace(const ITreeItems& tree, const TreeItemPlace& place);
// The node of the selected item (none without a selection; ConfigNode::Lookup
// raises when no node has its key).
ConfigNode* SelectedItemNode(const ITreeItems& tree);
// The node of the selected item's grandparent; none when there is no such
// item or no node has its key.
ConfigNode* SelectedGrandparentNode(const ITreeItems& tree);

}  // namespace qv::ui
