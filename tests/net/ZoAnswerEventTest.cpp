// The product-family answers and events a session sends, and the decoding
// of those it receives, checked against the simulator's own view of the
// wire.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "net/ZoTestSupport.h"
#include "net/sim/SimFields.h"

namespace qv {
namespace {

using sim::Bytes;
using sim::Put16;
using sim::Put32;
using sim::Put8;
using sim::SimPacket;
using test::ZoSessionRig;

// Serves as the peer address of most rigs here, as the destination the senders are given and as
// the source of the packets FromDevice builds. In decimal it is 4660, the number expected in
// OnSlaveStatus(4660,2,1).
constexpr std::uint32_t kAnswerRequester = 0x00001234;
constexpr std::uint32_t kAnswerTid = 0x00AB0042;

// Builds a run of 16-bit fields, high byte first: B({0x0203}) is the two bytes 2, 3. One-byte
// fields can't go through it; they are joined on with cat.
Bytes B(std::initializer_list<std::uint32_t> fields16) {
    Bytes out;
    for (const auto v : fields16) Put16(out, v);
    return out;
}

// --- What the senders write ---------------------------------------------------

struct AnswerCase {
    const char* name;
    // The rows hold generic lambdas taking auto&; this signature is what fixes their parameter to
    // QvNetRavelleSession.
    std::function<void(QvNetRavelleSession&)> send;
    int kind;  // 1 event, 2 answer
    // In the table the Warning senders expect 1 and the Error senders 2. TxZoEvent is the sender
    // whose caller passes class and number itself, here 1 and 300.
    std::uint8_t statusClass;
    std::uint16_t number;
    // The exact bytes after the header, compared as a whole, so a missing count byte or an extra
    // padding byte fails the row.
    Bytes payload;
};

// One row for each sender call, with the kind, status and payload its packet must carry. The
// expected bytes are put together with the simulator's Put helpers and not with the session's own
// encoding, so an error in that encoding can't cancel itself out.
std::vector<AnswerCase> AnswerCases() {
    const std::uint16_t three[] = {7, 8, 9};
    const std::uint16_t two[] = {1, 2};
    // The matrix info payload has a fixed 45 bytes. The arguments fill the first 21: eight 16-bit
    // words (16 bytes), one byte and one 32-bit value. The remaining 24 must be zero.
    Bytes mi(45, 0);
    {
        // The two zero words between 5 and 6 are not arguments of the sender; they are part of the
        // layout, and dropping them would shift the 6 and all that follows.
        Bytes f = B({1, 2, 3, 4, 5, 0, 0, 6});
        Put8(f, 7);
        Put32(f, 0x00001234);
        std::copy(f.begin(), f.end(), mi.begin());
    }
    // Serial port settings go out packed, with no alignment gaps: 1 + 2 + 1 + 1 + 2 + 4 = 11
    // bytes. The widths can't be read off the call, which passes just six numbers, so they are
    // spelled out here.
    Bytes sp;
    Put8(sp, 2);
    Put16(sp, 0x0102);
    Put8(sp, 3);
    Put8(sp, 4);
    Put16(sp, 12);
    Put32(sp, 0x00ABCDEF);
    // Joins fields of different widths. It takes its first argument by value and so extends a
    // copy. A braced {3} given to it is one byte of value 3, not three bytes.
    auto cat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Two rows to read with care: "string data" passes 'a', 0, 'b' and expects 'a', 0, 0 and a
    // closing 0, so what follows the first zero byte is blanked while the length stays. The "vm
    // input" and "vm output" rows expect a zero byte, which no argument supplies, before the
    // count.
    return {
        {"input status event", [&](auto& s) { s.TxInputStatusEvent(kAnswerRequester, kAnswerTid, 4, three); },
         1, 0, 8, cat(cat(B({4}), {3}), B({7, 8, 9}))},
        {"all input status event", [&](auto& s) { s.TxAllInputStatusEvent(kAnswerRequester, kAnswerTid, two); },
         1, 0, 8, cat(cat(B({0xFFFF}), {2}), B({1, 2}))},
        {"change to all event", [](auto& s) { s.TxChangeToAllEvent(kAnswerRequester, kAnswerTid, 0x0203); }, 1,
         0, 28, B({0x0203})},
        {"gain event", [](auto& s) { s.TxGainStatusEvent(kAnswerRequester, kAnswerTid, 1, 9, 0xFFF0); }, 1, 0,
         18, cat({1}, B({9, 0xFFF0}))},
        {"gain list event", [&](auto& s) { s.TxGainStatusListEvent(kAnswerRequester, kAnswerTid, 1, two, three); },
         1, 0, 29, cat({1, 2}, B({1, 7, 2, 8}))},
        {"zo event", [](auto& s) { s.TxZoEvent(kAnswerRequester, kAnswerTid, 1, 300, Bytes{5, 6}); }, 1, 1,
         300, {5, 6}},
        {"heartbeat of 3", [](auto& s) {
             // Each entry packs a number in its upper 24 bits and a small value in its low byte:
             // 0x00123401 holds 0x1234 (4660) and 1. The payload is the bare entries with no count
             // in front, and the decoding test below reads these same bytes back.
             const std::uint32_t e[] = {0x00123401, 0x00567802, 0x00ABCD03};
             s.TxHeartbeatAnswer(kAnswerRequester, kAnswerTid, e);
         }, 2, 0, 2, {0, 0x12, 0x34, 1, 0, 0x56, 0x78, 2, 0, 0xAB, 0xCD, 3}},
        {"output status answer", [&](auto& s) { s.TxOutputStatusAnswer(kAnswerRequester, kAnswerTid, two, three); },
         2, 0, 4, cat({2}, B({1, 7, 2, 8}))},
        {"slave status", [](auto& s) { s.TxSlaveStatusAnswer(kAnswerRequester, kAnswerTid, 3, 4); }, 2, 0, 5,
         cat({1}, B({3, 4}))},
        {"matrix info fields",
         [](auto& s) { s.TxMatrixInfoFieldsAnswer(kAnswerRequester, kAnswerTid, 1, 2, 3, 4, 5, 6, 7, 0x1234); },
         2, 0, 6, mi},
        {"input status", [&](auto& s) { s.TxInputStatusAnswer(kAnswerRequester, kAnswerTid, 4, two); }, 2, 0, 8,
         cat(cat(B({4}), {2}), B({1, 2}))},
        {"slave input status", [&](auto& s) { s.TxSlaveInputStatusAnswer(kAnswerRequester, kAnswerTid, 4, two); },
         2, 0, 9, cat(cat(B({4}), {2}), B({1, 2}))},
        {"io slots", [&](auto& s) { s.TxIOSlotsAnswer(kAnswerRequester, kAnswerTid, 3, two); }, 2, 0, 10,
         cat({3, 2}, B({1, 2}))},
        {"cpu slots", [&](auto& s) { s.TxCPUSlotsAnswer(kAnswerRequester, kAnswerTid, 3, two); }, 2, 0, 11,
         cat({3, 2}, B({1, 2}))},
        {"center slots", [&](auto& s) { s.TxCenterSlotsAnswer(kAnswerRequester, kAnswerTid, 3, two); }, 2, 0, 12,
         cat({3, 2}, B({1, 2}))},
        {"link table", [&](auto& s) { s.TxLinkTableAnswer(kAnswerRequester, kAnswerTid, 1, 64, two); }, 2, 0, 14,
         cat({1, 2}, B({64, 1, 2}))},
        {"node state", [&](auto& s) { s.TxBraidwayNodeStateAnswer(kAnswerRequester, kAnswerTid, 1, 2, 3, 4, two); },
         2, 0, 15, cat(cat({1, 2}, B({3, 4})), cat({2}, B({1, 2})))},
        {"metrics", [](auto& s) {
             s.TxBraidwayMetricsAnswer(kAnswerRequester, kAnswerTid, 1, QvNetBraidwayMetrics{{1, 2, 3, 4, 5}});
         }, 2, 0, 16, cat({1}, B({1, 2, 3, 4, 5}))},
        {"namespace", [](auto& s) { s.TxNamespaceElementAnswer(kAnswerRequester, kAnswerTid, 1, 2, 3, "In"); },
         2, 0, 17, cat(cat({1}, B({2, 3})), {'I', 'n', 0})},
        {"gain", [](auto& s) { s.TxGainStatusAnswer(kAnswerRequester, kAnswerTid, 0, 5, 6); }, 2, 0, 18,
         cat({0}, B({5, 6}))},
        {"vm input", [&](auto& s) { s.TxVMInputAnswer(kAnswerRequester, kAnswerTid, 5, 6, two); }, 2, 0, 19,
         cat(B({5, 6}), cat({0, 2}, B({1, 2})))},
        {"vm output", [&](auto& s) { s.TxVMOutputAnswer(kAnswerRequester, kAnswerTid, 5, 6, two); }, 2, 0, 20,
         cat(B({5, 6}), cat({0, 2}, B({1, 2})))},
        {"serial port", [](auto& s) {
             s.TxSerialPortSettingsAnswer(kAnswerRequester, kAnswerTid, {2, 0x0102, 3, 4, 12, 0x00ABCDEF});
         }, 2, 0, 21, sp},
        {"available presets", [&](auto& s) { s.TxAvailablePresetsAnswer(kAnswerRequester, kAnswerTid, 0, 32, two); },
         2, 0, 22, cat(cat({0}, B({32})), cat({2}, B({1, 2})))},
        {"local preset", [](auto& s) {
             // The byte 1 expected ahead of the 9 is not an argument: it matches the number of
             // pairs and stands between the third and fourth fields, not directly before the
             // pairs.
             const QvNetPresetPair p[] = {{1, 2}};
             s.TxLocalPresetAnswer(kAnswerRequester, kAnswerTid, 5, 6, 0, 9, p);
         }, 2, 0, 23, cat(cat(B({5, 6, 0}), {1}), B({9, 1, 2}))},
        {"replication", [](auto& s) { s.TxReplicationAnswer(kAnswerRequester, kAnswerTid, {1, 2, 3, 4}); }, 2, 0,
         24, B({1, 2, 3, 4})},
        {"clear all routes", [](auto& s) { s.TxClearAllRoutesAnswer(kAnswerRequester, kAnswerTid); }, 2, 0, 27, {}},
        {"change to all", [](auto& s) { s.TxChangeToAllAnswer(kAnswerRequester, kAnswerTid, 7); }, 2, 0, 28,
         B({7})},
        {"gain list", [&](auto& s) { s.TxGainStatusListAnswer(kAnswerRequester, kAnswerTid, 0, two, three); }, 2,
         0, 29, cat({0, 2}, B({1, 7, 2, 8}))},
        {"signal processing",
         [](auto& s) { s.TxSignalProcessingAnswer(kAnswerRequester, kAnswerTid, 1, 2, 3, 4, 0x21, 9); }, 2, 0, 36,
         cat(cat({1}, B({2, 3, 4})), {0x21, 9})},
        {"string data", [](auto& s) { s.TxStringDataAnswer(kAnswerRequester, kAnswerTid, 1, 2, 3, Bytes{'a', 0, 'b'}); },
         2, 0, 39, cat(cat({1, 2}, B({3, 1, 1})), {'a', 0, 0, 0})},
        {"override flags", [](auto& s) { s.TxOverrideVMFlagsAnswer(kAnswerRequester, kAnswerTid, 0x8001); }, 2, 0,
         40, B({0x8001})},
        {"no socket", [](auto& s) { s.TxNoSocketWarning(kAnswerRequester, kAnswerTid); }, 2, 1, 1, {}},
        {"bad cable", [](auto& s) { s.TxBadCableWarning(kAnswerRequester, kAnswerTid, 1, 2, 3); }, 2, 1, 2,
         cat({1}, B({2, 3}))},
        {"bad cable count", [](auto& s) { s.TxBadCableCountWarning(kAnswerRequester, kAnswerTid, 1, 2); }, 2, 1, 3,
         cat({1}, B({2}))},
        {"obsolete", [](auto& s) { s.TxObsoleteWarning(kAnswerRequester, kAnswerTid); }, 2, 1, 4, {}},
        {"obsolete 2", [](auto& s) { s.TxObsoleteWarning2(kAnswerRequester, kAnswerTid); }, 2, 1, 4, {}},
        {"timeout", [](auto& s) { s.TxTimeoutError(kAnswerRequester, kAnswerTid); }, 2, 2, 1, {}},
        {"request failed", [](auto& s) { s.TxRequestFailedError(kAnswerRequester, kAnswerTid); }, 2, 2, 2, {}},
        {"bad packet", [](auto& s) { s.TxBadPacketError(kAnswerRequester, kAnswerTid); }, 2, 2, 5, {}},
        {"namespace error", [](auto& s) { s.TxInvalidNamespaceError(kAnswerRequester, kAnswerTid); }, 2, 2, 6, {}},
        {"allocated", [](auto& s) { s.TxResourceAllocatedError(kAnswerRequester, kAnswerTid); }, 2, 2, 8, {}},
        {"sync timeout", [](auto& s) { s.TxSyncTimeoutError(kAnswerRequester, kAnswerTid); }, 2, 2, 9, {}},
        {"timeout 2", [](auto& s) { s.TxTimeoutError2(kAnswerRequester, kAnswerTid); }, 2, 2, 1, {}},
        {"overflow", [](auto& s) { s.TxBufferOverflowError(kAnswerRequester, kAnswerTid); }, 2, 2, 11, {}},
        {"configuration", [](auto& s) { s.TxConfigurationError(kAnswerRequester, kAnswerTid); }, 2, 2, 12, {}},
        {"unnamed", [](auto& s) { s.TxUnnamedElementError(kAnswerRequester, kAnswerTid); }, 2, 2, 13, {}},
    };
}

TEST(ZoAnswerTest, EveryAnswerAndEventReadsAsItsLayoutSays) {
    ZoSessionRig rig(kAnswerRequester);
    for (const AnswerCase& c : AnswerCases()) {
        // One rig serves all rows, so the count taken before the call is what separates this row's
        // packet from those of earlier rows.
        const std::size_t before = rig.SentCount();
        c.send(rig.session);
        const auto sent = rig.Sent(before);
        // A sender that sends nothing, or splits its message, stops the test here, before sent[0]
        // is read.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const SimPacket& p = sent[0];
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.domain, 1) << c.name;
        EXPECT_EQ(p.type, 33) << c.name;
        EXPECT_EQ(p.destination, kAnswerRequester) << c.name;
        EXPECT_EQ(p.transactionId, kAnswerTid) << c.name;
        EXPECT_EQ(p.statusClass, c.statusClass) << c.name;
        EXPECT_EQ(p.statusNumber, c.number) << c.name;
        EXPECT_EQ(p.payload, c.payload) << c.name;
    }
}

TEST(ZoAnswerTest, AnEventWithoutPayloadIsABareHeaderAndAnAcknowledgementHasType32) {
    ZoSessionRig rig(kAnswerRequester);
    rig.session.TxClearAllRoutesEvent(kAnswerRequester, kAnswerTid);
    rig.session.TxZoAcknowledge(kAnswerRequester, kAnswerTid);
    // The undecoded packets are needed, since the point is the header bytes themselves. They are
    // told apart by order of sending: raw[0] is the event, raw[1] the acknowledgement.
    const auto raw = rig.below.Packets();
    ASSERT_EQ(raw.size(), 2u);
    // Header bytes 9-11: domain, message type, kind. The bare event carries
    // no status, so receivers take it for an acknowledgement.
    for (const auto& packet : raw) ASSERT_EQ(packet.size(), 16u);
    EXPECT_EQ(raw[0][9], 1);
    EXPECT_EQ(raw[0][10], 33);
    EXPECT_EQ(raw[0][11], 1);
    // Type 32 against the event's 33 is the difference checked between the two: both have 16 bytes
    // and kind 1.
    EXPECT_EQ(raw[1][10], 32);
    EXPECT_EQ(raw[1][11], 1);
}

// Gives 0 to n-1, so every entry equals its own index and the first value of a piece tells where
// in the list that piece starts.
std::vector<std::uint16_t> Count(std::size_t n) {
    std::vector<std::uint16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint16_t>(i);
    return v;
}

std::vector<std::size_t> PieceCounts(const std::vector<SimPacket>& sent) {
    std::vector<std::size_t> out;
    // Works only for layouts whose payload begins with the one-byte count. A packet without
    // payload shows as 0 instead of being read out of bounds.
    for (const auto& p : sent) out.push_back(p.payload.empty() ? 0 : p.payload[0]);
    return out;
}

TEST(ZoAnswerTest, ListsGoInPiecesOnlyForUnsolicitedReports) {
    ZoSessionRig rig(kAnswerRequester);
    const auto forty = Count(40);
    // A non-zero transaction id means somebody asked. The answer is then a single packet with the
    // first 17 of the 40 entries, and the other 23 are not sent.
    rig.session.TxOutputStatusAnswer(kAnswerRequester, 5, forty, {});
    EXPECT_EQ(PieceCounts(rig.Sent()), (std::vector<std::size_t>{17}));
    std::size_t before = rig.SentCount();
    // Transaction id 0 marks an unsolicited report, which carries the whole list: 17 + 17 + 6 =
    // 40. A full piece is 1 + 17 * 4 = 69 bytes of payload.
    rig.session.TxOutputStatusAnswer(kAnswerRequester, 0, forty, {});
    const auto pieces = rig.Sent(before);
    EXPECT_EQ(PieceCounts(pieces), (std::vector<std::size_t>{17, 17, 6}));
    ASSERT_EQ(pieces.size(), 3u);
    // The second piece starts with entry 17 and pairs it with 0xFFFF.
    EXPECT_EQ(pieces[1].payload[1] << 8 | pieces[1].payload[2], 17);
    // No second list was given, so 0xFFFF stands in for each missing partner.
    EXPECT_EQ(pieces[1].payload[3] << 8 | pieces[1].payload[4], 0xFFFF);

    before = rig.SentCount();
    // Twenty entries don't fit one event. The first 17 go as the event, and the other 3 follow as
    // an answer (kind 2) with transaction id 0, the form of an unsolicited report, starting at
    // entry 17.
    rig.session.TxOutputStatusEvent(kAnswerRequester, 9, Count(20));
    const auto event = rig.Sent(before);
    ASSERT_EQ(event.size(), 2u);
    EXPECT_EQ(event[0].kind, 1);
    EXPECT_EQ(event[0].payload[0], 17);
    EXPECT_EQ(event[1].kind, 2);
    EXPECT_EQ(event[1].transactionId, 0u);
    EXPECT_EQ(event[1].payload[0], 3);
    EXPECT_EQ(event[1].payload[1] << 8 | event[1].payload[2], 17);
}

TEST(ZoAnswerTest, StringDataGoesInNumberedPiecesOfSixty) {
    ZoSessionRig rig(kAnswerRequester);
    Bytes block(130);
    // Letters only, because a zero byte would end the text early. As 60 is no multiple of 26, the
    // second piece starts with 'I' and not 'A', so a piece cut from the wrong offset shows.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>('A' + i % 26);
    rig.session.TxStringDataAnswer(kAnswerRequester, 7, 1, 2, 3, block);
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 3u);
    const std::size_t sizes[] = {60, 60, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        sim::SimReader r(sent[i].payload);
        // The two one-byte fields are just stepped over here; the check of the empty block below
        // covers their values.
        r.U8();
        r.U8();
        EXPECT_EQ(r.U16(), 3);
        // Pieces are numbered from 1. The 3 read before this is the caller's argument, the 3 after
        // it the total number of pieces.
        EXPECT_EQ(r.U16(), i + 1);
        EXPECT_EQ(r.U16(), 3);
        const Bytes piece = r.Rest();
        // Each piece carries its own closing zero byte on top of its text, so a full one has 61
        // bytes after the numbers.
        ASSERT_EQ(piece.size(), sizes[i] + 1) << i;
        EXPECT_TRUE(std::equal(piece.begin(), piece.end() - 1, block.begin() + 60 * i)) << i;
        EXPECT_EQ(piece.back(), 0);
    }
    const std::size_t before = rig.SentCount();
    rig.session.TxStringDataAnswer(kAnswerRequester, 7, 1, 2, 3, {});
    const auto empty = rig.Sent(before);
    ASSERT_EQ(empty.size(), 1u);
    // An empty block still sends one packet: bytes 1 and 2, then 3, piece number 1 and a total of
    // 0 as 16-bit fields, then the closing zero. The total is thus 0 here although one piece goes
    // out.
    EXPECT_EQ(empty[0].payload, (Bytes{1, 2, 0, 3, 0, 1, 0, 0, 0}));
}

TEST(ZoAnswerTest, AHeartbeatFillsItsRoomAndNoMore) {
    ZoSessionRig rig(kAnswerRequester);
    std::vector<std::uint32_t> entries(17, 0x00000101);
    // Seventeen entries of 4 bytes make 68 and fit. The check is only that the size was not
    // refused, whatever else the result says.
    EXPECT_NE(rig.session.TxHeartbeatAnswer(kAnswerRequester, kAnswerTid, entries), PktResult::SendOversized);
    ASSERT_EQ(rig.Sent().size(), 1u);
    EXPECT_EQ(rig.Sent()[0].payload.size(), 68u);
    entries.push_back(0);
    // An eighteenth entry would make 72 bytes. The call is refused as a whole, not cut to what
    // fits, which the unchanged sent count confirms.
    EXPECT_EQ(rig.session.TxHeartbeatAnswer(kAnswerRequester, kAnswerTid, entries), PktResult::SendOversized);
    EXPECT_EQ(rig.SentCount(), 1u);
}

TEST(ZoAnswerTest, BindingsRequestGoesToThePeerOnly) {
    ZoSessionRig rig(kAnswerRequester);
    const std::uint32_t ids[] = {0x01020304};
    rig.session.TxBindingsRequest(kAnswerRequester, 77, 5, ids);
    // Any address but the rig's peer is tried here with otherwise equal arguments: the result is
    // Dropped and no second packet appears.
    EXPECT_EQ(rig.session.TxBindingsRequest(0x00004444, 77, 5, ids), PktResult::Dropped);
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 0);
    EXPECT_EQ(sent[0].domain, 1);
    EXPECT_EQ(sent[0].requestCode, 0);
    EXPECT_EQ(sent[0].deviceClass, 0);
    EXPECT_EQ(sent[0].transactionId, 77u);
    // A count of one byte, then the id in four bytes, high byte first.
    EXPECT_EQ(sent[0].payload, (Bytes{1, 1, 2, 3, 4}));
}

// --- What the receive path decodes --------------------------------------------

SimPacket FromDevice(std::uint8_t kind, std::uint8_t type, std::uint8_t statusClass,
                     std::uint16_t number, Bytes payload) {
    SimPacket p;
    p.source = kAnswerRequester;
    p.destination = test::kPc;
    p.domain = 1;
    p.type = type;
    p.kind = kind;
    // The rig's own transaction id, not kAnswerTid: the last test relies on it to have its answer
    // matched to the waiting request.
    p.transactionId = ZoSessionRig::kTid;
    p.statusClass = statusClass;
    p.statusNumber = number;
    p.payload = std::move(payload);
    return p;
}

struct DecodeCase {
    SimPacket packet;
    // Expected handler calls in order, written as RecordingZoEvents records them, with numbers in
    // decimal. An empty list means the message must call nothing.
    std::vector<std::string> calls;
};

TEST(ZoEventTest, ReceivedMessagesDecodeIntoOneCall) {
    const auto answer = [](std::uint8_t c, std::uint16_t n, Bytes p) {
        return FromDevice(2, 33, c, n, std::move(p));
    };
    // Points the rows pin down: a (0,4) needs 1 in byte 0 to make a call, and its two words 1, 2
    // arrive as (2,1), swapped. A status without a call of its own falls to OnStatus, yet (0,1)
    // and (0,42) stay silent. An event with a payload gives OnAcknowledge first and its own call
    // second.
    const DecodeCase cases[] = {
        {answer(0, 2, {0, 0x12, 0x34, 1, 0, 0x56, 0x78, 2, 0, 0xAB, 0xCD, 3}),
         {"OnVMHeartbeat([4660 22136 43981],[1 2 3],0)"}},
        {answer(2, 15, {}), {"OnStatus(2,15)"}},
        {answer(0, 4, {2, 0, 1, 0, 2}), {}},
        {answer(0, 4, {1, 0, 1, 0, 2}), {"OnMasterStatus(2,1)"}},
        {answer(0, 5, {1, 0, 1, 0, 2}), {"OnSlaveStatus(4660,2,1)"}},
        {answer(0, 8, {0, 4, 2, 0, 7, 0, 8}), {"OnMasterInputStatus(4,[7 8])"}},
        {answer(0, 8, {0, 4, 3, 0, 7, 0, 8}), {}},  // a count above what came
        {answer(0, 17, {1, 0, 2, 0, 3, 'I', 'n', 0}), {"OnNamespaceElement(1,2,3,\"In\")"}},
        {answer(0, 18, {1, 0, 9, 0xFF, 0xF0}), {"OnGainStatus(9,1,65520)"}},
        {answer(0, 27, {}), {"OnClearAllRoutes()"}},
        {answer(0, 29, {}), {"OnStatus(0,29)"}},
        {answer(0, 1, {}), {}},
        {answer(0, 42, {}), {}},
        {answer(0, 43, {}), {"OnStatus(0,43)"}},
        {answer(1, 4, {}), {"OnObsoleteWarning()"}},
        {answer(1, 6, {}), {"OnStatus(1,6)"}},
        {answer(2, 14, {}), {"OnNetworkTimeoutError()"}},
        {answer(3, 1, {}), {"OnStatus(3,1)"}},
        {FromDevice(1, 32, 0, 0, {}), {"OnAcknowledge()"}},
        {FromDevice(1, 33, 0, 28, {0, 7}), {"OnAcknowledge()", "OnChangeToAll(7)"}},
    };
    for (const DecodeCase& c : cases) {
        // A new rig and recorder for each row keep calls from one message out of the next row's
        // list.
        ZoSessionRig rig(kAnswerRequester);
        // No request is sent in this loop, so no message here answers one. The last test does send
        // a request and does without this setting.
        rig.session.SetAcceptAny(true);
        test::RecordingZoEvents events;
        rig.session.SetZoEventHandler(&events);
        rig.Feed(sim::Encode(c.packet));
        // The calls are read straight after Feed, so the test counts on the decoding being
        // finished when Feed returns.
        EXPECT_EQ(events.Calls(), c.calls)
            << "status (" << int{c.packet.statusClass} << "," << c.packet.statusNumber << ")";
    }
}

TEST(ZoEventTest, AnAnswerThatCallsNothingIsStillStoredForTheRequester) {
    constexpr std::uint32_t kVM = 0x80000005u;
    ZoSessionRig rig(kVM);
    test::RecordingZoEvents events;
    // The first registration returns false; the second, though it names the same handler, returns
    // true.
    EXPECT_FALSE(rig.session.SetZoEventHandler(&events));
    EXPECT_TRUE(rig.session.SetZoEventHandler(&events));
    // The device answers the output-status request with a (0, 4) whose byte
    // 0 is 2: no handler call, but the requester gets the answer (and finds
    // it unexpected) instead of waiting out its time-out.
    std::thread device([&] {
        // The answer must not be fed before the request is out. The wait is bounded at 2500 * 2
        // ms, about 5 seconds, so a request that never leaves can't hang the thread.
        for (int i = 0; i < 2500 && rig.SentCount() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        SimPacket answer = FromDevice(2, 33, 0, 4, {2, 0, 1, 0, 3});
        // FromDevice fills in kAnswerRequester, but this rig's peer is kVM, so the source has to
        // be replaced for the answer to come from the device that was asked.
        answer.source = kVM;
        rig.Feed(sim::Encode(answer));
    });
    std::uint16_t input = 0;
    // Blocks until the answer is in or the time-out passes, which is why the answer is fed from a
    // second thread.
    const StatusWord status = rig.session.TxOutputStatusRequest(3, input);
    // Joined before the recorded calls are read, so Feed has returned by then and nothing is still
    // writing to them.
    device.join();
    // This status, rather than a time-out, proves that the answer reached the requester although
    // no handler was called.
    EXPECT_EQ(status, kStatusUnexpectedValue);
    EXPECT_TRUE(events.Calls().empty());
}

}  // namespace
}  // namespace qv
