/*
 * Keeps one prototype of each board, grouped by node type and then by board id, and answers
 * questions about them. AddBoard fills the maps and keeps ownership; the lookups hand out plain
 * pointers into them. Most queries go through Boards or GetBoardPrototype and then ask the board
 * as an IO, centre or CPU board, since what counts as a match differs by kind. Where a query takes
 * an id without a node type, the same id may stand under several types, so the order of the search
 * matters.
 */
#include "hwdb/BoardCatalogue.h"

#include <algorithm>
#include <set>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

// The catalogue is part of the hardware database's source unit.
constexpr int kFile = SourceFile::HardwareDatabase;

// Null for a null pointer as well as for another kind of board, so a failed lookup can be passed
// straight in.
const IOBoard* AsIOBoard(const Board* board) { return dynamic_cast<const IOBoard*>(board); }
const CenterBoard* AsCenterBoard(const Board* board) {
    return dynamic_cast<const CenterBoard*>(board);
}

// The signal paths of an IO or centre board; none for other boards.
std::set<int> SignalPaths(const Board& board) {
    std::set<int> paths;
    if (const IOBoard* io = AsIOBoard(&board)) io->GetSignalPaths(paths);
    if (const CenterBoard* center = AsCenterBoard(&board)) center->GetSignalPaths(paths);
    return paths;
}

}  // namespace

// Defined where model/Board.h is included, because destroying the owned prototypes needs the
// complete Board type.
BoardCatalogue::~BoardCatalogue() = default;

// The first board with a given id and node type stays. For a duplicate, try_emplace leaves its
// argument unmoved, so the rejected prototype is destroyed on return and the answer is false.
bool BoardCatalogue::AddBoard(std::unique_ptr<Board> prototype) {
    if (!prototype) return false;
    IdMap& ids = boards_[prototype->GetNodeType()];
    const std::uint32_t id = prototype->GetBoardID();
    return ids.try_emplace(id, std::move(prototype)).second;
}

// Uses find, so asking for a node type without boards gives null and adds no empty group.
const BoardCatalogue::IdMap* BoardCatalogue::Boards(ConfigNodeType nodeType) const {
    const auto it = boards_.find(nodeType);
    return it == boards_.end() ? nullptr : &it->second;
}

// The catalogue still owns the board returned: callers must not delete it or keep it beyond the
// catalogue's life.
Board* BoardCatalogue::GetBoardPrototype(std::uint32_t boardId, ConfigNodeType nodeType) const {
    const IdMap* ids = Boards(nodeType);
    if (ids == nullptr) return nullptr;
    const auto it = ids->find(boardId);
    return it == ids->end() ? nullptr : it->second.get();
}

bool BoardCatalogue::HasBoard(std::uint32_t boardId, ConfigNodeType nodeType) const {
    return GetBoardPrototype(boardId, nodeType) != nullptr;
}

bool BoardCatalogue::IsKnownBoardId(std::uint32_t boardId) const {
    return std::any_of(boards_.begin(), boards_.end(),
                       [boardId](const auto& entry) { return entry.second.count(boardId) != 0; });
}

// When several node types share the id, the first group in the map's order gives the name.
std::string BoardCatalogue::GetBoardName(std::uint32_t boardId) const {
    for (const auto& [nodeType, ids] : boards_) {
        const auto it = ids.find(boardId);
        if (it != ids.end()) return it->second->GetBoardNumber();
    }
    return "Unknown";
}

// Finds the first board that carries "Generic" in its board number (case matters) and is not
// flagged as a default. Answers 0 when none fits, so callers must read 0 as no board.
std::uint32_t BoardCatalogue::GetGenericBoardId(ConfigNodeType nodeType,
                                                ConnectorDirection direction, int count) const {
    const IdMap* ids = Boards(nodeType);
    if (ids == nullptr) return 0;
    for (const auto& [id, board] : *ids) {
        if (board->GetRecordFlag()) continue;
        if (board->GetBoardNumber().find("Generic") == std::string::npos) continue;
        // Outside the CPU boards, a board whose first path already has a definite signal type is
        // passed over.
        if (nodeType != ConfigNodeType_CPUBoard &&
            board->GetPathSignalType(0) != ConnectorSignalType_Unspecified) {
            continue;
        }
        // Direction and count both matter for an IO board, the count alone for a centre board, and
        // neither for a CPU board, where the board type decides.
        if (const IOBoard* io = AsIOBoard(board.get())) {
            if (io->GetDirection() == direction && io->GetSignalPathCount() == count) return id;
        } else if (const CenterBoard* center = AsCenterBoard(board.get())) {
            if (center->GetSignalPathCount() == count) return id;
        } else if (const auto* cpu = dynamic_cast<const CPUBoard*>(board.get())) {
            if (cpu->GetCPUBoardType() == CPUBoardType_Other) return id;
        }
    }
    return 0;
}

// Appends one entry per connector to both lists and keeps what they already hold. Path 0 stands
// for the board as a whole; another path selects the signal type, not a smaller number of
// connectors.
void BoardCatalogue::GetConnectorLayout(std::uint32_t boardId,
                                        std::vector<ConnectorDirection>& directions,
                                        std::vector<ConnectorSignalType>& types, int path) const {
    const Board* board = GetBoardPrototype(boardId, ConfigNodeType_IOBoard);
    // IO boards are searched first, so an id present in both groups is read as an IO board.
    if (board == nullptr) board = GetBoardPrototype(boardId, ConfigNodeType_CenterBoard);
    if (board == nullptr) {
        // A CPU board's id is valid and leaves both lists as they were; an id found in none of the
        // three groups raises the error.
        if (HasBoard(boardId, ConfigNodeType_CPUBoard)) return;  // no connectors
        throw INIError(INIError::ErrorType_InvalidBoardID, ConfigNodeType_Unclassified,
                       enclosureType_, boardId,
                       "Invalid board id of " + DecimalString(static_cast<std::int32_t>(boardId)) +
                           " for an Enclosure.",
                       QV_LOC(kFile));
    }
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    const SignalPathTable* paths = nullptr;
    if (const IOBoard* io = AsIOBoard(board)) {
        inputs = io->GetInputCount();
        outputs = io->GetOutputCount();
        paths = &io->GetSignalPathTable();
    } else if (const CenterBoard* center = AsCenterBoard(board)) {
        inputs = center->GetMatrixInputCount();
        outputs = center->GetMatrixOutputCount();
        paths = &center->GetSignalPathTable();
    }
    // A path that the board does not have adds nothing and raises no error.
    if (path != 0 && (paths == nullptr || !paths->IsSignalPath(path))) return;
    const int first = paths == nullptr ? -1 : paths->FirstSignalPath();
    // A board that allows no type on any path gives its connectors no type.
    const ConnectorSignalType type =
        first < 0 ? ConnectorSignalType_Unspecified
                  : board->GetPathSignalType(path == 0 ? first : path);
    // A negative count would turn into a huge size when cast, so it is raised to 0 first.
    const auto inputCount = static_cast<std::size_t>(std::max(inputs, 0));
    const auto outputCount = static_cast<std::size_t>(std::max(outputs, 0));
    directions.reserve(directions.size() + inputCount + outputCount);
    // Inputs come before outputs, the order that GetConnectorDirection also assumes for its index.
    // Two inputs and one output add Input, Input, Output and three copies of the type.
    directions.insert(directions.end(), inputCount, ConnectorDirection_Input);
    directions.insert(directions.end(), outputCount, ConnectorDirection_Output);
    types.insert(types.end(), inputCount + outputCount, type);
}

// Answers the first board flagged as a default that fits. For CPU boards the flag is enough, and
// the direction is compared for IO boards only.
Board* BoardCatalogue::FindDefaultBoard(ConfigNodeType nodeType, ConnectorSignalType signalType,
                                        ConnectorDirection direction) const {
    const IdMap* ids = Boards(nodeType);
    if (ids == nullptr) return nullptr;
    for (const auto& [id, board] : *ids) {
        if (!board->GetRecordFlag()) continue;
        if (nodeType == ConfigNodeType_CPUBoard) return board.get();
        // The type of the first signal path; a board without one does not match.
        const ConnectorSignalType first = board->GetPathSignalType(0);
        // The separate test for kNoSignalType stops a board without a signal path from matching a
        // caller that asks for that very value.
        if (first == kNoSignalType || first != signalType) continue;
        const IOBoard* io = AsIOBoard(board.get());
        if (io != nullptr && io->GetDirection() != direction) continue;
        return board.get();
    }
    return nullptr;
}

// Raises an error for an id that is neither an IO nor a centre board, which includes the id of a
// CPU board.
bool BoardCatalogue::SupportsSignalType(std::uint32_t boardId, ConnectorSignalType signalType,
                                        int path) const {
    const Board* board = GetBoardPrototype(boardId, ConfigNodeType_IOBoard);
    if (board == nullptr) board = GetBoardPrototype(boardId, ConfigNodeType_CenterBoard);
    if (board == nullptr) {
        throw QvError(("Invalid board id of " + DecimalString(static_cast<std::int32_t>(boardId)) +
                       " for enclosure type.")
                          .c_str(),
                      ErrorRating_Error);
    }
    // Path 0 asks about the board as a whole, so a board without any signal path is answered here
    // and not asked.
    if (path == 0 && SignalPaths(*board).empty()) return false;
    if (const IOBoard* io = AsIOBoard(board)) return io->SupportsSignalType(signalType, path);
    return AsCenterBoard(board)->SupportsSignalType(signalType, path);
}

// Appends the boards that keep accepts to two parallel lists: entry i of ids belongs to entry i of
// prototypes. Neither list is cleared first, and the pointers stay owned by the catalogue.
template <class Keep>
void BoardCatalogue::List(ConfigNodeType nodeType, Prototypes& prototypes, BoardIds& ids,
                          Keep keep) const {
    const IdMap* boards = Boards(nodeType);
    if (boards == nullptr) return;
    for (const auto& [id, board] : *boards) {
        if (!keep(*board)) continue;
        prototypes.push_back(board.get());
        ids.push_back(id);
    }
}

// Relies on the board's own IsGeneric, whereas GetGenericBoardId searches the board number for
// "Generic".
void BoardCatalogue::ListGenericBoards(ConfigNodeType nodeType, Prototypes& prototypes,
                                       BoardIds& ids) const {
    List(nodeType, prototypes, ids, [](const Board& b) { return b.IsGeneric(); });
}

// Selects by the same flag that FindDefaultBoard requires.
void BoardCatalogue::ListDefaultBoards(ConfigNodeType nodeType, Prototypes& prototypes,
                                       BoardIds& ids) const {
    List(nodeType, prototypes, ids, [](const Board& b) { return b.GetRecordFlag(); });
}

void BoardCatalogue::ListBoards(ConfigNodeType nodeType, Prototypes& prototypes, BoardIds& ids,
                                bool includeGeneric) const {
    List(nodeType, prototypes, ids,
         [includeGeneric](const Board& b) { return includeGeneric || !b.IsGeneric(); });
}

// Index -1 asks for the direction of the whole board. With two inputs and one output, 0 and 1 are
// inputs, 2 is the output and 3 gives None, as does any id that is not an IO board.
ConnectorDirection BoardCatalogue::GetConnectorDirection(std::uint32_t boardId, int index) const {
    const IOBoard* io = AsIOBoard(GetBoardPrototype(boardId, ConfigNodeType_IOBoard));
    if (io == nullptr) return ConnectorDirection_None;
    if (index == -1) return io->GetDirection();
    const int inputs = io->GetInputCount();
    const int outputs = io->GetOutputCount();
    if (index >= 0 && index < inputs) return ConnectorDirection_Input;
    if (index >= inputs && index < inputs + outputs) return ConnectorDirection_Output;
    return ConnectorDirection_None;
}

// Counts prototypes, not distinct ids: an id held under two node types counts twice.
std::size_t BoardCatalogue::Size() const {
    std::size_t size = 0;
    for (const auto& [nodeType, ids] : boards_) size += ids.size();
    return size;
}

}  // namespace qv
