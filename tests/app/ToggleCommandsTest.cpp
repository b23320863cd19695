// The switches of "Advanced Parameters" and "Set Preferences": each flips its
// flag and shows it as its check mark; the few with a step of their own act
// at once.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/LinkTestSupport.h"
#include "app/OperationTexts.h"
#include "app/ToggleCommands.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvError.h"
#include "model/VirtualMatrix.h"
#include "net/QvNetSocketManager.h"
#include "net/QvPktRouter.h"

namespace qv {
namespace {

using test_support::LinkDocumentTest;

// Reads what the link layer uses now, not what the preferences store. The framing tests need both
// views, since a stored setting may differ from the one in force.
CommunicationSettings ToggleLayerSettings() { return QvNetQuery::GetCommunicationSettings(); }

// Drives the switches through the command rules as the menus do, and compares stored flags, link
// settings and model before and after.
class ToggleCommandsTest : public LinkDocumentTest {
protected:
    // Every flag of the table and the stored link, by (section, key).
    std::map<std::pair<std::string, std::string>, std::string> Snapshot() {
        // Comparing two such maps shows a switch that changes a neighbour's flag, or the stored
        // link, by mistake. Flags are kept as "1" or "0" so that they fit beside the numbers.
        std::map<std::pair<std::string, std::string>, std::string> values;
        for (const ToggleSpec& spec : ToggleTable()) {
            values[{spec.section, spec.key}] =
                std::string(1, App().GetBoolPreference(spec.key, spec.section) ? '1' : '0');
        }
        values[{Pref::kSerialPort, Pref::kPort}] =
            std::to_string(App().GetNumberPreference(Pref::kPort, Pref::kSerialPort));
        values[{Pref::kSerialPort, Pref::kBaud}] =
            std::to_string(App().GetNumberPreference(Pref::kBaud, Pref::kSerialPort));
        values[{Pref::kUserPreferences, Pref::kLastCommunicationLink}] =
            std::to_string(LastLinkPreference());
        return values;
    }
    // The nodes are fetched by type, so the cast is expected to succeed for each of them. The
    // pointers lead into the open document.
    std::vector<VirtualMatrix*> Matrices() {
        std::vector<ConfigNode*> nodes;
        Doc().GetNodesOfType(ConfigNodeType_VirtualMatrix, nodes);
        std::vector<VirtualMatrix*> vms;
        for (ConfigNode* node : nodes) vms.push_back(dynamic_cast<VirtualMatrix*>(node));
        return vms;
    }
    // A failed ASSERT leaves only this helper, not the calling test, so callers check for
    // themselves that the model holds something.
    void OpenSample() {
        ASSERT_TRUE(Doc().OpenFile((test_support::kSampleFolder / "studio-torvane.zcf").string()));
    }
};

TEST_F(ToggleCommandsTest, EachSwitchFlipsOnlyItsFlagAndTwiceRestoresIt) {
    // The fragmentation report's switch acts only while requests are sent.
    App().SetBoolPreference(Pref::kConfigureFragmentation, true);
    for (const ToggleSpec& spec : ToggleTable()) {
        SCOPED_TRACE(spec.key);
        // Taken anew for each switch, so a leftover of one is not blamed on the next.
        const auto before = Snapshot();
        const bool was = App().GetBoolPreference(spec.key, spec.section);
        // Enabled, checked exactly when the flag is set, and with an empty text.
        EXPECT_EQ(Rule(spec.id), (CommandState{true, was, ""}));
        ASSERT_TRUE(Invoke(spec.id));
        EXPECT_EQ(App().GetBoolPreference(spec.key, spec.section), !was);
        EXPECT_EQ(Rule(spec.id).checked, !was);
        auto expected = before;
        // Turns over the one expected entry: a flag that was set goes from "1" to "0". The other
        // entries stay as copied, so the comparison fails on any side effect within the snapshot.
        expected[{spec.section, spec.key}].assign(1, was ? '0' : '1');
        EXPECT_EQ(Snapshot(), expected);
        // The second press also puts back the flag set before the loop when its own switch comes
        // up, so the later switches still find it set.
        ASSERT_TRUE(Invoke(spec.id));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Rule(spec.id).checked, was);
    }
    EXPECT_TRUE(Messages().empty());
}

// While requests are off the switch is disabled and its mark is frozen. The flag is set to false
// behind it, the mark still reads true, and only when requests are on again does it follow the
// flag.
TEST_F(ToggleCommandsTest, FragmentationReportingIsGreyWithoutRequestsAndKeepsItsCheckMark) {
    App().SetBoolPreference(Pref::kConfigureFragmentation, true);
    App().SetBoolPreference(Pref::kFragmentationEnabled, true);
    EXPECT_EQ(Rule(CommandId::kEnableFragmentationReporting), (CommandState{true, true, ""}));
    // The flag was set to true above, so this press turns the requests off.
    ASSERT_TRUE(Invoke(CommandId::kSendRequestDuringConfigureAll));
    App().SetBoolPreference(Pref::kFragmentationEnabled, false);
    EXPECT_EQ(Rule(CommandId::kEnableFragmentationReporting), (CommandState{false, true, ""}))
        << "the check mark stays as it was";
    // A disabled command refuses to run, so the flag keeps the false written just before.
    EXPECT_FALSE(Invoke(CommandId::kEnableFragmentationReporting));
    EXPECT_FALSE(App().GetBoolPreference(Pref::kFragmentationEnabled));
    ASSERT_TRUE(Invoke(CommandId::kSendRequestDuringConfigureAll));
    EXPECT_EQ(Rule(CommandId::kEnableFragmentationReporting), (CommandState{true, false, ""}));
}

TEST_F(ToggleCommandsTest, DuplicateConnectorsSetsTheCheckOfEveryVirtualMatrix) {
    ASSERT_TRUE(Invoke(CommandId::kEnableDuplicateConnectors)) << "no VM: only the flag";
    ASSERT_TRUE(App().GetBoolPreference(Pref::kEnableDuplicateConnectors));
    // The second press brings the flag back to off, so the loop below starts from a known state
    // and sees true first, then false.
    ASSERT_TRUE(Invoke(CommandId::kEnableDuplicateConnectors));
    OpenSample();
    const auto vms = Matrices();
    // More than one matrix is needed to show that the switch reaches them all and not just the
    // first.
    ASSERT_GT(vms.size(), 1u);
    for (const bool allowed : {true, false}) {
        ASSERT_TRUE(Invoke(CommandId::kEnableDuplicateConnectors));
        ASSERT_EQ(App().GetBoolPreference(Pref::kEnableDuplicateConnectors), allowed);
        // The two are opposites: the preference allows duplicates, while the matrix property says
        // that it checks for them.
        for (const VirtualMatrix* vm : vms) EXPECT_EQ(vm->ChecksDuplicateConnectors(), !allowed);
    }
}

TEST_F(ToggleCommandsTest, OldFramingReappliesTheSerialLinkOnlyWhenItIsCurrent) {
    StoreSerial(3, 19200);
    // Makes the serial link the current one; storing its settings alone does not.
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    ASSERT_EQ(ToggleLayerSettings().GetType(), CommLinkType_Serial);
    const bool was = App().GetBoolPreference(Pref::kUseOldSPFraming, Pref::kUserPreferences);
    ASSERT_TRUE(Invoke(CommandId::kUseOldSerialPortFraming));
    EXPECT_EQ(ToggleLayerSettings().GetType(), CommLinkType_Serial);
    // Read from the link layer, so the new framing is in force and not merely stored.
    EXPECT_EQ(ToggleLayerSettings().GetUseOldFraming(), !was);
    EXPECT_EQ(ToggleLayerSettings().GetPort(), 3u);

    // With another link current the stored serial settings change alone.
    StoreIp(Pref::kUDP, "10.0.0.1", 4000);
    ASSERT_TRUE(Invoke(CommandId::kUDP));
    const CommunicationSettings udp = ToggleLayerSettings();
    const std::int32_t lastLink = LastLinkPreference();
    // The second press of this test, so the stored framing flag returns to its first value while
    // the UDP link stays untouched.
    ASSERT_TRUE(Invoke(CommandId::kUseOldSerialPortFraming));
    EXPECT_EQ(ToggleLayerSettings(), udp);
    EXPECT_EQ(LastLinkPreference(), lastLink);
    EXPECT_TRUE(Rule(CommandId::kUDP).checked);
    EXPECT_FALSE(Rule(CommandId::kSerialPort).checked);
    // The serial settings kept (the framing flag is stored beside them).
    EXPECT_EQ(App().GetBoolPreference(Pref::kUseOldSPFraming, Pref::kUserPreferences), was);
    EXPECT_EQ(App().GetNumberPreference(Pref::kPort, Pref::kSerialPort), 3);
    EXPECT_EQ(App().GetNumberPreference(Pref::kBaud, Pref::kSerialPort), 19200);
}

TEST_F(ToggleCommandsTest, ASerialPortThatCannotOpenLeavesItsErrorAndTheNewFraming) {
    StoreSerial(3, 19200);
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    // Added after the link was set up, so that the switch under test is the one that could lose
    // it.
    App().GetErrorAccumulator().Add(QvError("an older error", ErrorRating_Error));
    const bool was = App().GetBoolPreference(Pref::kUseOldSPFraming, Pref::kUserPreferences);
    ClearRecords();
    // Set only now: the first opening has to succeed, and just the renewed one fails.
    Device().buildFails = true;
    ASSERT_TRUE(Invoke(CommandId::kUseOldSerialPortFraming));
    Device().buildFails = false;
    // The flag is not rolled back when the port fails to open.
    EXPECT_EQ(App().GetBoolPreference(Pref::kUseOldSPFraming, Pref::kUserPreferences), !was);
    const auto& errors = App().GetErrorAccumulator().Errors();
    // Guards the call of front() below. The older error must still come first, with the link's
    // error added behind it.
    ASSERT_GE(errors.size(), 2u) << "the older error and the link's";
    EXPECT_NE(std::string(errors.front()->GetText()).find("an older error"), std::string::npos)
        << "a switch never empties the error list";
    EXPECT_FALSE(ErrorList().rows.empty()) << "the error list shows why";
    EXPECT_TRUE(Messages().empty()) << "nothing else is said";
}

TEST_F(ToggleCommandsTest, NoSwitchEmptiesTheErrorList) {
    StoreSerial(3, 19200);
    // With the serial link current, the framing switch really applies the link again, which is
    // where the list could be lost.
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    App().SetBoolPreference(Pref::kConfigureFragmentation, true);
    for (const ToggleSpec& spec : ToggleTable()) {
        SCOPED_TRACE(spec.key);
        ExceptionAccumulator& errors = App().GetErrorAccumulator();
        // Every round starts with exactly one known error, so the first entry can be checked
        // whatever the last switch added.
        errors.Clear();
        errors.Add(QvError("an older error", ErrorRating_Error));
        ASSERT_TRUE(Invoke(spec.id));
        ASSERT_FALSE(errors.Errors().empty());
        EXPECT_NE(std::string(errors.Errors().front()->GetText()).find("an older error"),
                  std::string::npos);
        // Restores the flag, so no switch later in the table meets a changed precondition.
        ASSERT_TRUE(Invoke(spec.id));
    }
}

TEST_F(ToggleCommandsTest, TLXLoggingAddsAndRemovesTheLoggingInterceptor) {
    QvPktRouter& router = QvNetSocketManager::Instance().GetRouter();
    // The router belongs to the process-wide socket manager, so the count is compared with its
    // starting value and not with zero.
    const std::size_t before = router.InterceptorCount();
    ASSERT_FALSE(App().IsPacketLogging());
    ASSERT_TRUE(Invoke(CommandId::kEnableTLXLogging));
    EXPECT_TRUE(App().IsPacketLogging());
    EXPECT_EQ(router.InterceptorCount(), before + 1);
    ASSERT_TRUE(Invoke(CommandId::kEnableTLXLogging));
    EXPECT_FALSE(App().IsPacketLogging());
    EXPECT_EQ(router.InterceptorCount(), before);
}

class HintRecorder : public IDocumentListener {
public:
    // Keeps only whether a hint came, because the hint itself may not outlive the call.
    void OnDocumentUpdate(const ZoViewHint* hint) override { hints.push_back(hint == nullptr); }
    std::vector<bool> hints;  // true: no hint (a rebuild)
};

TEST_F(ToggleCommandsTest, NestingMetaVMsRebuildsTheViewsEvenWithoutMetaVMs) {
    HintRecorder view;
    Doc().AddListener(view);
    // Drops what the set-up recorded, so the frame calls below come from this one command.
    ClearRecords();
    ASSERT_TRUE(Invoke(CommandId::kNestMetaVMConstituents));
    Doc().RemoveListener(view);
    // Exactly one update and without a hint, although the document holds no such matrix.
    EXPECT_EQ(view.hints, std::vector<bool>{true});
    // The wait cursor is opened and closed around the rebuild, once each.
    EXPECT_EQ(ports_.frame.calls, (std::vector<std::string>{"wait", "endwait"}));
}

TEST_F(ToggleCommandsTest, SwitchesThatTouchTheModelTheLinkOrTheViewsWaitForTheWorker) {
    // Otherwise the fragmentation switch would be grey for its own reason and look as if it waited
    // for the worker.
    App().SetBoolPreference(Pref::kConfigureFragmentation, true);
    MakeBusy();
    const std::vector<std::uint32_t> waiting{CommandId::kEnableDuplicateConnectors,
                                             CommandId::kUseOldSerialPortFraming,
                                             CommandId::kNestMetaVMConstituents};
    for (const ToggleSpec& spec : ToggleTable()) {
        const bool waits = std::find(waiting.begin(), waiting.end(), spec.id) != waiting.end();
        EXPECT_EQ(Rule(spec.id).enabled, !waits) << spec.key;
    }
    const auto before = Snapshot();
    ToggleCommands commands(Doc());
    for (const ToggleSpec& spec : ToggleTable()) {
        // Calls the handler directly, past the rule that greys the command, to show that it checks
        // for the running worker by itself.
        if (spec.id == CommandId::kUseOldSerialPortFraming) commands.OnToggle(spec);
    }
    EXPECT_EQ(Snapshot(), before);
    // One refused press gives one message, and the snapshot above shows that nothing was changed
    // before it.
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kSystemBusy});
    // Ends the busy state before the fixture is taken down.
    Doc().WorkerSlot().reset();
}

TEST_F(ToggleCommandsTest, AFlagThatIsNotRegisteredIsShownByTheGuardAndChangesNothing) {
    const auto before = Snapshot();
    CommandRegistry registry;
    ToggleCommands commands(Doc());
    // A separate registry and a table of one made-up entry keep the real commands out of this
    // test.
    commands.Register(registry, {ToggleSpec{1, "NoSuchFlag", Pref::kAdvanced}});
    // Asking for an unknown flag reads as unchecked, so drawing the menu does not fail.
    EXPECT_EQ(registry.Query(1)->checked, false);
    // Reports the command as handled although the flag could not be flipped; the failure shows
    // only as the one message.
    ASSERT_TRUE(registry.Invoke(1));
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
}

}  // namespace
}  // namespace qv
