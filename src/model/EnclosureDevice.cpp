// The device operations of an enclosure: each forwards its requests to the
// installed node device operations.
#include <memory>

#include "model/Enclosure.h"
#include "model/NodeDeviceOperations.h"

namespace qv {

// Applies only the device name. Serial ports, description and topology each have a method of their
// own, which this one does not call.
bool Enclosure::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    return ConfigureDeviceName(errors, progress);
}

bool Enclosure::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    // Each result is kept in its own variable before the three are joined. Chaining the calls with
    // && would skip the boards and bindings once the ports had failed.
    const bool ports = DiscoverSerialPorts(errors, progress, 0);
    const bool boards = DiscoverBoards(errors, progress);
    const bool bindings = DiscoverBindings(errors, progress);
    // Runs after the discovery steps, so the factory works on the boards they left, and it runs
    // even when one of them reported failure. A null factory means no matrices are made, and this
    // step has no part in the result.
    if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) factory->CreateMatrices();
    return ports && boards && bindings;
}

bool Enclosure::ConfigureSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                                     std::int32_t portNumber) {
    return GetNodeDeviceOperations().ConfigureSerialPorts(*this, errors, progress, portNumber);
}

// Does nothing and reports success, so a caller that combines results is not stopped by it.
bool Enclosure::ConfigureDeviceDescription(ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/) {
    return true;
}

// Succeeds without touching the errors, the progress or the enclosure.
bool Enclosure::ConfigureTopology(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
    return true;
}

bool Enclosure::ClearNames(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ClearNames(*this, errors, progress);
}

bool Enclosure::DiscoverSerialPorts(ExceptionAccumulator& errors, QvProgress& progress,
                                    std::int32_t portNumber) {
    return GetNodeDeviceOperations().DiscoverSerialPorts(*this, errors, progress, portNumber);
}

bool Enclosure::DiscoverBoards(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverBoards(*this, errors, progress);
}

// Answers false without adding an error, so the result alone tells the caller that nothing was
// discovered. Discover does not call it.
bool Enclosure::DiscoverCPUBoards(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
    return false;
}

// As with the CPU boards, false comes back with no error recorded.
bool Enclosure::DiscoverCenterBoards(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
    return false;
}

bool Enclosure::DiscoverBindings(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverBindings(*this, errors, progress);
}

bool Enclosure::ClearNamespace(ExceptionAccumulator& errors) {
    return GetNodeDeviceOperations().ClearNamespace(*this, errors);
}

bool Enclosure::ConfigureDeviceName(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureDeviceName(*this, errors, progress);
}

bool Enclosure::ClearVMTables(ExceptionAccumulator& errors) {
    return GetNodeDeviceOperations().ClearVMTables(*this, errors);
}

}  // namespace qv
