#pragma once
// "Set Matrix Flags": edits flag words through the model's flag editors, one
// editor per row. Kind 1 holds one physical-matrix editor per signal of a VM
// (the signal's PMFlags word); kind 2 one VM editor per VM (its VMFlags
// word). Edits stay in the editors until OK applies every one of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/FlagTarget.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class VirtualMatrix;
}

namespace qv::ui {

// A heading of a list control and its width in pixels.
struct ListColumn {
    std::string heading;
    int width = 0;
};

class MatrixFlagsLogic {
public:
    static constexpr int kWarningIcon = 1419;
    static constexpr int kRows = 1420;
    static constexpr int kWord = 1421;
    static constexpr int kFlags = 1422;
    static constexpr int kStandard = 1423;
    static constexpr int kWarning = 1424;
    static constexpr int kCustom = 1425;

    enum class Kind { PhysicalMatrix = 1, VirtualMatrix = 2 };
    enum class Mode { Standard = 0, Custom = 1 };

    // Kind 1: the physical-matrix words of the VM's signals, in the VM's
    // signal order (also signals without a matrix).
    explicit MatrixFlagsLogic(VirtualMatrix& vm);
    // Kind 2: the VM flag words, in list order (null entries are skipped).
    explicit MatrixFlagsLogic(const std::vector<VirtualMatrix*>& vms);

    Kind GetKind() const { return kind_; }
    const std::string& Title() const { return title_; }
    const std::vector<ListColumn>& Columns() const { return columns_; }
    // The cells of each row, one per column.
    const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
    // Check marks of the entries of 1422 (whose names are State()[kFlags].rows).
    const std::vector<bool>& FlagChecks() const { return checks_; }
    const DialogState& State() const { return state_; }
    std::uint32_t Word() const { return word_; }
    int SelectedRow() const { return selected_; }
    Mode GetMode() const { return mode_; }
    FlagTarget& Editor(std::size_t row) { return *editors_.at(row); }

    // The word field as the dialog reads it: a signed decimal of 32 bits,
    // taken as unsigned ("-1" is 0xFFFFFFFF). Anything else is refused with
    // "Enter an integer.".
    static ReadBack<std::uint32_t> ReadWord(const std::string& text);

    // A row clicked (-1: none), with the word field's text as it stands.
    // Answers the refusal to show when the text is no integer (the click is
    // then ignored), else an empty text.
    std::string OnRowClicked(int row, const std::string& wordText);
    // The check box of the flag entry at that position changed.
    void OnFlagClicked(int position, bool checked);
    // The word field's text changed; answers a refusal as OnRowClicked does.
    std::string OnWordChanged(const std::string& text);
    void OnModeClicked(Mode mode);
    // Applies every editor in order.
    void OnOk();

private:
    void AddEditor(std::unique_ptr<FlagTarget> editor, std::vector<std::string> cells);
    void ShowEditorFlags();
    void ShowWord();
    void ShowMode();

    Kind kind_;
    std::string title_;
    std::vector<ListColumn> columns_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::unique_ptr<FlagTarget>> editors_;
    std::vector<bool> checks_;
    DialogState state_;
    std::uint32_t word_ = 0;
    int selected_ = -1;
    Mode mode_ = Mode::Standard;
};

}  // namespace qv::ui
