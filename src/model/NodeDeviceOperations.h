#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/DeviceBindings.h"

namespace qv {

class AbstractAccessory;
class AbstractController;
class BindableNode;
class EightWMB;
class Enclosure;
class ExceptionAccumulator;
class Looping_VM;
class MSR_VM;
class PushbuttonController;
class QvProgress;
class RemapButton;
class SimpleController;
class StatusDisplayUnit;
class Torvane;
class VirtualMatrix;

// The layout of an enclosure's first physical matrix as its device namespace
// keeps it (entries 0, 1 and 2 of the topology table).
struct NamespaceTopology {
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    std::int32_t replicationLevel = 0;
};

// The device side of the model's nodes: what a node does on the device
// network (configure, discover, compare with the live device, topology and
// namespace downloads). The request layers live above the model, so the nodes
// forward their device operations to the implementation that start-up
// installs (the device layer's); tests install recording forms.
//
// Every operation has a default here that does what a node does without a
// device layer, so a model works offline and in the model's own tests. Each
// node family adds the operations it forwards, with its default, next to the
// others of its family.
//
// Device operations take the caller's accumulator first and progress second,
// go on after a failed request and answer whether every counted step
// succeeded. An enclosure argument of null means every participant.
class NodeDeviceOperations {
public:
    virtual ~NodeDeviceOperations() = default;

    // Enclosures
    //
    // The requests of an enclosure go to its QvNet ID; every failure is left
    // in errors and the operation goes on with its next request. The answer is
    // true when every request succeeded. Offline nothing is sent, nothing of
    // the enclosure changes and the answer is true; the reads (which answer a
    // value) answer nothing, as a device that does not answer.

    // Writes the enclosure's name into the device.
    virtual bool ConfigureDeviceName(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                     QvProgress& /*progress*/) {
        return true;
    }
    // The settings of the serial port with the number, or of every port (0).
    virtual bool ConfigureSerialPorts(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                      QvProgress& /*progress*/, std::int32_t /*portNumber*/) {
        return true;
    }
    // Clears the device's namespace, then writes name, description and
    // binding relationships again.
    virtual bool ClearNames(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                            QvProgress& /*progress*/) {
        return true;
    }
    virtual bool ClearNamespace(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/) {
        return true;
    }
    virtual bool ClearVMTables(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/) {
        return true;
    }
    // Reads the settings of the serial port with the number, or of every port
    // (0), into the enclosure's ports.
    virtual bool DiscoverSerialPorts(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                     QvProgress& /*progress*/, std::int32_t /*portNumber*/) {
        return true;
    }
    // Reads the IO board of every slot and installs it.
    virtual bool DiscoverBoards(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                QvProgress& /*progress*/) {
        return true;
    }
    // The IO board read of the 8W-MB, whose device reports board ids without
    // their direction bits (EightWMB::DeviceBoardId adds them).
    virtual bool DiscoverEightWMBBoards(EightWMB& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/) {
        return true;
    }
    // Read the boards of the centre (CPU) slots and install them through the
    // enclosure's InsertCenterBoard / RemoveCenterBoard (CPU) hooks.
    virtual bool DiscoverCenterBoards(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                      QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverCPUBoards(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                   QvProgress& /*progress*/) {
        return true;
    }
    // Reads the description, then the binding relationships.
    virtual bool DiscoverBindings(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                  QvProgress& /*progress*/) {
        return true;
    }
    // The device's ASPI conversion factor; nothing when it cannot be read.
    virtual std::optional<std::int32_t> GetASPIConversionFactor(Enclosure& /*enclosure*/,
                                                                ExceptionAccumulator& /*errors*/) {
        return std::nullopt;
    }
    // Sets the frame's matrix dimensions.
    virtual bool SetMatrixDimensions(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                     std::int32_t /*inputs*/, std::int32_t /*outputs*/) {
        return true;
    }
    // The first matrix's layout that a configuration left in the namespace;
    // nothing when it cannot be read.
    virtual std::optional<NamespaceTopology> GetTopologyInNamespace(
        Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/) {
        return std::nullopt;
    }
    virtual bool SetTopologyInNamespace(Enclosure& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                        const NamespaceTopology& /*topology*/) {
        return true;
    }
    // The replication level the device runs; nothing when it cannot be read.
    virtual std::optional<std::int32_t> GetReplicationLevel(Enclosure& /*enclosure*/,
                                                            ExceptionAccumulator& /*errors*/) {
        return std::nullopt;
    }
    // Computes the front and back link tables of the Torvane's internal
    // network from its matrices and downloads them.
    virtual bool ConfigureInternalTopology(Torvane& /*enclosure*/, ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/) {
        return true;
    }

    // Meta VMs
    // Dual-stage meta VM (MSR_VM). The virtual-matrix download (the whole
    // configuration of the node is this with no enclosure) and its steps:
    // one prestage (key, first meta source of the stage), the final stage,
    // the partition records and the constituent details of one key.
    virtual bool ConfigureDSRVirtualMatrix(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureDSRNamespace(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                                       QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureDSRPrestage(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                                      QvProgress& /*progress*/, std::int32_t /*key*/,
                                      std::int32_t /*sourceOffset*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureDSRFinalStage(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureDSRPartitions(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureDSRConstituentDetails(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                                                QvProgress& /*progress*/, std::int32_t /*key*/,
                                                Enclosure* /*enclosure*/) {
        return true;
    }
    // Reads the stages back from the devices and adds them as constituents.
    virtual bool DiscoverDSR(MSR_VM& /*dsr*/, ExceptionAccumulator& /*errors*/,
                             QvProgress& /*progress*/) {
        return true;
    }
    // Looping meta VM (Looping_VM), likewise: one cage (key, first meta
    // destination of the cage), the system partitions and the constituent
    // details of one key.
    virtual bool ConfigureAPRVirtualMatrix(Looping_VM& /*apr*/, ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureAPRNamespace(Looping_VM& /*apr*/, ExceptionAccumulator& /*errors*/,
                                       QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureAPRCage(Looping_VM& /*apr*/, ExceptionAccumulator& /*errors*/,
                                  QvProgress& /*progress*/, std::int32_t /*key*/,
                                  std::int32_t /*destinationOffset*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureAPRSystemPartitions(Looping_VM& /*apr*/, ExceptionAccumulator& /*errors*/,
                                              QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureAPRConstituentDetails(Looping_VM& /*apr*/,
                                                ExceptionAccumulator& /*errors*/,
                                                QvProgress& /*progress*/, std::int32_t /*key*/,
                                                Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool DiscoverAPR(Looping_VM& /*apr*/, ExceptionAccumulator& /*errors*/,
                             QvProgress& /*progress*/) {
        return true;
    }

    // Controllers and keys
    // A key panel: the whole configuration (single-bus mode, keys, name,
    // cache clear) and discovery (single-bus mode, keys), and their parts.
    virtual bool ConfigurePushbuttonController(PushbuttonController& /*panel*/,
                                               ExceptionAccumulator& /*errors*/,
                                               QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverPushbuttonController(PushbuttonController& /*panel*/,
                                              ExceptionAccumulator& /*errors*/,
                                              QvProgress& /*progress*/) {
        return true;
    }
    virtual bool ConfigureSingleBusMode(PushbuttonController& /*panel*/,
                                        ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverSingleBusMode(PushbuttonController& /*panel*/,
                                       ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
        return true;
    }
    virtual bool ConfigureAllButtons(PushbuttonController& /*panel*/,
                                     ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverAllButtons(PushbuttonController& /*panel*/,
                                    ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
        return true;
    }
    // A simple controller: name, and the cache clear of the panels that need one.
    virtual bool ConfigureSimpleController(SimpleController& /*controller*/,
                                           ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/) {
        return true;
    }
    // Downloads a controller's password (key panels, the Torvane RTV controller).
    virtual bool ConfigureControllerPassword(AbstractController& /*controller*/,
                                             ExceptionAccumulator& /*errors*/,
                                             QvProgress& /*progress*/) {
        return true;
    }
    // One key of the panel at the QvNet ID.
    virtual bool ConfigureKey(RemapButton& /*key*/, ExceptionAccumulator& /*errors*/,
                              std::uint32_t /*qvNetId*/) {
        return true;
    }
    virtual bool DiscoverKey(RemapButton& /*key*/, ExceptionAccumulator& /*errors*/,
                             std::uint32_t /*qvNetId*/) {
        return true;
    }

    // Accessories
    // Power supplies and status panels: name and bindings; discovery reads
    // the bound hardware.
    virtual bool ConfigureAccessory(AbstractAccessory& /*accessory*/,
                                    ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverAccessory(AbstractAccessory& /*accessory*/,
                                   ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
        return true;
    }
    // A status display unit: name, monitor destination and display string;
    // discovery reads the monitor destination.
    virtual bool ConfigureStatusDisplayUnit(StatusDisplayUnit& /*sdu*/,
                                            ExceptionAccumulator& /*errors*/,
                                            QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverStatusDisplayUnit(StatusDisplayUnit& /*sdu*/,
                                           ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/) {
        return true;
    }

    // Bindable devices: the operations every bindable device shares
    // (BindableNode's device operations). Offline nothing is sent and nothing
    // changes; the writes and the bound-hardware discovery answer true, the
    // reads that hand back an entry answer false (nothing read), as a device
    // that does not answer.
    virtual bool ConfigureName(BindableNode& /*node*/, ExceptionAccumulator& /*errors*/,
                               QvProgress& /*progress*/) {
        return true;
    }
    virtual bool ConfigureBindings(BindableNode& /*node*/, ExceptionAccumulator& /*errors*/,
                                   QvProgress& /*progress*/) {
        return true;
    }
    virtual bool ConfigureMonitorDestination(BindableNode& /*node*/,
                                             ExceptionAccumulator& /*errors*/,
                                             QvProgress& /*progress*/,
                                             const MonitorDestination& /*destination*/) {
        return true;
    }
    virtual bool ConfigureVMBinding(BindableNode& /*node*/, ExceptionAccumulator& /*errors*/,
                                    QvProgress& /*progress*/, const VMBinding& /*binding*/) {
        return true;
    }
    virtual bool DiscoverMonitorDestination(BindableNode& /*node*/,
                                            ExceptionAccumulator& /*errors*/,
                                            QvProgress& /*progress*/,
                                            MonitorDestination& /*read*/) {
        return false;
    }
    virtual bool DiscoverVMBinding(BindableNode& /*node*/, ExceptionAccumulator& /*errors*/,
                                   QvProgress& /*progress*/, VMBinding& /*read*/) {
        return false;
    }
    virtual bool DiscoverBoundHardware(BindableNode& /*node*/, ExceptionAccumulator& /*errors*/,
                                       QvProgress& /*progress*/, std::int32_t /*bindingIndex*/) {
        return true;
    }

    // Virtual matrices
    // The VM's tables in the participating enclosures (VirtualMatrix's device
    // operations say what each does). Offline nothing is sent and the VM stays
    // as it is: the downloads and the VM-wide reads answer true, the reads of
    // one enclosure's definition answer false (nothing read).
    virtual bool ConfigureVirtualMatrix(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/) {
        return true;
    }
    virtual bool ConfigureVMOnEnclosure(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/, Enclosure& /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureVMChannels(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                     QvProgress& /*progress*/, Enclosure& /*enclosure*/,
                                     std::int32_t /*which*/) {
        return true;
    }
    virtual bool ConfigureVMLocalPresets(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                         QvProgress& /*progress*/, Enclosure& /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureVMNamespace(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                      QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureVMSignalNamespace(VirtualMatrix& /*vm*/,
                                            ExceptionAccumulator& /*errors*/,
                                            QvProgress& /*progress*/, Enclosure* /*enclosure*/) {
        return true;
    }
    virtual bool ConfigureVMMetaChannels(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                         QvProgress& /*progress*/, Enclosure& /*enclosure*/,
                                         std::uint16_t /*tableVM*/, std::uint16_t /*offset*/,
                                         std::uint16_t /*total*/, std::int32_t /*which*/) {
        return true;
    }
    virtual bool ConfigureVMFinalStageSources(VirtualMatrix& /*vm*/,
                                              ExceptionAccumulator& /*errors*/,
                                              QvProgress& /*progress*/, Enclosure& /*enclosure*/,
                                              std::uint16_t /*tableVM*/,
                                              std::uint16_t /*skipBound*/, std::uint16_t /*base*/,
                                              std::uint16_t /*count*/, bool /*blank*/) {
        return true;
    }
    virtual bool DiscoverVMDefinition(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                      QvProgress& /*progress*/) {
        return true;
    }
    virtual bool RequestVMDefinition(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                     QvProgress& /*progress*/, VirtualMatrix& /*scratch*/,
                                     Enclosure& /*enclosure*/, std::string& /*name*/,
                                     std::uint8_t& /*priority*/) {
        return false;
    }
    virtual bool DiscoverVMMetaSlice(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                     QvProgress& /*progress*/, VirtualMatrix& /*scratch*/,
                                     Enclosure& /*enclosure*/, std::uint16_t /*sourceCount*/,
                                     std::uint16_t /*sourceOffset*/,
                                     std::uint16_t /*destinationCount*/,
                                     std::uint16_t /*destinationOffset*/) {
        return false;
    }
    virtual bool DiscoverVMFinalStageSlice(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/, VirtualMatrix& /*scratch*/,
                                           Enclosure& /*enclosure*/, std::uint16_t /*sourceCount*/,
                                           std::uint16_t /*firstSkipped*/,
                                           std::uint16_t /*lastSkipped*/,
                                           std::uint16_t /*destinationCount*/) {
        return false;
    }
    virtual bool DiscoverVMLocalPresets(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverVMChannelNames(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                        QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverVMSignals(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                   QvProgress& /*progress*/) {
        return true;
    }
    virtual bool DiscoverVMMatrixFlags(VirtualMatrix& /*vm*/, ExceptionAccumulator& /*errors*/,
                                       QvProgress& /*progress*/) {
        return true;
    }
};

// The operations in force: the installed ones, else the offline defaults.
NodeDeviceOperations& GetNodeDeviceOperations();
// Installs operations (null goes back to the offline defaults) and hands back
// the previous ones.
std::unique_ptr<NodeDeviceOperations> InstallNodeDeviceOperations(
    std::unique_ptr<NodeDeviceOperations> operations);

}  // namespace qv
