/*
 * Writes each virtual-matrix request as BCS text and hands it to the text side set by
 * SetFrameSide. The request methods build their command from Number, Channel and BCSChannelText
 * and end in Write, the one place that touches the side; the list and switch requests break down
 * into several single commands. Nothing comes back to the caller: replies to the commands are not
 * read here.
 */
#include "net/QvNet2BCSTranslator.h"

#include <fmt/format.h>

#include <mutex>

#include "foundation/StateFiles.h"

namespace qv {
namespace {

// Written to the program's log when a preset is recalled.
constexpr const char* kRecallPresetTrace = "sending BCS string {}, actual presetID = {}";

std::string Number(std::uint32_t value) { return fmt::format("{}", value); }

// The sum is made in 32 bits, so channel 65535 is written as 65536 and does not wrap to 0.
std::string Channel(std::uint16_t channel) { return Number(std::uint32_t{channel} + 1); }

}  // namespace

// Channels 0, 4 and 9 give "1,5,10"; an empty list gives empty text, which is why the release,
// preset and volume requests return early on one.
std::string BCSChannelText(ChannelList channels) {
    std::string text;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i != 0) text += ',';
        text += Channel(channels[i]);
    }
    return text;
}

void QvNet2BCSTranslator::SetFrameSide(IBCS* side) {
    std::lock_guard guard(lock_);
    frameSide_ = side;
}

// The pointer is copied under the lock and used after it is released, so a slow write does not
// hold up SetFrameSide. A side that has just been replaced may therefore still get one command,
// and must live until that call is over.
void QvNet2BCSTranslator::Write(const std::string& command) {
    IBCS* side = nullptr;
    {
        std::lock_guard guard(lock_);
        side = frameSide_;
    }
    if (side == nullptr) return;
    std::string reply;  // not looked at
    (void)side->SendBCS(command, reply, kBCSCommandReplyCapacity);
}

void QvNet2BCSTranslator::OnRouteRequest(std::uint32_t level, std::uint32_t, std::uint16_t input,
                                         ChannelList outputs) {
    // The level is written as it is, without the + 1 of the channels: level 1, input 0 and outputs
    // 1 and 2 give "cl1i1o2,3t".
    Write("cl" + Number(level) + "i" + Channel(input) + "o" + BCSChannelText(outputs) + "t");
}

void QvNet2BCSTranslator::OnSwitchRequest(std::uint32_t level, std::uint32_t tid,
                                          ChannelList inputs, ChannelList outputs) {
    // Each input needs an output of its own: a request with more inputs than
    // outputs would route from beyond the output list.
    if (inputs.empty() || outputs.empty() || inputs.size() > outputs.size()) return;
    // Cannot wrap, as empty inputs have returned above. Inputs 0 and 1 with outputs 4, 5 and 6 on
    // level 1 give "cl1i1o5t", then "cl1i2o6,7t"; a single input skips the loop and takes the
    // whole output list.
    const std::size_t last = inputs.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        OnRouteRequest(level, tid, inputs[i], outputs.subspan(i, 1));
    }
    OnRouteRequest(level, tid, inputs[last], outputs.subspan(last));
}

void QvNet2BCSTranslator::OnOutputStatusRequest(std::uint32_t level, std::uint32_t,
                                                std::uint16_t output) {
    Write("sl" + Number(level) + "o" + Channel(output) + "t");
}

void QvNet2BCSTranslator::OnOutputListStatusRequest(std::uint32_t level, std::uint32_t tid,
                                                    ChannelList outputs) {
    for (const std::uint16_t output : outputs) OnOutputStatusRequest(level, tid, output);
}

void QvNet2BCSTranslator::OnAllOutputStatusRequest(std::uint32_t level, std::uint32_t tid,
                                                   std::uint16_t count) {
    // Writes one command per output from 0 to count - 1. The counter has the type of count, so it
    // reaches even 65535 without wrapping.
    for (std::uint16_t output = 0; output < count; ++output) {
        OnOutputStatusRequest(level, tid, output);
    }
}

void QvNet2BCSTranslator::OnReleaseInputsRequest(std::uint32_t level, std::uint32_t,
                                                 ChannelList inputs) {
    // An empty list would leave a command with no number after its "i".
    if (inputs.empty()) return;
    Write("dl" + Number(level) + "i" + BCSChannelText(inputs) + "t");
}

void QvNet2BCSTranslator::OnReleaseOutputsRequest(std::uint32_t level, std::uint32_t,
                                                  ChannelList outputs) {
    if (outputs.empty()) return;
    Write("dl" + Number(level) + "o" + BCSChannelText(outputs) + "t");
}

void QvNet2BCSTranslator::OnRecallLocalPresetsRequest(std::uint32_t level, std::uint32_t,
                                                      ChannelList presets) {
    if (presets.empty()) return;
    Write("rl" + Number(level) + "p" + BCSChannelText(presets) + "t");
}

void QvNet2BCSTranslator::OnRouteToAllRequest(std::uint32_t level, std::uint32_t,
                                              std::uint16_t input) {
    Write("cl" + Number(level) + "i" + Channel(input) + "*t");
}

// Shared by the input and output requests, which differ in the side letter alone. Operation 0 with
// value -10 for input 0 on level 1 gives "cl1i1va-10t"; the value is left out for operations 2 to
// 5.
void QvNet2BCSTranslator::SetVolume(std::uint32_t level, char side, std::uint8_t operation,
                                    std::int16_t value, ChannelList channels) {
    std::string text;
    switch (operation) {
        case 0:
            text = fmt::format("a{}", value);
            break;
        case 1:
            text = fmt::format("r{}", value);
            break;
        case 2:
            text = "s+";
            break;
        case 3:
            text = "s-";
            break;
        case 4:
            text = "m";
            break;
        case 5:
            text = "u";
            break;
        default:
            // Leaves before Write, so an unknown operation sends no half-built command.
            return;
    }
    if (channels.empty()) return;
    Write("cl" + Number(level) + side + BCSChannelText(channels) + "v" + text + "t");
}

void QvNet2BCSTranslator::OnSetInputVolumeRequest(std::uint32_t level, std::uint32_t,
                                                  std::uint8_t operation, std::int16_t value,
                                                  ChannelList inputs) {
    SetVolume(level, 'i', operation, value, inputs);
}

void QvNet2BCSTranslator::OnSetOutputVolumeRequest(std::uint32_t level, std::uint32_t,
                                                   std::uint8_t operation, std::int16_t value,
                                                   ChannelList outputs) {
    SetVolume(level, 'o', operation, value, outputs);
}

void QvNet2BCSTranslator::OnGetInputVolumeRequest(std::uint32_t level, std::uint32_t,
                                                  std::uint16_t input) {
    Write("sl" + Number(level) + "i" + Channel(input) + "vt");
}

void QvNet2BCSTranslator::OnGetOutputVolumeRequest(std::uint32_t level, std::uint32_t,
                                                   std::uint16_t output) {
    Write("sl" + Number(level) + "o" + Channel(output) + "vt");
}

void QvNet2BCSTranslator::OnClearAllRoutesRequest(std::uint32_t level, std::uint32_t) {
    Write("dl" + Number(level) + "*t");
}

// The first output has no place in the command text. QvNetBCSSession reads it from the request
// itself and applies it to the answer.
void QvNet2BCSTranslator::OnInputStatusRequest(std::uint32_t level, std::uint32_t,
                                               std::uint16_t input, std::uint16_t) {
    Write("sl" + Number(level) + "i" + Channel(input) + "t");
}

void QvNet2BCSTranslator::OnRecallPresetRequest(std::uint32_t, std::uint32_t,
                                                std::uint16_t preset) {
    // Preset 4 is written as "r5t", while the log line shows both this command and the number 4
    // from the request.
    const std::string command = fmt::format("r{}t", Channel(preset));
    (void)LogDiagnostic(fmt::format(kRecallPresetTrace, command, preset));
    Write(command);
}

}  // namespace qv
