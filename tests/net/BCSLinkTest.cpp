// The BCS link end to end: the program's sessions send virtual-matrix
// requests through the socket manager and the mediator's link of type 3; a
// scripted switcher on a pseudo-terminal reads the command strings and
// answers in BCS text.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/BCSGroupRequestDecoder.h"
#include "net/BCSTestSupport.h"
#include "net/NetTestSupport.h"
#include "net/PlatformCommMediator.h"
#include "net/QvBCSFrame.h"
#include "net/QvNetSession.h"
#include "net/QvNetSocketManager.h"
#include "net/SessionTestSupport.h"
#include "net/sim/PtyPair.h"
#include "net/sim/SimBCSSwitcher.h"

namespace qv {
namespace {

using test::Bytes;
using Strings = std::vector<std::string>;

constexpr StatusWord kSwitcherCancelled = 0x01020002;  // error answer (2, 2)
constexpr std::uint8_t kZoDomain = 1;
constexpr std::uint8_t kZoRequest = 32;

// A requester of virtual-matrix requests with its own view of the wire: it
// writes the payloads itself and takes the product family's replies.
class ZoRequesterKind : public QvNetSession {
protected:
    // The group bit is set on top of the number, so a requester made with 2 addresses virtual
    // matrix 2 as a group.
    ZoRequesterKind(std::uint32_t vm, IQvNetSessionActivator& activator,
                    const SessionTiming& timing)
        : QvNetSession(kGroupAddressBit | vm, false, &activator, timing) {}

public:
    // A failed send is returned at once, because no acknowledge could follow it; otherwise the
    // result is that of the wait.
    StatusWord Acknowledged(std::uint8_t code, const Bytes& payload) {
        const StatusWord sent = Send(code, payload);
        return sent != kStatusSuccess ? sent : WaitForAcknowledge();
    }
    // After a failed send the reply keeps its old contents. Once the send succeeded, the stored
    // payload is copied whatever the wait returned, so look at the status before the bytes.
    StatusWord Answered(std::uint8_t code, const Bytes& payload, std::uint16_t number,
                        Bytes& reply) {
        const StatusWord sent = Send(code, payload);
        if (sent != kStatusSuccess) return sent;
        const StatusWord status = WaitForAnswer(0, number);
        reply.assign(Reply().Payload().begin(), Reply().Payload().end());
        return status;
    }

    void RxAcknowledge(const QvNetMessage& m, std::uint8_t c, std::uint16_t n,
                       QvNetPayload p) override {
        // Both conditions must hold before a reply is stored: it concerns this session and it
        // belongs to the virtual-matrix domain.
        if (Concerns(m) && m.domain == kZoDomain) StoreReply(m, kPacketKindAcknowledge, c, n, p);
    }
    void RxAnswer(const QvNetMessage& m, std::uint8_t c, std::uint16_t n, QvNetPayload p) override {
        if (Concerns(m) && m.domain == kZoDomain) StoreReply(m, kPacketKindAnswer, c, n, p);
    }

private:
    // An empty payload goes out as a null buffer pointer, not as a buffer of length zero. The
    // buffer only points into the caller's bytes for the length of this call.
    StatusWord Send(std::uint8_t code, const Bytes& payload) {
        const PacketBuffer buffer(payload.data(), static_cast<std::uint32_t>(payload.size()));
        return SendGroupRequest(kZoDomain, kZoRequest, code, payload.empty() ? nullptr : &buffer);
    }
};
using ZoRequester = LiveSession<ZoRequesterKind>;

// High byte first: 0x0102 becomes 1, 2.
void BCSPut16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

// Both counts come before both lists. Lists({1}, {2}) gives 0 1, 0 1, 0 1, 0 2; an empty list
// still takes its two count bytes.
Bytes Lists(const std::vector<std::uint16_t>& first, const std::vector<std::uint16_t>& second) {
    Bytes b;
    BCSPut16(b, static_cast<std::uint16_t>(first.size()));
    BCSPut16(b, static_cast<std::uint16_t>(second.size()));
    for (const auto v : first) BCSPut16(b, v);
    for (const auto v : second) BCSPut16(b, v);
    return b;
}

Bytes Pair(std::uint16_t a, std::uint16_t b) {
    Bytes bytes;
    BCSPut16(bytes, a);
    BCSPut16(bytes, b);
    return bytes;
}

// How long a requester waits for a reply that is known never to come.
constexpr std::chrono::milliseconds kDoomedWait{100};

class BCSLinkTest : public ::testing::Test {
protected:
    // The mediator's options need the time-out and the clock, so timing_ and clock_ must stay
    // declared before mediator_. The settings only name the terminal; the link is built later, by
    // a requester or by BuildLink.
    BCSLinkTest() : timing_(test::ShortTiming()), mediator_(Options(timing_.response, clock_)) {
        CommunicationSettings s(CommLinkType_BCSSerial, 1);
        s.SetDevicePath(pty_.SlavePath());
        mediator_.SetCommunicationSettings(s);
    }

    // The link's reply time-out is the requesters' own, counted on the
    // test's clock: a request left unanswered expires when the test says so.
    static MediatorOptions Options(std::chrono::milliseconds replyTimeout,
                                   test::ManualClock& clock) {
        MediatorOptions o = test::QuietMediator();
        o.link.bcsReplyTimeout = replyTimeout;
        o.link.bcsClock = clock.Clock();
        return o;
    }
    // Call this only once the link is built, since the frame pointer is dereferenced. A frame of
    // another type throws std::bad_cast.
    QvBCSFrame& Frame() { return dynamic_cast<QvBCSFrame&>(*mediator_.GetFrame()); }

    // The order of these members matters: the switcher refers to the terminal, the mediator to the
    // clock and the manager to the mediator. Destruction runs in reverse, so each user goes before
    // what it uses.
    sim::PtyPair pty_;
    sim::SimBCSSwitcher switcher_{pty_};
    test::ManualClock clock_;
    SessionTiming timing_;
    PlatformCommMediator mediator_;
    QvNetSocketManager manager_{test::kPc, mediator_};
};

TEST_F(BCSLinkTest, RequestsGoOutAsCommandStringsAndTheirRepliesComeBack) {
    ZoRequester vm2(2, manager_, timing_);
    ASSERT_NE(dynamic_cast<QvBCSFrame*>(mediator_.GetFrame()), nullptr)
        << mediator_.GetLastErrorText();
    // Channels count from 0 in the payload and from 1 in the command text. Input 3 takes output 1
    // and becomes "i4o2"; the last input, 4, takes the remaining outputs 2, 5 and 6 and becomes
    // "i5o3,6,7". Two commands go out, yet the requester waits for one acknowledge.
    EXPECT_EQ(vm2.Acknowledged(BCSZoGroup_Switch, Lists({3, 4}, {1, 2, 5, 6})), kStatusSuccess);
    EXPECT_EQ(switcher_.Commands(), (Strings{"cl2i4o2t", "cl2i5o3,6,7t"}));
    // The map runs from output to input, both counted from 1 as in the text.
    EXPECT_EQ(switcher_.Routes(2), (std::map<int, int>{{2, 4}, {3, 5}, {6, 5}, {7, 5}}));

    // The output status: the switcher's list "( 5 )" after the echo.
    Bytes reply;
    EXPECT_EQ(vm2.Answered(BCSZoGroup_OutputStatus, Lists({}, {2}), 4, reply), kStatusSuccess);
    EXPECT_EQ(reply, (Bytes{1, 0, 4, 0, 2}));  // input 4 feeds output 2
    EXPECT_EQ(vm2.Answered(BCSZoGroup_OutputStatus, Lists({}, {9}), 4, reply), kStatusSuccess);
    EXPECT_EQ(reply, (Bytes{1, 0xFF, 0xFF, 0, 9})) << "an output without input";

    // The input status: the outputs an input feeds.
    EXPECT_EQ(vm2.Answered(BCSZoGroup_InputStatus, Pair(4, 0), 8, reply), kStatusSuccess);
    // Input 4, a count of 3, then outputs 2, 5 and 6: the switcher's 3, 6 and 7, each less one.
    EXPECT_EQ(reply, (Bytes{0, 4, 3, 0, 2, 0, 5, 0, 6}));

    // Each request here becomes one command, checked in order further down. The volume payload
    // asks for the value 12 and ends with the count 2 and channels 0 and 1, hence "cl2o1,2va12t".
    for (const auto& [code, payload] : std::vector<std::pair<std::uint8_t, Bytes>>{
             {BCSZoGroup_Release, Lists({}, {2})},
             {BCSZoGroup_RecallPreset, {0, 6}},
             {BCSZoGroup_RecallLocalPresets, Lists({}, {0, 1})},
             {BCSZoGroup_RouteToAll, Lists({0}, {})},
             {BCSZoGroup_SetVolume, {0, 1, 0, 12, 2, 0, 0, 0, 1}},
             {BCSZoGroup_ClearAllRoutes, {}},
         }) {
        EXPECT_EQ(vm2.Acknowledged(code, payload), kStatusSuccess) << int{code};
    }
    // This reads back the 12 set in the loop above, so it must follow it; clearing the routes in
    // between leaves the volume alone.
    EXPECT_EQ(vm2.Answered(BCSZoGroup_GetVolume, {1, 0, 0}, 18, reply), kStatusSuccess);
    EXPECT_EQ(reply, (Bytes{1, 0, 0, 0, 12}));
    const Strings commands = switcher_.Commands();
    // The first two commands are the switch checked above, so the comparison starts after them.
    EXPECT_EQ(Strings(commands.begin() + 2, commands.end()),
              (Strings{"sl2o3t", "sl2o10t", "sl2i5t", "dl2o3t", "r7t", "rl2p1,2t", "cl2i1*t",
                       "cl2o1,2va12t", "dl2*t", "sl2o1vt"}));
    // Only BCS text went on the line, nothing of the device-network format.
    EXPECT_TRUE(switcher_.Unfinished().empty());
    EXPECT_EQ(Frame().Session().PendingCount(), 0u);
}

TEST_F(BCSLinkTest, ACancelFromTheSwitcherIsAnErrorForItsRequestOnly) {
    // A returned string replaces the switcher's own answer, while nullopt lets it answer as usual.
    // The matched text is the route from input 1 to output 2 in payload numbers.
    switcher_.SetScript([](const std::string& command) -> std::optional<std::string> {
        if (command == "cl1i2o3t") return std::string("X");
        return std::nullopt;
    });
    ZoRequester vm1(1, manager_, timing_);
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_Switch, Lists({1}, {2})), kSwitcherCancelled);
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_Switch, Lists({1}, {3})), kStatusSuccess);
    // A switch of two routes whose first the switcher refuses: the error
    // comes at once, and the second route's reply goes to nobody else.
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_Switch, Lists({1, 4}, {2, 5})), kSwitcherCancelled);
    // The refused switch also sent a second route, whose reply is still due. This request must get
    // its own reply and not that one, and afterwards nothing may be left pending.
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_ClearAllRoutes, {}), kStatusSuccess);
    EXPECT_EQ(Frame().Session().PendingCount(), 0u);
}

TEST_F(BCSLinkTest, ARequestWithoutCommandIsNeitherWrittenNorRemembered) {
    ZoRequester vm1(1, manager_, timing_);
    // A system-attribute request: its requester times out, and the next
    // request gets its own reply.
    vm1.SetResponseTimeout(kDoomedWait);
    // Nothing is written, so no reply can come and only the requester's own short wait ends the
    // call.
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_SystemAttribute, {0, 0, 1}), kStatusTidTimeout);
    EXPECT_TRUE(switcher_.Commands().empty());
    EXPECT_EQ(Frame().Session().PendingCount(), 0u);
    // The usual wait is restored because the next request has to go through the terminal and back.
    vm1.SetResponseTimeout(timing_.response);
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_Switch, Lists({1}, {3})), kStatusSuccess);
    EXPECT_EQ(switcher_.Commands(), (Strings{"cl1i2o4t"}));
    EXPECT_EQ(Frame().Session().PendingCount(), 0u);
}

TEST_F(BCSLinkTest, AnUnansweredRequestDoesNotTakeTheNextReply) {
    switcher_.SetScript([](const std::string& command) -> std::optional<std::string> {
        if (command == "cl1i2o3t") return std::string();  // never answered
        return std::nullopt;
    });
    ZoRequester vm1(1, manager_, timing_);
    vm1.SetResponseTimeout(kDoomedWait);
    // Two time-outs are at work. The requester gives up after 100 ms of real time, but the link's
    // runs on the manual clock, which has not moved, so the entry stays pending.
    EXPECT_EQ(vm1.Acknowledged(BCSZoGroup_Switch, Lists({1}, {2})), kStatusTidTimeout);
    EXPECT_EQ(Frame().Session().PendingCount(), 1u) << "still within the link's reply time";
    // The step equals the link's reply time-out set in Options, so the old entry has expired
    // before the next command is sent. Otherwise it would still stand first in line for the status
    // reply.
    clock_.Advance(timing_.response);
    vm1.SetResponseTimeout(timing_.response);
    Bytes reply;
    // Level 1, output 5, input 7 in the switcher's numbers; the answer below carries them as
    // output 4 and input 6.
    switcher_.SetRoute(1, 5, 7);
    EXPECT_EQ(vm1.Answered(BCSZoGroup_OutputStatus, Lists({}, {4}), 4, reply), kStatusSuccess);
    EXPECT_EQ(reply, (Bytes{1, 0, 6, 0, 4}));
    EXPECT_EQ(switcher_.Commands(), (Strings{"cl1i2o3t", "sl1o5t"}));
    EXPECT_EQ(Frame().Session().PendingCount(), 0u);
}

TEST_F(BCSLinkTest, TheFrameWritesTextAndAnswersXWhenTheLineFails) {
    test::PacketCollector owner;
    ASSERT_TRUE(mediator_.BuildLink(&owner, true)) << mediator_.GetLastErrorText();
    QvBCSFrame& frame = Frame();
    EXPECT_EQ(frame.SetLower(&owner), LinkResult::Refused);
    std::string reply;
    // Five characters and a terminator just fit into 6. The six characters of the next text would
    // need 7.
    EXPECT_TRUE(frame.SendBCS("dl1*t", reply, 6));
    EXPECT_EQ(reply, "dl1*t");
    // A text whose echo has no room with a terminator is not written.
    EXPECT_FALSE(frame.SendBCS("sl1o1t", reply, 6));
    EXPECT_FALSE(frame.SendBCS("sl1o1t", reply, 0));
    // A single character needs no room for a terminator, so a capacity of 1 is enough.
    EXPECT_TRUE(frame.SendBCSChar('t', reply, 1));
    EXPECT_EQ(reply, "t");
    EXPECT_FALSE(frame.ReceiveBCS("CL1I1O1T"));
    // The switcher reads the line on its own time, so wait for both commands before comparing. The
    // two refused texts must not appear among them.
    ASSERT_TRUE(switcher_.WaitForCommands(2));
    EXPECT_EQ(switcher_.Commands(), (Strings{"dl1*t", "t"}));

    // Stop the switcher first, as it works on the terminal that is closed next.
    switcher_.Stop();
    pty_.CloseMaster();
    // A failed line shows in the reply only: the call still returns true, and "X" takes the place
    // of the echo. Callers must therefore look at the text.
    EXPECT_TRUE(frame.SendBCS("cl1i1o1t", reply, 100));
    EXPECT_EQ(reply, "X");
    EXPECT_TRUE(frame.SendBCSChar('c', reply, 100));
    EXPECT_EQ(reply, "X");
    // The collector is a local of this test and goes before the fixture's mediator, so the link is
    // closed while its owner still exists.
    mediator_.CloseLink();
}

TEST(BCSLink, APortThatCannotBeOpenedFailsTheBuild) {
    PlatformCommMediator mediator(test::QuietMediator());
    CommunicationSettings s(CommLinkType_BCSSerial, 1);
    s.SetDevicePath("/nonexistent/ttyS0");
    mediator.SetCommunicationSettings(s);
    test::PacketCollector owner;
    EXPECT_FALSE(mediator.BuildLink(&owner, true));
    // The text names the port and speed from the settings, not the device path; 9600 is the speed
    // when none is set.
    EXPECT_EQ(mediator.GetLastErrorText(), "Port:1, Baud:9600");
    EXPECT_EQ(mediator.GetFrame(), nullptr);
}

}  // namespace
}  // namespace qv
