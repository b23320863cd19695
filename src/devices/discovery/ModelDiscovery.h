#pragma once
// Discovering a whole model from the live network.

#include "modelaccess/AbstractZoModel.h"

namespace qv {

class ZoModel;

// Devices, then the virtual matrices and meta VMs held in the enclosures;
// true when some device answered the broadcast query.
bool DiscoverModel(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors);
// Devices only; same answer.
bool DiscoverModelNetwork(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors);
// Binds the bindable devices of the list to the enclosures of the list that
// reported them as bound.
void BindModelDiscoveredDevices(ZoModel& model, const NodeList& nodes);

}  // namespace qv
