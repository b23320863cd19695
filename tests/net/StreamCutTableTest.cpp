// A packet cut short at every byte, followed by every kind of next bytes, fed
// to the stream assembler whole, 1, 2 and 3 bytes a read and in seeded
// random reads: the packets handed on are the same however the bytes are
// split, none holds bytes of two packets, every well-formed packet after the
// cut comes whole, and the cut request, its reply read as its session reads
// it, never succeeds unless bytes that begin no packet complete the cut one
// to its declared length (nothing can tell those from the packet's own rest).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "net/QvNetPacketHeader.h"
#include "net/StreamFeeding.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace stream_table {
namespace {

using sim::Bytes;

constexpr std::uint32_t kTableDevice = 0x00000042;
// The information number of the answers: the cut request waits for it.
constexpr std::uint16_t kExpectedNumber = 9;

sim::SimPacket Reply(std::uint8_t domain, std::uint8_t type, std::uint8_t kind,
                     std::uint32_t transactionId, Bytes payload = {}) {
    sim::SimPacket p =
        sim::FromDevice(kTableDevice, domain, type, kind, transactionId, std::move(payload));
    p.statusNumber = kind == 2 ? kExpectedNumber : 0;
    return p;
}

// The packets that are cut: an answer (with 0x40 bytes in its payload) and a
// product-family acknowledgement.
struct CutPacket {
    const char* name;
    sim::SimPacket packet;
};

const CutPacket kCutPackets[] = {
    {"answer", Reply(0, 65, 2, 0xFFDFFA07,
                     {0x5A, 0x40, 0x00, 0x00, 0x00, 0x42, 0x00, 0x40, 0x01, 0x20, 0x00, 0x0A})},
    {"acknowledgement", Reply(1, 32, 1, 0xFFDFFA08)},
};

// What follows the cut: whole packets that must come whole, an oversized
// answer (a packet of its own, never part of another), and bytes that begin
// no packet.
struct Part {
    enum class Kind { Whole, Oversized, Filler };
    Kind kind;
    Bytes bytes;
};

struct NextBytes {
    std::string kind;  // the row of the table it counts in
    std::vector<Part> parts;
};

// Zero bytes (seed 0), or random bytes from a fixed seed.
Bytes Filler(std::size_t n, std::uint32_t seed) {
    Bytes bytes(n, 0);
    if (seed != 0) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
    }
    return bytes;
}

std::vector<NextBytes> AllNextBytes() {
    const Bytes answer = sim::Encode(Reply(0, 65, 2, 0xFFDFFA11, {1, 2, 3, 4, 5, 6}));
    const Bytes ack = sim::Encode(Reply(1, 32, 1, 0xFFDFFA12));
    const Bytes oversized = sim::Encode(Reply(0, 65, 2, 0xFFDFFA14, Bytes(70, 0x33)));
    const Bytes last = sim::Encode(Reply(0, 65, 2, 0xFFDFFA13, {7, 8, 9}));
    using K = Part::Kind;
    std::vector<NextBytes> all = {
        {"a correct answer", {{K::Whole, answer}, {K::Whole, last}}},
        {"an acknowledgement", {{K::Whole, ack}, {K::Whole, last}}},
        {"an oversized answer", {{K::Oversized, oversized}, {K::Whole, last}}},
        {"nothing", {}},
    };
    for (const std::size_t n : {1u, 2u, 3u, 4u, 8u, 16u, 40u}) {
        all.push_back(
            {"zero bytes then an answer", {{K::Filler, Filler(n, 0)}, {K::Whole, answer}}});
        for (const std::uint32_t seed : {1u, 2u}) {
            const Bytes random = Filler(n, seed * 100 + static_cast<std::uint32_t>(n));
            all.push_back(
                {"random bytes then an answer", {{K::Filler, random}, {K::Whole, answer}}});
            all.push_back({"random bytes then nothing", {{K::Filler, random}}});
        }
    }
    return all;
}

struct Reads {
    std::string name;
    std::vector<std::size_t> sizes;  // none: the whole stream in one read
};

std::vector<Reads> AllReads(std::size_t streamSize) {
    std::vector<Reads> all = {
        {"whole", {}}, {"1 a read", {1}}, {"2 a read", {2}}, {"3 a read", {3}}};
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        all.push_back({"random reads, seed " + std::to_string(seed),
                       test::RandomReads(streamSize, seed, 24)});
    }
    return all;
}

struct Counts {
    int streams = 0;
    int feedings = 0;
    int cutKept = 0;    // streams where the cut packet was handed on, completed by filler
    int succeeded = 0;  // of those, where the cut request would succeed
};

// A stretch of the stream that belongs to one packet (or to filler).
struct Span {
    std::size_t begin, end;
    Part::Kind kind;
};

TEST(StreamCutTable, ACutPacketIsNeverCompletedWithAnotherPacketHoweverTheBytesAreSplit) {
    std::map<std::string, Counts> counts;
    const std::vector<NextBytes> nexts = AllNextBytes();
    for (const CutPacket& cut : kCutPackets) {
        const Bytes whole = sim::Encode(cut.packet);
        for (std::size_t n = 1; n < whole.size(); ++n) {
            for (const NextBytes& next : nexts) {
                Bytes stream(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
                std::vector<Span> spans;  // after the cut packet's own [0, n)
                for (const Part& part : next.parts) {
                    spans.push_back({stream.size(), stream.size() + part.bytes.size(), part.kind});
                    stream.insert(stream.end(), part.bytes.begin(), part.bytes.end());
                }
                const std::string what = std::string(cut.name) + " cut after " + std::to_string(n) +
                                         ", then " + next.kind;
                Counts& c = counts[std::string(cut.name) + ", then " + next.kind];
                ++c.streams;

                // The same packets however the bytes are split into reads.
                const test::StreamOutcome expected = test::FeedStream(stream, {});
                for (const Reads& reads : AllReads(stream.size())) {
                    ++c.feedings;
                    EXPECT_EQ(test::FeedStream(stream, reads.sizes), expected)
                        << what << ", " << reads.name;
                }
                EXPECT_EQ(expected.buffered, 0u) << what;

                // No packet holds bytes of two packets; whole ones come whole.
                bool cutKept = false, succeeded = false;
                for (const test::StreamPacket& p : expected.packets) {
                    const std::size_t end = p.offset + p.bytes.size();
                    const bool ofCut = p.offset < n;
                    int packets = ofCut ? 1 : 0;
                    bool exactlyWhole = false;
                    for (const Span& s : spans) {
                        if (s.kind == Part::Kind::Filler || p.offset >= s.end || end <= s.begin) {
                            continue;
                        }
                        ++packets;
                        exactlyWhole =
                            s.kind == Part::Kind::Whole && p.offset == s.begin && end == s.end;
                        EXPECT_TRUE(s.kind != Part::Kind::Whole || exactlyWhole)
                            << what << ": a packet at " << p.offset << " of " << p.bytes.size()
                            << " bytes holds part of a whole one";
                    }
                    EXPECT_LE(packets, 1) << what << ": a packet at " << p.offset << " of "
                                          << p.bytes.size() << " bytes holds bytes of two";
                    if (ofCut) cutKept = true;
                    if (test::ReplySucceeds(p.bytes, whole)) {
                        succeeded = true;
                        // Only bytes that begin no packet can have completed
                        // it, after the status that the device sent.
                        EXPECT_TRUE(ofCut && packets == 1 &&
                                    next.parts.front().kind == Part::Kind::Filler &&
                                    n >= kPacketHeaderLength + kStatusSubHeaderLength - 1)
                            << what << ": the cut request succeeds";
                    }
                }
                for (const Span& s : spans) {
                    if (s.kind != Part::Kind::Whole) continue;
                    const Bytes bytes(stream.begin() + static_cast<std::ptrdiff_t>(s.begin),
                                      stream.begin() + static_cast<std::ptrdiff_t>(s.end));
                    const test::StreamPacket wanted{s.begin, bytes};
                    EXPECT_NE(std::find(expected.packets.begin(), expected.packets.end(), wanted),
                              expected.packets.end())
                        << what << ": the packet at " << s.begin << " did not come whole";
                }
                c.cutKept += cutKept ? 1 : 0;
                c.succeeded += succeeded ? 1 : 0;
            }
        }
    }
    int streams = 0, feedings = 0;
    for (const auto& [row, c] : counts) {
        std::printf("%-60s streams %4d  feedings %6d  cut packet kept %4d  succeeded %4d\n",
                    row.c_str(), c.streams, c.feedings, c.cutKept, c.succeeded);
        streams += c.streams;
        feedings += c.feedings;
    }
    std::printf("in all: %d streams, %d feedings\n", streams, feedings);
}

}  // namespace
}  // namespace stream_table
}  // namespace qv
