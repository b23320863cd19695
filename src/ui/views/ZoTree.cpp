#include "ui/views/ZoTree.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <functional>

#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

namespace {

constexpr int kImageSide = 16;

// The label editor: its length limit follows the label mode, and its text
// goes to the tree's edit handler instead of into the item.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(ZoTree& tree) : QStyledItemDelegate(&tree), tree_(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int limit = LabelEditLimit(tree_.GetLabelMode());
            if (limit > 0) line->setMaxLength(limit);
        }
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = tree_.itemFromIndex(index);
        if (line == nullptr || item == nullptr) return;
        const QString text = line->text();
        // Leaving the editor without a change is no edit.
        if (text == item->text(0)) return;
        tree_.OnEndLabelEdit(item, text);
    }

private:
    ZoTree& tree_;
};

}  // namespace

ZoTree::ZoTree(IZoTreeOwner* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {
    Named(this, kControlId);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new LabelDelegate(*this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
}

bool ZoTree::Create(const QRect& rectangle, ImageListKind imageList) {
    imageList_ = imageList;
    SetPlacement(rectangle);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    return true;
}

void ZoTree::SetPlacement(const QRect& rectangle) {
    placement_ = rectangle;
    if (!rectangle.isNull()) setGeometry(rectangle);
    update();
}

QTreeWidgetItem* ZoTree::AddItem(QTreeWidgetItem* parent, const QString& text, std::uint32_t key,
                                 int image) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, kKeyRole, QVariant::fromValue<quint32>(key));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (image >= 0) {
        item->setIcon(0, QIcon(ImageRegistry::ListImage(static_cast<int>(imageList_), image,
                                                        QSize(kImageSide, kImageSide))));
    }
    return item;
}

std::uint32_t ZoTree::ItemKey(const QTreeWidgetItem* item) {
    return item != nullptr ? item->data(0, kKeyRole).value<quint32>() : ZoViewHint::kNoNode;
}

QTreeWidgetItem* ZoTree::Find(QTreeWidgetItem* start,
                              const std::function<bool(const QTreeWidgetItem*)>& match) const {
    for (QTreeWidgetItem* item = start; item != nullptr;) {
        if (match(item)) return item;
        if (item->childCount() > 0) {
            if (QTreeWidgetItem* found = Find(item->child(0), match)) return found;
        }
        QTreeWidgetItem* parent = item->parent();
        const int index = parent != nullptr ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
        const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
        item = index + 1 < count ? (parent != nullptr ? parent->child(index + 1) : topLevelItem(index + 1))
                                 : nullptr;
    }
    return nullptr;
}

QTreeWidgetItem* ZoTree::FindItemByText(const QString& name, QTreeWidgetItem* start) const {
    if (name.isEmpty()) return nullptr;
    if (start == nullptr) start = topLevelItem(0);
    return Find(start, [&](const QTreeWidgetItem* item) { return item->text(0) == name; });
}

QTreeWidgetItem* ZoTree::FindItemByData(std::uint32_t key, QTreeWidgetItem* start) const {
    if (start == nullptr) start = topLevelItem(0);
    return Find(start, [&](const QTreeWidgetItem* item) { return ItemKey(item) == key; });
}

QTreeWidgetItem* ZoTree::GetTopLevelAncestor(QTreeWidgetItem* item) {
    if (item == nullptr || item->parent() == nullptr) return nullptr;
    while (item->parent() != nullptr) item = item->parent();
    return item;
}

void ZoTree::SetLabelMode(ZoTreeLabelMode mode) {
    mode_ = mode;
    if (owner_ != nullptr) owner_->RefillTree(*this, mode);
}

void ZoTree::OnSelChanged() {
    if (owner_ == nullptr) return;
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr || !item->isSelected()) return;
    ZoDocument& document = owner_->GetDocument();
    const std::uint32_t key = ItemKey(item);
    document.RunGuarded([&] {
        ConfigNode* node = nullptr;
        try {
            node = &ConfigNode::Lookup(key);
        } catch (const QvError&) {
            document.SelectNode({}, ConfigNodeType_Unclassified, key);
            return;
        }
        document.SelectNode(item->text(0).toStdString(), node->GetNodeType(), key);
        document.UpdateAllViews(owner_, ZoViewHint(ZoViewHintKind::SelectionChanged, key));
    });
}

void ZoTree::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text) {
    if (owner_ == nullptr || item == nullptr) return;
    ZoDocument& document = owner_->GetDocument();
    const LabelEditResult result =
        ApplyLabelEdit(document, ItemKey(item), mode_, text.toStdString(), owner_);
    if (result.itemText) item->setText(0, QString::fromStdString(*result.itemText));
}

void ZoTree::ReselectCurrent() {
    ZoTree* current = owner_->GetCurrentTree();
    if (current == nullptr) return;
    QTreeWidgetItem* item = current->currentItem();
    if (item == nullptr) item = current->topLevelItem(0);
    if (item != nullptr) current->setCurrentItem(item);
    current->setFocus();
}

void ZoTree::keyPressEvent(QKeyEvent* event) {
    if (owner_ == nullptr || state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    ZoDocument& document = owner_->GetDocument();
    switch (event->key()) {
        case Qt::Key_Down:
            document.RunGuarded([&] { owner_->OnNextItem(); });
            event->accept();
            return;
        case Qt::Key_Up:
            document.RunGuarded([&] { owner_->OnPreviousItem(); });
            event->accept();
            return;
        case Qt::Key_Delete:
            document.RunGuarded([&] {
                owner_->DeleteSelectedNode();
                ReselectCurrent();
            });
            event->accept();
            return;
        default:
            break;
    }
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) ReselectCurrent();
}

}  // namespace qv::ui
