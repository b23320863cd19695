// The discovery walk's answer to a link that lost answers to its broadcast:
// the broadcast is sent again, the devices of every broadcast are kept, and
// the walk goes on only once one broadcast proves the list whole (it lost
// nothing, or the list holds as many devices as it had answers, read and
// lost); otherwise it fails with its error after the last broadcast.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "DeviceLinkScript.h"
#include "devices/discovery/DiscoveryTiming.h"
#include "devices/discovery/NodeEnumerator.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "test_support/TempStateDir.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kA = 0x1001, kB = 0x1002, kC = 0x1003, kD = 0x1004;

struct LossCase {
    const char* name;
    std::vector<ScriptedBroadcast> broadcasts;
    std::size_t sent;             // broadcasts the walk sends
    std::set<std::uint32_t> ids;  // the list it goes on with; empty when it fails
};

std::vector<LossCase> LossCases() {
    constexpr int kMax = kMaxDiscoveryBroadcasts;
    const ScriptedBroadcast onlyA{{kA}, 2};
    std::vector<LossCase> cases = {
        {"nothing lost: one broadcast", {{{kA, kB, kC}, 0}}, 1, {kA, kB, kC}},
        {"nobody answered", {{{}, 0}}, 1, {}},
        {"a later broadcast that loses nothing", {{{kA, kB}, 1}, {{kA, kB, kC}, 0}}, 2, {kA, kB, kC}},
        {"the list holds what the second had, read and lost",
         {{{kA, kB}, 1}, {{kA, kC}, 1}}, 2, {kA, kB, kC}},
        {"the list grows over three broadcasts",
         {{{kA}, 2}, {{kA, kB}, 1}, {{kB, kC}, 1}}, 3, {kA, kB, kC}},
        {"every answer of the first lost", {{{}, 3}, {{kA, kB, kC}, 0}}, 2, {kA, kB, kC}},
        {"the last broadcast proves it", {onlyA, onlyA, onlyA, {{kB, kC}, 0}}, 4, {kA, kB, kC}},
        {"never proven whole", std::vector<ScriptedBroadcast>(kMax, onlyA), kMax, {}},
        // More lost than devices (other datagrams dropped with the answers):
        // the list is never taken for whole.
        {"a loss count beyond the devices",
         std::vector<ScriptedBroadcast>(kMax, ScriptedBroadcast{{kA, kB, kC}, 1}), kMax, {}},
    };
    return cases;
}

class BroadcastLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(BroadcastLoss, RepeatsUntilTheListIsProvenWholeOrFails) {
    const LossCase& c = GetParam();
    const test_support::TempStateDir state;  // the walk's log lines
    ScriptedLinkTest scripted;
    scripted.UseSettings(UdpTo("10.0.0.2", 5000));
    DeviceScript& script = scripted.link.script;
    script.broadcasts.assign(c.broadcasts.begin(), c.broadcasts.end());
    script.info.category = DeviceCategory_PowerSupply;
    script.info.name = "PSU";

    ExceptionAccumulator errors;
    BuiltNodeList built;
    ZoCoreBuilder builder(built, errors, false);
    NodeEnumerator walk(errors, DiscoveryTiming{std::chrono::milliseconds(1),
                                                std::chrono::milliseconds(1)});
    QvProgress progress;
    const bool found = walk.DiscoverNodes(builder, progress);

    const auto sent = static_cast<std::size_t>(
        std::count(script.log.begin(), script.log.end(), "Query 7"));
    EXPECT_EQ(sent, c.sent);
    const bool fails = c.ids.empty() && c.broadcasts.back().lost != 0;
    EXPECT_EQ(walk.AnswersLost(), fails);
    EXPECT_EQ(found, !c.ids.empty());
    EXPECT_EQ(walk.GetNodeList(), c.ids);
    const auto direct = static_cast<std::size_t>(
        std::count(script.log.begin(), script.log.end(), "DeviceInfoRequest"));
    EXPECT_EQ(direct, c.ids.size());  // each found device is asked once
    std::string texts;
    for (const auto& e : errors.Errors()) texts += std::string(e->GetText()) + "\n";
    const std::string failure =
        fmt::format("The network discovery is incomplete: {} answer(s) to the last of {} "
                    "broadcasts were lost before they could be read",
                    c.broadcasts.back().lost, c.sent);
    EXPECT_EQ(texts.find(failure) != std::string::npos, fails) << texts;
    if (fails) {
        EXPECT_TRUE(built.Nodes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BroadcastLoss, ::testing::ValuesIn(LossCases()),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Answers to a broadcast that come after its window, while the nodes are
// asked directly: the broadcast is made again and the nodes it adds are
// asked, until a round sees no late answer; otherwise the walk fails.
struct LateCase {
    const char* name;
    std::vector<ScriptedBroadcast> broadcasts;
    std::size_t sent;
    std::set<std::uint32_t> ids;  // empty when it fails
    std::size_t asked;            // direct queries
};

class LateAnswers : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateAnswers, BroadcastAgainUntilARoundHasNone) {
    const LateCase& c = GetParam();
    const test_support::TempStateDir state;
    ScriptedLinkTest scripted;
    scripted.UseSettings(UdpTo("10.0.0.2", 5000));
    DeviceScript& script = scripted.link.script;
    script.broadcasts.assign(c.broadcasts.begin(), c.broadcasts.end());
    script.info.category = DeviceCategory_PowerSupply;
    script.info.name = "PSU";

    ExceptionAccumulator errors;
    BuiltNodeList built;
    ZoCoreBuilder builder(built, errors, false);
    NodeEnumerator walk(errors, DiscoveryTiming{std::chrono::milliseconds(1),
                                                std::chrono::milliseconds(1)});
    QvProgress progress;
    const bool found = walk.DiscoverNodes(builder, progress);

    EXPECT_EQ(static_cast<std::size_t>(std::count(script.log.begin(), script.log.end(), "Query 7")),
              c.sent);
    EXPECT_EQ(static_cast<std::size_t>(
                  std::count(script.log.begin(), script.log.end(), "DeviceInfoRequest")),
              c.asked);
    EXPECT_EQ(found, !c.ids.empty());
    EXPECT_EQ(walk.AnswersLost(), c.ids.empty());
    EXPECT_EQ(walk.GetNodeList(), c.ids);
    std::string texts;
    for (const auto& e : errors.Errors()) texts += std::string(e->GetText()) + "\n";
    const std::string failure = fmt::format(
        "The network discovery is incomplete: {} answer(s) came after the request or broadcast "
        "that asked for them had ended, in the last of {} rounds",
        c.broadcasts.back().late, c.sent);
    EXPECT_EQ(texts.find(failure) != std::string::npos, c.ids.empty()) << texts;
}

std::vector<LateCase> LateCases() {
    constexpr std::size_t kMax = kMaxDiscoveryBroadcasts;
    static_assert(kMax == 4, "the last case has a round per broadcast");
    return {
        {"late answers then a whole list", {{{kA}, 0, 2}, {{kA, kB, kC}, 0, 0}}, 2, {kA, kB, kC}, 3},
        {"late answers in two rounds",
         {{{kA}, 0, 1}, {{kA, kB}, 0, 1}, {{kA, kB, kC}, 0, 0}}, 3, {kA, kB, kC}, 3},
        // Each round adds a node whose query meets more late answers.
        {"late answers in every round",
         {{{kA}, 0, 1}, {{kB}, 0, 1}, {{kC}, 0, 1}, {{kD}, 0, 1}}, kMax, {}, 4},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, LateAnswers, ::testing::ValuesIn(LateCases()),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace qv::test
