#pragma once
// The texts of the key remapping dialog and its key buttons, verbatim.

namespace qv::ui::remap_text {

inline constexpr const char* kCaption = "Remap Keys";
inline constexpr const char* kFinish = "&Finish";
inline constexpr const char* kFinishXY = "Finish";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSelectVM = "Select Virtual Matrix:";
inline constexpr const char* kSelectVMXY = "Virtual Matrix:";
inline constexpr const char* kPasswordOk = "OK";
inline constexpr const char* kPasswordEsc = "Esc";
inline constexpr const char* kDedicated = "Dedicated";
inline constexpr const char* kChannel = "Channel";
inline constexpr const char* kDedicatedChannelText = "DedicatedChannel";

// Key class names; any other class is one blank.
inline constexpr const char* kClassSource = "Source";
inline constexpr const char* kClassDestination = "Destination";
inline constexpr const char* kClassVirtualMatrix = "Virtual Matrix";
inline constexpr const char* kClassLocalPreset = "Local Preset";
inline constexpr const char* kClassGlobalPreset = "Global Preset";
inline constexpr const char* kClassNone = "None";
inline constexpr const char* kClassMacro = "Macro";
inline constexpr const char* kClassSourceIndex = "Source Index";
inline constexpr const char* kClassDestinationIndex = "Destination Index";
inline constexpr const char* kClassLocalPresetIndex = "Local Preset Index";
inline constexpr const char* kClassOther = " ";

// Status panes.
inline constexpr const char* kKeyStatus = "Key Status:";
inline constexpr const char* kOffline = "Offline";
inline constexpr const char* kQvNetIdPrefix = "QvNetID: ";
inline constexpr const char* kReady = "Ready";
inline constexpr const char* kUnknown = "unknown";
inline constexpr const char* kVMNumber = "VM %d";
inline constexpr const char* kMapsToLocalPresetIndex = "Button maps to Local Preset Index %d";
inline constexpr const char* kUnableToFindVM = "Unable to find VM %d.";
inline constexpr const char* kInvalidVM = "Invalid VM %d";
inline constexpr const char* kDedicatedSource = "Dedicated Source";
inline constexpr const char* kDedicatedDestination = "Dedicated Destination";
inline constexpr const char* kValidating = "Validating all buttons...";
inline constexpr const char* kRestoring = "Restoring original configuration...";

// Initialisation.
inline constexpr const char* kNoBackground = "unable to load background bitmap";
inline constexpr const char* kNoBitmapResource = "unable to load bitmap resource %d\n";
inline constexpr const char* kNoButtonWindow = "unable to create bitmap button with id %d\n";
inline constexpr const char* kNoBitmaps =
    "Unable to create bitmaps for interface, try freeing up some system memory";
inline constexpr const char* kVMNotValid = "VM %d does not assert valid";

// Validation details.
inline constexpr const char* kNoSuchVM = "VM %d does not exist in the known configuration.";
inline constexpr const char* kNoLocalPreset = "Local preset %d does not exist in VM %d.";
inline constexpr const char* kPresetNeedsNumber = "Presets must have a number assigned.";
inline constexpr const char* kNoSourceChannel = "Source channel %d does not exist in VM %d.";
inline constexpr const char* kNoDestinationChannel =
    "Destination channel %d does not exist in VM %d.";
inline constexpr const char* kGlobalPresetRange = "Global preset %d is out of range.";
inline constexpr const char* kNoSourceChannelAnyVM =
    "Source channel %d does not exist in any VM .";
inline constexpr const char* kNoDestinationChannelAnyVM =
    "Destination channel %d does not exist in any VM.";
inline constexpr const char* kSelectXYMode = "Detected invalid Single Bus Mode, select XY Mode";
inline constexpr const char* kNeedsDestination =
    "Single Bus Mode needs designated destination selected";
inline constexpr const char* kNeedsSource = "Single Bus Mode needs designated source selected";
inline constexpr const char* kMustBeDestination = "The channel selected must be a Destination";
inline constexpr const char* kMustBeSource = "The channel selected must be a Source";

// OK.
inline constexpr const char* kNoneKeysQuestion =
    "There are %d buttons of type None.  Do you want to configure those buttons as non-operable "
    "buttons";
inline constexpr const char* kPasswordWarningCaption = "Password Warning";
inline constexpr const char* kPasswordWarning =
    "If you have previously defined a password that uses one of the None buttons, you will not be "
    "able to use the old password.  Use the Mode-Set Password menu option to set a new password";

// Our own: the controller went away while the dialog was open.
inline constexpr const char* kControllerGone = "The controller being edited no longer exists.";

// The preference that makes OK refuse keys that fail validation.
inline constexpr const char* kVMCheckingPreference = "EnableControllerVMChecking";

}  // namespace qv::ui::remap_text
