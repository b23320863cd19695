#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CancelRequest.h"
#include "net/NetTestSupport.h"
#include "net/QvNullFrame.h"
#include "net/StreamAssembler.h"
#include "net/TCPDriver.h"
#include "net/sim/SimPeer.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"

namespace qv {
namespace {

using test::Bytes;

constexpr std::uint32_t kTcpDevice = 0x00000042;

CommunicationSettings TcpSettings(std::uint16_t port) {
    CommunicationSettings s(CommLinkType_TCP, port);
    s.SetIPAddress("127.0.0.1");
    return s;
}

Bytes Request(std::uint32_t transactionId, Bytes payload = {}) {
    return sim::Encode(sim::RequestFromPc(kTcpDevice, 1, 32, transactionId, std::move(payload)));
}

class TcpLinkTest : public ::testing::Test {
protected:
    sim::SimTcpPeer device;
    test::PacketCollector upper;
    std::unique_ptr<QvNullFrame> frame;

    void SetUp() override {
        frame = std::make_unique<QvNullFrame>(TcpSettings(device.Port()));
        frame->SetUpper(&upper);
        ASSERT_TRUE(device.WaitForConnection());
    }
    void TearDown() override { frame->DetachUpper(); }

    // Every request is answered with an answer and an event.
    void AnswerWithTwoPackets() {
        device.SetResponder([](const sim::SimPacket& request) {
            sim::SimPacket event = sim::AnswerTo(request, 0, 17, Bytes(69, 0x5A));
            event.kind = 1;
            return std::vector<sim::SimPacket>{sim::AnswerTo(request, 0, 0, {1}), event};
        });
    }
};

TEST_F(TcpLinkTest, RequestAndAnswer) {
    const Bytes request = Request(0xFFDFFA07, {4, 5});
    EXPECT_EQ(test::SendBytes(*frame, request), PktResult::FrameSent);
    ASSERT_TRUE(device.WaitForReceived(1));
    EXPECT_EQ(sim::Encode(device.Received()[0]), request);
    ASSERT_TRUE(upper.WaitFor(1));
    const auto answer = sim::Decode(upper.Packets()[0]);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->transactionId, 0xFFDFFA07u);
    EXPECT_EQ(answer->payload, (Bytes{4, 5}));
}

TEST_F(TcpLinkTest, CoalescedAndSplitPacketsArriveWhole) {
    AnswerWithTwoPackets();
    device.SetWriteMode(sim::SimTcpPeer::WriteMode::Coalesced);
    test::SendBytes(*frame, Request(0xFFDFFA01));
    ASSERT_TRUE(upper.WaitFor(2));
    device.SetWriteMode(sim::SimTcpPeer::WriteMode::Split);
    test::SendBytes(*frame, Request(0xFFDFFA02));
    ASSERT_TRUE(upper.WaitFor(4));
    const auto packets = upper.Packets();
    ASSERT_EQ(packets.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = sim::Decode(packets[i]);
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p->transactionId, 0xFFDFFA00 + i / 2 + 1) << i;
        EXPECT_EQ(packets[i].size(), i % 2 == 0 ? 21u : 89u) << i;
        EXPECT_EQ(p->kind, i % 2 == 0 ? 2 : 1) << i;
    }
}

TEST_F(TcpLinkTest, GarbageBetweenPacketsIsSkipped) {
    const Bytes answer = sim::Encode(sim::AnswerTo(sim::Decode(Request(0xFFDFFA09)).value(), 0, 0));
    Bytes stream{0x00, 0x13, 0x99};
    stream.insert(stream.end(), answer.begin(), answer.end());
    device.SendRaw(stream);
    ASSERT_TRUE(upper.WaitFor(1));
    EXPECT_EQ(upper.Packets()[0], answer);
    EXPECT_EQ(frame->GetDroppedCount(), 3u);
}

TEST_F(TcpLinkTest, PeerClosingEndsTheLink) {
    device.CloseConnection();
    // The receive loop ends by itself and reports the loss; no retrying.
    ASSERT_TRUE(frame->WaitForLinkLoss(test::kWaitLimit));
    EXPECT_TRUE(frame->IsLinkLost());
    EXPECT_TRUE(frame->GetDriver()->IsStopping());
    const Bytes request = Request(0xFFDFFA01);
    EXPECT_FALSE(frame->Write(request.data(), static_cast<std::uint32_t>(request.size()),
                              kFrameWriteTimeoutMs));
    EXPECT_FALSE(frame->Write(request.data(), static_cast<std::uint32_t>(request.size()),
                              kFrameWriteTimeoutMs));
    // Sending failed at once: the sender was never left waiting.
}

// The link is settled only when it has handed up every packet it received:
// not while one is on its way up and others wait in the socket; once they
// are all up, it is.
TEST(TcpLink, TheLinkIsSettledOnlyWhenItHasHandedUpWhatItReceived) {
    sim::SimTcpPeer device;
    test::HeldCollector upper;
    QvNullFrame frame(TcpSettings(device.Port()));
    frame.SetUpper(&upper);
    ASSERT_TRUE(device.WaitForConnection());
    const CommDriver& driver = *frame.GetDriver();
    const auto settled = [&] { return driver.IsSettled() && !frame.HoldsReceivedPacket(); };
    EXPECT_TRUE(test::WaitUntil(settled));
    for (std::uint32_t n = 0; n < 5; ++n) {
        const sim::SimPacket request = sim::Decode(Request(0xFFDFFA00 + n)).value();
        device.SendRaw(sim::Encode(sim::AnswerTo(request, 0, 0, {1})));
        if (n == 0) {
            ASSERT_TRUE(upper.WaitHeld());
        }
    }
    EXPECT_FALSE(settled());
    upper.Release();
    ASSERT_TRUE(upper.WaitFor(5));
    EXPECT_TRUE(test::WaitUntil(settled));
    frame.DetachUpper();
}

TEST(TcpLink, RefusedConnectionFails) {
    try {
        QvNullFrame frame(TcpSettings(sim::UnusedTcpPort()));
        FAIL() << "connected";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "connect(): failure connecting to server!");
    }
}

// A listener whose queue is full: further connects are left unanswered.
class FullListener {
public:
    FullListener() {
        sockaddr_in a = Ipv4Endpoint{0x7F000001, 0}.ToSockaddr();
        EXPECT_EQ(::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener_.Get(), 0), 0);
        port_ = Ipv4Endpoint::OfSocket(listener_.Get())->port;
        a = Ipv4Endpoint{0x7F000001, port_}.ToSockaddr();
        for (int i = 0; i < 4; ++i) {
            fillers_.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            (void)::connect(fillers_.back().Get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
    }
    std::uint16_t Port() const { return port_; }

private:
    UniqueFd listener_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    std::uint16_t port_ = 0;
    std::vector<UniqueFd> fillers_;
};

TEST(TcpLink, ConnectThatIsNotAcceptedGivesUpAfterItsTimeOut) {
    const FullListener listener;
    const std::uint16_t port = listener.Port();
    try {
        QvNullFrame frame(TcpSettings(port), std::chrono::milliseconds(100));
        FAIL() << "connected";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "connect(): failure connecting to server!");
    }
    EXPECT_EQ(kTcpConnectTimeout, std::chrono::seconds(20));
}

// The program's own wait of twenty seconds for a connect nobody answers: a
// cancel of the operation that opens the link ends it at once, as a refusal.
TEST(TcpLink, ACancelEndsAConnectThatIsNotAcceptedAtOnce) {
    const FullListener listener;
    CancelRequest request;
    std::string failure;
    std::atomic<bool> connecting = false;
    std::chrono::steady_clock::time_point endedAt;
    std::thread opening([&] {
        const CancelRequest::ThreadBinding binding(request);
        connecting = true;
        try {
            QvNullFrame frame(TcpSettings(listener.Port()), kTcpConnectTimeout);
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        endedAt = std::chrono::steady_clock::now();
    });
    while (!connecting) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto setAt = std::chrono::steady_clock::now();
    request.Set();
    opening.join();
    EXPECT_EQ(failure, "connect(): failure connecting to server!");
    EXPECT_LT(endedAt - setAt, std::chrono::milliseconds(2000));
}

// A packet whose last bytes could begin the next header waits for the bytes
// that tell; when the peer sends nothing more, the receive thread hands it
// up once the rest time-out has passed, and a packet cut short is dropped
// then, not only when the next bytes come.
TEST(TcpLink, WhatTheStreamHoldsIsEndedWhenTheBytesPause) {
    sim::SimTcpPeer device;
    QvNullFrame frame(TcpSettings(device.Port()), kTcpConnectTimeout,
                      std::chrono::milliseconds(20));
    test::PacketCollector upper;
    frame.SetUpper(&upper);
    ASSERT_TRUE(device.WaitForConnection());
    // Transaction id 0xFFDFFA40: its last byte could be the next version byte.
    const Bytes held = sim::Encode(sim::AnswerTo(sim::Decode(Request(0xFFDFFA40)).value(), 0, 0));
    device.SendRaw(held);
    ASSERT_TRUE(upper.WaitFor(1));
    EXPECT_EQ(upper.Packets()[0], held);
    const Bytes answer = sim::Encode(sim::AnswerTo(sim::Decode(Request(0xFFDFFA07)).value(), 0, 0, {1}));
    device.SendRaw(Bytes(answer.begin(), answer.begin() + 10));
    const auto until = std::chrono::steady_clock::now() + test::kWaitLimit;
    while (frame.GetCutPacketCount() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(frame.GetCutPacketCount(), 1u);
    EXPECT_FALSE(frame.ReceiveDeadline());
    frame.DetachUpper();
}

// A device's answers whose last bytes could begin a header (an answer to
// transaction 0xFFDFFA40, a payload ending in 0x40 or in 40 00) come up
// within the short hold, long before the rest time-out and so within the
// shortest reply time-out of a configure (750 ms), with the link's own
// time-outs.
TEST_F(TcpLinkTest, AnAnswerWhoseLastBytesCouldBeginAHeaderComesUpWithinTheShortHold) {
    const sim::SimPacket request = sim::Decode(Request(0xFFDFFA40)).value();
    const std::vector<Bytes> answers{
        sim::Encode(sim::AnswerTo(request, 0, 0)),
        sim::Encode(sim::AnswerTo(sim::Decode(Request(0xFFDFFA09)).value(), 0, 0, {0, 0x40})),
        sim::Encode(sim::AnswerTo(sim::Decode(Request(0xFFDFFA09)).value(), 0, 0, {'@', 0})),
    };
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const auto sent = std::chrono::steady_clock::now();
        device.SendRaw(answers[i]);
        ASSERT_TRUE(upper.WaitFor(i + 1)) << i;
        const auto took = std::chrono::steady_clock::now() - sent;
        EXPECT_EQ(upper.Packets()[i], answers[i]) << i;
        EXPECT_LT(took, kStreamRestTimeout / 2) << i;
    }
}

TEST(TcpLink, StopsWithinItsBoundAndLeavesNoThread) {
    sim::SimTcpPeer device;
    const std::set<int> before = test::ThreadIds();
    QvNullFrame frame(TcpSettings(device.Port()));
    ASSERT_TRUE(device.WaitForConnection());
    EXPECT_EQ(test::NewThreadCount(before), 2u);
    auto* driver = frame.GetDriver();
    EXPECT_EQ(driver->StopTimeout(), std::chrono::milliseconds(1000));
    EXPECT_TRUE(driver->Stop(driver->StopTimeout()));
    EXPECT_TRUE(test::NoThreadBeyond(before));
    EXPECT_FALSE(frame.IsLinkLost());  // a stop is no loss
}

}  // namespace
}  // namespace qv
