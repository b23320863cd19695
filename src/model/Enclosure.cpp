/*
 * Holds the state of one switcher frame and answers questions about it. The constructors number
 * the slots and set sizes, limits and serial ports; the enclosure type decides these for a new
 * frame, the source for a copy. A change of boards or slot sizes sets stale_, and the enclosure
 * counts as invalid until RebuildConnectorLists or ReplaceConnectorLists has brought the connector
 * lists up to date. Cloning and matrix building depend on that: CloneModel refuses a stale source,
 * and CreateMatrixFactory rebuilds the lists first. The enclosure owns its slots, ports, matrices
 * and not yet released device clones, while the connector lists only point into the boards.
 */
#include "model/Enclosure.h"

#include <algorithm>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/BindableNode.h"
#include "model/EnclosureServices.h"
#include "model/INIError.h"
#include "model/NodeDeviceOperations.h"
#include "model/Reporter.h"
#include "model/TypedText.h"
#include "model/VMReferences.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Enclosure;

// What the constructor sets from the enclosure type.
struct TypeDefaults {
    // The constructor uses this one size for both the input and the output slots.
    std::int32_t slotSize;
    std::int32_t signalPaths;
    std::int32_t maxInputs;
    std::int32_t maxOutputs;
    std::int32_t minInputs;
    std::int32_t minOutputs;
};

// Only the TorvaneRTV case reads slotCount; the other types have fixed limits whatever the size of
// the frame.
TypeDefaults DefaultsOf(ZoCoreRootNode type, std::int32_t slotCount) {
    switch (type) {
        case ZoCoreRootNode_Matrix:
        case ZoCoreRootNode_Torvane:
            return {16, 1, 256, 256, 80, 80};
        case ZoCoreRootNode_Torvane128:
            return {16, 1, 128, 128, 64, 64};
        case ZoCoreRootNode_8WMBa:
            return {8, 1, 64, 64, 64, 64};
        case ZoCoreRootNode_4WR:
            return {4, 8, 60, 60, 4, 4};
        case ZoCoreRootNode_4WTRa:
            return {4, 1, 32, 32, 32, 32};
        case ZoCoreRootNode_Saberin:
            return {39, 1, 39, 39, 1, 1};
        case ZoCoreRootNode_16W:
            return {16, 8, 144, 144, 1, 1};
        case ZoCoreRootNode_TorvaneRTV:
            // The limits grow with half the slots, four connectors each, and integer division
            // drops an odd slot: 16 slots give 8 * 4 = 32, and 9 slots give 4 * 4 = 16.
            return {4, 4, slotCount / 2 * 4, slotCount / 2 * 4, 1, 1};
        default:
            // A type without a row starts with zero sizes, limits and signal paths. Its model can
            // set them afterwards through SetSlotSizes, SetMatrixLimits and SetSignalPathCount.
            return {0, 0, 0, 0, 0, 0};
    }
}

std::unique_ptr<SerialPort> DefaultSerialPort(std::int32_t number) {
    return SerialPort::MakeDefault(number, false);
}

}  // namespace

// A negative slot count becomes 0 here; cast to size_t in the reserve below it would turn into a
// huge number. The constructor builds no connector lists, so a new enclosure is stale, and
// AssertValid answers false until they are built.
Enclosure::Enclosure(const EnclosureRecord& record)
    : BindTarget(record.qvNetId, record.name, record.description),
      slotCount_(std::max(record.slotCount, 0)),
      enclosureType_(record.enclosureType) {
    slots_.reserve(static_cast<std::size_t>(slotCount_));
    // Slot numbers count from 1 and vector indexes from 0, so slot k sits at index k - 1. GetSlot
    // relies on this.
    for (std::int32_t k = 1; k <= slotCount_; ++k) slots_.push_back(std::make_unique<IOSlot>(k));
    const TypeDefaults d = DefaultsOf(enclosureType_, slotCount_);
    SetSlotSizes(d.slotSize, d.slotSize);
    SetMatrixLimits(d.maxInputs, d.maxOutputs, d.minInputs, d.minOutputs);
    signalPathCount_ = d.signalPaths;
    serialPorts_.push_back(DefaultSerialPort(1));
    // This type alone starts with a second port, numbered 2.
    if (enclosureType_ == ZoCoreRootNode_4WTRa) serialPorts_.push_back(DefaultSerialPort(2));
}

// A shallow copy ends up with empty slots and no serial ports, because the default ports of the
// other constructor are not made here. stale_ starts out true, so the rebuild at the end really
// builds the lists.
Enclosure::Enclosure(const Enclosure& other, bool deep)
    : BindTarget(other.GetQvNetID(), other.GetName(), other.GetDescription()),
      slotCount_(other.slotCount_),
      enclosureType_(other.enclosureType_),
      serialNumber_(other.serialNumber_),
      inputSlotSize_(other.inputSlotSize_),
      outputSlotSize_(other.outputSlotSize_),
      maxMatrixInputs_(other.maxMatrixInputs_),
      maxMatrixOutputs_(other.maxMatrixOutputs_),
      minMatrixInputs_(other.minMatrixInputs_),
      minMatrixOutputs_(other.minMatrixOutputs_),
      signalPathCount_(other.signalPathCount_) {
    RootNode::SetProductType(other.GetProductType());
    hardwareUnreported_ = other.hardwareUnreported_;
    for (std::int32_t k = 1; k <= slotCount_; ++k) slots_.push_back(std::make_unique<IOSlot>(k));
    if (deep) {
        for (std::int32_t k = 0; k < slotCount_; ++k) {
            // Boards are carried over by id, not by pointer: the copy's slot inserts a board of
            // its own. Id 0 marks an empty slot. The index is valid on both sides because both
            // have slotCount_ slots.
            const std::uint16_t id = other.slots_[static_cast<std::size_t>(k)]->GetBoardId();
            if (id != 0) slots_[static_cast<std::size_t>(k)]->InsertBoard(id, *this);
        }
        for (BindableNode* device : other.GetBoundNodes()) {
            std::unique_ptr<ConfigNode> clone = device->Clone();
            auto* bindable = dynamic_cast<BindableNode*>(clone.get());
            // The clone is bound while the local pointer still owns it; moving the pointer
            // afterwards leaves the device at the same address. A clone that is not bindable, or
            // whose binding answers 0, is destroyed at the end of this pass and missing from the
            // copy.
            if (bindable && bindable->BindToEnclosure(*this) != 0) {
                clonedDevices_.push_back(std::move(clone));
            }
        }
        for (const auto& port : other.serialPorts_) {
            serialPorts_.push_back(std::make_unique<SerialPort>(*port));
        }
    }
    // A virtual call inside a constructor runs Enclosure's own version, even when a derived model
    // is being copied. A model that overrides RebuildConnectorLists has to build its lists in its
    // own constructor.
    RebuildConnectorLists();
}

// The members go after this body in reverse order of declaration: device clones first, then
// matrices, serial ports and connector lists, and the slots with their boards later. The matrices
// are therefore gone before the connectors they refer to.
Enclosure::~Enclosure() {
    // Before the matrices and connectors go, so that no VM is left holding
    // them (and no VM is changed while they are half gone).
    if (!detachedFromVMs_) DetachEnclosureFromVirtualMatrices(*this);
    // No VM holds any of them now: each slot and matrix going on its own
    // would walk every live VM again.
    for (const auto& slot : slots_) slot->DropBoardWithoutDetaching();
    for (const auto& matrix : matrices_) matrix->ForgetUseByVMs();
}

void Enclosure::Accept(Reporter& reporter) {
    EnclosureReport report;
    FillReport(report);
    reporter.ReportEnclosure(report);
    // Asked once and kept, because the bound devices are reported between the slots and the
    // matrices and both sides must follow the same answer.
    const bool parts = reporter.WantsNodeParts();
    if (parts) {
        AcceptSerialPorts(reporter);
        AcceptSlots(reporter);
    }
    AcceptBoundDevices(reporter);
    if (parts) AcceptMatrices(reporter);
}

// CloneModel makes an object of the static type it is given, here Enclosure. A derived model needs
// its own override, or its clone would be a plain Enclosure.
std::unique_ptr<ConfigNode> Enclosure::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

void Enclosure::ThrowInvalidCloneSource(const Enclosure& source, std::int32_t locationCode) {
    throw ZoModelError({source.GetId()}, ZoModelError::ErrorType_InvalidCloneSource, locationCode);
}

// Raised when a valid source gave an invalid copy. That points to an error in the program rather
// than in the data, hence the other exception type.
void Enclosure::ThrowInvalidCopy(std::int32_t locationCode) { throw QvCodingError(locationCode); }

// Answers with a bool and raises nothing itself. Empty slots are passed over, so a frame without
// boards, ports or matrices is valid once its lists are built.
bool Enclosure::AssertValid() const {
    if (stale_) return false;
    const bool slotsValid = std::all_of(slots_.begin(), slots_.end(), [](const auto& slot) {
        return slot->IsEmpty() || slot->AssertValid();
    });
    const bool portsValid = std::all_of(serialPorts_.begin(), serialPorts_.end(),
                                        [](const auto& port) { return port->AssertValid(); });
    const bool matricesValid = std::all_of(matrices_.begin(), matrices_.end(),
                                           [](const auto& m) { return m->AssertValid(); });
    return slotsValid && portsValid && matricesValid;
}

std::unique_ptr<RootNode> Enclosure::CreateStencil() const {
    auto stencil = std::make_unique<Enclosure>(*this, false);
    // Setting the name after the copy is enough: the slots of a shallow copy are empty, so no
    // connector carries the old name.
    stencil->ConfigNode::SetName(GetName() + " copy");
    stencil->SetDescription(GetDescription() + " copy");
    return stencil;
}

void Enclosure::Update(const RootNode& other, ExceptionAccumulator& errors) {
    const auto* source = dynamic_cast<const Enclosure*>(&other);
    // Thrown before anything has changed, so a node of the wrong kind leaves this enclosure as it
    // was.
    if (!source) throw QvCodingError(QV_LOC(kFile));
    if (source->IsNameAcceptable()) {
        ConfigNode::SetName(source->GetName());
    } else {
        errors.Add(INIError(INIError::ErrorType_InvalidAbbreviation,
                            "Abbreviation is more than 8 characters long"));
    }
    SetDescription(source->GetDescription());
    serialNumber_ = source->serialNumber_;
    // Only slots that both frames have are compared. With 16 slots here and 8 in the source, slots
    // 9 to 16 keep their boards.
    const std::int32_t slots = std::min(slotCount_, source->slotCount_);
    for (std::int32_t k = 0; k < slots; ++k) {
        IOSlot& slot = *slots_[static_cast<std::size_t>(k)];
        const std::uint16_t wanted = source->slots_[static_cast<std::size_t>(k)]->GetBoardId();
        // An equal board id leaves the board and its connectors in place, so whatever refers to
        // those connectors is not disturbed.
        if (slot.GetBoardId() == wanted) continue;
        slot.RemoveBoard();
        // Marked before the insertion, so that a failed InsertBoard still leaves the lists due for
        // a rebuild; the old board is gone by then.
        stale_ = true;
        if (wanted == 0) continue;
        try {
            slot.InsertBoard(wanted, *this);
        } catch (QvError& e) {
            // One refused board does not stop the update: the error is collected and the next slot
            // is tried. Exceptions other than QvError leave the method at once.
            errors.Add(std::move(e));
        }
    }
    // Needed even when no board changed, since the rebuild also renews the connector names and the
    // enclosure's name may be new.
    RebuildConnectorLists();
    // Ports are paired by position in the list, not by port number. Surplus ports on either side
    // are left alone, and the port number itself is not copied.
    const std::size_t ports = std::min(serialPorts_.size(), source->serialPorts_.size());
    for (std::size_t i = 0; i < ports; ++i) {
        SerialPort& port = *serialPorts_[i];
        const SerialPort& from = *source->serialPorts_[i];
        port.SetModeFlags(from.GetModeFlags());
        port.SetBaud(from.GetBaud());
        port.SetFlowControl(from.GetFlowControl());
        port.SetControlClass(from.GetControlClass());
        port.SetEcho(from.GetEcho());
        port.SetStatus(from.GetStatus());
    }
}

// The length is checked first, so a refused name leaves the enclosure unchanged.
void Enclosure::SetAbbreviation(const std::string& text) {
    if (!NameFits(text)) {
        throw INIError(INIError::ErrorType_InvalidAbbreviation,
                       "Abbreviation is more than 23 bytes long");
    }
    ConfigNode::SetName(text);
    // Each branch renames the connectors once, because a rebuild ends with UpdateConnectorNames.
    // Renaming alone is enough for current lists, since a name does not affect the order of the
    // connectors.
    if (stale_) {
        RebuildConnectorLists();
    } else {
        UpdateConnectorNames();
    }
}

void Enclosure::SetProperties(const EnclosureReport& report) {
    // The connectors are renamed only when the name that EditedName answers differs from the
    // present one. Description and serial number are not part of that step.
    if (const std::string name = EditedName(report.name, GetName()); name != GetName()) {
        ConfigNode::SetName(name);
        UpdateConnectorNames();
    }
    SetDescription(report.description);
    serialNumber_ = report.serialNumber;
}

// The QvNet ID takes no part in the comparison, so a frame can equal its copy under another ID.
bool Enclosure::IsEqual(const Enclosure& other) const {
    // Compares how many paths there are and how many entries each has. The pointers themselves
    // always differ, as each enclosure has its own connectors.
    auto sameLengths = [](const ConnectorLists& a, const ConnectorLists& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](const auto& x, const auto& y) { return x.size() == y.size(); });
    };
    if (GetName() != other.GetName()) return false;
    // The equal slot count checked here is what makes the indexing of other.slots_ in the board
    // loop below valid.
    if (enclosureType_ != other.enclosureType_ || slotCount_ != other.slotCount_) return false;
    if (GetDescription() != other.GetDescription()) return false;
    if (GetProductType() != other.GetProductType() || inputSlotSize_ != other.inputSlotSize_ ||
        outputSlotSize_ != other.outputSlotSize_) {
        return false;
    }
    if (stale_ != other.stale_ || serialNumber_ != other.serialNumber_) return false;
    if (!sameLengths(inputLists_, other.inputLists_)) return false;
    if (!sameLengths(outputLists_, other.outputLists_)) return false;
    if (maxMatrixInputs_ != other.maxMatrixInputs_ ||
        maxMatrixOutputs_ != other.maxMatrixOutputs_ ||
        minMatrixInputs_ != other.minMatrixInputs_ ||
        minMatrixOutputs_ != other.minMatrixOutputs_ ||
        signalPathCount_ != other.signalPathCount_) {
        return false;
    }
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        if (slots_[k]->GetBoardId() != other.slots_[k]->GetBoardId()) return false;
    }
    const std::vector<BindableNode*>& mine = GetBoundNodes();
    // A copy, so that each match can be struck out and used only once. With types A, A here and A,
    // B there, the first A takes the only A, the second finds none, and the answer is false.
    std::vector<BindableNode*> theirs = other.GetBoundNodes();
    if (mine.size() != theirs.size()) return false;
    for (const BindableNode* device : mine) {
        auto match = std::find_if(theirs.begin(), theirs.end(), [device](const BindableNode* d) {
            return d->GetRootNodeType() == device->GetRootNodeType();
        });
        if (match == theirs.end()) return false;
        theirs.erase(match);
    }
    if (serialPorts_.size() != other.serialPorts_.size()) return false;
    for (std::size_t i = 0; i < serialPorts_.size(); ++i) {
        if (!serialPorts_[i]->IsEqual(*other.serialPorts_[i])) return false;
    }
    // Matrices count only when the other side has some. A frame with matrices can thus equal a
    // copy without them, while the same question asked from the copy answers false. A matrix whose
    // number the other side lacks is passed over.
    if (!other.matrices_.empty()) {
        if (matrices_.size() != other.matrices_.size()) return false;
        for (const auto& matrix : matrices_) {
            const Matrix* namesake = other.GetMatrix(matrix->GetNumber());
            if (namesake && !matrix->IsEqual(*namesake)) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Slots, sizes and limits

void Enclosure::GetBoardIDs(std::vector<std::uint16_t>& ids) const {
    for (const auto& slot : slots_) ids.push_back(slot->GetBoardId());
}

// Compares addresses, not slot numbers: slot 3 of another enclosure is not ours, and null answers
// false.
bool Enclosure::HasSlot(const AbstractSlot* slot) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [slot](const auto& own) { return own.get() == slot; });
}

IOSlot* Enclosure::GetSlot(std::int32_t slotNumber) const {
    if (slotNumber < 1 || slotNumber > slotCount_) return nullptr;
    return slots_[static_cast<std::size_t>(slotNumber - 1)].get();
}

void Enclosure::SetInputSlotSize(std::int32_t size) {
    // An equal size returns too, so the lists stay current. With 16 set, 8 and 16 change nothing,
    // while 20 is taken and makes the lists stale.
    if (size <= inputSlotSize_) return;
    inputSlotSize_ = size;
    stale_ = true;
}

void Enclosure::SetOutputSlotSize(std::int32_t size) {
    if (size <= outputSlotSize_) return;
    outputSlotSize_ = size;
    stale_ = true;
}

// Unlike the two setters above, this takes smaller sizes as well and marks the lists stale in
// every case.
void Enclosure::SetSlotSizes(std::int32_t inputSize, std::int32_t outputSize) {
    inputSlotSize_ = inputSize;
    outputSlotSize_ = outputSize;
    stale_ = true;
}

void Enclosure::SetIOSlotCount(std::int32_t count, bool keepBoards) {
    count = std::max(count, 0);
    if (!keepBoards) slots_.clear();
    // Surplus slots go from the last one down; their connectors leave the
    // VMs as each slot goes.
    while (static_cast<std::int32_t>(slots_.size()) > count) slots_.pop_back();
    while (static_cast<std::int32_t>(slots_.size()) < count) {
        // New numbers follow on from the slots that stay: with 3 kept and a count of 5, slots 4
        // and 5 are added.
        slots_.push_back(std::make_unique<IOSlot>(static_cast<std::int32_t>(slots_.size()) + 1));
    }
    slotCount_ = count;
    stale_ = true;
}

// The caller vouches that the lists match the boards now installed: clearing stale_ lets
// AssertValid pass again. The connectors are not renamed here.
void Enclosure::ReplaceConnectorLists(ConnectorLists inputs, ConnectorLists outputs) {
    inputLists_ = std::move(inputs);
    outputLists_ = std::move(outputs);
    stale_ = false;
}

void Enclosure::SetMatrixLimits(std::int32_t maxInputs, std::int32_t maxOutputs,
                                std::int32_t minInputs, std::int32_t minOutputs) {
    maxMatrixInputs_ = maxInputs;
    maxMatrixOutputs_ = maxOutputs;
    minMatrixInputs_ = minInputs;
    minMatrixOutputs_ = minOutputs;
}

// ---------------------------------------------------------------------------
// Matrices

std::unique_ptr<Matrix> Enclosure::AddMatrix(std::unique_ptr<Matrix> matrix) {
    // A null matrix comes back as null, which is also the answer for success, so a caller that
    // needs to tell them apart checks its pointer first.
    if (!matrix || !matrix->AssertValid()) return matrix;
    matrices_.push_back(std::move(matrix));
    return nullptr;
}

std::unique_ptr<Matrix> Enclosure::RemoveMatrix(const Matrix* matrix) {
    auto it = std::find_if(matrices_.begin(), matrices_.end(),
                           [matrix](const auto& own) { return own.get() == matrix; });
    if (it == matrices_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the matrix instead of handing it
    // over.
    std::unique_ptr<Matrix> removed = std::move(*it);
    matrices_.erase(it);
    return removed;
}

void Enclosure::ClearMatrices() {
    // Taken out of the list before they go, so that a VM that lets go of one
    // sees only the matrices that stay.
    std::vector<std::unique_ptr<Matrix>> gone = std::exchange(matrices_, {});
    gone.clear();
}

void Enclosure::GetMatrices(std::vector<Matrix*>& matrices) const {
    for (const auto& matrix : matrices_) matrices.push_back(matrix.get());
}

std::int32_t Enclosure::GetMatrixCount() const {
    return static_cast<std::int32_t>(matrices_.size());
}

Matrix* Enclosure::GetMatrix(std::int32_t number) const {
    auto it = std::find_if(matrices_.begin(), matrices_.end(),
                           [number](const auto& m) { return m->GetNumber() == number; });
    return it == matrices_.end() ? nullptr : it->get();
}

Matrix* Enclosure::FindMatrixByName(const std::string& name) const {
    auto it = std::find_if(matrices_.begin(), matrices_.end(),
                           [&name](const auto& m) { return m->GetName() == name; });
    return it == matrices_.end() ? nullptr : it->get();
}

std::int32_t Enclosure::GetReplicatedMatrixCount() const {
    return static_cast<std::int32_t>(
        std::count_if(matrices_.begin(), matrices_.end(),
                      [](const auto& m) { return m->GetReplicationLevel() > 0; }));
}

// Goes by number rather than list position. For matrices numbered 2, 1 and 5 the count is 3, so 1
// and then 2 are reported and 5 is not; two matrices with the same number are both reported.
void Enclosure::AcceptMatrices(Reporter& reporter) {
    const std::int32_t count = GetMatrixCount();
    for (std::int32_t number = 1; number <= count; ++number) {
        for (const auto& matrix : matrices_) {
            if (matrix->GetNumber() == number) matrix->Accept(reporter);
        }
    }
}

std::unique_ptr<MatrixFactory> Enclosure::CreateMatrixFactory() {
    // The factory works from this enclosure's connectors, so the lists have to be current before
    // it is made.
    RebuildConnectorLists();
    return GetEnclosureServices().CreateStandardMatrixFactory(*this);
}

void Enclosure::RebuildMatricesLike(const Enclosure& source) {
    std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory();
    if (!factory) return;
    const Matrix* first = source.GetMatrix(1);
    // Stays false when the source has no matrices or no matrix 1. The default set at the end also
    // requires this enclosure to be without matrices, so it is never added on top of ones already
    // there.
    bool made = false;
    if (source.GetMatrixCount() != 0 && first != nullptr) {
        // Matrix 1 stands for the whole layout. Two 64 x 64 matrices at replication level 0 lead
        // to CreateSplitMatrices(2, 64, 64); a 64 x 64 matrix at level 2 leads to
        // CreateReplicatedMatrices(64, 64, 2).
        made =
            first->GetReplicationLevel() < 1
                ? factory->CreateSplitMatrices(source.GetMatrixCount(), first->GetInputCount(),
                                               first->GetOutputCount())
                : factory->CreateReplicatedMatrices(first->GetInputCount(), first->GetOutputCount(),
                                                    first->GetReplicationLevel());
    }
    // A factory that offers no layouts (the slot factory's matrices follow
    // the boards alone) makes its default set, so that a copy does not lose
    // its matrices.
    if (!made && GetMatrixCount() == 0) factory->CreateMatrices();
}

// ---------------------------------------------------------------------------
// Serial ports

void Enclosure::AddSerialPort(std::unique_ptr<SerialPort> port) {
    // The port must not be null, because AssertValid, FindSerialPort and AcceptSerialPorts
    // dereference every entry.
    serialPorts_.push_back(std::move(port));
}

std::unique_ptr<SerialPort> Enclosure::RemoveSerialPort(std::int32_t position) {
    if (position < 1 || position > GetSerialPortCount()) return nullptr;
    // Position 1 is the first entry. The ports behind the removed one move up a position but keep
    // their port numbers.
    const auto at = serialPorts_.begin() + (position - 1);
    std::unique_ptr<SerialPort> removed = std::move(*at);
    serialPorts_.erase(at);
    return removed;
}

std::int32_t Enclosure::GetSerialPortCount() const {
    return static_cast<std::int32_t>(serialPorts_.size());
}

SerialPort* Enclosure::GetSerialPort(std::int32_t position) const {
    if (position < 1 || position > GetSerialPortCount()) return nullptr;
    return serialPorts_[static_cast<std::size_t>(position - 1)].get();
}

void Enclosure::GetSupportedBaudRates(std::vector<ZoCoreSerialBaud>& rates,
                                      std::int32_t /*portNumber*/) const {
    rates = {ZoCoreSerialBaud_2400,  ZoCoreSerialBaud_4800,  ZoCoreSerialBaud_9600,
             ZoCoreSerialBaud_19200, ZoCoreSerialBaud_38400, ZoCoreSerialBaud_57600,
             ZoCoreSerialBaud_115200};
}

void Enclosure::GetSupportedFlowControls(std::vector<ZoCoreSerialFlow>& flows,
                                         std::int32_t /*portNumber*/) const {
    flows = {ZoCoreSerialFlow_None, ZoCoreSerialFlow_Software};
}

void Enclosure::GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                        std::int32_t /*portNumber*/) const {
    modes = {ZoCoreSerialMode_Character232, ZoCoreSerialMode_Character422,
             ZoCoreSerialMode_Block232, ZoCoreSerialMode_Block422};
}

// Searches by the port's own number, whereas GetSerialPort takes a position. Once the first of
// ports 1 and 2 is removed, port 2 is at position 1 but is still found here as 2. The first match
// wins.
SerialPort* Enclosure::FindSerialPort(std::int32_t portNumber) const {
    auto it = std::find_if(serialPorts_.begin(), serialPorts_.end(),
                           [portNumber](const auto& p) { return p->GetNumber() == portNumber; });
    return it == serialPorts_.end() ? nullptr : it->get();
}

namespace {

// Applies a change to the port with the number; false when there is none.
template <class Change>
bool ChangePort(SerialPort* port, Change change) {
    if (!port) return false;
    change(*port);
    return true;
}

// The port's value, or the default when there is no port.
template <class T>
T PortValue(const SerialPort* port, T (SerialPort::*get)() const, T fallback) {
    // T is deduced from both the getter and the fallback, so the two types must agree exactly or
    // the call does not compile.
    return port ? (port->*get)() : fallback;
}

}  // namespace

// This and the setters below leave stale_ alone, since serial settings have no bearing on the
// connector lists.
bool Enclosure::SetSerialPortBaud(ZoCoreSerialBaud baud, std::int32_t portNumber) {
    return ChangePort(FindSerialPort(portNumber), [baud](SerialPort& p) { p.SetBaud(baud); });
}

ZoCoreSerialBaud Enclosure::GetSerialPortBaud(std::int32_t portNumber) const {
    return PortValue(FindSerialPort(portNumber), &SerialPort::GetBaud, ZoCoreSerialBaud_9600);
}

bool Enclosure::SetSerialPortFlowControl(ZoCoreSerialFlow flow, std::int32_t portNumber) {
    return ChangePort(FindSerialPort(portNumber),
                      [flow](SerialPort& p) { p.SetFlowControl(flow); });
}

ZoCoreSerialFlow Enclosure::GetSerialPortFlowControl(std::int32_t portNumber) const {
    return PortValue(FindSerialPort(portNumber), &SerialPort::GetFlowControl,
                     ZoCoreSerialFlow_None);
}

bool Enclosure::SetSerialPortModeFlags(std::uint8_t modeFlags, std::int32_t portNumber) {
    // The setter takes the flag byte, while GetSerialPortMode answers a mode value through
    // GetMode. Update carries the byte over by way of GetModeFlags.
    return ChangePort(FindSerialPort(portNumber),
                      [modeFlags](SerialPort& p) { p.SetModeFlags(modeFlags); });
}

ZoCoreSerialMode Enclosure::GetSerialPortMode(std::int32_t portNumber) const {
    return PortValue(FindSerialPort(portNumber), &SerialPort::GetMode,
                     ZoCoreSerialMode_Character232);
}

bool Enclosure::SetSerialPortControlClass(std::uint16_t controlClass, std::int32_t portNumber) {
    return ChangePort(FindSerialPort(portNumber),
                      [controlClass](SerialPort& p) { p.SetControlClass(controlClass); });
}

std::uint16_t Enclosure::GetSerialPortControlClass(std::int32_t portNumber) const {
    return PortValue(FindSerialPort(portNumber), &SerialPort::GetControlClass, kNoControlClass);
}

bool Enclosure::SetSerialPortEcho(bool echo, std::int32_t portNumber) {
    return ChangePort(FindSerialPort(portNumber), [echo](SerialPort& p) { p.SetEcho(echo); });
}

bool Enclosure::GetSerialPortEcho(std::int32_t portNumber) const {
    // A missing port reads as echo on, and in GetSerialPortStatus as status off. The value alone
    // does not show that the port is missing.
    return PortValue(FindSerialPort(portNumber), &SerialPort::GetEcho, true);
}

bool Enclosure::SetSerialPortStatus(bool status, std::int32_t portNumber) {
    return ChangePort(FindSerialPort(portNumber), [status](SerialPort& p) { p.SetStatus(status); });
}

bool Enclosure::GetSerialPortStatus(std::int32_t portNumber) const {
    return PortValue(FindSerialPort(portNumber), &SerialPort::GetStatus, false);
}

// ---------------------------------------------------------------------------
// Reporting

void Enclosure::FillReport(EnclosureReport& report) const {
    // Of these fields SetProperties takes back only name, description and serial number; the
    // others are for reading.
    report.enclosureType = enclosureType_;
    report.description = GetDescription();
    report.name = GetName();
    report.typeName = GetTypeName();
    report.qvNetId = GetQvNetID();
    report.ioSlotCount = slotCount_;
    report.serialNumber = serialNumber_;
    report.versionText = GetVersionText();
    report.nodeId = GetId();
    report.productType = GetProductType();
}

void Enclosure::AcceptSlots(Reporter& reporter) {
    for (const auto& slot : slots_) slot->Accept(reporter);
}

void Enclosure::AcceptBoundDevices(Reporter& reporter) {
    // The children are gathered into a local list first, so the loop does not iterate over the
    // binding list itself while the reporter runs.
    std::vector<ConfigNode*> devices;
    GetChildren(devices);
    for (ConfigNode* device : devices) device->Accept(reporter);
}

void Enclosure::AcceptSerialPorts(Reporter& reporter) {
    for (const auto& port : serialPorts_) port->Accept(reporter);
}

std::vector<std::unique_ptr<ConfigNode>> Enclosure::ReleaseClonedDevices() {
    // The exchange leaves the member empty, so a second call answers an empty list. Clones that
    // nobody takes over are destroyed with the enclosure.
    return std::exchange(clonedDevices_, {});
}

}  // namespace qv
