#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "modelaccess/AbstractZoCoreBuilder.h"

namespace qv {

// A text the file writer refuses because its field cannot hold it as it
// stands (see ZCFExporter). Class 9, rating error; the text names the node.
class ZCFWriteError : public QvError {
public:
    explicit ZCFWriteError(const std::string& text);
    QV_ERROR_MOVE_TO_HEAP(ZCFWriteError)
};

// The configuration-file writer: every builder statement becomes its text,
// exactly as the parser reads it back. The file reporter drives it over a
// model (ZCFReporter); anything else that drives a builder can write a file
// with it.
//
// Block structure: a device or enclosure block starts with its "declare" line
// and ends with "end declare" and a blank line; a VM block starts with
// "define" and ends with a blank line, "end define" and a blank line. While
// an enclosure or VM block is open, a further Declare (a bound device that
// the enclosure reports as its child) writes nothing, nor do the device
// statements of that child (bindings, passwords, keys, monitors, ...), and
// the child's serial number is not taken for the enclosure's: the block's
// serial number is the first one reported after its header and before any
// nested header.
//
// Nodes are referred to by name, and only by names declared earlier in the
// same file (bindings, master priorities, sync nodes, participants,
// signal-set enclosures); a reference to an address not declared is left out.
//
// Every text is written exactly as it is given wherever its field can hold
// it, tabs, line feeds and other control bytes included, and the reader reads
// it back the same. What a field cannot hold raises ZCFWriteError, before any
// of that statement is written, and the reader refuses the same at the open:
// the quote that would close the field; in a single-quoted name (names,
// references to names) a line feed, a carriage return or a NUL byte; in a
// double-quoted text (labels, serial numbers) a carriage return right before
// a line feed, which reads as the line end alone.
//
// The text gathers in the writer and reaches the stream with Flush (and when
// the writer is destroyed); Discard drops what was not flushed, so that a
// refused save leaves nothing of itself in the stream.
class ZCFExporter : public AbstractZoCoreBuilder {
public:
    // Bound to the stream; nothing is written yet.
    explicit ZCFExporter(std::ostream& out);
    // Flushes what is pending.
    ~ZCFExporter() override;

    // "//  " (two slashes, two blanks), the text, a line end. A line feed or
    // carriage return in the text is refused (ZCFWriteError).
    void WriteComment(std::string_view text);

    // Moves the gathered text to the stream. Answers whether the stream is
    // good afterwards.
    bool Flush();
    // Drops the gathered text.
    void Discard() { buffer_.clear(); }
    // The gathered text that has not been flushed.
    const std::string& Pending() const { return buffer_; }
    // Hands the gathered text over instead of flushing it.
    std::string TakeText() { return std::exchange(buffer_, std::string()); }
    // True once a password statement was written: the file holds a secret.
    bool WrotePassword() const { return wrotePassword_; }

    // The name registered for an address by a device header; null when none.
    const std::string* FindNodeName(std::uint32_t address) const;

    // --- ZCFBuilder ---------------------------------------------------------------
    void Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                 ZCFText description) override;
    void SetPassword(std::uint16_t index, ZCFNumbers digits, std::int32_t reserved) override;
    void SetInputSlotSize(std::uint16_t size) override;
    void SetOutputSlotSize(std::uint16_t size) override;
    void AddBinding(std::uint32_t target) override;
    void BeginSerialPort(std::uint8_t port) override;
    void SetBaud(std::uint32_t baud) override;
    void SetControlClass(std::uint16_t controlClass) override;
    void SetSerialMode(ZoCoreSerialMode mode) override;
    void SetFlowControl(ZoCoreSerialFlow flow) override;
    void SetSerialFlag(std::uint8_t flag) override;
    void ClearSerialFlag(std::uint8_t flag) override;
    void BeginSizedTopology(ZCFTopologyKind kind, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                            std::uint16_t d, std::uint16_t e) override;
    void BeginTopology(ZCFTopologyKind kind) override;
    void SetTopologyBase() override;
    void SetInternalTopology(std::uint16_t first, std::uint16_t second, std::uint8_t replicate,
                             std::uint8_t expandable) override;
    void AddFrontLink(std::uint16_t a, std::uint16_t b) override;
    void AddBackLink(std::uint16_t a, std::uint16_t b) override;
    void SetSerialNumber(std::string_view text) override;
    void SetIOSlot(std::uint16_t slot, std::uint16_t boardId) override;
    void SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) override;
    void SetCenterSlot(std::uint16_t slot, std::uint16_t boardId) override;
    void MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) override;
    void SetMonitor(ConnectorDirection direction, std::uint16_t index, std::uint16_t vm,
                    std::uint16_t channel) override;
    void BindButtonMacro(std::uint16_t button, std::uint16_t macro) override;
    void BindButtonPreset(std::uint16_t button, std::uint16_t preset) override;
    void BindButtonVMPreset(std::uint16_t button, std::uint16_t vm, std::uint8_t modifier,
                            std::uint16_t preset) override;
    void BindButtonNop(std::uint16_t button) override;
    void BindButtonSwitch(ConnectorDirection direction, std::uint16_t button, std::uint16_t vm,
                          std::uint8_t modifier, std::uint16_t channel) override;
    void SetVMBinding(std::uint16_t vm, std::uint8_t modifier) override;
    void SetProductType(std::int32_t productType) override;
    void SetEnclosureProductType(std::int32_t productType) override;
    void SetDisplay(std::uint16_t value) override;
    void BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                      const ZCFText& name, const ZCFText& description) override;
    void EndChannel(ZCFNumbers vms) override;
    void BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) override;
    void AddSwitch(std::uint16_t input, ZCFNumbers outputs) override;
    void AddDisconnectInput(ZCFNumbers inputs) override;
    void AddDisconnectOutput(ZCFNumbers outputs) override;
    void AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                        ConnectorDirection direction, ZCFNumbers connectors) override;
    void AddSubVM(std::uint16_t position, std::string_view vmName) override;
    void BeginPartition(std::uint8_t partition) override;
    void AddPartitionInputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                            std::uint16_t offset, ZCFNumbers indices) override;
    void AddPartitionOutputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                             std::uint16_t offset, ZCFNumbers indices) override;
    void SetFlag(std::int32_t flagBit) override;
    void SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) override;
    void SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) override;
    void BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) override;
    [[nodiscard]] bool End() override;
    void AddSignalSetOnNamedEnclosure(std::string_view signal, std::string_view enclosure,
                                      std::uint16_t matrix) override;
    void AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                 std::uint16_t matrix) override;
    void AddSignalSet(std::string_view signal) override;
    void BeginAggregateSignal(std::string_view name, ZCFText description) override;
    void AddAggregateComponent(std::string_view component) override;
    void DefineSignal(ConnectorSignalType type, std::string_view name,
                      ZCFText description) override;

    // --- AbstractZoCoreBuilder ---------------------------------------------------
    std::uint16_t GetInputSlotSize(std::uint32_t enclosure) override;
    std::uint16_t GetOutputSlotSize(std::uint32_t enclosure) override;
    ConnectorDirection GetCurrentDirection() override { return channelDirection_; }
    const std::vector<std::uint16_t>& GetCurrentChannelNumbers() override {
        return channelNumbers_;
    }

    // The slot size the writer answers for every enclosure.
    static constexpr std::uint16_t kSlotSize = 16;

private:
    // The open block: the kind of its header (35 when none).
    static constexpr ZoCoreRootNode kNoBlock = ZoCoreRootNode_Signal;

    // Refuse a text that cannot stand in its field (ZCFWriteError naming the
    // node): quote is the field's quote, 0 for a comment line.
    void CheckName(std::string_view text, std::string_view node) const;
    void CheckLabel(ZCFText text, std::string_view node) const;
    void CheckQuoted(std::string_view text, char quote, const char* what,
                     std::string_view node) const;

    void Append(std::string_view text) {
        if (text.size() > buffer_.capacity() - buffer_.size()) Grow(text.size());
        buffer_.append(text);
    }
    void Append(char c) {
        if (buffer_.size() == buffer_.capacity()) Grow(1);
        buffer_.push_back(c);
    }
    // Makes room for more bytes: twice the capacity at least, and a large
    // buffer in huge pages.
    void Grow(std::size_t more);
    void AppendNumber(std::uint64_t value);
    void AppendSigned(std::int64_t value);
    void AppendHex(std::uint32_t value);
    // The number right-aligned in a field of the width.
    void AppendPadded(std::uint32_t value, std::size_t width);
    void AppendList(ZCFNumbers numbers);
    // " 'name' " and the label part "\"label\" " when the label is not empty.
    void AppendLabel(ZCFText description);
    void SlotLine(const char* head, std::uint16_t slot, std::uint16_t boardId);
    void SerialFlagLine(const char* head, std::uint8_t flag);
    void SignalSetEntry(std::string_view signal, std::string_view enclosure, std::uint16_t matrix);
    // The node being written, for refusals.
    std::string BlockNode() const;

    std::ostream& out_;
    std::string buffer_;
    ZoCoreRootNode currentKind_ = kNoBlock;
    bool insideBlock_ = false;
    bool serialPending_ = false;
    bool topologyWritten_ = false;
    bool signalSetPending_ = false;
    std::string blockName_;
    bool wrotePassword_ = false;
    std::map<std::uint32_t, std::string> nodeNames_;
    ConnectorDirection channelDirection_ = ConnectorDirection_None;
    std::vector<std::uint16_t> channelNumbers_;
};

}  // namespace qv
