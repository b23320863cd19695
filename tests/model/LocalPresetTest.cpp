/*
 * Exercises a preset as an editable set of entries and as a node that is copied, reported and
 * compared. Entries are switches from an output to an input, and two zeros carry meaning: output 0
 * stands for disconnecting an input, input 0 for disconnecting an output. The editing tests follow
 * how these entries exclude or replace each other. The later tests build on that to check that
 * copies keep the entries, that equality notices each change, and that Compare grades the
 * differences by score, flags and messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/LocalPreset.h"
#include "model/RecordingReporter.h"
#include "model/TestNodes.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::LeafNode;
using test::NodeTest;

using LocalPresetTest = NodeTest;
using Inputs = std::vector<std::uint16_t>;

// Keeps the order in which the errors were added, so the comparisons below also fix the order of
// the messages.
std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

TEST_F(LocalPresetTest, Construction) {
    // "None" is a name like any other; the default is asked for by name.
    const LocalPreset named(3, "None", "lbl");
    EXPECT_EQ(named.GetName(), "None");
    EXPECT_EQ(LocalPreset::DefaultName(3), "LP-3");
    EXPECT_EQ(named.GetNumber(), 3);
    EXPECT_EQ(named.GetLabel(), "lbl");
    EXPECT_FALSE(named.IsComprehensive());
    EXPECT_EQ(named.GetNodeType(), ConfigNodeType_LocalPreset);
    EXPECT_EQ(LocalPreset(4, "Evening", "").GetName(), "Evening");
    // A preset without entries is not valid; EditingSequences shows it turning valid with its
    // first switch and invalid again once it is empty.
    EXPECT_FALSE(named.AssertValid());

    LocalPreset p(2, "P", "x");
    // Numbers below 1 are ignored without an error, so the 2 from the constructor stays.
    p.SetNumber(0);
    p.SetNumber(-4);
    EXPECT_EQ(p.GetNumber(), 2);
    p.SetNumber(9);
    EXPECT_EQ(p.GetNumber(), 9);
    EXPECT_FALSE(p.SetName(""));
    EXPECT_EQ(p.GetName(), "P");
    p.SetLabel(std::string(200, 'x'));
    EXPECT_EQ(p.GetLabel().size(), 200u);
}

// Operation sequences: each step with its result and the state after it.
TEST_F(LocalPresetTest, EditingSequences) {
    LocalPreset p(1, "None", "");
    EXPECT_TRUE(p.AddSwitch(5, 2));
    EXPECT_FALSE(p.AddSwitch(5, 4));  // output taken
    EXPECT_EQ(p.GetInputForOutput(5), 2);
    EXPECT_TRUE(p.AssertValid());

    EXPECT_TRUE(p.AddSwitch(0, 7));  // output 0: disconnect input 7
    EXPECT_EQ(p.GetInputDisconnectList(), Inputs{7});
    EXPECT_EQ(p.GetSwitchMap().count(0), 0u);
    // A disconnected input cannot be switched, although output 6 is still free. CanAddSwitch
    // answers the same question without changing the preset.
    EXPECT_FALSE(p.AddSwitch(6, 7));  // input 7 is disconnected
    EXPECT_FALSE(p.AddSwitch(0, 7));
    EXPECT_FALSE(p.CanAddSwitch(6, 7));
    EXPECT_TRUE(p.CanAddSwitch(6, 8));

    EXPECT_TRUE(p.AddSwitch(6, 2));
    // The 99 shows that GetOutputsForInput appends to the list and does not clear it. Its result
    // counts just the outputs it found, 2 here and not 3.
    Inputs outputs{99};
    EXPECT_EQ(p.GetOutputsForInput(2, outputs), 2);
    EXPECT_EQ(outputs, (Inputs{99, 5, 6}));
    outputs.clear();
    // The result tells two empty answers apart: -1 for an input the preset does not mention, 0 for
    // one that is disconnected.
    EXPECT_EQ(p.GetOutputsForInput(9, outputs), -1);
    EXPECT_EQ(p.GetOutputsForInput(7, outputs), 0);
    EXPECT_TRUE(outputs.empty());
    EXPECT_EQ(p.GetInputForOutput(42), -1);
    // Counts both kinds of entry: the switches 5->2 and 6->2 and the disconnect of input 7.
    EXPECT_EQ(p.GetEntryCount(), 3u);

    p.AddInputDisconnect(2);  // removes 5->2 and 6->2
    EXPECT_TRUE(p.GetSwitchMap().empty());
    // Disconnects stay in the order they were added, and adding one again changes nothing.
    EXPECT_EQ(p.GetInputDisconnectList(), (Inputs{7, 2}));
    p.AddInputDisconnect(2);
    EXPECT_EQ(p.GetInputDisconnectList(), (Inputs{7, 2}));

    // With output 0 this takes back the disconnect of the input, the reverse of AddSwitch(0, 7).
    p.RemoveSwitch(0, 7);
    EXPECT_EQ(p.GetInputDisconnectList(), Inputs{2});
    // RemoveInput drops the disconnect of an input as well as its switches.
    p.RemoveInput(2);
    EXPECT_TRUE(p.GetInputDisconnectList().empty());
    EXPECT_FALSE(p.AssertValid());
}

TEST_F(LocalPresetTest, ManySwitchesInAnyOrderStaySortedThroughRemovalsAndCopies) {
    // More switches than a preset holds in place, falling outputs first,
    // then rising ones in between: each goes to its place by output.
    const auto inputOf = [](int output) { return static_cast<std::uint16_t>(output % 3 + 1); };
    LocalPreset p(1, "P", "");
    for (int output = 40; output >= 2; output -= 2) {
        EXPECT_TRUE(p.AddSwitch(static_cast<std::uint16_t>(output), inputOf(output)));
    }
    for (int output = 1; output < 40; output += 2) {
        EXPECT_TRUE(p.AddSwitch(static_cast<std::uint16_t>(output), inputOf(output)));
    }
    // Output 17 already has input 17 % 3 + 1 = 3; the loop below confirms that the refused call
    // did not replace it.
    EXPECT_FALSE(p.AddSwitch(17, 9));  // the output has its entry
    ASSERT_EQ(p.GetSwitchMap().size(), 40u);
    int expected = 1;
    for (const auto& [output, input] : p.GetSwitchMap()) {
        EXPECT_EQ(output, expected);
        EXPECT_EQ(input, inputOf(expected));
        ++expected;
    }

    const std::unique_ptr<ConfigNode> clone = p.Clone();
    const auto& copy = dynamic_cast<const LocalPreset&>(*clone);
    EXPECT_TRUE(copy.IsEqual(p));

    // Input 2 goes from every output (a third of them); the copy keeps them.
    p.RemoveInput(2);
    Inputs outputs;
    EXPECT_EQ(p.GetOutputsForInput(2, outputs), -1);
    // Input 2 belonged to the outputs 1, 4, 7 and so on up to 40, which are 14, so 40 - 14 = 26
    // remain.
    EXPECT_EQ(p.GetSwitchMap().size(), 26u);
    EXPECT_EQ(p.GetInputForOutput(3), 1);
    EXPECT_EQ(p.GetInputForOutput(4), -1);
    EXPECT_EQ(copy.GetSwitchMap().size(), 40u);
    EXPECT_FALSE(copy.IsEqual(p));
}

TEST_F(LocalPresetTest, OutputDisconnectsAndRemovals) {
    LocalPreset p(1, "None", "");
    p.AddSwitch(5, 2);
    p.AddSwitch(8, 3);
    // Unlike AddSwitch, this overwrites an entry that exists: 5->2 becomes 5->0. Input 0 is a
    // disconnected output, while -1 is an output without entry.
    p.AddOutputDisconnect(5);
    EXPECT_EQ(p.GetInputForOutput(5), 0);
    Inputs disconnected;
    p.GetOutputDisconnects(disconnected);
    EXPECT_EQ(disconnected, Inputs{5});
    p.AddOutputDisconnect(9);  // an output without entry gets one
    EXPECT_EQ(p.GetInputForOutput(9), 0);

    p.RemoveSwitch(8, 4);  // not exactly that pair
    EXPECT_EQ(p.GetInputForOutput(8), 3);
    p.RemoveSwitch(8, 3);
    EXPECT_EQ(p.GetInputForOutput(8), -1);
    p.RemoveOutput(9);
    EXPECT_EQ(p.GetInputForOutput(9), -1);

    // GetSwitches adds to the map it is given, so {1, 1} survives. The disconnected output comes
    // along as {5, 0}.
    PresetSwitchMap switches{{1, 1}};
    p.GetSwitches(switches);
    EXPECT_EQ(switches, (PresetSwitchMap{{1, 1}, {5, 0}}));
}

TEST_F(LocalPresetTest, CopiesAssignAndReport) {
    LocalPreset p(4, "Morning", "early");
    p.SetComprehensive(true);
    p.AddSwitch(3, 1);
    p.AddSwitch(0, 9);

    // With false as second argument the copy takes the name, number, label and comprehensive flag
    // but no entries. It gets an id of its own.
    const LocalPreset shallow(p, false);
    EXPECT_EQ(shallow.GetName(), "Morning");
    EXPECT_EQ(shallow.GetNumber(), 4);
    EXPECT_EQ(shallow.GetLabel(), "early");
    EXPECT_TRUE(shallow.IsComprehensive());
    EXPECT_EQ(shallow.GetEntryCount(), 0u);
    EXPECT_NE(shallow.GetId(), p.GetId());

    const std::unique_ptr<ConfigNode> clone = p.Clone();
    const auto& copy = dynamic_cast<const LocalPreset&>(*clone);
    EXPECT_TRUE(copy.IsEqual(p));
    EXPECT_EQ(copy.GetInputDisconnectList(), Inputs{9});

    LocalPreset target(7, "None", "");
    // This switch has to be gone after Assign, or the two presets would not be equal.
    target.AddSwitch(12, 12);
    target.Assign(p);
    EXPECT_TRUE(target.IsEqual(p));

    target.SetNameAndLabel(LocalPresetReport{"Renamed", "late", 0, 0, {}, {}});
    EXPECT_EQ(target.GetName(), "Renamed");
    EXPECT_EQ(target.GetLabel(), "late");

    test::RecordingReporter recorder;
    p.Accept(recorder);
    ASSERT_EQ(recorder.presets.size(), 1u);
    const LocalPresetReport& r = recorder.presets[0];
    EXPECT_EQ(r.name, "Morning");
    EXPECT_EQ(r.label, "early");
    EXPECT_EQ(r.number, 4);
    EXPECT_EQ(r.nodeId, p.GetId());
    // The report keeps the two kinds apart: AddSwitch(0, 9) appears among the input disconnects
    // and not as a switch from output 0.
    EXPECT_EQ(r.switches, (PresetSwitchMap{{3, 1}}));
    EXPECT_EQ(r.inputDisconnects, Inputs{9});
}

TEST_F(LocalPresetTest, IsEqualComparesEveryFieldAndTheSizes) {
    LocalPreset p(1, "None", "l");
    p.AddSwitch(5, 2);
    p.AddSwitch(0, 3);

    // Makes a fresh deep copy for each check, so that the difference under test is the only one.
    const auto copy = [&p] { return std::make_unique<LocalPreset>(p, true); };
    EXPECT_TRUE(p.IsEqual(*copy()));

    // A copy that gained a switch or a disconnect differs, so that the edit
    // that added it is not dropped as redundant.
    auto more = copy();
    more->AddSwitch(6, 2);
    // Asked from both sides, because a comparison that walked just its own entries would miss the
    // extra one when called on the smaller preset.
    EXPECT_FALSE(p.IsEqual(*more));
    EXPECT_FALSE(more->IsEqual(p));
    more = copy();
    more->AddSwitch(0, 4);
    EXPECT_FALSE(p.IsEqual(*more));

    auto other = copy();
    other->SetLabel("m");
    EXPECT_FALSE(p.IsEqual(*other));
    other = copy();
    other->SetComprehensive(true);
    EXPECT_FALSE(p.IsEqual(*other));
    other = copy();
    other->SetNumber(2);
    EXPECT_FALSE(p.IsEqual(*other));
    other = copy();
    other->SetName("X");
    EXPECT_FALSE(p.IsEqual(*other));
    other = copy();
    // Turns 5->2 into 5->0, so comparing sizes alone would not notice it.
    other->AddOutputDisconnect(5);  // same size, other input
    EXPECT_FALSE(p.IsEqual(*other));
}

TEST_F(LocalPresetTest, CompareOtherKindsAndNumbers) {
    const LocalPreset lp1(1, LocalPreset::DefaultName(1), "");
    const LocalPreset lp2(2, LocalPreset::DefaultName(2), "");
    const LeafNode leaf("leaf");
    struct Case {
        const ConfigNode* other;
        const char* text;
    };
    const Case cases[] = {
        {&lp2, "error: LocalPreset Comparison: LP-1 and LP-2 - LocalPreset Number Differs"},
        {&leaf, "error: LocalPreset Comparison: LP-1 and leaf - Incompatible Note Types"},
    };
    // Another kind of node or another number ends in score 0 with one error and the Incompatible
    // bit alone.
    for (const Case& c : cases) {
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(lp1.Compare(*c.other, errors, flags), 0);
        EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Incompatible));
        EXPECT_EQ(Texts(errors), std::vector<std::string>{c.text});
        // Stops the test when no such error is present, since the next check reads the first
        // element.
        ASSERT_TRUE(errors.Contains<ZoModelError>());
        EXPECT_EQ(ErrorTypeOf(*errors.Errors()[0]),
                  ZoModelError::ErrorType_Compatibility_Incompatible);
    }
}

// GCC 12 at -O2 takes the clean-up of this table's nested vectors for a read
// of uninitialised memory (-Wmaybe-uninitialized, a false report).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST_F(LocalPresetTest, CompareScoresEntries) {
    struct Side {
        const char* name;
        bool comprehensive;
        std::vector<std::pair<std::uint16_t, std::uint16_t>>
            switches;  // output 0: input disconnect
    };
    struct Case {
        const char* what;
        Side mine;
        Side theirs;
        int score;
        // Positions of the bits that must be set; any further bit makes the case fail.
        std::vector<int> bits;
        std::vector<std::string> texts;
    };
    const std::string prefix = "LocalPreset Comparison: ";
    // Scores are percentages cut to whole numbers: 30 of 35 is 85.7 and gives 85, 35 of 40 is 87.5
    // and gives 87. Entries that exist on one side alone, with the rest matching, cost nothing and
    // are reported as Inclusion when they are there and as Extension when they are here.
    // CompareGrade_Identical is expected in each case, even at score 0, so that bit alone does not
    // mean the presets are equal.
    const Case cases[] = {
        {"equal",
         {"A", false, {{5, 2}, {6, 3}}},
         {"A", false, {{5, 2}, {6, 3}}},
         100,
         {CompareGrade_Identical},
         {}},
        {"extra disconnect there",
         {"A", false, {{5, 2}, {0, 7}}},
         {"A", false, {{5, 2}, {0, 7}, {0, 8}}},
         100,
         {CompareGrade_Identical, CompareGrade_Inclusion},
         {}},
        {"extra switch here",
         {"A", false, {{5, 2}, {6, 3}}},
         {"A", false, {{5, 2}}},
         100,
         {CompareGrade_Identical, CompareGrade_Extension},
         {}},
        {"different switch",
         {"A", false, {{5, 2}}},
         {"A", false, {{5, 3}}},
         // 20 + 10 + 0 of 5 -> 30 / 35
         85,
         {CompareGrade_Identical, CompareGrade_Virtual},
         {"error: " + prefix + "A and A - Switches Differ"}},
        {"missing disconnect",
         {"A", false, {{0, 4}, {0, 5}}},
         {"A", false, {{0, 4}, {0, 6}}},
         // 30 + 5 of 40
         87,
         {CompareGrade_Identical, CompareGrade_Virtual},
         {"error: " + prefix + "A and A - Number Of Input Disconnects Differ"}},
        {"name and flag",
         {"A", true, {}},
         {"B", false, {}},
         0,
         {CompareGrade_Identical, CompareGrade_Functional},
         {"warning: " + prefix + "A > B - Names Differ",
          "warning: " + prefix + "A > B - Not Both Comprehensive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto make = [](const Side& side) {
            // Both sides get number 1, because different numbers would end the comparison as
            // incompatible before any entry is scored.
            auto p = std::make_unique<LocalPreset>(1, side.name, "");
            p->SetComprehensive(side.comprehensive);
            // Goes through AddSwitch, so a pair with output 0 in the table becomes an input
            // disconnect.
            for (const auto& [out, in] : side.switches) p->AddSwitch(out, in);
            return p;
        };
        const auto mine = make(c.mine);
        const auto theirs = make(c.theirs);
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(mine->Compare(*theirs, errors, flags), c.score);
        CompareFlags expected;
        for (int bit : c.bits) expected.set(bit);
        EXPECT_EQ(flags, expected);
        EXPECT_EQ(Texts(errors), c.texts);
    }
}
#pragma GCC diagnostic pop

}  // namespace
}  // namespace qv
