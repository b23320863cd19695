/*
 * Turns product-family calls into packets and hands arriving product-family packets to registered
 * handlers. Requests go to the destination given at construction, return a StatusWord and fill
 * output parameters; answers and events take destination and tid per call and return a PktResult.
 * The protected helpers send a request, check that the destination is of the right sort, node or
 * group, and wait for the reply. Arriving messages are split by domain: core ones go to the base
 * session, product-family ones to the event handler, the group handler or a decoder chosen by
 * device class. Those handlers and decoders are shared state under one mutex.
 */
#pragma once
// The session every device operation uses: a core session that also speaks
// the product-family protocol (domain 1). It sends the product-family
// requests (IQvNetZoRequestRefinement), takes the replies of both domains for
// its requests, and answers bad packets and failed requests in the
// product-family domain when the program plays a device.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <array>
#include <memory>
#include <mutex>

#include "net/IQvNetZoEventHandler.h"
#include "net/IQvNetZoEventRefinement.h"
#include "net/IQvNetZoRequestHandler.h"
#include "net/IQvNetZoRequestRefinement.h"
#include "net/ByteCursor.h"
#include "net/QvNetSession.h"
#include "net/RequestPayload.h"

namespace qv {

// Places of product-family request decoders: device class 0, 1, and 64-81.
inline constexpr std::size_t kZoDecoderCount = 20;

// The mutex and the unique_ptr array make a session neither copyable nor movable, so pass it by
// pointer or reference. The two interfaces split the work: one holds the requests that wait for a
// device, the other the answers and events sent when the program is the device. Nearly the whole
// class is marked override, so a changed signature in an interface must be changed here too or the
// class no longer compiles.
class QvNetRavelleSession : public QvNetSession,
                            public IQvNetZoRequestRefinement,
                            public IQvNetZoEventRefinement {
protected:
    // Made through LiveSession<QvNetRavelleSession>.
    explicit QvNetRavelleSession(std::uint32_t destination, bool disabled = false,
                                 IQvNetSessionActivator* activator = nullptr,
                                 const SessionTiming& timing = {});

public:
    // Decoders held in ownedZoDecoders_ are destroyed with the members, after this destructor's
    // body and before the QvNetSession base, so the base they answer through still exists at that
    // moment. Decoders registered through SetZoDirectRequestDecoder and the handlers are raw
    // pointers and are not deleted; their owner must keep them alive for as long as they are
    // registered.
    ~QvNetRavelleSession() override;

    // Replies of the core domain as the core session takes them; those of the
    // product family the same way; other domains are ignored.
    void RxAcknowledge(const QvNetMessage& message, std::uint8_t statusClass,
                       std::uint16_t statusNumber, QvNetPayload payload) override;
    // Has the same parameters as RxAcknowledge. HandOnZoEvent takes them too, with an acknowledge
    // flag in addition, so one decoder can serve both kinds of reply and still tell the event
    // handler which kind came in.
    void RxAnswer(const QvNetMessage& message, std::uint8_t statusClass, std::uint16_t statusNumber,
                  QvNetPayload payload) override;

    // Requests to the program's node: the core domain as the core session
    // routes them; product-family ones to the decoder registered for their
    // device class (classes 0 and 1, and 64-81; a class of another place, as
    // 82, reaches the decoder of that place, which ignores it); without one
    // the core error (2, 6) answers the source.
    void RxRequest(const QvNetMessage& message, std::uint8_t requestCode, std::uint8_t deviceClass,
                   QvNetPayload payload) override;
    // Core queries as the core session takes them; product-family group
    // requests decoded for the group-request handler.
    void RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                        QvNetPayload payload) override;

    // Each answers whether a handler was set before.
    bool SetZoEventHandler(IQvNetZoEventHandler* handler);
    // This handler gets product-family group requests. Requests sent straight to the node take
    // another way, through the decoder of their device class, so a program that wants both must
    // also register or create a decoder for each class it serves.
    bool SetZoGroupRequestHandler(IQvNetZoRequestHandler* handler);
    // A decoder (not owned) for device class 0, 1 or 64-81; false for others.
    bool SetZoDirectRequestDecoder(IQvNetRxProtocol* decoder, std::uint8_t deviceClass);
    // A decoder owned by the session for that class, over this session's
    // answers and the handler: class 0 and 64-81 the requests any device
    // takes, class 1 the matrix requests. It replaces any decoder there.
    bool CreateZoDirectRequestDecoder(IQvNetZoRequestHandler* handler, std::uint8_t deviceClass);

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
    // Unlike TxVMCode24Request, whose values are const and go out with the request, values here is
    // writable and receives what the device reports; bytes is input in both. TxEqStatusARequest
    // and TxEqStatusBRequest take the same arguments without the second byte. The method is first
    // declared in this class, not in an interface, so callers need the session type to reach it.
    [[nodiscard]] virtual StatusWord TxEqStatusRequest(std::uint8_t kind, std::uint8_t second,
                                                       std::uint16_t item,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::span<std::uint16_t> values);

    // The core set-bindings request stays reachable beside the element one.
    using QvNetSession::TxSetBindingsRequest;

    // Virtual-matrix requests.
    [[nodiscard]] StatusWord TxRouteRequest(std::uint16_t input,
                                            std::span<const std::uint16_t> outputs) override;
    // Inputs and outputs are two separate read-only lists, where TxRouteRequest has one input for
    // a list of outputs. The signature does not tie the two lengths together, so the caller has to
    // build the lists to match.
    [[nodiscard]] StatusWord TxSwitchRequest(std::span<const std::uint16_t> inputs,
                                             std::span<const std::uint16_t> outputs) override;
    // The result comes back through input, while the return value tells whether the request
    // worked. Check the status before using input, since a failed request has no answer to fill it
    // from.
    [[nodiscard]] StatusWord TxOutputStatusRequest(std::uint16_t output,
                                                   std::uint16_t& input) override;
    // The caller supplies the storage: outputs names what to ask for and inputs receives the
    // result. No count comes back, so size inputs for the whole outputs list before the call.
    [[nodiscard]] StatusWord TxOutputListStatusRequest(std::span<const std::uint16_t> outputs,
                                                       std::span<std::uint16_t> inputs) override;
    // There is no count parameter, so the call does not say how many entries it wrote. Size the
    // table from the known number of outputs and give it starting values that can be told from
    // real inputs.
    [[nodiscard]] StatusWord TxAllOutputStatusRequest(std::span<std::uint16_t> inputs) override;
    // This form and the two after it return a vector, so the caller needs no guess at the length.
    // GetSystemAttribute below takes the same item and values with a selector byte in front, which
    // is where the three forms can differ.
    [[nodiscard]] StatusWord TxGetSystemAttribute0Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxGetSystemAttribute1Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxGetSystemAttribute2Request(
        std::uint16_t item, std::vector<std::uint16_t>& values) override;
    // Release below covers inputs and outputs with one signature and a bool that is true for
    // outputs. Mind that flag when changing either public form: both lists have the same type, so
    // a wrong flag compiles and releases the other side.
    [[nodiscard]] StatusWord TxReleaseInputsRequest(std::span<const std::uint16_t> inputs) override;
    [[nodiscard]] StatusWord TxReleaseOutputsRequest(
        std::span<const std::uint16_t> outputs) override;
    [[nodiscard]] StatusWord TxRecallPresetRequest(std::uint16_t preset) override;
    [[nodiscard]] StatusWord TxRecallLocalPresetsRequest(
        std::span<const std::uint16_t> presets) override;
    [[nodiscard]] StatusWord TxClearAllRoutesRequest() override;
    // Count tells how much of the table is filled, but there is no cursor to resume from.
    // GetInputStatusPage is the form with one: if a page stores outputs 5, 9 and 12, count becomes
    // 3 and firstOutput becomes 13, the place where the next page starts. The cursor follows the
    // last output number, not the number of entries, so adding count to it would ask again for
    // outputs already read.
    [[nodiscard]] StatusWord TxInputStatusRequest(std::uint16_t input,
                                                  std::span<std::uint16_t> outputs,
                                                  std::uint32_t& count) override;
    // One level, one side and one value go with the whole list of channels. Channels that need
    // different values need separate requests.
    [[nodiscard]] StatusWord TxSetVolumeRequest(std::span<const std::uint16_t> channels,
                                                std::uint8_t level, std::uint8_t side,
                                                std::uint16_t value) override;
    // Asks about a single channel and side and has no level parameter, unlike the set request, so
    // it does not mirror a TxSetVolumeRequest call argument for argument.
    [[nodiscard]] StatusWord TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                                std::uint16_t& value) override;
    [[nodiscard]] StatusWord TxRouteToAllRequest(std::uint16_t input) override;
    // The selector says which table of names is meant, and index and subindex pick the entry in
    // it. The two channel-name requests that follow have the same arguments without the selector.
    [[nodiscard]] StatusWord TxGetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                                   std::uint16_t subindex,
                                                   std::string& text) override;
    [[nodiscard]] StatusWord TxGetSourceChannelNameRequest(std::uint16_t index,
                                                           std::uint16_t subindex,
                                                           std::string& text) override;
    [[nodiscard]] StatusWord TxGetDestinationChannelNameRequest(std::uint16_t index,
                                                                std::uint16_t subindex,
                                                                std::string& text) override;
    // Presets is storage of the caller and count the number of entries filled, so entries from
    // count onward are not part of the result. The answering side, TxAvailablePresetsAnswer, also
    // carries a start value, so one packet need not hold the whole list.
    [[nodiscard]] StatusWord TxAvailablePresetsRequest(std::uint8_t kind,
                                                       std::span<std::uint16_t> presets,
                                                       std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxVMCode18Request(std::uint16_t value) override;
    [[nodiscard]] StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) override;
    // The A and B forms have the argument list of TxVMCode24Request without its second byte. Code
    // that has to choose that byte itself calls the longer form.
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
    // Length is the number of bytes that count in the buffer, not its capacity. A caller that
    // reuses a buffer must read no further than length, or it mixes in bytes of an earlier reply.
    [[nodiscard]] StatusWord TxBalanceStatusRequest(std::uint8_t kind, std::uint16_t item,
                                                    std::span<std::uint8_t> bytes,
                                                    std::uint32_t& length) override;
    // Flags is a non-const reference, so the caller's variable can change; keep a copy if the
    // earlier value is still needed. The device side replies through TxOverrideVMFlagsAnswer,
    // which carries a single 16-bit flags word.
    [[nodiscard]] StatusWord TxOverrideVMFlagsRequest(std::uint16_t a, std::uint16_t b,
                                                      std::uint16_t c, std::uint16_t d,
                                                      std::uint16_t& flags) override;
    [[nodiscard]] StatusWord TxUnsupported1Request() override;
    [[nodiscard]] StatusWord TxUnsupported2Request() override;

    // Requests to any device.
    [[nodiscard]] StatusWord TxSetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element,
        std::span<const std::uint8_t> record) override;
    // The forms ending in 1 and 0 have identical parameters, so exchanging them compiles without a
    // word. SetMonitorDestination below takes the same arguments with a kind byte in front.
    [[nodiscard]] StatusWord TxSetMonitorDestination1Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetMonitorDestination0Request(
        const QvNetMonitorDestination& destination, std::uint16_t element) override;
    // Declaring this name would by itself hide the core overload for callers that hold this class;
    // the using declaration above keeps both in one overload set. The element argument is what
    // selects this one. If the using line goes, core calls through this type stop compiling or
    // bind to this overload instead.
    [[nodiscard]] StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                                  std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                                   std::uint16_t element) override;
    // Both results are references while element, the input, stands last. The set request has the
    // same order of arguments, with vm and value as inputs.
    [[nodiscard]] StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                                   std::uint16_t element) override;
    [[nodiscard]] StatusWord TxSetFunctionalBindingRequest(
        std::uint8_t kind, std::uint16_t element, std::span<const std::uint8_t> rest) override;
    // This form and the 0 form after it share their parameters with SetVIBinding, which adds a
    // flag byte in front. First and second are both 16-bit, so the compiler does not notice when
    // they are swapped.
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
    // Record is output and is a vector, so it can take a reply of any length and stays valid
    // afterwards. RequestRecord is input sent along with the selector and element. Both are byte
    // sequences standing side by side, so check which is which when editing a call.
    [[nodiscard]] StatusWord TxGetElementBindingRequest(
        std::uint16_t selector, std::uint16_t element, std::vector<std::uint8_t>& record,
        std::span<const std::uint8_t> requestRecord) override;
    [[nodiscard]] StatusWord TxGetMonitorDestination1Request(
        std::uint16_t element, QvNetMonitorDestination& destination) override;
    [[nodiscard]] StatusWord TxGetMonitorDestination0Request(
        std::uint16_t element, QvNetMonitorDestination& destination) override;
    // The capacity is ids.size() and the number of ids stored is count. Element comes last here,
    // as in TxSetBindingsRequest, while the monitor-destination get requests above have it first.
    [[nodiscard]] StatusWord TxGetBindingsRequest(std::span<std::uint32_t> ids,
                                                  std::uint32_t& count,
                                                  std::uint16_t element) override;
    [[nodiscard]] StatusWord TxGetFunctionalBindingRequest(
        std::uint16_t element, QvNetFunctionalBinding& binding) override;
    // A string_view carries its own length and need not end in a zero byte, so code that writes
    // the text into a packet must go by size() and not treat data() as a C string.
    [[nodiscard]] StatusWord TxSetMonitorDisplayStringRequest(std::string_view text,
                                                              std::uint8_t a, std::uint8_t b,
                                                              std::uint16_t c, std::uint16_t d,
                                                              std::uint16_t e) override;
    [[nodiscard]] StatusWord TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) override;
    // Kind, item and sub together name the block, and TxReadDataBlockRequest takes the same three.
    // Reading back what was written therefore needs the same three values in the same order.
    [[nodiscard]] StatusWord TxWriteDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                     std::uint8_t sub,
                                                     std::span<const std::uint8_t> bytes) override;
    // Buffer is the room offered and length the number of bytes that were read. Compare length
    // with what was expected, since a block shorter than the buffer leaves the rest of it without
    // meaning.
    [[nodiscard]] StatusWord TxReadDataBlockRequest(std::uint8_t kind, std::uint16_t item,
                                                    std::uint8_t sub,
                                                    std::span<std::uint8_t> buffer,
                                                    std::uint32_t& length) override;
    [[nodiscard]] StatusWord TxSetReplicationLevelRequest(
        const QvNetReplication& replication) override;
    // Differs from the set request by a non-const reference: the structure is output here. What
    // the caller had in it should not be relied on after the call.
    [[nodiscard]] StatusWord TxGetReplicationLevelRequest(QvNetReplication& replication) override;
    [[nodiscard]] StatusWord TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                    std::uint16_t target) override;
    [[nodiscard]] StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                                         std::uint16_t& target) override;

    // Requests to matrix enclosures.
    [[nodiscard]] StatusWord TxSetVMAttributesRequest(const QvNetVMAttributes& attributes) override;
    // The source and destination forms have the same four arguments. TxDefineChannelRequest has
    // them too, with the request code in front, so the code is what separates the two sides on the
    // wire.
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
    // The selector names the link table to write. The four forms after it take just the values, so
    // at those calls the table is fixed by the method that is called.
    [[nodiscard]] StatusWord TxSetLinkTableRequest(std::uint8_t selector,
                                                   std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetFrontLinkTableRequest(
        std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetLinkTable2Request(std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetBackLinkTableRequest(
        std::span<const std::uint16_t> values) override;
    [[nodiscard]] StatusWord TxSetLinkTable3Request(std::span<const std::uint16_t> values) override;
    // Carries the pairs together with a name. TxDefineLargeLocalPresetRequest takes vm, preset and
    // pairs but no name; a preset defined that way gets its name by a separate request, such as
    // TxSetLocalPresetNameRequest.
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
    // The general form of codes 12, 13 and 14: those three methods take the same a, b and c, and
    // here the code is given by the caller. As a byte parameter it accepts other codes as well, so
    // the caller answers for passing one that takes three values.
    [[nodiscard]] StatusWord TxMatrixTripleRequest(std::uint8_t code, std::uint16_t a,
                                                   std::uint16_t b, std::uint16_t c) override;
    // Returns one stretch of the table beginning at start, with count the entries stored.
    // ReadLinkTable below does the paging into one table, so code that needs the whole table
    // should go through it and not repeat the loop.
    [[nodiscard]] StatusWord TxGetLinkTableRequest(std::uint8_t kind, std::uint16_t start,
                                                   std::span<std::uint16_t> values,
                                                   std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxGetBraidwayNodeStateRequest(
        std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint16_t d,
        std::vector<std::uint16_t>& values) override;
    [[nodiscard]] StatusWord TxGetBraidwayMetricsRequest(std::uint8_t kind,
                                                         QvNetBraidwayMetrics& metrics) override;
    // The three lists are const and are compared on the other side, while metrics is a non-const
    // reference that the call may update. Pass a copy if the caller's metrics must stay as they
    // were.
    [[nodiscard]] StatusWord TxVerifyBraidwayTablesRequest(
        QvNetBraidwayMetrics& metrics, std::span<const std::uint16_t> firstList,
        std::span<const std::uint16_t> secondList,
        std::span<const std::uint16_t> thirdTable) override;
    // The counterpart that fills tables: each of the two has its own count because their lengths
    // can differ. Keep each count next to its table in a call; both counts have the same type, and
    // so do both tables.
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
    // A single count covers two arrays, so both must have room for the entries: with space for 32
    // nodes and 16 tags, 16 is as far as the pair can be used. Entries at the same index belong
    // together.
    [[nodiscard]] StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes,
                                               std::span<std::uint8_t> tags,
                                               std::uint32_t& count) override;
    // The side byte chooses between source and destination definitions. The two forms after it
    // leave it out and are otherwise the same, including values as the caller's storage and count
    // as the number filled.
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
    // Count is in pairs, not bytes or single values. TxLocalPresetAnswer, which sends such a
    // definition, has an offset next to its pairs, so a packet can hold a part that does not begin
    // at the first pair.
    [[nodiscard]] StatusWord TxGetLocalPresetDefinitionRequest(std::uint16_t vm,
                                                               std::uint16_t preset,
                                                               std::span<QvNetPresetPair> pairs,
                                                               std::uint32_t& count) override;
    [[nodiscard]] StatusWord TxSetVMPartitionRequest(const QvNetPartitionSegment& segment) override;
    [[nodiscard]] StatusWord TxClearNamespaceRequest() override;
    [[nodiscard]] StatusWord TxClearLocalPresetsRequest() override;
    // Item is const and says what to read; the result goes into bytes. No length comes back, so
    // the span has to be sized for the item beforehand. The set request has the same shape with
    // const bytes.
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
    // Slot and address have the same meaning as in the set request. The number of bytes wanted is
    // the size of the span, and no length is returned to show a shorter read.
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
    // Like TxBadPacketAnswer this overrides the core session's answer, so core code that reports a
    // failed request through the virtual call sends the product-family status.
    // TxRequestFailedError and TxBadPacketError further down are separate methods with the same
    // arguments; the override is reached from the base session, they are not.
    PktResult TxRequestFailedAnswer(std::uint32_t destination, std::uint32_t tid) override;

    // Product-family answers and events.
    PktResult TxZoAnswer(std::uint32_t destination, std::uint8_t statusClass,
                         std::uint16_t statusNumber, std::uint32_t tid, ZoBytes payload) override;
    // The argument order differs from TxZoAnswer: tid comes second here and fourth there. All four
    // are integers, so a call in the wrong order compiles and is silently narrowed. Given in the
    // answer's order, class 0, number 35 and tid 70000 would arrive here as tid 0, class 35 and
    // number 70000 - 65536 = 4464.
    PktResult TxZoEvent(std::uint32_t destination, std::uint32_t tid, std::uint8_t statusClass,
                        std::uint16_t statusNumber, ZoBytes payload) override;
    PktResult TxZoAcknowledge(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxInputStatusEvent(std::uint32_t destination, std::uint32_t tid, std::uint16_t input,
                                 ZoValues outputs) override;
    PktResult TxOutputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                  ZoValues values) override;
    // Lists too long for one packet are what SendPieces is for. With 250 entries and 100 per
    // piece, an unsolicited report (tid 0) goes out as 100, 100 and 50 entries, while a reply to a
    // request with another tid holds just the first 100. Passing 0 or a real tid thus decides how
    // much of a long list is sent.
    PktResult TxAllInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                    ZoValues outputs) override;
    PktResult TxClearAllRoutesEvent(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxChangeToAllEvent(std::uint32_t destination, std::uint32_t tid,
                                 std::uint16_t value) override;
    PktResult TxGainStatusEvent(std::uint32_t destination, std::uint32_t tid, std::uint8_t side,
                                std::uint16_t channel, std::uint16_t value) override;
    // Channels and values are parallel lists: a value belongs to the channel at the same index, so
    // they should have equal length. Both have the type ZoValues, and swapping them compiles.
    PktResult TxGainStatusListEvent(std::uint32_t destination, std::uint32_t tid,
                                    std::uint8_t side, ZoValues channels,
                                    ZoValues values) override;
    // Entries are 32 bits wide here, while TxHearbeatRequest hands its caller a 16-bit node and an
    // 8-bit tag per entry. The two sides do not share a structure, so a change to the entry layout
    // has to be made in both.
    PktResult TxHeartbeatAnswer(std::uint32_t destination, std::uint32_t tid,
                                std::span<const std::uint32_t> entries) override;
    PktResult TxOutputStatusAnswer(std::uint32_t destination, std::uint32_t tid, ZoValues first,
                                   ZoValues second) override;
    PktResult TxSlaveStatusAnswer(std::uint32_t destination, std::uint32_t tid, std::uint16_t a,
                                  std::uint16_t b) override;
    // Takes the record as separate fields: six of 16 bits, one of 8 and one of 32, which is 12 + 1
    // + 4 = 17 bytes of values. Six neighbours of one type can be exchanged unnoticed, so check
    // their order with care.
    PktResult TxMatrixInfoFieldsAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                       std::uint16_t d, std::uint16_t e, std::uint16_t f,
                                       std::uint8_t g, std::uint32_t h) override;
    // The span has a fixed extent, so the length is part of the type. An array of another size is
    // rejected at compile time; a span of run-time length needs an explicit conversion, and its
    // size must then equal kZoMatrixInfoLength or the behaviour is undefined.
    PktResult TxMatrixInfoAnswer(std::uint32_t destination, std::uint32_t tid,
                                 std::span<const std::uint8_t, kZoMatrixInfoLength> record) override;
    PktResult TxInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                  std::uint16_t input, ZoValues outputs) override;
    PktResult TxSlaveInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint16_t input, ZoValues outputs) override;
    PktResult TxIOSlotsAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t kind,
                              ZoValues values) override;
    PktResult TxCenterSlotsAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t kind,
                                  ZoValues values) override;
    PktResult TxCPUSlotsAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t kind,
                               ZoValues values) override;
    // Has the arguments of the IO, center and CPU forms above plus the status number, which those
    // leave to the method name. A new slot answer can go through here with its own number.
    PktResult TxSlotsAnswer(std::uint32_t destination, std::uint32_t tid, std::uint16_t number,
                            std::uint8_t kind, ZoValues values) override;
    // Kind and start are sent with the values, so the requester can tell which table and which
    // stretch of it a page belongs to. They should repeat what the request asked for.
    PktResult TxLinkTableAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t kind,
                                std::uint16_t start, ZoValues values) override;
    PktResult TxBraidwayNodeStateAnswer(std::uint32_t destination, std::uint32_t tid,
                                        std::uint8_t a, std::uint8_t b, std::uint16_t c,
                                        std::uint16_t d, ZoValues values) override;
    PktResult TxBraidwayMetricsAnswer(std::uint32_t destination, std::uint32_t tid,
                                      std::uint8_t kind,
                                      const QvNetBraidwayMetrics& metrics) override;
    PktResult TxNamespaceElementAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint8_t selector, std::uint16_t index,
                                       std::uint16_t subindex, std::string_view text) override;
    PktResult TxGainStatusAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t side,
                                 std::uint16_t channel, std::uint16_t value) override;
    // SendVMChannel below builds the payload for numbers 19 and 20: vm, channel, a zero byte, the
    // count, then the values. The input and output answers share that layout, so a change to it
    // affects both.
    PktResult TxVMInputAnswer(std::uint32_t destination, std::uint32_t tid, std::uint16_t vm,
                              std::uint16_t channel, ZoValues values) override;
    PktResult TxVMOutputAnswer(std::uint32_t destination, std::uint32_t tid, std::uint16_t vm,
                               std::uint16_t channel, ZoValues values) override;
    PktResult TxSerialPortSettingsAnswer(std::uint32_t destination, std::uint32_t tid,
                                         const QvNetSerialPortSettings& settings) override;
    PktResult TxAvailablePresetsAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint8_t kind, std::uint16_t start,
                                       ZoValues presets) override;
    // Offset and a are both 16-bit and stand between preset and the pairs. Offset places the pairs
    // within the whole preset, so a part that starts at the beginning has offset 0.
    PktResult TxLocalPresetAnswer(std::uint32_t destination, std::uint32_t tid, std::uint16_t vm,
                                  std::uint16_t preset, std::uint16_t offset, std::uint16_t a,
                                  std::span<const QvNetPresetPair> pairs) override;
    PktResult TxReplicationAnswer(std::uint32_t destination, std::uint32_t tid,
                                  const QvNetReplication& replication) override;
    // The answer twin of TxClearAllRoutesEvent, with the same two arguments. Use this one to reply
    // to a request and the event to report a change; the parameter list gives no help in telling
    // them apart.
    PktResult TxClearAllRoutesAnswer(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxChangeToAllAnswer(std::uint32_t destination, std::uint32_t tid,
                                  std::uint16_t value) override;
    PktResult TxGainStatusListAnswer(std::uint32_t destination, std::uint32_t tid,
                                     std::uint8_t side, ZoValues channels,
                                     ZoValues values) override;
    PktResult TxSignalProcessingAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint8_t kind, std::uint16_t a, std::uint16_t b,
                                       std::uint16_t c, std::uint8_t shape,
                                       std::uint8_t value) override;
    PktResult TxStringDataAnswer(std::uint32_t destination, std::uint32_t tid, std::uint8_t a,
                                 std::uint8_t b, std::uint16_t item, ZoBytes bytes) override;
    PktResult TxOverrideVMFlagsAnswer(std::uint32_t destination, std::uint32_t tid,
                                      std::uint16_t flags) override;
    // Has no arguments beyond destination and tid, as is true of several statuses below. ZoStatus
    // is the sender for a status without payload; its order is destination, tid, class, number,
    // which is not the order of SendRavelleAnswer.
    PktResult TxNoSocketWarning(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBadCableWarning(std::uint32_t destination, std::uint32_t tid, std::uint8_t a,
                                std::uint16_t b, std::uint16_t c) override;
    // The shorter relative of TxBadCableWarning: it has a and b but no c. Being separate names and
    // not overloads, a dropped argument in a call gives a compile error and not the other warning.
    PktResult TxBadCableCountWarning(std::uint32_t destination, std::uint32_t tid, std::uint8_t a,
                                     std::uint16_t b) override;
    PktResult TxObsoleteWarning(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxObsoleteWarning2(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxTimeoutError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxRequestFailedError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBadPacketError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxInvalidNamespaceError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxResourceAllocatedError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxSyncTimeoutError(std::uint32_t destination, std::uint32_t tid) override;
    // Has exactly the parameters of TxTimeoutError, as TxObsoleteWarning2 has those of
    // TxObsoleteWarning. The name is the sole difference at the call, so take care which of the
    // pair is meant.
    PktResult TxTimeoutError2(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBufferOverflowError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxConfigurationError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxUnnamedElementError(std::uint32_t destination, std::uint32_t tid) override;
    PktResult TxBindingsRequest(std::uint32_t destination, std::uint32_t tid,
                                std::uint16_t element,
                                std::span<const std::uint32_t> ids) override;
    // A request, yet it takes destination and tid from the caller and returns a PktResult, unlike
    // the Tx...Request methods above that use the session's own destination and return a
    // StatusWord. There is no output parameter, so a reply does not come back through this call.
    // TxBindingsRequest has the same form.
    PktResult TxZoRequestFrom(std::uint32_t destination, std::uint32_t tid, std::uint16_t selector,
                              std::uint16_t element, ZoBytes payload) override;

protected:
    // A product-family request to the VM of a group destination (0xFF020001
    // for a node) and its waits. A payload that did not fit gives 0xFF028003.
    [[nodiscard]] StatusWord SendToVM(std::uint8_t code, const RequestPayload& payload);
    // The VM helpers are for a session whose destination is a group, and the device helpers for
    // one whose destination is a node; the wrong sort gives 0xFF020001 from either. An overfull
    // payload is reported at sending as 0xFF028003, so code that builds one must pass the returned
    // status on and not assume the request left.
    [[nodiscard]] StatusWord VMAcknowledged(std::uint8_t code, const RequestPayload& payload);
    [[nodiscard]] StatusWord VMAnswered(std::uint8_t code, std::uint16_t info,
                                        const RequestPayload& payload);
    // A product-family request of a device class to a node destination
    // (0xFF020001 for a group) and its waits.
    [[nodiscard]] StatusWord SendToDevice(std::uint8_t deviceClass, std::uint8_t code,
                                          const RequestPayload& payload);
    // DeviceClass and code are neighbouring bytes, so swapping them compiles and addresses another
    // class. This form is for requests that are just acknowledged; one that returns data needs
    // DeviceAnswered.
    [[nodiscard]] StatusWord DeviceAcknowledged(std::uint8_t deviceClass, std::uint8_t code,
                                                const RequestPayload& payload);
    [[nodiscard]] StatusWord DeviceAnswered(std::uint8_t deviceClass, std::uint8_t code,
                                            std::uint16_t info, const RequestPayload& payload);
    // A matrix request (class 1).
    [[nodiscard]] StatusWord MatrixAcknowledged(std::uint8_t code, const RequestPayload& payload);
    // Info is the number of the expected answer and is independent of the code: code 39 is
    // answered by (0, 35) and code 28 by (0, 25). It therefore has to be given with each request
    // and cannot be worked out from the code.
    [[nodiscard]] StatusWord MatrixAnswered(std::uint8_t code, std::uint16_t info,
                                            const RequestPayload& payload);
    // A product-family answer (type 33) to destination.
    PktResult SendRavelleAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                std::uint16_t statusNumber, std::uint32_t tid,
                                const PacketBuffer* payload);

private:
    // A status without payload of the product family.
    PktResult ZoStatus(std::uint32_t destination, std::uint32_t tid, std::uint8_t statusClass,
                       std::uint16_t statusNumber);
    // Lists in pieces: n entries per piece written by the writer; every piece
    // only for an unsolicited report (tid 0), else the first.
    PktResult SendPieces(std::uint32_t destination, std::uint32_t tid, bool event,
                         std::uint16_t statusNumber, std::size_t count, std::size_t perPiece,
                         const std::function<void(ByteWriter&, std::size_t, std::size_t)>& piece);
    // (0, 19) or (0, 20): vm, channel, byte 0, count, values.
    PktResult SendVMChannel(std::uint32_t destination, std::uint32_t tid, std::uint16_t number,
                            std::uint16_t vm, std::uint16_t channel, ZoValues values);
    // Decodes a product-family message for the event handler.
    void HandOnZoEvent(const QvNetMessage& message, bool acknowledge, std::uint8_t statusClass,
                       std::uint16_t statusNumber, QvNetPayload payload);

    // Mutable, so const methods can lock it too. A std::mutex is not recursive: a thread that
    // holds it and calls a setter that locks it again does not get further. Keep that in mind
    // before calling a handler or decoder with the lock held, since such code may come back into
    // this session.
    mutable std::mutex zoLock_;  // the handlers and decoders below
    // Null until SetZoEventHandler is called, so code that hands on events has to test it. The
    // session does not own the object.
    IQvNetZoEventHandler* zoEventHandler_ = nullptr;
    // Separate from the handler given to CreateZoDirectRequestDecoder: setting one does not set
    // the other, even though both have the same type.
    IQvNetZoRequestHandler* zoGroupHandler_ = nullptr;
    // The size comes from two single classes, 0 and 1, plus the range 64 to 81: 2 + (81 - 64 + 1)
    // = 20 places. The braces set the places to null, which stands for no decoder, the case
    // answered with (2, 6). Widening the range of classes means changing kZoDecoderCount and the
    // mapping from class to place together.
    std::array<IQvNetRxProtocol*, kZoDecoderCount> zoDecoders_{};
    // Holds the decoders made by CreateZoDirectRequestDecoder; zoDecoders_ refers to them by raw
    // pointer for dispatch. Replacing an entry destroys the old decoder, so the matching raw
    // pointer must be changed under the same lock, or it is left dangling. A place filled by
    // SetZoDirectRequestDecoder has its owner outside the session.
    std::array<std::unique_ptr<IQvNetRxProtocol>, kZoDecoderCount> ownedZoDecoders_;

    // A request to a VM that nobody answers: group destinations and
    // 0x00FFFFFF; values 0-63.
    [[nodiscard]] StatusWord SendUnanswered(std::uint8_t code, std::uint16_t value);
    // Record is returned as a span, a view that owns nothing, so it is valid just as long as the
    // storage behind it. Read or copy it at once, before another request on this session; the
    // public TxGetElementBindingRequest gives its caller a vector instead.
    [[nodiscard]] StatusWord ElementBindingAnswer(std::uint16_t selector, std::uint16_t element,
                                                  std::span<const std::uint8_t> requestRecord,
                                                  std::span<const std::uint8_t>& record);
    [[nodiscard]] StatusWord GetMonitorDestination(std::uint8_t kind, std::uint16_t element,
                                                   QvNetMonitorDestination& destination);
    // Kind is the first argument and element the last, while GetMonitorDestination has element in
    // the middle and its output last. The structure is const here and written there.
    [[nodiscard]] StatusWord SetMonitorDestination(std::uint8_t kind,
                                                   const QvNetMonitorDestination& destination,
                                                   std::uint16_t element);
    [[nodiscard]] StatusWord SetVIBinding(std::uint8_t flag, std::uint16_t element,
                                          std::uint16_t first, std::uint16_t second,
                                          std::uint8_t value);
    // Selector is a byte and item a 16-bit number; both accept a small constant, so exchanging
    // them compiles. The public forms 0, 1 and 2 expose item and values and leave the selector
    // out.
    [[nodiscard]] StatusWord GetSystemAttribute(std::uint8_t selector, std::uint16_t item,
                                                std::vector<std::uint16_t>& values);
    // The bool decides which side the channel numbers refer to: true for outputs, false for
    // inputs. The same number can exist on both sides, so a wrong flag may release an unrelated
    // route and still report success.
    [[nodiscard]] StatusWord Release(bool outputs, std::span<const std::uint16_t> channels);
    // Reads link table kind page by page into the table.
    [[nodiscard]] StatusWord ReadLinkTable(std::uint8_t kind, std::span<std::uint16_t> table,
                                           std::uint32_t& count);
};

}  // namespace qv
