#pragma once
// "Identify Torvane Matrix Structure": how the switching resource of an
// enclosure is cut into physical matrices. The choice at opening comes from
// the enclosure's matrices as its factory reports them; OK tells whether
// anything changed, and ApplyTopology has the factory make the chosen
// matrices.

#include <array>
#include <optional>
#include <string>

#include "model/Enumerations.h"
#include "model/Reporter.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class IPrompt;
class MatrixFactory;
}  // namespace qv

namespace qv::ui {

namespace topology_id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kLabel = 1049;
inline constexpr int kName = 1061;
// The three choices, index 0 to 2.
inline constexpr std::array<int, 3> kChoices{1154, 1153, 1152};
inline constexpr int kReplicated = 1263;
}  // namespace topology_id

enum class TopologyKind { k256, k128, k4WR };
TopologyKind TopologyKindOf(ZoCoreRootNode type);

// Inputs and outputs of one matrix of a choice; none where the kind has no
// such choice.
struct MatrixShape {
    int inputs = 0;
    int outputs = 0;
    bool operator==(const MatrixShape&) const = default;
};
std::optional<MatrixShape> ShapeOf(TopologyKind kind, int choice);

class TopologyDialogLogic : public Reporter {
public:
    // Reads the enclosure's matrices through the factory (borrowed).
    TopologyDialogLogic(const std::string& enclosureName, ZoCoreRootNode type,
                        MatrixFactory& factory);

    const DialogState& State() const { return state_; }
    TopologyKind Kind() const { return kind_; }
    const char* Caption() const;
    std::optional<int> Choice() const { return choice_; }
    bool Replicated() const { return replicated_; }

    // A click on a choice; choice 0 clears and disables "Replicated Fully".
    void Choose(int index);
    void SetReplicated(bool on);
    // OK: notes whether the choice or the flag differs from the opening.
    void Ok();
    bool Unchanged() const { return unchanged_; }
    // Makes the chosen matrices; false (after the message) when the factory
    // refused them.
    bool ApplyTopology(IPrompt& prompt);

    void ReportMatrix(MatrixReport& report) override;

private:
    void Refresh();

    TopologyKind kind_;
    MatrixFactory& factory_;
    std::optional<int> choice_;
    bool replicated_ = false;
    bool reported_ = false;
    std::optional<int> openingChoice_;
    bool openingReplicated_ = false;
    bool unchanged_ = true;
    DialogState state_;
};

// Shows the topology dialog over its logic; true for OK.
class ITopologyDialogRunner {
public:
    virtual ~ITopologyDialogRunner() = default;
    virtual bool RunTopologyDialog(TopologyDialogLogic& logic) = 0;
};

}  // namespace qv::ui
