#pragma once
#include "model/EnclosureServices.h"

namespace qv {

// The enclosure services of the program: board prototypes, connector layouts
// and generic and standard boards from the hardware database registry
// (HardwareDatabase::Instance, asked anew on every call so that a registry
// made afresh is used), and the Standard, Slot and BraidWay matrix factories.
class HardwareEnclosureServices : public EnclosureServices {
public:
    const Board* GetBoardPrototype(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                                   ConfigNodeType nodeType) const override;
    void GetConnectorLayout(std::uint16_t boardId, ZoCoreRootNode enclosureType, int signalPath,
                            std::vector<ConnectorDirection>& directions,
                            std::vector<ConnectorSignalType>& signalTypes) const override;
    std::uint32_t GetGenericBoardId(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                    ConnectorDirection direction,
                                    int signalPathCount) const override;
    const Board* FindStandardBoard(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                   ConnectorSignalType signalType,
                                   ConnectorDirection direction) const override;
    std::unique_ptr<MatrixFactory> CreateStandardMatrixFactory(Enclosure& enclosure) const override;
    std::unique_ptr<MatrixFactory> CreateSlotMatrixFactory(Enclosure& enclosure) const override;
    std::unique_ptr<MatrixFactory> CreateBraidWayMatrixFactory(Enclosure& enclosure) const override;
};

// Installs HardwareEnclosureServices and hands back the services in force
// before. Start-up calls it before the first enclosure is made.
std::unique_ptr<EnclosureServices> InstallHardwareEnclosureServices();

}  // namespace qv
