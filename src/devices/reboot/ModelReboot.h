#pragma once
// Rebooting the devices a model describes.

#include "modelaccess/AbstractZoModel.h"

namespace qv {

class ZoModel;

// Reboots the listed nodes' devices (the model's enclosures, controllers and
// bindable devices when nodes is null); true when every device came back.
bool RebootModelDevices(ZoModel& model, ExceptionAccumulator& errors, QvProgress& progress,
                        const NodeList* nodes);

}  // namespace qv
