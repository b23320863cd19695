/*
 * Derives a frame's layout from the boards in its slots: how many slots are inputs, which type
 * name fits and which dimensions the device is given. Discover drives the main path: the ASPI
 * conversion factor first, then the boards, then RebuildTopology if PopulateGenericBoards has
 * marked it, then the bindings and the matrices. The factor is shared state that picks the generic
 * boards for empty slots and groups the connector numbers in QueryConnectors. Board changes leave
 * the connector lists stale, and GetMatrixConnectors gives nothing while they are.
 */
#include "model/Quillet.h"

#include <algorithm>
#include <set>

#include "foundation/ERError.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/SourceFileIds.h"
#include "model/Board.h"
#include "model/EnclosureModelTexts.h"
#include "model/EnclosureServices.h"
#include "model/NodeDeviceOperations.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Quillet;
// The signal paths of the generic boards that the default-board choice asks for.
constexpr int kGenericBoardPaths = 4;
// Connector positions per slot in the frame's matrix dimensions.
constexpr std::int32_t kPositionsPerSlot = 4;
constexpr std::int32_t kSmallFactor = 4;
constexpr std::int32_t kUSBProductType = 2;

}  // namespace

Quillet::Quillet(const EnclosureRecord& record, std::int32_t centerSlots)
    : MatrixFrame(record, centerSlots, kCPUSlotCount) {
    AddSecondSerialPort(false);
}

Quillet::Quillet(const Quillet& other, bool deep)
    : MatrixFrame(other, deep, StencilBoards::None),
      aspiConversionFactor_(other.aspiConversionFactor_),
      topologyRebuild_(other.topologyRebuild_) {
    if (deep) RebuildMatricesLike(other);
}

std::unique_ptr<ConfigNode> Quillet::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

std::string Quillet::GetTypeName() const {
    const Matrix* first = GetMatrix(1);
    if (!first) return EnclosureTexts::kQuillet;
    const std::int32_t in = first->GetTotalInputCount();
    const std::int32_t out = first->GetTotalOutputCount();
    // The tests overlap, so their order decides: 16x16 would also pass the 48x16 test but is named
    // 16x48 here. 16x4 fails here because its outputs are not above 4 and ends as 48x16; 48x48
    // passes no test and gets the plain name.
    if (in <= 16 && out > 4) return EnclosureTexts::kQuillet16x48;
    if (in == 32 && out == 32) return EnclosureTexts::kQuillet32x32;
    if (in > 4 && out <= 16) return EnclosureTexts::kQuillet48x16;
    return EnclosureTexts::kQuillet;
}

void Quillet::SetProductType(std::int32_t productType) {
    // Setting the current type again must leave serial port 2 alone; going on would replace it
    // with a default port.
    if (productType == GetProductType()) return;
    RootNode::SetProductType(productType);
    RemoveSerialPort(2);
    AddSecondSerialPort(productType == kUSBProductType);
}

const IOBoard* Quillet::GetGenericIOBoard(ConnectorDirection direction,
                                          std::int32_t /*slotNumber*/) const {
    // Asks for 4 paths whatever the ASPI conversion factor is, unlike InstallGeneric, which looks
    // its board up by the factor.
    return GenericIOBoardOf(direction, kGenericBoardPaths);
}

void Quillet::PopulateGenericBoards() { topologyRebuild_ = true; }

std::optional<ConnectorDirection> Quillet::BoardDirection(std::int32_t slotNumber) const {
    const IOSlot* slot = GetSlot(slotNumber);
    const auto* board = slot ? dynamic_cast<const IOBoard*>(slot->GetBoard()) : nullptr;
    if (!board) return std::nullopt;
    return board->GetDirection();
}

std::int32_t Quillet::GetInputSlotCount() const {
    for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
        // An empty slot has no direction and does not end the search. An output board first found
        // in slot 5 gives 4 input slots, one in slot 1 gives 0.
        if (BoardDirection(n) == ConnectorDirection_Output) return n - 1;
    }
    for (std::int32_t n = 1; n <= GetCenterSlotCount(); ++n) {
        const auto* board = dynamic_cast<const CenterBoard*>(GetCenterSlot(n)->GetBoard());
        if (!board) continue;
        // The first centre board found decides, even if the result is 0: 32 matrix inputs over a
        // slot size of 4 make 8 input slots.
        return GetInputSlotSize() > 0 ? board->GetMatrixInputCount() / GetInputSlotSize() : 0;
    }
    return GetSlotCount() / 2;
}

Matrix* Quillet::GetMatrixOfConnector(const Connector& connector) const {
    return FirstMatrixOnPath(connector.GetSignalPath());
}

void Quillet::GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                                  std::vector<Connector*>& connectors) const {
    if (AreConnectorListsStale()) return;
    if (direction != ConnectorDirection_Input && direction != ConnectorDirection_Output) return;
    const ConnectorLists& lists = ListsOf(direction);
    const int path = matrix.GetSignalPath();
    if (path < 1 || static_cast<std::size_t>(path) >= lists.size()) return;
    const auto& list = lists[static_cast<std::size_t>(path)];
    for (std::size_t k = 1; k < list.size(); ++k) {
        // Null entries are skipped; the caller's vector is appended to, not cleared.
        if (list[k]) connectors.push_back(list[k]);
    }
}

bool Quillet::SetASPIConversionFactor(std::int32_t factor) {
    if (factor == 0) factor = GetSignalPathCount();
    if (factor != kSmallFactor && factor != kDefaultASPIConversionFactor) return false;
    if (factor == kSmallFactor) {
        for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
            std::set<int> paths;
            GetSlot(n)->GetSignalPaths(paths);
            // The set is sorted, so its last element is the slot's highest path. Factor 4 leaves
            // four device numbers per position, so path 5 of running number 1 would get number 4,
            // the same as path 1 of running number 2. A refusal keeps the old factor.
            if (!paths.empty() && *paths.rbegin() > kSmallFactor) return false;
        }
    }
    aspiConversionFactor_ = factor;
    return true;
}

void Quillet::QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                              std::int32_t direction, bool toDevice) {
    QueryPackedConnectors(numbers, paths, direction, toDevice, aspiConversionFactor_,
                          QV_LOC(kFile));
}

// ---------------------------------------------------------------------------
// Topology and matrices

void Quillet::InstallGeneric(std::int32_t slotNumber, ConnectorDirection direction,
                             ExceptionAccumulator& errors) {
    const std::uint32_t id = GetEnclosureServices().GetGenericBoardId(
        GetRootNodeType(), ConfigNodeType_IOBoard, direction, aspiConversionFactor_);
    try {
        GetSlot(slotNumber)->InsertBoard(id, *this);
    } catch (QvError& e) {
        // The error is collected rather than passed on, so one failed slot does not keep
        // RebuildTopology from filling the others.
        errors.Add(std::move(e));
    }
}

void Quillet::RebuildTopology(ExceptionAccumulator& errors) {
    const std::int32_t slots = GetSlotCount();
    bool empty = true;
    for (std::int32_t n = 1; n <= slots; ++n) empty = empty && GetSlot(n)->IsEmpty();
    // Board changes below leave the lists stale until the matrices follow.
    MarkConnectorListsStale();
    if (empty) {
        // The default matrices are made once; a factory that makes none
        // leaves the frame without them, and the boards follow all the same.
        if (GetMatrixCount() == 0) {
            if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) {
                factory->CreateMatrices();
            }
            if (GetMatrixCount() == 0) {
                errors.Add(QvError((EnclosureTexts::kNoMatricesForTopology + GetName()).c_str(),
                                   ErrorRating_Warning));
            }
        }
        // No IO board can answer yet, so the count comes from a centre board or is half the slots:
        // 12 slots without centre boards get inputs in 1 to 6 and outputs in 7 to 12.
        const std::int32_t inputSlots = GetInputSlotCount();
        for (std::int32_t n = 1; n <= slots; ++n) {
            InstallGeneric(
                n, n <= inputSlots ? ConnectorDirection_Input : ConnectorDirection_Output, errors);
        }
    } else {
        // Empty slots ahead of the first board become inputs. With an input board in slot 1 and an
        // output board in slot 3 of 6, slot 2 is filled as input and slots 4 to 6 as outputs.
        ConnectorDirection current = ConnectorDirection_Input;
        for (std::int32_t n = 1; n <= slots; ++n) {
            if (!GetSlot(n)->IsEmpty()) {
                current = BoardDirection(n).value_or(current);
            } else {
                InstallGeneric(n, n == slots ? ConnectorDirection_Output : current, errors);
            }
        }
    }
    // Cleared even when some boards failed, so a later discovery rebuilds only if the mark is set
    // again.
    topologyRebuild_ = false;
    MarkConnectorListsStale();
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->UpdateMatrices();
}

void Quillet::MakeDiscoveredMatrices() {
    if (GetInputCount(0) != 0 || GetOutputCount(0) != 0) {
        if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) {
            factory->CreateMatrices();
        }
        return;
    }
    std::int32_t count = 0;
    const CenterBoard* sized = nullptr;
    for (std::int32_t n = 1; n <= GetCenterSlotCount(); ++n) {
        const auto* board = dynamic_cast<const CenterBoard*>(GetCenterSlot(n)->GetBoard());
        if (!board || board->GetPathSignalType(0) == ConnectorSignalType_Unspecified) continue;
        ++count;
        // The sizes are those of the first such board.
        if (!sized) sized = board;
    }
    // Past this return sized is set, because it is assigned with the first counted board. Two
    // typed boards among four centre slots give two matrices, both of the first board's size.
    if (count == 0) return;
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) {
        factory->CreateSplitMatrices(count, sized->GetMatrixInputCount(),
                                     sized->GetMatrixOutputCount());
    }
}

std::pair<std::int32_t, std::int32_t> Quillet::TopologyDimensions() const {
    const std::int32_t slots = GetSlotCount();
    std::int32_t split = slots - 1;
    // Starting at slot 2 makes slot 1 count as input even when it holds an output board, where
    // GetInputSlotCount would return 0. In 12 slots, a first output board in slot 5 gives a split
    // of 4, hence 16 inputs and 32 outputs; without one the split is 11, hence 44 and 4.
    for (std::int32_t n = 2; n <= slots; ++n) {
        if (BoardDirection(n) == ConnectorDirection_Output) {
            split = n - 1;
            break;
        }
    }
    return {split * kPositionsPerSlot, (slots - split) * kPositionsPerSlot};
}

// ---------------------------------------------------------------------------
// Device operations

bool Quillet::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    NodeDeviceOperations& device = GetNodeDeviceOperations();
    if (const std::optional<std::int32_t> factor = device.GetASPIConversionFactor(*this, errors)) {
        // An unsupported factor is reported, but discovery goes on with the previous factor and
        // result is not affected.
        if (!SetASPIConversionFactor(*factor)) {
            errors.Add(ERError(QvError(EnclosureTexts::kUnsupportedASPIFactor, ErrorRating_Error),
                               ERContext_Discover, ERStrategy_None, ERStrategy_None));
        }
    } else {
        SetASPIConversionFactor(kSmallFactor);
    }
    bool result = DiscoverCenterBoards(errors, progress);
    // The call stands to the left of && so that it runs even after an earlier step failed;
    // swapping the operands would skip it.
    result = DiscoverCPUBoards(errors, progress) && result;
    result = DiscoverSerialPorts(errors, progress, 0) && result;
    result = DiscoverBoards(errors, progress) && result;
    // Follows board discovery because it fills only the slots still empty, and uses the factor set
    // above to choose the boards.
    if (topologyRebuild_) RebuildTopology(errors);
    result = DiscoverBindings(errors, progress) && result;
    MakeDiscoveredMatrices();
    return result;
}

bool Quillet::ConfigureTopology(ExceptionAccumulator& errors, QvProgress& progress) {
    progress.SetTitle(GetName() + EnclosureTexts::kConfiguringTopology);
    progress.ClearProgress();
    progress.SetRange(3);
    progress.SendTick();
    const auto [inputs, outputs] = TopologyDimensions();
    progress.SendTick();
    bool result = false;
    if (inputs != 0 && outputs != 0) {
        // The VM tables are cleared only if setting the dimensions succeeded.
        result = GetNodeDeviceOperations().SetMatrixDimensions(*this, errors, inputs, outputs) &&
                 ClearVMTables(errors);
    }
    progress.SendTick();
    return result;
}

}  // namespace qv
