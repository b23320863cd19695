// Bytes of a TCP link's stream fed to the stream assembler, in two ways that
// the first byte's top bit chooses.
//
// Raw (top bit clear): the rest of the input is the stream, read in sizes of
// the fuzzer's choosing. The packets that the assembler hands on, the bytes
// it drops and the messages it counts as cut must be the same as when the
// whole stream comes in one read (the bytes then pause, and the rest
// time-out ends what is left). Every packet handed on is a stretch of the
// stream, in order and never overlapping another, of at most 89 bytes, whose
// header fits; nothing is left buffered at the end.
//
// Packets (top bit set): the rest of the input describes up to five
// well-formed packets a device sends to the program (answers and
// acknowledgements with the program's transaction ids, to the program or to
// a group, events with them or
// with 0, to the program or to a group, events without payload, requests
// from a node with its own ids) with payloads of the fuzzer's bytes, and a
// pause after each packet (none, longer than the pace hold, longer than the
// rest time-out). Read whole and in the fuzzer's sizes, exactly those
// packets must come out, in order, each within the pace hold after its last
// byte, unless a payload holds, byte for byte, a whole header this link
// carries (HoldsCarriedHeader, the framing's limit); then the split reads
// must give what the whole read gives.
//
// Input: the first byte's low three bits tell how many read sizes follow,
// then those sizes (0 reads 1 byte), taken in turn again and again; none: a
// byte a read (raw) or whole packets (packets). Raw: the rest, up to 4096
// bytes, is the stream. Packets: a byte whose value modulo 3 chooses the
// pause, then per packet its kind (modulo 12), the low byte of its
// transaction id (an event's is 0 when it is odd), the low byte of its
// source (an answer's top bit: from a VM), its status (class in the top two
// bits, number below; no number a device sends holds 0x40), its payload
// length (modulo one more than the most its kind holds) and the payload
// bytes.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "net/QvNetPacketHeader.h"
#include "net/StreamFeeding.h"

namespace {

using qv::test::StreamBytes;

constexpr std::size_t kMostStream = 4096;
constexpr std::size_t kMostPackets = 5;

[[noreturn]] void Fail(const char* what, std::size_t streamSize) {
    std::fprintf(stderr, "stream assembler: %s (stream of %zu bytes)\n", what, streamSize);
    std::abort();
}

void CheckPackets(const qv::test::StreamOutcome& out, const StreamBytes& stream) {
    std::size_t next = 0, handedOn = 0;
    for (const qv::test::StreamPacket& p : out.packets) {
        const std::size_t n = p.bytes.size();
        if (n == 0 || n > qv::kMaxPacketLength) Fail("a packet of a wrong length", stream.size());
        if (p.offset < next || p.offset + n > stream.size()) {
            Fail("a packet out of order or beyond the stream", stream.size());
        }
        if (!std::equal(p.bytes.begin(), p.bytes.end(), stream.begin() + p.offset)) {
            Fail("a packet that is not the stream's bytes", stream.size());
        }
        const qv::HeaderStart h = qv::JudgeCarriedHeader(p.bytes.data(), n, qv::kPcNodeAddress);
        if (h == qv::HeaderStart::RuledOut ||
            (h == qv::HeaderStart::Open && n != qv::kPacketHeaderLength)) {
            Fail("a packet whose header this link does not carry", stream.size());
        }
        next = p.offset + n;
        handedOn += n;
    }
    if (out.buffered != 0 || handedOn + out.dropped != stream.size()) {
        Fail("bytes neither handed on nor dropped", stream.size());
    }
}

void SplitAgainstWhole(const StreamBytes& stream, const std::vector<std::size_t>& reads) {
    const qv::test::StreamOutcome whole = qv::test::FeedStream(stream, {});
    CheckPackets(whole, stream);
    if (qv::test::FeedStream(stream, reads.empty() ? std::vector<std::size_t>{1} : reads) !=
        whole) {
        Fail("other packets when split into reads", stream.size());
    }
}

void Put32(StreamBytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A packet a device sends, built from the fuzzer's bytes at data; answers
// how many it used, 0 when too few are left.
struct Kind {
    std::uint8_t domain, type, kind;
    bool group;
    bool bare = false;  // an event without payload or status sub-header
};
constexpr Kind kKinds[] = {
    {0, 65, 2, false},        // core answer
    {1, 33, 2, false},        // product-family answer
    {1, 33, 2, true},         // answer to a group (its request went there)
    {1, 32, 1, true},         // acknowledgement to a group
    {1, 33, 1, false},        // event
    {1, 33, 1, true},         // event to a group
    {1, 33, 1, false, true},  // event without payload
    {0, 64, 1, false},        // core acknowledgement
    {1, 32, 1, false},        // product-family acknowledgement
    {0, 64, 0, false},        // core request to the program's node
    {1, 32, 0, false},        // product-family request to the program's node
    {1, 32, 0, true},         // group request
};

std::size_t BuildPacket(const std::uint8_t* data, std::size_t size, StreamBytes& packet) {
    constexpr std::size_t kFields = 5;
    if (size < kFields) return 0;
    const Kind& k = kKinds[data[0] % std::size(kKinds)];
    packet.clear();
    const bool event = k.kind == 1 && k.domain == 1 && k.type == 33;
    const bool request = k.kind == 0;
    // A node of the device network, or a VM whose host answers as the VM.
    const std::uint32_t source =
        k.kind == 2 && (data[2] & 0x80) != 0 ? 0x80000000u | data[2] : data[2];
    std::uint32_t tid = (qv::kPcNodeAddress << 8) | data[1];
    if (request) tid = (source << 8) | data[1];  // the sender's own
    if (event && data[1] % 2 == 1) tid = 0;      // a report nobody asked for
    packet.push_back(qv::kPacketVersionByte);
    Put32(packet, source);
    Put32(packet, k.group ? 0x80000000u | data[2] : qv::kPcNodeAddress);
    packet.push_back(k.domain);
    packet.push_back(k.type);
    packet.push_back(k.kind);
    Put32(packet, tid);
    if (k.bare) return kFields;
    const bool status = k.kind == 2 || event;
    std::size_t most = 0;
    if (status) {
        packet.push_back(static_cast<std::uint8_t>(data[3] >> 6));
        packet.push_back(0);
        packet.push_back(static_cast<std::uint8_t>(data[3] & 0x3F));
        packet.push_back(0);  // the payload length, below
        most = qv::kMaxPacketLength - packet.size();
    } else if (request) {
        packet.push_back(data[3]);                 // request code
        if (!k.group) packet.push_back(data[3] % 5);  // device class
        most = qv::kMaxPacketLength - packet.size();
    }
    const std::size_t wanted = data[4] % (most + 1);
    const std::size_t length = std::min(wanted, size - kFields);
    packet.insert(packet.end(), data + kFields, data + kFields + length);
    if (status) packet[qv::kPacketHeaderLength + qv::kStatusSubHeaderLength - 1] =
        static_cast<std::uint8_t>(length);
    return kFields + length;
}

void WellFormedPackets(const std::uint8_t* data, std::size_t size,
                       const std::vector<std::size_t>& reads) {
    using namespace std::chrono_literals;
    if (size == 0) return;
    const std::chrono::milliseconds pauses[] = {0ms, qv::kStreamTailHold + 10ms,
                                                qv::kStreamRestTimeout + 100ms};
    const std::chrono::milliseconds pause = pauses[data[0] % 3];
    qv::test::PacketStream stream;
    std::size_t at = 1;
    StreamBytes packet;
    while (stream.ends.size() < kMostPackets) {
        const std::size_t used = BuildPacket(data + at, size - at, packet);
        if (used == 0) break;
        at += used;
        stream.Add(packet);
    }
    if (stream.ends.empty()) return;

    SplitAgainstWhole(stream.bytes, reads);
    for (std::size_t i = 0, begin = 0; i < stream.ends.size(); begin = stream.ends[i++]) {
        // With a pause after each packet, nothing after it is there to tell.
        const StreamBytes seen(stream.bytes.begin(),
                               pause > 0ms ? stream.bytes.begin() +
                                                 static_cast<std::ptrdiff_t>(stream.ends[i])
                                           : stream.bytes.end());
        if (qv::test::HoldsCarriedHeader(seen, begin, stream.ends[i])) return;
    }
    std::vector<StreamBytes> expected;
    for (std::size_t i = 0, begin = 0; i < stream.ends.size(); begin = stream.ends[i++]) {
        expected.emplace_back(stream.bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                              stream.bytes.begin() + static_cast<std::ptrdiff_t>(stream.ends[i]));
    }
    for (const auto& r : {std::vector<std::size_t>{}, reads}) {
        const qv::test::TimedOutcome out = qv::test::FeedPackets(stream, r, pause);
        if (out.packets != expected) Fail("not exactly the packets sent", stream.bytes.size());
        if (out.late != 0) Fail("a packet later than the pace hold", stream.bytes.size());
        if (out.dropped != 0 || out.buffered != 0) Fail("bytes dropped", stream.bytes.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t count = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::vector<std::size_t> reads(data + 1, data + 1 + count);
    const std::uint8_t* begin = data + 1 + count;
    const std::size_t rest = static_cast<std::size_t>(data + size - begin);
    if ((data[0] & 0x80) != 0) {
        WellFormedPackets(begin, rest, reads);
        return 0;
    }
    SplitAgainstWhole(StreamBytes(begin, begin + std::min(rest, kMostStream)), reads);
    return 0;
}
