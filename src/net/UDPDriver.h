#pragma once
// The byte driver of UDP links: one datagram per packet. It receives on a
// socket bound to the settings' local port (5000 unless set otherwise) and
// sends from a second socket to the device's address and port. Only datagrams
// from the device's endpoint are delivered; others are dropped and counted.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "net/CommDriver.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"
#include "platform/WakeEvent.h"

namespace qv {

inline constexpr std::chrono::milliseconds kUdpStopTimeout{1000};
inline constexpr std::uint32_t kUdpReceiveSize = 1024;
// After delivering a datagram the receive thread keeps looking for the next
// one this long (giving way to other threads between looks) before it sleeps:
// a reply from a fast device then costs no wake-up of the thread.
inline constexpr std::chrono::microseconds kUdpReceiveSpin{100};

class UDPDriver : public CommDriver {
public:
    // Opens both sockets; throws QvSystemError with the failing step's text.
    UDPDriver(const CommunicationSettings& settings, CommDriverClient* client);
    ~UDPDriver() override;

    std::chrono::milliseconds StopTimeout() const override { return kUdpStopTimeout; }
    // The port the receive socket is bound to.
    std::uint16_t GetLocalPort() const { return localPort_; }
    // Datagrams dropped because they came from another endpoint than the device.
    std::uint64_t GetStrangerDatagramCount() const { return strangers_.load(); }

protected:
    std::uint32_t RxThread() override;
    std::uint32_t Transmit(const TransmitRequest& request) override;
    // A datagram the socket takes without blocking is sent on the caller's
    // thread; one it cannot take now goes to the transmit thread.
    std::optional<std::uint32_t> TransmitNow(const TransmitRequest& request) override;
    void WakeRx() override { wake_.Signal(); }

private:
    UniqueFd rxSocket_;
    UniqueFd txSocket_;
    WakeEvent wake_;
    Ipv4Endpoint device_;
    std::uint16_t localPort_ = 0;
    std::atomic<std::uint64_t> strangers_ = 0;
};

}  // namespace qv
