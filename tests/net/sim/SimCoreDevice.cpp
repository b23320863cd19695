/*
 * Answers the core requests, domain 0, on behalf of the simulated nodes. AddCoreHandlers registers
 * a function for each request code it knows; the network later runs it with the addressed node and
 * the packet, and the function reads or changes the node's fields and returns the packets to send.
 * Handlers run while the network holds its lock, so they must work on the node they are given and
 * not call the network's locking methods. A payload whose size does not fit is answered with
 * status (2, 1) and leaves the node unchanged.
 */
#include "net/sim/SimCoreDevice.h"

#include <algorithm>

#include "net/sim/SimNetwork.h"

namespace qv::sim {
namespace {

SimPacket Status(const SimNode& node, const SimPacket& request, std::uint8_t statusClass,
                 std::uint16_t number, Bytes payload = {}) {
    return AnswerFrom(node.address, request, statusClass, number, std::move(payload));
}

// The text with its zero in pieces of at most 68 bytes, each with a zero.
std::vector<SimPacket> PublishedPieces(const SimNode& node, const SimPacket& request) {
    Bytes text(node.published.begin(), node.published.end());
    // The closing zero counts as text when the pieces are cut: 68 characters make 69 bytes, so a
    // second piece carries just that zero. An empty text still gives one piece.
    text.push_back(0);
    std::vector<SimPacket> out;
    for (std::size_t at = 0; at < text.size(); at += 68) {
        const std::size_t n = std::min<std::size_t>(68, text.size() - at);
        Bytes piece(text.begin() + at, text.begin() + at + n);
        piece.push_back(0);
        out.push_back(Status(node, request, 0, 7, piece));
    }
    // An empty answer with number 8 follows the last piece.
    out.push_back(Status(node, request, 0, 8));
    return out;
}

std::vector<SimPacket> DiagnosticPieces(const SimNode& node, const SimPacket& request) {
    // Rounds up to whole pieces of 63 bytes: 126 bytes make 2 pieces, 127 make 3. An empty block
    // still gets one piece, so the requester is not left without an answer.
    const std::size_t count = std::max<std::size_t>(1, (node.diagnostic.size() + 62) / 63);
    std::vector<SimPacket> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = std::min(i * 63, node.diagnostic.size());
        const std::size_t n = std::min<std::size_t>(63, node.diagnostic.size() - at);
        // Each piece repeats the first three request bytes, then gives its own number from 1 and
        // the total. The caller must have checked that those three bytes exist.
        Bytes piece = {request.payload[0], request.payload[1], request.payload[2],
                       static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(count)};
        piece.insert(piece.end(), node.diagnostic.begin() + at, node.diagnostic.begin() + at + n);
        piece.push_back(0);
        out.push_back(Status(node, request, 0, 11, piece));
    }
    return out;
}

}  // namespace

// The fixed part is 3 + 4 + 2 + 3 + 24 = 36 bytes, and the device data follows it.
Bytes DeviceInfoRecord(const SimNode& node) {
    Bytes out = {node.category, node.family, node.model};
    Put32(out, node.productType);
    Put16(out, 0);
    out.insert(out.end(), node.firmware, node.firmware + 3);
    Bytes name(24, 0);
    // At most 23 bytes are copied into the 24, so the name field ends with a zero even when a
    // longer name is cut.
    std::copy_n(node.name.begin(), std::min<std::size_t>(node.name.size(), 23), name.begin());
    PutBytes(out, name);
    PutBytes(out, node.deviceData);
    return out;
}

SimPacket AnswerFrom(std::uint32_t node, const SimPacket& request, std::uint8_t statusClass,
                     std::uint16_t number, Bytes payload) {
    SimPacket answer = AnswerTo(request, statusClass, number, std::move(payload));
    answer.source = node;
    return answer;
}

void AddCoreHandlers(SimNetwork& network) {
    // A route of the core protocol: requests carry device class 0.
    const auto core = [&network](std::uint8_t code, SimHandler handler) {
        // The route reads domain, group flag, device class, request code. A second handler for the
        // same route replaces the first.
        network.Handle({0, false, 0, code}, std::move(handler));
    };
    const auto ack = [](SimRequest& rq) { return rq.Ack(); };
    // The query: every node answers from its own address to the group.
    network.Handle({0, true, 0, 0}, [](SimRequest& rq) {
        SimPacket answer = Status(rq.node, rq.packet, 0, 1, DeviceInfoRecord(rq.node));
        // The answer goes to the group the query named; the network readdresses it to the asking
        // side when its broadcast setting says so.
        answer.destination = rq.packet.destination;
        return std::vector<SimPacket>{answer};
    });
    core(0, [](SimRequest& rq) {
        return std::vector<SimPacket>{Status(rq.node, rq.packet, 0, 1, DeviceInfoRecord(rq.node))};
    });
    core(1, [](SimRequest& rq) {
        const Bytes time(rq.node.time.begin(), rq.node.time.end());
        return std::vector<SimPacket>{Status(rq.node, rq.packet, 0, 2, time)};
    });
    core(2, [](SimRequest& rq) {
        const Bytes& p = rq.packet.payload;
        // The size must be exactly that of the node's time array, since the copy below has no
        // bound of its own.
        if (p.size() != 8) return std::vector<SimPacket>{Status(rq.node, rq.packet, 2, 1)};
        std::copy(p.begin(), p.end(), rq.node.time.begin());
        return rq.Ack();
    });
    // These requests are acknowledged and leave no trace in the node.
    for (const std::uint8_t code : {3, 16, 20, 22}) core(code, ack);
    core(4, [](SimRequest& rq) {
        ++rq.node.pings;
        return rq.Ack();
    });
    core(6, [](SimRequest& rq) {
        rq.node.bindings.clear();
        const std::size_t count = rq.in.U8();
        // Stops at the count or when no whole id is left: a count of 3 followed by 8 bytes stores
        // two ids. An empty payload reads as count 0 and clears the list.
        for (std::size_t i = 0; i < count && rq.in.Left() >= 4; ++i) {
            rq.node.bindings.push_back(rq.in.U32());
        }
        // A device keeps one list of bound nodes: the product-family read of
        // binding index 0 (selector 1) answers what this request set.
        Bytes record;
        // The count written is that of the ids stored, not the one requested, so the record agrees
        // with its own contents.
        Put8(record, static_cast<std::uint32_t>(rq.node.bindings.size()));
        for (const std::uint32_t id : rq.node.bindings) Put32(record, id);
        rq.node.store.elementBindings[{1, 0, 0}] = record;
        return rq.Ack();
    });
    core(7, [](SimRequest& rq) {
        return std::vector<SimPacket>{Status(rq.node, rq.packet, 0, 5, {2, 0, 64, 1, 32})};
    });
    core(8, [](SimRequest& rq) {
        ++rq.node.reboots;
        // With a silence set, the request itself goes unanswered and the node is skipped until the
        // time has passed. The reboot is counted either way.
        if (rq.node.rebootSilence.count() > 0) {
            rq.node.silentUntil = std::chrono::steady_clock::now() + rq.node.rebootSilence;
            return std::vector<SimPacket>{};
        }
        return rq.Ack();
    });
    core(10, [](SimRequest& rq) {
        rq.node.password = rq.packet.payload;
        return rq.Ack();
    });
    core(14, [](SimRequest& rq) {
        const Bytes& p = rq.packet.payload;
        // The name ends at the first zero, or at the end of the payload if there is none.
        rq.node.setName.assign(p.begin(), std::find(p.begin(), p.end(), 0));
        rq.node.name = rq.node.setName;  // the device answers by its new name
        return rq.Ack();
    });
    core(15, [](SimRequest& rq) { return PublishedPieces(rq.node, rq.packet); });
    core(18, [](SimRequest& rq) {
        const Bytes& p = rq.packet.payload;
        if (p.size() < 3) return std::vector<SimPacket>{Status(rq.node, rq.packet, 2, 1)};
        Bytes lease;
        Put32(lease, rq.node.leaseId);
        // The answer is the node's lease id followed by the first two request bytes, 6 bytes in
        // all.
        lease.insert(lease.end(), p.begin(), p.begin() + 2);
        return std::vector<SimPacket>{Status(rq.node, rq.packet, 0, 9, lease)};
    });
    core(19, [](SimRequest& rq) {
        const Bytes& p = rq.packet.payload;
        return std::vector<SimPacket>{p.size() < 6 ? Status(rq.node, rq.packet, 2, 1)
                                                   : Status(rq.node, rq.packet, 0, 9, p)};
    });
    core(21, [](SimRequest& rq) {
        const Bytes& p = rq.packet.payload;
        return std::vector<SimPacket>{p.size() < 11 ? Status(rq.node, rq.packet, 2, 1)
                                                    : Status(rq.node, rq.packet, 0, 10, p)};
    });
    core(23, [](SimRequest& rq) {
        // The minimum of 5 also covers the three bytes that DiagnosticPieces copies from the
        // request.
        if (rq.packet.payload.size() < 5) {
            return std::vector<SimPacket>{Status(rq.node, rq.packet, 2, 1)};
        }
        return DiagnosticPieces(rq.node, rq.packet);
    });
}

}  // namespace qv::sim
