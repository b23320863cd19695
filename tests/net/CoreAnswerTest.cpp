/*
 * Checks the headers and payloads of the answers a session sends when it takes the device's part.
 * A test calls the session's answer methods, waits until the simulated peer has recorded the
 * expected number of packets, and compares them in sending order. The record runs through the
 * whole test, so a wait takes the running total and not the number sent since the last look. Long
 * texts and diagnostic blocks are joined again from their pieces to show that no byte is lost or
 * added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/QvNetSession.h"
#include "net/SessionTestSupport.h"

namespace qv {
namespace {

using sim::SimPacket;
using test::Bytes;

constexpr std::uint32_t kRequester = 0x00001234;
// No request comes in here, so the tests supply the transaction id themselves; the status packets
// must carry it unchanged.
constexpr std::uint32_t kTid = 0x12340042;

// The program plays a device: its answers go to a requester on the network.
class CoreAnswerTest : public ::testing::Test {
protected:
    // Declared before the session, which takes a pointer to the manager inside it: members are
    // destroyed in reverse order, so the manager outlives the session.
    test::UdpStack stack;
    LiveSession<QvNetSession> session{kRequester, false, &stack.manager, test::ShortTiming()};

    void SetUp() override { stack.device.SetResponder(nullptr); }
    // The packets the requester got, after the count already seen.
    std::vector<SimPacket> Got(std::size_t count) {
        // A failed EXPECT does not end the test, so the result can hold fewer packets than count.
        EXPECT_TRUE(stack.device.WaitForReceived(count));
        return stack.device.Received();
    }
};

TEST_F(CoreAnswerTest, StatusAnswersCarryTheirClassAndNumber) {
    using Answer = PktResult (QvNetSession::*)(std::uint32_t, std::uint32_t);
    struct Case {
        Answer answer;
        std::uint8_t statusClass;
        std::uint16_t number;
    };
    const Case cases[] = {
        {&QvNetSession::TxAnnounceBootEvent, 0, 3},
        {&QvNetSession::TxBufferOverflowWarning, 1, 1},
        {&QvNetSession::TxRpsFailureWarning, 1, 2},
        {&QvNetSession::TxResourceIdMinIntervalWarning, 1, 4},
        {&QvNetSession::TxBufferOverflowWarning2, 1, 1},
        {&QvNetSession::TxBadPacketAnswer, 2, 1},
        {&QvNetSession::TxRequestFailedAnswer, 2, 2},
        {&QvNetSession::TxHostUnavailableAnswer, 2, 3},
        {&QvNetSession::TxUnknownRequestAnswer, 2, 4},
        {&QvNetSession::TxUnsupportedRequestAnswer, 2, 5},
        {&QvNetSession::TxDeviceMismatchAnswer, 2, 6},
        {&QvNetSession::TxObsoleteRequestAnswer, 2, 7},
        {&QvNetSession::TxMinLeaseIntervalAnswer, 2, 11},
        {&QvNetSession::TxNoAvailableResourceIdAnswer, 2, 12},
        {&QvNetSession::TxNoAllocatedResourceIdAnswer, 2, 13},
        {&QvNetSession::TxConflictingVerbosityAnswer, 2, 14},
        {&QvNetSession::TxMinTimeIntervalAnswer, 2, 15},
        {&QvNetSession::TxRidTaskOverflowAnswer, 2, 16},
        {&QvNetSession::TxSystemTaskOverflowAnswer, 2, 17},
        {&QvNetSession::TxRidTaskRegisteredAnswer, 2, 18},
        {&QvNetSession::TxNoTaskRegisteredAnswer, 2, 19},
    };
    // Destination 0 selects the session's own destination, which is why the packets must be
    // addressed to kRequester.
    for (const Case& c : cases) (session.*c.answer)(0, kTid);
    session.TxLastAnswer(0, kTid);  // sends nothing
    session.TxAcknowledgeAnswer(0, kTid);
    // The 21 table answers and the acknowledgement make 22 packets. If TxLastAnswer sent one too,
    // it would arrive ahead of the acknowledgement, and either the count or the check of the last
    // packet would fail.
    const auto got = Got(std::size(cases) + 1);
    ASSERT_EQ(got.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[i].kind, 2) << i;
        EXPECT_EQ(got[i].domain, 0) << i;
        EXPECT_EQ(got[i].type, 65) << i;
        EXPECT_EQ(got[i].source, test::kPc) << i;
        EXPECT_EQ(got[i].destination, kRequester) << i;
        EXPECT_EQ(got[i].transactionId, kTid) << i;
        EXPECT_EQ(got[i].statusClass, cases[i].statusClass) << i;
        EXPECT_EQ(got[i].statusNumber, cases[i].number) << i;
        // A status answer says everything with its class and number.
        EXPECT_TRUE(got[i].payload.empty()) << i;
    }
    const SimPacket& ack = got.back();
    EXPECT_EQ(ack.kind, 1);
    EXPECT_EQ(ack.type, 64);
    // An acknowledgement is the bare 16-byte header, with no status and no payload behind it.
    EXPECT_EQ(sim::Encode(ack).size(), 16u);
}

TEST_F(CoreAnswerTest, AnswersWithRecords) {
    QvNetDeviceInfo info;
    info.category = 1;
    info.family = 1;
    info.modelCode = 64;
    info.productType = 0x0A0B0C0D;
    info.major = 2;
    info.name = "A-NAME-OF-TWENTY-SIX-CHAR";
    const std::uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    session.TxDeviceInfoAnswer(0x00000777, kTid, info, std::span<const std::uint8_t, 6>(data));
    // Without the six optional bytes the record has 36 bytes; with them, as in the call before,
    // 42.
    session.TxDeviceInfoAnswer(0, kTid, info, std::nullopt);
    session.TxTimeAnswer(0, kTid, QvNetTime{2025, 1, 2, 4, 5, 6, 7});
    session.TxBindingStatusAnswer(0, kTid, 0x00ABCDEF);
    session.TxProtocolSupportAnswer(0, kTid);
    session.TxSelfTestCompleteEvent(0, kTid, 0x0102);
    session.TxPublishLeaseAnswer(0, kTid, 0x01020304, 0x0506);
    session.TxResourceIdGrantedAnswer(0, kTid, 0x01020304, 0x0506, 7, 0x08090A0B);
    const auto got = Got(8);
    // Sent to the explicit destination; the name cut to 22 characters.
    EXPECT_EQ(got[0].destination, 0x00000777u);
    ASSERT_EQ(got[0].payload.size(), 42u);
    const auto decoded = QvNetDeviceInfo::Decode(got[0].payload);
    EXPECT_EQ(decoded->name, "A-NAME-OF-TWENTY-SIX-C");
    EXPECT_EQ(decoded->productType, 0x0A0B0C0Du);
    EXPECT_EQ(decoded->tail, (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(got[1].payload.size(), 36u);
    // Numbers go high byte first, so the year 2025 becomes 0x07 0xE9. The payloads of 4 and 5
    // start with a count: one binding of four bytes, then two protocol pairs, (0, 64) and (1, 32).
    const std::pair<std::uint16_t, Bytes> expected[] = {
        {2, {0x07, 0xE9, 1, 2, 4, 5, 6, 7}},
        {4, {1, 0x00, 0xAB, 0xCD, 0xEF}},
        {5, {2, 0, 64, 1, 32}},
        {6, {1, 2}},
        {9, {1, 2, 3, 4, 5, 6}},
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    // The first two packets are the device information answers, hence the offset of 2.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(got[2 + i].statusClass, 0) << i;
        EXPECT_EQ(got[2 + i].statusNumber, expected[i].first) << i;
        EXPECT_EQ(got[2 + i].payload, expected[i].second) << i;
    }
}

TEST_F(CoreAnswerTest, PublishedTextGoesInPiecesThatFitAnAnswer) {
    struct Case {
        std::size_t textLength;
        std::vector<std::size_t> pieces;  // payload lengths of the (0, 7) answers
    };
    // A piece holds up to 68 bytes and a closing zero. The text's own zero is sent as data: 150
    // characters make 151 bytes, split as 68, 68 and 15, so the payloads are 69, 69 and 16. An
    // empty text still sends its zero.
    const Case cases[] = {
        {0, {2}},
        {67, {69}},
        {68, {69, 2}},  // 69 bytes with the zero: one more than an answer holds
        {150, {69, 69, 16}},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.textLength; ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        session.TxPublishAnswer(0, kTid, text);
        // One more than the pieces, for the completion that follows them.
        seen += c.pieces.size() + 1;
        const auto got = Got(seen);
        ASSERT_EQ(got.size(), seen);
        std::string joined;
        // Index of this case's first piece in the whole record. For 68 characters seen is 2 + 2 +
        // 3 = 7, so the pieces start at 7 - 2 - 1 = 4.
        const std::size_t first = seen - c.pieces.size() - 1;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const SimPacket& piece = got[first + i];
            EXPECT_EQ(piece.statusNumber, 7);
            ASSERT_EQ(piece.payload.size(), c.pieces[i]) << c.textLength;
            EXPECT_EQ(piece.payload.back(), 0);
            joined.append(piece.payload.begin(), piece.payload.end() - 1);
        }
        // With the closing zero of each piece removed, exactly one zero must remain: the text's
        // own.
        EXPECT_EQ(joined, text + '\0');
        EXPECT_EQ(got[seen - 1].statusNumber, 8);
        EXPECT_TRUE(got[seen - 1].payload.empty());
    }
}

TEST_F(CoreAnswerTest, DiagnosticBlocksGoInNumberedPiecesUnchanged) {
    Bytes block;
    // The zeros show that the data is split by length and not ended at a zero byte.
    for (int i = 0; i < 130; ++i)
        block.push_back(static_cast<std::uint8_t>(i % 5));  // zeros inside
    session.TxPublishDiagnosticAnswer(0, kTid, 0x0102, 9, block);
    session.TxPublishDiagnosticAnswer(0, kTid, 0x0102, 9, {});
    // Three pieces for the first block and one for the empty block; unlike published text, no
    // completion follows.
    const auto got = Got(4);
    ASSERT_EQ(got.size(), 4u);
    Bytes joined;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].statusNumber, 11);
        const Bytes& p = got[i].payload;
        ASSERT_GE(p.size(), 6u);
        // Five bytes lead each piece: the item in two, the selector, the piece number counted from
        // 1, and the number of pieces. With the closing zero that leaves 69 - 6 = 63 for data, so
        // 130 bytes split as 63, 63 and 4.
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 5),
                  (Bytes{0x01, 0x02, 9, static_cast<std::uint8_t>(i + 1), 3}));
        EXPECT_EQ(p.back(), 0);
        joined.insert(joined.end(), p.begin() + 5, p.end() - 1);
    }
    EXPECT_EQ(got[0].payload.size(), 69u);
    EXPECT_EQ(joined, block);
    EXPECT_EQ(got[3].payload, (Bytes{0x01, 0x02, 9, 1, 1, 0}));  // an empty block: one piece
}

}  // namespace
}  // namespace qv
