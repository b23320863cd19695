// "Request Device Reboot" and "Reboot All Devices" over the program's link
// stack to the simulated device network: the pings before, the reboot
// requests the devices leave unanswered while they restart, the pings until
// they answer again, and what the person is told.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandRegistry.h"
#include "app/ConfigureTestSupport.h"
#include "app/DeviceCallTestSupport.h"
#include "app/DeviceCommandTexts.h"
#include "app/DeviceCommands.h"
#include "devices/DeviceModelOperations.h"
#include "devices/reboot/RebootTexts.h"
#include "foundation/QvProgress.h"
#include "model/ConfigNode.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

namespace T = DeviceCommandText;
using test_support::ConfigureTest;

constexpr DiscoveryTiming kShortPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};
// The pings after a reboot: a device that does not come back fails within a
// second.
constexpr RebootTiming kShortPings{std::chrono::milliseconds(100), 10};
// A restarting device is silent this long, well within the pings' patience.
constexpr std::chrono::milliseconds kRestart{20};
// A device that never comes back within the pings.
constexpr std::chrono::milliseconds kNeverBack{std::chrono::minutes(1)};

// The addresses match the devices of studio.sim; SetUp and the tests look each one up in both the
// discovered model and the simulated network.
constexpr std::uint32_t kRebootRack = 0x001001;
constexpr std::uint32_t kEditBay = 0x001002;
constexpr std::uint32_t kRebootDesk = 0x002001;
constexpr std::uint32_t kFront = 0x002002;
constexpr std::uint32_t kWall = 0x003001;
constexpr std::uint32_t kSupply = 0x004001;
// The order matters: Reboots() and RebootsOf() return one count per entry in this order, with the
// two frames first. {1, 1, 0, 0, 0, 0} therefore means that both frames and no peripheral got a
// request.
const std::vector<std::uint32_t> kAll = {kRebootRack, kEditBay, kRebootDesk, kFront, kWall, kSupply};

// Runs the two reboot commands through a real registry against the simulated network. The model is
// filled by an actual discovery, the waiter stands in while the calls run, and a progress listener
// collects the titles, so a test only picks a device, invokes a command and compares messages,
// errors, titles and reboot counts.
class DeviceRebootSimTest : public ConfigureTest {
protected:
    // The order counts: the link must be up and the short-timed device operations installed before
    // the discovery can fill the model. The waiter, the commands and the title listener come last,
    // so they see only what the test itself starts.
    void SetUp() override {
        ConfigureTest::SetUp();
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        previous_ = InstallModelDeviceOperations(
            std::make_unique<DeviceModelOperations>(kShortPauses, kShortPings));
        // The pings before a reboot go over the link.
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        ConfigureServices::Instance().SetPingTimeout(test::kSimFaultWait);
        // The studio as discovered.
        QvProgress quiet;
        // Discovery reports to a progress object of its own, which keeps its titles out of the
        // document's progress display.
        ASSERT_TRUE(Model().Discover(quiet, Errors())) << test::Texts(Errors());
        ASSERT_EQ(Model().GetNodeCount(), kAll.size() + 2);  // and two VMs
        // Whatever discovery noted is dropped, because the tests compare the whole error list or
        // count its entries.
        Errors().Clear();
        for (const std::uint32_t address : kAll) SetRestart(address, kRestart);
        previousWaiter_ = SetDeviceCallWaiter(&waiter_);
        waiter_.document = &Doc();
        registry_ = std::make_unique<CommandRegistry>();
        Doc().RegisterCommands(*registry_);
        // The listener runs on every change of the display, so a title is kept only if it is not
        // empty and differs from the last one kept. For example "A", "A", "", "A", "B" is recorded
        // as "A", "B".
        Doc().GetProgress().SetChangeListener([this] {
            const std::string& title = Doc().GetProgress().Title();
            if (!title.empty() && (titles_.empty() || titles_.back() != title)) {
                titles_.push_back(title);
            }
        });
    }
    // Undoes SetUp: the waiter is taken out first, the registry goes while the document it was
    // filled from still exists, and the earlier device operations return only after the base class
    // has torn down.
    void TearDown() override {
        SetDeviceCallWaiter(previousWaiter_);
        waiter_.document = nullptr;
        registry_.reset();
        ConfigureTest::TearDown();
        InstallModelDeviceOperations(std::move(previous_));
    }

    // Sets how long the simulated device stays silent after a reboot request. With zero it does
    // not restart and answers the request instead.
    void SetRestart(std::uint32_t address, std::chrono::milliseconds silence) {
        stack.network.Edit(address, [&](sim::SimNode& node) { node.rebootSilence = silence; });
    }
    // Makes the device the document's current selection, which is what the single-device command
    // acts on. The address has to be in the discovered model.
    void Select(std::uint32_t address) {
        const ConfigNode* node = Model().FindNodeByAddress(address);
        ASSERT_NE(node, nullptr);
        Doc().SetCurrentTab(ZoDocument::kHardwareTab);
        Doc().SelectNode(node->GetName(), node->GetNodeType(), node->GetId());
    }
    // The reboot requests each device received.
    std::vector<int> Reboots() const {
        std::vector<int> counts;
        for (const std::uint32_t address : kAll) counts.push_back(stack.network.Node(address).reboots);
        return counts;
    }
    // The expected counts when only this device was asked: kEditBay gives {0, 1, 0, 0, 0, 0}.
    std::vector<int> RebootsOf(std::uint32_t address) const {
        std::vector<int> counts;
        for (const std::uint32_t a : kAll) counts.push_back(a == address ? 1 : 0);
        return counts;
    }
    // To be called after a command that waited for at least one device call, since the waiter can
    // note the busy document only during a wait.
    void ExpectIdleAfterwards() {
        EXPECT_FALSE(Doc().IsBusy());
        EXPECT_FALSE(Doc().GetProgress().IsVisible());
        EXPECT_TRUE(waiter_.busyDuringWait) << "the calls hold the worker slot while they run";
    }

    // Declared first among the fixture's own members, so it is destroyed after the others.
    test::SimStack stack{test::Scenario("studio.sim")};
    test_support::RecordingDeviceCallWaiter waiter_;
    std::unique_ptr<CommandRegistry> registry_;
    std::vector<std::string> titles_;

private:
    // Owns the operations that SetUp replaced until TearDown hands them back.
    std::unique_ptr<ModelDeviceOperations> previous_;
    IDeviceCallWaiter* previousWaiter_ = nullptr;
};

// --- Request Device Reboot ---------------------------------------------------------------------

TEST_F(DeviceRebootSimTest, EachKindOfDeviceIsRebootedAlone) {
    // A single device has no phase titles; a peripheral that came back
    // still ends on "Reboot Complete.".
    const struct {
        std::uint32_t address;
        // Whether "Reboot Complete." is expected as the last title: true for the two peripherals,
        // false for the two frames.
        bool complete;
    } cases[] = {{kRebootRack, false}, {kRebootDesk, true}, {kSupply, true}, {kEditBay, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The simulated devices keep counting through the loop, so each case compares the
        // difference. In the second case the counts go from {1, 0, 0, 0, 0, 0} to {1, 0, 1, 0, 0,
        // 0}, which leaves {0, 0, 1, 0, 0, 0}.
        const std::vector<int> before = Reboots();
        ports_.prompt.messages.clear();
        Select(c.address);
        titles_.clear();
        ASSERT_TRUE(registry_->Invoke(CommandId::kRequestDeviceReboot));
        EXPECT_EQ(Messages(), std::vector<std::string>{T::kDeviceRebooted}) << test::Texts(Errors());
        std::vector<int> rebooted = Reboots();
        for (std::size_t i = 0; i < rebooted.size(); ++i) rebooted[i] -= before[i];
        EXPECT_EQ(rebooted, RebootsOf(c.address));
        std::vector<std::string> expected{T::kRequestingPrefix +
                                          Model().FindNodeByAddress(c.address)->GetName() +
                                          T::kRequestingSuffix};
        if (c.complete) expected.push_back(RebootText::kRebootComplete);
        // Titles shown before the requesting title are skipped. If that title never came, the
        // range is empty and the comparison fails.
        const auto first = std::find(titles_.begin(), titles_.end(), expected.front());
        EXPECT_EQ(std::vector<std::string>(first, titles_.end()), expected);
        ExpectIdleAfterwards();
    }
}

TEST_F(DeviceRebootSimTest, ASilentDeviceIsNotRebooted) {
    sim::SimFault silence;
    // Only the destination is narrowed, so the other devices still answer and the silence concerns
    // the selected one alone.
    silence.destination = kEditBay;
    stack.network.Inject(silence);
    Select(kEditBay);
    ASSERT_TRUE(registry_->Invoke(CommandId::kRequestDeviceReboot));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kItemNotResponding});
    // The unanswered ping before the reboot stops the command, so not even the silent device is
    // sent a request.
    EXPECT_EQ(Reboots(), std::vector<int>(kAll.size(), 0));
    EXPECT_GT(Errors().Count(ErrorRating_Error), 0);
    EXPECT_GE(FrameCall("errors:show"), 0);
    ExpectIdleAfterwards();
}

TEST_F(DeviceRebootSimTest, ADeviceThatDoesNotComeBackIsReported) {
    SetRestart(kWall, kNeverBack);
    Select(kWall);
    ASSERT_TRUE(registry_->Invoke(CommandId::kRequestDeviceReboot));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kRebootErrors});
    // The "10" is the number of pings in kShortPings; changing it there changes this text.
    EXPECT_EQ(test::Texts(Errors()),
              std::string("error: ") + RebootText::kNotVerified + "0x003001" +
                  RebootText::kNotVerifiedAfter + "10" + RebootText::kNotVerifiedEnd + "\n");
    EXPECT_GE(FrameCall("errors:show"), 0);
    // The request did arrive. What failed is the wait for the device to answer again.
    EXPECT_EQ(Reboots(), RebootsOf(kWall));
    ExpectIdleAfterwards();
}

TEST_F(DeviceRebootSimTest, ADeviceThatAnswersItsRebootRequestWasNotRebooted) {
    // Without a restart the device acknowledges the request.
    SetRestart(kFront, std::chrono::milliseconds(0));
    Select(kFront);
    ASSERT_TRUE(registry_->Invoke(CommandId::kRequestDeviceReboot));
    // Silence is the sign of a restart, so an acknowledged request counts as a failed reboot and
    // gives the same message as a device that stays away.
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kRebootErrors});
    EXPECT_EQ(Errors().Count(ErrorRating_Error), 1) << test::Texts(Errors());
    ExpectIdleAfterwards();
}

// --- Reboot All Devices -------------------------------------------------------------------------

TEST_F(DeviceRebootSimTest, RebootAllRestartsEveryDeviceWithTheTitlesInOrder) {
    ASSERT_TRUE(registry_->Invoke(CommandId::kRebootAllDevices));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kAllDevicesRebooted}) << test::Texts(Errors());
    EXPECT_EQ(Reboots(), std::vector<int>(kAll.size(), 1));
    // The complete list is compared: SetUp's discovery left nothing in it, and a repeated or extra
    // title would fail.
    EXPECT_EQ(titles_, (std::vector<std::string>{T::kVerifyingAddresses,
                                                 RebootText::kRebootingEnclosures,
                                                 RebootText::kRebootingPeripherals,
                                                 RebootText::kRebootComplete}));
    // The frames first, then the peripherals.
    std::vector<std::uint32_t> order;
    for (const sim::SimLogEntry& e : stack.network.Log()) {
        if (e.request.domain == 0 && e.request.requestCode == 8) order.push_back(e.request.destination);
    }
    // Has to hold before the next check, which reads the first two entries. Six entries also mean
    // that no device was asked twice.
    ASSERT_EQ(order.size(), kAll.size());
    // Fixes the order of the two frames; the order among the peripherals is left open.
    EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.begin() + 2),
              (std::vector<std::uint32_t>{kRebootRack, kEditBay}));
    ExpectIdleAfterwards();
}

TEST_F(DeviceRebootSimTest, OneSilentDeviceRebootsNothing) {
    sim::SimFault silence;
    // The last device of kAll is the silent one. All counts stay zero, so every device has to
    // answer its ping before the first reboot request goes out.
    silence.destination = kSupply;
    stack.network.Inject(silence);
    ASSERT_TRUE(registry_->Invoke(CommandId::kRebootAllDevices));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kDevicesNotResponding});
    EXPECT_EQ(Reboots(), std::vector<int>(kAll.size(), 0));
    EXPECT_GT(Errors().Count(ErrorRating_Error), 0);
    ExpectIdleAfterwards();
}

TEST_F(DeviceRebootSimTest, APeripheralThatDoesNotComeBackAsksAboutTheErrors) {
    SetRestart(kRebootDesk, kNeverBack);
    // The scripted Yes to the question is what brings up the error list checked below.
    ports_.prompt.answers = {PromptAnswer::Yes};
    ASSERT_TRUE(registry_->Invoke(CommandId::kRebootAllDevices));
    EXPECT_EQ(Questions(), std::vector<std::string>{T::kDisplayRebootErrors});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(test::Texts(Errors()),
              std::string("error: ") + RebootText::kNotVerified + "0x002001" +
                  RebootText::kNotVerifiedAfter + "10" + RebootText::kNotVerifiedEnd + "\n");
    EXPECT_GE(FrameCall("errors:show"), 0);
    // Every device had its reboot request; no "Reboot Complete.".
    EXPECT_EQ(Reboots(), std::vector<int>(kAll.size(), 1));
    EXPECT_EQ(titles_.back(), RebootText::kRebootingPeripherals);
    ExpectIdleAfterwards();
}

TEST_F(DeviceRebootSimTest, CancelWhileTheDevicesRestartEndsTheCommandQuietly) {
    // The frames never come back; the progress display's Cancel ends the
    // pings for them.
    SetRestart(kRebootRack, kNeverBack);
    SetRestart(kEditBay, kNeverBack);
    // Declared before it is assigned so that the lambda can name itself. It captures by reference,
    // so this variable has to live until Invoke has returned.
    std::function<void()> cancelDuringReboot;
    cancelDuringReboot = [&] {
        // Puts itself back for the next wait until the second frame has its request. The rack is
        // asked before the edit bay, so by then both frames are restarting and the cancel falls
        // into the pings that follow.
        if (waiter_.waits < 2 || stack.network.Node(kEditBay).reboots == 0) {
            waiter_.during = cancelDuringReboot;
            return;
        }
        EXPECT_TRUE(Doc().GetProgress().OnCancelClicked());
    };
    waiter_.during = cancelDuringReboot;
    // The command still counts as handled; a cancel brings neither a message nor a question about
    // errors.
    ASSERT_TRUE(registry_->Invoke(CommandId::kRebootAllDevices));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Questions().empty());
    // No peripheral was asked to reboot.
    EXPECT_EQ(Reboots(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    ExpectIdleAfterwards();
}

}  // namespace
}  // namespace qv
