#include "devices/discovery/ModelDiscovery.h"

namespace qv {

// The discovery walk is not built yet: nothing is discovered.
bool DiscoverModel(ZoModel&, QvProgress&, ExceptionAccumulator&) { return false; }

bool DiscoverModelNetwork(ZoModel&, QvProgress&, ExceptionAccumulator&) { return false; }

void BindModelDiscoveredDevices(ZoModel&, const NodeList&) {}

}  // namespace qv
