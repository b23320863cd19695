/*
 * Pairs temporary signal names with standard ones and applies the pairs to the model on request.
 * The selected VM name works as a prefix filter: Refill rebuilds both lists from the catalogue,
 * leaves out what pairs_ already covers, and UpdateState copies the result into the control state.
 * OnRename moves one row from each list into pairs_; when a VM has no temporary names left it is
 * dropped and the next one is shown, until none remains. pairs_ is the record of the work that
 * Apply finally carries out.
 */
#include "ui/dialogs/logic/MergeSignalDialogLogic.h"

#include <algorithm>
#include <mutex>

#include "app/ZoDocument.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/dialogs/logic/SignalNamesTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

bool BeginsWith(const std::string& name, const std::string& prefix) {
    // A name shorter than the prefix does not match, while an empty prefix matches every name.
    return name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

MergeSignalDialogLogic::MergeSignalDialogLogic(SignalCatalogue& catalogue,
                                               std::string givenName)
    : catalogue_(catalogue) {
    catalogue_.GetModelVirtualMatrixNames(vmNames_);
    if (!vmNames_.empty()) {
        // The first VM is the fallback when no name matches. The search runs backwards, so with
        // "Aux" before "Aux50" a given name containing "Aux50" selects the later entry, although
        // "Aux" occurs in it as well.
        selected_ = 0;
        // The last VM whose name occurs anywhere in the given name.
        for (std::size_t i = vmNames_.size(); i-- > 0;) {
            if (givenName.find(vmNames_[i]) != std::string::npos) {
                selected_ = static_cast<int>(i);
                break;
            }
        }
    }
    Refill();
}

std::vector<std::string> MergeSignalDialogLogic::StandardNames() const {
    std::vector<std::string> names;
    for (const StandardRow& row : standard_) names.push_back(row.name);
    return names;
}

bool MergeSignalDialogLogic::IsConverted(const std::string& temporary) const {
    return std::any_of(pairs_.begin(), pairs_.end(),
                       [&](const Pair& pair) { return pair.temporary == temporary; });
}

void MergeSignalDialogLogic::Refill() {
    // Without a selected VM the prefix is empty, and every temporary name not yet converted is
    // listed.
    const std::string prefix =
        selected_ >= 0 ? vmNames_[static_cast<std::size_t>(selected_)] : std::string();
    temporary_.clear();
    standard_.clear();
    std::vector<std::string> names;
    catalogue_.GetTemporarySignalNames(names);
    for (const std::string& name : names) {
        if (BeginsWith(name, prefix) && !IsConverted(name)) temporary_.push_back(name);
    }
    names.clear();
    catalogue_.GetStandardSignalNames(names);
    for (const std::string& name : names) {
        // A standard name paired under this VM is not offered again here.
        const bool paired = std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& pair) {
            // The pair counts only under its own VM: after S was paired with "A_x", S is missing
            // under "A" but still offered under "B", where it can replace another temporary
            // signal.
            return pair.standard == name && BeginsWith(pair.temporary, prefix);
        });
        if (paired) continue;
        standard_.push_back({name, catalogue_.GetSignalTypeText(name), catalogue_.GetSignalInfo(name)});
    }
    UpdateState();
}

void MergeSignalDialogLogic::UpdateState() {
    // Copies the members into the controls, so it has to run after every change to the lists, the
    // selection or finished_. The final list shows the pairs of all VMs, not just the selected
    // one.
    ControlState& combo = state_[kVMCombo];
    combo.rows = vmNames_;
    combo.selection = selected_;
    combo.enabled = !finished_;
    state_[kRename].enabled = !finished_;
    state_[kTemporaryList].rows = temporary_;
    state_[kStandardList].rows = StandardNames();
    std::vector<std::string> finals;
    for (const Pair& pair : pairs_) finals.push_back(pair.standard);
    state_[kFinalList].rows = std::move(finals);
}

void MergeSignalDialogLogic::OnVMSelected(int index) {
    if (finished_ || index < 0 || index >= static_cast<int>(vmNames_.size())) return;
    selected_ = index;
    Refill();
}

std::optional<std::string> MergeSignalDialogLogic::OnRename(std::optional<int> standardRow,
                                                            std::optional<int> temporaryRow) {
    if (finished_) return std::nullopt;
    const auto valid = [](const std::optional<int>& row, std::size_t size) {
        // A missing row, a negative one and one past the end are all refused alike.
        return row && *row >= 0 && static_cast<std::size_t>(*row) < size;
    };
    if (!valid(standardRow, standard_.size()) || !valid(temporaryRow, temporary_.size())) {
        return std::string(T::kSelectFromBothLists);
    }
    const auto standardAt = standard_.begin() + *standardRow;
    const auto temporaryAt = temporary_.begin() + *temporaryRow;
    // The names are copied into the pair before the rows are erased, because erasing invalidates
    // the iterators they are read through.
    pairs_.push_back({standardAt->name, *temporaryAt});
    standard_.erase(standardAt);
    temporary_.erase(temporaryAt);

    std::optional<std::string> message;
    // Every temporary signal listed for this VM is converted: the VM goes.
    bool drop = temporary_.empty();
    while (drop) {
        // After the erase, selected_ already points at the VM that followed. The modulo below
        // wraps past the end: dropping index 2 of three gives 2 % 2 = 0, while dropping index 1
        // gives 1 % 2 = 1, the former third VM. Each further pass removes one name, so the loop
        // ends.
        if (selected_ >= 0) vmNames_.erase(vmNames_.begin() + selected_);
        if (vmNames_.empty()) {
            selected_ = -1;
            finished_ = true;
            message = T::kAllTempSignalsRenamed;
            break;
        }
        selected_ = std::max(selected_, 0) % static_cast<int>(vmNames_.size());
        Refill();
        // The next VM's signals may all have been converted under a VM whose
        // name begins its own ("Aux" lists the signals of "Aux50"): it goes too.
        drop = temporary_.empty() && HasConvertedSignals(vmNames_[static_cast<std::size_t>(selected_)]);
    }
    // Needed even after the loop, since the last VM leaves by break without a Refill, and an
    // ordinary rename never enters the loop.
    UpdateState();
    return message;
}

bool MergeSignalDialogLogic::HasConvertedSignals(const std::string& prefix) const {
    return std::any_of(pairs_.begin(), pairs_.end(),
                       [&](const Pair& pair) { return BeginsWith(pair.temporary, prefix); });
}

bool MergeSignalDialogLogic::Apply(ZoDocument& document) const {
    if (pairs_.empty()) return false;
    // Asked before the lock is taken, so that a busy model leads to a refusal instead of a wait.
    // With no pairs the question is not even put.
    if (document.RefuseWhenBusy()) return false;
    // One operation on the model: no worker can take it meanwhile.
    const std::lock_guard<CriticalSection> lock(document.GetModelLock());
    std::vector<std::string> converted;
    // One standard signal may replace several temporary ones: one pair at a time.
    for (const Pair& pair : pairs_) {
        catalogue_.SubstituteSignals({{pair.standard, pair.temporary}});
        converted.push_back(pair.temporary);
    }
    // Removal waits until every substitution is through, so no temporary name leaves the catalogue
    // while a pair still has to be processed.
    catalogue_.RemoveTemporarySignals(converted);
    document.SetModifiedFlag(true);
    return true;
}

}  // namespace qv::ui
