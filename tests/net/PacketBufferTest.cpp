/*
 * Builds chains of packet fragments over local byte arrays and checks the lengths they report and
 * the bytes Flatten copies out. A fragment holds the address of its bytes and of the next
 * fragment, so each test declares the arrays first and builds the chain from its tail to its head.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "net/PacketBuffer.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t start = 0) {
    std::vector<std::uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

TEST(PacketBuffer, ConstructorsAndAccessors) {
    const std::uint8_t bytes[3] = {1, 2, 3};
    PacketBuffer empty;
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_EQ(empty.GetNext(), nullptr);
    PacketBuffer over(bytes);
    EXPECT_EQ(over.GetData(), bytes);
    EXPECT_EQ(over.GetLength(), 0u);
    PacketBuffer second(bytes, 3);
    PacketBuffer first(bytes, 2, &second);
    EXPECT_EQ(first.GetNext(), &second);
    EXPECT_EQ(first.TotalLength(), 5u);
    first.SetNext(nullptr);
    first.SetLength(1);
    EXPECT_EQ(first.TotalLength(), 1u);
}

// The fragment values run on from 0 to 99, so a byte in its right place equals its index. The
// limit of 89 leaves room for 16 + 4 + 69 bytes.
TEST(PacketBuffer, FlattenCopiesTheChainInOrderUpToTheMaximum) {
    // 100 bytes in three fragments: header, sub-header, payload.
    const auto a = Counting(16);
    const auto b = Counting(4, 16);
    const auto c = Counting(80, 20);
    PacketBuffer payload(c.data(), 80);
    PacketBuffer sub(b.data(), 4, &payload);
    PacketBuffer head(a.data(), 16, &sub);
    ASSERT_EQ(head.TotalLength(), 100u);

    std::array<std::uint8_t, 100> out{};
    EXPECT_EQ(head.Flatten(out.data(), kMaxPacketLength), 89u);
    for (std::size_t i = 0; i < 89; ++i) EXPECT_EQ(out[i], i) << i;
    // Still zero: nothing was written past the limit.
    EXPECT_EQ(out[89], 0);

    out.fill(0);
    // Flattening from the middle leaves the head out: 4 + 80 = 84 bytes, with values 16 to 99.
    EXPECT_EQ(sub.Flatten(out.data(), kMaxPacketLength), 84u);
    EXPECT_EQ(out[0], 16);
    EXPECT_EQ(out[83], 99);
}

TEST(PacketBuffer, FlattenOfEmptyChainsAndEmptyFragments) {
    std::array<std::uint8_t, 4> out{};
    PacketBuffer empty;
    EXPECT_EQ(empty.Flatten(out.data(), 4), 0u);
    // A fragment with a length but no data counts as empty, never as bytes to read.
    const std::uint8_t tail[2] = {7, 8};
    PacketBuffer last(tail, 2);
    PacketBuffer hollow(nullptr, 50, &last);
    EXPECT_EQ(hollow.TotalLength(), 2u);
    EXPECT_EQ(hollow.Flatten(out.data(), 4), 2u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(hollow.Flatten(out.data(), 0), 0u);
}

}  // namespace
}  // namespace qv
