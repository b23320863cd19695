/*
 * Compares TextIndex with an ordered map that receives the same steps. Each test builds a list of
 * steps or adds entries directly, then asks for every expected text and compares the sizes, so a
 * lost or doubled entry shows. Lookups are mixed in between additions, because an index must
 * answer correctly at any stage of filling.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/TextIndex.h"

namespace qv {
namespace {

struct Step {
    bool assign;  // else Add
    std::string text;
    int value;
};

// What an ordered map answers for the same steps: Add keeps the first value
// of a text, Assign the last.
std::map<std::string, int> Expected(const std::vector<Step>& steps) {
    std::map<std::string, int> expected;
    for (const Step& step : steps) {
        if (step.assign) {
            expected[step.text] = step.value;
        } else {
            // try_emplace leaves an existing value alone, which is the rule for Add; the subscript
            // above overwrites, as Assign does.
            expected.try_emplace(step.text, step.value);
        }
    }
    return expected;
}

void Apply(TextIndex<int>& index, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.assign) {
            index.Assign(step.text, step.value);
        } else {
            index.Add(step.text, step.value);
        }
    }
}

void ExpectAnswers(const TextIndex<int>& index, const std::map<std::string, int>& expected) {
    EXPECT_EQ(index.Size(), expected.size());
    for (const auto& [text, value] : expected) {
        const int* found = index.Find(text);
        // Stops here on a missing text, since the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(*found, value) << text;
    }
}

TEST(TextIndex, AddKeepsTheFirstValueAndAssignTheLastInTheOrderGiven) {
    const std::vector<std::vector<Step>> cases = {
        {{false, "TV-1", 1}, {false, "TV-1", 2}},
        {{true, "TV-1", 1}, {true, "TV-1", 2}},
        {{false, "A", 1}, {true, "A", 2}, {false, "A", 3}},
        {{true, "A", 1}, {false, "A", 2}, {false, "", 7}, {true, "", 8}},
        // Texts that differ only in length or in their last byte.
        {{false, "VM", 1}, {false, "VM-", 2}, {false, "VM-1", 3}, {false, "VM-2", 4}},
    };
    for (const auto& steps : cases) {
        TextIndex<int> index;
        Apply(index, steps);
        ExpectAnswers(index, Expected(steps));
        EXPECT_EQ(index.Find("absent"), nullptr);
    }
}

TEST(TextIndex, LookupsBetweenAdditionsSeeEveryEntryBeforeThemAsTheyGrow) {
    TextIndex<int> index;
    std::vector<Step> steps;
    for (int n = 0; n < 5000; ++n) {
        // The texts repeat after 3000 steps, so the last 2000 meet existing entries. Step 3001 is
        // an Add and VM-1 keeps 1; step 3003 divides by 7, so it assigns 3003 to VM-3.
        const Step step{n % 7 == 0, "VM-" + std::to_string(n % 3000), n};
        steps.push_back(step);
        Apply(index, {step});
        // Asked now and then, as references by name come between definitions.
        if (n % 613 == 0) ExpectAnswers(index, Expected(steps));
    }
    ExpectAnswers(index, Expected(steps));
    EXPECT_EQ(index.Find("VM-3000"), nullptr);
}

TEST(TextIndex, ClearForgetsEveryEntryAndTheIndexFillsAgain) {
    TextIndex<int> index;
    for (int n = 0; n < 100; ++n) index.Add(std::string("N").append(std::to_string(n)), n);
    // This lookup separates the hundred entries from "late", which is added after it; Clear has to
    // drop both.
    ASSERT_NE(index.Find("N5"), nullptr);
    index.Add("late", 1);  // waiting when cleared
    index.Clear();
    EXPECT_TRUE(index.Empty());
    EXPECT_EQ(index.Find("N5"), nullptr);
    EXPECT_EQ(index.Find("late"), nullptr);
    index.Add("N5", 55);
    // The size check inside also proves that none of the old entries came back.
    ExpectAnswers(index, {{"N5", 55}});
}

}  // namespace
}  // namespace qv
