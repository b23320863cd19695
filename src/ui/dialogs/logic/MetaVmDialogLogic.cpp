/*
 * Provides the shared logic of the dialogs that combine existing VMs into a meta VM.
 * ReadMetaVmEntries copies the nodes into plain entries, and ModelServicesOf bundles the calls
 * that need the model, so the dialog itself works on entries and node ids. Within the dialog,
 * lists hold indices into vms_; TakeSelected takes indices out of a list and ReturnToAvailable
 * puts them back in sorted order. OnOk reads the fields, goes through the refusals one after
 * another and calls the create service only when none applies.
 */
#include "ui/dialogs/logic/MetaVmDialogLogic.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "app/AppPorts.h"
#include "app/MetaVMCommands.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/IVirtualMatrix.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/MetaVMValidation.h"
#include "ui/dialogs/logic/BreakawayDialogLogic.h"
#include "ui/dialogs/logic/JoinVmDialogLogic.h"
#include "ui/dialogs/logic/MetaVmDialogTexts.h"
#include "ui/dialogs/logic/RowSelection.h"
#include "ui/dialogs/logic/VMJoinTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// Only such a VM can become a constituent.
bool Offered(const MetaVmEntry& vm) {
    // A VM without any enclosure is left out just like one that spans several.
    return vm.valid && !vm.inMetaVM && vm.enclosures.size() == 1;
}

}  // namespace

std::vector<MetaVmEntry> ReadMetaVmEntries(const std::vector<ConfigNode*>& vms) {
    std::vector<MetaVmEntry> entries;
    for (ConfigNode* node : vms) {
        // The cast yields null for a null node as well as for a node of another type, so both are
        // skipped before node is used.
        const auto* vm = dynamic_cast<const IVirtualMatrix*>(node);
        if (vm == nullptr) continue;
        MetaVmEntry entry;
        entry.nodeId = node->GetId();
        entry.number = vm->GetNumber();
        entry.name = node->GetName();
        entry.inputHeight = vm->GetSourceChannelCount();
        entry.outputHeight = vm->GetDestinationChannelCount();
        ParticipantSet participants;
        vm->GetParticipants(participants);
        for (const Enclosure* enclosure : participants) {
            entry.enclosures.push_back(enclosure->GetId());
        }
        entry.valid = node->AssertValid();
        // Such a node still gets an entry; the flag set here merely keeps Offered from accepting
        // it.
        const auto* plain = dynamic_cast<const VirtualMatrix*>(node);
        // A meta VM is never a constituent of another.
        entry.inMetaVM = plain == nullptr || plain->GetMetaVM() != nullptr;
        entries.push_back(std::move(entry));
    }
    return entries;
}

namespace {

// The VMs among the nodes that the request names, by role; none when one of
// them is not there.
std::optional<ConstituentMap> ConstituentsOf(const std::vector<ConfigNode*>& vms,
                                             const MetaVmRequest& request) {
    // The position in the request is the role and becomes the key: ids {12, 7} give VM 12 under 0
    // and VM 7 under 1. An id that belongs to a node other than a VirtualMatrix fails the whole
    // lookup, just like an unknown id.
    ConstituentMap constituents;
    for (std::size_t role = 0; role < request.constituents.size(); ++role) {
        const auto found = std::find_if(vms.begin(), vms.end(), [&](const ConfigNode* node) {
            return node != nullptr && node->GetId() == request.constituents[role];
        });
        auto* vm = found == vms.end() ? nullptr : dynamic_cast<VirtualMatrix*>(*found);
        if (vm == nullptr) return std::nullopt;
        constituents[static_cast<std::int32_t>(role)] = vm;
    }
    return constituents;
}

}  // namespace

MetaVmCreator MakeMetaVmCreator(BuildDecorator& builder, const std::vector<ConfigNode*>& vms,
                                bool looping) {
    // The builder is captured by reference and the list of node pointers by value, so the builder
    // and the nodes must outlive the returned function. The ids are looked up anew on each call.
    return [&builder, vms, looping](const MetaVmRequest& request) -> std::uint32_t {
        std::optional<ConstituentMap> constituents = ConstituentsOf(vms, request);
        // Answers 0 without touching the builder when a constituent cannot be found.
        if (!constituents) return 0;
        MetaVMDefinition definition;
        definition.number = request.number;
        definition.name = request.name;
        definition.label = request.description;
        definition.constituents = std::move(*constituents);
        return looping ? builder.CreateLoopingVM(definition) : builder.CreateMSRVM(definition);
    };
}

MetaVmModelServices ModelServicesOf(BuildDecorator& builder, const std::vector<ConfigNode*>& vms,
                                    bool looping) {
    MetaVmChecker check = [&builder, vms, looping](const MetaVmRequest& request) {
        const std::optional<ConstituentMap> constituents = ConstituentsOf(vms, request);
        // No findings are reported for a request whose constituents cannot be found; the creator
        // made over the same nodes answers 0 for it.
        if (!constituents) return std::vector<std::string>{};
        return MetaVMFindings(builder, looping, request.number, request.name, request.description,
                              *constituents);
    };
    return {ModelNameRule(builder.GetModel()), MakeMetaVmCreator(builder, vms, looping),
            UsedVMNumbers(builder.GetModel()), std::move(check)};
}

std::string DimensionText(const MetaVmEntry& vm) {
    return std::to_string(vm.inputHeight) + T::kMetaDimsSeparator +
           std::to_string(vm.outputHeight);
}

// --- The shared dialog ----------------------------------------------------------------------

MetaVmDialogLogic::MetaVmDialogLogic(std::vector<MetaVmEntry> vms, Services services,
                                     int availableList, const char* defaultName,
                                     const char* description)
    : vms_(std::move(vms)),
      services_(std::move(services)),
      availableList_(availableList),
      description_(description) {
    std::vector<std::size_t> offered;
    for (std::size_t i = 0; i < vms_.size(); ++i) {
        if (Offered(vms_[i])) offered.push_back(i);
    }
    // Passing the offered indices through here gives the first list the same sorting as every
    // later one.
    ReturnToAvailable(offered);
    // The lowest number no VM and no meta VM uses.
    std::uint32_t number = 0;
    // With 0, 1 and 3 in use this stops at 2. If every lower number is taken it stops at
    // kLargestNumber without testing that one; OnOk checks the number again in any case.
    while (number < kLargestNumber && services_.usedNumbers.count(static_cast<std::uint16_t>(number))) {
        ++number;
    }
    number_ = static_cast<std::uint16_t>(number);
    name_ = defaultName;
    state_[kNumber].text = std::to_string(number_);
    state_[kName].text = name_;
    state_[kName].maxLength = kMaxName;
    state_[kInputHeight].text.assign(1, '0');
    state_[kOutputHeight].text.assign(1, '0');
}

std::vector<std::vector<std::string>> MetaVmDialogLogic::Rows(int list) const {
    std::vector<std::vector<std::string>> rows;
    // An id other than the available list gives no rows here. The rows follow the order of
    // available_, so a row number is also an index into it.
    if (list != availableList_) return rows;
    for (const std::size_t i : available_) {
        rows.push_back({std::to_string(vms_[i].number), vms_[i].name, DimensionText(vms_[i])});
    }
    return rows;
}

std::vector<std::vector<std::string>> MetaVmDialogLogic::IndexedRows(
    const std::vector<std::size_t>& list) const {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t row = 0; row < list.size(); ++row) {
        const MetaVmEntry& vm = vms_[list[row]];
        // The first column is the position counted from 1, the second the VM's own number.
        rows.push_back({std::to_string(row + 1), std::to_string(vm.number), vm.name});
    }
    return rows;
}

// The text is only stored; number_ follows in ReadFields, so half-typed input raises no warning.
// The name is handled the same way.
void MetaVmDialogLogic::OnNumberChanged(const std::string& text) { state_[kNumber].text = text; }

void MetaVmDialogLogic::OnNameChanged(const std::string& text) { state_[kName].text = text; }

void MetaVmDialogLogic::OnSelectionChanged(int list, const std::vector<int>& rows) {
    // Selections are kept per list, so marking rows in one list leaves those of the others as they
    // were.
    selections_[list] = SelectedRowsOf(rows, Rows(list).size());
    Refresh();
}

std::vector<int> MetaVmDialogLogic::Selection(int list) const {
    // Uses find because operator[] would insert an entry and is not available in a const method. A
    // list never selected in counts as empty.
    const auto it = selections_.find(list);
    return it == selections_.end() ? std::vector<int>{} : it->second;
}

std::size_t MetaVmDialogLogic::SelectedCount(int list) const {
    const auto it = selections_.find(list);
    return it == selections_.end() ? 0 : it->second.size();
}

std::vector<std::size_t> MetaVmDialogLogic::TakeSelected(int list,
                                                         std::vector<std::size_t>& rows) {
    std::vector<std::size_t> taken;
    const auto it = selections_.find(list);
    if (it == selections_.end()) return taken;
    // The indices are collected before anything is erased, since each erase shifts the rows behind
    // it. From rows {4, 7, 9} with rows 0 and 2 selected, 4 and 9 are taken and {7} remains.
    for (const int row : SelectedRowsOf(it->second, rows.size())) {
        taken.push_back(rows[static_cast<std::size_t>(row)]);
    }
    // Erases by value, which relies on a VM index standing in a list at most once.
    for (const std::size_t vm : taken) std::erase(rows, vm);
    selections_.erase(it);
    return taken;
}

void MetaVmDialogLogic::ReturnToAvailable(const std::vector<std::size_t>& taken) {
    // Duplicates are not filtered, so the indices passed in must not be in available_ already.
    available_.insert(available_.end(), taken.begin(), taken.end());
    // By number, then name, then node id: the same order whatever came back.
    std::sort(available_.begin(), available_.end(), [this](std::size_t a, std::size_t b) {
        return std::tie(vms_[a].number, vms_[a].name, vms_[a].nodeId) <
               std::tie(vms_[b].number, vms_[b].name, vms_[b].nodeId);
    });
}

void MetaVmDialogLogic::AfterAction() {
    // An action moves rows between lists, so stored row numbers could now denote other VMs. They
    // are dropped before Refresh runs.
    selections_.clear();
    Refresh();
}

void MetaVmDialogLogic::Warn(const std::string& text) {
    services_.prompt.Message(text, PromptIcon::Warning);
}

bool MetaVmDialogLogic::ReadFields() {
    const ReadBack<std::int64_t> number = ReadInteger(state_[kNumber].text, 0, kLargestNumber);
    if (!number) {
        Warn(number.refusal);
        focus_ = kNumber;
        return false;
    }
    const ReadBack<std::string> name = ReadText(state_[kName].text, kMaxName);
    if (!name) {
        Warn(name.refusal);
        focus_ = kName;
        return false;
    }
    // Both members are assigned only after both fields were read, so a refused name does not leave
    // a new number behind.
    number_ = static_cast<std::uint16_t>(*number.value);
    name_ = *name.value;
    // Writes the number back in plain decimal form, so the field shows exactly the value that was
    // read.
    state_[kNumber].text = std::to_string(number_);
    return true;
}

// Answers the control to focus and resets it to 0, so each refusal moves the focus once.
int MetaVmDialogLogic::TakeFocusRequest() { return std::exchange(focus_, 0); }

std::optional<std::pair<std::size_t, std::size_t>> MetaVmDialogLogic::SharedEnclosure(
    const std::vector<std::size_t>& constituents) const {
    // Looks for the earliest constituent that clashes with one before it. With enclosures {5},
    // {6}, {5}, {6} the answer is {0, 2}: positions in the constituents list, not indices into
    // vms_, with the smaller one first.
    for (std::size_t b = 1; b < constituents.size(); ++b) {
        const std::vector<std::uint32_t>& later = vms_[constituents[b]].enclosures;
        for (std::size_t a = 0; a < b; ++a) {
            const std::vector<std::uint32_t>& earlier = vms_[constituents[a]].enclosures;
            const bool shared = std::any_of(later.begin(), later.end(), [&](std::uint32_t id) {
                return std::find(earlier.begin(), earlier.end(), id) != earlier.end();
            });
            if (shared) return std::pair{a, b};
        }
    }
    return std::nullopt;
}

std::string MetaVmDialogLogic::RoleOf(const std::vector<std::size_t>& constituents,
                                      std::size_t position) const {
    return ConstituentRole(Looping(), static_cast<std::int32_t>(position),
                           vms_[constituents[position]].name);
}

std::string MetaVmDialogLogic::StandInsText(const std::vector<std::size_t>& constituents) const {
    // Uses number_ and name_, so ReadFields must have succeeded before this is called.
    MetaVmRequest request{number_, name_, description_, {}};
    for (const std::size_t i : constituents) request.constituents.push_back(vms_[i].nodeId);
    std::string text;
    for (std::size_t position = 0; position < constituents.size(); ++position) {
        // A stand-in lies in no enclosure of the other constituents.
        std::set<std::uint32_t> taken;
        for (std::size_t other = 0; other < constituents.size(); ++other) {
            if (other == position) continue;
            const std::vector<std::uint32_t>& held = vms_[constituents[other]].enclosures;
            taken.insert(held.begin(), held.end());
        }
        std::string passing;
        std::size_t count = 0;
        for (const std::size_t candidate : available_) {
            // The limit applies to each position separately and also ends the checks for it, which
            // would otherwise run once for every available VM.
            if (count == kMaxStandIns) break;
            const MetaVmEntry& vm = vms_[candidate];
            if (std::any_of(vm.enclosures.begin(), vm.enclosures.end(),
                            [&](std::uint32_t id) { return taken.count(id) != 0; })) {
                continue;
            }
            // Each trial replaces a single constituent and keeps the rest. The names listed are
            // therefore alternatives for one position; two replacements made together have not
            // been checked.
            MetaVmRequest trial = request;
            trial.constituents[position] = vm.nodeId;
            if (services_.check && !services_.check(trial).empty()) continue;
            // The first name gets just an opening quote, later ones a comma before it, which
            // builds 'A', 'B'.
            passing += count++ == 0 ? "'" : ", '";
            passing += vm.name;
            passing += '\'';
        }
        // A position for which nothing passes gets no line of its own; the general text below
        // appears only when all positions come up empty.
        if (count == 0) continue;
        text += '\n';
        // fmt::runtime turns off the compile-time check of the format string. The text must
        // therefore fit the two arguments, role and names, or fmt throws when the line is built.
        text += fmt::format(fmt::runtime(T::kMetaStandIns), RoleOf(constituents, position), passing);
    }
    // Either result begins with a line break, so OnOk can append it directly to the findings.
    return text.empty() ? std::string("\n") + T::kMetaNoStandIns : text;
}

bool MetaVmDialogLogic::OnOk() {
    // The refusals run in a fixed order and the first one ends the call, so the user sees one
    // message at a time. ReadFields comes first because the later checks use number_ and name_.
    if (!state_[kOk].enabled) return false;
    if (!ReadFields()) return false;
    if (name_.empty()) {
        Warn(T::kMetaEnterName);
        focus_ = kName;
        return false;
    }
    const std::vector<std::size_t> constituents = Constituents();
    if (RefusesConstituents(constituents)) return false;
    if (services_.usedNumbers.count(number_) != 0) {
        Warn(VMNumberInUseText(number_));
        focus_ = kNumber;
        return false;
    }
    // A control character is named; every other fault gets the plain request.
    std::optional<std::string> refusal = TypedNameRefusal(name_, T::kDuplicateOrInvalidName);
    // The uniqueness rule is asked only for a name that passed the check of its characters, so the
    // more specific message wins.
    if (!refusal && !services_.isLegalUniqueName(name_)) refusal = T::kDuplicateOrInvalidName;
    if (refusal) {
        services_.prompt.Message(*refusal, PromptIcon::None);
        focus_ = kName;
        return false;
    }
    MetaVmRequest request{number_, name_, description_, {}};
    // The order of the constituents sets their roles, so it must be the same as in the dialog's
    // list.
    for (const std::size_t i : constituents) request.constituents.push_back(vms_[i].nodeId);
    // What the validation would refuse is refused here, in its words.
    if (services_.check) {
        // The check service is optional; without it the request goes straight to creation.
        // Findings are joined one per line below the heading, followed by VMs that could stand in.
        const std::vector<std::string> findings = services_.check(request);
        if (!findings.empty()) {
            std::string text = T::kMetaValidationRefuses;
            for (const std::string& finding : findings) text += "\n" + finding;
            Warn(text + StandInsText(constituents));
            return false;
        }
    }
    // True means that creation was asked for. The service's answer is kept in created_, and it is
    // 0 when the creator from MakeMetaVmCreator could not find a constituent.
    created_ = services_.create(request);
    return true;
}

// Cancelling reads the fields too: an unreadable number or name warns, requests the focus and
// answers false.
bool MetaVmDialogLogic::OnCancel() { return ReadFields(); }

}  // namespace qv::ui
