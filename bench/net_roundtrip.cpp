// Request/answer round trips per second: core pings through a session over a
// UDP link on the loopback interface, against a raw UDP exchange of the same
// bytes with the same device responder, in one run; prints their ratio.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "NetBenchSupport.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSession.h"

namespace {

using qv::kPacketHeaderLength;

constexpr std::uint32_t kDevice = 0x00001234;
// A bound on one raw exchange; loopback answers in microseconds.
constexpr int kRawWaitMs = 1000;

// Port and address go in network byte order. Port 0 asks the kernel for a free port when the
// result is passed to bind.
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Each socket gets its own kernel-chosen port, which PortOf reads back, so runs need no fixed port
// numbers. The caller owns the descriptor and closes it.
int BoundUdpSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        throw std::runtime_error("bench: udp socket");
    }
    return fd;
}

std::uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// A device that acknowledges every request: addresses swapped, kind 1, the
// request's domain, type and transaction id. It answers to the sender's
// address, at the reply port when one is set.
class AckDevice {
public:
    // The socket and the wake pipe must exist before the thread starts, because Run polls both at
    // once.
    AckDevice() : fd_(BoundUdpSocket()) {
        if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("bench: pipe");
        thread_ = std::thread([this] { Run(); });
    }
    // The byte in the pipe ends the endless poll in Run. The join comes before the closes, so the
    // thread never works on a closed descriptor.
    ~AckDevice() {
        const char b = 1;
        (void)!::write(wake_[1], &b, 1);
        thread_.join();
        ::close(fd_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    std::uint16_t Port() const { return PortOf(fd_); }
    void SetReplyPort(std::uint16_t port) { replyPort_ = port; }

private:
    void Run() {
        std::uint8_t in[128];
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) continue;
            // Checked before the socket, so a waiting request can't delay the shutdown.
            if (fds[1].revents != 0) return;
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got =
                ::recvfrom(fd_, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &n);
            // The cast keeps the comparison signed: a failed receive gives -1, which as an
            // unsigned value would pass for a long packet.
            if (got < static_cast<ssize_t>(kPacketHeaderLength)) continue;
            std::array<std::uint8_t, kPacketHeaderLength> ack{};
            ack[0] = in[0];
            // Bytes 1-4 and 5-8 trade places: 00 00 12 34 in bytes 1-4 of the request comes back
            // in bytes 5-8 of the answer.
            std::copy_n(in + 5, 4, ack.begin() + 1);
            std::copy_n(in + 1, 4, ack.begin() + 5);
            ack[9] = in[9];
            ack[10] = in[10];
            ack[11] = 1;
            std::copy_n(in + 12, 4, ack.begin() + 12);
            // Only the port is replaced; the sender's address stays. Zero means no reply port is
            // set, and the answer returns to the sending socket, as RawUdpExchange needs.
            if (replyPort_ != 0) from.sin_port = htons(replyPort_);
            ::sendto(fd_, ack.data(), ack.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                     sizeof from);
        }
    }

    int fd_;
    int wake_[2] = {-1, -1};
    // Atomic because SetReplyPort runs while the device thread is already reading it.
    std::atomic<std::uint16_t> replyPort_ = 0;
    std::thread thread_;
};

void SessionPing(benchmark::State& state) {
    AckDevice device;
    qv::bench::UdpLink link(device.Port());
    // The link needs the device's port to be built, so its own port can only be handed over
    // afterwards, and before the first ping.
    device.SetReplyPort(link.LocalPort());
    qv::LiveSession<qv::QvNetSession> session(kDevice, false, link.Manager());
    for (auto _ : state) {
        if (session.TxPingRequest() != qv::kStatusSuccess) {
            state.SkipWithError("ping failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void RawUdpExchange(benchmark::State& state) {
    AckDevice device;
    const int fd = BoundUdpSocket();
    const sockaddr_in to = Loopback(device.Port());
    ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // The same ping as the session sends.
    qv::QvNetPacketHeader header;
    header.source = qv::kPcNodeAddress;
    header.destination = kDevice;
    header.messageType = qv::kCoreMessageRequest;
    header.transactionId = qv::kPcNodeAddress << 8;
    std::array<std::uint8_t, kPacketHeaderLength + 2> request{};
    header.Write(request.data());
    // Follows the header; the last byte of the request stays zero.
    request[16] = 4;  // ping
    std::uint8_t reply[128];
    pollfd readable{fd, POLLIN, 0};
    for (auto _ : state) {
        ::send(fd, request.data(), request.size(), 0);
        // The poll comes first so that a lost answer ends the run after kRawWaitMs instead of
        // blocking in recv. The answer must be exactly one header long and echo the transaction id
        // in bytes 12-15.
        if (::poll(&readable, 1, kRawWaitMs) != 1 ||
            ::recv(fd, reply, sizeof reply, 0) != static_cast<ssize_t>(kPacketHeaderLength) ||
            qv::ReadBigEndian32(reply + 12) != header.transactionId) {
            state.SkipWithError("raw exchange failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    ::close(fd);
}

// Rates use wall-clock time, since much of a round trip is spent waiting for the device thread,
// which this thread's CPU time would leave out.
BENCHMARK(SessionPing)->UseRealTime();
BENCHMARK(RawUdpExchange)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Needs the rates of both benchmarks, so it comes after the run.
    reporter.PrintRatio("SessionPing", "RawUdpExchange", "core ping");
    return 0;
}
