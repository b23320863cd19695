#pragma once
// The byte driver of UDP links: one datagram per packet. It receives on a
// socket bound to the settings' local port (5000 unless set otherwise) and
// sends from a second socket to the device's address and port. Only datagrams
// from the device's endpoint are delivered; others are dropped and counted.
//
// A discovery's broadcast makes every device of a facility answer at once.
// The receive socket asks the system for room for such a burst (past the
// system's limit, net.core.rmem_max, where the process holds CAP_NET_ADMIN),
// and a reader thread of its own empties the socket into a queue as the
// datagrams come, never delivering: the receive thread delivers from the
// queue, so that a slow taker above never leaves the socket full. From the
// moment a packet to a group address (a broadcast) goes out, the reader is
// awake and reading, without sleeping, until the burst of answers is over
// (kUdpBurstSpin, or kUdpBurstQuiet without a datagram after the first).
// What the system still had to drop is counted (GetReceiveDropCount), so
// that a loss is never unseen.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "foundation/ThreadServices.h"
#include "net/CommDriver.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"
#include "platform/WakeEvent.h"

namespace qv {

inline constexpr std::chrono::milliseconds kUdpStopTimeout{1000};
// The refusal of a local port that another socket holds: the port.
inline constexpr const char* kUdpLocalPortHeld =
    "UDP port {} of this computer, where the devices answer, is held by another program "
    "(another QvTessaly, perhaps): close that program, then try again.";
// Any other refusal of the local port: the port, the system's message.
inline constexpr const char* kUdpLocalPortRefused = "UDP port {} of this computer: {}";
inline constexpr std::uint32_t kUdpReceiveSize = 1024;
// After delivering a datagram the receive thread keeps looking for the next
// one this long (giving way to other threads between looks) before it sleeps:
// a reply from a fast device then costs no wake-up of the thread.
inline constexpr std::chrono::microseconds kUdpReceiveSpin{100};
// The receive buffer asked of the system: room for the answers of 2,000
// devices at once even where each small datagram takes 2 KB of it (a network
// card's buffers); loopback takes less than 1 KB. The system grants at most
// twice its limit (net.core.rmem_max).
inline constexpr std::uint32_t kUdpReceiveBufferRequest = 4U * 1024U * 1024U;
// After a packet to a group address goes out, the reader reads without
// sleeping for this long at most (a broadcast's answer window), and stops
// sooner once the answers have begun and none has come for kUdpBurstQuiet.
inline constexpr std::chrono::milliseconds kUdpBurstSpin{1000};
inline constexpr std::chrono::milliseconds kUdpBurstQuiet{100};
// Datagrams taken from the socket with one call, and held by the driver at
// most; beyond that they wait in the socket.
inline constexpr std::uint32_t kUdpReceiveBatch = 64;
inline constexpr std::size_t kUdpQueueLimit = 8192;

class UDPDriver : public CommDriver {
public:
    // Opens both sockets; throws QvSystemError with the failing step's text.
    // receiveBuffer: the bytes asked for the receive socket (what the system
    // grants is written to the program's log).
    UDPDriver(const CommunicationSettings& settings, CommDriverClient* client,
              std::uint32_t receiveBuffer = kUdpReceiveBufferRequest);
    ~UDPDriver() override;

    std::chrono::milliseconds StopTimeout() const override { return kUdpStopTimeout; }
    // The port the receive socket is bound to.
    std::uint16_t GetLocalPort() const { return localPort_; }
    // Datagrams dropped because they came from another endpoint than the device.
    std::uint64_t GetStrangerDatagramCount() const { return strangers_.load(); }
    // The receive buffer the system granted, in bytes.
    std::uint32_t GetReceiveBufferSize() const { return receiveBuffer_; }
    // Whether the buffer was raised past the system's limit (CAP_NET_ADMIN).
    bool IsReceiveBufferForced() const { return forced_; }
    // Datagrams the system dropped for this link since it opened (its receive
    // buffer was full).
    std::uint64_t GetReceiveDropCount() const override;
    // Nothing waits in the socket, in the reader's hands or in the queue,
    // and the receive thread hands nothing up.
    bool IsSettled() const override;

protected:
    std::uint32_t RxThread() override;
    std::uint32_t Transmit(const TransmitRequest& request) override;
    // A datagram the socket takes without blocking is sent on the caller's
    // thread; one it cannot take now goes to the transmit thread.
    std::optional<std::uint32_t> TransmitNow(const TransmitRequest& request) override;
    void WakeRx() override;

private:
    using Clock = std::chrono::steady_clock;
    // Moves what the socket holds into the queue (up to its limit) without
    // waiting; true when a datagram came.
    bool Drain();
    // The reader thread's loop: reads the socket into the queue until the
    // driver stops.
    std::uint32_t ReadLoop();
    // A packet to a group address is about to go out: the reader reads
    // without sleeping from now until its answers are over.
    void ExpectBurst(const TransmitRequest& request);

    UniqueFd rxSocket_;
    UniqueFd txSocket_;
    WakeEvent readerWake_;  // the reader: stop, or a burst begins
    Ipv4Endpoint device_;
    std::uint16_t localPort_ = 0;
    std::uint32_t receiveBuffer_ = 0;
    bool forced_ = false;
    std::atomic<std::uint64_t> strangers_ = 0;
    // The drop count the last received datagram carried.
    std::atomic<std::uint32_t> reportedDrops_ = 0;
    // When the reader may sleep again: the last packet to a group went out
    // at burstBegan_ (its answers' window ends at burstUntil_), and the last
    // other packet asks it to look for the answer until quickUntil_.
    std::atomic<Clock::rep> burstBegan_ = 0;
    std::atomic<Clock::rep> burstUntil_ = 0;
    std::atomic<Clock::rep> quickUntil_ = 0;
    // The reader ended without a stop (its wait failed).
    std::atomic<bool> readerEnded_ = false;
    // Reader only: the batch read with one call.
    std::vector<std::uint8_t> batch_;
    // The datagrams of the device taken from the socket and not yet
    // delivered; the reader adds, the receive thread delivers.
    // The reader is taking datagrams from the socket into the queue.
    std::atomic<bool> reading_ = false;
    mutable std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<std::vector<std::uint8_t>> queue_;
    // The receive thread took a datagram from the queue and hands it up.
    bool delivering_ = false;
    ThreadHandle reader_;
};

}  // namespace qv
