#pragma once
// The session every device operation uses: a core session that also speaks
// the product-family protocol (domain 1). It sends the product-family
// requests (IQvNetZoRequestRefinement), takes the replies of both domains for
// its requests, and answers bad packets and failed requests in the
// product-family domain when the program plays a device.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/IQvNetZoRequestRefinement.h"
#include "net/QvNetSession.h"
#include "net/RequestPayload.h"

namespace qv {

class QvNetRavelleSession : public QvNetSession, public IQvNetZoRequestRefinement {
public:
    explicit QvNetRavelleSession(std::uint32_t destination, bool disabled = false,
                                 IQvNetSessionActivator* activator = nullptr,
                                 const SessionTiming& timing = {});
    ~QvNetRavelleSession() override;

    // Replies of the core domain as the core session takes them; those of the
    // product family the same way; other domains are ignored.
    void RxAcknowledge(const QvNetMessage& message, std::uint8_t statusClass,
                       std::uint16_t statusNumber, QvNetPayload payload) override;
    void RxAnswer(const QvNetMessage& message, std::uint8_t statusClass, std::uint16_t statusNumber,
                  QvNetPayload payload) override;

    // One page of the input status from the first output on: the outputs go
    // into the table (count ← outputs stored) and first ← the last one + 1.
    [[nodiscard]] virtual StatusWord GetInputStatusPage(std::uint16_t input,
                                                        std::span<std::uint16_t> outputs,
                                                        std::uint32_t& count,
                                                        std::uint16_t& firstOutput);
    // Code 39 (class 1), answer (0, 35) echoing the partition: its bytes.
    [[nodiscard]] virtual StatusWord GetPartitionList(std::uint16_t partition,
                                                      std::vector<std::uint8_t>& bytes);
    // Code 28 (class 1): partition, a, the direction, c; answer (0, 25)
    // echoing partition, a and the direction. Its bytes go into the buffer
    // (more than it holds: 0xFF020006, the buffer filled); length ← bytes
    // stored.
    [[nodiscard]] virtual StatusWord GetVMPartition(std::uint16_t partition, std::uint8_t a,
                                                    std::uint16_t c, bool direction,
                                                    QvNetPartitionRead& read,
                                                    std::span<std::uint8_t> bytes,
                                                    std::uint32_t& length);
    // Codes 24 and 25 with the second byte given.
    [[nodiscard]] virtual StatusWord TxVMCode24Request(std::uint8_t kind, std::uint8_t second,
                                                       std::uint16_t item,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::span<const std::uint16_t> values);
    [[nodiscard]] virtual StatusWord TxEqStatusRequest(std::uint8_t kind, std::uint8_t second,
                                                       std::uint16_t item,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::span<std::uint16_t> values);

    // The core set-bindings request stays reachable beside the element one.
    using QvNetSession::TxSetBindingsRequest;

    // Virtual-matrix requests.
    [[nodiscard]] StatusWord TxRouteRequest(std::uint16_t input,
                                            std::span<const std::uint16_t> outputs) override;
    [[nodiscard]] StatusWord TxSwitchRequest(std::span<const std::uint16_t> inputs,
                                             std::span<const std::uint16_t> outputs) override;
    [[nodiscard]] StatusWord TxOutputStatusRequest(std::uint16_t output,
                                                   std::uint16_t& input) override;
    [[nodiscard]] StatusWord TxOutputListStatusRequest(std::span<const std::uint16_t> outputs,
                                                       std::span<std::uint16_t> inputs) override;
    [[nodiscard]] StatusWord TxAllOutputStatusRequest(std::span<std::uint16_t> inputs) override;
    [[nodiscard]] StatusWord TxGetSystemAttribute0Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxGetSystemAttribute1Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxGetSystemAttribute2Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxReleaseInputsRequest(std::span<const std::uint16_t> inputs) override;
    [[nodiscard]] StatusWord TxReleaseOutputsRequest(
        std::span<const std::uint16_t> outputs) override;
    [[nodiscard]] StatusWord TxRecallPresetRequest(std::uint16_t preset) override;
    [[nodiscard]] StatusWord TxRecallLocalPresetsRequest(
        std::span<const std::uint16_t> presets) override;
    [[nodiscard]] StatusWord TxClearAllRoutesRequest() override;
    [[nodiscard]] StatusWord TxInputStatusRequest(std::uint16_t input,
                                                  std::span<std::uint16_t> outputs,
                                                  std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxSetVolumeRequest(std::span<const std::uint16_t> channels,
                                                std::uint8_t level, std::uint8_t side,
                                                std::uint16_t value) override;
    [[nodiscard]] StatusWord TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                                std::uint16_t& value) override;
    [[nodiscard]] StatusWord TxRouteToAllRequest(std::uint16_t input) override;
    [[nodiscard]] StatusWord TxGetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                                   std::uint16_t subindex,
                                                   std::string& text) override;
    [[nodiscard]] StatusWord TxGetSourceChannelNameRequest(std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string& text) override;
    [[nodiscard]] StatusWord TxGetDestinationChannelNameRequest(std::uint16_t index,
                                                                std::uint16_t subindex,
                                                                std::string& text) override;
    [[nodiscard]] StatusWord TxAvailablePresetsRequest(std::uint8_t kind,
                                                       std::span<std::uint16_t> presets,
                                                       std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxVMCode18Request(std::uint16_t value) override;
    [[nodiscard]] StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) override;
    [[nodiscard]] StatusWord TxVMCode24ARequest(std::uint8_t kind, std::uint16_t item,
                                                std::span<const std::uint8_t> bytes,
                                                std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxVMCode24BRequest(std::uint8_t kind, std::uint16_t item,
                                                std::span<const std::uint8_t> bytes,
                                                std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxEqStatusARequest(std::uint8_t kind, std::uint16_t item,
                                                std::span<const std::uint8_t> bytes,
                                                std::span<std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxEqStatusBRequest(std::uint8_t kind, std::uint16_t item,
                                                std::span<const std::uint8_t> bytes,
                                                std::span<std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxVMCode26Request(std::uint8_t a, std::uint8_t b, std::uint16_t item,
                                               std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] StatusWord TxBalanceStatusRequest(std::uint8_t kind, std::uint16_t item,
                                                    std::span<std::uint8_t> bytes,
                                                    std::uint32_t& length) override;
    [[nodiscard]] StatusWord TxOverrideVMFlagsRequest(std::uint16_t a, std::uint16_t b,
                                                      std::uint16_t c, std::uint16_t d,
                                                      std::uint16_t& flags) override;
    [[nodiscard]] StatusWord TxUnsupported1Request() override;
    [[nodiscard]] StatusWord TxUnsupported2Request() override;

    // Requests to any device.
    [[nodiscard]] StatusWord TxSetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element,
        std::span<const std::uint8_t> record) override;
    [[nodiscard]] StatusWord TxSetMonitorDestination1Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetMonitorDestination0Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                                  std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                                   std::uint16_t element) override;
    [[nodiscard]] StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                                   std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetFunctionalBindingRequest(
        std::uint8_t kind, std::uint16_t element, std::span<const std::uint8_t> rest) override;
    [[nodiscard]] StatusWord TxSetVIBinding1Request(std::uint16_t element, std::uint16_t first,
                                                    std::uint16_t second,
                                                    std::uint8_t value) override;
    [[nodiscard]] StatusWord TxSetVIBinding0Request(std::uint16_t element, std::uint16_t first,
                                                    std::uint16_t second,
                                                    std::uint8_t value) override;
    [[nodiscard]] StatusWord TxSetLocalPresetBindingRequest(std::uint16_t element,
                                                            std::uint16_t first,
                                                            std::uint16_t second) override;
    [[nodiscard]] StatusWord TxSetGlobalPresetBindingRequest(std::uint16_t element,
                                                             std::uint16_t preset) override;
    [[nodiscard]] StatusWord TxSetNoopBindingRequest(std::uint16_t element) override;
    [[nodiscard]] StatusWord TxGetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element, std::vector<std::uint8_t>& record,
        std::span<const std::uint8_t> requestRecord) override;
    [[nodiscard]] StatusWord TxGetMonitorDestination1Request(
        std::uint16_t element, QvNetMonitorDestination& destination) override;
    [[nodiscard]] StatusWord TxGetMonitorDestination0Request(
        std::uint16_t element, QvNetMonitorDestination& destination) override;
    [[nodiscard]] StatusWord TxGetBindingsRequest(std::span<std::uint32_t> ids,
                                                  std::uint32_t& count,
                                                  std::uint16_t element) override;
    [[nodiscard]] StatusWord TxGetFunctionalBindingRequest(
        std::uint16_t element, QvNetFunctionalBinding& binding) override;
    [[nodiscard]] StatusWord TxSetMonitorDisplayStringRequest(std::string_view text,
                                                              std::uint8_t a, std::uint8_t b,
                                                              std::uint16_t c, std::uint16_t d,
                                                              std::uint16_t e) override;
    [[nodiscard]] StatusWord TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) override;
    [[nodiscard]] StatusWord TxWriteDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                     std::uint8_t sub,
                                                     std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] StatusWord TxReadDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                    std::uint8_t sub,
                                                    std::span<std::uint8_t> buffer,
                                                    std::uint32_t& length) override;
    [[nodiscard]] StatusWord TxSetReplicationLevelRequest(
        const QvNetReplication& replication) override;
    [[nodiscard]] StatusWord TxGetReplicationLevelRequest(QvNetReplication& replication) override;
    [[nodiscard]] StatusWord TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                    std::uint16_t target) override;
    [[nodiscard]] StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                         std::uint16_t& target) override;

    // Requests to matrix enclosures.
    [[nodiscard]] StatusWord TxSetVMAttributesRequest(const QvNetVMAttributes& attributes) override;
    [[nodiscard]] StatusWord TxDefineSourceChannelRequest(std::uint16_t vm, std::uint16_t channel,
                                                          std::span<const std::uint16_t> values,
                                                          std::string_view name) override;
    [[nodiscard]] StatusWord TxDefineDestinationChannelRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<const std::uint16_t> values,
        std::string_view name) override;
    [[nodiscard]] StatusWord TxDefineChannelRequest(std::uint8_t code, std::uint16_t vm,
                                                    std::uint16_t channel,
                                                    std::span<const std::uint16_t> values,
                                                    std::string_view name) override;
    [[nodiscard]] StatusWord TxClearVMTablesRequest() override;
    [[nodiscard]] StatusWord TxConfigureSerialPortRequest(
        const QvNetSerialPortSettings& settings) override;
    [[nodiscard]] StatusWord TxClearLinkTableRequest() override;
    [[nodiscard]] StatusWord TxMatrixCode6Request() override;
    [[nodiscard]] StatusWord TxSetLinkTableRequest(std::uint8_t selector,
                                                   std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetFrontLinkTableRequest(
        std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetLinkTable2Request(std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetBackLinkTableRequest(
        std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetLinkTable3Request(std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxDefineLocalPresetRequest(std::uint16_t vm, std::uint16_t preset,
                                                        std::span<const QvNetPresetPair> pairs,
                                                        std::string_view name) override;
    [[nodiscard]] StatusWord TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                                std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxMatrixCode10Request() override;
    [[nodiscard]] StatusWord TxMatrixCode11Request() override;
    [[nodiscard]] StatusWord TxMatrixCode12Request(std::uint16_t a, std::uint16_t b,
                                                   std::uint16_t c) override;
    [[nodiscard]] StatusWord TxMatrixCode13Request(std::uint16_t a, std::uint16_t b,
                                                   std::uint16_t c) override;
    [[nodiscard]] StatusWord TxMatrixCode14Request(std::uint16_t a, std::uint16_t b,
                                                   std::uint16_t c) override;
    [[nodiscard]] StatusWord TxMatrixTripleRequest(std::uint8_t code, std::uint16_t a,
                                                   std::uint16_t b, std::uint16_t c) override;
    [[nodiscard]] StatusWord TxGetLinkTableRequest(std::uint8_t kind, std::uint16_t start,
                                                   std::span<std::uint16_t> values,
                                                   std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxGetBraidwayNodeStateRequest(
        std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
        std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxGetBraidwayMetricsRequest(std::uint8_t kind,
                                                         QvNetBraidwayMetrics& metrics) override;
    [[nodiscard]] StatusWord TxVerifyBraidwayTablesRequest(
        QvNetBraidwayMetrics& metrics, std::span<const std::uint16_t> firstList,
        std::span<const std::uint16_t> secondList,
        std::span<const std::uint16_t> thirdTable) override;
    [[nodiscard]] StatusWord TxReadBraidwayTablesRequest(QvNetBraidwayMetrics& metrics,
                                                         std::span<std::uint16_t> firstTable,
                                                         std::uint32_t& firstCount,
                                                         std::span<std::uint16_t> secondTable,
                                                         std::uint32_t& secondCount) override;
    [[nodiscard]] StatusWord TxSetMatrixDimensionsRequest(std::uint16_t a, std::uint16_t b,
                                                          std::uint16_t c) override;
    [[nodiscard]] StatusWord TxDefineLargeLocalPresetRequest(
        std::uint16_t vm, std::uint16_t preset, std::span<const QvNetPresetPair> pairs) override;
    [[nodiscard]] StatusWord TxSetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                                   std::uint16_t subindex,
                                                   std::string_view text) override;
    [[nodiscard]] StatusWord TxSetSourceChannelNameRequest(std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string_view text) override;
    [[nodiscard]] StatusWord TxSetDestinationChannelNameRequest(std::uint16_t index,
                                                                std::uint16_t subindex,
                                                                std::string_view text) override;
    [[nodiscard]] StatusWord TxSetLocalPresetNameRequest(std::uint16_t index,
                                                         std::uint16_t subindex,
                                                         std::string_view text) override;
    [[nodiscard]] StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes,
                                               std::span<std::uint8_t> tags,
                                               std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxGetChannelDefinitionRequest(std::uint8_t side, std::uint16_t vm,
                                                           std::uint16_t channel,
                                                           std::span<std::uint16_t> values,
                                                           std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxGetSourceChannelDefinitionRequest(std::uint16_t vm,
                                                                 std::uint16_t channel,
                                                                 std::span<std::uint16_t> values,
                                                                 std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxGetDestinationChannelDefinitionRequest(
        std::uint16_t vm, std::uint16_t channel, std::span<std::uint16_t> values,
        std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxGetSerialPortSettingsRequest(
        std::uint8_t port, QvNetSerialPortSettings& settings) override;
    [[nodiscard]] StatusWord TxGetLocalPresetDefinitionRequest(std::uint16_t vm,
                                                               std::uint16_t preset,
                                                               std::span<QvNetPresetPair> pairs,
                                                               std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxSetVMPartitionRequest(const QvNetPartitionSegment& segment) override;
    [[nodiscard]] StatusWord TxClearNamespaceRequest() override;
    [[nodiscard]] StatusWord TxClearLocalPresetsRequest() override;
    [[nodiscard]] StatusWord TxGetSignalProcessingRequest(const QvNetSignalProcessingItem& item,
                                                          std::span<std::uint8_t> bytes) override;
    [[nodiscard]] StatusWord TxSetSignalProcessingRequest(
        const QvNetSignalProcessingItem& item, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] StatusWord TxSetMatrixFlagsRequest(std::uint8_t matrix,
                                                     std::uint32_t flags) override;
    [[nodiscard]] StatusWord TxGetMatrixFlagsRequest(std::uint8_t matrix,
                                                     std::uint32_t& flags) override;
    [[nodiscard]] StatusWord TxSetSlotEepromRequest(std::uint8_t slot, std::uint16_t address,
                                                    std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] StatusWord TxGetSlotEepromRequest(std::uint8_t slot, std::uint16_t address,
                                                    std::span<std::uint8_t> bytes) override;
    [[nodiscard]] StatusWord TxMatrixCode37Request(std::uint8_t value) override;
    [[nodiscard]] StatusWord TxGetAspiConversionFactorRequest(std::uint8_t& factor) override;
    [[nodiscard]] StatusWord TxGetStringDataRequest(std::uint8_t a, std::uint8_t b,
                                                    std::uint16_t item,
                                                    std::span<std::uint8_t> buffer,
                                                    std::uint32_t& length) override;
    [[nodiscard]] StatusWord TxSetDynamicDiscoveryRequest(std::uint8_t a, std::uint8_t b,
                                                          std::uint16_t item,
                                                          std::string_view text) override;
    [[nodiscard]] StatusWord TxSetFragmentationReportingRequest(bool on) override;

    // Product-family answers: (2, 5) and (2, 2) without payload.
    PktResult TxBadPacketAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxRequestFailedAnswer(std::uint32_t destination, std::uint32_t tid) override;

protected:
    // A product-family request to the VM of a group destination (0xFF020001
    // for a node) and its waits. A payload that did not fit gives 0xFF028003.
    [[nodiscard]] StatusWord SendToVM(std::uint8_t code, const RequestPayload& payload);
    [[nodiscard]] StatusWord VMAcknowledged(std::uint8_t code, const RequestPayload& payload);
    [[nodiscard]] StatusWord VMAnswered(std::uint8_t code, std::uint16_t info,
                                        const RequestPayload& payload);
    // A product-family request of a device class to a node destination
    // (0xFF020001 for a group) and its waits.
    [[nodiscard]] StatusWord SendToDevice(std::uint8_t deviceClass, std::uint8_t code,
                                          const RequestPayload& payload);
    [[nodiscard]] StatusWord DeviceAcknowledged(std::uint8_t deviceClass, std::uint8_t code,
                                                const RequestPayload& payload);
    [[nodiscard]] StatusWord DeviceAnswered(std::uint8_t deviceClass, std::uint8_t code,
                                            std::uint16_t info, const RequestPayload& payload);
    // A matrix request (class 1).
    [[nodiscard]] StatusWord MatrixAcknowledged(std::uint8_t code, const RequestPayload& payload);
    [[nodiscard]] StatusWord MatrixAnswered(std::uint8_t code, std::uint16_t info,
                                            const RequestPayload& payload);
    // A product-family answer (type 33) to destination.
    PktResult SendRavelleAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                std::uint16_t statusNumber, std::uint32_t tid,
                                const PacketBuffer* payload);

private:
    // A request to a VM that nobody answers: group destinations and
    // 0x00FFFFFF; values 0-63.
    [[nodiscard]] StatusWord SendUnanswered(std::uint8_t code, std::uint16_t value);
    [[nodiscard]] StatusWord ElementBindingAnswer(std::uint16_t selector, std::uint16_t element,
                                                  std::span<const std::uint8_t> requestRecord,
                                                  std::span<const std::uint8_t>& record);
    [[nodiscard]] StatusWord GetMonitorDestination(std::uint8_t kind, std::uint16_t element,
                                                   QvNetMonitorDestination& destination);
    [[nodiscard]] StatusWord SetMonitorDestination(std::uint8_t kind,
                                                   const QvNetMonitorDestination& destination,
                                                   std::uint16_t element);
    [[nodiscard]] StatusWord SetVIBinding(std::uint8_t flag, std::uint16_t element,
                                          std::uint16_t first, std::uint16_t second,
                                          std::uint8_t value);
    [[nodiscard]] StatusWord GetSystemAttribute(std::uint8_t selector, std::uint16_t item,
                                                std::vector<std::uint16_t>& values);
    [[nodiscard]] StatusWord Release(bool outputs, std::span<const std::uint16_t> channels);
    // Reads link table kind page by page into the table.
    [[nodiscard]] StatusWord ReadLinkTable(std::uint8_t kind, std::span<std::uint16_t> table,
                                           std::uint32_t& count);
};

}  // namespace qv
