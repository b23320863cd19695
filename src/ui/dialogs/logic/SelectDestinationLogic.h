#pragma once
// The logic of "SDU Destination Selector": the VM and destination channel a
// monitoring device (a key panel's single bus, a single-bus controller, a
// status display unit) shows or controls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/logic/ControllerDialogLogic.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class AbstractZoModel;
class ConfigNode;
class IVirtualMatrix;
class ZoMonitor;
}  // namespace qv

namespace qv::ui {

class SelectDestinationLogic {
public:
    static constexpr int kVMs = 1003;
    static constexpr int kDestinations = 1004;
    static constexpr int kFinish = 1;
    // The monitored VM of a device that monitors none.
    static constexpr std::int32_t kNoVM = 0xFFFF;

    // The model may be null (the dialog then ends at once); the device is the
    // node whose monitored destination is edited.
    SelectDestinationLogic(const AbstractZoModel* model, ConfigNode& device, bool names);

    // What opening decided: go on, or end with Cancel after showing the
    // message when there is one.
    struct Opening {
        bool proceed = false;
        std::string message;
    };
    Opening OnInitDialog();

    const DialogState& State() const { return state_; }
    // The VM at that entry of the VM list was chosen.
    void OnSelectVM(int entry);
    void OnSelectDestination(int entry);
    // "Finish": the refusal to show (the dialog stays open), or none when the
    // device took the chosen VM and destination.
    std::optional<ControllerDialogRefusal> OnOk();

private:
    void FillDestinations(const IVirtualMatrix& vm);

    const AbstractZoModel* model_;
    ZoMonitor* device_;
    bool names_;
    // The model's VMs by ascending number, one per number.
    std::vector<const IVirtualMatrix*> vms_;
    DialogState state_;
};

}  // namespace qv::ui
