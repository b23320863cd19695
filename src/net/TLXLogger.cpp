#include "net/TLXLogger.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/AtomicFile.h"
#include "foundation/QvSystemError.h"
#include "foundation/StateFiles.h"
#include "net/ByteCursor.h"
#include "net/QvNetCoreProtocol.h"
#include "net/QvNetPacketHeader.h"
#include "net/SecureWipe.h"
#include "platform/UniqueFd.h"

namespace qv {
namespace {

// pcap file header fields (the file is little-endian).
constexpr std::uint32_t kPcapMagic = 0xA1B2C3D4;
constexpr std::uint16_t kPcapMajorVersion = 2;
constexpr std::uint16_t kPcapMinorVersion = 4;
constexpr std::uint32_t kPcapSnapshotLength = 65535;
constexpr std::uint32_t kPcapLinkTypeEthernet = 1;
// LLC (AA AA 03) and SNAP (organisation 00 D0 47, protocol 00 00) of the made-up header.
constexpr std::array<std::uint8_t, 8> kLlcSnap{0xAA, 0xAA, 0x03, 0x00, 0xD0, 0x47, 0x00, 0x00};
constexpr std::uint32_t kLlcSnapLength = kLlcSnap.size();

// Bytes of a set-password request in front of the password: selector, kind, length.
constexpr std::size_t kPasswordFieldsLength = 3;

// One queued packet: the copy as it will be written, and when it passed.
struct Entry {
    std::array<std::uint8_t, kTLXMaxPacketCopy> bytes{};
    std::uint32_t copied = 0;  // bytes of the packet held
    std::uint32_t total = 0;   // the packet's whole length
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;
    bool framed = true;
};

// Where the secret of a packet begins, when the packet carries one: the
// password bytes of a core set-password request, to a node or to a group.
std::optional<std::size_t> SecretOffset(std::span<const std::uint8_t> packet) {
    const auto header = QvNetPacketHeader::Read(packet.data(), packet.size());
    if (!header || header->domain != kPacketDomainCore ||
        header->messageType != kCoreMessageRequest || header->kind != kPacketKindRequest) {
        return std::nullopt;
    }
    const bool group = IsGroupAddress(header->destination);
    ByteReader r(packet.subspan(kPacketHeaderLength));
    std::uint8_t code = 0;
    if (!r.U8(code) || code != CoreRequest_SetPassword) return std::nullopt;
    const std::size_t subHeader = group ? 1 : 2;  // code, and the device class to a node
    return kPacketHeaderLength + subHeader + kPasswordFieldsLength;
}

void RedactSecrets(Entry& entry) {
    const std::span<std::uint8_t> packet(entry.bytes.data(), entry.copied);
    const auto offset = SecretOffset(packet);
    if (offset && *offset < packet.size()) SecureWipe(packet.data() + *offset, packet.size() - *offset);
}

void StampNow(Entry& entry) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    const std::int64_t us = sinceEpoch.count() > 0 ? sinceEpoch.count() : 0;
    entry.seconds = static_cast<std::uint32_t>(us / 1000000);
    entry.microseconds = static_cast<std::uint32_t>(us % 1000000);
}

std::array<std::uint8_t, kTLXFileHeaderLength> FileHeader() {
    std::array<std::uint8_t, kTLXFileHeaderLength> bytes{};
    ByteWriter w(bytes);
    w.U32LE(kPcapMagic);
    w.U16LE(kPcapMajorVersion);
    w.U16LE(kPcapMinorVersion);
    w.U32LE(0);  // time zone: the time stamps are UTC
    w.U32LE(0);  // accuracy of the time stamps
    w.U32LE(kPcapSnapshotLength);
    w.U32LE(kPcapLinkTypeEthernet);
    return bytes;
}

// The 802.3 header's address of a node address: two zero bytes and the
// address as the packet carries it (absent bytes of a short packet count 0).
void WriteNodeAddress(ByteWriter& w, std::span<const std::uint8_t> packet, std::size_t offset) {
    ByteReader r(packet);
    std::uint32_t address = 0;
    if (!r.Skip(offset) || !r.U32BE(address)) address = 0;
    w.U16BE(0);
    w.U32BE(address);
}

constexpr std::size_t kMaxRecordLength =
    kTLXRecordHeaderLength + kTLXFrameHeaderLength + kTLXMaxPacketCopy;

// Record header, made-up frame header (when framed) and the packet bytes.
std::span<const std::uint8_t> BuildRecord(const Entry& entry,
                                          std::array<std::uint8_t, kMaxRecordLength>& buffer) {
    const std::span<const std::uint8_t> packet(entry.bytes.data(), entry.copied);
    const std::uint32_t frame = entry.framed ? kTLXFrameHeaderLength : 0;
    ByteWriter w(buffer);
    w.U32LE(entry.seconds);
    w.U32LE(entry.microseconds);
    w.U32LE(frame + entry.copied);
    w.U32LE(frame + entry.total);
    if (entry.framed) {
        WriteNodeAddress(w, packet, 5);  // destination
        WriteNodeAddress(w, packet, 1);  // source
        const std::uint32_t length = entry.total + kLlcSnapLength;
        w.U16BE(static_cast<std::uint16_t>(length > 0xFFFF ? 0xFFFF : length));
        w.Bytes(kLlcSnap);
    }
    w.Bytes(packet);
    return w.Data();
}

}  // namespace

struct TLXLogger::Shared {
    explicit Shared(int fd) : file(fd) {}

    UniqueFd file;
    std::atomic<bool> framed{true};

    std::mutex queueLock;
    std::condition_variable wake;
    std::vector<Entry> queue;  // under queueLock
    bool stop = false;         // under queueLock

    // The writer's own.
    off_t goodLength = 0;  // the file's length after the last whole record
    bool failed = false;   // a write failed: nothing more is written

    void Write(std::span<const std::uint8_t> bytes) {
        if (failed) return;
        if (WriteAllBytes(file.Get(), bytes.data(), bytes.size())) {
            goodLength += static_cast<off_t>(bytes.size());
            return;
        }
        // Cut a part-written record off, so that the file stays readable
        // up to the last whole record (a disk that is full, a device that
        // refuses); later records are dropped.
        failed = true;
        if (::ftruncate(file.Get(), goodLength) != 0) {
            // A device cannot be cut; its records end where the writes failed.
        }
    }

    std::uint32_t RunWriter() {
        // A log written into a pipe whose reader goes away: the write fails
        // (EPIPE) and logging stops, the program goes on. The signal stays
        // held on this thread alone, which ends with it.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        if (goodLength == 0) Write(FileHeader());
        std::vector<Entry> batch;
        for (;;) {
            {
                std::unique_lock lock(queueLock);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                batch.swap(queue);
                if (batch.empty()) break;  // stopped, and everything is written
            }
            std::array<std::uint8_t, kMaxRecordLength> record{};
            for (const Entry& entry : batch) Write(BuildRecord(entry, record));
            batch.clear();
        }
        file.Reset();
        return 0;
    }
};

TLXLogger::TLXLogger() : TLXLogger(std::filesystem::path{}) {}

namespace {

bool IsLink(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

TLXLogger::TLXLogger(const std::filesystem::path& path) {
    path_ = path.empty() ? StateFilePath(kTLXDefaultFileName) : path;
    // The default file is never written through a link; a path the caller
    // names is written as every file is (a link followed, a FIFO or a device
    // as it stands, a regular file made whole with its header before it
    // appears).
    int fd = -1;
    std::string failure = "no state folder";
    if (!path_.empty() && path.empty() && IsLink(path_)) {
        failure = "it is a link, which the files of the state folder never follow";
    } else if (!path_.empty()) {
        const auto header = FileHeader();
        fd = CreateFileStartingWith(
            path_, std::string_view(reinterpret_cast<const char*>(header.data()), header.size()),
            /*secret=*/true, &failure);
    }
    if (fd < 0) {
        // The box says only that the file could not be opened: the log says why.
        LogDiagnostic("The packet log " + path_.string() + " cannot be written: " + failure);
        throw QvSystemError(kTLXOpenErrorText);
    }
    Start(fd, true);
}

void TLXLogger::Start(int fd, bool headerWritten) {
    shared_ = std::make_shared<Shared>(fd);
    if (headerWritten) shared_->goodLength = static_cast<off_t>(kTLXFileHeaderLength);
    writer_ = ThreadServices::Instance().StartThread(
        [shared = shared_] { return shared->RunWriter(); }, kThreadPriorityNormal);
    if (!writer_) throw QvSystemError(kTLXWriterErrorText);
}

TLXLogger::~TLXLogger() {
    {
        std::lock_guard lock(shared_->queueLock);
        shared_->stop = true;
    }
    shared_->wake.notify_one();
    ThreadServices::Instance().StopThread(writer_, kTLXWriterStopTimeout);
}

PktResult TLXLogger::Intercept(std::uint32_t direction, const PacketBuffer* packet) {
    if (packet != nullptr) {
        try {
            Entry entry;
            entry.copied = packet->Flatten(entry.bytes.data(), kTLXMaxPacketCopy);
            entry.total = packet->TotalLength();
            entry.framed = shared_->framed.load();
            RedactSecrets(entry);
            {
                std::lock_guard lock(shared_->queueLock);
                StampNow(entry);
                shared_->queue.push_back(entry);
            }
            shared_->wake.notify_one();
        } catch (const std::exception&) {
            // Logging never stops a packet: a copy that cannot be queued is skipped.
        }
    }
    return InterceptPassValue(direction);
}

void TLXLogger::SetRawMode(bool raw) { shared_->framed.store(!raw); }

}  // namespace qv
