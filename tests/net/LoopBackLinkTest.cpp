/*
 * Checks the loop-back link, which answers requests itself, without a device. A request sent into
 * the frame comes back later as a 16-byte acknowledgement to the upper collector, while a direct
 * call of OnBytes gives the answer without a wait. The tests also settle which bytes go unanswered
 * and that closing ends the link's threads.
 */
#include <gtest/gtest.h>

#include "net/LoopBackDriver.h"
#include "net/LoopBackFrame.h"
#include "net/NetTestSupport.h"
#include "net/sim/SimWire.h"

namespace qv {
namespace {

using test::Bytes;

Bytes Request(std::uint32_t destination, std::uint32_t transactionId) {
    return sim::Encode(sim::RequestFromPc(destination, 1, 32, transactionId, {1, 2, 3, 4}));
}

class LoopBackLinkTest : public ::testing::Test {
protected:
    // Declared before the frame, so it outlives the frame that points to it.
    test::PacketCollector upper;
    LoopBackFrame frame{CommunicationSettings(CommLinkType_LoopBack, 1)};

    void SetUp() override { frame.SetUpper(&upper); }
    void TearDown() override { frame.DetachUpper(); }
};

// The acknowledgement's source is the address the request was sent to, and the transaction id
// comes back unchanged, which ties the answer to its request.
TEST_F(LoopBackLinkTest, EveryPacketIsAcknowledgedByItsDestination) {
    EXPECT_EQ(test::SendBytes(frame, Request(1, 0xFFDFFA03)), PktResult::SendPass);
    ASSERT_TRUE(upper.WaitFor(1));
    const auto ack = sim::Decode(upper.Packets()[0]);
    ASSERT_TRUE(ack);
    EXPECT_EQ(upper.Packets()[0].size(), 16u);
    EXPECT_EQ(ack->version, 0x40);
    EXPECT_EQ(ack->source, 1u);
    EXPECT_EQ(ack->destination, sim::kSimPcAddress);
    EXPECT_EQ(ack->domain, 1);
    EXPECT_EQ(ack->type, 32);
    EXPECT_EQ(ack->kind, 1);
    EXPECT_EQ(ack->transactionId, 0xFFDFFA03u);
}

TEST_F(LoopBackLinkTest, PacketsSentInARowAreAllAcknowledged) {
    // The receive loop hands back every queued buffer, not one per wake-up.
    for (std::uint32_t i = 0; i < 20; ++i) test::SendBytes(frame, Request(0x80000000 + i, i));
    ASSERT_TRUE(upper.WaitFor(20));
    const auto packets = upper.Packets();
    for (std::uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(sim::Decode(packets[i])->transactionId, i);
        EXPECT_EQ(sim::Decode(packets[i])->source, 0x80000000 + i);
    }
}

// Sixteen bytes are enough for an answer even though the request is longer; 15 are one too few.
// Bytes of a failed read get none, whatever their length.
TEST_F(LoopBackLinkTest, ShortBytesAndOtherKindsAreNotAcknowledged) {
    const Bytes request = Request(1, 7);
    frame.OnBytes(request.data(), 15, kBytesReceived);
    frame.OnBytes(request.data(), 16, kBytesOfFailedRead);
    EXPECT_TRUE(upper.Packets().empty());
    frame.OnBytes(request.data(), 16, kBytesReceived);
    EXPECT_EQ(upper.Packets().size(), 1u);
}

TEST_F(LoopBackLinkTest, FrameIsTheBottomOfTheStack) {
    test::PacketCollector other;
    EXPECT_EQ(frame.SetLower(&other), LinkResult::Refused);
    EXPECT_EQ(frame.GetLower(), nullptr);
}

TEST(LoopBackLink, ClosingLeavesNoThread) {
    const std::set<int> before = test::ThreadIds();
    {
        LoopBackFrame frame{CommunicationSettings()};
        // An open link runs two threads. Both must be gone once the scope ends, even with a
        // request just sent.
        EXPECT_EQ(test::NewThreadCount(before), 2u);
        test::SendBytes(frame, Request(1, 1));
    }
    EXPECT_TRUE(test::NoThreadBeyond(before));
}

}  // namespace
}  // namespace qv
