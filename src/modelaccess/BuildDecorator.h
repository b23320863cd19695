#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hwdb/SignalCatalogueDocument.h"
#include "model/ConfigNode.h"
#include "model/Enumerations.h"
#include "model/ReportRecords.h"
#include "modelaccess/AbstractZoModelDecorator.h"

namespace qv {

class AbstractAccessory;
class AbstractController;
class BindTarget;
class BindableNode;
class Enclosure;
class ExceptionAccumulator;
class IOSlot;
class MetaVM;
class RootNode;
class VirtualMatrix;
class ZoModel;
class ZoSignal;

// What CreateEnclosure makes an enclosure from.
struct EnclosureDefinition {
    std::string name;
    std::string label;
    std::int32_t ioSlotCount = 0;
    ZoCoreRootNode kind = ZoCoreRootNode_Matrix;
    // Element n - 1 for IO slot n; 0 leaves the slot empty.
    std::vector<std::uint16_t> boardIds;
    std::uint32_t qvNetId = 0;
    // Taken by the Torvane RTV only.
    std::int32_t productType = 0;
};

// What CreateAccessory and CreateController make a device from. A name or
// label of exactly "None" asks the device's class for its default name.
struct BindableDefinition {
    ZoCoreRootNode kind = ZoCoreRootNode_PowerSupply;
    std::uint32_t qvNetId = 0;
    std::string name;
    std::string label;
    // Taken by status panels and power supplies.
    std::string serialNumber;
    // Bound to right after creation when given.
    BindTarget* bindTarget = nullptr;
};

// A matrix layout the user declares for a multi-path (Braidway) frame.
struct MatrixLayout {
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    std::int32_t replicationLevel = 0;
};

// What CreateMSRVM and CreateLoopingVM make a meta VM from.
struct MetaVMDefinition {
    std::uint16_t number = 0;
    std::string name;
    std::string label;
    // Role number -> VM; none: nothing is made.
    std::optional<ConstituentMap> constituents;
};

// Nodes that depend on another, in creation order.
using DependentNodeSet = std::set<ConfigNode*, NodeIdLess>;

// The one way in which commands and editing dialogs change the set of nodes
// of the model: it creates enclosures, bindable devices, virtual matrices and
// meta VMs and puts them into the model, inserts, replaces and removes
// boards, replaces signals, updates a node from an edited copy, and deletes
// nodes together with every reference other nodes hold to them. It invents
// no names or numbers: callers supply them.
//
// It works on the node set of the ZoModel underneath (the wrapped model, or
// the one under the decorators it wraps); every model query it makes goes
// through its own forwarding operations. The model owns what the decorator
// puts into it, except signals, which belong to the signal catalogue: the
// decorator takes signals in and out of the model and the VMs but never
// deletes one.
//
// Deleting a node first detaches it from everything that refers to it: the
// VMs' signal, matrix, connector and participant maps, meta-VM
// constituents, bindings, and the monitor destinations of devices that
// watch a VM number no VM carries any more. No pointer to a deleted node is
// left behind.
//
// As the catalogue's SignalModelEditor it replaces temporary signals by
// standard ones.
class BuildDecorator : public AbstractZoModelDecorator, public SignalModelEditor {
public:
    // Raises QvCodingError when no ZoModel lies underneath.
    explicit BuildDecorator(AbstractZoModel& model);
    ~BuildDecorator() override;
    BuildDecorator(const BuildDecorator&) = delete;
    BuildDecorator& operator=(const BuildDecorator&) = delete;

    // --- The node set ------------------------------------------------------------
    // Nothing for no node and for a node the model holds. Otherwise the model
    // takes it over, the state flag goes to 0, and its dependants follow: a
    // VM's signals, and the devices an enclosure's deep copy cloned (bound
    // devices the model does not own stay where they are). Answers the node
    // as the model now holds it; null for none. A signal raises
    // QvCodingError: signals go in by reference.
    ConfigNode* AddNode(std::unique_ptr<ConfigNode> node);
    // A signal of the catalogue; nothing when the model holds it.
    void AddNode(ZoSignal& signal);
    void AddNodes(std::vector<std::unique_ptr<ConfigNode>> nodes);
    // Nothing for a node the model does not hold. Otherwise detaches it from
    // everything that refers to it, takes it out of the set, deletes it
    // unless it is a signal, and sets the state flag to 0.
    void RemoveNode(const ConfigNode& node);
    void RemoveNodes(const NodeList& nodes);

    // --- Boards --------------------------------------------------------------------
    // Inserts the board (refreshing the connector lists) and answers the
    // enclosure's validity; false when the enclosure refuses the board.
    bool InsertIOBoard(Enclosure& enclosure, std::int32_t slotNumber, std::uint16_t boardId);
    // DeleteBoard of the IO slot; nothing without the slot.
    void RemoveBoard(Enclosure& enclosure, std::int32_t slotNumber);
    // False for board id 0, for an id the hardware database does not hold
    // for the enclosure's kind, for a missing slot, and for the board the slot
    // holds already (nothing changes). When a VM uses a connector of the board
    // in the slot, the board is deleted first (DeleteBoard). Then the
    // enclosure's answer; the connector lists are rebuilt.
    bool ReplaceBoard(Enclosure& enclosure, std::int32_t slotNumber, std::uint16_t boardId);
    // False when the enclosure refuses the board.
    bool InsertCPUBoard(Enclosure& enclosure, std::int32_t slotNumber, std::uint16_t boardId);
    // Removes the CPU board (a refusal is dropped), then RefreshVMSync.
    void RemoveCPUBoard(Enclosure& enclosure, std::int32_t slotNumber);

    // --- Creation ------------------------------------------------------------------
    // An enclosure of the model class of the kind: the Torvane, Halvex,
    // 8WMBa, 4WR, Saberin, 16W and Torvane RTV kinds their own classes, the
    // other enclosure kinds (0, 3 and 13) a plain enclosure of that kind.
    // Boards go into their slots, the connector lists are rebuilt and the
    // factory makes the matrices; a board or matrix step that fails is
    // recorded in the decorator's own errors and the next step follows. A
    // valid enclosure joins the model and is answered; one that is not valid
    // is deleted and the answer is null. A kind that is no enclosure kind
    // makes nothing (null).
    Enclosure* CreateEnclosureNode(const EnclosureDefinition& definition);
    // The same, answering whether the enclosure was made.
    bool CreateEnclosure(const EnclosureDefinition& definition);
    // Kinds 17 (status panel), 18 (power supply) and 19 (status display
    // unit). Another kind raises QvCodingError 220500839; a device that is not
    // valid is deleted and raises QvCodingError 220500846. A valid device
    // joins the model; when it cannot bind to the target it stays there and
    // AccessoryError (InvalidBindTarget, 220500854) is raised.
    AbstractAccessory* CreateAccessory(const BindableDefinition& definition);
    // Kinds 20, 21, 23 and 27 (simple controllers), 24-26 and 28-31 (key
    // panels), 32 and 33 (QRD). Another kind, 22 among them, raises
    // QvCodingError 220500899; a controller that is not valid is deleted and
    // raises QvCodingError 220500906; a failed binding raises ControllerError
    // (InvalidBindTarget, 220500914), the controller staying in the model.
    AbstractController* CreateController(const BindableDefinition& definition);
    // True when the device bound to the target.
    bool BindToTarget(BindTarget& target, BindableNode& node);
    // A VM holding the signals without matrices, with the SYNC flag; true.
    bool CreateVirtualMatrix(std::uint16_t number, const std::string& name,
                             const std::string& label, const std::vector<ZoSignal*>& signals,
                             bool sync);
    // A VM joined from others (VirtualMatrix::JoinVirtualMatrices). Any error
    // of the join or the flag deletes the new VM and answers false.
    bool CreateVirtualMatrix(std::uint16_t number, const std::string& name,
                             const std::string& label, const std::vector<VirtualMatrix*>& vms,
                             const std::vector<std::uint16_t>& sourceNumbers,
                             const std::vector<std::uint16_t>& destinationNumbers,
                             std::int32_t joinKind, bool sync);
    // A meta VM with the constituents in role order (refused ones are left
    // out); answers its node id. Without a constituent map: 0, nothing made.
    std::uint32_t CreateMSRVM(const MetaVMDefinition& definition);
    std::uint32_t CreateLoopingVM(const MetaVMDefinition& definition);
    // The first enclosure of the name must be a Torvane and the layout square
    // (false otherwise). A replicated matrix of the layout; or the layout's
    // matrices side by side: 256 gives 1, 128 gives 2 and 80 gives 3 (any
    // other size false). Then the factory's answer.
    bool SetReplicatedBraidwayMatrices(const MatrixLayout& layout,
                                       const std::string& enclosureName);
    bool SetSplitBraidwayMatrices(const MatrixLayout& layout, const std::string& enclosureName);

    // --- Changes ---------------------------------------------------------------------
    // The new signal joins the model, takes the old one's place in every VM,
    // and the old one leaves the model (it is not deleted).
    void ReplaceSignal(ZoSignal& oldSignal, ZoSignal& newSignal) override;

    // --- Changes and deletion, overridable --------------------------------------------
    // The first node of the name and root-node kind takes over the source
    // (RootNode::Update); nothing without such a node. For a VM the signals
    // it no longer holds and no VM uses leave the model, and a VM source's
    // signals join it.
    virtual void UpdateNode(const std::string& name, ZoCoreRootNode kind, const RootNode& source,
                            ExceptionAccumulator& errors);
    // By node type: signal DeleteSignal, enclosure DeleteEnclosure, virtual
    // matrix DeleteVirtualMatrix, IO slot DeleteBoard, any other DeleteAnyNode.
    virtual void DeleteNode(ConfigNode& node);
    // The VMs that deleting the node would change, appended in model order.
    virtual void GetDependentNodeList(const ConfigNode& node, NodeList& nodes);
    // The same VMs, into the set: for a signal the VMs that hold it; for an
    // enclosure those that use one of its connectors or matrices; for an IO
    // slot those that use a connector of its board. Nothing for other
    // nodes (meta VMs are never dependants).
    virtual void GetDependentNodes(const ConfigNode& node, DependentNodeSet& nodes);
    // Every dependant VM drops the enclosure's matrices; then DeleteAnyNode.
    virtual void DeleteEnclosure(Enclosure& enclosure);
    // Every VM that depends on the enclosure drops its signals' associations
    // with the enclosure's matrices, and with them its connectors there. Run
    // while the matrices the VMs point at still exist, before they are made
    // anew for another board population.
    void DissociateDependentVMs(Enclosure& enclosure);
    // Removes the slot's board, once every VM has let go of its connectors,
    // and refreshes the connector lists. Nothing for an empty slot or one that
    // no enclosure of the model has.
    virtual void DeleteBoard(IOSlot& slot);
    // Every dependant VM with the SYNC flag keeps it, and its explicit sync
    // settings, only while one of its participants has a vertical-timing
    // board; otherwise its sync stops (VirtualMatrix::StopSync).
    virtual void RefreshVMSync(const ConfigNode& node);
    // Every VM drops the signal; then DeleteAnyNode, which leaves the signal
    // to the catalogue.
    virtual void DeleteSignal(ZoSignal& signal);
    virtual void DeleteVirtualMatrix(VirtualMatrix& vm);
    // Raises QvError "target node for delete not found on node list" (class
    // 9, rating 2) for a node the model does not hold. Otherwise detaches the
    // node and takes it out of the set. An enclosure takes along the devices
    // bound to it alone (those also bound elsewhere stay, unbound from it); a
    // VM takes along its signals that no other VM holds (out of the set only).
    // The node is deleted unless it is a signal; the state flag goes to 0.
    // True.
    virtual bool DeleteAnyNode(ConfigNode& node);

private:
    ZoModel& Model() const { return *model_; }
    std::vector<VirtualMatrix*> VirtualMatrices() const;
    // Takes every reference other nodes hold to the node away.
    void Detach(ConfigNode& node);
    // Devices that watch the VM number go back to watching none, unless a VM
    // or meta VM other than the one going carries the number.
    void ClearMonitorsOf(std::uint16_t number, const ConfigNode& going);
    std::uint32_t AddMetaVM(std::unique_ptr<MetaVM> meta, const MetaVMDefinition& definition);

    ZoModel* model_;
};

}  // namespace qv
