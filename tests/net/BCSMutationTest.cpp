// A short deterministic mutation pass over the BCS fixtures: every mutant
// goes through the parser, the reply path of a session with requests pending
// and the command path, each of which must keep its bounds. Long runs of the
// same idea are the fuzz target's job.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/BCSTextCheck.h"
#include "test_support/ZCFMutator.h"

namespace qv {
namespace {

constexpr int kMutantsPerSeed = 400;

TEST(BCSMutation, MutantsKeepEveryReaderWithinItsBounds) {
    const std::vector<std::string> seeds = test_support::BCSSeeds(QV_TEST_DATA_DIR);
    ASSERT_FALSE(seeds.empty());
    test_support::ZCFMutator mutator(6109);
    test_support::BCSTextCheck check;
    for (const std::string& seed : seeds) {
        ASSERT_EQ(check.Run(seed), "") << seed;
        for (int i = 0; i < kMutantsPerSeed; ++i) {
            const std::string mutant = mutator.Mutate(seed);
            ASSERT_EQ(check.Run(mutant), "") << "mutant " << i << ": " << mutant;
        }
    }
}

}  // namespace
}  // namespace qv
