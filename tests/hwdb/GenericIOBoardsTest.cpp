/*
 * Checks the text records behind the generic IO boards, as GenericIOBoardRecords returns them: a
 * section, a board id and a record string of fields separated by bars. One test compares a
 * complete record, one counts the records of each section and looks for repeated ids, and one pins
 * the order at both ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "hwdb/GenericIOBoards.h"

namespace qv {
namespace {

TEST(GenericIOBoardRecords, TorvaneInputRecordInFull) {
    const auto& records = GenericIOBoardRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].section, "ZoCoreRootNode_Torvane");
    EXPECT_EQ(records[0].boardId, "0xf002");
    // The 21 announces the number of type names that follow. After them come the path count 1, a y
    // for each type, then 16 inputs with 1 connector each, 0 outputs with 0 connectors, 123 and
    // BNC.
    EXPECT_EQ(records[0].record,
              "f|GenericInput|IOBoard|1234|Torvane-GenericInput|unspecified|A0|Input|21|"
              "Unspecified|Audio|Video|Sync|WideBand|UltraWide|SerialDigital|SerialDigitalAudio|"
              "SD_SerialDigitalVideo|HD_SerialDigitalVideo|Firewire|SVideo|OpticalDigital|"
              "OpticalVideo|OpticalAudio|USB|DVI|HVSync|Stereo|422_X|422_Y|1|"
              "y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|y|16|1|0|0|123|BNC|");
}

TEST(GenericIOBoardRecords, CountsPerEnclosureAndNoRepeatedIds) {
    const auto& records = GenericIOBoardRecords();
    EXPECT_EQ(records.size(), 89u);
    std::map<std::string, int> perSection;
    // Keyed by section and id together, because ids such as 0xf001 recur in different enclosures.
    std::set<std::pair<std::string, std::string>> ids;
    for (const auto& r : records) {
        ++perSection[r.section];
        // insert() reports false in second when the pair is already there, so a repeat fails at
        // the record that causes it.
        EXPECT_TRUE(ids.insert({r.section, r.boardId}).second) << r.section << " " << r.boardId;
    }
    const std::map<std::string, int> expected = {
        {"ZoCoreRootNode_Torvane", 2},
        {"ZoCoreRootNode_Torvane128", 2},
        {"ZoCoreRootNode_4WR", 10},
        {"ZoCoreRootNode_4WTRa", 8},
        {"ZoCoreRootNode_8WMBa", 2},
        {"ZoCoreRootNode_Halvex12x8", 1},
        {"ZoCoreRootNode_Halvex12x8CPU32", 1},
        {"ZoCoreRootNode_Halvex12x4CPU32", 1},
        {"ZoCoreRootNode_Halvex8x8", 1},
        {"ZoCoreRootNode_Halvex8x8CPU32", 1},
        {"ZoCoreRootNode_Halvex8x4", 1},
        {"ZoCoreRootNode_Halvex8x4CPU32", 1},
        {"ZoCoreRootNode_Saberin", 44},
        {"ZoCoreRootNode_16W", 12},
        {"ZoCoreRootNode_TorvaneRTV", 2},
    };
    // Comparing whole maps also catches a section that is not in the expected list.
    EXPECT_EQ(perSection, expected);
}

TEST(GenericIOBoardRecords, OrderOfTheFirstGroupsAndTheLast) {
    const auto& r = GenericIOBoardRecords();
    // Torvane and Torvane128 alternate, inputs before outputs, and the 4WR outputs come next.
    const std::pair<const char*, const char*> head[] = {
        {"ZoCoreRootNode_Torvane", "0xf002"}, {"ZoCoreRootNode_Torvane128", "0xf002"},
        {"ZoCoreRootNode_Torvane", "0xf001"}, {"ZoCoreRootNode_Torvane128", "0xf001"},
        {"ZoCoreRootNode_4WR", "0xf001"},     {"ZoCoreRootNode_4WR", "0xf003"},
    };
    for (std::size_t i = 0; i < std::size(head); ++i) {
        EXPECT_EQ(r[i].section, head[i].first) << i;
        EXPECT_EQ(r[i].boardId, head[i].second) << i;
    }
    EXPECT_EQ(r.back().section, "ZoCoreRootNode_TorvaneRTV");
    EXPECT_EQ(r.back().boardId, "0xf001");
}

}  // namespace
}  // namespace qv
