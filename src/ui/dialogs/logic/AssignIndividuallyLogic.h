#pragma once
// "Assign Connectors Individually": binds physical connectors, one at a
// time, to the source or destination channels of the hub's VM. For the
// current channel and one signal at a time it offers the enclosure, the
// matrix and the connectors that can carry the signal, and lists the
// connectors the channel holds. Every edit goes through the hub's decorator
// (AssignConnectorsLogic::Edit), whose enclosure, matrix and signal are this
// window's selection; the channel is this window's own and is set on the
// decorator at the start of every action. The logic reads the VM's
// signal-to-matrix associations as a visitor of the VM.

#include <cstdint>
#include <string>
#include <vector>

#include "model/ChannelDirection.h"
#include "model/Reporter.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class VMConfigDecorator;
}

namespace qv::ui {

class AssignIndividuallyLogic : public Reporter {
public:
    static constexpr int kConnectors = 1004;
    static constexpr int kEnclosures = 1008;
    static constexpr int kMatrices = 1011;
    static constexpr int kAssign = 1016;
    static constexpr int kRemove = 1018;
    static constexpr int kAssignments = 1030;
    static constexpr int kSignals = 1031;
    static constexpr int kSource = 1032;
    static constexpr int kDestination = 1033;
    static constexpr int kChannels = 1038;
    static constexpr int kCreateChannel = 1041;
    static constexpr int kClearAll = 1088;
    static constexpr int kEnclosureText = 1277;
    static constexpr int kMatrixText = 1278;
    // The assignment list's columns start this wide and widen to their texts.
    static constexpr int kInitialColumnWidth = 20;

    // One row of "Signals with Connector Assignments".
    struct Assignment {
        std::string signal;
        std::string connector;
        std::string matrix;
        std::string enclosure;
        std::string number;
        bool operator==(const Assignment&) const = default;
    };

    explicit AssignIndividuallyLogic(AssignConnectorsLogic& hub);

    // Source direction, the lists filled for the first source channel (or
    // the help tip when the VM has none).
    void OnInitDialog();
    // The association of the current signal: fixed texts and its matrix's
    // connectors, or the enclosure and matrix lists.
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    bool WantsNodeParts() const override { return false; }

    const DialogState& State() const { return state_; }
    const std::vector<Assignment>& Assignments() const { return assignments_; }
    // The channel number of each entry of "Current Channel:".
    const std::vector<std::uint16_t>& ChannelNumbers() const { return channelNumbers_; }
    // The channel the window edits; 0 for none.
    std::int32_t CurrentChannel() const { return channel_; }
    ChannelDirection Direction() const;

    void OnChannelChosen(int entry);
    void OnEnclosureChosen(int entry);
    void OnMatrixChosen(int entry);
    void OnConnectorChosen(int entry);
    void OnSignalChosen(int entry);
    void OnCreateChannel();
    void OnSourceClicked();
    void OnDestinationClicked();
    // "Assign Connector >>", also a double click in "Available Signals:".
    void OnAssign();
    // "<< Remove Connector" with the selected rows (any order), also a
    // double click on a row.
    void OnRemove(std::vector<int> selected);
    void OnClearAll();

private:
    VMConfigDecorator* Begin(const AssignConnectorsLogic::Edit& edit) const;
    void DirectionClicked(bool source);
    // The direction as the radio buttons give it, when it is not yet one of
    // the two.
    void ResolveDirection();
    void SetDirection(bool source);
    bool IsSource() const { return sourceFlag_ == 1 && destinationFlag_ == 0; }
    void FillChannels(VMConfigDecorator& decorator);
    void SelectChannelEntry(VMConfigDecorator& decorator, int entry);
    void Refresh(VMConfigDecorator& decorator);
    void Visit(VMConfigDecorator& decorator);
    void EnclosureChosen(VMConfigDecorator& decorator, int entry);
    // The connector list for the current enclosure and matrix; associated:
    // the matrix is the signal's own.
    void FillConnectors(VMConfigDecorator& decorator, bool associated);
    // B - 1 under "MatrixNormalizedNumbering" (B the first connector of the
    // current matrix in the direction), else 0; none when the matrix has no
    // connectors of the direction.
    bool NumberBase(VMConfigDecorator& decorator, std::int32_t& base) const;
    void ClearLists();

    AssignConnectorsLogic& hub_;
    // (1, 0) sources, (0, 1) destinations, -1 until initialised.
    int sourceFlag_ = -1;
    int destinationFlag_ = -1;
    std::int32_t channel_ = 0;
    std::vector<std::uint16_t> channelNumbers_;
    std::vector<Assignment> assignments_;
    // Set while the visit runs inside an action.
    VMConfigDecorator* visiting_ = nullptr;
    DialogState state_;
};

// A connector number as the "Connector" list shows it: "00" before values
// up to 9, "0" before values from 10 to 99.
std::string PaddedConnectorNumber(std::int32_t value);

}  // namespace qv::ui
