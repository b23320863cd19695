#pragma once
// Helpers of the BCS tests: a text side that records the command strings
// written to it, an answer interface that records the answers made, and a
// request interface that records the requests made and answers as told, and
// a clock that moves only when told.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/BCSZoInterfaces.h"
#include "net/IBCS.h"
#include "net/SessionStatus.h"
#include "net/SessionTiming.h"

namespace qv::test {

std::string Text(ChannelList channels);

class RecordingBCS : public IBCS {
public:
    bool SendBCS(std::string_view text, std::string& reply, std::size_t capacity) override;
    bool SendBCSChar(char character, std::string& reply, std::size_t capacity) override;
    bool ReceiveBCS(std::string_view) override { return false; }
    bool ReceiveBCSChar(char) override { return false; }
    std::vector<std::string> Written() const;
    // Writes fail ("X") from the n-th on (0: none fails).
    void FailFrom(std::size_t n) { failFrom_ = n; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
    std::size_t failFrom_ = 0;
};

// Each call as one line of text, e.g. "InputStatusEvent 3 [1]".
class RecordingAnswers : public IBCSZoAnswers {
public:
    PktResult TxZoAnswer(std::uint32_t, std::uint8_t statusClass, std::uint16_t statusNumber,
                         std::uint32_t, std::span<const std::uint8_t> payload) override;
    PktResult TxZoAcknowledge(std::uint32_t, std::uint32_t) override;
    PktResult TxInputStatusEvent(std::uint32_t, std::uint32_t, std::uint16_t input,
                                 ChannelList outputs) override;
    PktResult TxOutputStatusEvent(std::uint32_t, std::uint32_t, ChannelList values) override;
    PktResult TxAllInputStatusEvent(std::uint32_t, std::uint32_t, ChannelList outputs) override;
    PktResult TxClearAllRoutesEvent(std::uint32_t, std::uint32_t) override;
    PktResult TxChangeToAllEvent(std::uint32_t, std::uint32_t, std::uint16_t value) override;
    PktResult TxGainStatusEvent(std::uint32_t, std::uint32_t, std::uint8_t side,
                                std::uint16_t channel, std::uint16_t value) override;
    PktResult TxInputStatusAnswer(std::uint32_t, std::uint32_t, std::uint16_t input,
                                  ChannelList outputs) override;
    PktResult TxOutputStatusAnswer(std::uint32_t, std::uint32_t, ChannelList first,
                                   ChannelList second) override;
    PktResult TxGainStatusAnswer(std::uint32_t, std::uint32_t, std::uint8_t side,
                                 std::uint16_t channel, std::uint16_t value) override;
    std::vector<std::string> Calls() const;
    void Clear();

private:
    PktResult Add(std::string call);
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Each request as one line of text; answers with the status set (success
// unless told) and the values set for the status requests.
class FakeRequests : public IBCSZoRequests {
public:
    StatusWord TxRouteRequest(std::uint16_t input, ChannelList outputs) override;
    StatusWord TxSwitchRequest(ChannelList inputs, ChannelList outputs) override;
    StatusWord TxOutputStatusRequest(std::uint16_t output, std::uint16_t& input) override;
    StatusWord TxInputStatusRequest(std::uint16_t input, std::span<std::uint16_t> outputs,
                                    std::size_t& count) override;
    StatusWord TxReleaseInputsRequest(ChannelList inputs) override;
    StatusWord TxReleaseOutputsRequest(ChannelList outputs) override;
    StatusWord TxRecallPresetRequest(std::uint16_t preset) override;
    StatusWord TxRecallLocalPresetsRequest(ChannelList presets) override;
    StatusWord TxClearAllRoutesRequest() override;
    StatusWord TxSetVolumeRequest(ChannelList channels, std::uint8_t level, std::uint8_t side,
                                  std::int16_t value) override;
    StatusWord TxGetVolumeRequest(std::uint16_t channel, std::uint8_t side,
                                  std::uint16_t& value) override;
    StatusWord TxRouteToAllRequest(std::uint16_t input) override;

    std::vector<std::string> calls;
    StatusWord status = kStatusSuccess;
    std::uint16_t input = 0;                // for the output status
    std::vector<std::uint16_t> outputs;     // for the input status
    std::uint16_t value = 0;                // for the volume status

private:
    StatusWord Add(std::string call);
};

// Reply deadlines pass when the test says so.
class ManualClock {
public:
    // Reads this clock, which must outlive it.
    WaitClock Clock() {
        return [this] { return std::chrono::steady_clock::time_point(now_.load()); };
    }
    void Advance(std::chrono::milliseconds by) { now_ = now_.load() + by; }

private:
    std::atomic<std::chrono::steady_clock::duration> now_{std::chrono::hours(1)};
};

}  // namespace qv::test
