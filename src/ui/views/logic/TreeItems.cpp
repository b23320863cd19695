/*
 * Navigation and lookup helpers written purely against ITreeItems, so they hold no state and read
 * the tree afresh on each call. Siblings are found by locating an item's position under its
 * parent. PlaceOf turns an item into a key plus positions that outlive the item itself, and
 * FindPlace walks them back down after a refill. The last two functions go from the selection to
 * model nodes through ConfigNode::Lookup.
 */
#include "ui/views/logic/TreeItems.h"

#include "foundation/QvError.h"
#include "model/ConfigNode.h"

namespace qv::ui {

namespace {
// The item's position among its siblings; -1 when it is not there.
int IndexOf(const ITreeItems& tree, TreeItem parent, TreeItem item) {
    const int count = tree.ChildCount(parent);
    for (int i = 0; i < count; ++i) {
        if (tree.Child(parent, i) == item) return i;
    }
    return -1;
}
}  // namespace

TreeItem FirstTopLevel(const ITreeItems& tree) {
    return tree.ChildCount(nullptr) > 0 ? tree.Child(nullptr, 0) : nullptr;
}

bool HasItems(const ITreeItems& tree) { return tree.Exists() && tree.ChildCount(nullptr) > 0; }

TreeItem TopLevelAncestor(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr || tree.Parent(item) == nullptr) return nullptr;
    while (tree.Parent(item) != nullptr) item = tree.Parent(item);
    return item;
}

TreeItem NextSibling(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return nullptr;
    const TreeItem parent = tree.Parent(item);
    const int index = IndexOf(tree, parent, item);
    // The index >= 0 test matters: without it, a failed search (-1) would yield position 0 and
    // return the first child.
    return index >= 0 && index + 1 < tree.ChildCount(parent) ? tree.Child(parent, index + 1) : nullptr;
}

TreeItem PreviousSibling(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return nullptr;
    const TreeItem parent = tree.Parent(item);
    const int index = IndexOf(tree, parent, item);
    return index > 0 ? tree.Child(parent, index - 1) : nullptr;
}

TreeItemPlace PlaceOf(const ITreeItems& tree, TreeItem item) {
    TreeItemPlace place;
    while (item != nullptr && tree.Key(item) == kGroupItemKey) {
        const TreeItem parent = tree.Parent(item);
        // The walk goes upward, so each position goes in front and the path reads top down. The
        // second folder under the item with key 7 gives key 7 and path {1}.
        place.path.insert(place.path.begin(), IndexOf(tree, parent, item));
        item = parent;
    }
    if (item != nullptr) place.key = tree.Key(item);
    return place;
}

TreeItem FindPlace(const ITreeItems& tree, const TreeItemPlace& place) {
    TreeItem item = nullptr;
    if (place.key != kGroupItemKey) {
        item = tree.FindItemByKey(place.key);
        if (item == nullptr) return nullptr;
    }
    for (const int index : place.path) {
        if (index < 0 || index >= tree.ChildCount(item)) break;
        item = tree.Child(item, index);
    }
    return item;
}

ConfigNode* SelectedItemNode(const ITreeItems& tree) {
    const TreeItem item = tree.Selected();
    return item != nullptr ? &ConfigNode::Lookup(tree.Key(item)) : nullptr;
}

ConfigNode* SelectedGrandparentNode(const ITreeItems& tree) {
    const TreeItem item = tree.Selected();
    const TreeItem parent = item != nullptr ? tree.Parent(item) : nullptr;
    const TreeItem grandparent = parent != nullptr ? tree.Parent(parent) : nullptr;
    if (grandparent == nullptr) return nullptr;
    // A grandparent may be a grouping item, whose key belongs to no node, so the lookup error
    // becomes null here.
    try {
        return &ConfigNode::Lookup(tree.Key(grandparent));
    } catch (const QvError&) {
        return nullptr;
    }
}

}  // namespace qv::ui
