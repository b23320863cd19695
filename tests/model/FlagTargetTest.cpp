/*
 * Checks how single flags and a 32-bit word translate into each other. A BitFlag turns its index
 * into a mask, and FlagTarget uses its flags to spread a word over them and to gather it again.
 * TestTarget supplies the flags, since the tests need targets with chosen indexes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/FlagTarget.h"

namespace qv {
namespace {

TEST(BitFlag, ConstructorsAndMasks) {
    const BitFlag plain;
    EXPECT_EQ(plain.GetName(), "undefined");
    EXPECT_EQ(plain.GetIndex(), 0);
    EXPECT_FALSE(plain.GetValue());
    const BitFlag unnamed(7, true);
    EXPECT_EQ(unnamed.GetName(), "unnamed");
    EXPECT_TRUE(unnamed.GetValue());

    struct Case {
        std::int32_t index;
        std::uint32_t mask;
    };
    // The mask is 1 shifted by the index, so index 4 gives 0x10. Outside 0 to 31 it is 0, and such
    // a flag matches no bit.
    for (const Case& c :
         {Case{0, 1u}, Case{4, 0x10u}, Case{31, 0x80000000u}, Case{32, 0u}, Case{-1, 0u}}) {
        EXPECT_EQ(BitFlag(c.index, false).GetMask(), c.mask) << c.index;
    }
}

// A target over flags of the given indexes, all clear.
class TestTarget : public FlagTarget {
public:
    explicit TestTarget(const std::vector<std::int32_t>& indexes) {
        for (std::int32_t index : indexes) AddFlag(BitFlag(index, false));
    }
    std::vector<bool> Values() const {
        std::vector<bool> values;
        for (const BitFlag& f : GetFlags()) values.push_back(f.GetValue());
        return values;
    }
};

TEST(FlagTarget, SetFlagWordBitByBit) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> indexes;
        std::uint32_t word;
        std::vector<bool> values;
        // Differs from word when bits have no flag: 0x30 over the indexes 4 and 3 sets just the
        // first flag and reads back as 0x10.
        std::uint32_t wordBack;
    };
    const Case cases[] = {
        {"bit 5 without flag leaves bit 4 alone", {4, 3}, 0x20, {false, false}, 0},
        {"bits 5 and 4", {4, 3}, 0x30, {true, false}, 0x10},
        {"top and bottom", {0, 31}, 0x80000001u, {true, true}, 0x80000001u},
        {"shared index: only the first is set", {2, 2}, 0x4, {true, false}, 0x4},
        {"indexes outside the word keep their values",
         {32, -1, 1},
         0xFFFFFFFFu,
         {false, false, true},
         0x2},
        {"clears what the word clears", {0, 1, 2}, 0x5, {true, false, true}, 0x5},
    };
    for (const Case& c : cases) {
        TestTarget target(c.indexes);
        target.SetFlagWord(c.word);
        EXPECT_EQ(target.Values(), c.values) << c.what;
        EXPECT_EQ(target.GetFlagWord(), c.wordBack) << c.what;
    }
}

TEST(FlagTarget, TheBaseAppliesNothing) {
    TestTarget target({0});
    // GetFlags() gives access to the stored flags, so this change shows in GetFlagWord() below.
    target.GetFlags()[0].SetValue(true);
    EXPECT_FALSE(target.Apply());
    EXPECT_EQ(target.GetFlagWord(), 1u);
}

}  // namespace
}  // namespace qv
