#pragma once
// The product-family requests (domain 1, type 32), one operation each, in the
// order of the protocol's request table. Every operation answers a status
// word: 0xFF000000 on success, a session status (SessionStatus.h) or the
// status the device answered.
//
// Common rules:
// - Requests to a virtual matrix refuse a node destination, requests to a
//   device a group destination, with 0xFF020001.
// - Arguments are checked before anything is sent: too many items for one
//   packet give 0xFF028003, values out of range 0xFF020002. No packet is ever
//   cut: a payload that does not fit is refused whole.
// - Answers that echo what was asked are checked (0xFF028004 on a mismatch or
//   when fixed fields are missing). Lists are read as far as their count says
//   and the answer holds.
// - A caller's table (a span) is its capacity: nothing is written beyond it;
//   more entries than room give 0xFF020006 unless said otherwise, with the
//   table filled up to its capacity. Counts returned are entries stored.
// - Multi-packet writes stop at the first packet that fails, with its status.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StatusWord.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {

class IQvNetZoRequestRefinement {
public:
    virtual ~IQvNetZoRequestRefinement() = default;

    // --- Virtual-matrix requests (group requests) ---------------------------
    // Code 0: the input to the outputs, 31 outputs a request; acknowledged.
    [[nodiscard]] virtual StatusWord TxRouteRequest(std::uint16_t input,
                                                    std::span<const std::uint16_t> outputs) = 0;
    // Code 0: input count, output count, inputs, outputs (at most 32 together).
    [[nodiscard]] virtual StatusWord TxSwitchRequest(std::span<const std::uint16_t> inputs,
                                                     std::span<const std::uint16_t> outputs) = 0;
    // Code 1, answer (0, 4) echoing the output: the input routed to it.
    [[nodiscard]] virtual StatusWord TxOutputStatusRequest(std::uint16_t output,
                                                           std::uint16_t& input) = 0;
    // One output status after the other into inputs (at least as long as
    // outputs, else 0xFF020002); stops at the first failure.
    [[nodiscard]] virtual StatusWord TxOutputListStatusRequest(
        std::span<const std::uint16_t> outputs, std::span<std::uint16_t> inputs) = 0;
    // The status of outputs 0 to inputs.size() - 1.
    [[nodiscard]] virtual StatusWord TxAllOutputStatusRequest(std::span<std::uint16_t> inputs) = 0;
    // Code 21 with selector 0, 1 or 2, answer (0, 32) echoing selector and item.
    [[nodiscard]] virtual StatusWord TxGetSystemAttribute0Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) = 0;
    [[nodiscard]] virtual StatusWord TxGetSystemAttribute1Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) = 0;
    [[nodiscard]] virtual StatusWord TxGetSystemAttribute2Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) = 0;
    // Code 2: at most 32 channels.
    [[nodiscard]] virtual StatusWord TxReleaseInputsRequest(
        std::span<const std::uint16_t> inputs) = 0;
    [[nodiscard]] virtual StatusWord TxReleaseOutputsRequest(
        std::span<const std::uint16_t> outputs) = 0;
    // Code 3, unanswered: presets 0-63; the destination may also be 0x00FFFFFF.
    [[nodiscard]] virtual StatusWord TxRecallPresetRequest(std::uint16_t preset) = 0;
    // Code 4: at most 32 presets.
    [[nodiscard]] virtual StatusWord TxRecallLocalPresetsRequest(
        std::span<const std::uint16_t> presets) = 0;
    [[nodiscard]] virtual StatusWord TxClearAllRoutesRequest() = 0;
    // Code 10, answers (0, 8) in pages of 33 outputs: the outputs routed from
    // the input. count ← outputs stored.
    [[nodiscard]] virtual StatusWord TxInputStatusRequest(std::uint16_t input,
                                                          std::span<std::uint16_t> outputs,
                                                          std::uint32_t& count) = 0;
    // Code 12: level, side (0 inputs, 1 outputs), value and at most 33 channels.
    [[nodiscard]] virtual StatusWord TxSetVolumeRequest(std::span<const std::uint16_t> channels,
                                                        std::uint8_t level, std::uint8_t side,
                                                        std::uint16_t value) = 0;
    // Code 13, answer (0, 18) echoing side and channel.
    [[nodiscard]] virtual StatusWord TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                                        std::uint16_t& value) = 0;
    [[nodiscard]] virtual StatusWord TxRouteToAllRequest(std::uint16_t input) = 0;
    // Code 15 to a VM, code 21 (class 1) to a device; answer (0, 17): the text.
    [[nodiscard]] virtual StatusWord TxGetNamespaceRequest(std::uint8_t selector,
                                                           std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string& text) = 0;
    [[nodiscard]] virtual StatusWord TxGetSourceChannelNameRequest(std::uint16_t index,
                                                                   std::uint16_t subindex,
                                                                   std::string& text) = 0;
    [[nodiscard]] virtual StatusWord TxGetDestinationChannelNameRequest(std::uint16_t index,
                                                                        std::uint16_t subindex,
                                                                        std::string& text) = 0;
    // Code 16, answers (0, 22) page by page: the presets of the kind.
    [[nodiscard]] virtual StatusWord TxAvailablePresetsRequest(std::uint8_t kind,
                                                               std::span<std::uint16_t> presets,
                                                               std::uint32_t& count) = 0;
    // Code 18, unanswered: values 0-63; the destination may also be 0x00FFFFFF.
    [[nodiscard]] virtual StatusWord TxVMCode18Request(std::uint16_t value) = 0;
    // Code 6 to a VM, code 23 with the VM number (class 1) to a device;
    // answer (0, 6).
    [[nodiscard]] virtual StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) = 0;
    // Code 24: kind, 1 (A) or 0 (B), item, count, the bytes and as many values
    // (at most 22).
    [[nodiscard]] virtual StatusWord TxVMCode24ARequest(std::uint8_t kind, std::uint16_t item,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::span<const std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxVMCode24BRequest(std::uint8_t kind, std::uint16_t item,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::span<const std::uint16_t> values) = 0;
    // Code 25: kind, 1 (A) or 0 (B), item, count and the bytes (at most 30);
    // answer (0, 37) echoing them: as many values into values.
    [[nodiscard]] virtual StatusWord TxEqStatusARequest(std::uint8_t kind, std::uint16_t item,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::span<std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxEqStatusBRequest(std::uint8_t kind, std::uint16_t item,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::span<std::uint16_t> values) = 0;
    // Code 26: a, b, item, count and the bytes (at most 67).
    [[nodiscard]] virtual StatusWord TxVMCode26Request(std::uint8_t a, std::uint8_t b,
                                                       std::uint16_t item,
                                                       std::span<const std::uint8_t> bytes) = 0;
    // Code 27, answer (0, 38) echoing kind and item: its bytes; length ← their
    // number. More than the buffer holds: 0xFF028003, the buffer filled.
    [[nodiscard]] virtual StatusWord TxBalanceStatusRequest(std::uint8_t kind, std::uint16_t item,
                                                            std::span<std::uint8_t> bytes,
                                                            std::uint32_t& length) = 0;

    // --- Requests to any device ---------------------------------------------
    // Class 0 code 0: selector, element and the selector's record.
    [[nodiscard]] virtual StatusWord TxSetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element, std::span<const std::uint8_t> record) = 0;
    [[nodiscard]] virtual StatusWord TxSetMonitorDestination1Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) = 0;
    [[nodiscard]] virtual StatusWord TxSetMonitorDestination0Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) = 0;
    // Selector 1: the node ids, at most 16 (0xFF020002 beyond).
    [[nodiscard]] virtual StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                                          std::uint16_t element) = 0;
    [[nodiscard]] virtual StatusWord TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                                           std::uint16_t element) = 0;
    // Code 1, selector 2, answer (0, 26).
    [[nodiscard]] virtual StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                                           std::uint16_t element) = 0;
    // Selector 3: the function kind and its record.
    [[nodiscard]] virtual StatusWord TxSetFunctionalBindingRequest(
        std::uint8_t kind, std::uint16_t element, std::span<const std::uint8_t> rest) = 0;
    [[nodiscard]] virtual StatusWord TxSetVIBinding1Request(std::uint16_t element,
                                                            std::uint16_t first,
                                                            std::uint16_t second,
                                                            std::uint8_t value) = 0;
    [[nodiscard]] virtual StatusWord TxSetVIBinding0Request(std::uint16_t element,
                                                            std::uint16_t first,
                                                            std::uint16_t second,
                                                            std::uint8_t value) = 0;
    [[nodiscard]] virtual StatusWord TxSetLocalPresetBindingRequest(std::uint16_t element,
                                                                    std::uint16_t first,
                                                                    std::uint16_t second) = 0;
    [[nodiscard]] virtual StatusWord TxSetGlobalPresetBindingRequest(std::uint16_t element,
                                                                     std::uint16_t preset) = 0;
    [[nodiscard]] virtual StatusWord TxSetNoopBindingRequest(std::uint16_t element) = 0;
    // Class 0 code 1 with an optional request record, answer (0, 26) echoing
    // selector and element: the record that follows them.
    [[nodiscard]] virtual StatusWord TxGetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element, std::vector<std::uint8_t>& record,
        std::span<const std::uint8_t> requestRecord) = 0;
    // Selector 0 of kind 1 or 0 (the record's kind must match).
    [[nodiscard]] virtual StatusWord TxGetMonitorDestination1Request(
        std::uint16_t element, QvNetMonitorDestination& destination) = 0;
    [[nodiscard]] virtual StatusWord TxGetMonitorDestination0Request(
        std::uint16_t element, QvNetMonitorDestination& destination) = 0;
    // Selector 1: the node ids; count ← ids stored.
    [[nodiscard]] virtual StatusWord TxGetBindingsRequest(std::span<std::uint32_t> ids,
                                                          std::uint32_t& count,
                                                          std::uint16_t element) = 0;
    // Selector 3; a kind above 3 or a record too short for its kind gives
    // 0xFF028004.
    [[nodiscard]] virtual StatusWord TxGetFunctionalBindingRequest(
        std::uint16_t element, QvNetFunctionalBinding& binding) = 0;
    // Class 0 code 2: a, b, c, d, e and the text with its zero (at most 58
    // bytes together).
    [[nodiscard]] virtual StatusWord TxSetMonitorDisplayStringRequest(
        std::string_view text, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
        std::uint16_t e) = 0;
    [[nodiscard]] virtual StatusWord TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) = 0;
    // Class 0 code 4 in pieces of 62 bytes, each acknowledged.
    [[nodiscard]] virtual StatusWord TxWriteDataBlockRequest(
        std::uint8_t kind, std::uint16_t item, std::uint8_t sub,
        std::span<const std::uint8_t> bytes) = 0;
    // Class 0 code 5 with the first length bytes of the buffer (at most 67);
    // the pieces (0, 41) are then gathered into the buffer and length ← the
    // bytes stored.
    [[nodiscard]] virtual StatusWord TxReadDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                            std::uint8_t sub,
                                                            std::span<std::uint8_t> buffer,
                                                            std::uint32_t& length) = 0;

    // --- Requests to matrix enclosures (class 1) ----------------------------
    [[nodiscard]] virtual StatusWord TxSetVMAttributesRequest(
        const QvNetVMAttributes& attributes) = 0;
    // Codes 1 and 2: at most 32 values; a name that is not empty is then
    // written into the namespace under (vm, channel).
    [[nodiscard]] virtual StatusWord TxDefineSourceChannelRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<const std::uint16_t> values,
        std::string_view name) = 0;
    [[nodiscard]] virtual StatusWord TxDefineDestinationChannelRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<const std::uint16_t> values,
        std::string_view name) = 0;
    [[nodiscard]] virtual StatusWord TxDefineChannelRequest(std::uint8_t code, std::uint16_t vm,
                                                            std::uint16_t channel,
                                                            std::span<const std::uint16_t> values,
                                                            std::string_view name) = 0;
    [[nodiscard]] virtual StatusWord TxClearVMTablesRequest() = 0;
    [[nodiscard]] virtual StatusWord TxConfigureSerialPortRequest(
        const QvNetSerialPortSettings& settings) = 0;
    [[nodiscard]] virtual StatusWord TxClearLinkTableRequest() = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode6Request() = 0;
    // Code 7 in packets of 33 values with their offsets.
    [[nodiscard]] virtual StatusWord TxSetLinkTableRequest(
        std::uint8_t selector, std::span<const std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxSetFrontLinkTableRequest(
        std::span<const std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxSetLinkTable2Request(
        std::span<const std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxSetBackLinkTableRequest(
        std::span<const std::uint16_t> values) = 0;
    [[nodiscard]] virtual StatusWord TxSetLinkTable3Request(
        std::span<const std::uint16_t> values) = 0;
    // Code 8 up to 16 pairs, else code 19 in packets of 15; a name that is not
    // empty is then written into the namespace under (vm, preset).
    [[nodiscard]] virtual StatusWord TxDefineLocalPresetRequest(
        std::uint16_t vm, std::uint16_t preset, std::span<const QvNetPresetPair> pairs,
        std::string_view name) = 0;
    // Code 9, answer (0, 10 + kind): the slot's values; kind 0-2.
    [[nodiscard]] virtual StatusWord TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                                        std::vector<std::uint16_t>& values) = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode10Request() = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode11Request() = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode12Request(std::uint16_t a, std::uint16_t b,
                                                           std::uint16_t c) = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode13Request(std::uint16_t a, std::uint16_t b,
                                                           std::uint16_t c) = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode14Request(std::uint16_t a, std::uint16_t b,
                                                           std::uint16_t c) = 0;
    [[nodiscard]] virtual StatusWord TxMatrixTripleRequest(std::uint8_t code, std::uint16_t a,
                                                           std::uint16_t b, std::uint16_t c) = 0;
    // Code 15, answer (0, 14) echoing kind and start: one page of the table.
    [[nodiscard]] virtual StatusWord TxGetLinkTableRequest(std::uint8_t kind, std::uint16_t start,
                                                           std::span<std::uint16_t> values,
                                                           std::uint32_t& count) = 0;
    // Code 16, answer (0, 15) echoing a, b, c, d.
    [[nodiscard]] virtual StatusWord TxGetBraidwayNodeStateRequest(
        std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
        std::vector<std::uint16_t>& values) = 0;
    // Code 17, answer (0, 16) echoing the kind.
    [[nodiscard]] virtual StatusWord TxGetBraidwayMetricsRequest(
        std::uint8_t kind, QvNetBraidwayMetrics& metrics) = 0;
    // Metrics of kind 0; the node state of kind 0 at each of m1 entries of the
    // first list must count m3 values, of kind 1 at each of m3 entries of the
    // second list m2, of kind 2 at each of m2 rows of the third table m5. A
    // node state asked is (kind, 0, the entry's index, the entry). Lists
    // shorter than the metrics name give 0xFF020002; a count that differs
    // 0xFF028004.
    [[nodiscard]] virtual StatusWord TxVerifyBraidwayTablesRequest(
        QvNetBraidwayMetrics& metrics, std::span<const std::uint16_t> firstList,
        std::span<const std::uint16_t> secondList, std::span<const std::uint16_t> thirdTable) = 0;
    // Metrics of kind 0, then link tables 0 and 1 page by page into the two
    // tables; counts ← entries stored.
    [[nodiscard]] virtual StatusWord TxReadBraidwayTablesRequest(
        QvNetBraidwayMetrics& metrics, std::span<std::uint16_t> firstTable,
        std::uint32_t& firstCount, std::span<std::uint16_t> secondTable,
        std::uint32_t& secondCount) = 0;
    [[nodiscard]] virtual StatusWord TxSetMatrixDimensionsRequest(std::uint16_t a, std::uint16_t b,
                                                                  std::uint16_t c) = 0;
    // Code 19 in packets of 15 pairs with their offsets.
    [[nodiscard]] virtual StatusWord TxDefineLargeLocalPresetRequest(
        std::uint16_t vm, std::uint16_t preset, std::span<const QvNetPresetPair> pairs) = 0;
    // Code 20: selector, index, subindex and the text with its zero (at most
    // 65 characters).
    [[nodiscard]] virtual StatusWord TxSetNamespaceRequest(std::uint8_t selector,
                                                           std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string_view text) = 0;
    [[nodiscard]] virtual StatusWord TxSetSourceChannelNameRequest(std::uint16_t index,
                                                                   std::uint16_t subindex,
                                                                   std::string_view text) = 0;
    [[nodiscard]] virtual StatusWord TxSetDestinationChannelNameRequest(std::uint16_t index,
                                                                        std::uint16_t subindex,
                                                                        std::string_view text) = 0;
    [[nodiscard]] virtual StatusWord TxSetLocalPresetNameRequest(std::uint16_t index,
                                                                 std::uint16_t subindex,
                                                                 std::string_view text) = 0;
    // Code 22, answer (0, 2) of 32-bit entries: the low 16 bits of each
    // entry's node (bits 8-23) and its tag (bits 0-7); count ← entries. More
    // entries than room: 0xFF028003, count ← the entries the answer holds.
    [[nodiscard]] virtual StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes,
                                                       std::span<std::uint8_t> tags,
                                                       std::uint32_t& count) = 0;
    // Code 24, answer (0, 19) for side 0 or (0, 20) echoing vm and channel.
    // The table's size is the count expected: more values give 0xFF020006
    // (the table filled), fewer 0xFF020007; count ← values stored.
    [[nodiscard]] virtual StatusWord TxGetChannelDefinitionRequest(std::uint8_t side,
                                                                   std::uint16_t vm,
                                                                   std::uint16_t channel,
                                                                   std::span<std::uint16_t> values,
                                                                   std::uint32_t& count) = 0;
    [[nodiscard]] virtual StatusWord TxGetSourceChannelDefinitionRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<std::uint16_t> values,
        std::uint32_t& count) = 0;
    [[nodiscard]] virtual StatusWord TxGetDestinationChannelDefinitionRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<std::uint16_t> values,
        std::uint32_t& count) = 0;
    // Code 25, answer (0, 21) echoing the port.
    [[nodiscard]] virtual StatusWord TxGetSerialPortSettingsRequest(
        std::uint8_t port, QvNetSerialPortSettings& settings) = 0;
    // Code 26, answers (0, 23) page by page echoing vm and preset, until one
    // carries no pairs. A page that does not fit behind the pairs stored gives
    // 0xFF028003 and is not stored; count ← pairs stored.
    [[nodiscard]] virtual StatusWord TxGetLocalPresetDefinitionRequest(
        std::uint16_t vm, std::uint16_t preset, std::span<QvNetPresetPair> pairs,
        std::uint32_t& count) = 0;
    // Code 27: at most 60 bytes.
    [[nodiscard]] virtual StatusWord TxSetVMPartitionRequest(
        const QvNetPartitionSegment& segment) = 0;
    [[nodiscard]] virtual StatusWord TxClearNamespaceRequest() = 0;
    [[nodiscard]] virtual StatusWord TxClearLocalPresetsRequest() = 0;
    // Code 41, answer (0, 36) echoing the item: rows × columns bytes.
    [[nodiscard]] virtual StatusWord TxGetSignalProcessingRequest(
        const QvNetSignalProcessingItem& item, std::span<std::uint8_t> bytes) = 0;
    // Code 40: the item and rows × columns bytes (at most 63).
    [[nodiscard]] virtual StatusWord TxSetSignalProcessingRequest(
        const QvNetSignalProcessingItem& item, std::span<const std::uint8_t> bytes) = 0;
    [[nodiscard]] virtual StatusWord TxSetMatrixFlagsRequest(std::uint8_t matrix,
                                                             std::uint32_t flags) = 0;
    // Code 33, answer (0, 30) echoing 1 and the matrix.
    [[nodiscard]] virtual StatusWord TxGetMatrixFlagsRequest(std::uint8_t matrix,
                                                             std::uint32_t& flags) = 0;
    // Code 34: at most 64 bytes.
    [[nodiscard]] virtual StatusWord TxSetSlotEepromRequest(std::uint8_t slot,
                                                            std::uint16_t address,
                                                            std::span<const std::uint8_t> bytes) = 0;
    // Code 35 for bytes.size() bytes (at most 65), answer (0, 31) echoing
    // slot, address and length.
    [[nodiscard]] virtual StatusWord TxGetSlotEepromRequest(std::uint8_t slot,
                                                            std::uint16_t address,
                                                            std::span<std::uint8_t> bytes) = 0;
    [[nodiscard]] virtual StatusWord TxMatrixCode37Request(std::uint8_t value) = 0;
    [[nodiscard]] virtual StatusWord TxGetAspiConversionFactorRequest(std::uint8_t& factor) = 0;
    // Code 42, answers (0, 39) in pieces echoing a, b and item, gathered into
    // the buffer with a zero behind them (on its last byte when they fill
    // it); length ← bytes stored. Fewer than the buffer holds: 0xFF020007;
    // more: 0xFF020006.
    [[nodiscard]] virtual StatusWord TxGetStringDataRequest(std::uint8_t a, std::uint8_t b,
                                                            std::uint16_t item,
                                                            std::span<std::uint8_t> buffer,
                                                            std::uint32_t& length) = 0;
    // Code 43 in pieces of 56 bytes, each with its zero (at most 512 bytes).
    [[nodiscard]] virtual StatusWord TxSetDynamicDiscoveryRequest(std::uint8_t a, std::uint8_t b,
                                                                  std::uint16_t item,
                                                                  std::string_view text) = 0;
    [[nodiscard]] virtual StatusWord TxSetFragmentationReportingRequest(bool on) = 0;
    // Code 28 to a VM, answer (0, 40).
    [[nodiscard]] virtual StatusWord TxOverrideVMFlagsRequest(std::uint16_t a, std::uint16_t b,
                                                              std::uint16_t c, std::uint16_t d,
                                                              std::uint16_t& flags) = 0;
    // 0xFF020004 without sending.
    [[nodiscard]] virtual StatusWord TxUnsupported1Request() = 0;
    [[nodiscard]] virtual StatusWord TxUnsupported2Request() = 0;
    // Class 64 codes 0 and 1, answer (0, 24).
    [[nodiscard]] virtual StatusWord TxSetReplicationLevelRequest(
        const QvNetReplication& replication) = 0;
    [[nodiscard]] virtual StatusWord TxGetReplicationLevelRequest(QvNetReplication& replication) = 0;
    // Class 72 codes 0 and 1, answer (0, 13) echoing kind and key.
    [[nodiscard]] virtual StatusWord TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                            std::uint16_t target) = 0;
    [[nodiscard]] virtual StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind,
                                                                 std::uint16_t key,
                                                                 std::uint16_t& target) = 0;
};

}  // namespace qv
