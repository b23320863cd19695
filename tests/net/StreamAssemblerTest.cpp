#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/QvNetPacketHeader.h"
#include "net/StreamAssembler.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace {

using sim::Bytes;

Bytes Answer(std::uint8_t payloadLength, std::uint8_t fill = 0xA5) {
    sim::SimPacket p;
    p.source = 1;
    p.destination = sim::kSimPcAddress;
    p.type = 65;
    p.kind = 2;
    p.transactionId = 0xFFDFFA00 + payloadLength;
    p.payload.assign(payloadLength, fill);
    return sim::Encode(p);
}

Bytes AssemblerJoin(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class StreamAssemblerTest : public ::testing::Test {
protected:
    StreamAssembler assembler;
    std::vector<Bytes> out;

    void Feed(const Bytes& bytes, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        to = std::min(to, bytes.size());
        assembler.Feed(bytes.data() + from, to - from,
                       [&](const std::uint8_t* p, std::size_t n) { out.emplace_back(p, p + n); });
    }
    // No more bytes come within the rest time-out.
    void Pause() {
        assembler.EndOverdue(
            StreamAssembler::Clock::now() + kStreamRestTimeout + std::chrono::milliseconds(1),
            [&](const std::uint8_t* p, std::size_t n) { out.emplace_back(p, p + n); });
    }
};

TEST_F(StreamAssemblerTest, PacketSplitOverReadsArrivesWhole) {
    const Bytes a = Answer(10);  // 30 bytes
    for (std::size_t cut : {1u, 7u, 16u, 19u, 20u, 29u}) {
        out.clear();
        Feed(a, 0, cut);
        EXPECT_TRUE(out.empty()) << cut;
        Feed(a, cut);
        ASSERT_EQ(out.size(), 1u) << cut;
        EXPECT_EQ(out[0], a);
    }
    // One byte at a time.
    out.clear();
    for (std::size_t i = 0; i < a.size(); ++i) Feed(a, i, i + 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(assembler.BufferedByteCount(), 0u);
}

TEST_F(StreamAssemblerTest, CoalescedPacketsArriveOneByOne) {
    sim::SimPacket ack;
    ack.kind = 1;
    ack.type = 64;
    ack.source = 5;
    ack.destination = sim::kSimPcAddress;
    ack.transactionId = 0xFFDFFA07;
    const Bytes a = Answer(0), b = Answer(69), c = sim::Encode(ack);
    const Bytes all = AssemblerJoin({a, b, c, a});
    Feed(all, 0, all.size() - 3);
    Feed(all, all.size() - 3);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(out[1].size(), 89u);
    EXPECT_EQ(out[2], c);
    EXPECT_EQ(out[3], a);
}

TEST_F(StreamAssemblerTest, ResynchronisesOnBadVersionByte) {
    const Bytes a = Answer(3);
    Feed(AssemblerJoin({Bytes{0x00, 0x60, 0x13}, a, Bytes{0xFF}, a}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(assembler.DroppedByteCount(), 4u);
}

TEST_F(StreamAssemblerTest, OversizedPacketIsDroppedWhole) {
    Bytes big = Answer(70);  // declares 90 bytes
    const Bytes a = Answer(2);
    const Bytes all = AssemblerJoin({big, a});
    Feed(all, 0, 25);  // the rest of the oversized packet comes later
    Feed(all, 25);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(assembler.DroppedByteCount(), 90u);
}

// A request declares no length: it ends where the next packet begins, at 89
// bytes, or where the bytes pause (the rest time-out), so that the same
// bytes give the same request however they are split into reads.
TEST_F(StreamAssemblerTest, ARequestEndsWhereTheBytesPause) {
    sim::SimPacket r;
    r.destination = sim::kSimPcAddress;
    r.type = 64;
    r.requestCode = 5;
    r.payload = {1, 2, 3};
    const Bytes request = sim::Encode(r);  // 21 bytes, no length field
    Feed(request, 0, 17);                  // not even the sub-header: wait
    EXPECT_TRUE(out.empty());
    Feed(request, 17);
    EXPECT_TRUE(out.empty());  // more of it may come
    Pause();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], request);
    EXPECT_EQ(assembler.BufferedByteCount(), 0u);
    EXPECT_EQ(assembler.CutMessageCount(), 0u);
}

// A whole packet is handed on at once unless its last bytes could begin a
// header (0x40, and after it bytes that fit a header's first fields): then
// it waits for the bytes that tell, or for the pause. The next packet tells
// at once; a header that begins inside a packet and runs on where a whole
// header begins at the packet's end is a coincidence.
TEST_F(StreamAssemblerTest, AWholePacketWaitsOnlyWhenItsLastBytesCouldBeginAHeader) {
    const auto from = [](std::uint32_t source, std::uint8_t type, std::uint8_t kind,
                         std::uint32_t tid, Bytes payload) {
        return sim::Encode(sim::FromDevice(source, 0, type, kind, tid, std::move(payload)));
    };
    struct Case {
        const char* name;
        Bytes packet;
        bool waits;
    };
    const Case cases[] = {
        {"an answer", from(1, 65, 2, 0xFFDFFA05, {1, 2}), false},
        {"a core acknowledgement (type 0x40)", from(1, 64, 1, 0xFFDFFA05, {}), false},
        {"an answer from node 0x40, payload 40 41", from(0x40, 65, 2, 0xFFDFFA05, {0x40, 0x41}),
         false},
        {"an answer to transaction 0xFFDFFA40", from(1, 65, 2, 0xFFDFFA40, {}), true},
        {"an acknowledgement to transaction 0xFFDFFA40", from(1, 64, 1, 0xFFDFFA40, {}), true},
        {"an answer ending 40 00", from(1, 65, 2, 0xFFDFFA05, {9, 0x40, 0x00}), true},
        {"an answer of node 0x40 with 0x40 six bytes before its end",
         from(0x40, 65, 2, 0xFFDFFA05, {0x40, 0, 0, 0, 0, 0}), true},
    };
    const Bytes next = from(0x40, 65, 2, 0xFFDFFA06, {5});
    for (const Case& c : cases) {
        out.clear();
        Feed(c.packet);
        EXPECT_EQ(out.empty(), c.waits) << c.name;
        Feed(next);
        EXPECT_EQ(out, (std::vector<Bytes>{c.packet, next})) << c.name;
        out.clear();
        Feed(c.packet);
        Pause();
        EXPECT_EQ(out, std::vector<Bytes>{c.packet}) << c.name;
        EXPECT_EQ(assembler.BufferedByteCount(), 0u) << c.name;
        // A device that has answered sends nothing more: the held packet is
        // handed on after the pace hold, far within any reply time-out.
        out.clear();
        const auto fed = StreamAssembler::Clock::now();
        Feed(c.packet);
        if (c.waits) {
            ASSERT_TRUE(assembler.RestDeadline().has_value()) << c.name;
            EXPECT_GE(*assembler.RestDeadline() - fed, assembler.PaceHold()) << c.name;
            EXPECT_LE(*assembler.RestDeadline() - fed,
                      assembler.PaceHold() + std::chrono::milliseconds(20))
                << c.name;
            assembler.EndOverdue(
                fed + assembler.PaceHold() / 2,
                [&](const std::uint8_t* p, std::size_t n) { out.emplace_back(p, p + n); });
            EXPECT_TRUE(out.empty()) << c.name;
        }
        assembler.EndOverdue(
            fed + assembler.PaceHold() + std::chrono::milliseconds(1),
            [&](const std::uint8_t* p, std::size_t n) { out.emplace_back(p, p + n); });
        EXPECT_EQ(out, std::vector<Bytes>{c.packet}) << c.name;
        EXPECT_EQ(assembler.BufferedByteCount(), 0u) << c.name;
    }
    EXPECT_LT(kStreamTailHold, std::chrono::milliseconds(100));
    EXPECT_EQ(assembler.CutMessageCount(), 0u);
    EXPECT_EQ(assembler.DroppedByteCount(), 0u);
}

// The hold of a whole packet whose last bytes could begin a header follows
// the link's pace: the floor while packets come whole in one read each,
// twice the longest time one packet's bytes took to come (over the last
// packets that came in pieces) otherwise, never more than the ceiling.
TEST(StreamAssemblerPace, TheHoldFollowsHowTheLinksPacketsCome) {
    using std::chrono::milliseconds;
    StreamAssembler a;
    std::vector<Bytes> got;
    const auto take = [&](const std::uint8_t* p, std::size_t n) { got.emplace_back(p, p + n); };
    const StreamAssembler::Clock::time_point start{};
    milliseconds now{0};
    const auto feed = [&](const Bytes& b, std::size_t from, std::size_t to) {
        a.Feed(b.data() + from, to - from, take, start + now);
    };
    const Bytes plain = Answer(6);
    const Bytes held = Answer(3, 0x40);  // its last byte could begin a header
    EXPECT_EQ(a.PaceHold(), kStreamPaceFloor);
    for (int i = 0; i < 3; ++i, now += milliseconds(5)) feed(plain, 0, plain.size());
    EXPECT_EQ(a.PaceHold(), kStreamPaceFloor);
    // A packet whose second piece came 8 ms after its first.
    feed(plain, 0, 10);
    now += milliseconds(8);
    feed(plain, 10, plain.size());
    EXPECT_EQ(a.PaceHold(), milliseconds(16));
    got.clear();
    now += milliseconds(100);
    const milliseconds fed = now;
    feed(held, 0, held.size());
    a.EndOverdue(start + fed + milliseconds(15), take);
    EXPECT_TRUE(got.empty());
    a.EndOverdue(start + fed + milliseconds(17), take);
    EXPECT_EQ(got, std::vector<Bytes>{held});
    // Pieces far apart: the ceiling.
    now += milliseconds(100);
    feed(plain, 0, 3);
    now += milliseconds(300);
    feed(plain, 3, plain.size());
    EXPECT_EQ(a.PaceHold(), kStreamTailHold);
    // Once the last packets in pieces came quickly, the floor again.
    for (std::size_t i = 0; i < kStreamPaceSamples; ++i) {
        now += milliseconds(10);
        feed(plain, 0, 5);
        feed(plain, 5, plain.size());
    }
    EXPECT_EQ(a.PaceHold(), kStreamPaceFloor);
    EXPECT_EQ(a.CutMessageCount(), 0u);
}

// Feeds parts of a stream at the given times, collecting what comes out.
struct TimedFeeder {
    StreamAssembler assembler;
    std::vector<Bytes> out;
    void Feed(const Bytes& bytes, std::chrono::milliseconds at) {
        assembler.Feed(
            bytes.data(), bytes.size(),
            [&](const std::uint8_t* p, std::size_t n) { out.emplace_back(p, p + n); },
            StreamAssembler::Clock::time_point{} + at);
    }
};

constexpr std::chrono::milliseconds kRest{50};

// A packet cut short and then the next ones: once the rest is overdue, the
// cut bytes are dropped and the next packets come whole, never spliced.
TEST(StreamAssemblerRest, ACutPacketIsDroppedOnceItsRestIsOverdue) {
    const Bytes cut = Answer(6), next = Answer(6, 0x11), more = Answer(40, 0x22);
    for (const std::size_t n : {1u, 7u, 16u, 19u, 20u, 25u}) {
        TimedFeeder f{StreamAssembler(SizeQvNetPacket, kRest), {}};
        f.Feed(Bytes(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(n)),
               std::chrono::milliseconds(0));
        f.Feed(AssemblerJoin({next, more, next}), kRest + std::chrono::milliseconds(1));
        EXPECT_EQ(f.out, (std::vector<Bytes>{next, more, next})) << n;
        EXPECT_EQ(f.assembler.CutMessageCount(), 1u) << n;
        EXPECT_EQ(f.assembler.DroppedByteCount(), n) << n;
        EXPECT_EQ(f.assembler.BufferedByteCount(), 0u) << n;
    }
    EXPECT_EQ(kStreamRestTimeout, std::chrono::milliseconds(1000));
}

TEST(StreamAssemblerRest, ARestThatComesInTimeCompletesThePacket) {
    const Bytes a = Answer(30);
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, std::chrono::milliseconds>> parts;  // end, time
        std::size_t cut;
    };
    using std::chrono::milliseconds;
    const Case cases[] = {
        {"rest at the bound", {{19, milliseconds(0)}, {a.size(), kRest}}, 0},
        {"three parts within the bound",
         {{5, milliseconds(100)}, {30, milliseconds(120)}, {a.size(), milliseconds(150)}},
         0},
        // The bound runs from the packet's first bytes, not from its last ones.
        {"three parts beyond the bound",
         {{5, milliseconds(0)}, {30, milliseconds(40)}, {a.size(), milliseconds(80)}},
         1},
    };
    for (const Case& c : cases) {
        TimedFeeder f{StreamAssembler(SizeQvNetPacket, kRest), {}};
        std::size_t from = 0;
        for (const auto& [end, at] : c.parts) {
            f.Feed(Bytes(a.begin() + static_cast<std::ptrdiff_t>(from),
                         a.begin() + static_cast<std::ptrdiff_t>(end)),
                   at);
            from = end;
        }
        EXPECT_EQ(f.assembler.CutMessageCount(), c.cut) << c.name;
        EXPECT_EQ(f.out.size(), c.cut == 0 ? 1u : 0u) << c.name;
        if (c.cut == 0 && !f.out.empty()) {
            EXPECT_EQ(f.out[0], a) << c.name;
        }
    }
}

TEST(StreamAssemblerRest, TheSkipOfAnOversizedPacketEndsWhenItsRestIsOverdue) {
    const Bytes big = Answer(70);  // declares 90 bytes: skipped whole
    const Bytes a = Answer(2);
    TimedFeeder f{StreamAssembler(SizeQvNetPacket, kRest), {}};
    f.Feed(Bytes(big.begin(), big.begin() + 30), std::chrono::milliseconds(0));
    f.Feed(Bytes(big.begin() + 30, big.begin() + 60), std::chrono::milliseconds(20));
    f.Feed(a, std::chrono::milliseconds(200));  // the sender never sent the rest
    EXPECT_EQ(f.out, std::vector<Bytes>{a});
    EXPECT_EQ(f.assembler.CutMessageCount(), 1u);
    EXPECT_EQ(f.assembler.DroppedByteCount(), 60u);
}

// A packet cut short and, in the same bytes, whole ones: no time-out helps,
// only the bytes tell. Cut anywhere in its header or status sub-header, the
// cut packet is dropped and counted, and the next ones come whole.
TEST_F(StreamAssemblerTest, APacketCutShortAndFollowedAtOnceIsDroppedNotSpliced) {
    const Bytes cut = Answer(6), next = Answer(6, 0x11), more = Answer(40, 0x22);
    const Bytes request = [] {
        sim::SimPacket r;
        r.source = 7;
        r.destination = sim::kSimPcAddress;
        r.type = 64;
        r.transactionId = 0x00000703;  // the sender's own node address and index
        r.requestCode = 3;
        r.payload = {0x40, 0x41};
        return sim::Encode(r);
    }();
    for (std::size_t n = 1; n < 20; ++n) {
        for (const bool apart : {false, true}) {
            StreamAssembler a;
            std::vector<Bytes> got;
            const auto take = [&](const std::uint8_t* p, std::size_t k) {
                got.emplace_back(p, p + k);
            };
            const Bytes head(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(n));
            const Bytes rest = AssemblerJoin({next, more, next});
            if (apart) {
                a.Feed(head.data(), head.size(), take);
                a.Feed(rest.data(), rest.size(), take);
            } else {
                const Bytes all = AssemblerJoin({head, rest});
                a.Feed(all.data(), all.size(), take);
            }
            EXPECT_EQ(got, (std::vector<Bytes>{next, more, next})) << n << " apart " << apart;
            EXPECT_EQ(a.CutMessageCount(), 1u) << n << " apart " << apart;
            EXPECT_EQ(a.DroppedByteCount(), n) << n << " apart " << apart;
            EXPECT_EQ(a.BufferedByteCount(), 0u) << n << " apart " << apart;
        }
    }
    // A request, which declares no length, ends where a whole packet begins,
    // or where the bytes pause.
    out.clear();
    Feed(AssemblerJoin({request, next, request}));
    EXPECT_EQ(out, (std::vector<Bytes>{request, next}));
    Pause();
    EXPECT_EQ(out, (std::vector<Bytes>{request, next, request}));
    EXPECT_EQ(assembler.CutMessageCount(), 0u);
}

// An answer cut at each byte of its header and status sub-header, or just
// after the sub-header, and followed by another packet, as the sender writes
// them and as a read may join them: the next packet's bytes are never read as
// the cut answer's sub-header or payload. A correct answer comes whole; one
// that declares more than 89 bytes and bytes that begin no packet are dropped
// with the cut answer; the answer after them comes whole.
TEST(StreamAssemblerCut, ACutAnswerIsNeverCompletedWithTheNextBytes) {
    const Bytes cut = Answer(10);
    const Bytes last = Answer(3, 0x33);
    struct Next {
        const char* name;
        Bytes bytes;
        bool delivered;
    };
    const Next nexts[] = {
        {"a short correct answer", Answer(6, 0x11), true},
        // 65 bytes: read from a cut after 19 bytes, its first byte (0x40)
        // declares a payload that ends where it ends.
        {"a long correct answer", Answer(45, 0x11), true},
        {"an oversized answer", Answer(70, 0x22), false},
        {"garbage", Bytes(23, 0xEE), false},
    };
    enum class Reads { AllAtOnce, CutApart, EachApart, CutWithNext };
    for (const Next& next : nexts) {
        for (std::size_t n = 1; n <= 20; ++n) {
            // Cut just after its sub-header, the answer's payload is the bytes
            // that come next: when they begin no packet, nothing tells it cut
            // (only the time-out of its rest does, when they come later).
            if (n == 20 && !next.delivered && next.bytes[0] != kPacketVersionByte) continue;
            const Bytes head(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(n));
            for (const Reads reads :
                 {Reads::AllAtOnce, Reads::CutApart, Reads::EachApart, Reads::CutWithNext}) {
                std::vector<Bytes> chunks;
                switch (reads) {
                    case Reads::AllAtOnce:
                        chunks = {AssemblerJoin({head, next.bytes, last})};
                        break;
                    case Reads::CutApart:
                        chunks = {head, AssemblerJoin({next.bytes, last})};
                        break;
                    case Reads::EachApart:
                        chunks = {head, next.bytes, last};
                        break;
                    case Reads::CutWithNext:
                        chunks = {AssemblerJoin({head, next.bytes}), last};
                        break;
                }
                StreamAssembler a;
                std::vector<Bytes> got;
                for (const Bytes& chunk : chunks) {
                    a.Feed(chunk.data(), chunk.size(), [&](const std::uint8_t* p, std::size_t k) {
                        got.emplace_back(p, p + k);
                    });
                }
                const std::string what = std::string(next.name) + ", cut after " +
                                         std::to_string(n) + ", reads " +
                                         std::to_string(static_cast<int>(reads));
                const std::vector<Bytes> expected = next.delivered
                                                        ? std::vector<Bytes>{next.bytes, last}
                                                        : std::vector<Bytes>{last};
                EXPECT_EQ(got, expected) << what;
                EXPECT_EQ(a.DroppedByteCount(), n + (next.delivered ? 0 : next.bytes.size()))
                    << what;
                EXPECT_EQ(a.BufferedByteCount(), 0u) << what;
            }
        }
    }
}

// An answer cut after its status class or the first byte of its status
// number, then the next answer's first 2 to 16 bytes, and then a pause of
// the short hold or more before the rest of them (a late segment): the next
// answer's 0x40 would make the cut one's status number hold it, a number no
// device sends, so the cut answer is never handed on with those bytes, not
// after the short hold nor after the rest time-out. The next answer comes
// whole when its rest comes within the rest time-out; the one after it
// always does.
TEST(StreamAssemblerCut, AnAnswerCutInItsStatusIsNeverCompletedByALateNextAnswer) {
    using std::chrono::milliseconds;
    const Bytes cut = Answer(10), next = Answer(6, 0x11), last = Answer(3, 0x33);
    int rounds = 0;
    for (const std::size_t n : {17u, 18u}) {
        for (std::size_t k = 2; k <= 16; ++k) {
            for (const milliseconds pause : {kStreamTailHold, 2 * kStreamTailHold, milliseconds(300),
                                             kStreamRestTimeout + milliseconds(100)}) {
                ++rounds;
                TimedFeeder f;
                Bytes first(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(n));
                first.insert(first.end(), next.begin(), next.begin() + static_cast<std::ptrdiff_t>(k));
                f.Feed(first, milliseconds(0));
                const auto take = [&](const std::uint8_t* p, std::size_t m) {
                    f.out.emplace_back(p, p + m);
                };
                const auto start = StreamAssembler::Clock::time_point{};
                f.assembler.EndOverdue(start + kStreamTailHold + milliseconds(1), take);
                f.assembler.EndOverdue(start + pause, take);
                f.Feed(AssemblerJoin({Bytes(next.begin() + static_cast<std::ptrdiff_t>(k), next.end()),
                                      last}),
                       pause);
                f.assembler.EndOverdue(start + pause + kStreamRestTimeout + milliseconds(1), take);
                const std::string what = "cut after " + std::to_string(n) + ", then " +
                                         std::to_string(k) + " bytes, pause " +
                                         std::to_string(pause.count()) + " ms";
                const std::vector<Bytes> expected =
                    pause < kStreamRestTimeout ? std::vector<Bytes>{next, last}
                                               : std::vector<Bytes>{last};
                EXPECT_EQ(f.out, expected) << what;
                EXPECT_GE(f.assembler.CutMessageCount(), 1u) << what;
                EXPECT_EQ(f.assembler.BufferedByteCount(), 0u) << what;
            }
        }
    }
    EXPECT_EQ(rounds, 120);
}

// Two answers cut in a row with no pause, then a whole one: the first cut at
// every byte of its header, status and payload, the second at every byte of
// its own, fed whole and a byte a read. No packet handed on carries a
// header and status that were not sent together (the first completed by the
// second's first bytes would read as status 0x4000 or 0x0040, which no
// device sends), and the whole answer after them comes whole. The one
// exception is the stated limit: the first cut just before the last byte of
// its transaction id, which the second's 0x40 completes to session 0x40's,
// the second cut so that the third begins exactly at the first's declared
// end. A cut answer handed on with its own header and status is one
// completed after them by bytes that begin no packet (the second's first
// bytes, cut before its header was whole), counted.
TEST(StreamAssemblerCut, TwoCutAnswersInARowNeverHandUpAStatusNoDeviceSent) {
    const Bytes first = Answer(12), second = Answer(12, 0x22), last = Answer(3, 0x33);
    const Bytes* sent[] = {&first, &second, &last};
    int cases = 0, keptFirst = 0, limit = 0;
    for (std::size_t c = 1; c < first.size(); ++c) {
        for (std::size_t k = 1; k < second.size(); ++k) {
            const Bytes stream =
                AssemblerJoin({Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(c)),
                               Bytes(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(k)),
                               last});
            for (const std::size_t read : {stream.size(), std::size_t{1}}) {
                ++cases;
                StreamAssembler a;
                std::vector<Bytes> got;
                const auto take = [&](const std::uint8_t* p, std::size_t n) {
                    got.emplace_back(p, p + n);
                };
                for (std::size_t at = 0; at < stream.size(); at += read) {
                    a.Feed(stream.data() + at, std::min(read, stream.size() - at), take);
                }
                a.EndOverdue(StreamAssembler::Clock::now() + kStreamRestTimeout +
                                 std::chrono::milliseconds(1),
                             take);
                const std::string what =
                    "cut after " + std::to_string(c) + " and " + std::to_string(k);
                ASSERT_FALSE(got.empty()) << what;
                EXPECT_EQ(got.back(), last) << what;
                for (const Bytes& p : got) {
                    ASSERT_GE(p.size(), 19u) << what;
                    EXPECT_NE(p[17], kPacketVersionByte) << what;
                    EXPECT_NE(p[18], kPacketVersionByte) << what;
                    const bool together =
                        std::any_of(std::begin(sent), std::end(sent), [&](const Bytes* s) {
                            return std::equal(p.begin(), p.begin() + 19, s->begin());
                        });
                    const bool stated = c == kPacketHeaderLength - 1 && p[c] == kPacketVersionByte &&
                                        c + k == p.size();
                    EXPECT_TRUE(together || stated) << what;
                    if (!together) ++limit;
                }
                if (got.size() > 1) ++keptFirst;
            }
        }
    }
    std::printf("%d streams of two cut answers: %d handed on a cut one (%d of them with the "
                "next one's 0x40 as its transaction id's last byte)\n",
                cases, keptFirst, limit);
}

// Header fields of fixed or bounded value: a packet begun whose fields do not
// fit is dropped as cut, and the stream resynchronises on the next header.
TEST_F(StreamAssemblerTest, AHeaderWhoseFieldsDoNotFitIsDropped) {
    const Bytes a = Answer(3);
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"version", 0, 0x41},
        {"domain", 9, 2},
        {"core type", 10, 33},
        {"kind", 11, 3},
        {"request of answer type", 11, 0},
        {"answer of request type", 10, 64},
        {"payload above 69", 19, 70},
        {"status class above 4", 16, 5},
        {"source neither a node nor a group", 1, 0x01},
        {"destination neither a node nor a group", 5, 0x7F},
    };
    for (const Case& c : cases) {
        Bytes bad = a;
        bad[c.at] = c.value;
        out.clear();
        const std::uint64_t cuts = assembler.CutMessageCount();
        Feed(AssemblerJoin({bad, a}));
        EXPECT_EQ(out, std::vector<Bytes>{a}) << c.name;
        EXPECT_EQ(assembler.CutMessageCount() - cuts, c.at == 0 ? 0u : 1u) << c.name;
        EXPECT_EQ(assembler.BufferedByteCount(), 0u) << c.name;
    }
    // The two families' acknowledgements and events fit.
    for (const auto& [domain, type, kind] :
         {std::tuple{0, 64, 1}, std::tuple{1, 32, 1}, std::tuple{1, 33, 1}, std::tuple{1, 33, 2}}) {
        sim::SimPacket p;
        p.domain = static_cast<std::uint8_t>(domain);
        p.type = static_cast<std::uint8_t>(type);
        p.kind = static_cast<std::uint8_t>(kind);
        p.payload = {1, 2};
        const Bytes bytes = sim::Encode(p);
        EXPECT_TRUE(FitsPacketHeader(bytes.data(), bytes.size())) << domain << " " << type;
    }
}

TEST_F(StreamAssemblerTest, AnotherSizerCutsTheStreamItsOwnWay) {
    // Messages of a 2-byte length prefix, for example a negotiation before packets.
    assembler.SetSizer([](const std::uint8_t* d, std::size_t n) {
        if (n < 2) return StreamCut{};
        const std::size_t length = 2u + d[1];
        return n >= length ? StreamCut{StreamCut::Action::Deliver, length} : StreamCut{};
    });
    Feed(Bytes{0, 3, 'a', 'b'});
    Feed(Bytes{'c', 0, 0});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Bytes{0, 3, 'a', 'b', 'c'}));
    EXPECT_EQ(out[1], (Bytes{0, 0}));
}

}  // namespace
}  // namespace qv
