#pragma once
// Texts of the device commands (reboots), the model self-tests and the
// Advanced Parameters and Set Preferences switches, as users see them.

namespace qv::DeviceCommandText {

// "Request Device &Reboot".
inline constexpr const char* kRequestingPrefix = "Requesting ";
inline constexpr const char* kRequestingSuffix = " to reboot...";
inline constexpr const char* kItemNotResponding =
    "Unable to reboot the selected item.\nIt is not responding on the network.";
inline constexpr const char* kDeviceRebooted = "Device was rebooted successfully.";
inline constexpr const char* kRebootErrors =
    "Errors during the Reboot Process.\nSee error dialog for details.";

// "Reboot &All Devices".
inline constexpr const char* kVerifyingAddresses = "Verifying addresses...";
inline constexpr const char* kDevicesNotResponding =
    "Some devices are not responding on the network.\nSee error dialog for details.";
inline constexpr const char* kAllDevicesRebooted = "All devices have been successfully rebooted.";
inline constexpr const char* kDisplayRebootErrors = "Errors during reboot process. Display Errors?";

// The self-tests.
inline constexpr const char* kPass = "Pass!";
inline constexpr const char* kFail = "Fail";
inline constexpr const char* kSelfTestFileName = "testFile.zcf";
// The private folder the save-and-read-back self-test writes into (mkdtemp
// pattern, in the system's temporary folder).
inline constexpr const char* kSelfTestFolderPattern = "qvtessaly-selftest-XXXXXX";

}  // namespace qv::DeviceCommandText
