#pragma once
// The device operations a configure run is made of, one call per step. The
// configure decorator reaches the devices only through these, so the walk it
// makes (which step, on which node, in which order) can be recorded.

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class AbstractController;
class BindableNode;
class ConfigNode;
class Enclosure;
class ExceptionAccumulator;
class MetaVM;
class QvNetConfigurator;
class QvProgress;
class VirtualMatrix;
class ZoModel;
struct ConfigurationStamp;

class ConfigureSteps {
public:
    virtual ~ConfigureSteps() = default;

    // --- Nodes -----------------------------------------------------------------
    // The node's own download (ConfigNode::Configure).
    virtual void Configure(ConfigNode& node, ExceptionAccumulator& errors,
                           QvProgress& progress) = 0;
    virtual void ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors) = 0;
    virtual void ConfigureTopology(Enclosure& enclosure, ExceptionAccumulator& errors,
                                   QvProgress& progress) = 0;
    // Every serial port.
    virtual void ConfigureSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                                      QvProgress& progress) = 0;
    virtual void ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors,
                            QvProgress& progress) = 0;
    virtual void ClearLocalPresets(Enclosure& enclosure, ExceptionAccumulator& errors) = 0;
    virtual void ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors) = 0;
    virtual void ConfigureDeviceName(Enclosure& enclosure, ExceptionAccumulator& errors,
                                     QvProgress& progress) = 0;
    // A VM's part in one enclosure: its definition, its labels, its local
    // presets. Nothing for an enclosure the VM does not reference.
    virtual void ConfigureParticipant(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                      QvProgress& progress, Enclosure& enclosure) = 0;
    virtual void ConfigureLabels(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                 QvProgress& progress, Enclosure& enclosure) = 0;
    virtual void ConfigureLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                       QvProgress& progress, Enclosure& enclosure) = 0;
    // A meta VM's part in one enclosure: its tables, its namespace.
    virtual void ConfigureParticipant(MetaVM& vm, ExceptionAccumulator& errors,
                                      QvProgress& progress, Enclosure& enclosure) = 0;
    virtual void ConfigureNamespace(MetaVM& vm, ExceptionAccumulator& errors, QvProgress& progress,
                                    Enclosure& enclosure) = 0;
    virtual void ConfigureBindings(BindableNode& device, ExceptionAccumulator& errors,
                                   QvProgress& progress) = 0;
    virtual void ConfigureName(BindableNode& device, ExceptionAccumulator& errors,
                               QvProgress& progress) = 0;
    virtual void ConfigurePassword(AbstractController& controller, ExceptionAccumulator& errors,
                                   QvProgress& progress) = 0;
    // Every device of the model (ZoModel::Reboot without a node list).
    virtual void RebootModel(ZoModel& model, ExceptionAccumulator& errors,
                             QvProgress& progress) = 0;

    // --- Single requests of the run's link scope ------------------------------
    virtual void SetApplicationDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                       const ConfigurationStamp& stamp) = 0;
    virtual void SetFragmentationReporting(ExceptionAccumulator& errors, std::uint32_t address,
                                           bool enabled) = 0;
    virtual void SetDDConfigString(ExceptionAccumulator& errors, std::uint32_t address,
                                   const std::string& text) = 0;
    // The PC's local time now.
    virtual void SetCurrentTime(ExceptionAccumulator& errors, std::uint32_t address) = 0;
    virtual void Reboot(ExceptionAccumulator& errors, std::uint32_t address) = 0;
};

// The steps over the nodes' own device operations and a configurator of the
// run: opening it opens the link scope, which raises the link layer's QvError
// when the link cannot be used; the link stays open while the steps live.
std::unique_ptr<ConfigureSteps> OpenNetworkConfigureSteps();

}  // namespace qv
