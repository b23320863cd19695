#pragma once
// The texts of the dialogs' shared checks and of the link dialogs, as they
// stand.

namespace qv::ui_text {

// The two standard refusals of a value read back from a control.
inline constexpr const char* kEnterIntegerBetween = "Please enter an integer between %1 and %2.";
inline constexpr const char* kEnterNoMoreThan = "Please enter no more than %1 characters.";

// The PC serial port dialog.
inline constexpr const char* kSerialDialogTitle = "Change PC Serial Port Settings";
inline constexpr const char* kSerialPortLabel = "Serial Port: ";
inline constexpr const char* kBaudRateLabel = "Baud Rate:";
inline constexpr const char* kChangeSettingsGroup = "Change Settings";
inline constexpr const char* kUseAtNextStartUp = "Use this comm-link at next start-up";
inline constexpr const char* kTestButton = "Test ";
inline constexpr const char* kDetectBaudButton = "&Detect Baud";
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kCancelButtonAmp = "&Cancel";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kComPrefix = "COM";
inline constexpr const char* kTestingCommunication = "Testing for communication...";
inline constexpr const char* kTestSuccessPrefix = "Success! Communication established on COM";
inline constexpr const char* kTestFailedPrefix = "Communication failed on COM";
inline constexpr const char* kAtBaudRate = " at baud rate ";
inline constexpr const char* kTryingToDetect = "Trying to detect baud rate for the current COM.";
inline constexpr const char* kTryingActivityPrefix = "Trying to detect serial activity on COM";
inline constexpr const char* kDetectSuccessPrefix = "Success! Communication using COM";
inline constexpr const char* kDetectedAtBaudRate = " detected at baud rate ";
inline constexpr const char* kDetectFailedPrefix =
    "Failed to detect communications at any baud using COM";
inline constexpr const char* kNoSerialCommunication =
    "Unable to establish serial port communication.\nCheck serial cable for possible loose "
    "connections.";
// Our own: Cancel while a try of the link runs.
inline constexpr const char* kCancellingTryPrefix = "Cancelling: ending the try on COM";

// The network adapter dialog.
inline constexpr const char* kEthernetDialogTitle = "Ethernet Communication Settings";
inline constexpr const char* kSelectNicGroup = "Select NIC Card";
inline constexpr const char* kLlcEnabled = "LLC enabled";
inline constexpr const char* kNoNicCards = "No valid NIC cards detected...";

// The UDP dialog.
inline constexpr const char* kUdpDialogTitle = "UDP Settings";
inline constexpr const char* kIpAddressGroup = "IP Address";
inline constexpr const char* kPortNumberLabel = "Port Number";

// The TCP/IP dialog ("startup" as one word here only).
inline constexpr const char* kTcpDialogTitle = "IP Communication Settings";
inline constexpr const char* kAccessPointLabel = "Ravelle IP Access Point";
inline constexpr const char* kAccessPointTap = "TAP";
inline constexpr const char* kUserGroup = "User";
inline constexpr const char* kUserNameLabel = "Name";
inline constexpr const char* kPasswordLabel = "Password";
inline constexpr const char* kConnectionGroup = "Connection";
inline constexpr const char* kIpAddressLabel = "IP Address";
inline constexpr const char* kUseAtNextStartup = "Use this comm-link at next startup";
// Our own: the reveal box, the note on the login, an address left incomplete.
inline constexpr const char* kShowPassword = "Show password";
inline constexpr const char* kLoginSentInClear =
    "The user name and password are sent to the device unencrypted.";
inline constexpr const char* kIncompleteAddress = "Please enter a complete IP address.";

}  // namespace qv::ui_text
