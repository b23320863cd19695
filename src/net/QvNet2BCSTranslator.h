#pragma once
// The request handler of the BCS session: each virtual-matrix request that
// reaches a BCS link leaves as BCS command strings, lower case, written to the
// session's text side:
//
//   route               cl<level>i<input>o<outputs>t
//   output status       sl<level>o<output>t
//   input status        sl<level>i<input>t
//   release             dl<level>i<inputs>t   dl<level>o<outputs>t
//   clear all routes    dl<level>*t
//   route to all        cl<level>i<input>*t
//   recall presets      rl<level>p<presets>t   (local presets)
//   recall a preset     r<preset>t
//   set volume          cl<level>i<inputs>v<operation>t   (o for outputs)
//   get volume          sl<level>i<input>vt               (o for outputs)
//
// BCS numbers count from 1: every channel and preset is written as its
// device-network number + 1; lists are separated by ",". Volume operations:
// 0 "a" and 1 "r" with the signed value, 2 "s+", 3 "s-", 4 "m", 5 "u"; any
// other operation writes nothing.

#include <cstdint>
#include <string>

#include "foundation/CriticalSection.h"
#include "net/BCSZoInterfaces.h"
#include "net/IBCS.h"

namespace qv {

// The reply room each command string is written with.
inline constexpr std::size_t kBCSCommandReplyCapacity = 1028;

class QvNet2BCSTranslator final : public IBCSZoRequestHandler {
public:
    QvNet2BCSTranslator() = default;
    // Where command strings go (not owned); without one nothing is written.
    void SetFrameSide(IBCS* side);

    void OnRouteRequest(std::uint32_t level, std::uint32_t tid, std::uint16_t input,
                        ChannelList outputs) override;
    // One route per input: with one input it gets all outputs; otherwise the
    // inputs but the last are routed one to one to the outputs in order and
    // the last input gets the outputs left. Nothing is written for a request
    // without inputs or outputs, or with more inputs than outputs.
    void OnSwitchRequest(std::uint32_t level, std::uint32_t tid, ChannelList inputs,
                         ChannelList outputs) override;
    void OnOutputStatusRequest(std::uint32_t level, std::uint32_t tid,
                               std::uint16_t output) override;
    void OnOutputListStatusRequest(std::uint32_t level, std::uint32_t tid,
                                   ChannelList outputs) override;
    void OnAllOutputStatusRequest(std::uint32_t level, std::uint32_t tid,
                                  std::uint16_t count) override;
    void OnReleaseInputsRequest(std::uint32_t level, std::uint32_t tid,
                                ChannelList inputs) override;
    void OnReleaseOutputsRequest(std::uint32_t level, std::uint32_t tid,
                                 ChannelList outputs) override;
    void OnRecallLocalPresetsRequest(std::uint32_t level, std::uint32_t tid,
                                     ChannelList presets) override;
    void OnRouteToAllRequest(std::uint32_t level, std::uint32_t tid, std::uint16_t input) override;
    void OnSetInputVolumeRequest(std::uint32_t level, std::uint32_t tid, std::uint8_t operation,
                                 std::int16_t value, ChannelList inputs) override;
    void OnSetOutputVolumeRequest(std::uint32_t level, std::uint32_t tid, std::uint8_t operation,
                                  std::int16_t value, ChannelList outputs) override;
    void OnGetInputVolumeRequest(std::uint32_t level, std::uint32_t tid,
                                 std::uint16_t input) override;
    void OnGetOutputVolumeRequest(std::uint32_t level, std::uint32_t tid,
                                  std::uint16_t output) override;
    void OnClearAllRoutesRequest(std::uint32_t level, std::uint32_t tid) override;
    void OnInputStatusRequest(std::uint32_t level, std::uint32_t tid, std::uint16_t input,
                              std::uint16_t firstOutput) override;
    // The preset counts from 1 on the switcher as the channels do.
    void OnRecallPresetRequest(std::uint32_t destination, std::uint32_t tid,
                               std::uint16_t preset) override;

private:
    void Write(const std::string& command);
    void SetVolume(std::uint32_t level, char side, std::uint8_t operation, std::int16_t value,
                   ChannelList channels);

    mutable CriticalSection lock_;  // guards frameSide_
    IBCS* frameSide_ = nullptr;
};

// The text of a channel list, each number + 1, separated by ",".
std::string BCSChannelText(ChannelList channels);

}  // namespace qv
