#include "net/TCPDriver.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "foundation/CancelRequest.h"
#include "foundation/QvSystemError.h"
#include "platform/Ipv4Endpoint.h"

namespace qv {

namespace {

// Connects a non-blocking socket, waiting up to the time-out; the socket is
// blocking again afterwards.
bool ConnectWithin(int fd, const sockaddr_in& to, std::chrono::milliseconds timeout) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (rc != 0 && (errno == EINPROGRESS || errno == EINTR)) {
        // A cancel of the operation that opens the link ends the wait as a
        // refused connection would.
        WakeEvent cancelled;
        const CancelRequest::Wake cancelWake([&] { cancelled.Signal(); });
        const CancelRequest* request = CancelRequest::OfThisThread();
        if (request != nullptr && request->IsSet()) return false;
        if (WaitWritable(fd, cancelled, timeout) != WaitResult::Writable) return false;
        int error = 0;
        socklen_t length = sizeof error;
        rc = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? 0 : -1;
    }
    return rc == 0 && ::fcntl(fd, F_SETFL, flags) == 0;
}

// The wait up to a time of the steady clock, in whole milliseconds, and one
// more: the time has passed when the wait ends.
std::chrono::milliseconds TimeUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0)) + std::chrono::milliseconds(1);
}

}  // namespace

TCPDriver::TCPDriver(const CommunicationSettings& settings, CommDriverClient* client,
                     std::chrono::milliseconds connectTimeout)
    : CommDriver(settings, client) {
    socket_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_) throw QvSystemError("socket(): failure creating tx socket");
    const auto device = Ipv4Endpoint::Parse(settings.GetIPAddress(), settings.GetPort());
    if (!device || !ConnectWithin(socket_.Get(), device->ToSockaddr(), connectTimeout)) {
        throw QvSystemError("connect(): failure connecting to server!");
    }
}

TCPDriver::~TCPDriver() { Stop(StopTimeout()); }

void TCPDriver::WakeTx() { ::shutdown(socket_.Get(), SHUT_RDWR); }

std::uint32_t TCPDriver::RxThread() {
    std::uint8_t buffer[kTcpReceiveSize];
    while (!IsStopping()) {
        // The frame may wait for bytes up to a time (the rest of a message
        // begun in the stream), and is told when it passes without them.
        const auto deadline = ClientReceiveDeadline();
        receiving_ = false;
        const WaitResult wait = deadline ? WaitReadable(socket_.Get(), wake_, TimeUntil(*deadline))
                                         : WaitReadable(socket_.Get(), wake_);
        receiving_ = true;
        if (wait == WaitResult::Woken) break;
        if (wait == WaitResult::TimedOut) {
            DeliverPause();
            continue;
        }
        const ssize_t n = wait == WaitResult::Readable
                              ? ::recv(socket_.Get(), buffer, sizeof buffer, MSG_DONTWAIT)
                              : -1;
        if (n > 0) {
            Deliver(buffer, static_cast<std::uint32_t>(n), kBytesReceived);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // The peer closed the stream, or the socket failed: the link is gone.
        if (!IsStopping()) LinkLost();
        break;
    }
    return 0;
}

bool TCPDriver::IsSettled() const {
    if (IsStopping() || IsLinkLost()) return true;
    // From the socket up: bytes move only upwards, so bytes that leave the
    // socket after it was looked at are seen at the thread.
    if (HasInputNow(socket_.Get())) return false;
    return !receiving_.load();
}

std::uint32_t TCPDriver::Transmit(const TransmitRequest& request) {
    std::uint32_t written = 0;
    while (written < request.length) {
        const ssize_t n =
            ::send(socket_.Get(), request.data + written, request.length - written, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kTransmitFailed;
        written += static_cast<std::uint32_t>(n);
    }
    return kTransmitWritten;
}

}  // namespace qv
