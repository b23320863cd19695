#pragma once
// The texts of the enclosure device operations: the progress steps (each
// follows the enclosure's name) and the errors they add.

namespace qv::enclosure_texts {

inline constexpr const char* kConfiguringDeviceName = " : Configuring Device Name";
inline constexpr const char* kConfiguringSerialPort = " : Configuring Serial Port #";
inline constexpr const char* kClearingAllNames = " : Clearing all Names.";
inline constexpr const char* kDefiningBindingRelationships = " : Defining Binding Relationships";
inline constexpr const char* kDiscoveringSerialPorts = " : Discovering Serial Ports";
inline constexpr const char* kDiscoveringSerialPort = " : Discovering Serial Port #";
inline constexpr const char* kDiscoveringBoards = " : Discovering Boards";
inline constexpr const char* kDiscoveringCenterBoards = " : Discovering Center Boards";
inline constexpr const char* kDiscoveringCPUBoards = " : Discovering CPU Boards";
inline constexpr const char* kDiscoveringBindings = " : Discovering Bindings";
inline constexpr const char* kDiscoveringBindingRelationships =
    " : Discovering Binding Relationships";

// Followed by the enclosure's name and the reason.
inline constexpr const char* kInvalidTopology = "Invalid Topology Specified for enclosure: ";

inline constexpr const char* kNonGenericBoard = "Non-generic board in slot during discovery";

inline constexpr const char* kReportedInvalidLead = "Enclosure ";
inline constexpr const char* kReportedInvalidSources = ", reported invalid source connectors.";
inline constexpr const char* kReportedInvalidDestinations =
    ", reported invalid destination connectors.";

}  // namespace qv::enclosure_texts
