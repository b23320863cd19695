/*
 * Hands packets to a TLXLogger and checks the capture file it leaves, partly byte by byte and
 * partly as libpcap reads it. In most tests Packet builds the bytes, Log passes them to Intercept
 * as a chain of fragments, and ReadCapture's records are compared with what Framed says they
 * should hold. The logger must be destroyed before its records are read, because only its
 * destruction promises that all queued packets are in the file; the file header alone can be
 * checked while the logger lives. The remaining tests are about opening the file: its permissions,
 * symbolic links, the default location and paths that must fail.
 */
#include "net/TLXLogger.h"

#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/QvSystemError.h"
#include "net/NetTestSupport.h"
#include "net/PktHandlerChain.h"
#include "test_support/TempDir.h"
#include "test_support/TempStateDir.h"

namespace qv {
namespace {

using test::Bytes;
using test_support::TempDir;
namespace fs = std::filesystem;

// A file that cannot be opened gives no bytes rather than an exception, so a missing log shows up
// in the callers as a wrong size or content.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the text is in place before a logger opens the same path.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat, so a symbolic link is not followed and would show its own mode. The mask drops the
// file type and keeps the permission, set-id and sticky bits; if lstat fails the result is 0,
// which no expected 0600 matches.
unsigned FileMode(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// One record as libpcap's own offline reader hands it out.
struct LogRecord {
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;
    // The number of bytes really stored, which is also the size of bytes below. It is less than
    // originalLength when the logger cut the packet.
    std::uint32_t capturedLength = 0;
    std::uint32_t originalLength = 0;
    Bytes bytes;
};

struct Capture {
    int linkType = -1;
    int major = 0;
    int minor = 0;
    int snapshotLength = 0;
    std::vector<LogRecord> records;
};

// Throws when the file is no readable capture or ends in the middle of a record, and the exception
// fails the calling test, so callers need not check for a partly read result.
Capture ReadCapture(const fs::path& path) {
    char error[PCAP_ERRBUF_SIZE] = {};
    std::unique_ptr<pcap_t, decltype(&pcap_close)> pcap(pcap_open_offline(path.c_str(), error),
                                                        &pcap_close);
    if (!pcap) throw std::runtime_error(std::string("pcap: ") + error);
    Capture capture;
    capture.linkType = pcap_datalink(pcap.get());
    capture.major = pcap_major_version(pcap.get());
    capture.minor = pcap_minor_version(pcap.get());
    capture.snapshotLength = pcap_snapshot(pcap.get());
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    int rc = 0;
    while ((rc = pcap_next_ex(pcap.get(), &header, &data)) == 1) {
        // The data pointer is only good until the next pcap_next_ex call, so the bytes are copied
        // into the record here.
        capture.records.push_back({static_cast<std::uint32_t>(header->ts.tv_sec),
                                   static_cast<std::uint32_t>(header->ts.tv_usec), header->caplen,
                                   header->len, Bytes(data, data + header->caplen)});
    }
    // For a saved file PCAP_ERROR_BREAK means that the end was reached after a whole record. A
    // truncated or damaged record ends the loop with another code and must not pass for a shorter
    // log.
    if (rc != PCAP_ERROR_BREAK) throw std::runtime_error("pcap: " + std::string(pcap_geterr(pcap.get())));
    return capture;
}

// A packet's bytes: header (version, source, destination, domain, type, kind,
// transaction id), then the rest.
Bytes Packet(std::uint32_t source, std::uint32_t destination, std::uint8_t domain,
             std::uint8_t type, std::uint8_t kind, std::uint32_t transaction, const Bytes& rest = {}) {
    // Numbers are stored high byte first: source 0x00FFDFFA becomes 00 FF DF FA at offsets 1 to 4.
    // The destination follows at 5, the domain at 9, the type at 10, the kind at 11 and the
    // transaction id at 12, so the rest begins at offset 16.
    Bytes b{0x40};
    for (const std::uint32_t v : {source, destination}) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    b.insert(b.end(), {domain, type, kind});
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(transaction >> shift));
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The made-up frame header the log puts in front of a packet of the given length.
Bytes Frame(const Bytes& packet, std::size_t length) {
    // Two six-byte addresses, each a packet address behind two zero bytes. The order is the
    // reverse of the packet's own: the destination (offsets 5 to 8) comes first, then the source
    // (1 to 4).
    Bytes b{0x00, 0x00, packet[5], packet[6], packet[7], packet[8],
            0x00, 0x00, packet[1], packet[2], packet[3], packet[4]};
    // The length field counts what follows it: the eight fixed bytes below and the packet. A
    // 16-byte packet gives 24, written 00 18. The whole frame header is 6 + 6 + 2 + 8 = 22 bytes,
    // the offset at which tests look for the packet.
    b.push_back(static_cast<std::uint8_t>((length + 8) >> 8));
    b.push_back(static_cast<std::uint8_t>(length + 8));
    b.insert(b.end(), {0xAA, 0xAA, 0x03, 0x00, 0xD0, 0x47, 0x00, 0x00});
    return b;
}

// The expected record for a packet that is short enough to be logged uncut.
Bytes Framed(const Bytes& packet) {
    Bytes b = Frame(packet, packet.size());
    b.insert(b.end(), packet.begin(), packet.end());
    return b;
}

// Hands bytes to the logger as one packet in two fragments.
PktResult Log(TLXLogger& logger, std::uint32_t direction, const Bytes& bytes) {
    // A longer packet is cut right after its 16-byte header, so the logger has to join the
    // fragments to see header and payload together. One of 16 bytes or fewer gets an empty first
    // fragment, which must not be taken for the end of the packet.
    const std::uint32_t split = bytes.size() > 16 ? 16 : 0;
    const PacketBuffer tail(bytes.data() + split, static_cast<std::uint32_t>(bytes.size() - split));
    // Both fragments live on this stack frame and point into the caller's bytes, so the logger may
    // not hold on to them once Intercept has returned.
    const PacketBuffer head(bytes.data(), split, &tail);
    return logger.Intercept(direction, &head);
}

// Each byte is widened before it is shifted, since a byte promoted to int could overflow the sign
// bit when shifted by 24. The caller makes sure that four bytes follow the offset.
std::uint32_t LittleEndian32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// Same unit and clock epoch as a record's time stamp, so the two can be compared directly.
std::int64_t NowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(TLXLogger, WritesTheFileHeaderAndARecordWithARealTimeStamp) {
    TempDir dir{"qvtlx"};
    const fs::path path = dir / "log.tlx";
    // A 16-byte packet from the PC (0x00FFDFFA) to node 5.
    const Bytes packet{0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x00, 0x00, 0x00,
                       0x05, 0x00, 0x40, 0x01, 0xFF, 0xDF, 0xFA, 0x00};
    std::int64_t before = 0;
    std::int64_t after = 0;
    {
        TLXLogger logger(path);
        EXPECT_EQ(logger.GetPath(), path);
        before = NowMicroseconds();
        EXPECT_EQ(Log(logger, kInterceptSendAfter, packet), PktResult::SendPass);
        // Taken while the logger still lives, so the stamp must be that of the Intercept call and
        // not of a later write to the disk.
        after = NowMicroseconds();
    }
    const Bytes file = ReadBytes(path);
    const Bytes fileHeader{0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x00, 0x04, 0x00,  // magic, 2.4
                           0x00, 0x00, 0x00, 0x00,                          // time zone: UTC
                           0x00, 0x00, 0x00, 0x00,                          // accuracy
                           0xFF, 0xFF, 0x00, 0x00,                          // snapshot 65535
                           0x01, 0x00, 0x00, 0x00};                         // Ethernet
    // Spelled out instead of built with Frame, so this test also holds when that helper is
    // changed: destination 5, source 0x00FFDFFA, length 0x18 = 16 + 8.
    const Bytes frame{0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xDF,
                      0xFA, 0x00, 0x18, 0xAA, 0xAA, 0x03, 0x00, 0xD0, 0x47, 0x00, 0x00};
    // File header, record header, frame header and packet, 78 bytes in all. This has to stop the
    // test, because the iterators and offsets below would run past a shorter file.
    ASSERT_EQ(file.size(), 24u + 16u + 22u + 16u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 24), fileHeader);
    // Seconds since the epoch (with the date) and microseconds, taken as the packet passed.
    const std::int64_t stamp =
        std::int64_t{LittleEndian32(file, 24)} * 1000000 + LittleEndian32(file, 28);
    EXPECT_LT(LittleEndian32(file, 28), 1000000u);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(LittleEndian32(file, 32), 38u) << "captured length";
    EXPECT_EQ(LittleEndian32(file, 36), 38u) << "original length";
    EXPECT_EQ(Bytes(file.begin() + 40, file.begin() + 62), frame);
    EXPECT_EQ(Bytes(file.begin() + 62, file.end()), packet);
}

// Everything queued when the logger goes away reaches the file, in order,
// readable by libpcap itself.
TEST(TLXLogger, ABurstIsWrittenWholeAndInOrderBeforeDestructionEnds) {
    TempDir dir{"qvtlx"};
    const fs::path path = dir / "burst.tlx";
    constexpr std::uint32_t kCount = 10000;
    std::vector<Bytes> sent;
    sent.reserve(kCount);
    {
        TLXLogger logger(path);
        for (std::uint32_t i = 0; i < kCount; ++i) {
            // Lengths 16 to 89, a sequence number in the transaction id.
            Bytes packet = Packet(0x00FFDFFA, 1 + i % 7, 1, 32, 0, i, Bytes(i % 74, std::uint8_t(i)));
            // Alternating directions share one queue here, so the order checked below is that of
            // the calls, whatever their direction.
            const std::uint32_t direction = i % 2 ? kInterceptSendAfter : kInterceptReceiveBefore;
            ASSERT_EQ(Log(logger, direction, packet), InterceptPassValue(direction));
            sent.push_back(std::move(packet));
        }
    }
    const Capture capture = ReadCapture(path);
    EXPECT_EQ(capture.linkType, DLT_EN10MB);
    EXPECT_EQ(capture.major, 2);
    EXPECT_EQ(capture.minor, 4);
    EXPECT_EQ(capture.snapshotLength, 65535);
    ASSERT_EQ(capture.records.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const LogRecord& r = capture.records[i];
        // The assertion stops at the first wrong record; one lost packet would otherwise shift and
        // fail all those after it.
        ASSERT_EQ(r.bytes, Framed(sent[i])) << "record " << i;
        ASSERT_EQ(r.originalLength, r.capturedLength);
        ASSERT_LT(r.microseconds, 1000000u);
    }
}

// Registered at a layer, the logger sees both directions from two threads at
// once and never changes what the layer answers.
TEST(TLXLogger, AtALayerItLogsBothDirectionsAndChangesNoResult) {
    class Sink : public PktHandlerChain {
    protected:
        PktResult OnSend(const PacketBuffer*) override { return PktResult::SendTaken; }
    };
    TempDir dir{"qvtlx"};
    const fs::path path = dir / "layer.tlx";
    constexpr std::uint32_t kEach = 2000;
    Sink lower;
    PktHandlerChain layer;
    test::PacketCollector upper;
    ASSERT_EQ(layer.SetLower(&lower), LinkResult::Linked);
    ASSERT_EQ(layer.SetUpper(&upper), LinkResult::Linked);
    {
        TLXLogger logger(path);
        PktInterceptor entry(&logger, kTLXInterceptMask);
        layer.AddInterceptor(&entry);
        std::thread sender([&] {
            for (std::uint32_t i = 0; i < kEach; ++i) {
                // EXPECT rather than ASSERT, since an ASSERT would only leave the thread's
                // function and let the test run on with fewer packets sent.
                EXPECT_EQ(test::SendBytes(layer, Packet(0x00FFDFFA, 9, 1, 32, 0, i)), PktResult::SendPass);
            }
        });
        for (std::uint32_t i = 0; i < kEach; ++i) {
            const Bytes bytes = Packet(9, 0x00FFDFFA, 1, 33, 2, i, {0, 0, 0, 0});
            const PacketBuffer packet(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            EXPECT_EQ(layer.Receive(&packet), PktResult::ReceivePass);
        }
        // The order matters: the sender has to finish before the interceptor is removed, and the
        // interceptor has to be out of the layer before it and the logger it points to are
        // destroyed at the end of this block.
        sender.join();
        layer.RemoveInterceptor(&entry);
    }
    layer.DetachLower();
    layer.DetachUpper();
    EXPECT_EQ(upper.Packets().size(), kEach);

    // Each direction's packets come in the order they passed.
    std::uint32_t nextSent = 0;
    std::uint32_t nextReceived = 0;
    for (const LogRecord& r : ReadCapture(path).records) {
        const Bytes packet(r.bytes.begin() + 22, r.bytes.end());
        const std::uint32_t sequence = ReadBigEndian32(packet.data() + 12);
        // Offset 10 is the type: the sender's packets carry 32 and the received ones 33, which
        // tells the directions apart without relying on anything the log adds.
        if (packet[10] == 32) {
            EXPECT_EQ(packet, Packet(0x00FFDFFA, 9, 1, 32, 0, nextSent));
            ASSERT_EQ(sequence, nextSent++);
        } else {
            EXPECT_EQ(packet, Packet(9, 0x00FFDFFA, 1, 33, 2, nextReceived, {0, 0, 0, 0}));
            ASSERT_EQ(sequence, nextReceived++);
        }
    }
    EXPECT_EQ(nextSent, kEach);
    EXPECT_EQ(nextReceived, kEach);
}

TEST(TLXLogger, InterceptAnswersThePassValueOfEveryDirection) {
    TempDir dir{"qvtlx"};
    TLXLogger logger(dir / "pass.tlx");
    const Bytes bytes = Packet(1, 2, 0, 64, 0, 3, {4, 0});
    const struct {
        std::uint32_t direction;
        PktResult pass;
    } cases[] = {
        {kInterceptReceiveBefore, PktResult::ReceivePass},
        {kInterceptReceiveAfter, PktResult::ReceivePass},
        {kInterceptSendBefore, PktResult::SendPass},
        {kInterceptSendAfter, PktResult::SendPass},
        {0, PktResult::SendPass},
        {16, PktResult::SendPass},
    };
    // The logger answers with a pass value even without a packet. The bare numbers 0 and 16 are
    // expected to be answered like a send.
    for (const auto& c : cases) {
        EXPECT_EQ(Log(logger, c.direction, bytes), c.pass) << "direction " << c.direction;
        EXPECT_EQ(logger.Intercept(c.direction, nullptr), c.pass) << "no packet, direction " << c.direction;
    }
}

TEST(TLXLogger, TheSecretOfASetPasswordRequestIsZeroedInTheLog) {
    const Bytes digits{0x01, 0x02, 0x03, 0x04, 0x05};
    auto withDigits = [&](Bytes head) {
        head.insert(head.end(), digits.begin(), digits.end());
        return head;
    };
    auto zeroed = [&](Bytes head) {
        // The zeros take the place of the digits one for one, so the record keeps its length and
        // the frame's length field still fits.
        head.resize(head.size() + digits.size(), 0);
        return head;
    };
    // Code 10, device class 0, then selector, kind, length and the password.
    const Bytes toNode = Packet(0x00FFDFFA, 7, 0, 64, 0, 0xFFDFFA01, {10, 0, 0, 0, 5});
    // To a group: code 10 without a device class.
    const Bytes toGroup = Packet(0x00FFDFFA, 0x80000001, 0, 64, 0, 0xFFDFFA01, {10, 0, 0, 5});
    // Received by a node that the program plays.
    const Bytes received = Packet(7, 0x00FFDFFA, 0, 64, 0, 0x00000701, {10, 0, 0, 0, 5});
    // The group form has no device class, so its password starts at offset 20 instead of 21. The
    // cut packet announces five bytes and holds none: it must be logged as it is, without reading
    // past its end. The last three differ in the code, the domain, or the type and kind, and must
    // keep their digits, which shows that zeroing depends on all of these and not on the code
    // alone.
    const struct {
        const char* name;
        Bytes packet;
        Bytes logged;
    } cases[] = {
        {"set password to a node", withDigits(toNode), zeroed(toNode)},
        {"set password to a group", withDigits(toGroup), zeroed(toGroup)},
        {"set password received", withDigits(received), zeroed(received)},
        {"cut short after its length", toNode, toNode},
        {"set name", withDigits(Packet(0x00FFDFFA, 7, 0, 64, 0, 1, {14, 0, 0, 0, 5})),
         withDigits(Packet(0x00FFDFFA, 7, 0, 64, 0, 1, {14, 0, 0, 0, 5}))},
        {"product-family code 10", withDigits(Packet(0x00FFDFFA, 7, 1, 32, 0, 1, {10, 0, 0, 0, 5})),
         withDigits(Packet(0x00FFDFFA, 7, 1, 32, 0, 1, {10, 0, 0, 0, 5}))},
        {"core answer", withDigits(Packet(7, 0x00FFDFFA, 0, 65, 2, 1, {0, 0, 10, 5})),
         withDigits(Packet(7, 0x00FFDFFA, 0, 65, 2, 1, {0, 0, 10, 5}))},
    };
    TempDir dir{"qvtlx"};
    const fs::path path = dir / "secret.tlx";
    {
        TLXLogger logger(path);
        for (const auto& c : cases) {
            // Log passes pointers into c.packet itself, so zeroing in place would show up here
            // and, in a real layer, would spoil the packet for whoever gets it next.
            const Bytes original = c.packet;
            Log(logger, kInterceptSendAfter, c.packet);
            EXPECT_EQ(c.packet, original) << c.name << ": the packet itself goes on untouched";
        }
    }
    const Capture capture = ReadCapture(path);
    ASSERT_EQ(capture.records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(capture.records[i].bytes, Framed(cases[i].logged)) << cases[i].name;
    }
}

TEST(TLXLogger, RawModeLeavesTheFrameHeaderOutAndLongPacketsAreCut) {
    TempDir dir{"qvtlx"};
    const fs::path path = dir / "raw.tlx";
    const Bytes packet = Packet(0x00FFDFFA, 5, 1, 32, 0, 1, {3, 1, 2});
    Bytes longPacket = Packet(0x00FFDFFA, 5, 1, 32, 0, 2);
    // Long enough to exceed kTLXMaxPacketCopy. If that limit is ever raised to 130 or more, this
    // size must grow too, or nothing is cut and the iterator used for the cut below may pass the
    // end.
    longPacket.resize(130, 0x5A);
    {
        TLXLogger logger(path);
        logger.SetRawMode(true);
        Log(logger, kInterceptSendAfter, packet);
        Log(logger, kInterceptSendAfter, longPacket);
        // The mode changes right after two packets were handed over, perhaps before they are
        // written. They must still come out raw, so the mode has to be settled for each packet
        // when it is logged.
        logger.SetRawMode(false);
        Log(logger, kInterceptSendAfter, packet);
        Log(logger, kInterceptSendAfter, longPacket);
    }
    const Capture capture = ReadCapture(path);
    ASSERT_EQ(capture.records.size(), 4u);
    const Bytes cut(longPacket.begin(), longPacket.begin() + kTLXMaxPacketCopy);
    // The frame's length field tells the packet's full length, 130 + 8 = 138, although fewer bytes
    // follow it.
    Bytes framedCut = Frame(longPacket, longPacket.size());
    framedCut.insert(framedCut.end(), cut.begin(), cut.end());
    const struct {
        Bytes bytes;
        // What the record would hold uncut: 16 + 3 = 19 bytes raw and 19 + 22 = 41 framed, 130 raw
        // and 130 + 22 = 152 framed.
        std::uint32_t originalLength;
    } expected[] = {
        {packet, 19},
        {cut, 130},
        {Framed(packet), 41},
        {framedCut, 152},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(capture.records[i].bytes, expected[i].bytes) << "record " << i;
        EXPECT_EQ(capture.records[i].capturedLength, expected[i].bytes.size()) << "record " << i;
        EXPECT_EQ(capture.records[i].originalLength, expected[i].originalLength) << "record " << i;
    }
}

TEST(TLXLogger, TheDefaultFileIsInTheStateFolderAndPrivate) {
    test_support::TempStateDir state;
    const fs::path folder = state.Path() / "qvtessaly";
    fs::create_directories(folder);
    const fs::path file = folder / "QvLogFile.tlx";
    // The file exists beforehand and is then made readable for others, so the logger has to
    // tighten the mode as well as empty the file; a mode given only at creation would leave it at
    // 0644.
    WriteText(file, "an earlier log");
    ::chmod(file.c_str(), 0644);
    {
        TLXLogger logger;
        EXPECT_EQ(logger.GetPath(), file);
        Log(logger, kInterceptReceiveBefore, Packet(5, 0x00FFDFFA, 0, 65, 1, 1));
    }
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(ReadCapture(file).records.size(), 1u) << "the earlier log is replaced";

    // With the file gone, the same mode is checked for one that the logger creates itself.
    fs::remove(file);
    { TLXLogger logger(fs::path{}); }
    EXPECT_EQ(FileMode(file), 0600u) << "a new default file, from an empty path";
}

// The log appears with its whole header: no moment shows an empty file, even
// before the writer has run.
TEST(TLXLogger, ANewLogHoldsItsHeaderFromItsFirstMoment) {
    TempDir dir{"qvtlx"};
    const fs::path path = dir / "new.tlx";
    WriteText(path, "an earlier log");
    TLXLogger logger(path);
    // The logger is still alive and nothing waits for its writer, so the constructor must have
    // written the 24 bytes. The 14 bytes of earlier text must be gone: appending would give 38.
    EXPECT_EQ(ReadBytes(path).size(), kTLXFileHeaderLength);
    EXPECT_EQ(FileMode(path), 0600u);
}

TEST(TLXLogger, AGivenPathIsUsedAsItStands) {
    TempDir dir{"qvtlx"};
    const fs::path target = dir / "target.tlx";
    const fs::path link = dir / "link.tlx";
    WriteText(target, "old");
    // A path the caller chose may be a link and is followed, whereas a link in place of the
    // default file is refused, as a later test checks.
    fs::create_symlink(target, link);
    { TLXLogger logger(link); }
    EXPECT_EQ(ReadBytes(target).size(), kTLXFileHeaderLength) << "written through the link";

    const fs::path fresh = dir / "fresh.tlx";
    { TLXLogger logger(fresh); }
    EXPECT_EQ(FileMode(fresh), 0600u);
}

TEST(TLXLogger, AFileThatCannotBeOpenedIsAnError) {
    TempDir dir{"qvtlx"};
    const fs::path regular = dir / "regular";
    WriteText(regular, "x");
    const fs::path elsewhere = dir / "elsewhere.tlx";
    WriteText(elsewhere, "keep");

    struct Case {
        const char* name;
        // Exactly one of path and state is set in each case; it decides which constructor runs
        // below.
        std::optional<fs::path> path;   // none: the default file
        std::optional<fs::path> state;  // the state home for the default file
    };
    const fs::path linkedState = dir / "linked";
    fs::create_directories(linkedState / "qvtessaly");
    fs::create_symlink(elsewhere, linkedState / "qvtessaly" / "QvLogFile.tlx");
    const Case cases[] = {
        {"parent is a regular file", regular / "QvLogFile.tlx", std::nullopt},
        {"state home is a regular file", std::nullopt, regular},
        {"default file is a symbolic link", std::nullopt, linkedState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<test_support::TempStateDir> tempState;
        if (c.state) {
            // Made before the variable is set, so that the case's own folder is the one in force
            // when the logger looks up its default file.
            tempState.emplace();
            ::setenv("XDG_STATE_HOME", c.state->c_str(), 1);
        }
        try {
            if (c.path) {
                TLXLogger logger(*c.path);
            } else {
                TLXLogger logger;
            }
            ADD_FAILURE() << "no error";
        } catch (const QvSystemError& e) {
            // All three causes must give this same text. An exception of another type is not
            // caught here and fails the test.
            EXPECT_STREQ(e.what(), "Unable to open log file in the specified directory.");
        }
    }
    EXPECT_EQ(ReadBytes(elsewhere), (Bytes{'k', 'e', 'e', 'p'})) << "the link's target is untouched";
}

// A device that refuses even the header is refused at the start.
TEST(TLXLogger, ADeviceThatRefusesTheHeaderIsAnError) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // Opening /dev/full succeeds and only writing fails, for lack of space, so the constructor has
    // to check the result of writing the header too.
    EXPECT_THROW(TLXLogger logger("/dev/full"), QvSystemError);
}

// A pipe whose reader goes away after the header: the writes fail, the
// logger still takes packets and goes away at once, and the program lives on
// (no SIGPIPE ends it).
TEST(TLXLogger, APipeWhoseReaderGoesAwayStillTakesPacketsAndStopsAtOnce) {
    TempDir dir{"qvtlx"};
    const fs::path fifo = dir / "log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first and without blocking: it needs no writer yet, while a logger
    // opening a pipe that nobody reads would wait or fail.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    TLXLogger logger(fifo);
    char header[kTLXFileHeaderLength];
    // The read does not block, so it succeeds only if the header was already in the pipe when the
    // constructor returned.
    EXPECT_EQ(::read(reader, header, sizeof header), static_cast<ssize_t>(sizeof header));
    ::close(reader);
    // The reader is closed by now, so writes to the pipe fail with EPIPE. Intercept must answer as
    // usual, and a destructor that kept retrying the queued packets would hang the test at its
    // end.
    for (std::uint32_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(Log(logger, kInterceptSendAfter, Packet(0x00FFDFFA, 5, 1, 32, 0, i)), PktResult::SendPass);
    }
}

}  // namespace
}  // namespace qv
