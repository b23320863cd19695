// A network configured before with one design, then configured with
// another: after the second configuration reports success the devices hold
// what the second file holds, nothing of the first, and Verify Configuration
// says so; every enclosure keeps the stamp of the second run, its time to the
// millisecond. Each way in to a full configuration runs the same steps:
// the document's "Configure All", the command-line configure run and the
// automation's Configure, against the simulated network of the sample's
// devices.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/Automation.h"
#include "app/BatchRuns.h"
#include "app/CommandRegistry.h"
#include "app/CompareCommands.h"
#include "app/ConfigureRuns.h"
#include "app/ConfigureTestSupport.h"
#include "app/LastConfigurationCommands.h"
#include "app/OperationTexts.h"
#include "app/SampleRunSupport.h"
#include "devices/DeviceModelOperations.h"
#include "devices/requests/DeviceNamespace.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/TimeStamp.h"
#include "model/ConfigNode.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::ConfigureTest;

constexpr DiscoveryTiming kReconfigurePauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};
// A rebooting device is silent for so long: over before it is pinged again.
constexpr std::chrono::milliseconds kShortReboot{1};

constexpr std::uint32_t kRouterA = 0x001001;
constexpr std::uint32_t kRouterB = 0x001002;

TimeStamp ConfigurationTime() { return TimeStamp(2026, 3, 4, 5, 6, 7, 89); }
constexpr const char* kConfigurationTimeText = "03/04/2026  05:06:07.089";

enum class Way { ConfigureAllCommand, BatchConfigureRun, AutomationConfigure };

struct WayRow {
    const char* name;
    Way way;
};

void PrintTo(const WayRow& row, std::ostream* out) { *out << row.name; }

class ConfigureOverAnEarlierDesign : public ConfigureTest,
                                     public ::testing::WithParamInterface<WayRow> {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kReconfigurePauses));
        previousClock_ = QvNetConfigurator::InstallClock(&ConfigurationTime);
        // The document's stored link is UDP, the link the stack brought up.
        App().SetNumberPreference(Pref::kLastCommunicationLink, Pref::kLinkKindUDP,
                                  Pref::kUserPreferences);
        for (const sim::SimNode& node : stack.scenario.nodes) {
            stack.network.Edit(node.address,
                               [](sim::SimNode& n) { n.rebootSilence = kShortReboot; });
        }
        NewDocument();
    }
    void TearDown() override {
        registry_.reset();
        ConfigureTest::TearDown();
        QvNetConfigurator::InstallClock(previousClock_);
        InstallModelDeviceOperations(std::move(previous_));
    }

    // An empty document with every command of the desktop's menus, the device
    // layer's own configurator and the device questions over the link.
    void NewDocument() {
        registry_.reset();
        Restart();
        InstallConfigureDecorator();
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        ConfigureServices::Instance().SetPingTimeout(test::kSimAnswerWait);
        registry_ = std::make_unique<CommandRegistry>();
        Doc().RegisterCommands(*registry_);
    }
    std::string Copied(const fs::path& from) {
        const fs::path to = dir_ / from.filename();
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to.string();
    }

    // A full configuration of the file through the way in; it reports success.
    void ConfigureThrough(Way way, const std::string& file) {
        NewDocument();
        switch (way) {
            case Way::ConfigureAllCommand: {
                ASSERT_TRUE(Doc().OpenFile(file)) << test::Texts(Errors());
                ports_.prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
                ASSERT_TRUE(registry_->Invoke(CommandId::kConfigureAll));
                ASSERT_TRUE(Doc().IsBusy())
                    << ::testing::PrintToString(Messages()) << test::Texts(Errors());
                FinishWorker();
                EXPECT_EQ(Messages(),
                          std::vector<std::string>{OperationText::kConfigurationComplete})
                    << test::Texts(Errors());
                break;
            }
            case Way::BatchConfigureRun: {
                {
                    BatchStartupHost host(App());
                    const StartupResult result = Start({"-config", file.c_str()}, host);
                    EXPECT_EQ(result.outcome, StartupResult::Outcome::Quit);
                    EXPECT_EQ(result.exitCode, 0) << ports_.diagnostics.str();
                }
                // The run is a process of its own: its document has gone,
                // and the desktop's document that goes on is interactive, over
                // the hardware database the run loaded anew.
                App().SetUnattended(false);
                NewDocument();
                break;
            }
            case Way::AutomationConfigure: {
                AutoConfig automation;
                automation.SetDocument(&Doc());
                EXPECT_TRUE(automation.Configure(file)) << test::Texts(Errors());
                break;
            }
        }
        EXPECT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());
    }

    // The (VM, preset less one) of every local preset the device holds.
    std::set<sim::Pair> Presets(std::uint32_t address) const {
        std::set<sim::Pair> keys;
        for (const auto& [key, pairs] : stack.network.Node(address).store.presets) keys.insert(key);
        return keys;
    }
    std::set<std::uint16_t> VMs(std::uint32_t address) const {
        std::set<std::uint16_t> vms;
        for (const auto& [vm, record] : stack.network.Node(address).store.vmAttributes) {
            vms.insert(vm);
        }
        return vms;
    }
    std::string StampedTime(std::uint32_t address) const {
        const auto& names = stack.network.Node(address).store.names;
        const auto found =
            names.find({DeviceNamespaceTable_ApplicationDetails, ApplicationDetailsEntry_Time, 0});
        return found == names.end() ? std::string("(none)") : found->second;
    }

    test::SimStack stack{test::Scenario("sample-studio-torvane.sim")};
    std::unique_ptr<CommandRegistry> registry_;

private:
    std::unique_ptr<ModelDeviceOperations> previous_;
    QvNetConfigurator::LocalClock previousClock_;
};

TEST_P(ConfigureOverAnEarlierDesign, LeavesOnlyTheNewDesignInTheDevicesAndVerifySaysSo) {
    const std::string sample = Copied(test_support::kSampleFolder / "studio-torvane.zcf");
    const std::string design = Copied(fs::path(QV_TEST_DATA_DIR) / "app" / "studio-one-preset.zcf");

    // The sample: three VMs, and presets 1 to 3 of the program bus and the
    // intercom's preset 1.
    ASSERT_NO_FATAL_FAILURE(ConfigureThrough(GetParam().way, sample));
    EXPECT_EQ(Presets(kRouterA), (std::set<sim::Pair>{{1, 0}, {1, 1}, {1, 2}, {3, 0}}));
    EXPECT_EQ(VMs(kRouterA), (std::set<std::uint16_t>{1, 2, 3}));

    // The new design: the program bus alone, with its first preset alone.
    ASSERT_NO_FATAL_FAILURE(ConfigureThrough(GetParam().way, design));
    for (const std::uint32_t router : {kRouterA, kRouterB}) {
        SCOPED_TRACE(router);
        EXPECT_EQ(VMs(router), std::set<std::uint16_t>{1});
        EXPECT_EQ(Presets(router), (std::set<sim::Pair>{{1, 0}}));
        EXPECT_EQ(StampedTime(router), kConfigurationTimeText);
    }

    // Verify Configuration with the design open: the devices hold it.
    if (GetParam().way == Way::BatchConfigureRun) {
        ASSERT_TRUE(Doc().OpenFile(design)) << test::Texts(Errors());
    }
    Errors().Clear();
    ports_.prompt.messages.clear();
    ports_.prompt.questions.clear();
    ports_.prompt.answers = {PromptAnswer::No};
    sink_ = std::make_unique<test_support::RecordingSink>();
    ConfigureServices::Instance().SetWorkerSink(sink_.get());
    ASSERT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
    ASSERT_TRUE(Doc().IsBusy()) << ::testing::PrintToString(Messages()) << test::Texts(Errors());
    FinishWorker();
    EXPECT_EQ(Questions(), std::vector<std::string>{}) << test::Texts(Errors());
    EXPECT_EQ(Messages(), std::vector<std::string>{sample_runs::ExactMatch(
                              "VM flags, controller serial numbers, panel passwords")})
        << test::Texts(Errors());
    EXPECT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());

    // The enclosure's record of this configuration, as the box shows it.
    ConfigNode* router = Doc().FindNodeByName("RTR-A");
    ASSERT_NE(router, nullptr);
    Doc().SelectNode("RTR-A", router->GetNodeType(), router->GetId());
    ports_.prompt.messages.clear();
    ASSERT_TRUE(registry_->Invoke(CommandId::kGetLastConfigurationInformation));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Last Configuration Details for: RTR-A\n"
                                       "     Configured With: QvTessaly v2.12.3, " +
                                       App().GetHardwareDatabaseVersion() +
                                       "\n"
                                       "     Configuration File: studio-one-preset.zcf\n"
                                       "     Configured On: 03/04/2026  05:06:07.089\n"});
}

INSTANTIATE_TEST_SUITE_P(WaysIn, ConfigureOverAnEarlierDesign,
                         ::testing::Values(WayRow{"ConfigureAllCommand", Way::ConfigureAllCommand},
                                           WayRow{"BatchConfigureRun", Way::BatchConfigureRun},
                                           WayRow{"AutomationConfigure", Way::AutomationConfigure}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
