/*
 * Picks board pointers out of a caller's list by running one predicate per operation over it. The
 * Filter operations go through Select, which adds matches to the output list, and the Find
 * operations through First, which stops at the first match. Both skip null entries, so a predicate
 * receives a real board. The filter keeps no state between calls; to narrow a selection step by
 * step, pass the output of one call as the input of the next, with a fresh output list.
 */
#include "hwdb/BoardFilter.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "foundation/QvError.h"
#include "model/CompareFlags.h"

namespace qv {
namespace {

constexpr const char* kNoCPUSignalTypes = "Filtering on Signal Types unsupported for CPU Boards";
// Lowest Compare score that FindByComparison accepts: 50 passes, 49 does not. FilterByComparison
// ignores the score and looks at the flag bit alone.
constexpr int kComparisonThreshold = 50;

// The board when it belongs to the class that the node type names; null for
// a board of another class and for any other node type.
const Board* OfClass(const Board* board, ConfigNodeType nodeType) {
    // The casts test the class of the object, not the number it reports through GetNodeType, and a
    // class derived from the named one passes too. Callers here only ask whether the result is
    // null.
    switch (nodeType) {
        case ConfigNodeType_IOBoard:
            return dynamic_cast<const IOBoard*>(board);
        case ConfigNodeType_CenterBoard:
            return dynamic_cast<const CenterBoard*>(board);
        case ConfigNodeType_CPUBoard:
            return dynamic_cast<const CPUBoard*>(board);
        default:
            return nullptr;
    }
}

void AppendOnce(BoardFilter::Boards& out, Board* board) {
    // Identity is the pointer: two separate boards with equal content are both kept. The search
    // runs over the whole output, including boards appended by earlier calls, so long outputs make
    // each append slower.
    if (std::find(out.begin(), out.end(), board) == out.end()) out.push_back(board);
}

template <class Pred>
void Select(const BoardFilter::Boards& in, BoardFilter::Boards& out, Pred pred) {
    // With the same vector as in and out nothing changes: each board tested is already in the
    // output, so push_back is not reached and the loop's iterators stay valid. Narrowing therefore
    // needs a second list.
    for (Board* board : in) {
        if (board != nullptr && pred(*board)) AppendOnce(out, board);
    }
}

template <class Pred>
Board* First(const BoardFilter::Boards& in, Pred pred) {
    const auto it = std::find_if(in.begin(), in.end(),
                                 [&](const Board* board) { return board && pred(*board); });
    return it == in.end() ? nullptr : *it;
}

// Runs test on the board as an IO board (node type 13) or a centre board
// (14); false for a board of another class and for any other node type.
template <class Test>
bool TestPathBoard(const Board& board, ConfigNodeType nodeType, Test test) {
    // The test is instantiated for IOBoard and for CenterBoard, so a lambda passed in takes const
    // auto& and may call only members that both classes offer.
    if (nodeType == ConfigNodeType_IOBoard) {
        const auto* io = dynamic_cast<const IOBoard*>(&board);
        return io != nullptr && test(*io);
    }
    if (nodeType == ConfigNodeType_CenterBoard) {
        const auto* center = dynamic_cast<const CenterBoard*>(&board);
        return center != nullptr && test(*center);
    }
    return false;
}

void CheckFlagBit(std::size_t flagBit) {
    // Bits 0 to 15 pass, 16 throws. Callers check before walking the list, so a bad bit is
    // reported even for an empty list and before Compare can add to the errors.
    if (flagBit >= CompareFlags().size()) {
        throw std::out_of_range("comparison flag bit beyond the sixteen flags");
    }
}

// Whether a board with signal paths (IO or centre) allows one of the types.
template <class B>
bool AllowsAnyType(const B& board, const std::vector<ConnectorSignalType>& types, bool allPaths) {
    std::set<int> paths;
    if (allPaths) {
        board.GetSignalPaths(paths);
    } else {
        paths.insert(0);  // the board's first path that allows a type
    }
    // Types form the outer loop: types {A, B} on paths {1, 2} are asked as A1, A2, B1, B2, ending
    // at the first yes. An empty type list or an empty path set gives false.
    return std::any_of(types.begin(), types.end(), [&](ConnectorSignalType type) {
        return std::any_of(paths.begin(), paths.end(),
                           [&](int path) { return board.SupportsSignalType(type, path); });
    });
}

}  // namespace

void BoardFilter::FilterBySignalTypes(const Boards& in,
                                      const std::vector<ConnectorSignalType>& types, Boards& out,
                                      ConfigNodeType nodeType, bool allPaths) const {
    // Without this check TestPathBoard would answer false for each board, and the caller would see
    // an empty result instead of an error.
    if (nodeType == ConfigNodeType_CPUBoard) {
        throw QvError(kNoCPUSignalTypes, ErrorRating_Error);
    }
    Select(in, out, [&](const Board& board) {
        return TestPathBoard(board, nodeType,
                             [&](const auto& b) { return AllowsAnyType(b, types, allPaths); });
    });
}

void BoardFilter::FilterByEnclosureAndNodeType(const Boards& in, Boards& out,
                                               ZoCoreRootNode enclosureType,
                                               ConfigNodeType nodeType) const {
    // Compares what the board reports about itself; its class is not looked at here, unlike in the
    // operations that use OfClass or TestPathBoard.
    Select(in, out, [&](const Board& board) {
        return board.GetEnclosureType() == enclosureType && board.GetNodeType() == nodeType;
    });
}

void BoardFilter::FilterByComparison(const Boards& in, const Board& reference, std::size_t flagBit,
                                     Boards& out, ConfigNodeType nodeType,
                                     ExceptionAccumulator& errors) const {
    CheckFlagBit(flagBit);
    Select(in, out, [&](const Board& board) {
        // Leaving before Compare keeps boards of other classes from adding anything to errors.
        if (OfClass(&board, nodeType) == nullptr) return false;
        // Declared inside the predicate so that a bit set for one board cannot select the next
        // one.
        CompareFlags flags;
        board.Compare(reference, errors, flags);
        return flags.test(flagBit);
    });
}

Board* BoardFilter::FindByComparison(const Boards& in, const Board& reference, std::size_t flagBit,
                                     ConfigNodeType nodeType, ExceptionAccumulator& errors) const {
    CheckFlagBit(flagBit);
    return First(in, [&](const Board& board) {
        if (OfClass(&board, nodeType) == nullptr) return false;
        CompareFlags flags;
        // A score of 80 without the bit, or 49 with it, passes the board over and the search goes
        // on. Boards behind the first hit are not compared, so errors holds nothing about them.
        const int score = board.Compare(reference, errors, flags);
        return score >= kComparisonThreshold && flags.test(flagBit);
    });
}

Board* BoardFilter::FindById(const Boards& in, std::uint32_t boardId) const {
    // The same id can be filed under more than one node type, so in a mixed list the order decides
    // which board is found. The two operations below narrow the match.
    return First(in, [&](const Board& board) { return board.GetBoardID() == boardId; });
}

Board* BoardFilter::FindByIdAndNodeType(const Boards& in, std::uint32_t boardId,
                                        ConfigNodeType nodeType) const {
    return First(in, [&](const Board& board) {
        return board.GetBoardID() == boardId && board.GetNodeType() == nodeType;
    });
}

Board* BoardFilter::FindByIdNodeTypeAndEnclosure(const Boards& in, std::uint32_t boardId,
                                                 ConfigNodeType nodeType,
                                                 ZoCoreRootNode enclosureType) const {
    return First(in, [&](const Board& board) {
        return board.GetBoardID() == boardId && board.GetNodeType() == nodeType &&
               board.GetEnclosureType() == enclosureType;
    });
}

void BoardFilter::FilterByDescription(const Boards& in, Boards& out,
                                      const std::string& text) const {
    Select(in, out, [&](const Board& board) { return board.GetDescription() == text; });
}

void BoardFilter::FilterByBoardNumber(const Boards& in, Boards& out,
                                      const std::string& text) const {
    Select(in, out, [&](const Board& board) { return board.GetBoardNumber() == text; });
}

void BoardFilter::FilterByAssemblyNumber(const Boards& in, Boards& out, std::int32_t number) const {
    Select(in, out, [&](const Board& board) { return board.GetAssemblyNumber() == number; });
}

void BoardFilter::FilterByAssemblyRevision(const Boards& in, Boards& out,
                                           const std::string& text) const {
    Select(in, out, [&](const Board& board) { return board.GetAssemblyRevision() == text; });
}

void BoardFilter::FilterByPLDCode(const Boards& in, Boards& out, const std::string& text) const {
    Select(in, out, [&](const Board& board) { return board.GetPLDCode() == text; });
}

void BoardFilter::FilterByDefaultFlag(const Boards& in, Boards& out, bool flag) const {
    Select(in, out, [&](const Board& board) { return board.GetRecordFlag() == flag; });
}

void BoardFilter::FilterBySignalPathCount(const Boards& in, Boards& out, ConfigNodeType nodeType,
                                          std::int32_t count) const {
    Select(in, out, [&](const Board& board) {
        // Equality, not a minimum: a count of 2 passes over a board with three paths.
        return TestPathBoard(board, nodeType,
                             [&](const auto& b) { return b.GetSignalPathCount() == count; });
    });
}

}  // namespace qv
