/*
 * Links a program to a SimNetwork in three ways: a TCP listener, a pseudo-terminal and an Ethernet
 * adapter kept in memory. Each link runs one thread that cuts the incoming bytes into packets,
 * decodes them, hands them to Respond and sends every reply back in the framing of that link. The
 * TCP and serial threads sleep in poll on their descriptor and a wake pipe; the adapter uses two
 * queues under one mutex and condition variable. Destructors signal the thread and join it before
 * anything it uses goes away. The network is held by reference, so it must outlive the links.
 */
#include "net/sim/SimTransports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <stdexcept>

#include "foundation/QvSystemError.h"
#include "net/sim/SimLoginServer.h"

namespace qv::sim {
namespace {

// Bytes before the text of a login message. Login reads the command from bytes 2 and 3 and the
// length of the text from bytes 4 and 5, high byte first.
constexpr std::size_t kLoginHeader = 6;
constexpr std::uint8_t kNegotiation = 0;
constexpr std::uint8_t kPlainText = 1;
// The offer and the two accepted codes go to the program; the user and password commands are what
// Login expects from it.
constexpr std::uint16_t kOffer = 6;
constexpr std::uint16_t kUserCommand = 4;
constexpr std::uint16_t kPasswordCommand = 5;
constexpr std::uint16_t kUserAccepted = 1;
constexpr std::uint16_t kPasswordAccepted = 2;

constexpr std::uint8_t kNewStart = 0xAA;
constexpr std::uint8_t kNewSync = 0x55;
constexpr std::uint8_t kOldStart = 0xFF;

constexpr std::size_t kEthernetHeader = 14;
const Bytes kSnap = {0xAA, 0xAA, 0x03, 0x00, 0xD0, 0x47, 0x00, 0x00};
constexpr MacAddress kSimMac = {0x02, 0x5E, 0x00, 0x00, 0x00, 0x01};
// Handed out by HardwareAddress only. Answer does not rely on it: it sends replies to the source
// address found in the request.
constexpr MacAddress kProgramMac = {0x02, 0x5E, 0x00, 0x00, 0x00, 0xFE};

// Waits until fd is readable or the wake pipe fires; false on wake.
bool TransportWaitReadable(int fd, int wakeFd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    // A negative result, as when a signal interrupts the wait, starts the poll again.
    while (::poll(fds, 2, -1) < 0) {
    }
    // The wake pipe wins even when fd is readable too, so pending traffic cannot delay a shutdown.
    // A hang-up on fd alone returns true and is left for the following read to report.
    return (fds[1].revents & POLLIN) == 0;
}

// Loops because write may take only part of the bytes. A full descriptor is waited for in steps of
// 100 ms; any other failure drops the rest silently, and the caller is not told.
void WriteAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

void MakePipe(int (&fds)[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("sim pipe");
}

// Nobody reads this byte back, so the pipe stays readable and every later wait ends as well. That
// lets one call stop nested loops, such as Serve inside Run.
void Wake(int fd) {
    const char b = 1;
    (void)!::write(fd, &b, 1);
}

// Keeps the low eight bits of the sum: 0xFF and 0x02 add up to 0x101 and give 0x01. No bytes give
// 0.
std::uint8_t Sum(const Bytes& bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The message must hold at least the header; Login makes sure of that before it calls.
std::string Text(const Bytes& message) {
    return std::string(message.begin() + kLoginHeader, message.end());
}

}  // namespace

// --- TCP ----------------------------------------------------------------------------

SimTcpDevice::SimTcpDevice(SimNetwork& network, SimLogin login, std::uint16_t port,
                           const std::string& bindAddress)
    : network_(network), login_(std::move(login)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    socklen_t length = sizeof a;
    // The steps run in this order and stop at the first failure. getsockname comes last because
    // with port 0 the system picks the port only when binding.
    if (listenFd_ < 0 || ::inet_pton(AF_INET, bindAddress.c_str(), &a.sin_addr) != 1 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 4) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        // A destructor does not run for an object whose constructor threw, so the socket is closed
        // here.
        if (listenFd_ >= 0) ::close(listenFd_);
        throw std::runtime_error("sim tcp device: cannot listen on " + bindAddress + ":" +
                                 std::to_string(port));
    }
    port_ = ntohs(a.sin_port);
    MakePipe(wake_);
    // Started last, since Run uses the listening socket and the wake pipe at once.
    thread_ = std::thread([this] { Run(); });
}

SimTcpDevice::~SimTcpDevice() {
    Wake(wake_[1]);
    thread_.join();
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::vector<Bytes> SimTcpDevice::LoginMessages() const {
    std::lock_guard lock(mutex_);
    return loginMessages_;
}

// Appends what one read gives, at most 512 bytes. False means a wake, a closed connection or an
// error; callers treat all three as the end of the connection.
bool SimTcpDevice::ReadSome(int fd, Bytes& into) {
    if (!TransportWaitReadable(fd, wake_[0])) return false;
    std::uint8_t buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.insert(into.end(), buffer, buffer + n);
    return true;
}

void SimTcpDevice::Run() {
    // Serves one connection to its end before accepting the next; later clients wait in the listen
    // backlog.
    while (TransportWaitReadable(listenFd_, wake_[0])) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the login, so refused connections count too.
        ++connections_;
        Serve(fd);
        ::close(fd);
    }
}

bool SimTcpDevice::Login(int fd, Bytes& pending) {
    // Negotiation, user, password: each a message the gateway answers.
    for (int step = 0; step < 3; ++step) {
        // A message may arrive in pieces, so this reads until the header and the announced text
        // are there. Length bytes 0x01 and 0x02 announce 258 bytes, hence 264 with the header.
        while (pending.size() < kLoginHeader ||
               pending.size() < kLoginHeader + (pending[4] << 8 | pending[5])) {
            if (!ReadSome(fd, pending)) return false;
        }
        const std::size_t size = kLoginHeader + (pending[4] << 8 | pending[5]);
        const Bytes message(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
        // Removes just this message. Bytes already received behind it stay in pending, for the
        // next step or for the packet decoder in Serve.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
        {
            // LoginMessages copies the list from other threads. The message is stored before it is
            // checked, so refused ones are listed as well.
            std::lock_guard lock(mutex_);
            loginMessages_.push_back(message);
        }
        const std::uint16_t command = static_cast<std::uint16_t>(message[2] << 8 | message[3]);
        // The first message is answered with the offer whatever its command is; only the user and
        // password steps check theirs.
        if (step == 0) {
            // One protocol offered: plain text, version 1.
            WriteAll(fd, LoginMessage(kNegotiation, kOffer, {kPlainText, 1, 0, 0}));
        } else if (step == 1) {
            if (command != kUserCommand || Text(message) != login_.user) {
                WriteAll(fd, LoginError(kPlainText, kSimUnknownUser, "Unknown user"));
                return false;
            }
            WriteAll(fd, LoginMessage(kPlainText, kUserAccepted));
        } else {
            if (command != kPasswordCommand || Text(message) != login_.password) {
                WriteAll(fd, LoginError(kPlainText, kSimWrongPassword, "Wrong password"));
                return false;
            }
            WriteAll(fd, LoginMessage(kPlainText, kPasswordAccepted));
        }
    }
    return true;
}

void SimTcpDevice::Serve(int fd) {
    Bytes pending;
    if (login_.mode == SimLoginMode::PlainText && !Login(fd, pending)) return;
    SimStreamDecoder decoder;
    // Packets the program sent right behind its password were read during the login and would be
    // lost without this.
    decoder.Feed(pending.data(), pending.size());
    for (;;) {
        while (auto packet = decoder.Next()) {
            for (const SimPacket& reply : network_.Respond(*packet)) {
                WriteAll(fd, Encode(reply));
                network_.NoteReplySent();
            }
        }
        Bytes more;
        if (!ReadSome(fd, more)) return;
        decoder.Feed(more.data(), more.size());
    }
}

// --- Serial line ------------------------------------------------------------------------

Bytes SimSerialFrame(const Bytes& packet, SimSerialFraming framing) {
    // The packet 01 02 03 becomes AA 55 03 06 01 02 03 in the new framing and FF 03 06 01 02 03 in
    // the old. The length is a single byte, so a packet may have at most 255 bytes.
    Bytes frame = framing == SimSerialFraming::New ? Bytes{kNewStart, kNewSync} : Bytes{kOldStart};
    frame.push_back(static_cast<std::uint8_t>(packet.size()));
    frame.push_back(Sum(packet));
    frame.insert(frame.end(), packet.begin(), packet.end());
    return frame;
}

SimSerialDevice::SimSerialDevice(SimNetwork& network, SimSerialFraming framing)
    : network_(network), framing_(framing) {
    MakePipe(wake_);
    thread_ = std::thread([this] { Run(); });
}

SimSerialDevice::~SimSerialDevice() {
    Wake(wake_[1]);
    thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void SimSerialDevice::Run() {
    const int fd = pty_.MasterFd();
    // Bytes before the packet. In both framings the last two are the length and the sum, so they
    // are found by counting back from head.
    const std::size_t head = framing_ == SimSerialFraming::New ? 4 : 3;
    Bytes line;
    while (TransportWaitReadable(fd, wake_[0])) {
        std::uint8_t buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) continue;
        line.insert(line.end(), buffer, buffer + n);
        for (;;) {
            // Hunt for a start; the closing byte and noise are skipped.
            while (!line.empty() &&
                   !(framing_ == SimSerialFraming::New
                         ? line[0] == kNewStart && (line.size() < 2 || line[1] == kNewSync)
                         : line[0] == kOldStart)) {
                // In the new framing a lone 0xAA at the end of the buffer is kept, because its
                // 0x55 may come with the next read.
                line.erase(line.begin());
            }
            if (line.size() < head) break;
            const std::size_t size = line[head - 2];
            // Such a length means the start was a false one. Only its first byte is dropped, so a
            // real frame beginning inside the supposed one is still found.
            if (size > kSimMaxPacket) {
                line.erase(line.begin());
                continue;
            }
            if (line.size() < head + size) break;
            const Bytes packet(line.begin() + static_cast<std::ptrdiff_t>(head),
                               line.begin() + static_cast<std::ptrdiff_t>(head + size));
            const std::uint8_t sum = line[head - 1];
            // The frame leaves the buffer before the checks below, so each continue goes on with
            // the bytes after it.
            line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(head + size));
            if (Sum(packet) != sum) {
                ++badFrames_;
                continue;
            }
            if (packet.empty()) continue;  // the link announcing itself
            // The setting is read once, so a change from another thread cannot fall between the
            // two comparisons. Only frames with a right sum and a packet inside count as sent at
            // another speed.
            if (const speed_t only = onlyAt_; only != 0) {
                const termios line = pty_.SlaveAttributes();
                if (::cfgetospeed(&line) != only) {
                    ++otherSpeeds_;
                    continue;
                }
            }
            const auto decoded = Decode(packet);
            if (!decoded) continue;
            for (const SimPacket& reply : network_.Respond(*decoded)) {
                WriteAll(fd, SimSerialFrame(Encode(reply), framing_));
                network_.NoteReplySent();
            }
        }
    }
}

// --- Ethernet inside the process ----------------------------------------------------

namespace {

// The adapter's wire: frames the program sent are answered on a thread of
// the wire, so that a slow device never holds the program's sending thread.
class SimCapture final : public IPacketCapture {
public:
    explicit SimCapture(SimNetwork& network) : network_(network) {
        worker_ = std::thread([this] { Work(); });
    }
    ~SimCapture() override {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        // The reader and the worker wait on the same condition variable for different things, so
        // waking just one could pick the wrong thread.
        changed_.notify_all();
        worker_.join();
    }

    CaptureRead Next(const std::uint8_t*& data, std::uint32_t& length) override {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        changed_.wait(lock, [&] { return !incoming_.empty() || woken_; });
        waiting_ = false;
        // woken_ is never reset: after Wake every call returns Woken, even with frames still
        // queued.
        if (woken_) return CaptureRead::Woken;
        // Moved into a member because the caller gets a bare pointer. It stays valid until the
        // next call that returns a frame.
        current_ = std::move(incoming_.front());
        incoming_.pop_front();
        data = current_.data();
        length = static_cast<std::uint32_t>(current_.size());
        return CaptureRead::Frame;
    }
    bool Send(const std::uint8_t* data, std::size_t length) override {
        {
            std::lock_guard lock(mutex_);
            sent_.emplace_back(data, data + length);
        }
        changed_.notify_all();
        return true;
    }
    void Wake() override {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        changed_.notify_all();
    }
    bool HoldsFrames() override {
        std::lock_guard lock(mutex_);
        // Also true while the reader is outside Next, since it may still be working on the last
        // frame it took. False therefore means the queue is empty and the reader is waiting.
        return !incoming_.empty() || !waiting_;
    }

private:
    void Work() {
        for (;;) {
            Bytes frame;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !sent_.empty() || closing_; });
                // Closing comes first: frames still queued are dropped unanswered.
                if (closing_) return;
                frame = std::move(sent_.front());
                sent_.pop_front();
            }
            // Called without the lock, so Send and Next go on while the network prepares its
            // replies.
            Answer(frame);
        }
    }

    void Answer(const Bytes& frame) {
        if (frame.size() < kEthernetHeader) return;
        const bool llc = frame.size() >= kEthernetHeader + kSnap.size() &&
                         std::equal(kSnap.begin(), kSnap.end(), frame.begin() + kEthernetHeader);
        // The packet begins at byte 14, or at byte 22 behind the eight bytes of kSnap.
        const std::size_t at = kEthernetHeader + (llc ? kSnap.size() : 0);
        const auto packet = Decode(frame.data() + at, frame.size() - at);
        if (!packet) return;
        // Bytes 6 to 11 are the source address of the request, which becomes the destination of
        // each reply.
        const Bytes program(frame.begin() + 6, frame.begin() + 12);
        for (const SimPacket& reply : network_.Respond(*packet)) {
            const Bytes bytes = Encode(reply);
            Bytes out = program;
            out.insert(out.end(), kSimMac.begin(), kSimMac.end());
            // The length field leaves out the Ethernet header: a 10-byte packet behind kSnap gives
            // 18, written as 00 12.
            const std::size_t rest = bytes.size() + (llc ? kSnap.size() : 0);
            out.push_back(static_cast<std::uint8_t>(rest >> 8));
            out.push_back(static_cast<std::uint8_t>(rest));
            if (llc) out.insert(out.end(), kSnap.begin(), kSnap.end());
            out.insert(out.end(), bytes.begin(), bytes.end());
            {
                std::lock_guard lock(mutex_);
                incoming_.push_back(std::move(out));
            }
            changed_.notify_all();
            network_.NoteReplySent();
        }
    }

    SimNetwork& network_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Bytes> incoming_;
    std::deque<Bytes> sent_;
    Bytes current_;
    bool woken_ = false;
    bool closing_ = false;
    bool waiting_ = false;  // the reader waits for a frame: it holds none
    std::thread worker_;
};

}  // namespace

std::vector<CaptureAdapter> SimCaptureSystem::Adapters() {
    return {{"sim0", "Simulated device network", 0xFFFFFF00}};
}

std::unique_ptr<IPacketCapture> SimCaptureSystem::Open(const std::string& adapter,
                                                       const CaptureOpenOptions&) {
    if (adapter != "sim0") throw QvSystemError(adapter + ": No such device exists");
    // Each call makes a capture with its own queues and thread; captures open at once share only
    // the network.
    return std::make_unique<SimCapture>(network_);
}

std::optional<MacAddress> SimCaptureSystem::HardwareAddress(const std::string& adapter) {
    // An unknown adapter gives no address here, whereas Open throws for it.
    if (adapter != "sim0") return std::nullopt;
    return kProgramMac;
}

}  // namespace qv::sim
