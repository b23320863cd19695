#pragma once
// The plain value records that a node fills in its Accept and hands to one
// Reporter operation. A record lives only for that call; a visitor that needs a
// value later copies it. Node pointers in a record point into the model and
// are valid while the model is. Every record carries the reporting node's id,
// by which a visitor finds the node again (ConfigNode::Lookup).

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/FlatMap.h"
#include "model/ConfigNode.h"
#include "model/Enumerations.h"

namespace qv {

class BindTarget;
class Board;
class Connector;
class ConnectorRef;
class Enclosure;
class Matrix;
class MetaVM;
class RemapButton;
class VirtualMatrix;
class ZoSignal;

// Node-keyed containers of the model. They iterate by node id (creation
// order), never by address, so that what is saved or shown is deterministic.
using SignalMatrixMap = std::map<ZoSignal*, Matrix*, NodeIdLess>;        // matrix or null
using SignalConnectorMap = FlatMap<ZoSignal*, ConnectorRef*, NodeIdLess>;  // connector or null
using SignalPMFlagsMap = std::map<ZoSignal*, std::uint32_t, NodeIdLess>;
using ParticipantPriorityMap = std::map<Enclosure*, std::uint8_t, NodeIdLess>;
using SyncParticipantMap = std::map<Enclosure*, bool, NodeIdLess>;
using ParticipantSet = std::set<Enclosure*, NodeIdLess>;
// Meta-VM constituents by role: 0 the final stage or master, 1... the others.
using ConstituentMap = std::map<std::int32_t, VirtualMatrix*>;
// Local-preset switches: output -> input (input 0 disconnects the output).
// A preset of up to 16 switches holds them in place.
using PresetSwitchMap = FlatMap<std::uint16_t, std::uint16_t, std::less<std::uint16_t>, 16>;
// Allowed signal types per signal-path number (element 0 unused).
using PathSignalTypes = std::vector<std::vector<ConnectorSignalType>>;

inline constexpr std::uint16_t kNoVM = 0xFFFF;

// One monitor destination of a bindable device.
struct MonitorRecord {
    std::uint8_t kind = 0;  // 1 output, 0 input
    std::uint16_t vm = kNoVM;
    std::uint16_t channel = 0;
    std::uint8_t index = 0;
};

struct BindableReport {
    std::string abbreviation;
    std::string name;
    ZoCoreRootNode kind{};
    std::int32_t productType = 0;
    std::string typeName;
    std::vector<BindTarget*> boundTargets;
    std::uint32_t qvNetId = 0;
    std::string serialNumber;
    std::string versionText;
    std::uint32_t nodeId = 0;
    std::vector<MonitorRecord> monitors;
    std::uint16_t vmBindingVM = 0;     // kNoVM: none
    std::uint16_t vmBindingIndex = 0;  // the VM binding's parameter
    std::uint16_t display = 0;
};

struct ControllerReport : BindableReport {
    bool hasPassword = false;
    std::array<std::uint8_t, 5> password{};
};

// The keys are copies of the panel's keys; code that fills or reads the list
// includes the key's header.
struct PushbuttonReport : ControllerReport {
    std::vector<RemapButton> keys;
};

// The part that every board record starts with.
struct BoardReport {
    std::string abbreviation;
    std::int32_t mrpNumber = 0;
    std::string boardNumber;
    std::string description;
    std::string revision;
    std::uint16_t boardId = 0;
    ZoCoreRootNode enclosureType{};
    bool defaultBoard = false;
    std::string pldCode;
    std::uint32_t nodeId = 0;
};

struct IOBoardReport : BoardReport {
    ConfigNodeType nodeType{};
    ConnectorDirection direction{};
    ConnectorType connectorType{};
    const PathSignalTypes* pathSignalTypes = nullptr;            // the board's own
    const std::vector<ConnectorType>* connectorTypes = nullptr;  // mixed boards only
    std::int32_t signalPathCount = 0;
    std::set<std::int32_t> signalPaths;
    std::int32_t inputs = 0;
    std::int32_t connectorsPerInput = 0;
    std::int32_t outputs = 0;
    std::int32_t connectorsPerOutput = 0;
};

struct CenterBoardReport : BoardReport {
    const PathSignalTypes* pathSignalTypes = nullptr;  // the board's own
    std::set<std::int32_t> signalPaths;
    std::int32_t signalPathCount = 0;
    std::int32_t matrixInputSize = 0;
    std::int32_t matrixOutputSize = 0;
    ConfigNodeType nodeType{};
};

struct CPUBoardReport : BoardReport {
    ConfigNodeType nodeType{};
    CPUBoardType cpuBoardType{};
};

// IO, center and CPU slots.
struct SlotReport {
    std::string name;
    std::uint16_t boardId = 0;  // 0: empty
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
    std::int32_t slotNumber = 0;
    bool singleDirection = false;
    ConnectorDirection direction{};
    const Board* board = nullptr;
    std::uint32_t nodeId = 0;
};

struct ConnectorReport {
    std::uint16_t indexOnBoard = 0;
    std::uint16_t slotNumber = 0;
    std::int32_t normalizedNumber = 0;
    std::int32_t signalPath = 0;
    ConnectorType connectorType{};
    ConnectorDirection direction{};
    ConnectorSignalType signalType{};
    std::string enclosureName;
    std::uint32_t nodeId = 0;
    std::string name;
};

struct EnclosureReport {
    ZoCoreRootNode enclosureType{};
    std::string description;  // the enclosure's abbreviation
    std::string name;
    std::string typeName;
    std::uint32_t qvNetId = 0;
    std::int32_t ioSlotCount = 0;
    std::string serialNumber;
    std::string versionText;
    std::uint32_t nodeId = 0;
    std::int32_t productType = 0;
};

// An enclosure with a matrix frame; passes wherever an EnclosureReport is read.
struct MatrixFrameReport : EnclosureReport {
    std::vector<std::uint32_t> values;  // empty
    std::int32_t centerSlotCount = 0;
};

struct MatrixReport {
    std::string name;
    std::int32_t number = 0;
    std::int32_t inputCount = 0;   // of one replica
    std::int32_t outputCount = 0;  // of one replica
    std::int32_t replicationLevel = 0;
    std::int32_t firstInput = 0;   // running connector number
    std::int32_t firstOutput = 0;  // running connector number
    std::string enclosureName;
    std::uint32_t nodeId = 0;
    std::int32_t signalPath = 0;
};

struct SerialPortReport {
    std::string name;
    std::int32_t number = 0;
    ZoCoreSerialMode mode{};
    ZoCoreSerialFlow flowControl{};
    ZoCoreSerialBaud baud{};
    std::uint32_t nodeId = 0;
    std::uint16_t controlClass = 0xFFFF;  // 0xFFFF: none
    bool echo = false;
    bool status = false;
    bool usb = false;
};

struct SignalReport {
    std::string description;
    std::string name;
    ConnectorSignalType signalType{};
    std::uint32_t nodeId = 0;
};

struct LocalPresetReport {
    std::string name;
    std::string label;
    std::uint16_t number = 0;
    std::uint32_t nodeId = 0;
    PresetSwitchMap switches;
    std::vector<std::uint16_t> inputDisconnects;
};

struct VirtualChannelReport {
    std::string nodeName;
    std::uint16_t number = 0;
    std::int32_t direction = 0;  // 0 source, 1 destination
    SignalConnectorMap signalMap;
    std::string channelName;
    std::string label;
    std::uint32_t nodeId = 0;
};

// What virtual matrices and meta VMs both report first.
struct VMReportHead {
    std::string abbreviation;
    std::string name;
    std::string typeName;
    std::uint16_t number = 0;
    std::uint16_t sourceCount = 0;
    std::uint16_t destinationCount = 0;
};

struct VirtualMatrixReport : VMReportHead {
    std::uint16_t participantCount = 0;
    std::int32_t localPresetCount = 0;
    SignalMatrixMap signalMatrixMap;
    bool prioritiesDefined = false;
    ParticipantPriorityMap participantPriorities;
    SyncParticipantMap syncParticipants;
    std::uint32_t nodeId = 0;
    bool checkDuplicateConnectors = false;
    ParticipantSet participants;
    SignalPMFlagsMap pmFlags;
    std::uint16_t vmFlags = 0;
    MetaVM* metaVM = nullptr;  // the owning meta VM, or null
};

// What both meta-VM kinds report.
struct MetaVMReport : VMReportHead {
    std::uint32_t nodeId = 0;
    ConstituentMap constituents;
};

struct MSRVMReport : MetaVMReport {
    bool finalStageFullyTied = false;
};

struct LoopingVMReport : MetaVMReport {};

}  // namespace qv
