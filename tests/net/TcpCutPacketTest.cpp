#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "net/QvNetSession.h"
#include "net/QvNullFrame.h"
#include "net/SessionTestSupport.h"
#include "net/sim/SimPeer.h"

namespace qv {
namespace {

using test::Bytes;

constexpr std::uint32_t kCutDevice = 0x00000042;
// The TCP frame's rest time-out in these tests, and how long the peer pauses
// after cutting a packet short: well beyond it.
constexpr std::chrono::milliseconds kCutRest{30};
constexpr std::chrono::milliseconds kPause = 5 * kCutRest;
constexpr std::chrono::milliseconds kResponse{800};
constexpr std::uint32_t kLeaseMark = 0xA5A5A5A5;

// A TCP link (no login) from a mediator and socket manager of their own to a
// peer that answers nothing by itself: the test writes what it sends.
class CutPeerStack {
public:
    explicit CutPeerStack(std::chrono::milliseconds rest = kCutRest) : mediator(Options(rest)) {
        device.SetResponder([](const sim::SimPacket&) { return std::vector<sim::SimPacket>{}; });
        CommunicationSettings s(CommLinkType_TCP, device.Port());
        s.SetIPAddress("127.0.0.1");
        mediator.SetCommunicationSettings(s);
        mediator.SetAuthenticationSettings(AuthenticationSettings(AuthenticationType_None, "", ""));
    }
    ~CutPeerStack() { device.SetResponder(nullptr); }

    std::uint64_t CutPackets() const {
        const auto* frame = dynamic_cast<const QvNullFrame*>(mediator.GetFrame());
        return frame != nullptr ? frame->GetCutPacketCount() : 0;
    }

    sim::SimTcpPeer device;
    PlatformCommMediator mediator;
    QvNetSocketManager manager{test::kPc, mediator};

private:
    static MediatorOptions Options(std::chrono::milliseconds rest) {
        MediatorOptions o = test::QuietMediator();
        o.link.tcpRestTimeout = rest;
        return o;
    }
};

// The lease answer the peer gives to a lease request: the lease id tells the
// request it answers.
Bytes LeaseAnswer(const sim::SimPacket& request) {
    const std::uint32_t lease = request.transactionId ^ kLeaseMark;
    return sim::Encode(sim::AnswerTo(
        request, 0, 9,
        {static_cast<std::uint8_t>(lease >> 24), static_cast<std::uint8_t>(lease >> 16),
         static_cast<std::uint8_t>(lease >> 8), static_cast<std::uint8_t>(lease), 0, 10}));
}

struct CutOutcome {
    std::uint32_t transactionId = 0;
    StatusWord status = kStatusSuccess;
    std::uint32_t lease = 0;
};

// A peer cuts one answer short, pauses, then answers the other requests on
// the same connection in one write. Read as the cut answer's rest, the next
// packet's first byte (0x40) would declare 64 payload bytes and make of the
// cut answer an 84-byte one with the cut request's transaction id, a success
// status and another answer's bytes as its lease, swallowing the others. The
// cut request must time out (or see a bad packet), never succeed; the others
// are answered.
TEST(TcpCutPacket, ACutAnswerIsNeverSplicedWithTheNextOnes) {
    constexpr int kRequests = 4;
    for (const std::size_t cut : {19u, 7u}) {
        CutPeerStack stack;
        std::vector<std::future<CutOutcome>> outcomes;
        // One request at a time reaches the peer (requests carry no length: two
        // in one read would be one to the peer); all then wait together.
        for (int i = 0; i < kRequests; ++i) {
            outcomes.push_back(std::async(std::launch::async, [&stack] {
                LiveSession<QvNetSession> session(kCutDevice, false, &stack.manager,
                                                  test::ShortTiming(kResponse));
                CutOutcome o{session.GetTransactionId()};
                std::uint16_t interval = 10;
                o.status = session.TxPublishLeaseRequest(o.lease, interval, 1);
                return o;
            }));
            ASSERT_TRUE(stack.device.WaitForReceived(i + 1)) << cut;
        }
        const std::vector<sim::SimPacket> requests = stack.device.Received();
        const Bytes first = LeaseAnswer(requests[0]);
        stack.device.SendRaw(
            Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(cut)));
        std::this_thread::sleep_for(kPause);
        Bytes others;
        for (std::size_t i = 1; i < requests.size(); ++i) {
            const Bytes answer = LeaseAnswer(requests[i]);
            others.insert(others.end(), answer.begin(), answer.end());
        }
        stack.device.SendRaw(others);

        for (auto& f : outcomes) {
            const CutOutcome o = f.get();
            if (o.transactionId == requests[0].transactionId) {
                EXPECT_TRUE(o.status == kStatusTidTimeout ||
                            o.status == MakeStatusWord(0, StatusClass_Error, 1))
                    << "cut after " << cut << ": " << StatusWordToString(o.status);
            } else {
                EXPECT_EQ(o.status, kStatusSuccess) << "cut after " << cut;
                EXPECT_EQ(o.lease, o.transactionId ^ kLeaseMark) << "cut after " << cut;
            }
        }
        EXPECT_EQ(stack.CutPackets(), 1u) << cut;
    }
}

// The same without a pause: the peer sends the cut answer's first bytes and
// the other answers in one write, so the cut answer's rest never times out
// and only its bytes can tell it cut. Cut at each byte of the header and
// the status sub-header, on one connection: the cut request never succeeds
// (the peer then answers it "bad packet" to end its wait), the others get
// their own answers, and the stream is whole again for the next round.
TEST(TcpCutPacket, AnAnswerCutAtAnyHeaderByteAndFollowedAtOnceIsNeverSpliced) {
    constexpr int kRequests = 4;
    const StatusWord badPacket = MakeStatusWord(0, StatusClass_Error, 1);
    CutPeerStack stack(kStreamRestTimeout);
    std::size_t received = 0;
    for (std::size_t cut = 1; cut < 20; ++cut) {
        std::vector<std::future<CutOutcome>> outcomes;
        for (int i = 0; i < kRequests; ++i) {
            outcomes.push_back(std::async(std::launch::async, [&stack] {
                LiveSession<QvNetSession> session(kCutDevice, false, &stack.manager,
                                                  test::ShortTiming(test::kWaitLimit));
                CutOutcome o{session.GetTransactionId()};
                std::uint16_t interval = 10;
                o.status = session.TxPublishLeaseRequest(o.lease, interval, 1);
                return o;
            }));
            ASSERT_TRUE(stack.device.WaitForReceived(++received)) << cut;
        }
        const std::vector<sim::SimPacket> all = stack.device.Received();
        const std::vector<sim::SimPacket> requests(all.end() - kRequests, all.end());
        const Bytes first = LeaseAnswer(requests[0]);
        Bytes bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(cut));
        for (std::size_t i = 1; i < requests.size(); ++i) {
            const Bytes answer = LeaseAnswer(requests[i]);
            bytes.insert(bytes.end(), answer.begin(), answer.end());
        }
        stack.device.SendRaw(bytes);
        for (std::size_t i = 1; i < outcomes.size(); ++i) {
            const CutOutcome o = outcomes[i].get();
            EXPECT_EQ(o.status, kStatusSuccess) << "cut after " << cut;
            EXPECT_EQ(o.lease, o.transactionId ^ kLeaseMark) << "cut after " << cut;
        }
        // Whatever the cut answer became has been handed up before the
        // answers behind it.
        stack.device.SendRaw(sim::Encode(sim::AnswerTo(requests[0], StatusClass_Error, 1)));
        const CutOutcome o = outcomes[0].get();
        EXPECT_EQ(o.transactionId, requests[0].transactionId);
        EXPECT_TRUE(o.status == badPacket || o.status == kStatusTidTimeout)
            << "cut after " << cut << ": " << StatusWordToString(o.status);
        EXPECT_GE(stack.CutPackets(), cut) << "each cut answer is counted";
    }
}

}  // namespace
}  // namespace qv
