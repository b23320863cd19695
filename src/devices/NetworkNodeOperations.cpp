/*
 * Turns virtual calls on a node into plain function calls in the namespace that serves its family:
 * enclosure_ops, bindable_ops, key_ops, vm_ops or meta_ops. Arguments go on in the order they came
 * and results come back unchanged. Nothing here checks or catches, so an exception thrown below
 * passes straight to the caller, while errors that are collected instead have the
 * ExceptionAccumulator that each forwarder hands on. No state is kept between calls, so any order
 * that a sequence of steps needs must be kept by the caller or by the functions below. The install
 * function at the end puts an instance into service.
 */
#include "devices/NetworkNodeOperations.h"

#include "devices/enclosures/EnclosureModelOperations.h"
#include "devices/bindables/BindableOperations.h"
#include "devices/bindables/KeyPanelOperations.h"
#include "devices/enclosures/EnclosureOperations.h"
#include "devices/vm/MetaVMOperations.h"
#include "devices/vm/VMConfigureOperations.h"
#include "devices/vm/VMDiscoverOperations.h"

namespace qv {

// This layer makes no copy: the enclosure, the accumulator and the progress are the caller's own
// objects when they are handed on.
bool NetworkNodeOperations::ConfigureDeviceName(Enclosure& enclosure,
                                                ExceptionAccumulator& errors,
                                                QvProgress& progress) {
    return enclosure_ops::ConfigureDeviceName(enclosure, errors, progress);
}

// portNumber goes on without a range check; which numbers are valid is settled in enclosure_ops,
// not here.
bool NetworkNodeOperations::ConfigureSerialPorts(Enclosure& enclosure,
                                                 ExceptionAccumulator& errors,
                                                 QvProgress& progress, std::int32_t portNumber) {
    return enclosure_ops::ConfigureSerialPorts(enclosure, errors, progress, portNumber);
}

// Unlike ClearNamespace and ClearVMTables, this clear takes a progress, so the caller has to
// supply one.
bool NetworkNodeOperations::ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors,
                                       QvProgress& progress) {
    return enclosure_ops::ClearNames(enclosure, errors, progress);
}

// With no progress parameter, a caller that shows a bar has to move it around this call itself.
bool NetworkNodeOperations::ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::ClearNamespace(enclosure, errors);
}

bool NetworkNodeOperations::ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::ClearVMTables(enclosure, errors);
}

// The port number isn't shifted between zero-based and one-based counting: a call with 3 reaches
// enclosure_ops with 3, just as it does when configuring.
bool NetworkNodeOperations::DiscoverSerialPorts(Enclosure& enclosure,
                                                ExceptionAccumulator& errors,
                                                QvProgress& progress, std::int32_t portNumber) {
    return enclosure_ops::DiscoverSerialPorts(enclosure, errors, progress, portNumber);
}

// The EightWMB, centre and CPU board methods are separate entries. None of them is started from
// here, so a caller that wants them too must see that they are called.
bool NetworkNodeOperations::DiscoverBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                                           QvProgress& progress) {
    return enclosure_ops::DiscoverBoards(enclosure, errors, progress);
}

// The parameter type does the checking: the compiler holds the caller to an EightWMB, and no
// run-time test of the type is made here.
bool NetworkNodeOperations::DiscoverEightWMBBoards(EightWMB& enclosure,
                                                   ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    return enclosure_ops::DiscoverEightWMBBoards(enclosure, errors, progress);
}

// Accepts any Enclosure and doesn't ask first whether it has such boards.
bool NetworkNodeOperations::DiscoverCenterBoards(Enclosure& enclosure,
                                                 ExceptionAccumulator& errors,
                                                 QvProgress& progress) {
    return enclosure_ops::DiscoverCenterBoards(enclosure, errors, progress);
}

// Separate from the centre boards, so a caller asking for both gets two bools and has to combine
// them itself.
bool NetworkNodeOperations::DiscoverCPUBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                                              QvProgress& progress) {
    return enclosure_ops::DiscoverCPUBoards(enclosure, errors, progress);
}

// Covers the enclosure without an index, whereas DiscoverBoundHardware takes one node and one
// binding index.
bool NetworkNodeOperations::DiscoverBindings(Enclosure& enclosure, ExceptionAccumulator& errors,
                                             QvProgress& progress) {
    return enclosure_ops::DiscoverBindings(enclosure, errors, progress);
}

// An empty optional and a factor of 0 are different results, and both pass through untouched.
// Callers should test has_value() and not compare with 0 to see whether a factor came back.
std::optional<std::int32_t> NetworkNodeOperations::GetASPIConversionFactor(
    Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::GetASPIConversionFactor(enclosure, errors);
}

// Both numbers have the same type, so swapping them would still compile. A call with 64 inputs and
// 32 outputs must leave here as 64, 32.
bool NetworkNodeOperations::SetMatrixDimensions(Enclosure& enclosure, ExceptionAccumulator& errors,
                                                std::int32_t inputs, std::int32_t outputs) {
    return enclosure_ops::SetMatrixDimensions(enclosure, errors, inputs, outputs);
}

// The topology is returned by value inside the optional, so the caller gets an object of its own
// and can change it without touching anything held here.
std::optional<NamespaceTopology> NetworkNodeOperations::GetTopologyInNamespace(
    Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::GetTopologyInNamespace(enclosure, errors);
}

// The topology is const, so this method can't hand anything back through it; the outcome is in the
// bool and the accumulator.
bool NetworkNodeOperations::SetTopologyInNamespace(Enclosure& enclosure,
                                                   ExceptionAccumulator& errors,
                                                   const NamespaceTopology& topology) {
    return enclosure_ops::SetTopologyInNamespace(enclosure, errors, topology);
}

// The level isn't cached in this layer, so a second call asks enclosure_ops again.
std::optional<std::int32_t> NetworkNodeOperations::GetReplicationLevel(
    Enclosure& enclosure, ExceptionAccumulator& errors) {
    return enclosure_ops::GetReplicationLevel(enclosure, errors);
}

// Takes a Torvane and not a general Enclosure, so the caller must know the concrete type before it
// gets here.
bool NetworkNodeOperations::ConfigureInternalTopology(Torvane& enclosure,
                                                      ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    return enclosure_ops::ConfigureInternalTopology(enclosure, errors, progress);
}

// --- Bindable devices -------------------------------------------------------------

bool NetworkNodeOperations::ConfigureName(BindableNode& node, ExceptionAccumulator& errors,
                                          QvProgress& progress) {
    return bindable_ops::ConfigureName(node, errors, progress);
}

// Runs the bindings step alone. ConfigureName isn't called from here, so a caller that wants both
// makes both calls.
bool NetworkNodeOperations::ConfigureBindings(BindableNode& node, ExceptionAccumulator& errors,
                                              QvProgress& progress) {
    return bindable_ops::ConfigureBindings(node, errors, progress);
}

// The destination is an argument of its own, so bindable_ops is told which one to use and needn't
// take it from the node.
bool NetworkNodeOperations::ConfigureMonitorDestination(BindableNode& node,
                                                        ExceptionAccumulator& errors,
                                                        QvProgress& progress,
                                                        const MonitorDestination& destination) {
    return bindable_ops::ConfigureMonitorDestination(node, errors, progress, destination);
}

// Follows the pattern of the monitor destination: the binding is given explicitly, and const keeps
// this layer from changing it.
bool NetworkNodeOperations::ConfigureVMBinding(BindableNode& node, ExceptionAccumulator& errors,
                                               QvProgress& progress, const VMBinding& binding) {
    return bindable_ops::ConfigureVMBinding(node, errors, progress, binding);
}

// The result has read to land in. It isn't reset here first, so if nothing is written to it, it
// still holds what the caller put there; go by the bool before using it.
bool NetworkNodeOperations::DiscoverMonitorDestination(BindableNode& node,
                                                       ExceptionAccumulator& errors,
                                                       QvProgress& progress,
                                                       MonitorDestination& read) {
    return bindable_ops::DiscoverMonitorDestination(node, errors, progress, read);
}

// As with the monitor destination, read isn't cleared beforehand. A caller that reuses one
// VMBinding for several nodes could otherwise take the previous node's values for the present
// one's.
bool NetworkNodeOperations::DiscoverVMBinding(BindableNode& node, ExceptionAccumulator& errors,
                                              QvProgress& progress, VMBinding& read) {
    return bindable_ops::DiscoverVMBinding(node, errors, progress, read);
}

// Handles one binding per call, so covering several takes a loop in the caller. The index isn't
// compared with the node's number of bindings here.
bool NetworkNodeOperations::DiscoverBoundHardware(BindableNode& node,
                                                  ExceptionAccumulator& errors,
                                                  QvProgress& progress,
                                                  std::int32_t bindingIndex) {
    return bindable_ops::DiscoverBoundHardware(node, errors, progress, bindingIndex);
}

// Accessories arrive by their base type, so one entry serves them; any choice by concrete type is
// made below this call.
bool NetworkNodeOperations::ConfigureAccessory(AbstractAccessory& accessory,
                                               ExceptionAccumulator& errors,
                                               QvProgress& progress) {
    return bindable_ops::ConfigureAccessory(accessory, errors, progress);
}

// Has the same parameters as ConfigureAccessory, so one loop over accessories can drive either.
bool NetworkNodeOperations::DiscoverAccessory(AbstractAccessory& accessory,
                                              ExceptionAccumulator& errors, QvProgress& progress) {
    return bindable_ops::DiscoverAccessory(accessory, errors, progress);
}

// Display units have an entry of their own and don't pass through ConfigureAccessory on the way.
bool NetworkNodeOperations::ConfigureStatusDisplayUnit(StatusDisplayUnit& sdu,
                                                       ExceptionAccumulator& errors,
                                                       QvProgress& progress) {
    return bindable_ops::ConfigureStatusDisplayUnit(sdu, errors, progress);
}

// Unlike DiscoverMonitorDestination this has no separate output argument, so sdu, passed as
// non-const, is the place for anything read.
bool NetworkNodeOperations::DiscoverStatusDisplayUnit(StatusDisplayUnit& sdu,
                                                      ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    return bindable_ops::DiscoverStatusDisplayUnit(sdu, errors, progress);
}

// This controller type is served by bindable_ops, while PushbuttonController goes to key_ops. A
// change to one path therefore leaves the other alone.
bool NetworkNodeOperations::ConfigureSimpleController(SimpleController& controller,
                                                      ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    return bindable_ops::ConfigureSimpleController(controller, errors, progress);
}

// No password is passed through this layer, so bindable_ops has to obtain it from the controller
// or elsewhere.
bool NetworkNodeOperations::ConfigureControllerPassword(AbstractController& controller,
                                                        ExceptionAccumulator& errors,
                                                        QvProgress& progress) {
    return bindable_ops::ConfigureControllerPassword(controller, errors, progress);
}

// --- Key panels and keys ------------------------------------------------------------

bool NetworkNodeOperations::ConfigurePushbuttonController(PushbuttonController& panel,
                                                          ExceptionAccumulator& errors,
                                                          QvProgress& progress) {
    return key_ops::ConfigurePushbuttonController(panel, errors, progress);
}

// Starts neither DiscoverSingleBusMode nor DiscoverAllButtons itself; whether they are covered as
// well is up to key_ops.
bool NetworkNodeOperations::DiscoverPushbuttonController(PushbuttonController& panel,
                                                         ExceptionAccumulator& errors,
                                                         QvProgress& progress) {
    return key_ops::DiscoverPushbuttonController(panel, errors, progress);
}

// A step of its own, so the bus mode can be handled without a call to
// ConfigurePushbuttonController.
bool NetworkNodeOperations::ConfigureSingleBusMode(PushbuttonController& panel,
                                                   ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    return key_ops::ConfigureSingleBusMode(panel, errors, progress);
}

// The mode has no output parameter; panel is non-const, so key_ops can store what it reads there.
bool NetworkNodeOperations::DiscoverSingleBusMode(PushbuttonController& panel,
                                                  ExceptionAccumulator& errors,
                                                  QvProgress& progress) {
    return key_ops::DiscoverSingleBusMode(panel, errors, progress);
}

// One call takes the whole panel with one progress, whereas ConfigureKey takes a single key and no
// progress. Any loop over the keys is made in key_ops.
bool NetworkNodeOperations::ConfigureAllButtons(PushbuttonController& panel,
                                                ExceptionAccumulator& errors,
                                                QvProgress& progress) {
    return key_ops::ConfigureAllButtons(panel, errors, progress);
}

// The same split holds for discovery: this takes the panel, DiscoverKey a single key.
bool NetworkNodeOperations::DiscoverAllButtons(PushbuttonController& panel,
                                               ExceptionAccumulator& errors,
                                               QvProgress& progress) {
    return key_ops::DiscoverAllButtons(panel, errors, progress);
}

// qvNetId stands beside the key, so the caller names the id explicitly and it isn't looked up from
// the key here. An id of 0 is forwarded like any other.
bool NetworkNodeOperations::ConfigureKey(RemapButton& key, ExceptionAccumulator& errors,
                                         std::uint32_t qvNetId) {
    return key_ops::ConfigureKey(key, errors, qvNetId);
}

// Without a progress parameter, a caller stepping through several keys has to move its own bar
// between calls.
bool NetworkNodeOperations::DiscoverKey(RemapButton& key, ExceptionAccumulator& errors,
                                        std::uint32_t qvNetId) {
    return key_ops::DiscoverKey(key, errors, qvNetId);
}

// --- Virtual matrices ----------------------------------------------------------------

bool NetworkNodeOperations::ConfigureVirtualMatrix(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    return vm_ops::Configure(vm, errors, progress);
}

// The enclosure is a reference, so there has to be one. The two namespace methods take a pointer
// instead and can be called with null.
bool NetworkNodeOperations::ConfigureVMOnEnclosure(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                   QvProgress& progress, Enclosure& enclosure) {
    return vm_ops::ConfigureOnEnclosure(vm, errors, progress, enclosure);
}

// which is forwarded as a plain number with no check; vm_ops::ConfigureChannels decides what each
// value selects.
bool NetworkNodeOperations::ConfigureVMChannels(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                QvProgress& progress, Enclosure& enclosure,
                                                std::int32_t which) {
    return vm_ops::ConfigureChannels(vm, errors, progress, enclosure, which);
}

// Takes one enclosure per call, so reaching several takes a call for each.
bool NetworkNodeOperations::ConfigureVMLocalPresets(VirtualMatrix& vm,
                                                    ExceptionAccumulator& errors,
                                                    QvProgress& progress, Enclosure& enclosure) {
    return vm_ops::ConfigureLocalPresets(vm, errors, progress, enclosure);
}

// The pointer is forwarded without being dereferenced, so null arrives in vm_ops as null and its
// meaning is decided there.
bool NetworkNodeOperations::ConfigureVMNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                 QvProgress& progress, Enclosure* enclosure) {
    return vm_ops::ConfigureNamespace(vm, errors, progress, enclosure);
}

// Has the same parameters as ConfigureVMNamespace but is a separate step; neither method runs the
// other from here.
bool NetworkNodeOperations::ConfigureVMSignalNamespace(VirtualMatrix& vm,
                                                       ExceptionAccumulator& errors,
                                                       QvProgress& progress,
                                                       Enclosure* enclosure) {
    return vm_ops::ConfigureSignalNamespace(vm, errors, progress, enclosure);
}

// tableVM, offset and total share one type, so a wrong order would compile. Values 7, 16 and 64
// must go on as 7, 16, 64, with which after them.
bool NetworkNodeOperations::ConfigureVMMetaChannels(VirtualMatrix& vm,
                                                    ExceptionAccumulator& errors,
                                                    QvProgress& progress, Enclosure& enclosure,
                                                    std::uint16_t tableVM, std::uint16_t offset,
                                                    std::uint16_t total, std::int32_t which) {
    return vm_ops::ConfigureMetaChannels(vm, errors, progress, enclosure, tableVM, offset, total,
                                         which);
}

// Four uint16_t values stand in a row before the bool. Because a number converts to bool and back
// without a cast, even a shifted list could compile: a count of 48 in the place of blank would
// simply become true. Keep the order in step with vm_ops.
bool NetworkNodeOperations::ConfigureVMFinalStageSources(
    VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress, Enclosure& enclosure,
    std::uint16_t tableVM, std::uint16_t skipBound, std::uint16_t base, std::uint16_t count,
    bool blank) {
    return vm_ops::ConfigureFinalStageSources(vm, errors, progress, enclosure, tableVM, skipBound,
                                              base, count, blank);
}

// Needs nothing but the matrix, whereas RequestVMDefinition also takes a scratch matrix, an
// enclosure and two places for results. This method doesn't supply those itself.
bool NetworkNodeOperations::DiscoverVMDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                 QvProgress& progress) {
    return vm_ops::DiscoverDefinition(vm, errors, progress);
}

// Besides vm, the caller's scratch, name and priority can all be changed by this call. None is
// cleared first, so after a failure name and priority may still hold their old values.
bool NetworkNodeOperations::RequestVMDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                QvProgress& progress, VirtualMatrix& scratch,
                                                Enclosure& enclosure, std::string& name,
                                                std::uint8_t& priority) {
    return vm_ops::RequestDefinition(vm, errors, progress, scratch, enclosure, name, priority);
}

// Each count comes before its offset here, while ConfigureVMMetaChannels has offset before total.
// A slice of 32 sources at offset 64 and 16 destinations at offset 0 goes on as 32, 64, 16, 0;
// mixing up the two orders would compile.
bool NetworkNodeOperations::DiscoverVMMetaSlice(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                QvProgress& progress, VirtualMatrix& scratch,
                                                Enclosure& enclosure, std::uint16_t sourceCount,
                                                std::uint16_t sourceOffset,
                                                std::uint16_t destinationCount,
                                                std::uint16_t destinationOffset) {
    return vm_ops::DiscoverMetaSlice(vm, errors, progress, scratch, enclosure, sourceCount,
                                     sourceOffset, destinationCount, destinationOffset);
}

// The middle pair are bounds and not a count and an offset, and there is no destination offset.
// Whether lastSkipped itself belongs to the skipped range is settled in vm_ops, since both bounds
// go on as given.
bool NetworkNodeOperations::DiscoverVMFinalStageSlice(
    VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress, VirtualMatrix& scratch,
    Enclosure& enclosure, std::uint16_t sourceCount, std::uint16_t firstSkipped,
    std::uint16_t lastSkipped, std::uint16_t destinationCount) {
    return vm_ops::DiscoverFinalStageSlice(vm, errors, progress, scratch, enclosure, sourceCount,
                                           firstSkipped, lastSkipped, destinationCount);
}

// Takes no enclosure, unlike ConfigureVMLocalPresets, so which one to ask is left to vm_ops.
bool NetworkNodeOperations::DiscoverVMLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    return vm_ops::DiscoverLocalPresets(vm, errors, progress);
}

// There is no list of names to fill in; vm is non-const and can take whatever is read.
bool NetworkNodeOperations::DiscoverVMChannelNames(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    return vm_ops::DiscoverChannelNames(vm, errors, progress);
}

// Kept apart from the channel names, so either can be run without a call to the other.
bool NetworkNodeOperations::DiscoverVMSignals(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                              QvProgress& progress) {
    return vm_ops::DiscoverSignals(vm, errors, progress);
}

// This layer sets no order between the flags and the other matrix reads; each is a single
// independent call.
bool NetworkNodeOperations::DiscoverVMMatrixFlags(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                                  QvProgress& progress) {
    return vm_ops::DiscoverMatrixFlags(vm, errors, progress);
}

// --- Meta VMs -------------------------------------------------------------------------

bool NetworkNodeOperations::ConfigureDSRVirtualMatrix(MSR_VM& dsr, ExceptionAccumulator& errors,
                                                      QvProgress& progress, Enclosure* enclosure) {
    return meta_ops::ConfigureDSR(dsr, errors, progress, enclosure);
}

// The methods say DSR while the type says MSR_VM; meta_ops keeps the DSR spelling, so search for
// that when following a call.
bool NetworkNodeOperations::ConfigureDSRNamespace(MSR_VM& dsr, ExceptionAccumulator& errors,
                                                  QvProgress& progress, Enclosure* enclosure) {
    return meta_ops::ConfigureDSRNamespace(dsr, errors, progress, enclosure);
}

// key and sourceOffset are both int32_t, so a swap would compile. Key 2 with offset 128 must go on
// as 2, 128.
bool NetworkNodeOperations::ConfigureDSRPrestage(MSR_VM& dsr, ExceptionAccumulator& errors,
                                                 QvProgress& progress, std::int32_t key,
                                                 std::int32_t sourceOffset, Enclosure* enclosure) {
    return meta_ops::ConfigureDSRPrestage(dsr, errors, progress, key, sourceOffset, enclosure);
}

// Takes no key, whereas the prestage is handled one key per call.
bool NetworkNodeOperations::ConfigureDSRFinalStage(MSR_VM& dsr, ExceptionAccumulator& errors,
                                                   QvProgress& progress, Enclosure* enclosure) {
    return meta_ops::ConfigureDSRFinalStage(dsr, errors, progress, enclosure);
}

// The enclosure pointer isn't tested here, as in the other DSR steps that take one.
bool NetworkNodeOperations::ConfigureDSRPartitions(MSR_VM& dsr, ExceptionAccumulator& errors,
                                                   QvProgress& progress, Enclosure* enclosure) {
    return meta_ops::ConfigureDSRPartitions(dsr, errors, progress, enclosure);
}

// Takes a key but no offset. The key isn't looked up here, so an unknown one has to be dealt with
// in meta_ops.
bool NetworkNodeOperations::ConfigureDSRConstituentDetails(MSR_VM& dsr,
                                                           ExceptionAccumulator& errors,
                                                           QvProgress& progress, std::int32_t key,
                                                           Enclosure* enclosure) {
    return meta_ops::ConfigureDSRConstituentDetails(dsr, errors, progress, key, enclosure);
}

// Discovery has no enclosure pointer, so a caller can't narrow it to one enclosure as the
// configuring steps allow.
bool NetworkNodeOperations::DiscoverDSR(MSR_VM& dsr, ExceptionAccumulator& errors,
                                        QvProgress& progress) {
    return meta_ops::DiscoverDSR(dsr, errors, progress);
}

// Nothing is chained here: whether this also covers the namespace, the cages and the partitions is
// decided in meta_ops::ConfigureAPR.
bool NetworkNodeOperations::ConfigureAPRVirtualMatrix(Looping_VM& apr,
                                                      ExceptionAccumulator& errors,
                                                      QvProgress& progress, Enclosure* enclosure) {
    return meta_ops::ConfigureAPR(apr, errors, progress, enclosure);
}

// Can be called by itself, with the same optional enclosure as the full configuration.
bool NetworkNodeOperations::ConfigureAPRNamespace(Looping_VM& apr, ExceptionAccumulator& errors,
                                                  QvProgress& progress, Enclosure* enclosure) {
    return meta_ops::ConfigureAPRNamespace(apr, errors, progress, enclosure);
}

// The second number is a destination offset, whereas ConfigureDSRPrestage has a source offset in
// the same place. The types match, so code copied from one to the other compiles with the wrong
// meaning.
bool NetworkNodeOperations::ConfigureAPRCage(Looping_VM& apr, ExceptionAccumulator& errors,
                                             QvProgress& progress, std::int32_t key,
                                             std::int32_t destinationOffset,
                                             Enclosure* enclosure) {
    return meta_ops::ConfigureAPRCage(apr, errors, progress, key, destinationOffset, enclosure);
}

// Has the same kind of parameters as ConfigureDSRPartitions but reaches a different function, so a
// change to one doesn't carry over to the other.
bool NetworkNodeOperations::ConfigureAPRSystemPartitions(Looping_VM& apr,
                                                         ExceptionAccumulator& errors,
                                                         QvProgress& progress,
                                                         Enclosure* enclosure) {
    return meta_ops::ConfigureAPRSystemPartitions(apr, errors, progress, enclosure);
}

// Handles one key per call; going through the keys is left to the caller.
bool NetworkNodeOperations::ConfigureAPRConstituentDetails(Looping_VM& apr,
                                                           ExceptionAccumulator& errors,
                                                           QvProgress& progress, std::int32_t key,
                                                           Enclosure* enclosure) {
    return meta_ops::ConfigureAPRConstituentDetails(apr, errors, progress, key, enclosure);
}

// Like DiscoverDSR, this has no output argument besides the node itself, which is passed as
// non-const.
bool NetworkNodeOperations::DiscoverAPR(Looping_VM& apr, ExceptionAccumulator& errors,
                                        QvProgress& progress) {
    return meta_ops::DiscoverAPR(apr, errors, progress);
}

// Ownership of the new object moves out with the unique_ptr. If the caller drops the returned
// pointer, the operations it holds are destroyed, so keep it if they are to be put back later.
std::unique_ptr<NodeDeviceOperations> InstallNetworkNodeOperations() {
    return InstallNodeDeviceOperations(std::make_unique<NetworkNodeOperations>());
}

}  // namespace qv
