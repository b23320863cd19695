/*
 * Exercises the link side of QvNetQuery, and the list of discovered nodes it serves, against a
 * scripted link instead of a real port. The link tests install settings, then build QvNetQuery or
 * QvNetConfigurator objects as scopes. They check the shared user count, the error thrown or
 * collected, and the state the link is left in. Refused scopes report by throwing, while the
 * static settings calls return false and put their errors in an ExceptionAccumulator. Settings and
 * the node list are shared by all users of QvNetQuery, so the order of steps within a test
 * matters. The last tests publish nodes through DiscoveredNodesScope and look them up or bind them
 * by ID.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceLinkScript.h"
#include "devices/discovery/ModelDiscovery.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TypedErrors.h"
#include "model/BindTarget.h"
#include "model/ControllerTestNodes.h"
#include "model/Enclosure.h"
#include "modelaccess/ZoModel.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

// The message after the rating word.
std::string ScopeMessage(const QvException& e) {
    // The prefix is cut only where the text starts with it; any other text comes back whole.
    // Searching with rfind from position 0 tests the start alone, so a rating word further on is
    // left in place.
    std::string text = e.GetText();
    const std::string prefix = RatingPrefix(e.GetRating());
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

// Keeps the order in which the errors were collected, so comparing the result with a list checks
// count and order together.
std::vector<std::string> ScopeTexts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.push_back(ScopeMessage(*e));
    return texts;
}

// Tries to take a scope and returns the message it was refused with. A scope that is granted ends
// at once inside the try block, so the user count is not left raised for the caller.
std::string ScopeRefusal() {
    try {
        QvNetQuery scope;
    } catch (const QvError& e) {
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(e.GetRating(), ErrorRating_Error);
        EXPECT_EQ(e.GetLocationCode(), 0);
        return ScopeMessage(e);
    }
    // Reached when the scope was granted. Callers compare with a non-empty message, so the empty
    // string makes their check fail.
    return "";
}

// Joins the GoogleTest fixture with the scripted link; the tests get `link` and UseSettings from
// here.
class LinkScopeTest : public ::testing::Test, public test::ScriptedLinkTest {};

TEST_F(LinkScopeTest, NoLinkTypeRefusesEveryScopeAndCountsNothing) {
    EXPECT_EQ(ScopeRefusal(), "Please configure a valid link layer.");
    // A constructor that throws never has its destructor run, so a count raised before the refusal
    // would stay raised for good.
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
    EXPECT_THROW(QvNetConfigurator configurator, QvError);
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
}

TEST_F(LinkScopeTest, ScopesCountAndHoldTheLinkOpenForTheirRequests) {
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    // Installing the settings may already have built the link, so later builds are measured
    // against this number and not against zero.
    const int buildsBefore = link.builds;
    {
        QvNetQuery outer;
        EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 1);
        {
            QvNetConfigurator inner;
            // Both classes feed one counter: the configurator inside the query makes 2, and its
            // end brings the count back to 1.
            EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 2);
        }
        EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 1);
        // The scope's own session keeps the link open between requests.
        EXPECT_TRUE(link.IsLinkKeptOpen());
        ExceptionAccumulator errors;
        EXPECT_TRUE(outer.Ping(errors, 0x12345, std::chrono::milliseconds(3000)));
        EXPECT_TRUE(outer.Ping(errors, 0x12345, std::chrono::milliseconds(3000)));
        // Two requests have gone out by now and the link was not built again for either of them.
        EXPECT_EQ(link.builds, buildsBefore);
        EXPECT_EQ(link.script.destinations.front(), kPcNodeAddress);
    }
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
    EXPECT_EQ(link.script.alive, 0);
}

TEST_F(LinkScopeTest, ALinkUpWithOtherSettingsIsUnavailable) {
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    // Changes what the link is running with, while the settings installed in QvNetQuery still name
    // 10.0.0.2. This mismatch is what refuses the scope.
    link.linkSettings = test::UdpTo("10.0.0.3", 5000);  // someone else's link
    EXPECT_EQ(ScopeRefusal(), "Communication link is currently unavailable.");
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
}

// A link that does not come up (its port held by another program) refuses
// the scope with the link's error and the cause its port gave, so that no
// request goes out to be told that nothing answered.
TEST_F(LinkScopeTest, ALinkThatDoesNotComeUpRefusesTheScopeWithItsCause) {
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    // The link has to be down first, so that taking the scope needs a build and runs into
    // buildFails.
    link.CloseLink();
    link.buildFails = true;
    link.lastError = "UDP port 5000 of this computer is held";
    try {
        QvNetQuery scope;
        // Without this line the test would pass over the catch block unnoticed if the constructor
        // did not throw.
        ADD_FAILURE() << "the scope was taken";
    } catch (const HostSystemError& e) {
        EXPECT_EQ(ScopeMessage(e),
                  "UDP link is not available - UDP port 5000 of this computer is held");
        EXPECT_EQ(ErrorTypeOf(e), HostSystemError::ErrorType_UDP_Unavailable);
    }
    // The failure comes later than in the case with no link type, during the bring-up, and still
    // must leave no user counted.
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
    EXPECT_THROW(QvNetConfigurator configurator, HostSystemError);
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
    // Once it comes up, the scope is taken.
    link.buildFails = false;
    // No settings are installed again here: a failed bring-up is not remembered, and the next
    // scope simply tries once more.
    QvNetQuery scope;
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 1);
}

TEST_F(LinkScopeTest, SettingsCannotChangeWhileAScopeLives) {
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    // Taken after UseSettings, whose own configuring is thus left out of the comparison below.
    const auto history = link.configuredHistory.size();
    QvNetQuery scope;
    ExceptionAccumulator errors;
    // The new settings are well formed apart from being different, so the live scope is the reason
    // for the refusal.
    EXPECT_FALSE(QvNetQuery::SetCommunicationSettings(errors, test::UdpTo("10.0.0.9", 1)));
    EXPECT_EQ(ScopeTexts(errors),
              (std::vector<std::string>{"Unable to modify communication settings while active "
                                        "communication is occuring."}));
    EXPECT_EQ(errors.Errors()[0]->GetErrorClass(), ErrorClass_UnknownQvError);
    EXPECT_EQ(link.configuredHistory.size(), history);  // not even the mediator's
    EXPECT_EQ(QvNetQuery::GetCommunicationSettings(), test::UdpTo("10.0.0.2", 5000));
}

TEST_F(LinkScopeTest, InstallingClosesTheLinkAndBringsItUpWithTheNewSettings) {
    const auto settings = test::UdpTo("10.0.0.2", 5000);
    ExceptionAccumulator errors;
    EXPECT_TRUE(QvNetQuery::SetCommunicationSettings(errors, settings));
    EXPECT_TRUE(errors.IsEmpty());
    // Counted as 1 although this test had brought no link up before: installing closes first in
    // any case, then builds.
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(link.linkSettings, settings);
    EXPECT_EQ(QvNetQuery::GetCommunicationSettings(), settings);
    // The same settings again: closed and reopened, true.
    EXPECT_TRUE(QvNetQuery::SetCommunicationSettings(errors, settings));
    EXPECT_EQ(link.closes, 2);
    // Each of the two installs closed once and built once, so identical settings are not treated
    // as a shortcut.
    EXPECT_EQ(link.builds, 2);
}

TEST_F(LinkScopeTest, AFailedInstallPutsTheMediatorBackAndClosesTheLink) {
    const auto good = test::UdpTo("10.0.0.2", 5000);
    UseSettings(good);
    link.buildFails = true;
    // The address here and the authentication below satisfy the TCP checks of
    // ValidateCommunicationSettings, so the install gets as far as the build and fails there.
    CommunicationSettings tcp(CommLinkType_TCP, 4001);
    tcp.SetIPAddress("10.0.0.7");
    link.authentication = AuthenticationSettings(AuthenticationType_None, "", "");
    link.lastError = "Connection refused";
    ExceptionAccumulator errors;
    EXPECT_FALSE(QvNetQuery::SetCommunicationSettings(errors, tcp));
    ASSERT_EQ(errors.Errors().size(), 1u);
    const auto& e = *errors.Errors()[0];
    EXPECT_EQ(e.GetErrorClass(), ErrorClass_HostSystemError);
    EXPECT_EQ(ErrorTypeOf(e), HostSystemError::ErrorType_TCP_Unavailable);
    EXPECT_EQ(ScopeMessage(e), "TCP link is not available at 10.0.0.7/4001: Connection refused");
    // The integer division drops the last four digits, so any code from 220620000 to 220629999
    // passes and the exact position within that range is left open.
    EXPECT_EQ(e.GetLocationCode() / 10000, 22062);
    // The layer keeps its settings; the mediator is back on them and the failed
    // link is closed, so the next scope opens on the good settings.
    EXPECT_EQ(QvNetQuery::GetCommunicationSettings(), good);
    // Two places hold settings, QvNetQuery and the link's mediator. If only one went back, the
    // next scope would find them in disagreement.
    EXPECT_EQ(link.configured, good);
    EXPECT_FALSE(link.up);
    link.buildFails = false;
    QvNetQuery scope;
    // The link was down after the failed install, so the scope built it itself, and did so from
    // the restored settings.
    EXPECT_EQ(link.linkSettings, good);
}

// One kind of link that fails to build, with the message and the HostSystemError type expected for
// it.
struct FailedLinkCase {
    CommunicationSettings settings;
    std::string text;
    std::int32_t type;
    bool located;
};

TEST_F(LinkScopeTest, AFailedLinkIsNamedByItsType) {
    auto serial = CommunicationSettings(CommLinkType_Serial, 3);
    auto nic = CommunicationSettings(CommLinkType_Ethernet, 4);
    auto bcs = CommunicationSettings(CommLinkType_BCSSerial, 1);
    auto udp = test::UdpTo("10.0.0.2", 5000);
    // Serial and Ethernet messages end with the port or card number, here 3 and 4. The BCS and UDP
    // messages end in a space, which is part of the expected text: a cause would follow there, as
    // the last check shows.
    const std::vector<FailedLinkCase> cases{
        {serial, "Serial Port Unavailable 3", HostSystemError::ErrorType_SerialPortUnavailable,
         true},
        {nic, "NIC Card Unavailable 4", HostSystemError::ErrorType_NICUnavailable, true},
        {bcs, "BCS Serial link is not available ",
         HostSystemError::ErrorType_BCS_Serial_Unavailable, true},
        {udp, "UDP link is not available ", HostSystemError::ErrorType_UDP_Unavailable, true},
    };
    link.buildFails = true;
    for (const auto& c : cases) {
        // A fresh accumulator for each case, as errors from an earlier one would break the count
        // of exactly one.
        ExceptionAccumulator errors;
        EXPECT_FALSE(QvNetQuery::SetCommunicationSettings(errors, c.settings));
        // Stops the test here if nothing was collected, since the lines below index the first
        // error.
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(ScopeMessage(*errors.Errors()[0]), c.text);
        EXPECT_EQ(ErrorTypeOf(*errors.Errors()[0]), c.type);
        EXPECT_NE(errors.Errors()[0]->GetLocationCode(), 0);
    }
    // What the UDP port said follows, when it said something.
    link.lastError = "UDP port 5000 of this computer is held";
    ExceptionAccumulator errors;
    EXPECT_FALSE(QvNetQuery::SetCommunicationSettings(errors, udp));
    EXPECT_EQ(ScopeTexts(errors),
              std::vector<std::string>{
                  "UDP link is not available - UDP port 5000 of this computer is held"});
}

// Validation does not stop at the first failure. It returns true exactly when no text is
// collected, and the order of the texts is part of what is checked.
TEST_F(LinkScopeTest, ValidationReportsEveryFailingCheckInOrder) {
    struct Case {
        CommunicationSettings settings;
        std::vector<std::string> texts;
    };
    auto serial = [](std::uint32_t port, std::uint32_t baud) {
        CommunicationSettings s(CommLinkType_Serial, port);
        s.SetBaudRate(baud);
        return s;
    };
    auto modem = [](std::uint32_t port, std::uint32_t baud) {
        CommunicationSettings s(CommLinkType_Modem, port);
        s.SetBaudRate(baud);
        return s;
    };
    const std::string badBaud = "The specified baud rate is not supported.";
    // The serial cases sit on the limits: 0 and 513 are refused, 1 and 512 accepted. Port 0 with
    // 14400 baud fails both checks and gives two texts, the port first. UDP needs an address,
    // while TCP needs an address and authentication. The last three cases pass with no text, even
    // BCSModem with port 99 and a type value made by a cast.
    const std::vector<Case> cases{
        {serial(0, 14400),
         {"The specified serialport(0) lies outside the valid range of 1-512.", badBaud}},
        {serial(513, 9600),
         {"The specified serialport(513) lies outside the valid range of 1-512."}},
        {serial(512, 12), {}},
        {serial(1, 460800), {}},
        // A modem setting holds neither a baud rate nor a phone number.
        {modem(3, 12), {"You must provide a valid phone number."}},
        {modem(16, 9600),
         {"The specified serialport(16) lies outside the valid range of 0-15.",
          "You must provide a valid phone number."}},
        {CommunicationSettings(CommLinkType_Ethernet, 0), {}},
        {CommunicationSettings(CommLinkType_Ethernet, 16),
         {"The specified NIC identifier (16) lies outside the valid range of 1-16."}},
        {CommunicationSettings(CommLinkType_UDP, 5000), {"You must provide a valid IPAddress."}},
        {CommunicationSettings(CommLinkType_TCP, 5000),
         {"You must provide a valid IPAddress.",
          "You must first specify valid authentication parameters for the TCP connection."}},
        {CommunicationSettings(CommLinkType_LoopBack, 0), {}},
        {CommunicationSettings(CommLinkType_BCSModem, 99), {}},
        {CommunicationSettings(static_cast<CommLinkType>(9), 0), {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ExceptionAccumulator errors;
        // The case number is printed on failure because the table entries carry no name.
        EXPECT_EQ(QvNetQuery::ValidateCommunicationSettings(errors, cases[i].settings),
                  cases[i].texts.empty())
            << "case " << i;
        EXPECT_EQ(ScopeTexts(errors), cases[i].texts) << "case " << i;
        for (const auto& e : errors.Errors()) EXPECT_EQ(e->GetRating(), ErrorRating_Error);
    }
}

TEST_F(LinkScopeTest, TcpNeedsAuthenticationGivenFirst) {
    CommunicationSettings tcp(CommLinkType_TCP, 4001);
    tcp.SetIPAddress("10.0.0.7");
    ExceptionAccumulator errors;
    EXPECT_FALSE(QvNetQuery::ValidateCommunicationSettings(errors, tcp));
    // The authentication is stored in QvNetQuery, not in the TCP settings. The same `tcp` object
    // is refused before this call and accepted after it.
    EXPECT_TRUE(QvNetQuery::SetAuthenticationSettings(
        errors, AuthenticationSettings(AuthenticationType_PlainText, "user", "secret")));
    EXPECT_EQ(QvNetQuery::GetAuthenticationSettings().GetUserName(), "user");
    ExceptionAccumulator again;
    EXPECT_TRUE(QvNetQuery::ValidateCommunicationSettings(again, tcp));
}

TEST_F(LinkScopeTest, DescriptionsOfTheCurrentSettings) {
    // Must come before the first UseSettings, while nothing has been installed.
    EXPECT_EQ(DescribeCommunicationSettings(), "No Communications Settings Present");
    CommunicationSettings serial(CommLinkType_Serial, 2);
    serial.SetBaudRate(19200);
    UseSettings(serial);
    EXPECT_EQ(DescribeCommunicationSettings(), "Serial Port: Comm#2 @ 19200 baud");
    UseSettings(CommunicationSettings(CommLinkType_Ethernet, 3));
    EXPECT_EQ(DescribeCommunicationSettings(), "Ethernet: NIC[3]");
    // No baud rate is set on this object, so the 9600 in the description is the value it has by
    // default.
    CommunicationSettings bcs(CommLinkType_BCSSerial, 4);
    UseSettings(bcs);
    EXPECT_EQ(DescribeCommunicationSettings(), "BCS Serial Port: Comm#4 @ 9600 baud");
    UseSettings(test::UdpTo("192.168.1.5", 5001));
    EXPECT_EQ(DescribeCommunicationSettings(), "UDP - Address: 192.168.1.5, Port: 5001");
    // Given before the TCP settings, because those do not validate without authentication.
    link.authentication = AuthenticationSettings(AuthenticationType_None, "", "");
    CommunicationSettings tcp(CommLinkType_TCP, 4001);
    tcp.SetIPAddress("10.1.2.3");
    UseSettings(tcp);
    EXPECT_EQ(DescribeCommunicationSettings(), "TCP/IP - Address: 10.1.2.3, Port: 4001");
}

TEST_F(LinkScopeTest, NICNamesAreListedByIndexLeavingGapsOut) {
    // The empty name at index 1 is the gap. The map keys are adapter indexes, so "wlan0" stays at
    // 2 and does not move up to 1.
    link.adapters = {"eth0", "", "wlan0"};
    std::map<int, std::string> names;
    QvNetQuery::GetNICNames(names);
    EXPECT_EQ(names, (std::map<int, std::string>{{0, "eth0"}, {2, "wlan0"}}));
}

TEST_F(LinkScopeTest, CloseLinkClosesNow) {
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    // No scope is alive here, and the link is down as soon as the call returns.
    EXPECT_TRUE(QvNetQuery::CloseLink());
    EXPECT_FALSE(link.up);
}

TEST_F(LinkScopeTest, ReinstatingPutsBackEarlierSettingsIncludingNoLink) {
    // Captured before anything is installed, so this value stands for having no link. It reads
    // back as the LoopBack type further down.
    const CommunicationSettings none = QvNetQuery::GetCommunicationSettings();
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    const CommunicationSettings udp = QvNetQuery::GetCommunicationSettings();
    UseSettings(test::UdpTo("10.0.0.3", 5001));
    ExceptionAccumulator errors;
    EXPECT_TRUE(QvNetQuery::ReinstateCommunicationSettings(errors, udp));
    EXPECT_EQ(QvNetQuery::GetCommunicationSettings(), udp);
    // Going back to no link also takes the link down, and a scope is then refused with the same
    // message as if nothing had ever been configured.
    EXPECT_TRUE(QvNetQuery::ReinstateCommunicationSettings(errors, none));
    EXPECT_EQ(QvNetQuery::GetCommunicationSettings().GetType(), CommLinkType_LoopBack);
    EXPECT_FALSE(link.up);
    EXPECT_EQ(ScopeRefusal(), "Please configure a valid link layer.");
    EXPECT_EQ(errors.Count(), 0);
    // Not while a scope lives.
    UseSettings(test::UdpTo("10.0.0.2", 5000));
    {
        QvNetQuery scope;
        // The refusal leaves the UDP settings in place, which is checked once the scope has ended.
        EXPECT_FALSE(QvNetQuery::ReinstateCommunicationSettings(errors, none));
    }
    EXPECT_EQ(QvNetQuery::GetCommunicationSettings().GetType(), CommLinkType_UDP);
}

// Adds nothing to the link fixture; the name groups the tests that work on the discovered nodes.
class DiscoveredNodesTest : public LinkScopeTest {};

TEST_F(DiscoveredNodesTest, FindAnswersTheFirstBindTargetOfTheID) {
    // The first two share the ID 0x1234, so the lookup has to choose between them.
    Enclosure first(EnclosureRecord{"First", "", 0, ZoCoreRootNode_Matrix, 0x1234});
    Enclosure second(EnclosureRecord{"Second", "", 0, ZoCoreRootNode_Matrix, 0x1234});
    Enclosure other(EnclosureRecord{"Other", "", 0, ZoCoreRootNode_Matrix, 0x5678});
    ExceptionAccumulator errors;
    ConfigNode* found = nullptr;
    EXPECT_FALSE(QvNetQuery::FindDiscoveredNode(errors, 0x1234, found));
    {
        // The list holds plain pointers, so the nodes are declared before the scope and outlive
        // it.
        DiscoveredNodesScope scope({&other, &first, &second});
        ASSERT_TRUE(QvNetQuery::FindDiscoveredNode(errors, 0x1234, found));
        // `first` stands before `second` in the list, and the earlier one wins. `other` comes
        // before both but bears a different ID.
        EXPECT_EQ(found, &first);
        std::vector<ConfigNode*> listed;
        QvNetQuery::GetDiscoveredNodes(listed);
        // Listing keeps the given order and both nodes with the same ID; only the lookup settles
        // on one.
        EXPECT_EQ(listed, (std::vector<ConfigNode*>{&other, &first, &second}));
        EXPECT_FALSE(QvNetQuery::FindDiscoveredNode(errors, 0x9999, found));
    }
    // The scope emptied the list on its way out, and nothing is found by
    // address any more.
    std::vector<ConfigNode*> listed;
    QvNetQuery::GetDiscoveredNodes(listed);
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(QvNetQuery::FindDiscoveredNode(errors, 0x1234, found));
    // A new list replaces the old one's addresses.
    {
        DiscoveredNodesScope scope({&second, &other});
        ASSERT_TRUE(QvNetQuery::FindDiscoveredNode(errors, 0x1234, found));
        // `first` is not in this list. An address kept from the earlier scope would still answer
        // with it.
        EXPECT_EQ(found, &second);
        ASSERT_TRUE(QvNetQuery::FindDiscoveredNode(errors, 0x5678, found));
        EXPECT_EQ(found, &other);
    }
    // The failed lookups above returned false without adding an error, so a miss is an ordinary
    // answer.
    EXPECT_TRUE(errors.IsEmpty());
}

// Each enclosure binds every listed device of each QvNet ID it reports, in
// the list's order; IDs no device of the list bears bind nothing.
TEST_F(DiscoveredNodesTest, DiscoveredBindingsBindEveryDeviceOfTheReportedIDs) {
    Enclosure a(EnclosureRecord{"A", "", 0, ZoCoreRootNode_Matrix, 0x10});
    Enclosure b(EnclosureRecord{"B", "", 0, ZoCoreRootNode_Matrix, 0x11});
    Enclosure none(EnclosureRecord{"None", "", 0, ZoCoreRootNode_Matrix, 0x12});
    // The IDs are reported as decimal strings and matched with the devices' numbers: "65" reaches
    // p1 and p3, "66" reaches p2, and "99" reaches nothing.
    a.SetBindingRelationships({"65", "66", "99"});
    b.SetBindingRelationships({"65"});
    test::AccessoryNode p1("P1", 65), p2("P2", 66), p3("P3", 65), q("Q", 67);
    ZoModel model;
    // Enclosures and devices are mixed on purpose, and the null entry has to be passed over. p3
    // comes after both enclosures and is still bound, so a device's place in the list does not
    // decide whether it is found.
    BindModelDiscoveredDevices(model, {&p1, &a, nullptr, &p2, &b, &none, &p3, &q});
    // Copies the targets into a vector, so that their order is compared as well.
    const auto targets = [](const BindableNode& device) {
        std::vector<const BindTarget*> bound(device.GetBoundTargets().begin(),
                                            device.GetBoundTargets().end());
        return bound;
    };
    // `a` stands before `b` in the list, so it is bound first. `none` reports no IDs and appears
    // nowhere.
    EXPECT_EQ(targets(p1), (std::vector<const BindTarget*>{&a, &b}));
    EXPECT_EQ(targets(p2), (std::vector<const BindTarget*>{&a}));
    EXPECT_EQ(targets(p3), (std::vector<const BindTarget*>{&a, &b}));
    EXPECT_TRUE(targets(q).empty());
    // q is left out, as nothing was bound to it.
    for (BindableNode* device : {static_cast<BindableNode*>(&p1), static_cast<BindableNode*>(&p2),
                                 static_cast<BindableNode*>(&p3)}) {
        device->UnbindAll();
    }
}

TEST_F(DiscoveredNodesTest, AThrowLeavesNoDanglingList) {
    try {
        // Declared before the scope, so unwinding destroys the scope first. The list is emptied
        // while the enclosure still exists, and no pointer to a dead node remains in it.
        Enclosure enclosure(EnclosureRecord{"E", "", 0, ZoCoreRootNode_Matrix, 0x42});
        DiscoveredNodesScope scope({&enclosure});
        throw std::runtime_error("discovery failed");
    } catch (const std::runtime_error&) {
    }
    std::vector<ConfigNode*> listed;
    QvNetQuery::GetDiscoveredNodes(listed);
    EXPECT_TRUE(listed.empty());
}

}  // namespace
}  // namespace qv
