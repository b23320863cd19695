/*
 * Plays a login server on a loopback TCP port for a single connection. Its thread accepts, cuts
 * the byte stream into messages, records each one and sends the scripted reply of the same
 * position. A mutex guards the recorded messages and the connection's descriptor, and a pipe wakes
 * the thread out of its waits when the object is destroyed.
 */
#include "net/sim/SimLoginServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::sim {
namespace {

constexpr std::size_t kHeader = 6;

// Blocks without a time limit and returns false once the wake pipe is readable, even if fd has
// data too. A failed poll, such as one interrupted by a signal, is repeated.
bool WaitReadable(int fd, int wakeFd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
}

}  // namespace

// The length goes out high byte first, so 300 payload bytes are written as 1, 44. The payload must
// fit in 16 bits.
Bytes LoginMessage(std::uint8_t protocol, std::uint16_t command, const Bytes& payload) {
    Bytes m{protocol,
            1,
            static_cast<std::uint8_t>(command >> 8),
            static_cast<std::uint8_t>(command),
            static_cast<std::uint8_t>(payload.size() >> 8),
            static_cast<std::uint8_t>(payload.size())};
    for (const std::uint8_t b : payload) m.push_back(b);
    return m;
}

Bytes LoginError(std::uint8_t protocol, std::uint32_t code, const std::string& text) {
    Bytes payload{static_cast<std::uint8_t>(code >> 24), static_cast<std::uint8_t>(code >> 16),
                  static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    payload.insert(payload.end(), text.begin(), text.end());
    return LoginMessage(protocol, 0, payload);
}

// The port is left 0, so the system picks a free one and getsockname reads it back. The thread
// starts last because it needs the socket and the pipe.
SimLoginServer::SimLoginServer(LoginScript replies) : replies_(std::move(replies)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 1) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("sim login server");
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
}

// The byte is never read, so the pipe stays readable and ends whichever wait the thread reaches
// next. The descriptors are closed after the join, when the thread no longer uses them.
SimLoginServer::~SimLoginServer() {
    const char b = 1;
    (void)!::write(wake_[1], &b, 1);
    thread_.join();
    if (connFd_ >= 0) ::close(connFd_);
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::vector<Bytes> SimLoginServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool SimLoginServer::WaitForReceived(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kSimWaitLimit, [&] { return received_.size() >= count; });
}

void SimLoginServer::SendRaw(const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    // Does nothing before a client has connected. The flag turns a send to a closed peer into an
    // error instead of a signal that would end the process.
    if (connFd_ >= 0) (void)!::send(connFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void SimLoginServer::Run() {
    if (!WaitReadable(listenFd_, wake_[0])) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    {
        std::lock_guard lock(mutex_);
        connFd_ = fd;
    }
    Bytes stream;
    std::uint8_t buffer[2048];
    while (WaitReadable(fd, wake_[0])) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        stream.insert(stream.end(), buffer, buffer + n);
        for (;;) {
            if (stream.size() < kHeader) break;
            // Bytes 4 and 5 hold the payload length: 1 and 44 give 300, so the message is 306
            // bytes long. An incomplete message waits in stream for the next read.
            const std::size_t total = kHeader + (std::size_t{stream[4]} << 8 | stream[5]);
            if (stream.size() < total) break;
            std::optional<Bytes> reply;
            {
                std::lock_guard lock(mutex_);
                received_.emplace_back(stream.begin(), stream.begin() + total);
                // The message is already recorded, so the second one takes reply 1. Messages
                // beyond the script get silence.
                if (received_.size() <= replies_.size()) reply = replies_[received_.size() - 1];
            }
            changed_.notify_all();
            stream.erase(stream.begin(), stream.begin() + total);
            if (reply) SendRaw(*reply);
        }
    }
    // After the peer closes, the thread waits here for destruction; the connection's descriptor
    // stays open until then.
    pollfd wake = {wake_[0], POLLIN, 0};
    while (::poll(&wake, 1, -1) <= 0) {
    }
}

}  // namespace qv::sim
