#pragma once
// The device layer's side of a whole model (discovery walk, reboot), which
// start-up installs as the model's device operations.

#include <memory>

#include "devices/discovery/DiscoveryTiming.h"
#include "devices/reboot/ModelReboot.h"
#include "modelaccess/ModelDeviceOperations.h"

namespace qv {

class DeviceModelOperations : public ModelDeviceOperations {
public:
    // The discovery walk's own waits and the reboot's pings (tests pass
    // short ones).
    explicit DeviceModelOperations(const DiscoveryTiming& discoveryTiming = {},
                                   const RebootTiming& rebootTiming = {})
        : discoveryTiming_(discoveryTiming), rebootTiming_(rebootTiming) {}

    bool Discover(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors) override;
    bool DiscoverNetwork(ZoModel& model, QvProgress& progress,
                         ExceptionAccumulator& errors) override;
    void BindDiscoveredDevices(ZoModel& model, const NodeList& nodes) override;
    bool Reboot(ZoModel& model, ExceptionAccumulator& errors, QvProgress& progress,
                const NodeList* nodes) override;

private:
    DiscoveryTiming discoveryTiming_;
    RebootTiming rebootTiming_;
};

// Installs DeviceModelOperations; hands back the previous operations.
std::unique_ptr<ModelDeviceOperations> InstallDeviceModelOperations();

}  // namespace qv
