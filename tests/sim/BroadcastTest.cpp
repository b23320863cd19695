// Broadcast queries through the query layer: every device of every kind
// answers once, from its own address, and its answer reaches the handler of
// its kind, whether the devices address the answers to the group or to the PC.

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "devices/requests/QvNetQuery.h"
#include "net/NetTestSupport.h"
#include "net/QvNetQueryHandler.h"
#include "net/sim/SimProfiles.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Each answer as (address, handler, product type), in arrival order.
class RecordingHandler : public QvNetQueryHandler {
public:
    struct Answer {
        std::uint32_t address;
        std::string handler;
        std::uint32_t productType;
    };
    std::vector<Answer> Answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }

    void HandleUnknownEnclosure(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "UnknownEnclosure", i);
    }
    void HandleTorvane(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "Torvane", i); }
    void HandleFourWTR(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "FourWTR", i); }
    void HandleQuillet(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "Quillet", i); }
    void HandleHalvex(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "Halvex", i); }
    void Handle8W3000(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "8W3000", i); }
    void HandleSaberin(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "Saberin", i); }
    void HandleTorvaneQJ(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "TorvaneQJ", i);
    }
    void HandleRTV(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "RTV", i); }
    void HandleUnknownController(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "UnknownController", i);
    }
    void HandleFrontPanel(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "FrontPanel", i);
    }
    void HandleKeyedFrontPanel(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "KeyedFrontPanel", i);
    }
    void HandleQRD(std::uint32_t a, const QvNetDeviceInfo& i) override { Add(a, "QRD", i); }
    void HandleStatusPanel(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "StatusPanel", i);
    }
    void HandleStatusDisplayUnit(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "StatusDisplayUnit", i);
    }
    void HandlePowerSupply(std::uint32_t a, const QvNetDeviceInfo& i) override {
        Add(a, "PowerSupply", i);
    }
    void HandleUnexpectedAnswer(const QvNetQueryError&) override { Add(0, "Unexpected", {}); }

private:
    void Add(std::uint32_t address, const char* handler, const QvNetDeviceInfo& info) {
        std::lock_guard lock(mutex_);
        answers_.push_back({address, handler, info.productType});
    }
    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
};

// The handler each kind's answer must reach.
const std::map<std::string, std::string> kHandlerOfKind = {
    {"torvane-256", "Torvane"},
    {"torvane-128", "Torvane"},
    {"fourwtr", "FourWTR"},
    {"quillet", "Quillet"},
    {"quillet-2", "Quillet"},
    {"halvex-neuron-8x4", "Halvex"},
    {"halvex-neuron-8x8", "Halvex"},
    {"halvex-neuron-12x8", "Halvex"},
    {"halvex-sd-8x4", "Halvex"},
    {"halvex-sd-8x8", "Halvex"},
    {"halvex-sd-12x8", "Halvex"},
    {"halvex-sd-12x4", "Halvex"},
    {"eightwmb", "8W3000"},
    {"saberin-2ru", "Saberin"},
    {"saberin-3ru", "Saberin"},
    {"sixteenw", "TorvaneQJ"},
    {"torvane-rtv-16", "RTV"},
    {"torvane-rtv-32", "RTV"},
    {"brevant-rtv-8", "RTV"},
    {"brevant-rtv-64", "RTV"},
    {"front-panel", "FrontPanel"},
    {"lm-10", "FrontPanel"},
    {"lm-20", "FrontPanel"},
    {"lm-20a", "FrontPanel"},
    {"rtv-controller", "FrontPanel"},
    {"jw-8x4", "KeyedFrontPanel"},
    {"jw-12x8", "KeyedFrontPanel"},
    {"lm-32", "KeyedFrontPanel"},
    {"jw-8x8", "KeyedFrontPanel"},
    {"lm-15-40", "KeyedFrontPanel"},
    {"lm-15-32", "KeyedFrontPanel"},
    {"lm-15-16", "KeyedFrontPanel"},
    {"qrd-3", "QRD"},
    {"qrd-12", "QRD"},
    {"status-panel", "StatusPanel"},
    {"sdu", "StatusDisplayUnit"},
    {"power-supply", "PowerSupply"},
};

class SimBroadcastTest : public ::testing::TestWithParam<sim::SimBroadcastAnswer> {};

TEST_P(SimBroadcastTest, EveryKindAnswersOnceToItsHandler) {
    sim::SimScenario scenario = Scenario("every-kind.sim");
    scenario.broadcastAnswer = GetParam();
    SimStack stack(scenario);
    ASSERT_TRUE(stack.Connect(Transport::Udp));
    stack.PaceBroadcasts();
    RecordingHandler handler;
    {
        QvNetQuery query;
        ExceptionAccumulator errors;
        ASSERT_TRUE(query.BroadcastQuery(errors, handler)) << Texts(errors);
    }
    // One query went out, to the broadcast address; every device answered
    // once, from its own address, to the group or to the PC.
    std::size_t queries = 0;
    for (const sim::SimLogEntry& e : stack.network.Log()) {
        if (e.request.domain != 0 || !e.request.IsGroupRequest()) continue;
        ++queries;
        EXPECT_EQ(e.request.destination, sim::kSimBroadcast);
        ASSERT_EQ(e.replies.size(), scenario.nodes.size());
        for (std::size_t i = 0; i < e.replies.size(); ++i) {
            EXPECT_EQ(e.replies[i].source, scenario.nodes[i].address);
            EXPECT_EQ(e.replies[i].destination, GetParam() == sim::SimBroadcastAnswer::ToPc
                                                    ? kPcNodeAddress
                                                    : sim::kSimBroadcast);
        }
    }
    EXPECT_EQ(queries, 1u);
    // The layer hands each answer to the handler of the device's kind.
    std::map<std::uint32_t, int> seen;
    for (const auto& answer : handler.Answers()) ++seen[answer.address];
    ASSERT_EQ(seen.size(), scenario.nodes.size());
    for (const sim::SimNode& node : scenario.nodes) {
        SCOPED_TRACE(node.kind);
        EXPECT_EQ(seen[node.address], 1);
        for (const auto& answer : handler.Answers()) {
            if (answer.address != node.address) continue;
            EXPECT_EQ(answer.handler, kHandlerOfKind.at(node.kind));
            EXPECT_EQ(answer.productType, node.productType);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Addressed, SimBroadcastTest,
                         ::testing::Values(sim::SimBroadcastAnswer::ToGroup,
                                           sim::SimBroadcastAnswer::ToPc),
                         [](const auto& info) {
                             return info.param == sim::SimBroadcastAnswer::ToPc ? "ToPc"
                                                                                : "ToGroup";
                         });

TEST(SimBroadcast, SilenceAfterTheBroadcastAndRepeatedAnswers) {
    SimStack stack(Scenario("studio.sim"));
    ASSERT_TRUE(stack.Connect(Transport::Udp));
    ExceptionAccumulator errors;
    // The answers to one broadcast while the devices commit the fault.
    const auto answersWith = [&](sim::SimFault::Kind kind) {
        sim::SimFault fault;
        fault.kind = kind;
        fault.domain = 0;
        fault.group = true;
        stack.network.ClearFaults();
        stack.network.Inject(fault);
        RecordingHandler handler;
        QvNetQuery query;
        EXPECT_TRUE(query.BroadcastQuery(errors, handler));
        return handler.Answers().size();
    };
    // Silence: the query still succeeds, with no answer.
    EXPECT_EQ(answersWith(sim::SimFault::Kind::Drop), 0u);
    // Each device answers twice: the layer hands on what came, so the
    // discovery walk has to collapse them.
    EXPECT_EQ(answersWith(sim::SimFault::Kind::Duplicate), 2 * stack.scenario.nodes.size());
    EXPECT_TRUE(errors.Errors().empty()) << Texts(errors);
}

// A paced window waits for the network's answers however late they come:
// with every answer held back for twice the window's length, a window that
// is not paced closes before any of them, and a paced one hears each device
// once.
TEST(SimBroadcast, APacedWindowWaitsForAnswersThatComeAfterItsLength) {
    SimStack stack(Scenario("studio.sim"));
    ASSERT_TRUE(stack.Connect(Transport::Udp));
    sim::SimFault late;
    late.kind = sim::SimFault::Kind::Delay;
    late.domain = 0;
    late.group = true;
    late.delay = 2 * kQueryListenSeconds * kSimQuerySecond * kSlowdown;
    stack.network.Inject(late);
    const auto answers = [&] {
        RecordingHandler handler;
        QvNetQuery query;
        ExceptionAccumulator errors;
        EXPECT_TRUE(query.BroadcastQuery(errors, handler)) << Texts(errors);
        std::map<std::uint32_t, int> seen;
        for (const auto& answer : handler.Answers()) ++seen[answer.address];
        return seen;
    };
    EXPECT_TRUE(answers().empty()) << "the answers come after the window";
    stack.PaceBroadcasts();
    std::map<std::uint32_t, int> expected;
    for (const sim::SimNode& node : stack.scenario.nodes) expected[node.address] = 1;
    EXPECT_EQ(answers(), expected);
}

}  // namespace
}  // namespace qv::test
