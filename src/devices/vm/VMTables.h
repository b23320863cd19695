#pragma once
// The tables a virtual matrix keeps in each participating enclosure, as the
// VM device operations build them from the model and read them back: channel
// tables of device connector numbers, the blank table of meta-VM channels and
// local preset tables of (input, output) pairs.

#include <cstdint>
#include <span>
#include <vector>

#include "net/QvNetRavelleProtocol.h"

namespace qv {

class ConnectorRef;
class Enclosure;
class LocalPreset;
class VirtualChannel;
class VirtualMatrix;

namespace vm_ops {

// The entry of a meta-VM channel without the constituent's connectors.
inline constexpr std::uint16_t kBlankEntry = 0xFFFD;
// "None" in a local preset pair.
inline constexpr std::uint16_t kNoPresetEntry = 0xFFFF;

// The VM signals associated with a matrix of the enclosure.
std::uint16_t SignalCountOn(const VirtualMatrix& vm, const Enclosure& enclosure);
// The device connector numbers of the channel's entries whose connector
// belongs to the enclosure, in the order of the channel's signal map; empty
// when none does.
std::vector<std::uint16_t> ChannelTable(const VirtualChannel& channel, Enclosure& enclosure);
// The index under which the devices keep a signal's texts: the device number
// of its connector (of destination channel 1) in the connector's enclosure.
std::uint16_t SignalIndex(const ConnectorRef& connector, Enclosure& enclosure);
// One blank entry per VM signal associated with a matrix of the enclosure.
std::vector<std::uint16_t> BlankTable(const VirtualMatrix& vm, const Enclosure& enclosure);
// Zero-based pairs: (input - 1, none) per input disconnect in list order, then
// per output in ascending order (input - 1, output - 1) for a switch and
// (none, output - 1) for an output disconnect (input 0).
std::vector<QvNetPresetPair> PresetTable(const LocalPreset& preset);
// The reverse: each pair becomes an input disconnect (no output), an output
// disconnect (no input) or a switch, numbers counted from 1. A pair of two
// "none"s adds nothing.
void FillPreset(LocalPreset& preset, std::span<const QvNetPresetPair> pairs);

}  // namespace vm_ops
}  // namespace qv
