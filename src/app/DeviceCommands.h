#pragma once
// The device commands of the Configure menu (reboot the selected device,
// reboot every device) and the two model self-tests that have no menu item
// (configure, discover again and compare; save, read back and compare).

#include <cstdint>
#include <memory>

#include "model/CompareFlags.h"

namespace qv {

class CommandRegistry;
class ConfigNode;
class ZoDocument;

namespace CommandId {
inline constexpr std::uint32_t kRequestDeviceReboot = 32939;
inline constexpr std::uint32_t kRebootAllDevices = 33475;
// No menu item or accelerator.
inline constexpr std::uint32_t kSelfTestDiscoverCompare = 33470;
inline constexpr std::uint32_t kSelfTestSaveReload = 33471;
}  // namespace CommandId

// Every device call of these commands runs through RunDeviceCall (the UI
// waits modally); each command runs in the document's command guard and is
// refused while a worker holds the model.
class DeviceCommands {
public:
    explicit DeviceCommands(ZoDocument& document) : document_(document) {}

    // Pings the selected enclosure, bindable device or controller, then
    // reboots it with the progress display shown.
    void OnRequestDeviceReboot();
    // Pings every device of the model, then reboots them all.
    void OnRebootAllDevices();
    // Starts Configure All; once its worker has ended, discovers the system
    // into a private model and compares it with the document's: "Pass!" only
    // when the two are identical. Nothing starts while a worker runs.
    void OnSelfTestDiscoverCompare();
    // Saves the model into a private temporary file (the document's file
    // name and modified flag stay), reads it back and compares: "Pass!" only
    // when identical; "Fail" also when the file could not be written or read.
    void OnSelfTestSaveReload();

    // The selected node of the current tab exists and is an enclosure, a
    // bindable device or a controller.
    const ConfigNode* SelectedDevice() const;
    // The comparison of a self-test passes: Identical and nothing else.
    static bool IsIdentical(const CompareFlags& flags);

    void Register(CommandRegistry& registry, std::shared_ptr<const void> owner = nullptr);

private:
    ZoDocument& document_;
};

// The device commands, the self-tests and the switches of "Advanced
// Parameters" and "Set Preferences" (ToggleCommands.h) of the document.
void RegisterDeviceCommands(ZoDocument& document, CommandRegistry& registry);

}  // namespace qv
