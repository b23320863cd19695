#pragma once
// What a simulated node keeps: the configuration that requests write, which
// the reads answer from, and the facts of the device that tests set (boards,
// metrics, attributes). One store per node; a kind of device uses the parts
// it answers for. Keys are ordered maps, so iteration is deterministic.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/sim/SimWire.h"

namespace qv::sim {

using Values = std::vector<std::uint16_t>;
using Pair = std::pair<std::uint16_t, std::uint16_t>;

struct SimStore {
    // --- Written by configuration requests ------------------------------
    // The VM tables: attributes, channels, local presets and partitions.
    // Clearing the VM tables (code 3) empties all four.
    // VM number → its 47-byte attribute record (code 0). A node hosts the
    // VMs it holds attributes of and answers their group requests.
    std::map<std::uint16_t, Bytes> vmAttributes;
    // (side 0 source / 1 destination, VM, channel) → participant values.
    std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint16_t>, Values> channels;
    // (VM, preset less one) → pairs, from both forms (codes 8 and 19);
    // clearing the local presets (code 31) empties it too.
    std::map<Pair, std::vector<Pair>> presets;
    // (selector, index, subindex) → name.
    std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint16_t>, std::string> names;
    // Link-table selector → values.
    std::map<std::uint8_t, Values> linkTables;
    // Port → the 10 bytes of its record after the port number.
    std::map<std::uint8_t, Bytes> serialPorts;
    // (partition, a, direction, c) → the segment as written (code 27); a
    // read (code 28) asks for the records of a partition, a and direction by
    // index, in the order of c.
    std::map<std::tuple<std::uint16_t, std::uint8_t, bool, std::uint16_t>, Bytes> partitions;
    std::map<std::uint8_t, std::uint32_t> matrixFlags;
    // (slot, address) → byte.
    std::map<std::pair<std::uint8_t, std::uint16_t>, std::uint8_t> eeprom;
    bool fragmentationReporting = false;
    // (kind, a, b, c) → shape byte and bytes.
    std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint16_t, std::uint16_t>, Bytes>
        signalProcessing;
    // (a, b, item) → the text the dynamic-discovery pieces wrote; the string
    // data reads answer it.
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint16_t>, std::string> stringData;
    std::array<std::uint16_t, 3> dimensions{};
    std::array<std::uint16_t, 4> replication{};
    // (selector, element, kind of a monitor destination) → the record.
    std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint8_t>, Bytes> elementBindings;
    std::string displayString;
    // (kind, item, sub) → the data block.
    std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint8_t>, Bytes> dataBlocks;
    // (kind, key) → target.
    std::map<std::pair<std::uint8_t, std::uint16_t>, std::uint16_t> keyMappings;
    // Routes of hosted VMs: (VM, output) → input.
    std::map<Pair, std::uint16_t> routes;
    // Volumes of hosted VMs: (VM, side, channel) → value.
    std::map<std::tuple<std::uint16_t, std::uint8_t, std::uint16_t>, std::uint16_t> volumes;
    // Requests without a reply (recall preset, code 18) as (code, value).
    std::vector<Pair> unanswered;
    // Local presets recalled, as (VM, preset).
    std::vector<Pair> recalledLocalPresets;
    // Codes of plain commands received (clears, codes 6, 10-14, 37, ...).
    std::vector<std::uint8_t> commands;

    // --- Facts of the device, set by tests ------------------------------
    // (kind, slot) → board values (answers 10-12).
    std::map<std::pair<std::uint8_t, std::uint8_t>, Values> boards;
    // Metrics kind → five values.
    std::map<std::uint8_t, std::array<std::uint16_t, 5>> metrics;
    // (a, b, c, d) → node-state values.
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t>, Values>
        nodeStates;
    // (selector, item) → system-attribute values.
    std::map<std::pair<std::uint8_t, std::uint16_t>, Values> systemAttributes;
    // (kind, item) → balance bytes.
    std::map<std::pair<std::uint8_t, std::uint16_t>, Bytes> balances;
    // The heartbeat tag of each hosted VM (1 when not set).
    std::map<std::uint16_t, std::uint8_t> vmTags;
    std::uint8_t aspiFactor = 0;
    std::uint16_t overrideFlags = 0;
};

}  // namespace qv::sim
