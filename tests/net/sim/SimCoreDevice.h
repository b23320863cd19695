#pragma once
// Devices of the simulator that answer the core requests (domain 0) from the
// wire layouts: several nodes behind one peer, as behind the gateway a UDP or
// TCP link reaches. A node answers requests to its own address; a query to a
// group address is answered by every node, from its own address to the group
// address, where the requester listens. The nodes keep what requests set.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/sim/SimPeer.h"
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

    // What requests left behind.
    std::vector<std::uint32_t> bindings;
    Bytes password;  // selector, kind, length, bytes as received
    std::string setName;
    int pings = 0;
    int reboots = 0;
};

// The 36-byte device-information record of a node and its device data.
Bytes DeviceInfoRecord(const SimNode& node);

// An answer from a node (not from the address the request went to).
SimPacket AnswerFrom(std::uint32_t node, const SimPacket& request, std::uint8_t statusClass,
                     std::uint16_t number, Bytes payload = {});

class SimCoreNetwork {
public:
    void Add(SimNode node);
    SimNode Node(std::uint32_t address) const;
    // The replies of the nodes to one received packet.
    std::vector<SimPacket> Respond(const SimPacket& request);
    // A responder for a peer; the network must outlive the peer's use of it.
    Responder AsResponder();

private:
    std::vector<SimPacket> Answer(SimNode& node, const SimPacket& request);

    mutable std::mutex mutex_;
    std::vector<SimNode> nodes_;
};

}  // namespace qv::sim
