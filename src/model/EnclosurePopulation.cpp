// The board population of an enclosure and the numbering of its connectors.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/EnclosureModelTexts.h"
#include "model/EnclosureServices.h"
#include "model/INIError.h"
#include "model/NodeKeyEdits.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::EnclosurePopulation;

// False means only that the direction is not Input. The numbering code below then treats the
// connector as an output.
bool IsInput(const Connector& connector) {
    return connector.GetDirection() == ConnectorDirection_Input;
}

// The connector behind the reference, or null when it is none of ours. The
// model's references are Connectors themselves, recognised by their exact
// type without the cost of a cross cast; anything else takes the cast.
const Connector* AsConnector(const ConnectorRef* ref) {
    // Has to come before the typeid test, because typeid of a dereferenced null pointer throws
    // std::bad_typeid.
    if (ref == nullptr) return nullptr;
    if (typeid(*ref) == typeid(Connector)) return static_cast<const Connector*>(ref);
    return dynamic_cast<const Connector*>(ref);
}

}  // namespace

// ---------------------------------------------------------------------------
// Board population

IOSlot& Enclosure::CheckedSlot(std::int32_t slotNumber) const {
    // Turns the null of GetSlot into an exception that carries the slot number, so callers can use
    // the reference without a test of their own.
    IOSlot* slot = GetSlot(slotNumber);
    if (!slot) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidSlotNumber, QV_LOC(kFile),
                             static_cast<std::int64_t>(slotNumber));
    }
    return *slot;
}

// Board id 0 means no board and returns 0 before the slot number is even looked at. Otherwise the
// slot must exist and be empty. A board already there is never replaced; ReplaceIOBoard is the way
// to do that.
std::int32_t Enclosure::InsertIOBoard(std::uint32_t boardId, std::int32_t slotNumber) {
    if (boardId == 0) return 0;
    IOSlot& slot = CheckedSlot(slotNumber);
    if (!slot.IsEmpty()) {
        throw EnclosureError(this, EnclosureError::ErrorType_IOSlotNotAvailable, QV_LOC(kFile),
                             static_cast<std::int64_t>(slotNumber));
    }
    // Set before the insert, so that an insert that fails half-way still causes the connector
    // lists to be rebuilt. The two refusals above change nothing and leave the flag alone.
    stale_ = true;
    try {
        return slot.InsertBoard(boardId, *this);
    } catch (INIError& e) {
        // An INIError of another type goes on to the caller unchanged, since an exception rethrown
        // in one handler is not caught by its neighbour. Other QvErrors end up at the throw below
        // as an invalid board id.
        if (ErrorTypeOf(e) != INIError::ErrorType_InvalidBoardID) throw;
    } catch (QvError&) {
    }
    throw EnclosureError(this, EnclosureError::ErrorType_InvalidBoardID, QV_LOC(kFile),
                         static_cast<std::int64_t>(boardId));
}

// Sends the request to the insert method for the board type. Where the enclosure has no centre or
// CPU slots the answer is 0 and not an error, while a node type that is no board is a coding
// error.
std::int32_t Enclosure::InsertBoard(std::uint32_t boardId, std::int32_t slotNumber,
                                    ConfigNodeType nodeType) {
    switch (nodeType) {
        case ConfigNodeType_IOBoard:
            return InsertIOBoard(boardId, slotNumber);
        case ConfigNodeType_CenterBoard:
            return GetCenterSlotCount() != 0 ? InsertCenterBoard(boardId, slotNumber) : 0;
        case ConfigNodeType_CPUBoard:
            return GetCPUSlotCount() != 0 ? InsertCPUBoard(boardId, slotNumber) : 0;
        default:
            throw QvCodingError(QV_LOC(kFile));
    }
}

std::uint16_t Enclosure::RemoveBoard(std::int32_t slotNumber, ConfigNodeType nodeType) {
    switch (nodeType) {
        case ConfigNodeType_IOBoard: {
            // The removal comes first: if the slot number is invalid, CheckedSlot throws and the
            // lists stay marked as they were.
            const std::uint16_t removed = CheckedSlot(slotNumber).RemoveBoard();
            stale_ = true;
            return removed;
        }
        case ConfigNodeType_CenterBoard:
            return GetCenterSlotCount() != 0 ? RemoveCenterBoard(slotNumber) : 0;
        case ConfigNodeType_CPUBoard:
            return GetCPUSlotCount() != 0 ? RemoveCPUBoard(slotNumber) : 0;
        default:
            throw QvCodingError(QV_LOC(kFile));
    }
}

// Reports a refusal as false instead of throwing. Board id 0 just empties the slot and counts as
// success.
bool Enclosure::ReplaceIOBoard(std::int32_t slotNumber, std::uint32_t boardId) {
    IOSlot* slot = GetSlot(slotNumber);
    if (!slot) return false;
    // The new board is checked before the old one goes, so that a refused id
    // leaves the slot as it was.
    if (boardId != 0 && !GetEnclosureServices().GetBoardPrototype(boardId, enclosureType_,
                                                                  ConfigNodeType_IOBoard)) {
        return false;
    }
    // Keeps the id of the board taken out, for putting it back if the insert fails. 0 is taken to
    // mean that there was none.
    const std::uint16_t former = slot->RemoveBoard();
    stale_ = true;
    try {
        InsertIOBoard(boardId, slotNumber);
    } catch (QvError&) {
        if (former != 0) {
            try {
                // Goes straight to the slot, since the slot is known and the lists are already
                // marked stale.
                slot->InsertBoard(former, *this);
            } catch (QvError&) {
                // The former board would not go back either, so whatever part of it was placed is
                // taken out and the slot is left empty.
                slot->RemoveBoard();
            }
        }
        return false;
    }
    return true;
}

bool Enclosure::ReplaceBoard(std::int32_t slotNumber, std::uint32_t boardId,
                             ConfigNodeType nodeType) {
    // One routine serves centre and CPU boards; the slot count and the two member functions tell
    // them apart. It answers false for an enclosure without such slots.
    auto replaceIn = [&](std::int32_t slotCount, auto remove, auto insert) {
        if (slotCount == 0) return false;
        // Checked before the removal, so that an id without a prototype cannot cost the slot its
        // present board. Id 0 needs no prototype, as it only removes.
        if (boardId != 0 &&
            !GetEnclosureServices().GetBoardPrototype(boardId, enclosureType_, nodeType)) {
            return false;
        }
        try {
            (this->*remove)(slotNumber);
            if (boardId != 0) (this->*insert)(boardId, slotNumber);
        } catch (QvError&) {
            return false;
        }
        return true;
    };
    switch (nodeType) {
        case ConfigNodeType_IOBoard:
            return ReplaceIOBoard(slotNumber, boardId);
        case ConfigNodeType_CenterBoard:
            return replaceIn(GetCenterSlotCount(), &Enclosure::RemoveCenterBoard,
                             &Enclosure::InsertCenterBoard);
        case ConfigNodeType_CPUBoard:
            return replaceIn(GetCPUSlotCount(), &Enclosure::RemoveCPUBoard,
                             &Enclosure::InsertCPUBoard);
        default:
            throw QvCodingError(QV_LOC(kFile));
    }
}

// This class has no centre boards to insert, so the request changes nothing and 0 is returned, the
// same answer InsertBoard gives when there are no centre slots.
std::int32_t Enclosure::InsertCenterBoard(std::uint32_t /*boardId*/, std::int32_t /*slot*/) {
    return 0;
}

std::int32_t Enclosure::InsertCPUBoard(std::uint32_t /*boardId*/, std::int32_t /*slot*/) {
    return 0;
}

// Returns 0, the value that stands for no board removed.
std::uint16_t Enclosure::RemoveCenterBoard(std::int32_t /*slotNumber*/) { return 0; }

std::uint16_t Enclosure::RemoveCPUBoard(std::int32_t /*slotNumber*/) { return 0; }

// Picks by direction and the enclosure's own path count. The slot number plays no part here.
const IOBoard* Enclosure::GetGenericIOBoard(ConnectorDirection direction,
                                            std::int32_t /*slotNumber*/) const {
    return GenericIOBoardOf(direction, signalPathCount_);
}

// Works in two steps: the services name the generic board for this enclosure type, direction and
// path count, then supply its prototype. Null comes back if there is no such id, or if the
// prototype is not an IOBoard.
const IOBoard* Enclosure::GenericIOBoardOf(ConnectorDirection direction,
                                           int signalPathCount) const {
    const EnclosureServices& services = GetEnclosureServices();
    const std::uint32_t id = services.GetGenericBoardId(enclosureType_, ConfigNodeType_IOBoard,
                                                        direction, signalPathCount);
    if (id == 0) return nullptr;
    return dynamic_cast<const IOBoard*>(
        services.GetBoardPrototype(id, enclosureType_, ConfigNodeType_IOBoard));
}

// The slot number must lie between 1 and the number of slots, as the vector is indexed without a
// check. An occupied slot keeps its board.
void Enclosure::InsertGenericBoard(std::int32_t slotNumber, ConnectorDirection direction) {
    IOSlot& slot = *slots_[static_cast<std::size_t>(slotNumber - 1)];
    if (!slot.IsEmpty()) return;
    const IOBoard* board = GetGenericIOBoard(direction, slotNumber);
    // Stale before the insert, so that a failure half-way leaves lists that
    // are known to need a rebuild.
    stale_ = true;
    // Without a generic board the slot is given id 0. InsertIOBoard is bypassed, so errors of the
    // slot reach the caller unchanged.
    slot.InsertBoard(board ? board->GetBoardID() : 0, *this);
}

// Fills the lower half of the slots with input boards and the upper half with output boards. With
// 32 slots, half is 16, so slot 1 is paired with slot 17 and slot 16 with slot 32. With an odd
// count the last slot is not visited.
void Enclosure::PopulateGenericBoards() {
    const std::int32_t half = slotCount_ / 2;
    for (std::int32_t i = 0; i < half; ++i) {
        InsertGenericBoard(i + 1, ConnectorDirection_Input);
        InsertGenericBoard(i + 1 + half, ConnectorDirection_Output);
    }
    // InsertGenericBoard returns early for an occupied slot, so the flag is set here once more to
    // cover the case where no slot was empty.
    stale_ = true;
    std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory();
    // Comes last, because the matrices are to be brought in line with the boards just placed. A
    // model without a factory skips this.
    if (factory) factory->UpdateMatrices();
}

// ---------------------------------------------------------------------------
// Signal paths and counts

std::int32_t Enclosure::GetMaxBoardSignalPathCount() const {
    // Stays 0 when no slot holds an IO board.
    std::int32_t most = 0;
    for (std::int32_t k = 1; k <= slotCount_; ++k) {
        if (const IOBoard* board = SlotBoard(k)) most = std::max(most, board->GetSignalPathCount());
    }
    return most;
}

// The slots add to the same set, so a path used by several boards appears once and the paths come
// out in ascending order.
void Enclosure::GetSignalPaths(std::set<int>& paths) const {
    for (const auto& slot : slots_) slot->GetSignalPaths(paths);
}

// Path 0 stands for the lowest path in use: with paths 2 and 3 present it becomes 2. Any other
// value is returned unchecked, and 0 remains 0 when there are no paths, so callers still have to
// test the range.
int Enclosure::ResolvePath(int path) const {
    if (path != 0) return path;
    std::set<int> paths;
    GetSignalPaths(paths);
    return paths.empty() ? 0 : *paths.begin();
}

std::int32_t Enclosure::GetInputCount(int path) const {
    // Resolved once for the whole enclosure. Left to the slots, path 0 would not be tied to one
    // common path.
    const int p = ResolvePath(path);
    std::int32_t count = 0;
    for (const auto& slot : slots_) count += slot->GetInputCount(p);
    return count;
}

std::int32_t Enclosure::GetOutputCount(int path) const {
    const int p = ResolvePath(path);
    std::int32_t count = 0;
    for (const auto& slot : slots_) count += slot->GetOutputCount(p);
    return count;
}

// Null covers three cases: no such slot, an empty slot, and a board that is not an IOBoard.
const IOBoard* Enclosure::SlotBoard(std::int32_t slotNumber) const {
    const IOSlot* slot = GetSlot(slotNumber);
    return slot ? dynamic_cast<const IOBoard*>(slot->GetBoard()) : nullptr;
}

// ---------------------------------------------------------------------------
// Connector lists

void Enclosure::RebuildConnectorLists() {
    // The lists are indexed by path and then by connector number. Path 0 has an empty list, and
    // every other list starts with a null entry, so that the index of a connector equals its
    // number, counted from 1.
    if (stale_) {
        stale_ = false;
        inputLists_.assign(1, {});
        outputLists_.assign(1, {});
        // Room for each path's connectors first, by the slots' counts (the
        // boards list their inputs before their outputs).
        std::vector<std::pair<std::size_t, std::size_t>> sizes;
        // This first pass only measures, so that the second can append without the lists growing
        // step by step.
        for (const auto& slot : slots_) {
            slot->ForEachPath([&](int path, const IOSlot::ConnectorList&, std::size_t count) {
                const auto p = static_cast<std::size_t>(path);
                if (sizes.size() <= p) sizes.resize(p + 1);
                // The slot's input count is held between 0 and the length of the path's list, so
                // the subtraction below cannot wrap. A path with 16 connectors, 8 of them inputs,
                // gives 8 and 8.
                const auto inputs = std::min(
                    count, static_cast<std::size_t>(std::max(slot->GetInputCount(path), 0)));
                sizes[p].first += inputs;
                sizes[p].second += count - inputs;
            });
        }
        // Makes a list for each path up to the highest one found. A path number that no board uses
        // in between gets just the null entry.
        for (std::size_t p = 1; p < sizes.size(); ++p) {
            inputLists_.emplace_back().reserve(sizes[p].first + 1);
            inputLists_.back().push_back(nullptr);
            outputLists_.emplace_back().reserve(sizes[p].second + 1);
            outputLists_.back().push_back(nullptr);
        }
        for (const auto& slot : slots_) {
            // Each path of the slot's board, as its signal paths would list
            // them (a board path 0 has no connectors to list).
            slot->ForEachPath([this](int path, const IOSlot::ConnectorList& list,
                                     std::size_t count) {
                const auto p = static_cast<std::size_t>(path);
                while (inputLists_.size() <= p) inputLists_.push_back({nullptr});
                while (outputLists_.size() <= p) outputLists_.push_back({nullptr});
                // Connectors are taken in slot order and then board order, which is what defines
                // the normalized numbers. One whose direction is neither Input nor Output enters
                // no list.
                for (std::size_t i = 0; i < count; ++i) {
                    Connector& connector = list[i];
                    if (connector.GetDirection() == ConnectorDirection_Input) {
                        // The size before the append is the index the connector is about to get.
                        // With only the null entry present the size is 1, so the first input
                        // becomes number 1. GetNormalizedConnectorNumber relies on this to avoid a
                        // search.
                        connector.SetListedAt(static_cast<std::int32_t>(inputLists_[p].size()));
                        inputLists_[p].push_back(&connector);
                    } else if (connector.GetDirection() == ConnectorDirection_Output) {
                        connector.SetListedAt(static_cast<std::int32_t>(outputLists_[p].size()));
                        outputLists_[p].push_back(&connector);
                    }
                }
            });
        }
    }
    // Runs even when the lists were up to date, because names also depend on things that do not
    // make the lists stale, such as the enclosure's name.
    UpdateConnectorNames();
}

// Returns the connector's index in the list for its direction and path, or 0 when it is not listed
// or the lists are stale.
std::int32_t Enclosure::GetNormalizedConnectorNumber(const Connector& connector) const {
    // Stale lists may still hold connectors of a board that has been removed.
    if (stale_) return 0;
    const ConnectorLists& lists = ListsOf(connector.GetDirection());
    const int path = connector.GetSignalPath();
    if (path <= 0 || static_cast<std::size_t>(path) >= lists.size()) return 0;
    const auto& list = lists[static_cast<std::size_t>(path)];
    // Where the lists put it, unless the lists were made without it.
    const auto listedAt = static_cast<std::size_t>(connector.GetListedAt());
    // The remembered position is trusted only if that entry really is this connector. Otherwise
    // the list is searched.
    if (listedAt > 0 && listedAt < list.size() && list[listedAt] == &connector) {
        return connector.GetListedAt();
    }
    auto it = std::find(list.begin(), list.end(), &connector);
    // The null entry at index 0 never equals the address of a connector, so a hit is at least 1
    // and 0 is free to mean not found.
    return it == list.end() ? 0 : static_cast<std::int32_t>(it - list.begin());
}

// The reverse of GetNormalizedConnectorNumber: number and path lead back to the connector. It
// answers null instead of throwing, also while the lists are stale.
Connector* Enclosure::ListedConnector(const ConnectorLists& lists, std::int32_t number,
                                      int path) const {
    if (number <= 0 || stale_) return nullptr;
    // A builder names the path: only path 0 needs the enclosure's paths.
    const int p = path != 0 ? path : ResolvePath(path);
    if (p <= 0 || static_cast<std::size_t>(p) >= lists.size()) return nullptr;
    const auto& list = lists[static_cast<std::size_t>(p)];
    // A list of 9 entries holds the null entry and the connectors 1 to 8, so number 9 is already
    // out of range.
    if (static_cast<std::size_t>(number) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(number)];
}

Connector* Enclosure::GetInputConnector(std::int32_t number, int path) const {
    return ListedConnector(inputLists_, number, path);
}

Connector* Enclosure::GetOutputConnector(std::int32_t number, int path) const {
    return ListedConnector(outputLists_, number, path);
}

// Appends in slot order and leaves what the caller already has in the vector. The member pointer
// selects inputs or outputs. A connector that is not listed adds a 0, as do all of them while the
// lists are stale.
void Enclosure::AppendNormalizedNumbers(std::vector<std::int32_t>& numbers, int path,
                                        void (IOSlot::*connectorsOf)(std::vector<Connector*>&, int)
                                            const) const {
    const int p = ResolvePath(path);
    for (const auto& slot : slots_) {
        std::vector<Connector*> connectors;
        ((*slot).*connectorsOf)(connectors, p);
        for (const Connector* c : connectors) numbers.push_back(GetNormalizedConnectorNumber(*c));
    }
}

void Enclosure::GetInputConnectorNumbers(std::vector<std::int32_t>& numbers, int path) const {
    AppendNormalizedNumbers(numbers, path, &IOSlot::GetInputConnectors);
}

void Enclosure::GetOutputConnectorNumbers(std::vector<std::int32_t>& numbers, int path) const {
    AppendNormalizedNumbers(numbers, path, &IOSlot::GetOutputConnectors);
}

// The answer differs by path. A given path yields the raw list size with its null entry, while
// path 0 yields the largest number of connectors on one path. With 8 inputs on path 1 alone, path
// 1 gives 9 and path 0 gives 8. Use GetPathConnectorCount for a count without that difference.
std::int32_t Enclosure::GetConnectorListLength(std::int32_t direction, int path) const {
    if (path != 0) {
        // A single path needs one definite direction. Both is accepted only together with path 0.
        if (direction != ConnectorDirection_Input && direction != ConnectorDirection_Output) {
            throw QvCodingError(QV_LOC(kFile));
        }
        const ConnectorLists& lists = ListsOf(direction);
        if (path < 0 || static_cast<std::size_t>(path) >= lists.size()) {
            throw QvCodingError(QV_LOC(kFile));
        }
        return static_cast<std::int32_t>(lists[static_cast<std::size_t>(path)].size());
    }
    auto longest = [](const ConnectorLists& lists) {
        std::size_t most = 0;
        for (std::size_t p = 1; p < lists.size(); ++p) {
            // The test for an empty list keeps the unsigned size minus 1 from wrapping to a huge
            // value.
            most = std::max(most, lists[p].empty() ? 0 : lists[p].size() - 1);
        }
        return static_cast<std::int32_t>(most);
    };
    switch (direction) {
        case ConnectorDirection_Input:
            return longest(inputLists_);
        case ConnectorDirection_Output:
            return longest(outputLists_);
        case ConnectorDirection_Both:
            // The larger of the two directions, not their sum.
            return std::max(longest(inputLists_), longest(outputLists_));
        default:
            throw QvCodingError(QV_LOC(kFile));
    }
}

std::int32_t Enclosure::GetPathConnectorCount(std::int32_t kind, int path) const {
    const std::int32_t length = GetConnectorListLength(kind, path);
    // A path's list holds the empty entry 0 before its connectors.
    return path != 0 ? length - 1 : length;
}

// ---------------------------------------------------------------------------
// Connectors by slot and their numbers

Connector* Enclosure::GetConnector(std::int32_t slotNumber, std::int32_t connectorNumber,
                                   int path) const {
    // Path 0 passes, as it is resolved below. The checks run in the order path, slot, connector
    // number, so the first one that fails decides the error type.
    if (path > signalPathCount_ || path < 0) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidSignalPathNumber, QV_LOC(kFile),
                             static_cast<std::int64_t>(path));
    }
    const int p = ResolvePath(path);
    const IOSlot* slot = GetSlot(slotNumber);
    if (!slot) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidSlotNumber, QV_LOC(kFile),
                             static_cast<std::int64_t>(slotNumber));
    }
    // Measured against the connectors of this one path, so the same number can be valid on one
    // path of a board and not on another.
    if (connectorNumber < 1 || connectorNumber > slot->GetConnectorCount(p)) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                             static_cast<std::int64_t>(connectorNumber));
    }
    // Slot and connector numbers start at 1 up to here, and the indexes start at 0 from here on.
    return GetConnectorAt(slotNumber - 1, connectorNumber - 1, p);
}

// Takes indexes from 0. A missing slot gives null and not an exception, unlike in GetConnector.
Connector* Enclosure::GetConnectorAt(std::int32_t slotIndex, std::int32_t connectorIndex,
                                     int path) const {
    const IOSlot* slot = GetSlot(slotIndex + 1);
    return slot ? slot->GetConnectorByIndex(connectorIndex, ResolvePath(path)) : nullptr;
}

// Gives the number of a connector under one of several schemes. Most count from 1, while
// IndexOnBoard is the plain index from 0 and Device returns whatever QueryConnectors makes of the
// normalized number.
std::int32_t Enclosure::GetConnectorNumber(const Connector& connector,
                                           ConnectorNumbering numbering) const {
    const std::int32_t s = connector.GetSlotNumber();
    const std::int32_t i = connector.GetIndexOnBoard();
    const bool input = IsInput(connector);
    auto positionOnBoard = [&] {
        const IOBoard* board = SlotBoard(s);
        // A board lists its inputs before its outputs, so an output's index includes them. On a
        // board with 8 inputs, index 10 is output 3.
        return input ? i + 1 : i - (board ? board->GetInputCount() : 0) + 1;
    };
    switch (numbering) {
        // Counts slots at their full size, whatever the boards hold. With 8 inputs per slot and
        // input boards in slots 1 and 2, index 2 in slot 3 is input 8 + 8 + 3 = 19.
        case ConnectorNumbering_BySlotSizes: {
            std::int32_t number = 0;
            // An empty slot does not show its direction. It is counted as an output slot once a
            // board that is not input-only has been passed, and before that as an input slot,
            // which adds nothing to the number of an output.
            bool outputRegion = false;
            for (std::int32_t k = 1; k < s; ++k) {
                const IOBoard* board = SlotBoard(k);
                if (board && board->GetDirection() != ConnectorDirection_Input) {
                    outputRegion = true;
                    number += outputSlotSize_;
                } else if (!board && outputRegion) {
                    number += outputSlotSize_;
                } else if (input) {
                    number += inputSlotSize_;
                }
            }
            return number + positionOnBoard();
        }
        // Counts only what the installed boards provide, so empty slots add nothing.
        // UpdateConnectorNames uses the same count and must be changed along with it.
        case ConnectorNumbering_ByBoards: {
            std::int32_t number = 0;
            for (std::int32_t k = 1; k < s; ++k) {
                if (const IOBoard* board = SlotBoard(k)) {
                    number += input ? board->GetInputCount() : board->GetOutputCount();
                }
            }
            return number + positionOnBoard();
        }
        case ConnectorNumbering_Normalized:
            return GetNormalizedConnectorNumber(connector);
        // The translation rewrites its vectors in place, so the single number goes in as a
        // one-element vector and is read back from it. The enclosure's own QueryConnectors throws
        // if the normalized number is 0.
        case ConnectorNumbering_Device: {
            std::vector<std::int32_t> numbers{GetNormalizedConnectorNumber(connector)};
            std::vector<std::int32_t> paths{connector.GetSignalPath()};
            // The translation is the model's own (a virtual operation); it
            // changes nothing of the enclosure.
            const_cast<Enclosure&>(*this).QueryConnectors(
                numbers, paths, input ? ConnectorDirection_Input : ConnectorDirection_Output, true);
            return numbers.front();
        }
        case ConnectorNumbering_IndexOnBoard:
            return i;
        default:
            return 0;
    }
}

// Numbers a connector by slot size from the start of its own half. With 32 slots of size 8, slot
// 18 folds to 2, and index 3 there gives 8 + 3 + 1 = 12. GetMatrixOfConnector compares this number
// with the matrix ranges.
std::int32_t Enclosure::GetRunningNumber(const Connector& connector) const {
    std::int32_t slot = connector.GetSlotNumber();
    const std::int32_t half = slotCount_ / 2;
    if (slot > half) slot -= half;
    // The sum of both sizes applies only to a connector whose direction is neither Input nor
    // Output.
    std::int32_t size = inputSlotSize_ + outputSlotSize_;
    if (connector.GetDirection() == ConnectorDirection_Input) size = inputSlotSize_;
    if (connector.GetDirection() == ConnectorDirection_Output) size = outputSlotSize_;
    return (slot - 1) * size + connector.GetIndexOnBoard() + 1;
}

// Translates in place between normalized connector numbers and device numbers, which start at 0. A
// number that cannot be translated throws, and the entries before it have been rewritten by then.
void Enclosure::QueryConnectors(std::vector<std::int32_t>& numbers,
                                std::vector<std::int32_t>& paths, std::int32_t direction,
                                bool toDevice) {
    if (toDevice) {
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            // The list of paths may be shorter than the numbers. Missing entries count as path 0,
            // which stands for the lowest path in use.
            const int path = k < paths.size() ? paths[k] : 0;
            const bool input = direction == ConnectorDirection_Input;
            const Connector* c =
                input ? GetInputConnector(numbers[k], path) : GetOutputConnector(numbers[k], path);
            if (!c) throw QvCodingError(QV_LOC(kFile));
            const std::int32_t i = c->GetIndexOnBoard();
            const std::int32_t s = c->GetSlotNumber();
            // Input index 3 in slot 2 of size 8 becomes 3 + 8 = 11. For outputs the upper half is
            // shifted back to 0: index 3 in slot 18 of 32 becomes 3 + 136 - 128 = 11.
            const std::int32_t device =
                input ? i + (s - 1) * inputSlotSize_
                      : i + (s - 1) * outputSlotSize_ - slotCount_ * outputSlotSize_ / 2;
            numbers[k] = device;
        }
        return;
    }
    // The exact inverse of the numbers sent: an input counts input slot sizes
    // from slot 1, an output output slot sizes from the first slot of the
    // output half. So the answer names the connector of that direction even
    // where the input and output halves are populated differently (an empty
    // input slot facing a populated output slot).
    paths.clear();
    const bool input = direction == ConnectorDirection_Input;
    const std::int64_t size = input ? inputSlotSize_ : outputSlotSize_;
    // Moves an output back into the upper half. With 32 slots of size 8, device number 11 becomes
    // 139, which is slot 18, connector 4.
    const std::int64_t offset = input ? 0 : std::int64_t{slotCount_} * outputSlotSize_ / 2;
    for (std::int32_t& d : numbers) {
        // The device's number may be anything: it is taken wide, so that the
        // largest one cannot overflow.
        const std::int64_t running = std::int64_t{d} + offset;
        std::int64_t q = 0;
        std::int64_t p = running;
        if (size > 0) {
            // Rounds down for negative values too, where plain division would round towards zero.
            // With size 8, -1 gives q = -1 and p = 7, so the slot number is 0 and the lookup
            // refuses it.
            q = running >= 0 ? running / size : (running - size + 1) / size;
            p = running - q * size;
        }
        const std::int64_t slotNumber = q + 1;
        const std::int64_t connectorNumber = p + 1;
        const Connector* c = FindDeviceConnector(slotNumber, connectorNumber, 0);
        // The slot may hold a board of the other direction, and its connector must not be returned
        // as the answer.
        if (!c || IsInput(*c) != input) {
            ThrowInvalidDeviceConnector(connectorNumber, slotNumber, 1);
        }
        d = c->GetNormalizedNumber();
        // This translation reports path 1 for each number. The lookup above ran with path 0, and
        // thus on the lowest path in use.
        paths.push_back(1);
    }
}

// Looks a connector up from numbers that came from a device and may have any value. Null stands
// for every refusal, so the callers can raise their own error with the numbers received.
Connector* Enclosure::FindDeviceConnector(std::int64_t slotNumber, std::int64_t connectorNumber,
                                          std::int64_t path) const {
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    // The range test must come before the casts below. Otherwise a large 64-bit value could be cut
    // down to a valid slot or connector number.
    if (slotNumber < 1 || slotNumber > kMost || connectorNumber < 1 || connectorNumber > kMost ||
        path < 0 || path > kMost) {
        return nullptr;
    }
    try {
        return GetConnector(static_cast<std::int32_t>(slotNumber),
                            static_cast<std::int32_t>(connectorNumber), static_cast<int>(path));
    } catch (QvError&) {
        return nullptr;
    }
}

// Always throws. The numbers are printed as they are passed, and the callers here pass them
// counted from 1.
void Enclosure::ThrowInvalidDeviceConnector(std::int64_t connectorNumber, std::int64_t slotNumber,
                                            std::int64_t path) {
    const std::string text = EnclosureTexts::kInvalidConnectorLead +
                             std::to_string(connectorNumber) +
                             EnclosureTexts::kInvalidConnectorSlot + std::to_string(slotNumber) +
                             EnclosureTexts::kInvalidConnectorPath + std::to_string(path);
    throw QvError(text.c_str(), ErrorRating_Error);
}

// Translates like QueryConnectors, but for devices that number the paths of a position next to
// each other. The device number is (slot index * slot size + position) * paths per position + path
// - 1. Coding errors carry the caller's location code, not one from this method.
void Enclosure::QueryPackedConnectors(std::vector<std::int32_t>& numbers,
                                      std::vector<std::int32_t>& paths, std::int32_t direction,
                                      bool toDevice, std::int32_t pathsPerPosition,
                                      std::int32_t locationCode) const {
    if (direction != ConnectorDirection_Input && direction != ConnectorDirection_Output) {
        throw QvCodingError(locationCode);
    }
    const bool input = direction == ConnectorDirection_Input;
    const std::int64_t per = pathsPerPosition;
    // The device counts an input's slot from slot 1 and an output's from the
    // first output slot, every slot in between whether it holds a board or
    // not, slot size places a slot; the place on the board is the
    // connector's own. Both ways use that one count, so that what is sent is
    // what comes back, whichever slots are empty.
    const std::int64_t size = input ? inputSlotSize_ : outputSlotSize_;
    // The outputs start after all input slots, so this is taken from the input slot count and not
    // from half of the slots.
    const std::int64_t offset = input ? 0 : GetInputSlotCount();
    if (toDevice) {
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const int path = k < paths.size() ? paths[k] : 0;
            const Connector* c =
                input ? GetInputConnector(numbers[k], path) : GetOutputConnector(numbers[k], path);
            if (!c) throw QvCodingError(locationCode);
            const std::int64_t slotIndex = std::int64_t{c->GetSlotNumber()} - 1 - offset;
            const std::int64_t position = c->GetIndexOnBoard();
            // A connector outside its direction's half, or past its slot's
            // places, has no number on the device.
            if (slotIndex < 0 || position < 0 || position >= size) {
                throw QvCodingError(locationCode);
            }
            // With size 8 and 2 paths per position, slot index 1, position 3 and path 2 give (8 +
            // 3) * 2 + 2 - 1 = 23.
            numbers[k] = static_cast<std::int32_t>((slotIndex * size + position) * per +
                                                   c->GetSignalPath() - 1);
        }
        return;
    }
    paths.clear();
    for (std::int32_t& d : numbers) {
        const Connector* c = nullptr;
        std::int64_t slot = 0;
        std::int64_t position = 0;
        std::int64_t path = 0;
        // Keeps zero divisors and negative numbers out of the arithmetic below. They leave the
        // connector null and are reported with the initial values, as connector 1, slot 1, path 1.
        if (size > 0 && per > 0 && d >= 0) {
            // Takes the number apart again. With size 8 and 2 paths, 23 gives 23 / 16 = 1 for the
            // slot, 11 % 8 = 3 for the position and 23 % 2 = 1 for the path index, which is path
            // 2.
            slot = d / (size * per) + offset;
            position = (d / per) % size;
            path = d % per;
            c = FindDeviceConnector(slot + 1, position + 1, path + 1);
            // An input number past the input slots lands on an output board.
            if (c && c->GetDirection() != direction) c = nullptr;
        }
        if (!c) ThrowInvalidDeviceConnector(position + 1, slot + 1, path + 1);
        d = c->GetNormalizedNumber();
        paths.push_back(c->GetSignalPath());
    }
}

// If several matrices switch the path, the first in the enclosure's order is returned.
Matrix* Enclosure::FirstMatrixOnPath(int path) const {
    const auto it = std::find_if(matrices_.begin(), matrices_.end(),
                                 [path](const auto& m) { return m->GetSignalPath() == path; });
    return it == matrices_.end() ? nullptr : it->get();
}

// True for an empty list, where front is never called. A null entry makes the answer false, and
// since the null test runs first, a null first entry is not followed either.
bool Enclosure::ShareOneDirection(const std::vector<const ConnectorRef*>& connectors) {
    return std::all_of(connectors.begin(), connectors.end(), [&connectors](const ConnectorRef* c) {
        return c != nullptr && c->GetDirection() == connectors.front()->GetDirection();
    });
}

// True for an empty list. A null reference, one that is not a Connector, or a connector of another
// enclosure makes the whole check fail.
bool Enclosure::CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const {
    const bool combined = UsesCombinedConnectorNumbering();
    return std::all_of(connectors.begin(), connectors.end(),
                       [this, combined](const ConnectorRef* r) {
                           const Connector* c = AsConnector(r);
                           return c && c->GetEnclosure() == this &&
                                  (combined ? c->IsValidCombined() : c->IsValidInOwnDirection());
                       });
}

// Adds the numbers of the replicas to the connector names. With 8 inputs and level 2, input 1 gets
// two suffixes, for 8 + 1 = 9 and 16 + 1 = 17. It extends the name the connector has at that
// moment, so the names have to be rebuilt before it runs.
void Enclosure::AddReplicaSuffixes(const Matrix& matrix, ConnectorDirection direction) {
    const bool input = direction == ConnectorDirection_Input;
    const std::int32_t level = matrix.GetReplicationLevel();
    const std::int32_t size = input ? matrix.GetInputCount() : matrix.GetOutputCount();
    const int path = matrix.GetSignalPath();
    // The end is the enclosure's count on this path, not the matrix's own size.
    const std::int32_t last = input ? GetInputCount(path) : GetOutputCount(path);
    for (std::int32_t j = input ? matrix.GetFirstInput() : matrix.GetFirstOutput(); j <= last;
         ++j) {
        Connector* c = input ? GetInputConnector(j, path) : GetOutputConnector(j, path);
        if (!c) continue;
        std::string name = c->GetName();
        for (std::int32_t k = 1; k <= level; ++k) {
            name += " (" + ThreeDigitNumber(size * k + j) + ")";
        }
        c->SetGeneratedName(name);
    }
}

void Enclosure::UpdateConnectorNames() {
    // While names are held nothing below runs, so the replica suffixes are not added either.
    if (namesHeld_) return;
    // The numbers by installed boards (GetConnectorNumber), counted once for
    // all the connectors: each slot's board and the inputs and outputs of the
    // boards in the slots before it.
    const auto slotCount = static_cast<std::size_t>(std::max(slotCount_, 0));
    std::vector<const IOBoard*> boards(slotCount, nullptr);
    std::vector<std::int32_t> inputsBefore(slotCount + 1, 0);
    std::vector<std::int32_t> outputsBefore(slotCount + 1, 0);
    for (std::size_t k = 0; k < slotCount; ++k) {
        boards[k] = SlotBoard(static_cast<std::int32_t>(k + 1));
        // Entry k holds the inputs of slots 1 to k. Boards with 16, 0 and 16 inputs give 0, 16,
        // 16, 32, so the connectors of slot 3 are numbered after 16.
        inputsBefore[k + 1] = inputsBefore[k] + (boards[k] ? boards[k]->GetInputCount() : 0);
        outputsBefore[k + 1] = outputsBefore[k] + (boards[k] ? boards[k]->GetOutputCount() : 0);
    }
    const ConnectorNameLead lead(GetName());
    const bool severalPaths = GetSignalPathCount() > 1;
    // One key edit for all the names that change.
    bool renamed = false;
    for (const auto& slot : slots_) {
        slot->ForEachConnector([&](Connector& c) {
            // The sums above describe this enclosure only, so a connector that names another one
            // builds its name by itself.
            if (c.GetEnclosure() != this) {
                c.BuildName();
                return;
            }
            const std::int32_t s = c.GetSlotNumber();
            const std::int32_t i = c.GetIndexOnBoard();
            const bool input = IsInput(c);
            // Held between 0 and the slot count, so a slot number outside the enclosure cannot
            // index past the sums.
            const auto before = static_cast<std::size_t>(
                std::clamp<std::int32_t>(s - 1, 0, static_cast<std::int32_t>(slotCount)));
            const IOBoard* board = s >= 1 && static_cast<std::size_t>(s) <= slotCount
                                       ? boards[static_cast<std::size_t>(s - 1)]
                                       : nullptr;
            // The same result as ConnectorNumbering_ByBoards, without walking all earlier slots
            // again for each connector.
            const std::int32_t number =
                (input ? inputsBefore[before] : outputsBefore[before]) +
                (input ? i + 1 : i - (board ? board->GetInputCount() : 0) + 1);
            // The right side of |= is always evaluated, so every connector is rebuilt. With || the
            // rebuilding would stop at the first changed name.
            renamed |= c.RebuildName(lead, number, severalPaths);
        });
    }
    if (renamed) CountNodeKeyEdit();
    // Has to follow the renaming, because the suffixes are appended to the finished names.
    for (const auto& matrix : matrices_) {
        if (matrix->GetReplicationLevel() <= 0) continue;
        AddReplicaSuffixes(*matrix, ConnectorDirection_Input);
        AddReplicaSuffixes(*matrix, ConnectorDirection_Output);
    }
}

// ---------------------------------------------------------------------------
// Connectors and matrices

Matrix* Enclosure::GetMatrixOfConnector(const Connector& connector) const {
    // The matrix ranges are compared with the running number, which goes by slot size, and not
    // with the normalized number, which depends on the installed boards.
    const std::int32_t running = GetRunningNumber(connector);
    const bool input = IsInput(connector);
    for (const auto& matrix : matrices_) {
        // A matrix switches one signal path; connectors of other paths are not its own.
        if (matrix->GetSignalPath() != connector.GetSignalPath()) continue;
        if (matrix->RangeHolds(input, running)) return matrix.get();
    }
    return nullptr;
}

// Separates two kinds of failure. A number below 1 or past the end of the list throws, while stale
// lists, an unknown path or a connector outside every matrix give null.
Matrix* Enclosure::GetMatrixOfConnectorNumber(std::int32_t direction, std::int32_t number,
                                              int path) const {
    if (number <= 0) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                             static_cast<std::int64_t>(number));
    }
    if (stale_) return nullptr;
    const ConnectorLists& lists = ListsOf(direction);
    const int p = ResolvePath(path);
    if (p <= 0 || static_cast<std::size_t>(p) >= lists.size()) return nullptr;
    const auto& list = lists[static_cast<std::size_t>(p)];
    if (static_cast<std::size_t>(number) >= list.size()) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                             static_cast<std::int64_t>(number));
    }
    const Connector* c = list[static_cast<std::size_t>(number)];
    return c ? GetMatrixOfConnector(*c) : nullptr;
}

// Appends the matrix's connectors to the vector without clearing it. The slots are worked out from
// the matrix's first connector and its size, on the assumption that a matrix covers whole slots.
void Enclosure::GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                                    std::vector<Connector*>& connectors) const {
    // The end slot is not included. Missing and empty slots are skipped without an error.
    auto collect = [&](std::int32_t firstSlot, std::int32_t endSlot, std::int32_t size) {
        for (std::int32_t s = firstSlot; s < endSlot; ++s) {
            const IOSlot* slot = GetSlot(s);
            if (!slot || slot->IsEmpty()) continue;
            for (std::int32_t n = 1; n <= size; ++n) {
                try {
                    // GetConnector throws for a number the board does not have on this path. As a
                    // board may hold fewer connectors than the slot size, that is expected here
                    // and only skips the number.
                    if (Connector* c = GetConnector(s, n, matrix.GetSignalPath())) {
                        connectors.push_back(c);
                    }
                } catch (QvError&) {
                    // A number beyond this board: try the next.
                }
            }
        }
    };
    if (direction == ConnectorDirection_Input) {
        // Also keeps the slot size, a divisor below, from being zero.
        if (matrix.GetInputCount() <= 0 || matrix.GetFirstInput() <= 0 || inputSlotSize_ <= 0) {
            return;
        }
        // With 8 inputs per slot, first input 9 gives 9 / 8 + 1 = 2. A matrix of 16 inputs then
        // covers slots 2 and 3.
        const std::int32_t first = matrix.GetFirstInput() / inputSlotSize_ + 1;
        collect(first, first + matrix.GetInputCount() / inputSlotSize_, inputSlotSize_);
    } else if (direction == ConnectorDirection_Output) {
        if (matrix.GetOutputCount() <= 0 || maxMatrixInputs_ <= 0 || inputSlotSize_ <= 0 ||
            outputSlotSize_ <= 0) {
            return;
        }
        // The output slots come after those needed for the largest matrix's inputs. With sizes of
        // 8 and at most 128 inputs, first output 1 gives 0 + 16 = 16, so 16 outputs are collected
        // from slots 17 and 18.
        const std::int32_t b =
            matrix.GetFirstOutput() / outputSlotSize_ + maxMatrixInputs_ / inputSlotSize_;
        collect(b + 1, b + 1 + matrix.GetOutputCount() / outputSlotSize_, outputSlotSize_);
    }
}

}  // namespace qv
