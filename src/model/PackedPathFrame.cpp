/*
 * Adapts the matrix frame to devices with packed connector numbers, mostly by choosing which base
 * steps run and in which order. Discover looks for ports, boards and bindings and then remakes the
 * matrices, while QueryConnectors supplies the frame's path count to the shared conversion. The
 * path also picks a connector's matrix.
 */
#include "model/PackedPathFrame.h"

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::PackedPathFrame;

}  // namespace

PackedPathFrame::PackedPathFrame(const EnclosureRecord& record, std::int32_t centerSlots,
                                 std::int32_t cpuSlots)
    : MatrixFrame(record, centerSlots, cpuSlots) {
    AddSecondSerialPort(true);
}

PackedPathFrame::PackedPathFrame(const PackedPathFrame& other, bool deep)
    : MatrixFrame(other, deep, StencilBoards::Generic) {
    if (deep) RebuildMatricesLike(other);
}

bool PackedPathFrame::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    bool result = DiscoverSerialPorts(errors, progress, 0);
    // The call stands left of &&, so it runs even when an earlier step has failed; swapping the
    // operands would skip it.
    result = DiscoverBoards(errors, progress) && result;
    result = DiscoverCPUBoards(errors, progress) && result;
    result = DiscoverCenterBoards(errors, progress) && result;
    result = DiscoverBindings(errors, progress) && result;
    // Reached after failed steps too; with no factory the matrices are left alone.
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->CreateMatrices();
    return result;
}

bool PackedPathFrame::CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const {
    return Enclosure::CheckConnectors(connectors) && ShareOneDirection(connectors);
}

void PackedPathFrame::GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                              std::int32_t portNumber) const {
    // The assignment drops whatever modes the caller's vector held, so the result never mixes two
    // ports.
    modes = {ZoCoreSerialMode_Character232, ZoCoreSerialMode_Block232};
    // A port the frame does not have offers the modes every port has.
    const SerialPort* port = GetSerialPort(portNumber);
    if (port && !port->IsUSB()) {
        modes.insert(modes.end(), {ZoCoreSerialMode_Block422, ZoCoreSerialMode_Character422});
    }
}

Matrix* PackedPathFrame::GetMatrixOfConnector(const Connector& connector) const {
    return FirstMatrixOnPath(connector.GetSignalPath());
}

void PackedPathFrame::QueryConnectors(std::vector<std::int32_t>& numbers,
                                      std::vector<std::int32_t>& paths, std::int32_t direction,
                                      bool toDevice) {
    QueryPackedConnectors(numbers, paths, direction, toDevice, GetSignalPathCount(), QV_LOC(kFile));
}

}  // namespace qv
