#pragma once
#include <cstdint>
#include <functional>

#include "app/ViewHint.h"
#include "ui/views/logic/TreeItems.h"
#include "ui/views/logic/TreeReporter.h"
#include "ui/views/logic/TreeViewPorts.h"

namespace qv::ui {

// What the tree view decides: which items the two trees ("Hardware", tab 0,
// and "Virtual Matrices", tab 1) hold after each hint of the document, which
// item is selected afterwards and what the document is told, the tab change
// by the user, and the delete, configure and clone of the selected node.
// Holds no node between hints: nodes are found again by the items' keys.
// While a worker holds the model the hints that would walk it change nothing.
class TabTreeLogic {
public:
    static constexpr int kHardwareTab = 0;
    static constexpr int kVirtualMatrixTab = 1;
    // Which ClearTrees: both trees.
    static constexpr int kBothTrees = 3;

    // self: the view as the document's listener (the sender of its hints).
    TabTreeLogic(ITreeDocument& document, ITreeItems& hardware, ITreeItems& virtualMatrices,
                 ITreeTabs& tabs, const IDocumentListener* self, const ITreeIcons& icons);

    ITreeItems& Hardware() { return hardware_; }
    ITreeItems& VirtualMatrices() { return virtualMatrices_; }
    // The virtual-matrix tree when the document's tab is 1, else the hardware tree.
    ITreeItems& CurrentTree();
    // 0 for the hardware tree, 1 for the virtual-matrix tree, 2 otherwise.
    int TabIndexOf(const ITreeItems& tree) const;

    // The first update: tab 0 current, "select by name" with nothing to
    // every view, then the rebuild.
    void OnInitialUpdate();
    // A hint of the document (null: rebuild), with the selection kept.
    void OnUpdate(const ZoViewHint* hint);
    // The tab control's current tab changed by the person.
    void OnSelChange();
    // Empties and fills one tree again after its text mode changed, keeping
    // the selected node selected.
    void RefillTree(ITreeItems& tree);
    // 0: the hardware tree, 1: the virtual-matrix tree, 3: both; only when
    // both trees exist.
    void ClearTrees(int which);
    // A label of the tree edited in place: its item takes its sorted place
    // and the selected item stays in view.
    void OnLabelEdited(ITreeItems& tree);

    void DeleteSelectedNode();
    void ConfigureSelectedNode();
    void CloneSelectedNode();

private:
    struct Remembered {
        TreeItem item = nullptr;
        std::uint32_t key = kGroupItemKey;
        // The key of its top-level item (its own for a top-level item).
        std::uint32_t topKey = kGroupItemKey;
        bool topLevel = false;
    };

    TreeFillTarget FillTarget();
    Remembered Remember(ITreeItems& tree) const;
    Remembered RememberItem(ITreeItems& tree, TreeItem item) const;
    // The selection after a hint; false when there was none to keep.
    bool Restore(const Remembered& remembered);
    // Scrolls the tree's selected item into view.
    static void KeepSelectionInView(ITreeItems& tree);
    // The node type of an item's key; 12 when no node has it.
    static ConfigNodeType TypeOfKey(std::uint32_t key);
    // The node of the key; null, after the "Node access error" box, when
    // none has it.
    ConfigNode* LookupOrTell(std::uint32_t key);
    // The selected item's node; null when none or gone.
    ConfigNode* SelectedNode();

    void RebuildTrees();
    // The document's selection names the selected item as the tree shows it
    // now (after its label was edited or its node renamed); of the current
    // tree only.
    void FollowSelectedLabel(ITreeItems& tree);
    // Both trees show their top-level items in one order, by label, whatever
    // filled them (a rebuild, a refill, an item added at the end).
    void SortTrees();
    TreeItem OnNodeAdded(const ZoViewHint& hint);
    void OnNodeDeleted(const ZoViewHint& hint);
    void OnNodeBound(const ZoViewHint& hint);
    void SyncTabControl();
    void ShowTabSelection();
    void OnVirtualMatrixChanged(const ZoViewHint& hint);
    void OnNodeChanged(const ZoViewHint& hint);
    void OnDocumentReplaced();

    ITreeDocument& document_;
    ITreeItems& hardware_;
    ITreeItems& virtualMatrices_;
    ITreeTabs& tabs_;
    const IDocumentListener* self_;
    const ITreeIcons& icons_;
};

}  // namespace qv::ui
