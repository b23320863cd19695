#include "devices/configure/ConfigureSteps.h"

#include <unordered_map>
#include <unordered_set>

#include "devices/configure/ConfigurationStamp.h"
#include "devices/enclosures/EnclosureOperations.h"
#include "devices/reboot/ModelReboot.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/MetaVM.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

class NetworkConfigureSteps : public ConfigureSteps {
public:
    void Configure(ConfigNode& node, ExceptionAccumulator& errors, QvProgress& progress) override {
        node.Configure(errors, progress);
    }
    void ClearVMTables(Enclosure& enclosure, ExceptionAccumulator& errors) override {
        enclosure.ClearVMTables(errors);
    }
    void ConfigureTopology(Enclosure& enclosure, ExceptionAccumulator& errors,
                           QvProgress& progress) override {
        enclosure.ConfigureTopology(errors, progress);
    }
    void ConfigureSerialPorts(Enclosure& enclosure, ExceptionAccumulator& errors,
                              QvProgress& progress) override {
        enclosure.ConfigureSerialPorts(errors, progress, 0);
    }
    void ClearNames(Enclosure& enclosure, ExceptionAccumulator& errors,
                    QvProgress& progress) override {
        enclosure.ClearNames(errors, progress);
    }
    void ClearLocalPresets(Enclosure& enclosure, ExceptionAccumulator& errors) override {
        enclosure_ops::ClearLocalPresetDefinitions(enclosure, errors);
    }
    void ClearNamespace(Enclosure& enclosure, ExceptionAccumulator& errors) override {
        enclosure.ClearNamespace(errors);
    }
    void ConfigureDeviceName(Enclosure& enclosure, ExceptionAccumulator& errors,
                             QvProgress& progress) override {
        enclosure.ConfigureDeviceName(errors, progress);
    }
    // A VM's downloads into one enclosure: its tables where it holds
    // connectors there, its texts where the enclosure is its master (and the
    // signal texts of the enclosure's connectors).
    // The decorator offers every VM to every enclosure; a VM whose channels
    // hold no connector of the enclosure downloads nothing there, which is
    // told from the VM's enclosures, found once for the run, instead of a
    // walk of its channels for each enclosure.
    void ConfigureParticipant(VirtualMatrix& vm, ExceptionAccumulator& errors,
                              QvProgress& progress, Enclosure& enclosure) override {
        if (!References(vm, enclosure)) return;
        vm.ConfigureOnEnclosure(errors, progress, enclosure);
    }
    // Only the VM's master takes its texts, and only an enclosure that holds
    // its connectors the texts of its signals: any other sends nothing.
    void ConfigureLabels(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                         Enclosure& enclosure) override {
        if (enclosure.GetQvNetID() != vm.GetMasterQvNetID() && !References(vm, enclosure)) return;
        vm.ConfigureNamespace(errors, progress, &enclosure);
    }
    void ConfigureLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors,
                               QvProgress& progress, Enclosure& enclosure) override {
        vm.ConfigureLocalPresets(errors, progress, enclosure);
    }
    void ConfigureParticipant(MetaVM& vm, ExceptionAccumulator& errors, QvProgress& progress,
                              Enclosure& enclosure) override {
        vm.ConfigureVirtualMatrix(errors, progress, &enclosure);
    }
    void ConfigureNamespace(MetaVM& vm, ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure& enclosure) override {
        vm.ConfigureNamespace(errors, progress, &enclosure);
    }
    void ConfigureBindings(BindableNode& device, ExceptionAccumulator& errors,
                           QvProgress& progress) override {
        device.ConfigureBindings(errors, progress);
    }
    void ConfigureName(BindableNode& device, ExceptionAccumulator& errors,
                       QvProgress& progress) override {
        device.ConfigureName(errors, progress);
    }
    void ConfigurePassword(AbstractController& controller, ExceptionAccumulator& errors,
                           QvProgress& progress) override {
        controller.ConfigurePassword(errors, progress);
    }
    // Through the model's installed device operations, so that the reboot
    // waits as they were set up to; the standard timing without them.
    void RebootModel(ZoModel& model, ExceptionAccumulator& errors, QvProgress& progress) override {
        if (HasModelDeviceOperations()) {
            model.Reboot(errors, progress, nullptr);
        } else {
            ModelReboot().Reboot(model, errors, progress, nullptr);
        }
    }

    void SetApplicationDetails(ExceptionAccumulator& errors, std::uint32_t address,
                               const ConfigurationStamp& stamp) override {
        configurator_.SetApplicationDetails(errors, address, stamp.configuredWith,
                                            stamp.databaseVersion, stamp.configuredOn,
                                            stamp.fileName);
    }
    void SetFragmentationReporting(ExceptionAccumulator& errors, std::uint32_t address,
                                   bool enabled) override {
        configurator_.SetFragmentationReporting(errors, address, enabled);
    }
    void SetDDConfigString(ExceptionAccumulator& errors, std::uint32_t address,
                           const std::string& text) override {
        configurator_.SetDynamicDiscoveryConfiguration(errors, address, text);
    }
    void SetCurrentTime(ExceptionAccumulator& errors, std::uint32_t address) override {
        configurator_.SetDateTime(errors, address, 0, 0, 0, 0, 0, 0, 0);
    }
    void Reboot(ExceptionAccumulator& errors, std::uint32_t address) override {
        configurator_.Reboot(errors, address);
    }

private:
    // The enclosures of the connectors the VM's channels hold.
    bool References(const VirtualMatrix& vm, const Enclosure& enclosure) {
        const auto [it, added] = referenced_.try_emplace(&vm);
        if (added) {
            for (const ChannelDirection direction :
                 {ChannelDirection::Source, ChannelDirection::Destination}) {
                for (const auto& channel : vm.GetChannels(direction)) {
                    for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                        if (connector == nullptr) continue;
                        if (const EnclosureRef* held = connector->GetEnclosureRef()) {
                            it->second.insert(held);
                        }
                    }
                }
            }
        }
        return it->second.count(static_cast<const EnclosureRef*>(&enclosure)) != 0;
    }

    QvNetConfigurator configurator_;
    // Made once in a run: the model does not change while it is configured.
    std::unordered_map<const VirtualMatrix*, std::unordered_set<const EnclosureRef*>> referenced_;
};

}  // namespace

std::unique_ptr<ConfigureSteps> OpenNetworkConfigureSteps() {
    return std::make_unique<NetworkConfigureSteps>();
}

}  // namespace qv
