#pragma once
// The mix-in of every frame: it owns the frame's byte driver and receives the
// bytes the driver's receive thread delivers.
//
// A frame opens its driver at the end of its own constructor (OpenDriver) and
// closes it at the start of its own destructor (CloseDriver), so that the
// driver's threads never call a frame that is not yet, or no longer, whole.
// Never destroy a frame on its driver's receive thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "net/CommDriver.h"
#include "net/PacketBuffer.h"

namespace qv {

// Every frame waits this long for its driver to write a packet.
inline constexpr std::uint32_t kFrameWriteTimeoutMs = 300000;

class CommDriverClient {
public:
    CommDriverClient(const CommDriverClient&) = delete;
    CommDriverClient& operator=(const CommDriverClient&) = delete;
    virtual ~CommDriverClient();

    // Received bytes, on the driver's receive thread: kind 5 for bytes
    // received, 4 for the bytes a failed serial read had gathered.
    virtual std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                                  std::uint32_t kind);
    // The driver's link died: its resource failed (a TCP peer closed, a
    // serial line hung up), or one of its loops ended by itself (a failed
    // capture, an exception). Called once, on the thread of that loop (the
    // receive thread but for a transmit loop that threw), after the loss is
    // recorded.
    virtual void OnLinkLost();
    // A stream driver's receive thread asks this before it waits for bytes:
    // when the time passes and no bytes came, it calls OnReceivePause (on the
    // receive thread). Nothing: wait for bytes without a bound (the default).
    virtual std::optional<std::chrono::steady_clock::time_point> ReceiveDeadline() const;
    virtual void OnReceivePause();
    // Whether the client holds a whole packet it received and has not yet
    // handed up (a stream frame holding one for the bytes after it). Any
    // thread. Nothing held (the default).
    virtual bool HoldsReceivedPacket() const { return false; }
    // Packets the client received and dropped (a stream's packets cut short,
    // datagrams that held no whole packet), since it was made: each may have
    // been an answer. Any thread. None (the default).
    virtual std::uint64_t GetReceivedPacketLossCount() const { return 0; }

    // Called by the driver: records the loss, wakes the waiters, then calls
    // OnLinkLost.
    void NoteLinkLoss();
    // True once the driver lost its link (a stop is no loss).
    bool IsLinkLost() const;
    // Waits up to the time-out for the link to be lost; true when it is.
    bool WaitForLinkLoss(std::chrono::milliseconds timeout) const;

    // Sends through the driver; true when all bytes were written.
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t timeoutMs);
    // Flattens at most 89 bytes of the packet and writes them with the frames'
    // time-out.
    bool WritePacket(const PacketBuffer* packet);
    // The driver owned, or null once it is closed.
    CommDriver* GetDriver() const { return driver_.get(); }

protected:
    CommDriverClient() = default;
    // Takes the opened driver and starts its threads.
    void OpenDriver(std::unique_ptr<CommDriver> driver);
    // Stops the driver within its stop time-out and deletes it; again: nothing.
    void CloseDriver();

private:
    std::unique_ptr<CommDriver> driver_;
    mutable std::mutex lossLock_;
    mutable std::condition_variable lossChanged_;
    bool linkLost_ = false;
};

}  // namespace qv
