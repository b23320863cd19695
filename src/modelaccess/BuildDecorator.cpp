/*
 * Carries out the edits of a configuration model: it creates enclosures, devices and virtual
 * matrices, changes boards, and deletes nodes together with what depends on them. New nodes are
 * built outside the model and enter it through AddNode, which also brings in the signals of a VM
 * and the cloned devices of an enclosure. DeleteNode first frees the dependent VMs where the
 * node's kind needs it, then DeleteAnyNode detaches the node, takes it out of the model and
 * destroys it. References to a node must be cut before it is destroyed, because the nodes hold
 * plain pointers to each other. Insertions, removals and board changes set state flag 0.
 */
#include "modelaccess/BuildDecorator.h"

#include <algorithm>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "hwdb/HardwareDatabase.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/DeviceErrors.h"
#include "model/EightWMB.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/Halvex.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/MetaVM.h"
#include "model/PowerSupply.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/Quillet.h"
#include "model/RootNode.h"
#include "model/Saberin.h"
#include "model/SimpleController.h"
#include "model/SixteenW.h"
#include "model/Slot.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"
#include "model/VMReferences.h"
#include "model/VirtualMatrix.h"
#include "model/ZoMonitor.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// Goes into the location codes of the errors raised here, both the fixed ones below and those made
// by QV_LOC.
constexpr int kFile = SourceFile::BuildDecorator;

// Location codes that users see in the texts of these errors: the lines are
// fixed, wherever the code stands.
constexpr std::int32_t kAccessoryKindLine = 839;
constexpr std::int32_t kInvalidAccessoryLine = 846;
constexpr std::int32_t kAccessoryBindingLine = 854;
constexpr std::int32_t kControllerKindLine = 899;
constexpr std::int32_t kInvalidControllerLine = 906;
constexpr std::int32_t kControllerBindingLine = 914;

// For errors whose code must stay the same when code moves; the other errors take their location
// from QV_LOC.
std::int32_t FixedLocation(std::int32_t line) { return MakeLocationCode(line, kFile); }

constexpr std::int32_t kTorvaneCenterSlots = 18;
constexpr std::int32_t kQuilletCenterSlots = 4;
constexpr std::int32_t kSixteenWCenterSlots = 4;
constexpr std::int32_t kTorvaneRTVFullSlots = 16;
constexpr std::int32_t kTorvaneRTVFullCenterSlots = 4;
constexpr std::int32_t kTorvaneRTVOtherCenterSlots = 1;

// The matrices side by side that a split layout of this size asks for; 0 for
// a size that has no split layout.
int SplitCount(std::int32_t size) {
    // Each count is 256 divided by the size, rounded down: 256 / 80 gives 3.
    switch (size) {
        case 256:
            return 1;
        case 128:
            return 2;
        case 80:
            return 3;
        default:
            return 0;
    }
}

// A new enclosure of the class the kind stands for; null for a kind that is
// no enclosure kind.
std::unique_ptr<Enclosure> MakeEnclosure(const EnclosureDefinition& d) {
    // Filled by position, so the order here must follow the fields of EnclosureRecord.
    const EnclosureRecord record{d.name, d.label, d.ioSlotCount, d.kind, d.qvNetId};
    switch (d.kind) {
        case ZoCoreRootNode_Torvane:
        case ZoCoreRootNode_Torvane128:
            return std::make_unique<Torvane>(record, kTorvaneCenterSlots);
        case ZoCoreRootNode_Halvex12x8:
        case ZoCoreRootNode_Halvex8x8:
        case ZoCoreRootNode_Halvex8x4:
        case ZoCoreRootNode_Halvex8x4CPU32:
        case ZoCoreRootNode_Halvex8x8CPU32:
        case ZoCoreRootNode_Halvex12x8CPU32:
        case ZoCoreRootNode_Halvex12x4CPU32: {
            const Halvex::Variant variant = Halvex::VariantOf(d.kind);
            return std::make_unique<Halvex>(record, variant.inputs, variant.outputs,
                                            variant.neuronBased);
        }
        case ZoCoreRootNode_8WMBa:
            return std::make_unique<EightWMB>(record);
        case ZoCoreRootNode_4WR:
            return std::make_unique<Quillet>(record, kQuilletCenterSlots);
        case ZoCoreRootNode_Saberin:
            return std::make_unique<Saberin>(record);
        case ZoCoreRootNode_16W:
            return std::make_unique<SixteenW>(record, kSixteenWCenterSlots);
        case ZoCoreRootNode_TorvaneRTV: {
            // 16 IO slots give 4 centre slots; any other slot count gives 1.
            auto rtv = std::make_unique<TorvaneRTV>(
                record, d.ioSlotCount == kTorvaneRTVFullSlots ? kTorvaneRTVFullCenterSlots
                                                              : kTorvaneRTVOtherCenterSlots);
            // A frame asked for without a product type takes the one of its
            // slot count: the file keeps the product type, and a frame read
            // without one has 16 slots whatever it had.
            rtv->SetProductType(d.productType != 0
                                    ? d.productType
                                    : TorvaneRTV::ProductTypeOfSlotCount(d.ioSlotCount));
            return rtv;
        }
        // These kinds get the plain base class. A node of kind ZoCoreRootNode_Halvex is therefore
        // not a Halvex object, and a cast to that class yields null.
        case ZoCoreRootNode_Matrix:
        case ZoCoreRootNode_Halvex:
        case ZoCoreRootNode_4WTRa:
            return std::make_unique<Enclosure>(record);
        default:
            // Not an enclosure: a frame of this kind would be found among the
            // devices or VMs of that kind.
            return nullptr;
    }
}

// Throws for a kind that is no accessory, where MakeEnclosure returns null, so the caller uses the
// result without a null test. The serial number is passed on for the status panel and the power
// supply but not for the SDU16.
std::unique_ptr<AbstractAccessory> MakeAccessory(const BindableDefinition& d) {
    switch (d.kind) {
        case ZoCoreRootNode_StatusPanel:
            return std::make_unique<StatusPanel>(d.qvNetId, d.name, d.label, d.serialNumber);
        case ZoCoreRootNode_PowerSupply:
            return std::make_unique<PowerSupply>(d.qvNetId, d.name, d.label, d.serialNumber);
        case ZoCoreRootNode_SDU16:
            return std::make_unique<StatusDisplayUnit>(d.kind, d.qvNetId, d.name, d.label);
        default:
            throw QvCodingError(FixedLocation(kAccessoryKindLine));
    }
}

// Like MakeAccessory, throws for a foreign kind instead of returning null. The kind is handed to
// the constructor because one class stands for several models.
std::unique_ptr<AbstractController> MakeController(const BindableDefinition& d) {
    switch (d.kind) {
        case ZoCoreRootNode_FrontPanel:
        case ZoCoreRootNode_LM10Controller:
        case ZoCoreRootNode_64Key_MarlowController:
        case ZoCoreRootNode_LM20Controller:
            return std::make_unique<SimpleController>(d.kind, d.qvNetId, d.name, d.label);
        case ZoCoreRootNode_40Key_LM15Controller:
        case ZoCoreRootNode_32Key_LM15Controller:
        case ZoCoreRootNode_16Key_LM15Controller:
        case ZoCoreRootNode_LM32Controller:
        case ZoCoreRootNode_8x4JWController:
        case ZoCoreRootNode_8x8JWController:
        case ZoCoreRootNode_12x8JWController:
            return std::make_unique<PushbuttonController>(d.kind, d.qvNetId, d.name, d.label);
        case ZoCoreRootNode_QRD3:
        case ZoCoreRootNode_QRD12:
            return std::make_unique<QRD_Controller>(d.kind, d.qvNetId, d.name, d.label);
        default:
            throw QvCodingError(FixedLocation(kControllerKindLine));
    }
}

// Every connector of the slot's board, on every signal path.
ConnectorSet ConnectorsOf(const IOSlot& slot) {
    // The set holds pointers to the board's connectors, so it has to be collected while the board
    // is still in the slot.
    std::vector<const Connector*> connectors;
    slot.GetAllConnectors(connectors);
    ConnectorSet set;
    set.reserve(connectors.size());
    for (const Connector* connector : connectors) set.insert(connector);
    return set;
}

// Compares addresses: the enclosure counts only when it is itself among the participants, not one
// with equal contents.
bool HasParticipant(const VirtualMatrix& vm, const Enclosure& enclosure) {
    ParticipantSet participants;
    vm.GetParticipants(participants);
    return std::any_of(participants.begin(), participants.end(),
                       [&enclosure](const Enclosure* e) { return e == &enclosure; });
}

}  // namespace

BuildDecorator::BuildDecorator(AbstractZoModel& model)
    : AbstractZoModelDecorator(model), model_(GetZoModel()) {
    // Checked once here so that the methods below can use the model without a null test.
    if (model_ == nullptr) throw QvCodingError(QV_LOC(kFile));
}

BuildDecorator::~BuildDecorator() = default;

// Returns a list of its own, so callers can add or remove nodes while they walk it. Nodes of the
// type that are no VirtualMatrix object are left out.
std::vector<VirtualMatrix*> BuildDecorator::VirtualMatrices() const {
    NodeList nodes;
    GetNodesByType(ConfigNodeType_VirtualMatrix, nodes);
    std::vector<VirtualMatrix*> vms;
    vms.reserve(nodes.size());
    for (ConfigNode* node : nodes) {
        if (auto* vm = dynamic_cast<VirtualMatrix*>(node)) vms.push_back(vm);
    }
    return vms;
}

// --- The node set ------------------------------------------------------------

ConfigNode* BuildDecorator::AddNode(std::unique_ptr<ConfigNode> node) {
    // A null node is skipped, which lets AddNodes pass its entries on untested.
    if (!node) return nullptr;
    ConfigNode* added = node.get();
    if (!Model().InsertNode(std::move(node))) return added;
    SetStateFlag(0);
    if (auto* vm = dynamic_cast<VirtualMatrix*>(added)) {
        // The VM refers to its signals by pointer, and the model has to know them as well.
        // InsertSignal reports whether the signal went in, and only then is the flag set.
        std::vector<ZoSignal*> signals;
        vm->GetSignals(signals);
        for (ZoSignal* signal : signals) AddNode(*signal);
    } else if (auto* enclosure = dynamic_cast<Enclosure*>(added)) {
        // The enclosure gives up the ownership of these devices here, and each passes through
        // AddNode like any other new node.
        for (auto& device : enclosure->ReleaseClonedDevices()) AddNode(std::move(device));
    }
    return added;
}

void BuildDecorator::AddNode(ZoSignal& signal) {
    if (Model().InsertSignal(signal)) SetStateFlag(0);
}

void BuildDecorator::AddNodes(std::vector<std::unique_ptr<ConfigNode>> nodes) {
    for (auto& node : nodes) AddNode(std::move(node));
}

// The plain removal: a node the model does not hold is ignored, devices bound to an enclosure stay
// in the model unbound, and a VM's signals stay too. DeleteAnyNode is the variant that throws and
// takes these along.
void BuildDecorator::RemoveNode(const ConfigNode& node) {
    if (!Model().Contains(node)) return;
    // Detaching changes the node and its partners, hence the cast. It has to come before the
    // removal, while the model can still be searched for whatever refers to the node.
    Detach(const_cast<ConfigNode&>(node));
    // Signals come back null: the catalogue keeps them.
    std::unique_ptr<ConfigNode> owned = Model().RemoveNode(node);
    owned.reset();
    SetStateFlag(0);
}

void BuildDecorator::RemoveNodes(const NodeList& nodes) {
    for (const ConfigNode* node : nodes) {
        if (node) RemoveNode(*node);
    }
}

// --- Boards ------------------------------------------------------------------
// A board that goes in or out is a node inserted or removed: the model counts
// as edited since it was read or discovered (state flag 0), as after any
// other insertion or removal. A refused change leaves the flag.

bool BuildDecorator::InsertIOBoard(Enclosure& enclosure, std::int32_t slotNumber,
                                   std::uint16_t boardId) {
    // Only an EnclosureError counts as a refusal; any other exception passes to the caller, and
    // the connector lists are then not rebuilt.
    bool inserted = true;
    try {
        enclosure.InsertBoard(boardId, slotNumber, ConfigNodeType_IOBoard);
        SetStateFlag(0);
    } catch (EnclosureError&) {
        inserted = false;
    }
    // Also after a refusal: the enclosure marked its lists stale before it
    // found the board unknown, and stale lists find no connector.
    enclosure.RebuildConnectorLists();
    // False can also mean that the board went in but the enclosure fails its check. The board then
    // stays in its slot.
    return inserted && enclosure.AssertValid();
}

void BuildDecorator::RemoveBoard(Enclosure& enclosure, std::int32_t slotNumber) {
    // A slot number the enclosure does not have is ignored. DeleteBoard also takes the board's
    // connectors out of the VMs.
    if (IOSlot* slot = enclosure.GetSlot(slotNumber)) DeleteBoard(*slot);
}

// Refuses, before anything is changed, board id 0, a missing slot, a board the hardware database
// does not list for this kind of enclosure, and the board already in the slot.
bool BuildDecorator::ReplaceBoard(Enclosure& enclosure, std::int32_t slotNumber,
                                  std::uint16_t boardId) {
    IOSlot* slot = enclosure.GetSlot(slotNumber);
    if (boardId == 0 || slot == nullptr ||
        !HardwareDatabase::Instance().HasBoard(boardId, enclosure.GetRootNodeType(),
                                               ConfigNodeType_IOBoard) ||
        slot->GetBoardId() == boardId) {
        return false;
    }
    const ConnectorSet connectors = ConnectorsOf(*slot);
    const std::vector<VirtualMatrix*> vms = VirtualMatrices();
    // When a VM uses a connector of the old board, that board is deleted first, so that the VMs
    // let go of its connectors. Otherwise they would keep pointers to connectors that the
    // replacement takes away. With no such VM the enclosure swaps the boards in one step.
    if (std::any_of(vms.begin(), vms.end(), [&connectors](const VirtualMatrix* vm) {
            return UsesAnyConnector(*vm, connectors);
        })) {
        DeleteBoard(*slot);
    }
    const bool replaced = enclosure.ReplaceBoard(slotNumber, boardId, ConfigNodeType_IOBoard);
    if (replaced) SetStateFlag(0);
    // As after an insertion: stale lists find no connector.
    enclosure.RebuildConnectorLists();
    return replaced;
}

// False only for an EnclosureError. An enclosure without CPU slots gives true although no board
// went in.
bool BuildDecorator::InsertCPUBoard(Enclosure& enclosure, std::int32_t slotNumber,
                                    std::uint16_t boardId) {
    try {
        // 0: the enclosure has no CPU slots, and nothing went in.
        if (enclosure.InsertCPUBoard(boardId, slotNumber) != 0) SetStateFlag(0);
    } catch (EnclosureError&) {
        return false;
    }
    return true;
}

void BuildDecorator::RemoveCPUBoard(Enclosure& enclosure, std::int32_t slotNumber) {
    try {
        // The board that came out; 0 for an empty slot.
        if (enclosure.RemoveCPUBoard(slotNumber) != 0) SetStateFlag(0);
    } catch (EnclosureError&) {
        // An empty or missing slot: the VMs are brought in line all the same.
    }
    // Must come after the removal, because the answer of HasVertTimingBoard may depend on the
    // board that has just come out.
    RefreshVMSync(enclosure);
}

// --- Creation ----------------------------------------------------------------

Enclosure* BuildDecorator::CreateEnclosureNode(const EnclosureDefinition& definition) {
    // Built and filled outside the model. Boards and matrices that fail are collected as errors,
    // and the work goes on so that one run reports them all.
    std::unique_ptr<Enclosure> enclosure = MakeEnclosure(definition);
    if (!enclosure) {
        GetOwnErrors().Add(QvCodingError(QV_LOC(kFile)));
        return nullptr;
    }
    // Slots count from 1 and the list from 0, and an id of 0 leaves its slot empty: the ids 7, 0,
    // 9 put boards into slots 1 and 3.
    for (std::size_t n = 1; n <= definition.boardIds.size(); ++n) {
        const std::uint16_t boardId = definition.boardIds[n - 1];
        if (boardId == 0) continue;
        try {
            enclosure->InsertBoard(boardId, static_cast<std::int32_t>(n), ConfigNodeType_IOBoard);
        } catch (QvError& e) {
            GetOwnErrors().Add(std::move(e));
        }
    }
    // Needed before the matrices are made, since stale lists find no connector and a factory may
    // test that the connectors of a matrix are there.
    enclosure->RebuildConnectorLists();
    if (std::unique_ptr<MatrixFactory> factory = enclosure->CreateMatrixFactory()) {
        try {
            factory->CreateMatrices();
        } catch (QvError& e) {
            GetOwnErrors().Add(std::move(e));
        }
    } else {
        GetOwnErrors().Add(QvError(texts::kNoMatrixFactory, ErrorClass_UnknownQvError, 0, 0,
                                   QV_LOC(kFile), ErrorRating_Error));
    }
    // An enclosure that fails its check is destroyed here and does not reach the model. The errors
    // collected so far remain.
    if (!enclosure->AssertValid()) return nullptr;
    return static_cast<Enclosure*>(AddNode(std::move(enclosure)));
}

// True means that the enclosure passed its check; boards or matrices may still have been reported
// as errors on the way.
bool BuildDecorator::CreateEnclosure(const EnclosureDefinition& definition) {
    return CreateEnclosureNode(definition) != nullptr;
}

// An invalid device throws before it is added. A failed binding throws after that, so the
// accessory is then already in the model, unbound, and the error names it. A null bind target
// leaves the accessory unbound without an error.
AbstractAccessory* BuildDecorator::CreateAccessory(const BindableDefinition& definition) {
    std::unique_ptr<AbstractAccessory> device = MakeAccessory(definition);
    if (!device->AssertValid()) throw QvCodingError(FixedLocation(kInvalidAccessoryLine));
    AbstractAccessory* added = device.get();
    AddNode(std::move(device));
    if (definition.bindTarget != nullptr && !BindToTarget(*definition.bindTarget, *added)) {
        throw AccessoryError(added, AccessoryError::ErrorType_InvalidBindTarget,
                             FixedLocation(kAccessoryBindingLine));
    }
    return added;
}

// Same order as for an accessory: check, add, bind. After a ControllerError from the binding the
// controller stays in the model.
AbstractController* BuildDecorator::CreateController(const BindableDefinition& definition) {
    std::unique_ptr<AbstractController> controller = MakeController(definition);
    if (!controller->AssertValid()) throw QvCodingError(FixedLocation(kInvalidControllerLine));
    AbstractController* added = controller.get();
    AddNode(std::move(controller));
    if (definition.bindTarget != nullptr && !BindToTarget(*definition.bindTarget, *added)) {
        throw ControllerError(added, ControllerError::ErrorType_InvalidBindTarget,
                              FixedLocation(kControllerBindingLine));
    }
    return added;
}

bool BuildDecorator::BindToTarget(BindTarget& target, BindableNode& node) {
    // BindToEnclosure answers with a number, and 0 means that the node was not bound.
    return node.BindToEnclosure(target) != 0;
}

bool BuildDecorator::CreateVirtualMatrix(std::uint16_t number, const std::string& name,
                                         const std::string& label,
                                         const std::vector<ZoSignal*>& signals, bool sync) {
    SignalMatrixMap map;
    for (ZoSignal* signal : signals) {
        // Null entries are skipped. The null value says that the signal is not associated with a
        // matrix yet.
        if (signal) map.emplace(signal, nullptr);
    }
    auto vm = std::make_unique<VirtualMatrix>(number, name, label, map);
    vm->SetSync(sync);
    // Also enters the signals of the map into the model.
    AddNode(std::move(vm));
    return true;
}

bool BuildDecorator::CreateVirtualMatrix(std::uint16_t number, const std::string& name,
                                         const std::string& label,
                                         const std::vector<VirtualMatrix*>& vms,
                                         const std::vector<std::uint16_t>& sourceNumbers,
                                         const std::vector<std::uint16_t>& destinationNumbers,
                                         std::int32_t joinKind, bool sync) {
    auto vm = std::make_unique<VirtualMatrix>(number, name, label);
    // The join works on a VM outside the model, so a failure simply drops it and leaves the model
    // as it was.
    try {
        vm->JoinVirtualMatrices(vms, sourceNumbers, destinationNumbers, joinKind);
        vm->SetSync(sync);
    } catch (QvException&) {
        return false;
    }
    AddNode(std::move(vm));
    return true;
}

std::uint32_t BuildDecorator::AddMetaVM(std::unique_ptr<MetaVM> meta,
                                        const MetaVMDefinition& definition) {
    // The list is not tested here; both callers return early when it is null. The constituents are
    // set before the meta VM enters the model.
    for (const auto& [role, vm] : *definition.constituents) {
        // A refused VM is left out; the meta VM's own check tells later.
        static_cast<void>(meta->AddConstituent(role, vm));
    }
    return AddNode(std::move(meta))->GetId();
}

// An id of 0 means that the definition had no constituent list and nothing was created. An empty
// list still creates the VM.
std::uint32_t BuildDecorator::CreateMSRVM(const MetaVMDefinition& definition) {
    if (!definition.constituents) return 0;
    return AddMetaVM(std::make_unique<MSR_VM>(definition.number, definition.name, definition.label),
                     definition);
}

std::uint32_t BuildDecorator::CreateLoopingVM(const MetaVMDefinition& definition) {
    if (!definition.constituents) return 0;
    return AddMetaVM(
        std::make_unique<Looping_VM>(definition.number, definition.name, definition.label),
        definition);
}

// Works on a Torvane found by name, and only for layouts with as many inputs as outputs. False
// covers a missing enclosure, one of another class and a layout the factory refuses.
bool BuildDecorator::SetReplicatedBraidwayMatrices(const MatrixLayout& layout,
                                                   const std::string& enclosureName) {
    auto* torvane = dynamic_cast<Torvane*>(FindNodeByName(enclosureName, ConfigNodeType_Enclosure));
    if (torvane == nullptr || layout.inputs != layout.outputs) return false;
    const std::unique_ptr<MatrixFactory> factory = torvane->CreateMatrixFactory();
    return factory &&
           factory->CreateReplicatedMatrices(layout.inputs, layout.outputs, layout.replicationLevel);
}

bool BuildDecorator::SetSplitBraidwayMatrices(const MatrixLayout& layout,
                                              const std::string& enclosureName) {
    auto* torvane = dynamic_cast<Torvane*>(FindNodeByName(enclosureName, ConfigNodeType_Enclosure));
    if (torvane == nullptr || layout.inputs != layout.outputs) return false;
    // 128 × 128 asks for 2 matrices side by side and 80 × 80 for 3. A size such as 64 yields 0 and
    // is refused before a factory is made.
    const int count = SplitCount(layout.inputs);
    if (count == 0) return false;
    const std::unique_ptr<MatrixFactory> factory = torvane->CreateMatrixFactory();
    return factory && factory->CreateSplitMatrices(count, layout.inputs, layout.outputs);
}

// --- Changes -----------------------------------------------------------------

void BuildDecorator::ReplaceSignal(ZoSignal& oldSignal, ZoSignal& newSignal) {
    // The order matters: the new signal enters the model, the VMs swap, and only then does the old
    // one go. Removing the old signal first would detach it from the VMs, and ReplaceSignal would
    // find nothing to replace.
    AddNode(newSignal);
    for (VirtualMatrix* vm : VirtualMatrices()) vm->ReplaceSignal(&oldSignal, &newSignal);
    RemoveNode(oldSignal);
}

// Does nothing when no root node of that name and kind exists. For a VM the model's signals are
// brought in line as well, since an update can change which signals it uses.
void BuildDecorator::UpdateNode(const std::string& name, ZoCoreRootNode kind,
                                const RootNode& source, ExceptionAccumulator& errors) {
    ConfigNode* node = FindNodeByName(name, kind);
    auto* root = dynamic_cast<RootNode*>(node);
    if (root == nullptr) return;
    auto* vm = dynamic_cast<VirtualMatrix*>(node);
    if (vm == nullptr) {
        root->Update(source, errors);
        return;
    }
    // Noted before the update, because afterwards the VM may no longer list the signals it
    // dropped.
    std::vector<ZoSignal*> before;
    vm->GetSignals(before);
    root->Update(source, errors);
    for (ZoSignal* signal : before) {
        // A signal that another VM still uses stays in the model.
        if (!IsInAnyVM(signal)) RemoveNode(*signal);
    }
    if (const auto* from = dynamic_cast<const VirtualMatrix*>(&source)) {
        std::vector<ZoSignal*> signals;
        from->GetSignals(signals);
        for (ZoSignal* signal : signals) AddNode(*signal);
    }
}

// --- Deletion ----------------------------------------------------------------

void BuildDecorator::DeleteNode(ConfigNode& node) {
    // Signals, enclosures, VMs and IO slots have deletions of their own. Other types, and a node
    // whose class does not match its type, fall through to DeleteAnyNode.
    switch (node.GetNodeType()) {
        case ConfigNodeType_Signal:
            if (auto* signal = dynamic_cast<ZoSignal*>(&node)) return DeleteSignal(*signal);
            break;
        case ConfigNodeType_Enclosure:
            if (auto* enclosure = dynamic_cast<Enclosure*>(&node)) {
                return DeleteEnclosure(*enclosure);
            }
            break;
        case ConfigNodeType_VirtualMatrix:
            if (auto* vm = dynamic_cast<VirtualMatrix*>(&node)) return DeleteVirtualMatrix(*vm);
            break;
        case ConfigNodeType_IOSlot:
            if (auto* slot = dynamic_cast<IOSlot*>(&node)) return DeleteBoard(*slot);
            break;
        default:
            break;
    }
    DeleteAnyNode(node);
}

// The set gives no useful order, so it serves only for the membership test. Found VMs are
// appended; what the list already held is kept.
void BuildDecorator::GetDependentNodeList(const ConfigNode& node, NodeList& nodes) {
    DependentNodeSet dependants;
    GetDependentNodes(node, dependants);
    // In model order.
    for (VirtualMatrix* vm : VirtualMatrices()) {
        if (dependants.count(vm) != 0) nodes.push_back(vm);
    }
}

// Puts nothing but VirtualMatrix objects into the set, and the callers rely on this when they cast
// its entries with static_cast. A new kind of dependant would break those casts. For nodes other
// than signals, enclosures and IO slots the set stays as it was.
void BuildDecorator::GetDependentNodes(const ConfigNode& node, DependentNodeSet& nodes) {
    if (const auto* signal = dynamic_cast<const ZoSignal*>(&node)) {
        // The map is keyed by pointers to non-const signals; the signal is only looked up here,
        // not changed.
        auto* held = const_cast<ZoSignal*>(signal);
        for (VirtualMatrix* vm : VirtualMatrices()) {
            if (vm->GetSignalMatrixMap().count(held) != 0) nodes.insert(vm);
        }
    } else if (const auto* enclosure = dynamic_cast<const Enclosure*>(&node)) {
        // A VM depends on the enclosure through its connectors and through
        // the matrices its signals are associated with.
        for (VirtualMatrix* vm : VirtualMatrices()) {
            if (vm->ReferencesEnclosure(enclosure) || HasParticipant(*vm, *enclosure)) {
                nodes.insert(vm);
            }
        }
    } else if (const auto* slot = dynamic_cast<const IOSlot*>(&node)) {
        const ConnectorSet connectors = ConnectorsOf(*slot);
        // A slot without a board has no connectors, so no VM can depend on it.
        if (connectors.empty()) return;
        for (VirtualMatrix* vm : VirtualMatrices()) {
            if (UsesAnyConnector(*vm, connectors)) nodes.insert(vm);
        }
    }
}

void BuildDecorator::DeleteEnclosure(Enclosure& enclosure) {
    // The VMs give up the enclosure while it is still whole and in the model; after DeleteAnyNode
    // it no longer exists.
    DissociateDependentVMs(enclosure);
    DeleteAnyNode(enclosure);
}

void BuildDecorator::DissociateDependentVMs(Enclosure& enclosure) {
    DependentNodeSet dependants;
    // The dependants are collected completely first, since dissociating changes the very
    // associations this search reads.
    GetDependentNodes(enclosure, dependants);
    for (ConfigNode* node : dependants) {
        static_cast<VirtualMatrix*>(node)->DissociateEnclosure(&enclosure);
    }
}

void BuildDecorator::DeleteBoard(IOSlot& slot) {
    NodeList enclosures;
    GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    // The owner is found by searching the enclosures of the model, because the slot alone is
    // given.
    Enclosure* owner = nullptr;
    for (ConfigNode* node : enclosures) {
        auto* enclosure = dynamic_cast<Enclosure*>(node);
        if (enclosure && enclosure->HasSlot(&slot)) {
            owner = enclosure;
            break;
        }
    }
    // A slot of no enclosure in this model, or an empty one, is left alone, and the state flag
    // with it.
    if (owner == nullptr || slot.GetBoardId() == 0) return;
    // Connectors and dependants are both collected while the board is in; once it is removed,
    // neither can be found through the slot.
    const ConnectorSet connectors = ConnectorsOf(slot);
    DependentNodeSet dependants;
    GetDependentNodes(slot, dependants);
    for (ConfigNode* node : dependants) {
        RemoveConnectorsFromVirtualMatrix(*static_cast<VirtualMatrix*>(node), connectors);
    }
    // Comes after the VMs have dropped the connectors, so that they do not point into a board that
    // is gone.
    owner->RemoveBoard(slot.GetSlotNumber(), ConfigNodeType_IOBoard);
    owner->RebuildConnectorLists();
    SetStateFlag(0);
}

// Ends the synchronous mode of dependent VMs that have no timing board left among their
// participants. It does not switch the mode on for a VM that was not synchronous.
void BuildDecorator::RefreshVMSync(const ConfigNode& node) {
    DependentNodeSet dependants;
    GetDependentNodes(node, dependants);
    for (ConfigNode* dependant : dependants) {
        auto* vm = static_cast<VirtualMatrix*>(dependant);
        if (!vm->IsSync()) continue;
        ParticipantSet participants;
        vm->GetParticipants(participants);
        // One participant with a timing board is enough. The test is false for an empty set, so a
        // synchronous VM without participants stops too.
        const bool timed = std::any_of(participants.begin(), participants.end(),
                                       [](const Enclosure* e) { return e->HasVertTimingBoard(); });
        // Without a participant that keeps time the VM is not synchronous,
        // and neither is a participant it named synchronous: the file names
        // participants of a synchronous VM only.
        // With one the VM stays synchronous as it was, its explicit
        // settings too (clearing the flag and setting it again would drop
        // them).
        if (!timed) vm->StopSync();
    }
}

void BuildDecorator::DeleteSignal(ZoSignal& signal) {
    DependentNodeSet dependants;
    GetDependentNodes(signal, dependants);
    // The VMs drop the signal before it leaves the model. RemoveSignal changes the maps that the
    // search read, which is harmless because the set is already complete.
    for (ConfigNode* node : dependants) static_cast<VirtualMatrix*>(node)->RemoveSignal(&signal);
    DeleteAnyNode(signal);
}

// Needs no step of its own: DeleteAnyNode collects the VM's signals, and Detach frees its meta VMs
// and monitors.
void BuildDecorator::DeleteVirtualMatrix(VirtualMatrix& vm) { DeleteAnyNode(vm); }

bool BuildDecorator::DeleteAnyNode(ConfigNode& node) {
    // A node the model does not hold is an error here, whereas RemoveNode ignores it.
    if (!Model().Contains(node)) {
        throw QvError(texts::kDeleteTargetNotFound, ErrorClass_UnknownQvError, 0, 0,
                      QV_LOC(kFile), ErrorRating_Error);
    }
    // An enclosure takes along the devices bound to it alone.
    std::vector<BindableNode*> goingAlong;
    // Read before Detach, which unbinds the devices and would leave the list empty. A panel bound
    // to this enclosure and one more has two targets: it stays in the model and keeps the other
    // binding.
    if (const auto* enclosure = dynamic_cast<const Enclosure*>(&node)) {
        for (BindableNode* device : enclosure->GetBoundNodes()) {
            if (device->GetBoundTargets().size() == 1) goingAlong.push_back(device);
        }
    }
    std::vector<ZoSignal*> signals;
    // Also noted beforehand, since the signals are looked at only once the VM is out of the model.
    if (const auto* vm = dynamic_cast<const VirtualMatrix*>(&node)) vm->GetSignals(signals);

    Detach(node);
    std::unique_ptr<ConfigNode> owned = Model().RemoveNode(node);
    std::vector<std::unique_ptr<ConfigNode>> devices;
    // These devices need no Detach of their own, as their only binding went when the enclosure was
    // detached.
    for (BindableNode* device : goingAlong) {
        auto* asNode = dynamic_cast<ConfigNode*>(device);
        if (asNode && Model().Contains(*asNode)) devices.push_back(Model().RemoveNode(*asNode));
    }
    for (ZoSignal* signal : signals) {
        // The deleted VM is no longer in the model and so does not count as a user. A signal
        // shared with another VM stays.
        if (!IsInAnyVM(signal)) static_cast<void>(Model().RemoveNode(*signal));
    }
    // The devices are destroyed before the enclosure they were bound to.
    devices.clear();
    owned.reset();
    SetStateFlag(0);
    return true;
}

// --- Detaching ---------------------------------------------------------------

void BuildDecorator::Detach(ConfigNode& node) {
    // The first class that matches decides, and signals and devices return early. What follows the
    // device branch is for bind targets: enclosures, VMs and meta VMs.
    if (auto* signal = dynamic_cast<ZoSignal*>(&node)) {
        // The signal lives on in the catalogue: only the model's VMs let go.
        for (VirtualMatrix* vm : VirtualMatrices()) {
            if (vm->GetSignalMatrixMap().count(signal) != 0) vm->RemoveSignal(signal);
        }
        return;
    }
    if (auto* device = dynamic_cast<BindableNode*>(&node)) {
        device->UnbindAll();
        return;
    }
    auto* target = dynamic_cast<BindTarget*>(&node);
    if (target == nullptr) return;
    // Whatever is bound to it stays, unbound.
    const std::vector<BindableNode*> bound = target->GetBoundNodes();
    // Walks a list held here, so that unbinding a device cannot disturb the loop.
    for (BindableNode* device : bound) device->UnbindFrom(*target);
    if (auto* enclosure = dynamic_cast<Enclosure*>(&node)) {
        DetachEnclosureFromVirtualMatrices(*enclosure);
    } else if (auto* vm = dynamic_cast<VirtualMatrix*>(&node)) {
        // Each MSR and looping VM of the model is asked to drop the VM as a constituent, whatever
        // the VM itself says about its owner.
        for (ConfigNodeType type : {ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
            NodeList metas;
            GetNodesByType(type, metas);
            for (ConfigNode* meta : metas) {
                if (auto* holder = dynamic_cast<BindTarget*>(meta)) holder->RemoveConstituentVM(vm);
            }
        }
        // Read only after the loop, so this covers an owner that is still named then, for instance
        // one the search of the model did not reach.
        if (MetaVM* owner = vm->GetMetaVM()) owner->RemoveConstituentVM(vm);
        ClearMonitorsOf(vm->GetNumber(), node);
    } else if (auto* meta = dynamic_cast<MetaVM*>(&node)) {
        // Copied first, because RemoveConstituentVM changes the collection that GetConstituents
        // hands out.
        std::vector<VirtualMatrix*> constituents;
        for (const auto& [role, constituent] : meta->GetConstituents()) {
            constituents.push_back(constituent);
        }
        for (VirtualMatrix* constituent : constituents) meta->RemoveConstituentVM(constituent);
        ClearMonitorsOf(meta->GetNumber(), node);
    }
}

// Monitors refer to a VM by number, not by pointer, so they have to be reset when the last VM of
// that number goes.
void BuildDecorator::ClearMonitorsOf(std::uint16_t number, const ConfigNode& going) {
    for (ConfigNodeType type :
         {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        NodeList nodes;
        GetNodesByType(type, nodes);
        for (const ConfigNode* other : nodes) {
            const auto* vm = dynamic_cast<const IVirtualMatrix*>(other);
            // Another VM or meta VM with the same number keeps the monitors valid, and nothing is
            // cleared. The node being removed has to be left out, as it is still in the model
            // while it is detached.
            if (other != &going && vm && vm->GetNumber() == number) return;
        }
    }
    for (ConfigNodeType type : {ConfigNodeType_Bindable, ConfigNodeType_Controller}) {
        NodeList devices;
        GetNodesByType(type, devices);
        for (ConfigNode* device : devices) {
            auto* monitor = dynamic_cast<ZoMonitor*>(device);
            // Devices that are no monitor, and monitors of another VM, are left as they are.
            if (monitor == nullptr || monitor->GetTargetVM() != number) continue;
            // A key panel is reset through its single-bus mode, the other monitors through their
            // destination.
            if (auto* panel = dynamic_cast<PushbuttonController*>(device)) {
                // The single-bus mode that watches nothing.
                panel->SetSBMode(ZoCoreKeyClass_Noop, 0, 1);
            } else {
                // The destination is kept and only the VM is replaced by the value for none.
                monitor->SetMonitorDestination(monitor->GetTargetDestination(),
                                               StatusDisplayUnit::kNoVM);
            }
        }
    }
}

}  // namespace qv
