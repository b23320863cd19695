/*
 * Feeds 3000 mutants of two seed preference files to CheckPreferenceText and stops at the first
 * for which it returns a fault.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/PreferenceFileCheck.h"
#include "test_support/ZCFMutator.h"

namespace qv {
namespace {

// A short, fixed pass of the fuzz target's check over mutants of its seeds.
TEST(PreferenceFileMutation, EveryMutantIsTakenWholeOrRefused) {
    std::vector<std::string> seeds;
    const std::filesystem::path folder =
        std::filesystem::path(QV_SOURCE_DATA_DIR).parent_path() / "fuzz" / "seeds" / "preferences";
    for (const auto& name : {"typical.conf", "crlf-and-damaged.conf"}) {
        std::ifstream in(folder / name, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that could not be opened also reads as empty, so a missing seed is caught here.
        ASSERT_FALSE(seeds.back().empty()) << name;
    }
    test_support::ZCFMutator mutator(46);
    for (int i = 0; i < 3000; ++i) {
        // The seeds take turns: even numbers use the first, odd ones the second.
        const std::string text = mutator.Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()]);
        const std::string fault = test_support::CheckPreferenceText(text);
        // PrintToString keeps unprintable bytes readable.
        ASSERT_TRUE(fault.empty()) << fault << " for mutant " << i << ": " << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace qv
