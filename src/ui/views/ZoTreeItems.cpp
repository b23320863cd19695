#include "ui/views/ZoTreeItems.h"

#include <QSignalBlocker>
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/dialogs/logic/DialogState.h"

namespace qv::ui {

namespace {

void CollectExpanded(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& expanded) {
    if (item->isExpanded()) expanded.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) CollectExpanded(item->child(i), expanded);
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

int ZoTreeItems::ChildCount(TreeItem item) const {
    return item ? Q(item)->childCount() : tree_.topLevelItemCount();
}

TreeItem ZoTreeItems::Child(TreeItem item, int index) const {
    return T(item ? Q(item)->child(index) : tree_.topLevelItem(index));
}

std::string ZoTreeItems::Label(TreeItem item) const { return Q(item)->text(0).toStdString(); }

void ZoTreeItems::SetLabel(TreeItem item, const std::string& label) {
    Q(item)->setText(0, QString::fromStdString(label));
}

std::uint32_t ZoTreeItems::Key(TreeItem item) const { return ZoTree::ItemKey(Q(item)); }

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

void ZoTreeItems::Remove(TreeItem item) {
    QTreeWidgetItem* q = Q(item);
    QTreeWidgetItem* parent = q->parent();
    std::unique_ptr<QTreeWidgetItem> taken(
        parent != nullptr ? parent->takeChild(parent->indexOfChild(q))
                          : tree_.takeTopLevelItem(tree_.indexOfTopLevelItem(q)));
}

void ZoTreeItems::RemoveAll() { tree_.clear(); }

void ZoTreeItems::SortTopLevel() {
    const QSignalBlocker blocker(tree_);
    QTreeWidgetItem* current = tree_.currentItem();
    const bool selected = current != nullptr && current->isSelected();
    std::vector<QTreeWidgetItem*> expanded;
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < tree_.topLevelItemCount(); ++i) CollectExpanded(tree_.topLevelItem(i), expanded);
    while (tree_.topLevelItemCount() > 0) items.push_back(tree_.takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return LabelLess(a->text(0).toStdString(), b->text(0).toStdString());
    });
    for (QTreeWidgetItem* item : items) tree_.addTopLevelItem(item);
    for (QTreeWidgetItem* item : expanded) item->setExpanded(true);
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

void ZoTreeItems::Repaint() { tree_.viewport()->update(); }

}  // namespace qv::ui
