#pragma once
// The part of the product-family protocol (domain 1) that a BCS switcher
// plays: the virtual-matrix requests it takes, the answers and events it
// gives, and the requests that BCS command text becomes. Channel and preset
// numbers count from 0; the first argument of every request operation is
// the virtual matrix number (the low 16 bits of the request's destination,
// which BCS calls the level), for the recall of a preset the whole
// destination address.

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/StatusWord.h"
#include "net/PktResult.h"

namespace qv {

using ChannelList = std::span<const std::uint16_t>;

// Virtual-matrix requests as a device takes them. Every operation does
// nothing unless overridden.
class IBCSZoRequestHandler {
public:
    virtual ~IBCSZoRequestHandler() = default;
    virtual void OnRouteRequest(std::uint32_t /*level*/, std::uint32_t /*tid*/,
                                std::uint16_t /*input*/, ChannelList /*outputs*/) {}
    // Group code 0.
    virtual void OnSwitchRequest(std::uint32_t, std::uint32_t, ChannelList /*inputs*/,
                                 ChannelList /*outputs*/) {}
    virtual void OnOutputStatusRequest(std::uint32_t, std::uint32_t, std::uint16_t /*output*/) {}
    // Group code 1.
    virtual void OnOutputListStatusRequest(std::uint32_t, std::uint32_t, ChannelList /*outputs*/) {}
    virtual void OnAllOutputStatusRequest(std::uint32_t, std::uint32_t, std::uint16_t /*count*/) {}
    // Group code 2.
    virtual void OnReleaseInputsRequest(std::uint32_t, std::uint32_t, ChannelList /*inputs*/) {}
    virtual void OnReleaseOutputsRequest(std::uint32_t, std::uint32_t, ChannelList /*outputs*/) {}
    // Group code 4.
    virtual void OnRecallLocalPresetsRequest(std::uint32_t, std::uint32_t, ChannelList /*presets*/) {
    }
    // Group code 14.
    virtual void OnRouteToAllRequest(std::uint32_t, std::uint32_t, std::uint16_t /*input*/) {}
    // Group code 12: the operation byte, the value and the channels.
    virtual void OnSetInputVolumeRequest(std::uint32_t, std::uint32_t, std::uint8_t /*operation*/,
                                         std::int16_t /*value*/, ChannelList /*inputs*/) {}
    virtual void OnSetOutputVolumeRequest(std::uint32_t, std::uint32_t, std::uint8_t /*operation*/,
                                          std::int16_t /*value*/, ChannelList /*outputs*/) {}
    // Group code 13.
    virtual void OnGetInputVolumeRequest(std::uint32_t, std::uint32_t, std::uint16_t /*input*/) {}
    virtual void OnGetOutputVolumeRequest(std::uint32_t, std::uint32_t, std::uint16_t /*output*/) {}
    // Group code 8.
    virtual void OnClearAllRoutesRequest(std::uint32_t, std::uint32_t) {}
    // Group code 10.
    virtual void OnInputStatusRequest(std::uint32_t, std::uint32_t, std::uint16_t /*input*/,
                                      std::uint16_t /*firstOutput*/) {}
    // Group code 3, with the whole destination address.
    virtual void OnRecallPresetRequest(std::uint32_t /*destination*/, std::uint32_t,
                                       std::uint16_t /*preset*/) {}
};

// Answers and events a device sends to a requester (domain 1, message type
// 33; the acknowledgement type 32). Each answers the chain's result of the
// send.
class IBCSZoAnswers {
public:
    virtual ~IBCSZoAnswers() = default;
    // An answer with the status and payload given.
    virtual PktResult TxZoAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                 std::uint16_t statusNumber, std::uint32_t tid,
                                 std::span<const std::uint8_t> payload) = 0;
    // An acknowledgement without payload.
    virtual PktResult TxZoAcknowledge(std::uint32_t destination, std::uint32_t tid) = 0;
    // (0, 8) event: the input and the outputs it feeds.
    virtual PktResult TxInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                         std::uint16_t input, ChannelList outputs) = 0;
    // (0, 4) event: (value, 0xFFFF) pairs for the first 17 values; the rest
    // follow as output-status answers.
    virtual PktResult TxOutputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                          ChannelList values) = 0;
    // (0, 8) event for no input (0xFFFF): the outputs released.
    virtual PktResult TxAllInputStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                            ChannelList outputs) = 0;
    virtual PktResult TxClearAllRoutesEvent(std::uint32_t destination, std::uint32_t tid) = 0;
    virtual PktResult TxChangeToAllEvent(std::uint32_t destination, std::uint32_t tid,
                                         std::uint16_t value) = 0;  // (0, 28)
    virtual PktResult TxGainStatusEvent(std::uint32_t destination, std::uint32_t tid,
                                        std::uint8_t side, std::uint16_t channel,
                                        std::uint16_t value) = 0;  // (0, 18)
    // (0, 8) answer.
    virtual PktResult TxInputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                          std::uint16_t input, ChannelList outputs) = 0;
    // (0, 4) answer: (first[i], second[i]) pairs, 0xFFFF where the second
    // list has no entry; in pieces of 17, the later pieces only for an
    // unsolicited report (transaction id 0).
    virtual PktResult TxOutputStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                           ChannelList first, ChannelList second) = 0;
    virtual PktResult TxGainStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                         std::uint8_t side, std::uint16_t channel,
                                         std::uint16_t value) = 0;  // (0, 18)
};

// The virtual-matrix requests that BCS command text becomes; each answers a
// status word (0xFF000000 on success).
class IBCSZoRequests {
public:
    virtual ~IBCSZoRequests() = default;
    [[nodiscard]] virtual StatusWord TxRouteRequest(std::uint16_t input, ChannelList outputs) = 0;
    [[nodiscard]] virtual StatusWord TxSwitchRequest(ChannelList inputs, ChannelList outputs) = 0;
    [[nodiscard]] virtual StatusWord TxOutputStatusRequest(std::uint16_t output,
                                                           std::uint16_t& input) = 0;
    // The outputs the input feeds, at most outputs.size() of them; count ←
    // how many.
    [[nodiscard]] virtual StatusWord TxInputStatusRequest(std::uint16_t input,
                                                          std::span<std::uint16_t> outputs,
                                                          std::size_t& count) = 0;
    [[nodiscard]] virtual StatusWord TxReleaseInputsRequest(ChannelList inputs) = 0;
    [[nodiscard]] virtual StatusWord TxReleaseOutputsRequest(ChannelList outputs) = 0;
    [[nodiscard]] virtual StatusWord TxRecallPresetRequest(std::uint16_t preset) = 0;
    [[nodiscard]] virtual StatusWord TxRecallLocalPresetsRequest(ChannelList presets) = 0;
    [[nodiscard]] virtual StatusWord TxClearAllRoutesRequest() = 0;
    // Side 0 inputs, 1 outputs.
    [[nodiscard]] virtual StatusWord TxSetVolumeRequest(ChannelList channels, std::uint8_t level,
                                                        std::uint8_t side, std::int16_t value) = 0;
    [[nodiscard]] virtual StatusWord TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                                        std::uint16_t& value) = 0;
    [[nodiscard]] virtual StatusWord TxRouteToAllRequest(std::uint16_t input) = 0;
};

}  // namespace qv
