#pragma once
// A node of the simulated network: its identity (the device-information
// record it answers), what the core requests (domain 0) left behind, and the
// store of the product-family requests.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "net/sim/SimStore.h"
#include "net/sim/SimWire.h"

namespace qv::sim {

struct SimNode {
    std::uint32_t address = 0;
    // Device information.
    std::uint8_t category = 1;
    std::uint8_t family = 1;
    std::uint8_t model = 64;
    std::uint32_t productType = 0;
    std::uint8_t firmware[3] = {1, 0, 0};
    std::string name;
    Bytes deviceData;  // after the 36-byte record
    // Answered to a time request; replaced by a set-time request.
    std::array<std::uint8_t, 8> time = {0x07, 0xE8, 6, 15, 6, 12, 30, 45};
    std::string published;  // the text a publish request gets
    Bytes diagnostic;       // the block a diagnostic request gets
    std::uint32_t leaseId = 0x00C0FFEE;
    bool silent = false;  // answers nothing
    // The profile a scenario built the node from (empty otherwise).
    std::string kind;
    // Devices other than enclosures answer matrix requests (device class 1)
    // as unknown requests; the Neuron-based Halvex takes virtual-matrix
    // downloads but cannot list the VMs it holds: it answers that request so.
    bool refusesMatrixRequests = false;
    bool listsNoVMs = false;
    // How late each of its answers goes out.
    std::chrono::milliseconds latency{0};
    // With a time, a reboot request is not acknowledged: the node reboots and
    // stays silent that long, then answers again. Without, it acknowledges.
    std::chrono::milliseconds rebootSilence{0};
    std::chrono::steady_clock::time_point silentUntil{};

    // What core requests left behind.
    std::vector<std::uint32_t> bindings;
    Bytes password;  // selector, kind, length, bytes as received
    std::string setName;
    int pings = 0;
    int reboots = 0;

    // What product-family requests write and read.
    SimStore store;
};

// The 36-byte device-information record of a node and its device data.
Bytes DeviceInfoRecord(const SimNode& node);

// An answer from a node (not from the address the request went to).
SimPacket AnswerFrom(std::uint32_t node, const SimPacket& request, std::uint8_t statusClass,
                     std::uint16_t number, Bytes payload = {});

}  // namespace qv::sim
