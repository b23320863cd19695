/*
 * Describes plug-in boards and scores how well two of them agree. Each Compare first makes sure
 * that the other node is the same kind of board, then feeds its criteria into a Score, which
 * yields a percentage and sets one grade in the flags. I/O and center boards look up their signal
 * paths in a SignalPathTable, where path 0 stands for the first path with a type. Accept copies a
 * board's data into a record and passes it to the reporter.
 */
#include "model/Board.h"

#include <algorithm>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/Reporter.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Board;

// The weighted score of a comparison: each criterion adds its weight to the
// possible total and, when it holds, to the matched total; a failing criterion
// leaves its grade, so the grade of the last failing one is reported.
class Score {
public:
    void Check(bool holds, int weight, CompareGrade failGrade) {
        possible_ += weight;
        if (holds) {
            matched_ += weight;
        } else {
            grade_ = failGrade;
        }
    }
    // Takes the two totals apart, so a caller can raise the possible score first and grant matched
    // points once it knows how well a pair fits.
    void Add(int matched, int possible) {
        matched_ += matched;
        possible_ += possible;
    }
    void SetGrade(CompareGrade grade) { grade_ = grade; }

    int Finish(CompareFlags& flags) const {
        flags.set(grade_);
        // Integer division drops the fraction: 25 of 35 gives 71. Without any criterion the result
        // is 0, which also avoids dividing by zero.
        return possible_ == 0 ? 0 : matched_ * 100 / possible_;
    }

private:
    int matched_ = 0;
    int possible_ = 0;
    CompareGrade grade_ = CompareGrade_Identical;
};

int Incompatible(CompareFlags& flags) {
    flags.set(CompareGrade_Incompatible);
    return 0;
}

// The criteria every board comparison starts with.
void CompareIdentity(const Board& a, const Board& b, Score& score) {
    // These weights sum to 25. Because they are checked first, a later failure replaces the grade
    // left here: I/O boards that differ only in board id and input count report Incompatible, not
    // Fundamental.
    score.Check(a.GetBoardID() == b.GetBoardID(), 10, CompareGrade_Fundamental);
    score.Check(a.GetName() == b.GetName(), 10, CompareGrade_Functional);
    score.Check(a.GetBoardNumber() == b.GetBoardNumber(), 5, CompareGrade_Functional);
}

// Walks the two boards' signal paths side by side, in ascending order, until
// either runs out, and scores the paths that have the same number.
template <class B>
void CompareSignalPaths(const B& a, const B& b, Score& score) {
    std::set<int> pathsA;
    std::set<int> pathsB;
    a.GetSignalPaths(pathsA);
    b.GetSignalPaths(pathsB);
    // Pairs are formed by position, not by looking a number up. Paths {1, 2, 3} against {1, 3}
    // pair 1 with 1 and 2 with 3, then stop, so the second pair scores 0 of 5.
    for (auto ia = pathsA.begin(), ib = pathsB.begin(); ia != pathsA.end() && ib != pathsB.end();
         ++ia, ++ib) {
        score.Add(0, 5);
        if (*ia != *ib) continue;
        const int path = *ia;
        // With the 5 points added above, a pair of equal numbers can reach 14: equal types earn
        // 14, a type that one side merely supports 11, an Unspecified type 8, and types that do
        // not fit 5.
        score.Add(5, 9);
        const ConnectorSignalType typeA = a.GetPathSignalType(path);
        const ConnectorSignalType typeB = b.GetPathSignalType(path);
        // Tested before equality, so two Unspecified types earn 3 points here rather than the 9 of
        // a real match.
        if (typeA == ConnectorSignalType_Unspecified || typeB == ConnectorSignalType_Unspecified) {
            score.Add(3, 0);
        } else if (typeA == typeB) {
            score.Add(9, 0);
        } else if (a.SupportsSignalType(typeB, path) || b.SupportsSignalType(typeA, path)) {
            score.Add(6, 0);
        } else {
            // Both Compare methods walk the paths as their last step, so no later criterion
            // replaces this grade.
            score.SetGrade(CompareGrade_Incompatible);
        }
    }
}

template <class B>
const B* SameKind(const Board& self, const ConfigNode& other) {
    // The node type is compared as well as the class; either mismatch gives null, which the
    // callers turn into Incompatible with a score of 0.
    if (other.GetNodeType() != self.GetNodeType()) return nullptr;
    return dynamic_cast<const B*>(&other);
}

}  // namespace

// --- SignalPathTable ---

const std::vector<ConnectorSignalType>& SignalPathTable::List(int path) const {
    // The negative test comes first because the cast would turn a negative path into a huge
    // number. A table without any list raises the error even for path 0.
    if (path < 0 || static_cast<std::size_t>(path) >= paths_.size()) {
        throw QvCodingError(QV_LOC(kFile));
    }
    // With an empty list 0 and types in list 1, path 0 answers list 1. If no path has a type, the
    // code falls through to list 0, which is then empty.
    if (path == 0) {
        const int first = FirstSignalPath();
        if (first >= 0) return paths_[static_cast<std::size_t>(first)];
    }
    return paths_[static_cast<std::size_t>(path)];
}

int SignalPathTable::FirstSignalPath() const {
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (!paths_[i].empty()) return static_cast<int>(i);
    }
    return -1;
}

ConnectorSignalType SignalPathTable::GetPathSignalType(int path) const {
    const auto& list = List(path);
    return list.empty() ? kNoSignalType : list.front();
}

bool SignalPathTable::SupportsSignalType(ConnectorSignalType type, int path) const {
    const auto& list = List(path);
    return std::find(list.begin(), list.end(), type) != list.end();
}

void SignalPathTable::GetSignalPaths(std::set<int>& paths) const {
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (IsSignalPath(static_cast<int>(i))) paths.insert(static_cast<int>(i));
    }
}

// --- Board ---

Board::Board(const BoardParameters& p, ConfigNodeType nodeType)
    : ConfigNode(p.abbreviation),
      mrpNumber_(p.mrpNumber),
      boardNumber_(p.boardNumber),
      description_(p.description),
      revision_(p.revision),
      boardId_(p.boardId),
      defaultBoard_(p.defaultBoard),
      pldCode_(p.pldCode),
      enclosureType_(p.enclosureType),
      nodeType_(nodeType) {}

bool Board::IsGeneric() const {
    // The default flag is tested first, so a default board is answered without the path lookup,
    // which raises QvCodingError on a table without lists. The text search is case-sensitive.
    return !defaultBoard_ && GetPathSignalType(0) == ConnectorSignalType_Unspecified &&
           boardNumber_.find("Generic") != std::string::npos;
}

ConnectorSignalType Board::GetPathSignalType(int /*path*/) const { return kNoSignalType; }

void Board::FillReport(BoardReport& report) const {
    report.abbreviation = GetName();
    report.mrpNumber = mrpNumber_;
    report.boardNumber = boardNumber_;
    report.description = description_;
    report.revision = revision_;
    // Only the low 16 bits of the id go into the record: 0x12345 would be reported as 0x2345.
    report.boardId = static_cast<std::uint16_t>(boardId_);
    report.enclosureType = enclosureType_;
    report.defaultBoard = defaultBoard_;
    report.pldCode = pldCode_;
    report.nodeId = GetId();
}

bool Board::IsSameDefinition(const Board& other) const {
    return boardId_ == other.boardId_ && enclosureType_ == other.enclosureType_ &&
           GetNodeType() == other.GetNodeType();
}

// --- IOBoard ---

IOBoard::IOBoard(const IOBoardParameters& p)
    : Board(p, ConfigNodeType_IOBoard),
      direction_(p.direction),
      connectorType_(p.connectorType),
      signalPathCount_(p.signalPathCount),
      paths_(p.pathSignalTypes),
      inputs_(p.inputs),
      connectorsPerInput_(p.connectorsPerInput),
      outputs_(p.outputs),
      connectorsPerOutput_(p.connectorsPerOutput) {}

IOBoard::IOBoard(const IOBoardParameters& p, std::vector<ConnectorType> connectorTypes)
    : IOBoard(p) {
    // Replaces the connector type that the delegated constructor took from the parameters, so
    // Mixed and the per-connector list are set together.
    connectorType_ = ConnectorType_Mixed;
    connectorTypes_ = std::move(connectorTypes);
}

void IOBoard::Accept(Reporter& reporter) {
    IOBoardReport report;
    FillReport(report);
    report.nodeType = GetNodeType();
    report.direction = direction_;
    report.connectorType = connectorType_;
    // The record points at this board's own lists instead of copying them, so these pointers are
    // good only while the board lives. The connector list is null for a board that is not mixed.
    report.pathSignalTypes = &paths_.Lists();
    report.connectorTypes = connectorTypes_ ? &*connectorTypes_ : nullptr;
    // This count comes from the parameters and is not derived from the table; the path numbers on
    // the next line are, and they skip paths without a type.
    report.signalPathCount = signalPathCount_;
    paths_.GetSignalPaths(report.signalPaths);
    report.inputs = inputs_;
    report.connectorsPerInput = connectorsPerInput_;
    report.outputs = outputs_;
    report.connectorsPerOutput = connectorsPerOutput_;
    reporter.ReportIOBoard(report);
}

ConnectorSignalType IOBoard::GetPathSignalType(int path) const {
    return paths_.GetPathSignalType(path);
}

int IOBoard::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                     CompareFlags& flags) const {
    // Identity and the five checks below make up 50 points and the path count another 50, before
    // 14 for each pair of equal path numbers. Boards with one equal path that differ only in name
    // score 104 of 114, which gives 91.
    const IOBoard* b = SameKind<IOBoard>(*this, other);
    if (b == nullptr) return Incompatible(flags);
    Score score;
    CompareIdentity(*this, *b, score);
    score.Check(GetPLDCode() == b->GetPLDCode(), 5, CompareGrade_Functional);
    score.Check(inputs_ == b->inputs_, 5, CompareGrade_Incompatible);
    score.Check(connectorsPerInput_ == b->connectorsPerInput_, 5, CompareGrade_Incompatible);
    score.Check(outputs_ == b->outputs_, 5, CompareGrade_Incompatible);
    score.Check(connectorsPerOutput_ == b->connectorsPerOutput_, 5, CompareGrade_Incompatible);
    if (signalPathCount_ == b->signalPathCount_) {
        score.Add(50, 50);
        CompareSignalPaths(*this, *b, score);
    } else {
        // Different path counts cost all 50 points and skip the path walk, so the score cannot
        // exceed 50.
        score.Add(0, 50);
        std::set<int> otherPaths;
        b->GetSignalPaths(otherPaths);
        const bool allUnspecified =
            std::all_of(otherPaths.begin(), otherPaths.end(), [b](int path) {
                return b->GetPathSignalType(path) == ConnectorSignalType_Unspecified;
            });
        // Overwrites the grade of any earlier failure. One path against two Unspecified ones gives
        // Virtual; two against one gives Incompatible. all_of is also true when the other board
        // has no path with a type.
        score.SetGrade(signalPathCount_ < b->signalPathCount_ && allUnspecified
                           ? CompareGrade_Virtual
                           : CompareGrade_Incompatible);
    }
    return score.Finish(flags);
}

// --- CenterBoard ---

CenterBoard::CenterBoard(const CenterBoardParameters& p)
    : Board(p, ConfigNodeType_CenterBoard),
      signalPathCount_(p.signalPathCount),
      paths_(p.pathSignalTypes),
      matrixInputs_(p.matrixInputs),
      matrixOutputs_(p.matrixOutputs) {}

void CenterBoard::Accept(Reporter& reporter) {
    CenterBoardReport report;
    FillReport(report);
    report.pathSignalTypes = &paths_.Lists();
    paths_.GetSignalPaths(report.signalPaths);
    report.signalPathCount = signalPathCount_;
    report.matrixInputSize = matrixInputs_;
    report.matrixOutputSize = matrixOutputs_;
    report.nodeType = GetNodeType();
    reporter.ReportCenterBoard(report);
}

ConnectorSignalType CenterBoard::GetPathSignalType(int path) const {
    return paths_.GetPathSignalType(path);
}

int CenterBoard::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                         CompareFlags& flags) const {
    // The criteria total 70 before the paths. If only the path count differs, 45 of 70 remain,
    // which gives 64.
    const CenterBoard* b = SameKind<CenterBoard>(*this, other);
    if (b == nullptr) return Incompatible(flags);
    Score score;
    CompareIdentity(*this, *b, score);
    score.Check(GetPLDCode() == b->GetPLDCode(), 5, CompareGrade_Functional);
    score.Check(matrixInputs_ == b->matrixInputs_, 5, CompareGrade_Incompatible);
    score.Check(matrixOutputs_ == b->matrixOutputs_, 5, CompareGrade_Incompatible);
    const ConnectorSignalType first = GetPathSignalType(0);
    const ConnectorSignalType otherFirst = b->GetPathSignalType(0);
    // Unspecified on either side fits any type here, and two boards without any typed path match
    // because both answer kNoSignalType.
    score.Check(first == ConnectorSignalType_Unspecified ||
                    otherFirst == ConnectorSignalType_Unspecified || first == otherFirst,
                5, CompareGrade_Incompatible);
    score.Check(signalPathCount_ == b->signalPathCount_, 25, CompareGrade_Incompatible);
    // The count itself was scored above; this test only keeps boards with different counts out of
    // the pairwise walk.
    if (signalPathCount_ == b->signalPathCount_) CompareSignalPaths(*this, *b, score);
    return score.Finish(flags);
}

// --- CPUBoard ---

CPUBoard::CPUBoard(const CPUBoardParameters& p)
    : Board(p, ConfigNodeType_CPUBoard), cpuBoardType_(p.cpuBoardType) {}

void CPUBoard::Accept(Reporter& reporter) {
    CPUBoardReport report;
    FillReport(report);
    report.nodeType = GetNodeType();
    report.cpuBoardType = cpuBoardType_;
    reporter.ReportCPUBoard(report);
}

bool CPUBoard::IsGeneric() const {
    // Tests the CPU board type in place of a path type, as this class has no signal paths.
    return !GetRecordFlag() && cpuBoardType_ == CPUBoardType_Other &&
           GetBoardNumber().find("Generic") != std::string::npos;
}

int CPUBoard::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                      CompareFlags& flags) const {
    const CPUBoard* b = SameKind<CPUBoard>(*this, other);
    if (b == nullptr) return Incompatible(flags);
    Score score;
    CompareIdentity(*this, *b, score);
    // This brings the total to 35, so a different CPU board type alone leaves 25 of 35, a score of
    // 71 with grade Incompatible.
    score.Check(cpuBoardType_ == b->cpuBoardType_, 10, CompareGrade_Incompatible);
    return score.Finish(flags);
}

}  // namespace qv
