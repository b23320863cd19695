/*
 * Checks how a set of comparison grades is reduced to the ones that count, and which text belongs
 * to each position. A table of bit lists drives NormalizeCompareFlags, which works in place, and
 * the same helper turns both the input and the expected output into CompareFlags. Two further
 * tests pin the limit of sixteen positions and the grade texts.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "model/CompareFlags.h"
#include "model/ConfigNode.h"

namespace qv {
namespace {

CompareFlags Flags(std::initializer_list<int> bits) {
    CompareFlags flags;
    for (int bit : bits) flags.set(static_cast<std::size_t>(bit));
    return flags;
}

TEST(CompareFlags, Normalisation) {
    struct Case {
        std::initializer_list<int> in;
        std::initializer_list<int> out;
    };
    // Of the grades 1, 2, 3, 10 and 11 the highest one present stays: {3, 2, 1} leaves 3, and {2,
    // 1, 14} leaves 2 beside 14. Bits 14 and 15 together turn into 11, while 14 alone is kept.
    const Case cases[] = {
        {{14, 15, 2}, {11}},  // inclusion with extension: type quantified
        {{14, 15, 10, 3, 2, 1}, {11}},
        {{14, 15, 0}, {0}},  // ... but incompatible stays the worst
        {{12, 13, 1}, {0}},  // superset with subset: incompatible alone
        {{12, 13, 14, 15, 3}, {0}},
        {{0, 3, 13}, {0, 13}},  // bit 0 does not clear 12-15
        {{0, 11, 10, 3, 2, 1}, {0}},
        {{11, 10, 3, 2, 1, 12}, {11, 12}},
        {{10, 3, 2, 1}, {10}},
        {{3, 2, 1}, {3}},
        {{2, 1, 14}, {2, 14}},
        {{1, 14}, {1, 14}},
        {{1}, {1}},
        {{}, {}},
        {{4, 9, 1, 2}, {4, 9, 2}},  // unused positions are left alone
    };
    for (const Case& c : cases) {
        CompareFlags flags = Flags(c.in);
        ConfigNode::NormalizeCompareFlags(flags);
        // flags has been overwritten by now, so the message rebuilds the input from the table.
        EXPECT_EQ(flags, Flags(c.out)) << "from " << Flags(c.in).to_string();
    }
}

TEST(CompareFlags, PositionsAboveFifteenAreOutOfRange) {
    CompareFlags flags;
    EXPECT_THROW(flags.set(16), std::out_of_range);
    EXPECT_THROW((void)flags.test(16), std::out_of_range);
    EXPECT_THROW(CompareGradeText(16), std::out_of_range);
}

TEST(CompareFlags, GradeTexts) {
    // Positions 4 and 9 must give an empty string and not null, which EXPECT_STREQ tells apart.
    const std::pair<int, const char*> cases[] = {
        {CompareGrade_Incompatible, "Models are Incompatible"},
        {CompareGrade_Identical, "Identical"},
        {CompareGrade_Fundamental, "Fundamental"},
        {CompareGrade_Functional, "Functional"},
        {4, ""},
        {9, ""},
        {CompareGrade_Virtual, "Virtual"},
        {CompareGrade_TypeQuantified, "Type Quantified"},
        {CompareGrade_Superset, " Superset"},
        {CompareGrade_Subset, " Subset"},
        {CompareGrade_Inclusion, " Inclusion"},
        {CompareGrade_Extension, " Extension"},
    };
    for (const auto& [bit, text] : cases) {
        EXPECT_STREQ(CompareGradeText(static_cast<std::size_t>(bit)), text) << bit;
    }
}

}  // namespace
}  // namespace qv
