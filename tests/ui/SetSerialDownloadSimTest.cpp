// The serial port settings download over the program's link stack to the
// simulated network (UDP): the settings edited on copies reach the devices
// port by port, each between two pings.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigureTestSupport.h"
#include "app/DeviceCallTestSupport.h"
#include "app/AppPreferences.h"
#include "devices/DeviceModelOperations.h"
#include "devices/requests/QvNetQuery.h"
#include "net/CommunicationSettings.h"
#include "foundation/QvProgress.h"
#include "model/Enclosure.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "sim/SimStack.h"
#include "ui/dialogs/logic/SerialDownloadSteps.h"
#include "ui/dialogs/logic/SetSerialDialogLogic.h"

namespace qv::ui {
namespace {
using test_support::ConfigureTest;

// Handed to the DeviceModelOperations installed in SetUp; pauses of 2 ms and 1 ms add little to
// the time each test takes.
constexpr DiscoveryTiming kSerialPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};
// Used both to find the node in the model and as the packet destination. Steps prints it in
// decimal, so 0x001001 appears as 4097 and 0x001002 as 4098.
constexpr std::uint32_t kSerialRack = 0x001001;
constexpr std::uint32_t kEditBay = 0x001002;

// Each test starts with a model discovered from the simulated network over the link that
// LinkTransport names. The device operations and the call waiter are installed through free
// functions and outlive the fixture unless put back, so SetUp keeps the previous ones and TearDown
// restores them.
class SetSerialDownloadSimTest : public ConfigureTest {
protected:
    // Called from SetUp and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual test::Transport LinkTransport() const { return test::Transport::Udp; }
    void SetUp() override {
        ConfigureTest::SetUp();
        // The link has to be up before Discover below, which fills the model from the network.
        ASSERT_TRUE(stack.Connect(LinkTransport()));
        stack.PaceBroadcasts();
        previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kSerialPauses));
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        // Sets how long a ping that a fault has dropped can hold up a test.
        ConfigureServices::Instance().SetPingTimeout(test::kSimFaultWait);
        QvProgress quiet;
        ASSERT_TRUE(Model().Discover(quiet, Errors())) << test::Texts(Errors());
        // Whatever discovery reported is dropped, so that errors counted later belong to the
        // download.
        Errors().Clear();
        // Installed after discovery, so the waiter records only the device calls a test makes
        // itself.
        previousWaiter_ = SetDeviceCallWaiter(&waiter_);
        waiter_.document = &Doc();
    }
    // The recording waiter is taken out first and loses its document before the base class tears
    // down; the device operations stay installed until that is done.
    void TearDown() override {
        SetDeviceCallWaiter(previousWaiter_);
        waiter_.document = nullptr;
        ConfigureTest::TearDown();
        InstallModelDeviceOperations(std::move(previous_));
    }
    // Gives the model's own enclosure, not a copy, so a test can read through the reference what a
    // download wrote.
    Enclosure& Frame(std::uint32_t address) {
        auto* enclosure = dynamic_cast<Enclosure*>(Model().FindNodeByAddress(address));
        EXPECT_NE(enclosure, nullptr);
        return *enclosure;
    }
    // The pings and serial-port writes the network received since the index,
    // in order.
    std::vector<std::string> Steps(std::size_t from) const {
        std::vector<std::string> steps;
        // Reduces the log to the two kinds of request the tests compare; other traffic is skipped.
        // A write to port 2 of the rack becomes "port 4097 2", a ping to it "ping 4097".
        for (const sim::SimLogEntry& entry : stack.network.Log(from)) {
            const sim::SimPacket& p = entry.request;
            if (p.domain == 0 && p.requestCode == 4) {
                steps.push_back("ping " + std::to_string(p.destination));
            } else if (p.domain == 1 && p.requestCode == 4 && !p.payload.empty()) {
                // The first payload byte is the port number; the condition above makes sure there
                // is one.
                steps.push_back("port " + std::to_string(p.destination) + " " +
                                std::to_string(p.payload[0]));
            }
        }
        return steps;
    }

    // The rack leaves the pings from the nth on unanswered (each fault
    // drops one).
    void SilenceRackPings(std::initializer_list<unsigned> nths) {
        // One fault is injected for each number, so {3, 4} drops the third and the fourth ping and
        // lets a fifth through.
        for (const unsigned nth : nths) {
            sim::SimFault silence;
            silence.kind = sim::SimFault::Kind::Drop;
            silence.domain = 0;
            silence.code = 4;
            // Domain 0 with code 4 is the pair Steps reads as a ping. Limiting the fault to the
            // rack leaves the bay answering, which the UDP test relies on.
            silence.destination = kSerialRack;
            silence.nth = nth;
            stack.network.Inject(silence);
        }
    }

    test::SimStack stack{test::Scenario("studio.sim")};
    test_support::RecordingDeviceCallWaiter waiter_;

private:
    std::unique_ptr<ModelDeviceOperations> previous_;
    IDeviceCallWaiter* previousWaiter_ = nullptr;
};

TEST_F(SetSerialDownloadSimTest, TheEditedPortsOfTwoEnclosuresAreDownloadedInOrder) {
    Enclosure& rack = Frame(kSerialRack);
    Enclosure& bay = Frame(kEditBay);
    SetSerialDialogLogic logic({&rack, &bay}, 0, ports_.prompt);
    logic.OnInitDialog();
    // The row is searched by its text, as OnBaudChanged takes a row index and not a rate.
    const auto& bauds = logic.State().Find(SetSerialDialogLogic::kBaud)->rows;
    const auto at = std::find(bauds.begin(), bauds.end(), "19200");
    // A missing rate would make the index below equal to the number of rows, one past the last.
    ASSERT_NE(at, bauds.end());
    // With enclosure 0 selected this edits the rack's port 1. The next two calls move to the bay
    // and give its port 1 control class 3, so each enclosure carries one different edit.
    logic.OnBaudChanged(static_cast<int>(at - bauds.begin()));
    logic.OnEnclosureChanged(1);
    logic.OnControlClassChanged(3);
    // Copies of the simulated devices taken before the download, to be compared with the live ones
    // afterwards.
    const sim::SimNode rackBefore = stack.network.Node(kSerialRack);
    const sim::SimNode bayBefore = stack.network.Node(kEditBay);
    // Marks the end of the log so far, which keeps the discovery traffic out of the comparison.
    const std::size_t from = stack.network.LogSize();

    DocumentSerialDownload steps(Doc());
    EXPECT_EQ(logic.OnDownload(DocumentSerialServices(Doc(), steps)), SetSerialDialogLogic::Ending::Ok)
        << test::Texts(Errors());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Model has been updated.  Configuration has "
                                                   "been downloaded successfully.  "});
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(rack.GetSerialPortBaud(1), ZoCoreSerialBaud_19200);
    EXPECT_EQ(bay.GetSerialPortControlClass(1), 3);

    std::vector<std::string> expected;
    for (const Enclosure* frame : {&rack, &bay}) {
        const std::string id = std::to_string(frame->GetQvNetID());
        // Every port of both enclosures is expected, not just the edited ones, and the rack's come
        // before the bay's. Port 1 of the rack gives "ping 4097", "ping 4097", "port 4097 1",
        // "ping 4097".
        for (int port = 1; port <= frame->GetSerialPortCount(); ++port) {
            // The walk's check, then the configuration's own.
            expected.push_back("ping " + id);
            expected.push_back("ping " + id);
            expected.push_back("port " + id + " " + std::to_string(port));
            expected.push_back("ping " + id);
        }
    }
    // Comparing the whole sequence makes a step that is skipped, repeated or out of order fail the
    // test.
    EXPECT_EQ(Steps(from), expected);
    // The devices hold the new records.
    EXPECT_NE(stack.network.Node(kSerialRack).store.serialPorts, rackBefore.store.serialPorts);
    EXPECT_NE(stack.network.Node(kEditBay).store.serialPorts, bayBefore.store.serialPorts);
    // Every step was a device call that held the worker slot while it ran.
    EXPECT_TRUE(waiter_.busyDuringWait);
    // The slot held during the calls must be free again once the download has returned.
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(SetSerialDownloadSimTest, ADeviceFallingSilentOnUdpIsNoLostSerialLink) {
    Enclosure& rack = Frame(kSerialRack);
    Enclosure& bay = Frame(kEditBay);
    // Nothing is edited here, yet the port writes checked below are still expected: a download
    // does not depend on a changed setting.
    SetSerialDialogLogic logic({&rack, &bay}, 0, ports_.prompt);
    logic.OnInitDialog();
    // The rack answers the pings before its first port is written (the
    // walk's and the configuration's own), then no more.
    SilenceRackPings({3});
    const std::size_t from = stack.network.LogSize();

    DocumentSerialDownload steps(Doc());
    // A precondition: over a serial link the same silence would lead to the question about the
    // PC's port.
    ASSERT_FALSE(steps.IsSerial());
    // The ending is Ok although the rack failed, because the model was updated and the walk
    // finished; the failure shows in the message and in the accumulator.
    EXPECT_EQ(logic.OnDownload(DocumentSerialServices(Doc(), steps)), SetSerialDialogLogic::Ending::Ok);
    // No question about the PC's port: the walk went on with the bay.
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Model has been updated.  Unable to download "
                                                   "changes to network.  "});
    const std::vector<std::string> seen = Steps(from);
    const std::string rackId = std::to_string(kSerialRack);
    const std::string bayId = std::to_string(kEditBay);
    // The rack's port 1 was written before the dropped ping, so it counts once. Port 2 is never
    // tried after the silence, while the bay still gets its port 1.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "port " + rackId + " 1"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "port " + rackId + " 2"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "port " + bayId + " 1"), 1);
    // The rack's silence is in the accumulator that was reported.
    EXPECT_GE(Errors().Count(ErrorRating_Error), 1);
}

// Over a serial link the silence after a port change means the PC's own
// port was just reconfigured.
class SetSerialSerialLinkSimTest : public SetSerialDownloadSimTest {
protected:
    test::Transport LinkTransport() const override { return test::Transport::SerialNew; }
    void SetUp() override {
        SetSerialDownloadSimTest::SetUp();
        // Read after the base SetUp has connected the link, and kept so that a test can check that
        // retuning leaves the device path alone.
        devicePath_ = QvNetQuery::GetCommunicationSettings().GetDevicePath();
        ASSERT_FALSE(devicePath_.empty());
    }
    // The rack's port 1 goes to 19200 and is the only port downloaded.
    SetSerialDialogLogic::Ending Download() {
        Enclosure& rack = Frame(kSerialRack);
        SetSerialDialogLogic logic({&rack}, 0, ports_.prompt);
        logic.OnInitDialog();
        const auto& bauds = logic.State().Find(SetSerialDialogLogic::kBaud)->rows;
        logic.OnBaudChanged(static_cast<int>(std::find(bauds.begin(), bauds.end(), "19200") -
                                             bauds.begin()));
        DocumentSerialDownload steps(Doc());
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(steps.IsSerial());
        return logic.OnDownload(DocumentSerialServices(Doc(), steps));
    }
    std::string devicePath_;
};

TEST_F(SetSerialSerialLinkSimTest, YesRetunesThePcPortAndTheWalkGoesOn) {
    // Pings 1 and 2 come before the write and are answered. Ping 3, after the write, is dropped
    // and raises the question; ping 4, after the retuning, gets its answer, so the download can
    // finish.
    SilenceRackPings({3});
    ports_.prompt.answers = {PromptAnswer::Yes};
    EXPECT_EQ(Download(), SetSerialDialogLogic::Ending::Ok) << test::Texts(Errors());
    EXPECT_EQ(Questions(), std::vector<std::string>{"You just reconfigured the serial port you are "
                                                    "talking to.\nWould you like to reconfigure "
                                                    "the PC CommPort to match?"});
    EXPECT_EQ(Messages().back(),
              "Model has been updated.  Configuration has been downloaded successfully.  ");
    // The new rate is installed on the same device and stored as the
    // start-up link.
    const CommunicationSettings installed = QvNetQuery::GetCommunicationSettings();
    EXPECT_EQ(installed.GetType(), CommLinkType_Serial);
    EXPECT_EQ(installed.GetBaudRate(), 19200u);
    EXPECT_EQ(installed.GetDevicePath(), devicePath_);
    // A separate object filled from the preferences, so the check below sees what was stored and
    // not merely what is installed.
    CommunicationSettings stored(CommLinkType_Serial, 1);
    App().LoadCommunicationSettings(stored, Pref::kLinkKindSerial);
    EXPECT_EQ(stored.GetBaudRate(), 19200u);
    EXPECT_EQ(App().GetNumberPreference(Pref::kLastCommunicationLink, Pref::kUserPreferences),
              static_cast<std::int32_t>(Pref::kLinkKindSerial));
}

TEST_F(SetSerialSerialLinkSimTest, YesWithTheDeviceStillSilentStopsTheDownload) {
    // Ping 3 raises the question as in the test before; ping 4, the first at the new rate, is
    // dropped too, so the retuning has not brought the device back.
    SilenceRackPings({3, 4});
    ports_.prompt.answers = {PromptAnswer::Yes};
    EXPECT_EQ(Download(), SetSerialDialogLogic::Ending::DownloadStopped);
    // back() on an empty vector is undefined, so the test stops here if there was no message.
    ASSERT_FALSE(Messages().empty());
    // rfind from position 0 can match only at the very start, which makes this a prefix test; the
    // rest of the message is left open.
    EXPECT_EQ(Messages().back().rfind("Cannot establish communications at new configuration.  ", 0),
              0u);
}

}  // namespace
}  // namespace qv::ui
