/*
 * Runs the loopback device peers. A peer's thread blocks in poll on its socket and on a pipe,
 * decodes what arrives, passes each packet to SimPeerBase::Handle and writes the encoded replies
 * back. Handle logs the packet, wakes waiting threads and then runs the responder, so a test
 * thread can read the log while a reply is being made. Constructors open socket and pipe before
 * they start the thread; destructors write to the pipe and join the thread before they close what
 * it uses.
 */
#include "net/sim/SimPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::sim {
namespace {

// Takes the port in host byte order. inet_pton parses numeric addresses only, so a host name
// throws.
sockaddr_in Address(const std::string& ip, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1) throw std::runtime_error("sim address");
    return a;
}

// Asks the kernel for the port, since a bind to port 0 lets the kernel pick a free one.
std::uint16_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Waits until fd is readable or the wake pipe fires; false on wake.
bool PeerWaitReadable(int fd, int wakeFd) {
    // Without a time limit; a poll that fails, as when a signal interrupts it, is repeated. A
    // hang-up on fd also ends the wait and returns true, so the caller's next receive reports it.
    // When both are ready, the wake wins.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
}

}  // namespace

std::vector<SimPacket> EchoAnswer(const SimPacket& request) {
    // A packet of any other kind gets no reply.
    if (request.kind != 0) return {};
    return {AnswerTo(request, 0, 0, request.payload)};
}

void SimPeerBase::SetResponder(Responder responder) {
    // The same lock order as in Handle, responding_ before mutex_; the reverse order in one of
    // them could deadlock.
    std::lock_guard running(responding_);
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

std::vector<SimPacket> SimPeerBase::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool SimPeerBase::WaitForReceived(std::size_t count) const {
    std::unique_lock lock(mutex_);
    // The count is a total since the peer began, as received_ only grows. False means the limit
    // passed first.
    return changed_.wait_for(lock, kSimWaitLimit, [&] { return received_.size() >= count; });
}

std::vector<SimPacket> SimPeerBase::Handle(const SimPacket& packet) {
    std::lock_guard running(responding_);
    // A copy, so that mutex_ is free while the responder runs and a responder that replaces itself
    // through SetResponder is not destroyed during its own call.
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        received_.push_back(packet);
        responder = responder_;
    }
    // Waiters wake before the responder runs, so WaitForReceived can return while the reply is not
    // yet sent.
    changed_.notify_all();
    return responder ? responder(packet) : std::vector<SimPacket>{};
}

SimUdpPeer::SimUdpPeer(const std::string& bindAddress, std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    Check(fd_ >= 0, "sim udp socket");
    const sockaddr_in a = Address(bindAddress, port);
    Check(::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0, "sim udp bind");
    port_ = BoundPort(fd_);
    Check(::pipe2(wake_, O_CLOEXEC) == 0, "sim pipe");
    // Last, because Run uses the socket and the pipe at once.
    thread_ = std::thread([this] { Run(); });
}

SimUdpPeer::~SimUdpPeer() {
    // Run never reads this byte, so the pipe stays readable and every later poll sees the wake
    // too.
    const char b = 1;
    (void)!::write(wake_[1], &b, 1);
    thread_.join();
    ::close(fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

// Runs on the caller's thread and bypasses Handle: nothing is logged or counted as a reply.
void SimUdpPeer::SendTo(std::uint16_t port, const Bytes& bytes, const std::string& address) {
    const sockaddr_in to = Address(address, port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void SimUdpPeer::Run() {
    std::uint8_t buffer[2048];
    while (PeerWaitReadable(fd_, wake_[0])) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // An empty datagram or a failed receive ends nothing; the loop waits for the next one.
        if (n <= 0) continue;
        const auto packet = Decode(buffer, static_cast<std::size_t>(n));
        // A datagram that does not decode is dropped before the log, so Received does not show it.
        if (!packet) continue;
        if (replyPort_ != 0) from.sin_port = htons(replyPort_);  // else the sender's port
        for (const SimPacket& reply : Handle(*packet)) {
            const Bytes bytes = Encode(reply);
            ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                     sizeof from);
            NoteReplySent();
        }
    }
}

SimTcpPeer::SimTcpPeer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Check(listenFd_ >= 0, "sim tcp socket");
    const sockaddr_in a = Address("127.0.0.1", 0);
    Check(::bind(listenFd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0, "sim tcp bind");
    Check(::listen(listenFd_, 1) == 0, "sim listen");
    port_ = BoundPort(listenFd_);
    Check(::pipe2(wake_, O_CLOEXEC) == 0, "sim pipe");
    thread_ = std::thread([this] { Run(); });
}

SimTcpPeer::~SimTcpPeer() {
    const char b = 1;
    (void)!::write(wake_[1], &b, 1);
    thread_.join();
    // After the join, as Run may still poll or write the connection until then.
    if (connFd_ >= 0) ::close(connFd_);
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

bool SimTcpPeer::WaitForConnection() const {
    std::unique_lock lock(connMutex_);
    return connected_.wait_for(lock, kSimWaitLimit, [&] { return hasConnection_; });
}

void SimTcpPeer::SendRaw(const Bytes& bytes) { WriteAll(bytes); }

void SimTcpPeer::WriteAll(const Bytes& bytes) {
    // Stays -1 until a connection is accepted; the bytes are then dropped without notice.
    const int fd = connFd_;
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the program.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void SimTcpPeer::CloseConnection() {
    const int fd = connFd_;
    // Shut down but not closed: Run may be polling this descriptor, and its number must not be
    // reused under it. Run's recv then returns 0 and leaves the loop; the destructor closes it.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void SimTcpPeer::Run() {
    if (!PeerWaitReadable(listenFd_, wake_[0])) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Without TCP_NODELAY the kernel could hold back the second write of Split mode and merge it
    // with later data.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set before hasConnection_, so that SendRaw has a descriptor once WaitForConnection returns
    // true.
    connFd_ = fd;
    {
        std::lock_guard lock(connMutex_);
        hasConnection_ = true;
    }
    connected_.notify_all();
    // Lives across reads, because a packet may arrive in several pieces and one read may hold
    // several packets.
    SimStreamDecoder decoder;
    std::uint8_t buffer[2048];
    while (PeerWaitReadable(fd, wake_[0])) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        decoder.Feed(buffer, static_cast<std::size_t>(n));
        while (auto packet = decoder.Next()) {
            // Starts empty for each request, so Coalesced joins the replies to one request, not
            // those of several.
            Bytes joined;
            for (const SimPacket& reply : Handle(*packet)) {
                const Bytes bytes = Encode(reply);
                switch (mode_.load()) {
                    case WriteMode::Whole:
                        WriteAll(bytes);
                        break;
                    case WriteMode::Coalesced:
                        joined.insert(joined.end(), bytes.begin(), bytes.end());
                        break;
                    case WriteMode::Split:
                        // Needs an encoded packet of at least 7 bytes.
                        WriteAll(Bytes(bytes.begin(), bytes.begin() + 7));
                        WriteAll(Bytes(bytes.begin() + 7, bytes.end()));
                        break;
                }
            }
            if (!joined.empty()) WriteAll(joined);
        }
    }
    // The connection is over; the peer's thread lives on until the peer goes.
    pollfd wake = {wake_[0], POLLIN, 0};
    while (::poll(&wake, 1, -1) <= 0) {
    }
}

std::uint16_t UnusedTcpPort() {
    // Bound but never listening: a connect to it is refused.
    static int holder = [] {
        // Runs once; the socket then stays open for the life of the program, so its port is not
        // handed out again and every call returns the same one.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = Address("127.0.0.1", 0);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        return fd;
    }();
    return BoundPort(holder);
}

}  // namespace qv::sim
