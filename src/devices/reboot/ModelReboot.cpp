#include "devices/reboot/ModelReboot.h"

namespace qv {

// Rebooting is not built yet: nothing is rebooted.
bool RebootModelDevices(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList*) {
    return false;
}

}  // namespace qv
