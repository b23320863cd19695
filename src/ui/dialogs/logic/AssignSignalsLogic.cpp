/*
 * Runs the choice of a virtual matrix's name, number, sync flag and signals without touching the
 * model. The constructor copies the caller's fields into members, the handlers change those
 * members, and OnOk checks them and writes them back. The available list is derived data: Refill
 * rebuilds it from the catalogue, the current tab, the strict flag and the assigned rows.
 * WriteState then copies the members into the control states, so a handler that changes either
 * list calls Refill first and WriteState second.
 */
#include "ui/dialogs/logic/AssignSignalsLogic.h"

#include <algorithm>

#include "app/AppPorts.h"
#include "foundation/TextHelpers.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Matrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/RowSelection.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/dialogs/logic/VMSignalDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// The text with its "%d" replaced by the number.
std::string WithNumber(std::string text, std::size_t number) {
    // Only the first "%d" is replaced, and a text without one comes back unchanged. "Number %d"
    // with 12 becomes "Number 12".
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

}  // namespace

// Wraps the matrices in a callable that asks each one until the first says yes. The vector is
// captured by value, so the caller's list may go away, but the Matrix objects themselves must live
// as long as the callable is used. Null entries count as not supporting the type.
AssignSignalsLogic::TypeSupport AssignSignalsLogic::MatricesSupport(
    const std::vector<Matrix*>& matrices) {
    return [matrices](ConnectorSignalType type, bool strict) {
        return std::any_of(matrices.begin(), matrices.end(), [&](const Matrix* matrix) {
            return matrix != nullptr && matrix->SupportsSignalType(type, strict);
        });
    };
}

// Delegates to the constructor below with the shared catalogue, while the other overload lets a
// caller supply its own. The catalogue is held by reference and must outlive the dialog logic.
AssignSignalsLogic::AssignSignalsLogic(AssignSignalsFields& fields, TypeSupport support,
                                       IPrompt& prompt)
    : AssignSignalsLogic(fields, std::move(support), prompt, SignalCatalogue::Instance()) {}

AssignSignalsLogic::AssignSignalsLogic(AssignSignalsFields& fields, TypeSupport support,
                                       IPrompt& prompt, const SignalCatalogue& catalogue)
    : fields_(fields),
      support_(std::move(support)),
      prompt_(prompt),
      catalogue_(catalogue),
      name_(fields.name),
      number_(fields.number),
      sync_(fields.sync),
      strict_(fields.strictMatching),
      specifyMatrices_(fields.specifyMatrices) {
    state_[kSelectIcon].visible = false;
    state_[kSelectIcon].text = T::kSelectIcon;
    // Any name other than the placeholder marks an existing VM. nameLocked_ then stops assigned
    // aggregates from extending the name, and existingName_ disables the field and makes
    // OnNameEdited ignore input.
    if (name_ != T::kNoVMName) {
        nameLocked_ = true;
        existingName_ = true;
    }
    state_[kNumber].text = DecimalString(static_cast<std::int32_t>(number_));
    // The assigned rows must be in place before the first Refill, because Refill leaves out
    // signals that are already assigned.
    for (const std::string& signalName : fields.signalNames) {
        assigned_.push_back({signalName, TypeTextOf(signalName)});
    }
    catalogue_.GetStandardSignalNames(standardNames_);
    catalogue_.GetAggregateNames(aggregateNames_);
    tab_ = kAggregatesTab;
    Refill();
    // When no aggregate can be offered, the dialog opens on the standard signals, and it stays
    // there even if that list is empty too.
    if (available_.empty()) {
        tab_ = kStandardTab;
        Refill();
    }
    WriteState();
}

std::string AssignSignalsLogic::TypeTextOf(const std::string& signalName) const {
    // Standard signals are searched first, so a temporary signal of the same name is used only
    // when no standard one exists.
    const ZoSignal* signal = catalogue_.FindStandardSignal(signalName);
    if (signal == nullptr) signal = catalogue_.FindTemporarySignal(signalName);
    // A name the catalogue does not hold is shown without a type.
    return signal ? SignalCatalogue::SignalTypeText(signal->GetSignalType()) : std::string();
}

// Answers from the cache when the type has been asked before. The cache is keyed by type alone,
// which holds because strict_ does not change during a Refill; a cache kept longer would give
// stale answers after OnStrictClicked. An empty support_ counts as no support, since calling an
// empty std::function would throw.
bool AssignSignalsLogic::Supported(ConnectorSignalType type,
                                   std::map<ConnectorSignalType, bool>& cache) const {
    const auto known = cache.find(type);
    if (known != cache.end()) return known->second;
    const bool supported = support_ && support_(type, strict_);
    cache.emplace(type, supported);
    return supported;
}

// Ignores case, unlike HasExactly. Refill uses this looser test to hide entries, while the assign
// methods use the exact one to detect duplicates.
bool AssignSignalsLogic::IsAssigned(const std::string& name) const {
    return std::any_of(assigned_.begin(), assigned_.end(),
                       [&](const Row& row) { return EqualsNoCase(row.name, name); });
}

bool AssignSignalsLogic::HasExactly(const std::string& name) const {
    return std::any_of(assigned_.begin(), assigned_.end(),
                       [&](const Row& row) { return row.name == name; });
}

void AssignSignalsLogic::Refill() {
    available_.clear();
    // Each type is put to the matrices once per refill.
    std::map<ConnectorSignalType, bool> cache;
    if (tab_ == kAggregatesTab) {
        for (const std::string& aggregate : aggregateNames_) {
            const std::set<ConnectorSignalType>* types =
                catalogue_.GetAggregateSignalTypes(aggregate);
            if (types == nullptr) continue;
            // One unsupported type is enough to drop the aggregate, as all its members are
            // assigned together.
            const bool allSupported = std::all_of(
                types->begin(), types->end(),
                [&](ConnectorSignalType type) { return Supported(type, cache); });
            if (!allSupported) continue;
            std::vector<std::string> members;
            catalogue_.GetAggregateConstituentNames(aggregate, members);
            // A single assigned member hides the whole aggregate. If an aggregate consists of A, B
            // and C and B is assigned, it returns to the list only after B is removed.
            if (std::any_of(members.begin(), members.end(),
                            [this](const std::string& member) { return IsAssigned(member); })) {
                continue;
            }
            std::string info;
            for (const std::string& member : members) {
                if (!info.empty()) info += T::kMemberSeparator;
                info += member;
            }
            available_.push_back({aggregate, info});
        }
    } else {
        for (const std::string& name : standardNames_) {
            const ZoSignal* signal = catalogue_.FindStandardSignal(name);
            if (signal == nullptr || !Supported(signal->GetSignalType(), cache) ||
                IsAssigned(name)) {
                continue;
            }
            available_.push_back({name, catalogue_.GetSignalTypeText(name)});
        }
    }
}

void AssignSignalsLogic::WriteState() {
    ControlState& name = state_[kName];
    name.text = name_;
    name.maxLength = kMaxNameLength;
    name.enabled = !existingName_;
    state_[kSync].checked = sync_;
    state_[kStrict].checked = strict_;
    state_[kSpecifyMatrices].checked = specifyMatrices_;
    state_[kTabs].selection = tab_;
    ControlState& available = state_[kAvailable];
    available.rows.clear();
    for (const Row& row : available_) available.rows.push_back(row.name);
    // The rows have just been replaced, so an old index could point at a different signal.
    available.selection = -1;
    ControlState& assigned = state_[kAssigned];
    assigned.rows.clear();
    for (const Row& row : assigned_) assigned.rows.push_back(row.name);
    assigned.selection = -1;
}

void AssignSignalsLogic::OnTabChanged(int tab) {
    if (tab != kAggregatesTab && tab != kStandardTab) return;
    tab_ = tab;
    Refill();
    WriteState();
}

// Extends an unlocked name with the aggregate's name and cuts the result to kMaxNameLength.
// Assigning "Video" and then "Audio" to a new VM gives "VideoAudio". Members already in the
// assigned list are skipped, the others are appended in the catalogue's order.
void AssignSignalsLogic::AssignAggregate(const std::string& aggregate, bool& duplicate) {
    if (!nameLocked_) {
        name_ += aggregate;
        name_ = LeftString(name_, kMaxNameLength);
    }
    std::vector<std::string> members;
    catalogue_.GetAggregateConstituentNames(aggregate, members);
    for (const std::string& member : members) {
        // The flag tells of the last member only.
        duplicate = HasExactly(member);
        if (!duplicate) assigned_.push_back({member, TypeTextOf(member)});
    }
}

void AssignSignalsLogic::AssignStandard(const Row& row, bool& duplicate) {
    duplicate = HasExactly(row.name);
    if (!duplicate) assigned_.push_back(row);
}

void AssignSignalsLogic::OnAssign(std::vector<int> selected) {
    selected = SelectedRowsOf(std::move(selected), available_.size());
    if (selected.empty()) return;
    // The placeholder has to go before AssignAggregate appends to the name, or it would become the
    // first part of it. It is put back below if the name is still empty, as after assigning only
    // standard signals to a new VM.
    if (name_ == T::kNoVMName) name_.clear();
    // The rows as they were selected: the list is refilled only at the end.
    const std::vector<Row> rows = available_;
    for (const int index : selected) {
        bool duplicate = false;
        const Row& row = rows[static_cast<std::size_t>(index)];
        if (tab_ == kAggregatesTab) {
            AssignAggregate(row.name, duplicate);
        } else {
            AssignStandard(row, duplicate);
        }
        if (duplicate) prompt_.Message(T::kDuplicateSignals, PromptIcon::None);
    }
    if (name_.empty()) name_ = T::kNoVMName;
    Refill();
    WriteState();
}

void AssignSignalsLogic::OnRemove(std::vector<int> selected) {
    selected = SelectedRowsOf(std::move(selected), assigned_.size());
    if (selected.empty()) return;
    // Highest index first.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        // Erasing from the back keeps the remaining indices valid. With rows 1 and 3 selected, 3
        // goes first; if 1 went first, index 3 would mean the former row 4. This relies on the
        // selection being in ascending order without repeats.
        assigned_.erase(assigned_.begin() + *it);
    }
    Refill();
    WriteState();
}

// Any edit locks the name, even one that empties the field, so later aggregates no longer extend
// it.
void AssignSignalsLogic::OnNameEdited(const std::string& text) {
    if (existingName_) return;
    name_ = text;
    nameLocked_ = true;
    state_[kName].text = name_;
}

void AssignSignalsLogic::OnNumberChanged(const std::string& text) {
    // A digit string beyond 32 bits reads as the largest 32-bit value, so it
    // is refused too and never wraps into an accepted number.
    const std::uint32_t number = ParseDecimal(text);
    // 65535 is the highest number accepted. 65536 is refused with a message, and number_ becomes 0
    // instead of keeping its previous value.
    if (number > kMaxNumber) {
        prompt_.Message(T::kVMNumberTooLarge, PromptIcon::None);
        number_ = 0;
        return;
    }
    number_ = number;
}

void AssignSignalsLogic::OnSyncClicked(bool checked) {
    sync_ = checked;
    state_[kSync].checked = sync_;
}

void AssignSignalsLogic::OnStrictClicked(bool checked) {
    strict_ = checked;
    // The strict flag changes which types the matrices support, so the available list is rebuilt.
    // Signals already assigned stay, even if they would no longer be offered.
    Refill();
    WriteState();
}

void AssignSignalsLogic::OnSpecifyMatricesClicked(bool checked) {
    specifyMatrices_ = checked;
    state_[kSpecifyMatrices].checked = specifyMatrices_;
}

// Runs all checks before the first write to fields_, so a refusal leaves the caller's values as
// they were.
bool AssignSignalsLogic::OnOk() {
    // An existing VM keeps its own name whatever its length: the field is
    // disabled, so a long name must not bar the dialog's other changes.
    if (!existingName_ && name_.size() > kMaxNameLength) {
        prompt_.Message(WithNumber(T::kVMNameTooLong, kMaxNameLength), PromptIcon::Information,
                        T::kAssignSignalsHelpTip);
        return false;
    }
    if (name_ == T::kNoVMName) {
        prompt_.Message(T::kUniqueNameOtherThanPlaceholder, PromptIcon::Information,
                        T::kAssignSignalsHelpTip);
        return false;
    }
    const auto number = static_cast<std::uint16_t>(number_ & kMaxNumber);
    // The VM's own number must not be in usedNumbers, or confirming it unchanged would be refused.
    if (fields_.usedNumbers.count(number) != 0) {
        prompt_.Message(WithNumber(T::kVMNumberInUse, number), PromptIcon::Information,
                        T::kAssignSignalsHelpTip);
        return false;
    }
    fields_.name = name_;
    fields_.number = number;
    fields_.sync = sync_;
    fields_.specifyMatrices = specifyMatrices_;
    // The list is replaced as a whole: names keep the order of the assigned rows, and the type
    // texts are not handed back.
    fields_.signalNames.clear();
    for (const Row& row : assigned_) fields_.signalNames.push_back(row.name);
    return true;
}

}  // namespace qv::ui
