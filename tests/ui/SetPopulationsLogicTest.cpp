// The board population dialog's logic: the slot table, the slot rules,
// Populate w/ Generic, the stored layout.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/EnclosureModels.h"
#include "model/Matrix.h"
#include "model/MatrixFactory.h"
#include "ui/BoardPopulationFixture.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"

namespace qv::ui {
namespace {

namespace PopT = population_text;
using Names = std::vector<std::string>;
// Drives the board population dialog without a window: a case builds an enclosure, opens the logic
// over it, chooses board rows and slots as a user would, and reads back the slot table, the
// counters, the control states and the recorded prompts. Cases share the prompt of the base
// fixture, so loops clear or refill it between rounds. Slot numbers shown to the user count from
// 1, while selections and Slots() count from 0. The slot position rules and the stored layout are
// free functions, tested from tables without the fixture.
class SetPopulationsLogicTest : public ::testing::Test,
                                protected test_support::BoardPopulationFixture {
protected:
    // Ends the previous dialog before building the next, so two never overlap on the shared
    // errors_, prompt and asker. A reference returned by an earlier call dangles after this one.
    SetPopulationsLogic& Open(Enclosure& enclosure, bool generics = true) {
        logic_.reset();
        logic_ = std::make_unique<SetPopulationsLogic>(
            enclosure, Builder(), SetPopulationsLogic::Options{generics, test_support::BoardPopulationDatabase()},
            errors_, prompt, asker);
        return *logic_;
    }
    // Chooses the board row of that ID.
    void Choose(const std::string& id) {
        // Searches the list as it is shown now, so a board hidden by the current filter is not
        // found.
        const auto& rows = logic_->BoardList().rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].cells[board_column::kBoardId] == id) {
                logic_->SelectBoardRow(static_cast<int>(i));
                // Returns at once, so the reference to the rows is not used again after the
                // selection call.
                return;
            }
        }
        // ADD_FAILURE marks the test as failed but does not stop it; the board chosen before stays
        // chosen for the steps that follow.
        ADD_FAILURE() << id << " is not listed";
    }
    Names Current() const {
        Names names;
        for (const auto& row : logic_->Slots()) names.push_back(row.current);
        return names;
    }
    // The boards are pairs of board ID and slot number, the number counting from 1: {0x0101, 1}
    // turns up in Slots()[0].
    Enclosure& Standard(const std::vector<std::pair<std::uint32_t, int>>& boards = {}) {
        return AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200, boards);
    }

    ExceptionAccumulator errors_;
    // Declared after errors_ and so destroyed before it; the logic cannot outlive the accumulator
    // it was given.
    std::unique_ptr<SetPopulationsLogic> logic_;
};

TEST(SlotPositions, FirstOutputAndLastInputFollowTheModelAndThe4WRMatrix) {
    struct Case {
        ZoCoreRootNode type;
        int inputSlots;
        // Empty stands for an enclosure without a matrix; the split then falls at the input slot
        // count, as for 8 input slots: first output 8, last input 7.
        std::optional<int> matrixInputs;
        int firstOutput;
        int lastInput;
    };
    // Both results are indexes from 0. The Torvane rows ignore the matrix. In the 4WR rows the two
    // results need not be neighbours: 16 matrix inputs give first output 1 and last input 3, and
    // 24 give 8 and 0, so neither may be derived from the other.
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, 8, std::nullopt, 8, 7},
        {ZoCoreRootNode_Torvane, 8, 32, 8, 7},
        {ZoCoreRootNode_4WR, 8, 16, 1, 3},
        {ZoCoreRootNode_4WR, 8, 8, 1, 3},
        {ZoCoreRootNode_4WR, 8, 32, 8, 7},
        {ZoCoreRootNode_4WR, 8, 24, 8, 0},
        {ZoCoreRootNode_4WR, 8, 48, 12, 14},
        {ZoCoreRootNode_4WR, 8, 64, 12, 14},
        {ZoCoreRootNode_4WR, 8, std::nullopt, 8, 7},
    };
    for (const Case& c : cases) {
        // The -1 only labels a case without a matrix in the failure text; it is never passed to
        // the function.
        EXPECT_EQ(FirstOutputIndexOf(c.type, c.inputSlots, c.matrixInputs), c.firstOutput)
            << c.type << " " << c.matrixInputs.value_or(-1);
        EXPECT_EQ(LastInputIndexOf(c.type, c.inputSlots, c.matrixInputs), c.lastInput)
            << c.type << " " << c.matrixInputs.value_or(-1);
    }
}

TEST(SlotPositions, MatrixResourceIsFixedForTheHalvexTo8WMBaAndSaberinToTorvaneRTV) {
    // A map keeps one entry per key, so a type listed twice would silently lose its second
    // expectation.
    const std::map<ZoCoreRootNode, bool> cases = {
        {ZoCoreRootNode_Torvane, true},        {ZoCoreRootNode_Torvane128, true},
        {ZoCoreRootNode_Halvex, false},        {ZoCoreRootNode_Halvex12x4CPU32, false},
        {ZoCoreRootNode_8WMBa, false},         {ZoCoreRootNode_4WR, true},
        {ZoCoreRootNode_4WTRa, true},          {ZoCoreRootNode_Saberin, false},
        {ZoCoreRootNode_16W, false},           {ZoCoreRootNode_TorvaneRTV, false},
    };
    for (const auto& [type, changeable] : cases) {
        EXPECT_EQ(IsMatrixResourceChangeable(type), changeable) << type;
    }
}

TEST_F(SetPopulationsLogicTest, OpeningFillsTheSlotTableControlsAndBoardList) {
    // One board in each half: slot 1 is the first input slot and slot 9 the first output slot.
    Enclosure& enclosure = Standard({{0x0101, 1}, {0x0102, 9}});
    SetPopulationsLogic& logic = Open(enclosure, true);
    // The slot is the index plus one: index 8 is slot 9, and the last input, index 7, is slot 8.
    EXPECT_EQ(logic.FirstOutputSlot(), 9);
    EXPECT_EQ(logic.FirstOutputIndex(), 8);
    EXPECT_EQ(logic.LastInputIndex(), 7);
    EXPECT_EQ(logic.PopulatedCount(), 2);
    ASSERT_EQ(logic.Slots().size(), 16u);
    // The applied column holds what the enclosure had at opening, the current column what the
    // dialog holds now. For a populated slot they start out equal.
    EXPECT_EQ(logic.Slots()[0].applied, "Torvane-AudioIn16");
    EXPECT_EQ(logic.Slots()[0].current, "Torvane-AudioIn16");
    EXPECT_EQ(logic.Slots()[0].currentId, "0x000101");
    // An empty slot reads differently in the two columns: "none" as applied, "unspecified" as
    // current. Its ID is all zeros in either case.
    EXPECT_EQ(logic.Slots()[1].applied, "none");
    EXPECT_EQ(logic.Slots()[1].current, "unspecified");
    EXPECT_EQ(logic.Slots()[1].currentId, "0x000000");
    // The name is fixed; generics shown; matrix resource changeable.
    EXPECT_TRUE(logic.IsNameFixed());
    const DialogState& state = logic.State();
    EXPECT_FALSE(state.Find(population_id::kName)->enabled);
    EXPECT_EQ(state.Find(population_id::kName)->text, "Studio");
    EXPECT_EQ(state.Find(population_id::kSlotCount)->text, "16");
    EXPECT_TRUE(state.Find(population_id::kPopulateGeneric)->visible);
    EXPECT_TRUE(state.Find(population_id::kChangeMatrixResource)->visible);
    EXPECT_TRUE(state.Find(population_id::kVis)->visible);
    EXPECT_FALSE(state.Find(population_id::kVis)->checked);
    EXPECT_EQ(state.Find(population_id::kFilter)->selection, 0);
    EXPECT_EQ(state.Find(population_id::kFilter)->rows.at(2), "Show Generics Only");
    // Row 0 of "Show All Boards" is the chosen board.
    EXPECT_EQ(logic.BoardList().selected, 0);
    EXPECT_EQ(logic.ChosenIdText(), "0x000101");
    ASSERT_NE(logic.ChosenBoard(), nullptr);
    // Without matrices the list is one row with a single cell of text, so a reader of MatrixRows()
    // must not count on the six cells of a real matrix row.
    EXPECT_EQ(logic.MatrixRows(), (std::vector<SetPopulationsLogic::MatrixRow>{{"There are no matrices defined yet"}}));
    EXPECT_TRUE(errors_.IsEmpty()) << errors_.Summary();

    // Without generics: the button hidden and no generic rows.
    Enclosure& fresh = AddEnclosure("????", ZoCoreRootNode_Torvane, 16, 0);
    SetPopulationsLogic& strict = Open(fresh, false);
    EXPECT_FALSE(strict.State().Find(population_id::kPopulateGeneric)->visible);
    // The count depends on the boards in the fixture's database with the generic ones left out; it
    // changes if a board for this model is added there.
    EXPECT_EQ(strict.BoardList().rows.size(), 5u);
    EXPECT_FALSE(strict.IsNameFixed());
    EXPECT_TRUE(strict.State().Find(population_id::kName)->enabled);
}

TEST_F(SetPopulationsLogicTest, FourWRStartsWithoutAFixedFirstOutputAndHidesNothingButTheRules) {
    Enclosure& enclosure = AddEnclosure("Quill", ZoCoreRootNode_4WR, 16, 0x300);
    SetPopulationsLogic& logic = Open(enclosure);
    // Slots count from 1, so 0 is no slot: the first output slot has not been settled yet.
    EXPECT_EQ(logic.FirstOutputSlot(), 0);
    // Removing an empty slot changes nothing but the first output slot.
    const auto before = logic.Slots();
    // Index 3 is slot 4, which is empty. Remove still settles the first output slot, although it
    // finds nothing to take out.
    logic.SelectSlots({3});
    logic.RemoveBoard();
    EXPECT_EQ(logic.FirstOutputSlot(), logic.FirstOutputIndex() + 1);
    // The count must not drop below zero when an empty slot is removed.
    EXPECT_EQ(logic.PopulatedCount(), 0);
    // A fatal check, because the loop below indexes both tables by the old size.
    ASSERT_EQ(logic.Slots().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(logic.Slots()[i].current, before[i].current);
        EXPECT_EQ(logic.Slots()[i].currentId, before[i].currentId);
    }
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SetPopulationsLogicTest, AnInputBoardWithoutSelectionPrefersSlotsEmptySinceOpening) {
    // Slot 1 populated at opening, then emptied in the dialog; slot 2 has
    // been empty since opening.
    SetPopulationsLogic& logic = Open(Standard({{0x0101, 1}}));
    logic.SelectSlots({0});
    logic.RemoveBoard();
    // A slot emptied in the dialog reads "none", while one empty since opening still reads
    // "unspecified".
    EXPECT_EQ(logic.Slots()[0].current, "none");
    // Slot 1 is empty too and comes first, yet the result is index 1, slot 2, because that slot
    // was already empty at opening.
    EXPECT_EQ(logic.FindEmptySlot(1, 8), 1);
    // The selection has to be cleared: with slot 1 still selected, the insert would go there and
    // the search would not be exercised.
    logic.SelectSlots({});
    Choose("0x000103");
    logic.InsertBoard();
    EXPECT_EQ(logic.Slots()[1].current, "Stereo input, 16 ch");
    EXPECT_EQ(logic.Slots()[1].currentId, "0x000103");
    EXPECT_EQ(logic.Slots()[0].current, "none");
    // The count went from 1 to 0 with the removal and back to 1 with the insert.
    EXPECT_EQ(logic.PopulatedCount(), 1);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SetPopulationsLogicTest, SelectedSlotsOfTheWrongDirectionAreRefusedOneByOne) {
    struct Case {
        const char* board;
        std::vector<int> selection;
        Names messages;
        std::vector<int> assigned;
    };
    // Selections are indexes and messages name slots, so index 9 is refused as slot 10. In the
    // second case index 2 takes the input board while 8 and 12 are refused with a message each:
    // one refusal does not stop the rest.
    const Case cases[] = {
        {"0x000101", {9}, {"Slot 10 is not an input slot."}, {}},
        {"0x000101", {2, 8, 12}, {"Slot 9 is not an input slot.", "Slot 13 is not an input slot."}, {2}},
        {"0x000102", {0, 8}, {"Slot 1 is not an output slot."}, {8}},
    };
    for (const Case& c : cases) {
        prompt.messages.clear();
        // Each case gets its own enclosure and dialog, so slots filled by one case cannot pass for
        // those of the next.
        SetPopulationsLogic& logic = Open(Standard());
        Choose(c.board);
        logic.SelectSlots(c.selection);
        logic.InsertBoard();
        EXPECT_EQ(prompt.Texts(), c.messages) << c.board;
        for (const auto& shown : prompt.messages) {
            EXPECT_EQ(shown.caption, "Set Population Help Tip");
            EXPECT_EQ(shown.icon, PromptIcon::Information);
        }
        for (int i = 0; i < 16; ++i) {
            const bool assigned =
                std::find(c.assigned.begin(), c.assigned.end(), i) != c.assigned.end();
            // All sixteen slots are checked, not just the assigned ones, so a board landing in a
            // wrong slot fails as well.
            EXPECT_EQ(logic.Slots()[static_cast<std::size_t>(i)].currentId,
                      assigned ? c.board : "0x000000")
                << c.board << " slot " << i + 1;
        }
        EXPECT_EQ(logic.PopulatedCount(), static_cast<int>(c.assigned.size()));
    }
}

TEST_F(SetPopulationsLogicTest, InsertIntoAPopulatedSlotReplacesWithoutCountingAgain) {
    SetPopulationsLogic& logic = Open(Standard({{0x0101, 3}}));
    EXPECT_EQ(logic.PopulatedCount(), 1);
    Choose("0x000105");
    logic.SelectSlots({2});
    logic.InsertBoard();
    EXPECT_EQ(logic.Slots()[2].current, "Video input, 16 ch");
    // The applied text keeps the board from opening even after its slot has been given another
    // one.
    EXPECT_EQ(logic.Slots()[2].applied, "Torvane-AudioIn16");
    // The slot was already populated, so the count stays at 1 instead of going to 2.
    EXPECT_EQ(logic.PopulatedCount(), 1);
}

TEST_F(SetPopulationsLogicTest, FullHalvesRefuseWithTheirMessages) {
    SetPopulationsLogic& logic = Open(Standard());
    Choose("0x000101");
    // With nothing selected each insert takes a free input slot, so eight inserts fill slots 1 to
    // 8 without a message.
    for (int i = 0; i < 8; ++i) logic.InsertBoard();
    EXPECT_TRUE(prompt.messages.empty());
    logic.InsertBoard();
    Choose("0x000102");
    // Eight of these fill slots 9 to 16; the ninth finds no room and brings up the second message.
    for (int i = 0; i < 9; ++i) logic.InsertBoard();
    EXPECT_EQ(prompt.Texts(), (Names{"There are no more available input slots",
                                     "There are no more available output slots"}));
    EXPECT_EQ(logic.PopulatedCount(), 16);
    EXPECT_EQ(logic.FirstOutputSlot(), 9);
}

TEST_F(SetPopulationsLogicTest, FourWROutputsFixTheFirstOutputSlotOnTheFirstInsert) {
    Enclosure& enclosure = AddEnclosure("Quill", ZoCoreRootNode_4WR, 16, 0x300);
    SetPopulationsLogic& logic = Open(enclosure);
    Choose("0x000602");
    logic.InsertBoard();
    // No matrix: the first output index is the input slot count (8); the
    // search starts at slot 9.
    EXPECT_EQ(logic.Slots()[8].currentId, "0x000602");
    // It was 0 at opening; the first insert settles it even though no slot was selected.
    EXPECT_EQ(logic.FirstOutputSlot(), 9);
    // The input board comes second on purpose: it has to find slot 1 with the first output slot
    // already settled at 9.
    Choose("0x000601");
    logic.InsertBoard();
    EXPECT_EQ(logic.Slots()[0].currentId, "0x000601");
}

TEST_F(SetPopulationsLogicTest, PopulateWithGenericNamesANewEnclosureAndAsksBeforeOverwriting) {
    struct Case {
        // Must be set in every case, since the loop dereferences it without asking.
        std::optional<PromptAnswer> answer;
        bool slot1Generic;  // the populated input slot overwritten
        bool emptySlotsFilled;
    };
    // Yes replaces the board in slot 1 and fills the rest, No fills only the empty slots, and
    // Cancel leaves every slot as it was.
    const Case cases[] = {
        {PromptAnswer::Yes, true, true},
        {PromptAnswer::No, false, true},
        {PromptAnswer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        prompt.questions.clear();
        prompt.answers = {*c.answer};
        Enclosure& enclosure = AddEnclosure("????", ZoCoreRootNode_Torvane, 16, 0, {{0x0101, 1}});
        SetPopulationsLogic& logic = Open(enclosure);
        // The list shows another filter: the generic board is still the one
        // inserted, never the board chosen before.
        logic.OnFilterChanged(1);
        Choose("0x000105");
        logic.PopulateWithGeneric();
        ASSERT_EQ(prompt.questions.size(), 1u);
        EXPECT_EQ(prompt.questions[0].text, "Do you wish to over-write existing inserted boards?");
        EXPECT_EQ(prompt.questions[0].buttons, QuestionButtons::YesNoCancel);
        // Expected for all three answers, Cancel included, so the new name does not depend on the
        // answer. It is built from the enclosure's ID, here 0.
        EXPECT_EQ(logic.NameText(), "enc0x000000");
        // The generic IDs are asked of the enclosure instead of being written out, so the test
        // holds whatever IDs the model uses.
        const IOBoard* in = enclosure.GetGenericIOBoard(ConnectorDirection_Input, 0);
        const IOBoard* out = enclosure.GetGenericIOBoard(ConnectorDirection_Output, 0);
        ASSERT_TRUE(in && out);
        const std::string inId = HexIdString(in->GetBoardID());
        const std::string outId = HexIdString(out->GetBoardID());
        EXPECT_EQ(logic.Slots()[0].currentId, c.slot1Generic ? inId : "0x000101");
        for (int i = 1; i < 8; ++i) {
            EXPECT_EQ(logic.Slots()[static_cast<std::size_t>(i)].currentId,
                      c.emptySlotsFilled ? inId : "0x000000");
        }
        for (int i = 8; i < 16; ++i) {
            EXPECT_EQ(logic.Slots()[static_cast<std::size_t>(i)].currentId,
                      c.emptySlotsFilled ? outId : "0x000000");
        }
        // Yes and No both end at 16: one board was there and fifteen slots were empty, and
        // replacing slot 1 adds nothing to the count.
        EXPECT_EQ(logic.PopulatedCount(), c.emptySlotsFilled ? 16 : 1);
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST_F(SetPopulationsLogicTest, PopulateWithGenericOnAnEmptyEnclosureAsksNothingAndKeepsAFixedName) {
    SetPopulationsLogic& logic = Open(Standard());
    logic.PopulateWithGeneric();
    // With no board inserted there is nothing to overwrite, so no answer needs to be scripted.
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(logic.NameText(), "Studio");
    EXPECT_EQ(logic.PopulatedCount(), 16);
}

TEST_F(SetPopulationsLogicTest, ABoardDescribedLikeAMarkerStillCountsAsInserted) {
    // The Torvane's generic input board is described as "unspecified".
    Enclosure& enclosure = Standard();
    const IOBoard* generic = enclosure.GetGenericIOBoard(ConnectorDirection_Input, 0);
    ASSERT_NE(generic, nullptr);
    // The test rests on this: the description equals the text of an empty slot in the current
    // column. If it changed, the checks below would no longer cover the clash.
    ASSERT_EQ(generic->GetDescription(), "unspecified");
    SetPopulationsLogic& logic = Open(enclosure);
    logic.PopulateWithGeneric();
    EXPECT_EQ(logic.PopulatedCount(), 16);
    EXPECT_TRUE(logic.IsPopulated(0));
    // No value means that half is full. A search that went by the text would take slot 1 for empty
    // and return 0.
    EXPECT_FALSE(logic.FindFreeSlot(ConnectorDirection_Input).has_value());
    // A second run asks before overwriting, and Remove empties the slot.
    prompt.answers = {PromptAnswer::Cancel};
    logic.PopulateWithGeneric();
    EXPECT_EQ(prompt.questions.size(), 1u);
    logic.SelectSlots({0});
    logic.RemoveBoard();
    EXPECT_EQ(logic.Slots()[0].current, "none");
    EXPECT_EQ(logic.PopulatedCount(), 15);
    // Comparing the optional with 0 also requires a value. Slot 1 was emptied in the dialog and is
    // still found, as no input slot empty since opening is left.
    EXPECT_EQ(logic.FindFreeSlot(ConnectorDirection_Input), 0);
}

TEST_F(SetPopulationsLogicTest, HalvexSlotsTakeEitherDirectionAndHideTheSyncAndMatrixControls) {
    // A separate accumulator keeps messages from building the enclosure out of errors_, which
    // belongs to the dialog.
    ExceptionAccumulator made;
    auto created = CreateEnclosureModel({ZoCoreRootNode_Halvex12x8, "Hx", "", 0x10, 0}, made);
    ASSERT_NE(created, nullptr);
    // Taken before the pointer is moved into the model, which then owns the enclosure; created is
    // null afterwards.
    Enclosure& enclosure = *created;
    ASSERT_TRUE(model.InsertNode(std::move(created)));
    SetPopulationsLogic& logic = Open(enclosure);
    // Again 0 for no first output slot: here a slot may hold either direction.
    EXPECT_EQ(logic.FirstOutputSlot(), 0);
    EXPECT_FALSE(logic.State().Find(population_id::kVis)->visible);
    EXPECT_FALSE(logic.State().Find(population_id::kChangeMatrixResource)->visible);
    // The generic board (both directions) goes to the first empty slot, and
    // the selected last slot takes it too.
    Choose("0x00f001");
    ASSERT_NE(logic.ChosenBoard(), nullptr);
    EXPECT_EQ(logic.ChosenBoard()->GetDirection(), ConnectorDirection_Both);
    logic.InsertBoard();
    logic.InsertBoard();
    const int last = static_cast<int>(logic.Slots().size()) - 1;
    // On a model split into halves the last slot would be an output; here the selected slot takes
    // the board without a direction message.
    logic.SelectSlots({last});
    logic.InsertBoard();
    EXPECT_EQ(logic.Slots()[0].currentId, "0x00f001");
    EXPECT_EQ(logic.Slots()[1].currentId, "0x00f001");
    EXPECT_EQ(logic.Slots()[static_cast<std::size_t>(last)].currentId, "0x00f001");
    EXPECT_EQ(logic.PopulatedCount(), 3);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SetPopulationsLogicTest, TheMatrixListShowsEachMatrixOfTheEnclosure) {
    Enclosure& enclosure = Standard({{0x0101, 1}, {0x0102, 9}});
    // Without this step the enclosure has no matrix and the list would hold only its one-cell text
    // row.
    ASSERT_TRUE(enclosure.CreateMatrixFactory()->CreateMatrices());
    ASSERT_EQ(enclosure.GetMatrixCount(), 1);
    SetPopulationsLogic& logic = Open(enclosure);
    ASSERT_EQ(logic.MatrixRows().size(), 1u);
    const SetPopulationsLogic::MatrixRow& row = logic.MatrixRows()[0];
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[0], "1");
    // GetMatrix counts from 1, in step with the number shown in the first cell.
    EXPECT_EQ(row[1], enclosure.GetMatrix(1)->GetName());
    // One replica of the frame-wide matrix.
    EXPECT_EQ(row[2], "128x128");
    EXPECT_EQ(row[3], "1");
}

TEST(PopulationLayout, ColumnOrdersAreUsedOnlyWhenTheyArePermutations) {
    struct Case {
        const char* text;
        int columns;
        std::optional<std::vector<int>> order;
    };
    // The text holds one digit per column and is used only if each column appears exactly once.
    // "021" gives {0, 2, 1}; "0012" is too long for 3 columns, "012" too short for 5, and in "013"
    // the 3 lies outside 0 to 2.
    const Case cases[] = {
        {"021", 3, std::vector<int>{0, 2, 1}},
        {"43210", 5, std::vector<int>{4, 3, 2, 1, 0}},
        {"test", 3, std::nullopt},
        {"0012", 3, std::nullopt},
        {"9", 3, std::nullopt},
        {"", 3, std::nullopt},
        {"012", 5, std::nullopt},
        {"013", 3, std::nullopt},
        {"0 1", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnOrderFromText(c.text, c.columns), c.order) << c.text;
    }
    EXPECT_EQ(ColumnOrderText({2, 0, 1}), "201");
}


TEST(PopulationLayout, StoredSizesAreIgnoredWhenNotPositiveAndCutToTheScreen) {
    struct Case {
        const char* width;
        const char* height;
        std::optional<ClientSize> size;
    };
    // Width and height stand or fall together: one unusable value drops both. Values too large are
    // cut separately, so 5000 by 3000 becomes 1920 by 1080. A number beyond 32 bits is cut to the
    // screen like any other large one, not rejected.
    const Case cases[] = {
        {"800", "600", ClientSize{800, 600}},
        {"0", "600", std::nullopt},
        {"-5", "600", std::nullopt},
        {"800", "abc", std::nullopt},
        {"5000", "3000", ClientSize{1920, 1080}},
        {"99999999999", "700", ClientSize{1920, 700}},
    };
    for (const Case& c : cases) {
        test_support::MapLayoutStore store;
        store.Put(PopT::kSizeSection, "Width", c.width);
        store.Put(PopT::kSizeSection, "Height", c.height);
        EXPECT_EQ(LoadPopulationLayout(store, {1920, 1080}).size, c.size) << c.width;
    }
}

TEST(PopulationLayout, SavedLayoutReadsBackUnderTheDialogsSections) {
    test_support::MapLayoutStore store;
    SavePopulationLayout(store, {700, 500}, {4, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, {2, 1, 0});
    // The literal keys pin the stored format: with another section or value name, layouts saved
    // earlier would no longer be found.
    EXPECT_EQ(store.values.at("Dialogs\\SetPopulationsDialog\\Window_Size/Width"), "700");
    EXPECT_EQ(store.values.at("Dialogs\\SetPopulationsDialog\\Column_Ordering/BoardTypes"), "40123");
    EXPECT_EQ(store.values.at("Dialogs\\SetPopulationsDialog\\Column_Ordering/Matrices"), "012345");
    EXPECT_EQ(store.values.at("Dialogs\\SetPopulationsDialog\\Column_Ordering/SlotInsertions"), "210");
    const PopulationLayout layout = LoadPopulationLayout(store, {1920, 1080});
    EXPECT_EQ(layout.size, (ClientSize{700, 500}));
    EXPECT_EQ(layout.boardColumns, (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(layout.slotColumns, (std::vector<int>{2, 1, 0}));
    // "test" (the default) means none.
    store.Put(PopT::kColumnSection, "SlotInsertions", "test");
    // Checks that the optional is empty: "test" is no permutation of the three slot columns, so no
    // order is returned.
    EXPECT_FALSE(LoadPopulationLayout(store, {1920, 1080}).slotColumns);
}

}  // namespace
}  // namespace qv::ui
