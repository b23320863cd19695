/*
 * Connects the model's enclosure services to the hardware database and to the concrete matrix
 * factories. Board and connector questions are passed to the database singleton, with arguments
 * reordered where its signatures differ, and its answers are returned unchanged. The factory
 * methods build a new object for the enclosure they are given. The class has no data of its own,
 * so calls do not depend on each other.
 */
#include "modelaccess/HardwareEnclosureServices.h"

#include "hwdb/HardwareDatabase.h"
#include "modelaccess/BraidWayMatrixFactory.h"
#include "modelaccess/SlotMatrixFactory.h"
#include "modelaccess/StandardMatrixFactory.h"

namespace qv {

const Board* HardwareEnclosureServices::GetBoardPrototype(std::uint32_t boardId,
                                                          ZoCoreRootNode enclosureType,
                                                          ConfigNodeType nodeType) const {
    return HardwareDatabase::Instance().GetBoardPrototype(boardId, enclosureType, nodeType);
}

// The database takes the signal path last, after the two output vectors.
void HardwareEnclosureServices::GetConnectorLayout(
    std::uint16_t boardId, ZoCoreRootNode enclosureType, int signalPath,
    std::vector<ConnectorDirection>& directions,
    std::vector<ConnectorSignalType>& signalTypes) const {
    HardwareDatabase::Instance().GetConnectorLayout(boardId, enclosureType, directions, signalTypes,
                                                    signalPath);
}

std::uint32_t HardwareEnclosureServices::GetGenericBoardId(ZoCoreRootNode enclosureType,
                                                           ConfigNodeType nodeType,
                                                           ConnectorDirection direction,
                                                           int signalPathCount) const {
    return HardwareDatabase::Instance().GetGenericBoardId(enclosureType, nodeType, direction,
                                                          signalPathCount);
}

// A standard board is what the database calls a default board; the lookup uses the same four
// criteria.
const Board* HardwareEnclosureServices::FindStandardBoard(ZoCoreRootNode enclosureType,
                                                          ConfigNodeType nodeType,
                                                          ConnectorSignalType signalType,
                                                          ConnectorDirection direction) const {
    return HardwareDatabase::Instance().FindDefaultBoard(enclosureType, nodeType, signalType,
                                                         direction);
}

// Each call makes a separate factory, which the caller owns.
std::unique_ptr<MatrixFactory> HardwareEnclosureServices::CreateStandardMatrixFactory(
    Enclosure& enclosure) const {
    return std::make_unique<StandardMatrixFactory>(enclosure);
}

std::unique_ptr<MatrixFactory> HardwareEnclosureServices::CreateSlotMatrixFactory(
    Enclosure& enclosure) const {
    return std::make_unique<SlotMatrixFactory>(enclosure);
}

std::unique_ptr<MatrixFactory> HardwareEnclosureServices::CreateBraidWayMatrixFactory(
    Enclosure& enclosure) const {
    return std::make_unique<BraidWayMatrixFactory>(enclosure);
}

// The caller owns the services handed back. Dropping the result destroys them, so code that wants
// to restore them later must keep it.
std::unique_ptr<EnclosureServices> InstallHardwareEnclosureServices() {
    return InstallEnclosureServices(std::make_unique<HardwareEnclosureServices>());
}

}  // namespace qv
