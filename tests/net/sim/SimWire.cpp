/*
 * Translates between SimPacket values and their bytes, with multi-byte numbers read most
 * significant byte first. A 16-byte header comes first; a request then adds its code and perhaps a
 * device class, a packet with status adds a four-byte sub-header, and the payload ends it. Encode
 * and Decode branch on the same two predicates of SimPacket, so a layout change has to be made in
 * both. The stream decoder collects bytes, works out where the first packet ends and hands that
 * stretch to Decode.
 */
#include "net/sim/SimWire.h"

#include <algorithm>

#include "net/sim/SimFields.h"

namespace qv::sim {
namespace {

// Bytes 00 FF DF FA give 0x00FFDFFA. The first three are widened before shifting, so that a top
// byte of 0x80 or more does not run into the sign bit of int.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

Bytes Encode(const SimPacket& p) {
    Bytes out;
    out.push_back(p.version);
    Put32(out, p.source);
    Put32(out, p.destination);
    out.push_back(p.domain);
    out.push_back(p.type);
    out.push_back(p.kind);
    Put32(out, p.transactionId);
    if (p.kind == 0) {
        out.push_back(p.requestCode);
        if (!p.IsGroupRequest()) out.push_back(p.deviceClass);
    } else if (p.HasStatus()) {
        out.push_back(p.statusClass);
        out.push_back(static_cast<std::uint8_t>(p.statusNumber >> 8));
        out.push_back(static_cast<std::uint8_t>(p.statusNumber));
        out.push_back(static_cast<std::uint8_t>(p.payload.size()));
    }
    out.insert(out.end(), p.payload.begin(), p.payload.end());
    return out;
}

std::optional<SimPacket> Decode(const std::uint8_t* d, std::size_t n) {
    // The header is 1 + 4 + 4 + 1 + 1 + 1 + 4 = 16 bytes; below that the fixed offsets would read
    // past the end.
    if (n < 16) return std::nullopt;
    SimPacket p;
    p.version = d[0];
    p.source = Get32(d + 1);
    p.destination = Get32(d + 5);
    p.domain = d[9];
    p.type = d[10];
    p.kind = d[11];
    p.transactionId = Get32(d + 12);
    std::size_t at = 16;
    if (p.kind == 0) {
        // Needs kind and destination filled in already. Destination 0x80000001 gives 1, so the
        // payload starts at 17; 0x00001201 gives 2, with the payload at 18.
        const std::size_t sub = p.IsGroupRequest() ? 1 : 2;
        if (n < at + sub) return std::nullopt;
        p.requestCode = d[at];
        if (sub == 2) p.deviceClass = d[at + 1];
        at += sub;
    } else if (p.HasStatus()) {
        if (n < 20) return std::nullopt;
        p.statusClass = d[16];
        p.statusNumber = static_cast<std::uint16_t>(d[17] << 8 | d[18]);
        const std::size_t length = d[19];
        // Bytes beyond the stated length are ignored, while a packet cut short is refused.
        if (n < 20 + length) return std::nullopt;
        p.payload.assign(d + 20, d + 20 + length);
        return p;
    }
    p.payload.assign(d + at, d + n);
    return p;
}

SimPacket RequestFromPc(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                        std::uint32_t transactionId, Bytes payload) {
    SimPacket p;
    p.source = kSimPcAddress;
    p.destination = destination;
    p.domain = domain;
    p.type = type;
    p.transactionId = transactionId;
    p.requestCode = 9;
    p.deviceClass = 1;
    p.payload = std::move(payload);
    return p;
}

SimPacket AnswerTo(const SimPacket& request, std::uint8_t statusClass, std::uint16_t number,
                   Bytes payload) {
    SimPacket a;
    a.source = request.destination;
    a.destination = request.source;
    a.domain = request.domain;
    a.type = static_cast<std::uint8_t>(request.type + 1);
    a.kind = 2;
    a.transactionId = request.transactionId;
    a.statusClass = statusClass;
    a.statusNumber = number;
    a.payload = std::move(payload);
    return a;
}

// Borrows the swapped addresses and transaction id from AnswerTo, then puts back the request's own
// type. In domain 1 with type 33 or above, HasStatus holds for kind 1 too, so the encoded form is
// 20 bytes, not 16.
SimPacket AcknowledgeTo(const SimPacket& request) {
    SimPacket a = AnswerTo(request, 0, 0);
    a.kind = 1;
    a.type = request.type;
    return a;
}

SimPacket FromDevice(std::uint32_t source, std::uint8_t domain, std::uint8_t type,
                     std::uint8_t kind, std::uint32_t transactionId, Bytes payload) {
    return SimPacket{.source = source,
                     .destination = kSimPcAddress,
                     .domain = domain,
                     .type = type,
                     .kind = kind,
                     .transactionId = transactionId,
                     .payload = std::move(payload)};
}

void SimStreamDecoder::Feed(const std::uint8_t* data, std::size_t length) {
    buffer_.insert(buffer_.end(), data, data + length);
}

std::optional<SimPacket> SimStreamDecoder::Next() {
    while (!buffer_.empty() && (buffer_[0] >> 5) != 2) buffer_.erase(buffer_.begin());
    if (buffer_.size() < 16) return std::nullopt;
    const std::uint8_t kind = buffer_[11];
    // The same rule as SimPacket::HasStatus, applied to raw bytes because the length must be known
    // before Decode can run; the two have to stay in step.
    const bool status = kind == 2 || (kind == 1 && buffer_[9] == 1 && buffer_[10] >= 33);
    std::size_t length = buffer_.size();
    if (status) {
        if (buffer_.size() < 20) return std::nullopt;
        // A length byte of 5 makes a packet of 25 bytes.
        length = 20u + buffer_[19];
    } else if (kind == 1) {
        length = 16;
    }
    length = std::min(length, kSimMaxPacket);
    if (buffer_.size() < length) return std::nullopt;
    auto packet = Decode(buffer_.data(), length);
    // Only this packet's bytes go; what follows them waits for the next call.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    return packet;
}

}  // namespace qv::sim
