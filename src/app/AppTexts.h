#pragma once
// The application core's texts and fixed names, as users and the preference
// file see them.

namespace qv::AppText {

// Boxes of the preference store.
inline constexpr const char* kUnableToLoadUserSettings = "Unable to Load User Settings";
inline constexpr const char* kUnableToLoadAppSettings =
    "Unable to Load Application Specific User Settings";
inline constexpr const char* kUnableToSaveUserSettings = "Unable to Save User Settings";
inline constexpr const char* kUnableToSetPreference = "Unable to set user preference ";

// Start-up's questions about the hardware database file.
inline constexpr const char* kIniTooOld =
    "The QvTessaly.ini file does not meet the minimum version requirements!\n";
inline constexpr const char* kIniMissing = "The QvTessaly.ini file is missing!\n";
// Followed by why (IniFile::NotTextReason) and kIniNotTextEnd.
inline constexpr const char* kIniNotText = "The QvTessaly.ini file could not be read as text: ";
inline constexpr const char* kIniNotTextEnd = "!\n";
inline constexpr const char* kUpdateNowFrom = "Do you want to update it now from ";
inline constexpr const char* kIniErrorsBegin = "There is an error in your initialization file which is ";
inline constexpr const char* kIniErrorsRecommend =
    "\nWe recommend getting the latest version from the Ravelle Website (";
inline constexpr const char* kIniErrorsUpdate = ").\nDo you want to update your INI file now?";
inline constexpr const char* kIniErrorsTitle = "Init File (INI) Errors:";
inline constexpr const char* kUnknownSignalTypes =
    "There are Signal Types defined in your INI file that are not recognized"
    "\nby this version of QvTessaly.  We strongly recommend upgrading to the latest"
    "\nversion of this software, available on the Ravelle Website (";
inline constexpr const char* kUnknownSignalTypesEnd = ")\nWould you like to do this now?";

// The information UI's title before its first clearing.
inline constexpr const char* kErrorsReported = "Errors Reported";

// What the hardware database version is until it is known.
inline constexpr const char* kUnknownIniVersion = "unknown INI version";

// Packet logging that cannot start at start-up.
inline constexpr const char* kPacketLogNotStarted =
    "Packet logging could not be started, so QvTessaly runs without it: ";

// The validation before configuring: a device-discovery configuration string
// over the limit.
inline constexpr const char* kDDStringTooLongBegin =
    "The current Dynamic Discovery config string\nis too long (";
inline constexpr const char* kDDStringTooLongMiddle = " characters).\nMaximum length is ";
inline constexpr const char* kDDStringTooLongEnd =
    " characters.\nPlease use the following dialog to shorten it.";
inline constexpr const char* kDDStringTooLong =
    "The current Dynamic Discovery config string is too long!";
// The end of the too-long message where no dialog can follow: what to change
// instead (the string is built from the virtual matrices' names and numbers).
inline constexpr const char* kDDStringTooLongEndBatch =
    " characters.\nThe string is built from the virtual matrices: shorten their names in the "
    "configuration file (or use fewer virtual matrices) and run again.";
inline constexpr const char* kDDStringTooLongEndAutomation =
    " characters.\nSet a shorter string with SetDDDPConfigString, or shorten the names of the "
    "virtual matrices.";

// An automation start that ends before it serves, on standard error.
inline constexpr const char* kAutomationDatabaseErrors =
    "Automation does not start: the hardware database file has errors:";
inline constexpr const char* kAutomationNeedsDesktop =
    "Automation needs the desktop build of the program (Qt and D-Bus); this build has neither.";

// The batch runs' lines on standard error, one for each way a run ends
// early; the exit code says the same to a calling script.
inline constexpr const char* kBatchInputMissing = "The input file does not exist or is not a file: ";
inline constexpr const char* kBatchInputUnreadable = "The input file cannot be read: ";
inline constexpr const char* kBatchNoPath = "No file was given after the option.";
inline constexpr const char* kBatchOpenFailed = "The configuration file cannot be opened: ";
inline constexpr const char* kBatchValidationFailed = "The configuration failed validation: ";
inline constexpr const char* kBatchOutputDenied = "Access to the output file is denied: ";
inline constexpr const char* kBatchOutputFailed = "The output file cannot be written: ";
inline constexpr const char* kBatchOutputIsInput =
    "The output file would replace the input file: ";
// The configure and discover runs.
inline constexpr const char* kBatchLinkUnusable = "The device link cannot be used: ";
inline constexpr const char* kBatchDeviceChecksFailed =
    "The devices did not pass the checks before configuring: ";
inline constexpr const char* kBatchConfigureFailed = "Configuring the network failed: ";
inline constexpr const char* kBatchDiscoveryFailed = "The discovery failed.";
inline constexpr const char* kBatchDiscoveryUnavailable =
    "The discovery is not available in this build; nothing was discovered.";
inline constexpr const char* kBatchNothingDiscovered = "The discovery found no devices.";

}  // namespace qv::AppText
