// A short deterministic mutation pass over the configuration-file fixtures:
// every mutant must parse to its end or to a placed parse error that fits its
// 79 characters, nothing else may leave the parser, and read from a stream in
// small blocks a mutant must give the same builder calls and the same error
// as parsed in place, and so must a parser on a thread of its own. Long runs of the same idea are the fuzz target's job.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "modelaccess/ZCFParseError.h"
#include "test_support/ZCFMutator.h"
#include "test_support/ZCFParseRecord.h"

namespace qv {
namespace {

constexpr int kMutantsPerSeed = 1500;
// Every so many mutants are parsed on a thread of their own as well.
constexpr int kConcurrentEvery = 5;

TEST(ZCFParserMutation, MutantsParseOrFailAtAPlaceAlikeInEveryWay) {
    const std::vector<std::string> seeds = test_support::ZCFSeeds();
    ASSERT_FALSE(seeds.empty());
    test_support::ZCFMutator mutator(5103);
    int failed = 0;
    for (const std::string& seed : seeds) {
        for (int i = 0; i < kMutantsPerSeed; ++i) {
            const std::string mutant = mutator.Mutate(seed);
            const test_support::ParseRecord mapped = test_support::ParseText(mutant);
            if (mapped.failed) {
                ++failed;
                ASSERT_TRUE(mapped.placed) << "mutant " << i << ": " << mapped.error;
                ASSERT_GE(mapped.line, 1) << "mutant " << i << ": " << mapped.error;
                ASSERT_LE(mapped.error.size(), ZCFParseError::kMaxTextLength) << "mutant " << i;
            }
            const std::size_t block = 1 + static_cast<std::size_t>(i % 31);
            ASSERT_EQ(test_support::ParseStream(mutant, block), mapped)
                << "mutant " << i << ", block size " << block;
            if (i % kConcurrentEvery == 0) {
                ASSERT_EQ(test_support::ParseConcurrently(mutant), mapped)
                    << "mutant " << i << " on a parser thread";
            }
        }
    }
    // Both outcomes are exercised.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, static_cast<int>(seeds.size()) * kMutantsPerSeed);
}

}  // namespace
}  // namespace qv
