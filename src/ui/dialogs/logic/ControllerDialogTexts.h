/*
 * Keeps the wording of five dialogs as named constants, apart from the code that joins and shows
 * them. Many are whole titles or labels; others are pieces that need a number or another text
 * beside them, and the blanks, full stops and line breaks at their edges belong to that joining.
 * The three with %d are printf patterns, to be formatted and not appended to. The constants are
 * plain pointers to literals, so two of them cannot be joined with + until one is a std::string.
 */
#pragma once
// The texts of the controller dialogs (single-bus mode, panel dimensions,
// panel password, monitor destination, add bindable node), as they stand.

namespace qv::ui_text {

// "Define Single Bus Mode".
inline constexpr const char* kSingleBusTitle = "Define Single Bus Mode";
inline constexpr const char* kModeGroup = "Mode";
inline constexpr const char* kSingleBusSourceSelector = "Single Bus Source Selector";
inline constexpr const char* kSingleBusDestinationSelector = "Single Bus Destination Selector";
inline constexpr const char* kDedicatedLabel = "Dedicated";
inline constexpr const char* kChannelLabel = "Channel:";
inline constexpr const char* kHelpTipPlaceholder = "Help tip here if we want";
inline constexpr const char* kChooseSelectorMode = "Choose a Single Bus Selector mode.";
// This piece ends in a blank and both help texts below begin with one, so setting them directly
// side by side shows two blanks. Trimming any of the three changes the spacing on screen.
inline constexpr const char* kChooseThe = "Choose the ";
inline constexpr const char* kDedicatedDestinationHelp =
    " Dedicated Destination to receive the Sources.";
inline constexpr const char* kDedicatedSourceHelp = " Dedicated Source to route to the Destinations.";
inline constexpr const char* kSelectedVMApplied =
    "Note: The Virtual Matrix currently selected will be applied.";
inline constexpr const char* kDestinationChannelLabel = "Destination:";
// Seven blanks after the colon.
inline constexpr const char* kSourceChannelLabel = "Source:       ";
// The closing blank keeps the word apart from a number: 3 appended here gives "Input 3", and 12
// appended to the next one gives "Output 12".
inline constexpr const char* kInputPrefix = "Input ";
inline constexpr const char* kOutputPrefix = "Output ";
inline constexpr const char* kSelectAChannel =
    "You must select a channel to completely define Single Bus Mode";

// "Dimensions".
inline constexpr const char* kDimensionsTitle = "Dimensions";
// The line break splits the prompt over two lines, so its control needs the height for both. The
// closing blank is for a number: with 32 appended the second line reads "must add up to 32".
inline constexpr const char* kDimensionsPrompt = "Please specify the dimensions...\nmust add up to ";
inline constexpr const char* kInputsLabel = "Inputs:";
inline constexpr const char* kOutputsLabel = "Outputs:";
// Prefix and suffix enclose a number: 32 between them gives "Inputs + Outputs MUST equal 32." with
// "Please re-enter" on the next line. The suffix brings the full stop.
inline constexpr const char* kMustEqualPrefix = "Inputs + Outputs MUST equal ";
inline constexpr const char* kMustEqualSuffix = ".\nPlease re-enter";
inline constexpr const char* kInvalidConfiguration = "Invalid configuration";

// "Set Control Panel Password".
inline constexpr const char* kPasswordTitle = "Set Control Panel Password";
inline constexpr const char* kConfigureImmediately = "Configure password immediately";
// Three pieces around two numbers: with 1 and 8 they read "Enter digits between 1 and 8
// inclusive". The blanks are all in the pieces, so the numbers go in bare.
inline constexpr const char* kEnterDigitsBetween = "Enter digits between ";
inline constexpr const char* kAnd = " and ";
inline constexpr const char* kInclusive = " inclusive";
// Our own: the box that reveals the masked digits.
inline constexpr const char* kShowDigits = "Show digits";

// "SDU Destination Selector".
inline constexpr const char* kMonitorTitle = "SDU Destination Selector";
inline constexpr const char* kVMLabel = "VM:";
// Same wording as kDestinationChannelLabel but a constant of its own, so a change to one leaves
// the other dialog as it is.
inline constexpr const char* kMonitorDestinationLabel = "Destination:";
inline constexpr const char* kSelectVMAndDestination =
    "Select a Virtual Matrix and Destination channel";
inline constexpr const char* kFinishButton = "Finish";
// A printf pattern that takes exactly one int: 2 gives "VM 2". An argument of another width, such
// as std::int64_t, needs a different specifier.
inline constexpr const char* kVMNumbered = "VM %d";
inline constexpr const char* kDestinationNumbered = "Destination %d";
inline constexpr const char* kUnconfigured = "unconfigured";
inline constexpr const char* kUndefinedVM = "undefined VM %d";
inline constexpr const char* kNoDestinationsDefined = "No destinations defined";
inline constexpr const char* kSelectValidVM =
    "Please either select a valid VM or press the cancel button.";
inline constexpr const char* kMonitorHelpTip = "Monitor Destination Help Tip";
inline constexpr const char* kNoVirtualMatricesInModel =
    "There are no virtual matrices in the configuration model";
// Our own: the device node refused the pair.
inline constexpr const char* kDestinationRefused =
    "The device does not accept this monitor destination.";

// "Add Bindable Node".
inline constexpr const char* kAddBindableTitle = "Add Bindable Node";
inline constexpr const char* kNetworkNodeSelection = "Network Node Selection";
inline constexpr const char* kTargetNodeLabel = "Target Node:";
inline constexpr const char* kNoTarget = "(none)";
inline constexpr const char* kCreateBoundNode = "Create Bound Node";
inline constexpr const char* kBindableNodesLabel = "Bindable Nodes:";
inline constexpr const char* kCurrentlyBound = "Currently Bound to Target Node";
inline constexpr const char* kNameColumn = "Name";
inline constexpr const char* kTypeColumn = "Type";
inline constexpr const char* kQvNetIdColumn = "QvNetID";
inline constexpr const char* kNewPowerSupply = "New Torvane Series Power Supply";
inline constexpr const char* kNewLM10 = "New LM-10";
inline constexpr const char* kNewLM20A = "New LM-20A";
inline constexpr const char* kNew40KeyLM15 = "New 40 key LM-15";
inline constexpr const char* kNew32KeyLM15 = "New 32 key LM-15";
inline constexpr const char* kNew16KeyLM15 = "New 16 key LM-15";
inline constexpr const char* kNewRTVController = "New Torvane RTV Controller";
inline constexpr const char* kNew12x8JW = "New 12x8 JW Controller";
inline constexpr const char* kNew8x8JW = "New 8x8 JW Controller";
inline constexpr const char* kNew8x4JW = "New 8x4 JW Controller";
// Ends in a hyphen and a blank, ready for a second part: with kPendingSerialNumber appended it
// reads "LM-20A - xxx-xxx".
inline constexpr const char* kLM20APendingName = "LM-20A - ";
inline constexpr const char* kPendingSerialNumber = "xxx-xxx";
inline constexpr const char* kClassDefault = "None";

}  // namespace qv::ui_text
