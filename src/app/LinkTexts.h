#pragma once
// Texts of the communication-link commands, the error-dialog command and the
// last-configuration commands, as users see them.

namespace qv::LinkText {

// The status line.
inline constexpr const char* kCurrentSettings = "Current Communication Settings - ";
inline constexpr const char* kVerifyingLink = "Verifying communication link...";
inline constexpr const char* kLinkOpenError =
    "There was an error opening your communication link.  See Error dialog for details.";

// The start-up open.
inline constexpr const char* kUnableToOpenLink =
    "Unable to open requested communication link.\n"
    "Please configure a valid link once the application launches.";

// The questions after a link kind was applied with errors.
inline constexpr const char* kSerialSettingsInvalid =
    "The current Serialport settings are invalid. Display Errors?";
inline constexpr const char* kUDPSettingsInvalid =
    "The current UDP settings are invalid. Display Errors?";
inline constexpr const char* kEthernetSettingsInvalid =
    "The current Ethernet settings are invalid. Display Errors?";

// The adapter name stored until an adapter was chosen.
inline constexpr const char* kDefaultAdapterName = "NicName";

// Our own warning, shown once before TCP/IP credentials are first used.
inline constexpr const char* kTcpLoginNotEncrypted =
    "The TCP/IP link sends the user name and the password to the device "
    "unencrypted. Use it only on a network you trust.";

// Get Last Configuration Information.
inline constexpr const char* kInformationUnavailable = "Information Unavailable";
inline constexpr const char* kNoNetworkCommunication = "Unable to establish network communication:  ";
inline constexpr const char* kNoNetworkCommunicationAnomalous =
    "Unable to establish network communication, anomalous exception.";

// Menu texts, for the desktop's menu tables (the UDP command has no item).
inline constexpr const char* kMenuSerialPort = "&Serial Port";
inline constexpr const char* kMenuEthernet = "&Ethernet";
inline constexpr const char* kMenuTCPIP = "&TCP/IP";
inline constexpr const char* kMenuChangeCommSettings = "Change Comm Settings...";
inline constexpr const char* kMenuErrorDialog = "Error Dialog";
inline constexpr const char* kMenuDisplayLastConfigDetails = "Display Last Configure Details";
inline constexpr const char* kMenuGetLastConfigurationInformation =
    "Get Last Configuration Information";

}  // namespace qv::LinkText
