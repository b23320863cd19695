#pragma once
#include <cstdint>

namespace qv {

// Devices that monitor one destination of a virtual matrix (the single-bus
// controller, the key panels, the status display units).
class ZoMonitor {
public:
    virtual ~ZoMonitor() = default;
    // Sets the monitored destination (from 1) of the VM; false when refused.
    virtual bool SetMonitorDestination(std::int32_t destination, std::int32_t vm) = 0;
    virtual std::int32_t GetTargetVM() const = 0;
    virtual std::int32_t GetTargetDestination() const = 0;
};

}  // namespace qv
