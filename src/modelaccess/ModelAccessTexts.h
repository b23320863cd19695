#pragma once
// The texts that model access shows users, in one place.

namespace qv::texts {

// AssignTemporaryAddresses refusing: the count of devices without an address,
// then the size of the temporary range.
inline constexpr const char* kTooManyUnaddressedDevices =
    "Unable to give temporary network addresses: {} devices have no network address, "
    "and at most {} of them can be given one. Give the others an address first.";

// The build decorator.
inline constexpr const char* kNoMatrixFactory = "Cannot get handle to Matrix Factory";
inline constexpr const char* kDeleteTargetNotFound =
    "target node for delete not found on node list";

}  // namespace qv::texts
