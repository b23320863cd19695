/*
 * Holds the fixed English wording of failures in link setup, device queries and device
 * configuration, as constants with no logic. Some entries are whole sentences, while others are
 * fragments that stop where a port number, channel number or device address belongs and make a
 * full message once joined with that value. Spaces, commas and # signs at the edges of a fragment
 * are therefore part of the wording. One namespace covers the link and reading from devices, the
 * other covers writing to them. They reuse names such as kDateTime and kTopology with different
 * wording, so unqualified use with both namespaces opened by using-directives is ambiguous.
 */
#pragma once
// The texts of the request layers, as users see them (typos included).

namespace qv::QvNetQueryTexts {

// Link scope and settings.
inline constexpr const char* kNoLinkLayer = "Please configure a valid link layer.";
// Ends at the full stop with no space or line break, and kLinkCauseLead starts straight with its
// dash, so any gap between the two has to come from the code that joins them.
inline constexpr const char* kLinkUnavailable = "Communication link is currently unavailable.";
// Between a link's unavailability and the cause its port gave.
inline constexpr const char* kLinkCauseLead = "- ";
// A complete sentence with no slot for a value. The adjacent text below has no closing space for
// the same reason.
inline constexpr const char* kSettingsBusy =
    "Unable to modify communication settings while active communication is occuring.";
inline constexpr const char* kPseudoSession = "Unable to open a pseudo-session.";
// Opens a parenthesis that the matching After text closes. Port 600 gives "The specified
// serialport(600) lies outside the valid range of 1-512." These constants are plain pointers, so
// two of them cannot be added with +; one operand must already be a string object.
inline constexpr const char* kSerialPortRangeBefore = "The specified serialport(";
// The limits are literal characters here, not taken from a shared constant. If the accepted range
// changes, this wording has to be changed by hand, as do the modem and NIC texts.
inline constexpr const char* kSerialPortRangeAfter = ") lies outside the valid range of 1-512.";
// Starts with a closing parenthesis but has no modem Before text of its own, so whatever precedes
// it must end with an open parenthesis and the port number. Unlike the other two ranges, this one
// includes 0.
inline constexpr const char* kModemPortRangeAfter = ") lies outside the valid range of 0-15.";
inline constexpr const char* kBaudUnsupported = "The specified baud rate is not supported.";
inline constexpr const char* kNicRangeBefore = "The specified NIC identifier (";
inline constexpr const char* kNicRangeAfter = ") lies outside the valid range of 1-16.";
inline constexpr const char* kNoPhoneNumber = "You must provide a valid phone number.";
inline constexpr const char* kNoIpAddress = "You must provide a valid IPAddress.";
inline constexpr const char* kNoTcpAuthentication =
    "You must first specify valid authentication parameters for the TCP connection.";

// Descriptions of the current settings.
inline constexpr const char* kDescribeNone = "No Communications Settings Present";
inline constexpr const char* kDescribeUnknown = "Unknown Communication Type Specified";

// Query requests.
inline constexpr const char* kPingBefore = "Device at ";
// The colon and the space after it leave room for a cause, so this piece does not end the message.
inline constexpr const char* kPingAfter = " is not responding: ";
inline constexpr const char* kRebootUnexpected = "Unexpected response while Rebooting device at ";
inline constexpr const char* kQueryAnomaly = "Anomalous error in the query process.";
inline constexpr const char* kQueryNode = "Failed to receive device information from address ";
inline constexpr const char* kDeviceInfo = "Failed to acquire Device Info for device at ";
inline constexpr const char* kDateTime = "Failed to acquire Date/Time from device at ";
inline constexpr const char* kHeartbeatTimeout =
    "Failed to receive requested heartbeat from address ";
inline constexpr const char* kHeartbeatUnsupported =
    "Heartbeat request not supported from address ";
inline constexpr const char* kHeartbeatUnexpected = "unexpected response to TxHearbeatRequest";
// Spelled as a status identifier, not a sentence. Rewording it like its neighbours would break any
// match on this exact spelling.
inline constexpr const char* kUnsupportedRequestStatus = "QV_ERROR_UNSUPPORTED_REQUEST";
inline constexpr const char* kIOBoard = "Failed to acquire I/O Board Information from device at ";
inline constexpr const char* kCenterBoard =
    "Failed to acquire Center Board Information from device at ";
inline constexpr const char* kCPUBoard = "Failed to acquire CPU Board Information from device at ";
inline constexpr const char* kSerialPortBefore = "Failed to acquire Settings for SerialPort #";
// Begins with a comma because it follows a number: port 3 on device 5 gives "Failed to acquire
// Settings for SerialPort #3, from device at 5".
inline constexpr const char* kFromDeviceAt = ", from device at ";
inline constexpr const char* kAspi = "Failed to acquire ASPI Conversion Factor from device at ";
inline constexpr const char* kReplication = "Failed to acquire Replication Level from device at ";
inline constexpr const char* kMatrixFlags = "Failed to acquire physical matrix flags for matrix  ";
// The three key mapping texts end without a space because kKeyMappingFrom brings its own. Adding
// one here would double the gap before "from device at".
inline constexpr const char* kLevelKeyMapping = "Failed to acquire LevelKey Mapping";
inline constexpr const char* kInputKeyMapping = "Failed to acquire InputKey Mapping";
inline constexpr const char* kOutputKeyMapping = "Failed to acquire OutputKey Mapping";
inline constexpr const char* kKeyMappingFrom = " from device at ";
// The VM number goes between the two halves and the address after them: "Failed to acquire VM #2
// definition from device at 5".
inline constexpr const char* kVMDefinitionBefore = "Failed to acquire VM #";
inline constexpr const char* kVMDefinitionAfter = " definition from device at ";
inline constexpr const char* kSourceDefinition = "Failed to acquire Definition of SourceChannel #";
inline constexpr const char* kDestinationDefinition =
    "Failed to acquire Definition of DestinationChannel #";
inline constexpr const char* kSourceName = "Failed to acquire Name of SourceChannel #";
inline constexpr const char* kDestinationName = "Failed to acquire Name of DestinationChannel #";
// Goes after a channel or preset number, ahead of kFromDeviceAt. Source channel 7 gives "Failed to
// acquire Name of SourceChannel #7, in VM #2, from device at 5".
inline constexpr const char* kInVM = ", in VM #";
inline constexpr const char* kAvailablePresets =
    "Failed to acquire Available Local Presets for VirtualMatrix ";
inline constexpr const char* kPresetDefinition = "Failed to acquire Definition of LocalPreset #";
inline constexpr const char* kPresetName = "Failed to acquire Name of LocalPreset #";
// The first number after this text is the VM, not the signal, unlike the channel and preset texts
// above, where the item's own number comes first. The same holds for kSignalType.
inline constexpr const char* kSignalName = "Failed to acquire Signal Name from VM #";
inline constexpr const char* kSignalType = "Failed to acquire Signal Description from VM #";
// A signal-type text that names no type: the text, the signal index, the VM
// and the device.
inline constexpr const char* kUnknownSignalTypeBefore = "Unknown Signal Type \"";
inline constexpr const char* kUnknownSignalTypeSignal = "\" of Signal #";
inline constexpr const char* kUnknownSignalTypeAfter = "; the signal is read as Unspecified";
inline constexpr const char* kVMBinding = "Unable to discover VM binding for node at address: ";
inline constexpr const char* kButton = "Unable to discover button ";
inline constexpr const char* kBasicBindings =
    "Failed to acquire Basic Binding Relationships from device at ";
inline constexpr const char* kAllBindings =
    "Failed to acquire All Binding Relationships from device at ";
// Same wording as kPingBefore but a separate constant, so either message can be reworded alone.
// With 1500 relationships on device 5 the whole reads "Device at 5 names 1500 binding
// relationships; only the first 1024 are read."
inline constexpr const char* kTooManyBindingsBefore = "Device at ";
inline constexpr const char* kTooManyBindingsMiddle = " names ";
// The 1024 is part of the text, so it must be kept equal to the limit applied when the
// relationships are read.
inline constexpr const char* kTooManyBindingsAfter =
    " binding relationships; only the first 1024 are read.";
inline constexpr const char* kApplicationDetails =
    "Failed to acquire QvTessaly Config Details in Namespace from device at ";
inline constexpr const char* kConstituentDetails =
    "Failed to acquire Constituent VM Details for device at ";
inline constexpr const char* kTopology = "Failed to acquire Topology in Namespace from device at ";

}  // namespace qv::QvNetQueryTexts

// The configure requests.
namespace qv::QvNetConfiguratorTexts {

// Device identity, passwords, time, ports and bindings.
inline constexpr const char* kName = "Failed to set Name for device at ";
inline constexpr const char* kPassword = "Failed to set password for device at ";
inline constexpr const char* kDateTime = "Failed to set Date/Time for device at ";
inline constexpr const char* kInvalidDateTime =
    "Unable to set Date/Time, invalid Date/Time specified.";
inline constexpr const char* kSerialPortBefore = "Failed to configure SerialPort #";
// Follows the port number from kSerialPortBefore. The VM, channel and preset texts further down
// pair with kForDeviceAt instead, which says "for" where this says "on".
inline constexpr const char* kOnDeviceAt = ", on device at ";
inline constexpr const char* kBindings = "Failed to set binding(s) for device at ";
inline constexpr const char* kHardwareBindingsBefore =
    "Failed to set hardware bindings for device at ";
// Closes the sentence after the address and leaves a space, so further detail can follow directly.
inline constexpr const char* kHardwareBindingsAfter = ". ";
inline constexpr const char* kMonitorDestination =
    "Failed to configure monitor destination for device at ";
inline constexpr const char* kMonitorDisplayString =
    "Failed to configure monitor display string for device at ";
inline constexpr const char* kClearCache = " Failed to clear cache for device at ";
inline constexpr const char* kFragmentation =
    "Failed to set Fragmentation Reporting for device at ";
inline constexpr const char* kDynamicDiscovery =
    "Failed to Configure Dynamic Discovery Configuration string for device at ";

// Keys.
inline constexpr const char* kKeyMapping = "Failed to configure Key Mapping for device at ";
// The functional binding texts differ only in the kind of binding they name, so that word alone
// tells the user which write failed.
inline constexpr const char* kNoopBinding = "Failed to set Noop functional binding on device at ";
inline constexpr const char* kVOBinding = "Failed to set VO functional binding on device at ";
inline constexpr const char* kVIBinding = "Failed to set VI functional binding on device at ";
inline constexpr const char* kLocalPresetBinding =
    "Failed to set Local Preset functional binding on device at ";
inline constexpr const char* kGlobalPresetBinding =
    "Failed to set Global Preset functional binding on device at ";
inline constexpr const char* kVMBinding = "Failed to set VM functional binding on device at ";

// Enclosure hardware and tables.
inline constexpr const char* kClearVMTables = "Failed to Clear VM Tables for device at ";
inline constexpr const char* kClearLocalPresets =
    "Failed to Clear Local Preset Definitions for device at ";
inline constexpr const char* kClearNamespace = "Failed to Clear NameSpace for device at ";
inline constexpr const char* kMatrixDimensions = "Failed to set Matrix Dimensions for device at ";
inline constexpr const char* kMatrixFlags = "Failed to define physical matrix flags for matrix  ";
inline constexpr const char* kInternalTopology =
    "Failed to configure Internal Topology for enclosure at ";
inline constexpr const char* kTopology = "Failed to configure topology in namespace for device at ";
inline constexpr const char* kPseudoBindingCount = "Failed to set Pseudo-Binding(s) for device at ";
inline constexpr const char* kPseudoBindingText =
    "Failed to set Pseudo-Binding(s)inding(s) for device at ";
inline constexpr const char* kApplicationStamp =
    "Failed to Configure Application Namespace Details for device at ";
// Users see "INI" here although the constant says database, so a search for the displayed wording
// is the surer way to find it.
inline constexpr const char* kDatabaseStamp =
    "Failed to Configure INI Namespace Details for device at ";
inline constexpr const char* kTimeStamp =
    "Failed to Configure Time Namespace Details for device at ";
inline constexpr const char* kFileNameStamp =
    "Failed to Configure File Name Namespace Details for device at ";

// Virtual matrices, channels, presets, signals and meta VMs.
inline constexpr const char* kVMAttributes =
    "Failed to configure basic attributes of VirtualMatrix #";
inline constexpr const char* kForDeviceAt = ", for device at ";
// Sits between an item's number and kForDeviceAt: "Failed to Configure SourceChannel #7, of VM #2,
// for device at 5".
inline constexpr const char* kOfVM = ", of VM #";
inline constexpr const char* kSourceDefinition = "Failed to Configure SourceChannel #";
inline constexpr const char* kDestinationDefinition = "Failed to Configure DestinationChannel #";
inline constexpr const char* kSourceName = "Failed to define SourceChannel #";
inline constexpr const char* kDestinationName = "Failed to set DestinationChannel #";
// Follows the channel number from kSourceName or kDestinationName. Without it, "Failed to define
// SourceChannel #7" would read as a failure of the whole channel and not just of its name.
inline constexpr const char* kNameSuffix = " name";
inline constexpr const char* kPresetDefinition = "Failed to define LocalPreset #";
// Ends after "Signal " with no # sign, so the signal's value follows bare, unlike the channel and
// preset texts.
inline constexpr const char* kSignalName = "Failed to define Name of Signal ";
inline constexpr const char* kSignalType = "Failed to define type of Signal ";
inline constexpr const char* kConstituentDetails =
    "Failed to Configure Constituent VM Details for device at ";

}  // namespace qv::QvNetConfiguratorTexts
