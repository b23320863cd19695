#pragma once
// The texts that model access shows users, in one place.

namespace qv::texts {

// AssignTemporaryAddresses refusing: the count of devices without an address,
// then the size of the temporary range.
inline constexpr const char* kTooManyUnaddressedDevices =
    "Unable to give temporary network addresses: {} devices have no network address, "
    "and at most {} of them can be given one. Give the others an address first.";

// A VM editing query asked about a signal that the VM did not hold.
inline constexpr const char* kInvalidSignalName = "invalid signalName";

}  // namespace qv::texts
