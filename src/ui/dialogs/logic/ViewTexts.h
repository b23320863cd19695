/*
 * Gathers the wording of a pane and its trees as plain character pointers, which need no include
 * and can be used with or without Qt. Texts are grouped by where they appear, and the same wording
 * can stand under several names, such as kName, kNameLabel and kLabelModeName, so that one can be
 * reworded without changing the others. Because these are pointers, == between two of them
 * compares addresses and not letters; compare through std::string or std::string_view. Fragments
 * that end in a blank or a # are meant to have a number or a name joined to them.
 */
#pragma once
// Every text of the property pane, its pages and the model trees, as it
// stands (typos included). Qt-free so that the presentation and its tests
// share it.

namespace qv::view_text {

// Page titles.
inline constexpr const char* kNetwork = "Network";
inline constexpr const char* kIOSlots = "I/O Slots";
// Covers one port or several in a single title; kSerialPortTitle names a single port.
inline constexpr const char* kSerialPorts = "Serial Port(s)";
inline constexpr const char* kBindings = "Bindings";
inline constexpr const char* kMatrices = "Matrices";
inline constexpr const char* kCenterSlots = "Center Slots";
inline constexpr const char* kExpansionSlots = "Expansion Slots";
inline constexpr const char* kBoardDetails = "Board Details";
inline constexpr const char* kInputs = "Inputs";
inline constexpr const char* kOutputs = "Outputs";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kBindTarget = "Bind Target";
inline constexpr const char* kMonitors = "Monitors";
inline constexpr const char* kTargetPreset = "Target Preset";
inline constexpr const char* kTargetDestination = "Target Destination";
inline constexpr const char* kKeyMappings = "Key Mappings";
inline constexpr const char* kParentVMInfo = "Parent VM Info.";
inline constexpr const char* kAssignedSignals = "Assigned Signals";
inline constexpr const char* kLocalPresets = "Local Presets";
inline constexpr const char* kSyncFlags = "Sync Flags";
inline constexpr const char* kPriorities = "Priorities";
inline constexpr const char* kSwitches = "Switches";
inline constexpr const char* kDisconnects = "Disconnects";
inline constexpr const char* kInputConnectors = "Input Connectors";
inline constexpr const char* kOutputConnectors = "Output Connectors";
inline constexpr const char* kConstituentVMs = "Constituent VMs";
inline constexpr const char* kIcon = "Icon";
// Same text as kIconDefault of the icon page, but a separate constant, since a page title and an
// icon choice can change independently.
inline constexpr const char* kDefaultPage = "Default";

// Page captions (what a page keeps beside its tab title).
inline constexpr const char* kCaptionNoTitle = "No title specified";
// Singular, while the tab title kKeyMappings is plural; a page can carry both, so one does not
// replace the other.
inline constexpr const char* kCaptionKeyMapping = "Key Mapping";
inline constexpr const char* kCaptionConstituents = "Constituents";

// Column headings.
inline constexpr const char* kSlotNumber = "Slot Number";
inline constexpr const char* kSignalBoardId = "SignalBoard ID";
inline constexpr const char* kTotalInputs = "Total Inputs";
inline constexpr const char* kTotalOutputs = "Total Outputs";
inline constexpr const char* kPortNumber = "Port #";
inline constexpr const char* kBaud = "Baud";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kEcho = "Echo";
inline constexpr const char* kStatus = "Status";
inline constexpr const char* kFlow = "Flow";
inline constexpr const char* kControlClass = "Control Class";
inline constexpr const char* kBoundChildren = "Bound Children";
inline constexpr const char* kQvNetIDColumn = "QvNetID";
inline constexpr const char* kNumber = "Number";
inline constexpr const char* kMatrixName = "Matrix Name";
inline constexpr const char* kSize = "Size";
inline constexpr const char* kFirstIn = "First In";
inline constexpr const char* kFirstOut = "First Out";
inline constexpr const char* kReplications = "Replications";
inline constexpr const char* kNormalizedNumber = "Normalized #";
inline constexpr const char* kSignalType = "Signal Type";
inline constexpr const char* kTargetEnclosure = "Target Enclosure";
inline constexpr const char* kVirtualMatrix = "Virtual Matrix";
inline constexpr const char* kKeyNumber = "Key Number";
inline constexpr const char* kKeyType = "Key Type";
inline constexpr const char* kAssignment = "Assignment";
inline constexpr const char* kButtonIndex = "Button Index";
inline constexpr const char* kBindingType = "Binding Type";
inline constexpr const char* kName = "Name";
inline constexpr const char* kType = "Type";
inline constexpr const char* kThisVMsRole = "This VM's Role";
inline constexpr const char* kSignalName = "Signal Name";
inline constexpr const char* kPhysicalMatrix = "Physical Matrix";
inline constexpr const char* kPresetName = "Preset Name";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kEnclosure = "Enclosure";
inline constexpr const char* kSyncEnabled = "Sync Enabled";
inline constexpr const char* kPriority = "Priority";
inline constexpr const char* kSourceChannel = "Source Channel";
inline constexpr const char* kDestinationChannel = "Destination Channel";
inline constexpr const char* kDisconnectType = "Disconnect Type";
inline constexpr const char* kChannel = "Channel";
inline constexpr const char* kConnector = "Connector";
inline constexpr const char* kDimensions = "Dimensions";
inline constexpr const char* kDSRRole = "DSR Role";
inline constexpr const char* kLoopingRole = "Looping Role";

// Cell and field texts.
inline constexpr const char* kNone = "None";
inline constexpr const char* kUnknown = "unknown";
inline constexpr const char* kOn = "On";
inline constexpr const char* kOff = "Off";
// Differs from kUnspecified in the case of its first letter alone. A comparison that expects one
// does not match the other, so the choice between them matters wherever the exact text is checked.
inline constexpr const char* kUnspecifiedLower = "unspecified";
inline constexpr const char* kUnspecified = "Unspecified";
inline constexpr const char* kUnavailable = "unavailable";
inline constexpr const char* kGlobalPresets = "Global Presets";
// A different text from kNotCurrentlyAssigned, though the meaning is close; the two are not
// interchangeable where the exact text is checked.
inline constexpr const char* kUnassigned = "unassigned";
inline constexpr const char* kNotCurrentlyAssigned = "Not currently assigned";
inline constexpr const char* kYes = "Yes";
inline constexpr const char* kNo = "No";
inline constexpr const char* kMaster = "Master";
// Ends in # so that a number can follow directly: 2 gives "Back-up #2".
inline constexpr const char* kBackupNumber = "Back-up #";
inline constexpr const char* kMSRVMType = "Multi-Stage Router VM";
inline constexpr const char* kLoopingVMType = "Looping VM";
inline constexpr const char* kDestination = "Destination";
inline constexpr const char* kSource = "Source";
// The trailing blank separates the number that follows: 3 gives "Port 3".
inline constexpr const char* kPortPrefix = "Port ";
// A dash keeps the place visibly filled where there is no path to show.
inline constexpr const char* kNoPath = "-";

// Kind titles and field labels.
inline constexpr const char* kSerialPortTitle = "Serial Port";
// Kind titles are singular and name one item, while page titles such as kIOSlots and kCenterSlots
// are plural.
inline constexpr const char* kIOSlotTitle = "I/O Slot";
inline constexpr const char* kCenterSlotTitle = "Center Slot";
inline constexpr const char* kLocalPresetTitle = "Local Preset";
inline constexpr const char* kVirtualChannelTitle = "Virtual Channel";
inline constexpr const char* kParentLabel = "Parent";
inline constexpr const char* kLocationLabel = "Location";
inline constexpr const char* kBoardIdLabel = "Board ID";
inline constexpr const char* kVMSizeLabel = "VM Size";
inline constexpr const char* kNameLabel = "Name";
inline constexpr const char* kDescriptionLabel = "Description";
inline constexpr const char* kProductIdLabel = "Product ID";
inline constexpr const char* kApply = "Apply";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kManageGroupings = "Manage Groupings";

// The board details page.
inline constexpr const char* kAssemblyLabel = "Assembly #  ";
inline constexpr const char* kBoardDescriptionLabel = "Board Description";
// The run of blanks is part of the text and widens the label; trimming it would change the label's
// width.
inline constexpr const char* kPcbLabel = "PCB #                    ";
inline constexpr const char* kConnectors = "Connectors";
inline constexpr const char* kCPUType = "CPU Type";
inline constexpr const char* kPLDCode = "PLD Code";
inline constexpr const char* kSignalPathNumber = "Signal Path Number...";
// Ends in #, ready for the path number: path 2 reads "Allowed Signals on Path #2".
inline constexpr const char* kAllowedSignalsOnPath = "Allowed Signals on Path #";
// The leading blanks push the words to the right within the text itself, so the shift depends on
// the font and is lost if the text is trimmed.
inline constexpr const char* kBoardProperties = "                Board Properties";
inline constexpr const char* kBoardDetailError = "Error getting board detail info.";

// The network page.
inline constexpr const char* kDeviceQvNetID = "Device  QvNetID";
inline constexpr const char* kDeviceProductType = "Device Product Type";
inline constexpr const char* kDeviceFirmware = "Device Firmware version number";

// The serial page.
inline constexpr const char* kSerialIntro = "The current settings for this Serial Port are:";
inline constexpr const char* kBaudRateLabel = "Baud Rate:";
inline constexpr const char* kModeLabel = "Mode:";
inline constexpr const char* kEchoStateLabel = "Echo State:";
inline constexpr const char* kStatusStateLabel = "Status State:";
inline constexpr const char* kFlowControlLabel = "Flow Control:";
// Has no colon, unlike the five labels above it, so code that adds or strips colons has to allow
// for both forms.
inline constexpr const char* kControlClassLabel = "Control Class";

// The icon page.
inline constexpr const char* kIconCurrent = "Current";
inline constexpr const char* kIconDefault = "Default";
inline constexpr const char* kIconSupplied = "Supplied";
inline constexpr const char* kIconCustom = "Custom";
inline constexpr const char* kIconBrowse = "Browse";
inline constexpr const char* kIconFileName = "FileName";
inline constexpr const char* kIconLabel = "Icon Label:";

// Edits and their checks.
inline constexpr const char* kHelpTip = "Help Tip";
// Same wording as kIllegalCharacters in qv::ui_text, defined again so that this header needs no
// other; a change of wording has to be made in both. The rejected characters go after the two
// closing blanks.
inline constexpr const char* kIllegalCharacters =
    "The entry contains one or more of the\nfollowing illegal character(s):  ";
inline constexpr const char* kUniqueNameRequired = "This type of item requires a unique name";
// The address messages cover separate rules: the prefix, the number of digits and the digits
// themselves. An entry such as 0x12G4 has the prefix and few enough digits, but its G is a case
// for kOnlyHex.
inline constexpr const char* kNeedPrefix = "You must include a '0x' prefix to a new QvNet Address";
// Six hexadecimal digits reach 0xFFFFFF, a 24-bit value. The limit is written into the text and
// does not follow any constant.
inline constexpr const char* kTooManyDigits =
    "You can only have 6 digits or less in the new QvNet Address";
inline constexpr const char* kOnlyHex = "Only valid Hex are allowed in the QvNet Address";
inline constexpr const char* kErrorChangingName = "Error changing the name on this type of item";
inline constexpr const char* kNodeAccessError = "Node access error";
// A name that is empty has this message to itself; kUniqueNameRequired speaks of a name that has
// to be unique.
inline constexpr const char* kBlankName = "You cannot have a blank name";
inline constexpr const char* kModifyPropertyHelpTip = "Modify Property Help Tip";
// Our own: a number field that holds more than digits.
inline constexpr const char* kNumberNotDecimal = "Only decimal digits are allowed in the number";
inline constexpr const char* kCannotManageGroupings = "Cannot Manage Groupings";
// Goes before what identifies the VM, with kAllSignalsAssignedSuffix after it: for 5 the first
// line reads "All signals assigned to VM 5 must first be associated to a matrix."
inline constexpr const char* kAllSignalsAssignedPrefix = "All signals assigned to VM ";
// Quotes the title of a dialog, which is kSignalMatricesTitle in VMSignalDialogTexts.h, so
// renaming that dialog means changing this text as well. The literals are split inside the title,
// and the blank before the closing quote keeps its last two words apart.
inline constexpr const char* kAllSignalsAssignedSuffix =
    " must first be associated to a matrix.\nPress OK to launch the 'Assign Signals to "
    "Matrices'\ndialog, or CANCEL to quit";

// Tree label modes.
inline constexpr const char* kLabelModeNumber = "Number";
inline constexpr const char* kLabelModeName = "Name";
inline constexpr const char* kLabelModeDescription = "Description";
// For a mode that is none of the three above; the lower case sets it apart from a real mode's
// name.
inline constexpr const char* kLabelModeUnrecognized = "unrecognized";

}  // namespace qv::view_text
