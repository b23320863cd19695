/*
 * Holds the state behind two views of a virtual matrix's participants, one for priorities and one
 * for sync check boxes, without drawing anything. Each constructor reads the VM once and fills the
 * rows, or shows explanatory lines and disables the controls when the VM is null or fails its
 * validity check. Edits then change only the rows or check states held here. The VM is written on
 * submit or OK, and cancelling the priorities puts the map read at construction back if the VM's
 * map differs from it.
 */
#include "ui/dialogs/logic/ParticipantSettingsLogic.h"

#include <algorithm>

#include "app/AppPorts.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "ui/dialogs/logic/VMSettingsTexts.h"

namespace qv::ui {

namespace T = ui_text::vm_settings;

namespace {

constexpr std::uint8_t kMasterValue = 0;
constexpr std::uint8_t kNoPriorityValue = 255;
// The highest back-up value; 255 would read as no priority.
constexpr std::uint32_t kLastBackUpValue = 254;
constexpr int kNameWidth = 134;
constexpr int kColumnWidth = 100;
constexpr int kExplanationWidth = 400;

}  // namespace

// --- Participant priorities ---------------------------------------------------------------

ParticipantPrioritiesLogic::ParticipantPrioritiesLogic(VirtualMatrix* vm, IPrompt& prompt)
    : vm_(vm), prompt_(prompt) {
    // Read before the validity check, because OnCancel tests only for a null VM. If this were
    // skipped for an invalid VM, cancelling would compare against an empty map and write that
    // back.
    if (vm_ != nullptr) saved_ = vm_->GetParticipantPriorities();
    editable_ = vm_ != nullptr && vm_->AssertValid();
    for (int id : {kMaster, kBackUp, kNoPriority}) {
        state_[id].enabled = false;
        state_[id].checked = false;
    }
    state_[kMaster].text = T::kMaster;
    state_[kBackUp].text = T::kBackUp;
    state_[kNoPriority].text = T::kNoPriority;
    state_[kSubmit].text = T::kSubmit;
    state_[kCancel].text = T::kCancel;
    // rows_ stays empty on this path. The list holds only explanatory lines, which the handlers
    // must not treat as participants, so they test editable_ first.
    if (!editable_) {
        columns_ = {{"", kExplanationWidth}};
        lines_ = {T::kDidNotPass, T::kNoParticipantInfo};
        state_[kList].rows = lines_;
        state_[kList].enabled = false;
        state_[kSubmit].enabled = false;
        return;
    }
    columns_ = {{T::kParticipantNameColumn, kNameWidth},
                {T::kParticipantIdColumn, kColumnWidth},
                {T::kPriorityLevelColumn, kColumnWidth},
                {T::kPriorityValueColumn, kColumnWidth}};
    // Row n belongs to the nth entry of saved_. OnSubmit relies on this pairing, so rows_ must not
    // be reordered, and saved_ must not change after construction.
    for (const auto& [enclosure, value] : saved_) {
        Row row;
        row[kName] = enclosure->GetName();
        row[kId] = HexIdString(enclosure->GetQvNetID());
        SetRow(row, value);
        rows_.push_back(row);
        state_[kList].rows.push_back(row[kName]);
    }
}

// 0 is the master, 255 is none, and everything from 1 to 254 is a back-up, so 7 reads as back-up.
std::string ParticipantPrioritiesLogic::LevelText(std::uint8_t value) {
    if (value == kMasterValue) return T::kMaster;
    if (value == kNoPriorityValue) return T::kNone;
    return T::kBackUp;
}

// Writes level and value together, since some handlers search by level text and others read the
// number. Setting one alone would make them disagree.
void ParticipantPrioritiesLogic::SetRow(Row& row, std::uint8_t value) const {
    row[kLevel] = LevelText(value);
    row[kValue] = std::to_string(value);
}

void ParticipantPrioritiesLogic::CheckRadio(int id) {
    for (int radio : {kMaster, kBackUp, kNoPriority}) state_[radio].checked = radio == id;
}

// The pointer goes into rows_ and stays good because rows_ does not grow or shrink after
// construction. Null means not editable or no valid selection.
ParticipantPrioritiesLogic::Row* ParticipantPrioritiesLogic::Selected() {
    const int row = state_[kList].selection;
    if (!editable_ || row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

// The radios start disabled and are enabled here, once there is a row for them to act on. An index
// outside the rows leaves the selection as it was.
void ParticipantPrioritiesLogic::OnRowClicked(int row) {
    if (!editable_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
    state_[kList].selection = row;
    for (int radio : {kMaster, kBackUp, kNoPriority}) state_[radio].enabled = true;
    const std::string& value = rows_[static_cast<std::size_t>(row)][kValue];
    if (value == "0") {
        CheckRadio(kMaster);
    } else if (value == "255") {
        CheckRadio(kNoPriority);
    } else {
        CheckRadio(kBackUp);
    }
}

void ParticipantPrioritiesLogic::OnMaster() {
    Row* selected = Selected();
    if (selected == nullptr) return;
    CheckRadio(kMaster);
    // Keeps at most one master: the row that held the level drops to 255, not to a back-up value.
    for (Row& row : rows_) {
        if (&row != selected && row[kLevel] == T::kMaster) SetRow(row, kNoPriorityValue);
    }
    SetRow(*selected, kMasterValue);
}

void ParticipantPrioritiesLogic::OnBackUp() {
    Row* selected = Selected();
    if (selected == nullptr) return;
    CheckRadio(kBackUp);
    // A row already at 1 stops here, otherwise each repeated click would push the other back-ups
    // up by one more.
    if ((*selected)[kValue] == "1") return;
    SetRow(*selected, 1);
    std::vector<Row*> others;
    for (Row& row : rows_) {
        if (&row != selected && row[kLevel] == T::kBackUp) others.push_back(&row);
    }
    std::uint32_t highest = 0;
    for (const Row* row : others) highest = std::max(highest, ParseDecimal((*row)[kValue]));
    // Every other back-up moves up by one to free value 1, gaps included. With others at 1, 2 and
    // 5 the highest is 5, so they become 2, 3 and 6. With no other back-ups the loop does nothing.
    if (highest + 1 <= kLastBackUpValue) {
        for (Row* row : others) {
            SetRow(*row, static_cast<std::uint8_t>(ParseDecimal((*row)[kValue]) + 1));
        }
        return;
    }
    // Moving the other back-ups down by one would carry the last one past
    // 254 into "no priority": they are numbered 2, 3, ... in their order.
    std::stable_sort(others.begin(), others.end(), [](const Row* a, const Row* b) {
        return ParseDecimal((*a)[kValue]) < ParseDecimal((*b)[kValue]);
    });
    std::uint32_t next = 2;
    for (Row* row : others) {
        // The cap keeps a very long list within the back-up range; rows past it share 254.
        SetRow(*row, static_cast<std::uint8_t>(std::min(next, kLastBackUpValue)));
        ++next;
    }
}

void ParticipantPrioritiesLogic::OnNoPriority() {
    Row* selected = Selected();
    if (selected == nullptr) return;
    CheckRadio(kNoPriority);
    // Only giving up the master level needs a question, because another row must then take it
    // over.
    if ((*selected)[kLevel] != T::kMaster) {
        SetRow(*selected, kNoPriorityValue);
        return;
    }
    Question question;
    question.text = T::kDefaultMasterChosen;
    question.caption = T::kAttention;
    question.buttons = QuestionButtons::OkCancel;
    question.icon = PromptIcon::Warning;
    question.unattended = PromptAnswer::Cancel;
    // Any answer but OK leaves the row values untouched.
    if (prompt_.Ask(question) != PromptAnswer::Ok) return;
    // Cleared before the search, so if the VM's own master is not among the rows, the list is left
    // without a master and OnSubmit refuses it until one is chosen.
    SetRow(*selected, kNoPriorityValue);
    std::string masterId;
    try {
        masterId = HexIdString(vm_->GetMasterQvNetID());
    } catch (QvError&) {
        // The VM holds no master: no row can match.
    }
    // Both sides are formatted by HexIdString, so equal ids give equal text. An empty masterId
    // means the lookup threw.
    const auto master = std::find_if(rows_.begin(), rows_.end(), [&masterId](const Row& row) {
        return !masterId.empty() && row[kId] == masterId;
    });
    if (master == rows_.end()) {
        prompt_.Message(T::kNoDefaultMaster, PromptIcon::Warning, T::kWarning);
        return;
    }
    SetRow(*master, kMasterValue);
}

bool ParticipantPrioritiesLogic::OnSubmit() {
    if (!editable_) return false;
    // Checked before anything is written, so a refusal here leaves the VM as it was and returns
    // false.
    if (std::none_of(rows_.begin(), rows_.end(),
                     [](const Row& row) { return row[kLevel] == T::kMaster; })) {
        prompt_.Message(T::kChooseMasterFirst, PromptIcon::Error, T::kMasterPriorityError);
        return false;
    }
    ParticipantPriorityMap priorities;
    std::size_t n = 0;
    for (const auto& entry : saved_) {
        if (n >= rows_.size()) break;
        priorities[entry.first] = static_cast<std::uint8_t>(ParseDecimal(rows_[n][kValue]));
        ++n;
    }
    // If the VM refuses the new map, the saved one is set again after the message. The result is
    // still true in that case.
    if (!vm_->SetParticipantPriorities(priorities)) {
        prompt_.Message(T::kPrioritiesRestored, PromptIcon::Error, T::kMasterPriorityError);
        vm_->SetParticipantPriorities(saved_);
    }
    return true;
}

void ParticipantPrioritiesLogic::OnCancel() {
    // Only a changed map is written back: writing the same map would mark
    // the VM's priorities as chosen by hand.
    if (vm_ != nullptr && vm_->GetParticipantPriorities() != saved_) {
        vm_->SetParticipantPriorities(saved_);
    }
}

// --- Sync participants ----------------------------------------------------------------------

ParticipantSyncLogic::ParticipantSyncLogic(VirtualMatrix* vm) : vm_(vm) {
    if (vm_ != nullptr) title_ = vm_->GetName() + T::kParticipantsSuffix;
    editable_ = vm_ != nullptr && vm_->AssertValid();
    state_[kOk].text = T::kOk;
    if (!editable_) {
        state_[kList].rows = {T::kSyncDidNotPass1, T::kSyncDidNotPass2, T::kSyncDidNotPass3,
                              T::kSyncDidNotPass4};
        checks_.assign(state_[kList].rows.size(), false);
        state_[kList].enabled = false;
        state_[kOk].enabled = false;
        return;
    }
    SyncParticipantMap participants;
    vm_->GetSyncParticipants(participants);
    for (const auto& [enclosure, sync] : participants) {
        state_[kList].rows.push_back(enclosure->GetName());
        checks_.push_back(sync);
    }
    // The snapshot OnOk compares with. Ticking a box and clearing it again therefore counts as no
    // change.
    opened_ = checks_;
}

void ParticipantSyncLogic::OnCheck(int entry, bool checked) {
    if (!editable_ || entry < 0 || entry >= static_cast<int>(checks_.size())) return;
    checks_[static_cast<std::size_t>(entry)] = checked;
}

void ParticipantSyncLogic::OnOk() {
    // Boxes as they were shown change nothing: OK alone neither sets the
    // VM's SYNC flag nor turns derived settings into explicit ones.
    if (!editable_ || checks_ == opened_) return;
    SyncParticipantMap participants;
    vm_->GetSyncParticipants(participants);
    const std::vector<std::string>& names = state_[kList].rows;
    // The map is read afresh from the VM and matched to the boxes by name. A participant whose
    // name is not in the list keeps its current setting.
    for (auto& [enclosure, sync] : participants) {
        const auto entry = std::find(names.begin(), names.end(), enclosure->GetName());
        if (entry != names.end()) {
            sync = checks_[static_cast<std::size_t>(entry - names.begin())];
        }
    }
    // A refusal (a key that takes no part) cannot come from this map. With
    // every box clear the VM stops being synchronous.
    static_cast<void>(vm_->SetSyncParticipants(participants));
}

}  // namespace qv::ui
