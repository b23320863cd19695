/*
 * Holds the wording of the preset dialogs: titles, labels, buttons and message parts. The logic
 * classes build messages by joining a prefix, a name or number and a suffix, so spaces, quotes and
 * full stops at the ends of these texts are part of the result. The constants are plain character
 * pointers; joining them with + needs a std::string on one side. Being inline, they can be
 * included from several source files without duplicate definitions.
 */
#pragma once
// The texts of the local-preset dialogs ("Manage Local Presets", "Modify
// Preset", "Name New Preset"), as they stand.

namespace qv::ui_text::preset {

// --- Manage Local Presets ----------------------------------------------------------------
inline constexpr const char* kPresetManagerTitle = "Manage Local Presets";
inline constexpr const char* kVirtualMatixGroup = "Virtual Matix:";
inline constexpr const char* kVMNameLabel = "Name: ";
inline constexpr const char* kVMNumberLabel = "Number:";
inline constexpr const char* kExistingPresetsGroup = "Existing Presets";
inline constexpr const char* kAssignedSwitchesGroup = "Assigned Switches";
inline constexpr const char* kPresetNameColumn = "Preset Name";
inline constexpr const char* kNumberColumn = "Number";
inline constexpr const char* kSourceColumn = "Source";
inline constexpr const char* kDestinationColumn = "Destination";
// The ampersand marks the access key by the usual dialog convention. The four buttons here take A,
// M, D and C, so a new caption needs a letter not yet used in this dialog.
inline constexpr const char* kNameNewButton = "N&ame New";
inline constexpr const char* kModifyPresetButton = "&Modify Preset";
inline constexpr const char* kDeletePresetButton = "&Delete Preset";
inline constexpr const char* kCloseButton = "&Close";
// The source cell of a destination disconnect, and the heading row of the
// source disconnects.
inline constexpr const char* kDisconnected = "Disconnected";
// Stands in the first cell with the second one empty. The source disconnects follow below it, also
// with an empty second cell.
inline constexpr const char* kInputDisconnectsRow = "**INPUT DISCONNECTS**";
// "Are you sure you want to delete preset '" + name + "'?"
inline constexpr const char* kAskDeletePresetPrefix = "Are you sure you want to delete preset '";
inline constexpr const char* kAskDeletePresetSuffix = "'?";
// "Local Preset '" + name + kEmptyPresetOnClose.
inline constexpr const char* kLocalPresetPrefix = "Local Preset '";
// Begins with the quote that kLocalPresetPrefix opens. For a preset named Demo, the message starts
// "Local Preset 'Demo' has no assigned switches or disconnects." The pieces are joined by the
// compiler, and the line breaks come from the \n at the start of each later piece.
inline constexpr const char* kEmptyPresetOnClose =
    "' has no assigned switches or disconnects."
    "\nEmpty LPs are not allowed... please assign at least"
    "\none switch/disconnect, or delete it, before continuing.";

// --- Modify Preset -----------------------------------------------------------------------
inline constexpr const char* kModifyPresetTitle = "Modify Preset";
inline constexpr const char* kSourceChannelsGroup = "Source Channels";
inline constexpr const char* kDestinationChannelsGroup = "Destination Channels";
inline constexpr const char* kAvailableChannels = "Available Channels:";
inline constexpr const char* kDisconnectedChannels = "Disconnected Channels:";
inline constexpr const char* kPresetInformationGroup = "Preset Information";
inline constexpr const char* kNumberLabel = "Number:";
inline constexpr const char* kNameLabel = "Name:";
inline constexpr const char* kChannelColumn = "Channel";
inline constexpr const char* kNameColumn = "Name";
inline constexpr const char* kAssignmentColumn = "Assignment";
inline constexpr const char* kOutputNameColumn = "Output Name";
inline constexpr const char* kInputNameColumn = "Input Name";
inline constexpr const char* kAssignSwitchButton = "Assign Switch";
inline constexpr const char* kClearSourceButton = "Clear Source";
inline constexpr const char* kClearDestinationButton = "Clear Destination";
inline constexpr const char* kDisconnectButton = "Disconnect";
inline constexpr const char* kReconnectButton = "Reconnect";
// The caption of the selection hints in the modify dialog. kHelpTip, a different caption, goes
// with illegal characters in a name.
inline constexpr const char* kPresetHelpTip = "Preset Help Tip";
// Shown when either side lacks a selection, before any switch is added.
inline constexpr const char* kSelectSourceAndDestinations =
    "You must select a source and one or more destination channels.";
// "Output " + label + kAlreadyAssigned.
inline constexpr const char* kOutputPrefix = "Output ";
// The leading space separates it from the channel label. It tells the user to clear first because
// OnAssignSwitch does not overwrite a switch.
inline constexpr const char* kAlreadyAssigned =
    " already has an assignment. You need to clear it to make a new assignment.";
inline constexpr const char* kSelectSourceChannel = "You must select a source channel.";
inline constexpr const char* kSelectDestinationChannel = "You must select a destination channel.";
// Asked only for a source; destinations are disconnected without a question.
inline constexpr const char* kAskDisconnectSource =
    "This is a potentially dangerous operation, since it"
    "\ncould affect other channel settings. Do you want to continue?";
// Also shown when both sides are selected, hence the "either ... or" wording.
inline constexpr const char* kSelectSourceOrDestinations =
    "You must either select a source channel or you must select one or more destination "
    "channels.";
// Covers both cases OnReconnect turns down: no disconnect selected, or one in each list.
inline constexpr const char* kSelectDisconnect =
    "You must select either a source disconnect or destination disconnect.";
// The modify dialog's text for an empty new name. kEnterValidUniqueNameDot is the add dialog's
// counterpart and differs only in its final full stop.
inline constexpr const char* kEnterValidUniqueName = "Please enter a valid, unique name";
// "Error: Duplicate Name detected: " + name + kEnterUniqueNameDot.
inline constexpr const char* kDuplicateNameDetected = "Error: Duplicate Name detected: ";
// Follows the duplicate name in the modify dialog. The add dialog uses kEnterUniqueName instead,
// which has no space after the dots and no full stop.
inline constexpr const char* kEnterUniqueNameDot = "... Please enter a unique name.";
// Names no preset, unlike kEmptyPresetOnClose, because the modify dialog has only one open.
inline constexpr const char* kEmptyPresetOnOk =
    "Empty LPs are not allowed.  Please specify at least"
    "\none switch or disconnect before continuing.";
// The tool tips of controls 1011 and 1231 are in ToolTipTexts.cpp.

// --- Name New Preset ---------------------------------------------------------------------
inline constexpr const char* kAddPresetTitle = "Name New Preset";
inline constexpr const char* kPresetNumberLabel = "Preset Number:";
inline constexpr const char* kOkButtonAmp = "&OK";
// Used by both the add and the modify dialog as the caption of the illegal-character message.
inline constexpr const char* kHelpTip = "Help Tip";
// The illegal characters are appended directly, so the two spaces at the end separate them from
// the colon.
inline constexpr const char* kIllegalPresetName =
    "Preset Name contains one or more of the\n"
    "following illegal character(s):  ";
// "Duplicate name found: " + name + kEnterUniqueName.
inline constexpr const char* kDuplicateNameFound = "Duplicate name found: ";
// Ends a question in the add dialog, where OK returns to the fields and Cancel leaves the dialog.
inline constexpr const char* kEnterUniqueName = "...Please enter a unique name";
inline constexpr const char* kEnterValidUniqueNameDot = "Please enter a valid, unique name.";

// Both dialogs: "Error: Preset Number " + number + kAlreadyInUse.
inline constexpr const char* kPresetNumberPrefix = "Error: Preset Number ";
// The leading space separates it from the number: 12 gives "Error: Preset Number 12 already in
// use."
inline constexpr const char* kAlreadyInUse = " already in use.";

}  // namespace qv::ui_text::preset
