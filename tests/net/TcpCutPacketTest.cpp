#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/QvNetSession.h"
#include "net/QvNullFrame.h"
#include "net/SessionTestSupport.h"
#include "net/StreamFeeding.h"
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

// A lease request of a session of its own, on a thread of its own, waiting
// up to the response time-out for its answer.
std::future<CutOutcome> StartLeaseRequest(CutPeerStack& stack, std::chrono::milliseconds response) {
    return std::async(std::launch::async, [&stack, response] {
        LiveSession<QvNetSession> session(kCutDevice, false, &stack.manager,
                                          test::ShortTiming(response));
        CutOutcome o{session.GetTransactionId()};
        std::uint16_t interval = 10;
        o.status = session.TxPublishLeaseRequest(o.lease, interval, 1);
        return o;
    });
}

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
            outcomes.push_back(StartLeaseRequest(stack, kResponse));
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

// An answer whose rest comes after the stream's rest limit (a link that
// holds the stream for a second inside one answer, as a TCP retransmission
// on a lossy network does) is dropped: the link's loss count, which a
// discovery reads after its broadcast, counts it, so the broadcast is made
// again rather than its list taken for whole.
TEST(TcpCutPacket, AnAnswerCutByAPauseCountsAsALossOfTheLink) {
    CutPeerStack stack;
    std::vector<std::future<CutOutcome>> outcomes;
    for (int i = 0; i < 2; ++i) {
        outcomes.push_back(StartLeaseRequest(stack, kResponse));
        ASSERT_TRUE(stack.device.WaitForReceived(i + 1));
    }
    const std::uint64_t before = stack.mediator.GetReceiveDropCount();
    const std::vector<sim::SimPacket> requests = stack.device.Received();
    const Bytes first = LeaseAnswer(requests[0]);
    const Bytes second = LeaseAnswer(requests[1]);
    stack.device.SendRaw(Bytes(first.begin(), first.begin() + 19));
    std::this_thread::sleep_for(kPause);
    Bytes rest(first.begin() + 19, first.end());
    rest.insert(rest.end(), second.begin(), second.end());
    stack.device.SendRaw(rest);
    for (auto& f : outcomes) (void)f.get();
    // Its late rest may be dropped as cut once more before the next answer.
    EXPECT_GE(stack.CutPackets(), 1u);
    EXPECT_EQ(stack.mediator.GetReceiveDropCount() - before, stack.CutPackets());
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
            outcomes.push_back(StartLeaseRequest(stack, test::kWaitLimit));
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

// The stream of one case of the table below: the cut answer's first bytes,
// then what the peer sends after them. With the next answer, the one for
// the second request comes whole in it.
struct CutCase {
    const char* next;
    bool nextAnswer;  // the second request's answer is in the stream
};

Bytes CutCaseStream(const CutCase& c, const Bytes& head, const sim::SimPacket& second,
                    std::uint32_t seed) {
    Bytes bytes = head;
    const auto add = [&bytes](const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
    };
    Bytes random(8);
    std::mt19937 draw(seed);
    for (auto& b : random) b = static_cast<std::uint8_t>(draw());
    sim::SimPacket other = second;
    other.transactionId = 0xFFDFFAF0;  // no session waits for it
    const std::string next = c.next;
    if (next == "an acknowledgement") add(sim::Encode(sim::AcknowledgeTo(other)));
    if (next == "an oversized answer") add(sim::Encode(sim::AnswerTo(other, 0, 9, Bytes(70, 1))));
    if (next == "zero bytes then an answer") add(Bytes(4, 0));
    if (next.starts_with("random bytes")) add(random);
    if (c.nextAnswer) add(LeaseAnswer(second));
    return bytes;
}

// The table of cuts through the program's own sessions: an answer cut after
// each byte of its header, status sub-header and payload, followed by each
// kind of next bytes, handed to the TCP frame whole and a byte a read. The
// cut request never succeeds unless the stream assembler itself hands on
// the cut answer completed by bytes that begin no packet (it is told so by
// the same bytes fed to an assembler of its own); the second request gets
// its own answer whenever the stream holds it.
TEST(TcpCutPacket, TheCutTableThroughTheSessions) {
    const CutCase cases[] = {
        {"an answer", true},
        {"an acknowledgement", true},
        {"an oversized answer", true},
        {"zero bytes then an answer", true},
        {"random bytes then an answer", true},
        {"random bytes then nothing", false},
        {"nothing", false},
    };
    const StatusWord badPacket = MakeStatusWord(0, StatusClass_Error, 1);
    CutPeerStack stack;
    std::size_t received = 0;
    int cutKept = 0, cutSucceeded = 0, rounds = 0;
    for (const bool byteByByte : {false, true}) {
        for (const CutCase& c : cases) {
            for (std::size_t cut = 1; cut < 26; ++cut) {
                ++rounds;
                const std::string what = std::string(c.next) + ", cut after " +
                                         std::to_string(cut) +
                                         (byteByByte ? ", a byte a read" : ", whole");
                std::vector<std::future<CutOutcome>> outcomes;
                for (int i = 0; i < 2; ++i) {
                    outcomes.push_back(StartLeaseRequest(stack, test::kWaitLimit));
                    ASSERT_TRUE(stack.device.WaitForReceived(++received)) << what;
                }
                const std::vector<sim::SimPacket> all = stack.device.Received();
                const sim::SimPacket first = all[all.size() - 2], second = all.back();
                const Bytes answer = LeaseAnswer(first);
                ASSERT_EQ(answer.size(), 26u);
                const Bytes head(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(cut));
                const Bytes stream =
                    CutCaseStream(c, head, second, static_cast<std::uint32_t>(cut));

                auto* frame = dynamic_cast<QvNullFrame*>(stack.mediator.GetFrame());
                ASSERT_NE(frame, nullptr);
                for (std::size_t at = 0; at < stream.size();) {
                    const std::size_t n = byteByByte ? 1 : stream.size();
                    frame->OnBytes(stream.data() + at, static_cast<std::uint32_t>(n),
                                   kBytesReceived);
                    at += n;
                }
                // The bytes pause: what they held is ended as the receive
                // thread ends it when its wait for bytes times out (it waits
                // without a bound here, as it had no message begun when
                // these bytes were handed to the frame).
                while (const auto deadline = frame->ReceiveDeadline()) {
                    std::this_thread::sleep_until(*deadline + std::chrono::milliseconds(1));
                    frame->OnReceivePause();
                }
                // End the waits of the requests still waiting.
                for (const sim::SimPacket& request : {first, second}) {
                    const Bytes end = sim::Encode(sim::AnswerTo(request, StatusClass_Error, 1));
                    frame->OnBytes(end.data(), static_cast<std::uint32_t>(end.size()),
                                   kBytesReceived);
                }

                // What the stream assembler makes of the same bytes: the cut
                // answer kept (completed by bytes that begin no packet), and
                // read as success at the status.
                bool kept = false, mayHaveSucceeded = false;
                for (const test::StreamPacket& p : test::FeedStream(stream, {}).packets) {
                    kept = kept || p.offset == 0;
                    mayHaveSucceeded = mayHaveSucceeded || test::ReplySucceeds(p.bytes, answer);
                }
                for (auto& f : outcomes) {
                    const CutOutcome o = f.get();
                    if (o.transactionId == first.transactionId) {
                        cutKept += kept ? 1 : 0;
                        cutSucceeded += o.status == kStatusSuccess ? 1 : 0;
                        EXPECT_TRUE(o.status != kStatusSuccess || mayHaveSucceeded) << what;
                        EXPECT_TRUE(kept || o.status == badPacket || o.status == kStatusTidTimeout)
                            << what << ": " << StatusWordToString(o.status);
                    } else if (c.nextAnswer) {
                        EXPECT_EQ(o.status, kStatusSuccess) << what;
                        EXPECT_EQ(o.lease, o.transactionId ^ kLeaseMark) << what;
                    } else {
                        EXPECT_EQ(o.status, badPacket) << what;
                    }
                }
            }
        }
    }
    // The cut answers that nothing could tell from whole ones: completed by
    // bytes that begin no packet.
    std::printf(
        "%d cut requests: %d got their cut answer completed by bytes that begin no "
        "packet, %d of them succeeded\n",
        rounds, cutKept, cutSucceeded);
}

}  // namespace
}  // namespace qv
