/*
 * Checks how PlatformCommMediator builds, shares and closes a communication link for an owner.
 * BuildLink makes the frame that fits the settings, logs in first on TCP, and joins frame and
 * owner in both directions; CloseLink undoes this. RequestLink adds a use count and an idle
 * countdown, which the tests drive by hand through IdleTick or let run at a one-millisecond
 * interval. Packets come up on the link's receive thread, so closing from that thread is tested
 * too, alone and in a race with builds. Settings are set before the build that is to use them.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/EDriver.h"
#include "net/LoopBackDriver.h"
#include "net/NetTestSupport.h"
#include "net/PlatformCommMediator.h"
#include "net/QvBCSFrame.h"
#include "net/QvEthernetFrame.h"
#include "net/QvNullFrame.h"
#include "net/QvSerialFrame.h"
#include "net/sim/FakeCapture.h"
#include "net/sim/PtyPair.h"
#include "net/sim/SimLoginServer.h"
#include "net/sim/SimPeer.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace {

using test::Bytes;

// Long enough that no tick comes by itself during a test.
constexpr std::chrono::hours kNoTicks{1};

// With the default idle interval of an hour, the countdown moves just when a test calls IdleTick.
// Login replies are waited for five seconds, against the 30 of kAuthenticationReplyTimeout.
MediatorOptions Options(sim::FakeCaptureSystem* capture = nullptr,
                        std::chrono::milliseconds idle = kNoTicks,
                        const std::string& deviceDir = kSerialDeviceDir) {
    MediatorOptions o;
    o.link.capture = capture;
    o.link.serialDeviceDir = deviceDir;
    o.idleInterval = idle;
    o.authenticationTimeout = std::chrono::seconds(5);
    return o;
}

CommunicationSettings Tcp(std::uint16_t port) {
    CommunicationSettings s(CommLinkType_TCP, port);
    s.SetIPAddress("127.0.0.1");
    return s;
}

Bytes MediatorRequest(std::uint32_t destination, std::uint32_t transactionId) {
    return sim::Encode(sim::RequestFromPc(destination, 1, 32, transactionId, {1, 2}));
}

// A new mediator has settings but no link until it is asked for one. Its authentication type
// starts out invalid, and a TCP build fails until a valid one is set.
TEST(Mediator, StartsWithLoopBackSettingsAndNoLink) {
    PlatformCommMediator mediator(Options());
    EXPECT_EQ(mediator.GetCommunicationSettings(), CommunicationSettings(CommLinkType_LoopBack, 1));
    EXPECT_EQ(mediator.GetLinkSettings(), CommunicationSettings(CommLinkType_LoopBack, 1));
    EXPECT_EQ(mediator.GetAuthenticationSettings().GetType(), AuthenticationType_Invalid);
    EXPECT_EQ(mediator.GetFrame(), nullptr);
    EXPECT_EQ(mediator.GetUseCount(), 0u);
    EXPECT_FALSE(mediator.HasIdleThread());
    // Options replaces both values in the other tests, so the defaults are checked here.
    EXPECT_EQ(kMediatorIdleInterval, std::chrono::milliseconds(500));
    EXPECT_EQ(kAuthenticationReplyTimeout, std::chrono::seconds(30));
}

// Both directions matter: the request goes down from owner to frame, and the 16-byte answer comes
// up from frame to owner. Closing clears the owner's side as well, so the owner is not left
// pointing at a frame that is gone.
TEST(Mediator, LoopBackLinkAnswersThroughTheOwner) {
    PlatformCommMediator mediator(Options());
    test::PacketCollector owner;
    ASSERT_TRUE(mediator.BuildLink(&owner, true));
    ASSERT_NE(mediator.GetFrame(), nullptr);
    EXPECT_EQ(owner.GetLower(), mediator.GetFrame());
    EXPECT_EQ(mediator.GetFrame()->GetUpper(), &owner);
    test::SendBytes(owner, MediatorRequest(1, 0xFFDFFA03));
    ASSERT_TRUE(owner.WaitFor(1));
    EXPECT_EQ(owner.Packets()[0].size(), 16u);
    mediator.CloseLink();
    EXPECT_EQ(owner.GetLower(), nullptr);
    EXPECT_EQ(mediator.GetFrame(), nullptr);
}

// The mediator is new in each round, while the peers and terminals are declared outside the loop
// and outlast the links made to them.
TEST(Mediator, BuildsTheFrameOfEachLinkKind) {
    sim::PtyPair pty;
    sim::FakeCaptureSystem capture;
    sim::SimUdpPeer udpDevice;
    sim::SimTcpPeer tcpDevice;
    CommunicationSettings serial(CommLinkType_Serial, 1);
    serial.SetDevicePath(pty.SlavePath());
    sim::PtyPair bcsPty;
    CommunicationSettings bcs(CommLinkType_BCSSerial, 1);
    bcs.SetDevicePath(bcsPty.SlavePath());
    CommunicationSettings ethernet(CommLinkType_Ethernet, 1);
    CommunicationSettings udp(CommLinkType_UDP, udpDevice.Port());
    udp.SetIPAddress("127.0.0.1");
    udp.SetLocalPort(0);
    struct Case {
        const char* name;
        CommunicationSettings settings;
        // A plain function pointer suffices, as the checks below capture nothing. UDP and TCP
        // share one frame class, so for these two IsStream makes the difference.
        bool (*isExpectedFrame)(PktHandlerChain*);
    };
    const Case cases[] = {
        {"serial", serial,
         [](PktHandlerChain* f) { return dynamic_cast<QvSerialFrame*>(f) != nullptr; }},
        {"bcs serial", bcs,
         [](PktHandlerChain* f) { return dynamic_cast<QvBCSFrame*>(f) != nullptr; }},
        {"ethernet", ethernet,
         [](PktHandlerChain* f) { return dynamic_cast<QvEthernetFrame*>(f) != nullptr; }},
        {"udp", udp,
         [](PktHandlerChain* f) {
             auto* n = dynamic_cast<QvNullFrame*>(f);
             return n != nullptr && !n->IsStream();
         }},
        {"tcp", Tcp(tcpDevice.Port()),
         [](PktHandlerChain* f) {
             auto* n = dynamic_cast<QvNullFrame*>(f);
             return n != nullptr && n->IsStream();
         }},
    };
    for (const Case& c : cases) {
        PlatformCommMediator mediator(Options(&capture));
        mediator.SetCommunicationSettings(c.settings);
        // TCP refuses to build with invalid authentication settings. With type None the build
        // succeeds against a peer that is no login server.
        mediator.SetAuthenticationSettings(AuthenticationSettings(AuthenticationType_None, "", ""));
        test::PacketCollector owner;
        ASSERT_TRUE(mediator.BuildLink(&owner, true))
            << c.name << ": " << mediator.GetLastErrorText();
        EXPECT_TRUE(c.isExpectedFrame(mediator.GetFrame())) << c.name;
        EXPECT_EQ(mediator.GetLinkSettings(), c.settings) << c.name;
        mediator.CloseLink();
    }
    // Port 1 is an adapter index counted from 0, hence the second adapter.
    EXPECT_EQ(capture.opened, "eth1");
}

// The server has three prepared messages and must have received three itself when BuildLink
// returns, so the login is over before the owner gets the link. Code and text are filled in on
// success too.
TEST(Mediator, TcpLinkLogsInBeforeItIsLinked) {
    sim::SimLoginServer server(
        {sim::LoginMessage(0, 6, {1, 1, 0, 0}), sim::LoginMessage(1, 1), sim::LoginMessage(1, 2)});
    PlatformCommMediator mediator(Options());
    mediator.SetCommunicationSettings(Tcp(server.Port()));
    mediator.SetAuthenticationSettings(
        AuthenticationSettings(AuthenticationType_PlainText, "alice", "s3cret!"));
    test::PacketCollector owner;
    ASSERT_TRUE(mediator.BuildLink(&owner, true));
    EXPECT_EQ(mediator.GetLastErrorCode(), 0xFD0FFFFFu);
    EXPECT_EQ(mediator.GetLastErrorText(), "AUTH_ERRCODE_SUCCESS");
    EXPECT_EQ(server.Received().size(), 3u);
    EXPECT_EQ(mediator.GetFrame()->GetUpper(), &owner);
    mediator.CloseLink();
}

// Each failure leaves no frame and no link to the owner, and its code and text can still be read
// after BuildLink has returned false. Code 0 goes with the failures outside the login: connecting
// and opening the port.
TEST(Mediator, FailedBuildsKeepTheirReason) {
    // This server repeats the password in its refusal. The mediator keeps the server's code and
    // text, but with **** in place of the password.
    sim::SimLoginServer refusing({sim::LoginMessage(0, 6, {1, 1, 0, 0}), sim::LoginMessage(1, 1),
                                  sim::LoginError(1, 0xFD0F0001, "password s3cret! refused")});
    // Something listens here, so the second case fails on its authentication settings and not on
    // connecting.
    sim::SimTcpPeer open;
    CommunicationSettings serial(CommLinkType_Serial, 1);
    serial.SetDevicePath("/nonexistent/ttyS0");
    struct Case {
        const char* name;
        CommunicationSettings settings;
        AuthenticationSettings authentication;
        std::uint32_t code;
        std::string text;
    };
    const AuthenticationSettings alice(AuthenticationType_PlainText, "alice", "s3cret!");
    const Case cases[] = {
        {"login refused", Tcp(refusing.Port()), alice, 0xFD0F0001, "password **** refused"},
        {"no authentication settings", Tcp(open.Port()), AuthenticationSettings(), 0xFD0F0002,
         "Invalid AuthenticationSettings type."},
        {"nobody listening", Tcp(sim::UnusedTcpPort()), alice, 0,
         "connect(): failure connecting to server!"},
        {"serial port absent", serial, alice, 0, "Port:1, Baud:9600"},
    };
    for (const Case& c : cases) {
        PlatformCommMediator mediator(Options());
        mediator.SetCommunicationSettings(c.settings);
        mediator.SetAuthenticationSettings(c.authentication);
        test::PacketCollector owner;
        EXPECT_FALSE(mediator.BuildLink(&owner, true)) << c.name;
        EXPECT_EQ(mediator.GetFrame(), nullptr) << c.name;
        EXPECT_EQ(owner.GetLower(), nullptr) << c.name;
        EXPECT_EQ(mediator.GetLastErrorCode(), c.code) << c.name;
        EXPECT_EQ(mediator.GetLastErrorText(), c.text) << c.name;
        // The search leaves out the password's last character, so that a partly masked one would
        // be found as well.
        EXPECT_EQ(mediator.GetLastErrorText().find("s3cret"), std::string::npos);
    }
}

// These types are refused without an error text, unlike the failures above, which record one.
TEST(Mediator, RefusedLinkTypesBuildNothingAndRecordNoOwner) {
    for (const std::uint32_t type : {4u, 5u, 9u}) {
        PlatformCommMediator mediator(Options());
        CommunicationSettings s;
        s.SetType(CommLinkType(type));
        mediator.SetCommunicationSettings(s);
        test::PacketCollector owner, other;
        EXPECT_FALSE(mediator.BuildLink(&owner, false)) << type;
        EXPECT_EQ(mediator.GetLastErrorText(), "");
        // No owner was recorded: another may build once the settings allow it.
        mediator.SetCommunicationSettings(CommunicationSettings(CommLinkType_LoopBack, 1));
        EXPECT_TRUE(mediator.BuildLink(&other, false)) << type;
        mediator.CloseLink();
    }
}

// Asking again with the same owner succeeds and hands back the existing link. A different owner is
// refused and stays unlinked while the first one holds the link.
TEST(Mediator, OneOwnerAtATime) {
    PlatformCommMediator mediator(Options());
    test::PacketCollector owner, other;
    ASSERT_TRUE(mediator.BuildLink(&owner, true));
    PktHandlerChain* frame = mediator.GetFrame();
    EXPECT_TRUE(mediator.BuildLink(&owner, true));
    EXPECT_EQ(mediator.GetFrame(), frame) << "nothing new was built";
    EXPECT_FALSE(mediator.BuildLink(&other, true));
    EXPECT_EQ(other.GetLower(), nullptr);
    mediator.CloseLink();
}

// The idle thread's interval is an hour, so the direct calls of IdleTick are the whole countdown.
// IdleTick returns false while the countdown goes on and true once it has ended.
TEST(Mediator, IdleTicksCountUsesDown) {
    PlatformCommMediator mediator(Options());
    test::PacketCollector owner;
    ASSERT_TRUE(mediator.RequestLink(&owner, true));
    EXPECT_TRUE(mediator.IsLinkKeptOpen());
    EXPECT_FALSE(mediator.HasIdleThread());
    // Each release adds one use, while the link and the idle thread stay the same.
    for (int i = 0; i < 5; ++i) mediator.RequestLink(&owner, false);
    EXPECT_EQ(mediator.GetUseCount(), 5u);
    EXPECT_FALSE(mediator.IsLinkKeptOpen()) << "a release clears keep-open";
    EXPECT_TRUE(mediator.HasIdleThread()) << "one idle thread for all releases";
    // The count of 5 is cut to 2 and lowered to 1; the next tick makes it 0, and a tick that finds
    // 0 ends the countdown. A burst of releases therefore costs no more ticks than two releases
    // do.
    EXPECT_FALSE(mediator.IdleTick());
    EXPECT_EQ(mediator.GetUseCount(), 1u) << "clamped to two, then one less";
    EXPECT_FALSE(mediator.IdleTick());
    EXPECT_EQ(mediator.GetUseCount(), 0u);
    // Kept open again before the last tick: the countdown ends, the link stays.
    ASSERT_TRUE(mediator.RequestLink(&owner, true));
    // The count is already 0, so this tick ends the countdown, and the renewed keep-open is what
    // saves the frame.
    EXPECT_TRUE(mediator.IdleTick());
    EXPECT_NE(mediator.GetFrame(), nullptr);
    EXPECT_FALSE(mediator.HasIdleThread());
    // Released for good: the countdown's end tears the link down.
    mediator.RequestLink(&owner, false);
    // A single release takes two ticks: the first lowers the count from 1 to 0, the second finds 0
    // and closes the link.
    EXPECT_FALSE(mediator.IdleTick());
    EXPECT_TRUE(mediator.IdleTick());
    EXPECT_EQ(mediator.GetFrame(), nullptr);
    EXPECT_EQ(owner.GetLower(), nullptr);
}

// The idle thread that closed the link lets itself go as it ends: the
// mediator keeps no thread to join, and the next release starts a new one.
TEST(Mediator, AnIdleThreadThatEndsLeavesNoThreadToJoin) {
    PlatformCommMediator mediator(Options(nullptr, std::chrono::milliseconds(1)));
    test::PacketCollector owner;
    // Three rounds on one mediator: each release has to build the link and start a thread again
    // after the previous thread has ended.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(mediator.RequestLink(&owner, false));
        const auto end = std::chrono::steady_clock::now() + test::kWaitLimit;
        while (mediator.HasIdleThread() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // There is no separate wait for the frame: once the mediator reports no idle thread, the
        // link must already be closed.
        EXPECT_EQ(mediator.GetFrame(), nullptr) << round;
        EXPECT_FALSE(mediator.HasIdleThread()) << round;
        EXPECT_FALSE(mediator.HasIdleThreadToJoin()) << round;
    }
}

TEST(Mediator, IdleThreadClosesAReleasedLink) {
    const std::set<int> before = test::ThreadIds();
    {
        PlatformCommMediator mediator(Options(nullptr, std::chrono::milliseconds(1)));
        test::PacketCollector owner;
        // A release with no link open builds one and starts its countdown, so no further call is
        // needed for the link to close.
        ASSERT_TRUE(mediator.RequestLink(&owner, false));
        const auto end = std::chrono::steady_clock::now() + test::kWaitLimit;
        while (mediator.GetFrame() != nullptr && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(mediator.GetFrame(), nullptr);
        EXPECT_EQ(owner.GetLower(), nullptr);
        // A new release starts a new countdown.
        ASSERT_TRUE(mediator.RequestLink(&owner, false));
        EXPECT_NE(mediator.GetFrame(), nullptr);
    }
    // The second link may still be open when the scope ends, so destroying the mediator has to end
    // the link's threads and the idle thread.
    EXPECT_TRUE(test::NoThreadBeyond(before));
}

// An owner that closes the link from the link's own receive thread.
class ClosingOwner : public test::PacketCollector {
public:
    // Must be set before the first packet arrives, as OnReceive uses it unchecked.
    PlatformCommMediator* mediator = nullptr;
    // Atomic because the receive thread raises it while the test's thread reads it.
    std::atomic<int> closes = 0;
    // Work done before closing, with the delivery's locks held.
    std::chrono::microseconds work{0};

protected:
    PktResult OnReceive(const PacketBuffer* packet) override {
        if (work.count() > 0) std::this_thread::sleep_for(work);
        // The close comes first and the packet is recorded last, so a test that has waited for the
        // packet knows that the close has returned.
        mediator->CloseLink();
        ++closes;
        return PacketCollector::OnReceive(packet);
    }
};

// CloseLink runs here on the receive thread of the very link it closes. Waiting for that thread to
// end would never finish, so the link is taken out of use at once and its end is left for later.
TEST(Mediator, ClosingOnTheLinksOwnThreadDoesNotWaitForItself) {
    PlatformCommMediator mediator(Options());
    ClosingOwner owner;
    owner.mediator = &mediator;
    ASSERT_TRUE(mediator.BuildLink(&owner, true));
    test::SendBytes(owner, MediatorRequest(1, 1));
    ASSERT_TRUE(owner.WaitFor(1));
    EXPECT_EQ(mediator.GetFrame(), nullptr);
    // The next link is built after the retired one is gone.
    test::PacketCollector next;
    ASSERT_TRUE(mediator.BuildLink(&next, true));
    mediator.CloseLink();
}

// Runs the body on a thread of its own and waits for it at most the limit: a
// deadlock ends the test run with a failure instead of hanging it.
void RunBounded(std::chrono::milliseconds limit, const std::function<void()>& body) {
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    // The body must not throw, since an exception leaving a std::thread ends the process.
    // Capturing by reference works because this function does not return while the thread runs.
    std::thread runner([&] {
        body();
        finished.set_value();
    });
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: still running after " << limit.count() << " ms";
        // abort need not flush stdio buffers, so the failure's text is written out first.
        std::fflush(stdout);
        std::abort();  // the threads are stuck: nothing could be joined
    }
    // Setting the promise is the thread's last step, so this join is short.
    runner.join();
}

// One thread builds the link, sends on it and closes it, over and over, while
// the link's receive thread closes it whenever a packet comes back: the two
// closes and the builds meet in every order.
TEST(Mediator, BuildsAndClosesOnTheReceiveThreadRaceWithoutDeadlock) {
    constexpr int kRounds = 100;
    constexpr std::chrono::milliseconds kRaceLimit{60000};
    PlatformCommMediator mediator(Options());
    ClosingOwner owner;
    owner.mediator = &mediator;
    owner.work = std::chrono::microseconds(200);  // widens the window of the race
    RunBounded(kRaceLimit, [&] {
        // The fixed seed gives the same sequence of waits in each run; how the threads interleave
        // still varies.
        std::minstd_rand random(16);
        // Serves as part of a modulus below, so it must not be 0 when counted in microseconds.
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(kLoopBackDelay);
        // Each round waits from nothing to just under twice the loop-back delay: a delay of 1000
        // microseconds would give 0 to 1999. The close can thus fall before, during or after the
        // packet's return.
        for (int i = 0; i < kRounds; ++i) {
            // A link still open from the round before is used again, since the same owner gets
            // true for it. When the build fails, nothing is sent.
            if (mediator.BuildLink(&owner, true)) test::SendBytes(owner, MediatorRequest(1, i));
            // Close about when the packet comes back (after the loop-back delay).
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::microseconds(random() % (2 * delay.count()));
            while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
            // Even rounds close here. Odd rounds leave the link to the receive thread or to the
            // next round's build.
            if (i % 2 == 0) mediator.CloseLink();
        }
    });
    // Had the receive thread closed nothing, the two sides would not have met and the rounds would
    // prove little.
    EXPECT_GT(owner.closes.load(), 0) << "the receive thread closed some";
    // The mediator still builds and closes links.
    mediator.CloseLink();
    // A different owner is accepted, which shows that the race has left no old owner recorded.
    test::PacketCollector next;
    ASSERT_TRUE(mediator.BuildLink(&next, true));
    test::SendBytes(next, MediatorRequest(1, 1));
    EXPECT_TRUE(next.WaitFor(1));
    mediator.CloseLink();
    EXPECT_EQ(mediator.GetFrame(), nullptr);
}

// The COM number is the device number plus one: ttyS0 is 1 and ttyS2 is 3, and the missing ttyS1
// simply leaves out 2. Entries beyond the last port become -1.
TEST(Mediator, SerialPortLists) {
    // The device names link to these pseudo-terminals, so a listed port can also be opened.
    sim::PtyPair com1, com3, usb;
    sim::DeviceDir dev;
    dev.Link("ttyS0", com1.SlavePath());
    dev.Link("ttyS2", com3.SlavePath());
    PlatformCommMediator mediator(Options(nullptr, kNoTicks, dev.Path()));
    std::array<std::int32_t, 8> numbers{};
    EXPECT_TRUE(mediator.GetPortNumbers(CommLinkType_Serial, numbers));
    EXPECT_EQ(numbers, (std::array<std::int32_t, 8>{1, 3, -1, -1, -1, -1, -1, -1}));
    const std::string usbPath = dev.Link("ttyUSB0", usb.SlavePath());
    std::array<std::string, 4> names;
    // Asked for as BCS serial, which lists the same ports as plain serial.
    EXPECT_TRUE(mediator.GetPortNames(CommLinkType_BCSSerial, names));
    EXPECT_EQ(names, (std::array<std::string, 4>{"COM 1", "COM 3", usbPath, ""}));
    EXPECT_TRUE(mediator.GetPortNumbers(CommLinkType_Serial, numbers));
    // 0 marks a port that exists without a number, -1 an entry with no port, so a reader of the
    // list must tell the two apart.
    EXPECT_EQ(numbers[2], 0) << "no COM number: chosen by its path";
    // A port in use is not offered.
    CommunicationSettings s(CommLinkType_Serial, 1);
    s.SetDevicePath(dev.Path() + "/ttyS0");
    mediator.SetCommunicationSettings(s);
    test::PacketCollector owner;
    ASSERT_TRUE(mediator.BuildLink(&owner, true));
    EXPECT_TRUE(mediator.GetDeviceNames(CommLinkType_Serial, names));
    // The list closes up over the port in use: COM 3 moves to the front and empty names fill the
    // end.
    EXPECT_EQ(names, (std::array<std::string, 4>{"COM 3", usbPath, "", ""}));
    mediator.CloseLink();
}

// There are two kinds of refusal. A list of 256 entries is turned away before anything is written
// to it. A type without a list also returns false, but its entries are overwritten with the empty
// values, an empty string or -1.
TEST(Mediator, ListLimitsAndOtherTypes) {
    PlatformCommMediator mediator(Options());
    std::vector<std::int32_t> many(256, 7);
    EXPECT_FALSE(mediator.GetPortNumbers(CommLinkType_Serial, many));
    EXPECT_EQ(many[0], 7) << "untouched";
    std::vector<std::string> names(256, "x");
    EXPECT_FALSE(mediator.GetPortNames(CommLinkType_Serial, names));
    EXPECT_EQ(names[0], "x");
    std::vector<std::string> few(3, "x");
    EXPECT_FALSE(mediator.GetPortNames(CommLinkType_Modem, few));
    EXPECT_EQ(few, (std::vector<std::string>(3, "")));
    std::array<std::int32_t, 2> numbers{};
    EXPECT_FALSE(mediator.GetPortNumbers(CommLinkType_UDP, numbers));
    EXPECT_EQ(numbers, (std::array<std::int32_t, 2>{-1, -1}));
}

// Ethernet numbers are adapter indexes from 0, whereas serial numbers start at 1. Three adapters
// leave the last two of five entries at -1, and an array of two gets the first two adapters and
// still reports success.
TEST(Mediator, AdapterLists) {
    sim::FakeCaptureSystem capture(3);
    PlatformCommMediator mediator(Options(&capture));
    std::array<std::int32_t, 5> numbers{};
    EXPECT_TRUE(mediator.GetPortNumbers(CommLinkType_Ethernet, numbers));
    EXPECT_EQ(numbers, (std::array<std::int32_t, 5>{0, 1, 2, -1, -1}));
    std::array<std::string, 2> names;
    EXPECT_TRUE(mediator.GetPortNames(CommLinkType_Ethernet, names));
    EXPECT_EQ(names, (std::array<std::string, 2>{"eth0", "eth1"}));
    EXPECT_TRUE(mediator.GetDeviceNames(CommLinkType_Ethernet, names));
    EXPECT_EQ(names, (std::array<std::string, 2>{"Fake adapter 0", "Fake adapter 1"}));
}

}  // namespace
}  // namespace qv
