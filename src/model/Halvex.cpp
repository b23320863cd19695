/*
 * Models the Halvex enclosures, whose I/O boards carry inputs and outputs together. The type code
 * and the two slot sizes describe the same variant, and ApplySizes sets them together so that they
 * stay in step. The neuron flag splits the family: neuron-based units settle most device
 * operations in the model, while the others hand them to Enclosure. QueryConnectors translates
 * between model and device connector numbers, with an output stride chosen by the conversion
 * factor that Discover obtains. Matrices come from a factory, and the connector lists are rebuilt
 * each time one is made.
 */
#include "model/Halvex.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>

#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnwrittenWarning.h"
#include "model/Board.h"
#include "model/EnclosureError.h"
#include "model/EnclosureModelTexts.h"
#include "model/EnclosureServices.h"
#include "model/NodeDeviceOperations.h"
#include "model/SerialPort.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Halvex;
constexpr std::int32_t kSeparateSizesFactor = 5;
constexpr std::int32_t kSDProductType = 2;
constexpr std::int32_t kNeuronProductType = 1;

// Relies on the CPU32 types being the unbroken run 7 to 10; a type given a value inside that run
// would count as SD.
bool IsSDType(ZoCoreRootNode type) {
    return type >= ZoCoreRootNode_Halvex8x4CPU32 && type <= ZoCoreRootNode_Halvex12x4CPU32;
}

}  // namespace

// The base starts out as an 8x4 and gets its real variant in the body. Going through TypeOf and
// back through VariantOf replaces sizes that no variant has: 10 by 6 becomes 8 by 4, and the slot
// sizes and matrix limits then use 8 and 4.
Halvex::Halvex(const EnclosureRecord& record, std::int32_t inputs, std::int32_t outputs,
               bool neuronBased)
    : Enclosure(WithEnclosureType(record, ZoCoreRootNode_Halvex8x4)), neuronBased_(neuronBased) {
    const ZoCoreRootNode type = TypeOf(inputs, outputs, neuronBased);
    const Variant sizes = VariantOf(type);
    ApplySizes(sizes.inputs, sizes.outputs);
    SetMatrixLimits(sizes.inputs, sizes.outputs, sizes.inputs, sizes.outputs);
    SetSignalPathCount(1);
    RootNode::SetProductType(IsSDType(type) ? kSDProductType : kNeuronProductType);
}

Halvex::Halvex(const Halvex& other, bool deep)
    : Enclosure(other, deep),
      neuronBased_(other.neuronBased_),
      separateSizes_(other.separateSizes_) {
    // CreateStencil passes false for deep and so skips rebuilding the matrices.
    if (deep) RebuildMatricesLike(other);
}

// Gives the sizes that belong to a type. The plain Halvex type and types outside the family take
// the default and read as 8 by 4.
Halvex::Variant Halvex::VariantOf(ZoCoreRootNode type) {
    switch (type) {
        case ZoCoreRootNode_Halvex12x8:
            return {12, 8, true};
        case ZoCoreRootNode_Halvex8x8:
            return {8, 8, true};
        case ZoCoreRootNode_Halvex8x4CPU32:
            return {8, 4, false};
        case ZoCoreRootNode_Halvex8x8CPU32:
            return {8, 8, false};
        case ZoCoreRootNode_Halvex12x8CPU32:
            return {12, 8, false};
        case ZoCoreRootNode_Halvex12x4CPU32:
            return {12, 4, false};
        default:
            return {8, 4, true};
    }
}

// The reverse of VariantOf. Sizes that match no line end as one of the two 8x4 types, and 12 by 4
// has a single type whatever the neuron flag says.
ZoCoreRootNode Halvex::TypeOf(std::int32_t inputs, std::int32_t outputs, bool neuronBased) {
    if (inputs == 12 && outputs == 8) {
        return neuronBased ? ZoCoreRootNode_Halvex12x8 : ZoCoreRootNode_Halvex12x8CPU32;
    }
    if (inputs == 8 && outputs == 8) {
        return neuronBased ? ZoCoreRootNode_Halvex8x8 : ZoCoreRootNode_Halvex8x8CPU32;
    }
    if (inputs == 12 && outputs == 4) return ZoCoreRootNode_Halvex12x4CPU32;
    return neuronBased ? ZoCoreRootNode_Halvex8x4 : ZoCoreRootNode_Halvex8x4CPU32;
}

void Halvex::ApplySizes(std::int32_t inputs, std::int32_t outputs) {
    SetSlotSizes(inputs, outputs);
    SetEnclosureType(TypeOf(inputs, outputs, neuronBased_));
}

std::unique_ptr<ConfigNode> Halvex::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

bool Halvex::AssertValid() const {
    if (!Enclosure::AssertValid()) return false;
    const ZoCoreRootNode type = GetRootNodeType();
    // Types outside 3 to 10 have no sizes to compare and pass. The plain Halvex type is inside the
    // range and must be 8 by 4.
    if (type < ZoCoreRootNode_Halvex || type > ZoCoreRootNode_Halvex12x4CPU32) return true;
    const Variant sizes = VariantOf(type);
    return GetInputSlotSize() == sizes.inputs && GetOutputSlotSize() == sizes.outputs;
}

std::string Halvex::GetTypeName() const {
    return neuronBased_ ? EnclosureTexts::kHalvex : EnclosureTexts::kHalvexSD;
}

std::unique_ptr<RootNode> Halvex::CreateStencil() const {
    return std::make_unique<Halvex>(*this, false);
}

// The direction asked for does not matter, because the lookup is always for a board with both
// directions.
const IOBoard* Halvex::GetGenericIOBoard(ConnectorDirection /*direction*/,
                                         std::int32_t /*slotNumber*/) const {
    return GenericIOBoardOf(ConnectorDirection_Both, GetSignalPathCount());
}

// Empties the enclosure and fits a standard set of boards, then brings the matrices up to date. It
// works in that order because the matrices depend on the connectors of the boards now fitted.
void Halvex::PopulateGenericBoards() {
    const EnclosureServices& services = GetEnclosureServices();
    const ZoCoreRootNode type = GetRootNodeType();
    // The first default board of the first signal type that has one, else
    // the generic board; 0 when there is neither.
    const auto choose = [&](std::initializer_list<ConnectorSignalType> signalTypes) {
        for (const ConnectorSignalType signalType : signalTypes) {
            if (const Board* board = services.FindStandardBoard(
                    type, ConfigNodeType_IOBoard, signalType, ConnectorDirection_Both)) {
                return board->GetBoardID();
            }
        }
        const std::uint32_t generic =
            services.GetGenericBoardId(type, ConfigNodeType_IOBoard, ConnectorDirection_Both, 1);
        // A generic id counts only when a prototype exists for it, so the insertions below never
        // start from an id without a board.
        return services.GetBoardPrototype(generic, type, ConfigNodeType_IOBoard) ? generic : 0u;
    };
    const std::uint32_t rgb = choose(
        {ConnectorSignalType_UltraWide, ConnectorSignalType_WideBand, ConnectorSignalType_Video});
    const std::uint32_t hv = choose({ConnectorSignalType_HVSync, ConnectorSignalType_Sync});
    const std::uint32_t a2 = choose({ConnectorSignalType_Stereo, ConnectorSignalType_Audio});
    // All three ids are settled before the first board is removed, so this error leaves the fitted
    // boards as they were.
    if (rgb == 0 || hv == 0 || a2 == 0) {
        throw EnclosureError(this, EnclosureError::ErrorType_InvalidBoardID, QV_LOC(kFile),
                             std::int64_t{0});
    }
    // Every slot is cleared, including those past the five that are filled again.
    for (std::int32_t n = 1; n <= GetSlotCount(); ++n) {
        if (!GetSlot(n)->IsEmpty()) RemoveBoard(n, ConfigNodeType_IOBoard);
    }
    const std::array<std::uint32_t, 5> boards = {rgb, rgb, rgb, hv, a2};
    // A smaller enclosure gets only the start of the list: with three slots just the rgb boards go
    // in. Slots count from 1 and the array from 0, hence the + 1 below.
    const auto slots =
        std::min<std::size_t>(boards.size(), static_cast<std::size_t>(GetSlotCount()));
    for (std::size_t k = 0; k < slots; ++k) {
        InsertBoard(boards[k], static_cast<std::int32_t>(k) + 1, ConfigNodeType_IOBoard);
    }
    // Must come before the factory is made, because CreateMatrixFactory rebuilds the connector
    // lists that the matrices are worked out from.
    MarkConnectorListsStale();
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->UpdateMatrices();
}

// Adds a rule for neuron-based units to the checks of the base: the connectors must lie in
// different slots and at the same position within each slot. An empty list passes once the base
// checks have.
bool Halvex::CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const {
    if (!Enclosure::CheckConnectors(connectors)) return false;
    if (!ShareOneDirection(connectors)) return false;
    if (!neuronBased_ || connectors.empty()) return true;
    // More connectors than slots cannot all lie in different slots, so the loop is not needed to
    // refuse them.
    if (static_cast<std::int32_t>(connectors.size()) > GetSlotCount()) return false;
    const bool input = connectors.front()->GetDirection() == ConnectorDirection_Input;
    const std::int32_t size = input ? GetInputSlotSize() : GetOutputSlotSize();
    // The size is a divisor below, so zero must be refused first.
    if (size <= 0) return false;
    std::set<std::int32_t> slots;
    // With a slot size of 8, the numbers 3, 11 and 19 all leave 3 and so share a position, while 3
    // and 12 do not.
    const std::int32_t position = connectors.front()->GetNormalizedNumber() % size;
    for (const ConnectorRef* ref : connectors) {
        const auto* c = dynamic_cast<const Connector*>(ref);
        // The insertion fails for a slot already seen, which refuses two connectors of one slot. A
        // reference that is no Connector has no slot to test and is refused too.
        if (!c || !slots.insert(c->GetSlotNumber()).second) return false;
        if (c->GetNormalizedNumber() % size != position) return false;
    }
    return true;
}

// Sizes other than 12 and 8 are ignored without an error. Either one combines with an output size
// of 8 or 4 into an existing type, so ApplySizes finds an exact match.
void Halvex::SetInputSlotSize(std::int32_t size) {
    if (size != 12 && size != 8) return;
    ApplySizes(size, GetOutputSlotSize());
}

void Halvex::SetOutputSlotSize(std::int32_t size) {
    if (size != 8 && size != 4) return;
    ApplySizes(GetInputSlotSize(), size);
}

void Halvex::GetSupportedBaudRates(std::vector<ZoCoreSerialBaud>& rates,
                                   std::int32_t portNumber) const {
    if (!neuronBased_) return Enclosure::GetSupportedBaudRates(rates, portNumber);
    // The assignment replaces whatever the caller's list held.
    rates = {ZoCoreSerialBaud_9600};
}

void Halvex::GetSupportedFlowControls(std::vector<ZoCoreSerialFlow>& flows,
                                      std::int32_t portNumber) const {
    if (!neuronBased_) return Enclosure::GetSupportedFlowControls(flows, portNumber);
    flows = {ZoCoreSerialFlow_None, ZoCoreSerialFlow_Hardware};
}

void Halvex::GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                     std::int32_t portNumber) const {
    if (!neuronBased_) return Enclosure::GetSupportedSerialModes(modes, portNumber);
    modes = {ZoCoreSerialMode_Character232};
}

// Goes with ConfigureSerialPorts, which for neuron-based units sends nothing and only warns about
// ports that differ from their defaults.
bool Halvex::IsSerialPortConfigurable(std::int32_t /*portNumber*/) const { return !neuronBased_; }

// Finds the matrix by turning the connector's slot and place on the board into a running number
// over the whole enclosure, counted from 1 for each direction, and asking each matrix whether its
// range holds it. Answers null when none does.
Matrix* Halvex::GetMatrixOfConnector(const Connector& connector) const {
    const std::int32_t inputs = GetInputSlotSize();
    const std::int32_t outputs = GetOutputSlotSize();
    const ConnectorDirection direction = connector.GetDirection();
    const bool input = direction == ConnectorDirection_Input;
    const std::int32_t size = input                                    ? inputs
                              : direction == ConnectorDirection_Output ? outputs
                                                                       : inputs + outputs;
    std::int32_t position = connector.GetIndexOnBoard();
    // The index on the board counts from 0 through the inputs and then on through the outputs, so
    // outputs are shifted back to start at 0.
    if (position >= inputs) position -= inputs;
    // With 8 inputs and 4 outputs per slot, the output at index 9 of slot 2 has position 1 and
    // running number 1 * 4 + 1 + 1 = 6.
    const std::int32_t running = (connector.GetSlotNumber() - 1) * size + position + 1;
    std::vector<Matrix*> matrices;
    GetMatrices(matrices);
    const auto it = std::find_if(matrices.begin(), matrices.end(),
                                 [&](const Matrix* m) { return m->RangeHolds(input, running); });
    return it == matrices.end() ? nullptr : *it;
}

// Appends to the list without clearing it, and skips positions where no connector is found.
void Halvex::GetMatrixConnectors(const Matrix& matrix, ConnectorDirection direction,
                                 std::vector<Connector*>& connectors) const {
    const std::int32_t inputs = GetInputSlotSize();
    std::int32_t first = 0;
    // With last below first the loop does not run, so a direction other than input or output adds
    // nothing.
    std::int32_t last = -1;
    if (direction == ConnectorDirection_Input) {
        first = 1;
        last = inputs;
    } else if (direction == ConnectorDirection_Output) {
        // Outputs follow the inputs on the board: with 12 inputs and 8 outputs they take positions
        // 13 to 20.
        first = inputs + 1;
        last = inputs + GetOutputSlotSize();
    }
    for (std::int32_t position = first; position <= last; ++position) {
        if (Connector* c =
                FindDeviceConnector(matrix.GetSlot(), position, matrix.GetSignalPath())) {
            connectors.push_back(c);
        }
    }
}

// The lists are rebuilt first so that the factory works from current connectors. The caller owns
// the result and must test it for null, as the callers here do.
std::unique_ptr<MatrixFactory> Halvex::CreateMatrixFactory() {
    RebuildConnectorLists();
    return GetEnclosureServices().CreateSlotMatrixFactory(*this);
}

// Factors 0 and 5 select separate input and output sizes; any other factor makes outputs step by
// the input slot size. The answer is true in both cases.
bool Halvex::SetASPIConversionFactor(std::int32_t factor) {
    separateSizes_ = factor == 0 || factor == kSeparateSizesFactor;
    return true;
}

std::int32_t Halvex::GetDeviceSlotStride() const {
    // In separate-size mode this answers 5 itself, whereas QueryConnectors steps outputs by the
    // output slot size.
    return separateSizes_ ? kSeparateSizesFactor : GetInputSlotSize();
}

void Halvex::QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                             std::int32_t direction, bool toDevice) {
    // The mode matters only for outputs, since inputs step by the input slot size in both.
    if (separateSizes_) {
        QueryConnectorsSeparateSizes(numbers, paths, direction, toDevice);
    } else {
        QueryConnectorsInputSize(numbers, paths, direction, toDevice);
    }
}

void Halvex::QueryConnectorsSeparateSizes(std::vector<std::int32_t>& numbers,
                                          std::vector<std::int32_t>& paths, std::int32_t direction,
                                          bool toDevice) {
    QueryWithStride(numbers, paths, direction, toDevice, GetOutputSlotSize());
}

void Halvex::QueryConnectorsInputSize(std::vector<std::int32_t>& numbers,
                                      std::vector<std::int32_t>& paths, std::int32_t direction,
                                      bool toDevice) {
    QueryWithStride(numbers, paths, direction, toDevice, GetInputSlotSize());
}

// Converts the numbers in place, in the direction given by toDevice. Device numbers start at 0,
// and each slot begins at a multiple of the stride. If a number cannot be converted the throw
// leaves the earlier entries already changed, so the caller must not reuse the lists after an
// error.
void Halvex::QueryWithStride(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                             std::int32_t direction, bool toDevice, std::int32_t stride) {
    const bool input = direction == ConnectorDirection_Input;
    const std::int64_t inputs = GetInputSlotSize();
    if (toDevice) {
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            // A list of paths shorter than the numbers is allowed; the missing ones count as path
            // 0.
            const int path = k < paths.size() ? paths[k] : 0;
            const Connector* c =
                input ? GetInputConnector(numbers[k], path) : GetOutputConnector(numbers[k], path);
            if (!c) throw QvCodingError(QV_LOC(kFile));
            const std::int64_t slot = c->GetSlotNumber() - 1;
            const std::int64_t index = c->GetIndexOnBoard();
            // With 8 inputs and 4 outputs, the output at index 9 of slot 3 becomes 2 * 4 + 9 - 8 =
            // 9 for stride 4, and 17 for stride 8. The input at index 2 of the same slot becomes
            // 18 in either mode.
            numbers[k] = static_cast<std::int32_t>(input ? slot * inputs + index
                                                         : slot * stride + index - inputs);
        }
        // One device number per pair, in the pairs' order: a channel sends
        // as many entries as it has signals, each in its signal's place.
        return;
    }
    // The incoming paths are not used on the way from the device; the list is refilled with one
    // entry, always 1, for each number.
    paths.clear();
    const std::int64_t step = input ? inputs : stride;
    for (std::int32_t& d : numbers) {
        const Connector* c = nullptr;
        // Guards the division against a step of zero. A negative device number also leaves the
        // connector null and ends in the error below.
        if (step > 0 && d >= 0) {
            const std::int64_t slot = d / step;
            // Undoes the sum above: output 9 with stride 4 gives slot 2 and position 8 + 9 - 8 =
            // 9, both from 0, so the lookup asks for slot 3, position 10. With stride 8 and only 4
            // outputs per slot, numbers such as 4 to 7 belong to no output.
            const std::int64_t position = input ? d - slot * step : inputs + d - slot * step;
            c = FindDeviceConnector(slot + 1, position + 1, 0);
        }
        if (!c) throw QvError(EnclosureTexts::kNonExistentConnectors, ErrorRating_Error);
        d = c->GetNormalizedNumber();
        paths.push_back(1);
    }
}

// ---------------------------------------------------------------------------
// Device operations

bool Halvex::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    // A neuron-based unit is asked for nothing here: it is marked as unreported, and the progress
    // display is moved on for the user.
    if (neuronBased_) {
        SetHardwareUnreported(true);
        progress.SetTitle(GetName() + EnclosureTexts::kHalvexDiscovery);
        progress.ClearProgress();
        progress.SetRange(3);
        progress.SendTick();
        progress.SendTick();
        return true;
    }
    const bool result = Enclosure::Discover(errors, progress);
    const std::optional<std::int32_t> factor =
        GetNodeDeviceOperations().GetASPIConversionFactor(*this, errors);
    // Without a reported factor the unit is treated as having separate sizes. The result of the
    // base discovery is returned unchanged, so a missing factor does not make it false.
    SetASPIConversionFactor(factor.value_or(kSeparateSizesFactor));
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->CreateMatrices();
    return result;
}

bool Halvex::ConfigureSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                                  std::int32_t portNumber) {
    if (!neuronBased_) return Enclosure::ConfigureSerialPorts(errors, progress, portNumber);
    // The device keeps the settings a port is made with, whatever is sent:
    // a port set otherwise is said to stay unwritten.
    bool written = true;
    for (std::int32_t position = 1; position <= GetSerialPortCount(); ++position) {
        const SerialPort* port = GetSerialPort(position);
        // Port number 0 stands for all ports. The loop goes by position, which need not equal the
        // port's own number, so the number is compared separately.
        if (port == nullptr || (portNumber != 0 && portNumber != port->GetNumber())) continue;
        // The comparison is with a fresh default of the same number and USB kind, so only settings
        // that were changed give a warning.
        if (port->IsEqual(*SerialPort::MakeDefault(port->GetNumber(), port->IsUSB()))) continue;
        written = false;
        errors.Add(UnwrittenWarning(GetName() + EnclosureTexts::kPortNotWrittenLead +
                                        DecimalString(port->GetNumber()) +
                                        EnclosureTexts::kPortNotWrittenTail,
                                    ErrorClass_EnclosureError));
    }
    // False when at least one chosen port differs, but only after every such port has had its
    // warning.
    return written;
}

bool Halvex::ClearNames(ExceptionAccumulator& errors, QvProgress& progress) {
    // For neuron-based units clearing the names comes down to configuring the device name.
    if (neuronBased_) return ConfigureDeviceName(errors, progress);
    return Enclosure::ClearNames(errors, progress);
}

bool Halvex::DiscoverSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                                 std::int32_t portNumber) {
    // The || stops at a true left side, so a neuron-based unit succeeds without the base being
    // called; ClearNamespace works the same way.
    return neuronBased_ || Enclosure::DiscoverSerialPorts(errors, progress, portNumber);
}

bool Halvex::ClearNamespace(ExceptionAccumulator& errors) {
    return neuronBased_ || Enclosure::ClearNamespace(errors);
}

}  // namespace qv
