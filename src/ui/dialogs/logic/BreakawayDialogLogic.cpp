/*
 * Runs the breakaway dialog as plain state: signals move between an available and a chosen list,
 * and the chosen ones are cloned out of the current VM into a new breakaway. Both lists borrow the
 * VM's signal pointers, while the created breakaways are owned here until TakeCreated moves them
 * out. Refresh starts each round by refilling the lists and proposing a free number, name and
 * description. OnCreate reads the fields from the stored state, so OnFieldsChanged has to bring in
 * typed text first.
 */
#include "ui/dialogs/logic/BreakawayDialogLogic.h"

#include <algorithm>
#include <utility>

#include "app/HardwareCommands.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ValidationTests.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/dialogs/logic/VMJoinTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// The highest value a 16-bit number can hold. OnCreate checks against it before calling
// NumberTaken, whose cast to 16 bits would otherwise turn 65537 into 1.
constexpr std::int32_t kLargestNumber = 0xFFFF;

std::vector<std::string> Names(const std::vector<ZoSignal*>& signals) {
    std::vector<std::string> names;
    for (const ZoSignal* signal : signals) names.push_back(signal->GetName());
    return names;
}

// Puts the signal where the signal catalogue's order places it.
void Insert(std::vector<ZoSignal*>& list, ZoSignal* signal) {
    // The index is worked out from the names already in the list, so the list must be in catalogue
    // order beforehand. Inserting one signal at a time into an empty list keeps that true.
    const std::size_t at = SignalOrderInsertIndex(Names(list), signal->GetName());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), signal);
}

}  // namespace

BreakawayDialogLogic::BreakawayDialogLogic(VirtualMatrix* vm, std::set<std::uint16_t> usedNumbers,
                                           NameRule isLegalUniqueName)
    : vm_(vm),
      usedNumbers_(std::move(usedNumbers)),
      isLegalUniqueName_(std::move(isLegalUniqueName)) {
    // The current VM's fields are for display only, so they are disabled whether or not there is a
    // VM.
    for (const int id : {kCurrentNumber, kCurrentName, kCurrentDescription}) {
        state_[id].enabled = false;
    }
    state_[kName].maxLength = kMaxName;
    state_[kDescription].maxLength = kMaxDescription;
    if (vm_ != nullptr) {
        state_[kCurrentNumber].text = std::to_string(vm_->GetNumber());
        state_[kCurrentName].text = vm_->GetName();
        state_[kCurrentDescription].text = vm_->GetAbbreviation();
    } else {
        for (const int id : {kNumber, kName, kDescription, kAddSignal, kRemoveSignal}) {
            state_[id].enabled = false;
        }
    }
    // Comes last because it reads the VM and fills the lists. Without a VM it leaves them empty,
    // which also disables the create button.
    Refresh();
}

// Defined here because the header only forward-declares VirtualMatrix, and destroying the owned
// breakaways needs the complete type.
BreakawayDialogLogic::~BreakawayDialogLogic() = default;

std::vector<std::vector<std::string>> BreakawayDialogLogic::CreatedRows() const {
    std::vector<std::vector<std::string>> rows;
    for (const auto& breakaway : created_) {
        std::string signals;
        for (const auto& [signal, matrix] : breakaway->GetSignalMatrixMap()) {
            // The separator goes in front of every signal but the first, so a single signal shows
            // no separator and none trails at the end.
            if (!signals.empty()) signals += T::kJoinSignalSeparator;
            signals += signal->GetName();
        }
        rows.push_back({std::to_string(breakaway->GetNumber()), breakaway->GetName(),
                        breakaway->GetAbbreviation(), signals});
    }
    return rows;
}

// Checks the numbers handed to the constructor and those given out during this run, since creating
// a breakaway does not add its number to the set. The caller must pass a number that fits in 16
// bits.
bool BreakawayDialogLogic::NumberTaken(std::uint32_t number) const {
    if (usedNumbers_.count(static_cast<std::uint16_t>(number)) != 0) return true;
    return std::any_of(created_.begin(), created_.end(),
                       [&](const auto& breakaway) { return breakaway->GetNumber() == number; });
}

// Starts a new round: the chosen signals and typed fields are discarded and every signal of the VM
// is available again. A signal used in one breakaway can therefore be picked for the next one too.
void BreakawayDialogLogic::Refresh() {
    state_[kCreated].rows.clear();
    for (const auto& row : CreatedRows()) state_[kCreated].rows.push_back(row[1]);
    chosen_.clear();
    available_.clear();
    if (vm_ != nullptr) {
        std::uint32_t n = vm_->GetNumber();
        // The search starts above the VM's number and the highest created one. With VM 5, a
        // created breakaway 7 and 8 in use, n starts at 7, 8 is skipped and 9 is proposed, also as
        // the end of the name.
        for (const auto& breakaway : created_) n = std::max<std::uint32_t>(n, breakaway->GetNumber());
        for (const auto& [signal, matrix] : vm_->GetSignalMatrixMap()) Insert(available_, signal);
        do {
            ++n;
        } while (NumberTaken(n));
        state_[kNumber].text = std::to_string(n);
        state_[kName].text = T::kBreakawayNamePrefix + std::to_string(n);
        state_[kDescription].text = T::kBreakawayDescription;
    }
    ShowSignals();
}

void BreakawayDialogLogic::ShowSignals() {
    state_[kAvailable].rows = Names(available_);
    state_[kChosen].rows = Names(chosen_);
    // Rows shift when signals move, so an old selection index could point at a different signal.
    state_[kAvailable].selection = -1;
    state_[kChosen].selection = -1;
    // Only a breakaway with signals can be created.
    state_[kCreate].enabled = !chosen_.empty();
}

void BreakawayDialogLogic::Move(std::vector<ZoSignal*>& from, std::vector<ZoSignal*>& to,
                                std::vector<int> selected) {
    // Duplicate rows are dropped so that no signal is inserted twice: {2, 0, 2} becomes {0, 2}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // The signals are collected before anything is erased, because each erase shifts the later
    // rows and would make the remaining indices wrong. Rows outside the list are ignored.
    std::vector<ZoSignal*> moved;
    for (const int row : selected) {
        if (row >= 0 && static_cast<std::size_t>(row) < from.size()) {
            moved.push_back(from[static_cast<std::size_t>(row)]);
        }
    }
    for (ZoSignal* signal : moved) {
        Insert(to, signal);
        std::erase(from, signal);
    }
}

void BreakawayDialogLogic::OnAddSignals(const std::vector<int>& selected) {
    Move(available_, chosen_, selected);
    ShowSignals();
}

void BreakawayDialogLogic::OnRemoveSignals(const std::vector<int>& selected) {
    Move(chosen_, available_, selected);
    ShowSignals();
}

void BreakawayDialogLogic::OnFieldsChanged(const std::string& number, const std::string& name,
                                           const std::string& description) {
    // The texts are stored unchecked; OnCreate judges them.
    state_[kNumber].text = number;
    state_[kName].text = name;
    state_[kDescription].text = description;
}

std::optional<DialogNotice> BreakawayDialogLogic::OnCreate(const Confirm& confirm) {
    if (vm_ == nullptr || chosen_.empty()) return std::nullopt;
    // The candidate belongs to this call, so every early return below destroys it. Only the move
    // into the created list keeps it.
    std::unique_ptr<VirtualMatrix> candidate = vm_->CloneForSignals(chosen_);
    {
        ExceptionAccumulator accumulator;
        CombinedSignalValidation test(texts::validation::kCombinedSignalTest, nullptr);
        test.CheckVirtualMatrix(*candidate, accumulator);
        // The question is asked only if the test left a message. Cancel resets the whole round,
        // unlike the field refusals below, which leave the selection and the texts alone.
        if (test.HasMessage() && !confirm(test.GetMessage() + T::kBreakawayContinue)) {
            Refresh();
            return std::nullopt;
        }
    }
    const std::int32_t number = LeadingInteger(state_[kNumber].text);
    if (number < 0 || number > kLargestNumber) {
        return DialogNotice{ReadInteger(state_[kNumber].text, 0, kLargestNumber).refusal, {}};
    }
    if (NumberTaken(static_cast<std::uint32_t>(number))) {
        return DialogNotice{VMNumberInUseText(static_cast<std::uint32_t>(number)), {}};
    }
    // These refer to the stored fields, which Refresh overwrites, so the candidate must take its
    // name and description before that call.
    const std::string& name = state_[kName].text;
    const std::string& description = state_[kDescription].text;
    for (const auto& [text, limit] : {std::pair{&name, kMaxName}, {&description, kMaxDescription}}) {
        if (const auto read = ReadText(*text, limit); !read) return DialogNotice{read.refusal, {}};
    }
    const std::string illegal = T::kIllegalCharacters + GetIllegalCharactersText();
    for (const std::string* text : {&name, &description}) {
        if (auto refusal = TypedNameRefusal(*text, illegal)) return DialogNotice{*refusal, {}};
    }
    const bool madeEarlier =
        std::any_of(created_.begin(), created_.end(),
                    [&](const auto& breakaway) { return breakaway->GetName() == name; });
    // An empty name is refused before the rule is called. Names made in this run are compared
    // separately from the rule supplied by the caller.
    if (name.empty() || madeEarlier || !isLegalUniqueName_(name)) {
        return DialogNotice{T::kDuplicateOrInvalidName, {}};
    }
    candidate->SetNumber(static_cast<std::uint32_t>(number));
    candidate->SetName(name);
    candidate->SetAbbreviation(description);
    created_.push_back(std::move(candidate));
    Refresh();
    return std::nullopt;
}

void BreakawayDialogLogic::TakeCreated(std::vector<std::unique_ptr<VirtualMatrix>>& made) {
    for (auto& breakaway : created_) made.push_back(std::move(breakaway));
    // The moved-from entries are null, and CreatedRows and NumberTaken dereference each entry, so
    // they must not stay in the list.
    created_.clear();
}

BreakawayDialogLogic::NameRule ModelNameRule(const AbstractZoModel& model) {
    // The rule holds a reference to the model, so the model must outlive every copy of it.
    return [&model](const std::string& name) { return IsLegalUniqueName(model, name); };
}

}  // namespace qv::ui
