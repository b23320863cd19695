#include "net/sim/SimCoreDevice.h"

#include <algorithm>

namespace qv::sim {
namespace {

constexpr std::uint8_t kCoreRequestType = 64;

void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v);
}

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

SimPacket Status(const SimNode& node, const SimPacket& request, std::uint8_t statusClass,
                 std::uint16_t number, Bytes payload = {}) {
    return AnswerFrom(node.address, request, statusClass, number, std::move(payload));
}

// The text with its zero in pieces of at most 68 bytes, each with a zero.
std::vector<SimPacket> PublishedPieces(const SimNode& node, const SimPacket& request) {
    Bytes text(node.published.begin(), node.published.end());
    text.push_back(0);
    std::vector<SimPacket> out;
    for (std::size_t at = 0; at < text.size(); at += 68) {
        const std::size_t n = std::min<std::size_t>(68, text.size() - at);
        Bytes piece(text.begin() + at, text.begin() + at + n);
        piece.push_back(0);
        out.push_back(Status(node, request, 0, 7, piece));
    }
    out.push_back(Status(node, request, 0, 8));
    return out;
}

std::vector<SimPacket> DiagnosticPieces(const SimNode& node, const SimPacket& request) {
    const std::size_t count = std::max<std::size_t>(1, (node.diagnostic.size() + 62) / 63);
    std::vector<SimPacket> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = std::min(i * 63, node.diagnostic.size());
        const std::size_t n = std::min<std::size_t>(63, node.diagnostic.size() - at);
        Bytes piece = {request.payload[0], request.payload[1], request.payload[2],
                       static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(count)};
        piece.insert(piece.end(), node.diagnostic.begin() + at, node.diagnostic.begin() + at + n);
        piece.push_back(0);
        out.push_back(Status(node, request, 0, 11, piece));
    }
    return out;
}

}  // namespace

Bytes DeviceInfoRecord(const SimNode& node) {
    Bytes out = {node.category, node.family, node.model};
    Put32(out, node.productType);
    Put16(out, 0);
    out.insert(out.end(), node.firmware, node.firmware + 3);
    Bytes name(24, 0);
    std::copy_n(node.name.begin(), std::min<std::size_t>(node.name.size(), 23), name.begin());
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), node.deviceData.begin(), node.deviceData.end());
    return out;
}

SimPacket AnswerFrom(std::uint32_t node, const SimPacket& request, std::uint8_t statusClass,
                     std::uint16_t number, Bytes payload) {
    SimPacket answer = AnswerTo(request, statusClass, number, std::move(payload));
    answer.source = node;
    return answer;
}

void SimCoreNetwork::Add(SimNode node) {
    std::lock_guard lock(mutex_);
    nodes_.push_back(std::move(node));
}

SimNode SimCoreNetwork::Node(std::uint32_t address) const {
    std::lock_guard lock(mutex_);
    for (const SimNode& node : nodes_) {
        if (node.address == address) return node;
    }
    return {};
}

Responder SimCoreNetwork::AsResponder() {
    return [this](const SimPacket& request) { return Respond(request); };
}

std::vector<SimPacket> SimCoreNetwork::Respond(const SimPacket& request) {
    if (request.kind != 0 || request.domain != 0 || request.type != kCoreRequestType) return {};
    std::lock_guard lock(mutex_);
    std::vector<SimPacket> out;
    if (request.IsGroupRequest()) {
        if (request.requestCode != 0) return {};
        for (const SimNode& node : nodes_) {
            if (node.silent) continue;
            SimPacket answer = Status(node, request, 0, 1, DeviceInfoRecord(node));
            answer.destination = request.destination;
            out.push_back(answer);
        }
        return out;
    }
    for (SimNode& node : nodes_) {
        if (node.address == request.destination && !node.silent) return Answer(node, request);
    }
    return {};
}

std::vector<SimPacket> SimCoreNetwork::Answer(SimNode& node, const SimPacket& request) {
    const Bytes& p = request.payload;
    const SimPacket ack = AcknowledgeTo(request);
    switch (request.requestCode) {
        case 0:
            return {Status(node, request, 0, 1, DeviceInfoRecord(node))};
        case 1:
            return {Status(node, request, 0, 2, Bytes(node.time.begin(), node.time.end()))};
        case 2:
            if (p.size() != 8) return {Status(node, request, 2, 1)};
            std::copy(p.begin(), p.end(), node.time.begin());
            return {ack};
        case 3:
        case 16:
        case 20:
        case 22:
            return {ack};
        case 4:
            ++node.pings;
            return {ack};
        case 6:
            node.bindings.clear();
            for (std::size_t i = 0; !p.empty() && i < p[0] && 1 + 4 * i + 4 <= p.size(); ++i) {
                node.bindings.push_back(Get32(p, 1 + 4 * i));
            }
            return {ack};
        case 7:
            return {Status(node, request, 0, 5, {2, 0, 64, 1, 32})};
        case 8:
            ++node.reboots;
            return {ack};
        case 10:
            node.password = p;
            return {ack};
        case 14:
            node.setName.assign(p.begin(), std::find(p.begin(), p.end(), 0));
            return {ack};
        case 15:
            return PublishedPieces(node, request);
        case 18: {
            if (p.size() < 3) return {Status(node, request, 2, 1)};
            Bytes lease;
            Put32(lease, node.leaseId);
            lease.insert(lease.end(), p.begin(), p.begin() + 2);
            return {Status(node, request, 0, 9, lease)};
        }
        case 19:
            if (p.size() < 6) return {Status(node, request, 2, 1)};
            return {Status(node, request, 0, 9, p)};
        case 21:
            if (p.size() < 11) return {Status(node, request, 2, 1)};
            return {Status(node, request, 0, 10, p)};
        case 23:
            if (p.size() < 5) return {Status(node, request, 2, 1)};
            return DiagnosticPieces(node, request);
        default:
            return {Status(node, request, 2, 4)};
    }
}

}  // namespace qv::sim
