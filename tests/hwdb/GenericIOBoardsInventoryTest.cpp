/*
 * Checks the boards that INI_IOBoardFactory::AddGenericBoards adds against a hand-written table.
 * The main test runs the factory on an empty list, then walks the list and the table side by side
 * by index, so the order of the boards counts as much as their contents. Values that follow from a
 * row, such as the name, the enum direction and the connectors per input, are worked out in the
 * loop, while those shared by the whole inventory are compared with constants. A second test fills
 * a list of its own and looks at the ids of the Saberin enclosure alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hwdb/INI_IOBoardFactory.h"
#include "model/Board.h"

namespace qv {
namespace {

// Every built-in generic IO board, in the order in which they are added.
struct Expected {
    const char* enclosure;  // without "ZoCoreRootNode_"
    // Unique within one enclosure but not across the table: 0xf002 stands under Torvane,
    // Torvane128, 4WR and others.
    std::uint32_t id;
    char direction;  // Input, Output, Both
    // Boards of the same enclosure and size that differ in their path count are separate rows with
    // their own ids, such as the 4WR outputs 0xf001 with 1 path and 0xf009 with 8.
    int paths;
    // Not a key: the 16W rows 0xf002 and 0xf008 share Torvane_QJ-GenericInput1 and differ in their
    // inputs, 16 against 15.
    const char* boardNumber;
    const char* description;
    // Zero on output boards, just as outputs is zero on input boards. The test derives the
    // expected connectors per input and per output from these two counts.
    int inputs;
    int outputs;
    // Gives the length of a signal type list and also selects its expected last entry, so a list
    // of a new length needs a new case in the test.
    std::size_t signalTypes;  // 21 (list A), 26 (B) or 27 (C)
    const char* pld;
};

// Row i must describe the i-th board added, so a new board belongs at the matching position and
// not simply at the end. The ids do not rise with the rows: each Saberin group of eleven boards
// starts with the 20x20 one, whose id is the eighth of its group, as 0xf008 before 0xf001 to
// 0xf007. The last group jumps from 0xf029 to 0xf030.
const Expected kInventory[] = {
    {"Torvane", 0xf002, 'I', 1, "Torvane-GenericInput", "unspecified", 16, 0, 21, "123"},
    {"Torvane128", 0xf002, 'I', 1, "Torvane-GenericInput", "unspecified", 16, 0, 21, "123"},
    {"Torvane", 0xf001, 'O', 1, "Torvane-GenericOutput", "xxxxxxxxx", 0, 16, 21, "unspecified"},
    {"Torvane128", 0xf001, 'O', 1, "Torvane-GenericOutput", "xxxxxxxxx", 0, 16, 21, "unspecified"},
    {"4WR", 0xf001, 'O', 1, "Quillet-GenericOutput1", "12341234", 0, 4, 21, "unspecified"},
    {"4WR", 0xf003, 'O', 2, "Quillet-GenericOutput2", "12341234", 0, 4, 21, "unspecified"},
    {"4WR", 0xf005, 'O', 3, "Quillet-GenericOutput3", "12341234", 0, 4, 21, "unspecified"},
    {"4WR", 0xf007, 'O', 4, "Quillet-GenericOutput4", "12341234", 0, 4, 21, "unspecified"},
    {"4WR", 0xf009, 'O', 8, "Quillet-GenericOutput8", "12341234", 0, 4, 21, "unspecified"},
    {"4WR", 0xf002, 'I', 1, "Quillet-GenericInput1", "1234567", 4, 0, 21, "unspecified"},
    {"4WR", 0xf004, 'I', 2, "Quillet-GenericInput2", "1234567", 4, 0, 21, "unspecified"},
    {"4WR", 0xf006, 'I', 3, "Quillet-GenericInput3", "1234567", 4, 0, 21, "unspecified"},
    {"4WR", 0xf008, 'I', 4, "Quillet-GenericInput4", "1234567", 4, 0, 21, "unspecified"},
    {"4WR", 0xf00a, 'I', 8, "Quillet-GenericInput8", "1234567", 4, 0, 21, "unspecified"},
    {"4WTRa", 0xf001, 'O', 1, "4WTRa-GenericOutput1", "12341234", 0, 4, 21, "unspecified"},
    {"4WTRa", 0xf003, 'O', 2, "4WTRa-GenericOutput2", "12341234", 0, 4, 21, "unspecified"},
    {"4WTRa", 0xf005, 'O', 3, "4WTRa-GenericOutput3", "12341234", 0, 4, 21, "unspecified"},
    {"4WTRa", 0xf007, 'O', 4, "4WTRa-GenericOutput4", "12341234", 0, 4, 21, "unspecified"},
    {"4WTRa", 0xf002, 'I', 1, "4WTRa-GenericInput1", "1234567", 4, 0, 21, "unspecified"},
    {"4WTRa", 0xf004, 'I', 2, "4WTRa-GenericInput2", "1234567", 4, 0, 21, "unspecified"},
    {"4WTRa", 0xf006, 'I', 3, "4WTRa-GenericInput3", "1234567", 4, 0, 21, "unspecified"},
    {"4WTRa", 0xf008, 'I', 4, "4WTRa-GenericInput4", "1234567", 4, 0, 21, "unspecified"},
    {"8WMBa", 0xf001, 'O', 1, "8W-3000-GenericOutput", "12341234", 0, 8, 21, "unspecified"},
    {"8WMBa", 0xf002, 'I', 1, "8W-3000-GenericInput", "1234567", 8, 0, 21, "unspecified"},
    {"Halvex12x8", 0xf001, 'B', 1, "Halvex12x8-Generic", "1234567", 12, 8, 21, "unspecified"},
    {"Halvex12x8CPU32", 0xf001, 'B', 1, "Halvex12x8-CPU32-Generic", "1234567", 12, 8, 21,
     "unspecified"},
    {"Halvex12x4CPU32", 0xf001, 'B', 1, "Halvex12x4-CPU32-Generic", "1234567", 12, 4, 21,
     "unspecified"},
    {"Halvex8x8", 0xf001, 'B', 1, "Halvex8x8-Generic", "1234567", 8, 8, 21, "unspecified"},
    {"Halvex8x8CPU32", 0xf001, 'B', 1, "Halvex8x8-CPU32-Generic", "1234567", 8, 8, 21,
     "unspecified"},
    {"Halvex8x4", 0xf001, 'B', 1, "Halvex8x4-Generic", "1234567", 8, 4, 21, "unspecified"},
    {"Halvex8x4CPU32", 0xf001, 'B', 1, "Halvex8x4-CPU32-Generic", "1234567", 8, 4, 21,
     "unspecified"},
    {"Saberin", 0xf008, 'B', 1, "Saberin-Generic1 20x20", "1234567", 20, 20, 21, "unspecified"},
    {"Saberin", 0xf001, 'B', 1, "Saberin-Generic1 4x2", "1234567", 4, 2, 21, "unspecified"},
    {"Saberin", 0xf002, 'B', 1, "Saberin-Generic1 36x4", "1234567", 36, 4, 21, "unspecified"},
    {"Saberin", 0xf003, 'B', 1, "Saberin-Generic1 24x4", "1234567", 24, 4, 21, "unspecified"},
    {"Saberin", 0xf004, 'B', 1, "Saberin-Generic1 20x4", "1234567", 20, 4, 21, "unspecified"},
    {"Saberin", 0xf005, 'B', 1, "Saberin-Generic1 8x4", "1234567", 8, 4, 21, "unspecified"},
    {"Saberin", 0xf006, 'B', 1, "Saberin-Generic1 4x4", "1234567", 4, 4, 21, "unspecified"},
    {"Saberin", 0xf007, 'B', 1, "Saberin-Generic1 8x8", "1234567", 8, 8, 21, "unspecified"},
    {"Saberin", 0xf009, 'B', 1, "Saberin-Generic1 24x16", "1234567", 24, 16, 21, "unspecified"},
    {"Saberin", 0xf00a, 'B', 1, "Saberin-Generic1 16x16", "1234567", 16, 16, 21, "unspecified"},
    {"Saberin", 0xf00b, 'B', 1, "Saberin-Generic1 16x24", "1234567", 16, 24, 21, "unspecified"},
    {"Saberin", 0xf013, 'B', 2, "Saberin-Generic2 20x20", "1234567", 20, 20, 21, "unspecified"},
    {"Saberin", 0xf00c, 'B', 2, "Saberin-Generic2 4x2", "1234567", 4, 2, 21, "unspecified"},
    {"Saberin", 0xf00d, 'B', 2, "Saberin-Generic2 36x4", "1234567", 36, 4, 21, "unspecified"},
    {"Saberin", 0xf00e, 'B', 2, "Saberin-Generic2 24x4", "1234567", 24, 4, 21, "unspecified"},
    {"Saberin", 0xf00f, 'B', 2, "Saberin-Generic2 20x4", "1234567", 20, 4, 21, "unspecified"},
    {"Saberin", 0xf010, 'B', 2, "Saberin-Generic2 8x4", "1234567", 8, 4, 21, "unspecified"},
    {"Saberin", 0xf011, 'B', 2, "Saberin-Generic2 4x4", "1234567", 4, 4, 21, "unspecified"},
    {"Saberin", 0xf012, 'B', 2, "Saberin-Generic2 8x8", "1234567", 8, 8, 21, "unspecified"},
    {"Saberin", 0xf014, 'B', 2, "Saberin-Generic2 24x16", "1234567", 24, 16, 21, "unspecified"},
    {"Saberin", 0xf015, 'B', 2, "Saberin-Generic2 16x16", "1234567", 16, 16, 21, "unspecified"},
    {"Saberin", 0xf016, 'B', 2, "Saberin-Generic2 16x24", "1234567", 16, 24, 21, "unspecified"},
    {"Saberin", 0xf01e, 'B', 3, "Saberin-Generic3 20x20", "1234567", 20, 20, 21, "unspecified"},
    {"Saberin", 0xf017, 'B', 3, "Saberin-Generic3 4x2", "1234567", 4, 2, 21, "unspecified"},
    {"Saberin", 0xf018, 'B', 3, "Saberin-Generic3 36x4", "1234567", 36, 4, 21, "unspecified"},
    {"Saberin", 0xf019, 'B', 3, "Saberin-Generic3 24x4", "1234567", 24, 4, 21, "unspecified"},
    {"Saberin", 0xf01a, 'B', 3, "Saberin-Generic3 20x4", "1234567", 20, 4, 21, "unspecified"},
    {"Saberin", 0xf01b, 'B', 3, "Saberin-Generic3 8x4", "1234567", 8, 4, 21, "unspecified"},
    {"Saberin", 0xf01c, 'B', 3, "Saberin-Generic3 4x4", "1234567", 4, 4, 21, "unspecified"},
    {"Saberin", 0xf01d, 'B', 3, "Saberin-Generic3 8x8", "1234567", 8, 8, 21, "unspecified"},
    {"Saberin", 0xf01f, 'B', 3, "Saberin-Generic3 24x16", "1234567", 24, 16, 21, "unspecified"},
    {"Saberin", 0xf020, 'B', 3, "Saberin-Generic3 16x16", "1234567", 16, 16, 21, "unspecified"},
    {"Saberin", 0xf021, 'B', 3, "Saberin-Generic3 16x24", "1234567", 16, 24, 21, "unspecified"},
    {"Saberin", 0xf029, 'B', 4, "Saberin-Generic4 20x20", "1234567", 20, 20, 21, "unspecified"},
    {"Saberin", 0xf022, 'B', 4, "Saberin-Generic4 4x2", "1234567", 4, 2, 21, "unspecified"},
    {"Saberin", 0xf023, 'B', 4, "Saberin-Generic4 36x4", "1234567", 36, 4, 21, "unspecified"},
    {"Saberin", 0xf024, 'B', 4, "Saberin-Generic4 24x4", "1234567", 24, 4, 21, "unspecified"},
    {"Saberin", 0xf025, 'B', 4, "Saberin-Generic4 20x4", "1234567", 20, 4, 21, "unspecified"},
    {"Saberin", 0xf026, 'B', 4, "Saberin-Generic4 8x4", "1234567", 8, 4, 21, "unspecified"},
    {"Saberin", 0xf027, 'B', 4, "Saberin-Generic4 4x4", "1234567", 4, 4, 21, "unspecified"},
    {"Saberin", 0xf028, 'B', 4, "Saberin-Generic4 8x8", "1234567", 8, 8, 21, "unspecified"},
    {"Saberin", 0xf030, 'B', 4, "Saberin-Generic4 24x16", "1234567", 24, 16, 21, "unspecified"},
    {"Saberin", 0xf031, 'B', 4, "Saberin-Generic4 16x16", "1234567", 16, 16, 21, "unspecified"},
    {"Saberin", 0xf032, 'B', 4, "Saberin-Generic4 16x24", "1234567", 16, 24, 21, "unspecified"},
    {"16W", 0xf002, 'I', 1, "Torvane_QJ-GenericInput1", "1234567", 16, 0, 26, "unspecified"},
    {"16W", 0xf001, 'O', 1, "Torvane_QJ-GenericOutput1", "1234567", 0, 16, 26, "unspecified"},
    {"16W", 0xf004, 'I', 4, "Torvane_QJ-GenericInput4", "1234567", 16, 0, 26, "unspecified"},
    {"16W", 0xf003, 'O', 4, "Torvane_QJ-GenericOutput4", "1234567", 0, 16, 26, "unspecified"},
    {"16W", 0xf006, 'I', 8, "Torvane_QJ-GenericInput8", "1234567", 16, 0, 26, "unspecified"},
    {"16W", 0xf005, 'O', 8, "Torvane_QJ-GenericOutput8", "1234567", 0, 16, 26, "unspecified"},
    {"16W", 0xf008, 'I', 1, "Torvane_QJ-GenericInput1", "1234567", 15, 0, 26, "unspecified"},
    {"16W", 0xf007, 'O', 1, "Torvane_QJ-GenericOutput1", "1234567", 0, 15, 26, "unspecified"},
    {"16W", 0xf00a, 'I', 4, "Torvane_QJ-GenericInput4", "1234567", 15, 0, 26, "unspecified"},
    {"16W", 0xf009, 'O', 4, "Torvane_QJ-GenericOutput4", "1234567", 0, 15, 26, "unspecified"},
    {"16W", 0xf00c, 'I', 8, "Torvane_QJ-GenericInput8", "1234567", 15, 0, 26, "unspecified"},
    {"16W", 0xf00b, 'O', 8, "Torvane_QJ-GenericOutput8", "1234567", 0, 15, 26, "unspecified"},
    {"TorvaneRTV", 0xf002, 'I', 1, "RTV-GenericInput", "1234567", 4, 0, 27, "unspecified"},
    {"TorvaneRTV", 0xf001, 'O', 1, "RTV-GenericOutput", "1234567", 0, 4, 27, "unspecified"},
};

TEST(GenericIOBoards, FullInventory) {
    // Declared before the factory because the factory fills this list through the reference given
    // to its constructor; locals are destroyed in reverse order, so the list outlives it.
    INIBoardFactory::BoardList boards;
    INI_IOBoardFactory factory(boards, "IOBoards", true);
    factory.AddGenericBoards();
    // Fatal on purpose: the loop below runs to boards.size() and would read past the end of
    // kInventory if the factory added more boards than the table has rows.
    ASSERT_EQ(boards.size(), std::size(kInventory));

    for (std::size_t i = 0; i < boards.size(); ++i) {
        const Expected& e = kInventory[i];
        // The same checks run for 89 rows, so the enclosure and board number are attached to a
        // failure to show which row it came from.
        SCOPED_TRACE(std::string(e.enclosure) + " " + e.boardNumber);
        // The list hands out pointers to a base class. The cast reaches the IOBoard accessors and
        // at the same time proves that the factory made boards of this type.
        const auto* b = dynamic_cast<const IOBoard*>(boards[i].get());
        // A null pointer would crash the checks below. The assertion leaves the test function, so
        // the rows after a wrong type are not examined.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(ZoCoreRootNodeToText(b->GetEnclosureType()),
                  std::string("ZoCoreRootNode_") + e.enclosure);
        EXPECT_EQ(b->GetBoardID(), e.id);
        // Translates the letter of the row: 'I' gives Input, 'O' gives Output, and 'B' falls
        // through to Both.
        const ConnectorDirection dir = e.direction == 'I'   ? ConnectorDirection_Input
                                       : e.direction == 'O' ? ConnectorDirection_Output
                                                            : ConnectorDirection_Both;
        EXPECT_EQ(b->GetDirection(), dir);
        // The name depends on the direction alone, so the 4WR input and the Torvane input are both
        // called GenericInput. Enclosure, id and board number tell such boards apart.
        EXPECT_EQ(b->GetName(), e.direction == 'I'   ? "GenericInput"
                                : e.direction == 'O' ? "GenericOutput"
                                                     : "GenericBidi");
        EXPECT_EQ(b->GetSignalPathCount(), e.paths);
        EXPECT_EQ(b->GetBoardNumber(), e.boardNumber);
        EXPECT_EQ(b->GetDescription(), e.description);
        EXPECT_EQ(b->GetInputCount(), e.inputs);
        // One connector for each input when there are inputs, otherwise 0. The Halvex12x8 row
        // expects 1 here and 1 for its outputs, while a Torvane output board expects 0 here and 1
        // there.
        EXPECT_EQ(b->GetConnectorsPerInput(), e.inputs > 0 ? 1 : 0);
        EXPECT_EQ(b->GetOutputCount(), e.outputs);
        EXPECT_EQ(b->GetConnectorsPerOutput(), e.outputs > 0 ? 1 : 0);
        EXPECT_EQ(b->GetPLDCode(), e.pld);
        // From here to IsGeneric the values are the same for the whole inventory, which is why
        // they have no column in the table.
        EXPECT_EQ(b->GetAssemblyNumber(), 1234);
        EXPECT_EQ(b->GetAssemblyRevision(), "A0");
        EXPECT_EQ(b->GetConnectorType(), ConnectorType_BNC);
        EXPECT_FALSE(b->GetRecordFlag());
        EXPECT_TRUE(b->IsGeneric());

        // P + 1 lists: list 0 empty, every other one the whole signal type list.
        const PathSignalTypes& lists = b->GetPathSignalTypes();
        // Must hold before lists[0] is read. For the 4WR board with 8 paths it asks for 9 lists,
        // the signal path number being the index.
        ASSERT_EQ(lists.size(), static_cast<std::size_t>(e.paths) + 1);
        EXPECT_TRUE(lists[0].empty());
        for (std::size_t p = 1; p < lists.size(); ++p) {
            // Fatal because front() and back() are undefined on an empty list.
            ASSERT_EQ(lists[p].size(), e.signalTypes);
            EXPECT_EQ(lists[p].front(), ConnectorSignalType_Unspecified);
            // Length, first and last entry stand for the whole list; the entries between are not
            // compared here. A 16W row has 26 types and must end with HDMI, a TorvaneRTV row has
            // 27 and must end with DigitalAV.
            EXPECT_EQ(lists[p].back(), e.signalTypes == 21   ? ConnectorSignalType_422_Y
                                       : e.signalTypes == 26 ? ConnectorSignalType_HDMI
                                                             : ConnectorSignalType_DigitalAV);
        }
    }
}

// Pins the gap in the Saberin numbering, which must not be closed by renumbering the last three
// boards.
TEST(GenericIOBoards, SaberinSkipsTheIdsBeyond0xf029) {
    INIBoardFactory::BoardList boards;
    // The factory is a temporary that is gone after this statement; the boards stay, since the
    // list belongs to the test.
    INI_IOBoardFactory(boards, "IOBoards", true).AddGenericBoards();
    // A set drops duplicates, so its size counts distinct ids and a repeated id would make the
    // total fall short.
    std::set<std::uint32_t> saberin;
    for (const auto& b : boards) {
        if (b->GetEnclosureType() == ZoCoreRootNode_Saberin) saberin.insert(b->GetBoardID());
    }
    // 0xf001 to 0xf029 are 41 ids, and 0xf030 to 0xf032 add 3, which makes 44.
    EXPECT_EQ(saberin.size(), 44u);
    EXPECT_TRUE(saberin.count(0xf030));
    // The first id of the gap. Counting on in hexadecimal from 0xf029 would give 0xf02a, but the
    // next board has 0xf030.
    EXPECT_FALSE(saberin.count(0xf02a));
}

}  // namespace
}  // namespace qv
