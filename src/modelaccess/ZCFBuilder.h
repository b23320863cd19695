#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/Enumerations.h"
#include "modelaccess/ZCFParseError.h"

namespace qv {

// A name or description handed to the builder: absent (std::nullopt) or a
// text. The text is only valid during the call; a builder copies what it keeps.
// Texts may hold any byte, NUL included.
using ZCFText = std::optional<std::string_view>;

// Lists of 16-bit numbers (channels, connectors, slots, VM numbers, password
// digits, preset outputs) and of 32-bit network addresses. Only valid during
// the call; a builder copies what it keeps.
using ZCFNumbers = std::span<const std::uint16_t>;
using ZCFAddresses = std::span<const std::uint32_t>;

// Flag bit position (a code of symbol table 7) -> 16-bit value, in bit order.
using ZCFMatrixFlags = std::map<std::int32_t, std::uint16_t>;

// How the connectors of a participant line spread over the channels of the
// channel block. OffsetSpanning has no mapping of its own: the shared mapping
// code refuses it.
enum class ZCFMappingClass : std::int32_t {
    Direct = 0,
    Spanning = 1,
    Sequential = 2,
    Offset = 3,
    OffsetSpanning = 4,
};

// "internal" or "external" before "topology".
enum class ZCFTopologyKind : std::int32_t {
    Internal = 0,
    External = 1,
};

// A symbol table: word -> code. Words compare byte by byte, so upper and lower
// case differ. Iteration is in word order.
using ZCFSymbolTable = std::map<std::string, std::int32_t, std::less<>>;

// The seam of the configuration file: one operation per statement of the file.
//
// The parser calls the operations while it reads a file, the file reporter
// while it walks a model, and the discovery walk for every device that
// answers. The core builder implements them by building model nodes; the file
// writer by writing each statement's text. A builder serves one file or one
// walk; the caller creates and destroys it.
//
// Directions (ConnectorDirection): 0 input, 1 output, 2 "channel" (both).
// Numbers named 8-bit or 16-bit are unsigned. Statements report nothing to
// their caller, except End(); a builder collects its own errors.
//
// Besides the operations, the class holds the eight symbol tables that turn a
// word of the file into a code (GetSymbolTable, Lookup). They are one set of
// constant data shared by every builder: nothing changes them.
class ZCFBuilder {
public:
    // The symbol tables by number.
    static constexpr int kNodeKindTable = 0;     // ZoCoreRootNode codes
    static constexpr int kSignalTypeTable = 1;   // ConnectorSignalType codes
    static constexpr int kKeyKindTable = 2;      // ZoCoreKeyClass codes
    static constexpr int kVMFlagTable = 3;       // bit positions of the VM flag set
    static constexpr int kFlowControlTable = 4;  // ZoCoreSerialFlow codes
    static constexpr int kSerialModeTable = 5;   // ZoCoreSerialMode codes
    static constexpr int kSerialFlagTable = 6;   // serial flag bits (128, 64)
    static constexpr int kMatrixFlagTable = 7;   // bit positions of a matrix's flag word
    static constexpr int kSymbolTableCount = 8;

    virtual ~ZCFBuilder();

    ZCFBuilder(const ZCFBuilder&) = delete;
    ZCFBuilder& operator=(const ZCFBuilder&) = delete;

    // The table of that number (0 to 7). Any other number raises a
    // ZCFParseError with ZCFParseError::kInvalidSymbolTable (not placed).
    static const ZCFSymbolTable& GetSymbolTable(int table);

    // The code of the word in that table. A word the table lacks raises a
    // ZCFParseError with ZCFParseError::kUndefinedSymbol, a bad table number
    // one with kInvalidSymbolTable (neither placed).
    static std::int32_t Lookup(std::string_view word, int table);

    // --- Statements, in this order ------------------------------------------

    // "declare" header of a device block (address: the device's network
    // address) or "define" header of a VM block (kind ZoCoreRootNode_VirtualMatrix,
    // address: the VM number).
    virtual void Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                         ZCFText description) = 0;
    // "password": index is the number written after "password" minus 1;
    // reserved is always 0.
    virtual void SetPassword(std::uint16_t index, ZCFNumbers digits, std::int32_t reserved) = 0;
    // "input slot size", "output slot size".
    virtual void SetInputSlotSize(std::uint16_t size) = 0;
    virtual void SetOutputSlotSize(std::uint16_t size) = 0;
    // "binding" to a node's network address.
    virtual void AddBinding(std::uint32_t target) = 0;
    // "serial port" and its lines.
    virtual void BeginSerialPort(std::uint8_t port) = 0;
    // "baud": the rate itself, 32 bits wide so that 115200 and above survive.
    virtual void SetBaud(std::uint32_t baud) = 0;
    virtual void SetControlClass(std::uint16_t controlClass) = 0;
    virtual void SetSerialMode(ZoCoreSerialMode mode) = 0;
    virtual void SetFlowControl(ZoCoreSerialFlow flow) = 0;
    // "set"/"clear" word "mode flag": a code of symbol table 6 (128 echo, 64 nostatus).
    virtual void SetSerialFlag(std::uint8_t flag) = 0;
    virtual void ClearSerialFlag(std::uint8_t flag) = 0;
    // Topologies. Only SetInternalTopology carries data; the others are
    // accepted and have no effect in the core builder and the writer.
    virtual void BeginSizedTopology(ZCFTopologyKind kind, std::uint16_t a, std::uint16_t b,
                                    std::uint16_t c, std::uint16_t d, std::uint16_t e) = 0;
    virtual void BeginTopology(ZCFTopologyKind kind) = 0;
    virtual void SetTopologyBase() = 0;
    // One pair of counts; replicate 0 means not replicated; expandable is 1
    // when "expandable" stands, else 0.
    virtual void SetInternalTopology(std::uint16_t first, std::uint16_t second,
                                     std::uint8_t replicate, std::uint8_t expandable) = 0;
    virtual void AddFrontLink(std::uint16_t a, std::uint16_t b) = 0;
    virtual void AddBackLink(std::uint16_t a, std::uint16_t b) = 0;
    // "serial number".
    virtual void SetSerialNumber(std::string_view text) = 0;
    // "io slot", "cpu slot", "center slot".
    virtual void SetIOSlot(std::uint16_t slot, std::uint16_t boardId) = 0;
    virtual void SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) = 0;
    virtual void SetCenterSlot(std::uint16_t slot, std::uint16_t boardId) = 0;
    // "source", "destination" or "level" "button": a code of symbol table 2
    // (the writer also takes 7 as source and 8 as destination).
    virtual void MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) = 0;
    // "monitor": index 0 means none.
    virtual void SetMonitor(ConnectorDirection direction, std::uint16_t index, std::uint16_t vm,
                            std::uint16_t channel) = 0;
    // "button" ... "binding" "=" ...
    virtual void BindButtonMacro(std::uint16_t button, std::uint16_t macro) = 0;
    virtual void BindButtonPreset(std::uint16_t button, std::uint16_t preset) = 0;
    virtual void BindButtonVMPreset(std::uint16_t button, std::uint16_t vm, std::uint8_t modifier,
                                    std::uint16_t preset) = 0;
    virtual void BindButtonNop(std::uint16_t button) = 0;
    virtual void BindButtonSwitch(ConnectorDirection direction, std::uint16_t button,
                                  std::uint16_t vm, std::uint8_t modifier,
                                  std::uint16_t channel) = 0;
    // "vm binding".
    virtual void SetVMBinding(std::uint16_t vm, std::uint8_t modifier) = 0;
    // "product type" of a device block; the enclosure form is called by the
    // reporter only.
    virtual void SetProductType(std::int32_t productType) = 0;
    virtual void SetEnclosureProductType(std::int32_t productType) = 0;
    // "display".
    virtual void SetDisplay(std::uint16_t value) = 0;
    // "input", "output", "channel" line of a VM, and the "join" forms.
    virtual void BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                              const ZCFText& name, const ZCFText& description) = 0;
    // The brace list of VM numbers that ends a "join" channel statement.
    virtual void EndChannel(ZCFNumbers vms) = 0;
    // "local preset" and its lines.
    virtual void BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) = 0;
    virtual void AddSwitch(std::uint16_t input, ZCFNumbers outputs) = 0;
    virtual void AddDisconnectInput(ZCFNumbers inputs) = 0;
    virtual void AddDisconnectOutput(ZCFNumbers outputs) = 0;
    // One channel's participant, as the reporter produces it.
    virtual void AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                                ConnectorDirection direction, ZCFNumbers connectors) = 0;
    // A participant line of a channel as the file holds it: connector
    // positions within a slot, slot numbers and how they spread over the
    // channel block. The shared mapping code turns it into AddParticipant calls.
    virtual void MapConnectors(std::uint32_t enclosure, ZCFNumbers connectors, ZCFNumbers slots,
                               ZCFMappingClass mapping) = 0;
    // "sub_vm".
    virtual void AddSubVM(std::uint16_t position, std::string_view vmName) = 0;
    // Partitions: accepted, no effect in the core builder and the writer.
    virtual void BeginPartition(std::uint8_t partition) = 0;
    virtual void AddPartitionInputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                                    std::uint16_t offset, ZCFNumbers indices) = 0;
    virtual void AddPartitionOutputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                                     std::uint16_t offset, ZCFNumbers indices) = 0;
    // "set" word "flag": a bit of symbol table 3, without nodes (reporter and
    // writer) or with a list of nodes (the parser).
    virtual void SetFlag(std::int32_t flagBit) = 0;
    virtual void SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) = 0;
    // "set" node "master priority".
    virtual void SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) = 0;
    // "matrix" with its flag lines.
    virtual void BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) = 0;
    // "end declare", "end define": true when the node is complete, false when
    // it is invalid or incomplete.
    [[nodiscard]] virtual bool End() = 0;
    // Signal-set entries of a VM: signal, enclosure by name or by address,
    // matrix number; or a signal alone.
    virtual void AddSignalSetOnNamedEnclosure(std::string_view signal, std::string_view enclosure,
                                              std::uint16_t matrix) = 0;
    virtual void AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                         std::uint16_t matrix) = 0;
    virtual void AddSignalSet(std::string_view signal) = 0;
    // "aggregate signal": accepted, no effect in the core builder and the writer.
    virtual void BeginAggregateSignal(std::string_view name, ZCFText description) = 0;
    virtual void AddAggregateComponent(std::string_view component) = 0;
    // "signal": a code of symbol table 1.
    virtual void DefineSignal(ConnectorSignalType type, std::string_view name,
                              ZCFText description) = 0;

protected:
    ZCFBuilder() = default;
};

}  // namespace qv
