// A discovery whose requester is held off the processor while the answers
// to its broadcast arrive and its window closes (a machine busy with other
// work): on every link, the answers the link had received when the window
// closed are the window's answers. They are all taken, so the list is
// whole; an answer that is lost all the same is counted, so that the
// discovery never succeeds with a device missing.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/discovery/NodeEnumerator.h"
#include "foundation/QvProgress.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "net/NetTestSupport.h"
#include "sim/EnclosureModelSupport.h"
#include "sim/SimStack.h"
#include "test_support/TempStateDir.h"

namespace qv::test::held_requester {
namespace {

using std::chrono::milliseconds;

constexpr DiscoveryTiming kHeldRequesterPauses{milliseconds(2), milliseconds(1)};
constexpr std::uint32_t kQueryAddress = 0x80FFFFFF;

struct HeldLink {
    Transport transport;
    // Systems of six devices: a serial line carries fewer in a test's time.
    int systems;
};

class HeldRequesterDiscovery : public NetworkDiscoveryTest,
                               public ::testing::WithParamInterface<HeldLink> {
protected:
    void SetUp() override {
        NetworkDiscoveryTest::SetUp();
        stack_ = std::make_unique<SimStack>(FacilityScenario(GetParam().systems));
        ASSERT_TRUE(stack_->Connect(GetParam().transport));
    }
    void TearDown() override {
        stack_.reset();
        NetworkDiscoveryTest::TearDown();
    }

    std::size_t Devices() const {
        return static_cast<std::size_t>(GetParam().systems) * kFacilityDevicesPerSystem;
    }
    std::size_t Broadcasts() const {
        std::size_t n = 0;
        for (const sim::SimLogEntry& entry : stack_->network.Log()) {
            if (entry.request.destination == kQueryAddress) ++n;
        }
        return n;
    }

    const test_support::TempStateDir state_;
    std::unique_ptr<SimStack> stack_;
};

// The requester takes nothing within the window: every answer waits in the
// link when it closes, and every one is taken. The first broadcast finds
// them all unless the link lost some all the same (then they are counted
// and asked for again).
TEST_P(HeldRequesterDiscovery, TheAnswersTheLinkHoldsWhenTheWindowClosesAreTaken) {
    stack_->HoldTheTakerUntilTheAnswersAreIn(false);
    const std::uint64_t lossBefore = stack_->link.GetReceiveLossCount();
    ExceptionAccumulator errors;
    BuiltNodeList built;
    ZoCoreBuilder builder(built, errors, false);
    NodeEnumerator enumerator(errors, kHeldRequesterPauses);
    QvProgress progress;
    EXPECT_TRUE(enumerator.DiscoverNodes(builder, progress)) << Texts(errors);
    EXPECT_FALSE(enumerator.AnswersLost()) << Texts(errors);
    EXPECT_EQ(enumerator.GetNodeList().size(), Devices());
    EXPECT_EQ(built.Nodes().size(), Devices()) << Texts(errors);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    if (stack_->link.GetReceiveLossCount() == lossBefore) {
        EXPECT_EQ(Broadcasts(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, HeldRequesterDiscovery,
                         ::testing::Values(HeldLink{Transport::Udp, 10},
                                           HeldLink{Transport::TcpNoLogin, 10},
                                           HeldLink{Transport::SerialNew, 3},
                                           HeldLink{Transport::InProcess, 10}),
                         [](const ::testing::TestParamInfo<HeldLink>& info) {
                             return std::string(Name(info.param.transport));
                         });

}  // namespace
}  // namespace qv::test::held_requester
