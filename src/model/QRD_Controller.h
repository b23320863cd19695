#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/AbstractController.h"
#include "model/ZoMonitor.h"

namespace qv {

// A single-bus controller: a 3-key or 12-key model (or a generic one) with a
// two- or three-digit display. In monitor mode it monitors one destination
// of a virtual matrix; in preset mode (not on the 3-key model) it recalls the
// presets of one virtual matrix, or the global presets. The product type
// encodes model, display and mode:
//   QRD3: display 2 -> 1, display 3 -> 3
//   QRD12: display 2 -> 2 (preset mode 5), display 3 -> 4 (preset mode 6)
//   other models: 0
// Switching preset mode off keeps the product type.
class QRD_Controller : public AbstractController, public ZoMonitor {
public:
    static constexpr std::int32_t kNoTargetVM = 0xFFFF;
    static constexpr std::int32_t kDefaultDisplay = 2;
    static constexpr const char* kUnknownSerialNumber = "xxx-xxx";

    // Counts the controller in both the controller count and the QRD count.
    // A name or abbreviation given as exactly "None" becomes the model's prefix
    // ("12 key QRD - ", "12 key Single Bus Controller - ", ...) followed by
    // the new QRD count. Starts in monitor mode with no VM, display 2.
    QRD_Controller(ZoCoreRootNode model, std::uint32_t qvNetId, const std::string& name,
                   const std::string& abbreviation);

    // ConfigNode face.
    // Reports a ControllerReport with the display, the monitor entry and the
    // VM binding of the mode, and no password.
    void Accept(Reporter& reporter) override;
    // A new controller with this one's model, QvNet ID, names, display, product
    // type, mode and target; serial number, monitor parameter and bindings are
    // not copied.
    std::unique_ptr<ConfigNode> Clone() const override;
    // Scores out of 40: node type 10, then QvNet ID, serial number, target VM,
    // target destination, password support and model 5 each. Another kind of
    // controller scores 0.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // The name, then in preset mode the VM binding (VM, monitor parameter cut
    // to 8 bits), else the monitor destination (VM, destination, monitor
    // parameter as binding index); both always run, true when both succeeded.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    // In preset mode the VM binding, which replaces VM and monitor parameter;
    // else the monitor destination, which replaces VM, destination and
    // monitor parameter. A failed read changes nothing.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // RootNode face.
    std::string GetTypeName() const override;
    std::int32_t GetInstanceCount() const override { return GetQRDCount(); }

    // Capabilities: a monitor destination in monitor mode, a VM binding in
    // preset mode.
    bool CanSetMonitorDestination() const override { return !presetMode_; }
    bool IsPresetMode() const override { return presetMode_; }
    // One entry: enabled, the VM and the destination.
    void FillMonitorReport(BindableReport& report) const override;

    // ZoMonitor face. Refused (false, nothing changed) in preset mode, for a
    // VM outside 0 to 0xFFFF or a destination below 1.
    bool SetMonitorDestination(std::int32_t destination, std::int32_t vm) override;
    std::int32_t GetTargetVM() const override { return vm_; }
    // -1 in preset mode.
    std::int32_t GetTargetDestination() const override;

    // Switches the mode and sets the VM (in preset mode 0xFFFF means the
    // global presets). Switching on sets product type 5 or 6 by the display.
    // A 3-key controller raises ControllerError InvalidDeviceClassForPresetQRD
    // and changes nothing.
    void SetPresetMode(bool on, std::int32_t vm);
    // Sets the display (2 or 3) and the product type of the 3- and 12-key
    // models; any other display raises ControllerError
    // InvalidDisplayDigitProperty and changes nothing. Other models ignore it.
    void SetDisplay(std::int32_t display);
    std::int32_t GetDisplay() const { return display_; }
    // The number that the device reports with its monitor or VM binding and
    // takes back with them.
    std::int32_t GetMonitorParameter() const { return monitorParameter_; }
    void SetMonitorParameter(std::int32_t parameter) { monitorParameter_ = parameter; }

    static std::int32_t GetQRDCount();
    // Tests only: the QRD count starts again from 0.
    static void ResetQRDCountForTesting();

private:
    std::int32_t vm_ = kNoTargetVM;
    std::int32_t destination_ = 0;
    std::int32_t monitorParameter_ = 0;
    std::int32_t display_ = kDefaultDisplay;
    bool presetMode_ = false;
};

}  // namespace qv
