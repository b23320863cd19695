/*
 * Tests the reader and writer that walk a byte buffer field by field and refuse what does not fit.
 * A refused read or write must leave the cursor where it was, so smaller fields can still follow.
 * The writer also remembers the refusal, which allows a caller to write a whole record and ask Ok
 * once at the end. The last test runs the two against each other.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "net/ByteCursor.h"

namespace qv {
namespace {

using CursorBytes = std::vector<std::uint8_t>;

// The ten bytes are used up as 1 + 2 + 4 + 2, which puts the offset at 9 and leaves 0x0A as the
// rest.
TEST(ByteReader, ReadsBigEndianFieldsInOrder) {
    const CursorBytes bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    ByteReader r(bytes);
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::span<const std::uint8_t> two;
    ASSERT_TRUE(r.U8(u8));
    ASSERT_TRUE(r.U16BE(u16));
    ASSERT_TRUE(r.U32BE(u32));
    ASSERT_TRUE(r.Bytes(2, two));
    EXPECT_EQ(u8, 0x01);
    EXPECT_EQ(u16, 0x0203);
    EXPECT_EQ(u32, 0x04050607u);
    EXPECT_EQ(CursorBytes(two.begin(), two.end()), (CursorBytes{0x08, 0x09}));
    EXPECT_EQ(r.Offset(), 9u);
    const auto rest = r.Rest();
    EXPECT_EQ(CursorBytes(rest.begin(), rest.end()), (CursorBytes{0x0A}));
    // Rest has moved the cursor to the end, which is why the second call is empty.
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(r.Rest().empty()) << "nothing left is still a rest";
}

// A read that does not fit changes neither the cursor nor the value.
TEST(ByteReader, AReadPastTheEndChangesNothing) {
    const CursorBytes bytes{0xAA, 0xBB};  // one byte left after the first
    struct Case {
        const char* name;
        // Returns true when something went wrong, either because the read succeeded or because it
        // changed the value. The test therefore expects false.
        bool (*read)(ByteReader&);
    };
    const Case cases[] = {
        {"U16BE",
         [](ByteReader& r) {
             // A pattern that is not in the buffer, so a partly filled value would be noticed.
             std::uint16_t v = 0x1111;
             return r.U16BE(v) || v != 0x1111;
         }},
        {"U32BE",
         [](ByteReader& r) {
             std::uint32_t v = 0x11111111;
             return r.U32BE(v) || v != 0x11111111;
         }},
        {"Bytes",
         [](ByteReader& r) {
             std::span<const std::uint8_t> s;
             return r.Bytes(3, s) || !s.empty();
         }},
        {"Skip", [](ByteReader& r) { return r.Skip(3); }},
    };
    for (const Case& c : cases) {
        // After the first byte one is left, so the two bytes of U16BE miss by one.
        ByteReader r(bytes);
        std::uint8_t first = 0;
        ASSERT_TRUE(r.U8(first)) << c.name;
        const std::size_t at = r.Offset();
        EXPECT_FALSE(c.read(r)) << c.name;
        EXPECT_EQ(r.Offset(), at) << c.name;
        // What is there can still be read.
        std::span<const std::uint8_t> left;
        // Takes the last byte, so the U8 after it has to fail.
        EXPECT_TRUE(r.Bytes(1, left)) << c.name;
        EXPECT_FALSE(r.U8(first)) << c.name;
    }
    // The empty and the null span read nothing.
    ByteReader empty;
    std::uint8_t v = 7;
    EXPECT_FALSE(empty.U8(v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(empty.Rest().empty());
}

TEST(ByteWriter, WritesBigEndianFieldsAndRefusesWhatDoesNotFit) {
    // The first three writes use 1 + 2 + 4 = 7 of 9 bytes. The four of the next U32BE are refused,
    // and the two left then take one byte and one zero.
    std::array<std::uint8_t, 9> buffer{};
    ByteWriter w(buffer);
    EXPECT_TRUE(w.U8(0x01));
    EXPECT_TRUE(w.U16BE(0x0203));
    EXPECT_TRUE(w.U32BE(0x04050607));
    EXPECT_TRUE(w.Ok());
    EXPECT_FALSE(w.U32BE(0xFFFFFFFF)) << "two bytes left";
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Written(), 7u) << "a refused write writes nothing";
    // Writing goes on after a refusal, while Ok stays false.
    EXPECT_TRUE(w.Bytes(std::array<std::uint8_t, 1>{0x08}));
    EXPECT_TRUE(w.Zeros(1));
    EXPECT_FALSE(w.U8(0xFF));
    EXPECT_FALSE(w.Ok()) << "the refusal is remembered";
    const auto data = w.Data();
    EXPECT_EQ(CursorBytes(data.begin(), data.end()), (CursorBytes{1, 2, 3, 4, 5, 6, 7, 8, 0}));
}

TEST(ByteWriter, WritesLittleEndianFieldsAndRefusesWhatDoesNotFit) {
    // Four and two bytes leave one, too little for another U16LE.
    std::array<std::uint8_t, 7> buffer{};
    ByteWriter w(buffer);
    EXPECT_TRUE(w.U32LE(0xA1B2C3D4));
    EXPECT_TRUE(w.U16LE(0x0002));
    EXPECT_FALSE(w.U16LE(0xFFFF)) << "one byte left";
    EXPECT_FALSE(w.Ok());
    const auto data = w.Data();
    // The lowest byte comes first: 0xA1B2C3D4 starts with 0xD4.
    EXPECT_EQ(CursorBytes(data.begin(), data.end()), (CursorBytes{0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x00}));
}

TEST(ByteCursor, WhatTheWriterWritesTheReaderReads) {
    // Exactly 4 + 2 + 1 + 4 bytes, so the record fills the buffer to its end.
    std::array<std::uint8_t, 11> buffer{};
    ByteWriter w(buffer);
    // The single results can be ignored, because a refusal would show in the Ok check below.
    w.U32BE(0xDEADBEEF);
    w.U16BE(0xCAFE);
    w.U8(0x42);
    w.U32BE(0x00C0FFEE);
    ASSERT_TRUE(w.Ok());
    ByteReader r(w.Data());
    std::uint32_t a = 0, d = 0;
    std::uint16_t b = 0;
    std::uint8_t c = 0;
    // The && keeps the reads in the order of the writes and stops at the first that fails.
    ASSERT_TRUE(r.U32BE(a) && r.U16BE(b) && r.U8(c) && r.U32BE(d));
    EXPECT_EQ(a, 0xDEADBEEFu);
    EXPECT_EQ(b, 0xCAFE);
    EXPECT_EQ(c, 0x42);
    EXPECT_EQ(d, 0x00C0FFEEu);
}

}  // namespace
}  // namespace qv
