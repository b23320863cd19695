/*
 * Converts core-protocol payloads to and from structs: leases and resource ids both ways, the
 * other records by decoding only. The functions share no state, and the order of the cursor calls
 * is the wire layout, so each writer must stay in step with its decoder. Fixed records that come
 * short are refused whole, while counted lists keep the entries that arrived complete.
 */
#include "net/QvNetCoreProtocol.h"

#include <algorithm>

#include "net/ByteCursor.h"

namespace qv {

std::array<std::uint8_t, 6> LeaseRecord(std::uint32_t leaseId, std::uint16_t interval) {
    std::array<std::uint8_t, 6> bytes{};
    ByteWriter w(bytes);
    w.U32BE(leaseId);
    w.U16BE(interval);
    return bytes;
}

std::optional<LeaseGrant> DecodeLease(std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    LeaseGrant lease;
    if (!r.U32BE(lease.leaseId) || !r.U16BE(lease.interval)) return std::nullopt;
    return lease;
}

std::array<std::uint8_t, 11> ResourceIdRecord(std::uint32_t resource, std::uint16_t item,
                                              std::uint8_t verbosity, std::uint32_t interval) {
    std::array<std::uint8_t, 11> bytes{};
    ByteWriter w(bytes);
    w.U32BE(resource);
    w.U16BE(item);
    w.U8(verbosity);
    w.U32BE(interval);
    return bytes;
}

std::optional<ResourceIdGrant> DecodeResourceIdGrant(std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    ResourceIdGrant grant;
    if (!r.U32BE(grant.resource) || !r.U16BE(grant.item) || !r.U8(grant.verbosity) ||
        !r.U32BE(grant.interval)) {
        return std::nullopt;
    }
    return grant;
}

std::optional<std::vector<ProtocolPair>> DecodeProtocolPairs(
    std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    std::uint8_t count = 0;
    if (!r.U8(count)) return std::nullopt;
    std::vector<ProtocolPair> pairs;
    ProtocolPair pair;
    // The count is only an upper limit: with a count of 3 and five bytes behind it, two pairs are
    // returned and the odd byte is dropped, because the push needs both reads to succeed.
    for (std::size_t i = 0; i < count && r.U8(pair.first) && r.U8(pair.second); ++i) {
        pairs.push_back(pair);
    }
    return pairs;
}

std::vector<std::uint32_t> DecodeCountedValues(std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    std::vector<std::uint32_t> values;
    std::uint8_t count = 0;
    // An empty payload gives the same empty list as a count of 0, so callers can't tell them
    // apart.
    if (!r.U8(count)) return values;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count && r.U32BE(value); ++i) values.push_back(value);
    return values;
}

std::optional<DiagnosticPiece> DecodeDiagnosticPiece(std::span<const std::uint8_t> payload) {
    ByteReader r(payload);
    DiagnosticPiece piece;
    if (!r.U16BE(piece.item) || !r.U8(piece.selector) || !r.U8(piece.number) ||
        !r.U8(piece.count)) {
        return std::nullopt;
    }
    // The span owns no bytes, so the payload's buffer must outlive the piece.
    piece.data = r.Rest();
    return piece;
}

}  // namespace qv
