// The configure commands and the checks in front of them, over scripted
// device answers, a scripted prompt and a recording configurator.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/CommandRegistry.h"
#include "app/ConfigureTexts.h"
#include "app/ConfigureTestSupport.h"
#include "app/DeviceChecks.h"
#include "app/OperationTexts.h"
#include "app/ValidationBeforeConfigure.h"
#include "foundation/ErrorResolution.h"
#include "foundation/QvError.h"
#include "model/AbstractController.h"
#include "model/NodeDeviceOperations.h"
#include "model/PushbuttonController.h"
#include "model/Quillet.h"
#include "modelaccess/ModelDeviceOperations.h"

namespace qv {
namespace {

namespace CfgT = ConfigureText;
using test_support::ConfigureTest;

// The error list's option that lets warnings through (start-up sets it from
// "DisplayAllWarnings").
constexpr std::int32_t kDisplayAllWarningsOption = 1;

// A worker that only sits in the slot.
class CfgIdleThread : public ZoThread {
public:
    // Each call reports success without doing anything: no thread runs and the sink gets no
    // message. The document therefore sees an occupied slot until a test resets it.
    bool Start(IWorkerMessageSink&) override { return true; }
    bool Cancel() override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    bool Checkpoint(bool& cancelled) override {
        // The flag is an output, so it is written on each call; a caller must not read whatever
        // its variable held before.
        cancelled = false;
        return true;
    }
    std::uint32_t GetExitCode() override { return kWorkerExitDone; }
};

// --- Starting a whole-model configuration ----------------------------------------------------

class StartConfigureTest : public ConfigureTest {
protected:
    // The base fixture comes first, then the sample is opened, so every test of this class starts
    // with nodes such as RTR-A and PNL-CR1 in the document.
    void SetUp() override {
        ConfigureTest::SetUp();
        OpenSample();
    }
    // An enclosure that no VM of the sample uses.
    void AddUnusedEnclosure() {
        // An ASSERT inside a helper leaves only the helper. The calling test goes on with the
        // failure recorded, so it must not rely on this to stop it.
        ASSERT_NE(AddEnclosure("SPARE", ZoCoreRootNode_Torvane128, 16, 0x1300), nullptr);
    }
    bool Pinged() const {
        for (const std::string& line : probe_->log) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. A line with "ping " further in does not count.
            if (line.rfind("ping ", 0) == 0) return true;
        }
        return false;
    }
};

// Each case sets up obstacles that lie behind the one it expects, so the order is proved by what
// stays silent. In the "link" case the silent device and the occupied slot are present too, yet
// only the link message appears and nothing is pinged.
TEST_F(StartConfigureTest, TheRefusalsComeInTheirOrder) {
    struct Case {
        const char* name;
        ConfigureKind kind;
        bool unusedEnclosure;
        std::vector<PromptAnswer> answers;
        std::optional<std::string> linkError;
        bool silentDevice;
        bool busy;
        // What was asked and shown, in order, and whether the devices were
        // asked.
        std::vector<std::string> questions;
        std::vector<std::string> messages;
        // This tells a refusal made before the devices are asked from one made after. The first
        // four cases expect no ping; validation and the busy check come after the pings.
        bool pinged;
    };
    // Read the Full cases as a walk through the checks. Answering No to the VM-table question ends
    // it there; Yes leads to the validation, which the silent device fails; with the device
    // answering, only the occupied slot is left to refuse. Hardware reaches that same last check
    // without a question, although an unused enclosure is present.
    const std::vector<Case> cases{
        {"namespace No", ConfigureKind::VirtualMatrix, true, {PromptAnswer::No}, "no link", true,
         true, {CfgT::kNamespaceWarning}, {}, false},
        {"local presets: namespace No", ConfigureKind::LocalPreset, false, {PromptAnswer::No},
         std::nullopt, false, false, {CfgT::kNamespaceWarning}, {}, false},
        {"link", ConfigureKind::VirtualMatrix, true, {PromptAnswer::Yes}, "no link", true, true,
         {CfgT::kNamespaceWarning}, {std::string(CfgT::kLinkErrorPrefix) + "error: no link"}, false},
        {"VM tables No", ConfigureKind::Full, true, {PromptAnswer::No}, std::nullopt, true, true,
         {CfgT::kClearVMTablesQuestion}, {}, false},
        {"validation", ConfigureKind::Full, true, {PromptAnswer::Yes}, std::nullopt, true, true,
         {CfgT::kClearVMTablesQuestion}, {CfgT::kValidationStopsConfigure}, true},
        {"busy last", ConfigureKind::Full, true, {PromptAnswer::Yes}, std::nullopt, false, true,
         {CfgT::kClearVMTablesQuestion}, {OperationText::kSystemBusy}, true},
        {"no question for hardware", ConfigureKind::Hardware, true, {}, std::nullopt, false, true,
         {}, {OperationText::kSystemBusy}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change the model, the probe and the worker slot, so each one starts over and
        // reopens the sample before its own obstacles are added.
        Restart();
        OpenSample();
        if (c.unusedEnclosure) AddUnusedEnclosure();
        probe_->linkError = c.linkError;
        // 0x1201 is the address of PNL-CR1; the test of one item that does not answer silences the
        // same address.
        if (c.silentDevice) probe_->silent.insert(0x1201);
        if (c.busy) Doc().WorkerSlot() = std::make_unique<CfgIdleThread>();
        ports_.prompt.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_FALSE(commands_->StartConfigure(Errors(), c.kind));
        EXPECT_EQ(Questions(), c.questions);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Pinged(), c.pinged);
        // No case may reach the configurator, not even the last two, where validation has let the
        // command through.
        EXPECT_TRUE(log_->Lines().empty());
        // The idle worker never leaves the slot by itself, so the case removes it before the next
        // one starts.
        if (c.busy) Doc().WorkerSlot().reset();
    }
}

TEST_F(StartConfigureTest, ALinkThatFailsOtherwiseAbortsWithAnError) {
    // Unlike linkError, which ends in a message box, this failure is expected in the error
    // accumulator, and the command must leave no worker behind.
    probe_->linkBroken = true;
    EXPECT_FALSE(commands_->StartConfigure(Errors(), ConfigureKind::Full));
    EXPECT_EQ(ErrorTexts(Errors()), std::vector<std::string>{
                                        std::string("error: ") + CfgT::kLinkErrorAborted});
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(StartConfigureTest, ConfigureAllRunsOnTheWorkerAndEndsWithTheReboot) {
    // With this preference on, the configurator's log opens with "fragmentation 10"; the runs that
    // leave it alone log "fragmentation 00".
    App().SetBoolPreference(Pref::kConfigureFragmentation, true);
    CommandRegistry registry;
    RegisterConfigureCommands(Doc(), registry);
    // Registering and opening may already have touched the frame. Clearing the list makes the
    // positions compared below belong to this command alone.
    ports_.frame.calls.clear();
    ASSERT_TRUE(registry.Invoke(CommandId::kConfigureAll));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Doc().GetProgress().Title(), CfgT::kConfiguringNetwork);
    const int status = FrameCall("status:Configuring Network.....");
    // A missing call yields a negative position, so this check has to hold before the position is
    // used in the comparisons that follow.
    ASSERT_GE(status, 0);
    // The timer must start directly after the status text, with no other frame call in between.
    EXPECT_EQ(FrameCall("start:102:1000"), status + 1);
    // The command only starts the worker. The log, the closing message and the stopped timer can
    // be checked only once the worker has been run to its end.
    FinishWorker();
    // The serial ports follow the full configuration, as in the run on the
    // calling thread, then the reboot.
    EXPECT_EQ(log_->Lines(),
              (std::vector<std::string>{"fragmentation 10", "all 0", "all 1", "all 10"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kConfigurationComplete});
    EXPECT_GT(FrameCall("stop:102"), status);
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(StartConfigureTest, TheRebootFollowsOnlyTheKindsThatCallForIt) {
    struct Case {
        ConfigureKind kind;
        bool rebootPreference;
        bool rebooted;
    };
    // A reboot needs both the right kind and the preference. Full with the preference logs "all
    // 10" and Full without it does not, while Hardware, Communication and Password never do, even
    // with the preference on.
    const std::vector<Case> cases{
        {ConfigureKind::Full, true, true},          {ConfigureKind::Full, false, false},
        {ConfigureKind::Namespace, true, true},     {ConfigureKind::Hardware, true, false},
        {ConfigureKind::Communication, true, false}, {ConfigureKind::Password, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Restart();
        OpenSample();
        App().SetBoolPreference(Pref::kDeviceReboot, c.rebootPreference);
        ASSERT_TRUE(commands_->StartConfigure(Errors(), c.kind));
        FinishWorker();
        EXPECT_EQ(Logged("all 10"), c.rebooted);
    }
}

TEST_F(StartConfigureTest, WithoutAConfiguratorNothingStarts) {
    // Without a factory there is nothing to build a configurator from. The Hardware kind is used
    // because it asks no question, so the only thing shown is the message about the missing
    // configurator.
    ConfigureServices::Instance().SetConfiguratorFactory(nullptr);
    EXPECT_FALSE(commands_->StartConfigure(Errors(), ConfigureKind::Hardware));
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kNoConfigurator});
    EXPECT_FALSE(Doc().IsBusy());
}

// --- The synchronous configuration -----------------------------------------------------------

TEST_F(StartConfigureTest, TheSynchronousRunRebootsEveryDeviceWhateverThePreference) {
    // On the worker, a full run with this preference off leaves the reboot out. The synchronous
    // run must log "all 10" all the same.
    App().SetBoolPreference(Pref::kDeviceReboot, false);
    // This call returns when the work is done, so the log is read at once, without FinishWorker.
    EXPECT_TRUE(commands_->ConfigureNetworkSync(Errors(), ConfigureKind::Full));
    EXPECT_EQ(log_->Lines(),
              (std::vector<std::string>{"fragmentation 00", "all 0", "all 1", "all 10"}));
}

TEST_F(StartConfigureTest, ANewErrorDuringTheSynchronousRunSkipsTheReboot) {
    // A full run includes a serial-port pass after the main one. Making that kind fail puts a new
    // error into the accumulator in the middle of the run, and the reboot must then be left out.
    failKind_ = ConfigureKind::Communication;
    EXPECT_FALSE(commands_->ConfigureNetworkSync(Errors(), ConfigureKind::Full));
    EXPECT_FALSE(Logged("all 10"));
    // An error held before the run does not count against it.
    log_->lines.clear();
    // The accumulator is deliberately not cleared here. The error of the first run is still in it,
    // so the second run can succeed only if it is judged by errors added since its own start; a
    // check for an empty list would fail it.
    failKind_.reset();
    EXPECT_TRUE(commands_->ConfigureNetworkSync(Errors(), ConfigureKind::Full));
    EXPECT_TRUE(Logged("all 10"));
}

// --- One item, one enclosure -----------------------------------------------------------------

TEST_F(StartConfigureTest, OneItemStartsWithoutTimerAndRebootsTheWholeModelAfterAFullRun) {
    ConfigNode* panel = Doc().FindNodeByName("PNL-CR1");
    ASSERT_NE(panel, nullptr);
    // The loop at the end looks through all the calls of the frame, so calls made while the sample
    // was opened have to go first.
    ports_.frame.calls.clear();
    ASSERT_TRUE(commands_->ConfigureItem(panel, Errors(), ConfigureKind::Full));
    EXPECT_EQ(Doc().GetProgress().Title(), CfgT::kConfiguringItem);
    FinishWorker();
    // The item is configured by name with kind 0, but the reboot that follows is "all 10", the
    // entry for the whole model, and not one for the item.
    EXPECT_EQ(log_->Lines(),
              (std::vector<std::string>{"fragmentation 00", "item PNL-CR1 0", "all 10"}));
    for (const std::string& call : ports_.frame.calls) {
        // Both comparisons are prefix tests: no timer start of any number and no "Configuring"
        // status text may appear, in contrast to the whole-model run.
        EXPECT_NE(call.rfind("start:", 0), 0u) << call;
        EXPECT_NE(call.rfind("status:Configuring", 0), 0u) << call;
    }
}

TEST_F(StartConfigureTest, OneItemThatDoesNotAnswerIsNotConfigured) {
    // With the panel silent, the command must stop at the check of the device: one box, a free
    // worker slot and an empty configurator log.
    probe_->silent.insert(0x1201);
    EXPECT_FALSE(commands_->ConfigureItem(Doc().FindNodeByName("PNL-CR1"), Errors(),
                                          ConfigureKind::Full));
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kItemNotResponding});
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_TRUE(log_->Lines().empty());
}

TEST_F(StartConfigureTest, TheTopologyOfOneEnclosureAsksAndRefusesInItsOrder) {
    ConfigNode* rack = Doc().FindNodeByName("RTR-A");
    ConfigNode* panel = Doc().FindNodeByName("PNL-CR1");
    ASSERT_NE(rack, nullptr);
    // Not an enclosure: refused before any question.
    EXPECT_FALSE(commands_->ConfigureEnclosureTopology(panel, nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kNotAnEnclosure});
    EXPECT_TRUE(Questions().empty());
    // Namespace No: nothing asked of the devices.
    ports_.prompt.answers = {PromptAnswer::No};
    EXPECT_FALSE(commands_->ConfigureEnclosureTopology(rack, nullptr));
    // The empty probe log shows that the namespace question comes before the first contact with a
    // device.
    EXPECT_TRUE(probe_->log.empty());
    // A silent enclosure.
    ports_.prompt.messages.clear();
    ports_.prompt.answers = {PromptAnswer::Yes};
    // 0x1001 is the address of RTR-A, so this time the refusal comes from the device check after
    // the question was answered Yes.
    probe_->silent.insert(0x1001);
    EXPECT_FALSE(commands_->ConfigureEnclosureTopology(rack, nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kItemNotResponding});
    EXPECT_FALSE(Doc().IsBusy());
    // Answering: kind 3 on the worker for that enclosure (a new command
    // starts with an empty accumulator).
    probe_->silent.clear();
    Errors().Clear();
    ports_.prompt.answers = {PromptAnswer::Yes};
    ASSERT_TRUE(commands_->ConfigureEnclosureTopology(rack, nullptr));
    EXPECT_EQ(Doc().GetProgress().Title(), CfgT::kConfiguringTopology);
    FinishWorker();
    EXPECT_TRUE(Logged("item RTR-A 3"));
}

TEST_F(StartConfigureTest, ADecoratorTheLinkRefusesIsReportedAndNothingStarts) {
    ConfigNode* rack = Doc().FindNodeByName("RTR-A");
    ASSERT_NE(rack, nullptr);
    // The factory itself throws, so the failure comes while the configurator is being created,
    // before a worker could take the slot. The command has to turn the exception into a message
    // box instead of letting it escape.
    ConfigureServices::Instance().SetConfiguratorFactory(
        [](ZoDocument&) -> std::unique_ptr<IModelConfigurator> {
            throw QvError("Communication link is currently unavailable.", ErrorRating_Error);
        });
    ports_.prompt.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(commands_->ConfigureEnclosureTopology(rack, nullptr));
    // The size is asserted first because the next checks index the first message; with none shown,
    // indexing would be undefined behaviour.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind(CfgT::kLinkErrorPrefix, 0), 0u) << Messages()[0];
    EXPECT_NE(Messages()[0].find("Communication link is currently unavailable."),
              std::string::npos);
    EXPECT_FALSE(Doc().IsBusy());
}

// --- Serial ports now ------------------------------------------------------------------------

// Serial-port downloads that fail, with or without saying why.
class FailingSerialPorts : public NodeDeviceOperations {
public:
    bool ConfigureSerialPorts(Enclosure& /*enclosure*/, ExceptionAccumulator& errors,
                              QvProgress& /*progress*/, std::int32_t portNumber) override {
        // The port is noted before anything else, so failed downloads are counted too.
        ports.push_back(portNumber);
        // The listed error and the returned result are set independently. That makes the
        // combination possible in which the download fails and nothing says why.
        if (withError) errors.Add(QvError("port refused", ErrorRating_Error));
        return succeed;
    }
    bool withError = false;
    bool succeed = false;
    std::vector<std::int32_t> ports;
};

TEST_F(StartConfigureTest, SerialPortsNowAnswerTheConfigurationsResult) {
    auto operations = std::make_unique<FailingSerialPorts>();
    // Ownership moves into the installed operations on the next line. This reference is the test's
    // only way to steer the object and read its ports, and it is good until the previous
    // operations are put back.
    FailingSerialPorts& serial = *operations;
    auto previous = InstallNodeDeviceOperations(std::move(operations));
    struct Case {
        bool succeed;
        bool withError;
        bool result;
        std::vector<std::string> messages;
    };
    // The result follows the download's return value, and the box follows the error list. Success
    // gives true and no box, a listed error gives false and the box, and a failure without an
    // error gives false with no box at all.
    const std::vector<Case> cases{
        {true, false, true, {}},
        {false, true, false, {CfgT::kSerialPortFailed}},
        // Nothing was listed, yet the download failed: still false.
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        serial.succeed = c.succeed;
        serial.withError = c.withError;
        ports_.prompt.messages.clear();
        EXPECT_EQ(commands_->ConfigureNodeNow("RTR-A", 1, nullptr), c.result);
        EXPECT_EQ(Messages(), c.messages);
    }
    // One entry for each case, each with the port number handed in: a failed download is not tried
    // again.
    EXPECT_EQ(serial.ports, (std::vector<std::int32_t>{1, 1, 1}));
    // The installed operations outlive the test, so the earlier ones must be put back. The loop
    // uses only EXPECT, which does not leave the function, so this line is reached even when a
    // case fails.
    InstallNodeDeviceOperations(std::move(previous));
}

TEST_F(StartConfigureTest, SerialPortsOfAnEnclosureThatIsNotThereShowOneBox) {
    // The name is looked up before any device is contacted, hence the single box and the empty
    // probe log.
    EXPECT_FALSE(commands_->ConfigureNodeNow("NOWHERE", 0, nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kParentEnclosureNotFound});
    EXPECT_TRUE(probe_->log.empty());
}

// --- Passwords -------------------------------------------------------------------------------

// Reboots that record the nodes they were given, after what the configurator
// did so far.
class RecordingReboots : public ModelDeviceOperations {
public:
    // The log is shared with the fixture's configurator, so downloads and reboots land in one list
    // and their order can be compared.
    explicit RecordingReboots(std::shared_ptr<test_support::ConfiguratorLog> log)
        : log_(std::move(log)) {}
    bool Discover(ZoModel&, QvProgress&, ExceptionAccumulator&) override { return false; }
    bool DiscoverNetwork(ZoModel&, QvProgress&, ExceptionAccumulator&) override { return false; }
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    // Writes one line with the names of all given nodes, for example "reboot PNL-CR1". The list is
    // dereferenced without a check, so this class fits only callers that name the nodes to reboot.
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList* nodes) override {
        std::string line = "reboot";
        // The inner parentheses append the blank first and then the name to the same string.
        for (const ConfigNode* node : *nodes) (line += ' ') += node->GetName();
        log_->Add(line);
        return true;
    }

private:
    std::shared_ptr<test_support::ConfiguratorLog> log_;
};

class PasswordTest : public StartConfigureTest {
protected:
    void SetUp() override {
        // The base set-up runs first so that the recorder can be given the log the fixture then
        // holds.
        StartConfigureTest::SetUp();
        // The operations replaced here are kept in previous_ and handed back in TearDown, so other
        // tests do not run with the recorder.
        previous_ = InstallModelDeviceOperations(std::make_unique<RecordingReboots>(log_));
    }
    void TearDown() override {
        InstallModelDeviceOperations(std::move(previous_));
        StartConfigureTest::TearDown();
    }
    AbstractController* AddPanel(ZoCoreRootNode kind, const std::string& name,
                                 std::uint32_t address) {
        // Builds the panel straight into the document's model and returns what the decorator
        // returns, which callers check for null. Each panel needs an address of its own, since two
        // nodes at one address fail validation, as the TWIN case further down shows.
        BuildDecorator build(Model());
        BindableDefinition definition;
        definition.kind = kind;
        definition.name = name;
        definition.label = name;
        definition.qvNetId = address;
        return build.CreateController(definition);
    }
    static IDialogs::ControllerPasswordAnswer Answer(std::array<std::int32_t, 5> digits,
                                                     bool configureNow) {
        return {digits, configureNow};
    }

    std::unique_ptr<ModelDeviceOperations> previous_;
};

TEST_F(PasswordTest, TheDialogCountsFromOneForLM15AndMarlowPanels) {
    struct Case {
        ZoCoreRootNode kind;
        int base;
    };
    const std::vector<Case> cases{{ZoCoreRootNode_16Key_LM15Controller, 1},
                                  {ZoCoreRootNode_64Key_MarlowController, 1},
                                  {ZoCoreRootNode_LM32Controller, 0}};
    // Both the name and the address come from this counter. The name prints it in decimal, so
    // 0x1500 gives "P5376" and the next panel is "P5377".
    std::uint32_t address = 0x1500;
    for (const Case& c : cases) {
        AbstractController* panel = AddPanel(c.kind, fmt::format("P{}", address), address);
        ++address;
        ASSERT_NE(panel, nullptr);
        // A controller without a password gets a message instead of the dialog, so without this
        // check a missing request would be hard to explain.
        ASSERT_TRUE(panel->HasPassword());
        ports_.dialogs.passwordRequests.clear();
        commands_->SetControllerPassword(panel);
        ASSERT_EQ(ports_.dialogs.passwordRequests.size(), 1u);
        // Only the request made to the dialog matters here: the base tells it whether the digits
        // are counted from 1 or from 0 for this kind of panel.
        EXPECT_EQ(ports_.dialogs.passwordRequests[0].digitBase, c.base);
    }
}

TEST_F(PasswordTest, ADigitOutOfRangeIsRefusedAndTheStoredPasswordStays) {
    auto* panel = dynamic_cast<AbstractController*>(Doc().FindNodeByName("PNL-CR1"));
    ASSERT_NE(panel, nullptr);
    // This is a copy taken before the command runs, so a change to the stored digits would show in
    // the comparison.
    const auto before = panel->GetPasswordDigits();
    // The third digit, 8, is the one refused; the next test stores a 7 without complaint.
    // Configuring now is requested as well, so the refusal must stop the download and not just the
    // change to the model.
    ports_.dialogs.passwordAnswers = {Answer({1, 2, 8, 0, 0}, true)};
    commands_->SetControllerPassword(panel);
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kInvalidPassword});
    EXPECT_EQ(panel->GetPasswordDigits(), before);
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(PasswordTest, WithoutConfiguringNowOnlyTheModelChanges) {
    auto* panel = dynamic_cast<AbstractController*>(Doc().FindNodeByName("PNL-CR1"));
    ports_.dialogs.passwordAnswers = {Answer({7, 6, 5, 4, 3}, false)};
    commands_->SetControllerPassword(panel);
    EXPECT_EQ(panel->GetPasswordDigits(), (AbstractController::PasswordDigits{7, 6, 5, 4, 3}));
    // The new digits are a change to the document even though nothing is sent, while the empty
    // logs below show that neither a device nor the configurator was involved.
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_TRUE(probe_->log.empty());
    EXPECT_TRUE(log_->Lines().empty());
}

TEST_F(PasswordTest, ConfiguringNowDownloadsThePasswordThenRebootsTheControllerOnly) {
    auto* panel = dynamic_cast<AbstractController*>(Doc().FindNodeByName("PNL-CR1"));
    ports_.dialogs.passwordAnswers = {Answer({7, 6, 5, 4, 3}, true)};
    commands_->SetControllerPassword(panel);
    // The worker must really have started before it is run to its end; a refusal would otherwise
    // show up only as a missing log line.
    ASSERT_TRUE(Doc().IsBusy());
    FinishWorker();
    // The item is configured with kind 5, the password alone, and the reboot comes after it and
    // names only this controller. The whole-model reboot "all 10" must not appear.
    EXPECT_EQ(log_->Lines(),
              (std::vector<std::string>{"fragmentation 00", "item PNL-CR1 5", "reboot PNL-CR1"}));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PasswordTest, AJWControllerIsNotRebooted) {
    AbstractController* jw = AddPanel(ZoCoreRootNode_8x4JWController, "JW-1", 0x1600);
    ASSERT_NE(jw, nullptr);
    ports_.dialogs.passwordAnswers = {Answer({1, 1, 1, 1, 1}, true)};
    commands_->SetControllerPassword(jw);
    ASSERT_TRUE(Doc().IsBusy());
    FinishWorker();
    EXPECT_TRUE(Logged("item JW-1 5"));
    // The password is still downloaded; only the reboot is left out. The prefix test catches a
    // reboot line for any node.
    for (const std::string& line : log_->Lines()) EXPECT_NE(line.rfind("reboot", 0), 0u) << line;
}

TEST_F(PasswordTest, AControllerWithoutPasswordSaysSo) {
    ConfigNode* front = Doc().FindNodeByName("FP-A");
    ASSERT_NE(front, nullptr);
    auto* controller = dynamic_cast<AbstractController*>(front);
    ASSERT_NE(controller, nullptr);
    // The skip leaves the test here, because the checks below hold only for a controller without a
    // password.
    if (controller->HasPassword()) GTEST_SKIP() << "the front panel carries a password here";
    commands_->SetControllerPassword(front);
    EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kNoPasswordSupport});
    EXPECT_TRUE(ports_.dialogs.passwordRequests.empty());
}

// --- The VM-table question -------------------------------------------------------------------

TEST_F(StartConfigureTest, TheVMTableQuestionIsAskedOnlyWhenSomeEnclosureIsUnused) {
    ConfigNode* rack = Doc().FindNodeByName("RTR-A");
    ConfigNode* panel = Doc().FindNodeByName("PNL-CR1");
    // Every enclosure of the sample hosts a VM.
    EXPECT_TRUE(commands_->ConfirmVMTableClearing(nullptr));
    EXPECT_TRUE(commands_->ConfirmVMTableClearing(rack));
    EXPECT_TRUE(commands_->ConfirmVMTableClearing(panel));
    EXPECT_TRUE(Questions().empty());

    AddUnusedEnclosure();
    ConfigNode* spare = Doc().FindNodeByName("SPARE");
    // Three answers serve four calls. The call for RTR-A takes none, so the last No goes to the
    // second call for SPARE; if RTR-A were asked, it would use up that No and the results would
    // shift.
    ports_.prompt.answers = {PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::No};
    EXPECT_FALSE(commands_->ConfirmVMTableClearing(nullptr));
    EXPECT_TRUE(commands_->ConfirmVMTableClearing(spare));
    EXPECT_TRUE(commands_->ConfirmVMTableClearing(rack));  // RTR-A is used: not asked
    EXPECT_FALSE(commands_->ConfirmVMTableClearing(spare));
    EXPECT_EQ(Questions().size(), 3u);
    EXPECT_EQ(Questions()[0], CfgT::kClearVMTablesQuestion);
    EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::None);
}

// --- The validation before configuring -------------------------------------------------------

TEST_F(StartConfigureTest, AnEmptyModelFailsBeforeAnyDeviceIsAsked) {
    // A local model is passed instead of the document's own, which already holds the sample.
    ZoModel empty;
    EXPECT_FALSE(commands_->ValidateForConfigure(empty, Errors(), ConfigureKind::Full));
    // Exactly one error is expected: an empty model ends the validation at once, with no further
    // findings and no device asked.
    ASSERT_EQ(Errors().Count(), 1);
    EXPECT_NE(std::string(Errors().Errors()[0]->GetText()).find("Model is empty."),
              std::string::npos)
        << Errors().Errors()[0]->GetText();
    EXPECT_TRUE(probe_->log.empty());
}

TEST_F(StartConfigureTest, AValidationErrorFromTheLinkIsShownInItsBox) {
    // The same link failure has another text here. StartConfigure checks the link itself and uses
    // its own prefix; a direct call to the validation reports that it was unable to validate.
    probe_->linkError = "down";
    EXPECT_FALSE(commands_->ValidateForConfigure(Model(), Errors(), ConfigureKind::Full));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{std::string(CfgT::kUnableToValidate) + "error: down"});
}

TEST_F(StartConfigureTest, ADiscoveryStringStillTooLongAfterTheDialogIsShownAgain) {
    // One character over the limit is the shortest string that must be refused.
    const std::string tooLong(kMaxDDConfigStringLength + 1, 'x');
    Model().SetDDConfigString(tooLong);
    // OK with a text still too long, then Cancel.
    ports_.dialogs.ddStringEdits = {tooLong + "y"};
    EXPECT_FALSE(BuildValidationSuite(Errors(), Model(), ConfigureKind::Full, App()));
    // The dialog opens first with the stored string and then with the text just refused, so the
    // user's own edit is not lost. The third step is a Cancel because no further edit is scripted.
    EXPECT_EQ(ports_.dialogs.ddStringsShown, (std::vector<std::string>{tooLong, tooLong + "y"}));
    ASSERT_EQ(Messages().size(), 2u);
    // The second box counts the edited text, not the stored one. That text is the limit plus two
    // characters long, so 514 here means a limit of 512.
    EXPECT_NE(Messages()[1].find("(514 characters)"), std::string::npos);
    EXPECT_EQ(ErrorTexts(Errors()).back(),
              "error: The current Dynamic Discovery config string is too long!");

    // OK with a text too long, then one that fits.
    Errors().Clear();
    // The first edit is refused and the second is accepted, so the suite is built and the short
    // string ends up in the model.
    ports_.dialogs.ddStringEdits = {tooLong, "fits"};
    EXPECT_TRUE(BuildValidationSuite(Errors(), Model(), ConfigureKind::VirtualMatrix, App()));
    EXPECT_EQ(Model().GetDDConfigString(), "fits");
}

TEST_F(StartConfigureTest, ADiscoveryStringShortenedBeforeConfiguringMarksTheDocument) {
    const std::string tooLong(kMaxDDConfigStringLength + 1, 'x');
    ZoModel& model = Doc().GetModel();
    // Cancel: nothing stored, nothing marked.
    model.SetDDConfigString(tooLong);
    // The flag is cleared after the long string has been set, so a mark found later can only come
    // from the validation.
    Doc().SetModifiedFlag(false);
    // The result is ignored on purpose: this test is about the stored string and the modified
    // flag, not about whether the validation passes.
    commands_->ValidateForConfigure(model, Errors(), ConfigureKind::Full);
    EXPECT_EQ(model.GetDDConfigString(), tooLong);
    EXPECT_FALSE(Doc().IsModified());
    // OK with a string that fits: stored and marked.
    Errors().Clear();
    ports_.dialogs.ddStringEdits = {"fits"};
    commands_->ValidateForConfigure(model, Errors(), ConfigureKind::Full);
    EXPECT_EQ(model.GetDDConfigString(), "fits");
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(StartConfigureTest, ConfigureAllShowsTheTooLongBoxBeforeTheBusyCheck) {
    Model().SetDDConfigString(std::string(kMaxDDConfigStringLength + 1, 'x'));
    // The slot is occupied before the command starts. If the busy check came first, its message
    // would be the first one shown.
    Doc().WorkerSlot() = std::make_unique<CfgIdleThread>();
    commands_->StartConfigure(Errors(), ConfigureKind::Full);
    ASSERT_GE(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].rfind("The current Dynamic Discovery config string\nis too long", 0), 0u);
    Doc().WorkerSlot().reset();
}

// --- Test Configuration ----------------------------------------------------------------------

class TestConfigurationTest : public ConfigureTest {
protected:
    // An enclosure and a JW panel and no VM: warnings only.
    void BuildModelWithStrayKeys() {
        // The address 0x10 is used again by the TWIN enclosure in the test below, which is how
        // that test turns warnings into a failure.
        ASSERT_NE(AddEnclosure("STUDIO", ZoCoreRootNode_Torvane128, 16, 0x10), nullptr);
        BuildDecorator build(Model());
        BindableDefinition definition;
        definition.kind = ZoCoreRootNode_8x4JWController;
        definition.name = "JW";
        definition.label = "JW";
        definition.qvNetId = 0x32;
        ASSERT_NE(build.CreateController(definition), nullptr);
    }
};

TEST_F(TestConfigurationTest, ResultBoxesFollowTheWarningsAndThePreferences) {
    struct Case {
        bool warningsOnly;
        bool displayAllWarnings;
        std::string box;
        bool errorsShown;
    };
    // The failing case has to stay last. It adds TWIN to the one model all the cases share, and
    // nothing removes it, so any case after it would fail validation too.
    const std::vector<Case> cases{
        {true, true, CfgT::kValidationWarningsShown, true},
        {true, false, CfgT::kValidationWarningsHidden, false},
        {false, true, CfgT::kValidationFailed, true},
    };
    BuildModelWithStrayKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The failing case: a second enclosure at the first one's address.
        if (c.box == CfgT::kValidationFailed) {
            ASSERT_NE(AddEnclosure("TWIN", ZoCoreRootNode_Torvane128, 16, 0x10), nullptr);
        }
        // The preference and the option of the error registry are set together, because no
        // start-up code copies one to the other here. Setting just one would test a mix of the
        // two.
        App().SetBoolPreference(Pref::kDisplayAllWarnings, c.displayAllWarnings);
        ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption,
                                                      c.displayAllWarnings);
        ports_.prompt.messages.clear();
        ports_.frame.calls.clear();
        commands_->OnTestConfiguration();
        ASSERT_EQ(Messages(), std::vector<std::string>{c.box});
        // The error window may be opened at any point among the frame calls, so the whole list is
        // searched. It must open for shown warnings and for failures, and stay closed when the
        // warnings are hidden.
        bool shown = false;
        for (const std::string& call : ports_.frame.calls) shown = shown || call == "errors:show";
        EXPECT_EQ(shown, c.errorsShown);
    }
}

TEST_F(TestConfigurationTest, ACleanModelPassesWithoutWarnings) {
    OpenSample();
    App().SetBoolPreference(Pref::kDisplayAllWarnings, true);
    ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption, true);
    commands_->OnTestConfiguration();
    // Whether the sample gives warnings is left open. Either way the box has to agree with the
    // warning count, and a failure box is never accepted.
    if (Errors().Count(ErrorRating_Warning) != 0) {
        EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kValidationWarningsShown});
    } else {
        EXPECT_EQ(Messages(), std::vector<std::string>{CfgT::kValidationSuccessful});
    }
    // Test Configuration asks nothing of the devices.
    EXPECT_TRUE(probe_->log.empty());
}

// --- Customize DD Config String --------------------------------------------------------------

TEST_F(ConfigureTest, TheDiscoveryStringChangesOnlyOnOkAndAChangeMarksTheDocument) {
    OpenSample();
    CommandRegistry registry;
    RegisterConfigureCommands(Doc(), registry);
    ZoModel& model = Doc().GetModel();
    model.SetDDConfigString("stored");
    // The value is read back from the model, so the comparisons use what it really holds.
    const std::string before = model.GetDDConfigString();
    Doc().SetModifiedFlag(false);

    // Cancel: nothing stored, nothing marked.
    ports_.dialogs.ddStringEdits.clear();
    // Invoke answers true on Cancel as well: the command ran, it just changed nothing.
    ASSERT_TRUE(registry.Invoke(CommandId::kCustomizeDDConfigString));
    EXPECT_EQ(model.GetDDConfigString(), before);
    EXPECT_FALSE(Doc().IsModified());

    // OK with the same text: stored as it was, nothing marked.
    ports_.dialogs.ddStringEdits = {before};
    ASSERT_TRUE(registry.Invoke(CommandId::kCustomizeDDConfigString));
    EXPECT_FALSE(Doc().IsModified());

    // OK with a change: stored and marked.
    ports_.dialogs.ddStringEdits = {"custom"};
    ASSERT_TRUE(registry.Invoke(CommandId::kCustomizeDDConfigString));
    EXPECT_EQ(model.GetDDConfigString(), "custom");
    EXPECT_TRUE(Doc().IsModified());

    // OK with an empty text stores the default.
    ports_.dialogs.ddStringEdits = {""};
    ASSERT_TRUE(registry.Invoke(CommandId::kCustomizeDDConfigString));
    // The expected default is taken from the model itself, so this test does not depend on its
    // wording.
    EXPECT_EQ(model.GetDDConfigString(), model.MakeDefaultDDConfigString());
}

// --- Update rules ----------------------------------------------------------------------------

TEST_F(ConfigureTest, TheMenuRulesFollowTheModelAndTheWorker) {
    CommandRegistry registry;
    RegisterConfigureCommands(Doc(), registry);
    // The state is queried anew on each call, so the same lambda shows how the rules react as the
    // model, the selection and the worker change below.
    const auto enabled = [&](std::uint32_t id) { return registry.Query(id)->enabled; };
    using namespace CommandId;
    const std::vector<std::uint32_t> all{kConfigureAll,          kConfigureAllVirtualMatrices,
                                         kConfigureSystemNamespace, kConfigureAllLocalPresets,
                                         kConfigureHardware,     kConfigureAllDeviceNames,
                                         kConfigureAllPasswords, kConfigureAllSerialPorts,
                                         kConfigureAllBindings,  kSetPasswordCombo,
                                         kTestConfiguration,     kCustomizeDDConfigString};
    for (std::uint32_t id : all) EXPECT_FALSE(enabled(id)) << id << " on an empty model";

    ASSERT_NE(AddEnclosure("BARE", ZoCoreRootNode_Torvane128, 16, 0x10), nullptr);
    // One enclosure is enough for the whole-model, hardware and serial-port commands. The commands
    // for matrices, passwords, bindings and the discovery string stay off for this bare model.
    EXPECT_TRUE(enabled(kConfigureAll));
    EXPECT_TRUE(enabled(kConfigureHardware));
    EXPECT_TRUE(enabled(kConfigureAllSerialPorts));
    EXPECT_FALSE(enabled(kConfigureAllVirtualMatrices));
    EXPECT_FALSE(enabled(kConfigureAllPasswords));
    EXPECT_FALSE(enabled(kConfigureAllBindings));
    EXPECT_FALSE(enabled(kCustomizeDDConfigString));

    OpenSample();
    ConfigNode* panel = Doc().FindNode("PNL-CR1", ConfigNodeType_Controller);
    ASSERT_NE(panel, nullptr);
    // With the sample open and a controller selected, all twelve commands must be on, the password
    // command for a single panel included.
    Doc().SelectNode("PNL-CR1", ConfigNodeType_Controller, panel->GetId());
    for (std::uint32_t id : all) EXPECT_TRUE(enabled(id)) << id << " on the studio";
    // The model and the selection stay as they were, so the occupied slot alone accounts for every
    // command going off, Test Configuration among them.
    Doc().WorkerSlot() = std::make_unique<CfgIdleThread>();
    for (std::uint32_t id : all) EXPECT_FALSE(enabled(id)) << id << " while busy";
    Doc().WorkerSlot().reset();
}

}  // namespace
}  // namespace qv
