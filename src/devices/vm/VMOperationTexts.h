#pragma once
// The texts of the virtual-matrix device operations: the progress steps (each
// follows the VM's name, some then the enclosure's name) and the errors they
// add.

namespace qv::vm_texts {

// Configuration.
inline constexpr const char* kConfiguringParticipant = " : Configuring participant";
inline constexpr const char* kConfiguringParticipantOn = " : Configuring participant ";
inline constexpr const char* kConfiguringSourceChannels = " : Configuring Source Channels on ";
inline constexpr const char* kConfiguringDestinationChannels =
    " : Configuring Destination Channels on ";
inline constexpr const char* kConfiguringLocalPresets = " : Configuring Local Presets on ";
inline constexpr const char* kConfiguringSourceLabels = " : Configuring Source Labels";
inline constexpr const char* kConfiguringDestinationLabels = " : Configuring Destination Labels";
inline constexpr const char* kConfiguringLocalPresetLabels = " : Configuring Local Preset Labels";

// Discovery.
inline constexpr const char* kDiscoveringParticipants = " : Discovering Participating Enclosures";
inline constexpr const char* kRequestingInformation =
    " : Requesting VirtualMatrix Information from ";
inline constexpr const char* kDiscoveringLocalPresets = ": Discovering Local Presets";
inline constexpr const char* kDiscoveringSourceNames = " : Discovering Source Channel Names";
inline constexpr const char* kDiscoveringDestinationNames =
    " : Discovering Destination Channel Names";

// The temporary signals of a discovery: "VM" + VM number + "Sig" + count.
inline constexpr const char* kTemporarySignalLead = "VM";
inline constexpr const char* kTemporarySignalMiddle = "Sig";
inline constexpr const char* kTemporarySignalDescription = "Temporary Signal";
// The names and labels of discovered presets the device does not name:
// "preset" + number, "Discovered Preset" + zero-based number.
inline constexpr const char* kDiscoveredPresetName = "preset";
inline constexpr const char* kDiscoveredPresetLabel = "Discovered Preset";

// "Unable to define VM#" + number + " , unable to acquire any full VM
// definitions."
inline constexpr const char* kUnableToDefineLead = "Unable to define VM#";
inline constexpr const char* kUnableToDefineTail =
    " , unable to acquire any full VM definitions.";
// "All refrences to enclosure: " + name + " have been removed from VM#" +
// number.
inline constexpr const char* kReferencesRemovedLead = "All refrences to enclosure: ";
inline constexpr const char* kReferencesRemovedMiddle = " have been removed from VM#";
// "Unable to merge the enclosures' definitions of VM#" + number + ": " +
// reason.
inline constexpr const char* kMergeFailedLead = "Unable to merge the enclosures' definitions of VM#";
inline constexpr const char* kMergeFailedMiddle = ": ";

}  // namespace qv::vm_texts
