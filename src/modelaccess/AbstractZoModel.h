#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CompareFlags.h"
#include "model/Enumerations.h"

namespace qv {

class ConfigNode;
class ExceptionAccumulator;
class QvProgress;
class Reporter;

// A list of nodes that the caller owns; the model only appends to it.
using NodeList = std::vector<ConfigNode*>;
// Lists that queries append to.
using NameList = std::vector<std::string>;
using NumberList = std::vector<std::uint16_t>;

// The configuration model as the document, the decorators, the dialogs and
// the views see it: one set of root nodes (enclosures, virtual matrices, meta
// VMs, signals, controllers and the other bindable devices) with lookups by
// name, node type, root-node kind and address, visits by a Reporter,
// comparison, discovery and the acceptance checks.
//
// "First" always means first in the model's node order (node type, then
// root-node kind, then insertion); names compare exactly, with case. A
// missing node gives null, the empty text, 0, 0xFFFF or false as each
// operation says; the queries raise nothing of their own, and errors of the
// nodes' own operations pass to the caller.
//
// A model is destroyed through its concrete type, never through this
// interface (hence the protected destructor). ZoModel implements it; the
// decorators wrap one and forward every operation.
class AbstractZoModel {
public:
    AbstractZoModel(const AbstractZoModel&) = delete;
    AbstractZoModel& operator=(const AbstractZoModel&) = delete;

    // Fills an empty model from the live system: devices, then the virtual
    // matrices and meta VMs the enclosures hold.
    virtual bool Discover(QvProgress& progress, ExceptionAccumulator& errors) = 0;
    // True when every node passes its own check; stops at the first failure.
    virtual bool AssertValid() const = 0;
    // Every node of the name accepts the visitor, in order.
    virtual void AcceptByName(const std::string& name, Reporter& visitor) = 0;
    // ConfigNodeType_Unclassified: every node that is neither bindable (3)
    // nor a controller (4), then the bindable devices and controllers bound
    // to no enclosure (3 before 4); bound devices are left out. Any other
    // type: every node of exactly that type.
    virtual void AcceptByType(ConfigNodeType type, Reporter& visitor) = 0;
    // Every node of the root-node kind accepts the visitor.
    virtual void AcceptByRootKind(ZoCoreRootNode kind, Reporter& visitor) = 0;
    // A copy (ConfigNode::Clone) of the first node of the kind with the
    // name, owned by the caller; null when none.
    virtual std::unique_ptr<ConfigNode> CloneByName(const std::string& name,
                                                    ZoCoreRootNode kind) const = 0;
    // Compares this model (the source) with another (the target).
    virtual CompareFlags Compare(AbstractZoModel& other, ExceptionAccumulator& errors) = 0;
    // The same for the nodes of one type.
    virtual CompareFlags CompareNodes(AbstractZoModel& other, ExceptionAccumulator& errors,
                                      ConfigNodeType type) = 0;
    // Appends every node of the kind; VirtualMatrix (34) yields no meta VMs.
    virtual void GetNodesByRootKind(ZoCoreRootNode kind, NodeList& nodes) const = 0;
    // Appends every node of the type; Unclassified (12) appends all.
    virtual void GetNodesByType(ConfigNodeType type, NodeList& nodes) const = 0;
    // Appends the names of the nodes of the kind.
    virtual void GetNamesByRootKind(ZoCoreRootNode kind, NameList& names) const = 0;
    // Appends the names of the nodes of the type; Unclassified (12): all.
    virtual void GetNamesByType(ConfigNodeType type, NameList& names) const = 0;
    // The label of the first node of the name.
    virtual std::string GetLabelByName(const std::string& name) const = 0;
    // The QvNet ID of the first node of the name when it is a bind target
    // (enclosure or VM); 0xFFFF for any other node and when there is none.
    virtual std::uint32_t GetAddressByName(const std::string& name) const = 0;
    // The first node of the name.
    virtual ConfigNode* FindNodeByName(const std::string& name) const = 0;
    // The first node of the kind with the name; always null for the kinds
    // StatusPanel (17), PowerSupply (18), FrontPanel (20) and LM32Controller
    // (28).
    virtual ConfigNode* FindNodeByNameAndRootKind(const std::string& name,
                                                  ZoCoreRootNode kind) const = 0;
    // The node filed under the id in the node registry, in this model or
    // not; null for an unknown id.
    virtual ConfigNode* GetNode(std::uint32_t id) const = 0;
    // The first node of the type (Unclassified: any type) with the name;
    // always null for Bindable (3).
    virtual ConfigNode* FindNodeByNameAndType(const std::string& name,
                                              ConfigNodeType type) const = 0;
    // Without an enclosure name FindNodeByName. Otherwise the first
    // bindable device (type 3) of the name bound to the enclosure that
    // FindNodeByNameAndType finds; null without that enclosure.
    virtual ConfigNode* FindNodeInEnclosure(const std::string& name,
                                            const std::string& enclosureName) const = 0;
    // The state flag: 0 after construction; 1 after a file load or a
    // discovery; 0 again once the build decorator inserts or removes a node.
    virtual void SetStateFlag(std::uint8_t flag) = 0;
    virtual std::uint8_t GetStateFlag() const = 0;
    virtual bool IsEmpty() const = 0;
    // True when the node is one of the signals of some virtual matrix.
    virtual bool IsInAnyVM(const ConfigNode* node) const = 0;
    // Whether a new abbreviation, and a QvNet address for a new or
    // changed device, are acceptable.
    virtual bool ValidateAbbreviations(const std::string& abbreviation) const = 0;
    virtual bool ValidateAddresses(std::uint32_t address) const = 0;

    // Virtual matrices: only plain VMs (root kind 34) are looked at, never
    // meta VMs; "the VM" is the first one of the name or number.
    //
    // Appends the names of the VM's signals in the VM's order.
    virtual void GetSignalNames(const std::string& vmName, NameList& names) const = 0;
    // Appends the VM's source (destination) channel numbers, then for
    // every entry of the number list from its beginning that channel's name
    // (empty when it has none); with two empty lists they grow in step.
    virtual void GetSourceChannels(const std::string& vmName, NumberList& numbers,
                                   NameList& names) const = 0;
    virtual void GetDestinationChannels(const std::string& vmName, NumberList& numbers,
                                        NameList& names) const = 0;
    // The channel's name; empty without the VM or the channel.
    virtual std::string GetSourceChannelName(std::uint16_t vmNumber,
                                             std::uint16_t channel) const = 0;
    virtual std::string GetDestinationChannelName(std::uint16_t vmNumber,
                                                  std::uint16_t channel) const = 0;
    // Empty when none.
    virtual std::string GetVMName(std::uint16_t vmNumber) const = 0;
    // 0 when none.
    virtual std::uint16_t GetVMNumber(const std::string& vmName) const = 0;
    // The smallest number from 0 that no virtual matrix carries (meta VMs
    // do not count).
    virtual std::int32_t GetFreeVMNumber() const = 0;
    // The channel counts; both 0 without the VM.
    virtual void GetVMSize(std::uint16_t vmNumber, std::uint16_t& sources,
                           std::uint16_t& destinations) const = 0;
    // The VM's signal count; 0 without the VM.
    virtual std::int32_t GetVMWidth(std::uint16_t vmNumber) const = 0;
    // Appends the number of every VM, in order.
    virtual void GetVMNumbers(NumberList& numbers) const = 0;

    // Enclosures: only nodes of type Enclosure (1) are looked at.
    //
    // The label of the first enclosure of the name; empty when none.
    virtual std::string GetEnclosureLabel(const std::string& enclosureName) const = 0;
    // Every enclosure of the name appends its board ids.
    virtual void GetBoardIds(const std::string& enclosureName,
                             std::vector<std::uint16_t>& boardIds) const = 0;
    // Connectors per input (output) slot of the first enclosure of the
    // name; 0 when none.
    virtual std::int32_t GetInputSlotSize(const std::string& enclosureName) const = 0;
    virtual std::int32_t GetOutputSlotSize(const std::string& enclosureName) const = 0;
    // The name of the input (output) connector with that normalized
    // number on the signal path (0: the enclosure's first) of the first
    // enclosure of the name; empty without the enclosure or the connector.
    virtual std::string GetInputConnectorName(const std::string& enclosureName,
                                              std::int32_t connector,
                                              std::int32_t signalPath) const = 0;
    virtual std::string GetOutputConnectorName(const std::string& enclosureName,
                                               std::int32_t connector,
                                               std::int32_t signalPath) const = 0;
    // True when exactly one enclosure has the address, with its name in
    // name. With two or more: false, and name holds the first one's; with
    // none: false, name unchanged.
    virtual bool GetEnclosureNameByAddress(std::uint32_t address, std::string& name) const = 0;

protected:
    AbstractZoModel() = default;
    ~AbstractZoModel() = default;
};

}  // namespace qv
