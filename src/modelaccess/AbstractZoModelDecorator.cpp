/*
 * Passes each operation of the model interface on to one wrapped model, so that a derived
 * decorator overrides just the operations it changes. Decorators can be stacked: a call enters at
 * the outermost one and moves inwards through model_ until a model answers it. GetZoModel walks
 * the same chain to reach the concrete ZoModel, which the two lookups by name with a type or a
 * kind need because the interface does not offer them. Arguments, results and exceptions pass
 * through the forwards unchanged.
 */
#include "modelaccess/AbstractZoModelDecorator.h"

#include "model/ConfigNode.h"
#include "modelaccess/ZoModel.h"

namespace qv {

// Binds a reference for the life of the decorator: the wrapped model is not owned, cannot be
// exchanged later and must outlive this object.
AbstractZoModelDecorator::AbstractZoModelDecorator(AbstractZoModel& model) : model_(model) {}

// Leaves the wrapped model alone; its owner destroys it through its concrete type.
AbstractZoModelDecorator::~AbstractZoModelDecorator() = default;

// Gives null when the innermost model is not a ZoModel. The result is not const although the
// method is, since constness here does not extend to the object that model_ refers to.
ZoModel* AbstractZoModelDecorator::GetZoModel() const {
    AbstractZoModel* model = &model_;
    // Each pass removes one layer: for a decorator around a decorator around a ZoModel, called on
    // the outer one, the loop runs once and stops at the ZoModel, where the cast gives null.
    while (auto* decorator = dynamic_cast<AbstractZoModelDecorator*>(model)) {
        model = &decorator->model_;
    }
    return dynamic_cast<ZoModel*>(model);
}

// Asks the ZoModel directly, so an override in a decorator further in has no effect on this
// lookup. Null can mean that no node was found or that there is no ZoModel at the end of the
// chain.
ConfigNode* AbstractZoModelDecorator::FindNodeByName(const std::string& name,
                                                     ConfigNodeType type) const {
    const ZoModel* model = GetZoModel();
    return model ? model->FindNodeByNameOfType(name, type) : nullptr;
}

// Skips the inner decorators as the lookup by type does. It uses another ZoModel method than
// FindNodeByNameAndRootKind, for which the interface names kinds that always give null, so do not
// swap one for the other unchecked.
ConfigNode* AbstractZoModelDecorator::FindNodeByName(const std::string& name,
                                                     ZoCoreRootNode kind) const {
    const ZoModel* model = GetZoModel();
    return model ? model->FindNodeByNameOfKind(name, kind) : nullptr;
}

// --- Forwarded ---------------------------------------------------------------

bool AbstractZoModelDecorator::Discover(QvProgress& progress, ExceptionAccumulator& errors) {
    // No test for an empty model is made here, although the interface expects one; the caller has
    // to see to it.
    return model_.Discover(progress, errors);
}

bool AbstractZoModelDecorator::AssertValid() const { return model_.AssertValid(); }

void AbstractZoModelDecorator::AcceptByName(const std::string& name, Reporter& visitor) {
    model_.AcceptByName(name, visitor);
}

void AbstractZoModelDecorator::AcceptByType(ConfigNodeType type, Reporter& visitor) {
    model_.AcceptByType(type, visitor);
}

void AbstractZoModelDecorator::AcceptByRootKind(ZoCoreRootNode kind, Reporter& visitor) {
    model_.AcceptByRootKind(kind, visitor);
}

std::unique_ptr<ConfigNode> AbstractZoModelDecorator::CloneByName(const std::string& name,
                                                                  ZoCoreRootNode kind) const {
    return model_.CloneByName(name, kind);
}

CompareFlags AbstractZoModelDecorator::Compare(AbstractZoModel& other,
                                               ExceptionAccumulator& errors) {
    // The wrapped model acts as the source, not this decorator. The other model is handed on as it
    // is, so if it is a decorator, its overrides still apply.
    return model_.Compare(other, errors);
}

CompareFlags AbstractZoModelDecorator::CompareNodes(AbstractZoModel& other,
                                                    ExceptionAccumulator& errors,
                                                    ConfigNodeType type) {
    return model_.CompareNodes(other, errors, type);
}

void AbstractZoModelDecorator::GetNodesByRootKind(ZoCoreRootNode kind, NodeList& nodes) const {
    model_.GetNodesByRootKind(kind, nodes);
}

void AbstractZoModelDecorator::GetNodesByType(ConfigNodeType type, NodeList& nodes) const {
    model_.GetNodesByType(type, nodes);
}

void AbstractZoModelDecorator::GetNamesByRootKind(ZoCoreRootNode kind, NameList& names) const {
    model_.GetNamesByRootKind(kind, names);
}

void AbstractZoModelDecorator::GetNamesByType(ConfigNodeType type, NameList& names) const {
    // The list is not cleared on the way, so a second call with the same list adds the names
    // again.
    model_.GetNamesByType(type, names);
}

std::string AbstractZoModelDecorator::GetLabelByName(const std::string& name) const {
    return model_.GetLabelByName(name);
}

std::uint32_t AbstractZoModelDecorator::GetAddressByName(const std::string& name) const {
    // The "no address" value is 0xFFFF within a 32-bit result, so compare with 0xFFFF and not with
    // an all-ones 32-bit value.
    return model_.GetAddressByName(name);
}

ConfigNode* AbstractZoModelDecorator::FindNodeByName(const std::string& name) const {
    return model_.FindNodeByName(name);
}

ConfigNode* AbstractZoModelDecorator::FindNodeByNameAndRootKind(const std::string& name,
                                                                ZoCoreRootNode kind) const {
    return model_.FindNodeByNameAndRootKind(name, kind);
}

ConfigNode* AbstractZoModelDecorator::GetNode(std::uint32_t id) const { return model_.GetNode(id); }

ConfigNode* AbstractZoModelDecorator::FindNodeByNameAndType(const std::string& name,
                                                            ConfigNodeType type) const {
    return model_.FindNodeByNameAndType(name, type);
}

ConfigNode* AbstractZoModelDecorator::FindNodeInEnclosure(const std::string& name,
                                                          const std::string& enclosureName) const {
    // The whole search is handed over, so an override of FindNodeByNameAndType in a derived
    // decorator is not called from here.
    return model_.FindNodeInEnclosure(name, enclosureName);
}

// The flag is stored further in, so stacked decorators that keep this forward share one value.
void AbstractZoModelDecorator::SetStateFlag(std::uint8_t flag) { model_.SetStateFlag(flag); }

std::uint8_t AbstractZoModelDecorator::GetStateFlag() const { return model_.GetStateFlag(); }

bool AbstractZoModelDecorator::IsEmpty() const { return model_.IsEmpty(); }

bool AbstractZoModelDecorator::IsInAnyVM(const ConfigNode* node) const {
    return model_.IsInAnyVM(node);
}

bool AbstractZoModelDecorator::ValidateAbbreviations(const std::string& abbreviation) const {
    return model_.ValidateAbbreviations(abbreviation);
}

bool AbstractZoModelDecorator::ValidateAddresses(std::uint32_t address) const {
    return model_.ValidateAddresses(address);
}

void AbstractZoModelDecorator::GetSignalNames(const std::string& vmName, NameList& names) const {
    model_.GetSignalNames(vmName, names);
}

void AbstractZoModelDecorator::GetSourceChannels(const std::string& vmName, NumberList& numbers,
                                                 NameList& names) const {
    // Pass empty lists. By the interface's rule names are added for the whole number list, so for
    // a VM with 2 sources a second call with the same lists leaves 4 numbers but 2 + 4 = 6 names.
    model_.GetSourceChannels(vmName, numbers, names);
}

void AbstractZoModelDecorator::GetDestinationChannels(const std::string& vmName,
                                                      NumberList& numbers, NameList& names) const {
    model_.GetDestinationChannels(vmName, numbers, names);
}

std::string AbstractZoModelDecorator::GetSourceChannelName(std::uint16_t vmNumber,
                                                           std::uint16_t channel) const {
    return model_.GetSourceChannelName(vmNumber, channel);
}

std::string AbstractZoModelDecorator::GetDestinationChannelName(std::uint16_t vmNumber,
                                                                std::uint16_t channel) const {
    return model_.GetDestinationChannelName(vmNumber, channel);
}

std::string AbstractZoModelDecorator::GetVMName(std::uint16_t vmNumber) const {
    return model_.GetVMName(vmNumber);
}

std::uint16_t AbstractZoModelDecorator::GetVMNumber(const std::string& vmName) const {
    // A result of 0 is ambiguous: it stands for a missing VM, yet numbering starts at 0.
    return model_.GetVMNumber(vmName);
}

// With 0, 1 and 3 taken the answer is 2. The result is 32-bit, while the other VM calls take
// 16-bit numbers, so a caller has to narrow it.
std::int32_t AbstractZoModelDecorator::GetFreeVMNumber() const { return model_.GetFreeVMNumber(); }

void AbstractZoModelDecorator::GetVMSize(std::uint16_t vmNumber, std::uint16_t& sources,
                                         std::uint16_t& destinations) const {
    model_.GetVMSize(vmNumber, sources, destinations);
}

std::int32_t AbstractZoModelDecorator::GetVMWidth(std::uint16_t vmNumber) const {
    return model_.GetVMWidth(vmNumber);
}

void AbstractZoModelDecorator::GetVMNumbers(NumberList& numbers) const {
    model_.GetVMNumbers(numbers);
}

std::string AbstractZoModelDecorator::GetEnclosureLabel(const std::string& enclosureName) const {
    return model_.GetEnclosureLabel(enclosureName);
}

void AbstractZoModelDecorator::GetBoardIds(const std::string& enclosureName,
                                           std::vector<std::uint16_t>& boardIds) const {
    model_.GetBoardIds(enclosureName, boardIds);
}

std::int32_t AbstractZoModelDecorator::GetInputSlotSize(const std::string& enclosureName) const {
    // A missing enclosure gives 0, so check the size before dividing by it.
    return model_.GetInputSlotSize(enclosureName);
}

std::int32_t AbstractZoModelDecorator::GetOutputSlotSize(const std::string& enclosureName) const {
    return model_.GetOutputSlotSize(enclosureName);
}

std::string AbstractZoModelDecorator::GetInputConnectorName(const std::string& enclosureName,
                                                            std::int32_t connector,
                                                            std::int32_t signalPath) const {
    return model_.GetInputConnectorName(enclosureName, connector, signalPath);
}

std::string AbstractZoModelDecorator::GetOutputConnectorName(const std::string& enclosureName,
                                                             std::int32_t connector,
                                                             std::int32_t signalPath) const {
    return model_.GetOutputConnectorName(enclosureName, connector, signalPath);
}

bool AbstractZoModelDecorator::GetEnclosureNameByAddress(std::uint32_t address,
                                                         std::string& name) const {
    // False has two meanings. Clear name before the call to tell them apart: it stays empty when
    // no enclosure has the address and holds the first one's name when several do.
    return model_.GetEnclosureNameByAddress(address, name);
}

}  // namespace qv
