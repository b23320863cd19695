#pragma once
// The device layer's side of a whole model (discovery walk, reboot), which
// start-up installs as the model's device operations.

#include <memory>

#include "devices/discovery/DiscoveryTiming.h"
#include "modelaccess/ModelDeviceOperations.h"

namespace qv {

class DeviceModelOperations : public ModelDeviceOperations {
public:
    // The discovery walk's own waits (tests pass short ones).
    explicit DeviceModelOperations(const DiscoveryTiming& discoveryTiming = {})
        : discoveryTiming_(discoveryTiming) {}

    bool Discover(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors) override;
    bool DiscoverNetwork(ZoModel& model, QvProgress& progress,
                         ExceptionAccumulator& errors) override;
    void BindDiscoveredDevices(ZoModel& model, const NodeList& nodes) override;
    bool Reboot(ZoModel& model, ExceptionAccumulator& errors, QvProgress& progress,
                const NodeList* nodes) override;

private:
    DiscoveryTiming discoveryTiming_;
};

// Installs DeviceModelOperations; hands back the previous operations.
std::unique_ptr<ModelDeviceOperations> InstallDeviceModelOperations();

}  // namespace qv
