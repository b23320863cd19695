/*
 * Moves VMs, held as indices, between the available list, the pre-stages and the final-stage slot.
 * A handler takes the selected rows out of their list, and the adding ones then run a check whose
 * refusal sends the VMs back to the available list. Both checks share the trunk capacity and the
 * final stage's input height, where 0 means not fixed yet. A handler that gets past its field and
 * button tests ends in AfterAction(), so button states and dimensions follow the lists.
 */
#include "ui/dialogs/logic/MsrVmDialogLogic.h"

#include <utility>

#include "ui/dialogs/logic/MetaVmDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

MsrVmDialogLogic::MsrVmDialogLogic(std::vector<MetaVmEntry> vms, Services services)
    : MetaVmDialogLogic(std::move(vms), std::move(services), kAvailable, T::kDsrDefaultName,
                        T::kDsrDescription) {
    // Called here because a virtual call in the base constructor would not reach this class yet.
    // It sets the button states the handlers test.
    Refresh();
}

std::vector<std::vector<std::string>> MsrVmDialogLogic::Rows(int list) const {
    if (list == kPreStages) return IndexedRows(preStages_);
    if (list == kFinalStage) {
        std::vector<std::vector<std::string>> rows;
        for (const std::size_t i : finalStage_) {
            rows.push_back({std::to_string(Vm(i).number), Vm(i).name});
        }
        return rows;
    }
    return MetaVmDialogLogic::Rows(list);
}

std::string MsrVmDialogLogic::CheckPreStages(const std::vector<std::size_t>& taken) {
    bool fixedHere = false;
    std::size_t passed = 0;
    for (const std::size_t i : taken) {
        const MetaVmEntry& vm = Vm(i);
        if (trunk_ == 0) {
            // The first VM fixes the capacity and needs no test.
            trunk_ = vm.outputHeight;
            // Remembers that the capacity comes from this very batch, so a later mismatch clears
            // it again and blames the batch, not an earlier choice.
            fixedHere = true;
            ++passed;
            continue;
        }
        if (vm.outputHeight != trunk_) {
            if (fixedHere) {
                trunk_ = 0;
                return T::kDsrUnequalOutputHeights;
            }
            return T::kDsrOutputHeightPrefix + vm.name + T::kDsrOutputHeightMiddle +
                   std::to_string(trunk_) + T::kDsrPreStageOutputSuffix;
        }
        // Counts the pre-stages held, those of this batch that passed, and this one. With a trunk
        // of 32, three held and a final stage of 128 inputs, the first new VM fits (4 * 32 = 128)
        // and a second does not (160).
        if (finalCapacity_ != 0 &&
            (preStages_.size() + passed + 1) * trunk_ > finalCapacity_) {
            return T::kDsrSurpassPrefix + vm.name + T::kDsrSurpassSuffix;
        }
        ++passed;
    }
    return {};
}

std::string MsrVmDialogLogic::CheckFinalStage(std::size_t i) {
    const MetaVmEntry& vm = Vm(i);
    // Without a capacity this VM sets it and so passes the next test; the caller clears it again
    // on a refusal.
    if (trunk_ == 0) trunk_ = vm.outputHeight;
    if (vm.outputHeight != trunk_) {
        return T::kDsrOutputHeightPrefix + vm.name + T::kDsrOutputHeightMiddle +
               std::to_string(trunk_) + T::kDsrFinalStageOutputSuffix;
    }
    // Three pre-stages with a trunk of 32 need 96 inputs, so a final stage with 64 is refused and
    // the message ends in 96.
    const std::size_t needed = preStages_.size() * trunk_;
    if (vm.inputHeight < needed) {
        return T::kDsrInputHeightPrefix + vm.name + T::kDsrInputHeightSuffix +
               std::to_string(needed);
    }
    return {};
}

void MsrVmDialogLogic::OnAddPreStage() {
    if (!ReadFields() || !State().Find(kAddPreStage)->enabled) return;
    const std::vector<std::size_t> taken = TakeSelected(kAvailable, available_);
    // All or nothing: one refused VM sends the whole batch back.
    if (const std::string refusal = CheckPreStages(taken); !refusal.empty()) {
        ReturnToAvailable(taken);
        Warn(refusal);
    } else {
        preStages_.insert(preStages_.end(), taken.begin(), taken.end());
    }
    AfterAction();
}

void MsrVmDialogLogic::OnAddFinalStage() {
    if (!ReadFields() || !State().Find(kAddFinalStage)->enabled) return;
    const std::vector<std::size_t> taken = TakeSelected(kAvailable, available_);
    if (taken.size() != 1) {
        ReturnToAvailable(taken);
        AfterAction();
        return;
    }
    // Read before the check, which may set the capacity itself.
    const bool wasFixed = trunk_ != 0;
    if (const std::string refusal = CheckFinalStage(taken.front()); !refusal.empty()) {
        // A capacity this VM fixed goes with it.
        if (!wasFixed) trunk_ = 0;
        ReturnToAvailable(taken);
        Warn(refusal);
    } else {
        finalStage_ = taken;
        finalCapacity_ = Vm(taken.front()).inputHeight;
    }
    AfterAction();
}

void MsrVmDialogLogic::OnRemove() {
    if (!ReadFields() || !State().Find(kRemove)->enabled) return;
    std::vector<std::size_t> taken = TakeSelected(kPreStages, preStages_);
    for (const std::size_t i : TakeSelected(kFinalStage, finalStage_)) taken.push_back(i);
    // The capacity of a removed final stage must not limit later pre-stages.
    if (finalStage_.empty()) finalCapacity_ = 0;
    ReturnToAvailable(taken);
    // The trunk stays fixed while a VM remains in either list, since later ones must still match
    // it.
    if (preStages_.empty() && finalStage_.empty()) trunk_ = 0;
    AfterAction();
}

std::vector<std::size_t> MsrVmDialogLogic::Constituents() const {
    std::vector<std::size_t> roles = finalStage_;
    roles.insert(roles.end(), preStages_.begin(), preStages_.end());
    return roles;
}

void MsrVmDialogLogic::Refresh() {
    const std::size_t availableSelected = SelectedCount(kAvailable);
    state_[kAddPreStage].enabled = availableSelected >= 1;
    state_[kAddFinalStage].enabled = availableSelected == 1 && finalStage_.empty();
    state_[kRemove].enabled = SelectedCount(kPreStages) + SelectedCount(kFinalStage) >= 1;
    state_[kOk].enabled = !preStages_.empty() && finalStage_.size() == 1;

    std::int64_t input = 0;
    std::int64_t output = 0;
    for (const std::size_t i : preStages_) input += Vm(i).inputHeight;
    if (!finalStage_.empty()) {
        const MetaVmEntry& last = Vm(finalStage_.front());
        output = last.outputHeight;
        // Each pre-stage takes up a trunk's worth of final-stage inputs, and the rest stay system
        // inputs. Two pre-stages of 64 x 32 before a 128 x 32 final stage give 128 + 128 - 2 * 32
        // = 192.
        input += last.inputHeight -
                 static_cast<std::int64_t>(preStages_.size()) * last.outputHeight;
    }
    state_[kInputHeight].text = std::to_string(input);
    state_[kOutputHeight].text = std::to_string(output);
}

}  // namespace qv::ui
