// Streams of one to five well-formed packets of every kind a device sends,
// whose payloads hold 0x40 and header-like runs at every offset, fed to the
// stream assembler whole, 1, 2 and 3 bytes a read and in seeded random
// reads, with and without a pause after each packet (longer than the short
// hold, and longer than the rest time-out): exactly those packets come out,
// in order, each within the short hold after its last byte. A payload that
// holds a packet the bytes cannot tell from the next one (HoldsInnerPacket)
// is read as cut there: it is counted, never handed on as it stands, and
// the packet after it still comes whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/QvNetPacketHeader.h"
#include "net/StreamFeeding.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace stream_packets {
namespace {

using namespace std::chrono_literals;
using sim::Bytes;

struct Kind {
    const char* name;
    std::uint8_t domain, type, kind;
    bool group;
};

// The packets a device sends: answers and events (with the status
// sub-header and a payload), acknowledgements (16 bytes) and requests to the
// program's node or to a group.
const Kind kKinds[] = {
    {"core answer", 0, 65, 2, false},        {"product-family answer", 1, 33, 2, false},
    {"event", 1, 33, 1, false},              {"core acknowledgement", 0, 64, 1, false},
    {"product-family acknowledgement", 1, 32, 1, false},
    {"core request", 0, 64, 0, false},       {"product-family request", 1, 32, 0, false},
    {"group request", 1, 32, 0, true},
};

bool HasPayload(const Kind& k) { return k.kind != 1 || (k.domain == 1 && k.type == 33); }

sim::SimPacket Make(const Kind& k, std::uint32_t source, std::uint32_t transactionId,
                    Bytes payload) {
    sim::SimPacket p = sim::FromDevice(source, k.domain, k.type, k.kind, transactionId,
                                       HasPayload(k) ? std::move(payload) : Bytes{});
    if (k.group) p.destination = 0x80000000u | source;
    p.requestCode = 7;
    p.deviceClass = 1;
    p.statusNumber = k.kind == 2 ? 23 : 0;
    return p;
}

// The first bytes of a packet of the kind: its header, and the status
// sub-header declaring `payload` bytes, or a request's code and class.
Bytes HeaderCopy(const Kind& k, std::size_t payload) {
    Bytes bytes = sim::Encode(Make(k, 0x40, 0xFFDFFA40, Bytes(payload, 0)));
    bytes.resize(bytes.size() - (HasPayload(k) ? payload : 0));
    return bytes;
}

constexpr std::size_t kPayload = 32;
constexpr std::uint8_t kPlain = 0x11;  // a byte no header begins with or fits

// A payload of kPayload bytes: the filler with `run` written at `at` (cut
// at the payload's end).
Bytes PayloadWith(const Bytes& filler, const Bytes& run, std::size_t at) {
    Bytes p = filler;
    for (std::size_t i = 0; i < run.size() && at + i < p.size(); ++i) p[at + i] = run[i];
    return p;
}

struct TablePacket {
    std::string what;
    Bytes bytes;
    bool request;
};

// Every kind with every payload of the table.
std::vector<TablePacket> AllPackets() {
    Bytes zeros(kPayload, 0), plain(kPayload, kPlain), table(kPayload);
    for (std::size_t i = 0; i < kPayload; ++i) {  // numbers 62, 63, ... and zero bytes
        table[i] = i % 2 == 0 ? static_cast<std::uint8_t>(0x3E + i / 2 % 8) : 0;
    }
    std::vector<std::pair<std::string, Bytes>> payloads = {{"plain", plain}};
    for (std::size_t at = 0; at < kPayload; ++at) {
        for (const auto& [name, filler] : {std::pair{"zero bytes", zeros}, {"a table", table}}) {
            payloads.emplace_back("0x40 at " + std::to_string(at) + " in " + name,
                                  PayloadWith(filler, {kPacketVersionByte}, at));
        }
        for (const Kind& k : kKinds) {
            const std::string copy = std::string("a ") + k.name + " header at " +
                                     std::to_string(at);
            const Bytes whole = HeaderCopy(k, 0);
            if (HasPayload(k) && k.kind != 0) {
                // Its declared end inside the payload, exactly at its end and past it.
                const std::size_t exact = kPayload - at - whole.size();
                if (at + whole.size() <= kPayload) {
                    for (const std::size_t d : std::set<std::size_t>{0, exact / 2, exact, exact + 3}) {
                        payloads.emplace_back(copy + " declaring " + std::to_string(d),
                                              PayloadWith(plain, HeaderCopy(k, d), at));
                    }
                }
            } else if (at + whole.size() <= kPayload) {
                payloads.emplace_back(copy, PayloadWith(plain, whole, at));
            }
            // A header's first bytes at the very end.
            if (at + whole.size() > kPayload) {
                payloads.emplace_back(copy + ", cut by the end", PayloadWith(plain, whole, at));
            }
        }
    }
    std::vector<TablePacket> all;
    std::uint32_t tid = 0;
    for (const Kind& k : kKinds) {
        if (!HasPayload(k)) {
            for (const std::uint32_t id : {0xFFDFFA05u, 0xFFDFFA40u}) {
                all.push_back({k.name, sim::Encode(Make(k, 0x40, id, {})), false});
            }
            continue;
        }
        for (const auto& [name, payload] : payloads) {
            // Transaction ids and sources ending in 0x40 now and then.
            const std::uint32_t id = 0xFFDFFA00u | (++tid % 5 == 0 ? 0x40 : tid & 0x3F);
            all.push_back({std::string(k.name) + ", " + name,
                           sim::Encode(Make(k, tid % 3 == 0 ? 0x40 : 0x42, id, payload)),
                           k.kind == 0});
        }
    }
    return all;
}

struct Reads {
    std::string name;
    std::vector<std::size_t> sizes;
};

std::string Describe(const std::vector<const TablePacket*>& packets) {
    std::string s;
    for (const TablePacket* p : packets) s += (s.empty() ? "" : " | ") + p->what;
    return s;
}

// Whether the stream holds a packet the bytes cannot tell from the next one,
// with the bytes after each packet or with a pause there.
bool HoldsLimit(const test::PacketStream& stream, const std::vector<const TablePacket*>& packets) {
    for (std::size_t i = 0, begin = 0; i < packets.size(); begin = stream.ends[i++]) {
        const test::StreamBytes upTo(stream.bytes.begin(),
                                     stream.bytes.begin() + static_cast<std::ptrdiff_t>(stream.ends[i]));
        if (test::HoldsInnerPacket(stream.bytes, begin, stream.ends[i], packets[i]->request) ||
            test::HoldsInnerPacket(upTo, begin, stream.ends[i], packets[i]->request)) {
            return true;
        }
    }
    return false;
}

TEST(StreamPacketTable, WellFormedPacketsComeOutExactlyAsSentWhateverTheirPayloadsHold) {
    const std::vector<TablePacket> all = AllPackets();
    std::vector<const TablePacket*> told;
    int limitPackets = 0, limitChecked = 0;
    const Bytes after = sim::Encode(Make(kKinds[0], 0x42, 0xFFDFFA77, {1, 2, 3}));
    for (const TablePacket& p : all) {
        test::PacketStream alone;
        alone.Add(p.bytes);
        if (!HoldsLimit(alone, {&p})) {
            told.push_back(&p);
            continue;
        }
        // Read as cut short where the packet inside it begins: never handed
        // on as it stands; the packet after it comes whole.
        ++limitPackets;
        test::PacketStream withNext = alone;
        withNext.Add(after);
        for (const auto pause : {0ms, kStreamTailHold + 10ms}) {
            ++limitChecked;
            const test::TimedOutcome out = test::FeedPackets(withNext, {}, pause);
            EXPECT_EQ(std::count(out.packets.begin(), out.packets.end(), p.bytes), 0) << p.what;
            EXPECT_EQ(std::count(out.packets.begin(), out.packets.end(), after), 1) << p.what;
        }
    }

    // Streams of 1 to 5 packets, in a shuffled order.
    std::mt19937 random(7);
    std::shuffle(told.begin(), told.end(), random);
    const std::chrono::milliseconds pauses[] = {0ms, kStreamTailHold + 10ms,
                                                kStreamRestTimeout + 100ms};
    int streams = 0, feedings = 0, limitStreams = 0, failures = 0;
    for (std::size_t at = 0, n = 1; at < told.size(); at += n, n = n % 5 + 1) {
        const std::vector<const TablePacket*> packets(
            told.begin() + static_cast<std::ptrdiff_t>(at),
            told.begin() + static_cast<std::ptrdiff_t>(std::min(at + n, told.size())));
        test::PacketStream stream;
        std::vector<Bytes> expected;
        for (const TablePacket* p : packets) {
            stream.Add(p->bytes);
            expected.push_back(p->bytes);
        }
        // Neighbours may complete a packet inside a request's payload.
        if (HoldsLimit(stream, packets)) {
            ++limitStreams;
            continue;
        }
        ++streams;
        const std::vector<Reads> reads = {
            {"whole", {}},
            {"1 a read", {1}},
            {"2 a read", {2}},
            {"3 a read", {3}},
            {"random reads", test::RandomReads(stream.bytes.size(), static_cast<std::uint32_t>(at), 24)},
        };
        for (const auto pause : pauses) {
            for (const Reads& r : reads) {
                ++feedings;
                const test::TimedOutcome out = test::FeedPackets(stream, r.sizes, pause);
                const bool exact = out.packets == expected && out.late == 0 && out.dropped == 0 &&
                                   out.buffered == 0;
                EXPECT_TRUE(exact) << Describe(packets) << "; " << r.name << ", pause "
                                   << pause.count() << " ms: " << out.packets.size() << " of "
                                   << expected.size() << " packets, " << out.late << " late, "
                                   << out.dropped << " bytes dropped";
                if (!exact && ++failures > 20) return;
            }
        }
    }
    std::printf(
        "%zu packets: %zu told apart, in %d streams (%d feedings); %d hold a packet that the "
        "bytes cannot tell from the next one (%d feedings); %d streams left out for their "
        "neighbours\n",
        all.size(), told.size(), streams, feedings, limitPackets, limitChecked, limitStreams);
}

}  // namespace
}  // namespace stream_packets
}  // namespace qv
