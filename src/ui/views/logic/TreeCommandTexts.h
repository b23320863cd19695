#pragma once
// The command ids of the tree's context menus and every text of the tree's
// menus and of its VM, channel and local-preset commands, as they stand.

#include <cstdint>

namespace qv::ui {

namespace tree_command {
// "VirtualMatrix" menu (the delete ids are in TreeViewPorts.h).
inline constexpr std::uint32_t kAssignSignals = 32875;
inline constexpr std::uint32_t kSpecifySignalMatrices = 32936;
inline constexpr std::uint32_t kManageConnectorGroupings = 32883;
inline constexpr std::uint32_t kManageLocalPresets = 32894;
inline constexpr std::uint32_t kDefineBreakaways = 34003;
inline constexpr std::uint32_t kCollapseChannelGaps = 32910;
inline constexpr std::uint32_t kDeleteAllSourceChannels = 34012;
inline constexpr std::uint32_t kDeleteAllDestinationChannels = 32909;
inline constexpr std::uint32_t kDeleteAllLocalPresets = 33479;
inline constexpr std::uint32_t kSwapChannels = 34016;
inline constexpr std::uint32_t kSetParticipantSyncFlags = 33506;
inline constexpr std::uint32_t kSetParticipantPriorities = 33510;
inline constexpr std::uint32_t kSetPhysicalMatrixFlags = 34047;
inline constexpr std::uint32_t kSelect422Configuration = 34051;
inline constexpr std::uint32_t kSetVirtualMatrixFlags = 34059;
inline constexpr std::uint32_t kAddVirtualMatrix = 32872;
// "VirtualChannel" and "Local Preset" menus.
inline constexpr std::uint32_t kSwapChannel = 34015;
inline constexpr std::uint32_t kModifyLocalPreset = 32912;
// "MSR_VM" and "Looping_VM" menus.
inline constexpr std::uint32_t kModifyDSRVM = 34056;
inline constexpr std::uint32_t kAddDSRVM = 34057;
inline constexpr std::uint32_t kModifyAPRVM = 34065;
inline constexpr std::uint32_t kAddAPRVM = 34066;
// "Enclosure" menu.
inline constexpr std::uint32_t kModifyEnclosureQvNetID = 32870;
inline constexpr std::uint32_t kManageBoardSlots = 32884;
inline constexpr std::uint32_t kAddBoundNode = 32887;
inline constexpr std::uint32_t kCloneEnclosure = 32888;
inline constexpr std::uint32_t kDeleteEnclosure = 32868;
inline constexpr std::uint32_t kConfigureEnclosure = 34010;
inline constexpr std::uint32_t kConfigureSerialPorts = 34008;
inline constexpr std::uint32_t kConfigureBoundNodes = 34009;
inline constexpr std::uint32_t kConfigureVirtualMatrices = 33478;
inline constexpr std::uint32_t kExpandEnclosure = 34014;
inline constexpr std::uint32_t kAddEnclosure = 32869;
// "Bindable" and "Controller" menus.
inline constexpr std::uint32_t kModifyBindableQvNetID = 32867;
inline constexpr std::uint32_t kCloneBindable = 33514;
inline constexpr std::uint32_t kDeleteBindable = 32865;
inline constexpr std::uint32_t kConfigureBindable = 33512;
inline constexpr std::uint32_t kModifyControllerQvNetID = 32880;
inline constexpr std::uint32_t kDeleteController = 32882;
inline constexpr std::uint32_t kConfigureController = 33511;
inline constexpr std::uint32_t kSetPassword = 32879;
inline constexpr std::uint32_t kRemapPushButtonKeys = 32961;
inline constexpr std::uint32_t kSetControllerMonitorDestination = 34002;
inline constexpr std::uint32_t kSetVMBinding = 34040;
inline constexpr std::uint32_t kBindToEnclosure = 32932;
inline constexpr std::uint32_t kSetBindableMonitorDestination = 34001;
// "SerialPort" and "IOSlot" menus.
inline constexpr std::uint32_t kChangeSerialSettings = 32877;
inline constexpr std::uint32_t kConfigureSerialPort = 32886;
inline constexpr std::uint32_t kRemoveBoard = 32878;
// The id of a plain item of the menu table.
inline constexpr std::uint32_t kPlainItem = 65535;
}  // namespace tree_command

namespace tree_command_text {

// Questions and notices of the VM commands.
inline constexpr const char* kConfirmDeleteVM = "Are you sure you want to delete this Virtual Matrix?";
inline constexpr const char* kConstituentPrefix = "This VM is a constituent of '";
inline constexpr const char* kConstituentSuffix = "'.\nDirect deletion is prohibited.";
inline constexpr const char* kVMDeletion = "VM Deletion";
inline constexpr const char* kDeleteDSRConstituents =
    "Do you wish to delete the constituent VMs\n that comprise this DSR VM also?";
inline constexpr const char* kDSRVMDeletion = "DSR VM Deletion";
inline constexpr const char* kDeleteAPRConstituents =
    "Do you wish to delete the constituent VMs\n that comprise this APR VM also?";
inline constexpr const char* kAPRVMDeletion = "APR VM Deletion";
// String 10036.
inline constexpr const char* kErrorsAccumulated =
    "Errors accumulated in last process.  See Error Dlg for details.";

// Questions and notices of the channel and local-preset commands.
inline constexpr const char* kConfirmDeleteAllSources =
    "Are you sure you want to delete all the source channels in this Virtual Matrix?";
inline constexpr const char* kConfirmDeleteAllDestinations =
    "Are you sure you want to delete all the destination channels in this Virtual Matrix?";
inline constexpr const char* kConfirmDeleteAllPresets =
    "Are you sure you want to delete all the local presets in this Virtual Matrix?";
inline constexpr const char* kConstituentChannel =
    "This channel belongs to a constituent VM\nand cannot be deleted";
inline constexpr const char* kVCDeletion = "VC Deletion";
inline constexpr const char* kConfirmDeletePresetPrefix = "Are you sure you want to delete preset ";
inline constexpr const char* kConfirmDeletePresetSuffix = "?";

// Our own: what a renumbering leaves behind in the references that kept the
// old numbers: "Local preset 'P1' names source channel 3 of 'Program', which
// is now missing."
inline constexpr const char* kStaleLocalPreset = "Local preset '";
inline constexpr const char* kStaleKey = "Key ";
inline constexpr const char* kStaleKeyOf = " of '";
inline constexpr const char* kStaleMonitor = "The monitor destination of '";
inline constexpr const char* kStaleNames = " names ";
inline constexpr const char* kStaleSource = "source channel ";
inline constexpr const char* kStaleDestination = "destination channel ";
inline constexpr const char* kStaleOf = " of '";
inline constexpr const char* kStaleNow = "', which is now ";
inline constexpr const char* kNowMissing = "missing";
inline constexpr const char* kNowAnother = "another channel";
inline constexpr const char* kStaleEnd = ".";

// The menu table's texts.
inline constexpr const char* kConfigureSpecial = "Configure Special";
inline constexpr const char* kDeleteSpecial = "Delete Special";
inline constexpr const char* kParticipants = "Participants";

}  // namespace tree_command_text

}  // namespace qv::ui
