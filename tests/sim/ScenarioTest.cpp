// Scenario files: what they build, and the faults in them named by line.

#include <gtest/gtest.h>

#include <filesystem>

#include "net/sim/SimProfiles.h"
#include "net/sim/SimScenario.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Runs the scenario loader over good and bad input. The shipped files must all load, two tests
// read selected files or texts in detail, and errors must carry the number of the faulty line.
// Every entry of the data directory is taken for a scenario, so a file of another sort put there
// fails the first test. That test also ties every-kind.sim to the profile table by count: a
// profile added to the table needs a node in the file.
TEST(SimScenario, TheShippedScenariosLoad) {
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(QV_TEST_DATA_DIR) + "/sim")) {
        EXPECT_NO_THROW(sim::LoadScenario(file.path())) << file.path();
    }
    EXPECT_EQ(Scenario("every-kind.sim").nodes.size(), sim::Profiles().size());
}

TEST(SimScenario, BuildsDevicesWithTheirStores) {
    const sim::SimScenario s = Scenario("studio.sim");
    EXPECT_EQ(s.broadcastAnswer, sim::SimBroadcastAnswer::ToGroup);
    EXPECT_EQ(s.login, sim::SimLoginMode::PlainText);
    EXPECT_EQ(s.user, "operator");
    EXPECT_EQ(s.password, "s3cret!");
    // Stops the test here on a wrong count, since the nodes are indexed below.
    ASSERT_EQ(s.nodes.size(), 6u);
    const sim::SimNode& rack = s.nodes[0];
    EXPECT_EQ(rack.address, 0x001001u);
    EXPECT_EQ(rack.kind, "torvane-256");
    EXPECT_EQ(rack.name, "MAIN RACK");
    EXPECT_EQ(rack.model, '@');
    EXPECT_EQ(rack.firmware[2], 4);
    // Inputs, outputs and variant after the record.
    EXPECT_EQ(rack.deviceData, (sim::Bytes{1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(rack.store.boards.at({0, 2}), (sim::Values{0x0101, 2, 0x0301}));
    ASSERT_EQ(rack.store.vmAttributes.size(), 2u);
    const sim::Bytes& vm6 = rack.store.vmAttributes.at(6);
    EXPECT_EQ(vm6.size(), 47u);
    // The name takes offsets 23 to 30, the end iterator being exclusive: 31 - 23 = 8 characters,
    // just the length of the text.
    EXPECT_EQ(std::string(vm6.begin() + 23, vm6.begin() + 31), "STUDIO B");
    EXPECT_EQ(rack.store.vmTags.at(6), 2);
    EXPECT_EQ(rack.store.names.at({0, 4, 5}), "MIC 1");
    EXPECT_EQ(rack.store.serialPorts.at(1).size(), 10u);
    EXPECT_EQ(rack.rebootSilence, std::chrono::milliseconds(150));
    EXPECT_EQ(s.nodes[1].latency, std::chrono::milliseconds(2));
    EXPECT_TRUE(s.nodes[2].refusesMatrixRequests);
    // The refusal belongs to one node: set on the third, it must not show on the first.
    EXPECT_FALSE(rack.refusesMatrixRequests);

    const sim::SimScenario flaky = Scenario("flaky.sim");
    EXPECT_EQ(flaky.broadcastAnswer, sim::SimBroadcastAnswer::ToPc);
    ASSERT_EQ(flaky.faults.size(), 3u);
    EXPECT_EQ(flaky.faults[0].kind, sim::SimFault::Kind::ErrorStatus);
    EXPECT_EQ(flaky.faults[0].nth, 2u);
    EXPECT_EQ(flaky.faults[0].group, false);
    EXPECT_EQ(flaky.faults[0].statusNumber, 5);
    EXPECT_EQ(flaky.faults[2].kind, sim::SimFault::Kind::Reboot);
    EXPECT_EQ(flaky.faults[2].delay, std::chrono::milliseconds(100));

    const sim::SimScenario stranger = Scenario("unknown-device.sim");
    ASSERT_EQ(stranger.nodes.size(), 1u);
    // The type letter and the kind are separate fields, so a node can pair a letter with a kind
    // that the test checks on its own.
    EXPECT_EQ(stranger.nodes[0].model, 'Z');
    EXPECT_EQ(stranger.nodes[0].kind, "front-panel");
}

TEST(SimScenario, AFaultyLineIsNamed) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"device torvane-999 0x1", "line 1: unknown device kind: torvane-999"},
        {"\n\ndevice lm-10 0x1000000", "line 3: out of range: 0x1000000"},
        {"device lm-10 0x10\ndevice lm-20 16", "line 2: address used twice"},
        {"board io 1 2", "line 1: board before any device"},
        {"device lm-10 1 name \"DESK", "line 1: unclosed text"},
        {"device quillet 1\nboard disk 1", "line 2: board is io, center or cpu"},
        {"device quillet 1\nserial-port 1 2 3", "line 2: a serial port has 10 bytes"},
        {"fault storm", "line 1: unknown fault: storm"},
        {"fault drop nth x", "line 1: not a number: x"},
        {"broadcast-answer everyone", "line 1: broadcast answers go to pc or group"},
        {"serial new old", "line 1: more than the statement takes"},
        {"device sdu 1 firmware 1.2", "line 1: not a firmware version: 1.2"},
        {"device lm-10 1 model \"ZZ\"", "line 1: not a type letter: ZZ"},
    };
    for (const Case& c : cases) {
        try {
            sim::ParseScenario(c.text);
            // Reached only when the parser accepted the text; without it, a fault that goes
            // unnoticed would pass.
            ADD_FAILURE() << c.text;
        } catch (const sim::SimScenarioError& e) {
            // Compares the characters of the whole message, so a change of wording or of the line
            // prefix needs the table changed too.
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    // A path that can't be read must give the same exception type as a faulty line.
    EXPECT_THROW(sim::LoadScenario("/nonexistent/none.sim"), sim::SimScenarioError);
}

}  // namespace
}  // namespace qv::test
