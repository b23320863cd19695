#pragma once
#include <cstdint>
#include <memory>

namespace qv {

class AbstractAccessory;
class AbstractController;
class Enclosure;
class ExceptionAccumulator;
class Looping_VM;
class MSR_VM;
class PushbuttonController;
class QvProgress;
class RemapButton;
class SimpleController;
class StatusDisplayUnit;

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
};

// The operations in force: the installed ones, else the offline defaults.
NodeDeviceOperations& GetNodeDeviceOperations();
// Installs operations (null goes back to the offline defaults) and hands back
// the previous ones.
std::unique_ptr<NodeDeviceOperations> InstallNodeDeviceOperations(
    std::unique_ptr<NodeDeviceOperations> operations);

}  // namespace qv
