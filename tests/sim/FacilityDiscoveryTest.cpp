// Discovering a facility over UDP: 600 devices answer the broadcast at once.
// Every device that answers is found, whatever receive buffer the system
// grants; answers the link loses are seen, asked for again, and when they
// cannot be had the discovery fails with its error instead of succeeding
// with devices missing.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/NetworkNodeOperations.h"
#include "devices/discovery/DiscoveryTexts.h"
#include "devices/discovery/ModelDiscovery.h"
#include "devices/discovery/NodeEnumerator.h"
#include "foundation/QvProgress.h"
#include "foundation/StateFiles.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "modelaccess/ZoModel.h"
#include "net/QvNullFrame.h"
#include "net/NetTestSupport.h"
#include "net/UDPDriver.h"
#include "sim/EnclosureModelSupport.h"
#include "net/QvNetSession.h"
#include "sim/SimStack.h"
#include "test_support/TempStateDir.h"

namespace qv::test::facility {
namespace {

using std::chrono::milliseconds;

// The walk's pauses in these tests.
constexpr DiscoveryTiming kShortPauses{milliseconds(2), milliseconds(1)};
// A facility of 100 systems of the generated kind: four enclosures and two
// key panels each.
constexpr int kSystems = 100;
constexpr std::size_t kFacilityDevices = kSystems * kFacilityDevicesPerSystem;
// The stock limit of what an ordinary user may ask (net.core.rmem_max).
constexpr std::uint32_t kStockReceiveLimit = 212992;
// Room for a few dozen answers: a burst overflows it whenever the receive
// thread falls behind.
constexpr std::uint32_t kSmallReceiveBuffer = 16 * 1024;
// Room for half the facility's answers.
constexpr std::uint32_t kHalfReceiveBuffer = 128 * 1024;
constexpr std::uint32_t kBroadcastAddress = 0x80FFFFFF;
constexpr milliseconds kShortQuerySecond{20};
constexpr milliseconds kLongQuerySecond{150};

// A broadcast window's clock that stands still until the session has read
// it once per expected answer, or until a wait of
// the session came back empty (a read long after the one before): answers
// that never come then cost one wait, not one each. Then the window runs its
// whole length.
WaitClock AnswersOrSilenceClock(std::size_t answers) {
    using Clock = std::chrono::steady_clock;
    struct State {
        std::size_t reads = 0;
        bool running = false;
        Clock::time_point start, last, resumed;
    };
    auto state = std::make_shared<State>();
    const auto silence = kSimAnswerWait * kSlowdown / 2;
    return [state, answers, silence] {
        const Clock::time_point now = Clock::now();
        State& s = *state;
        if (++s.reads == 1) s.start = s.last = now;
        if (!s.running && s.reads > 1 && (s.reads >= answers + 2 || now - s.last >= silence)) {
            s.running = true;
            s.resumed = now;
        }
        s.last = now;
        if (s.reads == 1) return s.start;
        return s.running ? s.start + (now - s.resumed) : s.start - std::chrono::hours(1);
    };
}

std::string LogText() {
    std::ifstream in(StateFilePath(kLogFileName));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FacilityDiscovery : public NetworkDiscoveryTest {
protected:
    // The facility over UDP, the link asking the receive buffer given.
    std::unique_ptr<SimStack> Network(std::uint32_t receiveBuffer, int systems = kSystems,
                                      milliseconds querySecond = kSimQuerySecond) {
        auto stack = std::make_unique<SimStack>(FacilityScenario(systems), kSimAnswerWait,
                                                kSerialDeviceDir, querySecond, receiveBuffer);
        EXPECT_TRUE(stack->Connect(Transport::Udp));
        return stack;
    }

    struct Walked {
        bool found = false;
        bool lost = false;
        std::size_t listed = 0;
        std::size_t declared = 0;
    };
    Walked Walk(ExceptionAccumulator& errors) {
        BuiltNodeList built;
        ZoCoreBuilder builder(built, errors, false);
        NodeEnumerator enumerator(errors, kShortPauses);
        QvProgress progress;
        Walked walked;
        walked.found = enumerator.DiscoverNodes(builder, progress);
        walked.lost = enumerator.AnswersLost();
        walked.listed = enumerator.GetNodeList().size();
        walked.declared = built.Nodes().size();
        return walked;
    }

    static std::size_t Broadcasts(const SimStack& stack) {
        std::size_t n = 0;
        for (const sim::SimLogEntry& entry : stack.network.Log()) {
            if (entry.request.destination == kBroadcastAddress) ++n;
        }
        return n;
    }
    static const UDPDriver& Driver(const SimStack& stack) {
        const auto* frame = dynamic_cast<const QvNullFrame*>(stack.mediator.GetFrame());
        return dynamic_cast<const UDPDriver&>(*frame->GetDriver());
    }

    const test_support::TempStateDir state_;

};

// Repeated runs, each on a fresh link, with the buffer the program asks for
// and with what the stock limit grants: every device is found and declared.
TEST_F(FacilityDiscovery, EveryOneOfSixHundredDevicesIsFoundInRepeatedRuns) {
    for (const std::uint32_t asked : {kUdpReceiveBufferRequest, kStockReceiveLimit}) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(fmt::format("asked {} bytes, run {}", asked, run));
            auto stack = Network(asked);
            stack->windowClock = AnswersOrSilenceClock(kFacilityDevices);
            ExceptionAccumulator errors;
            const Walked walked = Walk(errors);
            EXPECT_TRUE(walked.found);
            EXPECT_FALSE(walked.lost) << Texts(errors);
            EXPECT_EQ(walked.listed, kFacilityDevices);
            EXPECT_EQ(walked.declared, kFacilityDevices) << Texts(errors);
            EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
        }
    }
}

// A stock system caps an ordinary user's request at net.core.rmem_max
// (212,992 bytes, granted twice that): held there, the link still reads the
// whole burst of 600 answers as it arrives, in repeated runs: every device is
// found. On an idle machine the first broadcast finds them all and the system
// drops nothing; a machine busy with other work may starve the reader for a
// moment, and the broadcast that follows a counted loss still makes the list
// whole.
TEST_F(FacilityDiscovery, AtTheStockCapEveryDeviceIsFound) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(fmt::format("run {}", run));
        auto stack = Network(kStockReceiveLimit);
        EXPECT_EQ(Driver(*stack).GetReceiveBufferSize(), 2 * kStockReceiveLimit);
        stack->windowClock = AnswersOrSilenceClock(kFacilityDevices);
        ExceptionAccumulator errors;
        const std::uint64_t untakenBefore = QvNetSession::UntakenReplyCount();
        const Walked walked = Walk(errors);
        EXPECT_TRUE(walked.found);
        EXPECT_FALSE(walked.lost) << Texts(errors);
        EXPECT_EQ(walked.listed, kFacilityDevices);
        EXPECT_EQ(walked.declared, kFacilityDevices) << Texts(errors);
        // An answer that came after the window (none taken, none dropped
        // by the system) is also a loss that makes the broadcast repeat.
        if (Driver(*stack).GetReceiveDropCount() == 0 &&
            QvNetSession::UntakenReplyCount() == untakenBefore) {
            EXPECT_EQ(Broadcasts(*stack), 1u);
        }
    }
}

// The link asks for room for the burst and says in the log what it got.
TEST_F(FacilityDiscovery, TheReceiveBufferAskedAndGrantedGoesToTheLog) {
    auto stack = Network(kUdpReceiveBufferRequest, 1);
    const std::uint32_t granted = Driver(*stack).GetReceiveBufferSize();
    // The system grants at least its default, and room for 2,000 answers
    // where its limit allows (loopback: well under 1 KB each).
    EXPECT_GE(granted, kStockReceiveLimit);
    EXPECT_NE(LogText().find(fmt::format("UDPDriver: receive buffer of {} bytes asked, {} bytes granted",
                                         kUdpReceiveBufferRequest, granted)),
              std::string::npos)
        << LogText();
}

// A broadcast whose answers the link lost is sent again; the devices of
// every broadcast are kept, and the walk ends once one broadcast proves the
// list whole.
TEST_F(FacilityDiscovery, AnswersLostToAStalledReceiverAreAskedForAgain) {
    // The later windows are long enough for the burst of a busy machine.
    auto stack = Network(kHalfReceiveBuffer, kSystems, kLongQuerySecond);
    stack->StallBroadcastsUntilLoss(false);
    const std::uint64_t before = stack->link.GetReceiveLossCount();
    ExceptionAccumulator errors;
    const Walked walked = Walk(errors);
    EXPECT_GT(stack->link.GetReceiveLossCount(), before);  // the loss was seen
    EXPECT_GE(Broadcasts(*stack), 2u);
    EXPECT_TRUE(walked.found);
    EXPECT_FALSE(walked.lost) << Texts(errors);
    EXPECT_EQ(walked.listed, kFacilityDevices);
    EXPECT_EQ(walked.declared, kFacilityDevices) << Texts(errors);
    EXPECT_NE(LogText().find("answer(s) to broadcast 1 were lost; broadcasting again"),
              std::string::npos)
        << LogText();
}

// When every broadcast loses answers and the list cannot be proven whole,
// the walk ends with its error after the last broadcast and declares
// nothing: never a success with devices missing.
TEST_F(FacilityDiscovery, AnswersLostInEveryBroadcastFailTheDiscovery) {
    // The burst comes within the stall: the windows need not be long.
    auto stack = Network(kSmallReceiveBuffer, kSystems, kShortQuerySecond);
    stack->StallBroadcastsUntilLoss(true);
    ExceptionAccumulator errors;
    const Walked walked = Walk(errors);
    if (walked.found) {
        // The link's reader outran every stall: the list is whole.
        EXPECT_FALSE(walked.lost) << Texts(errors);
        EXPECT_EQ(walked.listed, kFacilityDevices);
        EXPECT_EQ(walked.declared, kFacilityDevices) << Texts(errors);
    } else {
        EXPECT_FALSE(walked.found);
        EXPECT_TRUE(walked.lost);
        EXPECT_EQ(walked.declared, 0u);
        EXPECT_EQ(walked.listed, 0u);
        EXPECT_EQ(Broadcasts(*stack), static_cast<std::size_t>(kMaxDiscoveryBroadcasts));
        EXPECT_EQ(stack->network.LogSize(), static_cast<std::size_t>(kMaxDiscoveryBroadcasts));
        ASSERT_EQ(errors.Count(ErrorRating_Error), 1) << Texts(errors);
        const std::string text = Texts(errors);
        EXPECT_NE(text.find("The network discovery is incomplete: "), std::string::npos) << text;
        EXPECT_NE(text.find(fmt::format("to the last of {} broadcasts were lost",
                                        kMaxDiscoveryBroadcasts)),
                  std::string::npos)
            << text;
        // It says how to raise the system's limit, and to what: the buffer the
        // link asks for.
        EXPECT_NE(text.find(fmt::format("sysctl -w net.core.rmem_max={}", kUdpReceiveBufferRequest)),
                  std::string::npos)
            << text;
    }

    // The model's discovery, on the same stalled network, either loses
    // answers in every broadcast, leaves the model as it was and fails with
    // that error alone, or (when the link's reader outran a stall) finds the
    // whole list: never a success with devices missing.
    ZoModel model;
    ExceptionAccumulator modelErrors;
    QvProgress progress;
    const std::size_t broadcastsBefore = Broadcasts(*stack);
    const bool discovered = DiscoverModel(model, progress, modelErrors, kShortPauses);
    if (!discovered) {
        EXPECT_TRUE(model.IsEmpty());
        EXPECT_EQ(modelErrors.Count(ErrorRating_Error), 1) << Texts(modelErrors);
        EXPECT_NE(Texts(modelErrors).find("The network discovery is incomplete: "), std::string::npos);
    } else {
        EXPECT_LT(Broadcasts(*stack) - broadcastsBefore, static_cast<std::size_t>(kMaxDiscoveryBroadcasts) + 1);
        EXPECT_EQ(modelErrors.Count(ErrorRating_Error), 0) << Texts(modelErrors);
    }
}

}  // namespace
}  // namespace qv::test::facility
