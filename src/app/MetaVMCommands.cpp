#include "app/MetaVMCommands.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/AppPorts.h"
#include "app/HardwareCommands.h"
#include "app/VirtualMatrixTexts.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "model/LocalPreset.h"
#include "model/MetaVM.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// After a meta-VM dialog ended with OK: the new meta VM names its
// constituents' channels after their roles and the trees are rebuilt; id 0
// means the dialog made none.
void FinishMetaVM(ZoDocument& document, std::uint32_t id, const char* failureText) {
    if (id == 0) {
        document.App().Prompt().Message(failureText, PromptIcon::None);
        return;
    }
    if (auto* meta = dynamic_cast<MetaVM*>(document.GetModel().GetNode(id))) {
        meta->ApplyDefaultChannelNames(false);
    }
    WaitCursor wait(document.App().Frame());
    document.UpdateAllViews(nullptr);
    document.SetModifiedFlag(true);
}

bool Holds(const VirtualMatrix& vm, std::uint32_t nodeId) {
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : vm.GetChannels(direction)) {
            if (channel->GetId() == nodeId) return true;
        }
    }
    for (const auto& preset : vm.GetLocalPresets()) {
        if (preset->GetId() == nodeId) return true;
    }
    return false;
}

// The VM of the virtual-matrix tree's selection (ZoDocument::FindSelectedNode):
// the VM that holds a selected channel or local preset, or the selected VM
// itself; none for any other selection and while the tree selects no node.
// A selection whose key names no node throws the look-up's error.
VirtualMatrix* SelectedVirtualMatrix(ZoDocument& document) {
    ConfigNode* selected = document.LookupSelectedNode();
    if (selected == nullptr) return nullptr;
    const ConfigNodeType type = selected->GetNodeType();
    const std::uint32_t key = selected->GetId();
    if (type == ConfigNodeType_VirtualChannel || type == ConfigNodeType_LocalPreset) {
        std::vector<ConfigNode*> vms;
        document.GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
        for (ConfigNode* node : vms) {
            auto* vm = dynamic_cast<VirtualMatrix*>(node);
            if (vm != nullptr && Holds(*vm, key)) return vm;
        }
        return nullptr;
    }
    return dynamic_cast<VirtualMatrix*>(selected);
}

}  // namespace

void AddDSRVM(ZoDocument& document) {
    if (document.RefuseWhenBusy()) return;
    TabForDialog tab(document, ZoDocument::kVirtualMatrixTab, ZoViewHintKind::SelectByName);
    NodeList vms;
    document.GetModel().GetNodesByRootKind(ZoCoreRootNode_VirtualMatrix, vms);
    BuildDecorator builder(document.GetModel());
    const std::set<std::uint16_t> numbers = UsedVMNumbers(document);
    const std::optional<std::uint32_t> id = AskGuarded(
        document, [&] { return document.App().Dialogs().CreateDSRVM(vms, builder, numbers); });
    if (!id) return;
    tab.Keep();
    FinishMetaVM(document, *id, VMText::kUnableToCreateDSR);
}

void AddAPRVM(ZoDocument& document) {
    if (document.RefuseWhenBusy()) return;
    TabForDialog tab(document, ZoDocument::kVirtualMatrixTab, ZoViewHintKind::SelectByName);
    NodeList vms;
    document.GetModel().GetNodesByRootKind(ZoCoreRootNode_VirtualMatrix, vms);
    NodeList candidates;
    for (ConfigNode* node : vms) {
        const auto* vm = dynamic_cast<const IVirtualMatrix*>(node);
        if (vm != nullptr && vm->GetParticipantCount() == 1) candidates.push_back(node);
    }
    if (candidates.size() < 2) {
        document.App().Prompt().Message(VMText::kLoopingNeedsTwoVMs, PromptIcon::None);
        return;
    }
    BuildDecorator builder(document.GetModel());
    const std::set<std::uint16_t> numbers = UsedVMNumbers(document);
    const std::optional<std::uint32_t> id = AskGuarded(document, [&] {
        return document.App().Dialogs().CreateAPRVM(candidates, builder, numbers);
    });
    if (!id) return;
    tab.Keep();
    FinishMetaVM(document, *id, VMText::kUnableToCreateLooping);
}

void DefineVMBreakaways(ZoDocument& document, VirtualMatrix* vm) {
    if (document.RefuseWhenBusy()) return;
    if (vm == nullptr) {
        try {
            vm = SelectedVirtualMatrix(document);
        } catch (const QvError& e) {
            document.App().Prompt().Message(e.GetText(), PromptIcon::None);
            return;
        }
    }
    // Meta VMs take part: a breakaway may not take a meta VM's number either.
    const std::set<std::uint16_t> numbers = UsedVMNumbers(document);
    std::vector<std::unique_ptr<VirtualMatrix>> made;
    const int answer = document.DoModalGuarded([&] {
        return document.App().Dialogs().DefineBreakaways(document.GetModel(), vm, numbers, made)
                   ? ZoDocument::kModalOk
                   : ZoDocument::kModalCancel;
    });
    // Breakaways made by a dialog that did not end with OK are dropped; so
    // are all of them when they would put an enclosure in more VMs than its
    // device can list.
    if (answer != ZoDocument::kModalOk) return;
    std::vector<VMPlacement> placements;
    for (const std::unique_ptr<VirtualMatrix>& breakaway : made) {
        if (breakaway) placements.push_back(PlacementOf(*breakaway));
    }
    if (const std::string refusal = EnclosureVMListRefusal(document.GetModel(), placements); !refusal.empty()) {
        document.App().Prompt().Message(refusal, PromptIcon::Warning);
        return;
    }
    BuildDecorator builder(document.GetModel());
    for (std::unique_ptr<VirtualMatrix>& breakaway : made) {
        ConfigNode* added = builder.AddNode(std::move(breakaway));
        if (added == nullptr) continue;
        document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeAdded, added->GetId()));
        document.SetModifiedFlag(true);
    }
}

void ManageLocalPresets(ZoDocument& document, VirtualMatrix* vm) {
    if (vm == nullptr || document.RefuseWhenBusy()) return;
    LocalPresetDecorator decorator(document.GetModel(), *vm);
    PresetManagerResult result;
    document.DoModalGuarded([&] {
        result = document.App().Dialogs().ManageLocalPresets(decorator);
        return result.ok ? ZoDocument::kModalOk : ZoDocument::kModalCancel;
    });
    // The manager writes every change into the VM at once, so a change
    // counts however the manager ended.
    if (!result.changed) return;
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::VirtualMatrixChanged, vm->GetId()));
    document.SetModifiedFlag(true);
}

void EditLocalPreset(ZoDocument& document, const std::string& presetName, VirtualMatrix* vm) {
    if (vm == nullptr || document.RefuseWhenBusy()) return;
    LocalPresetDecorator decorator(document.GetModel(), *vm);
    // Without the working copy there is nothing to edit or commit.
    if (!decorator.SelectPreset(presetName)) return;
    const int answer = document.DoModalGuarded([&] {
        return document.App().Dialogs().ModifyLocalPreset(decorator, presetName)
                   ? ZoDocument::kModalOk
                   : ZoDocument::kModalCancel;
    });
    if (answer != ZoDocument::kModalOk || !decorator.CommitPreset()) return;
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::VirtualMatrixChanged, vm->GetId()));
    document.SetModifiedFlag(true);
}

std::set<std::uint16_t> UsedVMNumbers(ZoDocument& document) {
    return UsedVMNumbers(document.GetModel());
}

std::set<std::uint16_t> UsedVMNumbers(const AbstractZoModel& model) {
    std::set<std::uint16_t> numbers;
    for (const ConfigNodeType type :
         {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        std::vector<ConfigNode*> nodes;
        model.GetNodesByType(type, nodes);
        for (ConfigNode* node : nodes) {
            if (const auto* each = dynamic_cast<const IVirtualMatrix*>(node)) {
                numbers.insert(each->GetNumber());
            }
        }
    }
    return numbers;
}

}  // namespace qv
