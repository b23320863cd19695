#include "net/UDPDriver.h"

#include <sys/socket.h>

#include <cerrno>
#include <thread>

#include "foundation/QvSystemError.h"
#include "foundation/StateFiles.h"

namespace qv {

UDPDriver::UDPDriver(const CommunicationSettings& settings, CommDriverClient* client)
    : CommDriver(settings, client) {
    rxSocket_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!rxSocket_) throw QvSystemError("socket(): failure creating rx socket");
    const sockaddr_in local =
        Ipv4Endpoint{INADDR_ANY, static_cast<std::uint16_t>(settings.GetLocalPort())}.ToSockaddr();
    if (settings.GetLocalPort() > kMaxIpPort ||
        ::bind(rxSocket_.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        throw QvSystemError("bind()");
    }
    localPort_ = Ipv4Endpoint::OfSocket(rxSocket_.Get()).value_or(Ipv4Endpoint{}).port;
    txSocket_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!txSocket_) throw QvSystemError("socket(): failure creating tx socket");
    const auto device = Ipv4Endpoint::Parse(settings.GetIPAddress(), settings.GetPort());
    if (!device) throw QvSystemError("Invalid device address: " + settings.GetIPAddress());
    device_ = *device;
}

UDPDriver::~UDPDriver() { Stop(StopTimeout()); }

std::uint32_t UDPDriver::RxThread() {
    // A diagnostic: the terminal belongs to the program's results.
    (void)LogDiagnostic("UDPDriver: Rx thread started...");
    std::uint8_t buffer[kUdpReceiveSize];
    // Until then the loop looks for the next datagram without sleeping,
    // giving way to other threads between looks.
    auto spinEnd = std::chrono::steady_clock::time_point{};
    while (!IsStopping()) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const auto receive = [&] {
            fromLength = sizeof from;
            return ::recvfrom(rxSocket_.Get(), buffer, sizeof buffer, MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
        };
        ssize_t n = -1;
        while (!IsStopping() && std::chrono::steady_clock::now() < spinEnd) {
            n = receive();
            if (n >= 0) break;
            std::this_thread::yield();  // on a busy machine the device may need this core
        }
        if (n < 0) {
            if (WaitReadable(rxSocket_.Get(), wake_) != WaitResult::Readable) break;
            n = receive();
        }
        if (n < 0) continue;  // a failed receive delivers nothing
        if (fromLength != sizeof from || from.sin_family != AF_INET ||
            !(Ipv4Endpoint::FromSockaddr(from) == device_)) {
            ++strangers_;
            continue;
        }
        Deliver(buffer, static_cast<std::uint32_t>(n), kBytesReceived);
        // A requester that got its reply sends the next request at once; a
        // fast device answers it sooner than this thread could be woken.
        spinEnd = std::chrono::steady_clock::now() + kUdpReceiveSpin;
    }
    return 0;
}

std::optional<std::uint32_t> UDPDriver::TransmitNow(const TransmitRequest& request) {
    const sockaddr_in to = device_.ToSockaddr();
    const ssize_t n = ::sendto(txSocket_.Get(), request.data, request.length, MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
    return n == static_cast<ssize_t>(request.length) ? kTransmitWritten : kTransmitFailed;
}

std::uint32_t UDPDriver::Transmit(const TransmitRequest& request) {
    const sockaddr_in to = device_.ToSockaddr();
    const ssize_t n = ::sendto(txSocket_.Get(), request.data, request.length, 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return n == static_cast<ssize_t>(request.length) ? kTransmitWritten : kTransmitFailed;
}

}  // namespace qv
