// The queries and visits of ZoModel.

#include <algorithm>
#include <vector>

#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/ChannelDirection.h"
#include "model/ConfigNode.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/RootNode.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// A virtual matrix that is no meta VM, or null.
VirtualMatrix* AsPlainVM(const ModelNodeEntry& e) {
    // A wrong kind and a failed cast both give null, so callers can use any other answer without a
    // further check.
    if (e.root->GetRootNodeType() != ZoCoreRootNode_VirtualMatrix) return nullptr;
    return dynamic_cast<VirtualMatrix*>(e.node);
}

bool IsPlainVM(const ModelNodeEntry& e) { return AsPlainVM(e) != nullptr; }

Enclosure* AsEnclosure(const ModelNodeEntry& e) {
    return e.node->GetNodeType() == ConfigNodeType_Enclosure ? dynamic_cast<Enclosure*>(e.node)
                                                             : nullptr;
}

// Lets a search that found nothing pass through as a null node.
ConfigNode* NodeOf(const ModelNodeEntry* entry) { return entry ? entry->node : nullptr; }

void VisitAll(const std::vector<ConfigNode*>& nodes, Reporter& visitor) {
    // The list holds bare pointers, so a visitor may change nodes but must not delete one that is
    // still ahead in the list.
    for (ConfigNode* node : nodes) node->Accept(visitor);
}

// The channel names of a VM's direction, for every entry of numbers from its
// beginning.
void AppendChannelNames(const VirtualMatrix& vm, ChannelDirection direction,
                        const NumberList& numbers, NameList& names) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Made anew for each number and pushed whatever the lookup does with it. When names was
        // empty on entry, names[i] therefore belongs to numbers[i].
        std::string name;
        vm.LookupChannelName(direction, numbers[i], name);
        names.push_back(name);
    }
}

void GetChannels(const VirtualMatrix* vm, ChannelDirection direction, NumberList& numbers,
                 NameList& names) {
    // An unknown matrix leaves both lists as the caller passed them.
    if (!vm) return;
    // Has to run first, because the names are looked up from the numbers it puts in the list.
    vm->GetChannelNumbers(direction, numbers);
    AppendChannelNames(*vm, direction, numbers, names);
}

std::string ChannelName(const VirtualMatrix* vm, ChannelDirection direction,
                        std::uint16_t channel) {
    return vm ? vm->GetChannelName(direction, channel) : std::string();
}

std::string ConnectorName(const Enclosure* enclosure, ConnectorDirection direction,
                          std::int32_t number, std::int32_t path) {
    // A missing enclosure and a missing connector both answer the empty string, so the caller
    // cannot tell them apart.
    if (!enclosure) return {};
    const Connector* connector = direction == ConnectorDirection_Input
                                     ? enclosure->GetInputConnector(number, path)
                                     : enclosure->GetOutputConnector(number, path);
    return connector ? connector->GetName() : std::string();
}

}  // namespace

// --- Visits ------------------------------------------------------------------
// Each visit collects its nodes first, so that a visitor that edits nodes
// does not disturb the walk.

bool ZoModel::AssertValid() const {
    for (const auto& [key, entry] : nodes_.GetEntries()) {
        // The first invalid node ends the walk; a model without nodes is valid.
        if (!entry.node->AssertValid()) return false;
    }
    return true;
}

void ZoModel::AcceptByName(const std::string& name, Reporter& visitor) {
    std::vector<ConfigNode*> nodes;
    // Nodes of different types may share a name, and each of them is visited, not just the first.
    for (const ModelNodeEntry* entry : nodes_.AllNamed(name)) nodes.push_back(entry->node);
    VisitAll(nodes, visitor);
}

void ZoModel::AcceptByType(ConfigNodeType type, Reporter& visitor) {
    std::vector<ConfigNode*> nodes;
    // Unclassified must not go through GetNodesByType here, since that would also list the devices
    // bound to an enclosure.
    if (type != ConfigNodeType_Unclassified) {
        GetNodesByType(type, nodes);
        VisitAll(nodes, visitor);
        return;
    }
    // Everything but devices, then the devices no enclosure reports: a
    // device bound to an enclosure is shown under it instead, one bound to
    // nothing or only to virtual matrices is reported here.
    for (const auto& [key, entry] : nodes_.GetEntries()) {
        const ConfigNodeType own = entry.node->GetNodeType();
        if (own != ConfigNodeType_Bindable && own != ConfigNodeType_Controller) {
            nodes.push_back(entry.node);
        }
    }
    const auto boundToAnEnclosure = [](const BindableNode& device) {
        const std::vector<BindTarget*>& targets = device.GetBoundTargets();
        // One enclosure among the targets is enough: a device bound to a matrix and to an
        // enclosure is left out.
        return std::any_of(targets.begin(), targets.end(), [](const BindTarget* target) {
            return target != nullptr && target->GetNodeType() == ConfigNodeType_Enclosure;
        });
    };
    // A second walk puts the devices after all other nodes, bindable ones ahead of controllers.
    for (ConfigNodeType device : {ConfigNodeType_Bindable, ConfigNodeType_Controller}) {
        for (const ModelNodeEntry* entry : nodes_.EntriesOfType(device)) {
            // An entry without a bindable view cannot be asked for its targets, so it is reported
            // here rather than dropped.
            if (!entry->bindable || !boundToAnEnclosure(*entry->bindable)) nodes.push_back(entry->node);
        }
    }
    VisitAll(nodes, visitor);
}

void ZoModel::AcceptByRootKind(ZoCoreRootNode kind, Reporter& visitor) {
    std::vector<ConfigNode*> nodes;
    GetNodesByRootKind(kind, nodes);
    VisitAll(nodes, visitor);
}

std::unique_ptr<ConfigNode> ZoModel::CloneByName(const std::string& name,
                                                 ZoCoreRootNode kind) const {
    // Uses the lookup without exceptions, so a status panel, which FindNodeByNameAndRootKind
    // refuses, can be cloned. The copy belongs to the caller and is not inserted in the model.
    const ConfigNode* node = FindNodeByNameOfKind(name, kind);
    return node ? node->Clone() : nullptr;
}

// --- Lists -------------------------------------------------------------------

void ZoModel::GetNodesByRootKind(ZoCoreRootNode kind, NodeList& nodes) const {
    for (const auto& [key, entry] : nodes_.GetEntries()) {
        if (entry.root->GetRootNodeType() == kind) nodes.push_back(entry.node);
    }
}

// Appends and never clears the list; MakeDefaultDDConfigString relies on this to gather three node
// types in one list.
void ZoModel::GetNodesByType(ConfigNodeType type, NodeList& nodes) const {
    // No node is matched against Unclassified: it stands for the whole set, devices included, in
    // set order.
    if (type == ConfigNodeType_Unclassified) {
        for (const auto& [key, entry] : nodes_.GetEntries()) nodes.push_back(entry.node);
        return;
    }
    for (const ModelNodeEntry* entry : nodes_.EntriesOfType(type)) nodes.push_back(entry->node);
}

void ZoModel::GetNamesByRootKind(ZoCoreRootNode kind, NameList& names) const {
    NodeList nodes;
    GetNodesByRootKind(kind, nodes);
    // One name for each node, so a name that two nodes share appears twice.
    for (const ConfigNode* node : nodes) names.push_back(node->GetName());
}

void ZoModel::GetNamesByType(ConfigNodeType type, NameList& names) const {
    NodeList nodes;
    GetNodesByType(type, nodes);
    for (const ConfigNode* node : nodes) names.push_back(node->GetName());
}

// --- Lookups by name ---------------------------------------------------------

std::string ZoModel::GetLabelByName(const std::string& name) const {
    const ModelNodeEntry* entry =
        nodes_.FirstNamed(name, [](const ModelNodeEntry&) { return true; });
    // The first node of the name decides, whatever its type; an empty answer also covers an
    // unknown name.
    return entry ? entry->root->GetAbbreviation() : std::string();
}

std::uint32_t ZoModel::GetAddressByName(const std::string& name) const {
    const ModelNodeEntry* entry =
        nodes_.FirstNamed(name, [](const ModelNodeEntry&) { return true; });
    // The first node of the name settles the answer: if it has no target view the result is
    // kNoAddress, even when a later node of that name has one. A target that has no address yet
    // answers 0 instead.
    return entry && entry->target ? entry->target->GetQvNetID() : kNoAddress;
}

ConfigNode* ZoModel::FindNodeByName(const std::string& name) const {
    return NodeOf(nodes_.FirstNamed(name, [](const ModelNodeEntry&) { return true; }));
}

ConfigNode* ZoModel::FindNodeByNameAndRootKind(const std::string& name, ZoCoreRootNode kind) const {
    // These kinds are never found by this lookup; FindNodeByNameOfKind finds them.
    switch (kind) {
        case ZoCoreRootNode_StatusPanel:
        case ZoCoreRootNode_PowerSupply:
        case ZoCoreRootNode_FrontPanel:
        case ZoCoreRootNode_LM32Controller:
            return nullptr;
        default:
            return FindNodeByNameOfKind(name, kind);
    }
}

ConfigNode* ZoModel::FindNodeByNameAndType(const std::string& name, ConfigNodeType type) const {
    // Bindable devices are never found by this lookup; FindNodeByNameOfType
    // finds them.
    if (type == ConfigNodeType_Bindable) return nullptr;
    // Has to be caught before the exact type match below. FindNodeByName does not filter, so a
    // bindable device can still come back this way.
    if (type == ConfigNodeType_Unclassified) return FindNodeByName(name);
    return FindNodeByNameOfType(name, type);
}

ConfigNode* ZoModel::FindNodeInEnclosure(const std::string& name,
                                         const std::string& enclosureName) const {
    // Without an enclosure name any type of node in the whole model can be the answer; with one,
    // only a bindable device can.
    if (enclosureName.empty()) return FindNodeByName(name);
    // Where several enclosures share the name, the first one stands for them all, and devices
    // bound to the others are not found.
    const ConfigNode* enclosure = FindNodeByNameAndType(enclosureName, ConfigNodeType_Enclosure);
    if (!enclosure) return nullptr;
    // The binding is tested inside the search. With two devices named In1, the first bound to
    // frame A and the second to frame B, asking for In1 in B passes over the first and finds the
    // second.
    return NodeOf(nodes_.FirstNamed(name, [enclosure](const ModelNodeEntry& e) {
        return e.node->GetNodeType() == ConfigNodeType_Bindable && e.bindable &&
               e.bindable->IsBoundTo(*enclosure);
    }));
}

bool ZoModel::IsInAnyVM(const ConfigNode* node) const {
    // The const is dropped only to look the signal up in the map; nothing is changed through the
    // pointer. A null node and a node that is no signal both fail the cast and answer false.
    auto* signal = const_cast<ZoSignal*>(dynamic_cast<const ZoSignal*>(node));
    if (!signal) return false;
    // Searches entries of type VirtualMatrix alone, so a signal held by nothing but a meta VM does
    // not count.
    return nodes_.FirstOfType(ConfigNodeType_VirtualMatrix, [signal](const ModelNodeEntry& e) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(e.node);
        return vm && vm->GetSignalMatrixMap().count(signal) != 0;
    }) != nullptr;
}

// --- Virtual matrices --------------------------------------------------------

VirtualMatrix* ZoModel::FindVM(const std::string& name) const {
    // The filter makes the search pass over meta VMs and other nodes of the same name. AsPlainVM
    // below repeats the same test, so it does not fail for an entry found here.
    const ModelNodeEntry* entry = nodes_.FirstNamed(name, IsPlainVM);
    return entry ? AsPlainVM(*entry) : nullptr;
}

VirtualMatrix* ZoModel::FindVMByNumber(std::uint16_t number) const {
    // Numbers are not assumed to be unique: the first match answers for all the queries below that
    // take a VM number.
    const ModelNodeEntry* entry =
        nodes_.FirstOfType(ConfigNodeType_VirtualMatrix, [number](const ModelNodeEntry& e) {
            const VirtualMatrix* vm = AsPlainVM(e);
            return vm && vm->GetNumber() == number;
        });
    return entry ? AsPlainVM(*entry) : nullptr;
}

void ZoModel::GetSignalNames(const std::string& vmName, NameList& names) const {
    const VirtualMatrix* vm = FindVM(vmName);
    // An unknown name, or that of a meta VM, leaves the list untouched.
    if (!vm) return;
    std::vector<ZoSignal*> signals;
    vm->GetSignals(signals);
    for (const ZoSignal* signal : signals) names.push_back(signal->GetName());
}

void ZoModel::GetSourceChannels(const std::string& vmName, NumberList& numbers,
                                NameList& names) const {
    GetChannels(FindVM(vmName), ChannelDirection::Source, numbers, names);
}

void ZoModel::GetDestinationChannels(const std::string& vmName, NumberList& numbers,
                                     NameList& names) const {
    GetChannels(FindVM(vmName), ChannelDirection::Destination, numbers, names);
}

std::string ZoModel::GetSourceChannelName(std::uint16_t vmNumber, std::uint16_t channel) const {
    // Only a plain matrix can answer: the number of a meta VM gives an empty name, as an unknown
    // number does.
    return ChannelName(FindVMByNumber(vmNumber), ChannelDirection::Source, channel);
}

std::string ZoModel::GetDestinationChannelName(std::uint16_t vmNumber,
                                               std::uint16_t channel) const {
    return ChannelName(FindVMByNumber(vmNumber), ChannelDirection::Destination, channel);
}

std::string ZoModel::GetVMName(std::uint16_t vmNumber) const {
    const VirtualMatrix* vm = FindVMByNumber(vmNumber);
    return vm ? vm->GetName() : std::string();
}

std::uint16_t ZoModel::GetVMNumber(const std::string& vmName) const {
    const VirtualMatrix* vm = FindVM(vmName);
    // 0 is no proof that the matrix is missing, because GetFreeVMNumber can hand out 0 as a
    // number.
    return vm ? vm->GetNumber() : 0;
}

std::int32_t ZoModel::GetFreeVMNumber() const {
    // The numbers of the virtual matrices (node type VirtualMatrix: meta VMs
    // have types of their own); the answer is the smallest one not among them.
    std::vector<bool> used;
    for (const ModelNodeEntry* entry : nodes_.EntriesOfType(ConfigNodeType_VirtualMatrix)) {
        const auto* vm = dynamic_cast<const IVirtualMatrix*>(entry->node);
        if (!vm) continue;
        const std::size_t number = vm->GetNumber();
        // The table grows only as far as the highest number met, and new places start as free. The
        // numbers 0, 1 and 3 leave it as true, true, false, true, and the search below stops at 2.
        if (number >= used.size()) used.resize(number + 1, false);
        used[number] = true;
    }
    // Without a gap the search ends at the size of the table, one above the highest number: 0, 1
    // and 2 give 3. A model without matrices gives 0.
    std::size_t free = 0;
    while (free < used.size() && used[free]) ++free;
    return static_cast<std::int32_t>(free);
}

void ZoModel::GetVMSize(std::uint16_t vmNumber, std::uint16_t& sources,
                        std::uint16_t& destinations) const {
    const VirtualMatrix* vm = FindVMByNumber(vmNumber);
    // Both results are written in every case, so an unknown number gives 0 by 0 and not whatever
    // the caller's variables held.
    sources = vm ? vm->GetSourceChannelCount() : 0;
    destinations = vm ? vm->GetDestinationChannelCount() : 0;
}

std::int32_t ZoModel::GetVMWidth(std::uint16_t vmNumber) const {
    const VirtualMatrix* vm = FindVMByNumber(vmNumber);
    // The width is the number of signals; 0 stands for an unknown matrix as well as for one
    // without signals.
    return vm ? static_cast<std::int32_t>(vm->GetSignalCount()) : 0;
}

void ZoModel::GetVMNumbers(NumberList& numbers) const {
    for (const auto& [key, entry] : nodes_.GetEntries()) {
        // Numbers are appended in set order, neither sorted nor freed of duplicates, and meta VMs
        // are left out.
        if (const VirtualMatrix* vm = AsPlainVM(entry)) numbers.push_back(vm->GetNumber());
    }
}

// --- Enclosures --------------------------------------------------------------

namespace {

Enclosure* FirstEnclosure(const ModelNodeSet& nodes, const std::string& name) {
    // A node of another type with the same name does not hide the enclosure, since the filter
    // skips it. The callers below turn a null answer into an empty string or 0.
    const ModelNodeEntry* entry =
        nodes.FirstNamed(name, [](const ModelNodeEntry& e) { return AsEnclosure(e) != nullptr; });
    return entry ? AsEnclosure(*entry) : nullptr;
}

}  // namespace

std::string ZoModel::GetEnclosureLabel(const std::string& enclosureName) const {
    const Enclosure* enclosure = FirstEnclosure(nodes_, enclosureName);
    return enclosure ? enclosure->GetAbbreviation() : std::string();
}

void ZoModel::GetBoardIds(const std::string& enclosureName,
                          std::vector<std::uint16_t>& boardIds) const {
    // Covers every enclosure of the name, where the other queries by enclosure name stop at the
    // first. All of them are handed the same list, and an unknown name leaves it as it was.
    for (const ModelNodeEntry* entry : nodes_.AllNamed(enclosureName)) {
        if (const Enclosure* enclosure = AsEnclosure(*entry)) enclosure->GetBoardIDs(boardIds);
    }
}

std::int32_t ZoModel::GetInputSlotSize(const std::string& enclosureName) const {
    const Enclosure* enclosure = FirstEnclosure(nodes_, enclosureName);
    // 0 stands for an unknown enclosure, here and in GetOutputSlotSize.
    return enclosure ? enclosure->GetInputSlotSize() : 0;
}

std::int32_t ZoModel::GetOutputSlotSize(const std::string& enclosureName) const {
    const Enclosure* enclosure = FirstEnclosure(nodes_, enclosureName);
    return enclosure ? enclosure->GetOutputSlotSize() : 0;
}

std::string ZoModel::GetInputConnectorName(const std::string& enclosureName, std::int32_t connector,
                                           std::int32_t signalPath) const {
    return ConnectorName(FirstEnclosure(nodes_, enclosureName), ConnectorDirection_Input, connector,
                         signalPath);
}

std::string ZoModel::GetOutputConnectorName(const std::string& enclosureName,
                                            std::int32_t connector, std::int32_t signalPath) const {
    return ConnectorName(FirstEnclosure(nodes_, enclosureName), ConnectorDirection_Output,
                         connector, signalPath);
}

bool ZoModel::GetEnclosureNameByAddress(std::uint32_t address, std::string& name) const {
    const Enclosure* first = nullptr;
    int count = 0;
    // Other kinds of node may carry the same address; they are skipped and do not make the answer
    // ambiguous.
    for (const ModelNodeEntry* entry : nodes_.AllAddressed(address)) {
        const Enclosure* enclosure = AsEnclosure(*entry);
        if (!enclosure) continue;
        // The first enclosure is kept while the count goes on, because the result depends on how
        // many there are.
        if (!first) first = enclosure;
        ++count;
    }
    // The name is written even when the answer is false: two enclosures at one address give the
    // first one's name and false. With none, the caller's text stays and the answer is false too.
    if (first) name = first->GetName();
    return count == 1;
}

}  // namespace qv
