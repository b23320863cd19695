#pragma once
// The byte driver of TCP links: one stream socket connected to the device (or
// to the server in front of the device network). Chunks are delivered as they
// arrive; the frame above finds the packets in the stream, and is told when
// the time it waits for bytes (ReceiveDeadline) passes without them. When
// the peer closes the stream or the socket fails, the receive loop ends and
// the loss is reported to the client; the driver does not retry.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "net/CommDriver.h"
#include "platform/UniqueFd.h"
#include "platform/WakeEvent.h"

namespace qv {

inline constexpr std::chrono::milliseconds kTcpStopTimeout{1000};
inline constexpr std::uint32_t kTcpReceiveSize = 2048;
// How long opening the link waits for the device (or its server) to accept
// the connection.
inline constexpr std::chrono::milliseconds kTcpConnectTimeout{20000};

class TCPDriver : public CommDriver {
public:
    // Connects, waiting up to the connect time-out; throws QvSystemError with
    // the failing step's text.
    TCPDriver(const CommunicationSettings& settings, CommDriverClient* client,
              std::chrono::milliseconds connectTimeout = kTcpConnectTimeout);
    ~TCPDriver() override;

    std::chrono::milliseconds StopTimeout() const override { return kTcpStopTimeout; }
    bool IsSettled() const override;

protected:
    std::uint32_t RxThread() override;
    std::uint32_t Transmit(const TransmitRequest& request) override;
    void WakeRx() override { wake_.Signal(); }
    // Ends a write blocked on a full send buffer.
    void WakeTx() override;

private:
    UniqueFd socket_;
    WakeEvent wake_;
    // The receive thread is not waiting for bytes: it reads, or hands up what
    // it read.
    std::atomic<bool> receiving_ = true;
};

}  // namespace qv
