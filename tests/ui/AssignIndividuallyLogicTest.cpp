/*
 * Exercises the individual assignment window through its logic object: what its lists offer, which
 * entries are preselected, and what assigning, removing, clearing and creating channels do to the
 * VM. A test arranges the VM first, often with a decorator of its own, then opens the hub and the
 * individual window on it and calls the handlers a user's clicks would reach. Results are read
 * twice where it matters, from the control states and from the model through HeldConnector. The
 * hub's HasChanged tells whether an edit went through the window.
 */
#include "ui/ConnectorGroupingTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/ConnectorGroupingTexts.h"

// "Assign Connectors Individually" over the studio sample: "Preview" holds V
// on RTR-A inputs and outputs 17-20, one per channel; "Program" holds V on
// RTR-A 1-8 and the stereo pair L, Rt on RTR-B 33-48, two per channel.

namespace qv::ui {
namespace {

namespace T = ui_text;
using Names = std::vector<std::string>;
using test_support::ConnectorGroupingTest;

// Wraps the control states in small readers. The handlers take positions in the lists, so tests
// look up the position of a shown text before they choose it.
class AssignIndividuallyLogicTest : public ConnectorGroupingTest {
protected:
    AssignIndividuallyLogic& Open(const std::string& vmName) {
        OpenHub(vmName);
        return Individual();
    }
    // Dereferences the result of Find, so the id has to be one of the window's controls.
    const ControlState& Control(int id) { return *Individual().State().Find(id); }
    // Compares the text as shown, so connector numbers must be given in padded form, "017" and not
    // "17".
    bool Offers(const std::string& shown) {
        const auto& rows = Control(AssignIndividuallyLogic::kConnectors).rows;
        return std::find(rows.begin(), rows.end(), shown) != rows.end();
    }
    Names SignalsShown() { return Control(AssignIndividuallyLogic::kSignals).rows; }
    Names AssignedSignals() {
        Names names;
        for (const auto& row : Individual().Assignments()) names.push_back(row.signal);
        return names;
    }
    // Changes the VM behind the window's back.
    void Unassign(const std::string& vmName, ChannelDirection direction, std::uint16_t channel,
                  const std::string& signal, const std::string& enclosure) {
        // This decorator is separate from the one the hub works with, so the hub does not count
        // the change as its own: HasChanged stays false after it. Channel, enclosure and signal
        // are selected before the connector is unassigned.
        VMConfigDecorator decorator(Model(), VM(vmName), true);
        decorator.SetChannel(channel);
        decorator.SelectEnclosure(enclosure);
        decorator.SelectSignal(signal);
        ASSERT_TRUE(decorator.UnassignConnector(direction,
                                                HeldConnector(vmName, direction, channel, signal)));
    }
};

// The list is sorted as text, where a plain "10" would come before "9"; padded, "009" comes before
// "010" and "099" before "100". Numbers of three or more digits pass through unchanged.
TEST(PaddedConnectorNumberTest, UpTo99TakesZerosSoTheSortedListIsNumeric) {
    const std::vector<std::pair<std::int32_t, const char*>> cases{
        {1, "001"}, {5, "005"}, {9, "009"}, {10, "010"}, {42, "042"},
        {99, "099"}, {100, "100"}, {1200, "1200"}};
    for (const auto& [value, shown] : cases) EXPECT_EQ(PaddedConnectorNumber(value), shown);
}

// Checks the state right after opening, with no handler called yet: source side, first channel,
// first assignment selected.
TEST_F(AssignIndividuallyLogicTest, OpeningEditsTheFirstSourceChannel) {
    OpenSample();
    AssignIndividuallyLogic& logic = Open("Preview");
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kSource).checked);
    EXPECT_FALSE(Control(AssignIndividuallyLogic::kDestination).checked);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kClearAll).text, T::kClearAllSources);
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kClearAll).enabled);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kEnclosures).rows, (Names{"RTR-A", "RTR-B"}));
    EXPECT_EQ(Control(AssignIndividuallyLogic::kChannels).rows.size(), 4u);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kChannels).selection, 0);
    // ChannelNumbers runs parallel to the rows of the channel list, so the selected position 0
    // leads to its first entry.
    EXPECT_EQ(logic.CurrentChannel(), logic.ChannelNumbers()[0]);
    // Channel 1 holds V: nothing left to assign.
    EXPECT_TRUE(SignalsShown().empty());
    ASSERT_EQ(logic.Assignments().size(), 1u);
    const AssignIndividuallyLogic::Assignment& row = logic.Assignments()[0];
    EXPECT_EQ(row.signal, "V");
    EXPECT_EQ(row.connector,
              HeldConnector("Preview", ChannelDirection::Source, logic.CurrentChannel(), "V"));
    EXPECT_EQ(row.enclosure, "RTR-A");
    // Assignments show the plain number, unlike the list of free connectors, which pads it to
    // "017".
    EXPECT_EQ(row.number, "17");
    EXPECT_FALSE(row.matrix.empty());
    // With no signal left to assign there is nothing for Assign to act on, while the selected row
    // gives Remove something to do.
    EXPECT_FALSE(Control(AssignIndividuallyLogic::kAssign).enabled);
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kRemove).enabled);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kAssignments).selection, 0);
    EXPECT_TRUE(ports_.prompt.messages.empty());
}

TEST_F(AssignIndividuallyLogicTest, AnAssociatedSignalShowsFixedTextsAndOnlyItsMatrixsFreeConnectors) {
    OpenSample();
    Unassign("Preview", ChannelDirection::Source, 1, "V", "RTR-A");
    AssignIndividuallyLogic& logic = Open("Preview");
    EXPECT_EQ(SignalsShown(), Names{"V"});
    EXPECT_EQ(Control(AssignIndividuallyLogic::kSignals).selection, 0);
    // Channel 1 gave up its connector, but the VM still ties V to a matrix. That tie is why the
    // window shows the enclosure and matrix as texts and hides the two lists.
    const Matrix* matrix = VM("Preview").GetSignalMatrixMap().at(VM("Preview").FindSignalByName("V"));
    for (const int id : {AssignIndividuallyLogic::kEnclosures, AssignIndividuallyLogic::kMatrices}) EXPECT_FALSE(Control(id).visible) << id;
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kEnclosureText).visible);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kEnclosureText).text, "RTR-A");
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kMatrixText).visible);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kMatrixText).text, matrix->GetName());

    // The matrix's video inputs, less those other channels use (18-20).
    std::vector<Connector*> inputs;
    matrix->GetConnectors(ConnectorDirection_Input, inputs);
    Names expected;
    for (const Connector* input : inputs) {
        const std::int32_t number = input->GetNormalizedNumber();
        // Drops the inputs of channels 2 to 4. Input 17 stays in, because it was freed before the
        // window opened.
        if (number >= 18 && number <= 20) continue;
        if (input->SupportsSignalType(ConnectorSignalType_Video))
            expected.push_back(PaddedConnectorNumber(number));
    }
    // Sorted as padded text, the same order the list uses, so the rows can be compared one to one.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Control(AssignIndividuallyLogic::kConnectors).rows, expected);
    EXPECT_TRUE(Offers("017"));
    EXPECT_EQ(Control(AssignIndividuallyLogic::kConnectors).selection, 0);
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kAssign).enabled);
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kConnectors).enabled);

    // OnConnectorChosen wants a position, so the place of "017" is searched for in the expected
    // list, which was just shown to equal the real one.
    logic.OnConnectorChosen(static_cast<int>(
        std::find(expected.begin(), expected.end(), "017") - expected.begin()));
    logic.OnAssign();
    EXPECT_EQ(AssignedSignals(), Names{"V"});
    EXPECT_EQ(logic.Assignments()[0].number, "17");
    EXPECT_TRUE(hub_->HasChanged());
}

TEST_F(AssignIndividuallyLogicTest, AnUnassociatedSignalTakesTheFirstEnclosureAndItsFirstMatrixForTheType) {
    OpenSample();
    MakeVM("Loose", 9, {"V"});
    {
        // Adds a channel but no connector, so V has no matrix yet and the user has to be offered a
        // choice.
        VMConfigDecorator decorator(Model(), VM("Loose"), true);
        decorator.AddChannel(ChannelDirection::Source);
    }
    AssignIndividuallyLogic& logic = Open("Loose");
    EXPECT_EQ(SignalsShown(), Names{"V"});
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kEnclosures).visible);
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kEnclosures).enabled);
    EXPECT_FALSE(Control(AssignIndividuallyLogic::kEnclosureText).visible);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kEnclosures).selection, 0);
    // RTR-A's matrices that carry video, sorted.
    const auto* enclosure = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    const Names video = test_support::MatricesCarrying(*enclosure, ConnectorSignalType_Video);
    ASSERT_FALSE(video.empty());
    EXPECT_EQ(Control(AssignIndividuallyLogic::kMatrices).rows, video);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kMatrices).selection, 0);
    EXPECT_TRUE(Offers("001"));

    // The other enclosure offers its own matrices and connectors.
    logic.OnEnclosureChosen(1);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kEnclosures).selection, 1);
    logic.OnAssign();
    ASSERT_EQ(logic.Assignments().size(), 1u);
    EXPECT_EQ(logic.Assignments()[0].enclosure, "RTR-B");
    EXPECT_FALSE(HeldConnector("Loose", ChannelDirection::Source, 1, "V").empty());
}

// The preference changes only how free connectors are labelled. If the matrix began at connector
// 17, the first row would read "017" without it and "001" with it, and both would assign connector
// 17.
TEST_F(AssignIndividuallyLogicTest, NormalizedNumberingShowsNumbersFromTheMatrixsFirstConnector) {
    OpenSample();
    MakeVM("Late", 9, {"L"});
    {
        VMConfigDecorator decorator(Model(), VM("Late"), true);
        decorator.AddChannel(ChannelDirection::Source);
    }
    // A matrix whose first input is not connector 1 (B), chosen by hand.
    std::string chosen;
    std::int32_t first = 0;
    // Fills in both the name of a suitable matrix and the number of its first input; without such
    // a matrix in the sample the test could not tell the two numberings apart.
    ASSERT_TRUE(StereoMatrixNotFromOne(chosen, first));
    struct Case {
        bool normalized;
        std::string shown;
    };
    for (const Case& c : {Case{false, PaddedConnectorNumber(first)}, Case{true, "001"}}) {
        SCOPED_TRACE(c.normalized);
        // Set before the window is opened, so the lists are built under the numbering being
        // tested.
        App().SetBoolPreference(Pref::kMatrixNormalizedNumbering, c.normalized);
        AssignIndividuallyLogic& logic = Open("Late");
        logic.OnEnclosureChosen(0);
        const auto& matrices = Control(AssignIndividuallyLogic::kMatrices).rows;
        // The position is worked out before the call, while the list still holds the rows it was
        // searched in.
        logic.OnMatrixChosen(static_cast<int>(std::find(matrices.begin(), matrices.end(), chosen) -
                                              matrices.begin()));
        ASSERT_FALSE(Control(AssignIndividuallyLogic::kConnectors).rows.empty());
        EXPECT_EQ(Control(AssignIndividuallyLogic::kConnectors).rows.front(), c.shown);
        logic.OnAssign();
        ASSERT_EQ(logic.Assignments().size(), 1u);
        // The assignment shows the connector's own number in both passes, whatever label it was
        // chosen by.
        EXPECT_EQ(logic.Assignments()[0].number, std::to_string(first));
        // The VM is made once, outside the loop, so the connector has to be given back for the
        // second pass to find L unassigned again.
        logic.OnRemove({0});
        EXPECT_TRUE(logic.Assignments().empty());
    }
}

// Source channel 1 of "Program" had 33 and 34, and the later channels use 35 to 48. The preference
// may open up the connectors of other channels, but one already used within the same channel stays
// out of the list.
TEST_F(AssignIndividuallyLogicTest, DuplicatesOfferConnectorsOfOtherChannelsButNeverOneOfThisChannel) {
    struct Case {
        bool duplicates;
        bool offersOtherChannels;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.duplicates);
        OpenSample();
        // Set after the sample is loaded and before the window opens, since the window fills its
        // connector list on opening.
        App().SetBoolPreference(Pref::kEnableDuplicateConnectors, c.duplicates);
        // Channel 1 keeps Rt on 34 and gives up L's 33.
        Unassign("Program", ChannelDirection::Source, 1, "L", "RTR-B");
        Open("Program");
        ASSERT_EQ(SignalsShown(), Names{"L"});
        EXPECT_EQ(Control(AssignIndividuallyLogic::kMatrixText).text,
                  VM("Program").GetSignalMatrixMap().at(VM("Program").FindSignalByName("L"))->GetName());
        // Connector 33 was just freed and is offered either way; 34 is held by Rt on this very
        // channel and is refused either way.
        EXPECT_TRUE(Offers("033"));
        EXPECT_FALSE(Offers("034"));
        // 35 and 48 are the first and last connectors that other channels hold, so they appear
        // only with duplicates enabled.
        EXPECT_EQ(Offers("035"), c.offersOtherChannels);
        EXPECT_EQ(Offers("048"), c.offersOtherChannels);
    }
}

TEST_F(AssignIndividuallyLogicTest, ClearAllAsksAndRebuildsTheListsWhateverTheAnswer) {
    OpenSample();
    AssignIndividuallyLogic& logic = Open("Preview");
    // The VM changes behind the window: the rebuilt lists show it.
    Unassign("Preview", ChannelDirection::Source, 1, "V", "RTR-A");
    // Even a No rebuilds the lists, which is how V turns up as unassigned: when the window opened,
    // channel 1 still held it.
    ports_.prompt.answers = {PromptAnswer::No};
    logic.OnClearAll();
    ASSERT_EQ(ports_.prompt.questions.size(), 1u);
    EXPECT_EQ(ports_.prompt.questions[0].text,
              "This process will unassign ALL connectors from ALL source channels.\n"
              "Are you sure you want to continue?");
    EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Warning);
    EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNo);
    EXPECT_EQ(SignalsShown(), Names{"V"});
    EXPECT_FALSE(HeldConnector("Preview", ChannelDirection::Source, 2, "V").empty());
    // The VM did change, but through the test's own decorator, and the hub counts only edits made
    // through itself.
    EXPECT_FALSE(hub_->HasChanged());

    logic.OnDestinationClicked();
    EXPECT_EQ(Control(AssignIndividuallyLogic::kClearAll).text, T::kClearAllDestinations);
    ports_.prompt.answers = {PromptAnswer::Yes};
    logic.OnClearAll();
    // The prompt keeps its earlier questions, so the second one is at index 1.
    EXPECT_EQ(ports_.prompt.questions[1].text,
              "This process will unassign ALL connectors from ALL destination channels.\n"
              "Are you sure you want to continue?");
    for (std::uint16_t channel = 1; channel <= 4; ++channel) {
        EXPECT_TRUE(HeldConnector("Preview", ChannelDirection::Destination, channel, "V").empty());
    }
    // Clearing applies to the chosen side only: the source channels keep their connectors, and the
    // destination channels remain, just without any.
    EXPECT_FALSE(HeldConnector("Preview", ChannelDirection::Source, 2, "V").empty());
    EXPECT_EQ(VM("Preview").GetDestinationChannels().size(), 4u);
    EXPECT_EQ(SignalsShown(), Names{"V"});
    EXPECT_TRUE(hub_->HasChanged());
}

TEST_F(AssignIndividuallyLogicTest, SeveralSelectedRowsAreRemovedTogether) {
    OpenSample();
    AssignIndividuallyLogic& logic = Open("Program");
    ASSERT_EQ(logic.Assignments().size(), 3u);
    // Copied, not referenced, because OnRemove rebuilds the assignments it would point into.
    const AssignIndividuallyLogic::Assignment middle = logic.Assignments()[1];
    // The selection is out of order, names row 0 twice and includes row 7, which does not exist
    // among three rows. Rows 0 and 2 must go exactly once and the rest be ignored, leaving the
    // middle row.
    logic.OnRemove({2, 0, 0, 7});
    EXPECT_EQ(logic.Assignments(), std::vector<AssignIndividuallyLogic::Assignment>{middle});
    EXPECT_EQ(SignalsShown().size(), 2u);
    const std::uint16_t channel = static_cast<std::uint16_t>(logic.CurrentChannel());
    for (const auto& signal : SignalsShown()) {
        EXPECT_TRUE(HeldConnector("Program", ChannelDirection::Source, channel, signal).empty());
    }
    EXPECT_FALSE(HeldConnector("Program", ChannelDirection::Source, channel, middle.signal).empty());
}

// The window must stay usable when its lists are empty: it opens with a tip, accepts a first
// channel, and keeps Assign and Remove disabled because there are neither signals nor assignments.
TEST_F(AssignIndividuallyLogicTest, AVMWithoutSignalsOrChannels) {
    OpenSample();
    MakeVM("Bare", 9, {});
    AssignIndividuallyLogic& logic = Open("Bare");
    // No channel yet: the help tip.
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text,
              "This Virtual Matrix has no channels.\n Click the 'Create New Channel' button to begin.");
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    EXPECT_TRUE(Control(AssignIndividuallyLogic::kChannels).rows.empty());

    logic.OnCreateChannel();
    // Numbering starts at 1, and the new channel becomes the current one at once.
    EXPECT_EQ(logic.CurrentChannel(), 1);
    EXPECT_EQ(Control(AssignIndividuallyLogic::kChannels).rows.size(), 1u);
    EXPECT_TRUE(SignalsShown().empty());
    EXPECT_TRUE(logic.Assignments().empty());
    EXPECT_FALSE(Control(AssignIndividuallyLogic::kAssign).enabled);
    EXPECT_FALSE(Control(AssignIndividuallyLogic::kRemove).enabled);
    AssignConnectorsLogic::Edit edit(*hub_);
    EXPECT_EQ(edit->GetSelectedSignalName(), "");
}

TEST_F(AssignIndividuallyLogicTest, AnAssignmentTheVMRefusesShowsItsTextAndRebuilds) {
    OpenSample();
    Unassign("Preview", ChannelDirection::Source, 1, "V", "RTR-A");
    AssignIndividuallyLogic& logic = Open("Preview");
    // The first row is the preselected one, so the later OnAssign will try connector 1.
    ASSERT_EQ(Control(AssignIndividuallyLogic::kConnectors).rows.front(), "001");
    // Input 1 goes to another channel after the list was made.
    {
        VMConfigDecorator decorator(Model(), VM("Preview"), true);
        // AddChannel returns the new channel's number, which SetChannel then selects, so connector
        // 1 is taken by that channel and not by channel 1.
        decorator.SetChannel(decorator.AddChannel(ChannelDirection::Source));
        decorator.SelectEnclosure("RTR-A");
        decorator.SelectSignal("V");
        ASSERT_TRUE(decorator.AssignConnector(ChannelDirection::Source, 1));
    }
    logic.OnAssign();
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    const std::string& text = ports_.prompt.messages[0].text;
    // rfind with position 0 matches only at the start, so this tests for a prefix. The size check
    // after it requires further text behind the prefix, which is the reason for the refusal.
    EXPECT_EQ(text.rfind(T::kUnableToAssignConnector, 0), 0u) << text;
    EXPECT_GT(text.size(), std::string(T::kUnableToAssignConnector).size());
    EXPECT_TRUE(HeldConnector("Preview", ChannelDirection::Source, 1, "V").empty());
    // The refusal also rebuilds the lists, so the connector that has been taken is no longer
    // offered, while V remains to be assigned.
    EXPECT_FALSE(Offers("001"));
    EXPECT_EQ(SignalsShown(), Names{"V"});
    EXPECT_FALSE(hub_->HasChanged());
}

// Gives destination channel 3 the name of source channel 1. A lookup by name alone could land on
// the source, so the window has to resolve the entry within the side being edited.
TEST_F(AssignIndividuallyLogicTest, ADestinationNamedLikeASourceIsStillThatDestination) {
    OpenSample();
    const std::string sourceName = VM("Preview").GetSourceChannel(1)->GetName();
    {
        VMConfigDecorator decorator(Model(), VM("Preview"), true);
        decorator.SetChannel(3);
        ASSERT_TRUE(decorator.SetDestinationChannelName(sourceName));
    }
    AssignIndividuallyLogic& logic = Open("Preview");
    logic.OnDestinationClicked();
    const auto& names = Control(AssignIndividuallyLogic::kChannels).rows;
    // The entry is searched by name because the list's order depends on the names, not on the
    // channel numbers.
    const int entry = static_cast<int>(std::find(names.begin(), names.end(), sourceName) -
                                       names.begin());
    ASSERT_LT(entry, static_cast<int>(names.size()));
    logic.OnChannelChosen(entry);
    EXPECT_EQ(logic.CurrentChannel(), 3);
    ASSERT_EQ(logic.Assignments().size(), 1u);
    // Destinations 1 to 4 hold 17 to 20 in turn, so channel 3 has 19. Source channel 1 would have
    // shown 17.
    EXPECT_EQ(logic.Assignments()[0].number, "19");
    logic.OnRemove({0});
    EXPECT_TRUE(HeldConnector("Preview", ChannelDirection::Destination, 3, "V").empty());
    EXPECT_FALSE(HeldConnector("Preview", ChannelDirection::Source, 1, "V").empty());
}

TEST_F(AssignIndividuallyLogicTest, ANewChannelIsSelectedByItsNumberWhereverItsNameSorts) {
    OpenSample();
    {
        VMConfigDecorator decorator(Model(), VM("Preview"), true);
        decorator.SetChannel(2);
        // With this name channel 2 sorts to the end of the list, so the new channel cannot simply
        // be the last row.
        ASSERT_TRUE(decorator.SetSourceChannelName("zz last"));
    }
    AssignIndividuallyLogic& logic = Open("Preview");
    logic.OnCreateChannel();
    EXPECT_EQ(logic.CurrentChannel(), 5);
    const ControlState& channels = Control(AssignIndividuallyLogic::kChannels);
    ASSERT_EQ(channels.rows.size(), 5u);
    EXPECT_EQ(channels.rows.back(), "zz last");
    // The selected position is translated through ChannelNumbers, which must give 5 wherever the
    // new channel's name was sorted in.
    EXPECT_EQ(logic.ChannelNumbers()[static_cast<std::size_t>(channels.selection)], 5);
    EXPECT_EQ(SignalsShown(), Names{"V"});
    logic.OnAssign();
    EXPECT_FALSE(HeldConnector("Preview", ChannelDirection::Source, 5, "V").empty());
}

// The hub and the method window edit the same VM but keep separate current channels. Tab 3 in the
// hub shows channel 4, yet the following OnAssign must fill channel 1, the one the individual
// window shows.
TEST_F(AssignIndividuallyLogicTest, TheHubsChannelTabsDoNotMoveTheWindowsChannel) {
    OpenSample();
    AssignIndividuallyLogic& logic = Open("Preview");
    logic.OnRemove({0});
    ASSERT_EQ(logic.CurrentChannel(), 1);
    hub_->OnChannelTabChosen(ChannelDirection::Source, 3);
    logic.OnAssign();
    EXPECT_FALSE(HeldConnector("Preview", ChannelDirection::Source, 1, "V").empty());
}

}  // namespace
}  // namespace qv::ui
