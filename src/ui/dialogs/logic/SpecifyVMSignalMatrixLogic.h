#pragma once
// "Assign Signals to Matrices": ties every signal of a VM to one physical
// matrix of one enclosure. The logic reads the VM's present associations as a
// visitor of the VM, keeps the person's choices as pending rows and applies
// them to the decorator's VM (a working copy) only on OK.

#include <string>
#include <vector>

#include "model/Reporter.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class IPrompt;
class VMConfigDecorator;
}  // namespace qv

namespace qv::ui {

class SpecifyVMSignalMatrixLogic : public Reporter {
public:
    static constexpr int kAssign = 1020;
    static constexpr int kRemove = 1059;
    static constexpr int kVMLabel = 1049;
    static constexpr int kEnclosures = 1091;
    static constexpr int kVMName = 1103;
    static constexpr int kSignals = 1136;
    static constexpr int kRows = 1266;
    static constexpr int kMatrices = 1275;
    // The columns of the rows start this wide and widen to their texts.
    static constexpr int kInitialColumnWidth = 20;

    // A pending association: one row of "Signals with assigned Matrices".
    struct Association {
        std::string signal;
        std::string enclosure;
        std::string matrix;
        bool operator==(const Association&) const = default;
    };

    enum class OkAnswer { Accept, Cancel, StayOpen };

    // Matrices are offered by the decorator's strict signal matching.
    SpecifyVMSignalMatrixLogic(VMConfigDecorator& decorator, IPrompt& prompt);

    // Fills the lists from the model and the VM. False when no enclosure can
    // carry an association: the message was shown and the dialog ends as
    // Cancel.
    bool OnInitDialog();
    // The VM's present associations: rows, and the signals without matrix.
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    bool WantsNodeParts() const override { return false; }

    const DialogState& State() const { return state_; }
    const std::vector<Association>& Rows() const { return rows_; }
    const std::string& SignalText() const { return signalText_; }
    const std::string& EnclosureText() const { return enclosureText_; }
    const std::string& MatrixText() const { return matrixText_; }

    void OnEnclosureChosen(int entry);
    void OnMatrixChosen(int entry);
    void OnSignalChosen(int entry);
    void OnAssignMatrix();
    // The rows selected in "Signals with assigned Matrices" (any order).
    void OnRemoveMatrix(std::vector<int> selected);
    // Accept: every row was applied to the working copy. StayOpen: a
    // refusal was shown, or the person kept a signal's connectors; nothing
    // was applied.
    OkAnswer OnOk();

private:
    void RefreshMatrices();
    // Selects the first available signal as the signal text.
    void SelectFirstSignal();

    VMConfigDecorator& decorator_;
    IPrompt& prompt_;
    std::string enclosureText_;
    std::string matrixText_;
    std::string signalText_;
    std::vector<Association> rows_;
    DialogState state_;
};

}  // namespace qv::ui
