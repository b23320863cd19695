/*
 * Runs sessions against a simulated device over a UDP stack and checks how a request turns into a
 * status word. A test gives the device a responder, or none for silence; the session sends through
 * the stack's manager and waits until a matching reply, the time-out or a cancel ends the wait,
 * while a disabled session does not wait at all. Replies are matched by transaction id, and one
 * that nobody takes is held for a limited time. Other tests go the opposite way: the device sends
 * requests, which the session passes to a decoder or a group handler.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/CancelRequest.h"
#include "foundation/OperationCancelled.h"
#include "net/QvNetQueryHandler.h"
#include "net/QvNetSession.h"
#include "net/SessionTestSupport.h"

namespace qv {
namespace {

using sim::SimPacket;
using std::chrono::milliseconds;
using test::Bytes;

constexpr std::uint32_t kDevice = 0x00001234;

// Sessions made here send through the manager of the fixture's stack. As locals of the test body
// they end before the stack does. Respond has to be called before the request it is meant to
// answer.
class SessionTest : public ::testing::Test {
protected:
    test::UdpStack stack;

    LiveSession<QvNetSession> Session(std::uint32_t destination = kDevice,
                                      milliseconds timeout = milliseconds(2000),
                                      bool disabled = false) {
        // Returned without a named variable, so the session is built directly in the caller's
        // object and is neither copied nor moved.
        return LiveSession<QvNetSession>(destination, disabled, &stack.manager,
                                         test::ShortTiming(timeout));
    }
    void Respond(sim::Responder responder) { stack.device.SetResponder(std::move(responder)); }
};

// Waits until a session's event handler saw an acknowledgement.
class AckWatcher : public IQvNetEventHandler {
public:
    void OnAcknowledge(std::uint32_t, std::uint32_t) override {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        // Notified after the lock is released, so the woken thread can take the mutex straight
        // away.
        changed_.notify_all();
    }
    bool WaitFor(int count) {
        // The count is never reset, so an acknowledgement that came before this call satisfies it
        // at once.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, test::kWaitLimit, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST_F(SessionTest, NoReplyIsATimeout) {
    Respond(nullptr);
    auto session = Session(kDevice, milliseconds(50));
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
    EXPECT_EQ(kSessionResponseTimeout, milliseconds(7000));
    // Built without a timing argument, so this reads the default that a session gets on its own.
    EXPECT_EQ(LiveSession<QvNetSession>(kDevice, false, &stack.manager).GetResponseTimeout(),
              milliseconds(7000));
}

// A session on a thread whose operation the person cancels: the wait for a
// reply ends at once, whatever its time-out, and a cancelled operation sends
// nothing more. Waits that are not part of a cancellable operation keep
// their time-out.
TEST_F(SessionTest, ACancelEndsTheWaitForAReplyAtOnceAndSendsNothingMore) {
    Respond(nullptr);  // the device stays silent
    CancelRequest request;
    auto session = Session(kDevice, kSessionResponseTimeout);
    std::atomic<bool> cancelled = false;
    std::chrono::steady_clock::time_point setAt;
    std::chrono::steady_clock::time_point endedAt;
    std::thread operation([&] {
        // The pings take no cancel argument; the binding ties the request to this thread for as
        // long as it is in scope.
        const CancelRequest::ThreadBinding binding(request);
        try {
            (void)session.TxPingRequest();
        } catch (const OperationCancelled&) {
            cancelled = true;
        }
        endedAt = std::chrono::steady_clock::now();
        // The second ping has to throw too, before it sends anything. If it returns instead, the
        // flag goes back to false and the check after the join fails.
        try {
            (void)session.TxPingRequest();
        } catch (const OperationCancelled&) {
            return;
        }
        cancelled = false;
    });
    // Once the device has the packet, the ping has been sent, so the cancel falls into the wait
    // for the reply and not into the time before sending.
    ASSERT_TRUE(stack.device.WaitForReceived(1));
    setAt = std::chrono::steady_clock::now();
    request.Set();
    operation.join();
    // The join puts the thread's writes before these reads, so endedAt needs no lock.
    EXPECT_TRUE(cancelled);
    // The time-out is seven seconds; the wait ends within the goal of a
    // Cancel (half a second), with room for a loaded machine.
    EXPECT_LT(endedAt - setAt, std::chrono::milliseconds(2000));
    // Gives a stray second packet time to arrive before the count is read.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(stack.device.Received().size(), 1u) << "no request after the cancel";

    // Without a cancellable operation on the thread, the time-out holds.
    auto plain = Session(kDevice, milliseconds(50));
    EXPECT_EQ(plain.TxPingRequest(), kStatusTidTimeout);
}

TEST_F(SessionTest, RepliesOfOtherTransactionsAreIgnored) {
    Respond([](const SimPacket& request) {
        SimPacket ack = sim::AcknowledgeTo(request);
        // The reply is a proper acknowledgement except for its id, which is one too high, so the
        // id alone makes the session pass over it.
        ++ack.transactionId;
        return std::vector<SimPacket>{ack};
    });
    auto session = Session(kDevice, milliseconds(100));
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
}

TEST_F(SessionTest, RepliesBecomeStatusWords) {
    struct Case {
        const char* name;
        sim::Responder responder;
        // The same reply is tried on two kinds of wait. A bare acknowledgement satisfies the ping
        // but not GetDeviceInfo, which needs an answer and ends with 0x00FFFFFF.
        StatusWord awaitingAnswer;  // GetDeviceInfo
        StatusWord awaitingAck;     // TxPingRequest
    };
    // Builds a responder that answers with status class c and number n. The expected word has the
    // class above the low 16 bits: class 2 with number 7 gives 0x00020007.
    const auto answer = [](std::uint8_t c, std::uint16_t n) -> sim::Responder {
        return
            [c, n](const SimPacket& r) { return std::vector<SimPacket>{sim::AnswerTo(r, c, n)}; };
    };
    const Case cases[] = {
        {"ack", [](const SimPacket& r) { return std::vector<SimPacket>{sim::AcknowledgeTo(r)}; },
         0x00FFFFFFu, kStatusSuccess},
        {"obsolete", answer(2, 7), 0x00020007u, 0x00020007u},
        {"warning", answer(1, 1), 0x00010001u, 0x00010001u},
        {"other info", answer(0, 2), 0x00000002u, 0x00000002u},
    };
    for (const Case& c : cases) {
        Respond(c.responder);
        auto session = Session();
        QvNetDeviceInfo info;
        EXPECT_EQ(session.GetDeviceInfo(info), c.awaitingAnswer) << c.name;
        EXPECT_EQ(session.TxPingRequest(), c.awaitingAck) << c.name;
    }
}

TEST_F(SessionTest, AReplyAfterTheTimeOutDoesNotSatisfyTheNextRequest) {
    Respond(nullptr);
    auto session = Session(kDevice, milliseconds(50));
    AckWatcher watcher;
    session.SetEventHandler(&watcher);
    const std::uint32_t firstId = session.GetTransactionId();
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
    ASSERT_TRUE(stack.device.WaitForReceived(1));
    // The late acknowledgement arrives before the next request is sent.
    stack.device.SendTo(stack.LocalPort(),
                        sim::Encode(sim::AcknowledgeTo(stack.device.Received()[0])));
    // Waiting for the handler makes sure the session has already dealt with the late packet when
    // the next ping starts. That ping must then time out although an acknowledgement did come in.
    ASSERT_TRUE(watcher.WaitFor(1));
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
    // The next request went out under another transaction id.
    ASSERT_TRUE(stack.device.WaitForReceived(2));
    EXPECT_EQ(stack.device.Received()[1].transactionId, firstId + 1);
}

TEST_F(SessionTest, AReplyToAnEarlierRequestDoesNotSatisfyTheOneWaiting) {
    std::atomic<int> seen = 0;
    SimPacket first;
    Respond([&](const SimPacket& request) {
        // The first call stores the request and stays silent; later calls acknowledge that stored
        // request, whatever they were asked. So the second ping gets a well-formed reply with the
        // wrong id during its wait.
        if (seen++ == 0) {
            first = request;
            return std::vector<SimPacket>{};
        }
        // The first request's acknowledgement comes while the second waits.
        return std::vector<SimPacket>{sim::AcknowledgeTo(first)};
    });
    auto session = Session(kDevice, milliseconds(50));
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
    // A longer wait than the first, so the old acknowledgement has time to arrive while the second
    // ping is still waiting.
    session.SetResponseTimeout(milliseconds(300));
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
    // Two calls show that the second request reached the device, so its time-out is not due to a
    // lost packet.
    EXPECT_EQ(seen.load(), 2);
    // The session keeps working.
    Respond([](const SimPacket& r) { return std::vector<SimPacket>{sim::AcknowledgeTo(r)}; });
    EXPECT_EQ(session.TxPingRequest(), kStatusSuccess);
}

// A session that waits for answers on its own, to take replies late.
class WaitingSessionKind : public QvNetSession {
protected:
    using QvNetSession::QvNetSession;

public:
    // Sends without waiting. With sending and waiting as separate calls, a test can let replies
    // pile up or grow old in between.
    StatusWord Send() {
        return SendRequest(kPacketDomainCore, kCoreMessageRequest, CoreRequest_Ping, kDeviceClassAny,
                           nullptr);
    }
    StatusWord Wait(std::uint16_t number) { return WaitForAnswer(StatusClass_Info, number); }
    StatusWord WaitAcknowledge() { return WaitForAcknowledge(); }
};
using WaitingSession = LiveSession<WaitingSessionKind>;

TEST_F(SessionTest, RepliesThatComeTogetherAreTakenInOrderEvenWhenTakenLate) {
    Respond([](const SimPacket& r) {
        return std::vector<SimPacket>{sim::AnswerTo(r, 0, 1), sim::AnswerTo(r, 0, 2),
                                      sim::AnswerTo(r, 0, 3)};
    });
    SessionTiming timing = test::ShortTiming();
    // The hold must outlast the sleep below. With 5000 ms against 50 ms, none of the three answers
    // expires before it is taken, even on a slow machine.
    timing.replyHold = milliseconds(5000);  // the requester takes each long before
    WaitingSession session(kDevice, false, &stack.manager, timing);
    ASSERT_EQ(session.Send(), kStatusSuccess);
    // All three have come before the first wait: the later ones wait their turn.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(session.Wait(1), kStatusSuccess);
    EXPECT_EQ(session.Wait(2), kStatusSuccess);
    EXPECT_EQ(session.Wait(3), kStatusSuccess);
}

TEST_F(SessionTest, AReplyNobodyTookWithinTheHoldTimeIsDropped) {
    Respond([](const SimPacket& r) { return std::vector<SimPacket>{sim::AcknowledgeTo(r)}; });
    SessionTiming timing = test::ShortTiming(milliseconds(50));
    timing.replyHold = milliseconds(20);
    WaitingSession session(kDevice, false, &stack.manager, timing);
    AckWatcher watcher;
    session.SetEventHandler(&watcher);
    ASSERT_EQ(session.Send(), kStatusSuccess);
    // The session has the acknowledgement; well past its hold time it is nobody's.
    ASSERT_TRUE(watcher.WaitFor(1));
    // Ten times the hold of 20 ms. A slow machine can only make the gap longer, so the reply is
    // still too old when the wait begins.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(session.WaitAcknowledge(), kStatusTidTimeout);
}

TEST_F(SessionTest, ADisabledSessionAnswersAtOnce) {
    Respond(nullptr);  // would time out
    // The one-minute time-out makes a session that waits by mistake show up as a test that hangs.
    auto session = Session(kDevice, milliseconds(60000), true);
    EXPECT_TRUE(session.IsDisabled());
    EXPECT_EQ(session.TxPingRequest(), kStatusSessionDisabled);
    QvNetDeviceInfo info;
    EXPECT_EQ(session.GetDeviceInfo(info), kStatusSessionDisabled);
    ASSERT_TRUE(stack.device.WaitForReceived(2));  // the requests still go out
    auto group = Session(kBroadcastAddress, milliseconds(60000), true);
    QvNetQueryHandler handler;
    EXPECT_EQ(group.TxQueryRequest(handler, 3600), kStatusSessionDisabled);
}

TEST_F(SessionTest, RequestsForUnknownDeviceClassesAreAnsweredAsBadPackets) {
    Respond(nullptr);
    auto session = Session();
    test::RecordingReceiver decoder;
    EXPECT_TRUE(session.SetDirectRequestDecoder(&decoder, 1));
    // Class 1 is accepted and class 5 is not, so the request below has no decoder to go to.
    EXPECT_FALSE(session.SetDirectRequestDecoder(&decoder, 5));
    SimPacket request;
    request.source = kDevice;
    request.destination = test::kPc;
    request.domain = 0;
    request.type = 64;
    request.transactionId = 0x12340007;
    request.requestCode = 4;
    request.deviceClass = 5;
    stack.device.SendTo(stack.LocalPort(), sim::Encode(request));
    ASSERT_TRUE(stack.device.WaitForReceived(1));
    // The session sends no request in this test, so the first packet the device receives is the
    // answer. It has source and destination swapped, keeps the request's transaction id and
    // carries status class 2, number 1.
    const SimPacket answer = stack.device.Received()[0];
    EXPECT_EQ(answer.kind, 2);
    EXPECT_EQ(answer.type, 65);
    EXPECT_EQ(answer.domain, 0);
    EXPECT_EQ(answer.source, test::kPc);
    EXPECT_EQ(answer.destination, kDevice);
    EXPECT_EQ(answer.transactionId, 0x12340007u);
    EXPECT_EQ(answer.statusClass, 2);
    EXPECT_EQ(answer.statusNumber, 1);
    // Class 1 goes to its decoder with the payload the packet holds.
    request.deviceClass = 1;
    request.payload = {1, 2};
    stack.device.SendTo(stack.LocalPort(), sim::Encode(request));
    const auto end = std::chrono::steady_clock::now() + test::kWaitLimit;
    // The decoder is polled, with a deadline so that a lost packet ends in a failed check and not
    // in an endless loop.
    while (decoder.Messages().empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    ASSERT_EQ(decoder.Messages().size(), 1u);
    EXPECT_EQ(decoder.Messages()[0].requestCode, 4);
    EXPECT_EQ(decoder.Messages()[0].payload, (Bytes{1, 2}));
    // The decoder is declared after the session and so is destroyed first; it is taken off before
    // that happens.
    session.SetDirectRequestDecoder(nullptr, 1);
}

class QueryListener : public IQvNetRequestHandler {
public:
    void OnQuery(std::uint32_t source, std::uint32_t destination, std::uint32_t tid) override {
        {
            // The callback and the test share the list, so both touch it under this mutex.
            std::lock_guard lock(mutex);
            queries.push_back({source, destination, tid});
        }
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::array<std::uint32_t, 3>> queries;
};

TEST_F(SessionTest, QueriesToAGroupReachTheGroupRequestHandler) {
    Respond(nullptr);
    auto session = Session(0x80000003);
    QueryListener listener;
    // Nothing was set before, and the result is false; clearing the handler at the end of the test
    // gives true.
    EXPECT_FALSE(session.SetGroupRequestHandler(&listener));
    SimPacket query;
    query.source = kDevice;
    query.destination = 0x80000003;
    query.type = 64;
    query.transactionId = 0x12340001;
    SimPacket other = query;
    other.requestCode = 7;  // not a query
    // Sent ahead of the query, so that if it were passed on by mistake it would be expected in the
    // list before the query and spoil the count of one.
    stack.device.SendTo(stack.LocalPort(), sim::Encode(other));
    stack.device.SendTo(stack.LocalPort(), sim::Encode(query));
    std::unique_lock lock(listener.mutex);
    ASSERT_TRUE(listener.changed.wait_for(lock, test::kWaitLimit,
                                          [&] { return !listener.queries.empty(); }));
    EXPECT_EQ(listener.queries.size(), 1u);
    EXPECT_EQ(listener.queries[0], (std::array<std::uint32_t, 3>{kDevice, 0x80000003, 0x12340001}));
    // Released before calling the session again, so a callback that wants this mutex is not left
    // waiting for the test.
    lock.unlock();
    EXPECT_TRUE(session.SetGroupRequestHandler(nullptr));
}

TEST_F(SessionTest, AcceptAnyHandsOnEveryTransactionAndKeepsNoReply) {
    Respond([](const SimPacket& request) {
        SimPacket ack = sim::AcknowledgeTo(request);
        // A fixed id that does not belong to the session. With accept-any on, the handler still
        // sees the acknowledgement, but the ping does not take it as its reply and times out.
        ack.transactionId = 0x0BADBEEF;
        return std::vector<SimPacket>{ack};
    });
    auto session = Session(kDevice, milliseconds(100));
    AckWatcher watcher;
    session.SetEventHandler(&watcher);
    session.SetAcceptAny(true);
    EXPECT_EQ(session.TxPingRequest(), kStatusTidTimeout);
    EXPECT_TRUE(watcher.WaitFor(1));
    session.SetAcceptAny(false);
    EXPECT_TRUE(session.SetEventHandler(nullptr));
}

// Compares the constants with literal values, so changing one of them has to be a deliberate step
// made here as well.
TEST_F(SessionTest, ReplyTimeOutsAreNamedConstants) {
    EXPECT_EQ(kSessionReplyHoldTime, milliseconds(100));
    EXPECT_EQ(kQueryWindowSecond, milliseconds(1000));
    EXPECT_EQ(kBroadcastQueryTimeout, milliseconds(1000));
    EXPECT_EQ(kRebootTimeout, milliseconds(10));
    EXPECT_EQ(kShortConfigureTimeout, milliseconds(750));
    EXPECT_EQ(kConfigureTimeout, milliseconds(5000));
    EXPECT_EQ(kLongConfigureTimeout, milliseconds(20000));
}

}  // namespace
}  // namespace qv
