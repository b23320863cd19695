#pragma once
// The answers and events of the product family (domain 1) that a session
// sends when the program plays a device. Every operation takes the
// requester's address and the request's transaction id (0 for an
// unsolicited report) first. Values are given in host order and written
// big-endian. Answers are kind 2, type 33; events are kind 1, type 33 with
// the status sub-header as their first payload bytes. Each answers the
// chain's result of the (last) send; a payload above a packet's room is
// refused as a whole with PktResult::SendOversized.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/PktResult.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {

using ZoValues = std::span<const std::uint16_t>;
using ZoBytes = std::span<const std::uint8_t>;

// The VM information record of answer 6.
inline constexpr std::size_t kZoMatrixInfoLength = 45;

class IQvNetZoEventRefinement {
public:
    virtual ~IQvNetZoEventRefinement() = default;

    virtual PktResult TxZoAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                 std::uint16_t statusNumber, std::uint32_t tid,
                                 ZoBytes payload) = 0;
    // Status byte class, 16-bit number, byte length, the payload; without a
    // payload the packet ends after its 16-byte header.
    virtual PktResult TxZoEvent(std::uint32_t destination, std::uint32_t tid,
                                std::uint8_t statusClass, std::uint16_t statusNumber,
                                ZoBytes payload) = 0;
    virtual PktResult TxZoAcknowledge(std::uint32_t destination, std::uint32_t tid) = 0;

    // Events.
    virtual PktResult TxInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                         std::uint16_t input, ZoValues outputs) = 0;  // (0, 8)
    // (0, 4): (value, 0xFFFF) for the first 17 values; the rest follow as an
    // unsolicited output-status answer.
    virtual PktResult TxOutputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                          ZoValues values) = 0;
    virtual PktResult TxAllInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                            ZoValues outputs) = 0;  // (0, 8) for input 0xFFFF
    virtual PktResult TxClearAllRoutesEvent(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxChangeToAllEvent(std::uint32_t destination, std::uint32_t tid,
                                         std::uint16_t value) = 0;  // (0, 28)
    virtual PktResult TxGainStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                        std::uint8_t side, std::uint16_t channel,
                                        std::uint16_t value) = 0;  // (0, 18)
    // (0, 29) in pieces of 16 (channel, value) pairs; the pieces after the
    // first only for an unsolicited report. Pairs: the shorter list's size.
    virtual PktResult TxGainStatusListEvent(std::uint32_t destination, std::uint32_t tid,
                                            std::uint8_t side, ZoValues channels,
                                            ZoValues values) = 0;

    // Answers of status class 0.
    // (0, 2): the 32-bit entries (node address << 8 | tag) and nothing
    // else; the entry count is the payload length / 4.
    virtual PktResult TxHeartbeatAnswer(std::uint32_t destination, std::uint32_t tid,
                                        std::span<const std::uint32_t> entries) = 0;
    // (0, 4) in pieces of 17 (first, second or 0xFFFF) pairs; the pieces
    // after the first only for an unsolicited report.
    virtual PktResult TxOutputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                           ZoValues first, ZoValues second) = 0;
    virtual PktResult TxSlaveStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::uint16_t a, std::uint16_t b) = 0;  // (0, 5)
    // (0, 6): a-e at 0-9, zeros at 10-13, f at 14, g at 16, h at 17, no name.
    virtual PktResult TxMatrixInfoFieldsAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                               std::uint16_t d, std::uint16_t e, std::uint16_t f,
                                               std::uint8_t g, std::uint32_t h) = 0;
    virtual PktResult TxMatrixInfoAnswer(
        std::uint32_t destination, std::uint32_t tid,
        std::span<const std::uint8_t, kZoMatrixInfoLength> record) = 0;  // (0, 6)
    virtual PktResult TxInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::uint16_t input, ZoValues outputs) = 0;  // (0, 8)
    virtual PktResult TxSlaveInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint16_t input,
                                               ZoValues outputs) = 0;  // (0, 9)
    virtual PktResult TxIOSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                      std::uint8_t kind, ZoValues values) = 0;  // (0, 10)
    virtual PktResult TxCenterSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::uint8_t kind, ZoValues values) = 0;  // (0, 12)
    virtual PktResult TxCPUSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint8_t kind, ZoValues values) = 0;  // (0, 11)
    virtual PktResult TxSlotsAnswer(std::uint32_t destination, std::uint32_t tid,
                                    std::uint16_t number, std::uint8_t kind, ZoValues values) = 0;
    virtual PktResult TxLinkTableAnswer(std::uint32_t destination, std::uint32_t tid,
                                        std::uint8_t kind, std::uint16_t start,
                                        ZoValues values) = 0;  // (0, 14)
    virtual PktResult TxBraidwayNodeStateAnswer(std::uint32_t destination, std::uint32_t tid,
                                                std::uint8_t a, std::uint8_t b, std::uint16_t c,
                                                std::uint16_t d, ZoValues values) = 0;  // (0, 15)
    virtual PktResult TxBraidwayMetricsAnswer(std::uint32_t destination, std::uint32_t tid,
                                              std::uint8_t kind,
                                              const QvNetBraidwayMetrics& metrics) = 0;  // (0, 16)
    // (0, 17): the text and its zero.
    virtual PktResult TxNamespaceElementAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint8_t selector, std::uint16_t index,
                                               std::uint16_t subindex, std::string_view text) = 0;
    virtual PktResult TxGainStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                         std::uint8_t side, std::uint16_t channel,
                                         std::uint16_t value) = 0;  // (0, 18)
    // (0, 19) and (0, 20): vm, channel, byte 0, count, values.
    virtual PktResult TxVMInputAnswer(std::uint32_t destination, std::uint32_t tid,
                                      std::uint16_t vm, std::uint16_t channel,
                                      ZoValues values) = 0;
    virtual PktResult TxVMOutputAnswer(std::uint32_t destination, std::uint32_t tid,
                                       std::uint16_t vm, std::uint16_t channel,
                                       ZoValues values) = 0;
    virtual PktResult TxSerialPortSettingsAnswer(
        std::uint32_t destination, std::uint32_t tid,
        const QvNetSerialPortSettings& settings) = 0;  // (0, 21)
    virtual PktResult TxAvailablePresetsAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint8_t kind, std::uint16_t start,
                                               ZoValues presets) = 0;  // (0, 22)
    // (0, 23): vm, preset, offset, count byte, a, the pairs.
    virtual PktResult TxLocalPresetAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::uint16_t vm, std::uint16_t preset,
                                          std::uint16_t offset, std::uint16_t a,
                                          std::span<const QvNetPresetPair> pairs) = 0;
    virtual PktResult TxReplicationAnswer(std::uint32_t destination, std::uint32_t tid,
                                          const QvNetReplication& replication) = 0;  // (0, 24)
    virtual PktResult TxClearAllRoutesAnswer(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxChangeToAllAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::uint16_t value) = 0;  // (0, 28)
    virtual PktResult TxGainStatusListAnswer(std::uint32_t destination, std::uint32_t tid,
                                             std::uint8_t side, ZoValues channels,
                                             ZoValues values) = 0;  // (0, 29)
    virtual PktResult TxSignalProcessingAnswer(std::uint32_t destination, std::uint32_t tid,
                                               std::uint8_t kind, std::uint16_t a,
                                               std::uint16_t b, std::uint16_t c,
                                               std::uint8_t shape,
                                               std::uint8_t value) = 0;  // (0, 36)
    // (0, 39): every piece of at most 60 bytes, numbered from 1, each
    // followed by a zero; bytes after a zero inside a piece go as zeros.
    virtual PktResult TxStringDataAnswer(std::uint32_t destination, std::uint32_t tid,
                                         std::uint8_t a, std::uint8_t b, std::uint16_t item,
                                         ZoBytes bytes) = 0;
    virtual PktResult TxOverrideVMFlagsAnswer(std::uint32_t destination, std::uint32_t tid,
                                              std::uint16_t flags) = 0;  // (0, 40)

    // Warnings (class 1).
    virtual PktResult TxNoSocketWarning(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxBadCableWarning(std::uint32_t destination, std::uint32_t tid,
                                        std::uint8_t a, std::uint16_t b, std::uint16_t c) = 0;
    virtual PktResult TxBadCableCountWarning(std::uint32_t destination, std::uint32_t tid,
                                             std::uint8_t a, std::uint16_t b) = 0;
    virtual PktResult TxObsoleteWarning(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxObsoleteWarning2(std::uint32_t destination, std::uint32_t tid) = 0;

    // Errors (class 2), without payload.
    virtual PktResult TxTimeoutError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxRequestFailedError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxBadPacketError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxInvalidNamespaceError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxResourceAllocatedError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxSyncTimeoutError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxTimeoutError2(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxBufferOverflowError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxConfigurationError(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxUnnamedElementError(std::uint32_t destination, std::uint32_t tid) = 0;

    // Requests a device makes: a unicast request code 0 of device class 0 to
    // the session's peer with the given transaction id. The destination must
    // be that peer (another is refused with PktResult::Dropped: a session
    // sends only to its peer); selector and element are not sent.
    virtual PktResult TxBindingsRequest(std::uint32_t destination, std::uint32_t tid,
                                        std::uint16_t element,
                                        std::span<const std::uint32_t> ids) = 0;
    virtual PktResult TxZoRequestFrom(std::uint32_t destination, std::uint32_t tid,
                                      std::uint16_t selector, std::uint16_t element,
                                      ZoBytes payload) = 0;
};

}  // namespace qv
