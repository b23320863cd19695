/*
 * Runs BoardFilter over a fixed list of five boards: three IO boards, one centre board and one CPU
 * board. The Filter calls put matching boards into a list owned by the caller, in input order,
 * while the Find calls return one board or nullptr. Helpers build the boards from an id, so that
 * each property value points to a known board. The tests compare pointers, so a result must be the
 * very object from the input list, not an equal copy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/BoardFilter.h"
#include "model/Board.h"

namespace qv {
namespace {

using Types = std::vector<ConnectorSignalType>;

// Derives the names and numbers from the id, so a filter on one of them can match just one IO
// board. Board 2, for instance, has description "Board 2", revision "A2" and assembly number
// 400002.
IOBoardParameters IOBoardOf(std::uint32_t id, PathSignalTypes paths) {
    IOBoardParameters p;
    p.abbreviation = "IO-" + std::to_string(id);
    p.boardId = id;
    p.boardNumber = "BN-" + std::to_string(id);
    p.description = "Board " + std::to_string(id);
    p.revision = "A" + std::to_string(id);
    p.pldCode = "PLD" + std::to_string(id);
    p.mrpNumber = static_cast<std::int32_t>(400000 + id);
    p.enclosureType = ZoCoreRootNode_Torvane;
    p.pathSignalTypes = std::move(paths);
    // Entry 0 of the path list is an empty placeholder and real paths start at index 1, so the
    // count is one less than the size: three entries mean two paths. The size is read from p
    // because paths has already been moved from. An empty list would give -1, so callers pass at
    // least the placeholder.
    p.signalPathCount = static_cast<std::int32_t>(p.pathSignalTypes.size()) - 1;
    p.inputs = 16;
    p.connectorsPerInput = 1;
    return p;
}

// Follows the same path layout as the IO boards, with an empty entry 0. Description, board number,
// revision and PLD code are left at their defaults, so the filters on those values should not pick
// this board.
CenterBoardParameters CenterBoardOf(std::uint32_t id, PathSignalTypes paths) {
    CenterBoardParameters p;
    p.abbreviation = "XPT-" + std::to_string(id);
    p.boardId = id;
    p.enclosureType = ZoCoreRootNode_Torvane;
    p.pathSignalTypes = std::move(paths);
    p.signalPathCount = static_cast<std::int32_t>(p.pathSignalTypes.size()) - 1;
    p.matrixInputs = 16;
    p.matrixOutputs = 16;
    return p;
}

// Sets no signal paths, which is why the path filters treat CPU boards as a special case.
CPUBoardParameters CPUBoardOf(std::uint32_t id) {
    CPUBoardParameters p;
    p.abbreviation = "CPU-" + std::to_string(id);
    p.boardId = id;
    p.enclosureType = ZoCoreRootNode_Torvane;
    return p;
}

// The three IO boards of the signal-type cases, a centre board and a CPU
// board.
class BoardFilterTest : public ::testing::Test {
protected:
    // Stereo is on path 1 and video on path 2, so this board tells a search of all paths from a
    // search of the first path only.
    IOBoard stereoThenVideo{
        IOBoardOf(1, {{}, {ConnectorSignalType_Stereo}, {ConnectorSignalType_Video}})};
    // Both types share path 1, so either one is found whichever way the paths are searched.
    IOBoard audioVideo{IOBoardOf(2, {{}, {ConnectorSignalType_Audio, ConnectorSignalType_Video}})};
    IOBoard sync{IOBoardOf(3, {{}, {ConnectorSignalType_Sync}})};
    CenterBoard center{CenterBoardOf(4, {{}, {ConnectorSignalType_Video}})};
    CPUBoard cpu{CPUBoardOf(5)};
    // Holds the addresses of the members above, so the list is valid only as long as the fixture.
    // GoogleTest builds a new fixture for each test.
    BoardFilter::Boards all{&stereoThenVideo, &audioVideo, &sync, &center, &cpu};
    BoardFilter filter;
};

// One shared type is enough for a match. Asking for audio or video finds stereoThenVideo through
// its second path when allPaths is true, but drops it when only path 1 counts. An empty type list
// matches nothing, and a node type that no board has gives an empty result rather than an error.
TEST_F(BoardFilterTest, SignalTypes) {
    struct Case {
        const char* what;
        Types types;
        ConfigNodeType nodeType;
        bool allPaths;
        BoardFilter::Boards expected;
    };
    const Case cases[] = {
        {"audio or video, all paths",
         {ConnectorSignalType_Audio, ConnectorSignalType_Video},
         ConfigNodeType_IOBoard,
         true,
         {&stereoThenVideo, &audioVideo}},
        {"audio or video, first path",
         {ConnectorSignalType_Audio, ConnectorSignalType_Video},
         ConfigNodeType_IOBoard,
         false,
         {&audioVideo}},
        {"stereo, first path",
         {ConnectorSignalType_Stereo},
         ConfigNodeType_IOBoard,
         false,
         {&stereoThenVideo}},
        {"no types", {}, ConfigNodeType_IOBoard, true, {}},
        {"centre boards", {ConnectorSignalType_Video}, ConfigNodeType_CenterBoard, true, {&center}},
        {"another node type", {ConnectorSignalType_Video}, ConfigNodeType_Enclosure, true, {}},
    };
    for (const Case& c : cases) {
        BoardFilter::Boards out;
        filter.FilterBySignalTypes(all, c.types, out, c.nodeType, c.allPaths);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST_F(BoardFilterTest, SignalTypesAppendToTheOutputOnce) {
    // The output starts with a board that also matches. It must keep its place and not be added
    // twice, while the new match goes behind it, although it comes first in the input.
    BoardFilter::Boards out{&audioVideo};
    filter.FilterBySignalTypes(all, {ConnectorSignalType_Video}, out, ConfigNodeType_IOBoard, true);
    EXPECT_EQ(out, (BoardFilter::Boards{&audioVideo, &stereoThenVideo}));
}

// The empty list is tried as well as the full one. Since it also throws, the refusal depends on
// the requested node type and not on meeting a CPU board during the walk.
TEST_F(BoardFilterTest, SignalTypesRefuseCPUBoardsBeforeLookingAtAny) {
    for (const BoardFilter::Boards& in : {all, BoardFilter::Boards{}}) {
        BoardFilter::Boards out;
        try {
            filter.FilterBySignalTypes(in, {ConnectorSignalType_Video}, out,
                                       ConfigNodeType_CPUBoard, true);
            ADD_FAILURE() << "no error";
        } catch (QvError& e) {
            EXPECT_STREQ(e.GetText(),
                         "error: Filtering on Signal Types unsupported for CPU Boards");
            EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
            EXPECT_EQ(e.GetRating(), ErrorRating_Error);
            EXPECT_EQ(e.GetLocationCode(), 0);
        }
        // The caller's list must be untouched after the refusal.
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(BoardFilterTest, Properties) {
    using Filter = std::function<void(BoardFilter::Boards&)>;
    // Each row wraps its call in a function, because the filters take different arguments but all
    // write to one output list.
    struct Case {
        const char* what;
        Filter run;
        BoardFilter::Boards expected;
    };
    // The helpers never set the default flag, so filtering for a clear flag returns all five
    // boards and for a set flag none. CPU boards give no match by path count, even for a count of
    // 0.
    const Case cases[] = {
        {"enclosure and node type",
         [&](auto& out) {
             filter.FilterByEnclosureAndNodeType(all, out, ZoCoreRootNode_Torvane,
                                                 ConfigNodeType_IOBoard);
         },
         {&stereoThenVideo, &audioVideo, &sync}},
        {"another enclosure type",
         [&](auto& out) {
             filter.FilterByEnclosureAndNodeType(all, out, ZoCoreRootNode_Saberin,
                                                 ConfigNodeType_IOBoard);
         },
         {}},
        {"description",
         [&](auto& out) { filter.FilterByDescription(all, out, "Board 2"); },
         {&audioVideo}},
        {"description is case-sensitive",
         [&](auto& out) { filter.FilterByDescription(all, out, "board 2"); },
         {}},
        {"board number", [&](auto& out) { filter.FilterByBoardNumber(all, out, "BN-3"); }, {&sync}},
        {"assembly number",
         [&](auto& out) { filter.FilterByAssemblyNumber(all, out, 400001); },
         {&stereoThenVideo}},
        {"assembly revision",
         [&](auto& out) { filter.FilterByAssemblyRevision(all, out, "A2"); },
         {&audioVideo}},
        {"PLD code",
         [&](auto& out) { filter.FilterByPLDCode(all, out, "PLD1"); },
         {&stereoThenVideo}},
        {"default flag clear", [&](auto& out) { filter.FilterByDefaultFlag(all, out, false); },
         all},
        {"default flag set", [&](auto& out) { filter.FilterByDefaultFlag(all, out, true); }, {}},
        {"two IO paths",
         [&](auto& out) { filter.FilterBySignalPathCount(all, out, ConfigNodeType_IOBoard, 2); },
         {&stereoThenVideo}},
        {"one centre path",
         [&](auto& out) {
             filter.FilterBySignalPathCount(all, out, ConfigNodeType_CenterBoard, 1);
         },
         {&center}},
        {"path count of CPU boards",
         [&](auto& out) { filter.FilterBySignalPathCount(all, out, ConfigNodeType_CPUBoard, 0); },
         {}},
    };
    for (const Case& c : cases) {
        // A new list for each row keeps earlier matches out of the comparison.
        BoardFilter::Boards out;
        c.run(out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST_F(BoardFilterTest, FindById) {
    const BoardFilter::Boards twice{&sync, &audioVideo, &center};
    EXPECT_EQ(filter.FindById(all, 3), &sync);
    EXPECT_EQ(filter.FindById(all, 9), nullptr);
    // Id 4 belongs to the centre board, so the same id asked for as an IO board gives nullptr.
    // Every criterion passed must hold, and the enclosure checks on id 5 show the same.
    EXPECT_EQ(filter.FindByIdAndNodeType(all, 4, ConfigNodeType_CenterBoard), &center);
    EXPECT_EQ(filter.FindByIdAndNodeType(all, 4, ConfigNodeType_IOBoard), nullptr);
    EXPECT_EQ(filter.FindByIdNodeTypeAndEnclosure(all, 5, ConfigNodeType_CPUBoard,
                                                  ZoCoreRootNode_Torvane),
              &cpu);
    EXPECT_EQ(filter.FindByIdNodeTypeAndEnclosure(all, 5, ConfigNodeType_CPUBoard,
                                                  ZoCoreRootNode_Saberin),
              nullptr);
    EXPECT_EQ(filter.FindById({}, 3), nullptr);
    // Here board 2 is neither first in the list nor at the index equal to its id, so the search
    // must go by the id itself.
    EXPECT_EQ(filter.FindById(twice, 2), &audioVideo);
}

TEST_F(BoardFilterTest, Comparison) {
    ExceptionAccumulator errors;
    // The reference differs from board 2 only in its id and names.
    IOBoardParameters like =
        IOBoardOf(2, {{}, {ConnectorSignalType_Audio, ConnectorSignalType_Video}});
    // Built from the same arguments as audioVideo, so the two are equal in content but separate
    // objects. The calls below must return the board from the list, not this reference.
    const IOBoard reference(like);

    BoardFilter::Boards identical;
    // The other two IO boards differ in the values derived from their ids, so only board 2 reaches
    // the identical grade.
    filter.FilterByComparison(all, reference, CompareGrade_Identical, identical,
                              ConfigNodeType_IOBoard, errors);
    EXPECT_EQ(identical, BoardFilter::Boards{&audioVideo});
    EXPECT_EQ(filter.FindByComparison(all, reference, CompareGrade_Identical,
                                      ConfigNodeType_IOBoard, errors),
              &audioVideo);
    // Centre and CPU boards are not compared with an IO board's class.
    BoardFilter::Boards none;
    filter.FilterByComparison(all, reference, CompareGrade_Identical, none,
                              ConfigNodeType_Enclosure, errors);
    EXPECT_TRUE(none.empty());

    BoardFilter::Boards out;
    // Grade 16 is outside the accepted range and throws instead of giving an empty result.
    EXPECT_THROW(filter.FilterByComparison(all, reference, 16, out, ConfigNodeType_IOBoard, errors),
                 std::out_of_range);
    // The input is empty here, so the grade must be checked before any board is compared.
    EXPECT_THROW(filter.FindByComparison({}, reference, 16, ConfigNodeType_IOBoard, errors),
                 std::out_of_range);
}

}  // namespace
}  // namespace qv
