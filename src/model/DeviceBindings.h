#pragma once
// What a bindable device's monitor-destination and VM-binding entries hold,
// as the device operations write and read them.

#include <cstdint>

namespace qv {

// Where a device shows a VM destination: the VM (0xFFFF: none), the output
// (from 1; 0: none) and the binding index of the entry.
struct MonitorDestination {
    std::int32_t vm = 0xFFFF;
    std::int32_t output = 0;
    std::int32_t bindingIndex = 0;
};

// The VM a device is bound to, and the binding index of the entry.
struct VMBinding {
    std::int32_t vm = 0;
    std::int32_t bindingIndex = 0;
};

}  // namespace qv
