/*
 * Converts between the model of a virtual matrix and the 16-bit tables its enclosures hold.
 * Channel tables and signal indexes start from model connector numbers, which the enclosure's
 * QueryConnectors rewrites in place as device numbers. Preset tables need no enclosure:
 * PresetTable and FillPreset only shift between numbers counted from 1 and from 0, and are each
 * other's inverse.
 */
#include "devices/vm/VMTables.h"

#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

namespace qv::vm_ops {

std::uint16_t SignalCountOn(const VirtualMatrix& vm, const Enclosure& enclosure) {
    std::uint16_t count = 0;
    for (const auto& [signal, matrix] : vm.GetSignalMatrixMap()) {
        // A signal without a matrix belongs to no enclosure and is left out, which also shortens
        // the blank table.
        if (matrix != nullptr && matrix->GetEnclosure() == &enclosure) ++count;
    }
    return count;
}

std::vector<std::uint16_t> ChannelTable(const VirtualChannel& channel, Enclosure& enclosure) {
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> paths;
    channel.GetConnectorNumbersOfEnclosure(&enclosure, numbers, paths);
    if (numbers.empty()) return {};
    // The side must match the channel's direction: 0 for sources, 1 for destinations, as
    // SignalIndex also passes.
    enclosure.QueryConnectors(numbers, paths, channel.GetDirection() == ChannelDirection::Source
                                                  ? 0
                                                  : 1,
                              true);
    return std::vector<std::uint16_t>(numbers.begin(), numbers.end());
}

std::uint16_t SignalIndex(const ConnectorRef& connector, Enclosure& enclosure) {
    std::vector<std::int32_t> numbers{connector.GetNormalizedNumber()};
    std::vector<std::int32_t> paths{connector.GetSignalPath()};
    enclosure.QueryConnectors(numbers, paths, 1, true);
    return static_cast<std::uint16_t>(numbers.front());
}

std::vector<std::uint16_t> BlankTable(const VirtualMatrix& vm, const Enclosure& enclosure) {
    return std::vector<std::uint16_t>(SignalCountOn(vm, enclosure), kBlankEntry);
}

std::vector<QvNetPresetPair> PresetTable(const LocalPreset& preset) {
    std::vector<QvNetPresetPair> pairs;
    pairs.reserve(preset.GetEntryCount());
    const auto less1 = [](std::uint16_t n) { return static_cast<std::uint16_t>(n - 1); };
    for (const std::uint16_t input : preset.GetInputDisconnectList()) {
        pairs.push_back({less1(input), kNoPresetEntry});
    }
    for (const auto& [output, input] : preset.GetSwitchMap()) {
        // Output 3 fed by input 5 gives (4, 2); with input 0 it gives (0xFFFF, 2).
        pairs.push_back({input == 0 ? kNoPresetEntry : less1(input), less1(output)});
    }
    return pairs;
}

void FillPreset(LocalPreset& preset, std::span<const QvNetPresetPair> pairs) {
    const auto plus1 = [](std::uint16_t v) {
        return v == kNoPresetEntry ? std::uint16_t{0} : static_cast<std::uint16_t>(v + 1);
    };
    // Pairs are added to what the preset already holds; nothing is cleared first.
    for (const QvNetPresetPair& pair : pairs) {
        const std::uint16_t input = plus1(pair.first);
        const std::uint16_t output = plus1(pair.second);
        if (output == 0) {
            if (input != 0) preset.AddInputDisconnect(input);
        } else if (input == 0) {
            preset.AddOutputDisconnect(output);
        } else {
            // AddSwitch takes the output first, the reverse of the pair's order.
            preset.AddSwitch(output, input);
        }
    }
}

}  // namespace qv::vm_ops
