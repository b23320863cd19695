#include "devices/discovery/ModelDiscovery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "devices/discovery/DiscoveryTexts.h"
#include "devices/discovery/NodeEnumerator.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "devices/vm/MetaVMOperations.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/MetaVM.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace T = DiscoveryTexts;

namespace {

// The grouping phases' progress runs from 10 to 100.
constexpr std::int32_t kGroupingStart = 10;
constexpr std::int32_t kGroupingSpan = 90;

void AddError(ExceptionAccumulator& errors, const std::string& text) {
    errors.Add(QvError(text.c_str(), ErrorRating_Error));
}

std::vector<ConfigNode*> EnclosuresOf(const NodeList& nodes) {
    std::vector<ConfigNode*> enclosures;
    for (ConfigNode* node : nodes) {
        if (node != nullptr && node->GetNodeType() == ConfigNodeType_Enclosure) {
            enclosures.push_back(node);
        }
    }
    return enclosures;
}

// The nodes of the list that entered the model, in list order.
NodeList HeldBy(const ZoModel& model, const NodeList& nodes) {
    NodeList held;
    for (ConfigNode* node : nodes) {
        if (node != nullptr && model.Contains(*node)) held.push_back(node);
    }
    return held;
}

// Hands a node of the build over to the model, unless the model holds it
// already.
void Enter(ZoModel& model, BuiltNodeList& built, ConfigNode& node) {
    if (model.Contains(node)) return;
    if (std::unique_ptr<ConfigNode> owned = built.Release(node)) {
        model.InsertNode(std::move(owned));
    }
}

// The VM's signals that the model lacks by name.
void EnterSignals(ZoModel& model, const VirtualMatrix& vm) {
    std::vector<ZoSignal*> signals;
    vm.GetSignals(signals);
    for (ZoSignal* signal : signals) {
        if (signal != nullptr &&
            model.FindNodeByNameAndType(signal->GetName(), ConfigNodeType_Signal) == nullptr) {
            model.InsertSignal(*signal);
        }
    }
}

// Every device of the list reads its details from its device and enters the
// model; one whose discovery raises is named in an error and left out.
void DiscoverDevices(ZoModel& model, BuiltNodeList& built, const NodeList& nodes,
                     QvProgress& progress, ExceptionAccumulator& errors) {
    for (ConfigNode* node : nodes) {
        if (node == nullptr) continue;
        try {
            (void)node->Discover(errors, progress);
            Enter(model, built, *node);
        } catch (QvError& error) {
            AddError(errors, T::kFailedToDiscoverDevice + node->GetName() + ", " + error.GetText());
        }
        model.SetStateFlag(1);
    }
}

// One grouping pass: the title, then every entry of the list advances the
// bar, and the entries of the kind are handled.
template <class Kind, class Handle>
void Grouping(const NodeList& nodes, QvProgress& progress, const char* title, Handle&& handle) {
    progress.SetTitle(title);
    std::int32_t position = kGroupingStart;
    const std::int32_t step = kGroupingSpan / static_cast<std::int32_t>(nodes.size());
    progress.UpdatePercent(position);
    for (ConfigNode* node : nodes) {
        if (auto* found = dynamic_cast<Kind*>(node)) handle(*found);
        position += step;
        progress.UpdatePercent(position);
    }
}

// A discovery whose reads failed since the accumulator counted before is
// incomplete: its error is added and the answer is false.
bool ReadAll(ExceptionAccumulator& errors, std::size_t failedBefore) {
    const std::size_t failed = CountFailedReads(errors) - failedBefore;
    if (failed == 0) return true;
    errors.Add(IncompleteDiscoveryError(fmt::format(T::kReadsFailed, failed)));
    return false;
}

void CheckValid(const ConfigNode& node, ExceptionAccumulator& errors) {
    if (!node.AssertValid()) AddError(errors, node.GetName() + T::kDidNotPassAssertValid);
}

// The VM phase of a full discovery: the enclosures' VMs and meta VMs are
// declared, discovered and entered. Answers false when the walk raised (its
// error is in errors).
bool DiscoverVirtualMatrices(ZoModel& model, BuiltNodeList& built, NodeEnumerator& enumerator,
                             const NodeList& devices, QvProgress& progress,
                             ExceptionAccumulator& errors) {
    // The VM builder's own complaints are not the user's business.
    ExceptionAccumulator builderErrors;
    ZoCoreBuilder builder(built, builderErrors, true);
    try {
        (void)enumerator.DiscoverVirtualMatrices(builder, progress, devices);
    } catch (QvError& error) {
        errors.Add(std::move(error));
        return false;
    }
    const NodeList nodes = built.Nodes();
    if (nodes.empty()) return true;

    Grouping<VirtualMatrix>(nodes, progress, T::kVMGroupings, [&](VirtualMatrix& vm) {
        (void)vm.Discover(errors, progress);
        CheckValid(vm, errors);
        Enter(model, built, vm);
        EnterSignals(model, vm);
        model.SetStateFlag(1);
    });
    // The stage VMs the meta VMs' discovery makes enter the model with them.
    meta_ops::DiscoveredStagesScope stages;
    Grouping<MetaVM>(nodes, progress, T::kMetaVMGroupings, [&](MetaVM& meta) {
        (void)meta.Discover(errors, progress);
        CheckValid(meta, errors);
        Enter(model, built, meta);
        for (std::unique_ptr<VirtualMatrix>& stage : stages.Take(meta)) {
            (void)model.InsertNode(std::move(stage));
        }
        // Every constituent, whatever its key.
        for (const auto& [key, vm] : meta.GetConstituents()) {
            if (vm == nullptr) continue;
            EnterSignals(model, *vm);
            Enter(model, built, *vm);
        }
        model.SetStateFlag(1);
    });
    return true;
}

}  // namespace

bool DiscoverModel(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors,
                   const DiscoveryTiming& timing) {
    QvNetQuery link;  // no usable link: its error leaves, nothing changed
    // Refilling a model that holds nodes would throw away its unsaved edits.
    if (!model.IsEmpty()) return false;

    const std::size_t failedBefore = CountFailedReads(errors);
    BuiltNodeList built;
    // The frames hold the boards their devices report and no standard ones
    // beside them, as a network discovery builds them: a slot the device
    // reports empty stays empty, so the model compares alike with the
    // configuration it was set up from.
    ZoCoreBuilder builder(built, errors, false);
    NodeEnumerator enumerator(errors, timing);
    const bool found = enumerator.DiscoverNodes(builder, progress);
    // Its error says why; a model without the lost devices is no discovery.
    if (enumerator.AnswersLost()) return false;

    const NodeList nodes = built.Nodes();
    DiscoveredNodesScope discovered(EnclosuresOf(nodes));
    DiscoverDevices(model, built, nodes, progress, errors);
    // Only the devices that entered the model are bound and asked for VMs,
    // and only its enclosures can be found by the VMs' discovery.
    const NodeList devices = HeldBy(model, nodes);
    QvNetQuery::SaveDiscoveredNodes(EnclosuresOf(devices));
    BindModelDiscoveredDevices(model, devices);

    if (!found) {
        AddError(errors, T::kNoResponseToNetworkDiscovery);
        return found;
    }
    try {
        (void)DiscoverVirtualMatrices(model, built, enumerator, devices, progress, errors);
    } catch (QvException& error) {
        AddError(errors, std::string(T::kUnexpectedVMDiscoverError) + error.GetText());
    } catch (const OperationCancelled&) {
        throw;
    } catch (...) {
        AddError(errors, T::kUnexpectedVMDiscoverError);
    }
    return ReadAll(errors, failedBefore);
}

bool DiscoverModelNetwork(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors,
                          const DiscoveryTiming& timing) {
    QvNetQuery link;
    if (!model.IsEmpty()) return false;

    const std::size_t failedBefore = CountFailedReads(errors);
    BuiltNodeList built;
    ZoCoreBuilder builder(built, errors, false);
    NodeEnumerator enumerator(errors, timing);
    const bool found = enumerator.DiscoverNodes(builder, progress);
    if (enumerator.AnswersLost()) return false;

    const NodeList nodes = built.Nodes();
    if (nodes.empty()) {
        AddError(errors, T::kNoResponseToNetworkDiscovery);
        return false;
    }
    {
        DiscoveredNodesScope discovered(EnclosuresOf(nodes));
        DiscoverDevices(model, built, nodes, progress, errors);
    }
    BindModelDiscoveredDevices(model, HeldBy(model, nodes));
    return found && ReadAll(errors, failedBefore);
}

void BindModelDiscoveredDevices(ZoModel& /*model*/, const NodeList& nodes) {
    // The devices of the list by their QvNet IDs in decimal, each ID's in
    // list order: every enclosure's relationships are looked up, not matched
    // against the whole list.
    std::unordered_map<std::string, std::vector<BindableNode*>> devicesById;
    for (ConfigNode* node : nodes) {
        if (auto* device = dynamic_cast<BindableNode*>(node)) {
            devicesById[DecimalString(static_cast<std::int32_t>(device->GetQvNetID()))].push_back(
                device);
        }
    }
    for (ConfigNode* node : nodes) {
        if (node == nullptr || node->GetNodeType() != ConfigNodeType_Enclosure) continue;
        auto* enclosure = dynamic_cast<Enclosure*>(node);
        if (enclosure == nullptr) continue;
        for (const std::string& address : enclosure->GetBindingRelationships()) {
            const auto devices = devicesById.find(address);
            if (devices == devicesById.end()) continue;
            for (BindableNode* device : devices->second) (void)device->BindToEnclosure(*enclosure);
        }
    }
}

}  // namespace qv
