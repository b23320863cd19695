#pragma once
// The two per-participant dialogs of a VM: "Participant Priorities" (which
// participant enclosure is master, which are back-ups) and the sync
// participants. Both work on the VM itself and refuse to work on a VM that
// fails its own validity test.

#include <array>
#include <string>
#include <vector>

#include "model/ReportRecords.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/MatrixFlagsLogic.h"

namespace qv {
class IPrompt;
class VirtualMatrix;
}  // namespace qv

namespace qv::ui {

// "Participant Priorities". The rows' texts are the working state until
// Submit; Cancel writes the priorities held at opening back.
class ParticipantPrioritiesLogic {
public:
    static constexpr int kList = 1000;
    static constexpr int kMaster = 1001;
    static constexpr int kBackUp = 1002;
    static constexpr int kNoPriority = 1003;
    static constexpr int kSubmit = 1;
    static constexpr int kCancel = 2;
    // The columns of a row.
    enum Column { kName = 0, kId = 1, kLevel = 2, kValue = 3 };
    using Row = std::array<std::string, 4>;

    // vm may be null (nothing to edit).
    ParticipantPrioritiesLogic(VirtualMatrix* vm, IPrompt& prompt);

    // The VM can be edited: it is given and passes its validity test.
    bool IsEditable() const { return editable_; }
    const std::vector<ListColumn>& Columns() const { return columns_; }
    // An editable VM's rows; otherwise the two explanatory lines (one cell).
    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const DialogState& State() const { return state_; }
    const ParticipantPriorityMap& SavedPriorities() const { return saved_; }

    void OnRowClicked(int row);
    void OnMaster();
    void OnBackUp();
    void OnNoPriority();
    // Answers whether the dialog ends (no master chosen: it stays open).
    bool OnSubmit();
    void OnCancel();

    // The level text of a priority value: "Master", "Back-Up" or "None".
    static std::string LevelText(std::uint8_t value);

private:
    void SetRow(Row& row, std::uint8_t value) const;
    void CheckRadio(int id);
    Row* Selected();

    VirtualMatrix* vm_;
    IPrompt& prompt_;
    bool editable_ = false;
    ParticipantPriorityMap saved_;
    std::vector<ListColumn> columns_;
    std::vector<Row> rows_;
    std::vector<std::string> lines_;
    DialogState state_;
};

// The sync participants dialog: one check box per participant.
class ParticipantSyncLogic {
public:
    static constexpr int kList = 1006;
    static constexpr int kOk = 1;

    explicit ParticipantSyncLogic(VirtualMatrix* vm);

    bool IsEditable() const { return editable_; }
    // The VM's name followed by " Participants"; empty without a VM.
    const std::string& Title() const { return title_; }
    // The entries' texts are State()[kList].rows.
    const std::vector<bool>& Checks() const { return checks_; }
    const DialogState& State() const { return state_; }

    void OnCheck(int entry, bool checked);
    // Writes the check boxes into the VM's sync participants by name, when
    // a box was changed; every box clear stops the VM's sync.
    void OnOk();

private:
    VirtualMatrix* vm_;
    bool editable_ = false;
    std::string title_;
    std::vector<bool> checks_;
    // The boxes as the dialog opened.
    std::vector<bool> opened_;
    DialogState state_;
};

}  // namespace qv::ui
