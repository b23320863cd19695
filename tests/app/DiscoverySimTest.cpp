// "Discover System" and "Verify Configuration" end to end: the document's
// commands, its worker and the operation controller over the program's link
// stack to the simulated device network, with the device layer's discovery
// installed on short pauses.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "app/Automation.h"
#include "app/CommandRegistry.h"
#include "app/CompareCommands.h"
#include "app/CompareTexts.h"
#include "app/ConfigureRuns.h"
#include "app/ConfigureTestSupport.h"
#include "app/DiscoveryCommands.h"
#include "app/OperationTexts.h"
#include "devices/DeviceModelOperations.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvProgress.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

using test_support::ConfigureTest;

// The walk's pauses in these tests.
constexpr DiscoveryTiming kDiscoveryPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

// A rebooting device is silent for so long: over before it is pinged again.
constexpr std::chrono::milliseconds kShortReboot{1};

// The titles of the progress events the worker sent, in order, once each.
class TitleProgress : public QvProgress {
public:
    void SetTitle(const std::string& title) override {
        if (titles.empty() || titles.back() != title) titles.push_back(title);
    }
    std::vector<std::string> titles;
};

// The hints the document sent to its views.
class HintLog : public IDocumentListener {
public:
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        kinds.push_back(hint != nullptr ? static_cast<int>(hint->kind) : 0);
    }
    std::vector<int> kinds;
};

class DiscoverySimTest : public ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kDiscoveryPauses));
        // The document's stored link is UDP, the link the stack brought up.
        App().SetNumberPreference(Pref::kLastCommunicationLink, Pref::kLinkKindUDP,
                                  Pref::kUserPreferences);
        Restart();
        // The device questions go over the link.
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        ConfigureServices::Instance().SetPingTimeout(test::kSimAnswerWait);
        registry_ = std::make_unique<CommandRegistry>();
        discovery_ = RegisterDiscoveryCommands(Doc(), *registry_);
        compare_ = RegisterCompareCommands(Doc(), *registry_);
        Doc().AddListener(views_);
        ports_.frame.calls.clear();
    }
    void TearDown() override {
        Doc().RemoveListener(views_);
        discovery_.reset();
        compare_.reset();
        registry_.reset();
        ConfigureTest::TearDown();
        InstallModelDeviceOperations(std::move(previous_));
    }

    // Runs the command's worker to its end, as the main window does.
    void Discover() {
        ASSERT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
        ASSERT_TRUE(Doc().IsBusy()) << test::Texts(Errors());
        FinishWorker();
        ASSERT_FALSE(Doc().IsBusy());
    }
    std::vector<std::string> NamesOf(ConfigNodeType type) {
        NameList names;
        Model().GetNamesByType(type, names);
        std::vector<std::string> sorted(names.begin(), names.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    test::SimStack stack{test::Scenario("studio.sim")};
    std::unique_ptr<CommandRegistry> registry_;
    std::shared_ptr<DiscoveryCommands> discovery_;
    std::shared_ptr<CompareCommands> compare_;
    HintLog views_;

private:
    std::unique_ptr<ModelDeviceOperations> previous_;
};

TEST_F(DiscoverySimTest, DiscoverSystemFillsTheDocumentFromTheNetwork) {
    Doc().SetPathName((dir_ / "old.zcf").string(), false);
    ASSERT_FALSE(Doc().IsModified());
    Discover();

    // The studio's two frames, its VMs in service (the one tagged out of
    // service is not), its panels and accessories.
    EXPECT_EQ(NamesOf(ConfigNodeType_Enclosure), (std::vector<std::string>{"EDIT BAY", "MAIN RACK"}))
        << test::Texts(Errors());
    EXPECT_EQ(NamesOf(ConfigNodeType_VirtualMatrix), (std::vector<std::string>{"EDIT", "STUDIO A"}))
        << test::Texts(Errors());
    for (const std::uint32_t address : {0x001001u, 0x001002u, 0x002001u, 0x002002u, 0x003001u,
                                        0x004001u}) {
        EXPECT_NE(Model().FindNodeByAddress(address), nullptr) << std::hex << address;
    }
    const auto* rack = dynamic_cast<const Enclosure*>(Model().FindNodeByAddress(0x001001));
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(Model().GetStateFlag(), 1);

    // The document: modified, untitled, every view rebuilt once, and the end
    // said in the one message box.
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_EQ(std::count(views_.kinds.begin(), views_.kinds.end(),
                         static_cast<int>(ZoViewHintKind::Rebuild)),
              1);
    EXPECT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kDiscoveryComplete});
    EXPECT_EQ(sink_->Messages(),
              (std::vector<WorkerMessage>{WorkerMessage::DiscoverStarted, WorkerMessage::Finished}));
    EXPECT_GE(FrameCall("start:101:200"), 0);
    EXPECT_GE(FrameCall("stop:101"), 0);

    // The worker's progress went through the event queue: the walk over the
    // devices, then the VM walk and its grouping passes, ending full.
    TitleProgress progress;
    EXPECT_GT(progressQueue_.DrainInto(progress), 0u);
    const auto has = [&](const std::string& title) {
        return std::find(progress.titles.begin(), progress.titles.end(), title) !=
               progress.titles.end();
    };
    EXPECT_TRUE(has("Discovering Virtual Matrices...")) << ::testing::PrintToString(progress.titles);
    EXPECT_TRUE(has("Getting Virtual Matrix groupings...")) << ::testing::PrintToString(progress.titles);

    // A model that is not empty: both commands are disabled now.
    EXPECT_FALSE(registry_->Query(CommandId::kDiscoverSystem)->enabled);
    EXPECT_FALSE(registry_->Query(CommandId::kDiscoverHardwareOnly)->enabled);
}

TEST_F(DiscoverySimTest, HardwareOnlyLeavesTheVMsOut) {
    ASSERT_TRUE(registry_->Invoke(CommandId::kDiscoverHardwareOnly));
    FinishWorker();
    EXPECT_EQ(NamesOf(ConfigNodeType_Enclosure), (std::vector<std::string>{"EDIT BAY", "MAIN RACK"}));
    EXPECT_TRUE(NamesOf(ConfigNodeType_VirtualMatrix).empty());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(DiscoverySimTest, ASilentNetworkLeavesTheDocumentUnmodified) {
    // No device answers the broadcast.
    sim::SimFault silence;
    silence.domain = 0;
    silence.group = true;
    stack.network.Inject(silence);
    Discover();
    EXPECT_EQ(Model().GetNodeCount(), 0u);
    // An empty model stays unmodified, yet the views are rebuilt.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(std::count(views_.kinds.begin(), views_.kinds.end(),
                         static_cast<int>(ZoViewHintKind::Rebuild)),
              1);
    EXPECT_TRUE(registry_->Query(CommandId::kDiscoverSystem)->enabled);
}

// Reads of what the devices hold that get no answer (the main rack's first
// serial port's settings, a key's binding): each is told, and the discovery
// is incomplete, which the desktop says before the model is used and
// automation answers with false.
class DiscoveryReadsUnanswered : public DiscoverySimTest {
protected:
    void LeaveReadsUnanswered() {
        for (const auto& [code, nth] : {std::pair{kSerialPortRead, 1u}, {kBindingRead, 5u}}) {
            sim::SimFault drop;
            drop.domain = 1;
            drop.code = code;
            drop.nth = nth;
            stack.network.Inject(drop);
        }
    }
    static constexpr std::uint8_t kSerialPortRead = 25;
    static constexpr std::uint8_t kBindingRead = 1;
    static constexpr const char* kIncomplete =
        "The network discovery is incomplete: 2 read(s) of the devices failed";
};

TEST_F(DiscoveryReadsUnanswered, TheDesktopSaysTheModelIsIncompleteBeforeItIsUsed) {
    LeaveReadsUnanswered();
    Discover();
    const std::string texts = test::Texts(Errors());
    EXPECT_NE(texts.find("Failed to acquire Settings for SerialPort #1"), std::string::npos)
        << texts;
    EXPECT_NE(texts.find("Unable to discover button"), std::string::npos) << texts;
    EXPECT_NE(texts.find(kIncomplete), std::string::npos) << texts;
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front(), OperationText::kDiscoveredModelIncomplete);
}

TEST_F(DiscoveryReadsUnanswered, AutomationAnswersFalse) {
    DocumentAutomation automation(Doc());
    LeaveReadsUnanswered();
    EXPECT_FALSE(automation.GetAutoConfig().DiscoverSystem());
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_NE(test::Texts(Errors()).find(kIncomplete), std::string::npos) << test::Texts(Errors());
}

TEST_F(DiscoverySimTest, AutomationWaitsForAWholeDiscoveryAndAnswersTrue) {
    DocumentAutomation automation(Doc());
    EXPECT_TRUE(automation.GetAutoConfig().DiscoverSystem()) << test::Texts(Errors());

    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_EQ(NamesOf(ConfigNodeType_Enclosure), (std::vector<std::string>{"EDIT BAY", "MAIN RACK"}));
    EXPECT_TRUE(Doc().IsModified());
}

// A second instance holds the port where the devices answer: a discovery
// and a Verify say which port, that another program holds it and what to do,
// never that nothing answered.
TEST_F(DiscoverySimTest, ADevicePortAnotherProgramHoldsIsToldNeverNoResponse) {
    // A system to verify, found while the port was free (without its VMs:
    // the simulated ones carry no signals, which the validation refuses).
    Discover();
    ASSERT_GT(Model().GetNodeCount(), 0u);
    NodeList vms;
    Model().GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* vm : vms) ASSERT_NE(Model().RemoveNode(*vm), nullptr);
    UniqueFd holder(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(holder);
    const sockaddr_in any = Ipv4Endpoint{INADDR_ANY, 0}.ToSockaddr();
    ASSERT_EQ(::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    const std::uint16_t port = Ipv4Endpoint::OfSocket(holder.Get()).value_or(Ipv4Endpoint{}).port;
    ASSERT_TRUE(QvNetQuery::CloseLink());
    CommunicationSettings settings = stack.link.GetConfiguredSettings();
    settings.SetLocalPort(port);
    stack.link.SetCommunicationSettings(settings);
    const std::string held = "UDP port " + std::to_string(port) +
                             " of this computer, where the devices answer, is held by another "
                             "program (another QvTessaly, perhaps): close that program, then try "
                             "again.";
    const auto said = [&] {
        std::string all;
        for (const std::string& text : ErrorTexts(Errors())) all += text + "\n";
        for (const std::string& text : Messages()) all += text + "\n";
        return all;
    };
    const auto run = [&](std::uint32_t command) {
        sink_ = std::make_unique<test_support::RecordingSink>();
        ConfigureServices::Instance().SetWorkerSink(sink_.get());
        Errors().Clear();
        ports_.prompt.messages.clear();
        ports_.prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
        (void)registry_->Invoke(command);
        if (Doc().IsBusy()) FinishWorker();
        ASSERT_FALSE(Doc().IsBusy());
        EXPECT_NE(said().find(held), std::string::npos) << said();
        EXPECT_EQ(said().find("No response to network discovery"), std::string::npos) << said();
    };
    {
        SCOPED_TRACE("verify");
        run(CommandId::kVerifyConfiguration);
    }
    Model().Clear();
    {
        SCOPED_TRACE("discover");
        run(CommandId::kDiscoverSystem);
        EXPECT_EQ(Model().GetNodeCount(), 0u);
    }
}

TEST_F(DiscoverySimTest, AVerifyAfterAConfigureReportsIdentical) {
    // The system as discovered, configured back without its VMs (the
    // simulated ones carry no signals, which the validation refuses): the
    // frames' VM tables are cleared (after asking), so the verification's
    // discovery finds the same system.
    Discover();
    NodeList vms;
    Model().GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    ASSERT_EQ(vms.size(), 2u);
    for (const ConfigNode* vm : vms) ASSERT_NE(Model().RemoveNode(*vm), nullptr);
    Errors().Clear();
    ASSERT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());
    // Configure All with the device layer's own configurator; its reboot at
    // the end finds the devices back at once.
    for (const sim::SimNode& node : stack.scenario.nodes) {
        stack.network.Edit(node.address, [](sim::SimNode& n) { n.rebootSilence = kShortReboot; });
    }
    InstallConfigureDecorator();
    sink_ = std::make_unique<test_support::RecordingSink>();
    ConfigureServices::Instance().SetWorkerSink(sink_.get());
    ports_.prompt.messages.clear();
    ports_.prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    commands_->OnConfigure(ConfigureKind::Full);
    ASSERT_TRUE(Doc().IsBusy()) << ::testing::PrintToString(Messages()) << test::Texts(Errors());
    FinishWorker();
    ASSERT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kConfigurationComplete})
        << test::Texts(Errors());

    sink_ = std::make_unique<test_support::RecordingSink>();
    ConfigureServices::Instance().SetWorkerSink(sink_.get());
    ports_.prompt.messages.clear();
    ports_.prompt.questions.clear();
    ports_.frame.calls.clear();
    EXPECT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
    ASSERT_TRUE(Doc().IsBusy()) << ::testing::PrintToString(Messages()) << test::Texts(Errors());
    EXPECT_GE(FrameCall("start:104:200"), 0);
    FinishWorker();
    EXPECT_EQ(Questions(), std::vector<std::string>{}) << test::Texts(Errors());
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Verification Result: Identical\n") +
                                                   CompareText::kExactMatch})
        << test::Texts(Errors());
    EXPECT_EQ(Doc().GetComparisonModel(), nullptr);
    EXPECT_FALSE(Doc().IsBusy());
}

}  // namespace
}  // namespace qv
