// The same scenario over every link the program has: UDP, TCP without and
// with a login, the serial line in both framings, and the Ethernet frame in
// process. Each time the devices answer, store and broadcast alike, and the
// request log holds what was sent.

#include <gtest/gtest.h>

#include <string>

#include <mutex>
#include <set>

#include "devices/requests/QvNetQuery.h"
#include "net/QvNetQueryHandler.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Drives a SimStack through device queries, a flag write with its read, and a broadcast, once for
// each transport, and compares the answers with the scenario's nodes and the bytes with the
// request log. Queries go through QvNetQuery and single requests through a session of the same
// stack, so the stack has to be connected first and outlive both. Two further tests cover a login
// that is turned down and the text form of log entries.
constexpr std::uint32_t kTransportRack = 0x001001;

// Reduces every answer to its address, whatever the device kind. The multiset keeps duplicates, so
// a device heard twice is noticed, and the mutex lets one thread add an address while another
// copies the set.
class Collect : public QvNetQueryHandler {
public:
    std::multiset<std::uint32_t> Addresses() const {
        std::lock_guard lock(mutex_);
        return addresses_;
    }
    void HandleTorvane(std::uint32_t a, const QvNetDeviceInfo&) override { Add(a); }
    void HandleHalvex(std::uint32_t a, const QvNetDeviceInfo&) override { Add(a); }
    void HandleKeyedFrontPanel(std::uint32_t a, const QvNetDeviceInfo&) override { Add(a); }
    void HandleFrontPanel(std::uint32_t a, const QvNetDeviceInfo&) override { Add(a); }
    void HandleStatusDisplayUnit(std::uint32_t a, const QvNetDeviceInfo&) override { Add(a); }
    void HandlePowerSupply(std::uint32_t a, const QvNetDeviceInfo&) override { Add(a); }

private:
    void Add(std::uint32_t a) {
        std::lock_guard lock(mutex_);
        addresses_.insert(a);
    }
    mutable std::mutex mutex_;
    std::multiset<std::uint32_t> addresses_;
};

class SimTransportTest : public ::testing::TestWithParam<Transport> {};

TEST_P(SimTransportTest, TheStudioAnswersAlike) {
    SimStack stack(Scenario("studio.sim"));
    ASSERT_TRUE(stack.Connect(GetParam()));
    ExceptionAccumulator errors;
    QvNetQuery query;
    for (const sim::SimNode& node : stack.scenario.nodes) {
        DeviceInfoAnswer info;
        ASSERT_TRUE(query.GetDeviceInfo(errors, node.address, info)) << Texts(errors);
        EXPECT_EQ(info.name, node.name);
        EXPECT_EQ(info.typeLetter, node.model);
    }
    // A write and its read.
    const std::size_t before = stack.network.LogSize();
    // The session counts matrices from 0 and GetPhysicalMatrixFlags from 1: index 4 written here
    // is matrix 5 in the read below, whose payload again carries 4.
    ASSERT_EQ(stack.Session(kTransportRack).TxSetMatrixFlagsRequest(4, 0xA5A5A5A5), kStatusSuccess);
    std::uint32_t flags = 0;
    ASSERT_TRUE(query.GetPhysicalMatrixFlags(errors, kTransportRack, 5, flags)) << Texts(errors);
    EXPECT_EQ(flags, 0xA5A5A5A5u);
    const auto log = stack.network.Log(before);
    ASSERT_EQ(log.size(), 2u);
    // The transaction id is the one part not known beforehand, so its four bytes are taken from
    // the log entry, high byte first. The addresses are fixed: 00FFDFFA sends, 00001001 receives.
    // The last six bytes are the payload: 1, index 4 and the flags.
    EXPECT_EQ(log[0].RequestBytes(),
              (sim::Bytes{0x40,
                          0x00,
                          0xFF,
                          0xDF,
                          0xFA,
                          0x00,
                          0x00,
                          0x10,
                          0x01,
                          1,
                          32,
                          0,
                          static_cast<std::uint8_t>(log[0].request.transactionId >> 24),
                          static_cast<std::uint8_t>(log[0].request.transactionId >> 16),
                          static_cast<std::uint8_t>(log[0].request.transactionId >> 8),
                          static_cast<std::uint8_t>(log[0].request.transactionId),
                          32,
                          1,
                          1,
                          4,
                          0xA5,
                          0xA5,
                          0xA5,
                          0xA5}));
    EXPECT_EQ(log[1].request.requestCode, 33);
    EXPECT_EQ(log[1].request.payload, (sim::Bytes{1, 4}));
    ASSERT_EQ(log[1].replies.size(), 1u);
    EXPECT_EQ(log[1].replies[0].statusNumber, 30);
    // A broadcast: every device once.
    Collect collect;
    ASSERT_TRUE(query.BroadcastQuery(errors, collect));
    // Comparing whole multisets fails on a missing device, a repeated answer and an unknown
    // address alike.
    std::multiset<std::uint32_t> expected;
    for (const sim::SimNode& node : stack.scenario.nodes) expected.insert(node.address);
    EXPECT_EQ(collect.Addresses(), expected);
    EXPECT_TRUE(errors.Errors().empty()) << Texts(errors);
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
// must differ, so Name has to give each transport its own plain word.
INSTANTIATE_TEST_SUITE_P(Links, SimTransportTest,
                         ::testing::Values(Transport::Udp, Transport::TcpNoLogin,
                                           Transport::TcpPlainText, Transport::SerialNew,
                                           Transport::SerialOld, Transport::InProcess),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(SimTransport, AWrongPasswordIsRefusedByTheGateway) {
    sim::SimScenario scenario = Scenario("studio.sim");
    scenario.password = "other";
    SimStack stack(scenario);
    // This gateway takes the place of Connect, so the test applies the settings itself. The
    // authentication settings go first because the login already happens while
    // SetCommunicationSettings brings the link up. Declared after the stack, the gateway is
    // destroyed before the network it refers to.
    sim::SimTcpDevice gateway(stack.network, {sim::SimLoginMode::PlainText, "operator", "s3cret!"});
    CommunicationSettings settings(CommLinkType_TCP, gateway.Port());
    settings.SetIPAddress("127.0.0.1");
    ExceptionAccumulator errors;
    ASSERT_TRUE(QvNetQuery::SetAuthenticationSettings(
        errors, AuthenticationSettings(AuthenticationType_PlainText, "operator", "other")));
    EXPECT_FALSE(QvNetQuery::SetCommunicationSettings(errors, settings));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_NE(Texts(errors).find("Wrong password"), std::string::npos) << Texts(errors);
    // Negotiation, user, password: refused at the password.
    const auto login = gateway.LoginMessages();
    ASSERT_GE(login.size(), 3u);
    EXPECT_EQ(login[2][3], 5);
    EXPECT_EQ(stack.network.LogSize(), 0u);
}

TEST(SimTransport, TheRequestLogDescribesEachRequest) {
    SimStack stack(Scenario("studio.sim"));
    ASSERT_TRUE(stack.Connect(Transport::InProcess));
    ASSERT_EQ(stack.Session(kTransportRack).TxSetMatrixFlagsRequest(0, 0x01020304), kStatusSuccess);
    std::uint32_t flags = 0;
    ASSERT_EQ(stack.Session(0x002001).TxGetMatrixFlagsRequest(0, flags), MakeStatusWord(1, 2, 4));
    const auto log = stack.network.Log();
    ASSERT_GE(log.size(), 2u);
    // Entries are addressed from the end, so requests logged earlier do not matter; the number
    // after # is the entry's position in the whole log. Flags 0x01020304 for index 0 appear as 01
    // 00 01 02 03 04, and the read's status word (1, 2, 4) as (2, 4).
    EXPECT_EQ(sim::DescribeLogEntry(log[log.size() - 2]),
              "#" + std::to_string(log.size() - 2) +
                  " 00FFDFFA -> 00001001 domain 1 code 32 class 1 [01 00 01 02 03 04]"
                  " -> ack from 00001001");
    EXPECT_EQ(sim::DescribeLogEntry(log.back()),
              "#" + std::to_string(log.size() - 1) +
                  " 00FFDFFA -> 00002001 domain 1 code 33 class 1 [01 00] -> (2, 4) from 00002001");
}

}  // namespace
}  // namespace qv::test
