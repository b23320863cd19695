/*
 * Lets the user give the signals of one channel their connectors, or take them back, while the
 * control states follow the VM. An event handler that reads or edits the VM opens an Edit on the
 * hub and calls Begin, which puts this window's channel on the decorator. Refresh then splits the
 * signals into free and assigned rows, selects one signal and calls Visit; the VM answers through
 * ReportVirtualMatrix, which settles the enclosure and matrix and leads to FillConnectors. The
 * decorator's selection and the selected rows must move together, because an assignment names only
 * a direction and a number and takes the rest from the decorator.
 */
#include "ui/dialogs/logic/AssignIndividuallyLogic.h"

#include <algorithm>
#include <utility>

#include "app/AppPorts.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Connector.h"
#include "model/Matrix.h"
#include "model/ReportRecords.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/ConnectorGroupingHelpers.h"
#include "ui/dialogs/logic/ConnectorGroupingTexts.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/dialogs/logic/RowSelection.h"

namespace qv::ui {

namespace T = ui_text;
using Edit = AssignConnectorsLogic::Edit;

// 7 becomes "007", 42 becomes "042" and 128 stays as it is. With equal length, text order agrees
// with number order up to 999; unpadded, "10" would come before "7". OnAssign parses the text back
// into a number.
std::string PaddedConnectorNumber(std::int32_t value) {
    const std::string digits = std::to_string(value);
    if (value <= 9) return "00" + digits;
    if (value <= 99) return "0" + digits;
    return digits;
}

AssignIndividuallyLogic::AssignIndividuallyLogic(AssignConnectorsLogic& hub) : hub_(hub) {
    for (const int id : {kConnectors, kEnclosures, kMatrices, kAssign, kRemove, kSignals, kSource,
                         kDestination, kChannels, kCreateChannel, kClearAll, kEnclosureText,
                         kMatrixText}) {
        state_[id];
    }
    // Neutral label until SetDirection puts in the one for sources or destinations.
    state_[kClearAll].text = T::kClearAllChannels;
}

// While both flags are still -1, IsSource is false and this gives Destination. OnAssign, OnRemove
// and OnCreateChannel therefore call ResolveDirection before they use it.
ChannelDirection AssignIndividuallyLogic::Direction() const {
    return IsSource() ? ChannelDirection::Source : ChannelDirection::Destination;
}

// Keeps the two flags, the radio buttons and the label of the clear button in step. The channel
// list is not touched and still belongs to the earlier direction until FillChannels runs.
void AssignIndividuallyLogic::SetDirection(bool source) {
    sourceFlag_ = source ? 1 : 0;
    destinationFlag_ = source ? 0 : 1;
    state_[kSource].checked = source;
    state_[kDestination].checked = !source;
    state_[kClearAll].text = source ? T::kClearAllSources : T::kClearAllDestinations;
}

void AssignIndividuallyLogic::ResolveDirection() {
    if ((sourceFlag_ == 1 && destinationFlag_ == 0) || (sourceFlag_ == 0 && destinationFlag_ == 1))
        return;
    // The flags are not a valid pair yet, so the state of the source radio button decides.
    SetDirection(state_[kSource].checked);
}

void AssignIndividuallyLogic::OnInitDialog() {
    Edit edit(hub_);
    if (!edit) return;
    // Must come before FillChannels, which asks for the channels of the current direction.
    SetDirection(true);
    state_[kClearAll].enabled = false;
    state_[kAssign].enabled = false;
    state_[kRemove].enabled = false;
    for (const int id : {kEnclosures, kMatrices, kConnectors}) {
        EmptyControl(state_[id], false);
        state_[id].visible = true;
    }
    for (const int id : {kEnclosureText, kMatrixText}) {
        state_[id].enabled = false;
        state_[id].visible = false;
    }
    NameList enclosures;
    edit->GetNamesByType(ConfigNodeType_Enclosure, enclosures);
    // The enclosure rows are filled only here; later actions change just their selection and
    // whether the list is shown.
    for (const std::string& name : enclosures) InsertByLabel(state_[kEnclosures].rows, name);
    channel_ = 0;
    FillChannels(*edit);
    if (!channelNumbers_.empty()) {
        SelectChannelEntry(*edit, 0);
    } else {
        ClearLists();
        hub_.Prompt().Message(T::kNoChannelsYet, PromptIcon::Information,
                              T::kConnectorAssignmentHelpTip);
    }
}

// Rebuilds the channel rows and channelNumbers_ as parallel lists: entry i of one belongs to entry
// i of the other. No entry is selected and channel_ is unchanged, so the caller has to select one.
void AssignIndividuallyLogic::FillChannels(VMConfigDecorator& decorator) {
    NameList names;
    NumberList numbers;
    decorator.GetChannelNames(Direction(), names);
    decorator.GetChannels(Direction(), numbers);
    std::vector<std::pair<std::string, std::uint16_t>> entries;
    // Names and numbers are paired by position, and the loop ends with the shorter list so that
    // neither is read past its end.
    for (std::size_t i = 0; i < names.size() && i < numbers.size(); ++i) {
        entries.emplace_back(names[i], numbers[i]);
    }
    // Names and numbers are sorted as pairs so that each number stays with its name; channels with
    // equal names keep the order the decorator gave.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return LabelLess(a.first, b.first); });
    ControlState& channels = state_[kChannels];
    EmptyControl(channels, true);
    channelNumbers_.clear();
    for (const auto& [name, number] : entries) {
        channels.rows.push_back(name);
        channelNumbers_.push_back(number);
    }
}

void AssignIndividuallyLogic::SelectChannelEntry(VMConfigDecorator& decorator, int entry) {
    if (entry < 0 || entry >= static_cast<int>(channelNumbers_.size())) return;
    state_[kChannels].selection = entry;
    // Each entry carries its own number: a destination named like a source
    // is still that destination.
    channel_ = channelNumbers_[static_cast<std::size_t>(entry)];
    // Refresh asks the decorator for the connectors of its current channel, so the channel has to
    // be set first.
    decorator.SetChannel(channel_);
    state_[kClearAll].enabled = true;
    Refresh(decorator);
}

void AssignIndividuallyLogic::ClearLists() {
    EmptyControl(state_[kSignals], state_[kSignals].enabled);
    assignments_.clear();
    state_[kAssignments].selection = -1;
}

// Rebuilds both signal lists for the decorator's channel and then everything that depends on the
// selected signal. The assignments must be complete before Visit, because FillConnectors uses them
// to leave out connectors the channel already holds.
void AssignIndividuallyLogic::Refresh(VMConfigDecorator& decorator) {
    ClearLists();
    const ChannelDirection direction = Direction();
    ControlState& signals = state_[kSignals];
    NameList names;
    decorator.GetSignalNames(names);
    for (const std::string& name : names) {
        const std::string connector = decorator.GetConnectorName(direction, name);
        // An empty connector name means the signal is still free in this channel; otherwise it
        // becomes an assignment row.
        if (connector.empty()) {
            signals.rows.insert(signals.rows.begin() + static_cast<std::ptrdiff_t>(
                                                           SignalOrderInsertIndex(signals.rows, name)),
                                name);
            continue;
        }
        assignments_.push_back({name, connector, decorator.GetSignalMatrixName(name),
                                decorator.GetConnectorEnclosureName(direction, name),
                                std::to_string(decorator.GetConnectorNumber(direction, name))});
    }
    // Set before Visit, since FillConnectors may still change the assign button and the connector
    // list according to the connectors it finds.
    state_[kAssign].enabled = !signals.rows.empty();
    state_[kConnectors].enabled = !signals.rows.empty();
    state_[kRemove].enabled = !assignments_.empty();
    // A free signal is preferred, as it can be assigned next. With none left the first assignment
    // is selected, and a VM without signals clears the decorator's selection with an empty name.
    if (!signals.rows.empty()) {
        signals.selection = 0;
        decorator.SelectSignal(signals.rows.front());
    } else if (!assignments_.empty()) {
        state_[kAssignments].selection = 0;
        decorator.SelectSignal(assignments_.front().signal);
    } else {
        decorator.SelectSignal(std::string());
    }
    Visit(decorator);
}

// ReportVirtualMatrix receives only the report, so the decorator is handed to it through
// visiting_. The pointer is valid for this action only and is reset once the visit returns.
void AssignIndividuallyLogic::Visit(VMConfigDecorator& decorator) {
    visiting_ = &decorator;
    decorator.VisitVM(*this);
    visiting_ = nullptr;
}

void AssignIndividuallyLogic::ReportVirtualMatrix(VirtualMatrixReport& report) {
    if (visiting_ == nullptr) return;
    VMConfigDecorator& decorator = *visiting_;
    const Matrix* matrix = nullptr;
    // A false result leaves the controls as they are. A true result with a null matrix means the
    // signal is not tied to one, and the user chooses from the lists.
    if (!FindTiedMatrix(report, decorator.GetSelectedSignalName(), matrix)) return;
    if (matrix != nullptr) {
        // A tied signal leaves no choice of matrix: the decorator is moved to that matrix, and the
        // fixed texts take the place of the two lists.
        decorator.SelectEnclosure(matrix->GetEnclosureName());
        decorator.SelectMatrix(matrix->GetName());
        for (const int id : {kEnclosures, kMatrices}) {
            state_[id].enabled = false;
            state_[id].visible = false;
        }
        state_[kEnclosureText].visible = true;
        state_[kEnclosureText].text = decorator.GetSelectedEnclosureName();
        state_[kMatrixText].visible = true;
        state_[kMatrixText].text = decorator.GetSelectedMatrixName();
        FillConnectors(decorator, true);
        return;
    }
    state_[kEnclosureText].visible = false;
    state_[kMatrixText].visible = false;
    for (const int id : {kEnclosures, kMatrices}) {
        state_[id].enabled = true;
        state_[id].visible = true;
    }
    // An untied signal starts again at the first enclosure, whatever was chosen for the signal
    // before; this call also fills the matrices and connectors.
    if (!state_[kEnclosures].rows.empty()) EnclosureChosen(decorator, 0);
}

void AssignIndividuallyLogic::EnclosureChosen(VMConfigDecorator& decorator, int entry) {
    ControlState& enclosures = state_[kEnclosures];
    if (entry < 0 || entry >= static_cast<int>(enclosures.rows.size())) return;
    enclosures.selection = entry;
    ControlState& matrices = state_[kMatrices];
    // Both dependent lists are emptied before the search, so no rows of the previous enclosure
    // remain if this one has no matrix for the signal.
    EmptyControl(matrices, false);
    EmptyControl(state_[kConnectors], false);
    decorator.SelectEnclosure(SelectedRow(enclosures));
    matrices.rows = MatricesCarryingSignal(decorator);
    if (matrices.rows.empty()) return;
    matrices.selection = 0;
    matrices.enabled = true;
    matrices.visible = true;
    FillConnectors(decorator, false);
}

// Gives the offset between the connector numbers of the model and those shown. If the first
// connector's normalized number is 17, the base is 16; without normalized numbering it is 0.
// FillConnectors subtracts it and OnAssign adds it, so both must see the same matrix and
// direction.
bool AssignIndividuallyLogic::NumberBase(VMConfigDecorator& decorator, std::int32_t& base) const {
    const Matrix* matrix = decorator.GetSelectedMatrix();
    if (matrix == nullptr) return false;
    std::vector<Connector*> connectors;
    matrix->GetConnectors(
        IsSource() ? ConnectorDirection_Input : ConnectorDirection_Output, connectors);
    if (connectors.empty() || connectors.front() == nullptr) return false;
    base = hub_.NormalizedNumbering() ? connectors.front()->GetNormalizedNumber() - 1 : 0;
    return true;
}

void AssignIndividuallyLogic::FillConnectors(VMConfigDecorator& decorator, bool associated) {
    ControlState& connectors = state_[kConnectors];
    // In the associated case ReportVirtualMatrix has already selected the matrix on the decorator,
    // and the row in the hidden matrix list must not replace it.
    if (!associated) {
        decorator.SelectMatrix(SelectedRow(state_[kMatrices]));
        EmptyControl(connectors, false);
    } else {
        EmptyControl(connectors, connectors.enabled);
    }
    const std::string enclosure = decorator.GetSelectedEnclosureName();
    const std::string matrix = decorator.GetSelectedMatrixName();
    std::vector<std::string> excluded;
    for (const Assignment& row : assignments_) {
        // Enclosure and matrix are compared too, since the same connector number can occur in
        // another matrix.
        if (row.enclosure == enclosure && row.matrix == matrix) excluded.push_back(row.number);
    }
    std::int32_t base = 0;
    if (NumberBase(decorator, base)) {
        ConnectorNumberList candidates;
        const bool source = IsSource();
        // With duplicates allowed the matching connectors are offered, otherwise the available
        // ones. The exclusion below applies to both, so a connector already listed for this
        // channel is not offered again.
        if (hub_.DuplicatesAllowed()) {
            if (source) decorator.GetMatchingInputConnectors(candidates);
            else decorator.GetMatchingOutputConnectors(candidates);
        } else {
            if (source) decorator.GetAvailableInputConnectors(candidates);
            else decorator.GetAvailableOutputConnectors(candidates);
        }
        for (const std::int32_t number : candidates) {
            // The comparison uses the number before the base is taken off, because the assignment
            // rows hold it in that form.
            if (std::find(excluded.begin(), excluded.end(), std::to_string(number)) !=
                excluded.end())
                continue;
            // With a base of 16, connector 20 is shown as "004".
            InsertByLabel(connectors.rows, PaddedConnectorNumber(number - base));
        }
    }
    const bool any = !connectors.rows.empty();
    if (any) connectors.selection = 0;
    if (!associated) {
        connectors.enabled = any;
        state_[kAssign].enabled = any;
        return;
    }
    // For a tied signal the controls are enabled only if there are both connectors and free
    // signals. If every signal is assigned, they keep the state Refresh gave them.
    if (!any) {
        state_[kAssign].enabled = false;
        connectors.enabled = false;
    } else if (!state_[kSignals].rows.empty()) {
        state_[kAssign].enabled = true;
        connectors.enabled = true;
    }
}

// --- Events -----------------------------------------------------------------------------------

// Each event is one action over the VM: the window's channel is set on the
// decorator first (the hub's views move the decorator's channel too).
VMConfigDecorator* AssignIndividuallyLogic::Begin(const Edit& edit) const {
    if (!edit) return nullptr;
    // Channel 0 stands for no channel and leaves the decorator's own one alone. DirectionClicked
    // sets it when the new direction has no channels, so that a number of the other direction is
    // not applied here.
    if (channel_ > 0) edit->SetChannel(channel_);
    return &*edit;
}

void AssignIndividuallyLogic::OnChannelChosen(int entry) {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    SelectChannelEntry(*edit, entry);
}

void AssignIndividuallyLogic::OnEnclosureChosen(int entry) {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    EnclosureChosen(*edit, entry);
}

void AssignIndividuallyLogic::OnMatrixChosen(int entry) {
    ControlState& matrices = state_[kMatrices];
    if (entry < 0 || entry >= static_cast<int>(matrices.rows.size())) return;
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    // FillConnectors reads the matrix name from the selected row, so the selection has to change
    // first.
    matrices.selection = entry;
    FillConnectors(*edit, false);
}

// Only the row selection changes, and OnAssign reads it later; the VM is not needed, so no Edit is
// opened.
void AssignIndividuallyLogic::OnConnectorChosen(int entry) {
    ControlState& connectors = state_[kConnectors];
    if (entry >= 0 && entry < static_cast<int>(connectors.rows.size())) connectors.selection = entry;
}

void AssignIndividuallyLogic::OnSignalChosen(int entry) {
    ControlState& signals = state_[kSignals];
    if (entry < 0 || entry >= static_cast<int>(signals.rows.size())) return;
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    signals.selection = entry;
    edit->SelectSignal(SelectedRow(signals));
    // Another signal may be tied to another matrix, so the matrix and connector choice is worked
    // out anew. The signal and assignment lists stay as they are.
    Visit(*edit);
}

void AssignIndividuallyLogic::OnAssign() {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    ResolveDirection();
    const ControlState& connectors = state_[kConnectors];
    // Without connector rows there is nothing to assign, and the action only refreshes the lists.
    if (!connectors.rows.empty()) {
        std::int64_t number = ParseDecimal(SelectedRow(connectors));
        std::int32_t base = 0;
        // Undoes the subtraction made in FillConnectors: "004" is parsed as 4, and a base of 16
        // gives connector 20 again.
        if (hub_.NormalizedNumbering() && NumberBase(*edit, base)) number += base;
        try {
            // The signal, enclosure, matrix and channel come from the decorator's selection. The
            // hub is told of a change only when the call returns true; a thrown refusal is shown
            // to the user, and the lists are refreshed either way.
            if (edit->AssignConnector(Direction(), static_cast<std::int32_t>(number)))
                hub_.NoteChanged();
        } catch (const QvException& error) {
            hub_.Prompt().Message(std::string(T::kUnableToAssignConnector) + error.GetText(),
                                  PromptIcon::None);
        }
    }
    Refresh(*edit);
}

void AssignIndividuallyLogic::OnRemove(std::vector<int> selected) {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    ResolveDirection();
    selected = SelectedRowsOf(std::move(selected), assignments_.size());
    std::vector<Assignment> rows;
    // The row indexes refer to assignments_, which Refresh rebuilds, so they are resolved to rows
    // first and Refresh waits until the last removal.
    for (const int row : selected) rows.push_back(assignments_[static_cast<std::size_t>(row)]);
    for (const Assignment& row : rows) {
        // The selected rows may lie in different matrices, so the decorator is moved to each row's
        // own enclosure, matrix and signal before its connector is released.
        edit->SelectEnclosure(row.enclosure);
        edit->SelectMatrix(row.matrix);
        edit->SelectSignal(row.signal);
        try {
            if (edit->UnassignConnector(Direction(), row.connector)) hub_.NoteChanged();
        } catch (const QvException&) {
            // The row was built from the VM; a refusal leaves it as it is.
        }
    }
    Refresh(*edit);
}

void AssignIndividuallyLogic::OnClearAll() {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    Question question;
    question.text = std::string(IsSource() ? T::kClearSourcesWarning : T::kClearDestinationsWarning) +
                    T::kAreYouSureToContinue;
    question.icon = PromptIcon::Warning;
    // Any answer other than Yes leaves the VM unchanged. The channel entries are not rebuilt here;
    // Refresh only reloads the lists of the current channel.
    if (hub_.Prompt().Ask(question) == PromptAnswer::Yes) {
        edit->ClearChannels(Direction());
        hub_.NoteChanged();
    }
    Refresh(*edit);
}

void AssignIndividuallyLogic::OnCreateChannel() {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    EmptyControl(state_[kChannels], true);
    ResolveDirection();
    const std::uint16_t number = edit->AddChannel(Direction());
    hub_.NoteChanged();
    FillChannels(*edit);
    // The new channel by its number: renamed channels sort anywhere.
    const auto at = std::find(channelNumbers_.begin(), channelNumbers_.end(), number);
    // If the number is not among the entries, none is selected and channel_ keeps its earlier
    // value.
    if (at != channelNumbers_.end()) SelectChannelEntry(*edit, static_cast<int>(at - channelNumbers_.begin()));
}

void AssignIndividuallyLogic::OnSourceClicked() { DirectionClicked(true); }

void AssignIndividuallyLogic::OnDestinationClicked() { DirectionClicked(false); }

void AssignIndividuallyLogic::DirectionClicked(bool source) {
    Edit action(hub_);
    VMConfigDecorator* edit = Begin(action);
    if (edit == nullptr) return;
    // The direction changes first because FillChannels reads it. Begin has just set the old
    // direction's channel on the decorator; SelectChannelEntry replaces it with the first channel
    // of the new direction.
    SetDirection(source);
    FillChannels(*edit);
    if (!channelNumbers_.empty()) {
        SelectChannelEntry(*edit, 0);
        return;
    }
    // No channel of the direction: nothing can be assigned until one is made.
    channel_ = 0;
    ClearLists();
    EmptyControl(state_[kConnectors], false);
    state_[kAssign].enabled = false;
    state_[kRemove].enabled = false;
}

}  // namespace qv::ui
