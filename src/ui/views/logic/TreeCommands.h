#pragma once
// The tree's commands for a selected virtual matrix, meta VM, channel or
// local preset: the handlers behind the "VirtualMatrix", "MSR_VM",
// "Looping_VM", "VirtualChannel" and "Local Preset" context menus and the
// tree's Delete of those nodes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ViewHint.h"
#include "ui/views/logic/TreeItems.h"

namespace qv {
class CommandRegistry;
class ConfigNode;
class IDialogs;
class VirtualMatrix;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

// What the commands need of the tree view.
class ITreeCommandView {
public:
    virtual ~ITreeCommandView() = default;
    // The tree of the document's current tab; null while there is none.
    virtual ITreeItems* CurrentTree() = 0;
};

// The handlers by command id. Each runs in the document's command guard;
// the commands that edit the model are disabled (and refuse) while a worker
// holds it. Hints go to every view (the tree included) with no sender.
class TreeCommands {
public:
    TreeCommands(ZoDocument& document, ITreeCommandView& view) : document_(document), view_(view) {}

    // Registers every handler with its rule; keepAlive is held by the
    // handlers (the owner of these commands when the registry outlives it).
    void Register(CommandRegistry& registry, std::shared_ptr<void> keepAlive = {});

    // --- Virtual matrices ---------------------------------------------------------------------
    void OnAssignSignals();
    void OnSpecifySignalMatrices();
    void OnManageConnectorGroupings();
    void OnManageLocalPresets();
    void OnDefineBreakaways();
    void OnDeleteVirtualMatrix();
    void OnSetParticipantSyncFlags();
    void OnSetParticipantPriorities();
    void OnSetPhysicalMatrixFlags();
    void OnSelect422Configuration();
    void OnSetVirtualMatrixFlags();
    void OnAddVirtualMatrix();
    // --- Meta VMs ------------------------------------------------------------------------------
    void OnDeleteDSRVM();
    void OnDeleteAPRVM();
    void OnAddDSRVM();
    void OnAddAPRVM();
    // --- Channels and local presets ------------------------------------------------------------
    void OnCollapseChannelGaps();
    void OnDeleteAllSourceChannels();
    void OnDeleteAllDestinationChannels();
    void OnDeleteAllLocalPresets();
    void OnSwapChannels();
    void OnDeleteChannel();
    void OnSwapChannel();
    void OnModifyLocalPreset();
    void OnDeleteLocalPreset();

private:
    enum class MetaKind { DSR, APR };
    // The node of the selected item of the current tree; null without a
    // selected item. A key no node has raises the lookup error.
    ConfigNode* SelectedNode();
    // The node of the selected item's grandparent; null when there is none.
    ConfigNode* SelectedGrandparentNode();
    VirtualMatrix* SelectedVM();
    // The selected tree item's descendant of that label goes from the tree.
    void RemoveFolderItem(const char* label);
    // The selected VM's dialog; on OK the VM-changed steps.
    void RunVMDialog(bool (IDialogs::*dialog)(VirtualMatrix&));
    void DeleteMetaVM(MetaKind kind);
    void AddMetaVM(MetaKind kind);
    void DeleteAllChannels(bool sources);
    // A constituent of a meta VM loses no channel: the notice, and true.
    bool RefusedAsConstituent(const VirtualMatrix& vm);
    // Posts the hint with the node's key to every view.
    void Post(ZoViewHintKind kind, std::uint32_t key);
    void Rebuild();
    // Posts the node's deletion, runs the removal and marks the document; a
    // removal that failed or left the node in the model rebuilds the views.
    void RemoveAnnounced(std::uint32_t key, const std::function<void()>& removal);
    void MarkModified();

    ZoDocument& document_;
    ITreeCommandView& view_;
};

}  // namespace qv::ui
