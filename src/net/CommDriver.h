#pragma once
// Base of the byte drivers. A driver owns one open communication resource and
// moves raw bytes: its receive thread hands every chunk it receives to the
// client (the frame above it), its transmit thread writes the buffers that
// callers of Send hand down, one at a time, while each caller waits.
//
// Stopping never kills a thread: Stop sets the stop flag, wakes both loops
// (WakeRx, WakeTx) and joins them. A driver whose resource dies (a TCP peer
// that closes, a serial line that hangs up) ends its receive loop and reports
// the loss to its client (LinkLost); from then on Send answers kTransmitFailed
// at once. A loop that ends by itself in any other way, without a stop (a
// failed capture, an exception), reports the loss too; after a receive loop
// ended so, sending goes on until the owner closes the link, as the resource
// may still send.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/CriticalSection.h"
#include "foundation/ThreadServices.h"
#include "net/CommunicationSettings.h"

namespace qv {

class CommDriverClient;

// Results of one transmit request.
inline constexpr std::uint32_t kTransmitWritten = 3;     // all bytes written
inline constexpr std::uint32_t kTransmitIncomplete = 1;  // timed out or fewer bytes written
inline constexpr std::uint32_t kTransmitFailed = 0;

// Kinds of received bytes handed to CommDriverClient::OnBytes.
inline constexpr std::uint32_t kBytesReceived = 5;
inline constexpr std::uint32_t kBytesOfFailedRead = 4;

// One buffer handed to the transmit thread. The data stay the caller's.
struct TransmitRequest {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t result = kTransmitWritten;
    std::uint32_t timeoutMs = 0;
};

class CommDriver {
public:
    CommDriver(const CommDriver&) = delete;
    CommDriver& operator=(const CommDriver&) = delete;
    // A derived driver calls Stop in its own destructor, before it closes its
    // resource; this one only makes sure no thread is left.
    virtual ~CommDriver();

    // Hands the bytes to the transmit thread and waits until they are written
    // (a driver that can write them at once without blocking does so on the
    // caller's thread). Callers on several threads are served one after the
    // other.
    virtual std::uint32_t Send(const std::uint8_t* data, std::uint32_t length,
                               std::uint32_t timeoutMs);

    // Starts the receive and transmit threads with the settings' priorities.
    void StartThreads();
    // Sets the stop flag, wakes both loops and joins them. Answers true when
    // both ended within the time-out; one that overruns it is reported and
    // still joined (a time-out of 0 promises no bound and reports nothing).
    // Calling it again answers true at once. Never call it on a driver thread.
    bool Stop(std::chrono::milliseconds timeout);
    // The bound that the owner passes to Stop.
    virtual std::chrono::milliseconds StopTimeout() const = 0;

    bool IsStopping() const { return stop_.load(); }
    // True on the driver's own receive or transmit thread (where Stop must
    // never be called).
    bool IsDriverThread() const;
    // True on the receive or transmit thread of any driver: a received packet
    // goes up the stack there with link locks held, so nothing there may take
    // the mediator's link lock (see the lock order in PlatformCommMediator.h).
    static bool OnAnyDriverThread();
    bool IsLinkLost() const { return linkLost_.load(); }
    // Datagrams or frames that the system dropped before the driver could
    // read them (its receive buffer was full), since the driver opened. A
    // driver whose system keeps no such count answers 0.
    virtual std::uint64_t GetReceiveDropCount() const { return 0; }
    // Whether the driver holds nothing received that it has not handed to
    // its client: its resource (socket, line, capture) has nothing to read
    // now and nothing taken from it is on its way up. A requester whose
    // window for answers has closed takes what comes up until the link says
    // so. Any thread; a stopped or lost link holds nothing more. The default
    // (a driver that cannot tell) says so at once.
    virtual bool IsSettled() const { return true; }
    const CommunicationSettings& GetSettings() const { return settings_; }

protected:
    CommDriver(const CommunicationSettings& settings, CommDriverClient* client);

    // The receive loop: runs until IsStopping().
    virtual std::uint32_t RxThread() = 0;
    // Writes one request's bytes; answers its result.
    virtual std::uint32_t Transmit(const TransmitRequest& request) = 0;
    // Writes one request's bytes on the caller's thread when that cannot
    // block (a datagram the socket takes at once) and answers its result;
    // nothing hands the request to the transmit thread (the default).
    virtual std::optional<std::uint32_t> TransmitNow(const TransmitRequest&) {
        return std::nullopt;
    }
    // Make a blocked receive loop, or a blocked write, look at the stop flag.
    virtual void WakeRx() {}
    virtual void WakeTx() {}

    // Hands received bytes to the client (on the receive thread).
    void Deliver(const std::uint8_t* data, std::uint32_t length, std::uint32_t kind);
    // How long the client waits for bytes at most (CommDriverClient::
    // ReceiveDeadline), and telling it that the time passed without bytes.
    std::optional<std::chrono::steady_clock::time_point> ClientReceiveDeadline() const;
    void DeliverPause();
    // The resource died: stop the driver's loops and tell the client, once.
    void LinkLost();
    // The link is lost (once): tell the client.
    void ReportLinkLoss();

    CommunicationSettings settings_;

private:
    std::uint32_t TxThread();
    // The receive loop as the receive thread runs it: an end without a stop
    // is a lost link.
    std::uint32_t ReceiveThread();
    std::uint32_t RunThread(std::uint32_t (CommDriver::*body)(), std::atomic<std::thread::id>& id);
    void WakeTransmitLoop();
    bool WaitThreadsEnded(std::chrono::milliseconds timeout);

    CommDriverClient* client_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> linkLost_ = false;
    bool stopped_ = false;

    CriticalSection sendLock_;  // serialises callers of Send
    std::mutex handoffMutex_;   // guards pending_ and txRunning_
    std::condition_variable handoff_;
    TransmitRequest* pending_ = nullptr;
    bool txRunning_ = false;

    std::mutex endMutex_;  // guards runningThreads_
    std::condition_variable ended_;
    int runningThreads_ = 0;
    std::atomic<std::thread::id> rxId_;
    std::atomic<std::thread::id> txId_;
    ThreadHandle rxThread_;
    ThreadHandle txThread_;
};

}  // namespace qv
