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

}  // namespace qv::AppText
