#include "ui/views/logic/TabTreeLogic.h"

#include <string>
#include <vector>

#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/NodeRegistry.h"
#include "ui/views/logic/CloneName.h"
#include "ui/views/logic/TreeLabels.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {

namespace tt = tree_text;

namespace {

ZoViewHint SelectByName(const std::string& label) {
    return ZoViewHint::Named(ZoViewHintKind::SelectByName, label);
}

ZoViewHint SelectionChanged(std::uint32_t key) {
    return ZoViewHint(ZoViewHintKind::SelectionChanged, key);
}

// Whether a node has the key (a grouping item's key names none).
bool IsNodeKey(std::uint32_t key) {
    try {
        (void)ConfigNode::Lookup(key);
        return true;
    } catch (const QvError&) {
        return false;
    }
}

// Whether an item below the item bears the key of a node that is gone.
bool NamesAGoneNode(const ITreeItems& tree, TreeItem item) {
    for (int i = 0; i < tree.ChildCount(item); ++i) {
        const TreeItem child = tree.Child(item, i);
        const std::uint32_t key = tree.Key(child);
        const ConfigNode* node = key == kGroupItemKey ? nullptr : NodeRegistry::Instance().Find(key);
        if (key != kGroupItemKey && (node == nullptr || node->GetId() != key)) return true;
        if (NamesAGoneNode(tree, child)) return true;
    }
    return false;
}

}  // namespace

TabTreeLogic::TabTreeLogic(ITreeDocument& document, ITreeItems& hardware, ITreeItems& virtualMatrices,
                           ITreeTabs& tabs, const IDocumentListener* self, const ITreeIcons& icons)
    : document_(document),
      hardware_(hardware),
      virtualMatrices_(virtualMatrices),
      tabs_(tabs),
      self_(self),
      icons_(icons) {}

ITreeItems& TabTreeLogic::CurrentTree() {
    return document_.GetCurrentTab() == kVirtualMatrixTab ? virtualMatrices_ : hardware_;
}

int TabTreeLogic::TabIndexOf(const ITreeItems& tree) const {
    if (&tree == &hardware_) return kHardwareTab;
    if (&tree == &virtualMatrices_) return kVirtualMatrixTab;
    return 2;
}

TreeFillTarget TabTreeLogic::FillTarget() {
    return TreeFillTarget{hardware_, virtualMatrices_, document_.NestConstituents(), icons_};
}

ConfigNodeType TabTreeLogic::TypeOfKey(std::uint32_t key) {
    try {
        return ConfigNode::Lookup(key).GetNodeType();
    } catch (const QvError&) {
        return ConfigNodeType_Unclassified;
    }
}

ConfigNode* TabTreeLogic::SelectedNode() {
    ITreeItems& tree = CurrentTree();
    const TreeItem item = tree.Exists() ? tree.Selected() : nullptr;
    if (item == nullptr) return nullptr;
    try {
        return &ConfigNode::Lookup(tree.Key(item));
    } catch (const QvError&) {
        return nullptr;
    }
}

// --- The first update and the tab change ------------------------------------------------------

void TabTreeLogic::OnInitialUpdate() {
    if (tabs_.Exists()) tabs_.SetCurrentIndex(kHardwareTab);
    (void)document_.SetCurrentTab(kHardwareTab);
    // Every view, this one too: with empty trees the tab's selection goes.
    document_.UpdateAllViews(nullptr, SelectByName({}));
    OnUpdate(nullptr);
}

void TabTreeLogic::OnSelChange() {
    const int index = tabs_.CurrentIndex();
    if (index != kHardwareTab && index != kVirtualMatrixTab) {
        document_.Message(tt::kUnknownTabIndex, PromptIcon::None);
        return;
    }
    if (!document_.SetCurrentTab(index)) return;
    ITreeItems& tree = CurrentTree();
    TreeItem item = tree.Selected();
    if (item == nullptr) {
        item = FirstTopLevel(tree);
        if (item != nullptr) tree.ScrollToTop(item);
    }
    if (item == nullptr) {
        document_.UpdateAllViews(nullptr, SelectByName({}));
        tree.Select(nullptr);
        tree.Focus();
        return;
    }
    const std::uint32_t key = tree.Key(item);
    const std::string label = tree.Label(item);
    document_.SelectNode(label, TypeOfKey(key), key);
    document_.UpdateAllViews(nullptr, SelectByName(label));
    // The hint selected the first item of that label; the item itself
    // is the one to keep.
    tree.Select(item);
    tree.Focus();
}

// --- Hints ------------------------------------------------------------------------------------

TabTreeLogic::Remembered TabTreeLogic::RememberItem(ITreeItems& tree, TreeItem item) const {
    Remembered remembered;
    if (item == nullptr) return remembered;
    remembered.item = item;
    remembered.key = tree.Key(item);
    const TreeItem top = TopLevelAncestor(tree, item);
    remembered.topLevel = top == nullptr;
    remembered.topKey = top == nullptr ? remembered.key : tree.Key(top);
    return remembered;
}

TabTreeLogic::Remembered TabTreeLogic::Remember(ITreeItems& tree) const {
    if (!HasItems(tree)) return {};
    return RememberItem(tree, tree.Selected());
}

void TabTreeLogic::OnUpdate(const ZoViewHint* hint) {
    Remembered remembered = Remember(CurrentTree());
    if (hint == nullptr) {
        RebuildTrees();
        SortTrees();
        if (tabs_.Exists()) tabs_.Repaint();
        tabs_.RepaintView();
        return;
    }
    switch (hint->kind) {
        case ZoViewHintKind::Rebuild:
            RebuildTrees();
            break;
        case ZoViewHintKind::NodeAdded:
            remembered = RememberItem(CurrentTree(), OnNodeAdded(*hint));
            break;
        case ZoViewHintKind::NodeDeleted:
            OnNodeDeleted(*hint);
            break;
        case ZoViewHintKind::NodeBound:
            OnNodeBound(*hint);
            break;
        case ZoViewHintKind::SelectionChanged:
            SyncTabControl();
            break;
        case ZoViewHintKind::SelectByName:
            ShowTabSelection();
            break;
        case ZoViewHintKind::VirtualMatrixChanged:
            OnVirtualMatrixChanged(*hint);
            break;
        case ZoViewHintKind::NodeChanged:
            OnNodeChanged(*hint);
            break;
        case ZoViewHintKind::DocumentReplaced:
            OnDocumentReplaced();
            break;
        default:
            break;
    }
    if (tabs_.Exists()) tabs_.Repaint();
    const bool restored = Restore(remembered);
    SortTrees();
    // As the view's paint does: the tree of the document's tab shows, also
    // after a hint that changed only the tab.
    tabs_.ShowCurrentTree();
    // A label that changed has moved its item to its sorted place: the
    // selected item stays in view wherever it went.
    if (restored) KeepSelectionInView(CurrentTree());
    tabs_.RepaintView();
}

void TabTreeLogic::KeepSelectionInView(ITreeItems& tree) {
    if (!tree.Exists()) return;
    if (const TreeItem selected = tree.Selected()) tree.MakeVisible(selected);
}

void TabTreeLogic::OnLabelEdited(ITreeItems& tree) {
    if (!tree.Exists()) return;
    FollowSelectedLabel(tree);
    tree.SortTopLevel();
    KeepSelectionInView(tree);
    tree.Repaint();
}

bool TabTreeLogic::Restore(const Remembered& remembered) {
    ITreeItems& tree = CurrentTree();
    if (!HasItems(tree) || remembered.item == nullptr) return false;
    const TreeItem selected = tree.Selected();
    // The remembered item may be gone: its key tells whether it is the same.
    if (selected != nullptr && selected == remembered.item && tree.Key(selected) == remembered.key) {
        document_.UpdateAllViews(self_, SelectionChanged(remembered.key));
    } else {
        TreeItem found = tree.FindItemByKey(remembered.topLevel ? remembered.key : remembered.topKey);
        if (found == nullptr) found = FirstTopLevel(tree);
        tree.MakeVisible(found);
        tree.Select(found);
        const TreeItem now = tree.Selected();
        if (now != nullptr) {
            const std::uint32_t key = tree.Key(now);
            document_.SelectNode(tree.Label(now), TypeOfKey(key), key);
            // A new selection was posted by the tree as a click posts it.
            if (now == selected) document_.UpdateAllViews(self_, SelectionChanged(key));
        }
    }
    tree.SortTopLevel();
    tree.Repaint();
    return true;
}

void TabTreeLogic::FollowSelectedLabel(ITreeItems& tree) {
    if (&tree != &CurrentTree()) return;
    const TreeItem selected = tree.Selected();
    if (selected == nullptr) return;
    const std::uint32_t key = tree.Key(selected);
    if (key == kGroupItemKey || key != document_.GetSelectedNodeKey()) return;
    const std::string label = tree.Label(selected);
    if (label != document_.GetSelectedNodeName()) document_.SelectNode(label, TypeOfKey(key), key);
}

void TabTreeLogic::SortTrees() {
    for (ITreeItems* tree : {&hardware_, &virtualMatrices_}) {
        if (tree->Exists()) tree->SortTopLevel();
    }
}

void TabTreeLogic::ClearTrees(int which) {
    if (!hardware_.Exists() || !virtualMatrices_.Exists()) return;
    if (which == kHardwareTab || which == kBothTrees) hardware_.RemoveAll();
    if (which == kVirtualMatrixTab || which == kBothTrees) virtualMatrices_.RemoveAll();
}

void TabTreeLogic::RebuildTrees() {
    if (document_.IsBusy()) return;
    ClearTrees(kBothTrees);
    document_.ShowBusyProgress(kBusyProgressTreesCleared);
    {
        const TreeFill hardwareFill(hardware_);
        const TreeFill vmFill(virtualMatrices_);
        TreeReporter reporter(FillTarget());
        // The model reports the devices after all other nodes, so that their
        // enclosures are in the tree first.
        document_.AcceptReporter(ConfigNodeType_Unclassified, reporter);
        document_.ShowBusyProgress(kBusyProgressTreesBuilt);
    }
    tabs_.ShowCurrentTree();
}

TreeItem TabTreeLogic::OnNodeAdded(const ZoViewHint& hint) {
    if (document_.IsBusy()) return nullptr;
    TreeReporter reporter(FillTarget());
    ConfigNode* node = nullptr;
    if (hint.nodeId == ZoViewHint::kNoNode) {
        document_.AcceptReporterByName(hint.nodeName, reporter);
        node = document_.FindNodeByName(hint.nodeName);
    } else {
        try {
            node = &ConfigNode::Lookup(hint.nodeId);
        } catch (const QvError&) {
            return nullptr;
        }
        node->Accept(reporter);
    }
    if (node == nullptr) return nullptr;
    ITreeItems& tree = CurrentTree();
    const TreeItem item = tree.FindItemByKey(node->GetId());
    if (item != nullptr) tree.Select(item);
    return item;
}

void TabTreeLogic::OnNodeDeleted(const ZoViewHint& hint) {
    ITreeItems& tree = CurrentTree();
    const TreeItem item = tree.FindItemByKey(hint.nodeId);
    TreeItem top = TopLevelAncestor(tree, item);
    const bool itemIsTop = item != nullptr && top == nullptr;
    const TreeItem parent = item != nullptr ? tree.Parent(item) : nullptr;
    const bool onlyChild =
        item != nullptr && NextSibling(tree, item) == nullptr && PreviousSibling(tree, item) == nullptr;
    if (item != nullptr) {
        for (TreeItem gone = tree.FindItemByKey(hint.nodeId); gone != nullptr;
             gone = tree.FindItemByKey(hint.nodeId)) {
            tree.Remove(gone);
        }
    }
    // A grouping item left empty goes too, unless a fill shows it empty as
    // well: an enclosure's own groups (its serial ports, its backplane and
    // the slot groups in it) are there whatever the enclosure holds.
    if (parent != nullptr && parent != top && onlyChild && !IsNodeKey(tree.Key(parent))) {
        const TreeItem above = tree.Parent(parent);
        const bool enclosureGroup =
            above != nullptr && (!IsNodeKey(tree.Key(above)) || TypeOfKey(tree.Key(above)) == ConfigNodeType_Enclosure);
        if (!enclosureGroup) tree.Remove(parent);
    }
    if (item == nullptr || itemIsTop) top = FirstTopLevel(tree);
    if (top != nullptr) tree.Select(top);
    const TreeItem selected = top != nullptr ? tree.Selected() : nullptr;
    if (selected == nullptr) {
        document_.SetSelectedNode({}, ConfigNodeType_Unclassified);
        return;
    }
    const std::uint32_t key = tree.Key(selected);
    try {
        document_.SelectNode(tree.Label(selected), ConfigNode::Lookup(key).GetNodeType(), key);
    } catch (const QvError& error) {
        document_.Message(error.GetText(), PromptIcon::None, tt::kUnexpected);
    }
}

void TabTreeLogic::OnNodeBound(const ZoViewHint& hint) {
    if (document_.IsBusy()) return;
    ConfigNode* node = nullptr;
    try {
        node = &ConfigNode::Lookup(hint.nodeId);
    } catch (const QvError&) {
        return;
    }
    // Devices show in the hardware tree only.
    if (const TreeItem item = hardware_.FindItemByKey(hint.nodeId)) hardware_.Remove(item);
    auto* device = dynamic_cast<BindableNode*>(node);
    if (device == nullptr) return;
    TreeReporter reporter(FillTarget());
    if (!device->IsBound()) {
        node->Accept(reporter);
        return;
    }
    std::vector<ConfigNode*> enclosures;
    document_.GetNodesOfType(ConfigNodeType_Enclosure, enclosures);
    for (ConfigNode* enclosure : enclosures) {
        if (enclosure == nullptr || !device->IsBoundTo(*enclosure)) continue;
        enclosure->Accept(reporter);
        break;
    }
}

void TabTreeLogic::SyncTabControl() {
    if (tabs_.Exists()) tabs_.SetCurrentIndex(document_.GetCurrentTab());
}

void TabTreeLogic::ShowTabSelection() {
    SyncTabControl();
    ITreeItems& tree = CurrentTree();
    if (!HasItems(tree)) {
        document_.SetSelectedNode({}, ConfigNodeType_Unclassified);
    } else {
        // The selection's own item, found by its key whatever it shows now
        // (a label edited since, another text mode); by the label only when
        // no item has the key. A label may be another item's too (two
        // descriptions alike, a node renamed to a name the selection had).
        const std::string name = document_.GetSelectedNodeName();
        TreeItem item = nullptr;
        if (name.empty()) {
            item = FirstTopLevel(tree);
        } else {
            const std::uint32_t key = document_.GetSelectedNodeKey();
            item = key != ZoViewHint::kNoNode && key != kGroupItemKey ? tree.FindItemByKey(key) : nullptr;
            if (item == nullptr) item = tree.FindItem(name);
        }
        if (item != nullptr) tree.Select(item);
    }
    tabs_.ShowCurrentTree();
}

ConfigNode* TabTreeLogic::LookupOrTell(std::uint32_t key) {
    try {
        return &ConfigNode::Lookup(key);
    } catch (const QvError& error) {
        document_.Message(error.GetText(), PromptIcon::Error, tt::kNodeAccessError);
        return nullptr;
    }
}

void TabTreeLogic::OnVirtualMatrixChanged(const ZoViewHint& hint) {
    if (document_.IsBusy()) return;
    ConfigNode* node = LookupOrTell(hint.nodeId);
    if (node == nullptr) return;
    // VMs show in the virtual-matrix tree only. A constituent stands under
    // its meta VM in the order the meta VM gives its constituents, as a fill
    // shows it: the meta VM's items are made again with it, not the
    // constituent's alone after its last sibling.
    TreeItem item = virtualMatrices_.FindItemByKey(hint.nodeId);
    if (const TreeItem top = TopLevelAncestor(virtualMatrices_, item);
        top != nullptr && IsNodeKey(virtualMatrices_.Key(top))) {
        if (ConfigNode* meta = LookupOrTell(virtualMatrices_.Key(top))) {
            item = top;
            node = meta;
        }
    }
    if (item != nullptr) virtualMatrices_.Remove(item);
    TreeReporter reporter(FillTarget());
    node->Accept(reporter);
}

void TabTreeLogic::OnNodeChanged(const ZoViewHint& hint) {
    if (document_.IsBusy()) return;
    ConfigNode* node = LookupOrTell(hint.nodeId);
    if (node == nullptr) return;
    // A VM that took over the settings of its working copy (the signal and
    // matrix dialogs) has new channels and presets: its items are made again,
    // so that none keeps the key of a node that is gone.
    if (node->GetNodeType() == ConfigNodeType_VirtualMatrix) {
        if (const TreeItem item = virtualMatrices_.FindItemByKey(hint.nodeId);
            item != nullptr && NamesAGoneNode(virtualMatrices_, item)) {
            OnVirtualMatrixChanged(hint);
            return;
        }
    }
    // The item shows in one of the trees; each labels by its own mode.
    for (ITreeItems* tree : {&CurrentTree(), &hardware_, &virtualMatrices_}) {
        const TreeItem item = tree->FindItemByKey(hint.nodeId);
        if (item == nullptr) continue;
        if (const std::optional<std::string> label = NodeTreeLabel(*node, tree->TextMode())) {
            tree->SetLabel(item, *label);
            FollowSelectedLabel(*tree);
        }
        return;
    }
}

void TabTreeLogic::OnDocumentReplaced() {
    ClearTrees(kBothTrees);
    document_.ShowBusyProgress(kBusyProgressTreesCleared);
    SyncTabControl();
}

void TabTreeLogic::RefillTree(ITreeItems& tree) {
    if (document_.IsBusy()) return;
    const int tab = TabIndexOf(tree);
    if (tab != kHardwareTab && tab != kVirtualMatrixTab) return;
    // The refilled tree keeps its own selection, whichever tab shows: a mode
    // chosen while the other tab shows leaves the item chosen there in place
    // for the return to its tab.
    const TreeItem selected = tree.Exists() ? tree.Selected() : nullptr;
    const bool hadSelection = selected != nullptr;
    const TreeItemPlace place = hadSelection ? PlaceOf(tree, selected) : TreeItemPlace{};
    ClearTrees(tab);
    {
        const TreeFill hardwareFill(hardware_);
        const TreeFill vmFill(virtualMatrices_);
        TreeReporter reporter(FillTarget());
        static constexpr ConfigNodeType kHardwareTypes[] = {ConfigNodeType_Enclosure, ConfigNodeType_Controller,
                                                           ConfigNodeType_Bindable};
        static constexpr ConfigNodeType kVMTypes[] = {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM,
                                                     ConfigNodeType_LoopingVM};
        for (ConfigNodeType type : tab == kHardwareTab ? kHardwareTypes : kVMTypes) {
            document_.AcceptReporter(type, reporter);
        }
    }
    SortTrees();
    if (!hadSelection) return;
    TreeItem item = FindPlace(tree, place);
    if (item == nullptr) item = FirstTopLevel(tree);
    if (item != nullptr) tree.Select(item);
}

// --- Commands of the selected node ------------------------------------------------------------

void TabTreeLogic::DeleteSelectedNode() {
    document_.ClearErrors();
    ITreeItems& tree = CurrentTree();
    const TreeItem item = tree.Selected();
    if (item == nullptr) return;
    ConfigNode* node = nullptr;
    try {
        node = &ConfigNode::Lookup(tree.Key(item));
    } catch (const QvError&) {
        return;
    }
    try {
        switch (node->GetNodeType()) {
            case ConfigNodeType_VirtualChannel:
                (void)document_.RunCommand(tree_command::kDeleteChannel);
                break;
            case ConfigNodeType_SerialPort:
                break;
            case ConfigNodeType_LocalPreset:
                (void)document_.RunCommand(tree_command::kDeleteLocalPreset);
                break;
            case ConfigNodeType_IOSlot:
                document_.RemoveBoard(*node);
                break;
            case ConfigNodeType_MSRVM:
                (void)document_.RunCommand(tree_command::kDeleteDSRVM);
                break;
            case ConfigNodeType_LoopingVM:
                (void)document_.RunCommand(tree_command::kDeleteAPRVM);
                break;
            case ConfigNodeType_VirtualMatrix:
                (void)document_.RunCommand(tree_command::kDeleteVirtualMatrix);
                break;
            default:
                document_.DeleteNode(*node);
                break;
        }
    } catch (const QvError&) {
        // Deleted without a message.
    }
}

void TabTreeLogic::ConfigureSelectedNode() {
    document_.BeginWaitCursor();
    struct EndWait {
        ITreeDocument& document;
        ~EndWait() { document.EndWaitCursor(); }
    } endWait{document_};
    try {
        ConfigNode* node = SelectedNode();
        if (node == nullptr) return;
        document_.BeginCommand();
        document_.ConfigureItem(*node);
    } catch (const QvError& error) {
        document_.Message(std::string(tt::kConfigureFailed) + error.GetText(), PromptIcon::Information);
    } catch (const OperationCancelled&) {
        throw;
    } catch (...) {
        document_.Message(tt::kConfigureAnomalous, PromptIcon::Information);
    }
}

void TabTreeLogic::CloneSelectedNode() {
    document_.ClearErrors();
    ConfigNode* node = SelectedNode();
    if (node == nullptr) return;
    const std::string name = node->GetName();
    // The copy takes the new name; the node gets its own back in any case.
    struct Rename {
        ConfigNode& node;
        const std::string& name;
        ~Rename() { (void)node.SetName(name); }
    } rename{*node, name};
    (void)node->SetName(CloneName(name, [this](const std::string& taken) {
        return document_.FindNodeByName(taken) != nullptr;
    }));
    document_.CloneNode(*node);
}

}  // namespace qv::ui
