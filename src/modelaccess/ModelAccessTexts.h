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
// A constituent the meta VM refuses: the VM's name, the meta VM's name, why.
inline constexpr const char* kConstituentRefused =
    "Could not add constituent VM {} to MetaVM {}: {}.";
// "The signal <name>" or "The enclosure <name or address>", then this.
inline constexpr const char* kSignalSetTargetMissing =
    "{} does not exist. Could not add it to the Vitual Matrix.";
inline constexpr const char* kTheSignal = "The signal {}";
inline constexpr const char* kTheEnclosure = "The enclosure {}";
inline constexpr const char* kSignalExists = "A signal named {} already exists.";
// Our own: the rule of a name's length for the names a file gives (the
// whole name, what it names, the bytes kept, the name kept).
inline constexpr const char* kNameFitted =
    "The name '{}' of the {} is longer than the {} bytes that the devices keep: it is read as "
    "'{}'.";
// The description's kind and owner, the bytes kept, the description kept.
inline constexpr const char* kDescriptionFitted =
    "The {} of '{}' is longer than the {} bytes that the devices keep: it is read as '{}'.";
// The two whole names, what the second names, the bytes kept, the one name.
inline constexpr const char* kNamesMerged =
    "The names '{}' and '{}' (the {}) are the same in the {} bytes that the devices keep "
    "('{}'): rename one of them in the file so that they differ within those bytes.";
// The same as a place in the file (a parse error's message).
inline constexpr const char* kNamesMergedShort = "names alike in the bytes the devices keep";
// A channel's name that another channel of the VM and direction bears
// (the name, what names the channel, the name the channel took).
inline constexpr const char* kChannelNameRepeated =
    "The name '{}' of the {} is another channel's of the VM and direction: the channel is "
    "read as '{}'.";
// What ReadNames names in its messages.
inline constexpr const char* kWhatEnclosure = "enclosure";
inline constexpr const char* kWhatDevice = "device";
inline constexpr const char* kWhatVM = "VM";
inline constexpr const char* kWhatMetaVM = "meta VM";
inline constexpr const char* kWhatChannel = "{} channel {} of the VM '{}'";
inline constexpr const char* kWhatInput = "input";
inline constexpr const char* kWhatOutput = "output";
inline constexpr const char* kWhatInputOutput = "input and output";
inline constexpr const char* kWhatPreset = "preset {} of the VM '{}'";
inline constexpr const char* kWhatDescription = "description";
inline constexpr const char* kWhatChannelLabel = "label of channel {}";
inline constexpr const char* kWhatPresetLabel = "label of preset {}";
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
// A macro or preset binding on a key that cannot become a macro key: key,
// name, the binding's word.
inline constexpr const char* kKeyBindingRefused =
    "Button {} of {} cannot take the binding {}; it was left as it was.";
inline constexpr const char* kBindingMacro = "macro";
inline constexpr const char* kBindingPreset = "preset";
// Slot number, enclosure name.
inline constexpr const char* kIOSlotOutOfRange = "IO Slot {} is out of range for {}";
inline constexpr const char* kCPUSlotOutOfRange = "CPU slot {} is out of range for {}";
// A slot statement of a file whose board the hardware database does not hold
// for the enclosure (the parser puts the line and the id in front).
inline constexpr const char* kUnknownIOBoard = "no such io board for enclosure '{}'";
inline constexpr const char* kUnknownCPUBoard = "no such cpu board for enclosure '{}'";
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

// A second enclosure of a name: the name, the address of the first enclosure
// of it, the second one's address.
inline constexpr const char* kEnclosureNameTaken =
    "The enclosure name {} is used twice: by the enclosure at {} and by the enclosure at {}.";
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

// The build decorator.
inline constexpr const char* kNoMatrixFactory = "Cannot get handle to Matrix Factory";
inline constexpr const char* kDeleteTargetNotFound =
    "target node for delete not found on node list";

// --- Comparing models and forging addresses -------------------------------------

inline constexpr const char* kSourceModelEmpty = "Source model is empty! ";
inline constexpr const char* kTargetModelEmpty = "Target model is empty! ";
// {} is the node kind's name (ZoModel::NodeKindName).
inline constexpr const char* kNoOneToOneMapping = "Unable to generate a 1:1 mapping of {} elements.";
// {} is the name of the node without counterpart.
inline constexpr const char* kExtraInSource = "1:1 Mapping {} - extra element in source model";
inline constexpr const char* kExtraInTarget = "1:1 Mapping {} - extra element in target model";
inline constexpr const char* kUnknownAnalysisError = "Unknown Error during Analysis";
inline constexpr const char* kNodesDeletedByForging =
    "Nodes deleted from model during special forgeIDs process.  Saving file will cause "
    "permanent loss of original configuration.";
// The reference path that asks for the live system.
inline constexpr const char* kLiveSystemReference = "None";
// Asking for the live system without a device link.
inline constexpr const char* kNoValidLinkLayer = "Please configure a valid link layer.";

}  // namespace qv::texts

// --- Validation ----------------------------------------------------------------
// The texts of the network validator and of the validation tests, as users see
// them in the error list (typos included). {} stand for the values each names.
namespace qv::texts::validation {

// Our own: a name or description longer than the devices keep (the node's
// name, the bytes kept).
inline constexpr const char* kNameTooLong =
    "the name '{}' is longer than the {} bytes that the devices keep";
inline constexpr const char* kDescriptionTooLong =
    "the description of '{}' is longer than the {} bytes that the devices keep";

inline constexpr const char* kSuiteName = "Validate Network suite";

// The display names of the tests.
inline constexpr const char* kRemapKeyTest = "Keys are mapped to valid VMs and Channels test";
inline constexpr const char* kValidAbbreviationTest = "Valid Abbreviation Test";
inline constexpr const char* kCombinedSignalTest = "Combined Signal Test";
inline constexpr const char* k422Test = "422 flags must be consistent across physical matrices";
inline constexpr const char* kConnectorGroupedTest =
    "Connectors only assigned once per grouping test";
inline constexpr const char* kConnectorUsedTest = "Connectors all used once test";
inline constexpr const char* kUniqueAbbreviationTest = "Unique QvNet Abbreviation Test";
inline constexpr const char* kUniqueAddressTest = "Unique QvNet Address Test";
inline constexpr const char* kUniqueVMNumberTest = "Unique VM Number Test";

// The validator's own checks: the node's name first.
inline constexpr const char* kNoVirtualMatrices =
    "There are no Virtual Matricies in the current Model.";
inline constexpr const char* kZeroAddress = "{} has the invalid QvNetID of 0x0000";
inline constexpr const char* kReservedAddress =
    "{} has an invalid QvNetID in a reserved range from 0xffdffa to 0xffe3f9";
inline constexpr const char* kNodeNotValid =
    "'{}' node did not pass its own validation test (AssertValid)";
// Enclosure, then device.
inline constexpr const char* kBindTargetWithoutAddress =
    "{} is a Bind Target for {} and does not have a valid QvNetID";
inline constexpr const char* kNotBound = "{} is not bound to any other node.";
// Device, then enclosure.
inline constexpr const char* kBoundDeviceWithoutAddress =
    "{} is a BindableNode for {} and does not have a valid QvNetID";
// Channel or preset, then VM.
inline constexpr const char* kInvalidSourceChannel = "Source Channel '{}' on VM '{}' is invalid.";
inline constexpr const char* kInvalidDestinationChannel =
    "Destination Channel '{}' on VM '{}' is invalid.";
inline constexpr const char* kInvalidLocalPreset = "Local Preset '{}' on VM '{}' is invalid.";
// Number, then VM.
inline constexpr const char* kMissingSourceChannel = "Missing Source Channel {} on VM '{}'";
inline constexpr const char* kMissingDestinationChannel =
    "Missing Destination Channel {} on VM '{}'";

// The tests' findings (the details of their ZoModelErrors).
// Number, then the name of the node.
inline constexpr const char* kInvalidVMNumber =
    "Invalid or reserved VM Number found: VM #{} belonging to {}";
inline constexpr const char* kDuplicateVMNumber =
    "Duplicate VM Number found: VM #{} belonging to {}";
// The owner of a candidate VM number.
inline constexpr const char* kCandidateVMOwner = "TestValue";
// "Input" or "Output", the connector's name, the enclosure's name.
inline constexpr const char* kConnectorNotUsed =
    "{} Connector {} in Enclosure {} never used in any VM\n";
// "Input", "Output" or "Bi-directional", the connector's normalized number, the
// enclosure's name, the VM's number.
inline constexpr const char* kConnectorUsedTwice =
    "{} Connector #{} in Enclosure {} used more than once in VM {}\n";
inline constexpr const char* kInput = "Input";
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kBidirectional = "Bi-directional";
// The node type's text.
inline constexpr const char* kUnexpectedNodeType =
    "Unexpected node type: {} --> expected VirtualMatrix";
// A connector whose enclosure the model does not hold: the enclosure's name,
// then the connector's.
inline constexpr const char* kUnknownEnclosure =
    "Unexpected node type: no enclosure named {} holds connector {}";
// What a test could not read of a node: the node, then what to change.
// The kind of node (kVMKind...), then how the model knows it (kByNumber,
// kByAddress or kByLabel).
inline constexpr const char* kNamelessNode = "A {} {} has no name: give it a name";
inline constexpr const char* kVMKind = "VM";
inline constexpr const char* kMetaVMKind = "meta VM";
inline constexpr const char* kEnclosureKind = "enclosure";
inline constexpr const char* kControllerKind = "controller";
inline constexpr const char* kDeviceKind = "device";
inline constexpr const char* kPanelKind = "pushbutton controller";
inline constexpr const char* kSignalKind = "signal";
inline constexpr const char* kNodeKind = "node";
inline constexpr const char* kByNumber = "numbered {}";
inline constexpr const char* kByAddress = "at QvNetID {}";
inline constexpr const char* kByLabel = "labelled '{}'";
// Added to a duplicate address: the names of the nodes that hold it.
inline constexpr const char* kAddressHeldTwice =
    " ('{}' and '{}'): give one of them another QvNetID";
inline constexpr const char* kAddressHeld = " ('{}' holds it): choose another QvNetID";
// The VM's name.
inline constexpr const char* kVMWithoutSignals =
    "VM '{}' carries no signal: assign it a signal (Assign Signals) or delete the VM";
inline constexpr const char* kVMSignalFlagsMissing =
    "VM '{}' lacks the physical matrix flags of some of its signals: assign its signals again "
    "(Assign Signals)";
// The connector's name, the enclosure's name (may be empty), the direction's
// text, the connector's normalized number.
inline constexpr const char* kConnectorUnreadable =
    "Connector '{}' of enclosure '{}' is no numbered input or output ({}, #{}): assign the VM's "
    "channel another connector of the enclosure";
// The enclosure's name, "Input" or "Output", the connector's normalized
// number, its signal path, the connector's name.
inline constexpr const char* kConnectorNotInEnclosure =
    "Enclosure '{}' has no {} Connector #{} on signal path {} (connector '{}'): assign the VM's "
    "channel a connector the enclosure holds, or change the enclosure's boards";
// The VM, the signal, the matrix, the VM's mode; the VM first seen on the
// matrix and its mode.
inline constexpr const char* k422Clash =
    "VM '{}' routes signal '{}' through matrix '{}' in 422 mode {}, VM '{}' in mode {}: give the "
    "signal one 422 mode in every VM on that matrix (Assign Signals, physical matrix flags)";
// The test's name: a test asked about a node outside a validation run.
inline constexpr const char* kTestNotRunning =
    "validation test '{}' was asked about a node outside a validation run";
// Breakaways of combined video signals: the family (DVI, Fiber, HD-15, SDI).
inline constexpr const char* kDigitalBreakaway =
    "Individual routing (breakaway) of any digital generation {} video signal will result in an "
    "unusable signal.";
inline constexpr const char* kRGBBreakaway =
    "Individual routing (breakaway) of any RGB video signal will result in an unusable signal.";
// Added on a new line to a breakaway warning for the dialog's message.
inline constexpr const char* kBreakawayAdvice =
    "We strongly discourage this practice unless the user is fully aware of the implications.";

}  // namespace qv::texts::validation

// --- Multi-path (Braidway) link tables -----------------------------------------
// The link tables throw these as std::runtime_error messages; the topology
// download turns them into the user's error.
namespace qv::texts::linktables {

inline constexpr const char* kSplitUnsupported8WMBa = "split topologies unsupported for 8WMBa";
inline constexpr const char* kNotTorvane =
    "topology declaration unsupported for non-TORVANE devices";
// A node span the centre-count tables or the frame's link tables do not
// cover: the span.
inline constexpr const char* kSpanOutsideTables =
    "link placement error: no links for a span of {} nodes";
inline constexpr const char* kMixedTopologies = "mixed split & replicated topologies unsupported";
// The highest replication level that still fits (0 when none does).
inline constexpr const char* kReplicationTooHigh = "replication level too high: max = {}";
inline constexpr const char* kInvalidInputDimension =
    "invalid input dimension for link placement.";
inline constexpr const char* kInvalidOutputDimension =
    "invalid output dimension for link placement.";
inline constexpr const char* kInputsExceeded =
    "link placement error: inputs exceed remaining available connectors.";
inline constexpr const char* kOutputsExceeded =
    "link placement error: outputs exceed remaining available connectors.";
inline constexpr const char* kInputNodesExceeded =
    "link placement error: input node count exceeded.";
inline constexpr const char* kOutputNodesExceeded =
    "link placement error: output node count exceeded";
inline constexpr const char* kCenterNodesExceeded =
    "link placement error: center node count exceeded";
inline constexpr const char* kExpansionUnbalanced =
    "link placement error: expansion requested on topology with Si != So";
inline constexpr const char* kFrontOutsideIndex = "Index out of range for front outside link count";
inline constexpr const char* kFrontInsideIndex = "Index out of range for front inside link count";
inline constexpr const char* kBackOutsideIndex = "Index out of range for back outside link count";
inline constexpr const char* kBackInsideIndex = "Index out of range for back inside link count";

// The download, one per request; nothing further is sent after a failure.
inline constexpr const char* kNoAckClear = "no ACK for clear link table request";
inline constexpr const char* kNoAckReplication = "no ACK for replication level request";
inline constexpr const char* kNoAckFront = "no ACK for front link table request";
inline constexpr const char* kNoAckBack = "no ACK for back link table request";

}  // namespace qv::texts::linktables
