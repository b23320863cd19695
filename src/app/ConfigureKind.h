#pragma once
#include <cstdint>

namespace qv {

// What a configuration run sends to the devices.
enum class ConfigureKind : std::int32_t {
    Full = 0,
    Communication = 1,  // serial ports
    Hardware = 2,
    VirtualMatrix = 3,
    Namespace = 4,
    Password = 5,
    Binding = 6,
    LocalPreset = 7,
    Name = 8,
    Time = 9,
    Reboot = 10,
};

}  // namespace qv
