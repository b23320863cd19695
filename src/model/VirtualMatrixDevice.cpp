// The device operations of a virtual matrix: each forwards to the node device
// operations in force.

#include "model/Matrix.h"
#include "model/NodeDeviceOperations.h"
#include "model/VirtualMatrix.h"

namespace qv {

// Hands the work of configuring and discovering a virtual matrix to the object that
// GetNodeDeviceOperations returns, passing the matrix itself first, then the caller's error
// accumulator and progress. That object is fetched anew in each call and not kept here, so a
// change of operations takes effect with the next call. The bool it gives back is returned
// unchanged. Two methods do more than pass on: Discover first looks for signals already held, and
// GetSignalMatrix reads the signal map without any device call.
bool VirtualMatrix::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureVirtualMatrix(*this, errors, progress);
}

// Returns false without touching the device or adding an error when the matrix already holds a
// signal, so false here does not by itself mean that something failed. With a signal count of 0
// the result is that of DiscoverDefinition.
bool VirtualMatrix::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    // A VM read from a file or discovered before keeps its definition.
    if (GetSignalCount() != 0) return false;
    return DiscoverDefinition(errors, progress);
}

// Asks the device without the signal check that Discover makes, so it also runs on a matrix that
// already has a definition.
bool VirtualMatrix::DiscoverDefinition(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverVMDefinition(*this, errors, progress);
}

bool VirtualMatrix::ConfigureOnEnclosure(ExceptionAccumulator& errors, QvProgress& progress,
                                         Enclosure& enclosure) {
    return GetNodeDeviceOperations().ConfigureVMOnEnclosure(*this, errors, progress, enclosure);
}

bool VirtualMatrix::ConfigureChannels(ExceptionAccumulator& errors, QvProgress& progress,
                                      Enclosure& enclosure, std::int32_t which) {
    return GetNodeDeviceOperations().ConfigureVMChannels(*this, errors, progress, enclosure,
                                                         which);
}

bool VirtualMatrix::ConfigureLocalPresets(ExceptionAccumulator& errors, QvProgress& progress,
                                          Enclosure& enclosure) {
    return GetNodeDeviceOperations().ConfigureVMLocalPresets(*this, errors, progress, enclosure);
}

// Takes the enclosure as a pointer where the channel and preset steps take a reference, so a null
// enclosure reaches the operations as it is; nothing is checked on the way.
bool VirtualMatrix::ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                                       Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureVMNamespace(*this, errors, progress, enclosure);
}

bool VirtualMatrix::ConfigureSignalNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                                             Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureVMSignalNamespace(*this, errors, progress,
                                                                enclosure);
}

// The three 16-bit numbers stand side by side and convert silently, so swapping two of them still
// compiles; keep the order tableVM, offset, total here and in the operations.
bool VirtualMatrix::ConfigureMetaChannels(ExceptionAccumulator& errors, QvProgress& progress,
                                          Enclosure& enclosure, std::uint16_t tableVM,
                                          std::uint16_t offset, std::uint16_t total,
                                          std::int32_t which) {
    return GetNodeDeviceOperations().ConfigureVMMetaChannels(*this, errors, progress, enclosure,
                                                             tableVM, offset, total, which);
}

bool VirtualMatrix::ConfigureFinalStageSources(ExceptionAccumulator& errors,
                                               QvProgress& progress, Enclosure& enclosure,
                                               std::uint16_t tableVM, std::uint16_t skipBound,
                                               std::uint16_t base, std::uint16_t count,
                                               bool blank) {
    return GetNodeDeviceOperations().ConfigureVMFinalStageSources(
        *this, errors, progress, enclosure, tableVM, skipBound, base, count, blank);
}

// The name and priority are non-const references handed straight through, so whatever the
// operations write there reaches the caller, whichever bool comes back.
bool VirtualMatrix::RequestDefinition(ExceptionAccumulator& errors, QvProgress& progress,
                                      VirtualMatrix& scratch, Enclosure& enclosure,
                                      std::string& name, std::uint8_t& priority) {
    return GetNodeDeviceOperations().RequestVMDefinition(*this, errors, progress, scratch,
                                                         enclosure, name, priority);
}

// Both counts come before their own offsets, source pair first. The final stage variant has a
// different order, with the skipped range between the two counts.
bool VirtualMatrix::DiscoverMetaSlice(ExceptionAccumulator& errors, QvProgress& progress,
                                      VirtualMatrix& scratch, Enclosure& enclosure,
                                      std::uint16_t sourceCount, std::uint16_t sourceOffset,
                                      std::uint16_t destinationCount,
                                      std::uint16_t destinationOffset) {
    return GetNodeDeviceOperations().DiscoverVMMetaSlice(*this, errors, progress, scratch,
                                                         enclosure, sourceCount, sourceOffset,
                                                         destinationCount, destinationOffset);
}

bool VirtualMatrix::DiscoverFinalStageSlice(ExceptionAccumulator& errors, QvProgress& progress,
                                            VirtualMatrix& scratch, Enclosure& enclosure,
                                            std::uint16_t sourceCount,
                                            std::uint16_t firstSkipped,
                                            std::uint16_t lastSkipped,
                                            std::uint16_t destinationCount) {
    return GetNodeDeviceOperations().DiscoverVMFinalStageSlice(
        *this, errors, progress, scratch, enclosure, sourceCount, firstSkipped, lastSkipped,
        destinationCount);
}

bool VirtualMatrix::DiscoverLocalPresets(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverVMLocalPresets(*this, errors, progress);
}

bool VirtualMatrix::DiscoverChannelNames(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverVMChannelNames(*this, errors, progress);
}

bool VirtualMatrix::DiscoverSignals(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverVMSignals(*this, errors, progress);
}

bool VirtualMatrix::DiscoverMatrixFlags(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverVMMatrixFlags(*this, errors, progress);
}

// Null has two meanings here: the signal is not held at all, or it is held but not yet associated
// with a matrix. Use HoldsSignal to tell them apart.
Matrix* VirtualMatrix::GetSignalMatrix(const ZoSignal* signal) const {
    // The map is keyed by non-const pointers, so the const is cast away for the lookup only; the
    // signal itself is not changed.
    const auto it = signalMatrixMap_.find(const_cast<ZoSignal*>(signal));
    return it == signalMatrixMap_.end() ? nullptr : it->second;
}

}  // namespace qv
