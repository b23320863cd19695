#include "net/UDPDriver.h"

#include <linux/sock_diag.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "foundation/QvSystemError.h"
#include "foundation/StateFiles.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

// Written to the program's log when the link opens.
constexpr const char* kReceiveBufferTrace =
    "UDPDriver: receive buffer of {} bytes asked, {} bytes granted";
constexpr const char* kReceiveBufferForcedTrace =
    "UDPDriver: receive buffer raised past the system's limit (net.core.rmem_max) with "
    "CAP_NET_ADMIN";

using Clock = std::chrono::steady_clock;

Clock::time_point TimeOf(const std::atomic<Clock::rep>& ticks) {
    return Clock::time_point(Clock::duration(ticks.load()));
}

int GrantedBuffer(int fd) {
    int granted = 0;
    socklen_t length = sizeof granted;
    return ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 ? granted : 0;
}

// Whether the bytes are a packet to a group address (a broadcast or a VM):
// many devices may answer it at once.
bool IsToGroup(const std::uint8_t* data, std::uint32_t length) {
    constexpr std::size_t kDestinationTop = 5;
    return data != nullptr && length > kDestinationTop && IsPacketVersionByte(data[0]) &&
           IsGroupAddress(std::uint32_t{data[kDestinationTop]} << 24);
}

// Room for the drop count that comes with each datagram.
constexpr std::size_t kControlRoom = CMSG_SPACE(sizeof(std::uint32_t));

}  // namespace

UDPDriver::UDPDriver(const CommunicationSettings& settings, CommDriverClient* client,
                     std::uint32_t receiveBuffer)
    : CommDriver(settings, client) {
    rxSocket_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!rxSocket_) throw QvSystemError("socket(): failure creating rx socket");
    // Asked before the bind, so that no datagram finds the small default.
    // The system caps what it grants; the drop count tells whether it was
    // enough.
    // The system grants twice what is asked, up to twice its limit; a
    // process with CAP_NET_ADMIN may pass the limit.
    const int asked = static_cast<int>(std::min<std::uint32_t>(receiveBuffer, 0x3FFFFFFF));
    (void)::setsockopt(rxSocket_.Get(), SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    int granted = GrantedBuffer(rxSocket_.Get());
    if (granted < 2 * asked &&
        ::setsockopt(rxSocket_.Get(), SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) == 0) {
        forced_ = true;
        granted = GrantedBuffer(rxSocket_.Get());
    }
    receiveBuffer_ = static_cast<std::uint32_t>(std::max(granted, 0));
    const int on = 1;
    (void)::setsockopt(rxSocket_.Get(), SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
    const sockaddr_in local =
        Ipv4Endpoint{INADDR_ANY, static_cast<std::uint16_t>(settings.GetLocalPort())}.ToSockaddr();
    if (settings.GetLocalPort() > kMaxIpPort) throw QvSystemError("bind()", EINVAL);
    if (::bind(rxSocket_.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        if (error == EADDRINUSE) {
            throw QvSystemError(fmt::format(kUdpLocalPortHeld, settings.GetLocalPort()));
        }
        throw QvSystemError(fmt::format(kUdpLocalPortRefused, settings.GetLocalPort(),
                                        QvSystemError::SystemMessage(error)));
    }
    localPort_ = Ipv4Endpoint::OfSocket(rxSocket_.Get()).value_or(Ipv4Endpoint{}).port;
    txSocket_.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!txSocket_) throw QvSystemError("socket(): failure creating tx socket");
    const auto device = Ipv4Endpoint::Parse(settings.GetIPAddress(), settings.GetPort());
    if (!device) throw QvSystemError("Invalid device address: " + settings.GetIPAddress());
    device_ = *device;
    (void)LogDiagnostic(fmt::format(kReceiveBufferTrace, receiveBuffer, receiveBuffer_));
    if (forced_) (void)LogDiagnostic(kReceiveBufferForcedTrace);
    reader_ = ThreadServices::Instance().StartThread([this] { return ReadLoop(); },
                                                     settings_.GetRxThreadPriority());
    if (!reader_) throw QvSystemError("UDPDriver: failure starting the reader thread");
}

UDPDriver::~UDPDriver() {
    Stop(StopTimeout());
    WakeRx();  // the reader too, when the driver's threads never started
    (void)ThreadServices::Instance().StopThread(reader_, StopTimeout());
}

void UDPDriver::WakeRx() {
    readerWake_.Signal();
    { std::lock_guard lock(queueLock_); }
    queued_.notify_all();
}

void UDPDriver::ExpectBurst(const TransmitRequest& request) {
    const Clock::time_point now = Clock::now();
    if (IsToGroup(request.data, request.length)) {
        burstBegan_ = now.time_since_epoch().count();
        burstUntil_ = (now + kUdpBurstSpin).time_since_epoch().count();
    }
    quickUntil_ = (now + kUdpReceiveSpin).time_since_epoch().count();
    readerWake_.Signal();
}

std::uint64_t UDPDriver::GetReceiveDropCount() const {
    // A datagram carries the count of the drops before it; the socket's own
    // count also holds drops after the last datagram that came through.
    std::uint64_t drops = reportedDrops_.load();
    std::array<std::uint32_t, SK_MEMINFO_VARS> memory{};
    socklen_t length = sizeof memory;
    if (::getsockopt(rxSocket_.Get(), SOL_SOCKET, SO_MEMINFO, memory.data(), &length) == 0 &&
        length > SK_MEMINFO_DROPS * sizeof(std::uint32_t)) {
        drops = std::max<std::uint64_t>(drops, memory[SK_MEMINFO_DROPS]);
    }
    return drops;
}

bool UDPDriver::IsSettled() const {
    if (IsStopping() || IsLinkLost()) return true;
    // From the socket up: a datagram only moves upwards, so one that leaves
    // a place after it was looked at is seen at a later one, or was handed up.
    if (HasInputNow(rxSocket_.Get()) || reading_.load()) return false;
    std::lock_guard lock(queueLock_);
    return queue_.empty() && !delivering_;
}

bool UDPDriver::Drain() {
    if (batch_.empty()) batch_.resize(std::size_t{kUdpReceiveBatch} * kUdpReceiveSize);
    // Until what was read is in the queue.
    reading_ = true;
    struct Done {
        std::atomic<bool>& reading;
        ~Done() { reading = false; }
    } done{reading_};
    std::array<mmsghdr, kUdpReceiveBatch> messages{};
    std::array<iovec, kUdpReceiveBatch> vectors{};
    std::array<sockaddr_in, kUdpReceiveBatch> senders{};
    std::array<std::array<std::uint8_t, kControlRoom>, kUdpReceiveBatch> controls{};
    bool came = false;
    for (;;) {
        std::size_t queuedNow = 0;
        {
            std::lock_guard lock(queueLock_);
            queuedNow = queue_.size();
        }
        if (queuedNow >= kUdpQueueLimit) break;  // the rest waits in the socket
        const std::size_t room = std::min<std::size_t>(kUdpReceiveBatch, kUdpQueueLimit - queuedNow);
        for (std::size_t i = 0; i < room; ++i) {
            vectors[i] = {batch_.data() + i * kUdpReceiveSize, kUdpReceiveSize};
            msghdr& header = messages[i].msg_hdr;
            header = {};
            header.msg_name = &senders[i];
            header.msg_namelen = sizeof senders[i];
            header.msg_iov = &vectors[i];
            header.msg_iovlen = 1;
            header.msg_control = controls[i].data();
            header.msg_controllen = controls[i].size();
            messages[i].msg_len = 0;
        }
        const int n = ::recvmmsg(rxSocket_.Get(), messages.data(), static_cast<unsigned>(room),
                                 MSG_DONTWAIT, nullptr);
        if (n <= 0) break;  // nothing there (or a failed receive: nothing delivered)
        came = true;
        std::vector<std::vector<std::uint8_t>> taken;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            msghdr& header = messages[i].msg_hdr;
            for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL &&
                    c->cmsg_len >= CMSG_LEN(sizeof(std::uint32_t))) {
                    std::uint32_t drops = 0;
                    std::memcpy(&drops, CMSG_DATA(c), sizeof drops);
                    if (drops > reportedDrops_.load()) reportedDrops_ = drops;
                }
            }
            if (header.msg_namelen != sizeof(sockaddr_in) || senders[i].sin_family != AF_INET ||
                !(Ipv4Endpoint::FromSockaddr(senders[i]) == device_)) {
                ++strangers_;
                continue;
            }
            const std::uint8_t* data = batch_.data() + i * kUdpReceiveSize;
            taken.emplace_back(data, data + std::min<std::uint32_t>(messages[i].msg_len,
                                                                    kUdpReceiveSize));
        }
        if (!taken.empty()) {
            {
                std::lock_guard lock(queueLock_);
                for (auto& datagram : taken) queue_.push_back(std::move(datagram));
            }
            queued_.notify_one();
        }
        if (static_cast<std::size_t>(n) < room) break;  // the socket is empty
    }
    return came;
}

std::uint32_t UDPDriver::ReadLoop() {
    // A datagram came then; none yet.
    Clock::time_point lastCame{};
    while (!IsStopping()) {
        if (Drain()) {
            lastCame = Clock::now();
            continue;
        }
        // Awake from the moment a broadcast goes out until its answers are
        // over; briefly after each datagram and each packet sent, as a fast
        // device answers sooner than the thread could be woken.
        const Clock::time_point now = Clock::now();
        const bool answersBegan = lastCame > TimeOf(burstBegan_);
        const bool burst = now < TimeOf(burstUntil_) &&
                           !(answersBegan && now - lastCame > kUdpBurstQuiet);
        if (burst || now < TimeOf(quickUntil_) || now - lastCame < kUdpReceiveSpin) {
            std::this_thread::yield();  // on a busy machine the device may need this core
            continue;
        }
        const WaitResult wait = WaitReadable(rxSocket_.Get(), readerWake_);
        if (wait == WaitResult::Woken) {
            readerWake_.Clear();
        } else if (wait != WaitResult::Readable) {
            break;
        }
    }
    if (!IsStopping()) {
        readerEnded_ = true;
        WakeRx();
    }
    return 0;
}

std::uint32_t UDPDriver::RxThread() {
    // A diagnostic: the terminal belongs to the program's results.
    (void)LogDiagnostic("UDPDriver: Rx thread started...");
    // After a delivery the loop looks for the next datagram without
    // sleeping until then: a requester that got its reply sends the next
    // request at once.
    auto spinEnd = Clock::time_point{};
    while (!IsStopping()) {
        std::unique_lock lock(queueLock_);
        if (queue_.empty()) {
            if (readerEnded_) break;  // an end without a stop: the link is lost
            if (Clock::now() < spinEnd) {
                lock.unlock();
                std::this_thread::yield();
                continue;
            }
            queued_.wait(lock, [this] { return !queue_.empty() || IsStopping() || readerEnded_; });
            continue;
        }
        const std::vector<std::uint8_t> datagram = std::move(queue_.front());
        queue_.pop_front();
        delivering_ = true;
        lock.unlock();
        Deliver(datagram.data(), static_cast<std::uint32_t>(datagram.size()), kBytesReceived);
        lock.lock();
        delivering_ = false;
        lock.unlock();
        spinEnd = Clock::now() + kUdpReceiveSpin;
    }
    return 0;
}

std::optional<std::uint32_t> UDPDriver::TransmitNow(const TransmitRequest& request) {
    ExpectBurst(request);
    const sockaddr_in to = device_.ToSockaddr();
    const ssize_t n = ::sendto(txSocket_.Get(), request.data, request.length, MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
    return n == static_cast<ssize_t>(request.length) ? kTransmitWritten : kTransmitFailed;
}

std::uint32_t UDPDriver::Transmit(const TransmitRequest& request) {
    ExpectBurst(request);
    const sockaddr_in to = device_.ToSockaddr();
    const ssize_t n = ::sendto(txSocket_.Get(), request.data, request.length, 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return n == static_cast<ssize_t>(request.length) ? kTransmitWritten : kTransmitFailed;
}

}  // namespace qv
