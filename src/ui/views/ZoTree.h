#pragma once
#include <QRect>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "app/ViewHint.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/dialogs/logic/NodeEdits.h"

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

    // Places the tree and takes its image list; white background.
    bool Create(const QRect& rectangle, ImageListKind imageList);
    void SetPlacement(const QRect& rectangle);
    ImageListKind ImageList() const { return imageList_; }

    // A new item under the parent (top level for null) with the node key.
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, std::uint32_t key,
                             int image = -1);
    static std::uint32_t ItemKey(const QTreeWidgetItem* item);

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

private:
    QTreeWidgetItem* Find(QTreeWidgetItem* start,
                          const std::function<bool(const QTreeWidgetItem*)>& match) const;
    void ReselectCurrent();

    IZoTreeOwner* owner_;
    QRect placement_;
    ImageListKind imageList_ = ImageListKind::Hardware;
    ZoTreeLabelMode mode_ = ZoTreeLabelMode::Name;
};

}  // namespace qv::ui
