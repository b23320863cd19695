#include "model/VMReferences.h"

#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

std::vector<VirtualMatrix*> LiveVMs() {
    std::vector<VirtualMatrix*> vms;
    VirtualMatrix::GetLiveInstances(vms);
    return vms;
}

void RemoveConnectors(VirtualMatrix& vm, const Enclosure& enclosure,
                      const std::vector<const Connector*>& connectors) {
    if (!vm.ReferencesEnclosure(&enclosure)) return;
    for (const Connector* connector : connectors) vm.RemoveConnector(connector);
}

}  // namespace

void DetachMatrixFromVirtualMatrices(const Matrix& matrix) {
    for (VirtualMatrix* vm : LiveVMs()) vm->DissociateMatrix(&matrix);
}

void DetachConnectorsFromVirtualMatrices(const Enclosure& enclosure,
                                         const std::vector<const Connector*>& connectors) {
    if (connectors.empty()) return;
    for (VirtualMatrix* vm : LiveVMs()) RemoveConnectors(*vm, enclosure, connectors);
}

void DetachEnclosureFromVirtualMatrices(const Enclosure& enclosure) {
    std::vector<Matrix*> matrices;
    enclosure.GetMatrices(matrices);
    std::vector<const Connector*> connectors;
    for (std::int32_t k = 1; k <= enclosure.GetSlotCount(); ++k) {
        if (const IOSlot* slot = enclosure.GetSlot(k)) slot->GetAllConnectors(connectors);
    }
    for (VirtualMatrix* vm : LiveVMs()) {
        for (const Matrix* matrix : matrices) vm->DissociateMatrix(matrix);
        RemoveConnectors(*vm, enclosure, connectors);
    }
}

void DetachSignalFromVirtualMatrices(const ZoSignal& signal) {
    auto* held = const_cast<ZoSignal*>(&signal);
    for (VirtualMatrix* vm : LiveVMs()) {
        if (vm->GetSignalMatrixMap().count(held) != 0) vm->RemoveSignal(held);
    }
}

}  // namespace qv
