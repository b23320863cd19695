/*
 * Runs three local-preset dialogs as plain state, without touching a window: control texts sit in
 * state_, list rows and selections in lists_, both keyed by control id. User actions arrive as
 * On... calls, which check the input, act on the shared LocalPresetDecorator and rebuild the lists
 * from it. The decorator edits one working copy, so SelectPreset must name a preset before its
 * switches or disconnects are read or changed. The manager does this whenever a row is selected,
 * then opens the modify dialog on that copy, commits after OK and reloads its own lists.
 */
#include "ui/dialogs/logic/PresetDialogLogic.h"

#include <algorithm>
#include <utility>

#include "app/AppPorts.h"
#include "app/ErrorGuard.h"
#include "app/HardwareCommands.h"
#include "foundation/TextHelpers.h"
#include "model/LocalPreset.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "ui/dialogs/logic/PresetTexts.h"

namespace qv::ui {

namespace T = ui_text::preset;

namespace {

// Both OnOk methods cast the number to std::uint16_t. This range, 1 to 65535, is what keeps the
// cast from losing digits, so widening it would need a wider preset number too.
constexpr std::int64_t kLowestNumber = 1;
constexpr std::int64_t kHighestNumber = 65535;

// Compares whole strings exactly, so names that differ only in case count as two different names.
bool Contains(const NameList& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

NameList PresetNames(const LocalPresetDecorator& decorator) {
    NameList names;
    decorator.GetPresetNames(names);
    return names;
}

// The sorted lists of the modify dialog order their rows by label.
void SortRows(ReportListState& list) {
    std::stable_sort(list.rows.begin(), list.rows.end(),
                     [](const auto& a, const auto& b) { return LabelLess(a.at(0), b.at(0)); });
}

// The same order as SortRows, for bare labels that have not become rows yet. The stable sort keeps
// labels that compare equal in the order the decorator gave them.
void SortLabels(NameList& labels) {
    std::stable_sort(labels.begin(), labels.end(),
                     [](const std::string& a, const std::string& b) { return LabelLess(a, b); });
}

// The narrowing to 32 bits loses nothing, since callers pass numbers that have already passed the
// range check.
std::string NumberInUse(std::int64_t number) {
    return std::string(T::kPresetNumberPrefix) + DecimalString(static_cast<std::int32_t>(number)) +
           T::kAlreadyInUse;
}

// Builds the complete refusal, character list included. Both OnOk methods hand it to
// TypedNameRefusal and show the text that comes back.
std::string IllegalNameText() { return std::string(T::kIllegalPresetName) + GetIllegalCharactersText(); }

}  // namespace

// --- Name New Preset -------------------------------------------------------------------

AddPresetLogic::AddPresetLogic(LocalPresetDecorator& decorator, IPrompt& prompt)
    : decorator_(decorator), prompt_(prompt) {
    // The number is only a proposal: the user can overtype it, and whether it is free is decided
    // by CreatePreset in OnOk.
    state_[kNumber].text = DecimalString(decorator_.NextFreePresetNumber());
    state_[kName].maxLength = kPresetNameLimit;
}

// The checks run from cheap to final, and the first one that fails decides the outcome. Number,
// length and character refusals keep the dialog open, while a duplicate or empty name lets the
// user choose between going on and leaving.
AddPresetLogic::Outcome AddPresetLogic::OnOk(const std::string& numberText,
                                             const std::string& nameText) {
    const auto number = ReadInteger(numberText, kLowestNumber, kHighestNumber);
    if (!number) {
        prompt_.Message(number.refusal, PromptIcon::Warning);
        return Outcome::Stay;
    }
    const auto name = ReadText(nameText, kPresetNameLimit);
    if (!name) {
        prompt_.Message(name.refusal, PromptIcon::Warning);
        return Outcome::Stay;
    }
    if (const auto refusal = TypedNameRefusal(*name.value, IllegalNameText())) {
        prompt_.Message(*refusal, PromptIcon::None, T::kHelpTip);
        return Outcome::Stay;
    }
    // The two questions: OK goes back to the dialog, Cancel leaves it.
    const auto ask = [&](std::string text) {
        // Any answer other than Ok ends the dialog with Outcome::Cancel, and no preset has been
        // created by then.
        Question question{std::move(text), QuestionButtons::OkCancel, PromptIcon::None,
                          PromptAnswer::Cancel, {}};
        return prompt_.Ask(question) == PromptAnswer::Ok ? Outcome::Stay : Outcome::Cancel;
    };
    if (Contains(PresetNames(decorator_), *name.value)) {
        return ask(T::kDuplicateNameFound + *name.value + T::kEnterUniqueName);
    }
    if (name.value->empty()) return ask(T::kEnterValidUniqueNameDot);
    // A false result is reported as a number conflict. With 12 typed and 12 taken, the user reads
    // "Error: Preset Number 12 already in use." and can try another number.
    if (!decorator_.CreatePreset(static_cast<std::uint16_t>(*number.value), *name.value, {})) {
        prompt_.Message(NumberInUse(*number.value), PromptIcon::None);
        return Outcome::Stay;
    }
    // Set only after the preset exists, so PresetName() stays empty through every refusal.
    presetName_ = *name.value;
    return Outcome::Ok;
}

// --- Modify Preset ---------------------------------------------------------------------

ModifyPresetLogic::ModifyPresetLogic(LocalPresetDecorator& decorator, std::string presetName,
                                     IPrompt& prompt)
    : decorator_(decorator), presetName_(std::move(presetName)), prompt_(prompt) {
    state_[kNumber].text = DecimalString(decorator_.FindPresetNumber(presetName_));
    // A longer name read from a file is shown whole; only a new name must
    // keep to the limit.
    state_[kName].text = presetName_;
    // The field must hold at least the stored name. A name three bytes over kPresetNameLimit
    // raises the limit by three, while a shorter one leaves it at kPresetNameLimit.
    state_[kName].maxLength = std::max(kPresetNameLimit, presetName_.size());
    // Creates an entry for each list up front. FillChannelLists touches the two disconnect lists
    // only when there are labels to add, so without this List() and Select(), which use at(),
    // would throw for a preset with no disconnects.
    for (const int id : kLists) lists_[id];
    FillChannelLists(0, 0);
}

// Normalizes whatever the form reports, so the other methods can rely on valid, ascending, unique
// positions. With five rows, {3, 1, 3, 9} becomes {1, 3} in the destinations' list and {1} in the
// others. An unknown list id throws from at().
void ModifyPresetLogic::Select(int listId, std::vector<int> rows) {
    ReportListState& list = lists_.at(listId);
    const int count = static_cast<int>(list.rows.size());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [count](int row) { return row < 0 || row >= count; }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Only the destinations' list takes several rows.
    if (listId != kAvailableDestinations && rows.size() > 1) rows.erase(rows.begin() + 1, rows.end());
    list.selected = std::move(rows);
}

// Called after each edit, because one change can affect several lists. Callers must read labels
// and selected rows before the call: the map entries stay in place, but their contents are
// replaced, so references into rows would dangle.
void ModifyPresetLogic::FillChannelLists(int sourceRow, int destinationRow) {
    // A fresh state also clears the selections and sets scrollTo to -1, which the two disconnect
    // lists keep.
    for (auto& [id, list] : lists_) list = ReportListState{};

    ReportListState& sources = lists_[kAvailableSources];
    NameList labels;
    decorator_.GetConnectedInputLabels(labels);
    for (const std::string& label : labels) {
        sources.rows.push_back({label, decorator_.GetSourceChannelName(label)});
    }
    // Sorting comes before scrolling, since the row arguments are positions in the sorted list.
    SortRows(sources);

    ReportListState& destinations = lists_[kAvailableDestinations];
    labels.clear();
    decorator_.GetConnectedOutputLabels(labels);
    for (const std::string& label : labels) {
        // The last cell: the source channel of the destination's number.
        destinations.rows.push_back({label, decorator_.GetSwitchInputLabel(label),
                                     decorator_.GetDestinationChannelName(label),
                                     decorator_.GetSourceChannelName(label)});
    }
    SortRows(destinations);

    labels.clear();
    decorator_.GetInputDisconnects(labels);
    SortLabels(labels);
    for (const std::string& label : labels) lists_[kDisconnectedSources].rows.push_back({label});
    labels.clear();
    decorator_.GetOutputDisconnects(labels);
    SortLabels(labels);
    for (const std::string& label : labels) lists_[kDisconnectedDestinations].rows.push_back({label});

    // Keeps the view near the old place when a list got shorter: row 7 of a list that now has five
    // rows becomes 4, and an empty list gives -1.
    const auto scroll = [](ReportListState& list, int row) {
        list.scrollTo = list.rows.empty() ? -1 : std::min(row, static_cast<int>(list.rows.size()) - 1);
    };
    scroll(sources, sourceRow);
    scroll(destinations, destinationRow);
}

// Used for selection hints, where nothing has been done yet or an action stopped partway; it has
// its own icon and caption to set it apart from Refuse.
void ModifyPresetLogic::Tip(const std::string& text) const {
    prompt_.Message(text, PromptIcon::Information, T::kPresetHelpTip);
}

// Returns false in every case, so that OnOk can show the reason and leave in one statement.
bool ModifyPresetLogic::Refuse(const std::string& text, const std::string& caption) const {
    prompt_.Message(text, PromptIcon::None, caption);
    return false;
}

// Returns -1 without a selection. Callers test for a negative value before using it as a row, or
// raise it to 0 for scrolling.
int ModifyPresetLogic::SelectedSource() const {
    const ReportListState& sources = lists_.at(kAvailableSources);
    return sources.HasSelection() ? sources.selected.front() : -1;
}

// Select keeps positions ascending, so back() is the lowest selected row on screen. Scrolling
// there keeps the end of a multiple selection in view after a refill.
int ModifyPresetLogic::LastDestination() const {
    const ReportListState& destinations = lists_.at(kAvailableDestinations);
    return destinations.HasSelection() ? destinations.selected.back() : -1;
}

// Gives one source to each selected destination in list order and never replaces an existing
// switch. With rows 2, 4 and 6 selected and row 4 already assigned, row 2 gets its switch, row 4
// brings up the tip and row 6 is left alone.
void ModifyPresetLogic::OnAssignSwitch() {
    const ReportListState& sources = lists_.at(kAvailableSources);
    const ReportListState& destinations = lists_.at(kAvailableDestinations);
    if (!sources.HasSelection() || !destinations.HasSelection()) {
        Tip(T::kSelectSourceAndDestinations);
        return;
    }
    // Both positions are taken before the refill, which clears the selections they come from.
    const int sourceRow = SelectedSource();
    const int destinationRow = LastDestination();
    const std::string source = sources.Label(sourceRow);
    for (const int row : destinations.selected) {
        const std::string& destination = destinations.Label(row);
        if (decorator_.HasSwitch(destination)) {
            // The switches assigned before the refusal stay; the lists show
            // them.
            Tip(T::kOutputPrefix + destination + T::kAlreadyAssigned);
            break;
        }
        decorator_.AddSwitch(destination, source);
    }
    // Reached after a refusal as well, so the lists show the switches that were added before it.
    FillChannelLists(sourceRow, destinationRow);
}

// Removes the source's switches in one call, whatever destinations are selected; the destination
// selection only decides where that list scrolls.
void ModifyPresetLogic::OnClearSource() {
    const int sourceRow = SelectedSource();
    if (sourceRow < 0) {
        Tip(T::kSelectSourceChannel);
        return;
    }
    decorator_.RemoveSwitchesFromInput(lists_.at(kAvailableSources).Label(sourceRow));
    const ReportListState& destinations = lists_.at(kAvailableDestinations);
    // The second argument is evaluated before the call starts, so it still sees the old selection.
    FillChannelLists(sourceRow, destinations.HasSelection() ? destinations.selected.front() : 0);
}

void ModifyPresetLogic::OnClearDestination() {
    const ReportListState& destinations = lists_.at(kAvailableDestinations);
    if (!destinations.HasSelection()) {
        Tip(T::kSelectDestinationChannel);
        return;
    }
    for (const int row : destinations.selected) decorator_.RemoveSwitch(destinations.Label(row));
    // No source needs to be selected here: -1 is raised to 0, which scrolls the source list to its
    // top.
    FillChannelLists(std::max(SelectedSource(), 0), LastDestination());
}

// Works on one side at a time. A selected source with no destination is disconnected after a
// confirmation, and selected destinations with no source are disconnected without one. Selecting
// both sides or neither changes nothing and shows the tip.
void ModifyPresetLogic::OnDisconnect() {
    const int sourceRow = SelectedSource();
    const ReportListState& destinations = lists_.at(kAvailableDestinations);
    if (sourceRow >= 0 && !destinations.HasSelection()) {
        Question question{T::kAskDisconnectSource, QuestionButtons::YesNo, PromptIcon::Question,
                          PromptAnswer::No, {}};
        // Anything but Yes returns before the refill, so the lists and the user's selection stay
        // as they were.
        if (prompt_.Ask(question) != PromptAnswer::Yes) return;
        decorator_.DisconnectInput(lists_.at(kAvailableSources).Label(sourceRow));
        FillChannelLists(sourceRow, 0);
        return;
    }
    if (sourceRow < 0 && destinations.HasSelection()) {
        const int destinationRow = LastDestination();
        for (const int row : destinations.selected) {
            decorator_.DisconnectOutput(destinations.Label(row));
        }
        FillChannelLists(0, destinationRow);
        return;
    }
    Tip(T::kSelectSourceOrDestinations);
}

void ModifyPresetLogic::OnReconnect() {
    const ReportListState& sources = lists_.at(kDisconnectedSources);
    const ReportListState& destinations = lists_.at(kDisconnectedDestinations);
    // Equal flags mean that neither list or both lists have a selection; exactly one is needed to
    // know which kind of disconnect to undo.
    if (sources.HasSelection() == destinations.HasSelection()) {
        Tip(T::kSelectDisconnect);
        return;
    }
    if (sources.HasSelection()) {
        decorator_.ReconnectInput(sources.Label(sources.selected.front()));
    } else {
        // A destination disconnect is a switch from source 0.
        decorator_.RemoveSwitch(destinations.Label(destinations.selected.front()));
    }
    // The selected row leaves its disconnect list, so no old position is worth keeping and both
    // channel lists return to the top.
    FillChannelLists(0, 0);
}

// An unchanged name skips the emptiness, character and uniqueness checks. It would otherwise be
// refused as a duplicate of itself, and a stored name that breaks the typing rules could not be
// kept.
bool ModifyPresetLogic::OnOk(const std::string& numberText, const std::string& nameText) {
    const auto number = ReadInteger(numberText, kLowestNumber, kHighestNumber);
    if (!number) {
        prompt_.Message(number.refusal, PromptIcon::Warning);
        return false;
    }
    const bool renamed = nameText != presetName_;
    // An unchanged name is measured against its own length, so one longer than kPresetNameLimit
    // still passes. A changed name must fit the normal limit.
    const auto name = ReadText(nameText, renamed ? kPresetNameLimit : presetName_.size());
    if (!name) {
        prompt_.Message(name.refusal, PromptIcon::Warning);
        return false;
    }
    const LocalPreset* working = decorator_.GetWorkingCopy();
    // Without a working copy there is nothing to compare or write, so the dialog stays open
    // without a message.
    if (working == nullptr) return false;
    const auto newNumber = static_cast<std::uint16_t>(*number.value);
    const bool renumbered = newNumber != working->GetNumber();
    // Looked up only when the number changed, because the preset being edited already occupies its
    // own number in the matrix.
    if (renumbered && decorator_.GetVirtualMatrix().GetLocalPreset(newNumber) != nullptr) {
        return Refuse(NumberInUse(newNumber));
    }
    if (renamed) {
        if (name.value->empty()) return Refuse(T::kEnterValidUniqueName);
        if (const auto refusal = TypedNameRefusal(*name.value, IllegalNameText())) {
            return Refuse(*refusal, T::kHelpTip);
        }
        if (Contains(PresetNames(decorator_), *name.value)) {
            return Refuse(T::kDuplicateNameDetected + *name.value + T::kEnterUniqueNameDot);
        }
    }
    // Judges the working copy, so switches and disconnects edited in this dialog count even though
    // they are not written yet.
    if (decorator_.IsPresetEmpty()) return Refuse(T::kEmptyPresetOnOk);

    // Everything holds: the preset is written once.
    if (renumbered && !decorator_.SetPresetNumber(newNumber)) return false;
    // Exactly one of CommitPreset and RenamePreset runs on a successful OK. Without a rename, the
    // result of the commit decides whether the dialog may close.
    if (!renamed) return decorator_.CommitPreset();
    decorator_.RenamePreset(*name.value);
    return true;
}

// OnOk does not update presetName_, so this still selects the preset under the name it was opened
// with, whatever was typed in the name field.
void ModifyPresetLogic::OnCancel() { decorator_.SelectPreset(presetName_); }

// --- Manage Local Presets --------------------------------------------------------------

PresetManagerLogic::PresetManagerLogic(LocalPresetDecorator& decorator,
                                       IPresetSubDialogs& subDialogs, IPrompt& prompt)
    : decorator_(decorator), subDialogs_(subDialogs), prompt_(prompt) {
    state_[kVMName].text = decorator_.GetVMName();
    state_[kVMName].enabled = false;
    state_[kVMNumber].text = decorator_.GetVMNumberText();
    state_[kVMNumber].enabled = false;
    lists_[kPresets];
    lists_[kSwitches];
    // Also selects the first preset in the decorator, so the working copy matches the shown row
    // from the start.
    RefreshPresetList();
}

// Rebuilds the rows from the decorator and always ends on row 0. Callers that want another row
// must call SelectRow afterwards. With no presets, nothing is selected and the Modify and Delete
// buttons are disabled.
void PresetManagerLogic::RefreshPresetList() {
    ReportListState& presets = lists_[kPresets];
    presets = ReportListState{};
    for (const std::string& name : PresetNames(decorator_)) {
        presets.rows.push_back({name, DecimalString(decorator_.FindPresetNumber(name))});
    }
    SelectRow(0);
}

// The one place where the preset selection is set, so the switch list, the buttons and the working
// copy follow it. A row outside the list, such as -1, clears the selection.
void PresetManagerLogic::SelectRow(int row) {
    ReportListState& presets = lists_[kPresets];
    presets.selected.clear();
    presets.scrollTo = -1;
    if (row >= 0 && row < static_cast<int>(presets.rows.size())) {
        presets.selected = {row};
        presets.scrollTo = row;
    }
    ShowSelectedPreset();
}

// Selects the preset in the decorator before reading from it; the switch and disconnect queries
// answer for the working copy. The old switch rows are dropped first, so nothing stale remains
// when no preset is selected.
void PresetManagerLogic::ShowSelectedPreset() {
    ReportListState& switches = lists_[kSwitches];
    switches = ReportListState{};
    const ReportListState& presets = lists_[kPresets];
    const bool selected = presets.HasSelection();
    state_[kModifyPreset].enabled = selected;
    state_[kDeletePreset].enabled = selected;
    if (!selected) return;
    decorator_.SelectPreset(presets.Label(presets.selected.front()));

    PresetSwitchMap map;
    decorator_.GetSwitches(map);
    // Each entry maps a destination to its source, and source 0 stands for a disconnected
    // destination. The pair 5 to 0 therefore shows "Disconnected" beside the label of output 5.
    for (const auto& [destination, source] : map) {
        switches.rows.push_back({source == 0 ? std::string(T::kDisconnected)
                                             : LocalPresetDecorator::MakeInputLabel(source),
                                 LocalPresetDecorator::MakeOutputLabel(destination)});
    }
    NameList inputs;
    decorator_.GetInputDisconnects(inputs);
    // The heading row appears only when at least one source disconnect follows it.
    if (inputs.empty()) return;
    SortLabels(inputs);
    switches.rows.push_back({T::kInputDisconnectsRow, {}});
    for (const std::string& label : inputs) switches.rows.push_back({label, {}});
}

// The flag is raised on failure even if nothing was written, because the manager cannot tell;
// Changed() then errs towards reporting a change.
bool PresetManagerLogic::Guarded(const std::function<void()>& body) {
    if (RunInErrorGuard(prompt_, body)) return true;
    // The failed dialog may have written into the VM before it failed.
    changed_ = true;
    return false;
}

void PresetManagerLogic::OnSelectPreset(int row) { SelectRow(row); }

// If the row is outside the list, SelectRow leaves nothing selected and OnModifyPreset returns at
// once.
void PresetManagerLogic::OnDoubleClickPreset(int row) {
    SelectRow(row);
    OnModifyPreset();
}

// Creates a preset and goes straight on to modifying it, since it starts empty. Cancelling that
// second dialog keeps the new preset, and OnClose then refuses until it is filled or deleted.
void PresetManagerLogic::OnNameNew() {
    std::optional<std::string> name;
    if (!Guarded([&] { name = subDialogs_.AddPreset(decorator_); }) || !name) {
        // Whatever the failed dialog left: the list shows the VM.
        if (changed_) RefreshPresetList();
        return;
    }
    changed_ = true;
    RefreshPresetList();
    const auto& rows = lists_[kPresets].rows;
    // The refresh has selected row 0, so the new preset is found by name to make it the one that
    // OnModifyPreset opens.
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const auto& row) { return row.at(0) == *name; });
    if (found != rows.end()) SelectRow(static_cast<int>(found - rows.begin()));
    OnModifyPreset();
}

void PresetManagerLogic::OnModifyPreset() {
    const ReportListState& presets = lists_[kPresets];
    if (!presets.HasSelection()) return;
    const int row = presets.selected.front();
    const std::string name = presets.Label(row);
    decorator_.SelectPreset(name);
    // Stays false when the sub-dialog fails with an error, so a failure is never committed here.
    bool ok = false;
    Guarded([&] { ok = subDialogs_.ModifyPreset(decorator_, name); });
    if (ok) {
        changed_ = true;
        decorator_.CommitPreset();
    }
    // Runs after Cancel and failure too, since the dialog may have changed the working copy. The
    // selection then returns to the same position, not to the same name.
    RefreshPresetList();
    SelectRow(row);
}

void PresetManagerLogic::OnDeletePreset() {
    ReportListState& presets = lists_[kPresets];
    if (!presets.HasSelection()) return;
    const int row = presets.selected.front();
    const std::string name = presets.Label(row);
    decorator_.SelectPreset(name);
    // An empty preset is deleted without asking, as no switches or disconnects would be lost. The
    // preset must be selected first, because the test looks at the working copy.
    if (!decorator_.IsPresetEmpty()) {
        Question question{T::kAskDeletePresetPrefix + name + T::kAskDeletePresetSuffix,
                          QuestionButtons::YesNo, PromptIcon::Question, PromptAnswer::No, {}};
        if (prompt_.Ask(question) != PromptAnswer::Yes) return;
    }
    changed_ = true;
    decorator_.DeletePreset(name);
    presets.rows.erase(presets.rows.begin() + row);
    // No row is selected now.
    SelectRow(-1);
}

// Checks the presets in list order and stops at the first empty one. Each test moves the working
// copy to another preset, which is why a refusal has to restore the shown one.
bool PresetManagerLogic::OnClose() {
    for (const auto& row : lists_[kPresets].rows) {
        decorator_.SelectPreset(row.at(0));
        if (decorator_.IsPresetEmpty()) {
            prompt_.Message(T::kLocalPresetPrefix + row.at(0) + T::kEmptyPresetOnClose,
                            PromptIcon::None);
            // The working copy is the shown preset again.
            ShowSelectedPreset();
            return false;
        }
    }
    return true;
}

}  // namespace qv::ui
