/*
 * Models a rack frame whose IO slots each hold one board, and translates between the connector
 * numbers of the model and those of the device. Boards arrive by discovery or as generic boards.
 * They determine the slot sizes, from which the per-path connector lists are built, and a matrix
 * factory then derives matrices from those lists. CreateMatrixFactory refreshes the lists before
 * it hands out a factory, so code that changes boards must have the lists marked stale by then.
 * Number translation in QueryConnectors rests on the resulting matrices and slot sizes.
 */
#include "model/Saberin.h"

#include <algorithm>
#include <set>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/EnclosureError.h"
#include "model/EnclosureModelTexts.h"
#include "model/EnclosureServices.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Saberin;
constexpr std::int32_t k2RUProductType = 1;
constexpr std::int32_t kSignalPaths = 4;

}  // namespace

// The product type is derived from the slot count the base class has already set up, so this call
// must stay in the body. With 4 slots the type becomes 1, SetProductType finds that the count
// already fits and leaves the slots alone.
Saberin::Saberin(const EnclosureRecord& record)
    : MatrixFrame(WithEnclosureType(record, ZoCoreRootNode_Saberin), 0, kCPUSlotCount) {
    SetSlotSizes(1, 1);
    SetSignalPathCount(kSignalPaths);
    SetProductType(GetSlotCount() == k2RUSlots ? k2RUProductType : 0);
}

Saberin::Saberin(const Saberin& other, bool deep) : MatrixFrame(other, deep, StencilBoards::None) {
    if (deep) RebuildMatricesLike(other);
}

// An unknown code is not fatal: 5, for example, adds a warning and yields 6, so the caller can
// carry on with a usable frame.
std::int32_t Saberin::SlotCountOfVariant(std::uint16_t variant, ExceptionAccumulator& errors) {
    if (variant == 0 || variant == k3RUSlots) return k3RUSlots;
    if (variant == k2RUSlots) return k2RUSlots;
    errors.Add(QvError((std::string(EnclosureTexts::kUnknownVariant) + EnclosureTexts::kSaberin +
                        EnclosureTexts::kUnknownVariantCode + DecimalString(variant) +
                        EnclosureTexts::kUnknownVariantSlots + DecimalString(k3RUSlots))
                           .c_str(),
                       ErrorRating_Warning));
    return k3RUSlots;
}

std::unique_ptr<ConfigNode> Saberin::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

std::string Saberin::GetTypeName() const {
    switch (GetSlotCount()) {
        case k2RUSlots:
            return EnclosureTexts::kSaberin2RU;
        case k3RUSlots:
            return EnclosureTexts::kSaberin3RU;
        default:
            return EnclosureTexts::kSaberin;
    }
}

std::unique_ptr<RootNode> Saberin::CreateStencil() const {
    return std::make_unique<Saberin>(*this, false);
}

// The value is stored before the slots are looked at, so a change from 0 to 2 is kept although
// both mean 6 slots. A change from 1 to 0 grows the frame from 4 to 6.
void Saberin::SetProductType(std::int32_t productType) {
    if (productType == GetProductType()) return;
    RootNode::SetProductType(productType);
    const std::int32_t slots = productType == k2RUProductType ? k2RUSlots : k3RUSlots;
    if (slots == GetSlotCount()) return;
    // Sampled before the resize, which can take boards away. A frame that had no matrices does not
    // gain any merely by changing its type.
    const bool hadMatrices = GetMatrixCount() > 0;
    SetIOSlotCount(slots, true);
    if (hadMatrices) {
        if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) {
            factory->UpdateMatrices();
        }
    }
}

bool Saberin::HasBoards() const {
    for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
        if (!GetSlot(n)->IsEmpty()) return true;
    }
    return false;
}

// The old boards go first, so a slot that no longer answers ends up empty instead of keeping its
// former board.
bool Saberin::DiscoverBoards(ExceptionAccumulator& errors, QvProgress& progress) {
    for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
        if (!GetSlot(n)->IsEmpty()) RemoveBoard(n, ConfigNodeType_IOBoard);
    }
    // Zero sizes let the boards found now determine the width; otherwise a wide board that has
    // been removed would still count.
    SetSlotSizes(0, 0);
    const bool result = Enclosure::DiscoverBoards(errors, progress);
    // The slots were emptied: the lists follow even when no board came back.
    if (AreConnectorListsStale()) RebuildConnectorLists();
    return result;
}

bool Saberin::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    bool result = DiscoverSerialPorts(errors, progress, 0);
    // The call stands left of && on purpose: with result first, a failed earlier step would
    // short-circuit and skip this one. The next two lines follow the same pattern.
    result = DiscoverBoards(errors, progress) && result;
    result = DiscoverCPUBoards(errors, progress) && result;
    result = DiscoverBindings(errors, progress) && result;
    // Last, because the matrices are derived from the boards read above.
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->CreateMatrices();
    return result;
}

// Both lists are indexed by signal path. A list added for a path above 0 starts with one null, so
// its connectors count from 1. With an input slot size of 8, a board with 6 inputs fills indexes 1
// to 6, nulls take 7 and 8, and the next occupied slot starts at 9. Empty slots add no block, so
// later boards move up.
void Saberin::RebuildConnectorLists() {
    if (AreConnectorListsStale()) {
        ConnectorLists inputs(1);
        ConnectorLists outputs(1);
        std::set<int> paths;
        // The paths of all slots are collected first, so an occupied slot adds its blocks on every
        // path found, even one only another board uses. This keeps the blocks aligned between
        // paths.
        for (std::int32_t n = 1; n <= GetSlotCount(); ++n) GetSlot(n)->GetSignalPaths(paths);
        const auto inputSize = static_cast<std::size_t>(std::max(GetInputSlotSize(), 0));
        const auto outputSize = static_cast<std::size_t>(std::max(GetOutputSlotSize(), 0));
        for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
            const IOSlot& slot = *GetSlot(n);
            if (slot.IsEmpty()) continue;
            for (const int path : paths) {
                const auto p = static_cast<std::size_t>(path);
                while (inputs.size() <= p) inputs.push_back({nullptr});
                while (outputs.size() <= p) outputs.push_back({nullptr});
                const std::int32_t in = slot.GetInputCount(path);
                const std::int32_t out = slot.GetOutputCount(path);
                std::vector<Connector*> block;
                for (std::int32_t k = 1; k <= in; ++k) block.push_back(slot.GetConnector(k, path));
                block.resize(std::max(block.size(), inputSize), nullptr);
                inputs[p].insert(inputs[p].end(), block.begin(), block.end());
                block.clear();
                for (std::int32_t k = 1; k <= out; ++k) {
                    // Outputs are numbered after the inputs of the same path: with 8 inputs,
                    // output 1 is connector 9.
                    block.push_back(slot.GetConnector(in + k, path));
                }
                block.resize(std::max(block.size(), outputSize), nullptr);
                outputs[p].insert(outputs[p].end(), block.begin(), block.end());
            }
        }
        ReplaceConnectorLists(std::move(inputs), std::move(outputs));
    }
    UpdateConnectorNames();
}

const IOBoard* Saberin::GetGenericIOBoard(ConnectorDirection /*direction*/,
                                          std::int32_t /*slotNumber*/) const {
    return GenericIOBoardOf(ConnectorDirection_Both, GetSignalPathCount());
}

// The board is looked up before anything is changed, so a failed lookup leaves the frame as it
// was.
void Saberin::PopulateGenericBoards() {
    if (HasBoards()) return;
    const IOBoard* board = GenericIOBoardOf(ConnectorDirection_Both, 1);
    if (!board) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidBoardID, QV_LOC(kFile),
                             std::int64_t{0});
    }
    SetSlotSizes(0, 0);
    for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
        InsertBoard(board->GetBoardID(), n, ConfigNodeType_IOBoard);
    }
    // Without this mark RebuildConnectorLists could take the lists for current, and the factory
    // would work from lists that lack the new boards.
    MarkConnectorListsStale();
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->UpdateMatrices();
}

bool Saberin::CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const {
    return Enclosure::CheckConnectors(connectors) && ShareOneDirection(connectors);
}

void Saberin::GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                      std::int32_t /*portNumber*/) const {
    modes = {ZoCoreSerialMode_Character232, ZoCoreSerialMode_Block232};
}

// Without matrices the answer is null before the direction is checked, so QvCodingError can arise
// only in a frame that has some. Null also means that no range holds the connector.
Matrix* Saberin::GetMatrixOfConnector(const Connector& connector) const {
    std::vector<Matrix*> matrices;
    GetMatrices(matrices);
    if (matrices.empty()) return nullptr;
    const ConnectorDirection direction = connector.GetDirection();
    if (direction != ConnectorDirection_Input && direction != ConnectorDirection_Output) {
        throw QvCodingError(QV_LOC(kFile));
    }
    const bool input = direction == ConnectorDirection_Input;
    const std::int32_t k = GetConnectorNumber(connector, ConnectorNumbering_ByBoards);
    const auto it = std::find_if(matrices.begin(), matrices.end(), [&](const Matrix* m) {
        if (m->GetSlot() != connector.GetSlotNumber()) return false;
        // The last number of the range is first + count - 1: the next
        // matrix's first connector is not this one's.
        return m->GetSignalPath() == connector.GetSignalPath() && m->RangeHolds(input, k);
    });
    return it == matrices.end() ? nullptr : *it;
}

// Appends to the vector without clearing it, in the order of the numbers on the board. A matrix
// whose slot does not exist adds nothing.
void Saberin::GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                                  std::vector<Connector*>& connectors) const {
    const IOSlot* slot = GetSlot(matrix.GetSlot());
    if (!slot) return;
    const std::int32_t count = slot->GetOutputCount(0) + slot->GetInputCount(0);
    for (std::int32_t i = 1; i <= count; ++i) {
        Connector* c = FindDeviceConnector(matrix.GetSlot(), i, matrix.GetSignalPath());
        if (c && c->GetDirection() == direction) connectors.push_back(c);
    }
}

std::unique_ptr<MatrixFactory> Saberin::CreateMatrixFactory() {
    RebuildConnectorLists();
    return GetEnclosureServices().CreateSlotMatrixFactory(*this);
}

// One width serves both directions, so a matrix's input and output numbers start at the same
// device number. Slot sizes of 16 and 8 give 16.
std::int32_t Saberin::GetParticipantWidth() const {
    return std::max(GetInputSlotSize(), GetOutputSlotSize());
}

void Saberin::ThrowInvalidConnector(std::int64_t number) const {
    throw EnclosureError(this, EnclosureError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                         number);
}

// Converts numbers in place, so entries before a failing one are already replaced when the error
// is raised. Towards the device paths is input; from the device it is cleared and refilled in step
// with numbers.
void Saberin::QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                              std::int32_t direction, bool toDevice) {
    if (direction != ConnectorDirection_Input && direction != ConnectorDirection_Output) {
        throw QvCodingError(QV_LOC(kFile));
    }
    const bool input = direction == ConnectorDirection_Input;
    const std::int64_t width = GetParticipantWidth();
    if (toDevice) {
        if (numbers.size() != paths.size()) throw QvCodingError(QV_LOC(kFile));
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const Connector* c = input ? GetInputConnector(numbers[k], paths[k])
                                       : GetOutputConnector(numbers[k], paths[k]);
            const Matrix* matrix = c ? GetMatrixOfConnector(*c) : nullptr;
            const IOSlot* slot = matrix ? GetSlot(matrix->GetSlot()) : nullptr;
            // A slot implies a matrix and a connector, so this single test covers all three
            // pointers used below.
            if (!slot) ThrowInvalidConnector(numbers[k]);
            std::int64_t position = c->GetIndexOnBoard();
            // With width 16, an output at board index 19 behind 16 inputs has position 3; in
            // matrix 2 it becomes 1 x 16 + 3 = 19.
            if (!input) position -= slot->GetInputCount(c->GetSignalPath());
            numbers[k] = static_cast<std::int32_t>((matrix->GetNumber() - 1) * width + position);
        }
        return;
    }
    paths.clear();
    for (std::int32_t& d : numbers) {
        // The reverse split: 19 with width 16 gives position 3 and index 1, hence matrix 2. A
        // negative number or a zero width skips the division, finds no matrix and is reported
        // unchanged as the position.
        const std::int64_t position = width > 0 && d >= 0 ? d % width : d;
        const std::int64_t index = width > 0 && d >= 0 ? d / width : 0;
        const Connector* c = nullptr;
        const Matrix* matrix =
            width > 0 && d >= 0 ? GetMatrix(static_cast<std::int32_t>(index + 1)) : nullptr;
        if (const IOSlot* slot = matrix ? GetSlot(matrix->GetSlot()) : nullptr) {
            const int path = matrix->GetSignalPath();
            const std::int64_t place = input ? position : position + slot->GetInputCount(path);
            c = FindDeviceConnector(matrix->GetSlot(), place + 1, path);
            // An input number beyond the board's inputs lands on its outputs:
            // that is no connector of the asked direction either.
            if (c && c->GetDirection() != direction) c = nullptr;
        }
        if (!c) {
            // The error names the position within the matrix, not the device number: a failing 35
            // with width 16 is reported as 3 in matrix index 2.
            EnclosureError error(this, EnclosureError::ErrorType_InvalidConnectorNumber,
                                 QV_LOC(kFile), position);
            error.AppendText(EnclosureTexts::kInMatrix + std::to_string(index));
            throw error;
        }
        d = c->GetNormalizedNumber();
        paths.push_back(matrix->GetSignalPath());
    }
}

}  // namespace qv
