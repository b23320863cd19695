/*
 * Queues each written buffer and hands it back from the receive thread; queueLock_ guards the
 * queue and data_ wakes the thread.
 */
#include "net/LoopBackDriver.h"

#include <mutex>
#include <thread>

namespace qv {

LoopBackDriver::LoopBackDriver(const CommunicationSettings& settings, CommDriverClient* client)
    : CommDriver(settings, client) {}

// The receive thread uses this class's queue and overrides, so it is stopped before they are
// destroyed.
LoopBackDriver::~LoopBackDriver() { Stop(StopTimeout()); }

std::uint32_t LoopBackDriver::Transmit(const TransmitRequest& request) {
    {
        std::lock_guard lock(queueLock_);
        queue_.emplace_back(request.data, request.data + request.length);
    }
    data_.signal();
    return kTransmitWritten;
}

std::uint32_t LoopBackDriver::RxThread() {
    while (!IsStopping()) {
        data_.wait();
        // Several buffers may be queued for one signal: hand all of them back.
        while (!IsStopping()) {
            std::vector<std::uint8_t> buffer;
            {
                std::lock_guard lock(queueLock_);
                if (queue_.empty()) break;
                // Moved out so that the lock is free during the delay and the delivery.
                buffer = std::move(queue_.front());
                queue_.pop_front();
            }
            std::this_thread::sleep_for(kLoopBackDelay);
            Deliver(buffer.data(), static_cast<std::uint32_t>(buffer.size()), kBytesReceived);
        }
    }
    return 0;
}

}  // namespace qv
