/*
 * Holds the state of a dialog that edits 32-bit flag words, either bit by bit in a check list or
 * as one signed decimal number. Both constructors fill parallel lists of editors and rows through
 * AddEditor, so one row index addresses all of them. A clicked row selects an editor and shows its
 * word and flags; a clicked flag or a typed word then changes that editor, and the other view is
 * refreshed from it. OnOk hands the edits over in row order.
 */
#include "ui/dialogs/logic/MatrixFlagsLogic.h"

#include <limits>

#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/VMSettingsTexts.h"

namespace qv::ui {

namespace T = ui_text::vm_settings;

namespace {

constexpr int kSignalWidth = 75;
constexpr int kColumnWidth = 100;

}  // namespace

MatrixFlagsLogic::MatrixFlagsLogic(VirtualMatrix& vm)
    : kind_(Kind::PhysicalMatrix), title_(T::kPhysicalFlagsTitle) {
    columns_ = {{T::kSignalColumn, kSignalWidth},
                {T::kEnclosureColumn, kColumnWidth},
                {T::kMatrixColumn, kColumnWidth}};
    for (const auto& entry : vm.GetSignalMatrixMap()) {
        // The cells are read from the editor before it is moved into AddEditor; after the move
        // this pointer is null.
        auto editor = std::make_unique<PhysicalMatrixFlagTarget>(*entry.first, vm);
        std::vector<std::string> cells{editor->GetSignalName(), editor->GetEnclosureName(),
                                       editor->GetMatrixName()};
        AddEditor(std::move(editor), std::move(cells));
    }
    state_[kWarning].text = T::kPhysicalFlagsWarning;
    state_[kWarningIcon].visible = true;
    state_[kWarning].visible = true;
    ShowMode();
    ShowWord();
}

MatrixFlagsLogic::MatrixFlagsLogic(const std::vector<VirtualMatrix*>& vms)
    : kind_(Kind::VirtualMatrix), title_(T::kVirtualFlagsTitle) {
    columns_ = {{T::kVirtualMatrixColumn, kColumnWidth}};
    for (VirtualMatrix* vm : vms) {
        // Skipped entries take up no row, so a row number can be lower than the position in vms:
        // with {A, null, B}, B is row 1.
        if (vm == nullptr) continue;
        auto editor = std::make_unique<VMFlagTarget>(*vm);
        std::vector<std::string> cells{editor->GetTargetName()};
        AddEditor(std::move(editor), std::move(cells));
    }
    state_[kWarningIcon].visible = false;
    state_[kWarning].visible = false;
    ShowMode();
    ShowWord();
}

void MatrixFlagsLogic::AddEditor(std::unique_ptr<FlagTarget> editor,
                                 std::vector<std::string> cells) {
    // These pushes must stay together, since a clicked row number is used directly as an index
    // into editors_. The list control receives just the first cell, so cells must not be empty.
    editors_.push_back(std::move(editor));
    rows_.push_back(std::move(cells));
    state_[kRows].rows.push_back(rows_.back().front());
}

ReadBack<std::uint32_t> MatrixFlagsLogic::ReadWord(const std::string& text) {
    ReadBack<std::uint32_t> result;
    const ReadBack<std::int64_t> read = ReadInteger(text, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    if (read) {
        // The range check makes the narrowing lossless, and the step to unsigned wraps modulo
        // 2^32: -2 becomes 0xFFFFFFFE.
        result.value = static_cast<std::uint32_t>(static_cast<std::int32_t>(*read.value));
    } else {
        result.refusal = T::kEnterAnInteger;
    }
    return result;
}

std::string MatrixFlagsLogic::OnRowClicked(int row, const std::string& wordText) {
    const ReadBack<std::uint32_t> read = ReadWord(wordText);
    if (!read) return read.refusal;
    word_ = *read.value;
    // Without a row nothing more happens: the editor chosen before stays.
    if (row < 0 || row >= static_cast<int>(editors_.size())) return {};
    selected_ = row;
    state_[kRows].selection = row;
    FlagTarget& editor = *editors_[static_cast<std::size_t>(row)];
    // An editor without flags leaves the check list as it was.
    if (!editor.GetFlags().empty()) ShowEditorFlags();
    // The editor's own word replaces the typed one stored above, so a typed number survives a
    // click only when the click hits no row.
    word_ = editor.GetFlagWord();
    ShowWord();
    return {};
}

void MatrixFlagsLogic::OnFlagClicked(int position, bool checked) {
    if (selected_ < 0) return;
    FlagTarget& editor = *editors_[static_cast<std::size_t>(selected_)];
    std::vector<BitFlag>& flags = editor.GetFlags();
    if (position < 0 || position >= static_cast<int>(flags.size())) return;
    flags[static_cast<std::size_t>(position)].SetValue(checked);
    // A position inside flags means that this editor has flags, so ShowEditorFlags filled checks_
    // from it when the row was chosen and the index fits both lists.
    checks_[static_cast<std::size_t>(position)] = checked;
    state_[kFlags].selection = position;
    word_ = editor.GetFlagWord();
    ShowWord();
}

std::string MatrixFlagsLogic::OnWordChanged(const std::string& text) {
    const ReadBack<std::uint32_t> read = ReadWord(text);
    if (!read) return read.refusal;
    word_ = *read.value;
    // Keeps the text just as typed; ShowWord would rewrite the field under the user's cursor. A
    // refused text returns before this and leaves the word, the field state and the editor
    // unchanged.
    state_[kWord].text = text;
    if (selected_ < 0) return {};
    FlagTarget& editor = *editors_[static_cast<std::size_t>(selected_)];
    editor.SetFlagWord(word_);
    if (!editor.GetFlags().empty()) ShowEditorFlags();
    return {};
}

void MatrixFlagsLogic::OnModeClicked(Mode mode) {
    mode_ = mode;
    ShowMode();
}

void MatrixFlagsLogic::OnOk() {
    for (const auto& editor : editors_) editor->Apply();
}

// Rebuilds names and check marks together from the selected editor. Callers must have set
// selected_ to a valid row first.
void MatrixFlagsLogic::ShowEditorFlags() {
    const FlagTarget& editor = *editors_[static_cast<std::size_t>(selected_)];
    ControlState& list = state_[kFlags];
    list.rows.clear();
    checks_.clear();
    for (const BitFlag& flag : editor.GetFlags()) {
        list.rows.push_back(flag.GetName());
        checks_.push_back(flag.GetValue());
    }
    // The marked entry survives a change of editor while its position still exists: with 4 new
    // rows, selection 3 stays and selection 5 becomes -1.
    if (list.selection >= static_cast<int>(list.rows.size())) list.selection = -1;
}

void MatrixFlagsLogic::ShowWord() {
    // Shown as signed to match what ReadWord accepts: 0xFFFFFFFF appears as -1 and reads back as
    // the same word.
    state_[kWord].text = std::to_string(static_cast<std::int32_t>(word_));
}

// Exactly one of the check list and the word field is enabled at a time. Switching the mode
// changes no word and no editor.
void MatrixFlagsLogic::ShowMode() {
    const bool standard = mode_ == Mode::Standard;
    state_[kStandard].text = T::kStandard;
    state_[kStandard].checked = standard;
    state_[kCustom].text = T::kCustom;
    state_[kCustom].checked = !standard;
    state_[kFlags].enabled = standard;
    state_[kWord].enabled = !standard;
}

}  // namespace qv::ui
