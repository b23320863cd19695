// Streams of one to five well-formed packets of every kind a device sends to
// this program (answers and acknowledgements with the program's transaction
// ids, to its node or to the group its request went to, events with them or
// with 0, to the program's node or to a group,
// events without payload, requests from a node with its own ids), whose
// payloads hold header-like bytes at every offset: 0x40 runs, copies of
// headers this link does not carry (to another node, or with another
// program's id) declaring an end inside the payload, exactly at its end (a
// whole such packet) and past it, the first bytes of a header this link
// carries, and the values users store (device number 64 is 0x40). Fed to the
// stream assembler whole, 1, 2 and 3 bytes a read and in seeded random reads,
// with and without a pause after each packet (longer than the pace hold, and
// longer than the rest time-out): exactly those packets come out, in order,
// each within the pace hold after its last byte. A payload that holds, byte
// for byte, a whole header this link carries (HoldsCarriedHeader) is the
// limit: read as cut there, never handed on as it stands, and the packet
// after it still comes whole.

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
    bool group = false;
    bool bare = false;  // an event without payload: no status sub-header
};

// What a device sends to this program.
const Kind kKinds[] = {
    {"core answer", 0, 65, 2},
    {"product-family answer", 1, 33, 2},
    {"answer to a group", 1, 33, 2, true},
    {"acknowledgement to a group", 1, 32, 1, true},
    {"event", 1, 33, 1},
    {"event to a group", 1, 33, 1, true},
    {"event without payload", 1, 33, 1, false, true},
    {"core acknowledgement", 0, 64, 1},
    {"product-family acknowledgement", 1, 32, 1},
    {"core request", 0, 64, 0},
    {"product-family request", 1, 32, 0},
    {"group request", 1, 32, 0, true},
};

bool HasPayload(const Kind& k) {
    return !k.bare && (k.kind != 1 || (k.domain == 1 && k.type == 33));
}
bool IsRequest(const Kind& k) { return k.kind == 0; }
bool IsEvent(const Kind& k) { return k.kind == 1 && k.domain == 1 && k.type == 33; }

constexpr std::uint32_t kProgram = kPcNodeAddress;
constexpr std::uint32_t kOtherNode = 0x00001234;

// A packet of the kind from the source: to the program (or a group), with
// the transaction id a device gives it there, `index` its low byte.
Bytes Make(const Kind& k, std::uint32_t source, std::uint8_t index, Bytes payload,
           std::uint32_t to = kProgram) {
    std::uint32_t tid = (kProgram << 8) | index;
    if (IsRequest(k)) tid = (source << 8) | index;
    if (IsEvent(k) && index % 2 == 1) tid = 0;  // a report nobody asked for
    sim::SimPacket p = sim::FromDevice(source, k.domain, k.type, k.kind, tid,
                                       HasPayload(k) ? std::move(payload) : Bytes{});
    p.destination = k.group ? 0x80000000u | (source & 0xFFFF) : to;
    p.requestCode = 7;
    p.deviceClass = 1;
    p.statusNumber = k.kind == 2 ? 23 : 0;
    Bytes bytes = sim::Encode(p);
    if (k.bare) bytes.resize(kPacketHeaderLength);
    return bytes;
}

// The first bytes of a packet of the kind that this link does not carry
// (to another node, or to a group with another program's id): its header,
// and the status sub-header declaring `payload` bytes, or a request's code
// and class.
Bytes ForeignHeader(const Kind& k, std::size_t payload) {
    Bytes bytes = Make(k, 0x40, 0x40, Bytes(payload, 0), kOtherNode);
    if (k.group) {  // another program's transaction id
        for (std::size_t i = 12; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(0x12 + i);
    }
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

Bytes Words(std::initializer_list<int> values) {
    Bytes out;
    for (const int v : values) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

struct TablePacket {
    std::string what;
    Bytes bytes;
};

std::vector<std::pair<std::string, Bytes>> Payloads() {
    const Bytes zeros(kPayload, 0), plain(kPayload, kPlain);
    Bytes table(kPayload);
    for (std::size_t i = 0; i < kPayload; ++i) {  // numbers 62, 63, ... and zero bytes
        table[i] = i % 2 == 0 ? static_cast<std::uint8_t>(0x3E + i / 2 % 8) : 0;
    }
    // A header this link carries: an answer to the program.
    const Bytes carried = Make(kKinds[0], 0x40, 0x40, {});
    std::vector<std::pair<std::string, Bytes>> payloads = {
        {"plain", plain},
        // What users store: a channel of connectors of device number 64 and
        // past 256, a preset's pairs after its 9-byte header, an 8-bit
        // table whose last 16 bytes form an acknowledgement between two
        // devices.
        {"channel 64,1,2,3,4,289,300,7,258,9,300",
         Words({64, 1, 2, 3, 4, 289, 300, 7, 258, 9, 300})},
        {"preset (5,64),(1,2),(3,4),(289,300),(7,258),(9,300)",
         [] {
             Bytes b = {0, 1, 0, 1, 0, 0, 6, 0, 0};
             const Bytes pairs = Words({5, 64, 1, 2, 3, 4, 289, 300, 7, 258, 9, 300});
             b.insert(b.end(), pairs.begin(), pairs.end());
             return b;
         }()},
        {"table ending in an acknowledgement",
         [] {
             Bytes b = {1, 2, 3, 4, 5, 6, 7, 8};
             const Bytes ack = Make(kKinds[7], 0x40, 0x05, {}, kOtherNode);  // core acknowledgement
             b.insert(b.end(), ack.begin(), ack.end());
             return b;
         }()},
    };
    for (std::size_t at = 0; at < kPayload; ++at) {
        const std::string where = " at " + std::to_string(at);
        for (const auto& [name, filler] : {std::pair{"zero bytes", zeros}, {"a table", table}}) {
            payloads.emplace_back("0x40" + where + " in " + name,
                                  PayloadWith(filler, {kPacketVersionByte}, at));
        }
        payloads.emplace_back("a run of 0x40" + where, PayloadWith(plain, Bytes(5, 0x40), at));
        for (const Kind& k : kKinds) {
            const std::string copy = std::string("a foreign ") + k.name + " header" + where;
            const Bytes whole = ForeignHeader(k, 0);
            if (HasPayload(k) && !IsRequest(k) && at + whole.size() <= kPayload) {
                // Its declared end inside the payload, exactly at its end (a
                // whole packet) and past it.
                const std::size_t exact = kPayload - at - whole.size();
                for (const std::size_t d : std::set<std::size_t>{0, exact / 2, exact, exact + 3}) {
                    payloads.emplace_back(copy + " declaring " + std::to_string(d),
                                          PayloadWith(plain, ForeignHeader(k, d), at));
                }
            } else {
                payloads.emplace_back(copy, PayloadWith(plain, whole, at));
            }
        }
        // The first bytes of a header this link carries, amid the payload
        // and at its very end.
        for (const std::size_t n : {1, 2, 6, 9, 13, 15}) {
            payloads.emplace_back(std::to_string(n) + " bytes of a carried header" + where,
                                  PayloadWith(plain, Bytes(carried.begin(), carried.begin() + n), at));
        }
        if (at + kPacketHeaderLength + 1 > kPayload) {  // not even its status class
            payloads.emplace_back("a carried header cut by the end" + where,
                                  PayloadWith(plain, carried, at));
        }
    }
    return payloads;
}

// Every kind with every payload of the table, from nodes and VMs whose
// addresses end in 0x40 now and then, with indexes 0x40 now and then.
std::vector<TablePacket> AllPackets() {
    const auto payloads = Payloads();
    std::vector<TablePacket> all;
    std::uint32_t n = 0;
    for (const Kind& k : kKinds) {
        if (!HasPayload(k)) {
            for (const std::uint8_t index : {0x05, 0x40, 0x06}) {
                all.push_back({k.name, Make(k, 0x40, index, {})});
            }
            continue;
        }
        for (const auto& [name, payload] : payloads) {
            ++n;
            const auto index = static_cast<std::uint8_t>(n % 5 == 0 ? 0x40 : n & 0x3F);
            std::uint32_t source = n % 3 == 0 ? 0x40 : 0x4042;
            if (k.kind == 2 && n % 7 == 0) source = 0x80000040;  // a VM's host answers as the VM
            all.push_back({std::string(k.name) + ", " + name, Make(k, source, index, payload)});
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

// Whether a packet of the stream holds a header this link carries, with the
// bytes after it or with a pause after it.
bool HoldsLimit(const test::PacketStream& stream) {
    for (std::size_t i = 0, begin = 0; i < stream.ends.size(); begin = stream.ends[i++]) {
        const test::StreamBytes upTo(
            stream.bytes.begin(), stream.bytes.begin() + static_cast<std::ptrdiff_t>(stream.ends[i]));
        if (test::HoldsCarriedHeader(stream.bytes, begin, stream.ends[i]) ||
            test::HoldsCarriedHeader(upTo, begin, stream.ends[i])) {
            return true;
        }
    }
    return false;
}

TEST(StreamPacketTable, WellFormedPacketsComeOutExactlyAsSentWhateverTheirPayloadsHold) {
    const std::vector<TablePacket> all = AllPackets();
    std::vector<const TablePacket*> packets;
    for (const TablePacket& p : all) packets.push_back(&p);

    // Streams of 1 to 5 packets, in a shuffled order.
    std::mt19937 random(7);
    std::shuffle(packets.begin(), packets.end(), random);
    const std::chrono::milliseconds pauses[] = {0ms, kStreamTailHold + 10ms,
                                                kStreamRestTimeout + 100ms};
    int streams = 0, feedings = 0, limitStreams = 0, mangled = 0;
    for (std::size_t at = 0, n = 1; at < packets.size(); at += n, n = n % 5 + 1) {
        const std::vector<const TablePacket*> some(
            packets.begin() + static_cast<std::ptrdiff_t>(at),
            packets.begin() + static_cast<std::ptrdiff_t>(std::min(at + n, packets.size())));
        test::PacketStream stream;
        std::vector<Bytes> expected;
        for (const TablePacket* p : some) {
            stream.Add(p->bytes);
            expected.push_back(p->bytes);
        }
        if (HoldsLimit(stream)) {
            ++limitStreams;
            ADD_FAILURE() << "holds a carried header: " << Describe(some);
            continue;
        }
        ++streams;
        const std::vector<Reads> reads = {
            {"whole", {}},
            {"1 a read", {1}},
            {"2 a read", {2}},
            {"3 a read", {3}},
            {"random reads",
             test::RandomReads(stream.bytes.size(), static_cast<std::uint32_t>(at), 24)},
        };
        for (const auto pause : pauses) {
            for (const Reads& r : reads) {
                ++feedings;
                const test::TimedOutcome out = test::FeedPackets(stream, r.sizes, pause);
                const bool exact = out.packets == expected && out.late == 0 && out.dropped == 0 &&
                                   out.buffered == 0;
                EXPECT_TRUE(exact) << Describe(some) << "; " << r.name << ", pause "
                                   << pause.count() << " ms: " << out.packets.size() << " of "
                                   << expected.size() << " packets, " << out.late << " late, "
                                   << out.dropped << " bytes dropped";
                if (!exact && ++mangled > 20) return;
            }
        }
    }
    EXPECT_EQ(mangled, 0);
    std::printf("%zu packets in %d streams (%d feedings): %d mangled; %d streams hold a header "
                "this link carries\n",
                all.size(), streams, feedings, mangled, limitStreams);
}

// The limit: a payload holding, byte for byte, a whole header this link
// carries (to the program, with one of its ids) reads as cut there. It is
// never handed on as it stands, and the packet after it comes whole.
TEST(StreamPacketTable, APayloadHoldingACarriedHeaderIsReadAsCutNeverSpliced) {
    const Bytes after = Make(kKinds[0], 0x42, 0x77, {1, 2, 3});
    int cases = 0;
    for (const Kind& inner : kKinds) {
        if (inner.bare) continue;  // its end is told by the bytes after it
        const Bytes header = Make(inner, 0x40, 0x40, {9}, kProgram);
        for (const Kind& outer : kKinds) {
            if (!HasPayload(outer)) continue;
            for (std::size_t at = 0; at + kPacketHeaderLength + 2 <= kPayload; at += 5) {
                const Bytes packet = Make(outer, 0x42, 0x05,
                                          PayloadWith(Bytes(kPayload, kPlain), header, at));
                test::PacketStream stream;
                stream.Add(packet);
                stream.Add(after);
                ASSERT_TRUE(HoldsLimit(stream)) << outer.name << " holding " << inner.name;
                for (const auto pause : {0ms, kStreamTailHold + 10ms}) {
                    ++cases;
                    const test::TimedOutcome out = test::FeedPackets(stream, {}, pause);
                    EXPECT_EQ(std::count(out.packets.begin(), out.packets.end(), packet), 0)
                        << outer.name << " holding " << inner.name << " at " << at;
                    EXPECT_EQ(std::count(out.packets.begin(), out.packets.end(), after), 1)
                        << outer.name << " holding " << inner.name << " at " << at;
                }
            }
        }
    }
    std::printf("%d feedings of packets holding a carried header\n", cases);
}

}  // namespace
}  // namespace stream_packets
}  // namespace qv
