#pragma once
// Discovering a whole model from the live network.

#include "devices/discovery/DiscoveryTiming.h"
#include "modelaccess/AbstractZoModel.h"

namespace qv {

class ZoModel;

// Devices, then the virtual matrices and meta VMs held in the enclosures;
// true when some device answered the broadcast query. A model that is not
// empty is left as it is (false). When the link lost answers to the broadcast
// and they could not be collected again, the model is left as it is and the
// answer is false, with the walk's error in the accumulator. When reads of
// the devices got no usable answer (FailedRead), the model holds what was
// read but the answer is false, with an IncompleteDiscoveryError after the
// reads' own errors: an incomplete model is no discovery.
bool DiscoverModel(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors,
                   const DiscoveryTiming& timing = {});
// Devices only; same answer.
bool DiscoverModelNetwork(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors,
                          const DiscoveryTiming& timing = {});
// Binds the bindable devices of the list to the enclosures of the list that
// reported them as bound (by their QvNet IDs in decimal).
void BindModelDiscoveredDevices(ZoModel& model, const NodeList& nodes);

}  // namespace qv
