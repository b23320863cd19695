#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/QvNetSession.h"
#include "net/QvNetSocket.h"
#include "net/QvPktRouter.h"
#include "net/SessionTestSupport.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace {

using test::Bytes;

constexpr std::uint32_t kRouterDevice = 0x00001234;
constexpr std::uint32_t kRouterOther = 0x00005678;
constexpr std::uint32_t kRouterGroup = 0x80000005;

Bytes Ack(std::uint32_t source, std::uint32_t destination, std::uint8_t version = 0x40) {
    sim::SimPacket p;
    p.version = version;
    p.source = source;
    p.destination = destination;
    p.type = 64;
    p.kind = 1;
    return sim::Encode(p);
}

// A router over a loop-back link with sockets for a device, another device
// and a group, each with a receiver.
class RouterTest : public ::testing::Test {
protected:
    PlatformCommMediator mediator{test::QuietMediator()};
    QvPktRouter router{mediator};
    QvNetSocket device{kRouterDevice, test::kPc};
    QvNetSocket other{kRouterOther, test::kPc};
    QvNetSocket group{kRouterGroup, test::kPc};
    test::RecordingReceiver atDevice, atOther, atGroup;

    void SetUp() override {
        for (auto [socket, receiver] : {std::pair{&device, &atDevice}, std::pair{&other, &atOther},
                                        std::pair{&group, &atGroup}}) {
            router.Attach(*socket);
            socket->BindSession(receiver);
        }
    }
    void TearDown() override {
        for (QvNetSocket* socket : {&device, &other, &group}) router.Detach(*socket);
    }
    // Where one packet went: counts at device, other, group.
    std::array<std::size_t, 3> Route(const Bytes& bytes,
                                     PktResult expected = PktResult::ReceivePass) {
        const std::array<std::size_t, 3> before = Counts();
        const PacketBuffer packet = test::Packet(bytes);
        EXPECT_EQ(router.Receive(&packet), expected);
        const std::array<std::size_t, 3> after = Counts();
        return {after[0] - before[0], after[1] - before[1], after[2] - before[2]};
    }
    // The group socket sends a group request; the loop-back link echoes it to
    // the group socket, which is awaited so that later counts stay exact.
    void SendGroupRequest(std::uint32_t transaction) {
        const std::size_t before = atGroup.Messages().size();
        (void)group.TxGroupRequest(0, 64, 1, transaction, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (atGroup.Messages().size() == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(atGroup.Messages().size(), before + 1);
    }
    std::array<std::size_t, 3> Counts() const {
        return {atDevice.Messages().size(), atOther.Messages().size(), atGroup.Messages().size()};
    }
};

TEST_F(RouterTest, PacketsGoToTheSocketsOfTheirAddresses) {
    struct Case {
        const char* name;
        Bytes packet;
        std::array<std::size_t, 3> reached;
        PktResult result = PktResult::ReceivePass;
    };
    const Case cases[] = {
        // A reply from a device to the PC reaches that device's socket once.
        {"device to PC", Ack(kRouterDevice, test::kPc), {1, 0, 0}},
        // A packet to an address that has a socket reaches it.
        {"to a group", Ack(0x00000042, kRouterGroup), {0, 0, 1}},
        // The destination decides; the source only for its socket's local address.
        {"device to other", Ack(kRouterDevice, kRouterOther), {0, 1, 0}},
        {"group to PC", Ack(kRouterGroup, test::kPc), {0, 0, 1}},
        // The source's socket is reached only when the packet is for its local address.
        {"device to a stranger", Ack(kRouterDevice, 0x00000777), {0, 0, 0}},
        {"stranger to PC", Ack(0x00000777, test::kPc), {0, 0, 0}},
        // Another protocol version goes nowhere; so does less than a header.
        {"version 0", Ack(kRouterDevice, test::kPc, 0x00), {0, 0, 0}, PktResult::Dropped},
        {"version 3", Ack(kRouterDevice, test::kPc, 0x60), {0, 0, 0}, PktResult::Dropped},
        {"short", Bytes{0x40, 0, 0, 0x12, 0x34}, {0, 0, 0}, PktResult::Dropped},
        {"empty", Bytes{}, {0, 0, 0}, PktResult::Dropped},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Route(c.packet, c.result), c.reached) << c.name;
    }
}

TEST_F(RouterTest, OnePacketCanReachTwoSockets) {
    // From the device to the group: the group by destination; the device's
    // socket only when the group is its local address, which it is not.
    EXPECT_EQ(Route(Ack(kRouterDevice, kRouterGroup)), (std::array<std::size_t, 3>{0, 0, 1}));
    QvNetSocket listener(0x00000042, kRouterGroup);  // a socket whose local address is the group
    test::RecordingReceiver atListener;
    listener.BindSession(&atListener);
    router.Attach(listener);
    EXPECT_EQ(Route(Ack(0x00000042, kRouterGroup)), (std::array<std::size_t, 3>{0, 0, 1}));
    EXPECT_EQ(atListener.Messages().size(), 1u);
    router.Detach(listener);
}

// A device-information answer (core answer, status class 0) with the
// transaction id.
Bytes InfoAnswer(std::uint32_t source, std::uint32_t destination, std::uint32_t transaction,
                 std::uint8_t kind = 2) {
    sim::SimPacket p;
    p.source = source;
    p.destination = destination;
    p.type = 65;
    p.kind = kind;
    p.transactionId = transaction;
    return sim::Encode(p);
}

TEST_F(RouterTest, AnswersToAGroupRequestReachTheGroupSocketWhereverTheyAreAddressed) {
    constexpr std::uint32_t kStranger = 0x00000042;
    constexpr std::uint32_t kTransaction = 0x77;
    ASSERT_EQ(group.SetLower(&router), LinkResult::Linked);
    // Before the group socket sent anything, an answer to the PC from a device
    // without a socket goes nowhere.
    EXPECT_EQ(Route(InfoAnswer(kStranger, test::kPc, kTransaction)),
              (std::array<std::size_t, 3>{0, 0, 0}));
    SendGroupRequest(kTransaction);
    struct Case {
        const char* name;
        Bytes packet;
        std::array<std::size_t, 3> reached;
    };
    const Case cases[] = {
        // Addressed to the PC: the group socket takes it (once).
        {"to the PC", InfoAnswer(kStranger, test::kPc, kTransaction), {0, 0, 1}},
        // Addressed to the group: once, by destination.
        {"to the group", InfoAnswer(kStranger, kRouterGroup, kTransaction), {0, 0, 1}},
        // From a device that has a socket: that socket as before, and the group.
        {"from a known device", InfoAnswer(kRouterDevice, test::kPc, kTransaction), {1, 0, 1}},
        // Sent in the group's name (a VM's host answers so): once, as before.
        {"from the group", InfoAnswer(kRouterGroup, test::kPc, kTransaction), {0, 0, 1}},
        // Another transaction, an acknowledgement, or another destination: not.
        {"other transaction", InfoAnswer(kStranger, test::kPc, kTransaction + 1), {0, 0, 0}},
        {"acknowledgement", InfoAnswer(kStranger, test::kPc, kTransaction, 1), {0, 0, 0}},
        {"to a stranger", InfoAnswer(kStranger, 0x00000777, kTransaction), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Route(c.packet), c.reached) << c.name;
    }
    // The next group request adds its transaction: an answer to the one
    // before still reaches the group (a session that asked first and is
    // woken late takes it); a socket that left takes nothing any more.
    SendGroupRequest(kTransaction + 1);
    EXPECT_EQ(Route(InfoAnswer(kStranger, test::kPc, kTransaction)),
              (std::array<std::size_t, 3>{0, 0, 1}));
    EXPECT_EQ(Route(InfoAnswer(kStranger, test::kPc, kTransaction + 1)),
              (std::array<std::size_t, 3>{0, 0, 1}));
    router.Detach(group);
    router.Attach(group);
    EXPECT_EQ(Route(InfoAnswer(kStranger, test::kPc, kTransaction + 1)),
              (std::array<std::size_t, 3>{0, 0, 0}));
    group.DetachLower();
}

// Two sessions ask one group (a VM's address) at once: each answer, from
// the host that answers for the VM in its own name, reaches the group's
// socket whichever request went last.
TEST_F(RouterTest, TwoRequestsToOneGroupEachFindTheirAnswers) {
    constexpr std::uint32_t kHost = 0x00000042;
    constexpr std::uint32_t kFirst = (test::kPc << 8) | 3, kSecond = (test::kPc << 8) | 4;
    ASSERT_EQ(group.SetLower(&router), LinkResult::Linked);
    SendGroupRequest(kFirst);
    SendGroupRequest(kSecond);
    EXPECT_EQ(Route(InfoAnswer(kHost, test::kPc, kSecond)), (std::array<std::size_t, 3>{0, 0, 1}));
    EXPECT_EQ(Route(InfoAnswer(kHost, test::kPc, kFirst)), (std::array<std::size_t, 3>{0, 0, 1}));
    group.DetachLower();
}

// A receiver that takes the replies of one transaction, as a session does.
class AwaitingReceiver : public test::RecordingReceiver {
public:
    explicit AwaitingReceiver(std::uint32_t transaction) : transaction_(transaction) {}
    bool AwaitsTransaction(std::uint32_t transaction) const override {
        return transaction == transaction_;
    }

private:
    std::uint32_t transaction_;
};

// A reply to the program that no bound session awaits came for a request
// nobody waits for any more (an answer to a closed broadcast): it is counted
// with the sessions' untaken replies, where a discovery reads its losses.
TEST_F(RouterTest, RepliesNoSessionAwaitsAreCountedUntaken) {
    constexpr std::uint32_t kOurs = (test::kPc << 8) | 7;
    AwaitingReceiver waiting(kOurs);
    device.BindSession(&waiting);
    sim::SimPacket event;
    event.source = kRouterDevice;
    event.destination = test::kPc;
    event.domain = 1;
    event.type = 33;
    event.kind = 1;
    event.transactionId = kOurs + 1;
    struct Case {
        const char* name;
        Bytes packet;
        std::uint64_t counted;
    };
    const Case cases[] = {
        {"an answer nobody awaits", InfoAnswer(0x00000777, test::kPc, kOurs + 1), 1},
        {"an acknowledgement nobody awaits", InfoAnswer(0x00000777, test::kPc, kOurs + 1, 1), 1},
        {"an answer to a socket whose session awaits another",
         InfoAnswer(kRouterDevice, test::kPc, kOurs + 1), 1},
        {"an answer its session awaits", InfoAnswer(kRouterDevice, test::kPc, kOurs), 0},
        {"another program's transaction", InfoAnswer(0x00000777, test::kPc, 0x00123405), 0},
        {"to another node", InfoAnswer(0x00000777, kRouterOther, kOurs + 1), 0},
        // A broadcast's answer addressed to the group it went to.
        {"to a group whose socket awaits nothing", InfoAnswer(0x00000777, kRouterGroup, kOurs + 1),
         1},
        {"an event", sim::Encode(event), 0},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = QvNetSession::UntakenReplyCount();
        (void)Route(c.packet);
        EXPECT_EQ(QvNetSession::UntakenReplyCount() - before, c.counted) << c.name;
    }
    EXPECT_TRUE(device.UnbindSession(&waiting));
}

TEST_F(RouterTest, AttachBuildsTheLinkAndTheLastDetachReleasesIt) {
    EXPECT_TRUE(mediator.IsLinkKeptOpen());
    EXPECT_EQ(mediator.GetFrame()->GetUpper(), &router);
    EXPECT_EQ(router.AttachedCount(), 3u);
    router.Detach(device);
    router.Detach(other);
    EXPECT_TRUE(mediator.IsLinkKeptOpen());
    router.Detach(group);
    // Released: the idle countdown runs, the link is no longer kept open.
    EXPECT_FALSE(mediator.IsLinkKeptOpen());
    EXPECT_TRUE(mediator.HasIdleThread());
    EXPECT_NE(mediator.GetFrame(), nullptr);
    // Attaching again keeps it open again.
    router.Attach(device);
    EXPECT_TRUE(mediator.IsLinkKeptOpen());
    EXPECT_TRUE(router.IsAttached(kRouterDevice));
    EXPECT_FALSE(router.IsAttached(kRouterOther));
}

TEST_F(RouterTest, WithAnInterceptorTheLinkIsNotReleased) {
    PktInterceptor logger(nullptr, 9);
    router.AddInterceptor(&logger);
    for (QvNetSocket* socket : {&device, &other, &group}) router.Detach(*socket);
    EXPECT_TRUE(mediator.IsLinkKeptOpen());
    router.RemoveInterceptor(&logger);
    EXPECT_EQ(router.InterceptorCount(), 0u);
}

TEST(Router, DestructionClosesItsLink) {
    PlatformCommMediator mediator{test::QuietMediator()};
    {
        QvPktRouter router(mediator);
        QvNetSocket socket(kRouterDevice, test::kPc);
        router.Attach(socket);
        ASSERT_NE(mediator.GetFrame(), nullptr);
    }
    EXPECT_EQ(mediator.GetFrame(), nullptr);
}

}  // namespace
}  // namespace qv
