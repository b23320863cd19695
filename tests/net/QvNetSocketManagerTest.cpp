/*
 * Checks how the socket manager shares out transaction ids, sockets and the link among sessions.
 * Creating a session takes an id from a table of 256, finds or makes the socket for its peer,
 * attaches that to the router and brings up the link; destroying it gives these back. Interceptors
 * can keep a socket attached or the link open without a session. The device is replaced by a
 * loop-back link that answers pings, and the last test uses the program-wide instances instead of
 * the fixture's own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "net/QvNetSession.h"
#include "net/QvNetSocketManager.h"
#include "net/SessionTestSupport.h"

namespace qv {
namespace {

constexpr std::uint32_t kManagerDevice = 0x00001234;
constexpr std::uint32_t kOther = 0x00005678;

// Counts the packets sent through an element.
class SendCounter : public IPktInterceptorHandler {
public:
    // Each call counts, whatever its direction. Returning the pass value for that direction lets
    // the packet go on, so pings still succeed with a counter in place.
    PktResult Intercept(std::uint32_t direction, const PacketBuffer*) override {
        ++sent;
        return InterceptPassValue(direction);
    }
    std::atomic<int> sent = 0;
};

class SocketManagerTest : public ::testing::Test {
protected:
    // Declared before the manager, which is built with it, so the mediator is constructed first
    // and destroyed last.
    PlatformCommMediator mediator{test::QuietMediator()};  // loop-back link
    QvNetSocketManager manager{test::kPc, mediator};

    // Held by pointer so that a test can end a session at a chosen moment with reset().
    std::unique_ptr<QvNetSession> Session(std::uint32_t destination = kManagerDevice) {
        return std::make_unique<LiveSession<QvNetSession>>(destination, false, &manager,
                                                           test::ShortTiming());
    }
};

TEST_F(SocketManagerTest, TransactionIdsAreHandedOutInOrderAndReusedLast) {
    EXPECT_EQ(manager.FreeTransactionIdCount(), 256u);
    auto first = Session();
    EXPECT_EQ(first->GetTransactionId(), 0xFFDFFA00u);
    auto second = Session(kOther);
    EXPECT_EQ(second->GetTransactionId(), 0xFFDFFA01u);
    first.reset();
    second.reset();
    // Released ids go to the back: the next session gets the next fresh one.
    EXPECT_EQ(Session()->GetTransactionId(), 0xFFDFFA02u);
    // The session in the check above was a temporary and ended with that statement, so all 256 ids
    // are free again.
    EXPECT_EQ(manager.FreeTransactionIdCount(), 256u);
}

TEST_F(SocketManagerTest, TheLocalAddressMakesTheIds) {
    QvNetSocketManager other(0x00000042, mediator);
    LiveSession<QvNetSession> session(kManagerDevice, false, &other, test::ShortTiming());
    // The id is the local address moved up by eight bits, with the low byte left for the 256 table
    // places: 0x42 gives 0x4200 for the first session.
    EXPECT_EQ(session.GetTransactionId(), 0x00004200u);
    EXPECT_EQ(other.FindSocket(kManagerDevice)->GetLocalAddress(), 0x00000042u);
}

TEST_F(SocketManagerTest, OneSocketPerPeerReusedBySessionsAndAfterDetaching) {
    auto a = Session();
    auto b = Session();
    QvNetSocket* socket = manager.FindSocket(kManagerDevice);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->SessionCount(), 2u);
    EXPECT_EQ(socket->GetPeerAddress(), kManagerDevice);
    EXPECT_EQ(socket->GetLower(), &manager.GetRouter());
    EXPECT_EQ(manager.SocketCount(), 1u);
    a.reset();
    b.reset();
    // With its last session gone the socket leaves the router, but the object stays with the
    // manager, as the pointer comparison below shows.
    EXPECT_FALSE(manager.GetRouter().IsAttached(kManagerDevice));
    auto c = Session();
    EXPECT_EQ(manager.FindSocket(kManagerDevice), socket);  // kept and attached again
    EXPECT_TRUE(manager.GetRouter().IsAttached(kManagerDevice));
    EXPECT_EQ(manager.SocketCount(), 1u);
}

TEST_F(SocketManagerTest, TheFirstSessionBuildsTheLinkAndTheLastReleasesIt) {
    EXPECT_EQ(mediator.GetFrame(), nullptr);
    {
        auto session = Session();
        ASSERT_NE(mediator.GetFrame(), nullptr);
        EXPECT_TRUE(mediator.IsLinkKeptOpen());
        EXPECT_EQ(session->TxPingRequest(), kStatusSuccess);  // the loop-back link answers
    }
    // The scope has ended the last session, and with it the reason to keep the link open.
    EXPECT_FALSE(mediator.IsLinkKeptOpen());
    EXPECT_TRUE(mediator.HasIdleThread());
}

TEST_F(SocketManagerTest, WithTheLoggerRegisteredTheLinkStaysOpen) {
    SendCounter counter;
    PktInterceptor logger(&counter, 9);
    manager.AddInterceptor(&logger);
    {
        auto session = Session();
        EXPECT_EQ(session->TxPingRequest(), kStatusSuccess);
    }
    // No session is left here; the registered logger alone keeps the link open.
    EXPECT_TRUE(mediator.IsLinkKeptOpen());
    EXPECT_EQ(counter.sent, 2);  // the ping after the router, the answer before it
    // Taken off before the logger and its counter, both locals, are destroyed.
    manager.RemoveInterceptor(&logger);
}

TEST_F(SocketManagerTest, SocketInterceptorsKeepTheirSocketAttached) {
    SendCounter counter;
    PktInterceptor entry(&counter, 4);
    manager.AddSocketInterceptor(&entry, kOther);
    // Attached before any session to this peer exists, so the interceptor alone is enough.
    EXPECT_TRUE(manager.GetRouter().IsAttached(kOther));
    {
        auto session = Session(kOther);
        session->TxPingRequest();
    }
    EXPECT_TRUE(manager.GetRouter().IsAttached(kOther));
    EXPECT_EQ(counter.sent, 1);
    manager.RemoveSocketInterceptor(&entry, kOther);
    // Neither a session nor an interceptor is left for this peer, so the socket is detached.
    EXPECT_FALSE(manager.GetRouter().IsAttached(kOther));
    manager.RemoveSocketInterceptor(&entry, 0x00000999);  // unknown peer: nothing
}

TEST_F(SocketManagerTest, AFullTableRefusesTheSessionWhichSendsNothing) {
    SendCounter counter;
    PktInterceptor entry(&counter, 4);
    // Placed on the peer of the refused session, so that a packet it sent would be counted. The
    // 256 sessions below go to the other device and do not touch this counter.
    manager.AddSocketInterceptor(&entry, kOther);
    std::vector<std::unique_ptr<QvNetSession>> sessions;
    for (int i = 0; i < 256; ++i) {
        sessions.push_back(Session());
        ASSERT_TRUE(sessions.back()->IsActive());
    }
    // The ids run from low byte 0x00 to 0xFF, so the 256th session gets the last one.
    EXPECT_EQ(sessions.back()->GetTransactionId(), 0xFFDFFAFFu);
    EXPECT_EQ(manager.FreeTransactionIdCount(), 0u);
    auto refused = Session(kOther);
    EXPECT_FALSE(refused->IsActive());
    EXPECT_EQ(refused->TxPingRequest(), kStatusNoTransaction);
    EXPECT_EQ(refused->TxSetNameRequest("X"), kStatusNoTransaction);
    EXPECT_EQ(counter.sent, 0);
    EXPECT_EQ(manager.FindSocket(kOther)->SessionCount(), 0u);
    refused.reset();  // gives back nothing it did not get
    EXPECT_EQ(manager.FreeTransactionIdCount(), 0u);
    sessions.pop_back();
    // The id just given back is the only free one, so the new session must get it. Its peer is the
    // one refused before, which shows that the full table was the reason.
    EXPECT_EQ(Session(kOther)->GetTransactionId(), 0xFFDFFAFFu);
    manager.RemoveSocketInterceptor(&entry, kOther);
}

TEST_F(SocketManagerTest, MovingASessionKeepsItsIdAndChangesItsSocket) {
    auto session = Session();
    const std::uint32_t id = session->GetTransactionId();
    EXPECT_TRUE(session->SetDestination(kOther));
    EXPECT_EQ(session->GetDestination(), kOther);
    EXPECT_EQ(session->GetTransactionId(), id);
    EXPECT_EQ(manager.FindSocket(kManagerDevice)->SessionCount(), 0u);
    // The moved session was the only one on the old socket, so that socket is detached as if the
    // session had ended.
    EXPECT_FALSE(manager.GetRouter().IsAttached(kManagerDevice));
    EXPECT_EQ(manager.FindSocket(kOther)->SessionCount(), 1u);
    EXPECT_EQ(session->TxPingRequest(), kStatusSuccess);
}

TEST_F(SocketManagerTest, UnknownPeersAreRefusedAndChangeNothing) {
    auto session = Session();
    // A session of another activator is not this manager's.
    QvNetSocketManager other(test::kPc, mediator);
    // Both calls must fail without side effects: the other manager keeps its 256 free ids, and the
    // session's own manager still counts one as taken.
    EXPECT_FALSE(other.DeactivateSession(*session));
    EXPECT_FALSE(other.MoveSession(*session, kManagerDevice));
    EXPECT_EQ(other.FreeTransactionIdCount(), 256u);
    EXPECT_EQ(manager.FreeTransactionIdCount(), 255u);
}

TEST(SocketManagerInstance, SessionsWithoutActivatorUseTheProgramsManager) {
    // Starts from a new manager, so the first id does not depend on tests that ran earlier in the
    // same process.
    QvNetSocketManager::ResetInstanceForTests();
    PlatformCommMediator::ResetInstanceForTests(test::QuietMediator());
    {
        LiveSession<QvNetSession> session(kManagerDevice, false, nullptr, test::ShortTiming());
        EXPECT_EQ(session.GetTransactionId(), 0xFFDFFA00u);
        EXPECT_EQ(QvNetSocketManager::Instance().FindSocket(kManagerDevice)->SessionCount(), 1u);
        // Once the instance exists, asking for it with another address gives the same object.
        EXPECT_EQ(&QvNetSocketManager::Instance(0x42), &QvNetSocketManager::Instance());
        EXPECT_EQ(session.TxPingRequest(), kStatusSuccess);  // no link configured: loop-back
        EXPECT_EQ(PlatformCommMediator::Instance().GetFrame()->GetUpper(),
                  &QvNetSocketManager::Instance().GetRouter());
    }
    // The session's scope is closed first, so no session still uses the manager. The manager goes
    // before the mediator because the mediator's frame points up to its router.
    QvNetSocketManager::ResetInstanceForTests();
    EXPECT_EQ(PlatformCommMediator::Instance().GetFrame(), nullptr);
    PlatformCommMediator::ResetInstanceForTests();
    {
        LiveSession<QvNetSession> again(kManagerDevice, false, nullptr, test::ShortTiming());
        // The old manager would have handed out 0xFFDFFA01 next, since released ids go to the
        // back; getting 0xFFDFFA00 again shows a new table.
        EXPECT_EQ(again.GetTransactionId(), 0xFFDFFA00u);  // a new manager
    }
    QvNetSocketManager::ResetInstanceForTests();
}

}  // namespace
}  // namespace qv
