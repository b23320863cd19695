// The checks before a configuration and Configure All against the simulated
// device network over UDP, through the program's query layer.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigureTestSupport.h"
#include "app/ConfigureTexts.h"
#include "app/DeviceChecks.h"
#include "app/OperationTexts.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvProgress.h"
#include "model/Quillet.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

using test_support::ConfigureTest;
using test_support::ConfiguratorLog;

// The model and the simulated network meet through these ids: BuildSystem gives them to the
// enclosures and the desk, and the tests use the rack and Quillet ids again to edit or read the
// matching simulated node.
constexpr std::uint32_t kRack = 0x1010;
constexpr std::uint32_t kQuillet = 0x1030;
constexpr std::uint32_t kHalvex = 0x1040;
constexpr std::uint32_t kDesk = 0x2001;

// Configures every enclosure's name, the way the device layer does for a
// full configuration, and records the kinds it was asked for.
class NameWriter : public IModelConfigurator {
public:
    // The model is held by reference and must outlive this object. The log is shared, so its lines
    // can still be read once the configurator is gone.
    NameWriter(ZoModel& model, std::shared_ptr<ConfiguratorLog> log)
        : model_(model), log_(std::move(log)) {}
    void SetFragmentationOptions(bool, bool) override {}
    void Configure(ExceptionAccumulator& errors, QvProgress& progress,
                   ConfigureKind kind) override {
        // Logged before the kind is tested, so a pass that writes nothing still leaves its line.
        log_->Add("all " + std::to_string(static_cast<int>(kind)));
        if (kind != ConfigureKind::Full) return;
        NodeList enclosures;
        model_.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
        for (ConfigNode* node : enclosures) node->Configure(errors, progress);
    }
    void ConfigureItem(ExceptionAccumulator&, QvProgress&, ConfigNode*, ConfigureKind) override {}

private:
    ZoModel& model_;
    std::shared_ptr<ConfiguratorLog> log_;
};

// Each test gets a new fixture and with it a new simulated network, so device edits never carry
// over to the next test.
class ConfigureSimTest : public ConfigureTest {
protected:
    // The base set-up runs first, so the probe and timeout set below have the last word. If the
    // connection fails, the assertion ends the set-up and the test body does not run.
    void SetUp() override {
        ConfigureTest::SetUp();
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        // The device questions go over the link.
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        ConfigureServices::Instance().SetPingTimeout(test::kSimAnswerWait);
    }
    // Fills rack and quillet, which stay null until then, so a test calls this before using either
    // pointer.
    void BuildSystem() {
        rack = AddEnclosure("RACK A", ZoCoreRootNode_Saberin, 4, kRack, {0x0a01, 0x0a05});
        // The cast gives null both when no enclosure was created and when it is not a Quillet; the
        // assertion below catches either case.
        quillet = dynamic_cast<Quillet*>(AddEnclosure("QUILL A", ZoCoreRootNode_4WR, 16, kQuillet));
        ASSERT_NE(rack, nullptr);
        ASSERT_NE(quillet, nullptr);
        ASSERT_NE(AddEnclosure("HALV A", ZoCoreRootNode_Halvex12x8, 5, kHalvex), nullptr);
        BuildDecorator build(Model());
        BindableDefinition desk;
        desk.kind = ZoCoreRootNode_LM32Controller;
        desk.name = "DESK";
        desk.label = "desk";
        desk.qvNetId = kDesk;
        ASSERT_NE(build.CreateController(desk), nullptr);
    }
    // Replaces the whole board table rather than merging into it. Entries count from zero while
    // messages count slots from one, so index 2 is reported as slot #3.
    void SetRackBoards(const sim::Values& table) {
        stack.network.Edit(kRack, [&](sim::SimNode& node) { node.store.boards[{0, 0}] = table; });
    }

    test::SimStack stack{test::Scenario("configure-checks.sim")};
    ExceptionAccumulator errors;
    Enclosure* rack = nullptr;
    Quillet* quillet = nullptr;
};

TEST_F(ConfigureSimTest, TheSystemAnswersTheChecks) {
    BuildSystem();
    stack.network.Edit(kQuillet, [](sim::SimNode& node) { node.store.aspiFactor = 4; });
    DeviceChecks checks(ConfigureServices::Instance().GetDeviceProbe(), test::kSimAnswerWait);
    EXPECT_TRUE(checks.CheckSystemDevices(errors, Model())) << test::Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << test::Texts(errors);
    // The Quillet took the factor its device runs.
    EXPECT_EQ(quillet->GetASPIConversionFactor(), 4);
}

TEST_F(ConfigureSimTest, ABoardTableCountOfFortyNeverReadsPastTheAnswer) {
    BuildSystem();
    // The device claims 40 entries; one answer holds fewer, and only the ids
    // that arrived are judged.
    sim::Values table(40, 0);
    table[0] = 0x0a01;
    table[1] = 0x0a05;
    // This id fails the rack when it is judged, as the next test shows. Here it sits at index 36,
    // beyond what one answer carries, so a passing check proves that the claimed count of 40 was
    // not trusted.
    table[36] = 0x0999;
    SetRackBoards(table);
    std::vector<std::uint16_t> received;
    {
        QvNetQuery query;
        ASSERT_TRUE(query.GetIOBoardInfo(errors, kRack, 0, received));
    }
    // An upper bound, not an exact size, because a shorter answer is valid too.
    EXPECT_LE(received.size(), kMRSPIBoardTableSize);
    DeviceChecks checks(ConfigureServices::Instance().GetDeviceProbe(), test::kSimAnswerWait);
    EXPECT_TRUE(checks.CheckMRSPI(errors, *rack)) << test::Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << test::Texts(errors);
}

TEST_F(ConfigureSimTest, ABoardTheDatabaseDoesNotKnowFailsTheRack) {
    BuildSystem();
    // The zero in the second entry must raise no error: the whole text is compared below, and it
    // names only 0x0999 at index 2, slot #3.
    SetRackBoards({0x0a01, 0, 0x0999});
    DeviceChecks checks(ConfigureServices::Instance().GetDeviceProbe(), test::kSimAnswerWait);
    EXPECT_FALSE(checks.CheckSystemDevices(errors, Model()));
    EXPECT_EQ(test::Texts(errors),
              "error: Enclosure 'RACK A' on the network reported BoardID of 0x000999 in slot #3, "
              "which cannot be found in the INI... unable to verify Max MRSPI\n");
}

TEST_F(ConfigureSimTest, AQuilletRefusesAFactorItCannotRun) {
    BuildSystem();
    // The factors 4 and 8 pass in the other tests; 6 is refused and appears in the message as six
    // hex digits, 0x000006.
    stack.network.Edit(kQuillet, [](sim::SimNode& node) { node.store.aspiFactor = 6; });
    DeviceChecks checks(ConfigureServices::Instance().GetDeviceProbe(), test::kSimAnswerWait);
    EXPECT_FALSE(checks.CheckAllASPI(errors, Model()));
    EXPECT_EQ(test::Texts(errors),
              "error: Quillet 'QUILL A' on the network reported an ASPI of 0x000006, which is not "
              "compatible with the configuration file.\n");
}

TEST_F(ConfigureSimTest, ConfigureAllReachesTheDevicesAndEndsComplete) {
    BuildSystem();
    stack.network.Edit(kQuillet, [](sim::SimNode& node) { node.store.aspiFactor = 8; });
    // Must be in place before OnConfigure, which would otherwise not use the NameWriter whose log
    // and writes are checked below.
    ConfigureServices::Instance().SetConfiguratorFactory(
        [this](ZoDocument& document) { return std::make_unique<NameWriter>(document.GetModel(), log_); });
    // No VM uses the enclosures: their tables are cleared, after asking.
    ports_.prompt.answers = {PromptAnswer::Yes};
    commands_->OnConfigure(ConfigureKind::Full);
    // Busy means the command got past its checks and prompt and started work. If it did not, the
    // first message and the errors are printed to tell why.
    ASSERT_TRUE(Doc().IsBusy()) << (Messages().empty() ? "" : Messages().front()) << "\n"
                                << test::Texts(Errors());
    // The results below are complete only after the worker has ended.
    FinishWorker();
    // The validation's warnings (a model without VMs) stay unlisted while
    // "DisplayAllWarnings" is off.
    EXPECT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kConfigurationComplete});
    // The numbers are ConfigureKind values in call order: one Full request leads to three
    // Configure calls.
    EXPECT_EQ(log_->Lines(), (std::vector<std::string>{"all 0", "all 1", "all 10"}));
    // Read from the simulated nodes, not the model, so the names must have crossed the link.
    EXPECT_EQ(stack.network.Node(kRack).name, "RACK A");
    EXPECT_EQ(stack.network.Node(kQuillet).name, "QUILL A");
}

TEST_F(ConfigureSimTest, ConfigureAllWithoutLinkSaysSo) {
    BuildSystem();
    ASSERT_TRUE(QvNetQuery::CloseLink());
    QvNetQuery::ResetForTests();
    commands_->OnConfigure(ConfigureKind::Hardware);
    ASSERT_EQ(Messages().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(Messages()[0].rfind(ConfigureText::kLinkErrorPrefix, 0), 0u) << Messages()[0];
    // No work was started, so there is no worker to finish here.
    EXPECT_FALSE(Doc().IsBusy());
}

}  // namespace
}  // namespace qv
