#include "devices/NetworkNodeOperations.h"

#include "devices/enclosures/EnclosureModelOperations.h"
#include "devices/enclosures/EnclosureOperations.h"

namespace qv {

bool NetworkNodeOperations::ConfigureDeviceName(Enclosure& enclosure,
                                                ExceptionAccumulator& errors,
                                                QvProgress& progress) {
    return enclosure_ops::ConfigureDeviceName(enclosure, errors, progress);
}

bool NetworkNodeOperations::ConfigureSerialPorts(Enclosure& enclosure,
                                                 ExceptionAccumulator& errors,
                                                 QvProgress& progress, std::int32_t portNumber) {
    return enclosure_ops::ConfigureSerialPorts(enclosure, errors, progress, portNumber);
}

bool NetworkNodeOperations::ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors,
                                       QvProgress& progress) {
    return enclosure_ops::ClearNames(enclosure, errors, progress);
}

bool NetworkNodeOperations::ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::ClearNamespace(enclosure, errors);
}

bool NetworkNodeOperations::ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::ClearVMTables(enclosure, errors);
}

bool NetworkNodeOperations::DiscoverSerialPorts(Enclosure& enclosure,
                                                ExceptionAccumulator& errors,
                                                QvProgress& progress, std::int32_t portNumber) {
    return enclosure_ops::DiscoverSerialPorts(enclosure, errors, progress, portNumber);
}

bool NetworkNodeOperations::DiscoverBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                                           QvProgress& progress) {
    return enclosure_ops::DiscoverBoards(enclosure, errors, progress);
}

bool NetworkNodeOperations::DiscoverEightWMBBoards(EightWMB& enclosure,
                                                   ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    return enclosure_ops::DiscoverEightWMBBoards(enclosure, errors, progress);
}

bool NetworkNodeOperations::DiscoverCenterBoards(Enclosure& enclosure,
                                                 ExceptionAccumulator& errors,
                                                 QvProgress& progress) {
    return enclosure_ops::DiscoverCenterBoards(enclosure, errors, progress);
}

bool NetworkNodeOperations::DiscoverCPUBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                                              QvProgress& progress) {
    return enclosure_ops::DiscoverCPUBoards(enclosure, errors, progress);
}

bool NetworkNodeOperations::DiscoverBindings(Enclosure& enclosure, ExceptionAccumulator& errors,
                                             QvProgress& progress) {
    return enclosure_ops::DiscoverBindings(enclosure, errors, progress);
}

std::optional<std::int32_t> NetworkNodeOperations::GetASPIConversionFactor(
    Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::GetASPIConversionFactor(enclosure, errors);
}

bool NetworkNodeOperations::SetMatrixDimensions(Enclosure& enclosure, ExceptionAccumulator& errors,
                                                std::int32_t inputs, std::int32_t outputs) {
    return enclosure_ops::SetMatrixDimensions(enclosure, errors, inputs, outputs);
}

std::optional<NamespaceTopology> NetworkNodeOperations::GetTopologyInNamespace(
    Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::GetTopologyInNamespace(enclosure, errors);
}

bool NetworkNodeOperations::SetTopologyInNamespace(Enclosure& enclosure,
                                                   ExceptionAccumulator& errors,
                                                   const NamespaceTopology& topology) {
    return enclosure_ops::SetTopologyInNamespace(enclosure, errors, topology);
}

std::optional<std::int32_t> NetworkNodeOperations::GetReplicationLevel(
    Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::GetReplicationLevel(enclosure, errors);
}

bool NetworkNodeOperations::ConfigureInternalTopology(Torvane& enclosure,
                                                      ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    return enclosure_ops::ConfigureInternalTopology(enclosure, errors, progress);
}

std::unique_ptr<NodeDeviceOperations> InstallNetworkNodeOperations() {
    return InstallNodeDeviceOperations(std::make_unique<NetworkNodeOperations>());
}

}  // namespace qv
