#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/BraidwayMetrics.h"
#include "model/MatrixFrame.h"
#include "model/NodeDeviceOperations.h"

namespace qv {

// The large matrix frames with an internal multi-path (Braidway) network:
// "Torvane 256" (enclosure type Torvane, 32 IO slots of 16 connectors) and
// "Torvane 128" (Torvane128, 16 IO slots). Besides the IO slots it has centre
// slots (18 from every builder) holding the centre boards of the network, and
// 5 CPU slots. Its physical matrices follow a layout the user declares (one
// full-size matrix, matrices side by side, or a replicated matrix), made by
// the BraidWayMatrixFactory; the first matrix's layout is kept in the
// device's namespace so that discovery can make the matrices again.
class Torvane : public MatrixFrame, public BraidwayMetrics {
public:
    static constexpr std::int32_t kCPUSlotCount = 5;

    // The record's type is Torvane or Torvane128. Centre slots with the
    // generic centre board, empty CPU slots, and serial port 2.
    Torvane(const EnclosureRecord& record, std::int32_t centerSlots);
    // A deep copy takes the boards of every slot and makes the matrices again
    // in the source's layout; another copy has generic centre and CPU boards
    // and no matrices.
    Torvane(const Torvane& other, bool deep);

    std::unique_ptr<ConfigNode> Clone() const override;
    std::string GetTypeName() const override;
    // A copy that is not deep, under the source's names.
    std::unique_ptr<RootNode> CreateStencil() const override;
    // The enclosure's update, then the centre boards of another Torvane.
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;

    bool GetModelFlagB() const override { return true; }
    bool GetModelFlagC() const override { return true; }
    // Port 2 adds the three Dynair modes.
    void GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                 std::int32_t portNumber) const override;
    // Rebuilds the connector lists; a BraidWayMatrixFactory.
    std::unique_ptr<MatrixFactory> CreateMatrixFactory() override;

    // Device operations.
    // The enclosure's discovery (bindings read once), then the topology.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;
    // The link tables of the internal network, computed from the matrices and
    // downloaded.
    bool ConfigureTopology(ExceptionAccumulator& errors, QvProgress& progress) override;
    // The enclosure's names, then the first matrix's layout into the
    // namespace; false without matrices.
    bool ClearNames(ExceptionAccumulator& errors, QvProgress& progress) override;
    // The matrices from the layout the namespace keeps, or else from the
    // replication level the device runs; false when neither can be read.
    bool DiscoverTopology(ExceptionAccumulator& errors, QvProgress& progress);

    // The matrices of a layout read from the namespace: a replicated matrix
    // for a replication level; otherwise 256, 128 or 80 (128 or 80 on a frame
    // of at most 16 IO slots) give 1, 2 or 3 (1 or 2) matrices side by side,
    // and any other size the one full-size matrix. Answers the factory's
    // answer.
    bool CreateMatricesForTopology(const NamespaceTopology& topology);
    // The matrices of the replication level the device runs: level 2 gives a
    // replicated 80 x 80 and level 1 a replicated 128 x 128 (on a frame of at
    // most 16 IO slots level 1 a replicated 64 x 64); any other level the
    // full-size matrix.
    bool CreateMatricesForReplicationLevel(std::int32_t level);

    // BraidwayMetrics: 8 input (output) nodes on a frame of at most 16 IO
    // slots, else 16; a centre node per populated centre slot.
    std::uint16_t GetInputNodeCount() const override;
    std::uint16_t GetOutputNodeCount() const override;
    std::uint16_t GetCenterNodeCount() const override;
    std::uint16_t GetFrontLinksPerInputNode() const override;
    std::uint16_t GetFrontLinksPerCenterNode() const override;
    std::uint16_t GetBackLinksPerOutputNode() const override;
    std::uint16_t GetBackLinksPerCenterNode() const override;
    std::uint16_t GetFrontLinkCount() const override;
    std::uint16_t GetBackLinkCount() const override;
    std::uint16_t GetInputNodeSize() const override;
    std::uint16_t GetOutputNodeSize() const override;

protected:
    void FillMatrixFrameReport(MatrixFrameReport& report) const override;

private:
    // At most 16 IO slots: the smaller frame's topology rules.
    bool IsSmallFrame() const { return GetSlotCount() <= 16; }
};

}  // namespace qv
