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

}  // namespace qv::bindable_texts
