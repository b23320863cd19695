// Rebooting over the simulated network with the query layer's requests: a
// device that restarts stays silent to its reboot request (which is its
// success) and answers the pings again after a while; one that answers the
// request was not rebooted.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "devices/reboot/ModelReboot.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"
#include "net/sim/SimScenario.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kRebootFrame = 0x001001;
constexpr std::uint32_t kPanel = 0x002001;

class RebootOverTheNetwork : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(stack.Connect(Transport::Udp)); }

    // Pings that give up soon, so a restart takes a few of them.
    static ModelReboot Reboot() {
        return ModelReboot(RebootTiming{std::chrono::milliseconds(40), 24});
    }
    int RequestsTo(std::uint32_t address, std::uint8_t code, std::size_t from) const {
        int count = 0;
        for (const sim::SimLogEntry& entry : stack.network.Log(from)) {
            if (entry.request.destination == address && entry.request.domain == 0 &&
                entry.request.requestCode == code) {
                ++count;
            }
        }
        return count;
    }

    SimStack stack{
        sim::ParseScenario("udp 0\n"
                           "device torvane-256 0x001001 name \"RTR\" reboot-silence 200\n"
                           "device lm-32 0x002001 name \"DESK\" reboot-silence 100\n")};
    ExceptionAccumulator errors;
    QvProgress progress;
};

constexpr std::uint8_t kPing = 4;
constexpr std::uint8_t kRebootRequest = 8;

TEST_F(RebootOverTheNetwork, DevicesThatRestartAreWaitedForUntilTheyAnswerAgain) {
    const std::size_t mark = stack.network.Log().size();
    EXPECT_TRUE(Reboot().RebootDevices(errors, progress, {kRebootFrame, 0, kPanel})) << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(RequestsTo(kRebootFrame, kRebootRequest, mark), 1);
    EXPECT_EQ(RequestsTo(kPanel, kRebootRequest, mark), 1);
    // The frame's restart outlasts several pings.
    EXPECT_GT(RequestsTo(kRebootFrame, kPing, mark), 2);
}

TEST_F(RebootOverTheNetwork, ADeviceThatAnswersItsRebootRequestFailsTheRun) {
    stack.network.Edit(kPanel, [](sim::SimNode& node) { node.rebootSilence = {}; });
    const std::size_t mark = stack.network.Log().size();
    EXPECT_FALSE(Reboot().RebootDevices(errors, progress, {kRebootFrame, kPanel}));
    EXPECT_EQ(errors.Count(ErrorRating_Error), 1) << Texts(errors);
    // No check pass: after the reboot pass nobody is pinged again.
    EXPECT_EQ(RequestsTo(kPanel, kPing, mark), 1);
}

}  // namespace
}  // namespace qv::test
