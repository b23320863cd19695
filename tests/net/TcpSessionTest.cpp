// The program's sessions over a real loopback TCP link, without and with the
// login, and over UDP for comparison, to a simulated enclosure: local presets
// and channel definitions whose answers hold header-like runs (device number
// 64 is 0x40) are written and read back as written, within the reply
// time-out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/QvNetRavelleSession.h"
#include "net/RavelleTestSupport.h"
#include "net/SessionTestSupport.h"
#include "net/sim/SimTransports.h"

namespace qv {
namespace {

using test::kEnclosure;
using test::kHostedVM;

enum class Link { Udp, Tcp, TcpLogin };

// A TCP link from a mediator and socket manager of their own to the
// simulated network's gateway.
struct TcpStack {
    explicit TcpStack(bool login)
        : gateway(network, login ? sim::SimLogin{sim::SimLoginMode::PlainText, "operator", "s3cret!"}
                                 : sim::SimLogin{}) {
        CommunicationSettings s(CommLinkType_TCP, gateway.Port());
        s.SetIPAddress("127.0.0.1");
        mediator.SetCommunicationSettings(s);
        mediator.SetAuthenticationSettings(
            login ? AuthenticationSettings(AuthenticationType_PlainText, "operator", "s3cret!")
                  : AuthenticationSettings(AuthenticationType_None, "", ""));
    }

    sim::SimNetwork network;
    sim::SimTcpDevice gateway;
    PlatformCommMediator mediator{test::QuietMediator()};
    QvNetSocketManager manager{test::kPc, mediator};
};

class TcpSessionTest : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override {
        if (GetParam() == Link::Udp) {
            udp = std::make_unique<test::UdpStack>();
        } else {
            tcp = std::make_unique<TcpStack>(GetParam() == Link::TcpLogin);
        }
        sim::SimNode enclosure;
        enclosure.address = kEnclosure;
        enclosure.name = "MAIN-RACK";
        enclosure.store.vmAttributes[kHostedVM] =
            test::VMAttributeRecord(kHostedVM, 80, "STUDIO");
        Network().Add(enclosure);
    }

    sim::SimNetwork& Network() { return udp ? udp->network : tcp->network; }
    LiveSession<QvNetRavelleSession> Session() {
        return LiveSession<QvNetRavelleSession>(kEnclosure, false,
                                                udp ? &udp->manager : &tcp->manager,
                                                test::ShortTiming(kConfigureTimeout));
    }

    std::unique_ptr<test::UdpStack> udp;
    std::unique_ptr<TcpStack> tcp;
};

std::vector<QvNetPresetPair> Pairs(std::initializer_list<std::pair<int, int>> pairs) {
    std::vector<QvNetPresetPair> out;
    for (const auto& [first, second] : pairs) {
        out.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second)});
    }
    return out;
}

TEST_P(TcpSessionTest, PresetsAndChannelsWithDeviceNumber64ReadBackAsWritten) {
    auto enclosure = Session();
    // Input 65 (device number 64) to outputs 1, 2 and 65 and two more pairs,
    // and inputs 64-68 to outputs 61-65, each way round.
    const std::vector<std::vector<QvNetPresetPair>> presets = {
        Pairs({{64, 0}, {64, 1}, {64, 64}, {5, 2}, {9, 3}}),
        Pairs({{0, 64}, {1, 64}, {64, 64}, {2, 5}, {3, 9}}),
        Pairs({{63, 60}, {64, 61}, {65, 62}, {66, 63}, {67, 64}}),
        Pairs({{64, 61}, {65, 62}, {66, 63}, {67, 64}, {68, 65}}),
        Pairs({{60, 63}, {61, 64}, {62, 65}, {63, 66}, {64, 67}}),
    };
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto number = static_cast<std::uint16_t>(i + 1);
        ASSERT_EQ(enclosure.TxDefineLocalPresetRequest(kHostedVM, number, presets[i], ""),
                  kStatusSuccess)
            << i;
        QvNetPresetPair read[64];
        std::uint32_t count = 0;
        const StatusWord status =
            enclosure.TxGetLocalPresetDefinitionRequest(kHostedVM, number, read, count);
        EXPECT_EQ(status, kStatusSuccess) << "preset " << i << ": " << StatusWordToString(status);
        EXPECT_EQ(std::vector<QvNetPresetPair>(read, read + count), presets[i]) << i;
    }
    // A channel of nine connectors of device number 64, of each side.
    const std::vector<std::uint16_t> connectors(9, 64);
    ASSERT_EQ(enclosure.TxDefineSourceChannelRequest(kHostedVM, 3, connectors, ""),
              kStatusSuccess);
    ASSERT_EQ(enclosure.TxDefineDestinationChannelRequest(kHostedVM, 4, connectors, ""),
              kStatusSuccess);
    std::uint16_t read[9];  // a read gives exactly as many as its buffer holds
    std::uint32_t count = 0;
    StatusWord status = enclosure.TxGetSourceChannelDefinitionRequest(kHostedVM, 3, read, count);
    EXPECT_EQ(status, kStatusSuccess) << StatusWordToString(status);
    EXPECT_EQ(std::vector<std::uint16_t>(read, read + count), connectors);
    status = enclosure.TxGetDestinationChannelDefinitionRequest(kHostedVM, 4, read, count);
    EXPECT_EQ(status, kStatusSuccess) << StatusWordToString(status);
    EXPECT_EQ(std::vector<std::uint16_t>(read, read + count), connectors);
}

// Values users store past device number 256, whose answers' payloads end
// in bytes that read as a whole packet between other devices: a channel of
// connectors 64, 1, 2, 3, 4, 289, 300, 7, 258, 9, 300 (its tail reads as an
// event), a preset of the pairs (5,64), (1,2), (3,4), (289,300), (7,258),
// (9,300), and an 8-bit table whose last 16 bytes form an acknowledgement.
TEST_P(TcpSessionTest, ValuesWhoseTailsReadAsPacketsReadBackAsWritten) {
    auto enclosure = Session();
    const std::vector<std::uint16_t> connectors = {64, 1, 2, 3, 4, 289, 300, 7, 258, 9, 300};
    ASSERT_EQ(enclosure.TxDefineSourceChannelRequest(kHostedVM, 5, connectors, ""),
              kStatusSuccess);
    ASSERT_EQ(enclosure.TxDefineDestinationChannelRequest(kHostedVM, 6, connectors, ""),
              kStatusSuccess);
    std::uint16_t channel[11];
    std::uint32_t count = 0;
    StatusWord status = enclosure.TxGetSourceChannelDefinitionRequest(kHostedVM, 5, channel, count);
    EXPECT_EQ(status, kStatusSuccess) << StatusWordToString(status);
    EXPECT_EQ(std::vector<std::uint16_t>(channel, channel + count), connectors);
    status = enclosure.TxGetDestinationChannelDefinitionRequest(kHostedVM, 6, channel, count);
    EXPECT_EQ(status, kStatusSuccess) << StatusWordToString(status);
    EXPECT_EQ(std::vector<std::uint16_t>(channel, channel + count), connectors);

    const auto pairs = Pairs({{5, 64}, {1, 2}, {3, 4}, {289, 300}, {7, 258}, {9, 300}});
    ASSERT_EQ(enclosure.TxDefineLocalPresetRequest(kHostedVM, 9, pairs, ""), kStatusSuccess);
    QvNetPresetPair read[64];
    status = enclosure.TxGetLocalPresetDefinitionRequest(kHostedVM, 9, read, count);
    EXPECT_EQ(status, kStatusSuccess) << StatusWordToString(status);
    EXPECT_EQ(std::vector<QvNetPresetPair>(read, read + count), pairs);

    // An acknowledgement from one device to another (product family, to
    // transaction 0x00123405 of node 0x001234) as the table's last 16 bytes.
    std::vector<std::uint8_t> table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<std::uint8_t> ack = {0x40, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x12,
                                           0x34, 0x01, 0x20, 0x01, 0x00, 0x12, 0x34, 0x05};
    table.insert(table.end(), ack.begin(), ack.end());
    ASSERT_EQ(enclosure.TxSetSlotEepromRequest(2, 0x100, table), kStatusSuccess);
    std::vector<std::uint8_t> back(table.size());
    status = enclosure.TxGetSlotEepromRequest(2, 0x100, back);
    EXPECT_EQ(status, kStatusSuccess) << StatusWordToString(status);
    EXPECT_EQ(back, table);
}

INSTANTIATE_TEST_SUITE_P(Links, TcpSessionTest,
                         ::testing::Values(Link::Udp, Link::Tcp, Link::TcpLogin),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Link::Udp:
                                     return "Udp";
                                 case Link::Tcp:
                                     return "Tcp";
                                 case Link::TcpLogin:
                                     return "TcpWithLogin";
                             }
                             return "?";
                         });

}  // namespace
}  // namespace qv
