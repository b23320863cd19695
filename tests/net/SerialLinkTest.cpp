/*
 * Checks the serial link against pseudo-terminals, from the bytes on the line up to the packets
 * handed to the layer above. The frame tests build a QvSerialFrame on the slave side and read what
 * it writes from the master side, or feed it received bytes, in both framings. The driver tests
 * put a recording client directly on a SerialDriver to check line settings, open failures, receive
 * chunks, write time-out and loss of the device. Deliveries may come from another thread, so tests
 * of the line wait with a limit instead of reading results at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/NetTestSupport.h"
#include "net/QvSerialFrame.h"
#include "net/SerialDriver.h"
#include "net/sim/PtyPair.h"

namespace qv {
namespace {

using test::Bytes;

// Sixteen bytes, so its length byte on the wire is 0x10. It holds 0xFF, the start byte of the old
// framing, so a decoder must go by the length and not look for a start inside a packet.
const Bytes kExamplePacket = {0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x00, 0x00, 0x00,
                              0x01, 0x00, 0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x00};
// The bytes add up to 1585, which is 0x631; the low byte is 0x31.
constexpr std::uint8_t kExampleSum = 0x31;  // low byte of the sum of the example's bytes

Bytes SerialJoin(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The path selects the device here, so port 1 matters only where it is reported, as in the texts
// of open failures.
CommunicationSettings SerialOn(const std::string& path, bool oldFraming = false) {
    CommunicationSettings s(CommLinkType_Serial, 1);
    s.SetDevicePath(path);
    s.SetUseOldFraming(oldFraming);
    return s;
}

// Each frame is a start, one length byte, one checksum byte and the packet. The new framing starts
// with AA 55 and the old one with FF, so the example goes out as AA 55 10 31 or FF 10 31 before
// its 16 bytes. The opening frame has length 0 and therefore checksum 0.
TEST(SerialFrame, PacketsOnTheWireInBothFramings) {
    struct Case {
        bool oldFraming;
        Bytes opening;
        Bytes frameHead;
    };
    const Case cases[] = {
        {false, {0xAA, 0x55, 0x00, 0x00}, {0xAA, 0x55, 0x10, kExampleSum}},
        {true, {0xFF, 0x00, 0x00}, {0xFF, 0x10, kExampleSum}},
    };
    for (const Case& c : cases) {
        sim::PtyPair pty;
        {
            // The frame lives in an inner scope because its destruction writes to the line too:
            // the single closing byte is read after the scope, while the pty still exists.
            QvSerialFrame frame(SerialOn(pty.SlavePath(), c.oldFraming));
            EXPECT_EQ(pty.Read(c.opening.size()), c.opening) << c.oldFraming;
            EXPECT_EQ(test::SendBytes(frame, kExamplePacket), PktResult::SendPass);
            const Bytes expected = SerialJoin({c.frameHead, kExamplePacket});
            EXPECT_EQ(pty.Read(expected.size()), expected) << c.oldFraming;
        }
        EXPECT_EQ(pty.Read(1), Bytes{kSerialNak}) << "closing byte";
        EXPECT_TRUE(pty.ReadWaiting().empty());
    }
}

// The parameter is true for the old framing. The frame is declared last so that it is destroyed
// first, while the pty it writes to and the collector still exist.
class SerialFrameTest : public ::testing::TestWithParam<bool> {
protected:
    sim::PtyPair pty;
    test::PacketCollector upper;
    std::unique_ptr<QvSerialFrame> frame;

    void SetUp() override {
        frame = std::make_unique<QvSerialFrame>(SerialOn(pty.SlavePath(), GetParam()));
        frame->SetUpper(&upper);
        // Taken off the line here so that a later ReadWaiting shows only what the test itself made
        // the frame send.
        pty.Read(GetParam() ? 3 : 4);  // the opening frame
    }
    void TearDown() override { frame->DetachUpper(); }

    Bytes Framed(const Bytes& packet) const {
        return EncodeSerialFrame(packet.data(), static_cast<std::uint32_t>(packet.size()),
                                 GetParam());
    }
    // Hands the bytes to the frame as its driver would: all at once, or one per call.
    void Deliver(const Bytes& bytes, bool byteAtATime) {
        // Calls OnBytes directly, bypassing the pty, so the test decides where the chunks are
        // split; one byte per call forces the decoder to keep its state between calls at each
        // point of a frame.
        if (!byteAtATime) {
            frame->OnBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()), kBytesReceived);
            return;
        }
        for (const std::uint8_t b : bytes) frame->OnBytes(&b, 1, kBytesReceived);
    }
};

TEST_P(SerialFrameTest, ReceivesTheSameWholeOrByteByByte) {
    const Bytes start = GetParam() ? Bytes{0xFF} : Bytes{0xAA, 0x55};
    const Bytes second = {0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // Declares 90 bytes, one above the limit, and supplies ten of 0x11. None of those is a start
    // byte, so the hunt runs on to the frame that follows.
    const Bytes oversized = SerialJoin({start, {90, 0x00}, Bytes(10, 0x11)});
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<Bytes> packets;
    };
    // The same frame object decodes all the streams in turn. Each stream ends with a complete
    // frame, so no case begins in the middle of the one before. The lone 0x55 in the noise must
    // not count as a start without 0xAA ahead of it.
    const Case cases[] = {
        {"one frame", Framed(kExamplePacket), {kExamplePacket}},
        {"noise before and between",
         SerialJoin({{0x01, 0x55, 0x02}, Framed(kExamplePacket), {0x13}, Framed(second)}),
         {kExamplePacket, second}},
        {"an empty frame gives nothing", SerialJoin({Framed({}), Framed(second)}), {second}},
        {"a length above 89 restarts the hunt", SerialJoin({oversized, Framed(second)}), {second}},
    };
    for (const bool byteAtATime : {false, true}) {
        for (const Case& c : cases) {
            test::PacketCollector collector;
            // SetUp has attached the fixture's collector, which gives way to one that starts empty
            // for this case.
            frame->DetachUpper();
            frame->SetUpper(&collector);
            Deliver(c.stream, byteAtATime);
            EXPECT_EQ(collector.Packets(), c.packets)
                << c.name << " byte at a time " << byteAtATime;
            // The collector dies at the end of this iteration, so the frame must let go of it
            // first.
            frame->DetachUpper();
        }
    }
    EXPECT_TRUE(pty.ReadWaiting().empty()) << "nothing was refused";
}

TEST_P(SerialFrameTest, CorruptedFrameIsRefusedOnceAndDropped) {
    Bytes corrupted = Framed(kExamplePacket);
    // The checksum follows the start and the length: index 2 after the one start byte FF, index 3
    // after AA 55. Flipping the low bit turns 0x31 into 0x30, so the length still fits and only
    // the sum is wrong.
    corrupted[GetParam() ? 2 : 3] ^= 0x01;  // the checksum
    Deliver(corrupted, false);
    EXPECT_TRUE(upper.Packets().empty());
    EXPECT_EQ(pty.ReadWaiting(), Bytes{kSerialNak});
    // Bytes of a failed read are not decoded.
    const Bytes good = Framed(kExamplePacket);
    frame->OnBytes(good.data(), static_cast<std::uint32_t>(good.size()), kBytesOfFailedRead);
    EXPECT_TRUE(upper.Packets().empty());
}

// Unlike the tests that call OnBytes, this one goes through the driver and the pty, so the packets
// arrive some time after Send and must be waited for. The leading 0x00 is noise to skip.
TEST_P(SerialFrameTest, FramesFromTheLineComeUp) {
    const Bytes packet = {0x40, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0};
    pty.Send(SerialJoin({{0x00}, Framed(packet), Framed(kExamplePacket)}));
    ASSERT_TRUE(upper.WaitFor(2));
    EXPECT_EQ(upper.Packets(), (std::vector<Bytes>{packet, kExamplePacket}));
}

TEST(SerialFrame, NewFramingTreatsAa56AsNoise) {
    sim::PtyPair pty;
    test::PacketCollector upper;
    QvSerialFrame frame(SerialOn(pty.SlavePath()));
    frame.SetUpper(&upper);
    // Were AA 56 taken for a start, 0x10 would declare 16 bytes and swallow the real frame's
    // header and the first 12 bytes of its packet.
    const Bytes stream =
        SerialJoin({{0xAA, 0x56, 0x10, 0x00}, EncodeSerialFrame(kExamplePacket.data(), 16, false)});
    frame.OnBytes(stream.data(), static_cast<std::uint32_t>(stream.size()), kBytesReceived);
    EXPECT_EQ(upper.Packets(), std::vector<Bytes>{kExamplePacket});
    frame.DetachUpper();
}

INSTANTIATE_TEST_SUITE_P(Framings, SerialFrameTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Old" : "New"; });

// A client that records what the serial driver delivers.
class RecordingClient final : public CommDriverClient {
public:
    explicit RecordingClient(const CommunicationSettings& settings,
                             const std::string& deviceDir = kSerialDeviceDir) {
        // Ownership moves to OpenDriver, so a plain pointer is kept for the tests. It is set
        // before opening, when deliveries can begin. If construction or opening throws, the
        // exception leaves this constructor and the destructor never runs.
        auto driver = std::make_unique<SerialDriver>(settings, this, deviceDir);
        serial = driver.get();
        OpenDriver(std::move(driver));
    }
    // Closes here, not in the base class, because the overrides, the mutex and the records belong
    // to this class and are gone once its destruction has finished.
    ~RecordingClient() override { CloseDriver(); }

    // Copies the bytes, so a recorded chunk does not depend on the driver's buffer after the call
    // returns.
    std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                          std::uint32_t kind) override {
        std::lock_guard lock(mutex_);
        chunks_.push_back({Bytes(data, data + length), kind});
        total_ += length;
        changed_.notify_all();
        return 0;
    }
    void OnLinkLost() override {
        std::lock_guard lock(mutex_);
        lost_ = true;
        changed_.notify_all();
    }
    // Counts from the client's construction, not from the previous wait; returns false when the
    // limit passes first.
    bool WaitForBytes(std::size_t total) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, test::kWaitLimit, [&] { return total_ >= total; });
    }
    bool WaitForLoss() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, test::kWaitLimit, [&] { return lost_; });
    }
    // Returns a copy made under the lock, so a test can walk it while further chunks are being
    // added.
    std::vector<std::pair<Bytes, std::uint32_t>> Chunks() {
        std::lock_guard lock(mutex_);
        return chunks_;
    }

    // Not owned; usable as long as the driver stays open.
    SerialDriver* serial = nullptr;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Bytes, std::uint32_t>> chunks_;
    std::size_t total_ = 0;
    bool lost_ = false;
};

TEST(SerialDriver, LineSettingsAreSetAndPutBack) {
    struct Case {
        std::uint32_t baud;
        const char* parity;
        std::uint32_t flow;
        speed_t speed;
        tcflag_t parityFlags;
        bool rtsCts;
        bool xonXoff;
    };
    // Flow control 1 selects XON/XOFF and 2 RTS/CTS; 0 and 3 leave both off. Mark and space parity
    // are odd and even parity with CMSPAR added. The parity text is accepted in either case, and
    // an empty text means no parity.
    const Case cases[] = {
        {9600, "", 0, B9600, 0, false, false},
        {19200, "parity=E", 1, B19200, PARENB, false, true},
        {115200, "parity=O", 2, B115200, PARENB | PARODD, true, false},
        {38400, "parity=M", 0, B38400, PARENB | PARODD | CMSPAR, false, false},
        {57600, "PARITY=s", 3, B57600, PARENB | CMSPAR, false, false},
        {1200, "parity=n", 2, B1200, 0, true, false},
    };
    for (const Case& c : cases) {
        sim::PtyPair pty;
        const termios before = pty.SlaveAttributes();
        CommunicationSettings s = SerialOn(pty.SlavePath());
        s.SetBaudRate(c.baud);
        s.SetText(c.parity);
        s.SetFlowControl(c.flow);
        {
            // Closing the client at the end of this scope is what puts the old attributes back, so
            // they are compared only after it.
            RecordingClient client(s);
            const termios t = pty.SlaveAttributes();
            EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.baud;
            EXPECT_EQ(::cfgetispeed(&t), c.speed) << c.baud;
            // A pseudo-terminal carries no parity bit and clears PARENB; the
            // settings' mapping shows it.
            EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parityFlags & (PARODD | CMSPAR)) << c.parity;
            // Starts from zero, so the parity flags found in it can only come from
            // ApplyLineConfig.
            termios mapped{};
            const auto line = SerialLineConfigOf(s);
            ASSERT_TRUE(line && ApplyLineConfig(mapped, *line));
            EXPECT_EQ(mapped.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags) << c.parity;
            EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts) << c.flow;
            EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff) << c.flow;
            EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
            EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
            // Packets are binary: line editing would hold bytes back until a newline, echo would
            // send them back, and signal characters would be swallowed. Output processing could
            // likewise turn 0x0A into 0x0D 0x0A.
            EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
            EXPECT_EQ(t.c_oflag & OPOST, 0u);
            EXPECT_EQ(t.c_cc[VSTART], 0x11);
            EXPECT_EQ(t.c_cc[VSTOP], 0x13);
        }
        const termios after = pty.SlaveAttributes();
        EXPECT_EQ(after.c_cflag, before.c_cflag) << c.baud;
        EXPECT_EQ(after.c_iflag, before.c_iflag) << c.baud;
        EXPECT_EQ(after.c_lflag, before.c_lflag) << c.baud;
        EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before)) << c.baud;
    }
}

TEST(SerialDriver, OpenFailuresNamePortAndBaud) {
    sim::PtyPair pty;
    // Keeps the device open throughout the test, which is what makes it busy for the second case.
    RecordingClient holder(SerialOn(pty.SlavePath()));
    struct Case {
        const char* name;
        CommunicationSettings settings;
        const char* text;
    };
    CommunicationSettings missing(CommLinkType_Serial, 3);
    missing.SetDevicePath("/nonexistent/ttyS2");
    CommunicationSettings busy = SerialOn(pty.SlavePath());
    // Port and baud rate differ from the holder's, so the text must come from the settings that
    // failed to open.
    busy.SetPort(4);
    busy.SetBaudRate(19200);
    CommunicationSettings parity = SerialOn(pty.SlavePath());
    parity.SetText("parity=X");
    CommunicationSettings baud = SerialOn(pty.SlavePath());
    baud.SetBaudRate(12345);
    CommunicationSettings udp(CommLinkType_UDP, 1);
    // No device path is set, so the port number has to name the device, and numbering starts at 1.
    CommunicationSettings comZero(CommLinkType_Serial, 0);
    const Case cases[] = {
        {"absent device", missing, "Port:3, Baud:9600"},
        {"device in use", busy, "Port:4, Baud:19200"},
        {"unknown parity", parity, "Port:1, Baud:9600"},
        {"baud rate termios cannot set", baud, "Port:1, Baud:12345"},
        {"not a serial link", udp, "Non-Serial Driver Specified."},
        {"no COM port 0", comZero, "Port:0, Baud:9600"},
    };
    for (const Case& c : cases) {
        try {
            RecordingClient client(c.settings);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text) << c.name;
        }
    }
}

TEST(SerialDriver, ComPortNumberNamesTheTtySDevice) {
    sim::PtyPair pty;
    sim::DeviceDir dev;
    // COM port n is device ttyS(n-1), so port 12 looks for ttyS11. The link in a directory of the
    // test's own leads that name to the pty.
    const std::string path = dev.Link("ttyS11", pty.SlavePath());
    RecordingClient client(CommunicationSettings(CommLinkType_Serial, 12), dev.Path());
    EXPECT_EQ(client.serial->DevicePath(), path);
    EXPECT_EQ(client.serial->StopTimeout(), std::chrono::milliseconds(2000));
}

// The link is settled only when it has handed up every packet it received:
// not while one is on its way up and others wait on the line; once they are
// all up, it is.
TEST(SerialDriver, TheLinkIsSettledOnlyWhenItHasHandedUpWhatItReceived) {
    sim::PtyPair pty;
    test::HeldCollector upper;
    QvSerialFrame frame(SerialOn(pty.SlavePath()));
    frame.SetUpper(&upper);
    pty.Read(4);  // the opening frame
    const CommDriver& driver = *frame.GetDriver();
    // The driver may need a moment after opening before it comes to rest, so this is polled.
    EXPECT_TRUE(test::WaitUntil([&] { return driver.IsSettled(); }));
    const Bytes framed = EncodeSerialFrame(kExamplePacket.data(),
                                           static_cast<std::uint32_t>(kExamplePacket.size()), false);
    for (int n = 0; n < 5; ++n) {
        pty.Send(framed);
        // Waits until the first packet is held in the collector before sending the other four, so
        // these are sure to queue behind it and the driver cannot be settled at the check below.
        if (n == 0) {
            ASSERT_TRUE(upper.WaitHeld());
        }
    }
    EXPECT_FALSE(driver.IsSettled());
    upper.Release();
    ASSERT_TRUE(upper.WaitFor(5));
    EXPECT_TRUE(test::WaitUntil([&] { return driver.IsSettled(); }));
    frame.DetachUpper();
}

TEST(SerialDriver, BurstComesInChunksOfAtMost1024) {
    sim::PtyPair pty;
    RecordingClient client(SerialOn(pty.SlavePath()));
    // At most 1024 bytes per chunk means 3000 bytes need at least three. The values step by 7 and
    // wrap, for example 37 * 7 = 259 is stored as 3, so neighbouring bytes differ and a slip shows
    // in the comparison.
    Bytes burst(3000);
    for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i * 7);
    pty.Send(burst);
    ASSERT_TRUE(client.WaitForBytes(burst.size()));
    Bytes joined;
    for (const auto& [bytes, kind] : client.Chunks()) {
        EXPECT_LE(bytes.size(), kSerialReceiveBufferSize);
        EXPECT_EQ(kind, kBytesReceived);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(joined, burst);
}

TEST(SerialDriver, WriteThatTheLineDoesNotTakeTimesOut) {
    sim::PtyPair pty;  // nobody reads the line: it fills up
    RecordingClient client(SerialOn(pty.SlavePath()));
    // 1 << 20 is 1,048,576 bytes, far more than a pseudo-terminal buffers, so part of it is still
    // unsent when the limit of 20 runs out.
    const Bytes big(1 << 20, 0x5A);
    EXPECT_EQ(client.serial->Send(big.data(), static_cast<std::uint32_t>(big.size()), 20),
              kTransmitIncomplete);
}

TEST(SerialDriver, DeviceGoingAwayEndsTheLink) {
    sim::PtyPair pty;
    RecordingClient client(SerialOn(pty.SlavePath()));
    pty.CloseMaster();
    // The loss must have been reported before the write, so that the refusal tested is that of a
    // link already ended.
    ASSERT_TRUE(client.WaitForLoss());
    const std::uint8_t byte = 1;
    EXPECT_FALSE(client.Write(&byte, 1, 100));
}

}  // namespace
}  // namespace qv
