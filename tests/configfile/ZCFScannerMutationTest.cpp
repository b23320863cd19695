// A short deterministic mutation pass over the configuration-file fixtures:
// every mutant must scan to its end, and read from a stream in small blocks it
// must give the same tokens as scanned in place. Long runs of the same idea are
// the fuzz target's job.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "configfile/ZCFScanner.h"
#include "test_support/ZCFMutator.h"
#include "test_support/ZCFTokenDump.h"

namespace qv {
namespace {

constexpr int kScannerMutantsPerSeed = 800;

TEST(ZCFScannerMutation, MutantsScanToTheirEndAlikeInEveryWay) {
    const std::vector<std::string> seeds = test_support::ZCFSeeds();
    ASSERT_FALSE(seeds.empty());
    test_support::ZCFMutator mutator(5102);
    for (const std::string& seed : seeds) {
        for (int i = 0; i < kScannerMutantsPerSeed; ++i) {
            const std::string mutant = mutator.Mutate(seed);
            const auto mapped = test_support::ScanMapped(mutant);
            ASSERT_EQ(mapped.back().code, ZCFToken_EndOfInput) << "mutant " << i;
            const std::size_t block = 1 + static_cast<std::size_t>(i % 31);
            ASSERT_EQ(test_support::ScanStream(mutant, block), mapped)
                << "mutant " << i << ", block size " << block;
        }
    }
}

}  // namespace
}  // namespace qv
