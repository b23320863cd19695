/*
 * Holds the wording of the errors that the configure operations add to the caller's accumulator.
 * Most entries are openings rather than whole sentences: they end in a blank or a # so that an
 * address or number can follow directly, and a few short pieces join or close such a message.
 * Blanks and commas at the edges of a literal are therefore part of the layout, and trimming one
 * would run words and values together. The constants are pointers to string literals, so they last
 * for the whole run and nobody frees them; being inline, they can be included from several source
 * files without duplicate definitions.
 */
#pragma once
// The texts of the configure requests, as users see them (typos included).

namespace qv::QvNetConfiguratorTexts {

// Device identity, passwords, time, ports and bindings.
inline constexpr const char* kName = "Failed to set Name for device at ";
inline constexpr const char* kPassword = "Failed to set password for device at ";
inline constexpr const char* kDateTime = "Failed to set Date/Time for device at ";
// A complete sentence, unlike its neighbours: it has no trailing blank and no place for an
// address. It fits the calendar check, which refuses the values before a request goes out.
inline constexpr const char* kInvalidDateTime =
    "Unable to set Date/Time, invalid Date/Time specified.";
// Takes the port number directly after the #, and kOnDeviceAt then leads to the address. Port 2
// gives "Failed to configure SerialPort #2, on device at " followed by the device.
inline constexpr const char* kSerialPortBefore = "Failed to configure SerialPort #";
inline constexpr const char* kOnDeviceAt = ", on device at ";
inline constexpr const char* kBindings = "Failed to set binding(s) for device at ";
inline constexpr const char* kHardwareBindingsBefore =
    "Failed to set hardware bindings for device at ";
// Closes the sentence begun by kHardwareBindingsBefore once the address is in place; its last
// blank separates whatever text is added next.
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
inline constexpr const char* kNoopBinding = "Failed to set Noop functional binding on device at ";
// This and the next text serve the two directions of one operation, SetVIFunctionalBinding, which
// takes a destination flag.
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
// Pseudo-bindings are written as a count and then the texts, so each stage has its own message and
// a reader can tell how far the series got.
inline constexpr const char* kPseudoBindingCount = "Failed to set Pseudo-Binding(s) for device at ";
inline constexpr const char* kPseudoBindingText =
    "Failed to set Pseudo-Binding(s)inding(s) for device at ";
// The configuration stamp is written in parts, and this text and the three after it name the part
// that failed. Parts written earlier stay in the device.
inline constexpr const char* kApplicationStamp =
    "Failed to Configure Application Namespace Details for device at ";
inline constexpr const char* kDatabaseStamp =
    "Failed to Configure INI Namespace Details for device at ";
inline constexpr const char* kTimeStamp =
    "Failed to Configure Time Namespace Details for device at ";
inline constexpr const char* kFileNameStamp =
    "Failed to Configure File Name Namespace Details for device at ";

// Virtual matrices, channels, presets, signals and meta VMs.
inline constexpr const char* kVMAttributes =
    "Failed to configure basic attributes of VirtualMatrix #";
// A joining piece: the leading comma attaches it to a message that already holds a number, and the
// address follows.
inline constexpr const char* kForDeviceAt = ", for device at ";
inline constexpr const char* kOfVM = ", of VM #";
// Definition and name failures have separate texts because a channel's name is written only after
// its definition succeeded; a name error can thus mean that the definition is already in the
// device.
inline constexpr const char* kSourceDefinition = "Failed to Configure SourceChannel #";
inline constexpr const char* kDestinationDefinition = "Failed to Configure DestinationChannel #";
inline constexpr const char* kSourceName = "Failed to define SourceChannel #";
inline constexpr const char* kDestinationName = "Failed to set DestinationChannel #";
// Starts with a blank because it comes after a number, completing the wording that the channel
// name texts leave open at the #.
inline constexpr const char* kNameSuffix = " name";
inline constexpr const char* kPresetDefinition = "Failed to define LocalPreset #";
inline constexpr const char* kSignalName = "Failed to define Name of Signal ";
inline constexpr const char* kSignalType = "Failed to define type of Signal ";
inline constexpr const char* kConstituentDetails =
    "Failed to Configure Constituent VM Details for device at ";

}  // namespace qv::QvNetConfiguratorTexts
