/*
 * Holds fixed wording as constants, without any logic. Some constants are whole messages, while
 * others are pieces that a caller joins around a value such as an address or a name. In those
 * pieces the leading and trailing spaces, quotes and commas belong to the finished sentence, so
 * trimming one breaks the text it is joined into. Being inline, the constants can be included by
 * several source files without clashing definitions.
 */
#pragma once
// Texts of the configure commands, the validation before configuring and the
// device checks, as users see them.

namespace qv::ConfigureText {

// "&Test Configuration (before)".
inline constexpr const char* kValidationSuccessful = "Validation process successful!";
// Fits when the warnings are on display, because it sends the user to the error dialog. The next
// text is its counterpart for when they are not displayed, and names the setting that shows them.
inline constexpr const char* kValidationWarningsShown =
    "Validation process successful, but check the error dialog\n"
    "for some warnings that were logged during the process.";
inline constexpr const char* kValidationWarningsHidden =
    "Validation process successful, but warnings did occur.\n\n"
    "Please set Display Accumulated Warnings under the \n"
    "Advanced Parameters to view warnings.\n";
inline constexpr const char* kValidationFailed =
    "Validation Process Failed!  See error dialog for details.";
inline constexpr const char* kValidationResults = "Validation Results:";

// The validation before a configuration.
inline constexpr const char* kValidatingConfiguration = "Validating configuration and addresses...";
// The status line's subject after a validation ended by Cancel (with " canceled").
inline constexpr const char* kValidationStatusSubject = "Validation";
// A prefix: it ends in a colon and two spaces so that the error's own text can follow directly.
inline constexpr const char* kUnableToValidate =
    "Unable to validate the network for configuration :  ";
// A whole sentence, for a failure that brings no text to put after the prefix above.
inline constexpr const char* kUnableToValidateAnomalous =
    "Unable to validate the network, anomalous exception.";

// The device checks.
inline constexpr const char* kDeviceAtAddress = "The device at address ";
// Follows the address: with 12 it reads "The device at address 12 is not responding." The two
// spaces at the end leave room for another sentence.
inline constexpr const char* kNotResponding = " is not responding.  ";
// Opens a quote that the piece after the name closes. With the name Hall, board 7 and slot 2 the
// pieces read "Enclosure 'Hall' on the network reported BoardID of 7 in slot #2, which cannot be
// found in the INI... unable to verify Max MRSPI".
inline constexpr const char* kEnclosureQuote = "Enclosure '";
inline constexpr const char* kReportedBoardId = "' on the network reported BoardID of ";
inline constexpr const char* kInSlot = " in slot #";
inline constexpr const char* kBoardNotInIni =
    ", which cannot be found in the INI... unable to verify Max MRSPI";
// Our own: a board table longer than the room the check asks for.
inline constexpr const char* kBoardTableTooLong = "' on the network reported a board table of ";
// The 33 is written into the text, not taken from the check, so both have to change together.
inline constexpr const char* kBoardTableTooLongEnd =
    " entries; only the first 33 could be checked... unable to verify Max MRSPI";
// This opening and the next share one ending: the name, then kReportedASPI, which closes the
// quote, then the value and kASPIIncompatible. An opening for a further device type needs the same
// open quote.
inline constexpr const char* kQuilletQuote = "Quillet '";
inline constexpr const char* kHalvexQuote = "Halvex '";
inline constexpr const char* kReportedASPI = "' on the network reported an ASPI of ";
inline constexpr const char* kASPIIncompatible =
    ", which is not compatible with the configuration file.";

// The question before VM tables are cleared.
inline constexpr const char* kClearVMTablesQuestion =
    "There are no Virtual Matrices defined for some Enclosures.\n"
    "This process will clear the current Virtual Matrices from those Enclosures.\n"
    "Would you like to continue?";
// The question before a configuration that leaves the names alone.
inline constexpr const char* kNamespaceWarning =
    "This operation will NOT configure system or channel names. We recommend \n"
    "following this request with a 'Configure All Namespace' operation in order to \n"
    "ensure a predictable state of the system.\n\nWould you like to continue configuring?";

// Starting a configuration.
inline constexpr const char* kLinkErrorPrefix = "Error in establishing network communication:  ";
// Stands alone with its own full stop, where the prefix above needs an error text after it.
inline constexpr const char* kLinkErrorAborted =
    "Error in establishing network communication.  Configure aborted.";
inline constexpr const char* kValidationStopsConfigure =
    "Errors during validation/verification... unable to\n"
    "continue configuration.  See error dialog for details.";
inline constexpr const char* kConfigureResults = "Configure Results:";
inline constexpr const char* kConfiguringNetwork = "Configuring Network.....";
inline constexpr const char* kConfiguringNetworkSync = "Configuring Network";
inline constexpr const char* kConfiguringItem = "Configuring Specific Item.";
inline constexpr const char* kConfiguringTopology = "Configuring Enclosure Topology";
inline constexpr const char* kErrorsAccumulated =
    "Errors accumulated in last process.  See Error Dlg for details.";
// The condition covers the whole configuration, even though a single item is to be configured. An
// error elsewhere in the configuration is therefore a reason for this message.
inline constexpr const char* kItemMustBeValid =
    "Unable to perform configuration.\nAll aspects of your current configuration must be valid.";
inline constexpr const char* kItemNotResponding =
    "Unable to configure the selected item.\nIt is not responding on the network.";
inline constexpr const char* kNotAnEnclosure =
    "The current item is not an enclosure and can not have its VirtualMatrix tables configured.";
inline constexpr const char* kEnclosureNotConfigurable =
    "Unable to configure this specified enclosure.\nSee error Dialog for details.";
// Our own: no configuration decorator was installed at start-up.
inline constexpr const char* kNoConfigurator =
    "Configuring devices is not available in this build; nothing was sent to any device.";

// Serial ports of one enclosure, now.
inline constexpr const char* kParentEnclosureNotFound = "Unable to find the parent enclosure";
// Adjacent literals are joined without a break, so the space after "current" keeps the two words
// apart. Line breaks on screen come from the \n marks alone.
inline constexpr const char* kSerialPortMustBeValid =
    "Unable to perform configuration.\nAll aspects of your current "
    "configuration must be valid.\nSee Error Dialog for details";
inline constexpr const char* kSerialPortFailed =
    "Unable to configure the selected item.\nSee Error Dialog for Details.";
// Another prefix that takes the error's text after it. The anomalous variant below is complete in
// itself.
inline constexpr const char* kUnableToConfigureSerialPort = "Unable to configure serial port: ";
inline constexpr const char* kUnableToConfigureSerialPortAnomalous =
    "Unable to configure serial port, anomalous exception.";

// Controller passwords.
inline constexpr const char* kNoPasswordSupport = "Controller does not support a password.";
inline constexpr const char* kInvalidPassword = "Invalid Password, Please try it again.";
// Our own: the reboot after a password download needs the device layer.
inline constexpr const char* kRebootUnavailable =
    "The controller could not be rebooted: rebooting devices is not available in this build.";

}  // namespace qv::ConfigureText
