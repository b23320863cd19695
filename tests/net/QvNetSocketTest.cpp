/*
 * Drives a socket from both sides: encoded packets enter through Receive and come out as recorded
 * session messages, while Tx calls enter at the top and come out below as raw bytes. SetUp joins
 * the three parts, so each test starts with one bound session. The decoding tests check which
 * sub-header goes with which kind, and that a packet that is cut or too long reaches no session
 * but is counted. The sending tests fix the byte layout and the 89-byte limit, which covers
 * header, sub-header and payload together.
 */
#include <gtest/gtest.h>

#include "net/QvNetSocket.h"
#include "net/SessionTestSupport.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace {

using test::Bytes;
using test::Delivered;

constexpr std::uint32_t kSocketDevice = 0x00001234;

class SocketTest : public ::testing::Test {
protected:
    QvNetSocket socket{kSocketDevice, test::kPc};
    test::SentPackets below;
    test::RecordingReceiver session;

    void SetUp() override {
        socket.SetLower(&below);
        socket.BindSession(&session);
    }
    // Returns the whole record of the fixture's session, not just what this packet added, so a
    // test that delivers twice must allow for earlier messages. ReceivePass is expected for
    // dropped packets too; a drop shows only in the record and in GetDroppedCount.
    std::vector<Delivered> Deliver(const Bytes& bytes) {
        const PacketBuffer packet = test::Packet(bytes);
        EXPECT_EQ(socket.Receive(&packet), PktResult::ReceivePass);  // taken
        return session.Messages();
    }
};

sim::SimPacket Message(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                       std::uint8_t kind) {
    sim::SimPacket p;
    p.source = kSocketDevice;
    p.destination = destination;
    p.domain = domain;
    p.type = type;
    p.kind = kind;
    p.transactionId = 0xFFDFFA07;
    return p;
}

TEST_F(SocketTest, KindsAreDecodedByTheirSubHeaders) {
    struct Case {
        const char* name;
        Bytes bytes;
        char what;
        std::uint8_t statusClass;
        std::uint16_t statusNumber;
        Bytes payload;
        std::uint8_t code = 0;
        std::uint8_t deviceClass = 0;
    };
    // A plain acknowledgement reaches the session without status or payload,
    // whatever follows its header.
    Bytes ack = sim::Encode(Message(test::kPc, 0, 64, 1));
    // Read as a status sub-header, these bytes would say class 2, number 7 and one payload byte,
    // 9.
    ack.insert(ack.end(), {2, 0, 7, 1, 9});
    auto event = Message(test::kPc, 1, 33, 1);
    event.statusClass = 2;
    event.statusNumber = 0x0102;
    event.payload = {5, 6};
    auto notEvent = Message(test::kPc, 1, 32, 1);
    Bytes notEventBytes = sim::Encode(notEvent);
    // The event's status and payload again, laid out as its sub-header would be: class 2, number
    // 0x0102, length 2, then 5 and 6. The type is 32 instead of 33, and with it none of this may
    // be decoded.
    notEventBytes.insert(notEventBytes.end(), {2, 1, 2, 2, 5, 6});
    auto answer = Message(test::kPc, 0, 65, 2);
    answer.statusClass = 0;
    answer.statusNumber = 1;
    answer.payload = {1, 2, 3};
    // This and the node request below share domain, type and kind 0. The destination sets them
    // apart: 'G' has a one-byte sub-header with the request code, 'R' has the code and a device
    // class.
    auto group = Message(0x80000005, 1, 32, 0);
    group.requestCode = 3;
    group.payload = {0, 9};
    auto node = Message(0x00001234, 1, 32, 0);
    node.requestCode = 21;
    node.deviceClass = 1;
    node.payload = {4, 4};
    const Case cases[] = {
        {"ack", ack, 'A', 0, 0, {}},
        {"event", sim::Encode(event), 'A', 2, 0x0102, {5, 6}},
        {"type 32 ack", notEventBytes, 'A', 0, 0, {}},
        {"answer", sim::Encode(answer), 'N', 0, 1, {1, 2, 3}},
        {"group request", sim::Encode(group), 'G', 0, 0, {0, 9}, 3},
        {"node request", sim::Encode(node), 'R', 0, 0, {4, 4}, 21, 1},
    };
    for (const Case& c : cases) {
        test::RecordingReceiver receiver;
        // A fresh socket and receiver for each case keep the record at exactly one message; the
        // fixture's own pair takes no part.
        QvNetSocket s(kSocketDevice, test::kPc);
        s.BindSession(&receiver);
        const PacketBuffer packet = test::Packet(c.bytes);
        s.Receive(&packet);
        const auto got = receiver.Messages();
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].what, c.what) << c.name;
        EXPECT_EQ(got[0].statusClass, c.statusClass) << c.name;
        EXPECT_EQ(got[0].statusNumber, c.statusNumber) << c.name;
        EXPECT_EQ(got[0].payload, c.payload) << c.name;
        EXPECT_EQ(got[0].requestCode, c.code) << c.name;
        EXPECT_EQ(got[0].deviceClass, c.deviceClass) << c.name;
        EXPECT_EQ(got[0].message.source, kSocketDevice) << c.name;
        EXPECT_EQ(got[0].message.transactionId, 0xFFDFFA07u) << c.name;
        s.UnbindSession(&receiver);
    }
}

TEST_F(SocketTest, OtherKindsAndUnboundSocketsTakeThePacketQuietly) {
    const auto got = Deliver(sim::Encode(Message(test::kPc, 0, 64, 3)));
    EXPECT_TRUE(got.empty());
    socket.UnbindSession(&session);
    EXPECT_EQ(socket.SessionCount(), 0u);
    EXPECT_TRUE(Deliver(sim::Encode(Message(test::kPc, 0, 64, 1))).empty());
}

TEST_F(SocketTest, EveryBoundSessionSeesEveryPacket) {
    test::RecordingReceiver second;
    socket.BindSession(&second);
    socket.BindSession(&second);  // bound once
    EXPECT_EQ(socket.SessionCount(), 2u);
    Deliver(sim::Encode(Message(test::kPc, 0, 64, 1)));
    EXPECT_EQ(session.Messages().size(), 1u);
    EXPECT_EQ(second.Messages().size(), 1u);
    EXPECT_TRUE(socket.UnbindSession(&second));
    EXPECT_FALSE(socket.UnbindSession(&second));
}

TEST_F(SocketTest, TruncatedAndOversizedPacketsAreNeverDecoded) {
    auto answer = Message(test::kPc, 0, 65, 2);
    answer.payload = {1, 2, 3, 4};
    const Bytes whole = sim::Encode(answer);
    auto request = Message(0x00001234, 0, 64, 0);
    const Bytes requestBytes = sim::Encode(request);  // 18 bytes
    auto event = Message(test::kPc, 1, 40, 1);
    event.payload = {7};
    const Bytes eventBytes = sim::Encode(event);
    Bytes longAnswer = sim::Encode(answer);
    // Byte 19 is the payload length: 20 bytes of header and status plus 70 make 90. The resize
    // supplies all 90, so the packet is complete by its own account and only the 89-byte limit can
    // turn it away.
    longAnswer[19] = 70;  // claims 90 bytes in all
    longAnswer.resize(90, 0xAA);
    const Bytes cases[] = {
        Bytes(whole.begin(), whole.end() - 1),                // payload cut
        Bytes(whole.begin(), whole.begin() + 19),             // status sub-header cut
        Bytes(whole.begin(), whole.begin() + 15),             // header cut
        Bytes(requestBytes.begin(), requestBytes.end() - 1),  // device class missing
        Bytes(eventBytes.begin(), eventBytes.end() - 1),      // event payload cut
        longAnswer,                                           // above 89 bytes
        Bytes(100, 0x40),                                     // above 89 bytes
        Bytes{},                                              // nothing
    };
    for (const Bytes& bytes : cases) Deliver(bytes);
    EXPECT_TRUE(session.Messages().empty());
    EXPECT_EQ(socket.GetDroppedCount(), std::size(cases));
    // Bytes behind a whole packet are not part of it.
    Bytes padded = whole;
    padded.insert(padded.end(), {9, 9});
    const auto got = Deliver(padded);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, (Bytes{1, 2, 3, 4}));
}

TEST_F(SocketTest, AFragmentedPacketIsDecodedWhole) {
    auto answer = Message(test::kPc, 0, 65, 2);
    answer.payload = {1, 2, 3};
    const Bytes bytes = sim::Encode(answer);
    // The cut after 17 bytes falls inside the four-byte status sub-header: the class is in the
    // head, while number, length and payload are in the tail. A decoder that looked only at the
    // first fragment would find 17 of the 23 bytes.
    const PacketBuffer tail(bytes.data() + 17, static_cast<std::uint32_t>(bytes.size() - 17));
    const PacketBuffer head(bytes.data(), 17, &tail);
    socket.Receive(&head);
    ASSERT_EQ(session.Messages().size(), 1u);
    EXPECT_EQ(session.Messages()[0].payload, (Bytes{1, 2, 3}));
}

TEST_F(SocketTest, SentPacketsCarryHeaderAndSubHeader) {
    const std::uint8_t five[5] = {1, 2, 3, 4, 5};
    const PacketBuffer payload(five, 5);
    socket.TxRequest(0, 64, 7, 1, 0xFFDFFA05, &payload);
    socket.TxGroupRequest(1, 32, 3, 0xFFDFFA05, nullptr);
    socket.TxAcknowledge(0, 0, 64, 0xFFDFFA05, nullptr);
    socket.TxAnswer(0x00000099, 0, 65, 2, 0x0107, 0xFFDFFA05, &payload);
    const auto sent = below.Packets();
    ASSERT_EQ(sent.size(), 4u);
    // Version, source, destination, domain, type, kind 0 and transaction id fill 16 bytes, with
    // the high byte of each number first. Request code 7 and device class 1 follow, then the
    // payload.
    EXPECT_EQ(sent[0], (Bytes{0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x00, 0x00, 0x12, 0x34, 0, 64, 0,
                              0xFF, 0xDF, 0xFA, 0x05, 7,    1,    1,    2,    3,    4, 5}));
    EXPECT_EQ(sent[1], (Bytes{0x40, 0x00, 0xFF, 0xDF, 0xFA, 0x00, 0x00, 0x12, 0x34, 1, 32, 0, 0xFF,
                              0xDF, 0xFA, 0x05, 3}));
    EXPECT_EQ(sent[2].size(), 16u);
    EXPECT_EQ(sent[2][11], 1);
    // An answer with a 5-byte payload is 25 bytes long and says 5 in byte 19.
    ASSERT_EQ(sent[3].size(), 25u);
    // The destination is the 0x99 given to TxAnswer, not the device the socket was made for.
    EXPECT_EQ(Bytes(sent[3].begin() + 5, sent[3].begin() + 9), (Bytes{0, 0, 0, 0x99}));
    EXPECT_EQ(Bytes(sent[3].begin() + 16, sent[3].begin() + 20), (Bytes{2, 0x01, 0x07, 5}));
}

TEST_F(SocketTest, PacketsAboveEightyNineBytesAreRefused) {
    Bytes big(71, 0x55);
    const PacketBuffer fits(big.data(), 71);  // 16 + 2 + 71 = 89
    EXPECT_NE(socket.TxRequest(0, 64, 7, 1, 1, &fits), PktResult::SendOversized);
    const PacketBuffer two(big.data(), 2);
    // The first fragment alone would fit a request, so the limit has to be taken over the whole
    // chain.
    const PacketBuffer over(big.data(), 71, &two);  // 91 as a request, 90 to a group
    EXPECT_EQ(socket.TxRequest(0, 64, 7, 1, 1, &over), PktResult::SendOversized);
    EXPECT_EQ(socket.TxGroupRequest(0, 64, 0, 1, &over), PktResult::SendOversized);
    const PacketBuffer seventy(big.data(), 70);
    EXPECT_EQ(socket.TxAnswer(0, 0, 65, 0, 1, 1, &seventy), PktResult::SendOversized);  // 90
    // Only the 89-byte request came out below: a refused packet must not be sent, not even in
    // part.
    ASSERT_EQ(below.Packets().size(), 1u);
    EXPECT_EQ(below.Packets()[0].size(), 89u);
}

}  // namespace
}  // namespace qv
