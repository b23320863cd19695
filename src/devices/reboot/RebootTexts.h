/*
 * Holds the progress titles and the pieces of the two error messages; ModelReboot puts the device
 * address and the attempt count between the pieces, so the spaces at their ends are part of the
 * wording and must stay.
 */
#pragma once
// The texts of rebooting a model's devices.

namespace qv::RebootText {

inline constexpr const char* kRebootingEnclosures = "Rebooting all enclosures...";
inline constexpr const char* kRebootingPeripherals = "Rebooting all peripherals...";
inline constexpr const char* kRebootComplete = "Reboot Complete.";
inline constexpr const char* kPrePingFailed = "PRE-Reboot ping to device at address ";
inline constexpr const char* kPrePingFailedAfter = " failed after ";
inline constexpr const char* kPrePingFailedEnd = " attempts.  Aborting reboot process.";
inline constexpr const char* kNotVerified =
    "Unable to verify successful reboot of device at address ";
inline constexpr const char* kNotVerifiedAfter = ".  Does not respond to ping requests after ";
inline constexpr const char* kNotVerifiedEnd = " attempts.";

}  // namespace qv::RebootText
