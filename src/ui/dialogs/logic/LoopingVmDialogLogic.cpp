/*
 * Two lists drive the dialog: the add and remove handlers move VM indexes between the available
 * list and support_, and Refresh derives the buttons and the two height texts from them. The order
 * of support_ matters, since Constituents hands it on as it stands. Every handler reads the fields
 * first, so nothing moves while they are invalid.
 */
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"

#include <fmt/format.h>

#include <cstdint>
#include <utility>

#include "ui/dialogs/logic/MetaVmDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

LoopingVmDialogLogic::LoopingVmDialogLogic(std::vector<MetaVmEntry> vms, Services services)
    : MetaVmDialogLogic(std::move(vms), std::move(services), kAvailable, T::kAprDefaultName,
                        T::kAprDescription) {
    // This must run here: during the base constructor a virtual call would not reach this
    // override. With support_ still empty it shows 0 and 0 and disables OK.
    Refresh();
}

std::vector<std::vector<std::string>> LoopingVmDialogLogic::Rows(int list) const {
    if (list == kSupport) return IndexedRows(support_);
    return MetaVmDialogLogic::Rows(list);
}

void LoopingVmDialogLogic::OnAddSupport() {
    if (!ReadFields() || !State().Find(kAddSupport)->enabled) return;
    const std::vector<std::size_t> taken = TakeSelected(kAvailable, available_);
    support_.insert(support_.end(), taken.begin(), taken.end());
    AfterAction();
}

void LoopingVmDialogLogic::OnRemove() {
    if (!ReadFields() || !State().Find(kRemove)->enabled) return;
    ReturnToAvailable(TakeSelected(kSupport, support_));
    AfterAction();
}

void LoopingVmDialogLogic::Refresh() {
    state_[kAddSupport].enabled = SelectedCount(kAvailable) >= 1;
    state_[kRemove].enabled = SelectedCount(kSupport) >= 1;
    state_[kOk].enabled = support_.size() >= 2;
    // Every support VM routes the same sources: the system has as many as
    // the smallest VM that has any; the outputs add up.
    std::uint16_t input = 0;
    // Input heights 0, 64 and 32 give 32, as the zero is skipped; output heights 32, 32 and 64
    // give 128.
    std::int64_t output = 0;
    for (const std::size_t i : support_) {
        const std::uint16_t height = Vm(i).inputHeight;
        if (height != 0 && (input == 0 || height < input)) input = height;
        output += Vm(i).outputHeight;
    }
    state_[kInputHeight].text = std::to_string(input);
    state_[kOutputHeight].text = std::to_string(output);
}

bool LoopingVmDialogLogic::RefusesConstituents(const std::vector<std::size_t>& constituents) {
    const auto shared = SharedEnclosure(constituents);
    if (!shared) return false;
    Warn(std::string(T::kMetaSharedEnclosure) + "\n" +
         fmt::format(fmt::runtime(T::kMetaSharedPair), RoleOf(constituents, shared->first),
                     RoleOf(constituents, shared->second)) +
         StandInsText(constituents));
    return true;
}

}  // namespace qv::ui
