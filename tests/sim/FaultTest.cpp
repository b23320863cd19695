// Faults the simulated devices commit on demand, and the status each one
// gives in the program's request layers.

#include <gtest/gtest.h>

#include <thread>

#include "devices/requests/QvNetQuery.h"
#include "foundation/TextHelpers.h"
#include "net/SessionStatus.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kRack = 0x001001;
constexpr std::uint32_t kEditBay = 0x001002;
constexpr std::uint8_t kGetMatrixFlags = 33;
constexpr std::uint32_t kFlags = 0x12345678;

class SimFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Connect(Transport::Udp));
        ASSERT_EQ(stack.Session(kRack).TxSetMatrixFlagsRequest(1, kFlags), kStatusSuccess);
    }

    // The matrix flags read, waiting for silence only briefly.
    StatusWord ReadFlags(std::uint32_t& flags, std::chrono::milliseconds wait = kSimSilenceWait) {
        return stack.Session(kRack, wait).TxGetMatrixFlagsRequest(1, flags);
    }

    sim::SimFault OnFlagReads(sim::SimFault::Kind kind) {
        sim::SimFault f;
        f.kind = kind;
        f.domain = 1;
        f.code = kGetMatrixFlags;
        return f;
    }

    // Pings until the device answers (bounded); false when it never does.
    bool AnswersAgain() {
        for (int i = 0; i < 100; ++i) {
            QvNetQuery query;
            ExceptionAccumulator errors;
            if (query.Ping(errors, kRack, kSimSilenceWait)) return true;
        }
        return false;
    }

    SimStack stack{Scenario("studio.sim"), kSimFaultWait};
};

TEST_F(SimFaultTest, EachFaultGivesTheStatusTheLayerNames) {
    struct Case {
        const char* name;
        sim::SimFault::Kind kind;
        StatusWord expected;
        std::chrono::milliseconds delay{0};
        std::size_t keep = 0;
    };
    const Case cases[] = {
        {"silence", sim::SimFault::Kind::Drop, kStatusTidTimeout},
        {"a wrong transaction id", sim::SimFault::Kind::WrongTransaction, kStatusTidTimeout},
        // Held back until the faults are cleared, after the wait ended.
        {"an answer later than the wait", sim::SimFault::Kind::Delay, kStatusTidTimeout,
         std::chrono::minutes(1)},
        {"an answer late but within the wait", sim::SimFault::Kind::Delay, kStatusSuccess,
         std::chrono::milliseconds(20)},
        {"a short answer", sim::SimFault::Kind::Short, kStatusUnexpectedValue, {}, 3},
        {"an answer without payload", sim::SimFault::Kind::Short, kStatusUnexpectedValue},
        // Bytes beyond the answer's fields are not read.
        {"an oversized answer", sim::SimFault::Kind::Oversized, kStatusSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimFault f = OnFlagReads(c.kind);
        f.delay = c.delay;
        f.keep = c.keep;
        stack.network.Inject(f);
        std::uint32_t flags = 0;
        // Only silence is waited for briefly: an answer that comes has the
        // whole answer wait, however slow the machine.
        const bool silent = c.expected == kStatusTidTimeout;
        EXPECT_EQ(ReadFlags(flags, silent ? kSimSilenceWait : kSimAnswerWait), c.expected);
        if (c.expected == kStatusSuccess) {
            EXPECT_EQ(flags, kFlags);
        }
        stack.network.ClearFaults();  // a held answer comes now, late
        // The next request gets its own answer, never a late one.
        flags = 0;
        EXPECT_EQ(stack.Session(kRack).TxGetMatrixFlagsRequest(1, flags), kStatusSuccess);
        EXPECT_EQ(flags, kFlags);
    }
}

TEST_F(SimFaultTest, AnErrorStatusOnTheNthRequestOnly) {
    sim::SimFault f = OnFlagReads(sim::SimFault::Kind::ErrorStatus);
    f.nth = 2;
    f.statusClass = 2;
    f.statusNumber = 5;  // bad packet
    stack.network.Inject(f);
    std::uint32_t flags = 0;
    EXPECT_EQ(ReadFlags(flags), kStatusSuccess);
    EXPECT_EQ(ReadFlags(flags), MakeStatusWord(1, 2, 5));
    EXPECT_EQ(ReadFlags(flags), kStatusSuccess);
    // Through the query layer the device's status is named in the warning.
    f.nth = 4;
    f.statusNumber = 2;
    stack.network.ClearFaults();
    stack.network.Inject(f);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadFlags(flags), kStatusSuccess);
    QvNetQuery query;
    ExceptionAccumulator errors;
    EXPECT_FALSE(query.GetPhysicalMatrixFlags(errors, kRack, 2, flags));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_NE(Texts(errors).find(StatusWordToString(MakeStatusWord(1, 2, 2))), std::string::npos)
        << Texts(errors);
}

TEST_F(SimFaultTest, ACoreErrorStatusReachesTheQueryLayer) {
    sim::SimFault f;
    f.kind = sim::SimFault::Kind::ErrorStatus;
    f.domain = 0;
    f.code = 0;
    f.group = false;
    f.statusNumber = 1;
    stack.network.Inject(f);
    QvNetQuery query;
    ExceptionAccumulator errors;
    DeviceInfoAnswer info;
    EXPECT_FALSE(query.GetDeviceInfo(errors, kRack, info));
    ASSERT_EQ(errors.Errors().size(), 1u);
    const std::string text = Texts(errors);
    EXPECT_NE(text.find(HexIdString(kRack)), std::string::npos) << text;
    EXPECT_NE(text.find(StatusWordToString(MakeStatusWord(0, 2, 1))), std::string::npos) << text;
}

TEST_F(SimFaultTest, ARebootIsSilentForItsTimeThenTheDeviceAnswers) {
    {
        QvNetQuery query;
        ExceptionAccumulator errors;
        // The layer counts a silent device as rebooting.
        EXPECT_TRUE(query.Reboot(errors, kRack)) << Texts(errors);
        EXPECT_FALSE(query.Ping(errors, kRack, std::chrono::milliseconds(20)));
    }
    EXPECT_TRUE(AnswersAgain());
    EXPECT_EQ(stack.network.Node(kRack).reboots, 1);

    // A reboot of the fault kind, from the first board read on.
    sim::SimFault f;
    f.kind = sim::SimFault::Kind::Reboot;
    f.domain = 1;
    f.code = 9;
    f.nth = 1;
    f.delay = std::chrono::milliseconds(100);
    stack.network.Inject(f);
    QvNetQuery query;
    ExceptionAccumulator errors;
    std::vector<std::uint16_t> words;
    EXPECT_FALSE(query.GetIOBoardInfo(errors, kRack, 1, words));
    EXPECT_TRUE(AnswersAgain());
    EXPECT_TRUE(query.GetIOBoardInfo(errors, kRack, 1, words));
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x0101, 2, 0x0300}));
}

TEST_F(SimFaultTest, LatencyPerDeviceIsLogged) {
    QvNetQuery query;
    ExceptionAccumulator errors;
    DeviceInfoAnswer info;
    const std::size_t before = stack.network.LogSize();
    ASSERT_TRUE(query.GetDeviceInfo(errors, kEditBay, info));
    ASSERT_TRUE(query.GetDeviceInfo(errors, kRack, info));
    const auto log = stack.network.Log(before);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].delay, std::chrono::milliseconds(2));
    EXPECT_EQ(log[1].delay, std::chrono::milliseconds(0));
}

TEST(SimFaultScenario, TheFaultsOfAScenarioFile) {
    SimStack stack(Scenario("flaky.sim"), kSimFaultWait);
    ASSERT_TRUE(stack.Connect(Transport::InProcess));
    QvNetQuery query;
    ExceptionAccumulator errors;
    DeviceInfoAnswer info;
    EXPECT_TRUE(query.GetDeviceInfo(errors, 0x001234, info));
    EXPECT_FALSE(query.GetDeviceInfo(errors, 0x001234, info));
    EXPECT_TRUE(query.GetDeviceInfo(errors, 0x001234, info));
    EXPECT_TRUE(query.Ping(errors, 0x001234, kSimAnswerWait));
    std::vector<std::uint16_t> words;
    EXPECT_FALSE(query.GetIOBoardInfo(errors, 0x001234, 3, words));
    EXPECT_EQ(stack.network.Node(0x001234).reboots, 1);
}

}  // namespace
}  // namespace qv::test
