/*
 * Presents the Qt tree widget through the item interface that the tree logic works on. Item
 * handles are the widget's own item pointers, cast by T and Q, so a handle is good just as long as
 * its item exists. Lookup, filling and removal go through ZoTree, while labels, parents and
 * selection are read from the Qt items directly. Sorting the top level is the one operation with
 * an algorithm of its own: it leaves an ordered level alone, moves a single misplaced item by
 * itself and otherwise reorders the whole level.
 */
#include "ui/views/ZoTreeItems.h"

#include <QAnyStringView>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/logic/DialogState.h"

namespace qv::ui {

namespace {

// Qt keeps expansion in the view, not in the item, so an item taken out of the tree loses it. The
// expanded items are noted beforehand, a parent ahead of its children.
void CollectExpanded(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& expanded) {
    if (item->isExpanded()) expanded.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) CollectExpanded(item->child(i), expanded);
}

using Labelled = std::vector<std::pair<std::string, QTreeWidgetItem*>>;

// The labels are in order once the one at skip is left out.
bool InOrderWithout(const Labelled& items, std::size_t skip) {
    const std::string* previous = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == skip) continue;
        if (previous != nullptr && TreeLabelLess(items[i].first, *previous)) return false;
        previous = &items[i].first;
    }
    return true;
}

// When the stable sort of the labels moves one item only: its index now
// and its index among the others once sorted.
std::optional<std::pair<int, int>> SingleMove(const Labelled& items) {
    // A single misplaced item must be one of the two at the first descent, since leaving out any
    // other keeps that descent. With A, D, B, C the descent is at index 2; without D (index 1) the
    // rest is in order, low and high are both 3, and the answer is {1, 3}.
    std::size_t descent = 1;
    while (descent < items.size() && !TreeLabelLess(items[descent].first, items[descent - 1].first)) ++descent;
    if (descent >= items.size()) return std::nullopt;
    for (const std::size_t moved : {descent - 1, descent}) {
        if (!InOrderWithout(items, moved)) continue;
        const std::string& label = items[moved].first;
        // The others' range of equal labels; the moved item goes after those
        // of them that were before it, as a stable sort puts it.
        std::size_t low = 0;
        std::size_t high = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == moved) continue;
            if (TreeLabelLess(items[i].first, label)) ++low;
            if (!TreeLabelLess(label, items[i].first)) ++high;
        }
        // Any place from low to high keeps the order. For B, A, B the first B is moved with low 1
        // and high 2, and clamping 0 gives 1: still ahead of the other B.
        const std::size_t at = std::clamp(moved, low, high);
        return std::pair{static_cast<int>(moved), static_cast<int>(at)};
    }
    return std::nullopt;
}

}  // namespace

TreeItem ZoTreeItems::AddItem(TreeItem parent, const std::string& label, int image, std::uint32_t key) {
    return T(tree_.AddItem(Q(parent), QString::fromStdString(label), key, image));
}

TreeItem ZoTreeItems::FindItemByKey(std::uint32_t key, TreeItem start) const {
    return T(tree_.FindItemByData(key, Q(start)));
}

TreeItem ZoTreeItems::FindItem(const std::string& label, TreeItem start) const {
    return T(tree_.FindItemByText(QString::fromStdString(label), Q(start)));
}

TreeItem ZoTreeItems::Parent(TreeItem item) const { return item ? T(Q(item)->parent()) : nullptr; }

// A null item stands for the invisible root, here and in Child.
int ZoTreeItems::ChildCount(TreeItem item) const {
    return item ? Q(item)->childCount() : tree_.TopLevelCount();
}

TreeItem ZoTreeItems::Child(TreeItem item, int index) const {
    return T(item ? Q(item)->child(index) : tree_.TopLevel(index));
}

std::string ZoTreeItems::Label(TreeItem item) const { return Q(item)->text(0).toStdString(); }

// Compares the UTF-16 text with the UTF-8 label directly, without converting the label to a
// QString.
bool ZoTreeItems::HasLabel(TreeItem item, const std::string& label) const {
    return QAnyStringView(ZoTree::ItemText(Q(item))) == QAnyStringView(QUtf8StringView(label));
}

void ZoTreeItems::SetLabel(TreeItem item, const std::string& label) {
    Q(item)->setText(0, QString::fromStdString(label));
}

std::uint32_t ZoTreeItems::Key(TreeItem item) const { return ZoTree::ItemKey(Q(item)); }

// Qt lets an item be current without being selected; such an item does not count as selected here.
TreeItem ZoTreeItems::Selected() const {
    QTreeWidgetItem* item = tree_.currentItem();
    return item != nullptr && item->isSelected() ? T(item) : nullptr;
}

void ZoTreeItems::Select(TreeItem item) {
    if (item == nullptr) {
        tree_.clearSelection();
        tree_.setCurrentItem(nullptr);
        return;
    }
    tree_.setCurrentItem(Q(item));
    Q(item)->setSelected(true);
}

void ZoTreeItems::Remove(TreeItem item) { tree_.RemoveItem(Q(item)); }

void ZoTreeItems::RemoveAll() { tree_.RemoveAllItems(); }

void ZoTreeItems::BeginFill() { tree_.BeginFill(); }

void ZoTreeItems::EndFill() { tree_.EndFill(); }

// Looks at attached items alone, so a fill must have ended before its new items can take part.
void ZoTreeItems::SortTopLevel() {
    const int count = tree_.topLevelItemCount();
    Labelled items;
    items.reserve(static_cast<std::size_t>(count));
    bool inOrder = true;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = tree_.topLevelItem(i);
        items.emplace_back(item->text(0).toStdString(), item);
        if (i > 0 && TreeLabelLess(items.back().first, items[items.size() - 2].first)) inOrder = false;
    }
    // Nothing would move.
    if (inOrder) return;
    // Taking the current item out makes Qt choose another one, and without the blocker that
    // passing choice would be signalled as a selection.
    const QSignalBlocker blocker(tree_);
    QTreeWidgetItem* current = tree_.currentItem();
    const bool selected = current != nullptr && current->isSelected();
    std::vector<QTreeWidgetItem*> expanded;
    const std::optional<std::pair<int, int>> move = SingleMove(items);
    if (move) {
        // One item out of place (a renamed one): only it moves.
        CollectExpanded(tree_.topLevelItem(move->first), expanded);
        // The item is out before the insertion happens, so the target index counts the other items
        // only.
        tree_.insertTopLevelItem(move->second, tree_.takeTopLevelItem(move->first));
    } else {
        for (int i = 0; i < count; ++i) CollectExpanded(tree_.topLevelItem(i), expanded);
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return TreeLabelLess(a.first, b.first); });
        QList<QTreeWidgetItem*> order;
        order.reserve(count);
        for (const auto& entry : items) order.append(entry.second);
        tree_.ReorderTopLevel(order);
    }
    for (QTreeWidgetItem* item : expanded) item->setExpanded(true);
    // setCurrentItem may select the item as well, so its earlier selected state is put back last.
    if (current != nullptr) {
        tree_.setCurrentItem(current);
        current->setSelected(selected);
    }
}

void ZoTreeItems::MakeVisible(TreeItem item) {
    if (item != nullptr) tree_.scrollToItem(Q(item));
}

void ZoTreeItems::ScrollToTop(TreeItem item) {
    if (item != nullptr) tree_.scrollToItem(Q(item), QAbstractItemView::PositionAtTop);
}

void ZoTreeItems::Focus() { tree_.setFocus(); }

// The items are drawn on the viewport of the scroll area, so that is the widget to update.
void ZoTreeItems::Repaint() { tree_.viewport()->update(); }

}  // namespace qv::ui
