#pragma once
// The texts that model access shows users, in one place.

namespace qv::texts {

// AssignTemporaryAddresses refusing: the count of devices without an address,
// then the size of the temporary range.
inline constexpr const char* kTooManyUnaddressedDevices =
    "Unable to give temporary network addresses: {} devices have no network address, "
    "and at most {} of them can be given one. Give the others an address first.";

// The device-discovery configuration string: the kinds of a VM and the
// features part.
inline constexpr const char* kDDKindAll = "ALL";
inline constexpr const char* kDDKindVideo = "VIDEO";
inline constexpr const char* kDDKindAudio = "AUDIO";
inline constexpr const char* kDDKindNone = "NONE";
inline constexpr const char* kDDFeatures = "<features=gain:volume>";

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
// A participant line whose connectors and slots make more connectors than
// any channel can hold.
inline constexpr const char* kMappingTooLarge =
    "connector mapping requested for more connectors than a channel can hold";

// The core builder. Addresses are written as "0x" and at least six
// lower-case hexadecimal digits.
inline constexpr const char* kInvalidBindAddress =
    "Given address: {}, is not a valid Enclosure address for Add Bind Target.";
inline constexpr const char* kParticipantAddressNotFound =
    "The given address {}, was not found in the list. Could not build Participants.";
// A participant's connectors beyond what its channel can serve: channel,
// enclosure, the count given, the count taken.
inline constexpr const char* kTooManyParticipantConnectors =
    "Channel {} of {} lists {} connectors; only the first {} are taken.";
inline constexpr const char* kConstituentVMMissing =
    "Could not add constituent VM {} to MetaVM... constituent VM does not exist.";
// "The signal <name>" or "The enclosure <name or address>", then this.
inline constexpr const char* kSignalSetTargetMissing =
    "{} does not exist. Could not add it to the Vitual Matrix.";
inline constexpr const char* kTheSignal = "The signal {}";
inline constexpr const char* kTheEnclosure = "The enclosure {}";
inline constexpr const char* kSignalExists = "A signal named {} already exists.";
inline constexpr const char* kSignalNotValid = "The signal {}, failed the test for validity.";
inline constexpr const char* kInputSlotSizeDefault =
    "GetInputSlotSize was given invalid address of {}. Returning a default 16.";
inline constexpr const char* kOutputSlotSizeDefault =
    "GetOutputSlotSize was given invalid address of {}. Returning a default of 16.";

// The bindable-node and meta-VM sub-builders. {} is a node's name.
inline constexpr const char* kNodeNotValid = "{} did not pass the Validity test.";
// What stands for the node's name when a device statement arrives while no
// device or enclosure is under construction.
inline constexpr const char* kNoBindableNode = "<no bindable node>";
inline constexpr const char* kBindFailed = "{} failed to register the bind target {}";
inline constexpr const char* kNothingToBind =
    "There is no BindableNode under construction to bind with {}";
inline constexpr const char* kPasswordOnEnclosure = "Attempt to set a password to an enclosure.";
inline constexpr const char* kPasswordFailed = "There was a failure to set the password for {}";
// A password statement with fewer than five digits: the controller's name.
inline constexpr const char* kPasswordTooShort =
    "The password for {} needs five digits; it was left as it was.";
inline constexpr const char* kNoPasswordSupport = "This controller does not support a password {}";
inline constexpr const char* kKeyMappingOnEnclosure =
    "Attempt to set a key mapping to an enclosure.";
inline constexpr const char* kKeyMappingFailed =
    "There was a failure to set the key mapping for {}";
inline constexpr const char* kNoKeyRemapping = "This controller does not support key remappings {}";
// A button binding for a key the controller does not have: key, name.
inline constexpr const char* kKeyOutOfRange = "Button {} is out of range for {}";
// Slot number, enclosure name.
inline constexpr const char* kIOSlotOutOfRange = "IO Slot {} is out of range for {}";
inline constexpr const char* kCPUSlotOutOfRange = "CPU slot {} is out of range for {}";
inline constexpr const char* kBoardOnBindable = "Attempting to insert a board on the bindable {}";
inline constexpr const char* kCPUBoardOnBindable =
    "Attempting to insert a cpu board on the bindable {}";
inline constexpr const char* kInputSlotSizeOnBindable =
    "Attempt to set Input slot size on the bindable {}";
inline constexpr const char* kOutputSlotSizeOnBindable =
    "Attempt to set Output slot size on the bindable {}";
inline constexpr const char* kPortInvalid = "Port number: {} is invalid.";
inline constexpr const char* kNoSerialPort = "The bindable node {} ,does not have a serial port.";
// Port number, enclosure name.
inline constexpr const char* kUnrecognizedSetFlag =
    "Attempted to set an unrecognized flag value on serial port {}, enclosure: {}";
inline constexpr const char* kUnrecognizedClearFlag =
    "Attempted to clear an unrecognized flag value on serial port {}, enclosure: {}";
inline constexpr const char* kTopologyOnBindable = "Cannot add topology to the Bindable node {}";
inline constexpr const char* kTopologyNotBraidway =
    "Cannot add slit topology to {} because it does support braidway topology.";
inline constexpr const char* kNotBraidWayFactory =
    "trying to create user defined matrices with a non BraidWayMatrixFactory";
inline constexpr const char* kReplicatedMatricesFailed =
    "unable to create torvane replicated matrices";
inline constexpr const char* kSplitMatricesFailed =
    "unable to create torvane non-replicated matrices";
inline constexpr const char* kMonitorOnEnclosure =
    "Attempt to set a channel monitor to an enclosure.";
inline constexpr const char* kNoMonitorSupport =
    "This bindable node does not support channel monitoring {}";
inline constexpr const char* kMonitorFailed =
    "There was a failure to set the monitor destination for {}";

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
