#pragma once
// The sections and keys of the program's preferences.

#include <cstdint>

namespace qv::Pref {

// Sections.
inline constexpr const char* kSerialPort = "CommunicationSettings\\SerialPort";
inline constexpr const char* kEthernet = "CommunicationSettings\\Ethernet";
inline constexpr const char* kUDP = "CommunicationSettings\\UDP";
inline constexpr const char* kTCP = "CommunicationSettings\\TCP";
inline constexpr const char* kModem = "CommunicationSettings\\Modem";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kUserPreferences = "UserPreferences";
inline constexpr const char* kVersion = "Version";
// The advanced group's section is the application's name.
inline constexpr const char* kAdvanced = "QvTessaly";

// Keys of the communication sections.
inline constexpr const char* kBaud = "Baud";
inline constexpr const char* kPort = "Port";
inline constexpr const char* kSoftwareFlowControl = "SoftwareFlowControl";
inline constexpr const char* kHardwareFlowControl = "HardwareFlowControl";
inline constexpr const char* kNICCard = "NIC_Card";
inline constexpr const char* kNICName = "NIC_Name";
inline constexpr const char* kPortNumber = "PortNumber";
inline constexpr const char* kIPAddress = "IPAddress";
inline constexpr const char* kCommID = "CommID";
inline constexpr const char* kPhoneNumber = "PhoneNumber";
// Help.
inline constexpr const char* kShowGettingStartedDlg = "ShowGettingStartedDlg";
inline constexpr const char* kShowToolTips = "ShowToolTips";
// UserPreferences.
inline constexpr const char* kUseRecentFilePaths = "UseRecentFilePaths";
inline constexpr const char* kFileOpenPath = "FileOpenPath";
inline constexpr const char* kFileSavePath = "FileSavePath";
inline constexpr const char* kUseLastCommunicationLink = "UseLastCommunicationLink";
inline constexpr const char* kLastCommunicationLink = "LastCommunicationLink";
inline constexpr const char* kUseOldSPFraming = "Use_Old_SP_Framing";
// The hardware database file that start-up uses when the command line names
// none; empty: the installed one.
inline constexpr const char* kHardwareDatabasePath = "HardwareDatabasePath";
// Version.
inline constexpr const char* kMajor = "major";
inline constexpr const char* kMinor = "minor";
inline constexpr const char* kPatch = "patch";

// The advanced group's flags, in their order.
inline constexpr const char* kStrictSignalMatchingPreference = "StrictSignalMatchingPreference";
inline constexpr const char* kMatrixNormalizedNumbering = "MatrixNormalizedNumbering";
inline constexpr const char* kDeviceReboot = "DeviceReboot";
inline constexpr const char* kEnableGenericBoards = "EnableGenericBoards";
inline constexpr const char* kEnableVMMasterSelection = "EnableVMMasterSelection";
inline constexpr const char* kEnableDuplicateConnectors = "EnableDuplicateConnectors";
inline constexpr const char* kEnableOutOfRangeKeyAssignments = "EnableOutOfRangeKeyAssignments";
inline constexpr const char* kDisplayAllWarnings = "DisplayAllWarnings";
inline constexpr const char* kDisplayLastConfigDetails = "DisplayLastConfigDetails";
inline constexpr const char* kEnableControllerVMChecking = "EnableControllerVMChecking";
inline constexpr const char* kEnableTLXLogging = "EnableTLXLogging";
inline constexpr const char* kEnablePhysicalMatrixFlags = "EnablePhysicalMatrixFlags";
inline constexpr const char* kNestMetaVMConstituents = "NestMeta_VMConstituents";
inline constexpr const char* kConfigureFragmentation = "ConfigureFragmentation";
inline constexpr const char* kFragmentationEnabled = "FragmentationEnabled";

// The file that other programs of the vendor read the hardware database
// version from, next to the preference file, and its section.
inline constexpr const char* kSharedIniVersionFile = "Ravelle INI";
inline constexpr const char* kSharedIniVersionSection = "Version";

// Link kinds as LastCommunicationLink stores them; kLinkKindLast as an
// argument means the stored one.
inline constexpr std::uint32_t kLinkKindSerial = 1;
inline constexpr std::uint32_t kLinkKindEthernet = 2;
inline constexpr std::uint32_t kLinkKindModem = 4;
inline constexpr std::uint32_t kLinkKindUDP = 6;
inline constexpr std::uint32_t kLinkKindTCP = 7;
inline constexpr std::uint32_t kLinkKindLast = 0xFFFF;

}  // namespace qv::Pref
