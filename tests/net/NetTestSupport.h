#pragma once
// Helpers of the link tests: an element that collects the packets that come up
// the stack, and the number of threads the process runs.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "net/PktHandlerChain.h"
#include "net/QvNetPacketHeader.h"
#include "net/sim/SimWire.h"

namespace qv {

// Chain results print as their numbers in test failures.
inline void PrintTo(PktResult result, std::ostream* os) {
    *os << "PktResult " << static_cast<std::uint32_t>(result);
}

}  // namespace qv

namespace qv::test {

// The simulator's byte strings, so that a test may take either name.
using sim::Bytes;

inline constexpr std::chrono::seconds kWaitLimit{5};

// ThreadSanitizer runs every thread several times slower: the short waits
// that tests give the stack (reply holds, query windows, silence) grow with
// it, so that the sanitizer's slowness is never taken for silence.
#if defined(__SANITIZE_THREAD__)
inline constexpr int kSlowdown = 5;
#else
inline constexpr int kSlowdown = 1;
#endif

class PacketCollector : public PktHandlerChain {
public:
    std::vector<Bytes> Packets() const {
        std::lock_guard lock(mutex_);
        return packets_;
    }
    // Waits until at least count packets came (bounded by kWaitLimit).
    bool WaitFor(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [&] { return packets_.size() >= count; });
    }

protected:
    PktResult OnReceive(const PacketBuffer* packet) override {
        Bytes bytes(packet->TotalLength());
        bytes.resize(packet->Flatten(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        {
            std::lock_guard lock(mutex_);
            packets_.push_back(std::move(bytes));
        }
        changed_.notify_all();
        return PktResult::ReceiveTaken;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> packets_;
};

// A taker that holds the receive thread up with the first packet until it
// is released (or a generous time-out passes), as a requester that is slow
// to take its reply does.
class HeldCollector : public PacketCollector {
public:
    bool WaitHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [&] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

protected:
    PktResult OnReceive(const PacketBuffer* packet) override {
        {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_; });
        }
        return PacketCollector::OnReceive(packet);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// Waits until the condition holds (bounded by kWaitLimit); true when it does.
inline bool WaitUntil(const std::function<bool()>& holds) {
    const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::yield();
    }
    return true;
}

// Sends bytes down through an element as one packet in two fragments.
inline PktResult SendBytes(PktHandlerChain& element, const Bytes& bytes) {
    const std::uint32_t split = bytes.size() > kPacketHeaderLength ? kPacketHeaderLength : 0;
    const PacketBuffer tail(bytes.data() + split, static_cast<std::uint32_t>(bytes.size() - split));
    const PacketBuffer head(bytes.data(), split, &tail);
    return element.Send(&head);
}

// Ids of the threads of this process now.
std::set<int> ThreadIds();
// Threads running now that were not among those given.
std::size_t NewThreadCount(const std::set<int>& before);
// True once no thread runs beyond those given (bounded by kWaitLimit): a
// joined thread can stay listed for a moment while the kernel finishes it.
bool NoThreadBeyond(const std::set<int>& before);

}  // namespace qv::test
