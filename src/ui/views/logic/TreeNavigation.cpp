/*
 * Walks the tree in the order its rows are shown, one step down or up, and moves the selection
 * along that walk. The two step functions only read the tree and return null past either end. The
 * two select functions turn that null into a wrap, then give the tree the focus even when nothing
 * was selected.
 */
#include "ui/views/logic/TreeNavigation.h"

namespace qv::ui {

namespace {

TreeItem LastShownBelow(const ITreeItems& tree, TreeItem item) {
    while (tree.IsExpanded(item) && tree.ChildCount(item) > 0) {
        item = tree.Child(item, tree.ChildCount(item) - 1);
    }
    return item;
}

}  // namespace

TreeItem NextVisible(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return nullptr;
    if (tree.IsExpanded(item) && tree.ChildCount(item) > 0) return tree.Child(item, 0);
    // Starts at the item itself, then climbs: from B, the last child of A, there is no next
    // sibling, so A's next sibling C is the answer.
    for (TreeItem at = item; at != nullptr; at = tree.Parent(at)) {
        if (const TreeItem next = NextSibling(tree, at)) return next;
    }
    return nullptr;
}

TreeItem PreviousVisible(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return nullptr;
    if (const TreeItem previous = PreviousSibling(tree, item)) return LastShownBelow(tree, previous);
    return tree.Parent(item);
}

void SelectNextItem(ITreeItems& tree) {
    TreeItem next = NextVisible(tree, tree.Selected());
    if (next == nullptr) next = FirstTopLevel(tree);
    if (next != nullptr) tree.Select(next);
    tree.Focus();
}

void SelectPreviousItem(ITreeItems& tree) {
    const TreeItem selected = tree.Selected();
    if (selected != nullptr) {
        TreeItem previous = PreviousVisible(tree, selected);
        if (previous == nullptr) {
            // Wraps: along the shown items from the selection to the last.
            previous = selected;
            // With a single item shown the loop body does not run, and the same item is selected
            // again.
            for (TreeItem below = NextVisible(tree, previous); below != nullptr;
                 below = NextVisible(tree, below)) {
                previous = below;
            }
        }
        tree.Select(previous);
    }
    tree.Focus();
}

}  // namespace qv::ui
