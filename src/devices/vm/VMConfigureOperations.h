#pragma once
// The configure operations of a virtual matrix: what VirtualMatrix's
// configure operations do on the device network (NetworkNodeOperations
// forwards them here).
//
// Each operation opens a configure link scope for its whole run, sends its
// tables through the configure requests and leaves every failure, worded by
// the request layer, in errors; a failed request makes the answer false but
// never stops the operation. A link that cannot be opened throws the scope's
// QvError, and a VM without master throws "No VM Master Defined", to the
// caller. Progress texts are the VM's name followed by the step's text.

#include <cstdint>

namespace qv {

class Enclosure;
class ExceptionAccumulator;
class QvProgress;
class VirtualMatrix;

namespace vm_ops {

// For every participant: basic attributes, the flag word of each signal's
// matrix, then, when the attributes were taken, the channel and local preset
// tables. A participant whose attributes failed gets no tables and makes the
// answer false. A VM without participants sends nothing (true).
bool Configure(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress);
// The same for one enclosure; nothing (true) when the VM holds none of its
// connectors.
bool ConfigureOnEnclosure(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                          Enclosure& enclosure);
// which: 0 source channels, 1 destination channels, 2 both. Every channel is
// defined, with the device numbers of the enclosure's connectors (possibly
// none); a refused channel does not stop the next one.
bool ConfigureChannels(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                       Enclosure& enclosure, std::int32_t which);
bool ConfigureLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure& enclosure);
// VM, channel and preset texts go to the master only (enclosure null or the
// master); then the signal texts, whose answer does not count.
bool ConfigureNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                        Enclosure* enclosure);
// Name, description and type of each signal, at its connector's enclosure,
// indexed by the device number of its connector in destination channel 1 (only
// the enclosure's connectors when one is given). Without destination channel
// 1 nothing is sent and the answer is false.
bool ConfigureSignalNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors,
                              QvProgress& progress, Enclosure* enclosure);
// A constituent's channels in a table of total channels under tableVM: the
// blank table at 1 ... offset, the VM's own channels at offset + their
// number, and the blank table at every other number up to total (never over a
// channel just sent). which as for ConfigureChannels, sources first.
bool ConfigureMetaChannels(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure& enclosure, std::uint16_t tableVM, std::uint16_t offset,
                           std::uint16_t total, std::int32_t which);
// Source channels only. blank: the blank table at base ... base + count - 1;
// otherwise the channels numbered above skipBound, in list order, at base +
// their number, until count were sent.
bool ConfigureFinalStageSources(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                QvProgress& progress, Enclosure& enclosure, std::uint16_t tableVM,
                                std::uint16_t skipBound, std::uint16_t base, std::uint16_t count,
                                bool blank);

}  // namespace vm_ops
}  // namespace qv
