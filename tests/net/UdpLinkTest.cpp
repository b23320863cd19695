#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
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

TEST_F(UdpLinkTest, TakenLocalPortFailsWithBind) {
    EXPECT_EQ(ConstructionError(UdpSettings(device.Port(), LocalPort())), "bind()");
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
    EXPECT_EQ(test::NewThreadCount(before), 2u);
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
