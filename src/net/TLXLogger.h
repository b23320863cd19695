#pragma once
// The packet log: every packet that passes the router, written to a capture
// file in the classic pcap format (version 2.4, link type 1 Ethernet) that the
// usual capture tools read. Each packet is wrapped in a made-up 802.3 header
// with LLC/SNAP whose addresses carry the packet's node addresses:
//
//   00 00, destination (packet bytes 5-8) · 00 00, source (packet bytes 1-4)
//   · length = packet length + 8 (big-endian) · AA AA 03 00 D0 47 00 00
//
// The logger is an interceptor handler, registered at the router with
// kTLXInterceptMask: it sees a received packet before the router's work and
// a sent one after it. Intercept only copies the packet (at most 111 bytes)
// and queues it with its time stamp (UTC, microseconds); the logger's own
// writer thread alone touches the file and writes everything queued each
// time it wakes. Destroying the logger writes what is still queued, then
// closes the file. The copy of a request that carries a secret (the
// set-password request) has the secret replaced by zeros before it is queued.
//
// The queue lock is a leaf: nothing is called under it but the clock.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/ThreadServices.h"
#include "net/PacketBuffer.h"
#include "net/PktInterceptor.h"
#include "net/PktResult.h"

namespace qv {

// The file of the log when no path is given, in the state folder.
inline constexpr char kTLXDefaultFileName[] = "QvLogFile.tlx";
inline constexpr char kTLXOpenErrorText[] = "Unable to open log file in the specified directory.";
inline constexpr char kTLXWriterErrorText[] = "Unable to start the packet log writer.";

// Where the logger registers at the router: received packets before the
// router's work, sent packets after it.
inline constexpr std::uint32_t kTLXInterceptMask = kInterceptReceiveBefore | kInterceptSendAfter;
// The most bytes of one packet that are logged.
inline constexpr std::uint32_t kTLXMaxPacketCopy = 111;
// Lengths of the pcap file header, the record header and the made-up frame header.
inline constexpr std::uint32_t kTLXFileHeaderLength = 24;
inline constexpr std::uint32_t kTLXRecordHeaderLength = 16;
inline constexpr std::uint32_t kTLXFrameHeaderLength = 22;
// How long destruction waits for the writer to write what is queued; a writer
// that overruns it is reported and finishes on its own.
inline constexpr std::chrono::milliseconds kTLXWriterStopTimeout{1000};

class TLXLogger final : public IPktInterceptorHandler {
public:
    // Logs to kTLXDefaultFileName in the state folder: created 0600, never
    // through a symbolic link, replacing an earlier log.
    TLXLogger();
    // Logs to the given path as every file is written (WriteFileAtomically:
    // a link followed, a FIFO or a device written as it stands, a regular
    // file replaced or, where it cannot be, written in place; a new file is
    // created 0600); an empty path means the default file.
    // Both raise QvSystemError kTLXOpenErrorText when the file cannot be
    // opened, kTLXWriterErrorText when the writer thread cannot be started.
    explicit TLXLogger(const std::filesystem::path& path);
    ~TLXLogger() override;

    TLXLogger(const TLXLogger&) = delete;
    TLXLogger& operator=(const TLXLogger&) = delete;

    // Queues a copy of the packet and answers the pass value of the
    // direction, so the packet always goes on. Never waits for the disk; a
    // copy that cannot be made is skipped.
    PktResult Intercept(std::uint32_t direction, const PacketBuffer* packet) override;

    // Raw mode leaves out the made-up frame header of packets logged from
    // now on (the file still says Ethernet, so capture tools misread them).
    void SetRawMode(bool raw);

    // The file being written.
    const std::filesystem::path& GetPath() const { return path_; }

private:
    struct Shared;

    // headerWritten: the file holds its header already.
    void Start(int fd, bool headerWritten);

    std::filesystem::path path_;
    // Shared with the writer thread, so that a writer that overran the stop
    // time-out still finds its queue and file.
    std::shared_ptr<Shared> shared_;
    ThreadHandle writer_;
};

}  // namespace qv
