#pragma once
#include <memory>

#include "modelaccess/AbstractZoModel.h"

namespace qv {

class ZoModel;

// The device side of a whole model: filling a model from the live system and
// rebooting the devices a model describes. The discovery walk and the request
// layers live above model access, so ZoModel forwards these operations to the
// implementation that start-up installs (the device layer's); tests install
// their own.
class ModelDeviceOperations {
public:
    virtual ~ModelDeviceOperations() = default;

    // Devices, then the virtual matrices and meta VMs held in the enclosures;
    // true when some device answered the broadcast query.
    virtual bool Discover(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors) = 0;
    // Devices only; same answer.
    virtual bool DiscoverNetwork(ZoModel& model, QvProgress& progress,
                                 ExceptionAccumulator& errors) = 0;
    // Binds the bindable devices of the list to the enclosures of the list
    // that reported them as bound.
    virtual void BindDiscoveredDevices(ZoModel& model, const NodeList& nodes) = 0;
    // Reboots the listed nodes' devices (the model's enclosures, controllers
    // and bindable devices when nodes is null); true when every device came
    // back.
    virtual bool Reboot(ZoModel& model, ExceptionAccumulator& errors, QvProgress& progress,
                        const NodeList* nodes) = 0;
};

// The operations in force. Raises QvCodingError when none are installed.
ModelDeviceOperations& GetModelDeviceOperations();
// Whether start-up installed operations (without them no device link exists).
bool HasModelDeviceOperations();
// Installs operations (null uninstalls) and hands back the previous ones.
std::unique_ptr<ModelDeviceOperations> InstallModelDeviceOperations(
    std::unique_ptr<ModelDeviceOperations> operations);

}  // namespace qv
