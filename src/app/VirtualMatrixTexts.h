/*
 * Holds message strings as compile-time constants, with no logic; `inline` gives each one a single
 * definition however many source files include the header. Nothing is formatted here: a text that
 * carries a name or number is stored in pieces to be joined around the value, so the spaces at
 * their ends matter.
 */
#pragma once
// The texts of the virtual-matrix, meta-VM and local-preset commands, as the
// program shows them.

namespace qv::VMText {

inline constexpr const char* kUnableToCreateVM = "Unable to create this Virtual Matrix";
inline constexpr const char* kNewVMDescription = "New Virtual Matrix";
// Followed by the VM's name.
inline constexpr const char* kProblemAssigningSignals =
    "There was a problem assigning the new signals to ";
inline constexpr const char* kNoSignalsAskAssign =
    "There are no signals assigned to this dialog yet.  Do you want to open the Assign Signals "
    "Dialog?";
// Adjacent literals join with nothing between them, so the space ending each piece keeps the words
// apart.
inline constexpr const char* kUnknown422Combination =
    "Tessaly does not recognize this combination of 422 signals. "
    "Recreate the VM using one of the known 422 Aggregate signals or use the "
    "VM>Participants>SetPhysicalMatrixFlags interface to customize the flags "
    "to meet your system requirements.";
inline constexpr const char* kConfirm422Change = "Please confirm the change of 422 configuration";
inline constexpr const char* kConfirm422Groupings =
    "Changing 422 configuration will destroy any channel groupings "
    "that currently exist. Confirm 422 configuration change";
inline constexpr const char* kNoEnclosuresToGroup =
    "There are no enclosures in the system so there are no connectors to group";
// The `\n` is a line break in the shown text; the split between the literals adds none.
inline constexpr const char* kJoinFailed =
    "Failed to create a new joined VM.  This may be due to a\n"
    "conflict in signal types across the VMs involved (duplications).";
inline constexpr const char* kJoinHelpCaption = "Joined VM Help Tip";
inline constexpr const char* kUnableToSwap = "Unable to swap channel definitions";
inline constexpr const char* kNoVirtualMatrices =
    "There are no Virtual Matrices defined in the model";
inline constexpr const char* kAskGlobalPresets =
    "There are no VMs in the model. Do you want to configure this product for global presets?";
// The 999 is typed into the text and must match kGlobalPresetsTyped; the stored value is a
// different one, kGlobalPresetsVM (0xFFFF).
inline constexpr const char* kAskVMNumber = "Input a VM Number, use 999 for Global Presets";
inline constexpr const char* kGlobalPresets = "Global Presets";
// "Virtual Matrix %d does not exist in the configuration", around the number.
inline constexpr const char* kVMMissingPrefix = "Virtual Matrix ";
// Starts with a space because the number comes right before it: 12 gives "Virtual Matrix 12 does
// not exist in the configuration".
inline constexpr const char* kVMMissingSuffix = " does not exist in the configuration";

// Meta VMs and breakaways.
inline constexpr const char* kUnableToCreateDSR = "Unable to create this DSR VM";
inline constexpr const char* kUnableToCreateLooping = "Unable to create this Looping VM";
inline constexpr const char* kLoopingNeedsTwoVMs =
    "Before Creating a Looping VM you must define 2 or more VMs.\n"
    "Each of those VMs may only span a single Enclosure.";

}  // namespace qv::VMText
