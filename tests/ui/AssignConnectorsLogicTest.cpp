/*
 * Drives the logic of the groupings window, called the hub here, without any real window, and
 * checks it against the model. The first fixture opens the hub directly. Its tests follow the two
 * channel views, the one method window the hub owns at a time, and the two ways out, accept and
 * cancel. The second fixture goes through ManageConnectorGroupings, so that the document owns the
 * window and can close or disable it. Both compare against the VM itself or a clone taken
 * beforehand, which must be made before the first edit to be of use.
 */
#include "ui/ConnectorGroupingTestSupport.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/HardwareCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/CompareFlags.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/ConnectorGroupingTexts.h"

// "Manage Virtual Matrix Groupings" over the studio sample: "Program" has
// eight source and eight destination channels of V, L and Rt; "Preview" four
// of V alone.

namespace qv::ui {
namespace {

namespace T = ui_text;
using H = AssignConnectorsLogic;
using Method = H::Method;
using test_support::ConnectorGroupingTest;
using Row = std::array<std::string, 2>;

// The helpers turn the model and the error accumulator into plain strings, so that one comparison
// covers content, order and count together.
class AssignConnectorsLogicTest : public ConnectorGroupingTest {
protected:
    // Builds the rows a channel view should show by asking the model for the connector of each
    // signal, in SignalNames order. A signal without a connector still gets a row, with an empty
    // second column.
    std::vector<Row> ChannelRows(const std::string& vm, ChannelDirection direction,
                                 std::uint16_t channel) {
        std::vector<Row> rows;
        for (const std::string& signal : SignalNames(VM(vm))) {
            rows.push_back({signal, HeldConnector(vm, direction, channel, signal)});
        }
        return rows;
    }
    std::vector<std::string> ErrorTexts() {
        std::vector<std::string> texts;
        for (const auto& error : App().GetErrorAccumulator().Errors())
            texts.push_back(error->GetText());
        return texts;
    }
};

// Expected values come from the model, not from literals, except the channel numbers. Tabs count
// from 0 and channels from 1, so tab 0 must show channel 1.
TEST_F(AssignConnectorsLogicTest, OpeningShowsTheSignalsAndBothViewsOnTheirFirstChannel) {
    OpenSample();
    H& hub = OpenHub("Program");
    EXPECT_EQ(hub.State().Find(H::kVMName)->text, "Program");
    EXPECT_FALSE(hub.State().Find(H::kVMName)->enabled);
    EXPECT_FALSE(hub.State().Find(H::kAssignFromSignalDevices)->visible);
    EXPECT_EQ(hub.State().Find(H::kKindTab)->rows,
              (std::vector<std::string>{T::kSourceChannelsTab, T::kDestinationChannelsTab}));
    std::vector<std::string> shown;
    for (const auto& row : hub.SignalRows()) {
        shown.push_back(row[0]);
        EXPECT_FALSE(row[1].empty()) << row[0];
    }
    EXPECT_EQ(shown, SignalNames(VM("Program")));
    ASSERT_EQ(shown.size(), 3u);

    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        SCOPED_TRACE(static_cast<int>(direction));
        const H::ChannelView& view = hub.View(direction);
        EXPECT_EQ(view.channels, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(view.tab, 0);
        EXPECT_EQ(view.rows, ChannelRows("Program", direction, 1));
        // Guards the comparison above: two views full of empty connectors would also be equal.
        EXPECT_FALSE(view.rows[0][1].empty());
    }

    // Tab index 2 is the third tab and therefore channel 3.
    hub.OnChannelTabChosen(ChannelDirection::Source, 2);
    EXPECT_EQ(hub.View(ChannelDirection::Source).rows,
              ChannelRows("Program", ChannelDirection::Source, 3));
    hub.OnKindTabChanged(1);
    EXPECT_EQ(hub.KindTab(), 1);
    EXPECT_EQ(hub.State().Find(H::kKindTab)->selection, 1);

    // A refresh moves both views to their last tab, here index 7 for channel 8, even though the
    // source view stood on tab 2 and the destination view on tab 0.
    hub.RefreshChannelTabs();
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        EXPECT_EQ(hub.View(direction).tab, 7);
        EXPECT_EQ(hub.View(direction).rows, ChannelRows("Program", direction, 8));
    }
}

TEST_F(AssignConnectorsLogicTest, AVMWithTwoSourceChannelsShowsTwoTabsFirstThenLast) {
    MakeEnclosure("RTR", ZoCoreRootNode_Torvane128, 16, {0x101});
    MakeVM("Two", 9, {"V"});
    {
        // The decorator lives only in this block, so it is gone before the hub opens on the same
        // VM.
        VMConfigDecorator decorator(Model(), VM("Two"), true);
        decorator.AddChannel(ChannelDirection::Source);
        decorator.AddChannel(ChannelDirection::Source);
    }
    H& hub = OpenHub("Two");
    const H::ChannelView& sources = hub.View(ChannelDirection::Source);
    EXPECT_EQ(sources.channels, (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(sources.tab, 0);
    // The new channels hold no connector, so V is listed with an empty second column instead of
    // being left out.
    EXPECT_EQ(sources.rows, (std::vector<Row>{{"V", ""}}));
    EXPECT_TRUE(hub.View(ChannelDirection::Destination).channels.empty());
    // Without channels there is no tab to select, which the view states as -1 beside an empty
    // channel list.
    EXPECT_EQ(hub.View(ChannelDirection::Destination).tab, -1);
    hub.RefreshChannelTabs();
    // Opening chose the first tab and a refresh chooses the last: with two channels that is index
    // 1.
    EXPECT_EQ(hub.View(ChannelDirection::Source).tab, 1);
}

// The maker's records tell a new window from a reused one: asking for the same method again raises
// the shown count, while a change of method closes the old window and adds a record.
TEST_F(AssignConnectorsLogicTest, OneMethodWindowAtATimeAndAPatternWindowStartsFreshAfterASwitch) {
    OpenSample();
    H& hub = OpenHub("Preview");
    hub.OnGroupByPattern();
    hub.OnGroupByPattern();
    ASSERT_EQ(maker_.made.size(), 1u);
    // Kept in a local because the record is read again after its window has closed and after more
    // entries have joined the list.
    const auto firstPattern = maker_.made[0];
    EXPECT_EQ(firstPattern->shown, 2);
    EXPECT_EQ(hub.CurrentMethod(), Method::Pattern);

    hub.OnAssignIndividually();
    EXPECT_FALSE(firstPattern->alive);
    ASSERT_EQ(maker_.made.size(), 2u);
    const auto individual = maker_.made[1];
    EXPECT_EQ(individual->kind, Method::Individual);
    EXPECT_EQ(hub.CurrentMethod(), Method::Individual);
    // Asked again, the individual window is initialised anew, not made again.
    hub.OnAssignIndividually();
    EXPECT_EQ(maker_.made.size(), 2u);
    EXPECT_EQ(individual->initialised, 1);
    EXPECT_EQ(individual->shown, 2);

    hub.OnGroupByPattern();
    EXPECT_FALSE(individual->alive);
    // Returning to the pattern method makes a third window; the first one stays closed and is not
    // revived.
    ASSERT_EQ(maker_.made.size(), 3u);
    EXPECT_EQ(maker_.made[2]->kind, Method::Pattern);
    EXPECT_TRUE(maker_.made[2]->alive);
}

// Accepting with gaps succeeds: the missing connectors become entries in the error accumulator,
// and the assignments stay as the user left them. One gap is made on each side, source channel 2
// and destination channel 4, to show that both directions are checked, sources first.
TEST_F(AssignConnectorsLogicTest, AcceptReportsEachChannelLackingAConnectorAndKeepsEveryAssignment) {
    OpenSample();
    H& hub = OpenHub("Preview");
    const std::string kept = HeldConnector("Preview", ChannelDirection::Source, 1, "V");
    AssignIndividuallyLogic& individual = Individual();
    // The argument is a position in the channel list, not a channel number. The next line makes
    // sure that position 1 is channel 2, since the later checks name that channel.
    individual.OnChannelChosen(1);
    ASSERT_EQ(individual.CurrentChannel(), 2);
    individual.OnRemove({0});
    ASSERT_TRUE(HeldConnector("Preview", ChannelDirection::Source, 2, "V").empty());
    individual.OnDestinationClicked();
    individual.OnChannelChosen(3);
    individual.OnRemove({0});
    // Drops what the edits recorded, so the hints checked below come from OnAccept alone.
    ClearRecords();

    EXPECT_TRUE(hub.OnAccept());
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeChanged,
                                                            ZoViewHintKind::VirtualMatrixChanged}));
    EXPECT_EQ(Hints().hints[0].nodeId, VM("Preview").GetId());
    const std::string source = VM("Preview").GetSourceChannel(2)->GetName();
    const std::string destination = VM("Preview").GetDestinationChannel(4)->GetName();
    // The error's text as it is listed: its rating first.
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{
                                "error: Source Channel: " + source + ", is invalid.",
                                "error: Destination Channel: " + destination + ", is invalid."}));
    // The accumulator hands out its entries by a base type, so rating and class are only readable
    // after the cast to QvError.
    for (const auto& error : App().GetErrorAccumulator().Errors()) {
        const auto* qv = dynamic_cast<const QvError*>(error.get());
        ASSERT_NE(qv, nullptr);
        EXPECT_EQ(qv->GetRating(), 2);
        EXPECT_EQ(qv->GetErrorClass(), 9);
    }
    EXPECT_EQ(HeldConnector("Preview", ChannelDirection::Source, 1, "V"), kept);
    EXPECT_TRUE(HeldConnector("Preview", ChannelDirection::Source, 2, "V").empty());
    // The window ended: its method window went with it.
    EXPECT_EQ(hub.CurrentMethod(), Method::None);
    EXPECT_FALSE(maker_.made.back()->alive);
}

TEST_F(AssignConnectorsLogicTest, AcceptMarksTheDocumentModifiedOnlyAfterAnEdit) {
    struct Case {
        const char* name;
        bool edit;
    };
    // Both passes reopen the sample and clear the flag, so the second does not inherit anything
    // from the first. The flag must end up equal to the edit column, which shows that accepting by
    // itself does not mark the document.
    for (const Case& c : {Case{"no edit", false}, Case{"one removal", true}}) {
        SCOPED_TRACE(c.name);
        OpenSample();
        Doc().SetModifiedFlag(false);
        H& hub = OpenHub("Preview");
        if (c.edit) Individual().OnRemove({0});
        EXPECT_EQ(hub.HasChanged(), c.edit);
        EXPECT_TRUE(hub.OnAccept());
        EXPECT_EQ(Doc().IsModified(), c.edit);
    }
}

// Mixes edits of several kinds, on both sides and across a change of method window, because
// cancelling has to undo their sum and not just the latest one.
TEST_F(AssignConnectorsLogicTest, CancelAfterSeveralEditsPutsTheVMBackExactly) {
    OpenSample();
    const std::unique_ptr<ConfigNode> before = VM("Program").Clone();
    Doc().SetModifiedFlag(false);
    H& hub = OpenHub("Program");
    AssignIndividuallyLogic& individual = Individual();
    // OnClearAll asks first; without a scripted Yes it would have no consent to clear anything.
    ports_.prompt.answers = {PromptAnswer::Yes};
    individual.OnClearAll();
    individual.OnAssign();
    individual.OnDestinationClicked();
    // Adds a ninth destination channel. Cancelling must take it away again, hence the check for 8
    // further down.
    individual.OnCreateChannel();
    individual.OnAssign();
    individual.OnRemove({0});
    hub.OnGroupByPattern();
    ASSERT_TRUE(hub.HasChanged());
    // Proves that the edits really changed the VM; otherwise the equality after OnCancel would say
    // nothing.
    ASSERT_FALSE(VM("Program").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
    ClearRecords();

    EXPECT_TRUE(hub.OnCancel());
    const auto& restored = dynamic_cast<const VirtualMatrix&>(*before);
    EXPECT_TRUE(VM("Program").IsEqual(restored));
    // Compare is asked as well as IsEqual: it has to return 100 and leave the list of differences
    // empty.
    ExceptionAccumulator differences;
    CompareFlags flags{};
    EXPECT_EQ(VM("Program").Compare(restored, differences, flags), 100);
    EXPECT_EQ(differences.Count(), 0);
    EXPECT_EQ(VM("Program").GetDestinationChannels().size(), 8u);
    EXPECT_TRUE(Hints().hints.empty());
    // The flag was cleared before the hub opened, so edits that are cancelled must leave no trace
    // in it.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_FALSE(maker_.made.back()->alive);
}

// --- Lifetime: the hub as the document keeps it ---------------------------------------------

// The dialog port's groupings window as a logic-only hub with a real
// individual window.
class LogicGroupingsDialogs : public test_support::ScriptedVMDialogs {
public:
    // Stands in for the real window: it owns the hub, reports itself to the dialogs object while
    // it exists, and notes what it is told about the model's availability before passing that on.
    class Window : public IModelessWindow {
    public:
        Window(ConnectorGroupingsAccess& access, LogicGroupingsDialogs& owner)
            : hub(access, maker), owner_(owner) {
            hub.OnInitDialog();
            owner_.open = this;
        }
        // Clearing the pointer here is what lets a test read a null `open` as proof that the
        // document destroyed the window.
        ~Window() override { owner_.open = nullptr; }
        void SetModelAvailable(bool available) override {
            availability.push_back(available);
            hub.SetModelAvailable(available);
        }
        // Declared before the hub because the hub's constructor takes it. Members are destroyed in
        // reverse order, so the maker also outlasts the hub that uses it.
        test_support::RecordingMaker maker;
        AssignConnectorsLogic hub;
        std::vector<bool> availability;

    private:
        // The destructor writes through this reference, so the dialogs object has to outlive the
        // window.
        LogicGroupingsDialogs& owner_;
    };

    // Ownership goes to the caller; this class keeps only the raw pointer in `open`.
    std::unique_ptr<IModelessWindow> OpenConnectorGroupings(
        ConnectorGroupingsAccess& access) override {
        return std::make_unique<Window>(access, *this);
    }
    Window* open = nullptr;
};

class GroupingsLifetimeTest
    : public test_support::DocumentCommandsTest<LogicGroupingsDialogs> {
protected:
    // Looks the VM up by name on each call, so a test that reopens the document does not hold on
    // to a node of the previous one.
    VirtualMatrix& VM(const std::string& name) {
        auto* vm = Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
        EXPECT_NE(vm, nullptr) << name;
        return *vm;
    }
    // The hub over the VM with its individual window open.
    AssignIndividuallyLogic& OpenBoth(const std::string& vmName) {
        // The command calls OpenConnectorGroupings on the dialogs object, and the Window
        // constructor fills `open`, which the lines below rely on.
        ManageConnectorGroupings(Doc(), &VM(vmName));
        EXPECT_NE(dialogs_.open, nullptr);
        dialogs_.open->hub.OnAssignIndividually();
        auto* method = dynamic_cast<test_support::RecordedMethod*>(dialogs_.open->hub.MethodWindow());
        return *method->individual;
    }
};

TEST_F(GroupingsLifetimeTest, DeletingTheVMOrReplacingTheDocumentClosesBothWindows) {
    // Stored as functions so that each ending runs inside the loop, after the sample and both
    // windows have been opened afresh.
    const std::vector<std::pair<const char*, std::function<void()>>> endings{
        {"VM deleted", [this] { ASSERT_TRUE(RemoveNode(Doc(), VM("Preview"))); }},
        {"new document", [this] { Doc().OnFileNew(); }},
        {"other file", [this] { OpenSample("halvex-suite.zcf"); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        OpenSample();
        Doc().SetModifiedFlag(false);
        AssignIndividuallyLogic& individual = OpenBoth("Preview");
        // Leaves an edit that is neither accepted nor cancelled, so the windows are closed with
        // work pending.
        individual.OnRemove({0});
        // Fetched before the ending runs, because afterwards `open` is null and the maker has gone
        // with its window.
        const auto log = dialogs_.open->maker.made.back();
        end();
        EXPECT_EQ(dialogs_.open, nullptr);
        EXPECT_FALSE(log->alive);
        EXPECT_FALSE(Doc().GetModelessWindows().HasConnectorGroupings());
    }
}

TEST_F(GroupingsLifetimeTest, AnEnclosureRemovedUnderTheWindowsIsNeitherReachedNorBroughtBack) {
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "cancel");
        OpenSample();
        const std::unique_ptr<ConfigNode> before = VM("Program").Clone();
        AssignIndividuallyLogic& individual = OpenBoth("Program");
        individual.OnRemove({0});
        // The enclosure of L and Rt goes while both windows stay open; the
        // model takes its matrices and connectors out of every VM, copies
        // included.
        ASSERT_TRUE(RemoveNode(Doc(), *Find<ConfigNode>("RTR-B", ConfigNodeType_Enclosure)));
        ASSERT_NE(dialogs_.open, nullptr);
        // Cleared after the enclosure was removed, so the final check of the flag reflects only
        // what the hub did on accept or cancel.
        Doc().SetModifiedFlag(false);
        individual.OnSignalChosen(0);
        individual.OnAssign();
        individual.OnDestinationClicked();
        individual.OnRemove({0, 1});
        AssignConnectorsLogic& hub = dialogs_.open->hub;
        hub.RefreshChannelTabs();
        EXPECT_TRUE(accept ? hub.OnAccept() : hub.OnCancel());
        EXPECT_EQ(Doc().IsModified(), accept);
        const auto& copy = dynamic_cast<const VirtualMatrix&>(*before);
        // The clone lost the enclosure's matrices too, so cancelling brings the VM back to that
        // reduced state, not to the one it had when the window opened.
        EXPECT_EQ(VM("Program").IsEqual(copy), !accept);
        // The entry for L is still in the map but points to no matrix; `at` would throw if the
        // entry itself had gone.
        EXPECT_EQ(copy.GetSignalMatrixMap().at(VM("Program").FindSignalByName("L")), nullptr);
    }
}

// The three rows are V on one enclosure and L and Rt on another, so each OnRemove call spans both.
// With the enclosures still present, cancelling must restore the VM completely.
TEST_F(GroupingsLifetimeTest, CancelWithEveryNodeStillThereRestoresAcrossEnclosures) {
    OpenSample();
    const std::unique_ptr<ConfigNode> before = VM("Program").Clone();
    AssignIndividuallyLogic& individual = OpenBoth("Program");
    individual.OnRemove({0, 1, 2});
    individual.OnDestinationClicked();
    individual.OnRemove({0, 1, 2});
    EXPECT_TRUE(dialogs_.open->hub.OnCancel());
    EXPECT_TRUE(VM("Program").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
}

TEST_F(GroupingsLifetimeTest, WhileAWorkerHoldsTheModelNothingIsEditedAndBothWindowsAreDisabled) {
    OpenSample();
    Doc().SetModifiedFlag(false);
    AssignIndividuallyLogic& individual = OpenBoth("Preview");
    AssignConnectorsLogic& hub = dialogs_.open->hub;
    const auto method = dialogs_.open->maker.made.back();
    const std::unique_ptr<ConfigNode> before = VM("Preview").Clone();

    MakeBusy();
    // The idle pass tells the windows.
    Doc().UpdateLinkStatusText();
    // The second pass finds nothing new, so each window must have been told only once: one `false`
    // in both lists.
    Doc().UpdateLinkStatusText();
    EXPECT_EQ(dialogs_.open->availability, std::vector<bool>{false});
    EXPECT_EQ(method->availability, std::vector<bool>{false});
    // These calls are made as if the disabled controls had fired anyway. They must leave the VM
    // equal to the clone, and OnAccept and OnCancel must return false.
    individual.OnRemove({0});
    individual.OnCreateChannel();
    hub.RefreshChannelTabs();
    EXPECT_FALSE(hub.OnAccept());
    EXPECT_FALSE(hub.OnCancel());
    EXPECT_FALSE(hub.HasChanged());
    EXPECT_TRUE(VM("Preview").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));

    // The slot is emptied before the release is announced, and only then do the windows hear
    // `true`. The same individual logic keeps working, since its window stayed open throughout.
    Doc().WorkerSlot().reset();
    Doc().WorkerReleased();
    EXPECT_EQ(method->availability, (std::vector<bool>{false, true}));
    individual.OnRemove({0});
    EXPECT_TRUE(hub.HasChanged());
    EXPECT_TRUE(hub.OnAccept());
    EXPECT_TRUE(Doc().IsModified());
}

}  // namespace
}  // namespace qv::ui
