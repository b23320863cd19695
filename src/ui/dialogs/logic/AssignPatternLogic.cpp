/*
 * Keeps the state of a dialog that gives the signals of a virtual matrix their connectors for a
 * whole run of channels at once. The user settles direction, pattern type, channel count and
 * starting channel, then ties signals one at a time to a first connector, each becoming a row.
 * Choices flow downwards: picking a signal visits the VM, which settles enclosure and matrix, and
 * these decide which connectors are offered. Handlers that work on the VM open an Action, which
 * builds a decorator and carries the selection by name from one event to the next. OK expands the
 * rows into full connector lists and applies them, then prepares the next round, while Cancel
 * writes back the copy made at construction.
 */
#include "ui/dialogs/logic/AssignPatternLogic.h"

#include <algorithm>
#include <utility>

#include "app/AppPorts.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/ReportRecords.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/AssignPatternTexts.h"
#include "ui/dialogs/logic/ConnectorGroupingHelpers.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/dialogs/logic/RowSelection.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// The candidates a row's pattern takes: from the first connector's position
// (the end when it is not a candidate) every stride-th one, count of them at
// most, never past the end of the list.
std::vector<std::int32_t> Take(const std::vector<std::int32_t>& candidates, std::int32_t first,
                               std::int32_t count, std::int32_t stride) {
    std::vector<std::int32_t> taken;
    // A stride of zero would keep the loop below on the same candidate, so it yields an empty list
    // here. Sequential patterns can produce that zero, see Stride.
    if (stride <= 0 || count <= 0) return taken;
    const auto at = std::find(candidates.begin(), candidates.end(), first);
    const auto size = static_cast<std::ptrdiff_t>(candidates.size());
    // With candidates 1 to 6, first 2, count 2 and stride 3, k starts at 1 and takes 2, then moves
    // to 4 and takes 5, and the count ends the loop. A first connector that is not a candidate
    // puts k at size, so nothing is taken.
    for (std::ptrdiff_t k = at - candidates.begin(); k < size; k += stride) {
        taken.push_back(candidates[static_cast<std::size_t>(k)]);
        if (static_cast<std::int32_t>(taken.size()) == count) break;
    }
    return taken;
}

ChannelDirection ChannelOf(int direction) {
    return direction == AssignPatternLogic::kDestinationsDirection ? ChannelDirection::Destination
                                                                   : ChannelDirection::Source;
}

}  // namespace

// --- One action over the VM ---------------------------------------------------------------------

// A decorator over the VM as the hub finds it now, with the window's
// selection; at its end the selection is kept by names.
class AssignPatternLogic::Action {
public:
    // Without a VM or a model no decorator is made and the Action tests false. Callers must check
    // that before they dereference it.
    explicit Action(AssignPatternLogic& logic) : logic_(logic) {
        VirtualMatrix* vm = logic.hub_.GetVirtualMatrix();
        AbstractZoModel* model = logic.hub_.GetModel();
        if (vm == nullptr || model == nullptr) return;
        decorator_ =
            std::make_unique<VMConfigDecorator>(*model, *vm, !logic.hub_.DuplicatesAllowed());
        decorator_->SetStrictSignalMatching(logic.hub_.StrictMatching());
        decorator_->SelectEnclosure(logic.enclosure_);
        // An empty kept name is not passed on, so the decorator then stays with whatever matrix it
        // has after the enclosure was selected.
        if (!logic.matrix_.empty()) decorator_->SelectMatrix(logic.matrix_);
        decorator_->SelectSignal(logic.signal_);
    }
    // The names are written back only when the scope ends. Inside a handler the decorator holds
    // the current selection, and the logic's own fields may lag behind it.
    ~Action() {
        if (!decorator_) return;
        logic_.enclosure_ = decorator_->GetSelectedEnclosureName();
        logic_.matrix_ = decorator_->GetSelectedMatrixName();
        logic_.signal_ = decorator_->GetSelectedSignalName();
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    explicit operator bool() const { return decorator_ != nullptr; }
    VMConfigDecorator& operator*() const { return *decorator_; }

private:
    AssignPatternLogic& logic_;
    std::unique_ptr<VMConfigDecorator> decorator_;
};

// --- AssignPatternLogic -----------------------------------------------------------------------

AssignPatternLogic::AssignPatternLogic(AssignConnectorsLogic& hub) : hub_(hub) {
    if (VirtualMatrix* vm = hub_.GetVirtualMatrix()) {
        // Taken before the decorator below touches the VM. OnCancel writes this copy back, so it
        // must stay as it is for as long as the dialog lives.
        clone_ = vm->Clone();
        // The decorator sets the VM's duplicate check; it stays so.
        if (AbstractZoModel* model = hub_.GetModel())
            const VMConfigDecorator setter(*model, *vm, !hub_.DuplicatesAllowed());
    }
    for (const int id : {kChannelCountSpin, kSources, kRemove, kAssign, kEnclosures, kConnectors,
                         kGroupings, kDestinations, kChannelCount, kVMName, kStartingChannel,
                         kVMNumber, kSignals, kSequential, kMirror, kSpanning,
                         kStartingChannelSpin, kMatrices, kEnclosureText, kMatrixText}) {
        state_[id];
    }
}

AssignPatternLogic::~AssignPatternLogic() = default;

// Zero means "not yet set" for both channel numbers. RefillConnectors and OnEnclosureChosen test
// only the first three settings and leave the starting channel out.
bool AssignPatternLogic::SettingsComplete() const {
    return direction_ != kUnset && patternType_ != kUnset && channelCount_ != 0 &&
           startingChannel_ != 0;
}

// Writes the controls from the fields, never the other way round. A handler that refuses a change
// calls this to undo what the user's click did to the control.
void AssignPatternLogic::ShowSettings() {
    state_[kSources].checked = direction_ == kSourcesDirection;
    state_[kDestinations].checked = direction_ == kDestinationsDirection;
    state_[kSpanning].checked = patternType_ == kSpanningType;
    state_[kSequential].checked = patternType_ == kSequentialType;
    state_[kMirror].checked = mirror_;
    state_[kStartingChannel].text = std::to_string(startingChannel_);
    state_[kChannelCount].text = std::to_string(channelCount_);
}

// The settings are shared by all rows, so OnAssign turns them off with the first row, and they
// come back on when the last row is removed or the pattern has been applied.
void AssignPatternLogic::EnableSettings(bool enable) {
    for (const int id : {kSources, kDestinations, kSpanning, kSequential, kChannelCount,
                         kChannelCountSpin, kStartingChannel, kStartingChannelSpin, kMirror}) {
        state_[id].enabled = enable;
    }
}

void AssignPatternLogic::EnableRowControls(VMConfigDecorator& decorator, bool enable) {
    for (const int id : {kEnclosures, kMatrices, kConnectors, kSignals, kEnclosureText,
                         kMatrixText}) {
        state_[id].enabled = enable;
    }
    // Enabling also runs the current signal through the whole chain again, which is how a changed
    // setting reaches the offered connectors. Disabling leaves the lists as they are.
    if (enable) SelectSignal(decorator);
}

void AssignPatternLogic::RowControlsIfComplete(VMConfigDecorator& decorator) {
    EnableRowControls(decorator, SettingsComplete());
}

void AssignPatternLogic::OnInitDialog() {
    Action action(*this);
    if (!action) return;
    VMConfigDecorator& decorator = *action;
    state_[kVMName].text = decorator.GetVMName();
    state_[kVMNumber].text = std::to_string(decorator.GetVMNumber());
    state_[kVMName].enabled = false;
    state_[kVMNumber].enabled = false;
    for (const int id : {kEnclosureText, kMatrixText}) {
        state_[id].enabled = false;
        state_[id].visible = false;
    }
    // The first channel after those already in use: with 8 source channels the dialog starts at 9.
    // The same value becomes the lower bound for what the user may type.
    startingChannel_ = decorator.GetSourceChannelCount() + 1;
    lowestStart_ = startingChannel_;
    // A count of zero keeps SettingsComplete false, so the row controls stay off until the user
    // enters one.
    channelCount_ = 0;
    rows_.clear();
    offered_.clear();
    EnableSettings(true);
    EnableRowControls(decorator, false);
    ControlState& enclosures = state_[kEnclosures];
    EmptyControl(enclosures, false);
    NameList names;
    decorator.GetNamesByType(ConfigNodeType_Enclosure, names);
    enclosures.rows.assign(names.begin(), names.end());
    if (!enclosures.rows.empty()) {
        enclosures.selection = 0;
        decorator.SelectEnclosure(enclosures.rows.front());
    }
    RefillSignals(decorator);
    state_[kRemove].enabled = false;
    ShowSettings();
}

namespace {

// The VM's signal names as the signal list shows them: standard signals in
// the catalogue's order first, the others in the VM's order.
std::vector<std::string> SignalListOrder(VMConfigDecorator& decorator) {
    NameList names;
    decorator.GetSignalNames(names);
    std::vector<std::string> ordered;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        // The index is computed against the names placed so far, so the list is already in its
        // final order after each insertion and needs no sort afterwards.
        ordered.insert(ordered.begin() +
                           static_cast<std::ptrdiff_t>(SignalOrderInsertIndex(ordered, name)),
                       name);
    }
    return ordered;
}

}  // namespace

void AssignPatternLogic::RefillSignals(VMConfigDecorator& decorator) {
    ControlState& signals = state_[kSignals];
    // The flag is read before the list is emptied and handed back in, so that refilling does not
    // itself switch the control on or off.
    const bool enabled = signals.enabled;
    EmptyControl(signals, enabled);
    signals.rows = SignalListOrder(decorator);
    if (signals.rows.empty()) return;
    signals.selection = 0;
    decorator.SelectSignal(signals.rows.front());
}

// VisitVM calls back into ReportVirtualMatrix, which has no decorator among its parameters. The
// pointer lends it this one for the length of the visit, and ReportVirtualMatrix does nothing when
// it is null.
void AssignPatternLogic::Visit(VMConfigDecorator& decorator) {
    visiting_ = &decorator;
    decorator.VisitVM(*this);
    visiting_ = nullptr;
}

void AssignPatternLogic::SelectSignal(VMConfigDecorator& decorator) {
    const ControlState& signals = state_[kSignals];
    if (signals.rows.empty()) {
        // Every signal has its row: no enclosure and no signal is current,
        // so nothing is offered.
        decorator.SelectEnclosure(std::string());
        decorator.SelectSignal(std::string());
        RefillConnectors(decorator);
        return;
    }
    decorator.SelectSignal(SelectedRow(signals));
    // The signal has to be selected before the visit, because ReportVirtualMatrix asks the
    // decorator for it. The refill of enclosure, matrix and connectors goes on from there.
    Visit(decorator);
}

void AssignPatternLogic::ReportVirtualMatrix(VirtualMatrixReport& report) {
    if (visiting_ == nullptr) return;
    VMConfigDecorator& decorator = *visiting_;
    const Matrix* matrix = nullptr;
    // Three outcomes: false leaves everything as it is, true with a matrix means the signal is
    // bound to that one, and true with null leaves the user free to choose.
    if (!FindTiedMatrix(report, decorator.GetSelectedSignalName(), matrix)) return;
    if (matrix != nullptr) {
        decorator.SelectEnclosure(matrix->GetEnclosureName());
        decorator.SelectMatrix(matrix->GetName());
        // For a tied signal there is nothing to choose, so the two lists give way to read-only
        // texts showing the matrix it is tied to.
        for (const int id : {kEnclosures, kMatrices}) state_[id].visible = false;
        ControlState& enclosureText = state_[kEnclosureText];
        ControlState& matrixText = state_[kMatrixText];
        enclosureText.visible = matrixText.visible = true;
        enclosureText.enabled = matrixText.enabled = false;
        enclosureText.text = decorator.GetSelectedEnclosureName();
        matrixText.text = decorator.GetSelectedMatrixName();
        // The hidden lists follow the tied names as well, so they already point at the right entry
        // if they are shown again. A name that is not in a list leaves its selection alone.
        for (const auto& [id, name] : {std::pair{kEnclosures, enclosureText.text},
                                       std::pair{kMatrices, matrixText.text}}) {
            ControlState& combo = state_[id];
            const auto at = std::find(combo.rows.begin(), combo.rows.end(), name);
            if (at != combo.rows.end()) combo.selection = static_cast<int>(at - combo.rows.begin());
        }
        RefillConnectors(decorator);
        return;
    }
    state_[kEnclosureText].visible = false;
    state_[kMatrixText].visible = false;
    state_[kEnclosures].visible = true;
    state_[kMatrices].visible = true;
    // A free signal starts over from the enclosure selected in the list, which refills matrices
    // and connectors in turn.
    if (!state_[kEnclosures].rows.empty()) EnclosureChosen(decorator);
}

void AssignPatternLogic::EnclosureChosen(VMConfigDecorator& decorator) {
    ControlState& enclosures = state_[kEnclosures];
    if (enclosures.selection < 0) enclosures.selection = 0;
    ControlState& matrices = state_[kMatrices];
    EmptyControl(matrices, false);
    EmptyControl(state_[kConnectors], false);
    // offered_ runs parallel to the rows of the connector list, so the two are emptied together.
    offered_.clear();
    decorator.SelectEnclosure(SelectedRow(enclosures));
    // The matrices depend on the signal as well as the enclosure, so both must be selected in the
    // decorator before this call.
    matrices.rows = MatricesCarryingSignal(decorator);
    if (!matrices.rows.empty()) {
        matrices.selection = 0;
        matrices.enabled = true;
    }
    MatrixChosen(decorator);
}

// Last step before the connectors. It also runs with an empty matrix list, so that a matrix left
// over from the previous enclosure does not stay selected.
void AssignPatternLogic::MatrixChosen(VMConfigDecorator& decorator) {
    ControlState& matrices = state_[kMatrices];
    if (!matrices.rows.empty()) {
        matrices.enabled = true;
        if (matrices.selection < 0) matrices.selection = 0;
        decorator.SelectMatrix(SelectedRow(matrices));
    } else {
        EmptyControl(matrices, false);
        // No matrix of the enclosure carries the signal: none is current.
        decorator.SelectMatrix(std::string());
    }
    RefillConnectors(decorator);
}

// The answer depends on the decorator's current selection, so callers select enclosure, matrix and
// signal first. With duplicates the matching connectors are asked for, otherwise only the
// available ones.
std::vector<std::int32_t> AssignPatternLogic::Candidates(VMConfigDecorator& decorator,
                                                         int direction, bool duplicates) const {
    ConnectorNumberList numbers;
    if (direction == kDestinationsDirection) {
        if (duplicates) decorator.GetMatchingOutputConnectors(numbers);
        else decorator.GetAvailableOutputConnectors(numbers);
    } else {
        if (duplicates) decorator.GetMatchingInputConnectors(numbers);
        else decorator.GetAvailableInputConnectors(numbers);
    }
    return numbers;
}

// The amount to subtract from a connector number for display. If the matrix's first connector in
// the current direction has normalized number 13, the offset is 12 and number 15 is listed as 3.
// It is 0 when normalized numbering is off or there is no matrix or connector to measure from.
std::int32_t AssignPatternLogic::DisplayOffset(VMConfigDecorator& decorator) const {
    if (!hub_.NormalizedNumbering()) return 0;
    const Matrix* matrix = decorator.GetSelectedMatrix();
    if (matrix == nullptr) return 0;
    std::vector<Connector*> connectors;
    matrix->GetConnectors(direction_ == kDestinationsDirection ? ConnectorDirection_Output
                                                               : ConnectorDirection_Input,
                          connectors);
    if (connectors.empty() || connectors.front() == nullptr) return 0;
    return connectors.front()->GetNormalizedNumber() - 1;
}

// A spanning pattern takes neighbouring candidates. A sequential one skips ahead by the number of
// assignments in the matrix, so with 3 of them a row starting at the first candidate takes the
// first, fourth and seventh. The sequential result can be 0, which callers must handle.
std::int32_t AssignPatternLogic::Stride(VMConfigDecorator& decorator) const {
    if (patternType_ == kSpanningType) return 1;
    return decorator.CountAssignmentsInMatrix();
}

// Works out which connectors the existing rows will use up on the selected matrix, not just their
// first ones. With 4 channels, a spanning row at 5 and candidates 1 to 16, it reserves 5, 6, 7 and
// 8.
std::vector<std::int32_t> AssignPatternLogic::Reserved(VMConfigDecorator& decorator) {
    std::vector<std::int32_t> reserved;
    const std::string enclosure = decorator.GetSelectedEnclosureName();
    const std::string matrix = decorator.GetSelectedMatrixName();
    const std::string current = decorator.GetSelectedSignalName();
    for (const Row& row : rows_) {
        // Only rows on this very matrix take its connectors.
        if (row.enclosure != enclosure || row.matrix != matrix) continue;
        // Candidates and stride are worked out for the row's own signal, so the selection is moved
        // for each row and put back after the loop.
        decorator.SelectSignal(row.signal);
        const std::int32_t stride = Stride(decorator);
        if (stride == 0) continue;
        const auto taken =
            Take(Candidates(decorator, direction_, false), row.number, channelCount_, stride);
        reserved.insert(reserved.end(), taken.begin(), taken.end());
    }
    decorator.SelectSignal(current);
    return reserved;
}

void AssignPatternLogic::RefillConnectors(VMConfigDecorator& decorator) {
    if (direction_ == kUnset || patternType_ == kUnset || channelCount_ == 0) return;
    ControlState& connectors = state_[kConnectors];
    EmptyControl(connectors, true);
    offered_.clear();
    const std::string enclosure = decorator.GetSelectedEnclosureName();
    const std::string matrix = decorator.GetSelectedMatrixName();
    std::vector<std::int32_t> excluded;
    // The first connector of each row on this matrix is left out even when duplicates are allowed.
    // The rest of a row's connectors are held back only when they are not.
    for (const Row& row : rows_) {
        if (row.enclosure == enclosure && row.matrix == matrix) excluded.push_back(row.number);
    }
    // Set before Candidates and Reserved query the decorator, so that both are answered with the
    // starting channel in place.
    decorator.SetChannel(startingChannel_);
    const bool duplicates = hub_.DuplicatesAllowed();
    const std::vector<std::int32_t> candidates = Candidates(decorator, direction_, duplicates);
    if (candidates.empty()) {
        state_[kAssign].enabled = false;
        connectors.enabled = false;
        return;
    }
    // Decided by the candidates before the exclusions. If those empty the list, the button stays
    // on and OnAssign answers with a message.
    state_[kAssign].enabled = true;
    const std::int32_t offset = DisplayOffset(decorator);
    if (!duplicates) {
        const auto reserved = Reserved(decorator);
        excluded.insert(excluded.end(), reserved.begin(), reserved.end());
    }
    for (const std::int32_t number : candidates) {
        if (std::find(excluded.begin(), excluded.end(), number) != excluded.end()) continue;
        // The row shows the number less the offset, while offered_ keeps the real one at the same
        // index. OnAssign depends on that pairing, so the two must be filled side by side.
        connectors.rows.push_back(std::to_string(number - offset));
        offered_.push_back(number);
    }
    if (!connectors.rows.empty()) connectors.selection = 0;
}

// --- Settings ---------------------------------------------------------------------------------

void AssignPatternLogic::OnDirectionChosen(int direction) {
    if (direction != kSourcesDirection && direction != kDestinationsDirection) return;
    // The rows hold connectors picked for one direction, so it cannot change under them.
    // ShowSettings sets the buttons back to the direction in force.
    if (!rows_.empty()) {
        hub_.Prompt().Message(T::kPatternDirectionLocked, PromptIcon::Information,
                              T::kPatternHelpTipCaps);
        ShowSettings();
        return;
    }
    Action action(*this);
    if (!action) return;
    VMConfigDecorator& decorator = *action;
    // The start is worked out afresh only when the direction really changes, so choosing the same
    // one again does not overwrite a starting channel the user typed.
    if (direction != direction_) {
        direction_ = direction;
        startingChannel_ = (direction == kSourcesDirection ? decorator.GetSourceChannelCount()
                                                           : decorator.GetDestinationChannelCount()) +
                           1;
    }
    lowestStart_ = startingChannel_;
    RowControlsIfComplete(decorator);
    ShowSettings();
}

void AssignPatternLogic::OnPatternTypeChosen(int type) {
    if (type != kSpanningType && type != kSequentialType) return;
    // The type decides the stride of every row, and the offered connectors were worked out with
    // it, so it is fixed once a row exists.
    if (!rows_.empty()) {
        hub_.Prompt().Message(T::kPatternTypeLocked, PromptIcon::Information,
                              T::kPatternHelpTipCaps);
        ShowSettings();
        return;
    }
    Action action(*this);
    if (!action) return;
    patternType_ = type;
    RowControlsIfComplete(*action);
    ShowSettings();
}

// With the mirror on, rows are picked from the input connectors alone. Whether the same numbers
// exist as outputs is not tested until OK, in MirrorFits. Switching it off leaves the direction at
// sources.
void AssignPatternLogic::OnMirrorToggled(bool checked) {
    Action action(*this);
    if (!action) return;
    mirror_ = checked;
    // A mirror starts from the sources.
    if (mirror_) direction_ = kSourcesDirection;
    RowControlsIfComplete(*action);
    ShowSettings();
}

void AssignPatternLogic::OnChannelCountChanged(std::int32_t count) {
    Action action(*this);
    if (!action) return;
    // Zero is allowed and counts as unset, which turns the row controls off again.
    channelCount_ = std::clamp(count, 0, kMaxChannel);
    RowControlsIfComplete(*action);
    ShowSettings();
}

void AssignPatternLogic::OnStartingChannelChanged(std::int32_t channel) {
    Action action(*this);
    if (!action) return;
    // std::clamp needs its lower bound not to exceed the upper one. When the channels in use
    // already reach kMaxChannel, lowestStart_ is one above it, and std::min brings both bounds to
    // kMaxChannel.
    startingChannel_ = std::clamp(channel, std::min(lowestStart_, kMaxChannel), kMaxChannel);
    RowControlsIfComplete(*action);
    ShowSettings();
}

// --- Rows -------------------------------------------------------------------------------------

void AssignPatternLogic::OnSignalChosen(int entry) {
    ControlState& signals = state_[kSignals];
    if (entry < 0 || entry >= static_cast<int>(signals.rows.size())) return;
    Action action(*this);
    if (!action) return;
    signals.selection = entry;
    SelectSignal(*action);
}

void AssignPatternLogic::OnEnclosureChosen(int entry) {
    ControlState& enclosures = state_[kEnclosures];
    if (entry < 0 || entry >= static_cast<int>(enclosures.rows.size())) return;
    // Without these settings RefillConnectors would return early and offer nothing, so the choice
    // is turned down before the selection moves.
    if (direction_ == kUnset || patternType_ == kUnset || channelCount_ == 0) {
        hub_.Prompt().Message(T::kPatternFinishSettings, PromptIcon::None);
        return;
    }
    Action action(*this);
    if (!action) return;
    enclosures.selection = entry;
    EnclosureChosen(*action);
}

void AssignPatternLogic::OnMatrixChosen(int entry) {
    ControlState& matrices = state_[kMatrices];
    if (entry < 0 || entry >= static_cast<int>(matrices.rows.size())) return;
    Action action(*this);
    if (!action) return;
    matrices.selection = entry;
    MatrixChosen(*action);
}

// Only notes the index. OnAssign later uses it to look up the real connector number in offered_,
// so no Action is needed here.
void AssignPatternLogic::OnConnectorChosen(int entry) {
    ControlState& connectors = state_[kConnectors];
    if (entry >= 0 && entry < static_cast<int>(connectors.rows.size())) connectors.selection = entry;
}

// Tells the user about limits of certain enclosure kinds and never stops the assignment. More than
// one message can appear for the same enclosure.
void AssignPatternLogic::Warn(VMConfigDecorator& decorator) {
    const Enclosure* enclosure = decorator.GetSelectedEnclosure();
    if (enclosure == nullptr) return;
    IPrompt& prompt = hub_.Prompt();
    const auto warn = [&prompt](const char* text) {
        prompt.Message(text, PromptIcon::Information, T::kPatternHelpTip);
    };
    const ZoCoreRootNode kind = enclosure->GetRootNodeType();
    if (mirror_) {
        switch (kind) {
            case ZoCoreRootNode_Halvex12x8:
            case ZoCoreRootNode_Halvex12x8CPU32: warn(T::kHalvex12x8Mirror); break;
            case ZoCoreRootNode_Halvex12x4CPU32: warn(T::kHalvex12x4Mirror); break;
            case ZoCoreRootNode_Halvex8x4:
            case ZoCoreRootNode_Halvex8x4CPU32: warn(T::kHalvex8x4Mirror); break;
            default: break;
        }
    }
    // A range test on the enumeration's order: any kind with a value between these two is
    // included, so a new enumerator placed there would get this warning too.
    if (kind >= ZoCoreRootNode_Halvex12x8 && kind <= ZoCoreRootNode_Halvex12x4CPU32 &&
        patternType_ != kSpanningType) {
        warn(T::kHalvexVertical);
    }
    if (kind == ZoCoreRootNode_Saberin && mirror_) {
        const Matrix* matrix = enclosure->GetMatrix(decorator.GetSelectedMatrixNumber());
        // A mirror puts the same connector numbers on both sides, so differing input and output
        // counts are worth a warning.
        if (matrix != nullptr && matrix->GetTotalInputCount() != matrix->GetTotalOutputCount())
            warn(T::kSaberinMirror);
    }
}

void AssignPatternLogic::OnAssign() {
    Action action(*this);
    if (!action) return;
    VMConfigDecorator& decorator = *action;
    Warn(decorator);
    IPrompt& prompt = hub_.Prompt();
    const auto refuse = [&prompt](const std::string& text, const char* caption) {
        prompt.Message(text, PromptIcon::Information, caption);
    };
    const ControlState& signals = state_[kSignals];
    const ControlState& connectors = state_[kConnectors];
    const std::string enclosure = decorator.GetSelectedEnclosureName();
    if (signals.rows.empty()) return refuse(T::kPatternNoSignals, T::kPatternHelpTipCaps);
    if (channelCount_ < 1) return refuse(T::kPatternNoCount, T::kPatternHelpTipCaps);
    if (patternType_ == kUnset) return refuse(T::kPatternNoType, T::kPatternHelpTipCaps);
    if (direction_ == kUnset) return refuse(T::kPatternNoDirection, T::kPatternHelpTipCaps);
    if (connectors.rows.empty()) {
        return refuse(T::kPatternNoConnectorsPrefix +
                          (enclosure.empty() ? std::string(T::kPatternNoEnclosure) : enclosure) +
                          T::kPatternNoConnectorsSuffix,
                      T::kPatternHelpTip);
    }
    // Counts the entries from the selected one to the end. With 10 rows and selection 7, 3 are
    // left, so a count of 4 is refused. No selection is treated as the first entry, here and in
    // the lookup below.
    const int left = static_cast<int>(connectors.rows.size()) - std::max(connectors.selection, 0);
    if (left < channelCount_) {
        return refuse(T::kPatternTooFewPrefix + std::to_string(channelCount_) +
                          T::kPatternTooFewSuffix,
                      T::kPatternHelpTip);
    }
    if (decorator.GetSelectedEnclosure() == nullptr || SelectedRow(signals).empty()) return;
    const std::size_t at = static_cast<std::size_t>(std::max(connectors.selection, 0));
    if (at >= offered_.size()) return;
    const std::int32_t number = offered_[at];
    // Compared by enclosure and number without the matrix, so a row on another matrix of the same
    // enclosure also counts. It applies whether or not the hub allows duplicates.
    for (const Row& row : rows_) {
        if (row.enclosure != enclosure || row.number != number) continue;
        prompt.Message(T::kPatternDuplicatePrefix + std::to_string(number) +
                           T::kPatternDuplicateMiddle + enclosure + T::kPatternDuplicateSuffix,
                       PromptIcon::Warning, T::kDuplicateAssignmentCaption);
        return;
    }
    const std::int32_t path = decorator.GetSelectedMatrixSignalPath();
    // A row keeps names and numbers instead of pointers, because the decorator ends with this
    // Action while the rows last until OK or removal.
    Row row;
    row.signal = SelectedRow(signals);
    row.connector = direction_ == kDestinationsDirection
                        ? decorator.GetOutputConnectorName(enclosure, number, path)
                        : decorator.GetInputConnectorName(enclosure, number, path);
    row.enclosure = enclosure;
    row.matrix = decorator.GetSelectedMatrixName();
    row.signalPath = path;
    row.number = number;
    rows_.push_back(row);

    ControlState& list = state_[kSignals];
    // An assigned signal leaves the list, which is why an empty list can stand for "every signal
    // has its row". The erase needs a selection of zero or more.
    list.rows.erase(list.rows.begin() + list.selection);
    list.selection = -1;
    if (list.rows.empty()) {
        state_[kAssign].enabled = false;
    } else {
        list.selection = 0;
        decorator.SelectSignal(list.rows.front());
    }
    state_[kRemove].enabled = true;
    EnableSettings(false);
    // Runs after the row was added, so that the connectors it takes are missing from what the next
    // signal is offered.
    SelectSignal(decorator);
}

void AssignPatternLogic::OnRemove(std::vector<int> selected) {
    selected = SelectedRowsOf(std::move(selected), rows_.size());
    if (selected.empty()) {
        hub_.Prompt().Message(T::kPatternSelectToRemove, PromptIcon::Information,
                              T::kPatternHelpTipCaps);
        return;
    }
    Action action(*this);
    if (!action) return;
    VMConfigDecorator& decorator = *action;
    ControlState& signals = state_[kSignals];
    // Goes from the highest index down, since erasing shifts only what follows. For rows 0 and 2,
    // erasing 2 first leaves 0 valid. This relies on the selection being in ascending order.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        const std::string name = rows_[static_cast<std::size_t>(*row)].signal;
        if (!name.empty()) signals.rows.push_back(name);
        rows_.erase(rows_.begin() + *row);
    }
    // The signals back in the list stand where they stood when it was filled,
    // however many came back at once.
    std::vector<std::string> listed;
    // Filters the full ordered list instead of sorting: if the order is A, B, C and the list holds
    // C then A, the result is A, C.
    for (const std::string& name : SignalListOrder(decorator)) {
        if (std::find(signals.rows.begin(), signals.rows.end(), name) != signals.rows.end()) {
            listed.push_back(name);
        }
    }
    signals.rows = std::move(listed);
    if (!signals.rows.empty()) {
        signals.selection = 0;
        // The rows are already gone at this point, so the connectors they held can be offered
        // again.
        SelectSignal(decorator);
    }
    state_[kRemove].enabled = !rows_.empty();
    if (rows_.empty()) EnableSettings(true);
}

// --- OK and Cancel ----------------------------------------------------------------------------

bool AssignPatternLogic::BuildPattern(VMConfigDecorator& decorator, ConnectorPattern& pattern) {
    const bool duplicates = hub_.DuplicatesAllowed();
    // Turns each row's first connector into its full list. It moves the decorator's selection from
    // row to row and does not restore it; OnOk puts the signal back.
    for (const Row& row : rows_) {
        decorator.SelectEnclosure(row.enclosure);
        decorator.SelectMatrix(row.matrix);
        decorator.SelectSignal(row.signal);
        const std::int32_t stride = Stride(decorator);
        // Only a sequential pattern gets here, since spanning has stride 1. There are no
        // assignments in the matrix to space the connectors by, and nothing has been applied yet.
        if (stride == 0) {
            hub_.Prompt().Message(T::kPatternSequentialUntied, PromptIcon::Warning,
                                  T::kPatternErrorCaption);
            return false;
        }
        // Uses the same duplicates choice as RefillConnectors, because Take has to find the row's
        // number in the kind of list it was offered from.
        pattern.push_back({row.enclosure, row.matrix, row.signal,
                           Take(Candidates(decorator, direction_, duplicates), row.number,
                                channelCount_, stride)});
    }
    return true;
}

// True when every connector number in the pattern is also an output candidate for its row's
// signal. Like BuildPattern, it leaves the decorator on the last row it looked at.
bool AssignPatternLogic::MirrorFits(VMConfigDecorator& decorator,
                                    const ConnectorPattern& pattern) const {
    const bool duplicates = hub_.DuplicatesAllowed();
    for (const ConnectorPatternRow& row : pattern) {
        decorator.SelectEnclosure(row.enclosure);
        decorator.SelectMatrix(row.matrix);
        decorator.SelectSignal(row.signal);
        const auto outputs = Candidates(decorator, kDestinationsDirection, duplicates);
        for (const std::int32_t number : row.connectors) {
            if (std::find(outputs.begin(), outputs.end(), number) == outputs.end()) return false;
        }
    }
    return true;
}

// Sources and destinations take turns, so after one side is done the dialog is ready for the
// other. A mirrored round has done both, so the direction goes back to unset. The counts are read
// after the pattern was applied and so include its channels.
void AssignPatternLogic::NextDirection(VMConfigDecorator& decorator) {
    if (mirror_) {
        direction_ = kUnset;
        mirror_ = false;
        startingChannel_ = decorator.GetSourceChannelCount() + 1;
    } else if (direction_ == kSourcesDirection) {
        direction_ = kDestinationsDirection;
        startingChannel_ = decorator.GetDestinationChannelCount() + 1;
    } else {
        direction_ = kSourcesDirection;
        startingChannel_ = decorator.GetSourceChannelCount() + 1;
    }
    lowestStart_ = startingChannel_;
}

bool AssignPatternLogic::OnOk() {
    {
        // The inner block ends the Action, and with it the decorator, before the hub refreshes its
        // tabs, so the selection has been stored by then.
        Action action(*this);
        if (!action) return false;
        VMConfigDecorator& decorator = *action;
        IPrompt& prompt = hub_.Prompt();
        NameList names;
        decorator.GetSignalNames(names);
        // A pattern must cover the whole VM: no signal may be left in the list, and there must be
        // as many rows as signals.
        if (channelCount_ == 0 || !state_[kSignals].rows.empty() || rows_.size() != names.size() ||
            direction_ == kUnset || patternType_ == kUnset) {
            prompt.Message(T::kPatternIncomplete, PromptIcon::Warning, T::kPatternErrorCaption);
            return false;
        }
        // BuildPattern and MirrorFits both move the signal selection, so it is saved here and
        // restored once the passes are over.
        const std::string selectedSignal = decorator.GetSelectedSignalName();
        ConnectorPattern pattern;
        if (!BuildPattern(decorator, pattern)) return false;
        ExceptionAccumulator& errors = hub_.Errors();
        VirtualMatrix& vm = decorator.GetVirtualMatrix();
        // A mirrored pattern is applied whole or not at all.
        const std::unique_ptr<ConfigNode> snapshot = vm.Clone();
        bool ok = !mirror_ || MirrorFits(decorator, pattern);
        bool applied = false;
        bool threw = false;
        // One pass applies the pattern to one direction. It does nothing after an earlier failure,
        // so a mirrored pattern whose sources fail never tries the destinations.
        const auto pass = [&](int direction) {
            if (!ok) return;
            try {
                ok = decorator.ApplyConnectorPattern(
                    static_cast<std::uint16_t>(startingChannel_),
                    static_cast<std::uint16_t>(channelCount_), ChannelOf(direction), pattern,
                    errors);
                applied = applied || ok;
            } catch (QvException& error) {
                // The exception is moved to the heap so that it outlives this catch block and can
                // be reported with the other errors.
                errors.Add(std::move(error).MoveToHeap());
                ok = false;
                threw = true;
            }
        };
        // A mirror runs both passes, sources first, with the same starting channel and the same
        // connector numbers.
        if (direction_ == kSourcesDirection || mirror_) pass(kSourcesDirection);
        if (direction_ == kDestinationsDirection || mirror_) pass(kDestinationsDirection);
        decorator.SelectSignal(selectedSignal);
        if (!ok) {
            // The snapshot goes back when one pass had already succeeded or one broke off with an
            // exception. When MirrorFits said no, neither pass ran and there is nothing to undo.
            if (applied || threw) vm.Update(dynamic_cast<const VirtualMatrix&>(*snapshot), errors);
            prompt.Message(mirror_ ? T::kPatternMirrorFailed : T::kPatternApplyFailed,
                           PromptIcon::None);
            errors.Report();
            // The rows and settings are kept on failure, so the user can adjust them and try
            // again.
            return false;
        }
        hub_.NoteChanged();
        // The rows are cleared and the direction moved on before RowControlsIfComplete, because
        // that refills the connectors from both. Done later, the new offer would still leave out
        // the old rows' connectors and show the old direction.
        rows_.clear();
        RefillSignals(decorator);
        NextDirection(decorator);
        state_[kRemove].enabled = false;
        EnableSettings(true);
        RowControlsIfComplete(decorator);
        ShowSettings();
    }
    hub_.RefreshChannelTabs();
    hub_.Errors().Report();
    return true;
}

bool AssignPatternLogic::OnCancel() {
    VirtualMatrix* vm = hub_.GetVirtualMatrix();
    if (vm == nullptr) return false;
    // The copy dates from construction, so this takes back every pattern applied with OK since
    // then, not just the rows still pending.
    if (clone_) vm->Update(dynamic_cast<const VirtualMatrix&>(*clone_), hub_.Errors());
    // The hub shows the channels as they are again.
    hub_.RefreshChannelTabs();
    return true;
}

}  // namespace qv::ui
