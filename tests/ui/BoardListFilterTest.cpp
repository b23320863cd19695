// The board filter of the board population dialog over the test database
// (tests/data/ui/board-population.ini).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/HardwareDatabase.h"
#include "ui/BoardPopulationFixture.h"
#include "ui/dialogs/logic/BoardListFilter.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"

namespace qv::ui {
namespace {

namespace PopT = population_text;
using Names = std::vector<std::string>;

// Runs the board filters by name against the test database, with scripted answers in place of
// input boxes. The base fixture loads the database before this constructor's body lists the IO
// boards into boards_. Make builds a filter, Apply runs it over boards_ and leaves the outcome in
// list_, and Column reads one column back for comparison. list_ lives for a whole test, so a text
// search works on the rows the filter before it left, and a test that wants the full list applies
// "Show All Boards" first.
class BoardListFilterTest : public ::testing::Test, protected test_support::BoardPopulationFixture {
protected:
    BoardListFilterTest() {
        HardwareDatabase::Instance().ListBoardPrototypes(boards_, ZoCoreRootNode_Torvane,
                                                         ConfigNodeType_IOBoard, false);
    }
    // Each call builds a new filter from the database path, so a test can switch the generics flag
    // without carrying over anything from an earlier filter.
    BoardListFilter Make(bool generics) {
        BoardListFilter filter(errors_, ZoCoreRootNode_Torvane, test_support::BoardPopulationDatabase());
        filter.SetGenericsAllowed(generics);
        return filter;
    }
    // The cells come back in row order, so a comparison checks the order of the list as well as
    // its content.
    static Names Column(const BoardRows& list, int column) {
        Names cells;
        for (const BoardRow& row : list.rows) cells.push_back(row.cells[static_cast<std::size_t>(column)]);
        return cells;
    }
    // A filter that asks takes the front of asker.answers, so the answer must be set before the
    // call; with none left it counts as Cancel.
    void Apply(const BoardListFilter& filter, const std::string& name) {
        filter.ApplyFilter(boards_, list_, name, asker, prompt);
    }

    ExceptionAccumulator errors_;
    // Holds no generic boards: the filter adds those itself when they are allowed.
    BoardListFilter::Boards boards_;
    BoardRows list_;
};

// The order of the listing, which is also ascending by value, so the same constant serves for
// "Show All Boards" and for a sort by board ID.
const Names kAllIds = {"0x000101", "0x000102", "0x000103", "0x000104", "0x000105"};

TEST_F(BoardListFilterTest, FilterNamesFollowTheGenericsFlagAndEndWithTheDatabaseFilters) {
    struct Case {
        bool generics;
        Names names;
    };
    // "Show Supported Boards" stands twice on purpose: once as a built-in and once as a named
    // filter of the database, which come last. Turning generics off drops just "Show Generics
    // Only", so 10 names become 9.
    const Case cases[] = {
        {true,
         {"Show All Boards", "Show Supported Boards", "Show Generics Only", "Number Signal Paths",
          "Board Number", "Assembly", "Board ID", "Description", "Video Only",
          "Show Supported Boards"}},
        {false,
         {"Show All Boards", "Show Supported Boards", "Number Signal Paths", "Board Number",
          "Assembly", "Board ID", "Description", "Video Only", "Show Supported Boards"}},
    };
    for (const Case& c : cases) {
        Names names;
        EXPECT_TRUE(Make(c.generics).GetFilterNames(names));
        EXPECT_EQ(names, c.names) << c.generics;
    }
    EXPECT_TRUE(errors_.IsEmpty()) << errors_.Summary();
}

TEST_F(BoardListFilterTest, AMissingDatabaseGoesToTheAccumulatorAndTheBuiltInsStillWork) {
    // Built without Make to give it a bad path. boards_ is already filled from the test database,
    // so just the named filters are lacking.
    BoardListFilter filter(errors_, ZoCoreRootNode_Torvane, "/nonexistent/QvTessaly.ini");
    EXPECT_FALSE(errors_.IsEmpty());
    Names names;
    EXPECT_FALSE(filter.GetFilterNames(names));
    // The names are filled in although the call returns false. Eight is the number of built-ins
    // with "Show Generics Only" included, so generics are allowed until the flag is turned off.
    EXPECT_EQ(names.size(), 8u);
    filter.SetGenericsAllowed(false);
    Apply(filter, "Show Supported Boards");
    // With no named filter to shadow it, the built-in answers here; with the database present the
    // same name gives 0x000103 and 0x000105.
    EXPECT_EQ(Column(list_, board_column::kBoardId), (Names{"0x000101", "0x000102"}));
}

TEST_F(BoardListFilterTest, ShowAllAppendsTheGenericsOnlyWhenAllowed) {
    Names generics;
    {
        BoardListFilter::Boards prototypes;
        HardwareDatabase::Instance().ListGenericBoardPrototypes(prototypes, ZoCoreRootNode_Torvane,
                                                                ConfigNodeType_IOBoard);
        // Without a generic board the expected list below would equal kAllIds, and the test could
        // not tell whether generics are appended.
        ASSERT_FALSE(prototypes.empty());
        // Cell 4 is the board ID column. RowOf formats the ID just as the list shows it, so the
        // texts can be compared directly.
        for (const Board* board : prototypes) generics.push_back(BoardListFilter::RowOf(*board).cells[4]);
    }
    Apply(Make(true), "Show All Boards");
    Names expected = kAllIds;
    expected.insert(expected.end(), generics.begin(), generics.end());
    EXPECT_EQ(Column(list_, board_column::kBoardId), expected);

    // The list is full at this point, so this also shows that the filter replaces the rows rather
    // than adding to them.
    Apply(Make(true), "Show Generics Only");
    EXPECT_EQ(Column(list_, board_column::kBoardId), generics);

    const BoardListFilter strict = Make(false);
    Apply(strict, "Show All Boards");
    EXPECT_EQ(Column(list_, board_column::kBoardId), kAllIds);
    // Not offered, and nothing happens when asked anyway.
    Apply(strict, "Show Generics Only");
    EXPECT_EQ(Column(list_, board_column::kBoardId), kAllIds);
}

TEST_F(BoardListFilterTest, RowsShowTheBoardsColumnsAndTheirIndexes) {
    Apply(Make(false), "Show All Boards");
    // Stops the test on a wrong count, since the checks below index into the columns.
    ASSERT_EQ(list_.rows.size(), 5u);
    EXPECT_EQ(Column(list_, board_column::kDescription)[2], "Stereo input, 16 ch");
    // The cell lists the paths one by one, not their count: "1, 2, 3" is a board of three paths,
    // the one a search for 3 finds.
    EXPECT_EQ(Column(list_, board_column::kSignalPaths),
              (Names{"1", "1", "1, 2", "1, 2, 3", "1"}));
    EXPECT_EQ(Column(list_, board_column::kBoardNumber),
              (Names{"1200Ax", "300Ax", "450By", "2000Cz", "980Cz"}));
    EXPECT_EQ(Column(list_, board_column::kAssembly)[0], "Torvane-AudioIn16");
    for (std::size_t i = 0; i < list_.rows.size(); ++i) EXPECT_EQ(list_.rows[i].itemData, i);
}

TEST_F(BoardListFilterTest, ANamedFilterShadowsTheBuiltInOfTheSameName) {
    // The built-in would show the two supported audio boards; the named one
    // shows the video and stereo boards.
    Apply(Make(false), "Show Supported Boards");
    EXPECT_EQ(Column(list_, board_column::kBoardId), (Names{"0x000103", "0x000105"}));
    Apply(Make(false), "Video Only");
    EXPECT_EQ(Column(list_, board_column::kBoardId), (Names{"0x000105"}));
}

TEST_F(BoardListFilterTest, SignalPathCountReadsDecimalAndNeverWrapsALongNumber) {
    struct Case {
        const char* text;
        Names ids;
    };
    // Cut to 32 bits, 4294967298 would become 2 and show 0x000103, and 4294967297 would become 1
    // and show three boards. Both must give an empty list.
    const Case cases[] = {
        {"1", {"0x000101", "0x000102", "0x000105"}},
        {"2", {"0x000103"}},
        {"3", {"0x000104"}},
        // Not a number: boards of 0 signal paths, of which there are none.
        {"x2", {}},
        // 2^32 + 2 saturates and matches no board (never the 2-path board).
        {"4294967298", {}},
        {"4294967297", {}},
    };
    const BoardListFilter filter = Make(false);
    for (const Case& c : cases) {
        // Brings back all the rows, so that a case does not depend on what the case before it
        // left.
        Apply(filter, "Show All Boards");
        asker.answers = {std::string(c.text)};
        Apply(filter, "Number Signal Paths");
        EXPECT_EQ(Column(list_, board_column::kBoardId), c.ids) << c.text;
    }
    EXPECT_EQ(asker.prompts.back(), "Enter the number of signal paths to display...");
    // A count that matches nothing empties the list without a message, unlike the text searches,
    // which refuse and keep their rows.
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(BoardListFilterTest, TextSearchesAreCaseSensitiveNarrowTheShownRowsAndCancelKeepsThem) {
    struct Step {
        const char* filter;
        std::optional<std::string> text;
        Names ids;
        Names messages;
    };
    // The steps form one sequence and cannot be reordered: each starts from the rows of the step
    // before. "input" leaves 0x000101, 0x000103 and 0x000105, and "Torvane-A" then keeps 0x000101
    // alone.
    const Step steps[] = {
        {"Show All Boards", std::nullopt, kAllIds, {}},
        {"Board Number", "Ax", {"0x000101", "0x000102"}, {}},
        // Lower case finds none of them: the refusal, and the list stays.
        {"Board Number", "ax", {"0x000101", "0x000102"}, {PopT::kNoBoardFound}},
        {"Show All Boards", std::nullopt, kAllIds, {}},
        {"Description", "input", {"0x000101", "0x000103", "0x000105"}, {}},
        // A second search narrows the first.
        {"Assembly", "Torvane-A", {"0x000101"}, {}},
        // Cancel leaves the list.
        {"Description", std::nullopt, {"0x000101"}, {}},
        {"Show All Boards", std::nullopt, kAllIds, {}},
    };
    const BoardListFilter filter = Make(false);
    for (const Step& step : steps) {
        prompt.messages.clear();
        // An empty text is the Cancel answer. "Show All Boards" asks nothing, and assigning the
        // whole list discards the answer it leaves unused.
        asker.answers = {step.text};
        Apply(filter, step.filter);
        EXPECT_EQ(Column(list_, board_column::kBoardId), step.ids) << step.filter;
        EXPECT_EQ(prompt.Texts(), step.messages) << step.filter;
    }
    // The prompts are not cleared between steps, and steps that ask nothing add none: 0 and 1 are
    // the two board number searches, 2 the description, 3 the assembly.
    EXPECT_EQ(asker.prompts[0], "Enter the Board Number to search for (Case Sens.)...");
    EXPECT_EQ(asker.prompts[2], "Enter all or part of the description to search for (Case Sens.)...");
    EXPECT_EQ(asker.prompts[3], "Enter the Assembly Number to search for (Case Sens.)...");
}

TEST_F(BoardListFilterTest, BoardIdSelectsTheRowShownExactlyAndRefusesUnknownIds) {
    struct Case {
        const char* text;
        int selected;
        Names messages;
    };
    // IDs are looked up by value in hexadecimal, with or without the prefix: "103" finds 0x000103,
    // so no message appears. The row is then matched by its text, so just the full form selects
    // one, and -1 means no selection.
    const Case cases[] = {
        {"0x000103", 2, {}},
        // Found in another form than shown: no row selected.
        {"0x103", -1, {}},
        {"103", -1, {}},
        {"0x000999", -1, {"Unable to find board with ID: 0x000999"}},
        {"zz", -1, {"Unable to find board with ID: zz"}},
    };
    // Generics are allowed here so that the last part has a generic row to ask for. They follow
    // the ordinary boards, so 0x000103 keeps index 2.
    const BoardListFilter filter = Make(true);
    for (const Case& c : cases) {
        Apply(filter, "Show All Boards");
        prompt.messages.clear();
        asker.answers = {std::string(c.text)};
        Apply(filter, "Board ID");
        EXPECT_EQ(list_.selected, c.selected) << c.text;
        EXPECT_EQ(prompt.Texts(), c.messages) << c.text;
        for (const auto& shown : prompt.messages) EXPECT_EQ(shown.icon, PromptIcon::Information);
    }
    EXPECT_EQ(asker.prompts[0], "Enter the BoardID to search for (format 0xNNNNNN)...");
    // A generic board's ID is not among the boards searched.
    Apply(filter, "Show All Boards");
    // With generics appended, the last row is a generic one. Its ID is visible in the list and
    // still gets the refusal.
    const std::string genericId = list_.rows.back().cells[board_column::kBoardId];
    prompt.messages.clear();
    asker.answers = {genericId};
    Apply(filter, "Board ID");
    EXPECT_EQ(prompt.Texts(), (Names{"Unable to find board with ID: " + genericId}));
}

TEST_F(BoardListFilterTest, SortingIsAscendingByBytesAndBoardIdsByValue) {
    struct Case {
        std::string a;
        std::string b;
        int column;
        bool less;
    };
    // "1200Ax" precedes "300Ax" because '1' sorts before '3'. For IDs, 0x9 precedes 0x000010 as 9
    // is less than 16, where bytes would say the opposite. "junk" and 0x000001 tie: neither is
    // less, so unreadable text does not count as 0.
    const Case cases[] = {
        {"1200Ax", "300Ax", board_column::kBoardNumber, true},
        {"300Ax", "1200Ax", board_column::kBoardNumber, false},
        {"Zeta", "alpha", board_column::kDescription, true},  // bytes, not case-blind
        {"0xA", "0x000009", board_column::kBoardId, false},
        {"0x000009", "0xA", board_column::kBoardId, true},
        {"0x9", "0x000010", board_column::kBoardId, true},
        {"junk", "0x000001", board_column::kBoardId, false},
        {"0x000001", "junk", board_column::kBoardId, false},
    };
    for (const Case& c : cases) {
        BoardRow a;
        BoardRow b;
        a.cells[static_cast<std::size_t>(c.column)] = c.a;
        b.cells[static_cast<std::size_t>(c.column)] = c.b;
        EXPECT_EQ(BoardListFilter::RowLess(a, b, c.column), c.less) << c.a << " " << c.b;
    }

    Apply(Make(false), "Show All Boards");
    list_.selected = 4;  // 0x000105
    BoardListFilter::Sort(list_, board_column::kBoardNumber);
    EXPECT_EQ(Column(list_, board_column::kBoardNumber),
              (Names{"1200Ax", "2000Cz", "300Ax", "450By", "980Cz"}));
    // The selection follows the board, not the position. 980Cz is last in listing order and in
    // sorted order, so the index is 4 both times.
    EXPECT_EQ(list_.rows[static_cast<std::size_t>(list_.selected)].cells[4], "0x000105");
    // Sort renumbers itemData to the new positions; the values do not travel with the rows.
    for (std::size_t i = 0; i < list_.rows.size(); ++i) EXPECT_EQ(list_.rows[i].itemData, i);
    // A second click sorts ascending again.
    BoardListFilter::Sort(list_, board_column::kBoardNumber);
    // A sort that toggled its direction would put "980Cz" first here.
    EXPECT_EQ(Column(list_, board_column::kBoardNumber)[0], "1200Ax");
    BoardListFilter::Sort(list_, board_column::kBoardId);
    EXPECT_EQ(Column(list_, board_column::kBoardId), kAllIds);
}

}  // namespace
}  // namespace qv::ui
