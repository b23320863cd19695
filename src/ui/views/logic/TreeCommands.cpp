/*
 * Carries out the tree's menu commands on virtual matrices, meta VMs, channels and local presets.
 * Register ties command ids to handlers, and a handler runs inside the document's RunGuarded.
 * Handlers that act on a node find it afresh from the current tree's selection, then change the
 * model directly or through the shared command functions. Views learn of a change by hints posted
 * through the document, and the order matters: a single channel or preset is announced before it
 * is removed, while bulk removals change the model first and post afterwards. Commands that
 * renumber channels also record the old numbers beforehand, so that references left stale can be
 * reported.
 */
#include "ui/views/logic/TreeCommands.h"

#include <functional>
#include <vector>

#include "app/AppPorts.h"
#include "app/CommandRegistry.h"
#include "app/HardwareCommands.h"
#include "app/MetaVMCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "model/Looping_VM.h"
#include "model/LocalPreset.h"
#include "model/MSR_VM.h"
#include "model/MetaVM.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "ui/views/logic/ChannelReferences.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeReporter.h"
#include "ui/views/logic/TreeTexts.h"
#include "ui/views/logic/TreeViewPorts.h"

namespace qv::ui {

namespace {
namespace tc = tree_command;
namespace tt = tree_command_text;

// Lookup signals an unknown key by throwing QvError, which becomes false here. Exceptions of other
// types pass through to the caller.
bool NodeExists(std::uint32_t key) {
    try {
        (void)ConfigNode::Lookup(key);
        return true;
    } catch (const QvError&) {
        return false;
    }
}
}  // namespace

// Registered actions hold a copy of keepAlive, so whatever it owns lives as long as the registry
// keeps them. The document is held by plain pointer and must outlive the registrations.
void TreeCommands::Register(CommandRegistry& registry, std::shared_ptr<void> keepAlive) {
    ZoDocument* doc = &document_;
    // Evaluated when the registry asks for the state, not once at registration, so the commands
    // gray and ungray as the document becomes busy and idle.
    const auto notBusy = [doc] { return CommandState{!doc->IsBusy(), false, {}}; };
    const auto never = [] { return CommandState{false, false, {}}; };
    // The helper itself captures by reference and is used within Register alone. The action it
    // registers copies this, doc, handler and keepAlive, because it runs long after these locals
    // are gone.
    const auto add = [&](std::uint32_t id, void (TreeCommands::*handler)()) {
        registry.Register(
            id, [this, doc, handler, keepAlive] { (void)doc->RunGuarded([&] { (this->*handler)(); }); },
            notBusy);
    };
    add(tc::kAssignSignals, &TreeCommands::OnAssignSignals);
    add(tc::kSpecifySignalMatrices, &TreeCommands::OnSpecifySignalMatrices);
    add(tc::kManageConnectorGroupings, &TreeCommands::OnManageConnectorGroupings);
    add(tc::kManageLocalPresets, &TreeCommands::OnManageLocalPresets);
    add(tc::kDefineBreakaways, &TreeCommands::OnDefineBreakaways);
    add(tc::kDeleteVirtualMatrix, &TreeCommands::OnDeleteVirtualMatrix);
    add(tc::kSetParticipantSyncFlags, &TreeCommands::OnSetParticipantSyncFlags);
    add(tc::kSetParticipantPriorities, &TreeCommands::OnSetParticipantPriorities);
    add(tc::kSetPhysicalMatrixFlags, &TreeCommands::OnSetPhysicalMatrixFlags);
    add(tc::kSelect422Configuration, &TreeCommands::OnSelect422Configuration);
    add(tc::kSetVirtualMatrixFlags, &TreeCommands::OnSetVirtualMatrixFlags);
    add(tc::kAddVirtualMatrix, &TreeCommands::OnAddVirtualMatrix);
    add(tc::kDeleteDSRVM, &TreeCommands::OnDeleteDSRVM);
    add(tc::kDeleteAPRVM, &TreeCommands::OnDeleteAPRVM);
    add(tc::kAddDSRVM, &TreeCommands::OnAddDSRVM);
    add(tc::kAddAPRVM, &TreeCommands::OnAddAPRVM);
    add(tc::kCollapseChannelGaps, &TreeCommands::OnCollapseChannelGaps);
    add(tc::kDeleteAllSourceChannels, &TreeCommands::OnDeleteAllSourceChannels);
    add(tc::kDeleteAllDestinationChannels, &TreeCommands::OnDeleteAllDestinationChannels);
    add(tc::kDeleteAllLocalPresets, &TreeCommands::OnDeleteAllLocalPresets);
    add(tc::kSwapChannels, &TreeCommands::OnSwapChannels);
    add(tc::kDeleteChannel, &TreeCommands::OnDeleteChannel);
    add(tc::kSwapChannel, &TreeCommands::OnSwapChannel);
    add(tc::kModifyLocalPreset, &TreeCommands::OnModifyLocalPreset);
    add(tc::kDeleteLocalPreset, &TreeCommands::OnDeleteLocalPreset);
    // "Modify" of a meta VM does nothing and stays grayed.
    registry.Register(tc::kModifyDSRVM, [keepAlive] {}, never);
    registry.Register(tc::kModifyAPRVM, [keepAlive] {}, never);
}

// --- Helpers ------------------------------------------------------------------------------------

ConfigNode* TreeCommands::SelectedNode() {
    ITreeItems* tree = view_.CurrentTree();
    return tree != nullptr ? SelectedItemNode(*tree) : nullptr;
}

// Channel and preset items sit in a folder below their VM's item: the parent is the folder, the
// grandparent the VM. The handlers for a single channel or preset get their VM this way.
ConfigNode* TreeCommands::SelectedGrandparentNode() {
    ITreeItems* tree = view_.CurrentTree();
    // The ui:: prefix is needed: without it the name would find this member, which takes no
    // argument, instead of the free function.
    return tree != nullptr ? ui::SelectedGrandparentNode(*tree) : nullptr;
}

// Null both when nothing is selected and when the selected node is of another kind, since
// dynamic_cast of null gives null. Callers need one test for both cases.
VirtualMatrix* TreeCommands::SelectedVM() { return dynamic_cast<VirtualMatrix*>(SelectedNode()); }

// The folder is looked up below the selected item, which must still be the VM's own item. Call it
// before posting hints that may rebuild the tree or move the selection. A missing folder leaves
// the tree as it is.
void TreeCommands::RemoveFolderItem(const char* label) {
    ITreeItems* tree = view_.CurrentTree();
    if (tree == nullptr) return;
    const TreeItem vmItem = tree->Selected();
    if (vmItem == nullptr) return;
    if (const TreeItem folder = FindGroup(*tree, label, vmItem)) tree->Remove(folder);
}

// The null sender names no view as the source, since the change comes from a command.
void TreeCommands::Post(ZoViewHintKind kind, std::uint32_t key) {
    document_.UpdateAllViews(nullptr, ZoViewHint(kind, key));
}

void TreeCommands::Rebuild() { document_.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild)); }

void TreeCommands::MarkModified() { document_.SetModifiedFlag(true); }

// Removes one node in a fixed order: hint, removal, check, modified flag. The key is passed by
// value because the node may be gone by the time it is looked up again. The removal must report
// failure by throwing or by leaving the node in place; both cases end in a rebuild.
void TreeCommands::RemoveAnnounced(std::uint32_t key, const std::function<void()>& removal) {
    // The views let go of the node while it still exists.
    Post(ZoViewHintKind::NodeDeleted, key);
    // A failed removal still reaches the caller: the trees are rebuilt first, then the same
    // exception goes on, and the document is not marked modified here.
    try {
        removal();
    } catch (...) {
        // The tree let go of an item the model still holds.
        Rebuild();
        throw;
    }
    // A removal can return without having removed the node. Its item has already been dropped by
    // then, so the rebuild brings it back.
    if (NodeExists(key)) Rebuild();
    MarkModified();
}

// Shared frame of the dialogs that edit one VM; the member pointer picks the dialog. Without a
// selected VM it returns before the busy check is even made.
void TreeCommands::RunVMDialog(bool (IDialogs::*dialog)(VirtualMatrix&)) {
    VirtualMatrix* vm = SelectedVM();
    if (vm == nullptr || document_.RefuseWhenBusy()) return;
    IDialogs& dialogs = document_.App().Dialogs();
    // DoModalGuarded works with modal codes, so the dialog's bool is translated: true becomes
    // kModalOk, false kModalCancel. Any answer other than kModalOk ends the command with no hint
    // and no modified flag.
    const int answer = document_.DoModalGuarded(
        [&] { return (dialogs.*dialog)(*vm) ? ZoDocument::kModalOk : ZoDocument::kModalCancel; });
    // The VM-changed steps, on OK only.
    if (answer != ZoDocument::kModalOk) return;
    Post(ZoViewHintKind::NodeChanged, vm->GetId());
    MarkModified();
}

// --- Virtual matrices ---------------------------------------------------------------------------

void TreeCommands::OnAssignSignals() {
    document_.BeginCommand();
    if (ConfigNode* node = SelectedNode()) CreateVirtualMatrix(document_, node);
}

void TreeCommands::OnSpecifySignalMatrices() {
    document_.BeginCommand();
    if (ConfigNode* node = SelectedNode()) (void)SpecifyVMSignalMatrices(document_, node);
}

void TreeCommands::OnManageConnectorGroupings() {
    document_.BeginCommand();
    if (ConfigNode* node = SelectedNode()) ManageConnectorGroupings(document_, node);
}

void TreeCommands::OnManageLocalPresets() {
    document_.BeginCommand();
    // A selected node that is not a VM still reaches ManageLocalPresets, as null. With no
    // selection at all the call is not made.
    if (ConfigNode* node = SelectedNode()) ManageLocalPresets(document_, dynamic_cast<VirtualMatrix*>(node));
}

void TreeCommands::OnDefineBreakaways() { DefineVMBreakaways(document_, nullptr); }

// The selection is read after the question is answered, so no node pointer is held while the
// prompt is open. A constituent VM is turned away; a node of any other kind goes on to DeleteNode.
void TreeCommands::OnDeleteVirtualMatrix() {
    document_.BeginCommand();
    IPrompt& prompt = document_.App().Prompt();
    Question question;
    question.text = tt::kConfirmDeleteVM;
    if (prompt.Ask(question) != PromptAnswer::Yes) return;
    ConfigNode* node = SelectedNode();
    if (node == nullptr) return;
    if (const auto* vm = dynamic_cast<const VirtualMatrix*>(node); vm != nullptr && vm->IsConstituent()) {
        // The owner's name stays empty when the constituent has no meta VM to ask. With a meta VM
        // named Program the notice begins "This VM is a constituent of 'Program'."
        const std::string owner = vm->GetMetaVM() != nullptr ? vm->GetMetaVM()->GetName() : std::string();
        prompt.Message(tt::kConstituentPrefix + owner + tt::kConstituentSuffix, PromptIcon::Information,
                       tt::kVMDeletion);
        return;
    }
    (void)DeleteNode(document_, node);
}

void TreeCommands::OnSetParticipantSyncFlags() { RunVMDialog(&IDialogs::SelectSyncParticipants); }
void TreeCommands::OnSetParticipantPriorities() { RunVMDialog(&IDialogs::EditParticipantPriorities); }
void TreeCommands::OnSetPhysicalMatrixFlags() { RunVMDialog(&IDialogs::SetPhysicalMatrixFlags); }

void TreeCommands::OnSelect422Configuration() {
    VirtualMatrix* vm = SelectedVM();
    // A VM without a 422 signal is passed over silently, just like a missing selection.
    if (vm != nullptr && vm->Has422Signal()) Configure422System(document_, vm);
}

void TreeCommands::OnSetVirtualMatrixFlags() {
    if (VirtualMatrix* vm = SelectedVM()) SetMatrixFlags(document_, {vm});
}

void TreeCommands::OnAddVirtualMatrix() {
    document_.BeginCommand();
    // Null means no starting node, where OnAssignSignals hands over the selected one.
    CreateVirtualMatrix(document_, nullptr);
}

// --- Meta VMs -----------------------------------------------------------------------------------

void TreeCommands::OnDeleteDSRVM() { DeleteMetaVM(MetaKind::DSR); }
void TreeCommands::OnDeleteAPRVM() { DeleteMetaVM(MetaKind::APR); }

// Yes deletes the constituents and then the meta VM, No deletes the meta VM alone, and Cancel
// leaves everything in place.
void TreeCommands::DeleteMetaVM(MetaKind kind) {
    document_.BeginCommand();
    ConfigNode* node = SelectedNode();
    // The cast follows the command, so the DSR command on a Looping_VM gets null and does nothing,
    // and likewise the other way round. The static_casts give both branches the one type that the
    // conditional needs.
    MetaVM* meta = kind == MetaKind::DSR ? static_cast<MetaVM*>(dynamic_cast<MSR_VM*>(node))
                                         : static_cast<MetaVM*>(dynamic_cast<Looping_VM*>(node));
    if (meta == nullptr || document_.RefuseWhenBusy()) return;
    Question question;
    question.text = kind == MetaKind::DSR ? tt::kDeleteDSRConstituents : tt::kDeleteAPRConstituents;
    question.caption = kind == MetaKind::DSR ? tt::kDSRVMDeletion : tt::kAPRVMDeletion;
    question.buttons = QuestionButtons::YesNoCancel;
    // The answer set for an unattended prompt is the one that deletes nothing.
    question.unattended = PromptAnswer::Cancel;
    const PromptAnswer answer = document_.App().Prompt().Ask(question);
    if (answer == PromptAnswer::Cancel) return;
    if (answer == PromptAnswer::Yes) {
        // The keys as they are before the first removal: each constituent
        // is taken out, then deleted (the person may keep it as a VM).
        std::vector<std::int32_t> keys;
        for (const auto& entry : meta->GetConstituents()) keys.push_back(entry.first);
        for (const std::int32_t key : keys) {
            // Looked up again in each round, because deleting an earlier constituent may have
            // affected this one; a key that no longer leads to a VM is skipped. The pointer is
            // fetched before RemoveConstituent, since DeleteNode needs it afterwards.
            VirtualMatrix* constituent = meta->GetConstituent(key);
            if (constituent == nullptr) continue;
            (void)meta->RemoveConstituent(key);
            (void)DeleteNode(document_, constituent);
        }
    }
    (void)DeleteNode(document_, meta);
    // A null hint makes the trees rebuild. It is sent whatever the DeleteNode calls returned, so
    // constituents that were kept show up as they now stand.
    document_.UpdateAllViews(nullptr, nullptr);
}

void TreeCommands::OnAddDSRVM() { AddMetaVM(MetaKind::DSR); }
void TreeCommands::OnAddAPRVM() { AddMetaVM(MetaKind::APR); }

void TreeCommands::AddMetaVM(MetaKind kind) {
    document_.BeginCommand();
    if (kind == MetaKind::DSR) {
        AddDSRVM(document_);
    } else {
        AddAPRVM(document_);
    }
    // Errors gathered while adding are reported once at the end; the status text is set if
    // ReportErrors returns true.
    if (document_.ReportErrors()) document_.App().Frame().SetStatusText(tt::kErrorsAccumulated);
}

// --- Channels and local presets -----------------------------------------------------------------

void TreeCommands::OnCollapseChannelGaps() {
    document_.BeginCommand();
    VirtualMatrix* vm = SelectedVM();
    if (vm == nullptr || document_.RefuseWhenBusy()) return;
    // Must be taken before RenumberChannels, as the warning compares old numbers with new ones.
    // For example, source channels 1, 2 and 5 become 1, 2 and 3, so a preset that kept the number
    // 5 now names a missing channel.
    const ChannelNumbersBefore before(*vm);
    {
        // The inner block ends the wait cursor before the warning that follows it.
        const WaitCursor wait(document_.App().Frame());
        vm->RenumberChannels();
        Post(ZoViewHintKind::VirtualMatrixChanged, vm->GetId());
        MarkModified();
    }
    WarnStaleChannelReferences(document_, *vm, before);
}

// True means the person has already been told, and the caller must stop without changing anything.
bool TreeCommands::RefusedAsConstituent(const VirtualMatrix& vm) {
    if (!vm.IsConstituent()) return false;
    document_.App().Prompt().Message(tt::kConstituentChannel, PromptIcon::Information, tt::kVCDeletion);
    return true;
}

void TreeCommands::OnDeleteAllSourceChannels() { DeleteAllChannels(true); }
void TreeCommands::OnDeleteAllDestinationChannels() { DeleteAllChannels(false); }

// Removes every channel of one direction. The renumbering it relies on touches the other direction
// too, which is why the stale-reference warning is needed here as well.
void TreeCommands::DeleteAllChannels(bool sources) {
    document_.BeginCommand();
    Question question;
    question.text = sources ? tt::kConfirmDeleteAllSources : tt::kConfirmDeleteAllDestinations;
    if (document_.App().Prompt().Ask(question) != PromptAnswer::Yes) return;
    VirtualMatrix* vm = SelectedVM();
    if (vm == nullptr || document_.RefuseWhenBusy()) return;
    // A constituent keeps the channels its meta VM counts on, all of them
    // as each one.
    if (RefusedAsConstituent(*vm)) return;
    const std::uint16_t count = sources ? vm->GetSourceChannelCount() : vm->GetDestinationChannelCount();
    // Leaves before the renumbering, so a VM with nothing to delete keeps its other direction's
    // numbers and the document is not marked modified.
    if (count == 0) return;
    const ChannelNumbersBefore before(*vm);
    {
        const WaitCursor wait(document_.App().Frame());
        // The loop below runs over the numbers from count to 1, so the channels must be numbered
        // without gaps. With channels 1, 2 and 5 the count is 3: unless 5 first became 3, the loop
        // would miss it.
        vm->RenumberChannels();
        // Going from the highest number down leaves the numbers still to be removed valid, even if
        // a removal closes gaps. The unsigned counter ends at 0 without wrapping.
        for (std::uint16_t number = count; number >= 1; --number) {
            if (sources) {
                vm->RemoveSourceChannel(number);
            } else {
                vm->RemoveDestinationChannel(number);
            }
        }
    }
    // Comes before the hints, while the VM's item is still the selected one.
    RemoveFolderItem(sources ? tree_text::kSources : tree_text::kDestinations);
    MarkModified();
    Post(ZoViewHintKind::NodeChanged, vm->GetId());
    // The other direction's channels were renumbered (and renamed): the
    // VM's item is built again.
    Post(ZoViewHintKind::VirtualMatrixChanged, vm->GetId());
    WarnStaleChannelReferences(document_, *vm, before);
}

void TreeCommands::OnDeleteAllLocalPresets() {
    document_.BeginCommand();
    Question question;
    question.text = tt::kConfirmDeleteAllPresets;
    if (document_.App().Prompt().Ask(question) != PromptAnswer::Yes) return;
    VirtualMatrix* vm = SelectedVM();
    if (vm == nullptr || document_.RefuseWhenBusy()) return;
    const std::int32_t count = vm->GetLocalPresetCount();
    // Each round takes the number of whichever preset is now first, as the list shrinks. The count
    // taken beforehand bounds the loop should a removal leave its preset in place, and the empty
    // test guards front() should one removal take several.
    for (std::int32_t i = 0; i < count && !vm->GetLocalPresets().empty(); ++i) {
        vm->RemoveLocalPreset(vm->GetLocalPresets().front()->GetNumber());
    }
    RemoveFolderItem(tree_text::kLocalPresets);
    // With no presets the document stays unmarked, though the hint is still posted.
    if (count > 0) MarkModified();
    Post(ZoViewHintKind::NodeChanged, vm->GetId());
}

void TreeCommands::OnSwapChannels() {
    document_.BeginCommand();
    // Passes 0 and 2 where OnSwapChannel passes the selected channel's number and its direction, 0
    // for source or 1 for destination.
    if (VirtualMatrix* vm = SelectedVM()) SwapChannelDefinitions(document_, vm->GetName(), 0, 2);
}

// Deletes the selected channel without a question, unless its VM is a constituent. Both the
// channel and its VM must be found from the selection.
void TreeCommands::OnDeleteChannel() {
    document_.BeginCommand();
    auto* channel = dynamic_cast<VirtualChannel*>(SelectedNode());
    auto* vm = dynamic_cast<VirtualMatrix*>(SelectedGrandparentNode());
    if (channel == nullptr || vm == nullptr || document_.RefuseWhenBusy()) return;
    if (RefusedAsConstituent(*vm)) return;
    // Number and direction are copied out first, so the removal does not depend on the object it
    // destroys. The direction is needed along with the number: source 3 and destination 3 are
    // different channels.
    const std::uint16_t number = channel->GetNumber();
    const bool source = channel->GetDirection() == ChannelDirection::Source;
    RemoveAnnounced(channel->GetId(), [&] {
        if (source) {
            vm->RemoveSourceChannel(number);
        } else {
            vm->RemoveDestinationChannel(number);
        }
    });
}

void TreeCommands::OnSwapChannel() {
    auto* channel = dynamic_cast<VirtualChannel*>(SelectedNode());
    auto* vm = dynamic_cast<VirtualMatrix*>(SelectedGrandparentNode());
    if (channel == nullptr || vm == nullptr) return;
    // The VM is handed over by name, the channel by number and direction.
    SwapChannelDefinitions(document_, vm->GetName(), channel->GetNumber(),
                           channel->GetDirection() == ChannelDirection::Source ? 0 : 1);
}

void TreeCommands::OnModifyLocalPreset() {
    document_.BeginCommand();
    auto* preset = dynamic_cast<LocalPreset*>(SelectedNode());
    auto* vm = dynamic_cast<VirtualMatrix*>(SelectedGrandparentNode());
    if (preset == nullptr || vm == nullptr) return;
    EditLocalPreset(document_, preset->GetName(), vm);
}

void TreeCommands::OnDeleteLocalPreset() {
    document_.BeginCommand();
    auto* preset = dynamic_cast<LocalPreset*>(SelectedNode());
    auto* vm = dynamic_cast<VirtualMatrix*>(SelectedGrandparentNode());
    if (preset == nullptr || vm == nullptr || document_.RefuseWhenBusy()) return;
    Question question;
    // For a preset named P1 the question reads "Are you sure you want to delete preset P1?".
    question.text = tt::kConfirmDeletePresetPrefix + preset->GetName() + tt::kConfirmDeletePresetSuffix;
    question.icon = PromptIcon::None;
    if (document_.App().Prompt().Ask(question) != PromptAnswer::Yes) return;
    // The model removes a preset by its number, while the hint names it by its node id, so both
    // are read before the preset goes. The lambda may capture the local by reference because
    // RemoveAnnounced runs it before returning.
    const std::int32_t number = preset->GetNumber();
    RemoveAnnounced(preset->GetId(), [&] { vm->RemoveLocalPreset(number); });
}

}  // namespace qv::ui
