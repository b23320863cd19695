/*
 * Turns the name of a device kind into a node the simulated network can play. FindProfile looks
 * the name up in a constant table, and NodeOf copies the row's identity into a new node and builds
 * the device data that goes with it. The table lasts as long as the program, so pointers and spans
 * into it stay valid.
 */
#include "net/sim/SimProfiles.h"

#include "net/sim/SimFields.h"

namespace qv::sim {
namespace {

// These values are sent as the node's category, and NodeOf also decides by them which device data
// a node gets.
constexpr std::uint8_t kEnclosure = 1;
constexpr std::uint8_t kController = 2;
constexpr std::uint8_t kStatusDevice = 3;
constexpr std::uint8_t kPowerSupply = 4;

// The model code of a status display unit, which adds two words to its record.
constexpr std::uint8_t kStatusDisplayUnitModel = 'J';

// Type letters, inputs and outputs as the devices report them.
constexpr SimProfile kProfiles[] = {
    // Enclosures.
    {"torvane-256", kEnclosure, '@', 1, 256, 256, 0},
    {"torvane-128", kEnclosure, '@', 1, 128, 128, 0},
    {"fourwtr", kEnclosure, 'B', 1, 16, 16, 0},
    {"quillet", kEnclosure, 'E', 1, 64, 64, 0},
    {"quillet-2", kEnclosure, 'E', 2, 64, 64, 0},
    {"halvex-neuron-8x4", kEnclosure, 'G', 1, 8, 4, 0, false},
    {"halvex-neuron-8x8", kEnclosure, 'G', 1, 8, 8, 0, false},
    {"halvex-neuron-12x8", kEnclosure, 'G', 0, 12, 8, 0, false},
    {"halvex-sd-8x4", kEnclosure, 'G', 2, 40, 20, 0},
    {"halvex-sd-8x8", kEnclosure, 'G', 2, 40, 40, 0},
    {"halvex-sd-12x8", kEnclosure, 'G', 2, 60, 40, 0},
    {"halvex-sd-12x4", kEnclosure, 'G', 2, 12, 4, 0},
    {"eightwmb", kEnclosure, 'I', 1, 128, 128, 0},
    {"saberin-2ru", kEnclosure, 'K', 1, 32, 32, 4},
    {"saberin-3ru", kEnclosure, 'K', 2, 48, 48, 6},
    {"sixteenw", kEnclosure, 'L', 1, 16, 16, 0},
    {"torvane-rtv-16", kEnclosure, 'O', 1, 16, 16, 16},
    {"torvane-rtv-32", kEnclosure, 'O', 2, 32, 32, 32},
    {"brevant-rtv-8", kEnclosure, 'O', 3, 8, 8, 8},
    {"brevant-rtv-64", kEnclosure, 'O', 6, 64, 64, 64},
    // Controllers.
    {"front-panel", kController, 'A', 1},
    {"lm-10", kController, 'A', 2},
    {"lm-20", kController, 'A', 3},
    {"lm-20a", kController, 'A', 4},
    {"rtv-controller", kController, 'H', 13},
    {"jw-8x4", kController, 'H', 1},
    {"jw-12x8", kController, 'H', 2},
    {"lm-32", kController, 'H', 3},
    {"jw-8x8", kController, 'H', 4},
    {"lm-15-40", kController, 'H', 6},
    {"lm-15-32", kController, 'H', 7},
    {"lm-15-16", kController, 'H', 8},
    {"qrd-3", kController, 'F', 1},
    {"qrd-12", kController, 'F', 2},
    // Accessories.
    {"status-panel", kStatusDevice, 'C', 1},
    {"sdu", kStatusDevice, kStatusDisplayUnitModel, 1},
    {"power-supply", kPowerSupply, 'D', 1},
};

}  // namespace

std::span<const SimProfile> Profiles() { return kProfiles; }

// An exact, case-sensitive match; the first row of that name wins.
const SimProfile* FindProfile(std::string_view name) {
    for (const SimProfile& p : kProfiles) {
        if (name == p.name) return &p;
    }
    return nullptr;
}

// Fields not set here keep the defaults of SimNode, among them an empty store to fill. Address and
// name are not checked for duplicates.
SimNode NodeOf(const SimProfile& profile, std::uint32_t address, const std::string& name) {
    SimNode node;
    node.address = address;
    node.kind = profile.name;
    node.category = profile.category;
    node.family = 1;
    node.model = profile.model;
    node.productType = profile.productType;
    node.name = name;
    // Only enclosures take matrix requests; controllers, status devices and power supplies refuse
    // them.
    node.refusesMatrixRequests = profile.category != kEnclosure;
    node.listsNoVMs = !profile.listsVMs;
    if (profile.category == kEnclosure) {
        // Three words in this order: saberin-2ru gives 32, 32 and 4. A change of order would swap
        // what a reader takes for inputs and outputs.
        Put16(node.deviceData, profile.inputs);
        Put16(node.deviceData, profile.outputs);
        Put16(node.deviceData, profile.variant);
    } else if (profile.model == kStatusDisplayUnitModel) {
        // Two words at tail offsets 1 and 3.
        node.deviceData = {0};
        // With the zero byte in front the data is 1 + 2 + 2 = 5 bytes long. The other controllers
        // and accessories get no device data here.
        Put16(node.deviceData, 16);
        Put16(node.deviceData, 1);
    }
    return node;
}

}  // namespace qv::sim
