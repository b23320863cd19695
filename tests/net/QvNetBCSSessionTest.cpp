// The BCS session without a serial line: requests come in as decoded group
// requests, command strings go to a recording text side, the switcher's text
// is handed in, and the packets the session sends are recorded with their
// addresses. Which reply goes to which request is decided here.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/BCSGroupRequestDecoder.h"
#include "net/BCSTestSupport.h"
#include "net/NetTestSupport.h"
#include "net/QvNetBCSSession.h"
#include "test_support/BCSTextCheck.h"

namespace qv {
namespace {

using test::Bytes;
using Strings = std::vector<std::string>;

// One packet the session sent.
struct Sent {
    char kind = '?';  // 'A' acknowledgement or event, 'N' answer
    std::uint32_t destination = 0;
    std::uint32_t transactionId = 0;
    std::uint8_t domain = 0;
    std::uint8_t type = 0;
    std::uint8_t statusClass = 0;
    std::uint16_t statusNumber = 0;
    Bytes payload;
};

// Takes the transmitter's place and keeps a copy of each acknowledgement and answer. The two
// request operations answer Dropped and record nothing.
class RecordingTx : public IQvNetTxProtocol {
public:
    PktResult TxRequest(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t,
                        const PacketBuffer*) override {
        return PktResult::Dropped;
    }
    PktResult TxGroupRequest(std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t,
                             const PacketBuffer*) override {
        return PktResult::Dropped;
    }
    PktResult TxAcknowledge(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                            std::uint32_t tid, const PacketBuffer* payload) override {
        // An acknowledgement has no status parameters, so both status fields are stored as 0. An
        // event carries its status in the first payload bytes instead.
        return Add({'A', destination, tid, domain, type, 0, 0, Flat(payload)});
    }
    PktResult TxAnswer(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                       std::uint8_t statusClass, std::uint16_t statusNumber, std::uint32_t tid,
                       const PacketBuffer* payload) override {
        return Add({'N', destination, tid, domain, type, statusClass, statusNumber, Flat(payload)});
    }
    std::vector<Sent> Packets() const {
        // Hands out a copy made under the lock, so a test can look through it while another thread
        // goes on sending.
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    // Joins the fragments into one byte string. The buffer is sized for the whole chain and then
    // cut to the count Flatten reports; a null payload becomes an empty string.
    static Bytes Flat(const PacketBuffer* p) {
        if (p == nullptr) return {};
        Bytes bytes(p->TotalLength());
        bytes.resize(p->Flatten(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        return bytes;
    }
    PktResult Add(Sent s) {
        // The session sends from within ReceiveBCS, which one test calls on a second thread.
        std::lock_guard lock(mutex_);
        sent_.push_back(std::move(s));
        return PktResult::ReceivePass;
    }
    mutable std::mutex mutex_;
    std::vector<Sent> sent_;
};

// Two senders that differ in their low 16 bits, which is the part Sends prints: 1 and 2.
constexpr std::uint32_t kVm1 = 0x80000001;
constexpr std::uint32_t kVm2 = 0x80000002;

// Builds a request payload from two lists: both counts first, then both sets of values, each as 16
// bits with the high byte first. Lists {1} and {2} give 0,1, 0,1, 0,1, 0,2.
Bytes BCSLists(std::vector<std::uint16_t> first, std::vector<std::uint16_t> second) {
    Bytes b;
    const auto put = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    };
    put(static_cast<std::uint16_t>(first.size()));
    put(static_cast<std::uint16_t>(second.size()));
    for (const auto v : first) put(v);
    for (const auto v : second) put(v);
    return b;
}

class BCSSessionTest : public ::testing::Test {
protected:
    // Line, transmitter and activator are handed to the sessions, so they have to outlive them.
    // Each session is a local of its test and is gone before the fixture is.
    test::RecordingBCS line;
    RecordingTx tx;
    test_support::FixedTxActivator activator{tx};

    // The default time-out of 60 seconds keeps requests from expiring in tests that are not about
    // time.
    std::unique_ptr<QvNetBCSSession> MakeSession(
        std::chrono::milliseconds replyTimeout = std::chrono::seconds(60)) {
        return std::make_unique<LiveSession<QvNetBCSSession>>(0, &line, activator, &tx,
                                                              replyTimeout);
    }
    // Hands in one group request as if it came from vm; replies are expected at that address with
    // the same transaction id. The type is fixed at 32, and domain 1 is the default.
    static void Request(QvNetBCSSession& s, std::uint32_t vm, std::uint32_t tid, std::uint8_t code,
                        const Bytes& payload, std::uint8_t domain = 1) {
        s.RxGroupRequest({kPcNodeAddress, vm, domain, 32, tid}, code, payload);
    }
    // Destination, transaction id, kind and status of each packet sent.
    std::vector<std::string> Sends() const {
        std::vector<std::string> out;
        for (const Sent& s : tx.Packets()) {
            // For example, "N 2 12 0,4" is an answer to kVm2 for transaction 12 with status class
            // 0 and number 4. Packets that belong to no request print 0 for both destination and
            // id.
            out.push_back(std::string(1, s.kind) + " " + std::to_string(s.destination & 0xFFFF) +
                          " " + std::to_string(s.transactionId) + " " +
                          std::to_string(s.statusClass) + "," + std::to_string(s.statusNumber));
        }
        return out;
    }
};

TEST_F(BCSSessionTest, RepliesGoToTheirRequestsInOrder) {
    auto session = MakeSession();
    Request(*session, kVm1, 11, BCSZoGroup_Switch, BCSLists({1}, {2}));
    Request(*session, kVm2, 12, BCSZoGroup_OutputStatus, BCSLists({}, {2}));
    // Requests count inputs and outputs from 0, command strings from 1: input 1 to output 2
    // becomes i2o3.
    EXPECT_EQ(line.Written(), (Strings{"cl1i2o3t", "sl2o3t"}));
    EXPECT_EQ(session->PendingCount(), 2u);
    // Both replies come in a single piece of text, so the session has to split it and match the
    // parts to the requests in order.
    session->ReceiveBCS("CL1I2O3T\r\nSL2O3T\r\n( 5 )\r\n");
    EXPECT_EQ(Sends(), (Strings{"A 1 11 0,0", "N 2 12 0,4"}));
    EXPECT_EQ(session->PendingCount(), 0u);
    // The event carries its status first; the answer its pair.
    const auto packets = tx.Packets();
    EXPECT_EQ(packets[0].domain, 1);
    EXPECT_EQ(packets[0].type, 33);
    // Status class 0 and number 8, then the length 5 of what follows: input 1, a count of one,
    // output 2.
    EXPECT_EQ(packets[0].payload, (Bytes{0, 0, 8, 5, 0, 1, 1, 0, 2}));
    // One pair: the reply's input 5 is input 4 when counted from 0, followed by output 2.
    EXPECT_EQ(packets[1].payload, (Bytes{1, 0, 4, 0, 2}));
    // A reply with nothing pending goes to nobody in particular.
    session->ReceiveBCS("R5T");
    EXPECT_EQ(Sends().back(), "A 0 0 0,0");
}

// One request may need several command strings, and each string brings a reply of its own. The
// session has to use up all of them but send one packet; otherwise a left-over reply would be
// taken for the answer to request 22.
TEST_F(BCSSessionTest, ARequestOfSeveralCommandsIsAnsweredOnce) {
    struct Case {
        const char* name;
        std::string replies;
        Strings sends;
    };
    const Case cases[] = {
        {"the last reply answers", "CL1I4O2T\r\nCL1I5O3,6,7T\r\nR1T", {"A 1 21 0,0", "A 1 22 0,0"}},
        {"the first error answers at once", "X\r\nCL1I5O3,6,7T\r\nR1T", {"N 1 21 2,2", "A 1 22 0,0"}},
        {"a later error after the answer is consumed", "CL1I4O2T\r\nX\r\nR1T",
         {"N 1 21 2,2", "A 1 22 0,0"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own line and transmitter, so the written strings and sent packets
        // start from nothing.
        test::RecordingBCS caseLine;
        RecordingTx fresh;
        test_support::FixedTxActivator freshActivator(fresh);
        LiveSession<QvNetBCSSession> session(0, &caseLine, freshActivator, &fresh,
                                             std::chrono::seconds(60));
        // Input 3 takes output 1, and the last input, 4, takes all the remaining outputs 2, 5 and
        // 6. That makes two commands.
        Request(session, kVm1, 21, BCSZoGroup_Switch, BCSLists({3, 4}, {1, 2, 5, 6}));
        Request(session, kVm1, 22, BCSZoGroup_RecallPreset, {0, 0});
        EXPECT_EQ(caseLine.Written(), (Strings{"cl1i4o2t", "cl1i5o3,6,7t", "r1t"})) << c.name;
        session.ReceiveBCS(c.replies);
        std::vector<std::string> sends;
        // Sends reads the fixture's transmitter, so the packets of this case are put into the same
        // text form here.
        for (const Sent& s : fresh.Packets()) {
            sends.push_back(std::string(1, s.kind) + " " + std::to_string(s.destination & 0xFFFF) +
                            " " + std::to_string(s.transactionId) + " " +
                            std::to_string(s.statusClass) + "," + std::to_string(s.statusNumber));
        }
        EXPECT_EQ(sends, c.sends) << c.name;
        EXPECT_EQ(session.PendingCount(), 0u) << c.name;
    }
}

// The status of several outputs takes one command each; the answer holds
// them all, in the order asked.
TEST_F(BCSSessionTest, TheStatusOfSeveralOutputsIsOneAnswer) {
    auto session = MakeSession();
    Request(*session, kVm1, 26, BCSZoGroup_OutputStatus, BCSLists({}, {2, 5, 7}));
    Request(*session, kVm1, 27, BCSZoGroup_ClearAllRoutes, {});
    EXPECT_EQ(line.Written(), (Strings{"sl1o3t", "sl1o6t", "sl1o8t", "dl1*t"}));
    // The second reply has empty brackets: no input is connected to that output.
    session->ReceiveBCS("SL1O3T\r\n( 4 )\r\nSL1O6T\r\n( )\r\nSL1O8T\r\n( 1 )\r\nDL1*T\r\n");
    EXPECT_EQ(Sends(), (Strings{"N 1 26 0,4", "A 1 27 0,0"}));
    const auto packets = tx.Packets();
    ASSERT_EQ(packets.size(), 2u);
    // Three pairs of input and output. Replies 4 and 1 become inputs 3 and 0, and the empty one
    // becomes 0xFFFF.
    EXPECT_EQ(packets[0].payload, (Bytes{3, 0, 3, 0, 2, 0xFF, 0xFF, 0, 5, 0, 0, 0, 7}));
    EXPECT_EQ(session->PendingCount(), 0u);
}

TEST_F(BCSSessionTest, RequestsWithoutCommandsAreNotQueued) {
    auto session = MakeSession();
    // The system attribute, a code the switcher has no command for, a switch
    // of more inputs than outputs, a list that the packet does not hold, a
    // request of the core domain.
    Request(*session, kVm1, 31, BCSZoGroup_SystemAttribute, {0, 0, 1});
    Request(*session, kVm1, 32, 6, {});
    // Inputs are paired with outputs in turn, so the second input would have no output left.
    Request(*session, kVm1, 33, BCSZoGroup_Switch, BCSLists({1, 2}, {3}));
    // Both counts say 1, which calls for four bytes of values, but only one follows.
    Request(*session, kVm1, 34, BCSZoGroup_Switch, {0, 1, 0, 1, 0});
    Request(*session, kVm1, 35, 0, {}, 0);
    // A request that comes in through RxRequest writes no command either.
    session->RxRequest({kPcNodeAddress, 0x1234, 1, 32, 36}, 0, 1, {});
    EXPECT_TRUE(line.Written().empty());
    EXPECT_EQ(session->PendingCount(), 0u);
    // The next request gets its own reply.
    Request(*session, kVm1, 37, BCSZoGroup_ClearAllRoutes, {});
    // Had one of the requests above been queued, it would take this reply in place of request 37.
    session->ReceiveBCS("DL1*T");
    EXPECT_EQ(Sends(), (Strings{"A 1 37 0,0"}));
}

TEST_F(BCSSessionTest, AFailedWriteQueuesOnlyWhatWasWritten) {
    auto session = MakeSession();
    line.FailFrom(2);  // the second command string fails
    // Three inputs and three outputs make three commands, of which the second fails.
    Request(*session, kVm1, 41, BCSZoGroup_Switch, BCSLists({3, 4, 5}, {1, 2, 5}));
    // The line also records the string that failed, so the count is 2: one written, one failed,
    // and the third not tried.
    EXPECT_EQ(line.Written().size(), 2u) << "nothing after the failure";
    EXPECT_EQ(session->PendingCount(), 1u);
    // One command got through, so its single reply completes the request.
    session->ReceiveBCS("CL1I4O2T");
    EXPECT_EQ(Sends(), (Strings{"A 1 41 0,0"}));
    line.FailFrom(1);
    Request(*session, kVm1, 42, BCSZoGroup_ClearAllRoutes, {});
    EXPECT_EQ(session->PendingCount(), 0u) << "nothing written: nothing awaited";
}

// Uses a hand-moved clock to pin the limit exactly: a request 99 ms old is still pending, one 100
// ms old has expired. Expiry is checked both when a request comes in and when a reply does.
TEST_F(BCSSessionTest, AnUnansweredRequestIsDroppedAfterTheReplyTimeOut) {
    test::ManualClock clock;
    LiveSession<QvNetBCSSession> session(0, &line, activator, &tx, std::chrono::milliseconds(100),
                                         clock.Clock());
    Request(session, kVm1, 51, BCSZoGroup_Switch, BCSLists({1}, {2}));
    clock.Advance(std::chrono::milliseconds(99));
    Request(session, kVm1, 52, BCSZoGroup_Switch, BCSLists({2}, {3}));
    EXPECT_EQ(session.PendingCount(), 2u) << "both still within their time";
    // Request 51 is now 100 ms old and request 52 only 1 ms.
    clock.Advance(std::chrono::milliseconds(1));
    Request(session, kVm1, 53, BCSZoGroup_Switch, BCSLists({3}, {4}));
    EXPECT_EQ(session.PendingCount(), 2u) << "the expired request left when the next came";
    // Request 52 has become the oldest one pending, so it takes the reply.
    session.ReceiveBCS("CL1I3O3T\r\n");
    EXPECT_EQ(Sends(), (Strings{"A 1 52 0,0"}));
    // Expired while the switcher was silent: dropped when the reply comes.
    clock.Advance(std::chrono::milliseconds(100));
    // Request 53 was made at 100 ms and the clock stands at 200 ms, so the reply finds nobody
    // waiting and goes out with transaction id 0.
    session.ReceiveBCS("CL1I4O4T\r\n");
    EXPECT_EQ(Sends(), (Strings{"A 1 52 0,0", "A 0 0 0,0"}));
    EXPECT_EQ(session.PendingCount(), 0u);
}

// A reply that comes after its request's time ran out, before the next
// request is written, goes to nobody; the next request gets its own reply.
TEST_F(BCSSessionTest, ALateReplyDoesNotAnswerTheNextRequest) {
    test::ManualClock clock;
    LiveSession<QvNetBCSSession> session(0, &line, activator, &tx, std::chrono::milliseconds(100),
                                         clock.Clock());
    Request(session, kVm1, 54, BCSZoGroup_OutputStatus, BCSLists({}, {2}));
    clock.Advance(std::chrono::milliseconds(150));
    // Request 54 expired 50 ms ago. The session must notice this when the reply arrives, as no
    // later request has cleared the queue yet.
    session.ReceiveBCS("SL1O3T\r\n( 5 )\r\n");
    Request(session, kVm1, 55, BCSZoGroup_OutputStatus, BCSLists({}, {3}));
    session.ReceiveBCS("SL1O4T\r\n( 6 )\r\n");
    const auto packets = tx.Packets();
    // The late status is still sent, but with destination and id 0. The assertion also protects
    // the index in the next check.
    ASSERT_EQ(Sends(), (Strings{"N 0 0 0,4", "N 1 55 0,4"}));
    EXPECT_EQ(packets[1].payload, (Bytes{1, 0, 5, 0, 3}));
    EXPECT_EQ(session.PendingCount(), 0u);
}

// Requests on one thread, the switcher's replies on another, as on a real
// link: every request gets its own reply.
TEST_F(BCSSessionTest, RequestsAndRepliesOnTwoThreads) {
    // Kept below 256 so that the low byte of the output number, compared at the end, is different
    // for each request.
    constexpr int kRequests = 200;
    auto session = MakeSession();
    std::thread switcher([&] {
        for (int i = 0; i < kRequests; ++i) {
            while (line.Written().size() <= static_cast<std::size_t>(i)) std::this_thread::yield();
            // Sent as soon as string i is on the line, perhaps while RxGroupRequest is still
            // running. A session that queued a request too late after writing it would miss the
            // request's own reply.
            session->ReceiveBCS("CL1I1O" + std::to_string(i + 1) + "T\r\n");
        }
    });
    for (int i = 0; i < kRequests; ++i) {
        Request(*session, kVm1, static_cast<std::uint32_t>(1000 + i), BCSZoGroup_Switch,
                BCSLists({0}, {static_cast<std::uint16_t>(i)}));
    }
    // After the join every reply has been handled, so the packet list is complete.
    switcher.join();
    const auto packets = tx.Packets();
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_EQ(packets[i].transactionId, static_cast<std::uint32_t>(1000 + i));
        // The event names the output routed: the request's own.
        EXPECT_EQ(packets[i].payload.back(), static_cast<std::uint8_t>(i)) << i;
    }
    EXPECT_EQ(session->PendingCount(), 0u);
}

TEST_F(BCSSessionTest, InputStatusAnswersThePageAsked) {
    auto session = MakeSession();
    std::string list = "( ";
    // The switcher's list counts outputs from 1, so 1 to 40 stand for outputs 0 to 39.
    for (int o = 1; o <= 40; ++o) list += std::to_string(o) + " ";
    list += ")";
    // The payload is input 4, then the first output wanted, 0. The matching command names input 5.
    Request(*session, kVm1, 61, BCSZoGroup_InputStatus, {0, 4, 0, 0});
    session->ReceiveBCS("SL1I5T" + list);
    Request(*session, kVm1, 62, BCSZoGroup_InputStatus, {0, 4, 0, 33});
    session->ReceiveBCS("SL1I5T" + list);
    const auto packets = tx.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].transactionId, 61u);
    // A page holds at most 33 outputs: three leading bytes, the third being the count, and then
    // two bytes for each output.
    EXPECT_EQ(packets[0].payload.size(), 3u + 2 * 33);
    EXPECT_EQ(packets[0].payload[2], 33);
    EXPECT_EQ(packets[0].payload[4], 0);  // output 0 first
    EXPECT_EQ(packets[1].transactionId, 62u);
    // Starting at output 33, outputs 33 to 39 remain, which is seven.
    EXPECT_EQ(packets[1].payload.size(), 3u + 2 * 7);
    EXPECT_EQ(packets[1].payload[2], 7);
    EXPECT_EQ(packets[1].payload[4], 33);  // from output 33
}

TEST_F(BCSSessionTest, CommandTextRunsThroughTheRequestInterface) {
    test::FakeRequests requests;
    // With a line: command text handed to the session runs as requests.
    auto session = MakeSession();
    EXPECT_FALSE(session->SetRequestInterface(&requests));
    std::string reply;
    EXPECT_TRUE(session->ExecuteBCS("CL1I2O3T", reply, 100));
    EXPECT_EQ(reply, "CL1I2O3T");
    EXPECT_TRUE(session->ExecuteBCSChar('X', reply, 100));
    EXPECT_EQ(reply, "X");
    // The text was carried out as requests and not passed on to the switcher.
    EXPECT_TRUE(line.Written().empty());
    // Without a line the session's own translator takes the command strings.
    LiveSession<QvNetBCSSession> alone(0, nullptr, activator, &tx, std::chrono::seconds(60));
    alone.SetRequestInterface(&requests);
    Request(alone, kVm1, 71, BCSZoGroup_Switch, BCSLists({3, 4}, {1, 2, 5, 6}));
    // The first entry comes from the text CL1I2O3T run by the other session above, since both
    // share this object. The next two come from request 71, and the X has left no entry.
    EXPECT_EQ(requests.calls, (Strings{"Route 1 [2]", "Route 3 [1]", "Route 4 [2 5 6]"}));
    // A request queued here would wait until it timed out, as there is no line to bring a reply.
    EXPECT_EQ(alone.PendingCount(), 0u) << "no switcher will answer";
    EXPECT_TRUE(tx.Packets().empty());
}

// Calls the sending operations directly and compares whole payloads. Events are sent as kind 'A'
// and begin with status class, a 16-bit number and the length of the rest. The plain
// acknowledgement has no payload, and the gain answer has no status bytes in its payload.
TEST_F(BCSSessionTest, AnswerAndEventBytes) {
    auto session = MakeSession();
    struct Case {
        const char* name;
        // A function taking the session lets operations with different parameters share one table.
        std::function<void(QvNetBCSSession&)> send;
        char kind;
        std::uint8_t type;
        Bytes payload;
    };
    const std::vector<std::uint16_t> twenty(20, 3);
    const Case cases[] = {
        {"input status event",
         [](auto& s) { s.TxInputStatusEvent(0, 0, 1, std::vector<std::uint16_t>{2, 3}); }, 'A', 33,
         {0, 0, 8, 7, 0, 1, 2, 0, 2, 0, 3}},
        {"output status event",
         [](auto& s) { s.TxOutputStatusEvent(0, 0, std::vector<std::uint16_t>{4}); }, 'A', 33,
         {0, 0, 4, 5, 1, 0, 4, 0xFF, 0xFF}},
        {"all input status event",
         [](auto& s) { s.TxAllInputStatusEvent(0, 0, std::vector<std::uint16_t>{2}); }, 'A', 33,
         {0, 0, 8, 5, 0xFF, 0xFF, 1, 0, 2}},
        // With its status bytes, so that the program's own sockets read it.
        {"clear all routes event", [](auto& s) { s.TxClearAllRoutesEvent(0, 0); }, 'A', 33,
         {0, 0, 27, 0}},
        {"change to all event", [](auto& s) { s.TxChangeToAllEvent(0, 0, 9); }, 'A', 33,
         {0, 0, 28, 2, 0, 9}},
        {"gain status event", [](auto& s) { s.TxGainStatusEvent(0, 0, 1, 2, 0xFFFB); }, 'A', 33,
         {0, 0, 18, 5, 1, 0, 2, 0xFF, 0xFB}},
        {"acknowledgement", [](auto& s) { s.TxZoAcknowledge(0, 0); }, 'A', 32, {}},
        {"gain status answer", [](auto& s) { s.TxGainStatusAnswer(0, 0, 0, 3, 12); }, 'N', 33,
         {0, 0, 3, 0, 12}},
    };
    for (const Case& c : cases) {
        // The transmitter collects over all cases, so each one is measured against the count
        // before it and must add exactly one packet.
        const std::size_t before = tx.Packets().size();
        c.send(*session);
        const auto packets = tx.Packets();
        ASSERT_EQ(packets.size(), before + 1) << c.name;
        EXPECT_EQ(packets.back().kind, c.kind) << c.name;
        EXPECT_EQ(packets.back().domain, 1) << c.name;
        EXPECT_EQ(packets.back().type, c.type) << c.name;
        EXPECT_EQ(packets.back().payload, c.payload) << c.name;
    }
    // Unsolicited (transaction id 0): 20 released inputs go as an event of 17
    // and an answer of the other 3.
    const std::size_t before = tx.Packets().size();
    session->TxOutputStatusEvent(0, 0, twenty);
    const auto packets = tx.Packets();
    ASSERT_EQ(packets.size(), before + 2);
    // The count of an event comes after three status bytes and the length, at index 4.
    EXPECT_EQ(packets[before].payload[4], 17);
    EXPECT_EQ(packets[before + 1].kind, 'N');
    // 20 - 17 = 3. An answer carries its status outside the payload, so its count is the first
    // byte.
    EXPECT_EQ(packets[before + 1].payload[0], 3);
}

}  // namespace
}  // namespace qv
