/*
 * Drives the logic of the pattern dialog without any widgets: the tests call the handlers a window
 * would call, then read the control states, the rows, the recorded prompts and the model. A
 * typical test loads a sample, makes a VM, opens the logic over a hub, gives type, direction and
 * channel count, assigns one first connector per signal and presses OK. That order matters,
 * because the row controls stay disabled until the settings are complete. Where an action must
 * change nothing, the VM is compared with a clone taken beforehand.
 */
#include "ui/ConnectorGroupingTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/AssignPatternLogic.h"
#include "ui/dialogs/logic/AssignPatternTexts.h"

// "Group Connectors by Pattern" over the studio sample: RTR-A carries video
// on inputs and outputs 1-64. The VMs "RGB" made here hold the wide-band
// signals R, G and B, which only the added Torvane "RTR-W" carries, on its
// one matrix of 16 inputs and 16 outputs.

namespace qv::ui {
namespace {

namespace T = ui_text;
using P = AssignPatternLogic;
using Names = std::vector<std::string>;
using Numbers = std::vector<std::int32_t>;
using test_support::ConnectorGroupingTest;

constexpr auto kSource = ChannelDirection::Source;
constexpr auto kDestination = ChannelDirection::Destination;

// Holds one logic object at a time in pattern_. Control(), Settings(), AssignAt(), Offers() and
// ChooseWide() all work on it, so Open() has to come before them.
class AssignPatternLogicTest : public ConnectorGroupingTest {
protected:
    void TearDown() override {
        // The logic was built over *hub_, so it has to go before the base class takes its own
        // objects down.
        pattern_.reset();
        ConnectorGroupingTest::TearDown();
    }
    P& Open(const std::string& vmName) {
        // The previous logic refers to the previous hub, so it is dropped before OpenHub() is
        // called. This matters in the tests that open once per case in a loop.
        pattern_.reset();
        OpenHub(vmName);
        pattern_ = std::make_unique<P>(*hub_);
        // No window exists here to send the opening call, so it is made by hand before any handler
        // is used.
        pattern_->OnInitDialog();
        return *pattern_;
    }
    // The id must belong to a control of this dialog, because the result of Find() is used without
    // a check.
    const ControlState& Control(int id) { return *pattern_->State().Find(id); }
    // Gives the three settings first and picks the enclosure last, since the logic refuses an
    // enclosure while a setting is missing. Samples without RTR-W simply keep the enclosure the
    // logic chose.
    void Settings(int type, int direction, std::int32_t count, bool mirror = false) {
        pattern_->OnPatternTypeChosen(type);
        // With mirror on, the direction argument is ignored, because turning mirror on selects
        // Sources by itself.
        if (mirror) pattern_->OnMirrorToggled(true);
        else pattern_->OnDirectionChosen(direction);
        pattern_->OnChannelCountChanged(count);
        // The wide-band frame, when it is there and the signal is not tied.
        const auto& enclosures = Control(P::kEnclosures).rows;
        const auto at = std::find(enclosures.begin(), enclosures.end(), "RTR-W");
        // A tied signal hides the list and shows fixed texts, and a channel count of 0 leaves the
        // list disabled. In both cases there is nothing to choose.
        if (at != enclosures.end() && Control(P::kEnclosures).visible &&
            Control(P::kEnclosures).enabled)
            pattern_->OnEnclosureChosen(static_cast<int>(at - enclosures.begin()));
    }
    // Picks the connector shown with that text and assigns the current
    // signal to it.
    void AssignAt(const std::string& shown) {
        // Handlers take a position in the list, not a connector number. After a spanning row over
        // 1-3, for example, the text "4" can stand at position 0. The position is therefore looked
        // up afresh on each call.
        const auto& rows = Control(P::kConnectors).rows;
        const auto at = std::find(rows.begin(), rows.end(), shown);
        ASSERT_NE(at, rows.end()) << shown;
        pattern_->OnConnectorChosen(static_cast<int>(at - rows.begin()));
        pattern_->OnAssign();
    }
    bool Offers(const std::string& shown) {
        const auto& rows = Control(P::kConnectors).rows;
        return std::find(rows.begin(), rows.end(), shown) != rows.end();
    }
    // The numbers of the connectors the channels first.. hold for the signal.
    Numbers Held(const std::string& vmName, ChannelDirection direction, std::uint16_t first,
                 std::uint16_t count, const std::string& signal) {
        VMConfigDecorator decorator(Model(), VM(vmName), true);
        Numbers numbers;
        for (std::uint16_t channel = first; channel < first + count; ++channel) {
            // A missing channel gives -1 instead of being skipped, so the result has one entry per
            // channel asked for and a mismatch shows which channel is at fault.
            if (VM(vmName).GetChannel(direction, channel) == nullptr) {
                numbers.push_back(-1);
                continue;
            }
            // The decorator reads from its current channel, so the channel is set before each
            // number is fetched.
            decorator.SetChannel(channel);
            numbers.push_back(decorator.GetConnectorNumber(direction, signal));
        }
        return numbers;
    }
    // The signals tied to the matrix of their enclosure.
    void Tie(const std::string& vmName, const Names& signals,
             const std::string& enclosure = "RTR-W") {
        // Works on the model directly, not through the dialog, so it belongs before Open().
        VMConfigDecorator decorator(Model(), VM(vmName), true);
        decorator.SelectEnclosure(enclosure);
        // For an enclosure other than RTR-W the matrix comes from VideoMatrix(), which looks only
        // at RTR-A. The enclosure argument must therefore be one of these two, and signals tied to
        // RTR-A must be video signals.
        decorator.SelectMatrix(enclosure == "RTR-W" ? kWide : VideoMatrix());
        for (const std::string& signal : signals) {
            decorator.SelectSignal(signal);
            ASSERT_TRUE(decorator.AssociateSignal()) << signal;
        }
    }
    // RTR-A's first video matrix.
    std::string VideoMatrix() {
        const auto* enclosure = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
        // Matrix numbers start at 1, so the loop includes the count itself.
        for (std::int32_t number = 1; number <= enclosure->GetMatrixCount(); ++number) {
            const Matrix* matrix = enclosure->GetMatrix(number);
            if (matrix != nullptr && matrix->SupportsSignalType(ConnectorSignalType_Video, false))
                return matrix->GetName();
        }
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and an empty name returned, so the caller runs on in a test that has already
        // failed.
        ADD_FAILURE() << "no video matrix";
        return {};
    }
    // The VM has three signals, so a pattern over it is complete with three rows. It starts
    // without channels in either direction.
    VirtualMatrix& MakeRGB() {
        MakeEnclosure("RTR-W", ZoCoreRootNode_Torvane128, 16, {0x103, 0, 0, 0, 0, 0, 0, 0, 0x104});
        return MakeVM("RGB", 9, {"R", "G", "B"});
    }
    static constexpr const char* kWide = "Matrix 1";
    // Like the last step of Settings(), but a missing RTR-W is a failure here, and the choice is
    // made whatever state the list is in.
    void ChooseWide() {
        const auto& enclosures = Control(P::kEnclosures).rows;
        const auto at = std::find(enclosures.begin(), enclosures.end(), "RTR-W");
        ASSERT_NE(at, enclosures.end());
        pattern_->OnEnclosureChosen(static_cast<int>(at - enclosures.begin()));
    }
    // Gives the captions in the order the prompts appeared, so they line up with the texts from
    // Messages().
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const auto& shown : ports_.prompt.messages) captions.push_back(shown.caption);
        return captions;
    }
    std::unique_ptr<P> pattern_;
};

// --- Expansion --------------------------------------------------------------------------------

TEST_F(AssignPatternLogicTest, EachFirstConnectorBecomesOneConnectorPerChannel) {
    // firsts holds the start connector of R, G and B in that order. expected holds, for each
    // signal, the connectors that channels 1 to 3 end up with.
    struct Case {
        const char* name;
        int type;
        bool tied;
        Names firsts;
        std::vector<Numbers> expected;
    };
    // Spanning gives each signal a run of neighbours: R from 1 gets 1, 2, 3 and G from 4 gets 4,
    // 5, 6. Sequential steps by 3 here, so R from 1 gets 1, 4, 7 and G from 2 gets 2, 5, 8.
    const std::vector<Case> cases{
        {"spanning", P::kSpanningType, false, {"1", "4", "7"}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        {"sequential", P::kSequentialType, true, {"1", "2", "3"}, {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the sample again for each case removes the channels the case before it created.
        // Otherwise the starting channel would not be 1.
        OpenSample();
        MakeRGB();
        // Only the sequential case ties its signals, because that type is refused for untied ones.
        if (c.tied) Tie("RGB", {"R", "G", "B"});
        P& logic = Open("RGB");
        Settings(c.type, P::kSourcesDirection, 3);
        EXPECT_EQ(logic.StartingChannel(), 1);
        // The catalogue's order.
        EXPECT_EQ(Control(P::kSignals).rows, (Names{"R", "G", "B"}));
        for (const std::string& first : c.firsts) AssignAt(first);
        ASSERT_EQ(logic.Rows().size(), 3u);
        // Every signal has its row: nothing more is offered.
        EXPECT_TRUE(Control(P::kConnectors).rows.empty());
        EXPECT_FALSE(Control(P::kAssign).enabled);
        EXPECT_TRUE(Control(P::kRemove).enabled);
        // A row stores its start as a number, although the list offers it as text: "4" in the
        // spanning case, "2" in the sequential one.
        EXPECT_EQ(logic.Rows()[1].number, std::stoi(c.firsts[1]));
        EXPECT_TRUE(logic.OnOk());
        const Names signals{"R", "G", "B"};
        // The rows held only start connectors. Here the full expansion is read back from the VM,
        // channel by channel.
        for (std::size_t i = 0; i < signals.size(); ++i)
            EXPECT_EQ(Held("RGB", kSource, 1, 3, signals[i]), c.expected[i]) << signals[i];
        EXPECT_EQ(VM("RGB").GetSourceChannels().size(), 3u);
        EXPECT_TRUE(VM("RGB").GetDestinationChannels().empty());
        EXPECT_TRUE(hub_->HasChanged());
        EXPECT_TRUE(ports_.prompt.messages.empty());
        // The hub shows the new channels, on the last one.
        EXPECT_EQ(hub_->View(kSource).channels.size(), 3u);
        // The tab index counts from 0, so three channels put the last one at 2.
        EXPECT_EQ(hub_->View(kSource).tab, 2);
    }
}

TEST_F(AssignPatternLogicTest, ASequentialPatternOverUntiedSignalsSaysWhyAndChangesNothing) {
    OpenSample();
    MakeRGB();
    // Cloned after the setup but before the dialog logic exists, so a change made by any of its
    // steps would show in the comparison.
    const std::unique_ptr<ConfigNode> before = VM("RGB").Clone();
    P& logic = Open("RGB");
    Settings(P::kSequentialType, P::kSourcesDirection, 3);
    // All three rows are filled in, so OK passes the check for completeness and fails for the
    // missing tie alone.
    for (const char* first : {"1", "2", "3"}) AssignAt(first);
    ASSERT_EQ(logic.Rows().size(), 3u);
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(Messages(), Names{T::kPatternSequentialUntied});
    EXPECT_EQ(Captions(), Names{T::kPatternErrorCaption});
    EXPECT_EQ(logic.Rows().size(), 3u);
    // Clone() returns the base type, so the cast restores the type IsEqual() needs. Cast to a
    // reference, a wrong type would throw instead of comparing against null.
    EXPECT_TRUE(VM("RGB").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
    EXPECT_FALSE(hub_->HasChanged());
}

// --- Candidates -------------------------------------------------------------------------------

TEST_F(AssignPatternLogicTest, ConnectorsEarlierRowsWillTakeAreOfferedOnlyWithDuplicates) {
    struct Case {
        bool duplicates;
        int type;
        bool tied;
        Names reserved;  // taken by R's row from 1
        Names free;
    };
    // Over three channels a spanning row from 1 takes 1, 2 and 3, so 2 and 3 disappear while 4 and
    // 5 stay. A sequential row from 1 takes 1, 4 and 7, so 2, 3, 5 and 8 stay. With duplicates
    // allowed, 2 and 3 are offered as well.
    const std::vector<Case> cases{
        {false, P::kSpanningType, false, {"2", "3"}, {"4", "5"}},
        {false, P::kSequentialType, true, {"4", "7"}, {"2", "3", "5", "8"}},
        {true, P::kSpanningType, false, {}, {"2", "3", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duplicates << " " << c.type);
        OpenSample();
        // The preference is set before the logic opens, and on every pass, so no case inherits the
        // value of the one before it.
        SetPreference(Pref::kEnableDuplicateConnectors, c.duplicates);
        MakeRGB();
        if (c.tied) Tie("RGB", {"R", "G", "B"});
        P& logic = Open("RGB");
        Settings(c.type, P::kSourcesDirection, 3);
        AssignAt("1");
        // A used start is never offered again on the same matrix.
        EXPECT_FALSE(Offers("1"));
        for (const std::string& shown : c.reserved) EXPECT_EQ(Offers(shown), c.duplicates) << shown;
        for (const std::string& shown : c.free) EXPECT_TRUE(Offers(shown)) << shown;
        if (c.duplicates) {
            EXPECT_TRUE(Offers("2"));
        }
        EXPECT_EQ(logic.Rows().size(), 1u);
    }
}

TEST_F(AssignPatternLogicTest, NormalizedNumberingShowsTheMatrixsOwnNumberAndRowsKeepTheEnclosures) {
    OpenSample();
    // A matrix whose first input is not the enclosure's first.
    std::string chosen;
    std::int32_t first = 0;
    // Fills in the name of a matrix and the enclosure number of its first input. Both are kept
    // across the reloads below, which load the same sample.
    ASSERT_TRUE(StereoMatrixNotFromOne(chosen, first));
    struct Case {
        bool normalized;
        std::string shown;
    };
    // If that first input were number 65, plain numbering would show "65" and normalized numbering
    // "1". The row and the VM would hold 65 in both cases, so the preference changes only what is
    // displayed.
    for (const Case& c : {Case{false, std::to_string(first)}, Case{true, "1"}}) {
        SCOPED_TRACE(c.normalized);
        OpenSample();
        // One signal makes a pattern of one row, so OK is accepted after a single assignment.
        MakeVM("Late", 9, {"L"});
        SetPreference(Pref::kMatrixNormalizedNumbering, c.normalized);
        P& logic = Open("Late");
        Settings(P::kSpanningType, P::kSourcesDirection, 2);
        const auto& matrices = Control(P::kMatrices).rows;
        const auto at = std::find(matrices.begin(), matrices.end(), chosen);
        ASSERT_NE(at, matrices.end());
        logic.OnMatrixChosen(static_cast<int>(at - matrices.begin()));
        ASSERT_FALSE(Control(P::kConnectors).rows.empty());
        EXPECT_EQ(Control(P::kConnectors).rows.front(), c.shown);
        // No connector is chosen first, so this also shows that the first one offered is already
        // the current one.
        logic.OnAssign();
        ASSERT_EQ(logic.Rows().size(), 1u);
        EXPECT_EQ(logic.Rows()[0].number, first);
        EXPECT_EQ(logic.Rows()[0].matrix, chosen);
        EXPECT_TRUE(logic.OnOk());
        EXPECT_EQ(Held("Late", kSource, 1, 2, "L"), (Numbers{first, first + 1}));
    }
}

TEST_F(AssignPatternLogicTest, ATiedSignalShowsFixedTextsAndAnUntiedOneOnlyMatricesOfItsType) {
    OpenSample();
    MakeVM("Mixed", 9, {"V", "L"});
    // Only V is tied. L stays free, so one VM shows both ways the enclosure and matrix can appear.
    Tie("Mixed", {"V"}, "RTR-A");
    P& logic = Open("Mixed");
    // The row controls wait for the settings.
    for (const int id : {P::kEnclosures, P::kMatrices, P::kConnectors, P::kSignals})
        EXPECT_FALSE(Control(id).enabled) << id;
    // The fixed texts stay hidden as well until the settings are made, although the first signal
    // is tied.
    EXPECT_FALSE(Control(P::kEnclosureText).visible);
    Settings(P::kSpanningType, P::kSourcesDirection, 4);
    EXPECT_EQ(Control(P::kSignals).rows, (Names{"V", "L"}));
    EXPECT_TRUE(Control(P::kSignals).enabled);
    for (const int id : {P::kEnclosures, P::kMatrices}) EXPECT_FALSE(Control(id).visible) << id;
    EXPECT_TRUE(Control(P::kEnclosureText).visible);
    EXPECT_FALSE(Control(P::kEnclosureText).enabled);
    EXPECT_EQ(Control(P::kEnclosureText).text, "RTR-A");
    EXPECT_EQ(Control(P::kMatrixText).text, VideoMatrix());
    EXPECT_TRUE(Offers("1"));

    // Moving to the untied L must swap the fixed texts back for the lists.
    logic.OnSignalChosen(1);
    EXPECT_TRUE(Control(P::kEnclosures).visible);
    EXPECT_FALSE(Control(P::kEnclosureText).visible);
    const auto* enclosure = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    const Names stereo = test_support::MatricesCarrying(*enclosure, ConnectorSignalType_Stereo);
    ASSERT_FALSE(stereo.empty());
    EXPECT_EQ(Control(P::kMatrices).rows, stereo);
    // Guards the comparison above: if the video matrix were among the expected names, equal lists
    // would not prove that matrices of another type are left out.
    EXPECT_EQ(std::find(stereo.begin(), stereo.end(), VideoMatrix()), stereo.end());
}

// --- Refusals ---------------------------------------------------------------------------------

TEST_F(AssignPatternLogicTest, AssignRefusesInOrderUntilEverythingIsChosen) {
    OpenSample();
    MakeRGB();
    P& logic = Open("RGB");
    // The changes add up: each step keeps what the earlier ones set, so its message is that of the
    // next thing still missing.
    struct Step {
        const char* name;
        std::function<void()> change;
        std::string text;
        const char* caption;
    };
    // The refusals come in a fixed order: channel count, pattern type, direction, then too few
    // connectors. The 70 set in the second step is ignored until the last one, where it exceeds
    // the 16 inputs of RTR-W and appears in the text.
    const std::vector<Step> steps{
        {"nothing", [] {}, T::kPatternNoCount, T::kPatternHelpTipCaps},
        {"count", [&] { logic.OnChannelCountChanged(70); }, T::kPatternNoType,
         T::kPatternHelpTipCaps},
        {"type", [&] { logic.OnPatternTypeChosen(P::kSpanningType); }, T::kPatternNoDirection,
         T::kPatternHelpTipCaps},
        {"direction",
         [&] {
             logic.OnDirectionChosen(P::kSourcesDirection);
             ChooseWide();
         },
         std::string(T::kPatternTooFewPrefix) + "70" + T::kPatternTooFewSuffix, T::kPatternHelpTip},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before the change, not after it, so a prompt raised by the change itself would
        // also fail the check for a single message.
        ClearRecords();
        step.change();
        logic.OnAssign();
        EXPECT_EQ(Messages(), Names{step.text});
        EXPECT_EQ(Captions(), Names{step.caption});
        EXPECT_TRUE(logic.Rows().empty());
    }
    // RTR-W's matrix offers fewer connectors than 70 channels.
    logic.OnChannelCountChanged(3);
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ClearRecords();
    logic.OnAssign();
    // Each of the three signals has its row, so a fourth assignment finds no signal left and adds
    // nothing.
    EXPECT_EQ(Messages(), Names{T::kPatternNoSignals});
    EXPECT_EQ(Captions(), Names{T::kPatternHelpTipCaps});
    EXPECT_EQ(logic.Rows().size(), 3u);
}

TEST_F(AssignPatternLogicTest, AMatrixWithoutFreeConnectorsIsRefusedByEnclosureName) {
    OpenSample();
    MakeVM("Full", 9, {"V"});
    Tie("Full", {"V"}, "RTR-A");
    {
        // V takes every input of its matrix, one per source channel.
        VMConfigDecorator decorator(Model(), VM("Full"), true);
        decorator.SelectEnclosure("RTR-A");
        decorator.SelectMatrix(VideoMatrix());
        decorator.SelectSignal("V");
        ConnectorNumberList all;
        // Asks for the inputs still open to V on the selected matrix. Enclosure, matrix and signal
        // have to be selected before this call.
        decorator.GetAvailableInputConnectors(all);
        ASSERT_FALSE(all.empty());
        ExceptionAccumulator errors;
        // Uses one channel per connector in the list, starting from channel 1, so that no input is
        // left over for V.
        ASSERT_TRUE(decorator.ApplyConnectorPattern(1, static_cast<std::uint16_t>(all.size()),
                                                    kSource, {{"RTR-A", VideoMatrix(), "V", all}},
                                                    errors));
    }
    // Opened only after the matrix was filled, so the logic meets it full from the start.
    P& logic = Open("Full");
    Settings(P::kSpanningType, P::kSourcesDirection, 2);
    EXPECT_TRUE(Control(P::kConnectors).rows.empty());
    EXPECT_FALSE(Control(P::kAssign).enabled);
    ClearRecords();
    // The button is disabled, but the handler is called all the same, which shows that it does its
    // own check and does not rely on the button state.
    logic.OnAssign();
    EXPECT_EQ(Messages(), Names{std::string(T::kPatternNoConnectorsPrefix) + "RTR-A" +
                                T::kPatternNoConnectorsSuffix});
    EXPECT_EQ(Captions(), Names{T::kPatternHelpTip});
    EXPECT_TRUE(logic.Rows().empty());
}

TEST_F(AssignPatternLogicTest, TheSameFirstConnectorOfAnEnclosureIsRefused) {
    // LINE-RTV switches HD-SDI and AES on two signal paths, each numbering
    // its inputs from 1.
    OpenSample("facility-mixed.zcf");
    // One signal for each of the two paths, so the second row is sure to land on a different
    // matrix from the first.
    MakeVM("Both", 9, {"HDSDI", "AES"});
    P& logic = Open("Both");
    Settings(P::kSpanningType, P::kSourcesDirection, 2);
    const auto& enclosures = Control(P::kEnclosures).rows;
    const auto line = std::find(enclosures.begin(), enclosures.end(), "LINE-RTV");
    ASSERT_NE(line, enclosures.end());
    logic.OnEnclosureChosen(static_cast<int>(line - enclosures.begin()));
    AssignAt("1");
    ASSERT_EQ(logic.Rows().size(), 1u);
    EXPECT_EQ(logic.Rows()[0].signal, "HDSDI");
    // AES on its own matrix is offered its input 1 as well, and refused.
    EXPECT_NE(Control(P::kMatrices).rows.front(), logic.Rows()[0].matrix);
    ClearRecords();
    // The matrices differ but the enclosure and the number are the same, and that pair is what
    // counts as a duplicate. The row is refused and AES stays the signal to assign.
    AssignAt("1");
    EXPECT_EQ(Messages(), Names{"Connector 1 from enclosure LINE-RTV is already part of the "
                                "pattern.  Please select another."});
    EXPECT_EQ(Captions(), Names{T::kDuplicateAssignmentCaption});
    EXPECT_EQ(ports_.prompt.messages.front().icon, PromptIcon::Warning);
    EXPECT_EQ(logic.Rows().size(), 1u);
    EXPECT_EQ(Control(P::kSignals).rows, Names{"AES"});
    // Another input of the matrix is taken.
    AssignAt("2");
    // The HDSDI row from 1 covers inputs 1 and 2 over its two channels, yet a start at 2 is
    // accepted for AES. The refusal compares start connectors within the enclosure, while reserved
    // inputs count per matrix.
    ASSERT_EQ(logic.Rows().size(), 2u);
    // With equal numbers possible on both paths, the row records the signal path to tell them
    // apart.
    EXPECT_EQ(logic.Rows()[1].signalPath, 2);
}

TEST_F(AssignPatternLogicTest, DirectionAndTypeStayWhileRowsExist) {
    OpenSample();
    MakeRGB();
    P& logic = Open("RGB");
    Settings(P::kSpanningType, P::kSourcesDirection, 3);
    AssignAt("1");
    for (const int id : {P::kSources, P::kSpanning, P::kChannelCount, P::kMirror})
        EXPECT_FALSE(Control(id).enabled) << id;
    ClearRecords();
    // Called directly although the controls are disabled. The logic refuses by itself, and the
    // state checks below show that it also keeps the old choice marked.
    logic.OnDirectionChosen(P::kDestinationsDirection);
    logic.OnPatternTypeChosen(P::kSequentialType);
    EXPECT_EQ(Messages(), (Names{T::kPatternDirectionLocked, T::kPatternTypeLocked}));
    EXPECT_EQ(Captions(), (Names{T::kPatternHelpTipCaps, T::kPatternHelpTipCaps}));
    EXPECT_EQ(logic.Direction(), P::kSourcesDirection);
    EXPECT_TRUE(Control(P::kSources).checked);
    EXPECT_FALSE(Control(P::kDestinations).checked);
    EXPECT_EQ(logic.PatternType(), P::kSpanningType);

    // Removing the last row frees the settings again; nothing selected is refused.
    ClearRecords();
    // An empty selection only gives a message and leaves the row in place, so the next call still
    // finds row 0.
    logic.OnRemove({});
    EXPECT_EQ(Messages(), Names{T::kPatternSelectToRemove});
    logic.OnRemove({0});
    EXPECT_TRUE(logic.Rows().empty());
    // R returns to the front, where it stood before it was assigned, and not to the end of the
    // list.
    EXPECT_EQ(Control(P::kSignals).rows, (Names{"R", "G", "B"}));
    EXPECT_TRUE(Control(P::kSources).enabled);
    EXPECT_FALSE(Control(P::kRemove).enabled);
    logic.OnDirectionChosen(P::kDestinationsDirection);
    EXPECT_EQ(logic.Direction(), P::kDestinationsDirection);
}

// Rows removed together go back where the signals stood when the dialog
// opened, whichever rows and in whatever order they were chosen.
TEST_F(AssignPatternLogicTest, RowsRemovedTogetherReturnInTheSignalListsOrder) {
    // removed holds row positions in the order they were picked, and left is the signal list
    // afterwards. Picking {2, 0} takes out B and then R, yet the list must read R, B. With T3, R,
    // T1 the catalogued R comes first and the other two keep the order the VM has them in.
    const struct {
        const char* what;
        Names signals;
        std::vector<int> removed;
        Names left;
    } cases[] = {
        {"all three", {"R", "G", "B"}, {0, 1, 2}, {"R", "G", "B"}},
        {"the first two", {"R", "G", "B"}, {0, 1}, {"R", "G"}},
        {"the outer two", {"R", "G", "B"}, {2, 0}, {"R", "B"}},
        // Signals the catalogue does not list keep the VM's order.
        {"temporary signals", {"T3", "T1", "T2"}, {0, 1, 2}, {"T3", "T1", "T2"}},
        {"temporary and standard", {"T3", "R", "T1"}, {0, 1, 2}, {"R", "T3", "T1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSample();
        MakeEnclosure("RTR-W", ZoCoreRootNode_Torvane128, 16, {0x103, 0, 0, 0, 0, 0, 0, 0, 0x104});
        std::vector<ZoSignal*> signals;
        for (const std::string& name : c.signals) {
            // Looks for a standard signal, then for a temporary one, and creates a signal only if
            // neither exists. The catalogue is shared, so a name already in it is reused and not
            // added twice.
            ZoSignal* known = SignalCatalogue::Instance().FindStandardSignal(name);
            if (known == nullptr) known = SignalCatalogue::Instance().FindTemporarySignal(name);
            if (known == nullptr) {
                // The new signal takes its type from R, so the matrix of RTR-W can carry it like
                // the real wide-band signals.
                known = SignalCatalogue::Instance().AddTemporarySignal(std::make_unique<ZoSignal>(
                    name, name, Signal("R")->GetSignalType()));
            }
            signals.push_back(known);
        }
        {
            BuildDecorator builder(Model());
            // Built from signal pointers in the order of the case, because that order decides
            // where uncatalogued signals stand in the list.
            ASSERT_TRUE(builder.CreateVirtualMatrix(9, "RGB", "label", signals, false));
        }
        P& logic = Open("RGB");
        Settings(P::kSpanningType, P::kSourcesDirection, 3);
        const Names opened = Control(P::kSignals).rows;
        ASSERT_EQ(opened.size(), 3u);
        // Each assignment takes the signal then current, so rows 0 to 2 match the list as it stood
        // on opening.
        for (const char* first : {"1", "4", "7"}) AssignAt(first);
        ASSERT_EQ(logic.Rows().size(), 3u);
        logic.OnRemove(c.removed);
        EXPECT_EQ(Control(P::kSignals).rows, c.left);
        EXPECT_EQ(logic.Rows().size(), 3u - c.removed.size());
    }
}

TEST_F(AssignPatternLogicTest, SettingsEnableTheRowControlsOnlyWhenComplete) {
    OpenSample();
    MakeRGB();
    P& logic = Open("RGB");
    EXPECT_EQ(logic.Direction(), P::kUnset);
    EXPECT_EQ(logic.PatternType(), P::kUnset);
    EXPECT_FALSE(logic.SettingsComplete());
    // Mirror needs no separate direction: switching it on selects Sources.
    logic.OnMirrorToggled(true);
    EXPECT_EQ(logic.Direction(), P::kSourcesDirection);
    logic.OnPatternTypeChosen(P::kSpanningType);
    // Type and direction are set but the channel count is not, so the enclosure list has to stay
    // disabled.
    EXPECT_FALSE(Control(P::kEnclosures).enabled);
    // The enclosure waits for the settings too.
    ClearRecords();
    logic.OnEnclosureChosen(1);
    EXPECT_EQ(Messages(), Names{T::kPatternFinishSettings});
    EXPECT_EQ(Captions(), Names{""});
    // Too large a count is cut to the highest channel number and still completes the settings. A
    // count of 0, below, counts as not given and disables the row controls again.
    logic.OnChannelCountChanged(5000);
    EXPECT_EQ(logic.ChannelCount(), P::kMaxChannel);
    EXPECT_TRUE(Control(P::kEnclosures).enabled);
    logic.OnChannelCountChanged(0);
    EXPECT_FALSE(Control(P::kEnclosures).enabled);
    // The starting channel never goes below the first free one.
    logic.OnStartingChannelChanged(0);
    EXPECT_EQ(logic.StartingChannel(), logic.StartingFloor());
    EXPECT_EQ(Control(P::kStartingChannel).text, std::to_string(logic.StartingFloor()));
}

// --- Warnings ---------------------------------------------------------------------------------

std::vector<std::string> Warnings(const std::vector<std::string>& messages) {
    const std::vector<std::string> warnings{T::kHalvex12x8Mirror, T::kHalvex12x4Mirror,
                                            T::kHalvex8x4Mirror, T::kHalvexVertical,
                                            T::kSaberinMirror};
    std::vector<std::string> found;
    for (const std::string& text : messages) {
        if (std::find(warnings.begin(), warnings.end(), text) != warnings.end())
            found.push_back(text);
    }
    return found;
}

TEST_F(AssignPatternLogicTest, HalvexEnclosuresWarnBeforeEachAssignment) {
    struct Case {
        const char* enclosure;
        int type;
        bool mirror;
        Names warnings;
    };
    // The mirror warning depends on the enclosure, while the vertical one goes with the sequential
    // type. HXC-MAST with both set gives two, the mirror warning first. HX-FIN gives none for
    // mirror alone, and HX-STB none without mirror.
    const std::vector<Case> cases{
        {"HX-STB", P::kSpanningType, true, {T::kHalvex12x8Mirror}},
        {"HXC-MAST", P::kSequentialType, true, {T::kHalvex12x8Mirror, T::kHalvexVertical}},
        {"HXC-SUP1", P::kSpanningType, true, {T::kHalvex12x4Mirror}},
        {"HX-STA", P::kSpanningType, true, {T::kHalvex8x4Mirror}},
        {"HXC-SPARE", P::kSpanningType, true, {T::kHalvex8x4Mirror}},
        {"HX-FIN", P::kSpanningType, true, {}},
        {"HX-FIN", P::kSequentialType, false, {T::kHalvexVertical}},
        {"HX-STB", P::kSpanningType, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enclosure << " " << c.type << " " << c.mirror);
        OpenSample("halvex-suite.zcf");
        // Two signals leave something to assign in the second round of the loop below.
        MakeVM("Hx", 9, {"V", "L"});
        P& logic = Open("Hx");
        Settings(c.type, P::kSourcesDirection, 1, c.mirror);
        const auto& enclosures = Control(P::kEnclosures).rows;
        const auto at = std::find(enclosures.begin(), enclosures.end(), c.enclosure);
        ASSERT_NE(at, enclosures.end());
        logic.OnEnclosureChosen(static_cast<int>(at - enclosures.begin()));
        // The second round expects the same warnings again, which shows that they belong to each
        // assignment and are not shown just once per window.
        for (int assignment = 0; assignment < 2; ++assignment) {
            ClearRecords();
            logic.OnAssign();
            EXPECT_EQ(Warnings(Messages()), c.warnings) << assignment;
            for (std::size_t i = 0; i < c.warnings.size(); ++i) {
                // Indexes the unfiltered messages, so this also requires the warnings to come
                // before any other prompt of the assignment.
                EXPECT_EQ(ports_.prompt.messages[i].caption, T::kPatternHelpTip);
                EXPECT_EQ(ports_.prompt.messages[i].icon, PromptIcon::Information);
            }
        }
    }
}

TEST_F(AssignPatternLogicTest, ASaberinMatrixWithUnequalTotalsWarnsOnMirror) {
    struct Case {
        const char* signal;
        bool mirror;
        bool warned;
    };
    // HD-SDI 16x16 and AES 24x16.
    for (const Case& c : {Case{"AES", true, true}, Case{"AES", false, false},
                          Case{"HDSDI", true, false}}) {
        SCOPED_TRACE(testing::Message() << c.signal << " " << c.mirror);
        OpenSample("facility-mixed.zcf");
        MakeVM("Sab", 9, {c.signal});
        P& logic = Open("Sab");
        Settings(P::kSpanningType, P::kSourcesDirection, 1, c.mirror);
        const auto& enclosures = Control(P::kEnclosures).rows;
        const auto at = std::find(enclosures.begin(), enclosures.end(), "MC-SAB");
        ASSERT_NE(at, enclosures.end());
        logic.OnEnclosureChosen(static_cast<int>(at - enclosures.begin()));
        // Without a connector to assign, the logic would refuse for that reason and the warning
        // check would prove nothing.
        ASSERT_FALSE(Control(P::kConnectors).rows.empty());
        ClearRecords();
        logic.OnAssign();
        EXPECT_EQ(Warnings(Messages()), c.warned ? Names{T::kSaberinMirror} : Names{});
        // The warning only informs: the row is added whether or not it was shown.
        EXPECT_EQ(logic.Rows().size(), 1u);
    }
}

// --- OK ---------------------------------------------------------------------------------------

TEST_F(AssignPatternLogicTest, EachOkPreparesTheNextDirection) {
    OpenSample();
    MakeRGB();
    P& logic = Open("RGB");
    // Assigns a full set of rows and applies it. A failing ASSERT leaves only the lambda, so the
    // test itself would run on.
    const auto fill = [&] {
        for (const char* first : {"1", "4", "7"}) AssignAt(first);
        ASSERT_EQ(logic.Rows().size(), 3u);
        ASSERT_TRUE(logic.OnOk());
    };
    Settings(P::kSpanningType, P::kSourcesDirection, 3);
    fill();
    EXPECT_EQ(logic.Direction(), P::kDestinationsDirection);
    EXPECT_TRUE(Control(P::kDestinations).checked);
    // Channels count separately per direction. The sources now use 1-3, but the destinations are
    // empty and start at 1.
    EXPECT_EQ(logic.StartingChannel(), 1);
    EXPECT_EQ(Control(P::kSignals).rows, (Names{"R", "G", "B"}));
    EXPECT_TRUE(logic.Rows().empty());
    EXPECT_TRUE(Control(P::kSources).enabled);
    // Settings() is not called again: type and channel count carry over from one OK to the next,
    // and only the direction changes.
    fill();
    EXPECT_EQ(logic.Direction(), P::kSourcesDirection);
    // Three source channels exist now, so the next free one is 4.
    EXPECT_EQ(logic.StartingChannel(), 4);
    EXPECT_EQ(Held("RGB", kDestination, 1, 3, "G"), (Numbers{4, 5, 6}));

    // A mirror fills both directions from one set of rows and starts over.
    logic.OnMirrorToggled(true);
    // Two channels per signal make the runs 10-11, 12-13 and 14-15, which fit into the 16
    // connectors of the matrix in both directions.
    logic.OnChannelCountChanged(2);
    for (const char* first : {"10", "12", "14"}) AssignAt(first);
    ASSERT_TRUE(logic.OnOk());
    EXPECT_EQ(Held("RGB", kSource, 4, 2, "B"), (Numbers{14, 15}));
    EXPECT_EQ(Held("RGB", kDestination, 4, 2, "B"), (Numbers{14, 15}));
    EXPECT_EQ(logic.Direction(), P::kUnset);
    EXPECT_FALSE(logic.Mirror());
    // The mirror filled channels 4 and 5 on both sides, so 6 is the first one free.
    EXPECT_EQ(logic.StartingChannel(), 6);
    EXPECT_EQ(logic.StartingFloor(), 6);
    // The direction was reset, so the settings are incomplete again and the enclosure list waits
    // for a new choice.
    EXPECT_FALSE(Control(P::kEnclosures).enabled);
    EXPECT_TRUE(ports_.prompt.messages.empty());
}

TEST_F(AssignPatternLogicTest, AnIncompletePatternIsRefusedAndKept) {
    OpenSample();
    MakeRGB();
    P& logic = Open("RGB");
    Settings(P::kSpanningType, P::kSourcesDirection, 3);
    // One row for three signals: G and B are missing, so OK has to refuse without writing the part
    // that is there.
    AssignAt("1");
    ClearRecords();
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(Messages(), Names{T::kPatternIncomplete});
    EXPECT_EQ(Captions(), Names{T::kPatternErrorCaption});
    EXPECT_EQ(logic.Rows().size(), 1u);
    EXPECT_TRUE(VM("RGB").GetSourceChannels().empty());
}

TEST_F(AssignPatternLogicTest, CancelAfterTwoOksPutsTheVMBackAsItWasWhenTheWindowWasMade) {
    OpenSample();
    MakeRGB();
    {
        VMConfigDecorator decorator(Model(), VM("RGB"), true);
        // An existing channel makes the test stricter: Cancel has to return to one source channel,
        // not to an empty VM.
        decorator.AddChannel(kSource);
    }
    P& logic = Open("RGB");
    const std::unique_ptr<ConfigNode> before = VM("RGB").Clone();
    Settings(P::kSpanningType, P::kSourcesDirection, 2);
    EXPECT_EQ(logic.StartingChannel(), 2);
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ASSERT_TRUE(logic.OnOk());
    // The first OK filled source channels 2 and 3 and turned the direction to destinations, so
    // these rows fill destination channels 1 and 2.
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ASSERT_TRUE(logic.OnOk());
    EXPECT_EQ(VM("RGB").GetSourceChannels().size(), 3u);
    EXPECT_EQ(VM("RGB").GetDestinationChannels().size(), 2u);
    EXPECT_TRUE(logic.OnCancel());
    // A single Cancel takes back both OKs, because it returns to the state at opening and not to
    // that of the latest OK.
    EXPECT_TRUE(VM("RGB").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
    // The hub shows the VM as it is again.
    EXPECT_EQ(hub_->View(kSource).channels.size(), 1u);
    EXPECT_TRUE(hub_->View(kDestination).channels.empty());
}

// --- A failed OK ------------------------------------------------------------------------------

TEST_F(AssignPatternLogicTest, AFailedOkKeepsEarlierWorkItsRowsAndTheWindow) {
    OpenSample();
    MakeRGB();
    P& logic = Open("RGB");
    // Earlier work of the hub: a destination channel made individually.
    hub_->OnAssignIndividually();
    {
        AssignConnectorsLogic::Edit edit(*hub_);
        // This becomes destination channel 1, which is why the destination pattern starts at 2
        // further down.
        edit->AddChannel(kDestination);
        hub_->NoteChanged();
    }
    // The hub's individual window went; this pattern window stands alone.
    Settings(P::kSpanningType, P::kSourcesDirection, 3);
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ASSERT_TRUE(logic.OnOk());
    ASSERT_EQ(logic.Direction(), P::kDestinationsDirection);
    // Destinations from channel 2, the first after the hub's channel, which
    // takes a connector behind the window's back.
    ASSERT_EQ(logic.StartingChannel(), 2);
    {
        VMConfigDecorator decorator(Model(), VM("RGB"), true);
        // AddChannel() returns the number of the new channel. It has to be 2, the very channel the
        // pattern is about to fill.
        ASSERT_EQ(decorator.AddChannel(kDestination), 2);
        decorator.SetChannel(2);
        decorator.SelectEnclosure("RTR-W");
        decorator.SelectMatrix(kWide);
        decorator.SelectSignal("R");
        // R now holds output 16 on channel 2. The pattern wants to give R output 1 on that
        // channel, so the pass fails.
        ASSERT_TRUE(decorator.AssignConnector(kDestination, 16));
    }
    // Taken after the first OK and after the change made behind the window, so both must survive
    // the failure.
    const std::unique_ptr<ConfigNode> before = VM("RGB").Clone();
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ClearRecords();
    // Emptied so that the count below covers only the errors of this OK.
    hub_->Errors().Clear();
    EXPECT_FALSE(logic.OnOk());
    // Only the first message is compared, as further prompts may follow from the reported errors.
    EXPECT_EQ(Messages().front(), T::kPatternApplyFailed);
    EXPECT_EQ(Captions().front(), "");
    // The pass's error was reported from the accumulator.
    EXPECT_EQ(hub_->Errors().Count(), 1);
    EXPECT_EQ(logic.Rows().size(), 3u);
    EXPECT_EQ(logic.Direction(), P::kDestinationsDirection);
    EXPECT_TRUE(VM("RGB").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
    EXPECT_EQ(Held("RGB", kSource, 1, 3, "G"), (Numbers{4, 5, 6}));
    // The hub's Cancel was never called: the hub still has the VM and its state.
    EXPECT_EQ(VM("RGB").GetDestinationChannels().size(), 2u);
    EXPECT_TRUE(hub_->HasChanged());
    EXPECT_EQ(maker_.made.size(), 1u);
    EXPECT_TRUE(maker_.made.front()->alive);
}

TEST_F(AssignPatternLogicTest, AMirroredOkWithAMissingOutputChangesNothing) {
    OpenSample();
    MakeRGB();
    // Output 8 already carries B on a destination channel: the mirror of B's
    // inputs 7-9 cannot take it.
    {
        VMConfigDecorator decorator(Model(), VM("RGB"), true);
        decorator.AddChannel(kDestination);
        decorator.SetChannel(1);
        decorator.SelectEnclosure("RTR-W");
        decorator.SelectMatrix(kWide);
        decorator.SelectSignal("B");
        // B's row from 7 covers 7, 8 and 9. Sources could take these inputs, but the mirrored side
        // needs output 8, which is now in use.
        ASSERT_TRUE(decorator.AssignConnector(kDestination, 8));
    }
    const std::unique_ptr<ConfigNode> before = VM("RGB").Clone();
    P& logic = Open("RGB");
    Settings(P::kSpanningType, P::kSourcesDirection, 3, true);
    // Channel 1 already exists on the destination side, so the pattern starts behind it.
    logic.OnStartingChannelChanged(2);
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ClearRecords();
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(Messages().front(), T::kPatternMirrorFailed);
    EXPECT_TRUE(VM("RGB").IsEqual(dynamic_cast<const VirtualMatrix&>(*before)));
    EXPECT_EQ(logic.Rows().size(), 3u);
    // The settings stay as they were along with the rows, so the user can correct the pattern and
    // press OK again.
    EXPECT_TRUE(logic.Mirror());
    EXPECT_FALSE(hub_->HasChanged());

    // A failing destination pass takes the source pass back with it.
    logic.OnRemove({0, 1, 2});
    {
        VMConfigDecorator decorator(Model(), VM("RGB"), true);
        decorator.SetChannel(1);
        decorator.SelectEnclosure("RTR-W");
        decorator.SelectSignal("B");
        // Gives output 8 back, so this time outputs 7-9 are open and the first cause of failure is
        // gone.
        ASSERT_TRUE(decorator.UnassignConnector(kDestination, HeldConnector("RGB", kDestination, 1, "B")));
        const std::uint16_t added = decorator.AddChannel(kDestination);
        ASSERT_EQ(added, 2);
        decorator.SetChannel(added);
        decorator.SelectMatrix(kWide);
        decorator.SelectSignal("R");
        // R holds output 16 on destination channel 2, where the pattern will want to put output 1.
        // The mirror now fails in the destination pass itself.
        ASSERT_TRUE(decorator.AssignConnector(kDestination, 16));
    }
    const std::unique_ptr<ConfigNode> second = VM("RGB").Clone();
    for (const char* first : {"1", "4", "7"}) AssignAt(first);
    ClearRecords();
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(Messages().front(), T::kPatternMirrorFailed);
    EXPECT_TRUE(VM("RGB").IsEqual(dynamic_cast<const VirtualMatrix&>(*second)));
    // No source channel existed before, so one left here would be a remnant of the source pass.
    // Both directions of a mirror are applied, or neither is.
    EXPECT_TRUE(VM("RGB").GetSourceChannels().empty());
}

}  // namespace
}  // namespace qv::ui
