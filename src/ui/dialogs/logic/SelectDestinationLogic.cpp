/*
 * Lets a monitoring device be pointed at one destination channel of one virtual matrix. Opening
 * collects the model's VMs into a sorted vector whose indexes are also the entries of the VM list,
 * then selects the VM the device has now. Choosing a VM refills the destination list, and OnOk
 * turns the two selected entries back into a VM number and a channel number for the device. The
 * vector holds plain pointers to model nodes, so those nodes must outlive the dialog's logic.
 */
#include "ui/dialogs/logic/SelectDestinationLogic.h"

#include <algorithm>

#include "model/ConfigNode.h"
#include "model/IVirtualMatrix.h"
#include "model/ZoMonitor.h"
#include "modelaccess/AbstractZoModel.h"
#include "ui/dialogs/logic/ControllerDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// The pattern with its "%d" replaced by the number.
std::string WithNumber(std::string pattern, std::int32_t number) {
    const std::size_t at = pattern.find("%d");
    if (at != std::string::npos) pattern.replace(at, 2, std::to_string(number));
    return pattern;
}

}  // namespace

// A node that is no ZoMonitor leaves device_ null. OnInitDialog then ends before vms_ is filled,
// which also keeps FillDestinations from being reached with a null device.
SelectDestinationLogic::SelectDestinationLogic(const AbstractZoModel* model, ConfigNode& device,
                                               bool names)
    : model_(model), device_(dynamic_cast<ZoMonitor*>(&device)), names_(names) {
    state_[kFinish].text = T::kFinishButton;
}

SelectDestinationLogic::Opening SelectDestinationLogic::OnInitDialog() {
    // Only a monitoring device has a destination to choose.
    if (model_ == nullptr || device_ == nullptr) return {};
    const std::int32_t monitored = device_->GetTargetVM();

    NodeList nodes;
    model_->GetNodesByType(ConfigNodeType_VirtualMatrix, nodes);
    for (const ConfigNode* node : nodes) {
        const auto* vm = dynamic_cast<const IVirtualMatrix*>(node);
        if (vm == nullptr) continue;
        // Insertion at the lower bound keeps the vector sorted, and of two VMs with the same
        // number the first one met stays. Numbers arriving as 3, 1, 3 give 1, 3.
        const auto at = std::lower_bound(
            vms_.begin(), vms_.end(), vm->GetNumber(),
            [](const IVirtualMatrix* held, std::uint16_t number) { return held->GetNumber() < number; });
        if (at != vms_.end() && (*at)->GetNumber() == vm->GetNumber()) continue;
        vms_.insert(at, vm);
    }
    ControlState& list = state_[kVMs];
    for (const IVirtualMatrix* vm : vms_) {
        list.rows.push_back(names_ ? vm->GetName() : WithNumber(T::kVMNumbered, vm->GetNumber()));
    }
    if (vms_.empty()) return {false, T::kNoVirtualMatricesInModel};

    // Here and for an undefined VM the list shows a text without a selection, so OnOk refuses
    // until a VM is chosen.
    if (monitored == kNoVM) {
        list.text = T::kUnconfigured;
        list.selection = -1;
        return {true, {}};
    }
    const auto found = std::find_if(vms_.begin(), vms_.end(), [&](const IVirtualMatrix* vm) {
        return vm->GetNumber() == monitored;
    });
    if (found == vms_.end()) {
        list.text = WithNumber(T::kUndefinedVM, monitored);
        list.selection = -1;
        return {true, {}};
    }
    // Going through the same handler as a click fills the destinations and sets the Finish button
    // as well.
    OnSelectVM(static_cast<int>(found - vms_.begin()));
    return {true, {}};
}

void SelectDestinationLogic::FillDestinations(const IVirtualMatrix& vm) {
    ControlState& list = state_[kDestinations];
    list.rows.clear();
    const std::uint16_t count = vm.GetDestinationChannelCount();
    // The test for 0 ends the loop when count is 65535, where the 16-bit n wraps around instead of
    // exceeding count.
    for (std::uint16_t n = 1; n <= count && n != 0; ++n) {
        list.rows.push_back(names_ ? vm.GetDestinationChannelName(n)
                                   : WithNumber(T::kDestinationNumbered, n));
    }
    // The device's destination, when this VM has such a channel.
    const std::int32_t entry = device_->GetTargetDestination() - 1;
    // Channel numbers start at 1 and entries at 0: destination 5 selects entry 4, provided the VM
    // has at least five channels. The device's number is tried on whichever VM is shown, not just
    // on the monitored one.
    list.selection = entry >= 0 && entry < static_cast<std::int32_t>(list.rows.size()) ? entry : -1;
}

void SelectDestinationLogic::OnSelectVM(int entry) {
    if (vms_.empty() || entry < 0 || entry >= static_cast<int>(vms_.size())) return;
    ControlState& list = state_[kVMs];
    list.selection = entry;
    // Removes the text that opening may have set for an unconfigured or undefined VM.
    list.text.clear();
    const IVirtualMatrix& vm = *vms_[static_cast<std::size_t>(entry)];
    ControlState& destinations = state_[kDestinations];
    const bool any = vm.GetDestinationChannelCount() > 0;
    destinations.enabled = any;
    state_[kFinish].enabled = any;
    if (any) {
        FillDestinations(vm);
    } else {
        // This row is a notice and not a channel. The list is disabled, and OnOk tests that, so
        // selection 0 is not taken for destination 1.
        destinations.rows = {T::kNoDestinationsDefined};
        destinations.selection = 0;
    }
}

void SelectDestinationLogic::OnSelectDestination(int entry) {
    ControlState& list = state_[kDestinations];
    list.selection = entry >= 0 && entry < static_cast<int>(list.rows.size()) ? entry : -1;
}

std::optional<ControllerDialogRefusal> SelectDestinationLogic::OnOk() {
    const ControlState* vms = state_.Find(kVMs);
    const ControlState* destinations = state_.Find(kDestinations);
    const bool chosen = device_ != nullptr && vms != nullptr && vms->selection >= 0 &&
                        vms->selection < static_cast<int>(vms_.size()) && destinations != nullptr &&
                        destinations->enabled && destinations->selection >= 0;
    if (!chosen) return ControllerDialogRefusal{T::kSelectValidVM, T::kMonitorHelpTip};
    const IVirtualMatrix& vm = *vms_[static_cast<std::size_t>(vms->selection)];
    // The device may refuse (a key panel without single bus, a single-bus
    // controller in preset mode): it keeps what it had and the dialog stays.
    if (!device_->SetMonitorDestination(destinations->selection + 1, vm.GetNumber())) {
        return ControllerDialogRefusal{T::kDestinationRefused, T::kMonitorHelpTip};
    }
    return std::nullopt;
}

}  // namespace qv::ui
