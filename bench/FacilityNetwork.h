#pragma once
// The devices of the generated systems (GeneratedConfig.h) as a simulated
// network: per system a Torvane of 32 IO slots and a CPU, a Torvane 128, two
// Halvex 12x8 frames and two LM-32 key panels, at the addresses the
// generated file gives them, with the boards it declares. As a scenario
// text (the simulator's file format), so that the program run as a user runs
// it and the benchmarks in process serve the same network.

#include <fmt/format.h>

#include <cstdint>
#include <string>

namespace qv::bench {

// One enclosure and one accessory line per device; enclosures, then panels.
inline std::string FacilityScenario(int systems) {
    // A rebooted device answers again at once: the run measures the work,
    // not the waits.
    std::string out = "reboot-silence 0\nudp 0\n";
    for (int system = 0; system < systems; ++system) {
        const std::uint32_t base = 0x10000u + static_cast<std::uint32_t>(system) * 16u;
        out += fmt::format("device torvane-256 0x{:06x} name \"FACTORY\"\nboard io 0", base);
        for (int slot = 1; slot <= 32; ++slot) {
            const bool input = slot <= 16;
            const bool video = (slot - 1) % 16 < 8;
            out += fmt::format(" 0x{:04x}", input ? (video ? 0x101 : 0x109) : (video ? 0x102 : 0x10a));
        }
        out += "\nboard cpu 0 0x0301 0 0 0 0\n";
        out += fmt::format("device torvane-128 0x{:06x} name \"FACTORY\"\nboard io 0", base + 1);
        for (int slot = 1; slot <= 16; ++slot) out += slot <= 8 ? " 0x0109" : " 0x010a";
        out += "\n";
        for (int h = 0; h < 2; ++h) {
            out += fmt::format(
                "device halvex-neuron-12x8 0x{:06x} name \"FACTORY\"\n"
                "board io 0 0x0904 0x0904 0x0904 0x0904 0x0904\n",
                base + 2 + static_cast<std::uint32_t>(h));
        }
    }
    for (int system = 0; system < systems; ++system) {
        for (int p = 0; p < 2; ++p) {
            out += fmt::format("device lm-32 0x{:06x} name \"FACTORY\"\n",
                               0x800000u + static_cast<std::uint32_t>(system * 2 + p));
        }
    }
    return out;
}

}  // namespace qv::bench
