#pragma once
// Feeds a byte stream to a StreamAssembler in reads of chosen sizes, all at
// one time, then lets the rest time-out pass, and records what comes out:
// the packets with their place in the stream, the bytes dropped and the
// messages counted as cut. Header-only, for the tests and the fuzz target.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "net/QvNetPacketHeader.h"
#include "net/StreamAssembler.h"

namespace qv::test {

using StreamBytes = std::vector<std::uint8_t>;

struct StreamPacket {
    std::size_t offset = 0;  // where its first byte is in the stream
    StreamBytes bytes;
    friend bool operator==(const StreamPacket&, const StreamPacket&) = default;
};

struct StreamOutcome {
    std::vector<StreamPacket> packets;
    std::uint64_t dropped = 0;
    std::uint64_t cuts = 0;
    std::size_t buffered = 0;  // left in the assembler at the end (none expected)
    friend bool operator==(const StreamOutcome&, const StreamOutcome&) = default;
};

// Reads of the given sizes, taken in turn again and again (sizes of 0 count
// as 1); no sizes: the whole stream in one read.
inline StreamOutcome FeedStream(const StreamBytes& stream, const std::vector<std::size_t>& reads) {
    StreamAssembler assembler;
    StreamOutcome out;
    std::size_t handedOn = 0;
    const auto take = [&](const std::uint8_t* p, std::size_t n) {
        // Everything before this packet was handed on or dropped.
        const auto offset = static_cast<std::size_t>(handedOn + assembler.DroppedByteCount());
        out.packets.push_back({offset, StreamBytes(p, p + n)});
        handedOn += n;
    };
    const StreamAssembler::Clock::time_point start{};
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size(); ++i) {
        const std::size_t size =
            reads.empty() ? stream.size() : std::max<std::size_t>(reads[i % reads.size()], 1);
        const std::size_t n = std::min(size, stream.size() - at);
        assembler.Feed(stream.data() + at, n, take, start);
        at += n;
    }
    assembler.EndOverdue(start + kStreamRestTimeout + std::chrono::milliseconds(1), take);
    out.dropped = assembler.DroppedByteCount();
    out.cuts = assembler.CutMessageCount();
    out.buffered = assembler.BufferedByteCount();
    return out;
}

// Read sizes of 1 to most bytes drawn from a fixed seed, enough for the stream.
inline std::vector<std::size_t> RandomReads(std::size_t streamSize, std::uint32_t seed,
                                            std::size_t most) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(1, most);
    std::vector<std::size_t> reads;
    for (std::size_t total = 0; total < streamSize;) {
        reads.push_back(size(random));
        total += reads.back();
    }
    return reads;
}

// A stream of whole packets: its bytes and where each packet ends.
struct PacketStream {
    StreamBytes bytes;
    std::vector<std::size_t> ends;
    void Add(const StreamBytes& packet) {
        bytes.insert(bytes.end(), packet.begin(), packet.end());
        ends.push_back(bytes.size());
    }
};

struct TimedOutcome {
    std::vector<StreamBytes> packets;
    // Packets not handed on within the pace hold after their last byte.
    std::size_t late = 0;
    std::uint64_t dropped = 0;
    std::size_t buffered = 0;
};

// Feeds a stream of packets in reads of the given sizes (as FeedStream).
// With a pause, each packet's reads stop at its end, and the bytes then
// pause that long before the next packet; without, the reads run on across
// packets. After each pause and at the end, what has not been handed on
// within the pace hold after its last byte is counted late.
inline TimedOutcome FeedPackets(const PacketStream& stream, const std::vector<std::size_t>& reads,
                                std::chrono::milliseconds pause) {
    using namespace std::chrono_literals;
    StreamAssembler assembler;
    TimedOutcome out;
    const auto take = [&](const std::uint8_t* p, std::size_t n) {
        out.packets.emplace_back(p, p + n);
    };
    StreamAssembler::Clock::time_point now{};
    std::size_t at = 0, read = 0;
    const auto feedUpTo = [&](std::size_t end) {
        while (at < end) {
            const std::size_t size =
                reads.empty() ? end : std::max<std::size_t>(reads[read++ % reads.size()], 1);
            const std::size_t n = std::min(size, end - at);
            assembler.Feed(stream.bytes.data() + at, n, take, now);
            at += n;
        }
    };
    // The bytes all come at their times, as one read would: the pace hold
    // is its floor.
    const auto afterHold = [&](std::size_t whole) {
        assembler.EndOverdue(now + assembler.PaceHold() + 1ms, take);
        if (out.packets.size() < whole) out.late += whole - out.packets.size();
    };
    if (pause > 0ms) {
        for (std::size_t i = 0; i < stream.ends.size(); ++i) {
            feedUpTo(stream.ends[i]);
            afterHold(i + 1);
            now += pause;
            assembler.EndOverdue(now, take);
        }
    } else {
        feedUpTo(stream.bytes.size());
        afterHold(stream.ends.size());
    }
    assembler.EndOverdue(now + kStreamRestTimeout + 1ms, take);
    out.dropped = assembler.DroppedByteCount();
    out.buffered = assembler.BufferedByteCount();
    return out;
}

// Whether the packet at [begin, end) of a stream of whole packets holds, at a
// 0x40 inside it, a whole header that this link carries (JudgeCarriedHeader,
// to the given node address), over the bytes of the stream as they stand:
// the stream assembler reads the packet as cut short there, and nothing in
// the bytes tells the two apart. That is the limit of the framing: a payload
// holding, byte for byte, a header addressed to this program with one of its
// transaction ids (or a request's own). A header overlapped by another whole
// carried header that begins at the packet's end (in a request: anywhere)
// is not one.
inline bool HoldsCarriedHeader(const StreamBytes& s, std::size_t begin, std::size_t end,
                               std::uint32_t nodeAddress = kPcNodeAddress) {
    const auto begunAt = [&](std::size_t at) {
        return at < s.size() && s[at] == kPacketVersionByte &&
               JudgeCarriedHeader(s.data() + at, s.size() - at, nodeAddress) == HeaderStart::Begun;
    };
    // An event's header that ends where the bytes end: an event without
    // payload.
    const auto bareEventAt = [&](std::size_t at) {
        const auto h = QvNetPacketHeader::Read(s.data() + at, s.size() - at);
        return at + kPacketHeaderLength == s.size() && s[at] == kPacketVersionByte &&
               JudgeCarriedHeader(s.data() + at, s.size() - at, nodeAddress) ==
                   HeaderStart::Open &&
               h->kind == kPacketKindAcknowledge && h->HasStatusSubHeader();
    };
    for (std::size_t p = begin + 1; p < end; ++p) {
        if (bareEventAt(p)) return true;
        if (!begunAt(p)) continue;
        const auto header = QvNetPacketHeader::Read(s.data() + p, s.size() - p);
        std::size_t length = kPacketHeaderLength;  // and the status class, or code and class
        if (header->kind == kPacketKindRequest) {
            length += IsGroupAddress(header->destination) ? 0 : 2;
        } else if (header->HasStatusSubHeader() && s[p + kPacketHeaderLength] != kPacketVersionByte) {
            length += 1;
        }
        // Overlapped by a whole one at the packet's declared end (a request,
        // which declares none: anywhere).
        const bool request = s[begin + 11] == kPacketKindRequest;
        bool overlapped = false;
        for (std::size_t q = p + 1; q < p + length; ++q) {
            overlapped = overlapped || (begunAt(q) && (request || q == end));
        }
        if (!overlapped) return true;
    }
    return false;
}

// Whether a packet handed on, read as a session reads its reply, gives
// success to the request that `meant` (the reply the device meant to send)
// answers: an acknowledgement to one waiting for an acknowledgement, an
// answer of the same status class and number to one waiting for an answer.
inline bool ReplySucceeds(const StreamBytes& reply, const StreamBytes& meant) {
    const auto got = QvNetPacketHeader::Read(reply.data(), reply.size());
    const auto want = QvNetPacketHeader::Read(meant.data(), meant.size());
    if (!got || !want || got->transactionId != want->transactionId || got->domain != want->domain ||
        got->kind != want->kind) {
        return false;
    }
    if (want->kind != kPacketKindAnswer) return true;
    constexpr std::size_t kStatusEnd = kPacketHeaderLength + kStatusSubHeaderLength - 1;
    return reply.size() >= kStatusEnd && meant.size() >= kStatusEnd &&
           std::equal(reply.begin() + kPacketHeaderLength, reply.begin() + kStatusEnd,
                      meant.begin() + kPacketHeaderLength);
}

}  // namespace qv::test
