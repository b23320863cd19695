/*
 * Checks how I/O, center and CPU boards are compared, identified and reported. The tests start
 * from a set of parameters, change a few fields in a copy and build boards from the result.
 * Compare gives a percentage and a single grade, and expected scores are written as earned * 100 /
 * possible so that the division rounds down as integers do. Signal paths are numbered by their
 * position in a list of types, and an empty entry means that there is no such path. Accept passes
 * a board's record to a reporter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Board.h"
#include "model/Reporter.h"

namespace qv {
namespace {

// The starting point for the I/O board tests. Compared with an equal board it is worth 114 points,
// and the expected scores below count down from there.
IOBoardParameters AudioInputBoard() {
    IOBoardParameters p;
    p.abbreviation = "AIN";
    p.mrpNumber = 100;
    p.boardNumber = "B-1";
    p.description = "Audio in";
    p.revision = "A0";
    p.boardId = 0x20;
    p.pldCode.assign(1, 'P');
    p.enclosureType = ZoCoreRootNode_Torvane;
    p.direction = ConnectorDirection_Input;
    // The index is the path number. Entry 0 is empty, so this board has one path, number 1, which
    // carries audio.
    p.pathSignalTypes = {{}, {ConnectorSignalType_Audio}};
    p.signalPathCount = 1;
    p.inputs = 16;
    p.connectorsPerInput = 1;
    return p;
}

// p is taken by value, so the edit changes a copy and calls can be nested where a board is built.
IOBoardParameters With(IOBoardParameters p, const std::function<void(IOBoardParameters&)>& edit) {
    edit(p);
    return p;
}

struct Result {
    int score;
    CompareFlags flags;
};

// Errors and flags start empty on each call, so the result belongs to this comparison alone. The
// check on errors holds for all callers: boards show differences through score and grade, not
// through error entries.
Result CompareBoards(const Board& a, const ConfigNode& b) {
    ExceptionAccumulator errors;
    CompareFlags flags;
    const int score = a.Compare(b, errors, flags);
    EXPECT_TRUE(errors.IsEmpty());
    return {score, flags};
}

// Exactly one bit is set, so a comparison that left Identical standing beside a worse grade would
// fail against it.
CompareFlags Grade(CompareGrade g) { return CompareFlags().set(g); }

TEST(IOBoardCompare, ScoresAndGrades) {
    const IOBoard base(AudioInputBoard());
    struct Case {
        const char* what;
        IOBoardParameters other;
        int score;
        CompareGrade grade;
    };
    // last is captured by value because the inner lambda is used after this call has returned.
    auto fourPaths = [](ConnectorSignalType last) {
        return [last](IOBoardParameters& p) {
            // The base has one path, so the number of paths differs. Four unspecified paths give
            // 50 and Virtual; a real type on the last one keeps the 50 but makes the grade
            // Incompatible.
            p.signalPathCount = 4;
            p.pathSignalTypes = {{},
                                 {ConnectorSignalType_Unspecified},
                                 {ConnectorSignalType_Unspecified},
                                 {ConnectorSignalType_Unspecified},
                                 {last}};
        };
    };
    // Points lost out of 114: id 10, name 10, inputs 5. On the common path a foreign type costs 9,
    // an unspecified one 6, and a list that also allows the base's type 3; the last two leave the
    // grade at Identical, which can therefore stand beside a score below 100. For other id and
    // inputs, 114 - 10 - 5 = 99, and 9900 / 114 is cut to 86.
    const Case cases[] = {
        {"identical", AudioInputBoard(), 100, CompareGrade_Identical},
        {"other id", With(AudioInputBoard(), [](auto& p) { p.boardId = 0x21; }),
         (114 - 10) * 100 / 114, CompareGrade_Fundamental},
        {"other name", With(AudioInputBoard(), [](auto& p) { p.abbreviation.assign(1, 'X'); }),
         104 * 100 / 114, CompareGrade_Functional},
        {"other inputs", With(AudioInputBoard(), [](auto& p) { p.inputs = 8; }), 109 * 100 / 114,
         CompareGrade_Incompatible},
        // The last failing check decides the grade.
        {"other id and inputs",
         With(AudioInputBoard(), [](auto& p) { p.boardId = 1, p.inputs = 8; }), 99 * 100 / 114,
         CompareGrade_Incompatible},
        {"other type on the path",
         With(AudioInputBoard(),
              [](auto& p) { p.pathSignalTypes[1] = {ConnectorSignalType_Video}; }),
         105 * 100 / 114, CompareGrade_Incompatible},
        {"other type the path also allows",
         With(AudioInputBoard(),
              [](auto& p) {
                  p.pathSignalTypes[1] = {ConnectorSignalType_Video, ConnectorSignalType_Audio};
              }),
         111 * 100 / 114, CompareGrade_Identical},
        {"unspecified on the other's path",
         With(AudioInputBoard(),
              [](auto& p) { p.pathSignalTypes[1] = {ConnectorSignalType_Unspecified}; }),
         108 * 100 / 114, CompareGrade_Identical},
        {"other path number",
         With(AudioInputBoard(),
              [](auto& p) {
                  // The audio path is now number 2, so the boards have no path in common. The 9
                  // points for a common path leave the total, 114 - 9 = 105, and 5 more are lost
                  // within it: 10000 / 105 is cut to 95.
                  p.pathSignalTypes = {{}, {}, {ConnectorSignalType_Audio}};
              }),
         100 * 100 / 105, CompareGrade_Identical},
        {"four unspecified paths",
         With(AudioInputBoard(), fourPaths(ConnectorSignalType_Unspecified)), 50,
         CompareGrade_Virtual},
        {"four paths, one real", With(AudioInputBoard(), fourPaths(ConnectorSignalType_Video)), 50,
         CompareGrade_Incompatible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IOBoard other(c.other);
        const Result r = CompareBoards(base, other);
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.flags, Grade(c.grade));
    }
}

// The four-path case turned round: the board with four unspecified paths now does the comparing,
// and the grade is Incompatible instead of Virtual. The result depends on which board is asked.
TEST(IOBoardCompare, FewerPathsOnTheOtherSideIsIncompatible) {
    const IOBoard four(With(AudioInputBoard(), [](auto& p) {
        p.signalPathCount = 4;
        p.pathSignalTypes = {{}, {ConnectorSignalType_Unspecified}};
    }));
    const Result r = CompareBoards(four, IOBoard(AudioInputBoard()));
    EXPECT_EQ(r.flags, Grade(CompareGrade_Incompatible));
}

TEST(BoardCompare, OtherKindIsIncompatible) {
    const IOBoard io(AudioInputBoard());
    CPUBoardParameters cpu;
    // The same id as the I/O board, so a matching id can't rescue boards of different kinds.
    cpu.boardId = 0x20;
    const CPUBoard other(cpu);
    const Result r = CompareBoards(io, other);
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.flags, Grade(CompareGrade_Incompatible));
    EXPECT_EQ(CompareBoards(other, io).flags, Grade(CompareGrade_Incompatible));
}

// Equal CPU boards earn 35 points. Another type loses 10 of them, and 2500 / 35 is cut to 71.
TEST(CPUBoardCompare, TypeCountsTen) {
    CPUBoardParameters p;
    p.abbreviation = "CPU";
    p.boardNumber = "C-1";
    p.boardId = 7;
    p.cpuBoardType = CPUBoardType_CPU;
    const CPUBoard a(p);
    EXPECT_EQ(CompareBoards(a, CPUBoard(p)).score, 100);
    p.cpuBoardType = CPUBoardType_TAP;
    const Result r = CompareBoards(a, CPUBoard(p));
    EXPECT_EQ(r.score, 25 * 100 / 35);
    EXPECT_EQ(r.flags, Grade(CompareGrade_Incompatible));
}

// The starting point for the center board tests: a 32 by 32 matrix with one video path, worth 84
// points against an equal board.
CenterBoardParameters Center() {
    CenterBoardParameters p;
    p.abbreviation = "CTR";
    p.boardNumber = "M-1";
    p.boardId = 0x40;
    p.pathSignalTypes = {{}, {ConnectorSignalType_Video}};
    p.signalPathCount = 1;
    p.matrixInputs = 32;
    p.matrixOutputs = 32;
    return p;
}

TEST(CenterBoardCompare, ScoresAndGrades) {
    const CenterBoard base(Center());
    // 10 + 10 + 5 + 5 + 5 + 5 + 5 + 25, then 5 + 9 for the one common path.
    EXPECT_EQ(CompareBoards(base, CenterBoard(Center())).score, 100);
    EXPECT_EQ(CompareBoards(base, CenterBoard(Center())).flags, Grade(CompareGrade_Identical));

    CenterBoardParameters smaller = Center();
    // Fewer matrix inputs cost 5 points, and 7900 / 84 is cut to 94.
    smaller.matrixInputs = 16;
    Result r = CompareBoards(base, CenterBoard(smaller));
    EXPECT_EQ(r.score, 79 * 100 / 84);
    EXPECT_EQ(r.flags, Grade(CompareGrade_Incompatible));

    CenterBoardParameters twoPaths = Center();
    // When the numbers of paths differ, the 14 points for paths leave the total, 84 - 14 = 70, and
    // 25 of the rest are lost: 4500 / 70 is cut to 64.
    twoPaths.signalPathCount = 2;
    twoPaths.pathSignalTypes = {{}, {ConnectorSignalType_Video}, {ConnectorSignalType_Audio}};
    r = CompareBoards(base, CenterBoard(twoPaths));
    EXPECT_EQ(r.score, 45 * 100 / 70);
    EXPECT_EQ(r.flags, Grade(CompareGrade_Incompatible));

    CenterBoardParameters unspecified = Center();
    // An unspecified path costs 6 points, as on an I/O board, and doesn't lower the grade: 7800 /
    // 84 is cut to 92.
    unspecified.pathSignalTypes = {{}, {ConnectorSignalType_Unspecified}};
    r = CompareBoards(base, CenterBoard(unspecified));
    EXPECT_EQ(r.score, 78 * 100 / 84);
    EXPECT_EQ(r.flags, Grade(CompareGrade_Identical));
}

// Path numbers may have gaps: this board's one path is number 3, with empty entries before it.
TEST(Board, PathSignalTypes) {
    const IOBoard onlyPath3(With(AudioInputBoard(), [](auto& p) {
        p.pathSignalTypes = {{}, {}, {}, {ConnectorSignalType_HDMI, ConnectorSignalType_DVI}};
    }));
    // Path 0 stands for the first path that exists, so here it gives the same answer as path 3.
    EXPECT_EQ(onlyPath3.GetPathSignalType(0), ConnectorSignalType_HDMI);
    EXPECT_EQ(onlyPath3.GetPathSignalType(3), ConnectorSignalType_HDMI);
    EXPECT_EQ(onlyPath3.GetPathSignalType(1), kNoSignalType);
    EXPECT_TRUE(onlyPath3.SupportsSignalType(ConnectorSignalType_DVI, 0));
    EXPECT_FALSE(onlyPath3.SupportsSignalType(ConnectorSignalType_DVI, 2));
    // The table has entries 0 to 3. An empty entry inside it gives kNoSignalType, but a number
    // outside it, such as 4 or -1, throws.
    EXPECT_THROW(onlyPath3.GetPathSignalType(4), QvCodingError);
    EXPECT_THROW(onlyPath3.SupportsSignalType(ConnectorSignalType_DVI, -1), QvCodingError);
    std::set<int> paths;
    onlyPath3.GetSignalPaths(paths);
    EXPECT_EQ(paths, (std::set<int>{3}));
    const SignalPathTable& table = onlyPath3.GetSignalPathTable();
    EXPECT_EQ(table.FirstSignalPath(), 3);
    // IsSignalPath answers false for numbers outside the table instead of throwing. It is also
    // false for 0, which is a way to ask for the first path and not a path itself.
    for (const int path : {-1, 0, 1, 4}) EXPECT_FALSE(table.IsSignalPath(path)) << path;
    EXPECT_TRUE(table.IsSignalPath(3));
    // A table with empty entries alone has no first path, which is reported as -1.
    EXPECT_EQ(SignalPathTable({{}, {}}).FirstSignalPath(), -1);

    CPUBoardParameters cpu;
    // A CPU board answers a path number with no type and doesn't throw, even with no paths set up.
    EXPECT_EQ(CPUBoard(cpu).GetPathSignalType(5), kNoSignalType);
}

// "Generic" in the board number is not enough. An I/O board also needs an unspecified type on its
// path and must not be a default board; a CPU board needs the type Other.
TEST(Board, IsGeneric) {
    auto generic = [](auto& p) {
        p.boardNumber = "X-GenericInput";
        p.pathSignalTypes = {{}, {ConnectorSignalType_Unspecified, ConnectorSignalType_Audio}};
    };
    EXPECT_TRUE(IOBoard(With(AudioInputBoard(), generic)).IsGeneric());
    EXPECT_FALSE(IOBoard(With(AudioInputBoard(), [&](auto& p) {
                     generic(p);
                     p.defaultBoard = true;
                 })).IsGeneric());
    EXPECT_FALSE(IOBoard(With(AudioInputBoard(), [&](auto& p) {
                     generic(p);
                     // The number still says generic, but the path now has a fixed type, and that
                     // alone makes the answer false.
                     p.pathSignalTypes[1] = {ConnectorSignalType_Audio};
                 })).IsGeneric());

    CPUBoardParameters cpu;
    cpu.boardNumber = "Generic CPU";
    cpu.cpuBoardType = CPUBoardType_Other;
    EXPECT_TRUE(CPUBoard(cpu).IsGeneric());
    cpu.cpuBoardType = CPUBoardType_CPU;
    EXPECT_FALSE(CPUBoard(cpu).IsGeneric());
}

// The abbreviation is not part of a board's definition, but the enclosure type is. Compare does
// take points for another abbreviation, so boards with the same definition can still score below
// 100.
TEST(Board, IdentityAndClone) {
    const IOBoard a(AudioInputBoard());
    const IOBoard b(With(AudioInputBoard(), [](auto& p) { p.abbreviation = "other"; }));
    const IOBoard c(With(AudioInputBoard(), [](auto& p) { p.enclosureType = ZoCoreRootNode_16W; }));
    EXPECT_TRUE(a.IsSameDefinition(b));
    EXPECT_FALSE(a.IsSameDefinition(c));
    // Clone on a board gives null, so code that clones nodes in general has to check the result.
    EXPECT_EQ(a.Clone(), nullptr);
    EXPECT_TRUE(a.AssertValid());
    EXPECT_EQ(a.GetNodeType(), ConfigNodeType_IOBoard);
    EXPECT_EQ(CenterBoard(Center()).GetNodeType(), ConfigNodeType_CenterBoard);
    EXPECT_EQ(CPUBoard(CPUBoardParameters()).GetNodeType(), ConfigNodeType_CPUBoard);
}

// Keeps a copy of the latest record of each kind. Pointers in a record, such as connectorTypes,
// are copied as pointers, so the board has to live for as long as they are read.
class RecordingReporter : public Reporter {
public:
    void ReportIOBoard(IOBoardReport& r) override { io = r; }
    void ReportCenterBoard(CenterBoardReport& r) override { center = r; }
    void ReportCPUBoard(CPUBoardReport& r) override { cpu = r; }
    IOBoardReport io;
    CenterBoardReport center;
    CPUBoardReport cpu;
};

TEST(Board, Reports) {
    RecordingReporter reporter;
    // One entry for each connector: 16 inputs with one connector each. All of them are RCA, yet
    // the record gives the type as Mixed, so the actual types have to be read from the list.
    std::vector<ConnectorType> mixed(16, ConnectorType_RCA);
    IOBoard io(AudioInputBoard(), mixed);
    io.Accept(reporter);
    EXPECT_EQ(reporter.io.abbreviation, "AIN");
    EXPECT_EQ(reporter.io.mrpNumber, 100);
    EXPECT_EQ(reporter.io.boardNumber, "B-1");
    EXPECT_EQ(reporter.io.boardId, 0x20);
    EXPECT_EQ(reporter.io.enclosureType, ZoCoreRootNode_Torvane);
    EXPECT_EQ(reporter.io.nodeId, io.GetId());
    EXPECT_EQ(reporter.io.nodeType, ConfigNodeType_IOBoard);
    EXPECT_EQ(reporter.io.connectorType, ConnectorType_Mixed);
    ASSERT_NE(reporter.io.connectorTypes, nullptr);
    EXPECT_EQ(*reporter.io.connectorTypes, mixed);
    // The addresses are compared: the record points at the board's own table and not at a copy.
    EXPECT_EQ(reporter.io.pathSignalTypes, &io.GetPathSignalTypes());
    EXPECT_EQ(reporter.io.signalPaths, (std::set<std::int32_t>{1}));
    EXPECT_EQ(reporter.io.inputs, 16);

    // One reporter can serve all three boards because each kind is stored in its own member.
    CenterBoard center(Center());
    center.Accept(reporter);
    EXPECT_EQ(reporter.center.matrixInputSize, 32);
    EXPECT_EQ(reporter.center.nodeType, ConfigNodeType_CenterBoard);
    EXPECT_EQ(reporter.center.signalPaths, (std::set<std::int32_t>{1}));

    CPUBoardParameters p;
    p.cpuBoardType = CPUBoardType_Bridge;
    CPUBoard cpu(p);
    cpu.Accept(reporter);
    EXPECT_EQ(reporter.cpu.cpuBoardType, CPUBoardType_Bridge);
    EXPECT_EQ(reporter.cpu.nodeType, ConfigNodeType_CPUBoard);
}

}  // namespace
}  // namespace qv
