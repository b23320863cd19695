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

// --- Building a model -----------------------------------------------------------

// The error that ends a build once 100 errors have gathered. Each site that
// tests the limit uses one of the three forms.
inline constexpr const char* kTooManyErrorsNoStop = "Too many errors, aborting build process";
inline constexpr const char* kTooManyErrors = "Too many errors, aborting build process.";
inline constexpr const char* kTooManyErorrs = "Too many erorrs, aborting build process.";

// Connector mappings.
inline constexpr const char* kUnsupportedMappingClass = "unsupported mapping class requested";
inline constexpr const char* kMappingWithoutChannels =
    "connector mapping requested for an empty channel list";

// The virtual-matrix sub-builder: the matrix number.
inline constexpr const char* kMatrixDoesNotExist = "Matrix {} does not exist.";
inline constexpr const char* kSwitchToUndefinedPreset =
    "Attempt to add switch to undefined local preset";
inline constexpr const char* kInputDisconnectToUndefinedPreset =
    "Attempt to add input disconnect to undefined local preset";
inline constexpr const char* kOutputDisconnectToUndefinedPreset =
    "Attempt to add output disconnect to undefined local preset";
// The VM's name.
inline constexpr const char* kVMNotValid = "{} did not pass Assert Valid.";
inline constexpr const char* kInvalidSignalIndex = "invalid signal index in VMBuilder";

// Participants: connector number and enclosure name.
inline constexpr const char* kInputConnectorOutOfRange =
    "Input connector: {} is out of range for {}";
inline constexpr const char* kOutputConnectorOutOfRange =
    "Output connector: {} is out of range for {}";
// Connector number, "input " or "output ", enclosure name.
inline constexpr const char* kInvalidGeneratingConnector =
    "Connector: {} is an invalid {}connector for {}";
inline constexpr const char* kInputWord = "input ";
inline constexpr const char* kOutputWord = "output ";
inline constexpr const char* kChannelNumberZero = "channel number = 0";
inline constexpr const char* kDirectionNone =
    "Connector direction 'none' supplied to BuildParticipant";
// Channel number and signal name.
inline constexpr const char* kInvalidInputChannel =
    "Invalid Input channel: {}. No connector assigned to signal: {}";
inline constexpr const char* kInvalidOutputChannel =
    "Invalid Output channel: {}. No connector assigned to signal: {}";
inline constexpr const char* kUnsupportedKeywordChannel = "Unsupported keyword: channel, detected";
// Appended to the invalid-connector error of a VM: the signal path.
inline constexpr const char* kForInputSignalPath = " for input signal path {}";
inline constexpr const char* kForOutputSignalPath = " for output signal path {}";
// A generated signal: VM name, enclosure name, running number.
inline constexpr const char* kGeneratedSignalName = "{} {} {}";

}  // namespace qv::texts
