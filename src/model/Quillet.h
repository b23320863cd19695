#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/MatrixFrame.h"

namespace qv {

// The Quillet frame (enclosure type 4WR): IO slots of 4 connector positions
// whose split into input and output slots follows the boards installed, each
// position carrying up to eight signal paths; four centre slots from the
// builders, four CPU slots, two serial ports and one physical matrix per
// signal path (the standard matrix factory). The device numbers connectors by
// interleaving the signal paths in groups of the ASPI conversion factor (4 or
// 8). Its stencil is the plain enclosure's.
class Quillet : public MatrixFrame {
public:
    static constexpr std::int32_t kCPUSlotCount = 4;
    static constexpr std::int32_t kDefaultASPIConversionFactor = 8;

    // Centre slots with the generic centre board, empty CPU slots, serial
    // port 2, ASPI conversion factor 8.
    Quillet(const EnclosureRecord& record, std::int32_t centerSlots);
    // A deep copy: boards of every slot, the matrices made again in the
    // source's layout, the ASPI conversion factor and the topology-rebuild
    // mark.
    Quillet(const Quillet& other, bool deep);

    std::unique_ptr<ConfigNode> Clone() const override;
    // By the first matrix's total inputs and outputs: "Quillet 16x48",
    // "Quillet 32x32", "Quillet 48x16", else (and without matrices)
    // "Quillet".
    std::string GetTypeName() const override;
    // A new value replaces serial port 2 with the default port of the type:
    // a USB port at 57600 baud for product type 2, else a port at 9600 baud.
    void SetProductType(std::int32_t productType) override;

    bool MapsConnectorsSequentially() const override { return false; }
    // The generic board of the direction with 4 signal paths.
    const IOBoard* GetGenericIOBoard(ConnectorDirection direction,
                                     std::int32_t slotNumber) const override;
    // Marks the topology for a rebuild at the next discovery; the slots stay
    // as they are.
    void PopulateGenericBoards() override;
    // The slots before the first slot holding an output board; without one,
    // the first centre board's matrix inputs over the input slot size;
    // without that, half the slots.
    std::int32_t GetInputSlotCount() const override;
    // The first matrix on the connector's signal path.
    Matrix* GetMatrixOfConnector(const Connector& connector) const override;
    // Every connector of the matrix's signal path in the direction, in
    // normalized order; nothing while the lists are stale.
    void GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                             std::vector<Connector*>& connectors) const override;
    // 0 stands for 8. Only 4 and 8 are taken, and 4 only while no board has
    // a signal path above 4.
    bool SetASPIConversionFactor(std::int32_t factor) override;
    std::int32_t GetASPIConversionFactor() const { return aspiConversionFactor_; }
    // The ASPI conversion factor.
    std::int32_t GetParticipantWidth() const override { return aspiConversionFactor_; }
    // Device number = factor x (running number by slot sizes - 1) + path - 1.
    // A device number that names no connector raises QvError "Network query
    // returned invalid connector# ..."; numbers before it stay converted. A
    // direction other than 0 or 1, and a pair that names no connector
    // towards the device, raise QvCodingError.
    void QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t direction, bool toDevice) override;

    // Device operations.
    // The ASPI conversion factor, centre and CPU boards, serial ports and IO
    // boards, the topology rebuild when marked, the bindings, then the
    // matrices (DiscoveredMatrices).
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;
    // The matrix dimensions of the boards (TopologyDimensions), then the VM
    // tables cleared; false without inputs or outputs.
    bool ConfigureTopology(ExceptionAccumulator& errors, QvProgress& progress) override;

    bool IsTopologyRebuildPending() const { return topologyRebuild_; }
    // Fills empty IO slots with the generic boards of the ASPI conversion
    // factor's signal paths: an empty frame the input boards up to the input
    // slot count and output boards after (it first makes its default matrices
    // when it has none); otherwise each empty slot the direction of the board
    // before it (the last slot an output board). Then the matrices follow the
    // boards. Problems go to errors.
    void RebuildTopology(ExceptionAccumulator& errors);
    // The matrices after discovery: the factory's default set when the IO
    // boards give connectors, else one matrix per centre board of a known
    // signal type, of the centre boards' size; none without either.
    void MakeDiscoveredMatrices();
    // Inputs and outputs as the frame's matrix dimensions: the slots before
    // the first output board (searched from slot 2 on; the last slot when
    // there is none) count as inputs, the others as outputs, 4 each.
    std::pair<std::int32_t, std::int32_t> TopologyDimensions() const;

private:
    void InstallGeneric(std::int32_t slotNumber, ConnectorDirection direction,
                        ExceptionAccumulator& errors);
    // The direction of the IO board in the slot; none for an empty slot or a
    // board without prototype.
    std::optional<ConnectorDirection> BoardDirection(std::int32_t slotNumber) const;

    std::int32_t aspiConversionFactor_ = kDefaultASPIConversionFactor;
    bool topologyRebuild_ = false;
};

}  // namespace qv
