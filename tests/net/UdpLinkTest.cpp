#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/QvError.h"
#include "foundation/QvSystemError.h"
#include "foundation/StateFiles.h"
#include "net/NetTestSupport.h"
#include "net/QvNullFrame.h"
#include "net/UDPDriver.h"
#include "net/sim/SimPeer.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"
#include "test_support/TempStateDir.h"

namespace qv {
namespace {

using test::Bytes;

constexpr std::uint32_t kUdpDevice = 0x00012345;

CommunicationSettings UdpSettings(std::uint16_t devicePort, std::uint32_t localPort = 0) {
    CommunicationSettings s(CommLinkType_UDP, devicePort);
    s.SetIPAddress("127.0.0.1");
    s.SetLocalPort(localPort);
    return s;
}

Bytes UdpRequest(std::uint32_t transactionId, Bytes payload = {}) {
    return sim::Encode(sim::RequestFromPc(kUdpDevice, 0, 64, transactionId, std::move(payload)));
}

std::string ConstructionError(const CommunicationSettings& settings) {
    try {
        QvNullFrame frame(settings);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

class UdpLinkTest : public ::testing::Test {
protected:
    sim::SimUdpPeer device;
    test::PacketCollector upper;
    std::unique_ptr<QvNullFrame> frame;

    void SetUp() override {
        frame = std::make_unique<QvNullFrame>(UdpSettings(device.Port()));
        frame->SetUpper(&upper);
        device.SetReplyPort(LocalPort());
    }
    void TearDown() override {
        if (frame) frame->DetachUpper();
    }
    std::uint16_t LocalPort() const {
        return static_cast<const UDPDriver*>(frame->GetDriver())->GetLocalPort();
    }
    std::uint64_t Strangers() const {
        return static_cast<const UDPDriver*>(frame->GetDriver())->GetStrangerDatagramCount();
    }
};

TEST_F(UdpLinkTest, RequestAndAnswer) {
    const Bytes request = UdpRequest(0xFFDFFA01, {9, 8, 7});
    EXPECT_EQ(test::SendBytes(*frame, request), PktResult::FrameSent);
    ASSERT_TRUE(device.WaitForReceived(1));
    const auto seen = device.Received()[0];
    EXPECT_EQ(sim::Encode(seen), request);  // the bytes on the wire are the packet
    EXPECT_EQ(seen.requestCode, 9);
    EXPECT_EQ(seen.deviceClass, 1);

    ASSERT_TRUE(upper.WaitFor(1));
    const auto answer = sim::Decode(upper.Packets()[0]);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, 2);
    EXPECT_EQ(answer->source, kUdpDevice);
    EXPECT_EQ(answer->transactionId, 0xFFDFFA01u);
    EXPECT_EQ(answer->payload, (Bytes{9, 8, 7}));
}

TEST_F(UdpLinkTest, DatagramsFromStrangersAreDroppedAndCounted) {
    sim::SimUdpPeer otherPort;                              // same host, another port
    sim::SimUdpPeer otherHost("127.0.0.2", device.Port());  // same port, another host
    const Bytes answer = sim::Encode(sim::AnswerTo(sim::Decode(UdpRequest(5)).value(), 0, 0));
    otherPort.SendTo(LocalPort(), answer);
    otherHost.SendTo(LocalPort(), answer);
    device.SendTo(LocalPort(), answer);  // the device's own comes through
    ASSERT_TRUE(upper.WaitFor(1));
    EXPECT_EQ(upper.Packets().size(), 1u);
    EXPECT_EQ(upper.Packets()[0], answer);
    EXPECT_EQ(Strangers(), 2u);
}

TEST_F(UdpLinkTest, ShortAndOversizedDatagramsAreDropped) {
    const Bytes whole = sim::Encode(sim::AnswerTo(sim::Decode(UdpRequest(6)).value(), 0, 0, {1, 2}));
    Bytes cut(whole.begin(), whole.end() - 1);        // shorter than its length byte says
    Bytes oversized(90, 0x40);                        // longer than any packet
    Bytes header(whole.begin(), whole.begin() + 15);  // not even a header
    for (const Bytes& bad : {cut, oversized, header}) device.SendTo(LocalPort(), bad);
    device.SendTo(LocalPort(), whole);
    ASSERT_TRUE(upper.WaitFor(1));
    EXPECT_EQ(upper.Packets()[0], whole);
    EXPECT_EQ(frame->GetDroppedCount(), 3u);
}

// A local port another socket holds is told as such: which port, that
// another program holds it, what to do.
TEST_F(UdpLinkTest, ATakenLocalPortIsToldWithItsNumber) {
    EXPECT_EQ(ConstructionError(UdpSettings(device.Port(), LocalPort())),
              "UDP port " + std::to_string(LocalPort()) +
                  " of this computer, where the devices answer, is held by another program "
                  "(another QvTessaly, perhaps): close that program, then try again.");
}

// The device port itself (the tests run in a network namespace of their own,
// where nothing else holds it).
TEST(UdpLink, TheDefaultDevicePortHeldByAnotherSocketIsTold) {
    UniqueFd holder(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(holder);
    const sockaddr_in local =
        Ipv4Endpoint{INADDR_ANY, static_cast<std::uint16_t>(kDefaultUdpLocalPort)}.ToSockaddr();
    ASSERT_EQ(::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0)
        << "port " << kDefaultUdpLocalPort << " is taken in this namespace";
    sim::SimUdpPeer device;
    CommunicationSettings settings(CommLinkType_UDP, device.Port());
    settings.SetIPAddress("127.0.0.1");
    EXPECT_EQ(ConstructionError(settings),
              "UDP port 5000 of this computer, where the devices answer, is held by another "
              "program (another QvTessaly, perhaps): close that program, then try again.");
}

// Opening a link says nothing on the terminal: the receive thread's start is
// a line of the program's log.
TEST(UdpLink, TheReceiveThreadsStartGoesToTheLogNotTheTerminal) {
    const test_support::TempStateDir state;
    const std::string line = "UDPDriver: Rx thread started...";
    sim::SimUdpPeer device;
    const auto logged = [&] {
        std::ifstream in(StateFilePath(kLogFileName));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        QvNullFrame frame(UdpSettings(device.Port()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (logged().find(line) == std::string::npos && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find(line), std::string::npos) << out;
    EXPECT_EQ(err.find(line), std::string::npos) << err;
    const std::string log = logged();
    EXPECT_NE(log.find(line + "\n"), std::string::npos) << log;
}

// A facility's burst of answers while the taker holds the receive thread up:
// every datagram is either delivered, in the order sent, or counted as
// dropped by the system; none is lost unseen. A small buffer may lose some; the
// one the link asks for holds them all where the system grants it.
TEST(UdpLinkBurst, EveryDatagramIsDeliveredOrCountedAsDropped) {
    constexpr std::uint32_t kBurst = 2000;
    constexpr std::uint32_t kSmallBuffer = 16 * 1024;
    for (const std::uint32_t asked : {kUdpReceiveBufferRequest, kSmallBuffer}) {
        SCOPED_TRACE(asked);
        sim::SimUdpPeer device;
        test::HeldCollector upper;
        QvNullFrame frame(UdpSettings(device.Port()), kTcpConnectTimeout, kStreamRestTimeout,
                          asked);
        frame.SetUpper(&upper);
        const auto& driver = static_cast<const UDPDriver&>(*frame.GetDriver());
        const auto answer = [](std::uint32_t n) {
            const sim::SimPacket request = sim::Decode(UdpRequest(n)).value();
            return sim::Encode(sim::AnswerTo(request, 0, 0,
                                             {static_cast<std::uint8_t>(n >> 8),
                                              static_cast<std::uint8_t>(n)}));
        };
        device.SendTo(driver.GetLocalPort(), answer(0));
        ASSERT_TRUE(upper.WaitHeld());
        // On loopback a datagram is queued or dropped before its send returns.
        for (std::uint32_t n = 1; n <= kBurst; ++n) device.SendTo(driver.GetLocalPort(), answer(n));
        const std::uint64_t dropped = driver.GetReceiveDropCount();
        upper.Release();
        ASSERT_LE(dropped, kBurst);
        ASSERT_TRUE(upper.WaitFor(kBurst + 1 - dropped));
        const auto packets = upper.Packets();
        EXPECT_EQ(packets.size() + dropped, kBurst + 1u);
        for (std::size_t i = 1; i < packets.size(); ++i) {
            const auto before = sim::Decode(packets[i - 1]).value();
            const auto after = sim::Decode(packets[i]).value();
            EXPECT_LT(before.transactionId, after.transactionId) << i;
        }
        // With the small buffer the reader may keep up or lose some: either
        // way every datagram is delivered or counted above.
        if (asked != kSmallBuffer && driver.GetReceiveBufferSize() >= kUdpReceiveBufferRequest) {
            EXPECT_EQ(dropped, 0u);  // a system that grants what was asked
        }
        frame.DetachUpper();
    }
}

// While a delivery waits for its taker, the datagrams that keep coming are
// read from the socket as they arrive, so a receive buffer of room for some
// hundred and fifty overflows no more: 600 answers paced over some 120 ms,
// with the first one's delivery held throughout, are all delivered and none
// dropped. (Before, the receive thread delivered and read in turn, and the
// socket dropped all but what it held.)
TEST(UdpLinkBurst, DatagramsAreReadWhileADeliveryWaits) {
    constexpr std::uint32_t kAnswers = 600;
    constexpr std::uint32_t kSmallBuffer = 64 * 1024;
    sim::SimUdpPeer device;
    test::HeldCollector upper;
    QvNullFrame frame(UdpSettings(device.Port()), kTcpConnectTimeout, kStreamRestTimeout,
                      kSmallBuffer);
    frame.SetUpper(&upper);
    const auto& driver = static_cast<const UDPDriver&>(*frame.GetDriver());
    const auto answer = [](std::uint32_t n) {
        const sim::SimPacket request = sim::Decode(UdpRequest(n)).value();
        return sim::Encode(sim::AnswerTo(
            request, 0, 0, {static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)}));
    };
    device.SendTo(driver.GetLocalPort(), answer(0));
    ASSERT_TRUE(upper.WaitHeld());
    for (std::uint32_t n = 1; n <= kAnswers; ++n) {
        device.SendTo(driver.GetLocalPort(), answer(n));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::uint64_t dropped = driver.GetReceiveDropCount();
    upper.Release();
    EXPECT_EQ(dropped, 0u) << driver.GetReceiveBufferSize();
    ASSERT_TRUE(upper.WaitFor(kAnswers + 1 - dropped));
    frame.DetachUpper();
}

// The link is settled only when it has handed up every datagram it
// received: not while one is on its way up and others wait below it; once
// they are all up, it is.
TEST(UdpLinkBurst, TheLinkIsSettledOnlyWhenItHasHandedUpWhatItReceived) {
    sim::SimUdpPeer device;
    test::HeldCollector upper;
    QvNullFrame frame(UdpSettings(device.Port()));
    frame.SetUpper(&upper);
    const auto& driver = static_cast<const UDPDriver&>(*frame.GetDriver());
    EXPECT_TRUE(test::WaitUntil([&] { return driver.IsSettled(); }));
    for (std::uint32_t n = 0; n < 20; ++n) {
        const sim::SimPacket request = sim::Decode(UdpRequest(n)).value();
        device.SendTo(driver.GetLocalPort(), sim::Encode(sim::AnswerTo(request, 0, 0, {})));
        if (n == 0) {
            ASSERT_TRUE(upper.WaitHeld());
        }
    }
    EXPECT_FALSE(driver.IsSettled());
    upper.Release();
    ASSERT_TRUE(upper.WaitFor(20));
    EXPECT_TRUE(test::WaitUntil([&] { return driver.IsSettled(); }));
    frame.DetachUpper();
}

// Asked for more than the system's limit (net.core.rmem_max) grants, a
// process with CAP_NET_ADMIN raises the buffer past it and says so in the
// log; within the limit nothing is forced.
TEST(UdpLink, AReceiveBufferPastTheSystemsLimitIsForcedWhereTheProcessMay) {
    const test_support::TempStateDir state;
    std::uint32_t limit = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> limit;
    ASSERT_GT(limit, 0u);
    sim::SimUdpPeer device;
    {
        QvNullFrame frame(UdpSettings(device.Port()), kTcpConnectTimeout, kStreamRestTimeout,
                          64 * 1024);
        const auto& driver = static_cast<const UDPDriver&>(*frame.GetDriver());
        EXPECT_FALSE(driver.IsReceiveBufferForced());
        EXPECT_EQ(driver.GetReceiveBufferSize(), 128u * 1024u);
    }
    const std::uint32_t asked = 2 * limit;
    QvNullFrame frame(UdpSettings(device.Port()), kTcpConnectTimeout, kStreamRestTimeout, asked);
    const auto& driver = static_cast<const UDPDriver&>(*frame.GetDriver());
    if (!driver.IsReceiveBufferForced()) {
        EXPECT_EQ(driver.GetReceiveBufferSize(), 2 * limit);
        GTEST_SKIP() << "the process may not pass net.core.rmem_max (no CAP_NET_ADMIN)";
    }
    EXPECT_EQ(driver.GetReceiveBufferSize(), 2 * asked);
    std::ifstream log(StateFilePath(kLogFileName));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("UDPDriver: receive buffer raised past the system's limit "
                              "(net.core.rmem_max) with CAP_NET_ADMIN"),
              std::string::npos)
        << text.str();
}

TEST(UdpLink, InvalidDeviceAddressFails) {
    CommunicationSettings s = UdpSettings(5000);
    s.SetIPAddress("device.example");
    EXPECT_EQ(ConstructionError(s), "Invalid device address: device.example");
}

TEST(UdpLink, NullFrameServesOnlyUdpAndTcp) {
    EXPECT_THROW(QvNullFrame frame(CommunicationSettings(CommLinkType_Serial, 1)), QvCodingError);
}

TEST(UdpLink, LocalPortDefaultsToFiveThousand) {
    EXPECT_EQ(CommunicationSettings(CommLinkType_UDP, 1).GetLocalPort(), 5000u);
}

TEST(UdpLink, StopsWithinItsBoundAndLeavesNoThread) {
    sim::SimUdpPeer device;
    const std::set<int> before = test::ThreadIds();
    auto frame = std::make_unique<QvNullFrame>(UdpSettings(device.Port()));
    // The reader, the receive thread that delivers, the transmit thread.
    EXPECT_EQ(test::NewThreadCount(before), 3u);
    auto* driver = frame->GetDriver();
    EXPECT_EQ(driver->StopTimeout(), std::chrono::milliseconds(1000));
    EXPECT_TRUE(driver->Stop(driver->StopTimeout()));
    EXPECT_TRUE(test::NoThreadBeyond(before));
    // Sending on a stopped link fails at once instead of waiting for ever.
    EXPECT_FALSE(frame->Write(UdpRequest(1).data(), 18, kFrameWriteTimeoutMs));
    frame.reset();
    EXPECT_TRUE(test::NoThreadBeyond(before));
}

}  // namespace
}  // namespace qv
