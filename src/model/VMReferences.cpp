#include "model/VMReferences.h"

#include "model/ChannelDirection.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

std::vector<VirtualMatrix*> LiveVMs() {
    std::vector<VirtualMatrix*> vms;
    VirtualMatrix::GetLiveInstances(vms);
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
    if (connectors.empty()) return;
    const ConnectorSet going = SetOf(connectors);
    for (VirtualMatrix* vm : LiveVMs()) RemoveConnectorsFromVirtualMatrix(*vm, going);
}

void DetachEnclosureFromVirtualMatrices(const Enclosure& enclosure) {
    std::vector<Matrix*> matrices;
    enclosure.GetMatrices(matrices);
    std::vector<const Connector*> connectors;
    for (std::int32_t k = 1; k <= enclosure.GetSlotCount(); ++k) {
        if (const IOSlot* slot = enclosure.GetSlot(k)) slot->GetAllConnectors(connectors);
    }
    const ConnectorSet going = SetOf(connectors);
    for (VirtualMatrix* vm : LiveVMs()) {
        for (const Matrix* matrix : matrices) vm->DissociateMatrix(matrix);
        RemoveConnectorsFromVirtualMatrix(*vm, going);
    }
}

void DetachSignalFromVirtualMatrices(const ZoSignal& signal) {
    auto* held = const_cast<ZoSignal*>(&signal);
    for (VirtualMatrix* vm : LiveVMs()) {
        if (vm->GetSignalMatrixMap().count(held) != 0) vm->RemoveSignal(held);
    }
}

}  // namespace qv
