#pragma once
// Every text of the tree's enclosure, board, device, controller and
// navigation commands, as it stands ("Configuration Complete." and the text
// of a model without VMs are the application's own).

namespace qv::ui::hardware_tree_text {

// The name a new enclosure of the selected one's model starts with.
inline constexpr const char* kNewEnclosureName = "New Enclosure";

// Ping Device.
inline constexpr const char* kPingSuccess = "Successful ping.  Device is alive.";

// The serial ports.
inline constexpr const char* kSerialPortPrefix = "Unable To Configure SerialPort#";
inline constexpr const char* kSerialPortSuffix = ".\nConfiguration of its properties is not supported.";
inline constexpr const char* kSerialPortUnchangeable = "This Serial Port cannot be changed.";

// Configure Bound Nodes.
inline constexpr const char* kConfigurationMustBeValid =
    "Unable to perform configuration.\nAll aspects of your current configuration must be valid.\n"
    "See Error Dialog for details";
inline constexpr const char* kNoBoundNodes = "There are no bound nodes to configure.";
inline constexpr const char* kConfiguringBindings = "Configuring Bindings";
inline constexpr const char* kNotResponding =
    "Unable to configure the selected item.\nIt is not responding on the network.";
inline constexpr const char* kFullNameConfiguration =
    "This operation requires a full configuration of all name information on this enclosure.\n"
    "Would you like to continue?";
inline constexpr const char* kBindingsConfigured = "Bindings Configuration Successful.";

// Remap PushButton Keys.
inline constexpr const char* kNoReprogrammableKeys = "This controller does not support reprogrammable keys.";

}  // namespace qv::ui::hardware_tree_text
