// The reboot commands and the model self-tests, over scripted device answers,
// scripted whole-model device operations and a waiter that waits as the
// desktop's does.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandRegistry.h"
#include "app/ConfigureTestSupport.h"
#include "app/DeviceCallTestSupport.h"
#include "app/DeviceCommandTexts.h"
#include "app/DeviceCommands.h"
#include "app/DocumentTexts.h"
#include "app/LastConfigurationCommands.h"
#include "app/OperationTexts.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "model/AbstractController.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ModelDeviceOperations.h"

namespace qv {
namespace {

namespace T = DeviceCommandText;
using test_support::ConfigureTest;

// Whole-model device operations that record what they were asked, in the
// shared log, and answer as scripted.
class ScriptedDeviceOperations : public ModelDeviceOperations {
public:
    // The log is shared with the fixture, so device operations and configuration steps land in one
    // list and their order can be compared.
    explicit ScriptedDeviceOperations(std::shared_ptr<test_support::ConfiguratorLog> log)
        : log_(std::move(log)) {}

    // Lets fill build the discovered system in the model passed in. The result depends only on
    // whether that model holds anything afterwards, not on the errors added.
    bool Discover(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors) override {
        log_->Add("discover");
        progress.SendTick();
        if (fill) fill(model);
        if (discoverError) errors.Add(QvError("discovery trouble", ErrorRating_Error));
        return !model.IsEmpty();
    }
    bool DiscoverNetwork(ZoModel&, QvProgress&, ExceptionAccumulator&) override { return false; }
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    // A null node list means the whole model. The outcomes are tried in a fixed order: throw, wait
    // for a cancel, nothing to reboot, failure, success. False therefore comes with an error when
    // failure is set, and without one when the model has no devices.
    bool Reboot(ZoModel& model, ExceptionAccumulator& errors, QvProgress& progress,
                const NodeList* nodes) override {
        std::string line = "reboot";
        if (nodes == nullptr) {
            line += " all";
        } else {
            // The inner parentheses append the space first and then the name to the same string,
            // so nodes A and B give "reboot A B".
            for (const ConfigNode* node : *nodes) (line += ' ') += node->GetName();
        }
        // Logged before any scripted outcome, so a call that throws or is cancelled still leaves
        // its line. The cancel test waits for this line to know that the reboot has begun.
        log_->Add(line);
        if (throwError) throw QvError("reboot refused", ErrorRating_Error);
        if (waitForCancel) {
            // Until the progress display's Cancel ends the call.
            for (;;) {
                // The loop has no exit of its own: it ends only when the tick throws after a
                // cancel. Whoever sets waitForCancel must also arrange the click, or the call does
                // not return.
                progress.SendTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (nodes == nullptr) {
            NodeList devices;
            // Virtual matrices are not in this list, so a model made only of them leaves devices
            // empty and ends in the silent false below.
            for (ConfigNodeType type :
                 {ConfigNodeType_Enclosure, ConfigNodeType_Bindable, ConfigNodeType_Controller}) {
                NodeList some;
                model.GetNodesByType(type, some);
                devices.insert(devices.end(), some.begin(), some.end());
            }
            // Nothing to reboot: false, with nothing to say.
            if (devices.empty()) return false;
            progress.SetTitle("Rebooting all enclosures...");
            progress.SetTitle("Rebooting all peripherals...");
        }
        // Placed after the opening titles and before "Reboot Complete.", so a failed reboot of the
        // whole model does not show the closing title.
        if (failure) {
            errors.Add(QvError("Unable to verify successful reboot of device", ErrorRating_Error));
            return false;
        }
        if (nodes == nullptr) progress.SetTitle("Reboot Complete.");
        return true;
    }

    // Called by Discover with the model to fill. While it is unset, an empty model stays empty and
    // the discovery returns false.
    std::function<void(ZoModel&)> fill;
    bool discoverError = false;
    bool failure = false;
    bool waitForCancel = false;
    bool throwError = false;

private:
    std::shared_ptr<test_support::ConfiguratorLog> log_;
};

class DeviceCommandsTest : public ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        auto operations = std::make_unique<ScriptedDeviceOperations>(log_);
        // Keeps a plain pointer for scripting, because the next line hands ownership over. It is
        // valid only while these operations stay installed.
        operations_ = operations.get();
        previous_ = InstallModelDeviceOperations(std::move(operations));
        previousWaiter_ = SetDeviceCallWaiter(&waiter_);
        // Comes last, since it binds the waiter and the progress listener to the document that the
        // base SetUp has prepared.
        Renew();
    }
    void TearDown() override {
        // The waiter is a member of the fixture, so it is taken out of use before anything it
        // refers to goes away.
        SetDeviceCallWaiter(previousWaiter_);
        waiter_.document = nullptr;
        registry_.reset();
        // Puts the earlier operations back. The scripted ones come back as the unused result and
        // are destroyed here, so operations_ must not be used after this line.
        InstallModelDeviceOperations(std::move(previous_));
        ConfigureTest::TearDown();
    }
    // The document's commands registered, the titles of its progress
    // display recorded as they change.
    void Renew() {
        // Registry, waiter and listener are tied to the document Doc() returns at this moment, so
        // tests call Renew again after Restart or OpenSample. Clearing titles_ also drops what was
        // recorded while the sample was opened.
        registry_ = std::make_unique<CommandRegistry>();
        Doc().RegisterCommands(*registry_);
        waiter_.document = &Doc();
        titles_.clear();
        Doc().GetProgress().SetChangeListener([this] {
            const std::string& title = Doc().GetProgress().Title();
            // The listener runs on changes other than the title too, so empty titles and direct
            // repeats are dropped: A, A, empty, A is recorded as one A, while A, B, A keeps all
            // three.
            if (!title.empty() && (titles_.empty() || titles_.back() != title)) {
                titles_.push_back(title);
            }
        });
    }
    bool Invoke(std::uint32_t id) { return registry_->Invoke(id); }
    // A command the registry does not know has no state and counts as disabled.
    bool Enabled(std::uint32_t id) { return registry_->Query(id).value_or(CommandState{}).enabled; }
    void Select(const ConfigNode& node) {
        Doc().SelectNode(node.GetName(), node.GetNodeType(), node.GetId());
    }
    // The model must hold at least one node of this type, because the first is dereferenced. The
    // reference points into the model, so fetch it again after Restart or OpenSample.
    ConfigNode& First(ConfigNodeType type) {
        NodeList nodes;
        Model().GetNodesByType(type, nodes);
        EXPECT_FALSE(nodes.empty());
        return *nodes.front();
    }
    std::vector<std::string> Logged() { return log_->Lines(); }
    // Counts the log lines that begin with "ping "; rfind with position 0 looks only at the start
    // of the line. Other requests in the probe's log are left out.
    std::size_t Pings() const {
        return static_cast<std::size_t>(
            std::count_if(probe_->log.begin(), probe_->log.end(),
                          [](const std::string& line) { return line.rfind("ping ", 0) == 0; }));
    }

    ScriptedDeviceOperations* operations_ = nullptr;
    std::unique_ptr<ModelDeviceOperations> previous_;
    test_support::RecordingDeviceCallWaiter waiter_;
    IDeviceCallWaiter* previousWaiter_ = nullptr;
    std::unique_ptr<CommandRegistry> registry_;
    std::vector<std::string> titles_;
};

// --- Update rules ------------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, RebootTheSelectedItemOnlyForDevicesAndRebootAllOnlyForANonEmptyModel) {
    EXPECT_FALSE(Enabled(CommandId::kRequestDeviceReboot)) << "nothing selected";
    EXPECT_FALSE(Enabled(CommandId::kRebootAllDevices)) << "an empty model";
    EXPECT_TRUE(Enabled(CommandId::kSelfTestDiscoverCompare));
    EXPECT_TRUE(Enabled(CommandId::kSelfTestSaveReload));
    OpenSample();
    Renew();
    EXPECT_TRUE(Enabled(CommandId::kRebootAllDevices));
    // The first three types are the same ones the scripted whole-model reboot collects. A virtual
    // matrix and a signal can be selected but are not devices to reboot.
    const struct {
        ConfigNodeType type;
        bool enabled;
    } cases[] = {
        {ConfigNodeType_Enclosure, true},  {ConfigNodeType_Bindable, true},
        {ConfigNodeType_Controller, true}, {ConfigNodeType_VirtualMatrix, false},
        {ConfigNodeType_Signal, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const ConfigNode& node = First(c.type);
        // The matrix is selected on its own tab and the others on the hardware tab, so that the
        // node's type is what decides the answer.
        Doc().SetCurrentTab(c.type == ConfigNodeType_VirtualMatrix ? ZoDocument::kVirtualMatrixTab
                                                                   : ZoDocument::kHardwareTab);
        Select(node);
        EXPECT_EQ(Enabled(CommandId::kRequestDeviceReboot), c.enabled);
    }
    // A selection whose node has gone disables it.
    Doc().SetCurrentTab(ZoDocument::kHardwareTab);
    Doc().SelectNode("GONE", ConfigNodeType_Enclosure, 0xFFFFFF0);
    EXPECT_FALSE(Enabled(CommandId::kRequestDeviceReboot));
    Select(First(ConfigNodeType_Enclosure));
    // A thread in the worker slot makes the document busy. The enclosure selected just before
    // would otherwise enable both commands, so the two false answers come from the slot.
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    EXPECT_FALSE(Enabled(CommandId::kRequestDeviceReboot));
    EXPECT_FALSE(Enabled(CommandId::kRebootAllDevices));
    Doc().WorkerSlot().reset();
}

// A cleared selection keeps its key; the commands on the selected device
// act on what the tree selects now.
TEST_F(DeviceCommandsTest, ACommandOnTheSelectedDeviceIsGreyAndDoesNothingOnceTheSelectionIsCleared) {
    OpenSample();
    Renew();
    for (const std::uint32_t id :
         {CommandId::kRequestDeviceReboot, CommandId::kGetLastConfigurationInformation}) {
        SCOPED_TRACE(id);
        Doc().SetCurrentTab(ZoDocument::kHardwareTab);
        Select(First(ConfigNodeType_Enclosure));
        // Checked first, so that the grey state below is known to come from clearing the
        // selection.
        EXPECT_TRUE(Enabled(id));
        Doc().ClearSelection(ZoDocument::kAllTabs);
        probe_->log.clear();
        EXPECT_FALSE(Enabled(id));
        EXPECT_FALSE(Invoke(id));
        // Calls the handler directly, past the registry that has just refused it, to show that the
        // handler itself looks at the live selection and not at the key that was kept.
        DeviceCommands(Doc()).OnRequestDeviceReboot();
        EXPECT_TRUE(probe_->log.empty());
        EXPECT_TRUE(Logged().empty());
        EXPECT_TRUE(Messages().empty());
    }
}

// --- Request Device Reboot ---------------------------------------------------------------------

TEST_F(DeviceCommandsTest, TheSelectedDeviceIsPingedThenRebootedWithItsProgressTitle) {
    OpenSample();
    Renew();
    ConfigNode& rack = First(ConfigNodeType_Enclosure);
    Select(rack);
    ASSERT_TRUE(Invoke(CommandId::kRequestDeviceReboot));
    EXPECT_EQ(Logged(), std::vector<std::string>{"reboot " + rack.GetName()});
    // One ping means that only the selected device was asked, not the whole sample.
    EXPECT_EQ(Pings(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kDeviceRebooted});
    // Exactly one title is recorded, so the ping and the reboot run under the same one.
    EXPECT_EQ(titles_, std::vector<std::string>{"Requesting " + rack.GetName() + " to reboot..."});
    EXPECT_TRUE(waiter_.busyDuringWait) << "the call holds the worker slot while it runs";
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_FALSE(Doc().GetProgress().IsVisible());
    EXPECT_EQ(Doc().GetProgress().Range(), 6);
}

TEST_F(DeviceCommandsTest, ASilentDeviceIsNeverRebootedAndTheErrorDialogShowsWhy) {
    OpenSample();
    Renew();
    ConfigNode& panel = First(ConfigNodeType_Controller);
    probe_->silent.insert(DeviceAddressOf(panel));
    Select(panel);
    ASSERT_TRUE(Invoke(CommandId::kRequestDeviceReboot));
    // The log holds reboots and the probe holds pings, so an empty log shows that the failed ping
    // ended the command before the reboot.
    EXPECT_TRUE(Logged().empty());
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text, T::kItemNotResponding);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    // FrameCall gives a negative value when the call was not made. Comparing with 0 checks only
    // that it happened, not in which order.
    EXPECT_GE(FrameCall("status:" + std::string(DocText::kErrorsInProcess)), 0);
    EXPECT_GE(FrameCall("errors:show"), 0);
}

TEST_F(DeviceCommandsTest, AFailedRebootShowsTheErrorsAndSaysSo) {
    OpenSample();
    Renew();
    operations_->failure = true;
    Select(First(ConfigNodeType_Bindable));
    ASSERT_TRUE(Invoke(CommandId::kRequestDeviceReboot));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kRebootErrors});
    EXPECT_GE(FrameCall("errors:show"), 0);
    // The scripted failure adds one error, so a count of exactly 1 also shows that nothing from
    // earlier steps is left.
    EXPECT_EQ(Errors().Count(ErrorRating_Error), 1)
        << "the accumulator was emptied before the reboot";
}

TEST_F(DeviceCommandsTest, AStaleSelectionRunAnywayIsCaughtByTheGuard) {
    OpenSample();
    Doc().SelectNode("GONE", ConfigNodeType_Enclosure, 0xFFFFFF0);
    DeviceCommands commands(Doc());
    // The handler is called without the registry. The lookup of the missing node fails before any
    // request is sent, which leaves one message and no ping.
    commands.OnRequestDeviceReboot();
    EXPECT_TRUE(Logged().empty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Pings(), 0u);
}

// All three selections are grey in the menu, yet they differ when invoked. With a key whose node
// has gone the command still runs and reports the failed lookup; with no selection or a signal the
// registry returns false and nothing is shown.
TEST_F(DeviceCommandsTest, AStaleSelectionRunThroughTheRegistryShowsTheLookupError) {
    OpenSample();
    Renew();
    const struct {
        const char* what;
        std::function<void()> select;
        bool runs;
    } cases[] = {
        {"a node that has gone",
         [&] { Doc().SelectNode("GONE", ConfigNodeType_Enclosure, 0xFFFFFF0); }, true},
        {"nothing",
         [&] { Doc().SelectNode("", ConfigNodeType_Unclassified, ZoDocument::kNoNode); }, false},
        {"a signal", [&] { Select(First(ConfigNodeType_Signal)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().SetCurrentTab(ZoDocument::kHardwareTab);
        c.select();
        // The boxes of the previous case must go first, since each case expects either exactly one
        // or none.
        ports_.prompt.messages.clear();
        EXPECT_FALSE(Enabled(CommandId::kRequestDeviceReboot)) << "grey in the menu";
        EXPECT_EQ(Invoke(CommandId::kRequestDeviceReboot), c.runs);
        EXPECT_EQ(Pings(), 0u);
        EXPECT_TRUE(Logged().empty());
        if (!c.runs) {
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        // The guard shows the lookup's error.
        ASSERT_EQ(ports_.prompt.messages.size(), 1u);
        EXPECT_EQ(ports_.prompt.messages[0].caption, "Application Error");
        EXPECT_FALSE(ports_.prompt.messages[0].text.empty());
    }
}

TEST_F(DeviceCommandsTest, CancellingTheProgressDisplayEndsTheRebootWithoutClosingBox) {
    OpenSample();
    Renew();
    operations_->waitForCancel = true;
    Select(First(ConfigNodeType_Enclosure));
    // The first wait is the ping's; during the second the reboot runs
    // until the progress display's Cancel is clicked.
    std::function<void()> cancelDuringReboot;
    // Re-arms itself until the second wait. While waits is 1 it stores a copy of itself and
    // returns; once waits is 2 it goes on to click Cancel. This works because the waiter empties
    // during before calling it, so the new value survives. The copies refer to this local by
    // reference, so it must outlive the Invoke below.
    cancelDuringReboot = [&] {
        if (waiter_.waits < 2) {
            waiter_.during = cancelDuringReboot;
            return;
        }
        while (Logged().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(Doc().GetProgress().OnCancelClicked());
    };
    waiter_.during = cancelDuringReboot;
    ASSERT_TRUE(Invoke(CommandId::kRequestDeviceReboot));
    EXPECT_EQ(Logged().size(), 1u);
    // A cancel is neither a success nor a failure: no closing box and no error text appears.
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(DeviceCommandsTest, AnErrorOfTheCallIsShownByTheGuardOnTheUIThread) {
    OpenSample();
    Renew();
    operations_->throwError = true;
    // The operations throw on the worker thread. The single message shows that the error was
    // carried back to the caller, and the checks after it show that the worker slot and the
    // progress display are released on this path too.
    ASSERT_TRUE(Invoke(CommandId::kRebootAllDevices));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("reboot refused"), std::string::npos);
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_FALSE(Doc().GetProgress().IsVisible());
}

TEST_F(DeviceCommandsTest, WithoutAWaiterTheCommandBlocksUntilTheCallHasEnded) {
    // Removes the fixture's waiter for this test only. TearDown puts the earlier one back whatever
    // is installed by then.
    SetDeviceCallWaiter(nullptr);
    OpenSample();
    Renew();
    Select(First(ConfigNodeType_Enclosure));
    ASSERT_TRUE(Invoke(CommandId::kRequestDeviceReboot));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kDeviceRebooted});
    // The recording waiter was not used, so the closing message above was reached by blocking
    // alone.
    EXPECT_EQ(waiter_.waits, 0);
    EXPECT_FALSE(Doc().IsBusy());
}

// --- Reboot All Devices -------------------------------------------------------------------------

TEST_F(DeviceCommandsTest, RebootAllVerifiesEveryAddressThenRebootsWithTheTitlesInOrder) {
    OpenSample();
    Renew();
    ASSERT_TRUE(Invoke(CommandId::kRebootAllDevices));
    EXPECT_EQ(Logged(), std::vector<std::string>{"reboot all"});
    // The exact number depends on the sample. More than two is enough to tell this apart from the
    // single ping of the selected-device command.
    EXPECT_GT(Pings(), 2u);
    // The first title belongs to the address check and the other three to the scripted reboot, so
    // this also proves that the check came first.
    EXPECT_EQ(titles_,
              (std::vector<std::string>{T::kVerifyingAddresses, "Rebooting all enclosures...",
                                        "Rebooting all peripherals...", "Reboot Complete."}));
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kAllDevicesRebooted});
}

TEST_F(DeviceCommandsTest, OneSilentDeviceRebootsNothingAndLeavesTheErrorsForTheErrorDialog) {
    OpenSample();
    Renew();
    probe_->silent.insert(DeviceAddressOf(First(ConfigNodeType_Bindable)));
    ASSERT_TRUE(Invoke(CommandId::kRebootAllDevices));
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kDevicesNotResponding});
    EXPECT_GT(Errors().Count(), 0);
    // Unlike the command for the selected device, this one keeps the errors but does not open
    // their dialog, so the call must be absent.
    EXPECT_LT(FrameCall("errors:show"), 0);
}

// Each box that ends a reboot shows once the progress display has gone.
TEST_F(DeviceCommandsTest, TheBoxesAfterARebootShowOnceItsProgressHasGone) {
    struct Case {
        const char* name;
        std::uint32_t command;
        bool silentDevice;
        bool failure;
        std::string box;
    };
    const Case cases[] = {
        {"the selected device", CommandId::kRequestDeviceReboot, false, false, T::kDeviceRebooted},
        {"the selected device fails", CommandId::kRequestDeviceReboot, false, true, T::kRebootErrors},
        {"every device", CommandId::kRebootAllDevices, false, false, T::kAllDevicesRebooted},
        {"a silent device", CommandId::kRebootAllDevices, true, false, T::kDevicesNotResponding},
        {"every device fails", CommandId::kRebootAllDevices, false, true, T::kDisplayRebootErrors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again with its own document, so boxes and silent devices of one case
        // cannot reach the next.
        Restart();
        OpenSample();
        Renew();
        operations_->failure = c.failure;
        if (c.silentDevice) probe_->silent.insert(DeviceAddressOf(First(ConfigNodeType_Bindable)));
        Select(First(ConfigNodeType_Enclosure));
        // Only the failure of the whole-model reboot asks a question. The answer is supplied in
        // every case, so that one has something to return.
        ports_.prompt.answers = {PromptAnswer::No};
        std::vector<bool> progressShown;
        // Records, at the moment a box opens, whether the progress display is still visible. The
        // callback refers to a local of this loop body, so it is removed right after the command.
        ports_.prompt.onShown = [&] { progressShown.push_back(Doc().GetProgress().IsVisible()); };
        ASSERT_TRUE(Invoke(c.command));
        ports_.prompt.onShown = nullptr;
        // Messages and questions are joined in one list, so a single comparison proves that just
        // one box appeared, whichever kind it was.
        std::vector<std::string> shown = Messages();
        for (const Question& question : ports_.prompt.questions) shown.push_back(question.text);
        EXPECT_EQ(shown, std::vector<std::string>{c.box});
        // One false means one box, opened when the display was already hidden. A second box would
        // make the list longer and fail.
        EXPECT_EQ(progressShown, std::vector<bool>{false});
    }
}

TEST_F(DeviceCommandsTest, FailedRebootAllAsksWhetherToShowTheErrors) {
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        Restart();
        OpenSample();
        Renew();
        operations_->failure = true;
        ports_.prompt.answers.push_back(answer);
        ASSERT_TRUE(Invoke(CommandId::kRebootAllDevices));
        EXPECT_EQ(Questions(), std::vector<std::string>{T::kDisplayRebootErrors});
        EXPECT_TRUE(Messages().empty());
        // The answer decides between showing and hiding the errors. No is expected to make a hide
        // call of its own, not merely to leave out the show.
        EXPECT_GE(FrameCall(answer == PromptAnswer::Yes ? "errors:show" : "errors:hide"), 0);
    }
}

TEST_F(DeviceCommandsTest, AModelOfVirtualMatricesOnlyEndsWithoutAClosingMessage) {
    BuildDecorator build(Model());
    ASSERT_TRUE(build.CreateVirtualMatrix(1, "VM-ONLY", "label", {}, false));
    Renew();
    ASSERT_TRUE(Enabled(CommandId::kRebootAllDevices));
    // The model is not empty, so the command is enabled and reaches the reboot, which finds no
    // devices and returns false without an error. The command must tell this from a failure and
    // stay silent.
    ASSERT_TRUE(Invoke(CommandId::kRebootAllDevices));
    EXPECT_EQ(Logged(), std::vector<std::string>{"reboot all"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Questions().empty());
}

TEST_F(DeviceCommandsTest, TheRebootsAreRefusedWhileAWorkerRuns) {
    OpenSample();
    Renew();
    Select(First(ConfigNodeType_Enclosure));
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    DeviceCommands commands(Doc());
    // Both handlers are called directly while the slot is taken, so each must refuse by itself.
    // Two busy messages are expected, one from each, and no request reaches a device.
    commands.OnRebootAllDevices();
    commands.OnRequestDeviceReboot();
    Doc().WorkerSlot().reset();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{OperationText::kSystemBusy, OperationText::kSystemBusy}));
    EXPECT_EQ(Pings(), 0u);
    EXPECT_TRUE(Logged().empty());
}

// --- Self-tests ----------------------------------------------------------------------------------

TEST(SelfTestComparison, PassesOnlyOnIdenticalAlone) {
    const auto flags = [](std::initializer_list<CompareGrade> grades) {
        CompareFlags set;
        for (CompareGrade grade : grades) set.set(grade);
        return set;
    };
    EXPECT_TRUE(DeviceCommands::IsIdentical(flags({CompareGrade_Identical})));
    EXPECT_FALSE(DeviceCommands::IsIdentical(flags({})));
    EXPECT_FALSE(DeviceCommands::IsIdentical(flags({CompareGrade_Functional})));
    // Identical together with any other grade fails, so testing only whether the Identical bit is
    // set would not be enough.
    EXPECT_FALSE(
        DeviceCommands::IsIdentical(flags({CompareGrade_Identical, CompareGrade_Inclusion})));
    EXPECT_FALSE(DeviceCommands::IsIdentical(flags({CompareGrade_Superset})));
}

class SelfTestTest : public DeviceCommandsTest {
protected:
    // Enclosures alone, so that a discovery can build the same.
    static void BuildRacks(ZoModel& model, bool extraRack) {
        // Builds the same two racks with the same addresses on each call. The document's model and
        // the discovered one therefore match, unless the third rack at 0x12 is asked for.
        BuildDecorator build(model);
        build.CreateEnclosureNode({"RACK-A", "label", 16, ZoCoreRootNode_Torvane128, {}, 0x10, 0});
        build.CreateEnclosureNode({"RACK-B", "label", 16, ZoCoreRootNode_Torvane128, {}, 0x11, 0});
        if (extraRack) {
            build.CreateEnclosureNode(
                {"RACK-C", "label", 16, ZoCoreRootNode_Torvane128, {}, 0x12, 0});
        }
    }
    // Gives the index of the line, or the number of lines when it is absent. A missing line thus
    // compares as later than every present one, and the order checks fail for it as well.
    std::size_t Position(const std::string& line) {
        const auto lines = Logged();
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) -
                                        lines.begin());
    }
};

TEST_F(SelfTestTest, ConfigureDiscoverCompareDiscoversOnlyAfterTheConfigurationEnded) {
    const struct {
        const char* name;
        bool extraRack;
        const char* answer;
    } cases[] = {{"same system", false, T::kPass}, {"one rack more", true, T::kFail}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        BuildRacks(Model(), false);
        Renew();
        // Runs inside the Invoke below and builds the system that the discovery reports. With
        // extraRack it has three racks against the document's two, which must turn the result into
        // a failure.
        operations_->fill = [&](ZoModel& model) { BuildRacks(model, c.extraRack); };
        // Both racks are used by no VM: their tables may be cleared.
        ports_.prompt.answers.push_back(PromptAnswer::Yes);
        ASSERT_TRUE(Invoke(CommandId::kSelfTestDiscoverCompare));
        const std::size_t discover = Position("discover");
        // Proves that the discovery ran at all. Without it the comparisons below would be made
        // against the end of the log.
        ASSERT_LT(discover, Logged().size());
        EXPECT_LT(Position("all 0"), discover);
        EXPECT_LT(Position("all 10"), discover) << "the reboot after the configuration came first";
        ASSERT_FALSE(Messages().empty());
        // The configuration may show boxes of its own, so only the last message is the verdict of
        // the self-test.
        EXPECT_EQ(Messages().back(), c.answer);
        FinishWorker();  // the main window then ends the configuration
        EXPECT_FALSE(Doc().IsBusy());
        // The count stays 2 even when the discovery found three racks, so the discovered system
        // went into a separate model.
        EXPECT_EQ(Doc().GetModel().GetNodeCount(), 2u) << "the document's model is not replaced";
    }
}

TEST_F(SelfTestTest, ConfigureDiscoverCompareStartsNothingWhileAWorkerRuns) {
    BuildRacks(Model(), false);
    Renew();
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    ASSERT_TRUE(Invoke(CommandId::kSelfTestDiscoverCompare));
    Doc().WorkerSlot().reset();
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kSystemBusy});
    EXPECT_TRUE(Logged().empty());
    // The sink is checked along with the log, to show that the refused self-test did not begin a
    // configuration either.
    EXPECT_TRUE(sink_->Messages().empty());
}

TEST_F(SelfTestTest, ConfigureDiscoverCompareFailsWithoutDiscoveringWhenTheConfigurationIsRefused) {
    Renew();  // an empty model cannot be configured
    ASSERT_TRUE(Invoke(CommandId::kSelfTestDiscoverCompare));
    ASSERT_FALSE(Messages().empty());
    // The refusal may show its own box first, so only the last one is compared. The empty log
    // shows that neither a configuration step nor a discovery followed.
    EXPECT_EQ(Messages().back(), T::kFail);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(SelfTestTest, SaveReloadPassesWritesPrivatelyAndLeavesTheDocumentAlone) {
    const test_support::TempDir temp;
    // Points temporary files at an empty folder owned by this test, so anything the self-test
    // leaves behind can be seen. It is declared after temp and so is undone before the folder is
    // removed.
    test_support::ScopedEnv tmp("TMPDIR", temp.Path().string());
    const auto cwd = std::filesystem::current_path();
    // Both states are needed: an ordinary save could clear the modified flag, and a reload could
    // change it or the path. Each must come out as it went in.
    for (const bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        Restart();
        OpenSample();
        Renew();
        const std::string path = Doc().GetPathName();
        Doc().SetModifiedFlag(modified);
        ASSERT_TRUE(Invoke(CommandId::kSelfTestSaveReload));
        EXPECT_EQ(Messages(), std::vector<std::string>{T::kPass});
        EXPECT_EQ(Doc().IsModified(), modified);
        EXPECT_EQ(Doc().GetPathName(), path);
        // The working folder is checked as well, since a file written under its plain name would
        // land there and not in the temporary folder.
        EXPECT_FALSE(std::filesystem::exists(cwd / T::kSelfTestFileName));
        EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << "the private folder is gone";
    }
}

TEST_F(SelfTestTest, SaveReloadFailsWithoutComparingWhenNoFileCouldBeWritten) {
    const test_support::TempDir temp;
    // Names a folder that does not exist, so the self-test has nowhere to write its file.
    test_support::ScopedEnv tmp("TMPDIR", (temp.Path() / "missing").string());
    OpenSample();
    Renew();
    ASSERT_TRUE(Invoke(CommandId::kSelfTestSaveReload));
    // The verdict is the only box: failing to write counts as a failed self-test and is not
    // reported separately.
    EXPECT_EQ(Messages(), std::vector<std::string>{T::kFail});
}

TEST_F(SelfTestTest, SaveReloadIsRefusedWhileAWorkerRuns) {
    OpenSample();
    Renew();
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    // The registry still runs the command while the slot is taken, and the refusal comes from the
    // command itself, as the busy message shows.
    ASSERT_TRUE(Invoke(CommandId::kSelfTestSaveReload));
    Doc().WorkerSlot().reset();
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kSystemBusy});
}

}  // namespace
}  // namespace qv
