#pragma once
// "Configure a Dual Stage Routing System": the user moves VMs into the
// pre-stage list and into the final-stage slot; the outputs of the
// pre-stages (the trunks) feed inputs of the final stage. The dialog keeps
// the trunk capacity consistent, shows the system's dimensions and on OK
// makes the dual-stage meta VM: role 0 the final stage, 1, 2, ... the
// pre-stages top to bottom, so that a pre-stage's role is its "Prestage#".

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialogs/logic/MetaVmDialogLogic.h"

namespace qv::ui {

class MsrVmDialogLogic : public MetaVmDialogLogic {
public:
    static constexpr int kAvailable = 1433;
    static constexpr int kPreStages = 1434;
    static constexpr int kFinalStage = 1443;
    static constexpr int kAddPreStage = 1435;
    static constexpr int kAddFinalStage = 1436;
    static constexpr int kRemove = 1437;

    MsrVmDialogLogic(std::vector<MetaVmEntry> vms, Services services);

    std::vector<std::vector<std::string>> Rows(int list) const override;

    // Each reads the fields back first and does nothing more when that fails.
    // The selected available VMs become pre-stages, or all return after a
    // warning.
    void OnAddPreStage();
    // The selected available VM becomes the final stage, or returns after a
    // warning.
    void OnAddFinalStage();
    // The selected pre-stages and final stage return to the available list.
    void OnRemove();

    // The output height every stage must have; 0 while not fixed.
    std::uint16_t TrunkCapacity() const { return trunk_; }
    // The final stage's input height; 0 without a final stage.
    std::uint16_t FinalStageCapacity() const { return finalCapacity_; }

protected:
    std::vector<std::size_t> Constituents() const override;
    bool Looping() const override { return false; }
    void Refresh() override;

private:
    // The first refusal of the taken VMs as pre-stages; empty when all pass.
    std::string CheckPreStages(const std::vector<std::size_t>& taken);
    std::string CheckFinalStage(std::size_t vm);

    std::vector<std::size_t> preStages_;
    // Holds one VM at most.
    std::vector<std::size_t> finalStage_;
    std::uint16_t trunk_ = 0;
    std::uint16_t finalCapacity_ = 0;
};

}  // namespace qv::ui
