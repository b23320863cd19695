/*
 * Passes whole-model calls to the discovery and reboot code, adding the timings the object was
 * built with; the model and results go through unchanged.
 */
#include "devices/DeviceModelOperations.h"

#include "devices/discovery/ModelDiscovery.h"
#include "modelaccess/ZoModel.h"

namespace qv {

bool DeviceModelOperations::Discover(ZoModel& model, QvProgress& progress,
                                     ExceptionAccumulator& errors) {
    return DiscoverModel(model, progress, errors, discoveryTiming_);
}

bool DeviceModelOperations::DiscoverNetwork(ZoModel& model, QvProgress& progress,
                                            ExceptionAccumulator& errors) {
    return DiscoverModelNetwork(model, progress, errors, discoveryTiming_);
}

void DeviceModelOperations::BindDiscoveredDevices(ZoModel& model, const NodeList& nodes) {
    BindModelDiscoveredDevices(model, nodes);
}

// Builds a new ModelReboot for each call, so no reboot state is kept here. The nodes pointer is
// passed on as it came, null included.
bool DeviceModelOperations::Reboot(ZoModel& model, ExceptionAccumulator& errors,
                                   QvProgress& progress, const NodeList* nodes) {
    return ModelReboot(rebootTiming_).Reboot(model, errors, progress, nodes);
}

std::unique_ptr<ModelDeviceOperations> InstallDeviceModelOperations() {
    return InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>());
}

}  // namespace qv
