#include <gtest/gtest.h>

#include <vector>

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

Bytes Join(std::initializer_list<Bytes> parts) {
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
    ack.source = 5;
    const Bytes a = Answer(0), b = Answer(69), c = sim::Encode(ack);
    const Bytes all = Join({a, b, c, a});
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
    Feed(Join({Bytes{0x00, 0x60, 0x13}, a, Bytes{0xFF}, a}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(assembler.DroppedByteCount(), 4u);
}

TEST_F(StreamAssemblerTest, OversizedPacketIsDroppedWhole) {
    Bytes big = Answer(70);  // declares 90 bytes
    const Bytes a = Answer(2);
    const Bytes all = Join({big, a});
    Feed(all, 0, 25);  // the rest of the oversized packet comes later
    Feed(all, 25);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(assembler.DroppedByteCount(), 90u);
}

TEST_F(StreamAssemblerTest, RequestsTakeWhatHasArrived) {
    sim::SimPacket r;
    r.destination = sim::kSimPcAddress;
    r.type = 64;
    r.requestCode = 5;
    r.payload = {1, 2, 3};
    const Bytes request = sim::Encode(r);  // 21 bytes, no length field
    Feed(request, 0, 17);                  // not even the sub-header: wait
    EXPECT_TRUE(out.empty());
    Feed(request, 17);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], request);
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
