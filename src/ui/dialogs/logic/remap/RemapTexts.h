/*
 * Supplies the remapping dialog's wording as compile-time pointers to string literals; there is no
 * logic here. A caller shows a text as it stands, fills its printf conversions (%d, %s, %#x)
 * first, or appends a value to a prefix that ends in a blank. A conversion changed in number, type
 * or order therefore has to be changed at the place that fills it too. The literals live as long
 * as the program, so the pointers may be kept. The namespace is opened twice, and a name must be
 * unique across both blocks.
 */
#pragma once
// The texts of the key remapping dialog and its key buttons, verbatim.

namespace qv::ui::remap_text {

inline constexpr const char* kCaption = "Remap Keys";
// The ampersand is the mnemonic mark of Qt and Windows captions: it is not drawn as such, and
// Alt+F presses the button. kFinishXY has no mark, so replacing one text by the other changes the
// keyboard handling as well.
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
// One blank and not an empty string: a test for emptiness does not recognise an unnamed class,
// only a comparison with this text does.
inline constexpr const char* kClassOther = " ";

// Status panes.
inline constexpr const char* kKeyStatus = "Key Status:";
inline constexpr const char* kOffline = "Offline";
// The trailing blank belongs to the text, so that the id can be appended directly.
inline constexpr const char* kQvNetIdPrefix = "QvNetID: ";
inline constexpr const char* kReady = "Ready";
inline constexpr const char* kUnknown = "unknown";
// Filled with 3 it reads "VM 3".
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
// The line break at the end is part of this text and of kNoButtonWindow, but not of kNoBackground
// or kNoBitmaps; output that adds its own break would leave an empty line after these two.
inline constexpr const char* kNoBitmapResource = "unable to load bitmap resource %d\n";
inline constexpr const char* kNoButtonWindow = "unable to create bitmap button with id %d\n";
inline constexpr const char* kNoBitmaps =
    "Unable to create bitmaps for interface, try freeing up some system memory";
inline constexpr const char* kVMNotValid = "VM %d does not assert valid";

// Validation details.
inline constexpr const char* kNoSuchVM = "VM %d does not exist in the known configuration.";
// Takes the preset first and the VM second: 5 and 2 give "Local preset 5 does not exist in VM 2."
// Both are integers, so swapped arguments still compile and only the message is wrong. The two
// channel texts with two numbers follow the same order.
inline constexpr const char* kNoLocalPreset = "Local preset %d does not exist in VM %d.";
inline constexpr const char* kPresetNeedsNumber = "Presets must have a number assigned.";
inline constexpr const char* kNoSourceChannel = "Source channel %d does not exist in VM %d.";
inline constexpr const char* kNoDestinationChannel =
    "Destination channel %d does not exist in VM %d.";
inline constexpr const char* kGlobalPresetRange = "Global preset %d is out of range.";
// Takes the channel alone, unlike kNoSourceChannel, which also wants a VM number; a %d filled
// without an argument is undefined behaviour in printf.
inline constexpr const char* kNoSourceChannelAnyVM =
    "Source channel %d does not exist in any VM .";
inline constexpr const char* kNoDestinationChannelAnyVM =
    "Destination channel %d does not exist in any VM.";
// Names the modes in the words of the menu entries kMenuSingleBus and kMenuXY; renaming an entry
// means rewording this hint.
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
// Sends the user to "Mode-Set Password", which is the path through kMenuMode and kMenuSetPassword.
// The three texts have to change together.
inline constexpr const char* kPasswordWarning =
    "If you have previously defined a password that uses one of the None buttons, you will not be "
    "able to use the old password.  Use the Mode-Set Password menu option to set a new password";

// Our own: the controller went away while the dialog was open.
inline constexpr const char* kControllerGone = "The controller being edited no longer exists.";

// The preference that makes OK refuse keys that fail validation.
inline constexpr const char* kVMCheckingPreference = "EnableControllerVMChecking";

}  // namespace qv::ui::remap_text

// --- The menu bar and the key menus ---------------------------------------------------
namespace qv::ui::remap_text {

// The ampersands in the menu texts mark mnemonics too. S is taken by both the Single Bus and the
// All Sources entry, so placing those two in one menu would make the key ambiguous there.
inline constexpr const char* kMenuMode = "&Mode";
inline constexpr const char* kMenuSingleBus = "&Single Bus...";
inline constexpr const char* kMenuXY = "&X/Y";
inline constexpr const char* kMenuSetPassword = "Set &Password...";
inline constexpr const char* kMenuRealTime = "Real Time";
inline constexpr const char* kMenuShortcuts = "Short&cuts";
inline constexpr const char* kMenuDefault = "Default";
// The two numbers of each such entry add up to 32, the key count of the 32-key panel: 16 + 16
// here, 4 + 28, 8 + 24, 12 + 20 and their mirrored forms below. A new split has to keep that sum
// to cover the panel.
inline constexpr const char* kMenu16x16 = "16x16";
inline constexpr const char* kMenuAllSources = "All &Sources";
inline constexpr const char* kMenuAllDestinations = "All &Destinations";
inline constexpr const char* kMenuAllNone = "All None";
inline constexpr const char* kMenu4x28 = "4x28";
inline constexpr const char* kMenu8x24 = "8x24";
inline constexpr const char* kMenu12x20 = "12x20";
inline constexpr const char* kMenu20x12 = "20x12";
inline constexpr const char* kMenu24x8 = "24x8";
inline constexpr const char* kMenu28x4 = "28x4";
inline constexpr const char* kMenuAdd2 = "Add 2 macros";
inline constexpr const char* kMenuAdd4 = "Add 4 macros";
inline constexpr const char* kMenuAdd8 = "Add 8 macros";
inline constexpr const char* kMenuAdd16 = "Add 16 macros";
inline constexpr const char* kMenuHelp = "&Help";
inline constexpr const char* kMenuContents = "&Contents";
inline constexpr const char* kMenuVersionInfo = "&Version Info..";

inline constexpr const char* kSingleBusRefused =
    "Unable to change SBMode.  See Error Dialog for details";
inline constexpr const char* kAllNoneRefused =
    "You must define at least one button to be other than a None.  None buttons cannot be used "
    "in a password combination.";
inline constexpr const char* kPasswordTipCaption = "Password Tip";
// The string comes before the number; swapping them makes printf read an integer as a pointer.
inline constexpr const char* kPasswordTip = "%s passwords have %d elements";
inline constexpr const char* kPasswordIs = "password is: ";
// The blanks on both sides are part of the separator: three kPasswordMask characters joined by it
// read "* - * - *", and after kPasswordIs "password is: * - * - *".
inline constexpr const char* kPasswordJoin = " - ";
// The three leading blanks set it off from a text it is appended to; trimming them would run the
// two together.
inline constexpr const char* kAcceptWithOk = "   Accept with OK";
inline constexpr const char* kInvalidPassword = "Invalid Password, Please try it again.";
// What pane 4 shows for each entered key: the keys themselves never show.
inline constexpr const char* kPasswordMask = "*";

// The # flag adds the 0x prefix: address 26 shows as 0x1a, while zero shows as a plain 0. The
// conversion expects an unsigned int.
inline constexpr const char* kVerifying = "Verifying device at address %#x ...";
inline constexpr const char* kSyncing = "Syncing pushbutton state with device %s";
// Ends in two blanks so that a reason can follow; kRealTimeAnomalous is a complete sentence and
// takes none.
inline constexpr const char* kRealTimeFailed = "Unable to turn on Real Time Mode:  ";
inline constexpr const char* kRealTimeAnomalous =
    "Unable to turn on Real Time Mode, anomalous exception caught.";
// Our own: asked once before the dialog starts talking to a live panel.
inline constexpr const char* kRealTimeQuestion =
    "Real Time mode sends every change to the panel at once and restarts the panel after "
    "whole-panel changes.  Continue?";

// Key menus.
inline constexpr const char* kInput = "Input %d";
inline constexpr const char* kOutput = "Output %d";
inline constexpr const char* kVirtualMatrixN = "Virtual Matrix %d";
// The title without a number; kGlobalPresetN is the numbered form. kLocalPresetMenu and
// kLocalPresetN form the same kind of pair.
inline constexpr const char* kGlobalPresetMenu = "Global Preset";
inline constexpr const char* kGlobalPresetN = "Global Preset %d";
inline constexpr const char* kLocalPresetMenu = "VM Local Preset";
inline constexpr const char* kLocalPresetN = "Local Preset %d";
// Shown when a macro key's menu is built while no VM of the model is selected.
inline constexpr const char* kNoVMForLocalPresets =
    "No virtual matrix is selected, so local presets cannot be listed.";

}  // namespace qv::ui::remap_text
