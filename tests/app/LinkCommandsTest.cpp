/*
 * Drives a document's link commands through a test fixture and checks what each one leaves behind.
 * A test usually stores preferences or queues a dialog answer, invokes a command, and then
 * compares the preferences, the document's own link kind and settings, the settings held by the
 * link layer, and the recorded status texts, prompts and frame calls. The layer and the document
 * are read separately because they can differ after a refused link. Most tests run on a scripted
 * device that refuses links while its buildFails flag is set, so the flag is put back before the
 * next link is expected to work. The packet log test instead uses the program's own mediator and
 * socket manager over TCP to a simulated network.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/DocumentTexts.h"
#include "app/LastConfigurationCommands.h"
#include "app/LinkCommands.h"
#include "app/LinkDialogs.h"
#include "app/LinkTexts.h"
#include "app/LinkTestSupport.h"
#include "app/OperationTexts.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvError.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimScenario.h"
#include "net/sim/SimTransports.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

// Held as a std::string so that the expected status texts can be built by adding literals to it.
const std::string kStatusPrefix = LinkText::kCurrentSettings;

// Reads the link in force from the link layer. Link().GetSettings() is the document's own copy:
// after a refused serial or UDP command the copy holds the new settings while this still returns
// the old ones.
CommunicationSettings LayerSettings() { return QvNetQuery::GetCommunicationSettings(); }

// Matches whole entries, not parts of them: "errors:show" is found only where a recorded call is
// exactly that text.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Adds scripted TCP/IP answers, a known starting link and a look at the check marks to the shared
// document fixture.
class LinkCommandsTest : public test_support::LinkDocumentTest {
protected:
    // The TCP/IP dialog ends with OK with these values.
    std::function<bool(TCPLinkFields&)> TcpAnswer(const std::string& address, std::uint32_t port,
                                                  const std::string& user,
                                                  const std::string& password,
                                                  bool atStartup = false) {
        // Captures by copy because the answer runs later, when the command opens the dialog, and
        // the strings passed in by reference may be gone by then.
        return [=](TCPLinkFields& fields) {
            fields.address = address;
            fields.port = port;
            fields.useAtNextStartup = atStartup;
            fields.credentials.SetUserName(user);
            fields.credentials.SetPassword(password);
            return true;
        };
    }
    // UDP made the current link through its command.
    void UseUdp(const std::string& address, std::uint32_t port) {
        // The UDP command takes its values from the preferences, so they are stored first. The
        // cast fits the port to the signed number that the preference helper takes.
        StoreIp(Pref::kUDP, address, static_cast<std::int32_t>(port));
        ASSERT_TRUE(Invoke(CommandId::kUDP));
        // ASSERT macros need a function that returns void, and a failure here leaves only this
        // helper: the calling test goes on.
        ASSERT_EQ(LayerSettings(), Udp(address, port));
        // Drops the status texts and frame calls made by this set-up, so a test sees only what its
        // own command causes.
        ClearRecords();
    }
    // Returns the ids instead of a count, so one comparison shows both that a single command is
    // checked and that it is the right one. An empty result means that no kind is current.
    std::vector<std::uint32_t> CheckedKindCommands() {
        std::vector<std::uint32_t> checked;
        for (std::uint32_t id : {CommandId::kSerialPort, CommandId::kEthernet, CommandId::kTCPIP,
                                 CommandId::kUDP}) {
            if (Rule(id).checked) checked.push_back(id);
        }
        return checked;
    }
};

// --- Choosing a link kind ---------------------------------------------------------------------

TEST_F(LinkCommandsTest, EachKindCommandMakesItsLinkCurrentAndShowsItsStatusText) {
    struct Case {
        const char* name;
        // Runs just before the row's command, so each row prepares its own preferences or dialog
        // answer. Capturing by reference is fine because the rows do not outlive the test body.
        std::function<void()> store;
        std::uint32_t command;
        // Compared with the document's kind and also with the layer's link type, so both must use
        // the same number, such as 6 for UDP.
        LinkKind kind;
        std::string description;
    };
    // The serial, UDP and Ethernet rows store complete settings, so their commands can apply them
    // without a dialog. The TCP/IP row queues a dialog answer instead, since that command asks
    // first.
    const Case cases[] = {
        {"serial port", [&] { StoreSerial(3, 19200); }, CommandId::kSerialPort, 1,
         "Serial Port: Comm#3 @ 19200 baud"},
        {"UDP", [&] { StoreIp(Pref::kUDP, "10.1.2.3", 5001); }, CommandId::kUDP, 6,
         "UDP - Address: 10.1.2.3, Port: 5001"},
        {"Ethernet with a stored adapter", [&] { StoreEthernet(1, "eth1"); }, CommandId::kEthernet,
         2, "Ethernet: NIC[1]"},
        {"TCP/IP", [&] { ports_.dialogs.tcpLink.answers.push_back(TcpAnswer("192.168.7.9", 3500, "op", "pw")); },
         CommandId::kTCPIP, 7, "TCP/IP - Address: 192.168.7.9, Port: 3500"},
    };
    // The rows share one document, so from the second row on a command must also replace the link
    // and the check mark left by the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        ClearRecords();
        ASSERT_TRUE(Invoke(c.command));
        EXPECT_EQ(Link().GetKind(), c.kind);
        // Compares the whole list, so a check mark left on the previous kind would fail the row.
        EXPECT_EQ(CheckedKindCommands(), std::vector<std::uint32_t>{c.command});
        EXPECT_EQ(LayerSettings().GetType(), c.kind);
        // After an accepted link the document's copy and the layer agree.
        EXPECT_EQ(Link().GetSettings(), LayerSettings());
        EXPECT_EQ(LastStatus(), kStatusPrefix + c.description);
        EXPECT_TRUE(ports_.prompt.questions.empty());
        EXPECT_TRUE(Rule(CommandId::kChangeCommSettings).enabled);
    }
    // Only the TCP/IP command opened a dialog.
    EXPECT_TRUE(ports_.dialogs.serialLink.shown.empty());
    EXPECT_TRUE(ports_.dialogs.udpLink.shown.empty());
    EXPECT_TRUE(ports_.dialogs.ethernetLink.shown.empty());
    // The one dialog over all four rows belongs to the TCP/IP row.
    EXPECT_EQ(ports_.dialogs.tcpLink.shown.size(), 1u);
}

TEST_F(LinkCommandsTest, TheFirstEthernetCommandChoosesAnAdapterAndLaterOnesApplyIt) {
    // The default adapter name in the preference is the state in which the command asks for an
    // adapter. If it were already changed, no dialog would open and the test would prove nothing.
    ASSERT_EQ(App().GetStringPreference(Pref::kNICName, Pref::kEthernet), LinkText::kDefaultAdapterName);
    ports_.dialogs.ethernetLink.answers.push_back([](EthernetLinkFields& fields) {
        fields.adapterIndex = 1;
        fields.adapterName = "eth1";
        fields.useAtNextStartup = true;
        return true;
    });
    ASSERT_TRUE(Invoke(CommandId::kEthernet));
    ASSERT_EQ(ports_.dialogs.ethernetLink.shown.size(), 1u);
    // The shown fields are those offered to the user, before the answer changed them: index 0
    // here, though the answer picks 1.
    EXPECT_EQ(ports_.dialogs.ethernetLink.shown[0].adapterIndex, 0);
    EXPECT_TRUE(ports_.dialogs.ethernetLink.shown[0].llcEnabled);
    EXPECT_EQ(App().GetNumberPreference(Pref::kNICCard, Pref::kEthernet), 1);
    EXPECT_EQ(App().GetStringPreference(Pref::kNICName, Pref::kEthernet), "eth1");
    // The answer ticked the start-up box, so Ethernet, kind 2, is stored as the last link.
    EXPECT_EQ(LastLinkPreference(), 2);
    EXPECT_EQ(Link().GetKind(), 2u);
    // For Ethernet settings the port carries the adapter index, here 1.
    EXPECT_EQ(LayerSettings().GetPort(), 1u);
    EXPECT_EQ(std::string(LayerSettings().GetNICName()), "eth1");
    // Choosing in the dialog and applying the choice must lead to one set-up of the device, not
    // two.
    EXPECT_EQ(Device().configuredHistory.size(), 1u) << "verified once";

    ClearRecords();
    // The stored name is now "eth1" and no longer the default, so this command applies the stored
    // adapter directly. The history grows from 1 to 2 while the dialog count stays at 1.
    ASSERT_TRUE(Invoke(CommandId::kEthernet));
    EXPECT_EQ(ports_.dialogs.ethernetLink.shown.size(), 1u) << "no second dialog";
    EXPECT_EQ(Device().configuredHistory.size(), 2u);
    EXPECT_EQ(LastStatus(), kStatusPrefix + "Ethernet: NIC[1]");
}

TEST_F(LinkCommandsTest, ACancelledFirstEthernetDialogLeavesEverythingAsItWas) {
    // Starts from a working UDP link, so that any change made by the cancelled command would show.
    UseUdp("10.0.0.1", 4000);
    const auto history = Device().configuredHistory.size();
    // Invoke still returns true: it reports that the command was handled, not that a link came up.
    ASSERT_TRUE(Invoke(CommandId::kEthernet));  // the dialog has no answer: Cancel
    EXPECT_EQ(ports_.dialogs.ethernetLink.shown.size(), 1u);
    EXPECT_EQ(Link().GetKind(), 6u);
    EXPECT_EQ(LayerSettings(), Udp("10.0.0.1", 4000));
    EXPECT_EQ(Device().configuredHistory.size(), history);
    EXPECT_EQ(App().GetStringPreference(Pref::kNICName, Pref::kEthernet), LinkText::kDefaultAdapterName);
    // Cancel must return before the verify step, so not even its status text may appear.
    EXPECT_FALSE(Contains(StatusTexts(), LinkText::kVerifyingLink));
}

// Serial and UDP commands copy the stored settings and mark the kind before the outcome matters.
// On a refusal they ask whether to show the errors, and the layer keeps the link it had.
TEST_F(LinkCommandsTest, AFailedSerialOrUdpApplyStillMarksTheKindAndAsksOnlyWhenErrorsShow) {
    struct Case {
        const char* name;
        std::uint32_t command;
        LinkKind kind;
        // Null in the accepted rows, where no question may be asked. The checks on the question
        // and on errorDialog are skipped then, so the null errorDialog is never turned into a
        // string.
        const char* question;
        bool fails;
        PromptAnswer answer;
        const char* errorDialog;  // the frame call, or none
    };
    const Case cases[] = {
        {"serial, refused, Yes", CommandId::kSerialPort, 1, LinkText::kSerialSettingsInvalid, true,
         PromptAnswer::Yes, "errors:show"},
        {"serial, refused, No", CommandId::kSerialPort, 1, LinkText::kSerialSettingsInvalid, true,
         PromptAnswer::No, "errors:hide"},
        {"UDP, refused, Yes", CommandId::kUDP, 6, LinkText::kUDPSettingsInvalid, true,
         PromptAnswer::Yes, "errors:show"},
        {"UDP, accepted", CommandId::kUDP, 6, nullptr, false, PromptAnswer::No, nullptr},
        {"serial, accepted", CommandId::kSerialPort, 1, nullptr, false, PromptAnswer::No, nullptr},
    };
    StoreSerial(2, 9600);
    StoreIp(Pref::kUDP, "10.9.9.9", 7000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseUdp("10.0.0.1", 4000);
        StoreIp(Pref::kUDP, "10.9.9.9", 7000);
        Device().buildFails = c.fails;
        // Queued only when a question is expected, since an unused answer would stay behind for a
        // later row.
        if (c.fails) ports_.prompt.answers.push_back(c.answer);
        ASSERT_TRUE(Invoke(c.command));
        // Must be off again before the next row, whose UseUdp needs a link that is accepted.
        Device().buildFails = false;

        CommunicationSettings loaded;
        // Loads what the preferences hold for this kind, which is what the command should have
        // copied into the document.
        App().LoadCommunicationSettings(loaded, c.kind);
        EXPECT_EQ(Link().GetSettings(), loaded) << "copied whatever the result";
        EXPECT_EQ(Link().GetKind(), c.kind);
        EXPECT_EQ(CheckedKindCommands().size(), 1u);
        EXPECT_EQ(LayerSettings(), c.fails ? Udp("10.0.0.1", 4000) : loaded);
        if (c.question) {
            ASSERT_EQ(ports_.prompt.questions.size(), 1u);
            EXPECT_EQ(ports_.prompt.questions[0].text, c.question);
            EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Warning);
            EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNo);
            // Answering Yes shows the error list and No hides it; either way the frame gets a
            // call.
            EXPECT_TRUE(Contains(ports_.frame.calls, c.errorDialog));
            const auto texts = StatusTexts();
            // Guards the index below: size() is unsigned, so taking 2 from a shorter list would
            // wrap to a huge position.
            ASSERT_GE(texts.size(), 2u);
            // The error text comes last but one, because the description of the link still in
            // force is written after it.
            EXPECT_EQ(texts[texts.size() - 2], DocText::kErrorsInProcess);
        } else {
            EXPECT_TRUE(ports_.prompt.questions.empty());
        }
        // The status line ends with the link the layer holds now.
        EXPECT_EQ(LastStatus(), LinkStatusText());
    }
}

// --- Editing the settings ---------------------------------------------------------------------

TEST_F(LinkCommandsTest, ChangeCommSettingsEditsTheSerialPortCountingFromZeroInTheDialog) {
    // Port 3 is stored as the user counts it and the dialog offers index 2. The answer picks index
    // 4, which is stored and applied as port 5.
    StoreSerial(3, 9600);
    // The framing flag is not among the values the answer sets. It must reach the layer from the
    // preference when the edited settings are applied.
    App().SetBoolPreference(Pref::kUseOldSPFraming, true, Pref::kUserPreferences);
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    ports_.dialogs.serialLink.answers.push_back([](SerialLinkFields& fields) {
        fields.portIndex = 4;
        fields.baudRate = 38400;
        return true;
    });
    ClearRecords();
    ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    ASSERT_EQ(ports_.dialogs.serialLink.shown.size(), 1u);
    EXPECT_EQ(ports_.dialogs.serialLink.shown[0].portIndex, 2u);
    EXPECT_EQ(ports_.dialogs.serialLink.shown[0].baudRate, 9600u);
    EXPECT_EQ(App().GetNumberPreference(Pref::kPort, Pref::kSerialPort), 5);
    EXPECT_EQ(App().GetNumberPreference(Pref::kBaud, Pref::kSerialPort), 38400);
    EXPECT_EQ(LastLinkPreference(), 1) << "the start-up box was not ticked";
    EXPECT_EQ(LayerSettings().GetPort(), 5u);
    EXPECT_TRUE(LayerSettings().GetUseOldFraming()) << "framing from the preference";
    // Exactly two texts: the verify notice, then the result. A repeated verify would add to the
    // list.
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{LinkText::kVerifyingLink,
                                                       kStatusPrefix + "Serial Port: Comm#5 @ 38400 baud"}));
    EXPECT_EQ(ports_.frame.calls.front(), "status:" + std::string(LinkText::kVerifyingLink));
}

// Both a cancelled and a throwing dialog must end before anything is stored, closed or applied.
// They differ only in the message box that the exception causes.
TEST_F(LinkCommandsTest, ACancelledOrFailingSetUpDialogChangesNothingAndVerifiesNothing) {
    struct Case {
        const char* name;
        std::function<bool(UDPLinkFields&)> answer;  // none: Cancel
        bool guardBox;
    };
    const Case cases[] = {
        {"Cancel", nullptr, false},
        {"a dialog that fails", [](UDPLinkFields&) -> bool { throw std::runtime_error("no window"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseUdp("10.0.0.1", 4000);
        // Keeps the whole history, not just its length, so a replaced entry would be noticed too.
        const auto history = Device().configuredHistory;
        const int closes = Device().closes;
        // With no answer queued the dialog acts as if Cancel was pressed.
        if (c.answer) ports_.dialogs.udpLink.answers.push_back(c.answer);
        // True in both rows: the exception is caught on the way and does not escape from Invoke.
        ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
        EXPECT_EQ(App().GetStringPreference(Pref::kIPAddress, Pref::kUDP), "10.0.0.1");
        EXPECT_EQ(Link().GetSettings(), Udp("10.0.0.1", 4000));
        EXPECT_EQ(Link().GetKind(), 6u);
        EXPECT_EQ(LayerSettings(), Udp("10.0.0.1", 4000));
        EXPECT_EQ(Device().configuredHistory, history);
        EXPECT_EQ(Device().closes, closes);
        EXPECT_TRUE(StatusTexts().empty());
        // The box carries the exception's own text; a plain Cancel shows none.
        EXPECT_EQ(Messages(), c.guardBox ? std::vector<std::string>{"no window"}
                                         : std::vector<std::string>{});
    }
}

// Changing the settings stores the dialog's values before the link is tried. After a refusal the
// preferences are therefore ahead of the layer, and the next dialog starts from the new values.
TEST_F(LinkCommandsTest, AFailedOpenKeepsThePreviousLinkAndSaysSo) {
    UseUdp("10.0.0.1", 4000);
    // The checks inside the answer look at what the dialog was offered: the stored settings of the
    // current link.
    ports_.dialogs.udpLink.answers.push_back([](UDPLinkFields& fields) {
        EXPECT_EQ(fields.address, "10.0.0.1");
        EXPECT_EQ(fields.port, 4000u);
        fields.address = "10.0.0.2";
        fields.port = 4001;
        return true;
    });
    Device().buildFails = true;
    ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    Device().buildFails = false;
    // The dialog's values are stored; the link layer keeps the link in force.
    EXPECT_EQ(App().GetStringPreference(Pref::kIPAddress, Pref::kUDP), "10.0.0.2");
    EXPECT_EQ(LayerSettings(), Udp("10.0.0.1", 4000));
    EXPECT_EQ(Link().GetKind(), 6u);
    // Here the status ends with the open error, not with a description of the link still in force
    // as it does after a refused kind command.
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{LinkText::kVerifyingLink, LinkText::kLinkOpenError}));
    EXPECT_FALSE(ErrorList().rows.empty()) << "the errors went to the error list";

    // The same set-up on a link that comes up takes over.
    ClearRecords();
    ports_.dialogs.udpLink.answers.push_back([](UDPLinkFields&) { return true; });
    ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    EXPECT_EQ(LayerSettings(), Udp("10.0.0.2", 4001));
    EXPECT_EQ(LastStatus(), kStatusPrefix + "UDP - Address: 10.0.0.2, Port: 4001");
}

// Calls EstablishLink directly. Settings without a usable link kind are turned down before the
// device is touched; usable settings are tried, and a refusal leaves the document with no kind.
TEST_F(LinkCommandsTest, EstablishLinkWithGivenSettings) {
    struct Case {
        const char* name;
        CommunicationSettings given;
        bool fails;
        bool result;
        LinkKind kind;
        // Empty when the call must stop before the verify step, which would write a status text.
        std::vector<std::string> status;
    };
    const Case cases[] = {
        {"no link type", CommunicationSettings(), false, false, 6, {}},
        {"a type that is no link kind", CommunicationSettings(CommLinkType_BCSSerial, 1), false, false, 6, {}},
        {"accepted", Udp("10.0.0.3", 4003), false, true, 6,
         {LinkText::kVerifyingLink, kStatusPrefix + "UDP - Address: 10.0.0.3, Port: 4003"}},
        {"refused", Udp("10.0.0.4", 4004), true, false, kLinkKindNone,
         {LinkText::kVerifyingLink, LinkText::kLinkOpenError}},
    };
    // The first two rows keep kind 6 from UseUdp because nothing was tried. The last row ends with
    // kLinkKindNone because the device refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row the same starting link and kind, whatever the row before left.
        UseUdp("10.0.0.1", 4000);
        const auto history = Device().configuredHistory.size();
        Device().buildFails = c.fails;
        EXPECT_EQ(Link().EstablishLink(false, 6, c.given), c.result);
        Device().buildFails = false;
        EXPECT_EQ(Link().GetKind(), c.kind);
        EXPECT_EQ(StatusTexts(), c.status);
        if (c.status.empty()) {
            EXPECT_EQ(Device().configuredHistory.size(), history);
        }
        EXPECT_EQ(Link().GetSettings(), c.result ? c.given : Udp("10.0.0.1", 4000));
    }
    // Relies on the refused row being the last one, since it leaves the kind at none.
    EXPECT_FALSE(Rule(CommandId::kChangeCommSettings).enabled) << "kind none after the refusal";
}

// --- TCP/IP -----------------------------------------------------------------------------------

TEST_F(LinkCommandsTest, CancellingTheTcpDialogLeavesKindStoredSettingsAndLinkUntouched) {
    // The TCP/IP command opens its dialog first, filled from the stored TCP values, so Cancel must
    // leave the UDP link as it is.
    UseUdp("10.0.0.1", 4000);
    StoreIp(Pref::kTCP, "10.5.5.5", 3500);
    const auto history = Device().configuredHistory;
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    ASSERT_EQ(ports_.dialogs.tcpLink.shown.size(), 1u);
    EXPECT_EQ(ports_.dialogs.tcpLink.shown[0].address, "10.5.5.5");
    EXPECT_EQ(ports_.dialogs.tcpLink.shown[0].port, 3500u);
    EXPECT_EQ(Link().GetKind(), 6u);
    EXPECT_EQ(Device().configuredHistory, history);
    // The invalid type means that no credentials were handed to the layer.
    EXPECT_EQ(Device().authentication.GetType(), AuthenticationType_Invalid);
    EXPECT_TRUE(Messages().empty()) << "no warning without credentials";
    EXPECT_TRUE(StatusTexts().empty());
}

// OK in the TCP/IP dialog stores address, port and start-up choice and switches the kind before
// the result is known. A refused link undoes none of this; only the layer stays on UDP.
TEST_F(LinkCommandsTest, TcpOkStoresTheSettingsEvenWhenTheLinkFailsAndTheKindBecomesTcp) {
    UseUdp("10.0.0.1", 4000);
    ports_.dialogs.tcpLink.answers.push_back(TcpAnswer("10.7.7.7", 3600, "op", "pw", true));
    Device().buildFails = true;
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    Device().buildFails = false;
    EXPECT_EQ(App().GetStringPreference(Pref::kIPAddress, Pref::kTCP), "10.7.7.7");
    EXPECT_EQ(App().GetNumberPreference(Pref::kPortNumber, Pref::kTCP), 3600);
    // The start-up box was ticked, so kind 7 is stored although the link did not come up.
    EXPECT_EQ(LastLinkPreference(), 7);
    EXPECT_EQ(Link().GetKind(), 7u);
    EXPECT_EQ(CheckedKindCommands(), std::vector<std::uint32_t>{CommandId::kTCPIP});
    EXPECT_TRUE(ports_.prompt.questions.empty()) << "the error dialog comes without a question";
    EXPECT_TRUE(Contains(ports_.frame.calls, "errors:show"));
    // The last text names the UDP link, since it describes what the layer holds and not the kind
    // that is now checked.
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{DocText::kErrorsInProcess,
                                                       kStatusPrefix + "UDP - Address: 10.0.0.1, Port: 4000"}));
}

// Follows the credentials through two TCP/IP links, a refused switch and an accepted switch. They
// stay with the layer as long as the TCP link does and go when another link replaces it.
TEST_F(LinkCommandsTest, TcpCredentialsGoToTheLinkLayerOnlyAndAreWipedWhenAnotherLinkTakesOver) {
    ports_.dialogs.tcpLink.answers.push_back(TcpAnswer("10.7.7.7", 3600, "operator", "Pa55-w0rd"));
    // The answers are used in the order they were queued, so the second command connects to a
    // different address with the same login.
    ports_.dialogs.tcpLink.answers.push_back(TcpAnswer("10.7.7.8", 3600, "operator", "Pa55-w0rd"));
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    EXPECT_EQ(Device().authentication.GetType(), AuthenticationType_PlainText);
    EXPECT_EQ(Device().authentication.GetUserName(), "operator");
    EXPECT_EQ(Device().authentication.GetPassword(), "Pa55-w0rd");
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    // The warning comes once, before the first credentials leave.
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text, LinkText::kTcpLoginNotEncrypted);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Warning);

    // A refused switch keeps the TCP/IP link and its credentials.
    Device().buildFails = true;
    // Answers the question that a refused serial command asks.
    ports_.prompt.answers.push_back(PromptAnswer::No);
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    Device().buildFails = false;
    EXPECT_EQ(LayerSettings().GetType(), CommLinkType_TCP);
    EXPECT_EQ(Device().authentication.GetPassword(), "Pa55-w0rd");

    // With the device accepting again the same command succeeds, and only now must the credentials
    // be gone.
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    EXPECT_EQ(LayerSettings().GetType(), CommLinkType_Serial);
    // Equal to a default object, so the type and user name are cleared along with the password.
    EXPECT_EQ(Device().authentication, AuthenticationSettings());
}

TEST_F(LinkCommandsTest, TcpCredentialsAppearInNoPreferenceStatusBoxOrErrorText) {
    // Unusual strings, so a match in the gathered texts can only come from the credentials and not
    // from ordinary wording.
    const std::string user = "op-7Qx";
    const std::string password = "Zq9-pass!";
    ports_.dialogs.tcpLink.answers.push_back(TcpAnswer("10.7.7.7", 3600, user, password, true));
    // One refused and one accepted attempt, so the texts of both outcomes are searched.
    Device().buildFails = true;
    Device().lastError = "refused";
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    Device().buildFails = false;
    ports_.dialogs.tcpLink.answers.push_back(TcpAnswer("10.7.7.7", 3600, user, password, true));
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    // Writes the preferences out, so the file read below holds what these commands stored.
    ASSERT_TRUE(App().SavePreferences());
    Doc().UpdateLinkStatusText();

    std::string seen = test_support::ReadText(PreferencePath()) + ports_.diagnostics.str();
    for (const auto& call : ports_.frame.calls) seen += call + "\n";
    for (const auto& message : Messages()) seen += message + "\n";
    for (const auto& row : ErrorList().rows) seen += row + "\n";
    for (const auto& e : App().GetErrorAccumulator().Errors()) seen += e->GetText() + std::string("\n");
    seen += LinkStatusText();
    // Proves that the search has something to look at: the absence checks below would also pass on
    // an empty string.
    EXPECT_NE(seen.find("10.7.7.7"), std::string::npos) << "the texts were gathered";
    EXPECT_EQ(seen.find(password), std::string::npos) << seen;
    EXPECT_EQ(seen.find(user), std::string::npos) << seen;
}

// --- Start-up ---------------------------------------------------------------------------------

TEST_F(LinkCommandsTest, TheDocumentOpensTheStoredLastLinkWhenItIsMade) {
    struct Case {
        const char* name;
        bool fails;
        bool unattended;
        bool useLast;
    };
    const Case cases[] = {
        {"accepted", false, false, true},
        {"accepted without UseLastCommunicationLink", false, false, false},
        {"refused", true, false, true},
        {"refused, unattended", true, true, true},
    };
    // Stored once for all rows, because neither a refused nor an accepted start-up link changes
    // these preferences.
    StoreIp(Pref::kUDP, "10.2.2.2", 4100);
    App().SetNumberPreference(Pref::kLastCommunicationLink, 6, Pref::kUserPreferences);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().SetUnattended(c.unattended);
        // Set to false in one row that still expects the link to open, so this preference must not
        // decide whether the last link is used.
        App().SetBoolPreference(Pref::kUseLastCommunicationLink, c.useLast, Pref::kUserPreferences);
        // Empties the stream, so the search further down cannot find text from an earlier row.
        ports_.diagnostics.str("");
        ClearRecords();
        Device().buildFails = c.fails;
        {
            // Lives only for this block: documents made without it do not open the last link while
            // they are built.
            test_support::OpenLastLinkOnConstruction on;
            MakeDocument();
        }
        Device().buildFails = false;
        App().SetUnattended(false);
        EXPECT_EQ(Link().IsLinkOpened(), !c.fails);
        // The wait cursor calls must enclose the whole start-up, also when the link is refused.
        EXPECT_EQ(ports_.frame.calls.front(), "wait");
        EXPECT_EQ(ports_.frame.calls.back(), "endwait");
        if (c.fails) {
            EXPECT_EQ(Link().GetKind(), kLinkKindNone);
            EXPECT_FALSE(Rule(CommandId::kChangeCommSettings).enabled);
            EXPECT_EQ(CheckedKindCommands(), std::vector<std::uint32_t>{});
            EXPECT_EQ(LastStatus(), LinkText::kLinkOpenError);
            const std::string box = LinkText::kUnableToOpenLink;
            // An unattended run has nobody to close a box, so the same text goes to the
            // diagnostics stream instead.
            if (c.unattended) {
                EXPECT_TRUE(Messages().empty());
                EXPECT_NE(ports_.diagnostics.str().find(box), std::string::npos);
            } else {
                ASSERT_EQ(Messages(), std::vector<std::string>{box});
                EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::None);
            }
        } else {
            EXPECT_EQ(Link().GetKind(), 6u);
            EXPECT_EQ(LayerSettings(), Udp("10.2.2.2", 4100));
            EXPECT_EQ(Link().GetSettings(), LayerSettings());
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(LastStatus(), kStatusPrefix + "UDP - Address: 10.2.2.2, Port: 4100");
            EXPECT_TRUE(Rule(CommandId::kChangeCommSettings).enabled);
        }
    }
}

// A document takes its kind from the stored last link when it is made but opens nothing by itself.
// The first OpenLastLink opens that link, and a second call has no effect.
TEST_F(LinkCommandsTest, OpenLastLinkRunsOnceAndDocumentsMadeByDefaultLeaveTheLinkAlone) {
    StoreIp(Pref::kUDP, "10.2.2.2", 4100);
    App().SetNumberPreference(Pref::kLastCommunicationLink, 6, Pref::kUserPreferences);
    // Makes a new document, since the fixture's own one was built before the last link was stored.
    MakeDocument();
    EXPECT_TRUE(Device().configuredHistory.empty());
    EXPECT_EQ(Link().GetKind(), 6u) << "the stored last link is the current kind";
    EXPECT_FALSE(Link().IsLinkOpened());
    Link().OpenLastLink();
    ASSERT_TRUE(Link().IsLinkOpened());
    const auto history = Device().configuredHistory.size();
    Link().OpenLastLink();
    // An unchanged history shows that the second call did not set up the device again.
    EXPECT_EQ(Device().configuredHistory.size(), history);
}

TEST_F(LinkCommandsTest, AnErrorThrownDuringTheStartUpOpenDoesNotStopTheDocument) {
    // The link layer throws while the start-up open applies the settings.
    class ThrowingLink : public test::ScriptedDeviceLink {
    public:
        // Throws at the point where settings reach the layer, in place of the usual refusal
        // reported by a failed build.
        void SetCommunicationSettings(const CommunicationSettings&) override {
            throw QvError("broken link layer", ErrorRating_Error);
        }
    } throwing;
    QvNetQuery::InstallLink(&throwing);
    test_support::OpenLastLinkOnConstruction on;
    // EXPECT rather than ASSERT, so that a failure still reaches the line that puts the usual
    // device back.
    EXPECT_NO_THROW(MakeDocument());
    EXPECT_FALSE(Link().IsLinkOpened());
    // The throwing link is a local object, so the layer must stop pointing at it before the test
    // ends.
    QvNetQuery::InstallLink(&Device());
}

// --- The status line and the error dialog -----------------------------------------------------

TEST_F(LinkCommandsTest, TheStatusTextDescribesTheLinkTheLayerHoldsWithBadBytesReplaced) {
    // No link has been made yet, and the text says so instead of describing empty settings.
    Doc().UpdateLinkStatusText();
    EXPECT_EQ(LastStatus(), kStatusPrefix + "No Communications Settings Present");
    // The byte FF cannot occur in UTF-8. UseUdp checks that the layer keeps it unchanged; only the
    // status text replaces it with the three bytes EF BF BD, the replacement character U+FFFD.
    UseUdp("10.0.0.\xFF", 4000);
    Doc().UpdateLinkStatusText();
    EXPECT_EQ(LastStatus(), kStatusPrefix + "UDP - Address: 10.0.0.\xEF\xBF\xBD, Port: 4000");
}

// The command copies errors from the accumulator into the list without emptying the accumulator.
// It must therefore skip those already listed, or each call would list them again.
TEST_F(LinkCommandsTest, ErrorDialogAddsOnlyErrorsNotListedYetAndShowsTheList) {
    // The command is disabled as long as the accumulator holds no error.
    EXPECT_FALSE(Rule(CommandId::kErrorDialog).enabled);
    App().GetErrorAccumulator().Add(QvError("first", ErrorRating_Error));
    App().GetErrorAccumulator().Add(QvError("second", ErrorRating_Error));
    ASSERT_TRUE(Rule(CommandId::kErrorDialog).enabled);
    ASSERT_TRUE(Invoke(CommandId::kErrorDialog));
    EXPECT_EQ(ErrorList().rows.size(), 2u);
    EXPECT_EQ(ErrorList().reports, 2);
    EXPECT_EQ(ErrorList().title, App().GetErrorAccumulator().Summary());
    EXPECT_EQ(ports_.frame.calls, std::vector<std::string>{"errors:show"});

    // Listed already: only shown again.
    ClearRecords();
    ASSERT_TRUE(Invoke(CommandId::kErrorDialog));
    // Still 2: the second call reported nothing new to the list, only the frame call was repeated.
    EXPECT_EQ(ErrorList().reports, 2);
    EXPECT_EQ(ports_.frame.calls, std::vector<std::string>{"errors:show"});

    // A new error goes in first; nothing was cleared.
    App().GetErrorAccumulator().Add(QvError("third", ErrorRating_Error));
    ASSERT_TRUE(Invoke(CommandId::kErrorDialog));
    // Two old rows and one new one; listing all three again would give five.
    EXPECT_EQ(ErrorList().rows.size(), 3u);
    EXPECT_EQ(App().GetErrorAccumulator().Count(), 3);
}

// A running worker blocks the link commands twice: their rules disable them so that Invoke
// refuses, and the handlers themselves check again when called directly. Looking at errors and
// details stays possible.
TEST_F(LinkCommandsTest, WhileAWorkerRunsTheLinkCommandsAreDisabledAndRefused) {
    UseUdp("10.0.0.1", 4000);
    // The error dialog command needs at least one error to be enabled, which is checked while the
    // worker runs.
    App().GetErrorAccumulator().Add(QvError("kept", ErrorRating_Error));
    MakeBusy();
    for (std::uint32_t id : {CommandId::kSerialPort, CommandId::kEthernet, CommandId::kTCPIP,
                             CommandId::kUDP, CommandId::kChangeCommSettings,
                             CommandId::kGetLastConfigurationInformation}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Rule(id).enabled);
        EXPECT_FALSE(Invoke(id));
    }
    EXPECT_TRUE(Rule(CommandId::kUDP).checked) << "the check mark still follows the kind";
    EXPECT_TRUE(Rule(CommandId::kErrorDialog).enabled);
    EXPECT_TRUE(Rule(CommandId::kDisplayLastConfigDetails).enabled);
    // Called directly, a handler refuses with the busy box.
    Link().OnSerialPort();
    Link().OnChangeCommSettings();
    // Exactly two boxes, one for each direct call, so the refused Invoke calls above showed none.
    EXPECT_EQ(Messages(), (std::vector<std::string>{OperationText::kSystemBusy, OperationText::kSystemBusy}));
    EXPECT_EQ(Link().GetKind(), 6u);
    EXPECT_EQ(LayerSettings(), Udp("10.0.0.1", 4000));
    // Empties the worker slot so that the document is no longer busy when the fixture ends.
    Doc().WorkerSlot().reset();
}

// --- The packet log ---------------------------------------------------------------------------

TEST_F(LinkCommandsTest, WithPacketLoggingOnNoPasswordReachesTheLogFile) {
    // The program's own mediator and socket manager, which the packet log
    // watches, over TCP to a simulated network that asks for a login.
    struct ProgramLink {
        // Replaces the shared mediator, socket manager and query state with fresh ones, so nothing
        // from earlier tests takes part. The mediator gives up on a login after 3000 ms.
        ProgramLink() {
            MediatorOptions options;
            options.authenticationTimeout = std::chrono::milliseconds(3000);
            QvNetSocketManager::ResetInstanceForTests();
            PlatformCommMediator::ResetInstanceForTests(options);
            QvNetQuery::ResetForTests();
        }
        // Closes the link first, while the mediator and socket manager it runs on still exist, and
        // then resets all three for the tests that follow. As a destructor it also runs when an
        // ASSERT ends the test early.
        ~ProgramLink() {
            QvNetQuery::CloseLink();
            QvNetSocketManager::ResetInstanceForTests();
            PlatformCommMediator::ResetInstanceForTests();
            QvNetQuery::ResetForTests();
        }
    } programLink;
    const sim::SimScenario scenario = test::Scenario("studio.sim");
    // The searches below need a real password: looking for an empty string reports position 0, so
    // they would fail whatever the log held.
    ASSERT_FALSE(scenario.password.empty());
    // Declared before the device, which is built on it, so the device is destroyed first.
    sim::SimNetwork network;
    scenario.Populate(network);
    sim::SimTcpDevice device(network, sim::SimLogin{sim::SimLoginMode::PlainText, scenario.user,
                                                    scenario.password});
    const std::string wrongPassword = "wr0ng-Secret";
    // Switched on before the first login, so both the refused and the accepted attempt happen
    // while the log is running.
    ASSERT_TRUE(App().EnablePacketLogging(true));

    ports_.dialogs.tcpLink.answers.push_back(
        TcpAnswer("127.0.0.1", device.Port(), scenario.user, wrongPassword));
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    EXPECT_NE(LayerSettings().GetType(), CommLinkType_TCP) << "the wrong password is refused";
    // Collects the error texts of the refused login before the next command runs; the later texts
    // are added to the same string.
    std::string texts;
    for (const auto& e : App().GetErrorAccumulator().Errors()) texts += e->GetText() + std::string("\n");
    EXPECT_FALSE(texts.empty());

    ports_.dialogs.tcpLink.answers.push_back(
        TcpAnswer("127.0.0.1", device.Port(), scenario.user, scenario.password));
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    // Stops here if the right password is refused too, and prints the collected errors as the
    // reason.
    ASSERT_EQ(LayerSettings().GetType(), CommLinkType_TCP) << test::Texts(App().GetErrorAccumulator());
    // Requests and answers pass the log.
    const std::string sample = (test_support::kSampleFolder / "studio-torvane.zcf").string();
    ASSERT_TRUE(Doc().OpenFile(sample));
    ConfigNode* rack = Doc().FindNodeByName("RTR-A");
    ASSERT_NE(rack, nullptr);
    // The command works on the selected node, so the enclosure found by name is selected first.
    Doc().SelectNode("RTR-A", ConfigNodeType_Enclosure, rack->GetId());
    ASSERT_TRUE(Invoke(CommandId::kGetLastConfigurationInformation));
    EXPECT_EQ(Messages().back(), LinkText::kInformationUnavailable);
    ASSERT_TRUE(App().EnablePacketLogging(false));  // the log is written out and closed

    std::string log;
    // Searches all folders below the test's state directory and joins the log files, so their
    // exact names and places do not matter.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state_.Path())) {
        if (entry.path().extension() == ".tlx") log += test_support::ReadText(entry.path());
    }
    // The sum is 24 + 2 * (16 + 22) = 100, so the log must be longer than 100 bytes. Without this
    // the searches below would also pass on an empty log.
    EXPECT_GT(log.size(), 24u + 2u * (16u + 22u)) << "packets were logged";
    EXPECT_EQ(log.find(scenario.password), std::string::npos);
    EXPECT_EQ(log.find(wrongPassword), std::string::npos);
    for (const auto& e : App().GetErrorAccumulator().Errors()) texts += e->GetText() + std::string("\n");
    for (const auto& call : ports_.frame.calls) texts += call + "\n";
    for (const auto& message : Messages()) texts += message + "\n";
    texts += ports_.diagnostics.str();
    // Covers the readable side as well: errors, frame calls, message boxes and diagnostics from
    // both attempts.
    EXPECT_EQ(texts.find(scenario.password), std::string::npos) << texts;
    EXPECT_EQ(texts.find(wrongPassword), std::string::npos) << texts;

    // The document that handed the credentials over wipes them when it goes.
    ASSERT_EQ(PlatformCommMediator::Instance().GetAuthenticationSettings().GetPassword(),
              scenario.password);
    // Making a new document replaces the one that logged in. The mediator was just shown to hold
    // the password, so empty settings afterwards are the work of this step.
    MakeDocument();
    EXPECT_EQ(PlatformCommMediator::Instance().GetAuthenticationSettings(), AuthenticationSettings());
}

}  // namespace
}  // namespace qv
