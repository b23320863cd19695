#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Board.h"
#include "model/Enumerations.h"

namespace qv {

class ExceptionAccumulator;

// Base of the filters over lists of board prototypes.
class ZoFilter {
public:
    virtual ~ZoFilter() = default;
};

// Selects board prototypes from a list by one property. The lists hold
// prototypes of the hardware database registry; a filter never copies or
// deletes a board. The Filter operations append the selected boards to the
// output list in input order, a board at most once (a board the output
// already holds is not appended again); the Find operations answer the first
// board selected, or null.
//
// A node type argument names a class of boards: ConfigNodeType_IOBoard (13),
// ConfigNodeType_CenterBoard (14) or ConfigNodeType_CPUBoard (15). Boards of
// another class are passed over, and any other node type selects nothing.
// Texts compare exactly, with regard to case.
class BoardFilter : public ZoFilter {
public:
    using Boards = std::vector<Board*>;

    // Boards that allow one of the types, tried in list order: with allPaths
    // on any of their signal paths, otherwise on their first signal path
    // that allows a type. Node type 15 throws QvError "Filtering on Signal
    // Types unsupported for CPU Boards" before any board is looked at.
    void FilterBySignalTypes(const Boards& in, const std::vector<ConnectorSignalType>& types,
                             Boards& out, ConfigNodeType nodeType, bool allPaths) const;
    // Boards of the enclosure type and node type.
    void FilterByEnclosureAndNodeType(const Boards& in, Boards& out, ZoCoreRootNode enclosureType,
                                      ConfigNodeType nodeType) const;
    // Boards of the node type's class whose comparison with the reference
    // (board.Compare(reference), fresh flags) sets the flag bit. A flag bit
    // above 15 throws std::out_of_range.
    void FilterByComparison(const Boards& in, const Board& reference, std::size_t flagBit,
                            Boards& out, ConfigNodeType nodeType,
                            ExceptionAccumulator& errors) const;
    // The first board of the node type's class whose comparison with the
    // reference scores 50 or more and sets the flag bit.
    Board* FindByComparison(const Boards& in, const Board& reference, std::size_t flagBit,
                            ConfigNodeType nodeType, ExceptionAccumulator& errors) const;
    Board* FindById(const Boards& in, std::uint32_t boardId) const;
    Board* FindByIdAndNodeType(const Boards& in, std::uint32_t boardId,
                               ConfigNodeType nodeType) const;
    Board* FindByIdNodeTypeAndEnclosure(const Boards& in, std::uint32_t boardId,
                                        ConfigNodeType nodeType,
                                        ZoCoreRootNode enclosureType) const;
    void FilterByDescription(const Boards& in, Boards& out, const std::string& text) const;
    void FilterByBoardNumber(const Boards& in, Boards& out, const std::string& text) const;
    void FilterByAssemblyNumber(const Boards& in, Boards& out, std::int32_t number) const;
    void FilterByAssemblyRevision(const Boards& in, Boards& out, const std::string& text) const;
    void FilterByPLDCode(const Boards& in, Boards& out, const std::string& text) const;
    // Boards whose default flag (Board::GetRecordFlag) equals the flag.
    void FilterByDefaultFlag(const Boards& in, Boards& out, bool flag) const;
    // IO boards (node type 13) or centre boards (14) with that many signal
    // paths; any other node type selects nothing.
    void FilterBySignalPathCount(const Boards& in, Boards& out, ConfigNodeType nodeType,
                                 std::int32_t count) const;
};

}  // namespace qv
