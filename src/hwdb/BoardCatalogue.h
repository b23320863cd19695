#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Board.h"
#include "model/Enumerations.h"

namespace qv {

// The board prototypes of one enclosure type, filed by node type (IO, centre,
// CPU board) and board id. The catalogue owns its prototypes; every pointer it
// hands out observes a prototype that stays owned here. Everything is walked
// in ascending order: node types 13, 14, 15, and board ids within each, so
// "first" always means first in that order.
class BoardCatalogue {
public:
    using Prototypes = std::vector<Board*>;
    using BoardIds = std::vector<std::uint32_t>;

    explicit BoardCatalogue(ZoCoreRootNode enclosureType) : enclosureType_(enclosureType) {}
    ~BoardCatalogue();
    BoardCatalogue(const BoardCatalogue&) = delete;
    BoardCatalogue& operator=(const BoardCatalogue&) = delete;

    ZoCoreRootNode GetEnclosureType() const { return enclosureType_; }

    // Files the prototype under its node type and board id, unless a prototype
    // is filed there already: the first one stays and the later one is
    // dropped. Answers whether it was filed.
    bool AddBoard(std::unique_ptr<Board> prototype);

    // The prototype filed under the node type and id, or null.
    Board* GetBoardPrototype(std::uint32_t boardId, ConfigNodeType nodeType) const;
    bool HasBoard(std::uint32_t boardId, ConfigNodeType nodeType) const;
    // True when any node type holds the id.
    bool IsKnownBoardId(std::uint32_t boardId) const;
    // The board number of the first node type that holds the id; "Unknown"
    // when none does.
    std::string GetBoardName(std::uint32_t boardId) const;

    // The first generic board of the node type (not a default board, "Generic"
    // in its board number, and for IO and centre boards Unspecified on its
    // first path) that matches: for IO boards the direction and signal path
    // count, for centre boards the signal path count, for CPU boards the CPU
    // board type Other. Its id, or 0.
    std::uint32_t GetGenericBoardId(ConfigNodeType nodeType, ConnectorDirection direction,
                                    int count) const;

    // One entry per connector of the board on the signal path (0: the first
    // one): first the inputs, then the outputs, each with the board's signal
    // type of that path. A path the board does not have fills nothing; so
    // does a CPU board. An id that no node type holds raises INIError
    // (ErrorType_InvalidBoardID).
    void GetConnectorLayout(std::uint32_t boardId, std::vector<ConnectorDirection>& directions,
                            std::vector<ConnectorSignalType>& types, int path) const;

    // The first default board of the node type that carries the signal type
    // on its first signal path (IO boards also the direction); any default
    // CPU board. Null when none matches.
    Board* FindDefaultBoard(ConfigNodeType nodeType, ConnectorSignalType signalType,
                            ConnectorDirection direction) const;

    // Whether the IO or centre board allows the type on the path (0: its first
    // signal path; false when it has none). Any other id raises QvError.
    bool SupportsSignalType(std::uint32_t boardId, ConnectorSignalType signalType, int path) const;

    // Append to both lists, in catalogue order, the boards of the node type
    // that are generic / are default boards / all of them (the generic ones
    // only when includeGeneric).
    void ListGenericBoards(ConfigNodeType nodeType, Prototypes& prototypes, BoardIds& ids) const;
    void ListDefaultBoards(ConfigNodeType nodeType, Prototypes& prototypes, BoardIds& ids) const;
    void ListBoards(ConfigNodeType nodeType, Prototypes& prototypes, BoardIds& ids,
                    bool includeGeneric) const;

    // The direction of a connector of an IO board: index -1 gives the board's
    // own direction, then its inputs and its outputs in turn; any other index,
    // and an id of no IO board, give ConnectorDirection_None.
    ConnectorDirection GetConnectorDirection(std::uint32_t boardId, int index) const;

    // The number of prototypes filed.
    std::size_t Size() const;

private:
    using IdMap = std::map<std::uint32_t, std::unique_ptr<Board>>;

    const IdMap* Boards(ConfigNodeType nodeType) const;
    template <class Keep>
    void List(ConfigNodeType nodeType, Prototypes& prototypes, BoardIds& ids, Keep keep) const;

    ZoCoreRootNode enclosureType_;
    std::map<ConfigNodeType, IdMap> boards_;
};

}  // namespace qv
