#pragma once
// "Group Connectors by Pattern": fills many channels of the hub's VM at once.
// The person chooses the pattern type (spanning or sequential), the
// direction (sources or destinations, or both mirrored), the first channel
// and the number of channels, then for each signal of the VM its enclosure,
// matrix and first connector. OK turns each first connector into one
// connector per channel and applies the whole pattern in one step.
//
// Every action builds its own editing decorator over the VM as the hub finds
// it now, selecting the window's enclosure, matrix and signal by name, so no
// pointer into the model is kept between actions. The window takes a copy of
// the VM when it is made: its Cancel puts the VM back as it was then. An OK
// either does what it shows or changes nothing; a failed OK keeps its rows
// and the window stays open. The logic reads the VM's signal-to-matrix
// associations as a visitor of the VM.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ChannelDirection.h"
#include "model/Reporter.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class ConfigNode;
class VMConfigDecorator;
struct ConnectorPatternRow;
}  // namespace qv

namespace qv::ui {

class AssignPatternLogic : public Reporter {
public:
    static constexpr int kChannelCountSpin = 1056;
    static constexpr int kSources = 1084;
    static constexpr int kRemove = 1089;
    static constexpr int kAssign = 1090;
    static constexpr int kEnclosures = 1091;
    static constexpr int kConnectors = 1092;
    static constexpr int kGroupings = 1093;
    static constexpr int kDestinations = 1095;
    static constexpr int kChannelCount = 1097;
    static constexpr int kVMName = 1098;
    static constexpr int kStartingChannel = 1100;
    static constexpr int kVMNumber = 1101;
    static constexpr int kSignals = 1137;
    static constexpr int kSequential = 1188;
    static constexpr int kMirror = 1189;
    static constexpr int kSpanning = 1193;
    static constexpr int kStartingChannelSpin = 1195;
    static constexpr int kMatrices = 1265;
    static constexpr int kEnclosureText = 1277;
    static constexpr int kMatrixText = 1278;
    // The grouping list's columns start this wide.
    static constexpr int kColumnWidth = 20;
    static constexpr int kMaxChannel = 1000;

    static constexpr int kUnset = -1;
    // Direction: 0 sources, 1 destinations. Pattern type: 0 spanning,
    // 1 sequential.
    static constexpr int kSourcesDirection = 0;
    static constexpr int kDestinationsDirection = 1;
    static constexpr int kSpanningType = 0;
    static constexpr int kSequentialType = 1;

    // One row of "Signals with Connector Groupings:".
    struct Row {
        std::string signal;
        std::string connector;
        std::string enclosure;
        std::string matrix;
        std::int32_t signalPath = 0;
        // The first connector's number within the enclosure.
        std::int32_t number = 0;
        bool operator==(const Row&) const = default;
    };

    // Takes the copy of the VM for Cancel and sets the VM's duplicate check
    // to the inverse of "EnableDuplicateConnectors" (it stays so).
    explicit AssignPatternLogic(AssignConnectorsLogic& hub);
    ~AssignPatternLogic() override;
    AssignPatternLogic(const AssignPatternLogic&) = delete;
    AssignPatternLogic& operator=(const AssignPatternLogic&) = delete;

    void OnInitDialog();
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    bool WantsNodeParts() const override { return false; }

    const DialogState& State() const { return state_; }
    const std::vector<Row>& Rows() const { return rows_; }
    int Direction() const { return direction_; }
    int PatternType() const { return patternType_; }
    bool Mirror() const { return mirror_; }
    std::int32_t StartingChannel() const { return startingChannel_; }
    // The starting channel never goes below this.
    std::int32_t StartingFloor() const { return lowestStart_; }
    std::int32_t ChannelCount() const { return channelCount_; }
    // Direction, pattern type, a channel count and a starting channel.
    bool SettingsComplete() const;
    // The connectors offered, as enclosure-wide numbers, in combo order.
    const std::vector<std::int32_t>& OfferedNumbers() const { return offered_; }

    // --- Settings ---------------------------------------------------------------------------
    void OnDirectionChosen(int direction);
    void OnPatternTypeChosen(int type);
    void OnMirrorToggled(bool checked);
    // Values outside the control's range are brought into it.
    void OnChannelCountChanged(std::int32_t count);
    void OnStartingChannelChanged(std::int32_t channel);

    // --- Rows -------------------------------------------------------------------------------
    void OnSignalChosen(int entry);
    void OnEnclosureChosen(int entry);
    void OnMatrixChosen(int entry);
    void OnConnectorChosen(int entry);
    // "Assign Signal >>", also a double click on a signal or a connector.
    void OnAssign();
    // "<< Remove Signal/Connector " with the selected rows (any order).
    void OnRemove(std::vector<int> selected);

    // OK: true when the pattern was applied (the window hides); false when
    // it was refused or failed, the window staying open with its rows.
    bool OnOk();
    // Cancel: the VM takes back what it held when the window was made.
    // False (nothing done) while the VM is not available.
    bool OnCancel();

private:
    class Action;
    // The candidates of the current signal on the current matrix in the
    // direction; duplicates: every matching connector.
    std::vector<std::int32_t> Candidates(VMConfigDecorator& decorator, int direction,
                                         bool duplicates) const;
    // Number shown = enclosure-wide number - offset.
    std::int32_t DisplayOffset(VMConfigDecorator& decorator) const;
    // The connectors of the rows' patterns on the current matrix.
    std::vector<std::int32_t> Reserved(VMConfigDecorator& decorator);
    // 1 for spanning, else the number of the VM's signals of the current
    // signal's type tied to the current matrix (0 for none).
    std::int32_t Stride(VMConfigDecorator& decorator) const;
    void EnableRowControls(VMConfigDecorator& decorator, bool enable);
    void EnableSettings(bool enable);
    void RowControlsIfComplete(VMConfigDecorator& decorator);
    void SelectSignal(VMConfigDecorator& decorator);
    void EnclosureChosen(VMConfigDecorator& decorator);
    void MatrixChosen(VMConfigDecorator& decorator);
    void RefillConnectors(VMConfigDecorator& decorator);
    void RefillSignals(VMConfigDecorator& decorator);
    void Visit(VMConfigDecorator& decorator);
    void ShowSettings();
    void Warn(VMConfigDecorator& decorator);
    // Builds the pattern of the rows; false (with the reason shown) when a
    // sequential row has no stride.
    bool BuildPattern(VMConfigDecorator& decorator, std::vector<ConnectorPatternRow>& pattern);
    // With a mirror the destinations take the numbers found among the
    // inputs: each must be an output the signal may take.
    bool MirrorFits(VMConfigDecorator& decorator,
                    const std::vector<ConnectorPatternRow>& pattern) const;
    void NextDirection(VMConfigDecorator& decorator);

    AssignConnectorsLogic& hub_;
    std::unique_ptr<ConfigNode> clone_;
    DialogState state_;
    std::vector<Row> rows_;
    std::vector<std::int32_t> offered_;
    int direction_ = kUnset;
    int patternType_ = kUnset;
    bool mirror_ = false;
    std::int32_t channelCount_ = 0;
    std::int32_t startingChannel_ = 1;
    std::int32_t lowestStart_ = 1;
    // The selection, by names; "None" for the enclosure while no signal is
    // left.
    std::string enclosure_;
    std::string matrix_;
    std::string signal_;
    // Set while the visit runs inside an action.
    VMConfigDecorator* visiting_ = nullptr;
};

}  // namespace qv::ui
