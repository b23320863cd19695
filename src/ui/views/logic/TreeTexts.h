#pragma once
// Every text of the tree view and its two trees, as it stands.

namespace qv::ui::tree_text {

// The tabs.
inline constexpr const char* kHardwareTab = "Hardware";
inline constexpr const char* kVirtualMatricesTab = "Virtual Matrices";

// The grouping items.
inline constexpr const char* kBackplane = "Backplane";
inline constexpr const char* kSerialPorts = "Serial Ports";
inline constexpr const char* kIOSlots = "IO Slots";
inline constexpr const char* kCenterSlots = "Center Slots";
inline constexpr const char* kSources = "Sources";
inline constexpr const char* kDestinations = "Destinations";
inline constexpr const char* kLocalPresets = "Local Presets";
inline constexpr const char* kConstituents = "Constituents";

// Labels.
inline constexpr const char* kPresetPrefix = "Preset ";
inline constexpr const char* kCloneSuffix = " Clone";

// The hints' texts.
inline constexpr const char* kNone = "None";

// Messages and their captions.
inline constexpr const char* kUnknownTabIndex = "Unknown tab control index";
inline constexpr const char* kNodeAccessError = "Node access error";
inline constexpr const char* kUnexpected = "Unexpected";
inline constexpr const char* kConfigureFailed = "Unable to perform configuration: ";
inline constexpr const char* kConfigureAnomalous = "Unable to configure network, anomalous exception.";

}  // namespace qv::ui::tree_text
