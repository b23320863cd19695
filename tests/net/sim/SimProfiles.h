#pragma once
// The kinds of device the simulator plays: every enclosure model, controller
// and accessory, by the identity it answers (device category, model code,
// product type, and for enclosures inputs, outputs and variant) and by what it
// answers beyond the core requests. A scenario names them by `name`.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/sim/SimCoreDevice.h"

namespace qv::sim {

struct SimProfile {
    const char* name;
    std::uint8_t category;  // 1 enclosure, 2 controller, 3 status device, 4 power supply
    std::uint8_t model;     // the type letter
    std::uint32_t productType;
    // Enclosures: the three words after the record.
    std::uint16_t inputs = 0;
    std::uint16_t outputs = 0;
    std::uint16_t variant = 0;
    // A Neuron-based Halvex cannot list the virtual matrices it holds.
    bool listsVMs = true;
};

std::span<const SimProfile> Profiles();
// Null for an unknown name.
const SimProfile* FindProfile(std::string_view name);

// A node of the profile: its identity, its device data and what it refuses.
SimNode NodeOf(const SimProfile& profile, std::uint32_t address, const std::string& name);

}  // namespace qv::sim
