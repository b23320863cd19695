#pragma once
#include <QHash>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ViewHint.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/views/logic/ItemKeyIndex.h"

namespace qv {
class ZoDocument;
}

namespace qv::ui {

class ZoTree;

// What a model tree needs of the view that owns it (the tree view with its
// tabs): the document, refilling a tree in a label mode, the item commands
// and the current tree. The tree sends its hints as this owner.
class IZoTreeOwner : public IDocumentListener {
public:
    virtual ZoDocument& GetDocument() = 0;
    // Empties the tree and fills it again with labels of the mode, keeping
    // the selected node selected.
    virtual void RefillTree(ZoTree& tree, ZoTreeLabelMode mode) = 0;
    virtual void OnNextItem() = 0;
    virtual void OnPreviousItem() = 0;
    virtual void DeleteSelectedNode() = 0;
    virtual ZoTree* GetCurrentTree() = 0;
    // A label of the tree was edited in place and taken, and the editor has
    // closed.
    virtual void OnLabelEdited(ZoTree& tree) = 0;
};

// A model tree ("Hardware" or "Virtual Matrices"): each item holds the key
// of the node it shows. Selecting an item selects its node in the document;
// a label edited in place renames the node (or sets its QvNet address, VM
// number or description, by label mode) under the program's rules; Down, Up
// and Delete are the owner's item commands.
class ZoTree : public QTreeWidget {
public:
    static constexpr int kControlId = 190;
    static constexpr int kKeyRole = Qt::UserRole;

    // Without an owner the handlers that need one do nothing.
    explicit ZoTree(IZoTreeOwner* owner, QWidget* parent = nullptr);
    ~ZoTree() override;
    ZoTree(const ZoTree&) = delete;
    ZoTree& operator=(const ZoTree&) = delete;

    // Places the tree and takes its image list; white background.
    bool Create(const QRect& rectangle, ImageListKind imageList);
    void SetPlacement(const QRect& rectangle);
    ImageListKind ImageList() const { return imageList_; }

    // A new item under the parent (top level for null) with the node key,
    // after the parent's last child.
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, std::uint32_t key,
                             int image = -1);
    static std::uint32_t ItemKey(const QTreeWidgetItem* item);
    // The item's label (column 0).
    static QString ItemText(const QTreeWidgetItem* item);
    // Removes the item with its children / every item.
    void RemoveItem(QTreeWidgetItem* item);
    void RemoveAllItems();
    // The top-level items, with those a fill has made but not attached yet.
    int TopLevelCount() const { return topLevelItemCount() + static_cast<int>(pending_.size()); }
    QTreeWidgetItem* TopLevel(int index) const;
    // Puts the top-level items back in the given order (the same items).
    void ReorderTopLevel(const QList<QTreeWidgetItem*>& order);

    // Many items in one pass: updates and sorting off; the new top-level
    // items wait apart from the tree until the end.
    void BeginFill();
    void EndFill();

    // Depth-first from the start item (the first top-level item for none)
    // and its later siblings: the first item whose text equals the name
    // (case-sensitive; none for an empty name) / whose key is the key.
    QTreeWidgetItem* FindItemByText(const QString& name, QTreeWidgetItem* start = nullptr) const;
    QTreeWidgetItem* FindItemByData(std::uint32_t key, QTreeWidgetItem* start = nullptr) const;
    // The top-level item above the item; null for a top-level item.
    static QTreeWidgetItem* GetTopLevelAncestor(QTreeWidgetItem* item);

    ZoTreeLabelMode GetLabelMode() const { return mode_; }
    // Stores the mode; the owner refills the tree with labels of it.
    void SetLabelMode(ZoTreeLabelMode mode);
    static std::string GetLabelModeName(std::int32_t mode) { return qv::GetLabelModeName(mode); }

    // The handlers of the control's notifications.
    void OnSelChanged();
    // A label edited in place (the editor's text); a cancelled edit never
    // comes here. The item's text changes only as the edit's result says.
    void OnEndLabelEdit(QTreeWidgetItem* item, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // After an edit that was taken, the owner hears of it once the editor
    // is gone (the item may then move).
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Depth-first from the start over its subtree and its later siblings'.
    template <class Match>
    QTreeWidgetItem* FindFrom(QTreeWidgetItem* start, const Match& match) const;
    // The position among the top-level items (the unattached after the
    // attached); -1 for an item below the top level.
    int TopIndex(const QTreeWidgetItem* item) const;
    int SiblingIndex(const QTreeWidgetItem* item) const;
    // The item lies in the start's subtree or a later sibling's.
    bool FollowsFrom(const QTreeWidgetItem* item, const QTreeWidgetItem* start) const;
    // The item comes before the other depth-first.
    bool Before(const QTreeWidgetItem* item, const QTreeWidgetItem* other) const;
    void IndexSubtree(QTreeWidgetItem* item);
    void UnindexSubtree(QTreeWidgetItem* item);
    const QIcon& Icon(int image);
    void ReselectCurrent();

    // Grouping items share one key and are not indexed.
    ItemKeyIndex<QTreeWidgetItem> index_;
    QList<QTreeWidgetItem*> pending_;
    bool filling_ = false;
    bool sortingBeforeFill_ = false;
    // Above 0 while the tree moves or makes items itself: the model's
    // notifications then leave the index alone.
    int quiet_ = 0;
    // The picture of each image, made once.
    QHash<int, QIcon> icons_;
    IZoTreeOwner* owner_;
    QRect placement_;
    ImageListKind imageList_ = ImageListKind::Hardware;
    ZoTreeLabelMode mode_ = ZoTreeLabelMode::Name;
    // The open editor's text was taken.
    bool labelTaken_ = false;
};

}  // namespace qv::ui
