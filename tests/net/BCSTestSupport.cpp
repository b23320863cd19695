/*
 * Records what the code under test sends, answers or requests, so that a test can compare whole
 * sequences as strings. The text side keeps the commands and echoes them, while the answer and
 * request sides turn each call into one line of text through their Add. The first two guard their
 * records with a mutex and hand out copies. The request side has no lock: tests set its results
 * and read its calls directly.
 */
#include "net/BCSTestSupport.h"

#include <fmt/format.h>

#include <algorithm>

namespace qv::test {

// The space goes before each number but the first: 1 and 2 give "[1 2]", and an empty list gives
// "[]".
std::string Text(ChannelList channels) {
    std::string text = "[";
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i != 0) text += ' ';
        text += std::to_string(channels[i]);
    }
    return text + "]";
}

// The text is stored before the count is tested, so FailFrom(2) echoes the first write and answers
// "X" to the second, and failed writes are recorded as well. The return value stays true on
// failure, as with the real frame; the capacity is ignored.
bool RecordingBCS::SendBCS(std::string_view text, std::string& reply, std::size_t) {
    std::lock_guard lock(mutex_);
    written_.emplace_back(text);
    reply = failFrom_ != 0 && written_.size() >= failFrom_ ? std::string("X") : std::string(text);
    return true;
}

// Counts as a write of its own for FailFrom. It must not take the mutex here, because SendBCS does
// and the mutex is not recursive.
bool RecordingBCS::SendBCSChar(char character, std::string& reply, std::size_t capacity) {
    return SendBCS(std::string(1, character), reply, capacity);
}

// Returns a copy made under the lock, so the caller can compare it while writes go on.
std::vector<std::string> RecordingBCS::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

// Takes the lock for all the answer methods, which must therefore not hold it themselves.
PktResult RecordingAnswers::Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    return PktResult::ReceivePass;
}

std::vector<std::string> RecordingAnswers::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Lets a test look only at the answers made after this point.
void RecordingAnswers::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Only the size of the payload is kept, not its bytes: class 2, number 3 and five bytes read
// "ZoAnswer 2 3 5".
PktResult RecordingAnswers::TxZoAnswer(std::uint32_t, std::uint8_t statusClass,
                                       std::uint16_t statusNumber, std::uint32_t,
                                       std::span<const std::uint8_t> payload) {
    return Add(fmt::format("ZoAnswer {} {} {}", statusClass, statusNumber, payload.size()));
}

PktResult RecordingAnswers::TxZoAcknowledge(std::uint32_t, std::uint32_t) {
    return Add("ZoAcknowledge");
}

PktResult RecordingAnswers::TxInputStatusEvent(std::uint32_t, std::uint32_t, std::uint16_t input,
                                               ChannelList outputs) {
    return Add(fmt::format("InputStatusEvent {} {}", input, Text(outputs)));
}

PktResult RecordingAnswers::TxOutputStatusEvent(std::uint32_t, std::uint32_t, ChannelList values) {
    return Add("OutputStatusEvent " + Text(values));
}

PktResult RecordingAnswers::TxAllInputStatusEvent(std::uint32_t, std::uint32_t,
                                                  ChannelList outputs) {
    return Add("AllInputStatusEvent " + Text(outputs));
}

PktResult RecordingAnswers::TxClearAllRoutesEvent(std::uint32_t, std::uint32_t) {
    return Add("ClearAllRoutesEvent");
}

PktResult RecordingAnswers::TxChangeToAllEvent(std::uint32_t, std::uint32_t, std::uint16_t value) {
    return Add(fmt::format("ChangeToAllEvent {}", value));
}

// fmt prints an 8-bit unsigned value as a number, so side 1 appears as 1 and not as a control
// character.
PktResult RecordingAnswers::TxGainStatusEvent(std::uint32_t, std::uint32_t, std::uint8_t side,
                                              std::uint16_t channel, std::uint16_t value) {
    return Add(fmt::format("GainStatusEvent {} {} {}", side, channel, value));
}

PktResult RecordingAnswers::TxInputStatusAnswer(std::uint32_t, std::uint32_t, std::uint16_t input,
                                                ChannelList outputs) {
    return Add(fmt::format("InputStatusAnswer {} {}", input, Text(outputs)));
}

// The two lists stay apart in the text: {4} and {2} give "OutputStatusAnswer [4] [2]".
PktResult RecordingAnswers::TxOutputStatusAnswer(std::uint32_t, std::uint32_t, ChannelList first,
                                                 ChannelList second) {
    return Add("OutputStatusAnswer " + Text(first) + " " + Text(second));
}

PktResult RecordingAnswers::TxGainStatusAnswer(std::uint32_t, std::uint32_t, std::uint8_t side,
                                               std::uint16_t channel, std::uint16_t value) {
    return Add(fmt::format("GainStatusAnswer {} {} {}", side, channel, value));
}

// The call is recorded even when the status set is an error, and that one status answers all
// requests until the test changes it.
StatusWord FakeRequests::Add(std::string call) {
    calls.push_back(std::move(call));
    return status;
}

StatusWord FakeRequests::TxRouteRequest(std::uint16_t in, ChannelList outs) {
    return Add(fmt::format("Route {} {}", in, Text(outs)));
}

StatusWord FakeRequests::TxSwitchRequest(ChannelList ins, ChannelList outs) {
    return Add("Switch " + Text(ins) + " " + Text(outs));
}

// The parameter is called in because input would hide the member that supplies the value. It is
// filled in whatever the status.
StatusWord FakeRequests::TxOutputStatusRequest(std::uint16_t output, std::uint16_t& in) {
    in = input;
    return Add(fmt::format("OutputStatus {}", output));
}

StatusWord FakeRequests::TxInputStatusRequest(std::uint16_t in, std::span<std::uint16_t> outs,
                                              std::size_t& count) {
    // Copies no more than the caller has room for. With three outputs set and room for two, count
    // is 2; the recorded line holds the room offered, not the count.
    count = std::min(outs.size(), outputs.size());
    std::copy_n(outputs.begin(), count, outs.begin());
    return Add(fmt::format("InputStatus {} {}", in, outs.size()));
}

StatusWord FakeRequests::TxReleaseInputsRequest(ChannelList ins) {
    return Add("ReleaseInputs " + Text(ins));
}

StatusWord FakeRequests::TxReleaseOutputsRequest(ChannelList outs) {
    return Add("ReleaseOutputs " + Text(outs));
}

StatusWord FakeRequests::TxRecallPresetRequest(std::uint16_t preset) {
    return Add(fmt::format("RecallPreset {}", preset));
}

StatusWord FakeRequests::TxRecallLocalPresetsRequest(ChannelList presets) {
    return Add("RecallLocalPresets " + Text(presets));
}

StatusWord FakeRequests::TxClearAllRoutesRequest() { return Add("ClearAllRoutes"); }

// The value is signed, so a step down is recorded with its minus sign.
StatusWord FakeRequests::TxSetVolumeRequest(ChannelList channels, std::uint8_t level,
                                            std::uint8_t side, std::int16_t v) {
    return Add(fmt::format("SetVolume {} {} {} {}", Text(channels), level, side, v));
}

StatusWord FakeRequests::TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                            std::uint16_t& v) {
    // Written even when the status is an error, so a test can check that the caller ignores it
    // then.
    v = value;
    return Add(fmt::format("GetVolume {} {}", channel, side));
}

StatusWord FakeRequests::TxRouteToAllRequest(std::uint16_t in) {
    return Add(fmt::format("RouteToAll {}", in));
}

}  // namespace qv::test
