// Discovering a system from the simulated network: the walk's broadcast and
// direct queries, default names, the kinds every answer declares, the VM walk
// and the model's discovery with its binding of controllers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/DeviceModelOperations.h"
#include "devices/NetworkNodeOperations.h"
#include "devices/discovery/ModelDiscovery.h"
#include "devices/discovery/NodeEnumerator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/QvProgress.h"
#include "model/AbstractAccessory.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/RootNode.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "modelaccess/ZoModel.h"
#include "net/sim/SimScenario.h"
#include "sim/EnclosureModelSupport.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// The walk's pause in these tests.
constexpr DiscoveryTiming kShortPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};
// Direct queries of a silent node wait this long for each answer.
constexpr std::chrono::milliseconds kSilentWait{300};

// Every progress call as one line.
class RecordingProgress : public QvProgress {
public:
    void SetTitle(const std::string& title) override { lines.push_back("title " + title); }
    void ClearProgress() override { lines.push_back("clear"); }
    void SetRange(std::int32_t units) override { lines.push_back("range " + N(units)); }
    void SendTick() override { lines.push_back("tick"); }
    void UpdatePercent(std::int32_t value) override { lines.push_back("percent " + N(value)); }
    std::vector<std::string> lines;

private:
    static std::string N(std::int32_t n) { return std::to_string(n); }
};

std::string Kind(const ConfigNode& node) {
    const auto* root = dynamic_cast<const RootNode*>(&node);
    return root != nullptr ? std::to_string(root->GetRootNodeType()) : "?";
}

// A node as "name kind product-type version".
std::string Describe(const ConfigNode& node) {
    const auto* root = dynamic_cast<const RootNode*>(&node);
    if (root == nullptr) return node.GetName();
    return node.GetName() + " " + Kind(node) + " " + std::to_string(root->GetProductType()) + " " +
           root->GetVersionText();
}

std::vector<std::string> Describe(const NodeList& nodes) {
    std::vector<std::string> lines;
    for (const ConfigNode* node : nodes) lines.push_back(Describe(*node));
    return lines;
}

std::size_t Count(const ExceptionAccumulator& errors, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(errors.Errors().begin(), errors.Errors().end(), [&](const auto& e) {
            return std::string(e->GetText()).find(text) != std::string::npos;
        }));
}

// The direct device-information requests each address received.
std::map<std::uint32_t, int> DirectQueries(const sim::SimNetwork& network) {
    std::map<std::uint32_t, int> queries;
    for (const sim::SimLogEntry& e : network.Log()) {
        if (e.request.domain == 0 && !e.request.IsGroupRequest() && e.request.requestCode == 0) {
            ++queries[e.request.destination];
        }
    }
    return queries;
}

class DiscoveryWalk : public NetworkDiscoveryTest {
protected:
    // A stack over UDP to the scenario.
    std::unique_ptr<SimStack> Network(const std::string& text,
                                      std::chrono::milliseconds response = kSimAnswerWait) {
        auto stack = std::make_unique<SimStack>(sim::ParseScenario(text), response);
        EXPECT_TRUE(stack->Connect(Transport::Udp));
        return stack;
    }

    // The devices walk alone: what the builder built, in list order.
    std::vector<std::string> Walk(bool& found, RecordingProgress& progress) {
        BuiltNodeList built;
        ZoCoreBuilder builder(built, errors, false);
        NodeEnumerator enumerator(errors, kShortPauses);
        found = enumerator.DiscoverNodes(builder, progress);
        return Describe(built.Nodes());
    }

    ExceptionAccumulator errors;

};

TEST_F(DiscoveryWalk, NoAnswerToTheBroadcastDeclaresNothing) {
    auto stack = Network(
        "device torvane-256 0x001001\n"
        "fault drop domain 0 group\n");
    bool found = true;
    RecordingProgress progress;
    EXPECT_TRUE(Walk(found, progress).empty());
    EXPECT_FALSE(found);
    EXPECT_TRUE(DirectQueries(stack->network).empty());
    // Only the two ticks of the broadcast and the start of the bar.
    EXPECT_EQ(progress.lines,
              (std::vector<std::string>{"range 2", "tick", "tick", "percent 10"}));

    // Both model discoveries say so and leave the model empty.
    for (const bool full : {true, false}) {
        ZoModel model;
        ExceptionAccumulator modelErrors;
        const bool answer = full ? DiscoverModel(model, progress, modelErrors, kShortPauses)
                                 : DiscoverModelNetwork(model, progress, modelErrors, kShortPauses);
        EXPECT_FALSE(answer);
        EXPECT_TRUE(model.IsEmpty());
        EXPECT_EQ(Count(modelErrors, "No response to network discovery"), 1u) << Texts(modelErrors);
    }
}

TEST_F(DiscoveryWalk, ShortDeviceInformationIsNotTakenForADevice) {
    // Records cut before the end of the name: to the broadcast, nobody is
    // listed; to a direct query, the device answered but nothing is declared.
    for (const char* form : {"group", "unicast"}) {
        SCOPED_TRACE(form);
        auto stack = Network(std::string("device power-supply 0x004001 name \"PSU 1\"\n"
                                         "fault short domain 0 keep 20 ") +
                             form + "\n");
        bool found = false;
        RecordingProgress progress;
        EXPECT_TRUE(Walk(found, progress).empty());
        EXPECT_EQ(found, std::string(form) == "unicast");
        EXPECT_EQ(DirectQueries(stack->network).size(), found ? 1u : 0u);
    }
}

TEST_F(DiscoveryWalk, AnEnclosureAnswerWithoutTheWordsItsKindNeedsIsRefused) {
    // Direct answers cut to the 36-byte record, or to the input and output
    // counts: a kind taken from the counts (Torvane, Halvex) needs 40 bytes,
    // one taken from the variant (Saberin, RTV) 42; other models need none.
    struct Case {
        int keep;
        std::vector<std::string> declared;
        std::vector<std::string> refused;
    };
    const std::vector<Case> cases{
        {36, {"QL 12 1 1.0.0"}, {"0x001001", "0x001002", "0x001003", "0x001004"}},
        {40, {"TV 2 1 1.0.0", "HX 7 2 1.0.0", "QL 12 1 1.0.0"}, {"0x001003", "0x001004"}},
        {42,
         {"TV 2 1 1.0.0", "HX 7 2 1.0.0", "SB 14 1 1.0.0", "RT 16 1 1.0.0", "QL 12 1 1.0.0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        errors.Clear();
        auto stack = Network(
            "device torvane-128 0x001001 name \"TV\"\n"
            "device halvex-sd-8x4 0x001002 name \"HX\"\n"
            "device saberin-2ru 0x001003 name \"SB\"\n"
            "device torvane-rtv-16 0x001004 name \"RT\"\n"
            "device quillet 0x001005 name \"QL\"\n"
            "fault short domain 0 keep " +
            std::to_string(c.keep) + " unicast\n");
        bool found = false;
        RecordingProgress progress;
        EXPECT_EQ(Walk(found, progress), c.declared);
        EXPECT_TRUE(found);
        std::vector<std::string> refused;
        for (const auto& e : errors.Errors()) {
            const std::string text = e->GetText();
            const std::string before =
                "Unexpected answer to the device information request from device ";
            const std::size_t at = text.find(before);
            if (at == std::string::npos) continue;
            EXPECT_EQ(e->GetRating(), ErrorRating_Warning);
            EXPECT_EQ(text.find("; the device is not declared", at), at + before.size() + 8) << text;
            refused.push_back(text.substr(at + before.size(), 8));
        }
        EXPECT_EQ(refused, c.refused) << Texts(errors);
    }
}

class DiscoveryWalkAddressed : public DiscoveryWalk,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(DiscoveryWalkAddressed, RepeatedAnswersAreListedOnceAndQueriedOnce) {
    // Broadcast answers come to the group or to the PC, each twice.
    auto stack = Network(std::string("broadcast-answer ") + GetParam() +
                         "\n"
                         "device power-supply 0x004002 name \"PSU 2\" firmware 1.2.3\n"
                         "device torvane-128  0x001001 name \"MAIN\" firmware 3.1.4\n"
                         "device power-supply 0x004001 name \"PSU 1\"\n"
                         "fault duplicate domain 0 group\n");
    // The broadcast's window takes all six answers, copies included, however
    // slowly the machine lets the network give them: a copy that came after
    // the window would be a late answer, and the walk would rightly ask again.
    stack->HoldTheTakerUntilTheAnswersAreIn(false, 6);
    bool found = false;
    RecordingProgress progress;
    // Declared in ascending address order, each once.
    EXPECT_EQ(Walk(found, progress),
              (std::vector<std::string>{"MAIN 2 1 3.1.4", "PSU 1 18 1 1.0.0", "PSU 2 18 1 1.2.3"}));
    EXPECT_TRUE(found);
    EXPECT_EQ(DirectQueries(stack->network),
              (std::map<std::uint32_t, int>{{0x001001, 1}, {0x004001, 1}, {0x004002, 1}}));
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    // 90 / 3 per node from 10.
    EXPECT_EQ(progress.lines, (std::vector<std::string>{
                                  "range 2",
                                  "tick",
                                  "tick",
                                  "range 100",
                                  "title 3 node(s) discovered.  Querying each directly...",
                                  "percent 10",
                                  "title 0x001001 node responding...",
                                  "percent 40",
                                  "title 0x004001 node responding...",
                                  "percent 70",
                                  "title 0x004002 node responding...",
                                  "percent 100",
                              }));
}

INSTANTIATE_TEST_SUITE_P(BroadcastAnswers, DiscoveryWalkAddressed,
                         ::testing::Values("group", "pc"));

TEST_F(DiscoveryWalk, ASilentNodeIsAskedFourTimesAndLeftOut) {
    auto stack = Network(
        "device power-supply 0x004001 name \"PSU 1\"\n"
        "device power-supply 0x004002 name \"DEAD\"\n"
        "device power-supply 0x004003 name \"PSU 3\"\n"
        "fault drop domain 0 code 0 node 0x004002 unicast\n",
        kSilentWait);
    bool found = false;
    RecordingProgress progress;
    EXPECT_EQ(Walk(found, progress), (std::vector<std::string>{"PSU 1 18 1 1.0.0", "PSU 3 18 1 1.0.0"}));
    EXPECT_TRUE(found);
    EXPECT_EQ(DirectQueries(stack->network),
              (std::map<std::uint32_t, int>{{0x004001, 1}, {0x004002, 4}, {0x004003, 1}}));
    const std::string warning = "No response from device 0x004002. Waiting 5 seconds to try again";
    EXPECT_EQ(Count(errors, warning), 4u) << Texts(errors);
    EXPECT_EQ(Count(errors, "Failed to receive device information from address"), 4u);
    // Each silence shows the warning; the walk then moves on by one step.
    EXPECT_EQ(std::count(progress.lines.begin(), progress.lines.end(), "title " + warning), 4);
    EXPECT_EQ(progress.lines.back(), "percent 100");
}

TEST_F(DiscoveryWalk, ACancelEndsThePauseAfterASilentNode) {
    auto stack = Network(
        "device power-supply 0x004002 name \"DEAD\"\n"
        "fault drop domain 0 code 0 node 0x004002 unicast\n",
        kSilentWait);
    // A progress that is cancelled once the warning is shown.
    struct Cancelling : QvProgress {
        bool cancelled = false;
        void SetTitle(const std::string& title) override {
            if (title.rfind("No response", 0) == 0) cancelled = true;
        }
        void UpdatePercent(std::int32_t) override {
            if (cancelled) throw OperationCancelled{};
        }
    } progress;
    BuiltNodeList built;
    ZoCoreBuilder builder(built, errors, false);
    // A pause of a minute would hold the test; the cancel ends it at once.
    NodeEnumerator enumerator(errors, {std::chrono::minutes(1), std::chrono::milliseconds(5)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW((void)enumerator.DiscoverNodes(builder, progress), OperationCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(DirectQueries(stack->network)[0x004002], 1);
}

TEST_F(DiscoveryWalk, DefaultNamesCountOnAcrossDiscoveries) {
    RecordingProgress progress;
    bool found = false;
    {
        auto stack = Network(
            "device torvane-256 0x001001\n"
            "device torvane-256 0x001002\n"
            "device power-supply 0x004001\n");
        EXPECT_EQ(Walk(found, progress),
                  (std::vector<std::string>{"Torvane1 1 1 1.0.0", "Torvane2 1 1 1.0.0",
                                            "PowerSupply1 18 1 1.0.0"}));
    }
    {
        // A later discovery of the run continues each kind's count; a device
        // named "unnamed" takes the next number of its kind too.
        auto stack = Network(
            "device torvane-256 0x001001 name \"unnamed\"\n"
            "device torvane-256 0x001002\n"
            "device power-supply 0x004001 name \"unnamed\"\n");
        EXPECT_EQ(Walk(found, progress),
                  (std::vector<std::string>{"unnamed3 1 1 1.0.0", "Torvane4 1 1 1.0.0",
                                            "unnamed2 18 1 1.0.0"}));
    }
    EXPECT_EQ(DefaultNameCounters::Instance().Current(DeclaringHandler::Torvane), 4u);
    EXPECT_EQ(DefaultNameCounters::Instance().Current(DeclaringHandler::Halvex), 0u);
}

TEST_F(DiscoveryWalk, UnnamedDevicesOfARunStartAtOne) {
    auto stack = Network(
        "device torvane-256 0x001001 name \"unnamed\"\n"
        "device torvane-256 0x001002 name \"unnamed\"\n"
        "device rtv-controller 0x002001\n"
        "device torvane-rtv-16 0x001003\n"
        "device brevant-rtv-8 0x001004\n");
    RecordingProgress progress;
    bool found = false;
    // The RTV frames share one count under both words.
    EXPECT_EQ(Walk(found, progress),
              (std::vector<std::string>{"unnamed1 1 1 1.0.0", "unnamed2 1 1 1.0.0",
                                        "Torvane RTV1 16 1 1.0.0", "Brevant RTV2 16 3 1.0.0",
                                        "FrontPanel1 23 13 1.0.0"}));
}

TEST_F(DiscoveryWalk, KeyPanelsOfUnlistedTypesAndUnknownControllers) {
    auto stack = Network(
        "device lm-32 0x002001 name \"DESK\" product 5\n"
        "device qrd-3 0x002002 name \"QRD\" product 99\n");
    // A controller of an unknown type letter answers too: asked, not declared.
    stack->network.Edit(0x002002, [](sim::SimNode& node) { node.model = 'Z'; });
    RecordingProgress progress;
    bool found = false;
    EXPECT_EQ(Walk(found, progress), (std::vector<std::string>{"DESK 28 5 1.0.0"}));
    EXPECT_EQ(DirectQueries(stack->network),
              (std::map<std::uint32_t, int>{{0x002001, 1}, {0x002002, 1}}));
}

// Each profile of the simulator and the kind its answer declares.
const std::map<std::string, ZoCoreRootNode> kKindOfProfile = {
    {"torvane-256", ZoCoreRootNode_Torvane},
    {"torvane-128", ZoCoreRootNode_Torvane128},
    {"fourwtr", ZoCoreRootNode_4WTRa},
    {"quillet", ZoCoreRootNode_4WR},
    {"quillet-2", ZoCoreRootNode_4WR},
    {"halvex-neuron-8x4", ZoCoreRootNode_Halvex8x4},
    {"halvex-neuron-8x8", ZoCoreRootNode_Halvex8x8},
    {"halvex-neuron-12x8", ZoCoreRootNode_Halvex12x8},
    {"halvex-sd-8x4", ZoCoreRootNode_Halvex8x4CPU32},
    {"halvex-sd-8x8", ZoCoreRootNode_Halvex8x8CPU32},
    {"halvex-sd-12x8", ZoCoreRootNode_Halvex12x8CPU32},
    {"halvex-sd-12x4", ZoCoreRootNode_Halvex12x4CPU32},
    {"eightwmb", ZoCoreRootNode_8WMBa},
    {"saberin-2ru", ZoCoreRootNode_Saberin},
    {"saberin-3ru", ZoCoreRootNode_Saberin},
    {"sixteenw", ZoCoreRootNode_16W},
    {"torvane-rtv-16", ZoCoreRootNode_TorvaneRTV},
    {"torvane-rtv-32", ZoCoreRootNode_TorvaneRTV},
    {"brevant-rtv-8", ZoCoreRootNode_TorvaneRTV},
    {"brevant-rtv-64", ZoCoreRootNode_TorvaneRTV},
    {"front-panel", ZoCoreRootNode_FrontPanel},
    {"lm-10", ZoCoreRootNode_LM10Controller},
    {"lm-20", ZoCoreRootNode_LM20Controller},
    {"lm-20a", ZoCoreRootNode_LM20Controller},
    {"rtv-controller", ZoCoreRootNode_64Key_MarlowController},
    {"jw-8x4", ZoCoreRootNode_8x4JWController},
    {"jw-12x8", ZoCoreRootNode_12x8JWController},
    {"lm-32", ZoCoreRootNode_LM32Controller},
    {"jw-8x8", ZoCoreRootNode_8x8JWController},
    {"lm-15-40", ZoCoreRootNode_40Key_LM15Controller},
    {"lm-15-32", ZoCoreRootNode_32Key_LM15Controller},
    {"lm-15-16", ZoCoreRootNode_16Key_LM15Controller},
    {"qrd-3", ZoCoreRootNode_QRD3},
    {"qrd-12", ZoCoreRootNode_QRD12},
    {"status-panel", ZoCoreRootNode_StatusPanel},
    {"sdu", ZoCoreRootNode_SDU16},
    {"power-supply", ZoCoreRootNode_PowerSupply},
};

TEST_F(DiscoveryWalk, EveryKindIsDiscoveredIntoTheModel) {
    SimStack stack(Scenario("every-kind.sim"));
    ASSERT_TRUE(stack.Connect(Transport::Udp));
    // Every device answers the broadcast: its window ends only after the last
    // answer, however loaded the machine.
    stack.PaceBroadcasts();
    ZoModel model;
    RecordingProgress progress;
    ASSERT_TRUE(DiscoverModelNetwork(model, progress, errors, kShortPauses)) << Texts(errors);
    EXPECT_EQ(Count(errors, "Failed to Discover Device"), 0u) << Texts(errors);
    EXPECT_EQ(model.GetStateFlag(), 1);
    ASSERT_EQ(model.GetNodeCount(), stack.scenario.nodes.size()) << Texts(errors);
    for (const sim::SimNode& device : stack.scenario.nodes) {
        SCOPED_TRACE(device.kind);
        const ConfigNode* node = model.FindNodeByAddress(device.address);
        ASSERT_NE(node, nullptr);
        const auto* root = dynamic_cast<const RootNode*>(node);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetRootNodeType(), kKindOfProfile.at(device.kind));
        EXPECT_EQ(node->GetName(), device.name);
        EXPECT_EQ(root->GetProductType(), static_cast<std::int32_t>(device.productType));
        EXPECT_EQ(root->GetVersionText(), "1.0.0");
    }
}

// Accessory discovery that fails for one address.
class FailingAccessoryOperations : public NetworkNodeOperations {
public:
    bool DiscoverAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                           QvProgress& progress) override {
        if (accessory.GetQvNetID() == 0x004002) throw QvError("the supply is on fire", 2);
        return NetworkNodeOperations::DiscoverAccessory(accessory, errors, progress);
    }
};

TEST_F(DiscoveryWalk, AFailingDeviceIsNamedAndLeftOut) {
    auto stack = Network(
        "device power-supply 0x004001 name \"PSU 1\"\n"
        "device power-supply 0x004002 name \"PSU 2\"\n"
        "device power-supply 0x004003 name \"PSU 3\"\n");
    auto previous = InstallNodeDeviceOperations(std::make_unique<FailingAccessoryOperations>());
    ZoModel model;
    RecordingProgress progress;
    EXPECT_TRUE(DiscoverModelNetwork(model, progress, errors, kShortPauses));
    InstallNodeDeviceOperations(std::move(previous));
    EXPECT_EQ(Count(errors, "Failed to Discover Device: PSU 2, error: the supply is on fire"), 1u)
        << Texts(errors);
    EXPECT_EQ(model.GetNodeCount(), 2u);
    EXPECT_NE(model.FindNodeByAddress(0x004001), nullptr);
    EXPECT_EQ(model.FindNodeByAddress(0x004002), nullptr);
    EXPECT_NE(model.FindNodeByAddress(0x004003), nullptr);
}

TEST_F(DiscoveryWalk, AControllerReportedBoundEndsUpBound) {
    // The frame lists the key panel (0x002001 = 8193) among its bindings; the
    // front panel stays on its own.
    auto stack = Network(
        "device fourwtr 0x001001 name \"RACK\"\n"
        "namespace 133 0 0 \"1\"\n"
        "namespace 133 1 0 \"8193\"\n"
        "device lm-32 0x002001 name \"DESK\"\n"
        "device front-panel 0x002002 name \"FRONT\"\n");
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "Discover" : "DiscoverNetwork");
        ZoModel model;
        RecordingProgress progress;
        ExceptionAccumulator modelErrors;
        EXPECT_TRUE(full ? DiscoverModel(model, progress, modelErrors, kShortPauses)
                         : DiscoverModelNetwork(model, progress, modelErrors, kShortPauses))
            << Texts(modelErrors);
        auto* rack = dynamic_cast<Enclosure*>(model.FindNodeByAddress(0x001001));
        auto* desk = dynamic_cast<BindableNode*>(model.FindNodeByAddress(0x002001));
        auto* front = dynamic_cast<BindableNode*>(model.FindNodeByAddress(0x002002));
        ASSERT_TRUE(rack && desk && front);
        EXPECT_TRUE(desk->IsBoundTo(*rack));
        EXPECT_FALSE(front->IsBound());
    }
}

TEST_F(DiscoveryWalk, ANonEmptyModelIsLeftAsItIs) {
    auto stack = Network("device power-supply 0x004001 name \"PSU 1\"\n");
    for (const std::uint8_t state : {0, 1}) {
        for (const bool full : {true, false}) {
            ZoModel model;
            RecordingProgress progress;
            ASSERT_TRUE(DiscoverModelNetwork(model, progress, errors, kShortPauses));
            ConfigNode* kept = model.FindNodeByAddress(0x004001);
            model.SetStateFlag(state);
            const std::size_t before = stack->network.LogSize();
            EXPECT_FALSE(full ? DiscoverModel(model, progress, errors, kShortPauses)
                              : DiscoverModelNetwork(model, progress, errors, kShortPauses));
            EXPECT_EQ(model.GetNodeCount(), 1u);
            EXPECT_EQ(model.FindNodeByAddress(0x004001), kept);
            EXPECT_EQ(model.GetStateFlag(), state);
            EXPECT_EQ(stack->network.LogSize(), before);
        }
    }
}

// --- The VM walk ---------------------------------------------------------------------

class VMDiscovery : public DiscoveryWalk {
protected:
    // The full discovery; its VMs and meta VMs as "name kind address".
    std::vector<std::string> DiscoverVMs(ZoModel& model, bool expected = true) {
        progress.lines.clear();
        EXPECT_EQ(DiscoverModel(model, progress, errors, kShortPauses), expected) << Texts(errors);
        std::vector<std::string> vms;
        NodeList nodes;
        model.GetNodesByType(ConfigNodeType_Unclassified, nodes);
        for (const ConfigNode* node : nodes) {
            if (const auto* target = dynamic_cast<const BindTarget*>(node);
                target != nullptr && target->GetQvNetID() >= kVMAddressBase) {
                vms.push_back(node->GetName() + " " + Kind(*node) + " " +
                              HexIdString(target->GetQvNetID()));
            }
        }
        return vms;
    }
    // The progress lines from the first with the text on.
    std::vector<std::string> LinesFrom(const std::string& text) const {
        const auto first = std::find(progress.lines.begin(), progress.lines.end(), text);
        return {first, progress.lines.end()};
    }

    RecordingProgress progress;
};

TEST_F(VMDiscovery, OnlyVMsInServiceAreDeclared) {
    auto stack = Network(
        "device torvane-256 0x001001 name \"RACK\"\n"
        "vm 1\n"
        "vm 2 tag 1\n"
        "vm 3\n");
    ZoModel model;
    EXPECT_EQ(DiscoverVMs(model),
              (std::vector<std::string>{"VM 1 34 0x80000001", "VM 3 34 0x80000003"}));
    EXPECT_NE(model.FindNodeByAddress(0x001001), nullptr);
    EXPECT_EQ(model.GetStateFlag(), 1);
    // The VM walk over the one enclosure, then the two grouping passes over
    // the three entries of the list (steps of 30 from 10).
    const std::vector<std::string> walk = LinesFrom("title Discovering Virtual Matrices...");
    ASSERT_GE(walk.size(), 3u);
    EXPECT_EQ(walk[1], "percent 10");
    EXPECT_EQ(walk[2], "percent 100");
    // Each grouping pass starts at 10 and ends at 100 (the VMs' own
    // discovery may show steps of its own in between).
    const std::vector<std::string> vmPass = LinesFrom("title Getting Virtual Matrix groupings...");
    const std::vector<std::string> metaPass = LinesFrom("title Getting Meta VM groupings...");
    ASSERT_GT(vmPass.size(), metaPass.size() + 2);
    ASSERT_GT(metaPass.size(), 2u);
    EXPECT_EQ(vmPass[1], "percent 10");
    EXPECT_EQ(vmPass[vmPass.size() - metaPass.size() - 1], "percent 100");
    EXPECT_EQ(metaPass[1], "percent 10");
    EXPECT_EQ(metaPass.back(), "percent 100");
}

TEST_F(VMDiscovery, ANeuronBasedHalvexNoLongerEndsTheWalk) {
    // The Neuron-based Halvex comes first; the frames after it are still asked.
    // The third frame's VM list fails for another reason: its own error, and
    // a list of VMs the discovery could not read makes it incomplete (the
    // Neuron-based frame, which holds no VMs, does not).
    auto stack = Network(
        "device halvex-neuron-8x4 0x001001 name \"SMALL\"\n"
        "device torvane-256 0x001002 name \"RACK\"\n"
        "vm 4\n"
        "device torvane-256 0x001003 name \"BROKEN\"\n"
        "vm 5\n"
        "fault drop domain 1 code 22 node 0x001003\n",
        kSilentWait);
    ZoModel model;
    EXPECT_EQ(DiscoverVMs(model, false), (std::vector<std::string>{"VM 4 34 0x80000004"}));
    EXPECT_EQ(Count(errors, "warning: Neuron-based Halvex do not support VM discovery"), 1u)
        << Texts(errors);
    EXPECT_EQ(Count(errors, "error: Failed to receive requested heartbeat from address 0x001003"),
              1u)
        << Texts(errors);
    EXPECT_EQ(Count(errors, "The network discovery is incomplete: 1 read(s) of the devices failed"),
              1u)
        << Texts(errors);
    EXPECT_EQ(model.GetNodeCount(), 4u);
}

TEST_F(VMDiscovery, MetaVMsAreToldByTheirFlags) {
    // The meta VMs' own discovery is not here yet: the walk's declarations
    // are checked.
    auto stack = Network(
        "device torvane-256 0x001001 name \"RACK\"\n"
        "vm 1\n"
        "vm 2 flags 0x10\n"
        "vm 3 flags 0x20\n"
        "vm 4 flags 0x30\n");
    ZoModel model;
    RecordingProgress progress;
    ASSERT_TRUE(DiscoverModelNetwork(model, progress, errors, kShortPauses));
    NodeList enclosures;
    model.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    BuiltNodeList built;
    ExceptionAccumulator builderErrors;
    ZoCoreBuilder builder(built, builderErrors, true);
    NodeEnumerator enumerator(errors, kShortPauses);
    RecordingProgress vmProgress;
    ASSERT_TRUE(enumerator.DiscoverVirtualMatrices(builder, vmProgress, enclosures));
    std::vector<std::string> declared;
    for (const ConfigNode* node : built.Nodes()) declared.push_back(node->GetName() + " " + Kind(*node));
    EXPECT_EQ(declared, (std::vector<std::string>{"VM 1 34", "VM 2 37", "VM 3 38", "VM 4 37"}));
    EXPECT_EQ(vmProgress.lines, (std::vector<std::string>{"title Discovering Virtual Matrices...",
                                                          "percent 10", "percent 100"}));
}

}  // namespace
}  // namespace qv::test
