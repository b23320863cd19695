/*
 * Holds the state and rules of the dialog that joins virtual matrices, apart from any window.
 * ReadJoinVmEntries copies what is needed out of the document, JoinVmDialogLogic works on those
 * copies alone, and MakeJoinVMAnswer turns the accepted result back into document nodes. The two
 * lists hold indexes into vms_, which does not change after construction, so an index stays good
 * while entries move between lists. The handlers change members and then call ShowFields to
 * rebuild the visible state. GetResult is meaningful only after OnOk has returned no notice.
 */
#include "ui/dialogs/logic/JoinVmDialogLogic.h"

#include <algorithm>
#include <utility>

#include "app/ZoDocument.h"
#include "foundation/TextHelpers.h"
#include "model/VirtualMatrix.h"
#include "ui/dialogs/logic/VMJoinTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

constexpr std::uint32_t kLargestNumber = 0xFFFF;

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += T::kJoinSignalSeparator;
        text += name;
    }
    return text;
}

// Also used to recognise an untouched name in OnNumberChanged, so both uses must build the same
// text.
std::string DefaultName(std::uint32_t number) {
    return T::kJoinNamePrefix + std::to_string(number);
}

// True when at least one name of a is in b; an empty list shares nothing.
bool Shares(const std::vector<std::string>& a, const std::set<std::string>& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& name) { return b.count(name); });
}

}  // namespace

std::string VMNumberInUseText(std::uint32_t number) {
    std::string text = T::kVMNumberInUse;
    // The text must contain "%d": with no match, replace would throw std::out_of_range.
    const std::size_t at = text.find("%d");
    return text.replace(at, 2, std::to_string(number));
}

std::vector<JoinVmEntry> ReadJoinVmEntries(ZoDocument& document) {
    NameList names;
    document.GetNodeNamesOfKind(ZoCoreRootNode_VirtualMatrix, names);
    std::vector<JoinVmEntry> entries;
    for (const std::string& name : names) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(
            document.FindNodeByNameAndKind(name, ZoCoreRootNode_VirtualMatrix));
        // A name that does not lead to a VirtualMatrix node is left out rather than listed
        // half-filled.
        if (vm == nullptr) continue;
        JoinVmEntry entry;
        entry.nodeId = vm->GetId();
        entry.name = name;
        entry.number = document.GetVirtualMatrixNumber(name);
        document.GetVirtualMatrixSignalNames(name, entry.signalNames);
        vm->GetSourceChannelNumbers(entry.sourceChannels);
        vm->GetDestinationChannelNumbers(entry.destinationChannels);
        entry.valid = vm->AssertValid();
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::uint16_t> IntersectChannels(const std::vector<std::uint16_t>& earlier,
                                             const std::vector<std::uint16_t>& later) {
    const bool laterShorter = later.size() <= earlier.size();
    const std::vector<std::uint16_t>& order = laterShorter ? later : earlier;
    const std::vector<std::uint16_t>& other = laterShorter ? earlier : later;
    std::vector<std::uint16_t> common;
    // Walking the shorter list fixes the order of the result: {1, 2, 3} with {3, 1} gives {3, 1}.
    // A number that list holds twice is kept twice.
    for (const std::uint16_t number : order) {
        if (std::find(other.begin(), other.end(), number) != other.end()) {
            common.push_back(number);
        }
    }
    return common;
}

// name_ is built from the parameter, so it does not depend on the order in which the members are
// initialised.
JoinVmDialogLogic::JoinVmDialogLogic(std::vector<JoinVmEntry> vms, std::uint32_t freeNumber,
                                     std::set<std::uint16_t> usedNumbers)
    : vms_(std::move(vms)),
      usedNumbers_(std::move(usedNumbers)),
      number_(freeNumber),
      name_(DefaultName(freeNumber)) {
    std::string unusable;
    for (std::size_t i = 0; i < vms_.size(); ++i) {
        const JoinVmEntry& vm = vms_[i];
        // One non-empty channel list is enough to be offered. A VM that is invalid or has no
        // channels at all goes into the opening notice and into neither list.
        if (vm.valid && (!vm.sourceChannels.empty() || !vm.destinationChannels.empty())) {
            available_.push_back(i);
        } else {
            unusable += vm.name + "\n";
        }
    }
    if (!unusable.empty()) {
        opening_ = DialogNotice{T::kJoinNotValid + unusable, T::kJoinInformationCaption};
    }
    state_[kName].maxLength = kMaxName;
    state_[kAllChannels].checked = true;
    // The choice of specific channels and its two fields are disabled here, and no handler enables
    // them again.
    state_[kSpecificChannels].enabled = false;
    state_[kSpecificChannels].checked = false;
    state_[kChannelEdit].enabled = false;
    state_[kChannelCombo].enabled = false;
    // ShowFields does not write this field, so its first text is set here and later texts come
    // from OnNumberChanged.
    state_[kNumber].text = std::to_string(number_);
    ShowFields();
}

std::vector<std::vector<std::string>> JoinVmDialogLogic::Rows(int list) const {
    std::vector<std::vector<std::string>> rows;
    // Any id other than kJoined gives the available list.
    for (const std::size_t i : list == kJoined ? joined_ : available_) {
        const JoinVmEntry& vm = vms_[i];
        rows.push_back({std::to_string(vm.number), vm.name, Joined(vm.signalNames)});
    }
    return rows;
}

// Built from joined_ on each call, so the text on show and the one in the result follow the same
// list and order. LeftString holds it to kMaxDescription.
std::string JoinVmDialogLogic::Description() const {
    std::vector<std::string> names;
    for (const std::size_t i : joined_) names.push_back(vms_[i].name);
    return LeftString(T::kJoinDescriptionPrefix + Joined(names), kMaxDescription);
}

// Rebuilds both lists and drops their selections, so even a change of name or check box leaves no
// row selected.
void JoinVmDialogLogic::ShowFields() {
    state_[kName].text = name_;
    state_[kDescription].text = Description();
    state_[kSources].checked = sources_;
    state_[kDestinations].checked = destinations_;
    state_[kSync].checked = sync_;
    state_[kAvailable].rows.clear();
    // Column 1 of a row is the VM's name; the state carries only that.
    for (const auto& row : Rows(kAvailable)) state_[kAvailable].rows.push_back(row[1]);
    state_[kJoined].rows.clear();
    for (const auto& row : Rows(kJoined)) state_[kJoined].rows.push_back(row[1]);
    state_[kAvailable].selection = -1;
    state_[kJoined].selection = -1;
}

std::vector<DialogNotice> JoinVmDialogLogic::OnAdd(std::vector<int> selected) {
    // Sorting and removing repeats makes the rows join from top to bottom and each at most once.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::vector<DialogNotice> refused;
    std::vector<std::size_t> moved;
    for (const int row : selected) {
        if (row < 0 || static_cast<std::size_t>(row) >= available_.size()) continue;
        const std::size_t entry = available_[static_cast<std::size_t>(row)];
        // Rows added earlier in this same action count.
        std::set<std::string> joinedSignals;
        // Collected anew for each row because joined_ grows in this loop. If A and B share a
        // signal and are selected together with nothing joined yet, A is added and B is refused.
        for (const std::size_t i : joined_) {
            joinedSignals.insert(vms_[i].signalNames.begin(), vms_[i].signalNames.end());
        }
        if (Shares(vms_[entry].signalNames, joinedSignals)) {
            refused.push_back({T::kJoinConflictPrefix + vms_[entry].name + T::kJoinConflictSuffix,
                               T::kJoinHelpTipCaption});
            continue;
        }
        joined_.push_back(entry);
        moved.push_back(entry);
    }
    // Removal waits until the loop is done: erasing earlier would shift the rows that the
    // remaining selection numbers refer to.
    std::erase_if(available_, [&](std::size_t entry) {
        return std::find(moved.begin(), moved.end(), entry) != moved.end();
    });
    ShowFields();
    return refused;
}

void JoinVmDialogLogic::OnRemove(std::vector<int> selected) {
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::vector<std::size_t> moved;
    for (const int row : selected) {
        if (row < 0 || static_cast<std::size_t>(row) >= joined_.size()) continue;
        // The entries are noted before joined_ shrinks, since each erase shifts the rows below it.
        moved.push_back(joined_[static_cast<std::size_t>(row)]);
    }
    for (const std::size_t entry : moved) {
        // Returned entries go to the end of the available list, not back to their place in the
        // document's order.
        available_.push_back(entry);
        std::erase(joined_, entry);
    }
    ShowFields();
}

void JoinVmDialogLogic::OnNameChanged(const std::string& text) {
    name_ = text;
    ShowFields();
}

void JoinVmDialogLogic::OnNumberChanged(const std::string& text) {
    const std::uint32_t number = ParseDecimal(text);
    // The name follows the number as long as it is still the default one: going from 5 to 12 turns
    // the default name for 5 into the one for 12, while any other name stays. The test needs the
    // old number, so it comes before number_ changes.
    if (name_ == DefaultName(number_)) name_ = DefaultName(number);
    number_ = number;
    // The text is kept as typed, so "007" stays on show while the number is 7.
    state_[kNumber].text = text;
    ShowFields();
}

void JoinVmDialogLogic::OnSourcesClicked(bool checked) {
    sources_ = checked;
    ShowFields();
}

void JoinVmDialogLogic::OnDestinationsClicked(bool checked) {
    destinations_ = checked;
    ShowFields();
}

void JoinVmDialogLogic::OnSyncClicked(bool checked) {
    sync_ = checked;
    ShowFields();
}

std::optional<DialogNotice> JoinVmDialogLogic::OnOk() {
    // The checks run in this order and the first failure is reported; result_ is not touched until
    // all have passed.
    if (joined_.size() < 2) return DialogNotice{T::kJoinTooFew, T::kJoinHelpTipCaption};
    // The number goes to the device as 16 bits: a larger one is refused, not cut.
    if (number_ > kLargestNumber) {
        const auto refusal = ReadInteger(std::to_string(number_), 0, kLargestNumber);
        return DialogNotice{refusal.refusal, T::kJoinHelpTipCaption};
    }
    // The cast is exact only because larger numbers were refused above; 65541 would otherwise be
    // looked up as 5.
    if (usedNumbers_.count(static_cast<std::uint16_t>(number_)) != 0) {
        return DialogNotice{VMNumberInUseText(number_), T::kJoinHelpTipCaption};
    }
    Result result;
    result.number = static_cast<std::uint16_t>(number_);
    result.name = name_;
    result.description = Description();
    result.directions = sources_ && destinations_ ? 2 : destinations_ ? 1 : sources_ ? 0 : 3;
    result.sync = sync_;
    for (std::size_t k = 0; k < joined_.size(); ++k) {
        const JoinVmEntry& vm = vms_[joined_[k]];
        result.vmIds.push_back(vm.nodeId);
        // The first VM's channels start the list and each further VM narrows it; starting from an
        // empty list would leave it empty. Channels {1, 2, 3}, {2, 3, 4} and {3, 2} give {2, 3}
        // and then {3, 2}. A VM without source channels leaves none in common.
        result.sourceNumbers =
            k == 0 ? vm.sourceChannels : IntersectChannels(result.sourceNumbers, vm.sourceChannels);
        result.destinationNumbers = k == 0 ? vm.destinationChannels
                                           : IntersectChannels(result.destinationNumbers,
                                                               vm.destinationChannels);
    }
    result_ = std::move(result);
    return std::nullopt;
}

JoinVMAnswer MakeJoinVMAnswer(const JoinVmDialogLogic::Result& result, ZoDocument& document) {
    JoinVMAnswer answer;
    answer.number = result.number;
    answer.name = result.name;
    answer.description = result.description;
    // The order of the ids is kept. An id that no longer leads to a VirtualMatrix is skipped, so
    // vms can be shorter than vmIds.
    for (const std::uint32_t id : result.vmIds) {
        if (auto* vm = dynamic_cast<VirtualMatrix*>(document.LookupNode(id))) {
            answer.vms.push_back(vm);
        }
    }
    answer.sourceNumbers = result.sourceNumbers;
    answer.destinationNumbers = result.destinationNumbers;
    answer.joinKind = result.directions;
    answer.sync = result.sync;
    return answer;
}

}  // namespace qv::ui
