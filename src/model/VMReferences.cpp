/*
 * Takes matrices, connectors, enclosures and signals that are about to be destroyed out of the
 * virtual matrices that point at them. Each Detach function gets the existing VMs from LiveVMs and
 * has them drop the node; enclosures go through DetachEnclosures, which gathers their matrices and
 * connectors first and then serves each VM once. The calls must come while the nodes still exist,
 * since an enclosure is asked for its slots and matrices. The count of visited VMs is the one
 * state kept here.
 */
#include "model/VMReferences.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "model/ChannelDirection.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

// Relaxed order is enough: the count is a plain tally that no other data here depends on.
std::atomic<std::uint64_t> detachVisits{0};

// The VMs a walk looks at, counted.
std::vector<VirtualMatrix*> LiveVMs() {
    std::vector<VirtualMatrix*> vms;
    VirtualMatrix::GetLiveInstances(vms);
    detachVisits.fetch_add(vms.size(), std::memory_order_relaxed);
    return vms;
}

ConnectorSet SetOf(const std::vector<const Connector*>& connectors) {
    ConnectorSet set;
    set.reserve(connectors.size());
    for (const Connector* connector : connectors) set.insert(connector);
    return set;
}

}  // namespace

bool UsesAnyConnector(const VirtualMatrix& vm, const ConnectorSet& connectors) {
    if (connectors.empty()) return false;
    for (ChannelDirection direction : {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : vm.GetChannels(direction)) {
            for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                if (connector != nullptr && connectors.count(connector) != 0) return true;
            }
        }
    }
    return false;
}

void RemoveConnectorsFromVirtualMatrix(VirtualMatrix& vm, const ConnectorSet& connectors) {
    if (connectors.empty()) return;
    // Filled before anything is cleared, so that the map is not changed while it is walked. A
    // connector found under two signals is listed twice and so gets two UnassignConnector calls.
    std::vector<const ConnectorRef*> held;
    for (ChannelDirection direction : {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : vm.GetChannels(direction)) {
            held.clear();
            for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                if (connector != nullptr && connectors.count(connector) != 0) {
                    held.push_back(connector);
                }
            }
            // Each call clears one entry: as many calls as entries held.
            for (const ConnectorRef* connector : held) channel->UnassignConnector(connector);
        }
    }
}

void DetachMatrixFromVirtualMatrices(const Matrix& matrix) {
    for (VirtualMatrix* vm : LiveVMs()) vm->DissociateMatrix(&matrix);
}

void DetachConnectorsFromVirtualMatrices(const Enclosure& /*enclosure*/,
                                         const std::vector<const Connector*>& connectors) {
    // Leaves before LiveVMs, so an empty list adds nothing to the visit count.
    if (connectors.empty()) return;
    const ConnectorSet going = SetOf(connectors);
    for (VirtualMatrix* vm : LiveVMs()) RemoveConnectorsFromVirtualMatrix(*vm, going);
}

namespace {

// One walk over the live VMs for all the enclosures.
template <class EnclosurePointer>
void DetachEnclosures(const std::vector<EnclosurePointer>& enclosures) {
    if (enclosures.empty()) return;
    const std::vector<VirtualMatrix*> vms = LiveVMs();
    // Nothing to gather when no VM is left (the model's own went first).
    if (vms.empty()) return;
    std::vector<Matrix*> matrices;
    std::vector<const Connector*> connectors;
    for (const Enclosure* enclosure : enclosures) {
        // The same two vectors serve all the enclosures, so these calls must add to them, not
        // start them afresh. Slots count from 1, and a number that yields no slot is skipped.
        enclosure->GetMatrices(matrices);
        for (std::int32_t k = 1; k <= enclosure->GetSlotCount(); ++k) {
            if (const IOSlot* slot = enclosure->GetSlot(k)) slot->GetAllConnectors(connectors);
        }
    }
    // Each matrix by its place in the enclosures' order: a VM lets go of the
    // ones it holds in that order.
    std::unordered_map<const Matrix*, std::size_t> places;
    places.reserve(matrices.size());
    for (std::size_t i = 0; i < matrices.size(); ++i) places.emplace(matrices[i], i);
    const ConnectorSet going = SetOf(connectors);
    std::vector<std::size_t> held;
    for (VirtualMatrix* vm : vms) {
        // The places are noted before any matrix is dissociated, since that changes the map being
        // read. A matrix that serves several signals turns up once for each: places 4, 1, 4 become
        // 1, 4, and each matrix is dissociated once.
        held.clear();
        for (const auto& [signal, matrix] : vm->GetSignalMatrixMap()) {
            const auto place = places.find(matrix);
            if (place != places.end()) held.push_back(place->second);
        }
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        for (std::size_t place : held) vm->DissociateMatrix(matrices[place]);
        RemoveConnectorsFromVirtualMatrix(*vm, going);
    }
}

}  // namespace

void DetachEnclosureFromVirtualMatrices(const Enclosure& enclosure) {
    DetachEnclosures(std::vector<const Enclosure*>{&enclosure});
}

void DetachEnclosuresThatGo(const std::vector<Enclosure*>& enclosures) {
    DetachEnclosures(enclosures);
    // Marked after the walk has returned: if it threw, the enclosures stay unmarked and their
    // destructors still walk for themselves. The marks are set even when no VM is live.
    for (Enclosure* enclosure : enclosures) enclosure->MarkDetachedFromVirtualMatrices();
}

void DetachSignalFromVirtualMatrices(const ZoSignal& signal) {
    auto* held = const_cast<ZoSignal*>(&signal);
    for (VirtualMatrix* vm : LiveVMs()) {
        if (vm->GetSignalMatrixMap().count(held) != 0) vm->RemoveSignal(held);
    }
}

// Counts VMs, not walks: five enclosures that go together past three live VMs add 3, one at a time
// they add 15.
std::uint64_t GetDetachVisitCount() { return detachVisits.load(std::memory_order_relaxed); }

}  // namespace qv
