#pragma once
// The texts of the bindable-device operations: the progress steps, each of
// which follows the device's name.

namespace qv::bindable_texts {

inline constexpr const char* kConfiguringName = " : Configuring Name";
inline constexpr const char* kConfiguringBindings = " : Configuring Bindings";
inline constexpr const char* kConfiguringMonitorDestination = " : Configuring Monitor Destination";
inline constexpr const char* kConfiguringVMBinding = " : Configuring Virtual Matrix Binding";
inline constexpr const char* kDiscoveringMonitorOutput = " : Discovering monitor output";
inline constexpr const char* kDiscoveringVMBinding = " : Discovering VM binding";
inline constexpr const char* kDiscoveringBoundHardware = " : Discovering bound hardware";
inline constexpr const char* kConfiguringPassword = " : Configuring password...";
inline constexpr const char* kConfiguringAllButtons = " : Configuring All Buttons";

// Added to the coding error of a key read without its panel's address.
inline constexpr const char* kKeyAddressMissing =
    "QvNetAddress must be supplied to RemapButton::Discover";

}  // namespace qv::bindable_texts
