#pragma once
#include <QTreeWidgetItem>

#include "ui/views/ZoTree.h"
#include "ui/views/logic/TreeItems.h"

namespace qv::ui {

// A model tree as the tree view's logic sees it: the items of the ZoTree,
// the key in each item's data. Selecting tells the document as a click does
// (the tree's own notification).
class ZoTreeItems : public ITreeItems {
public:
    explicit ZoTreeItems(ZoTree& tree) : tree_(tree) {}

    ZoTree& Tree() const { return tree_; }
    static QTreeWidgetItem* Q(TreeItem item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
    static TreeItem T(QTreeWidgetItem* item) { return reinterpret_cast<TreeItem>(item); }

    TreeItem AddItem(TreeItem parent, const std::string& label, int image, std::uint32_t key) override;
    TreeItem FindItemByKey(std::uint32_t key, TreeItem start = nullptr) const override;
    TreeItem FindItem(const std::string& label, TreeItem start = nullptr) const override;
    TreeItem Parent(TreeItem item) const override;
    int ChildCount(TreeItem item) const override;
    TreeItem Child(TreeItem item, int index) const override;
    std::string Label(TreeItem item) const override;
    bool HasLabel(TreeItem item, const std::string& label) const override;
    void SetLabel(TreeItem item, const std::string& label) override;
    std::uint32_t Key(TreeItem item) const override;
    TreeItem Selected() const override;
    void Select(TreeItem item) override;
    void Remove(TreeItem item) override;
    void RemoveAll() override;
    void BeginFill() override;
    void EndFill() override;
    // Takes the top-level items out and puts them back in order; their
    // expansion and the selection stay, and the document is not told again.
    void SortTopLevel() override;
    ZoTreeLabelMode TextMode() const override { return tree_.GetLabelMode(); }
    void MakeVisible(TreeItem item) override;
    void ScrollToTop(TreeItem item) override;
    void Focus() override;
    void Repaint() override;
    bool IsExpanded(TreeItem item) const override { return Q(item)->isExpanded(); }

private:
    ZoTree& tree_;
};

}  // namespace qv::ui
