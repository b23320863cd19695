#pragma once
// The device operations of the bindable devices (controllers and
// accessories): the ones every such device shares (BindableNode's), the
// accessories' configure and discover, and the simple controllers' configure
// and password download.
//
// Each operation that sends a request opens a link scope for its run (a local
// QvNetQuery or QvNetConfigurator), sends it to the device's QvNet ID and
// leaves its failure, worded by the request layer, in errors; a failed
// request makes the answer false but never stops a series. A link that cannot
// be opened throws the scope's QvError to the caller. An operation that sends
// nothing (its condition is not met) opens no scope and shows no progress.
//
// Progress of the shared operations: the title is the device's name followed
// by the step text, then clear, a range of 2 (configure) or 3 (discover) and a
// tick before the request; one tick after it (for a discovery only when it
// succeeded).

#include <cstdint>

#include "model/DeviceBindings.h"

namespace qv {

class AbstractAccessory;
class AbstractController;
class BindableNode;
class ExceptionAccumulator;
class QvProgress;
class SimpleController;
class StatusDisplayUnit;

namespace bindable_ops {

// Monitor destinations and VM bindings of this index or above are not sent.
inline constexpr std::int32_t kBindingIndexLimit = 64;

// --- Shared by every bindable device ----------------------------------------
// The name; an empty one sends nothing and answers false (no error).
bool ConfigureName(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress);
// The QvNet ID of the first bound target, for a device that binds to
// enclosures; otherwise, or unbound, nothing is sent and the answer is true.
bool ConfigureBindings(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress);
// Output 0 or a binding index of 64 or more sends nothing (true). A VM, output
// or index the request cannot carry is refused as a bad value before anything
// is sent.
bool ConfigureMonitorDestination(BindableNode& node, ExceptionAccumulator& errors,
                                 QvProgress& progress, const MonitorDestination& destination);
// A binding index of 64 or more sends nothing (true); values the request
// cannot carry are refused as a bad value.
bool ConfigureVMBinding(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress,
                        const VMBinding& binding);
// The entry of binding index 0 (monitor kind 0); read is set only on success.
bool DiscoverMonitorDestination(BindableNode& node, ExceptionAccumulator& errors,
                                QvProgress& progress, MonitorDestination& read);
bool DiscoverVMBinding(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress,
                       VMBinding& read);
// Rebinds the node to the enclosures of the device's list of that binding
// index, found among the nodes of the current discovery, in list order (a
// target already bound, or one with a namesake bound, is bound once). A
// failed read keeps the bindings. An address that names no discovered
// enclosure makes the answer false; the others are still bound.
bool DiscoverBoundHardware(BindableNode& node, ExceptionAccumulator& errors,
                           QvProgress& progress, std::int32_t bindingIndex);

// --- Accessories ------------------------------------------------------------------
// Power supplies and status panels: name, then bindings; true when both
// succeeded.
bool ConfigureAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                        QvProgress& progress);
// The bound hardware of binding index 0.
bool DiscoverAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                       QvProgress& progress);
// Name, monitor destination (binding index 0; none when the output is 0), then
// the fixed display-string request; each step runs whatever the earlier ones
// gave, true when all succeeded.
bool ConfigureStatusDisplayUnit(StatusDisplayUnit& sdu, ExceptionAccumulator& errors,
                                QvProgress& progress);
// Reads the monitor destination and stores its VM and output; a failed read
// changes nothing. The bindings are not read.
bool DiscoverStatusDisplayUnit(StatusDisplayUnit& sdu, ExceptionAccumulator& errors,
                               QvProgress& progress);

// --- Controllers ------------------------------------------------------------------
// The name, then for the panels that need one (NeedsCacheClear) a cache clear
// of every entry; true when the name and, where sent, the clear succeeded.
bool ConfigureSimpleController(SimpleController& controller, ExceptionAccumulator& errors,
                               QvProgress& progress);
// Downloads the controller's five password digits; no reboot follows.
bool ConfigureControllerPassword(AbstractController& controller, ExceptionAccumulator& errors,
                                 QvProgress& progress);

}  // namespace bindable_ops
}  // namespace qv
