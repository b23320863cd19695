#pragma once
// The discover operations of a virtual matrix: what VirtualMatrix's discover
// operations do on the device network (NetworkNodeOperations forwards them
// here).
//
// Every enclosure of the discovered-node list that holds the VM reports its
// share: the counts, flag word, master and priority, and one table of device
// connector numbers per channel. Each share is read into a scratch VM with
// signals of its own (temporary signals, "VM<n>Sig<count>", owned by the
// signal catalogue); the shares are then joined into a stencil copy of the VM,
// which the VM takes over, and the names, presets, signal texts and matrix
// flag words are read from the master and the participants. Failures go to
// errors, worded by the request layer; a failed request makes the answer
// false but never stops the operation.

#include <cstdint>
#include <string>

namespace qv {

class Enclosure;
class ExceptionAccumulator;
class QvProgress;
class VirtualMatrix;

namespace vm_ops {

// The process-wide count of the temporary signals of one VM's discovery: set
// to 0 when a VM's discovery starts, raised before each signal is made.
void ResetTemporarySignalCount();
std::int32_t GetTemporarySignalCount();

// The whole rebuild. No enclosure holding the VM adds "Unable to define VM#n ,
// unable to acquire any full VM definitions." and answers false; an
// enclosure whose report names no connector of its own is left out with a
// warning; a merge that fails (a share without a channel of the first one, a
// signal text that names no type) adds an error naming the VM and the reason,
// answers false and leaves what was taken over.
bool DiscoverDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress);
// One enclosure's share into the scratch VM (its number names the table).
// The translation's QvError for a device number that names no connector passes
// to the caller.
bool RequestDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                       VirtualMatrix& scratch, Enclosure& enclosure, std::string& name,
                       std::uint8_t& priority);
bool DiscoverMetaSlice(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                       VirtualMatrix& scratch, Enclosure& enclosure, std::uint16_t sourceCount,
                       std::uint16_t sourceOffset, std::uint16_t destinationCount,
                       std::uint16_t destinationOffset);
bool DiscoverFinalStageSlice(VirtualMatrix& vm, ExceptionAccumulator& errors,
                             QvProgress& progress, VirtualMatrix& scratch, Enclosure& enclosure,
                             std::uint16_t sourceCount, std::uint16_t firstSkipped,
                             std::uint16_t lastSkipped, std::uint16_t destinationCount);
// Replaces the VM's local presets with those its master holds; answers true.
bool DiscoverLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress);
// Channel names and labels from the master; answers true.
bool DiscoverChannelNames(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress);
// Each signal of destination channel 1 is replaced by one made of the name,
// description and type its connector's enclosure holds for it. False without
// destination channel 1 or when a text could not be read.
bool DiscoverSignals(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress);
// The flag word of each signal's matrix, in signal order, up to the first
// signal without matrix.
bool DiscoverMatrixFlags(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress);

}  // namespace vm_ops
}  // namespace qv
