#pragma once
// The product-family protocol (domain 1, request type 32, answers and events
// type 33): request codes by target, the information numbers of its answers,
// the device classes of unicast requests, and the records its requests write
// and its answers carry. Multi-byte fields are big-endian on the wire.
//
// Requests to a virtual matrix are group requests to 0x80000000 + the VM's
// number (or the broadcast address); requests to a device are unicast
// requests to its node address with the device class in byte 17.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/QvNetCoreProtocol.h"

namespace qv {

// Device classes of unicast product-family requests (byte 17).
inline constexpr std::uint8_t kDeviceClassMatrix = 1;
inline constexpr std::uint8_t kDeviceClassReplication = 64;
inline constexpr std::uint8_t kDeviceClassKeyMapping = 72;

// The address that preset recalls may also go to besides group addresses.
inline constexpr std::uint32_t kAllMatricesAddress = 0x00FFFFFF;

// Group requests to a virtual matrix (byte 16).
enum VMRequest : std::uint8_t {
    VMRequest_Switch = 0,  // also a route: one input to several outputs
    VMRequest_OutputStatus = 1,
    VMRequest_Release = 2,
    VMRequest_RecallPreset = 3,
    VMRequest_RecallLocalPresets = 4,
    VMRequest_GetVMInfo = 6,
    VMRequest_ClearAllRoutes = 8,
    VMRequest_InputStatus = 10,
    VMRequest_SetVolume = 12,
    VMRequest_GetVolume = 13,
    VMRequest_RouteToAll = 14,
    VMRequest_GetNamespace = 15,
    VMRequest_AvailablePresets = 16,
    VMRequest_Code18 = 18,
    VMRequest_SystemAttribute = 21,
    VMRequest_Code24 = 24,
    VMRequest_EqStatus = 25,
    VMRequest_Code26 = 26,
    VMRequest_BalanceStatus = 27,
    VMRequest_OverrideVMFlags = 28,
};

// Requests any device understands (device class 0), and the replication
// (class 64) and key-mapping (class 72) requests, which use codes 0 and 1.
enum DeviceRequest : std::uint8_t {
    DeviceRequest_SetElementBinding = 0,
    DeviceRequest_GetElementBinding = 1,
    DeviceRequest_MonitorDisplayString = 2,
    DeviceRequest_ClearCache = 3,
    DeviceRequest_WriteDataBlock = 4,
    DeviceRequest_ReadDataBlock = 5,
    DeviceRequest_Set = 0,  // replication level, key mapping
    DeviceRequest_Get = 1,
};

// Requests to matrix enclosures (device class 1).
enum MatrixRequest : std::uint8_t {
    MatrixRequest_SetVMAttributes = 0,
    MatrixRequest_DefineSourceChannel = 1,
    MatrixRequest_DefineDestinationChannel = 2,
    MatrixRequest_ClearVMTables = 3,
    MatrixRequest_ConfigureSerialPort = 4,
    MatrixRequest_ClearLinkTable = 5,
    MatrixRequest_Code6 = 6,
    MatrixRequest_SetLinkTable = 7,
    MatrixRequest_DefineLocalPreset = 8,
    MatrixRequest_BoardInfo = 9,
    MatrixRequest_Code10 = 10,
    MatrixRequest_Code11 = 11,
    MatrixRequest_Code12 = 12,
    MatrixRequest_Code13 = 13,
    MatrixRequest_Code14 = 14,
    MatrixRequest_GetLinkTable = 15,
    MatrixRequest_GetBraidwayNodeState = 16,
    MatrixRequest_GetBraidwayMetrics = 17,
    MatrixRequest_SetMatrixDimensions = 18,
    MatrixRequest_DefineLargeLocalPreset = 19,
    MatrixRequest_SetNamespace = 20,
    MatrixRequest_GetNamespace = 21,
    MatrixRequest_Heartbeat = 22,
    MatrixRequest_GetVMInfo = 23,
    MatrixRequest_GetChannelDefinition = 24,
    MatrixRequest_GetSerialPortSettings = 25,
    MatrixRequest_GetLocalPresetDefinition = 26,
    MatrixRequest_SetVMPartition = 27,
    MatrixRequest_GetVMPartition = 28,
    MatrixRequest_ClearNamespace = 30,
    MatrixRequest_ClearLocalPresets = 31,
    MatrixRequest_SetMatrixFlags = 32,
    MatrixRequest_GetMatrixFlags = 33,
    MatrixRequest_SetSlotEeprom = 34,
    MatrixRequest_GetSlotEeprom = 35,
    MatrixRequest_SetFragmentationReporting = 36,
    MatrixRequest_Code37 = 37,
    MatrixRequest_GetAspiConversionFactor = 38,
    MatrixRequest_GetPartitionList = 39,
    MatrixRequest_SetSignalProcessing = 40,
    MatrixRequest_GetSignalProcessing = 41,
    MatrixRequest_GetStringData = 42,
    MatrixRequest_SetDynamicDiscovery = 43,
};

// Information numbers of product-family answers (status class 0).
enum RavelleInfo : std::uint16_t {
    RavelleInfo_VMHeartbeat = 2,
    RavelleInfo_MasterStatus = 4,
    RavelleInfo_SlaveStatus = 5,
    RavelleInfo_MatrixInfo = 6,
    RavelleInfo_MasterInputStatus = 8,
    RavelleInfo_SlaveInputStatus = 9,
    RavelleInfo_IOSlots = 10,
    RavelleInfo_CPUSlots = 11,
    RavelleInfo_CenterSlots = 12,
    RavelleInfo_KeyMapping = 13,
    RavelleInfo_LinkTable = 14,
    RavelleInfo_BraidwayNodeState = 15,
    RavelleInfo_BraidwayMetrics = 16,
    RavelleInfo_NamespaceElement = 17,
    RavelleInfo_GainStatus = 18,
    RavelleInfo_VMInput = 19,
    RavelleInfo_VMOutput = 20,
    RavelleInfo_SPSettings = 21,
    RavelleInfo_AvailablePresets = 22,
    RavelleInfo_LocalPreset = 23,
    RavelleInfo_Replication = 24,
    RavelleInfo_PartitionSegment = 25,
    RavelleInfo_ElementBinding = 26,
    RavelleInfo_MatrixFlags = 30,
    RavelleInfo_SlotEeprom = 31,
    RavelleInfo_SystemAttribute = 32,
    RavelleInfo_AspiConversionFactor = 33,
    RavelleInfo_PartitionList = 35,
    RavelleInfo_SignalProc = 36,
    RavelleInfo_EqStatus = 37,
    RavelleInfo_BalanceStatus = 38,
    RavelleInfo_StringData = 39,
    RavelleInfo_OverrideVMFlags = 40,
    RavelleInfo_DataBlock = 41,
};

// Selectors of the bindings of a device element.
enum BindingSelector : std::uint16_t {
    BindingSelector_MonitorDestination = 0,
    BindingSelector_Nodes = 1,
    BindingSelector_VM = 2,
    BindingSelector_KeyFunction = 3,
};

// Kinds of a key's functional binding.
enum KeyFunction : std::uint8_t {
    KeyFunction_None = 0,
    KeyFunction_VirtualInput = 1,
    KeyFunction_LocalPreset = 2,
    KeyFunction_GlobalPreset = 3,
};

// Namespace selectors.
enum NamespaceSelector : std::uint8_t {
    NamespaceSelector_SourceChannels = 0,
    NamespaceSelector_DestinationChannels = 1,
    NamespaceSelector_LocalPresets = 2,
};

// Link-table selectors of the set request.
enum LinkTableSelector : std::uint8_t {
    LinkTableSelector_Front = 0,
    LinkTableSelector_Back = 1,
    LinkTableSelector_Table2 = 2,
    LinkTableSelector_Table3 = 3,
};

// Limits of one packet's lists.
inline constexpr std::size_t kMaxSwitchChannels = 32;         // inputs and outputs together
inline constexpr std::size_t kMaxRouteOutputs = 31;           // behind the one input
inline constexpr std::size_t kMaxReleaseChannels = 32;
inline constexpr std::size_t kMaxVolumeChannels = 33;         // 5 bytes and 33 channels: 71
inline constexpr std::size_t kInputStatusPage = 33;
inline constexpr std::size_t kMaxCode24Items = 22;
inline constexpr std::size_t kMaxEqStatusItems = 30;
inline constexpr std::size_t kMaxCode26Bytes = 67;            // 5 bytes and 67: 72
inline constexpr std::size_t kMaxBindingIds = 16;             // 5 bytes and 64: 69
inline constexpr std::size_t kMaxDisplayStringBytes = 58;     // text and its zero
inline constexpr std::size_t kDataBlockPiece = 62;
inline constexpr std::size_t kMaxDataBlockRequestBytes = 67;
inline constexpr std::size_t kMaxChannelValues = 32;
inline constexpr std::size_t kLinkTablePacket = 33;
inline constexpr std::size_t kMaxLocalPresetPairs = 16;       // one code-8 request
inline constexpr std::size_t kLargeLocalPresetPacket = 15;    // pairs per code-19 packet
inline constexpr std::size_t kMaxNamespaceText = 65;          // 5 bytes, 65 and the zero: 71
inline constexpr std::size_t kMaxPartitionBytes = 60;         // 11 bytes and 60: 71
inline constexpr std::uint8_t kPartitionWithoutBytes = 0xFE;
inline constexpr std::size_t kMaxSignalProcessingBytes = 63;  // 8 bytes and 63: 71
inline constexpr std::size_t kSignalProcessingColumns = 32;   // shape byte: rows × 32 + columns
inline constexpr std::size_t kMaxSlotEepromWrite = 64;
inline constexpr std::size_t kMaxSlotEepromRead = 65;         // 4 bytes and 65: 69
inline constexpr std::size_t kDynamicDiscoveryPiece = 56;
inline constexpr std::size_t kMaxDynamicDiscoveryText = 512;
inline constexpr std::uint16_t kMaxPresetNumber = 63;         // recall and code 18
// The bytes of a string-data or data-block piece before its data.
inline constexpr std::size_t kStringDataPieceHeader = 8;
inline constexpr std::size_t kDataBlockPieceHeader = 9;

// The serial-port setting of a baud rate of 115200.
inline constexpr std::uint16_t kSerialBaudCode115200 = 12;

// The attributes of a virtual matrix as a set-attributes request writes them
// (47 bytes): VM number, source, destination, signal and participant counts
// at 0-9, two zero words, flags at 14, priority at 16, master node at 17, a
// zero word, the name at 23 (24 bytes: at most 23 characters and zeros).
struct QvNetVMAttributes {
    std::uint16_t vm = 0;
    std::uint16_t sourceCount = 0;
    std::uint16_t destinationCount = 0;
    std::uint16_t signalCount = 0;
    std::uint16_t participantCount = 0;
    std::uint16_t flags = 0;
    std::uint8_t priority = 0;
    std::uint32_t master = 0;
    std::string name;  // written cut to 23 characters

    static constexpr std::size_t kLength = 47;
    std::array<std::uint8_t, kLength> Encode() const;
};

// The VM information of answer 6: four counts at 2-9, flags at 14-15,
// priority at 16, master node at 17-20, the zero-terminated name from 21.
struct QvNetVMInfo {
    std::uint16_t sourceCount = 0;
    std::uint16_t destinationCount = 0;
    std::uint16_t signalCount = 0;
    std::uint16_t participantCount = 0;
    std::uint16_t flags = 0;
    std::uint8_t priority = 0;
    std::uint32_t master = 0;
    std::string name;

    // Nothing when the answer ends before the name.
    static std::optional<QvNetVMInfo> Decode(std::span<const std::uint8_t> answer);
    friend bool operator==(const QvNetVMInfo&, const QvNetVMInfo&) = default;
};

// The serial-port record (11 bytes): port, control class (16-bit), flow
// control, mode flags, baud setting (16-bit), device address (32-bit).
struct QvNetSerialPortSettings {
    std::uint8_t port = 0;
    std::uint16_t controlClass = 0;
    std::uint8_t flowControl = 0;
    std::uint8_t modeFlags = 0;
    std::uint16_t baud = 0;
    std::uint32_t address = 0;

    static constexpr std::size_t kLength = 11;
    std::array<std::uint8_t, kLength> Encode() const;
    static std::optional<QvNetSerialPortSettings> Decode(std::span<const std::uint8_t> bytes);
    friend bool operator==(const QvNetSerialPortSettings&,
                           const QvNetSerialPortSettings&) = default;
};

// One pair of a local preset's definition.
struct QvNetPresetPair {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    friend bool operator==(const QvNetPresetPair&, const QvNetPresetPair&) = default;
};

// A monitor-destination binding (selector 0): kind byte, two 16-bit values and
// a byte.
struct QvNetMonitorDestination {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint8_t third = 0;
    friend bool operator==(const QvNetMonitorDestination&,
                           const QvNetMonitorDestination&) = default;
};

// A key's functional binding (selector 3), by kind: a virtual input (flag,
// first, second, value), a local preset (first, second; sent second first) or
// a global preset.
struct QvNetFunctionalBinding {
    std::uint8_t kind = KeyFunction_None;
    std::uint8_t flag = 0;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint8_t value = 0;
    std::uint16_t preset = 0;
    friend bool operator==(const QvNetFunctionalBinding&,
                           const QvNetFunctionalBinding&) = default;
};

// The four values of the replication request (class 64).
struct QvNetReplication {
    std::uint16_t level = 0;
    std::uint16_t startNode = 0;
    std::uint16_t startCenter = 0;
    std::uint16_t fourth = 0;
    friend bool operator==(const QvNetReplication&, const QvNetReplication&) = default;
};

// The five values of a Braidway metrics answer.
struct QvNetBraidwayMetrics {
    std::array<std::uint16_t, 5> m{};
    friend bool operator==(const QvNetBraidwayMetrics&, const QvNetBraidwayMetrics&) = default;
};

// A VM partition segment (request 27): partition, a, one byte of the
// direction (bit 0) and the kind (bits 1-7), the byte count, c, d, e and the
// bytes (none when the count is 0xFE).
struct QvNetPartitionSegment {
    std::uint16_t partition = 0;
    std::uint8_t a = 0;
    bool direction = false;
    std::uint8_t kind = 0;  // 7 bits
    std::uint8_t length = 0;  // of bytes, or kPartitionWithoutBytes
    std::uint16_t c = 0;
    std::uint16_t d = 0;
    std::uint16_t e = 0;
    std::span<const std::uint8_t> bytes;
};

// What a partition read (request 28) answers besides its bytes.
struct QvNetPartitionRead {
    std::uint8_t kind = 0;
    std::uint16_t e = 0;
    std::uint16_t f = 0;
    std::uint16_t g = 0;
    friend bool operator==(const QvNetPartitionRead&, const QvNetPartitionRead&) = default;
};

// The item of a signal-processing request: kind, a, b, c and the shape of its
// bytes, rows × columns (sent as rows × 32 + columns).
struct QvNetSignalProcessingItem {
    std::uint8_t kind = 0;
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    std::uint8_t rows = 0;
    std::uint8_t columns = 0;

    std::size_t Size() const { return std::size_t{rows} * columns; }
    // Whether the shape fits its byte.
    bool HasValidShape() const { return columns < kSignalProcessingColumns && rows < 8; }
    std::uint8_t ShapeByte() const { return static_cast<std::uint8_t>(rows * 32 + columns); }
};

}  // namespace qv
