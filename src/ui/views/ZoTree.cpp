/*
 * Fills, searches and edits a tree of keyed items and reports what the person does in it to its
 * owner. AddItem enters items in index_, the lookup by key behind FindItemByData; the tree's own
 * operations keep it up to date themselves under a Quiet guard, and model signals cover changes
 * made elsewhere. Between BeginFill and EndFill new top-level items wait in pending_, and the
 * searches treat them as if they followed the attached ones. Selections, label edits and the keys
 * Up, Down and Delete pass to the owner or its document.
 */
#include "ui/views/ZoTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "ui/framework/ByteLimitedEdit.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/views/logic/TreeItems.h"

namespace qv::ui {

namespace {

constexpr int kImageSide = 16;

// The label editor: its length limit (in bytes, as the name is stored)
// follows the label mode, and its text goes to the tree's edit handler
// instead of into the item.
class LabelDelegate : public QStyledItemDelegate {
public:
    // The tree is the parent and so deletes the delegate, as setItemDelegate takes no ownership.
    explicit LabelDelegate(ZoTree& tree) : QStyledItemDelegate(&tree), tree_(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int limit = LabelEditLimit(tree_.GetLabelMode());
            // A limit of 0 or less leaves the editor as the base class made it.
            if (limit > 0) LimitToBytes(*line, static_cast<std::size_t>(limit));
        }
        return editor;
    }
    // Writes nothing to the model itself: OnEndLabelEdit passes the text on, and the item changes
    // only if the result brings a text for it.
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

// Counts the tree's own moves of items while it lives.
class Quiet {
public:
    // A depth rather than a flag lets guarded operations nest: going 0, 1, 2, 1 the tree stays
    // quiet until the outermost guard ends.
    explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
    ~Quiet() { --depth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int& depth_;
};

// An item that AddItem makes: its label, key and picture live in the item
// itself rather than in the base class's list of values per role, which
// costs several allocations per item on a tree of a whole facility.
class NodeItem final : public QTreeWidgetItem {
public:
    // Qt keeps the types below UserType, which is 1000, for itself, so this is 1190. ItemKey and
    // ItemText check it before they cast to NodeItem.
    static constexpr int kType = QTreeWidgetItem::UserType + 190;

    NodeItem(QString text, std::uint32_t key, QIcon icon)
        : QTreeWidgetItem(kType), text_(std::move(text)), key_(key), icon_(std::move(icon)) {
        setFlags(flags() | Qt::ItemIsEditable);
    }

    // Leaves its tree while still whole: the tree's notification of the
    // removal reads the key of the item and of its children.
    ~NodeItem() override {
        // An item still waiting in pending_ has neither a parent nor a tree and needs no
        // detaching.
        if (QTreeWidgetItem* above = parent()) {
            above->removeChild(this);
        } else if (QTreeWidget* tree = treeWidget()) {
            const int index = tree->indexOfTopLevelItem(this);
            if (index >= 0) (void)tree->takeTopLevelItem(index);
        }
    }
    NodeItem(const NodeItem&) = default;
    NodeItem& operator=(const NodeItem&) = delete;

    const QString& Text() const { return text_; }
    std::uint32_t Key() const { return key_; }

    QVariant data(int column, int role) const override {
        if (column == 0) {
            switch (role) {
                case Qt::DisplayRole:
                case Qt::EditRole:
                    return text_;
                case ZoTree::kKeyRole:
                    return QVariant::fromValue<quint32>(key_);
                case Qt::DecorationRole:
                    if (!icon_.isNull()) return icon_;
                    break;
                default:
                    break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override {
        if (column == 0) {
            switch (role) {
                case Qt::DisplayRole:
                case Qt::EditRole: {
                    QString text = value.toString();
                    if (text == text_) return;
                    text_ = std::move(text);
                    emitDataChanged();
                    return;
                }
                case ZoTree::kKeyRole:
                    key_ = value.value<quint32>();
                    emitDataChanged();
                    return;
                case Qt::DecorationRole:
                    icon_ = value.value<QIcon>();
                    emitDataChanged();
                    return;
                default:
                    break;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // Qt's copy constructor does not copy type(), so a clone is not of kType, and ItemKey and
    // ItemText read it through data() instead.
    QTreeWidgetItem* clone() const override {
        // The base copies the flags and other values; the children follow.
        auto* copy = new NodeItem(*this);
        for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
        return copy;
    }

private:
    QString text_;
    std::uint32_t key_;
    QIcon icon_;
};

template <class Match>
QTreeWidgetItem* FindInSubtree(QTreeWidgetItem* item, const Match& match) {
    // Depth first, the item before its children, so the hit is the uppermost one in tree order.
    if (match(item)) return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem* found = FindInSubtree(item->child(i), match)) return found;
    }
    return nullptr;
}

}  // namespace

ZoTree::ZoTree(IZoTreeOwner* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {
    Named(this, kControlId);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new LabelDelegate(*this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
    // Items that come or go other than through the tree's own operations.
    QAbstractItemModel* items = model();
    // The signal names just the inserted rows, so their children are indexed along with them.
    // Under quiet_ nothing is done: AddItem enters its item itself, and EndFill and
    // ReorderTopLevel attach items that were entered before.
    connect(items, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (quiet_ > 0) return;
        for (int row = first; row <= last; ++row) {
            if (QTreeWidgetItem* item = itemFromIndex(model()->index(row, 0, parent))) IndexSubtree(item);
        }
    });
    // Done before the rows go, while their items can still be reached by row and their keys read.
    connect(items, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (quiet_ > 0) return;
                for (int row = first; row <= last; ++row) {
                    if (QTreeWidgetItem* item = itemFromIndex(model()->index(row, 0, parent))) {
                        UnindexSubtree(item);
                    }
                }
            });
    connect(items, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (quiet_ > 0) return;
        // A reset drops the attached items, but the pending ones are not in the model and survive
        // it, so they are entered again.
        index_.Clear();
        for (QTreeWidgetItem* item : pending_) IndexSubtree(item);
    });
}

ZoTree::~ZoTree() {
    // The model's last notifications come while the base class goes.
    model()->disconnect(this);
    // Pending items were not yet handed to the tree, so the base class would not delete them.
    qDeleteAll(pending_);
    pending_.clear();
}

bool ZoTree::Create(const QRect& rectangle, ImageListKind imageList) {
    imageList_ = imageList;
    // The pictures cached so far may come from another image list.
    icons_.clear();
    SetPlacement(rectangle);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    return true;
}

void ZoTree::SetPlacement(const QRect& rectangle) {
    placement_ = rectangle;
    // A null rectangle is remembered, but the widget stays where it is.
    if (!rectangle.isNull()) setGeometry(rectangle);
    update();
}

// An image is fetched from the registry on first use and then served from icons_ until Create
// empties it.
const QIcon& ZoTree::Icon(int image) {
    auto found = icons_.find(image);
    if (found == icons_.end()) {
        found = icons_.insert(image, QIcon(ImageRegistry::ListImage(static_cast<int>(imageList_), image,
                                                                    QSize(kImageSide, kImageSide))));
    }
    return *found;
}

QTreeWidgetItem* ZoTree::AddItem(QTreeWidgetItem* parent, const QString& text, std::uint32_t key,
                                 int image) {
    // Made whole before it joins the tree.
    auto* item = new NodeItem(text, key, image >= 0 ? Icon(image) : QIcon());
    {
        // Without the guard the rowsInserted handler would enter the item too, and the index would
        // be given it twice.
        const Quiet quiet(quiet_);
        if (parent != nullptr) {
            parent->addChild(item);
        } else if (filling_) {
            // Held back so that EndFill can insert the whole list in one go.
            pending_.append(item);
        } else {
            addTopLevelItem(item);
        }
    }
    // Grouping items share one key and stay out of the index; FindItemByData walks the tree for
    // them.
    if (key != kGroupItemKey) index_.Add(key, item);
    return item;
}

std::uint32_t ZoTree::ItemKey(const QTreeWidgetItem* item) {
    if (item == nullptr) return ZoViewHint::kNoNode;
    // Reads the member directly; data() would wrap the key in a QVariant first.
    if (item->type() == NodeItem::kType) return static_cast<const NodeItem*>(item)->Key();
    return item->data(0, kKeyRole).value<quint32>();
}

QString ZoTree::ItemText(const QTreeWidgetItem* item) {
    if (item->type() == NodeItem::kType) return static_cast<const NodeItem*>(item)->Text();
    return item->text(0);
}

void ZoTree::IndexSubtree(QTreeWidgetItem* item) {
    const std::uint32_t key = ItemKey(item);
    if (key != kGroupItemKey) index_.Add(key, item);
    for (int i = 0; i < item->childCount(); ++i) IndexSubtree(item->child(i));
}

void ZoTree::UnindexSubtree(QTreeWidgetItem* item) {
    const std::uint32_t key = ItemKey(item);
    // The item is passed along with the key because several items may carry the same one.
    if (key != kGroupItemKey) (void)index_.Remove(key, item);
    for (int i = 0; i < item->childCount(); ++i) UnindexSubtree(item->child(i));
}

void ZoTree::RemoveItem(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    // Taken out of the index while the subtree is whole; Quiet then keeps the removal handler from
    // walking it again. The delete takes the children along.
    UnindexSubtree(item);
    const Quiet quiet(quiet_);
    // During a fill the item may still be waiting here, and EndFill would attach a pointer to a
    // deleted item.
    pending_.removeOne(item);
    delete item;
}

void ZoTree::RemoveAllItems() {
    {
        // Spares the reset handler's re-entry of the pending items, which are deleted below as
        // well.
        const Quiet quiet(quiet_);
        clear();
    }
    index_.Clear();
    qDeleteAll(pending_);
    pending_.clear();
}

// Counts the attached items first, then the pending ones: with 2 attached and 3 pending, index 3
// is the second pending item and index 5 gives null.
QTreeWidgetItem* ZoTree::TopLevel(int index) const {
    const int attached = topLevelItemCount();
    if (index < attached) return topLevelItem(index);
    const int apart = index - attached;
    return apart < pending_.size() ? pending_.at(apart) : nullptr;
}

// Items are taken from the last to the first so that the remaining indexes hold. takeTopLevelItem
// deletes nothing and index_ is left as it is, so order must hold each item taken out exactly
// once.
void ZoTree::ReorderTopLevel(const QList<QTreeWidgetItem*>& order) {
    const Quiet quiet(quiet_);
    for (int i = topLevelItemCount() - 1; i >= 0; --i) (void)takeTopLevelItem(i);
    addTopLevelItems(order);
}

void ZoTree::BeginFill() {
    // A second call must not overwrite sortingBeforeFill_ with the false that the first one set.
    // Fills do not nest: the first EndFill ends them.
    if (filling_) return;
    filling_ = true;
    sortingBeforeFill_ = isSortingEnabled();
    setSortingEnabled(false);
    setUpdatesEnabled(false);
}

void ZoTree::EndFill() {
    if (!filling_) return;
    filling_ = false;
    {
        const Quiet quiet(quiet_);
        addTopLevelItems(pending_);
    }
    // The tree owns the items now, so just the pointers are dropped.
    pending_.clear();
    // Restored after the insert, so the new items are sorted together and not one by one.
    setSortingEnabled(sortingBeforeFill_);
    setUpdatesEnabled(true);
}

// The inverse of TopLevel, with the same count over attached and pending items; -1 for a child or
// for an item in neither place.
int ZoTree::TopIndex(const QTreeWidgetItem* item) const {
    if (item->parent() != nullptr) return -1;
    const int attached = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (attached >= 0) return attached;
    const int apart = pending_.indexOf(const_cast<QTreeWidgetItem*>(item));
    return apart >= 0 ? topLevelItemCount() + apart : -1;
}

int ZoTree::SiblingIndex(const QTreeWidgetItem* item) const {
    const QTreeWidgetItem* parent = item->parent();
    return parent != nullptr ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(item)) : TopIndex(item);
}

// Tells whether item lies in the range FindFrom searches from start. It climbs to the ancestor
// that shares start's parent and compares positions there. With siblings A, B, C and start B, a
// child of C follows and a child of A does not; the parent of B has no such ancestor and gives
// false.
bool ZoTree::FollowsFrom(const QTreeWidgetItem* item, const QTreeWidgetItem* start) const {
    for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
        if (at->parent() != start->parent()) continue;
        return at == start || SiblingIndex(at) > SiblingIndex(start);
    }
    return false;
}

// Compares the index paths from the top level down: {0, 2} comes before {1}, and {1} before its
// own child {1, 0}, since a prefix sorts first. That is the order of the rows in a fully expanded
// tree.
bool ZoTree::Before(const QTreeWidgetItem* item, const QTreeWidgetItem* other) const {
    const auto path = [this](const QTreeWidgetItem* at) {
        std::vector<int> indexes;
        for (; at != nullptr; at = at->parent()) indexes.push_back(SiblingIndex(at));
        std::reverse(indexes.begin(), indexes.end());
        return indexes;
    };
    return path(item) < path(other);
}

// Searches start and its subtree, then the later siblings with theirs, but never climbs to the
// siblings of the parent. Without a start it begins at the first top-level item and so covers the
// whole tree; an empty tree gives null.
template <class Match>
QTreeWidgetItem* ZoTree::FindFrom(QTreeWidgetItem* start, const Match& match) const {
    if (start == nullptr) start = TopLevel(0);
    if (start == nullptr) return nullptr;
    QTreeWidgetItem* parent = start->parent();
    const int from = SiblingIndex(start);
    // An item in neither the tree nor pending_ has no siblings to go on to, so its own subtree is
    // all there is.
    if (from < 0) return FindInSubtree(start, match);
    const int count = parent != nullptr ? parent->childCount() : TopLevelCount();
    for (int i = from; i < count; ++i) {
        QTreeWidgetItem* sibling = parent != nullptr ? parent->child(i) : TopLevel(i);
        if (QTreeWidgetItem* found = FindInSubtree(sibling, match)) return found;
    }
    return nullptr;
}

QTreeWidgetItem* ZoTree::FindItemByText(const QString& name, QTreeWidgetItem* start) const {
    if (name.isEmpty()) return nullptr;
    return FindFrom(start, [&](const QTreeWidgetItem* item) { return ItemText(item) == name; });
}

QTreeWidgetItem* ZoTree::FindItemByData(std::uint32_t key, QTreeWidgetItem* start) const {
    if (key == kGroupItemKey) {
        return FindFrom(start, [&](const QTreeWidgetItem* item) { return ItemKey(item) == key; });
    }
    // Several items may carry the key and the index need not give them in tree order, so each one
    // in range is compared with the best so far.
    QTreeWidgetItem* first = nullptr;
    index_.ForEach(key, [&](QTreeWidgetItem* item) {
        if (start != nullptr && !FollowsFrom(item, start)) return;
        if (first == nullptr || Before(item, first)) first = item;
    });
    return first;
}

// An item already at the top gives null, not itself.
QTreeWidgetItem* ZoTree::GetTopLevelAncestor(QTreeWidgetItem* item) {
    if (item == nullptr || item->parent() == nullptr) return nullptr;
    while (item->parent() != nullptr) item = item->parent();
    return item;
}

void ZoTree::SetLabelMode(ZoTreeLabelMode mode) {
    // Stored first, so that the refill already finds the new mode in the tree.
    mode_ = mode;
    if (owner_ != nullptr) owner_->RefillTree(*this, mode);
}

void ZoTree::OnSelChanged() {
    // The document holds the selection of the tab that shows: the other
    // tree's selection, kept through a refill, is that tree's own.
    if (owner_ == nullptr || owner_->GetCurrentTree() != this) return;
    QTreeWidgetItem* item = currentItem();
    // Clearing the selection raises the signal as well; the document then keeps the node it has.
    if (item == nullptr || !item->isSelected()) return;
    ZoDocument& document = owner_->GetDocument();
    const std::uint32_t key = ItemKey(item);
    document.RunGuarded([&] {
        // An item of no node (a grouping item, a node gone) selects none, and
        // the views show that too.
        ConfigNode* node = nullptr;
        try {
            // Lookup throws QvError for a key without a node; node then stays null, and the
            // selection goes out with an empty name and the unclassified type.
            node = &ConfigNode::Lookup(key);
        } catch (const QvError&) {
        }
        if (node == nullptr) {
            document.SelectNode({}, ConfigNodeType_Unclassified, key);
        } else {
            document.SelectNode(item->text(0).toStdString(), node->GetNodeType(), key);
        }
        // Sent after SelectNode, so a view that asks the document finds the new selection.
        document.UpdateAllViews(owner_, ZoViewHint(ZoViewHintKind::SelectionChanged, key));
    });
}

void ZoTree::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text) {
    if (owner_ == nullptr || item == nullptr) return;
    ZoDocument& document = owner_->GetDocument();
    const LabelEditResult result =
        ApplyLabelEdit(document, ItemKey(item), mode_, text.toStdString(), owner_, item->text(0).toStdString());
    if (result.itemText) item->setText(0, QString::fromStdString(*result.itemText));
    // The editor is still open at this point, so the edit is just noted; closeEditor reports it to
    // the owner.
    if (result.accepted) labelTaken_ = true;
}

void ZoTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // A box the edit showed (a refused label) took the keys from the editor,
    // which now goes: they come back to the tree, not to nowhere.
    const QWidget* focus = QApplication::focusWidget();
    // Worked out before the base class closes the editor, since that can move the focus.
    const bool keysLost = focus == nullptr || focus == editor || !focus->isVisible();
    QTreeWidget::closeEditor(editor, hint);
    if (keysLost && isVisible()) setFocus();
    if (!labelTaken_) return;
    // Reset before the owner is called, so that a further closeEditor from there does not report
    // the same edit again.
    labelTaken_ = false;
    if (owner_ != nullptr) owner_->GetDocument().RunGuarded([&] { owner_->OnLabelEdited(*this); });
}

// Works on the owner's current tree, which need not be this one, and needs an owner; keyPressEvent
// has ruled out null. If no item is current, as can happen after a delete, the first top-level one
// takes over.
void ZoTree::ReselectCurrent() {
    ZoTree* current = owner_->GetCurrentTree();
    if (current == nullptr) return;
    QTreeWidgetItem* item = current->currentItem();
    if (item == nullptr) item = current->topLevelItem(0);
    if (item != nullptr) current->setCurrentItem(item);
    current->setFocus();
}

void ZoTree::keyPressEvent(QKeyEvent* event) {
    // While a label is being edited the keys keep their usual Qt meaning, so Delete does not
    // remove the node.
    if (owner_ == nullptr || state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    ZoDocument& document = owner_->GetDocument();
    switch (event->key()) {
        // Up and Down do not reach the base class: the owner alone decides which item comes next.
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
    // The base class has folded, unfolded or moved by now; setting the current item again makes
    // sure that it is selected and that the tree has the focus.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) ReselectCurrent();
}

}  // namespace qv::ui
