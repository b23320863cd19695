#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hwdb/BoardCatalogue.h"
#include "hwdb/INIBoardFactory.h"
#include "model/Enumerations.h"

namespace qv {

class Board;
class ExceptionAccumulator;

// The program's one store of board types: a board catalogue per enclosure
// type, made on the first prototype of that type. From its creation it holds
// the built-in generic boards; start-up then loads the boards of the hardware
// database file once. It owns every prototype; slots and lookups only observe
// them, so the registry outlives every model whose slots hold boards.
//
// The registry has no lock: it is made and loaded on the UI thread and only
// read afterwards.
class HardwareDatabase {
public:
    using Prototypes = BoardCatalogue::Prototypes;
    using BoardIds = BoardCatalogue::BoardIds;

    // The registry, made with the built-in generic boards on first use.
    static HardwareDatabase& Instance();
    // Deletes the registry with every prototype; the next Instance makes a
    // new one that holds only the generic boards. The document's destructor
    // calls it, and tests use it to start afresh.
    static void DestroyInstance();

    HardwareDatabase(const HardwareDatabase&) = delete;
    HardwareDatabase& operator=(const HardwareDatabase&) = delete;
    ~HardwareDatabase();

    // Reads every board listing key of the file (IO, then centre, then CPU
    // boards) and files the boards; every failure goes to the accumulator and
    // the next key is read. Answers the file's version text.
    std::string LoadBoards(ExceptionAccumulator& errors, const std::string& fileName);
    // Files each prototype in the catalogue of its enclosure type; a prototype
    // whose node type and id are filed there already is dropped.
    void AddBoards(INIBoardFactory::BoardList prototypes);

    // The catalogue of the enclosure type, or null when it has no boards.
    const BoardCatalogue* GetCatalogue(ZoCoreRootNode enclosureType) const;

    // The catalogue operations for one enclosure type. Without a catalogue for
    // the type they answer null, false, 0, "Unknown" or nothing.
    Board* GetBoardPrototype(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                             ConfigNodeType nodeType) const;
    bool HasBoard(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                  ConfigNodeType nodeType) const;
    bool IsKnownBoardId(std::uint32_t boardId, ZoCoreRootNode enclosureType) const;
    bool HasBoardId(std::uint16_t boardId, ZoCoreRootNode enclosureType) const;
    std::string GetBoardName(std::uint16_t boardId, ZoCoreRootNode enclosureType) const;
    std::uint32_t GetGenericBoardId(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                    ConnectorDirection direction, int count) const;
    void GetConnectorLayout(std::uint16_t boardId, ZoCoreRootNode enclosureType,
                            std::vector<ConnectorDirection>& directions,
                            std::vector<ConnectorSignalType>& types, int path) const;
    Board* FindDefaultBoard(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                            ConnectorSignalType signalType, ConnectorDirection direction) const;
    bool SupportsSignalType(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                            ConnectorSignalType signalType, int path) const;
    void ListGenericBoardIds(BoardIds& ids, ZoCoreRootNode enclosureType,
                             ConfigNodeType nodeType) const;
    void ListGenericBoardPrototypes(Prototypes& prototypes, ZoCoreRootNode enclosureType,
                                    ConfigNodeType nodeType) const;
    void ListDefaultBoardIds(BoardIds& ids, ZoCoreRootNode enclosureType,
                             ConfigNodeType nodeType) const;
    void ListDefaultBoardPrototypes(Prototypes& prototypes, ZoCoreRootNode enclosureType,
                                    ConfigNodeType nodeType) const;
    void ListBoardIds(BoardIds& ids, ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                      bool includeGeneric) const;
    void ListBoardPrototypes(Prototypes& prototypes, ZoCoreRootNode enclosureType,
                             ConfigNodeType nodeType, bool includeGeneric) const;

    // The signal type of connector index of the board on its first signal
    // path. An index outside the board's connectors gives the type all its
    // connectors share, or Unspecified when they differ or there are none.
    ConnectorSignalType GetConnectorSignalType(std::uint16_t boardId, ZoCoreRootNode enclosureType,
                                               int index) const;

    // The display text of a signal type; "Unrecognized Signal" for a value
    // without one.
    static std::string SignalTypeText(std::int32_t signalType);
    // The signal type of a display text ("StandardVideo" too); None (8) for
    // any other text.
    static ConnectorSignalType SignalTypeFromText(std::string_view text);
    // Appends the signal types in the order in which lists show them;
    // answers how many were appended.
    static int SignalTypesInDisplayOrder(std::vector<ConnectorSignalType>& types);

private:
    // Only Instance makes a registry.
    struct Token {
        explicit Token() = default;
    };

public:
    explicit HardwareDatabase(Token) {}

private:
    void AddGenericBoards();

    std::map<ZoCoreRootNode, std::unique_ptr<BoardCatalogue>> catalogues_;
};

}  // namespace qv
