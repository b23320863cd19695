// The request layer over the real link stack, one test per link kind, against
// the device-network simulator.

#include <gtest/gtest.h>

#include "DeviceLinkPeers.h"
#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "net/QvNullFrame.h"
#include "net/SessionTestSupport.h"
#include "net/UDPDriver.h"
#include "net/sim/SimPeer.h"

namespace qv {
namespace {

constexpr std::uint32_t kEnclosure = 0x00A1B2;

SessionTiming Timing() {
    SessionTiming t;
    t.response = std::chrono::milliseconds(5000);  // generous on a loaded machine
    t.replyHold = std::chrono::milliseconds(2000);
    t.querySecond = std::chrono::milliseconds(100);
    return t;
}

// ExpectDeviceInfo reads these values back: category as deviceClass, model as typeLetter and the
// firmware bytes as version 3, 1, 4. A change here needs the same change there.
sim::SimNode TorvaneNode() {
    sim::SimNode node;
    node.address = kEnclosure;
    node.category = 1;
    node.model = '@';
    node.productType = 7;
    node.firmware[0] = 3;
    node.firmware[1] = 1;
    node.firmware[2] = 4;
    node.name = "Studio Frame";
    return node;
}

// The real stack of the request layer: its own mediator, socket manager and
// link, installed for the test.
class RealLinkTest : public ::testing::Test {
protected:
    RealLinkTest() {
        network.Add(TorvaneNode());
        // The request layer keeps its link in static state, so whatever an earlier test left there
        // goes before this link is installed.
        QvNetQuery::ResetForTests();
        QvNetQuery::InstallLink(&link);
    }
    ~RealLinkTest() override {
        // Reset runs while link still exists, because InstallLink was given its address and the
        // members are destroyed right after this body.
        QvNetQuery::ResetForTests();
        mediator.CloseLink();
    }

    // Asks the enclosure's device information through a scope.
    void ExpectDeviceInfo() {
        ExceptionAccumulator errors;
        QvNetQuery scope;
        DeviceInfoAnswer info;
        // An ASSERT in a helper leaves only the helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(scope.GetDeviceInfo(errors, kEnclosure, info)) << Texts(errors);
        EXPECT_EQ(info.deviceClass, 1);
        EXPECT_EQ(info.typeLetter, '@');
        EXPECT_EQ(info.productType, 7u);
        EXPECT_EQ(info.version, (std::array<std::uint8_t, 3>{3, 1, 4}));
        EXPECT_EQ(info.name, "Studio Frame");
        // A second request of the same scope runs on the same link.
        EXPECT_TRUE(mediator.IsLinkKeptOpen());
        EXPECT_TRUE(scope.Ping(errors, kEnclosure, std::chrono::milliseconds(5000)))
            << Texts(errors);
    }

    static std::string Texts(const ExceptionAccumulator& errors) {
        std::string all;
        for (const auto& e : errors.Errors()) all += std::string(e->GetText()) + "\n";
        return all;
    }

    // The order of these members matters: mediator is passed to manager, and both are passed to
    // link, so each must be built before its users and destroyed after them.
    sim::SimNetwork network;
    PlatformCommMediator mediator{test::QuietMediator()};
    QvNetSocketManager manager{kPcNodeAddress, mediator};
    DeviceLinkPlatform link{mediator, manager, Timing()};
};

// UDP has no connection to answer on, so the device must be told the port of the link. That port
// is known only once the settings have been installed.
TEST_F(RealLinkTest, Udp) {
    sim::SimUdpPeer device;
    device.SetResponder(network.AsResponder());
    CommunicationSettings settings(CommLinkType_UDP, device.Port());
    settings.SetIPAddress("127.0.0.1");
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one.
    settings.SetLocalPort(0);
    ExceptionAccumulator errors;
    ASSERT_TRUE(QvNetQuery::SetCommunicationSettings(errors, settings)) << Texts(errors);
    // The device answers to the port the link receives on.
    const auto* frame = dynamic_cast<const QvNullFrame*>(mediator.GetFrame());
    ASSERT_NE(frame, nullptr);
    // The static_cast relies on the UDP settings installed above; with another link type the
    // driver would be of another class.
    device.SetReplyPort(static_cast<const UDPDriver*>(frame->GetDriver())->GetLocalPort());
    ExpectDeviceInfo();
    // The responder works on the fixture's network, so it is taken off before the test ends.
    device.SetResponder(nullptr);
}

TEST_F(RealLinkTest, TcpWithLogin) {
    test::LoginTcpDevice device(network);
    ExceptionAccumulator errors;
    // The credentials go in before the settings, because the link logs in when it comes up and the
    // device carries packets only after the login.
    ASSERT_TRUE(QvNetQuery::SetAuthenticationSettings(
        errors, AuthenticationSettings(AuthenticationType_PlainText, "alice", "s3cret!")));
    CommunicationSettings settings(CommLinkType_TCP, device.Port());
    settings.SetIPAddress("127.0.0.1");
    ASSERT_TRUE(QvNetQuery::SetCommunicationSettings(errors, settings)) << Texts(errors);
    ExpectDeviceInfo();
    // Three messages are one complete login. The device accepts a single connection, so the
    // information request and the ping both ran over it.
    EXPECT_EQ(device.LoginMessages().size(), 3u);
}

TEST_F(RealLinkTest, SerialLine) {
    test::PtySerialDevice device(network);
    CommunicationSettings settings(CommLinkType_Serial, 1);
    // The link opens the slave end of the pseudo-terminal while the device thread works on the
    // master end.
    settings.SetDevicePath(device.Path());
    ExceptionAccumulator errors;
    ASSERT_TRUE(QvNetQuery::SetCommunicationSettings(errors, settings)) << Texts(errors);
    ExpectDeviceInfo();
}

TEST_F(RealLinkTest, AFailedInstallLeavesTheMediatorOnTheSettingsInForce) {
    // Nothing listens on this port, so the connection is refused and the install has to fail.
    CommunicationSettings tcp(CommLinkType_TCP, sim::UnusedTcpPort());
    tcp.SetIPAddress("127.0.0.1");
    ExceptionAccumulator errors;
    QvNetQuery::SetAuthenticationSettings(errors,
                                          AuthenticationSettings(AuthenticationType_None, "", ""));
    EXPECT_FALSE(QvNetQuery::SetCommunicationSettings(errors, tcp));
    ASSERT_EQ(errors.Errors().size(), 1u);
    // rfind with position 0 is a test for the beginning of the text; the port after the slash
    // differs from run to run.
    EXPECT_EQ(std::string(errors.Errors()[0]->GetText())
                  .rfind("error: TCP link is not available at 127.0.0.1/", 0),
              0u)
        << Texts(errors);
    // After the refusal both layers must still report the same settings, and no link may stay
    // open.
    EXPECT_EQ(mediator.GetCommunicationSettings(), QvNetQuery::GetCommunicationSettings());
    EXPECT_FALSE(mediator.IsLinkKeptOpen());
}

}  // namespace
}  // namespace qv
