/*
 * Lets code that holds just a NodeDeviceOperations run work on devices without knowing the request
 * layers. A call names the node and an accumulator for errors, and in most cases a progress; the
 * override passes them to the family's free function. Results come back as a bool, as an optional,
 * or through non-const references and the node itself. The class adds no data members, so calls
 * share nothing through it and one instance serves all nodes.
 */
#pragma once
// The device layer's side of the model's nodes: the node device operations
// over the request layers, which start-up installs in place of the offline
// defaults (InstallNetworkNodeOperations). Each node family forwards to its
// own operations; families not yet served here keep the offline defaults.

#include <memory>

#include "model/NodeDeviceOperations.h"

namespace qv {

// Every method is marked override, so a signature that drifts from the base stops the build
// instead of quietly adding a function that calls through the base would miss. Serving a further
// operation takes an override here and a forwarder in the source file.
class NetworkNodeOperations : public NodeDeviceOperations {
public:
    // Enclosures (devices/enclosures/EnclosureOperations.h).
    bool ConfigureDeviceName(Enclosure& enclosure, ExceptionAccumulator& errors,
                             QvProgress& progress) override;
    // portNumber is signed, so a negative number can be passed and isn't turned away on the way
    // down.
    bool ConfigureSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                              QvProgress& progress, std::int32_t portNumber) override;
    // progress is a reference, so a caller with nothing to show still needs a QvProgress object to
    // pass.
    bool ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors,
                    QvProgress& progress) override;
    // Can be called where no progress is at hand; the bool and errors carry the outcome.
    bool ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors) override;
    bool ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors) override;
    // Has the same parameter list as ConfigureSerialPorts, so mixing up the two names would
    // compile.
    bool DiscoverSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                             QvProgress& progress, std::int32_t portNumber) override;
    bool DiscoverBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                        QvProgress& progress) override;
    // The one board method here with a narrower parameter type than Enclosure.
    bool DiscoverEightWMBBoards(EightWMB& enclosure, ExceptionAccumulator& errors,
                                QvProgress& progress) override;
    bool DiscoverCenterBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                              QvProgress& progress) override;
    bool DiscoverCPUBoards(Enclosure& enclosure, ExceptionAccumulator& errors,
                           QvProgress& progress) override;
    bool DiscoverBindings(Enclosure& enclosure, ExceptionAccumulator& errors,
                          QvProgress& progress) override;

    // Enclosure models (devices/enclosures/EnclosureModelOperations.h).
    std::optional<std::int32_t> GetASPIConversionFactor(Enclosure& enclosure,
                                                        ExceptionAccumulator& errors) override;
    // Both numbers go in one call, so a caller that changes one must also pass the present value
    // of the other.
    bool SetMatrixDimensions(Enclosure& enclosure, ExceptionAccumulator& errors,
                             std::int32_t inputs, std::int32_t outputs) override;
    // Check that a value is there before using it: dereferencing an empty optional is undefined
    // behaviour, while value() throws std::bad_optional_access.
    std::optional<NamespaceTopology> GetTopologyInNamespace(Enclosure& enclosure,
                                                            ExceptionAccumulator& errors) override;
    // To change part of a topology, take the one from GetTopologyInNamespace, alter that copy and
    // pass it back whole.
    bool SetTopologyInNamespace(Enclosure& enclosure, ExceptionAccumulator& errors,
                                const NamespaceTopology& topology) override;
    // A returned 0 still counts as a value: in a condition the optional tests true when it holds 0
    // and false when it is empty.
    std::optional<std::int32_t> GetReplicationLevel(Enclosure& enclosure,
                                                    ExceptionAccumulator& errors) override;
    // Grouped with the enclosure models, although it accepts just a Torvane.
    bool ConfigureInternalTopology(Torvane& enclosure, ExceptionAccumulator& errors,
                                   QvProgress& progress) override;

    // Bindable devices (devices/bindables/BindableOperations.h).
    bool ConfigureName(BindableNode& node, ExceptionAccumulator& errors,
                       QvProgress& progress) override;
    bool ConfigureBindings(BindableNode& node, ExceptionAccumulator& errors,
                           QvProgress& progress) override;
    // destination is input; DiscoverMonitorDestination uses the same type for output.
    bool ConfigureMonitorDestination(BindableNode& node, ExceptionAccumulator& errors,
                                     QvProgress& progress,
                                     const MonitorDestination& destination) override;
    // binding is read and never changed through this reference, so one VMBinding can be used for
    // several nodes.
    bool ConfigureVMBinding(BindableNode& node, ExceptionAccumulator& errors,
                            QvProgress& progress, const VMBinding& binding) override;
    // read must be a variable of the caller's, since a temporary doesn't bind to a non-const
    // reference.
    bool DiscoverMonitorDestination(BindableNode& node, ExceptionAccumulator& errors,
                                    QvProgress& progress, MonitorDestination& read) override;
    // Needs a VMBinding variable to fill in, for the same reason as above.
    bool DiscoverVMBinding(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress,
                           VMBinding& read) override;
    // Selects a binding by its index and not by a VMBinding, unlike ConfigureVMBinding.
    bool DiscoverBoundHardware(BindableNode& node, ExceptionAccumulator& errors,
                               QvProgress& progress, std::int32_t bindingIndex) override;
    bool ConfigureAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                            QvProgress& progress) override;
    bool DiscoverAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                           QvProgress& progress) override;
    // A StatusDisplayUnit has its own pair of methods, so the caller picks the method by type.
    bool ConfigureStatusDisplayUnit(StatusDisplayUnit& sdu, ExceptionAccumulator& errors,
                                    QvProgress& progress) override;
    bool DiscoverStatusDisplayUnit(StatusDisplayUnit& sdu, ExceptionAccumulator& errors,
                                   QvProgress& progress) override;
    bool ConfigureSimpleController(SimpleController& controller, ExceptionAccumulator& errors,
                                   QvProgress& progress) override;
    // Takes the abstract controller type, whereas ConfigureSimpleController takes a concrete one.
    bool ConfigureControllerPassword(AbstractController& controller, ExceptionAccumulator& errors,
                                     QvProgress& progress) override;

    // Key panels and keys (devices/bindables/KeyPanelOperations.h).
    bool ConfigurePushbuttonController(PushbuttonController& panel, ExceptionAccumulator& errors,
                                       QvProgress& progress) override;
    bool DiscoverPushbuttonController(PushbuttonController& panel, ExceptionAccumulator& errors,
                                      QvProgress& progress) override;
    // Can be called apart from the panel's other steps.
    bool ConfigureSingleBusMode(PushbuttonController& panel, ExceptionAccumulator& errors,
                                QvProgress& progress) override;
    bool DiscoverSingleBusMode(PushbuttonController& panel, ExceptionAccumulator& errors,
                               QvProgress& progress) override;
    // Prefer this to a loop over ConfigureKey when one progress should cover the whole panel.
    bool ConfigureAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                             QvProgress& progress) override;
    bool DiscoverAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                            QvProgress& progress) override;
    // qvNetId is unsigned, so a -1 meant as "none" arrives as 4294967295.
    bool ConfigureKey(RemapButton& key, ExceptionAccumulator& errors,
                      std::uint32_t qvNetId) override;
    // The id comes last, as in ConfigureKey, and has to be given for each key.
    bool DiscoverKey(RemapButton& key, ExceptionAccumulator& errors,
                     std::uint32_t qvNetId) override;

    // Virtual matrices (devices/vm/VMConfigureOperations.h,
    // devices/vm/VMDiscoverOperations.h).
    bool ConfigureVirtualMatrix(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                QvProgress& progress) override;
    // The enclosure is a required argument here, whereas ConfigureVirtualMatrix leaves the choice
    // to the operation.
    bool ConfigureVMOnEnclosure(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                QvProgress& progress, Enclosure& enclosure) override;
    // which has no default, so each caller has to choose a value.
    bool ConfigureVMChannels(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                             Enclosure& enclosure, std::int32_t which) override;
    bool ConfigureVMLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                 QvProgress& progress, Enclosure& enclosure) override;
    // enclosure may be nullptr as far as the type goes, but it has no default, so leaving it out
    // doesn't compile.
    bool ConfigureVMNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors,
                              QvProgress& progress, Enclosure* enclosure) override;
    // Takes the same optional enclosure as ConfigureVMNamespace.
    bool ConfigureVMSignalNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                    QvProgress& progress, Enclosure* enclosure) override;
    // The uint16_t values run from 0 to 65535. A wider number is cut down as it is passed: 65536
    // arrives as 0 and 65540 as 4, so check wide values before the call.
    bool ConfigureVMMetaChannels(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                 QvProgress& progress, Enclosure& enclosure, std::uint16_t tableVM,
                                 std::uint16_t offset, std::uint16_t total,
                                 std::int32_t which) override;
    // blank has no default and must be stated in each call. The four numbers before it have the
    // same 16-bit limit as above.
    bool ConfigureVMFinalStageSources(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                      QvProgress& progress, Enclosure& enclosure,
                                      std::uint16_t tableVM, std::uint16_t skipBound,
                                      std::uint16_t base, std::uint16_t count,
                                      bool blank) override;
    bool DiscoverVMDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors,
                              QvProgress& progress) override;
    // priority has to be a std::uint8_t variable; an int won't bind to this reference. Give name
    // and priority known starting values if they will be read whatever the bool says.
    bool RequestVMDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                             VirtualMatrix& scratch, Enclosure& enclosure, std::string& name,
                             std::uint8_t& priority) override;
    // vm and scratch have the same type, with vm first and scratch after progress. Swapping them
    // compiles, and the wrong matrix would then be used as scratch.
    bool DiscoverVMMetaSlice(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                             VirtualMatrix& scratch, Enclosure& enclosure,
                             std::uint16_t sourceCount, std::uint16_t sourceOffset,
                             std::uint16_t destinationCount,
                             std::uint16_t destinationOffset) override;
    // firstSkipped and lastSkipped are positions while the outer two numbers are counts, though
    // all four share a type.
    bool DiscoverVMFinalStageSlice(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                   QvProgress& progress, VirtualMatrix& scratch,
                                   Enclosure& enclosure, std::uint16_t sourceCount,
                                   std::uint16_t firstSkipped, std::uint16_t lastSkipped,
                                   std::uint16_t destinationCount) override;
    // Leaves the enclosure out, whereas the configuring method requires one.
    bool DiscoverVMLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                QvProgress& progress) override;
    bool DiscoverVMChannelNames(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                QvProgress& progress) override;
    bool DiscoverVMSignals(VirtualMatrix& vm, ExceptionAccumulator& errors,
                           QvProgress& progress) override;
    bool DiscoverVMMatrixFlags(VirtualMatrix& vm, ExceptionAccumulator& errors,
                               QvProgress& progress) override;

    // Meta VMs (devices/vm/MetaVMOperations.h).
    bool ConfigureDSRVirtualMatrix(MSR_VM& dsr, ExceptionAccumulator& errors,
                                   QvProgress& progress, Enclosure* enclosure) override;
    bool ConfigureDSRNamespace(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                               Enclosure* enclosure) override;
    // Called once per key, with the source offset belonging to that key.
    bool ConfigureDSRPrestage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                              std::int32_t key, std::int32_t sourceOffset,
                              Enclosure* enclosure) override;
    bool ConfigureDSRFinalStage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) override;
    bool ConfigureDSRPartitions(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) override;
    // The key follows progress directly, and the enclosure pointer stays last, as in the other DSR
    // steps.
    bool ConfigureDSRConstituentDetails(MSR_VM& dsr, ExceptionAccumulator& errors,
                                        QvProgress& progress, std::int32_t key,
                                        Enclosure* enclosure) override;
    bool DiscoverDSR(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress) override;
    bool ConfigureAPRVirtualMatrix(Looping_VM& apr, ExceptionAccumulator& errors,
                                   QvProgress& progress, Enclosure* enclosure) override;
    bool ConfigureAPRNamespace(Looping_VM& apr, ExceptionAccumulator& errors,
                               QvProgress& progress, Enclosure* enclosure) override;
    // Pairs the key with a destination offset; the DSR prestage pairs it with a source offset.
    bool ConfigureAPRCage(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                          std::int32_t key, std::int32_t destinationOffset,
                          Enclosure* enclosure) override;
    bool ConfigureAPRSystemPartitions(Looping_VM& apr, ExceptionAccumulator& errors,
                                      QvProgress& progress, Enclosure* enclosure) override;
    // Looping_VM and MSR_VM are separate parameter types, so this can't be confused with the DSR
    // method of the same shape.
    bool ConfigureAPRConstituentDetails(Looping_VM& apr, ExceptionAccumulator& errors,
                                        QvProgress& progress, std::int32_t key,
                                        Enclosure* enclosure) override;
    // Takes no key and no enclosure, so one call stands for the whole APR.
    bool DiscoverAPR(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress) override;
};

// Installs the network operations as the node device operations in force and
// hands back the ones installed before.
std::unique_ptr<NodeDeviceOperations> InstallNetworkNodeOperations();

}  // namespace qv
