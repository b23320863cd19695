/*
 * Keeps two lists in step: the signals still without a matrix and the pending rows of signal,
 * enclosure and matrix. OnInitDialog lists the usable enclosures, then visits the VM, whose report
 * sorts its signals into one list or the other. Assigning and removing move signals between the
 * lists, and RefreshMatrices then rebuilds the matrices on offer from enclosureText_ and
 * signalText_. OnOk does its checks and asks its questions over all rows first, and only then
 * associates them through the decorator.
 */
#include "ui/dialogs/logic/SpecifyVMSignalMatrixLogic.h"

#include <algorithm>
#include <set>

#include "app/AppPorts.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/ReportRecords.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/RowSelection.h"
#include "ui/dialogs/logic/VMSignalDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// A null node gives an empty name, so a matrix whose GetEnclosure returns null still gets a row,
// with an empty enclosure text.
std::string NameOf(const ConfigNode* node) { return node ? node->GetName() : std::string(); }

}  // namespace

SpecifyVMSignalMatrixLogic::SpecifyVMSignalMatrixLogic(VMConfigDecorator& decorator,
                                                       IPrompt& prompt)
    : decorator_(decorator), prompt_(prompt) {
    state_[kVMName].text = decorator_.GetVMName();
    state_[kVMName].enabled = false;
    for (const int id : {kSignals, kEnclosures, kMatrices, kAssign, kRemove}) state_[id];
}

// The order matters: the enclosure text is set first, the visit then sets the signal text, and
// RefreshMatrices needs both. If no enclosure qualifies, the VM is never visited, and OnOk later
// answers Cancel on the empty enclosure list.
bool SpecifyVMSignalMatrixLogic::OnInitDialog() {
    ControlState& enclosures = state_[kEnclosures];
    enclosures.rows.clear();
    NodeList nodes;
    decorator_.GetNodesByType(ConfigNodeType_Enclosure, nodes);
    for (const ConfigNode* node : nodes) {
        const auto* enclosure = dynamic_cast<const Enclosure*>(node);
        // All three counts must be non-zero. An enclosure with two matrices but an input count of
        // 0 is left out of the list.
        if (enclosure == nullptr || enclosure->GetMatrixCount() == 0 ||
            enclosure->GetInputCount(0) == 0 || enclosure->GetOutputCount(0) == 0) {
            continue;
        }
        InsertByLabel(enclosures.rows, enclosure->GetName());
    }
    if (enclosures.rows.empty()) {
        prompt_.Message(T::kNoEnclosuresWithIOBoards, PromptIcon::None);
        return false;
    }
    enclosures.selection = 0;
    enclosureText_ = enclosures.rows.front();
    decorator_.SelectEnclosure(enclosureText_);
    decorator_.VisitVM(*this);
    RefreshMatrices();
    return true;
}

// Called back during VisitVM. A signal mapped to a matrix becomes a row, one mapped to null
// becomes available, and a null signal is skipped. It appends to rows_ without clearing it, so it
// fits the single visit that OnInitDialog makes.
void SpecifyVMSignalMatrixLogic::ReportVirtualMatrix(VirtualMatrixReport& report) {
    state_[kRemove].enabled = false;
    ControlState& signals = state_[kSignals];
    for (const auto& [signal, matrix] : report.signalMatrixMap) {
        if (signal == nullptr) continue;
        if (matrix != nullptr) {
            rows_.push_back({signal->GetName(), NameOf(matrix->GetEnclosure()), matrix->GetName()});
            state_[kRemove].enabled = true;
        } else {
            InsertByLabel(signals.rows, signal->GetName());
        }
    }
    if (!signals.rows.empty()) {
        SelectFirstSignal();
        decorator_.SelectSignal(signalText_);
    }
}

// On an empty list only the selection becomes -1; signalText_ keeps its last value. The decorator
// is not told of the new signal here: ReportVirtualMatrix does that itself, and OnOk selects every
// row anew.
void SpecifyVMSignalMatrixLogic::SelectFirstSignal() {
    ControlState& signals = state_[kSignals];
    signals.selection = signals.rows.empty() ? -1 : 0;
    if (!signals.rows.empty()) signalText_ = signals.rows.front();
}

void SpecifyVMSignalMatrixLogic::RefreshMatrices() {
    const auto* enclosure = dynamic_cast<const Enclosure*>(
        decorator_.FindNodeByNameAndType(enclosureText_, ConfigNodeType_Enclosure));
    // Leaves the list and the buttons as they are. This happens at opening when every signal
    // already has a matrix: signalText_ is still empty then, and the list is first filled once a
    // removal brings a signal back.
    if (enclosure == nullptr || signalText_.empty()) return;
    // The VM's own signal object knows its type, temporary signals included.
    const ZoSignal* signal = decorator_.FindSignal(signalText_);
    const ConnectorSignalType type = signal != nullptr
                                         ? signal->GetSignalType()
                                         : SignalCatalogue::Instance().GetSignalType(signalText_);
    const bool strict = decorator_.IsStrictSignalMatching();
    ControlState& matrices = state_[kMatrices];
    matrices.rows.clear();
    // Matrices are numbered from 1, so a count of 2 asks for numbers 1 and 2.
    for (std::int32_t number = 1; number <= enclosure->GetMatrixCount(); ++number) {
        const Matrix* matrix = enclosure->GetMatrix(number);
        if (matrix == nullptr) continue;
        // Moves the decorator's matrix selection through the whole enclosure, matching or not.
        // Afterwards it rests on the last matrix visited rather than on matrixText_, which is why
        // OnOk selects the matrix of each row again.
        decorator_.SelectMatrix(matrix->GetName());
        if (matrix->SupportsSignalType(type, strict)) InsertByLabel(matrices.rows, matrix->GetName());
    }
    // matrixText_ keeps its old name here, but OnAssignMatrix tests for an empty list before it
    // uses that text.
    if (matrices.rows.empty()) {
        matrices.selection = -1;
        matrices.enabled = false;
        state_[kAssign].enabled = false;
        return;
    }
    // Each rebuild goes back to the first match; an earlier pick by the person is not kept.
    matrices.selection = 0;
    matrixText_ = matrices.rows.front();
    matrices.enabled = true;
    // Once the last signal is assigned, signalText_ still names it and the matrices stay listed,
    // so the button has to depend on the signal list as well.
    state_[kAssign].enabled = !state_[kSignals].rows.empty();
}

void SpecifyVMSignalMatrixLogic::OnEnclosureChosen(int entry) {
    ControlState& enclosures = state_[kEnclosures];
    if (entry < 0 || entry >= static_cast<int>(enclosures.rows.size())) return;
    enclosures.selection = entry;
    enclosureText_ = enclosures.rows[static_cast<std::size_t>(entry)];
    decorator_.SelectEnclosure(enclosureText_);
    RefreshMatrices();
}

void SpecifyVMSignalMatrixLogic::OnMatrixChosen(int entry) {
    ControlState& matrices = state_[kMatrices];
    if (entry < 0 || entry >= static_cast<int>(matrices.rows.size())) return;
    matrices.selection = entry;
    matrixText_ = matrices.rows[static_cast<std::size_t>(entry)];
}

// The type of the signal decides which matrices fit, so a new signal rebuilds the matrix list just
// as a new enclosure does.
void SpecifyVMSignalMatrixLogic::OnSignalChosen(int entry) {
    ControlState& signals = state_[kSignals];
    if (entry < 0 || entry >= static_cast<int>(signals.rows.size())) return;
    signals.selection = entry;
    signalText_ = signals.rows[static_cast<std::size_t>(entry)];
    decorator_.SelectSignal(signalText_);
    RefreshMatrices();
}

void SpecifyVMSignalMatrixLogic::OnAssignMatrix() {
    ControlState& signals = state_[kSignals];
    if (signals.rows.empty()) {
        prompt_.Message(T::kNoSignalsToAssign, PromptIcon::Information,
                        T::kAssignSignalToMatricesHelpTip);
        return;
    }
    if (state_[kMatrices].rows.empty()) {
        prompt_.Message(T::kNoMatricesInPrefix + enclosureText_ + T::kNoMatricesInSuffix,
                        PromptIcon::Information, T::kAssignByPatternHelpTip);
        return;
    }
    // With signals A, B, C and B selected, B becomes a row, the list shrinks to A, C, and A is
    // selected next.
    if (!signalText_.empty()) {
        rows_.push_back({signalText_, enclosureText_, matrixText_});
        state_[kRemove].enabled = true;
        // Erasing at an index outside the list would be undefined behaviour, and the selection can
        // be -1.
        if (signals.selection >= 0 && signals.selection < static_cast<int>(signals.rows.size())) {
            signals.rows.erase(signals.rows.begin() + signals.selection);
        }
        signals.selection = -1;
        if (!signals.rows.empty()) SelectFirstSignal();
    }
    RefreshMatrices();
}

void SpecifyVMSignalMatrixLogic::OnRemoveMatrix(std::vector<int> selected) {
    selected = SelectedRowsOf(std::move(selected), rows_.size());
    if (selected.empty()) {
        prompt_.Message(T::kSelectItemToRemove, PromptIcon::Information,
                        T::kAssignByPatternHelpTipUpper);
        return;
    }
    ControlState& signals = state_[kSignals];
    // Walks the selection from its end. With {1, 3}, row 3 goes first and index 1 still names the
    // same row.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        // Copied rather than referenced, because the next statement erases the row that holds the
        // text.
        const std::string signal = rows_[static_cast<std::size_t>(*it)].signal;
        rows_.erase(rows_.begin() + *it);
        if (!signal.empty()) InsertByLabel(signals.rows, signal);
    }
    if (rows_.empty()) state_[kRemove].enabled = false;
    if (!signals.rows.empty()) SelectFirstSignal();
    RefreshMatrices();
}

SpecifyVMSignalMatrixLogic::OkAnswer SpecifyVMSignalMatrixLogic::OnOk() {
    if (state_[kEnclosures].rows.empty()) return OkAnswer::Cancel;
    if (!state_[kSignals].rows.empty()) {
        prompt_.Message(T::kAssignEverySignal, PromptIcon::Information,
                        T::kMatrixAssignmentHelpTip);
        return OkAnswer::StayOpen;
    }
    // A constituent of a meta VM keeps to one enclosure, where no other
    // constituent lies.
    ParticipantSet enclosures;
    for (const Association& row : rows_) {
        // A row whose enclosure name finds no enclosure adds nothing to the set.
        if (auto* enclosure = dynamic_cast<Enclosure*>(
                decorator_.FindNodeByNameAndType(row.enclosure, ConfigNodeType_Enclosure))) {
            enclosures.insert(enclosure);
        }
    }
    if (const auto* held = dynamic_cast<const VirtualMatrix*>(
            decorator_.FindNodeByNameAndType(decorator_.GetVMName(), ConfigNodeType_VirtualMatrix))) {
        // An empty text means that the VM accepts this set of enclosures.
        if (const std::string refusal = held->SpanRefusal(enclosures); !refusal.empty()) {
            prompt_.Message(refusal, PromptIcon::Warning);
            return OkAnswer::StayOpen;
        }
    }
    // The decorator calls below take no arguments and work on its current selection, so all three
    // names are set before each of them.
    const auto select = [this](const Association& row) {
        decorator_.SelectSignal(row.signal);
        decorator_.SelectEnclosure(row.enclosure);
        decorator_.SelectMatrix(row.matrix);
    };
    // Every association that would cost a signal its connectors is put to
    // the person before anything changes; one No keeps the working copy as
    // it is and the dialog open.
    std::vector<bool> dropsConnectors;
    for (const Association& row : rows_) {
        select(row);
        const bool drops = decorator_.AssociationDropsConnectors();
        // Stored for every row, before the early continue, so that index i here matches rows_[i]
        // in the loop that applies them.
        dropsConnectors.push_back(drops);
        if (!drops) continue;
        Question question;
        question.text = T::kAssociationDropsConnectors + row.signal + T::kDeleteConnectorsQuestion;
        question.buttons = QuestionButtons::YesNo;
        question.icon = PromptIcon::Warning;
        if (prompt_.Ask(question) != PromptAnswer::Yes) return OkAnswer::StayOpen;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        select(rows_[i]);
        // The reset and second attempt run only when the first attempt fails and the row was one
        // the person answered Yes for.
        if (!decorator_.AssociateSignal() && dropsConnectors[i]) {
            decorator_.ResetSignal();
            decorator_.AssociateSignal();
        }
    }
    return OkAnswer::Accept;
}

}  // namespace qv::ui
