#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Enumerations.h"
#include "model/MatrixFactory.h"

namespace qv {

class Board;
class Enclosure;

// What enclosures, their slots and connectors need from the layers above the
// model: the board prototypes and connector layouts of the hardware database
// registry, and the matrix factories. The model cannot reach those
// layers itself, so start-up installs an implementation over the registry
// (InstallHardwareEnclosureServices in model access); tests install their own.
class EnclosureServices {
public:
    virtual ~EnclosureServices() = default;

    // The prototype filed for the enclosure type under the node type and
    // board id; null when there is none.
    virtual const Board* GetBoardPrototype(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                                           ConfigNodeType nodeType) const = 0;
    // One direction and one signal type per connector of the board on the
    // signal path (0: the board's first), appended to the lists. Raises
    // INIError InvalidBoardID for an id that the enclosure type does not hold.
    virtual void GetConnectorLayout(std::uint16_t boardId, ZoCoreRootNode enclosureType,
                                    int signalPath, std::vector<ConnectorDirection>& directions,
                                    std::vector<ConnectorSignalType>& signalTypes) const = 0;
    // The id of the generic board of the node type for the direction and the
    // number of signal paths; 0 when there is none.
    virtual std::uint32_t GetGenericBoardId(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                            ConnectorDirection direction,
                                            int signalPathCount) const = 0;
    // The first default board of the enclosure type and node type whose first
    // signal path carries the signal type (an IO board also of the
    // direction); null when there is none.
    virtual const Board* FindStandardBoard(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                           ConnectorSignalType signalType,
                                           ConnectorDirection direction) const = 0;
    // New matrix factories for the enclosure, owned by the caller: the
    // standard one (a matrix per signal path), the slot one (matrices per
    // populated slot) and the Braidway one (the user's layouts of the
    // multi-path frames).
    virtual std::unique_ptr<MatrixFactory> CreateStandardMatrixFactory(
        Enclosure& enclosure) const = 0;
    virtual std::unique_ptr<MatrixFactory> CreateSlotMatrixFactory(Enclosure& enclosure) const = 0;
    virtual std::unique_ptr<MatrixFactory> CreateBraidWayMatrixFactory(
        Enclosure& enclosure) const = 0;
};

// The services in force. Raises QvCodingError when none are installed.
EnclosureServices& GetEnclosureServices();
// Installs services (null uninstalls) and hands back the previous ones.
std::unique_ptr<EnclosureServices> InstallEnclosureServices(
    std::unique_ptr<EnclosureServices> services);

}  // namespace qv
