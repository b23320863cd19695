#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/MatrixFrame.h"

namespace qv {

class ExceptionAccumulator;

// The rack frames shown as "Saberin 2RU" (4 IO slots) and "Saberin 3RU" (6):
// every IO slot holds one board whose outputs follow its inputs, and the
// SlotMatrixFactory gives each occupied slot matrices of its own. The
// connector lists are built slot by slot in blocks of the slot sizes, which
// follow the boards installed; device connector numbers count per matrix.
// Two CPU slots, no centre slots, one serial port.
class Saberin : public MatrixFrame {
public:
    static constexpr std::int32_t kCPUSlotCount = 2;
    static constexpr std::int32_t k2RUSlots = 4;
    static constexpr std::int32_t k3RUSlots = 6;

    // The record's type is not used. Slot sizes 1, four signal paths; product
    // type 1 with 4 IO slots.
    explicit Saberin(const EnclosureRecord& record);
    // A deep copy also takes the CPU boards and makes the matrices again; any
    // other copy has empty CPU slots and no matrices.
    Saberin(const Saberin& other, bool deep);

    // The IO slot count of the model variant a device or a file names: 4 or
    // 6; 0 stands for 6. Any other code adds a warning to errors and gives 6.
    static std::int32_t SlotCountOfVariant(std::uint16_t variant, ExceptionAccumulator& errors);

    std::unique_ptr<ConfigNode> Clone() const override;
    // By the IO slot count.
    std::string GetTypeName() const override;
    // A copy that is not deep.
    std::unique_ptr<RootNode> CreateStencil() const override;
    // A new value sets 4 IO slots for product type 1, else 6: missing slots
    // are made empty, surplus ones go with their boards (their connectors
    // leave every VM that uses them) and the matrices follow.
    void SetProductType(std::int32_t productType) override;

    // Empties every IO slot and resets the slot sizes, then reads the boards;
    // the connector lists are rebuilt whatever came back.
    bool DiscoverBoards(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Serial ports, IO boards, CPU boards and bindings, each whatever the
    // others answered, then the matrices anew; true when all four succeeded.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // When stale: per signal path of any board, each occupied slot adds a
    // block of input slot size entries (its inputs on the path, then empty
    // entries) to the input list and one of output slot size entries to the
    // output list. Always ends with UpdateConnectorNames.
    void RebuildConnectorLists() override;
    bool UsesCombinedConnectorNumbering() const override { return true; }
    // The generic board of both directions, whatever direction is asked.
    const IOBoard* GetGenericIOBoard(ConnectorDirection direction,
                                     std::int32_t slotNumber) const override;
    // Only into a frame without boards: the generic board of both directions
    // in every slot, the slot sizes those of the board; then the matrices
    // follow. Raises EnclosureError InvalidBoardID (0) when the hardware
    // database has no such board.
    void PopulateGenericBoards() override;
    std::int32_t GetInputSlotCount() const override { return 0; }
    // The enclosure's test, and every connector of one direction.
    bool CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const override;
    bool ChecksConnectorsTogether() const override { return true; }
    void GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                 std::int32_t portNumber) const override;
    // The first matrix of the connector's slot and signal path whose range
    // (first to first + count - 1) holds the connector's number by installed
    // boards. A connector of neither direction raises QvCodingError.
    Matrix* GetMatrixOfConnector(const Connector& connector) const override;
    // The connectors of the matrix's slot on its signal path in the direction.
    void GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                             std::vector<Connector*>& connectors) const override;
    // Rebuilds the connector lists; a SlotMatrixFactory.
    std::unique_ptr<MatrixFactory> CreateMatrixFactory() override;
    // The larger slot size.
    std::int32_t GetParticipantWidth() const override;
    // Device number = (matrix number - 1) x participant width + position in
    // the matrix (inputs by their index on the board, outputs after the
    // board's inputs). A direction other than 0 or 1, and lists of different
    // lengths towards the device, raise QvCodingError; a number that names no
    // connector of the direction in a matrix raises EnclosureError
    // InvalidConnectorNumber (from the device: the position, with " in Matrix "
    // and the 0-based matrix index appended).
    void QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t direction, bool toDevice) override;

private:
    bool HasBoards() const;
    [[noreturn]] void ThrowInvalidConnector(std::int64_t number) const;
};

}  // namespace qv
