#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Enclosure.h"

namespace qv {

// The small frames whose IO slots (five from the builders) each hold one
// board carrying inputs and then outputs, with one matrix per slot (the
// SlotMatrixFactory). Two families share the class:
// - the Neuron-based Halvex ("Halvex"; types Halvex, Halvex12x8, Halvex8x8,
//   Halvex8x4): no boards, serial ports or VMs are read from the device and
//   its namespace is not cleared; the slots keep standard boards;
// - the Halvex SD ("Halvex SD"; types Halvex8x4CPU32, Halvex8x8CPU32,
//   Halvex12x8CPU32, Halvex12x4CPU32): a full device network node with an
//   ASPI conversion factor that selects its connector numbering.
// The enclosure type follows the board size (inputs x outputs: 8x4, 8x8,
// 12x8, 12x4) and the family. It keeps the plain enclosure's report.
class Halvex : public Enclosure {
public:
    // What an enclosure type stands for.
    struct Variant {
        std::int32_t inputs;
        std::int32_t outputs;
        bool neuronBased;
    };

    // The record's type is not used: the type follows from the sizes and the
    // family. Any size pair but 12x8, 8x8 and 12x4 becomes 8x4 (and there is
    // no Neuron-based 12x4: it takes the SD's type). Product type 2 for the
    // SD types, else 1.
    Halvex(const EnclosureRecord& record, std::int32_t inputs, std::int32_t outputs,
           bool neuronBased);
    // Both flags; a deep copy also the boards, bound devices, serial ports and
    // the matrices made again.
    Halvex(const Halvex& other, bool deep);

    // The sizes and family of an enclosure type (Halvex, the first, stands
    // for the Neuron-based 8x4); 8x4 Neuron-based for any other type.
    static Variant VariantOf(ZoCoreRootNode type);
    // The enclosure type of sizes and family.
    static ZoCoreRootNode TypeOf(std::int32_t inputs, std::int32_t outputs, bool neuronBased);

    std::unique_ptr<ConfigNode> Clone() const override;
    // The enclosure's test, then sizes that fit the enclosure type.
    bool AssertValid() const override;
    std::string GetTypeName() const override;
    // A copy that is not deep, under the source's names.
    std::unique_ptr<RootNode> CreateStencil() const override;

    bool IsNeuronBased() const { return neuronBased_; }
    bool UsesCombinedConnectorNumbering() const override { return true; }
    // The generic board of both directions, whatever direction is asked.
    const IOBoard* GetGenericIOBoard(ConnectorDirection direction,
                                     std::int32_t slotNumber) const override;
    // Replaces every board by the standard boards: R, G, B in slots 1 to 3,
    // HV in slot 4 and stereo audio in slot 5, each the first default board
    // of its signal types or the generic board; then the matrices follow.
    // Raises EnclosureError InvalidBoardID (0), changing nothing, when the
    // hardware database has neither for one of them.
    void PopulateGenericBoards() override;
    std::int32_t GetInputSlotCount() const override { return 0; }
    // The enclosure's test; all of one direction; on a Neuron-based Halvex
    // also at most one connector per slot, as many as there are slots, all at
    // the same position of their boards.
    bool CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const override;
    bool ChecksConnectorsTogether() const override { return true; }
    // Only 12 and 8 (outputs 8 and 4) are taken; the enclosure type follows,
    // the matrix sizes do not.
    void SetInputSlotSize(std::int32_t size) override;
    void SetOutputSlotSize(std::int32_t size) override;
    // Neuron-based: 9600 baud, no or hardware flow control, RS-232 character
    // mode, and the ports cannot be configured. The SD: the enclosure's.
    void GetSupportedBaudRates(std::vector<ZoCoreSerialBaud>& rates,
                               std::int32_t portNumber) const override;
    void GetSupportedFlowControls(std::vector<ZoCoreSerialFlow>& flows,
                                  std::int32_t portNumber) const override;
    void GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                 std::int32_t portNumber) const override;
    bool IsSerialPortConfigurable(std::int32_t portNumber) const override;
    // The first matrix whose range holds the connector's running number on
    // its slot (inputs in the input range, others in the output range).
    Matrix* GetMatrixOfConnector(const Connector& connector) const override;
    // The board positions of the matrix's slot: 1 to inputs, or the outputs
    // after them.
    void GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                             std::vector<Connector*>& connectors) const override;
    // Rebuilds the connector lists; a SlotMatrixFactory.
    std::unique_ptr<MatrixFactory> CreateMatrixFactory() override;
    // 0 and 5 select the numbering with separate input and output sizes,
    // any other value the one by the input size. Always true.
    bool SetASPIConversionFactor(std::int32_t factor) override;
    bool UsesSeparateSizes() const { return separateSizes_; }
    // The numbering that SetASPIConversionFactor chose. Towards the device
    // each pair gives one number in its place (never sorted or merged, so
    // that a channel's count and signals stay in step with its entries). A device number that names
    // no connector raises QvError "Network Query returned non existant
    // connectors."; a pair that names none towards the device QvCodingError.
    void QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t direction, bool toDevice) override;
    // Device numbers with outputs counted at the output size per slot, or at
    // the input size.
    void QueryConnectorsSeparateSizes(std::vector<std::int32_t>& numbers,
                                      std::vector<std::int32_t>& paths, std::int32_t direction,
                                      bool toDevice);
    void QueryConnectorsInputSize(std::vector<std::int32_t>& numbers,
                                  std::vector<std::int32_t>& paths, std::int32_t direction,
                                  bool toDevice);
    // 5 with separate sizes, else the input slot size.
    std::int32_t GetDeviceSlotStride() const;

    // Device operations. A Neuron-based Halvex sends nothing: its discovery
    // only shows that the standard boards stay and marks the frame as one
    // that reports no hardware (Enclosure::IsHardwareUnreported), and its
    // configuration writes the name alone; a serial port set otherwise than
    // the device keeps it is an UnwrittenWarning, and the answer false. The
    // SD is the plain enclosure's, and its discovery reads the ASPI
    // conversion factor too and makes the matrices again.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool ConfigureSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                              std::int32_t portNumber) override;
    bool ClearNames(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool DiscoverSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                             std::int32_t portNumber) override;
    bool ClearNamespace(ExceptionAccumulator& errors) override;

private:
    void ApplySizes(std::int32_t inputs, std::int32_t outputs);
    void QueryWithStride(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t direction, bool toDevice, std::int32_t stride);

    bool neuronBased_;
    bool separateSizes_ = true;
};

}  // namespace qv
