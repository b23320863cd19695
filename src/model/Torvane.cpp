/*
 * Builds and maintains a frame whose input and output nodes are joined through centre boards, and
 * works out its matrix layout from what the device reports. Discovery prefers the layout kept in
 * the namespace and falls back to the replication level; both routes end in a factory from
 * CreateMatrixFactory. ClearNames writes the first matrix's layout back to the namespace. The node
 * and link counts at the end derive from the slot count and the populated centre slots, so they
 * change with the boards.
 */
#include "model/Torvane.h"

#include <algorithm>

#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/SourceFileIds.h"
#include "model/EnclosureModelTexts.h"
#include "model/EnclosureServices.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Torvane;
constexpr std::int32_t kFullSize256 = 256;
constexpr std::int32_t kFullSize128 = 128;
constexpr std::int32_t kSplitSize = 80;
constexpr std::int32_t kSmallReplica = 64;
constexpr std::uint16_t kSmallFrameNodes = 8;
constexpr std::uint16_t kLargeFrameNodes = 16;

// Products of two 16-bit counts are computed as int, so the narrowing back is written out here
// once.
std::uint16_t Count16(std::int32_t value) { return static_cast<std::uint16_t>(value); }

}  // namespace

Torvane::Torvane(const EnclosureRecord& record, std::int32_t centerSlots)
    : MatrixFrame(record, centerSlots, kCPUSlotCount) {
    AddSecondSerialPort(false);
}

Torvane::Torvane(const Torvane& other, bool deep)
    : MatrixFrame(other, deep, StencilBoards::Generic) {
    // A stencil is made with deep false and so starts without matrices.
    if (deep) RebuildMatricesLike(other);
}

std::unique_ptr<ConfigNode> Torvane::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

std::string Torvane::GetTypeName() const {
    switch (GetRootNodeType()) {
        case ZoCoreRootNode_Torvane:
            return EnclosureTexts::kTorvane256;
        case ZoCoreRootNode_Torvane128:
            return EnclosureTexts::kTorvane128;
        default:
            return EnclosureTexts::kTorvane;
    }
}

std::unique_ptr<RootNode> Torvane::CreateStencil() const {
    return std::make_unique<Torvane>(*this, false);
}

void Torvane::Update(const RootNode& other, ExceptionAccumulator& errors) {
    Enclosure::Update(other, errors);
    const auto* source = dynamic_cast<const Torvane*>(&other);
    if (!source) return;
    // Frames may differ in centre slots; only the numbers both have are touched, and further slots
    // here keep their boards.
    const std::int32_t count = std::min(GetCenterSlotCount(), source->GetCenterSlotCount());
    for (std::int32_t n = 1; n <= count; ++n) {
        CenterSlot& slot = *GetCenterSlot(n);
        const std::uint16_t wanted = source->GetCenterSlot(n)->GetBoardId();
        // An equal board stays in place, so an update that changes nothing does not remove and
        // insert boards.
        if (slot.GetBoardId() == wanted) continue;
        // The old board goes first. Board id 0 means an empty slot, so for 0 the removal is the
        // whole change.
        slot.RemoveBoard();
        if (wanted != 0) slot.InsertBoard(wanted, *this);
    }
    RebuildConnectorLists();
}

void Torvane::GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                      std::int32_t portNumber) const {
    Enclosure::GetSupportedSerialModes(modes, portNumber);
    if (portNumber == 2) {
        modes.insert(modes.end(), {ZoCoreSerialMode_Dynair, ZoCoreSerialMode_DynairNoParity,
                                   ZoCoreSerialMode_DynairOddParity});
    }
}

std::unique_ptr<MatrixFactory> Torvane::CreateMatrixFactory() {
    // The lists are refreshed before the factory is made, so that it starts from the slots as they
    // are now and not as they were before a board change.
    RebuildConnectorLists();
    return GetEnclosureServices().CreateBraidWayMatrixFactory(*this);
}

void Torvane::FillMatrixFrameReport(MatrixFrameReport& report) const {
    MatrixFrame::FillMatrixFrameReport(report);
    report.centerSlotCount = GetCenterSlotCount();
}

// ---------------------------------------------------------------------------
// Device operations

bool Torvane::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    // The enclosure's discovery has read the bindings: a second read would
    // only ask the device the same again.
    const bool enclosure = Enclosure::Discover(errors, progress);
    // Kept as a separate statement so that the topology is read even when the enclosure's
    // discovery failed; joining the two calls with && would skip it.
    const bool topology = DiscoverTopology(errors, progress);
    return enclosure && topology;
}

bool Torvane::ConfigureTopology(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureInternalTopology(*this, errors, progress);
}

bool Torvane::ClearNames(ExceptionAccumulator& errors, QvProgress& progress) {
    if (!Enclosure::ClearNames(errors, progress)) return false;
    progress.SetTitle(GetName() + EnclosureTexts::kConfiguringTopologyInNamespace);
    progress.ClearProgress();
    // The range grows with the matrices: two of them give 2 * 2 + 3 = 7.
    progress.SetRange(2 * GetMatrixCount() + 3);
    progress.SendTick();
    std::vector<Matrix*> matrices;
    GetMatrices(matrices);
    // Without a matrix there is no layout to write. The enclosure's names have already been
    // handled by then, so false does not mean that nothing was done.
    if (matrices.empty()) return false;
    const Matrix& first = *matrices.front();
    // Only the size and the replication level are stored, not the number of matrices. Two 128 x
    // 128 matrices on a large frame are kept as 128, 128, 0, and CreateMatricesForTopology derives
    // the count of 2 from the size.
    return GetNodeDeviceOperations().SetTopologyInNamespace(
        *this, errors,
        {first.GetInputCount(), first.GetOutputCount(), first.GetReplicationLevel()});
}

bool Torvane::DiscoverTopology(ExceptionAccumulator& errors, QvProgress& progress) {
    progress.SetTitle(GetName() + EnclosureTexts::kDiscoveringTopology);
    progress.ClearProgress();
    progress.SetRange(3);
    progress.SendTick();
    NodeDeviceOperations& device = GetNodeDeviceOperations();
    if (const std::optional<NamespaceTopology> topology =
            device.GetTopologyInNamespace(*this, errors)) {
        progress.SendTick();
        // True reports that a layout was read; the factory's own answer is not passed on.
        CreateMatricesForTopology(*topology);
        return true;
    }
    // Reached only when the namespace gave no layout. This route sends the third tick of the
    // range, the other stops at two.
    const std::optional<std::int32_t> level = device.GetReplicationLevel(*this, errors);
    progress.SendTick();
    if (!level) return false;
    CreateMatricesForReplicationLevel(*level);
    progress.SendTick();
    return true;
}

bool Torvane::CreateMatricesForTopology(const NamespaceTopology& topology) {
    std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory();
    if (!factory) return false;
    std::int32_t inputs = topology.inputs;
    std::int32_t outputs = topology.outputs;
    // A replicated layout is taken with its sizes as read; the size rules below apply to level 0
    // only.
    if (topology.replicationLevel != 0) {
        return factory->CreateReplicatedMatrices(inputs, outputs, topology.replicationLevel);
    }
    // Both sides must match, so 128 x 80 counts as none of the known sizes.
    const auto is = [&](std::int32_t size) { return inputs == size && outputs == size; };
    std::int32_t count = 1;
    if (!IsSmallFrame() && is(kFullSize256)) {
        count = 1;
    } else if (is(kFullSize128)) {
        count = IsSmallFrame() ? 1 : 2;
    } else if (is(kSplitSize)) {
        count = IsSmallFrame() ? 2 : 3;
    } else {
        // An unknown size is replaced, not passed on: 100 x 100 on a large frame becomes one 256 x
        // 256 matrix. On a small frame 256 x 256 also ends here and becomes 128 x 128.
        inputs = outputs = IsSmallFrame() ? kFullSize128 : kFullSize256;
    }
    return factory->CreateSplitMatrices(count, inputs, outputs);
}

bool Torvane::CreateMatricesForReplicationLevel(std::int32_t level) {
    std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory();
    if (!factory) return false;
    if (IsSmallFrame()) {
        // On a small frame other levels, 2 included, skip the large-frame branches and go to
        // CreateMatrices at the end.
        if (level == 1) return factory->CreateReplicatedMatrices(kSmallReplica, kSmallReplica, 1);
    } else if (level == 2) {
        return factory->CreateReplicatedMatrices(kSplitSize, kSplitSize, 2);
    } else if (level == 1) {
        return factory->CreateReplicatedMatrices(kFullSize128, kFullSize128, 1);
    }
    return factory->CreateMatrices();
}

// ---------------------------------------------------------------------------
// BraidwayMetrics

std::uint16_t Torvane::GetInputNodeCount() const {
    return IsSmallFrame() ? kSmallFrameNodes : kLargeFrameNodes;
}

std::uint16_t Torvane::GetOutputNodeCount() const { return GetInputNodeCount(); }

// Empty centre slots do not count, so pulling a centre board lowers each link figure derived from
// this.
std::uint16_t Torvane::GetCenterNodeCount() const { return Count16(GetPopulatedCenterSlotCount()); }

// Each input node has one link to each centre node, so the links per node on one side equal the
// number of nodes on the other.
std::uint16_t Torvane::GetFrontLinksPerInputNode() const { return GetCenterNodeCount(); }

std::uint16_t Torvane::GetFrontLinksPerCenterNode() const { return GetInputNodeCount(); }

std::uint16_t Torvane::GetBackLinksPerOutputNode() const { return GetCenterNodeCount(); }

std::uint16_t Torvane::GetBackLinksPerCenterNode() const { return GetOutputNodeCount(); }

std::uint16_t Torvane::GetFrontLinkCount() const {
    // With 16 input nodes and 18 populated centre slots this is 16 * 18 = 288 links; with one
    // centre board out it is 272.
    return Count16(GetInputNodeCount() * GetCenterNodeCount());
}

std::uint16_t Torvane::GetBackLinkCount() const {
    return Count16(GetOutputNodeCount() * GetCenterNodeCount());
}

std::uint16_t Torvane::GetInputNodeSize() const { return Count16(GetInputSlotSize()); }

std::uint16_t Torvane::GetOutputNodeSize() const { return Count16(GetOutputSlotSize()); }

}  // namespace qv
