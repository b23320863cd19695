#pragma once
// "Configure an Advanced Parallel Routing System": the user moves VMs, each
// on an enclosure of its own, into the support list; the dialog shows the
// system's dimensions and on OK makes the looping meta VM: role 0 the top
// support row, 1, 2, ... the rows below, so that a VM's role is its "Cage
// Index" less one.

#include <string>
#include <vector>

#include "ui/dialogs/logic/MetaVmDialogLogic.h"

namespace qv::ui {

class LoopingVmDialogLogic : public MetaVmDialogLogic {
public:
    static constexpr int kAvailable = 1451;
    static constexpr int kSupport = 1454;
    static constexpr int kAddSupport = 1455;
    static constexpr int kRemove = 1456;

    LoopingVmDialogLogic(std::vector<MetaVmEntry> vms, Services services);

    std::vector<std::vector<std::string>> Rows(int list) const override;

    // Each reads the fields back first and does nothing more when that fails.
    // The selected available VMs join the support list at its end.
    void OnAddSupport();
    // The selected support VMs return to the available list.
    void OnRemove();

protected:
    std::vector<std::size_t> Constituents() const override { return support_; }
    bool Looping() const override { return true; }
    void Refresh() override;
    // No two support VMs may lie in one enclosure.
    bool RefusesConstituents(const std::vector<std::size_t>& constituents) override;

private:
    std::vector<std::size_t> support_;
};

}  // namespace qv::ui
