/*
 * Holds the fixed wording for enclosure models as compile-time constants: type names, progress
 * steps and error texts. Some are complete sentences, while others are pieces that a caller joins
 * around a name or a number. The leading and trailing spaces of those pieces are part of the
 * wording, because the caller adds none. Being inline, the constants can be included in many
 * source files without duplicate definitions.
 */
#pragma once
// The texts of the enclosure models, as users see them.

namespace qv::EnclosureTexts {

// Type names.
inline constexpr const char* kTorvane256 = "Torvane 256";
inline constexpr const char* kTorvane128 = "Torvane 128";
inline constexpr const char* kTorvane = "Torvane";
inline constexpr const char* kEightWMB = "8W-MB";
inline constexpr const char* kQuillet16x48 = "Quillet 16x48";
inline constexpr const char* kQuillet32x32 = "Quillet 32x32";
inline constexpr const char* kQuillet48x16 = "Quillet 48x16";
inline constexpr const char* kQuillet = "Quillet";
inline constexpr const char* kHalvex = "Halvex";
inline constexpr const char* kHalvexSD = "Halvex SD";
inline constexpr const char* kTorvaneRTV32 = "Torvane RTV 32";
inline constexpr const char* kTorvaneRTV16 = "Torvane RTV 16";
inline constexpr const char* kBrevantRTV32 = "Brevant RTV 32";
inline constexpr const char* kBrevantRTV16 = "Brevant RTV 16";
inline constexpr const char* kBrevantRTV64 = "Brevant RTV 64";
inline constexpr const char* kBrevantRTV8 = "Brevant RTV 8";
inline constexpr const char* kTorvaneRTV = "Torvane RTV";
inline constexpr const char* kTorvaneQJ = "Torvane QJ";
inline constexpr const char* kSaberin2RU = "Saberin 2RU";
inline constexpr const char* kSaberin3RU = "Saberin 3RU";
inline constexpr const char* kSaberin = "Saberin";

// Progress steps (after the enclosure's name).
inline constexpr const char* kConfiguringTopology = " : Configuring Topology";
inline constexpr const char* kConfiguringTopologyInNamespace =
    " : Configuring Topology in Namespace";
// Begins with a space and a colon because the enclosure name is put directly before it.
inline constexpr const char* kDiscoveringTopology = " : Discovering Topology";
inline constexpr const char* kHalvexDiscovery =
    " : Halvex does not support IO Board discovery, populating with RGB(HV)(A2) standard boards";

// Errors.
// A serial port of a Neuron-based Halvex whose settings differ from those
// the device keeps (name + lead + port number + tail).
inline constexpr const char* kPortNotWrittenLead = ": the settings of SerialPort #";
// The port number goes right before this piece, which supplies the space after it.
inline constexpr const char* kPortNotWrittenTail =
    " were not written (a Neuron-based Halvex takes no serial-port settings)";
// Joined by Enclosure::ThrowInvalidDeviceConnector with the next two pieces. Connector 4 in slot
// 18 on path 1 reads "Network query returned invalid connector# 4, in slot# 18, sp# 1".
inline constexpr const char* kInvalidConnectorLead = "Network query returned invalid connector# ";
inline constexpr const char* kInvalidConnectorSlot = ", in slot# ";
inline constexpr const char* kInvalidConnectorPath = ", sp# ";
inline constexpr const char* kNonExistentConnectors =
    "Network Query returned non existant connectors.";
// Has a space at both ends, so it can stand between two other pieces as it is.
inline constexpr const char* kInMatrix = " in Matrix ";
inline constexpr const char* kUnsupportedASPIFactor =
    "Quillet does not support the specified ASPI Conversion Factor";
// Followed by the enclosure's name.
inline constexpr const char* kNoMatricesForTopology =
    "No default matrices could be made to rebuild the topology of enclosure ";
// "Unknown <model> variant <code>, <count> IO slots are used".
inline constexpr const char* kUnknownVariant = "Unknown ";
inline constexpr const char* kUnknownVariantCode = " variant ";
// Ends in a colon and a space, so the count belongs after it.
inline constexpr const char* kUnknownVariantSlots = ", IO slots used: ";

}  // namespace qv::EnclosureTexts
