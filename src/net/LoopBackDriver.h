#pragma once
// The driver of the loop-back link (no link configured): every buffer written
// to it comes back to its client as received bytes, so the stack runs without
// hardware.

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "foundation/CriticalSection.h"
#include "foundation/QvSemaphore.h"
#include "net/CommDriver.h"

namespace qv {

// Its threads are woken and joined at once; no bound is promised.
inline constexpr std::chrono::milliseconds kLoopBackStopTimeout{0};
// Each buffer comes back this long after it was written.
inline constexpr std::chrono::milliseconds kLoopBackDelay{1};

class LoopBackDriver : public CommDriver {
public:
    LoopBackDriver(const CommunicationSettings& settings, CommDriverClient* client);
    ~LoopBackDriver() override;

    std::chrono::milliseconds StopTimeout() const override { return kLoopBackStopTimeout; }

protected:
    std::uint32_t RxThread() override;
    std::uint32_t Transmit(const TransmitRequest& request) override;
    void WakeRx() override { data_.signal(); }

private:
    CriticalSection queueLock_;
    std::deque<std::vector<std::uint8_t>> queue_;
    QvSemaphore data_;
};

}  // namespace qv
