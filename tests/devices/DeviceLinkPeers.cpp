/*
 * Plays two devices, each on a thread of its own: a loopback TCP server that takes a client
 * through a login before it carries packets, and the device end of a pseudo-terminal with framed
 * packets. Both gather bytes until a message is complete, pass the decoded packet to the simulated
 * network and write back its replies. The threads poll in short slices, so the stop flag set by a
 * destructor ends them before the join. The network is held by reference and must outlive both.
 */
#include "DeviceLinkPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <numeric>
#include <stdexcept>

#include "net/sim/SimLoginServer.h"

namespace qv::test {
namespace {

// Bounds how long a thread sits in poll before it looks at its stop flag again.
constexpr int kPollMs = 20;
constexpr std::size_t kLoginHeader = 6;
constexpr std::size_t kLoginSteps = 3;

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up counts as readable, so that the following read can report the end of the stream.
    return ::poll(&p, 1, kPollMs) > 0 && (p.revents & (POLLIN | POLLHUP)) != 0;
}

void WriteAll(int fd, const sim::Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped; an
        // error drops the rest.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// --- TCP gateway with a login ------------------------------------------------------

LoginTcpDevice::LoginTcpDevice(sim::SimNetwork& network) : network_(network) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    // The port in the address is zero, so the system picks one and getsockname reads it back.
    // Listening starts here, so a client can connect before Run accepts.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 1) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        throw std::runtime_error("login tcp device");
    }
    port_ = ntohs(a.sin_port);
    // Started last, because Run uses the listening socket at once.
    thread_ = std::thread([this] { Run(); });
}

LoginTcpDevice::~LoginTcpDevice() {
    stop_ = true;
    // Joined before the socket is closed, since Run may still be polling it.
    thread_.join();
    ::close(listenFd_);
}

std::vector<sim::Bytes> LoginTcpDevice::LoginMessages() const {
    std::lock_guard lock(mutex_);
    return login_;
}

bool LoginTcpDevice::ReadSome(int fd, sim::Bytes& into) {
    while (!stop_) {
        if (!Readable(fd)) continue;
        std::uint8_t buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.insert(into.end(), buffer, buffer + n);
        return true;
    }
    return false;
}

void LoginTcpDevice::Run() {
    int fd = -1;
    while (!stop_ && fd < 0) {
        if (Readable(listenFd_)) fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (fd < 0) return;
    // The reply is chosen by the number of messages so far; their content is only stored for
    // LoginMessages.
    const sim::Bytes replies[kLoginSteps] = {sim::LoginMessage(0, 6, {0x01, 0x01, 0x00, 0x00}),
                                             sim::LoginMessage(1, 1), sim::LoginMessage(1, 2)};
    sim::Bytes pending;
    std::size_t step = 0;
    while (step < kLoginSteps) {
        // Bytes 4 and 5 hold the body length, high byte first: 00 05 makes a message of 6 + 5 = 11
        // bytes. One read may bring several messages or part of one.
        while (pending.size() >= kLoginHeader &&
               pending.size() >= kLoginHeader + ((pending[4] << 8) | pending[5])) {
            const std::size_t size = kLoginHeader + ((pending[4] << 8) | pending[5]);
            {
                std::lock_guard lock(mutex_);
                login_.emplace_back(pending.begin(), pending.begin() + size);
            }
            pending.erase(pending.begin(), pending.begin() + size);
            WriteAll(fd, replies[step++]);
            if (step == kLoginSteps) break;
        }
        if (step < kLoginSteps && !ReadSome(fd, pending)) {
            ::close(fd);
            return;
        }
    }
    sim::SimStreamDecoder decoder;
    // Bytes that came in behind the last login message already belong to packets; without this
    // feed they would be lost.
    decoder.Feed(pending.data(), pending.size());
    while (!stop_) {
        while (auto packet = decoder.Next()) {
            for (const auto& reply : network_.Respond(*packet)) WriteAll(fd, sim::Encode(reply));
        }
        sim::Bytes more;
        if (!ReadSome(fd, more)) break;
        decoder.Feed(more.data(), more.size());
    }
    ::close(fd);
}

// --- Serial line --------------------------------------------------------------------

PtySerialDevice::PtySerialDevice(sim::SimNetwork& network) : network_(network) {
    thread_ = std::thread([this] { Run(); });
}

PtySerialDevice::~PtySerialDevice() {
    stop_ = true;
    thread_.join();
}

void PtySerialDevice::Run() {
    const int fd = pty_.MasterFd();
    sim::Bytes line;
    while (!stop_) {
        if (!Readable(fd)) continue;
        std::uint8_t buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read on the master end fails while nobody has the slave end open, so the loop tries
        // again instead of ending.
        if (n <= 0) continue;
        line.insert(line.end(), buffer, buffer + n);
        // Frames: AA 55 n sum packet; anything else is skipped.
        for (;;) {
            // Drops one byte at a time until the marker leads. A single last byte stays, as it may
            // be the first half of a marker.
            while (line.size() >= 2 && !(line[0] == 0xAA && line[1] == 0x55))
                line.erase(line.begin());
            if (line.size() < 4) break;
            const std::size_t size = line[2];
            if (line.size() < 4 + size) break;
            const sim::Bytes packet(line.begin() + 4, line.begin() + 4 + static_cast<long>(size));
            line.erase(line.begin(), line.begin() + 4 + static_cast<long>(size));
            const auto decoded = sim::Decode(packet);
            if (!decoded) continue;
            for (const auto& reply : network_.Respond(*decoded)) {
                const sim::Bytes bytes = sim::Encode(reply);
                // The sum is kept to its low eight bits: F0 + 20 gives 110, sent as 10.
                sim::Bytes frame{
                    0xAA, 0x55, static_cast<std::uint8_t>(bytes.size()),
                    static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u))};
                frame.insert(frame.end(), bytes.begin(), bytes.end());
                WriteAll(fd, frame);
            }
        }
    }
}

}  // namespace qv::test
