// A short deterministic mutation pass of opening the sample files: every
// mutant of a sample must load into a model, or end at the build's error
// limit or another error of the build, without a sanitizer report, and leave
// no node behind. Long runs of the same idea are the fuzz target's job.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "configfile/ZCFParser.h"
#include "model/NodeRegistry.h"
#include "modelaccess/ShippedHardware.h"
#include "test_support/ZCFModelLoad.h"
#include "test_support/ZCFMutator.h"

namespace qv::test {
namespace {

constexpr int kMutantsPerSample = 50;
// Every so many mutants are loaded with the parser on a thread of its own too.
constexpr int kConcurrentEvery = 2;

std::vector<std::string> Samples() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QV_SOURCE_DATA_DIR) + "/samples")) {
        if (entry.path().extension() == ".zcf") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

using ZCFLoadMutation = ShippedHardware;

TEST_F(ZCFLoadMutation, MutantsLoadOrEndTheBuildAndLeaveNoNode) {
    const std::vector<std::string> samples = Samples();
    ASSERT_FALSE(samples.empty());
    const std::size_t nodes = NodeRegistry::Instance().Size();
    test_support::ZCFMutator mutator(4160);
    int made = 0;
    int cut = 0;
    for (const std::string& sample : samples) {
        const test_support::LoadOutcome original = test_support::LoadText(sample);
        ASSERT_TRUE(original.modelMade);
        ASSERT_EQ(original.errors, 0);
        for (int i = 0; i < kMutantsPerSample; ++i) {
            const std::string mutant = mutator.Mutate(sample);
            const test_support::LoadOutcome outcome = test_support::LoadText(mutant);
            ASSERT_EQ(NodeRegistry::Instance().Size(), nodes) << "mutant " << i << " left nodes";
            EXPECT_TRUE(outcome.vmListsAgree) << "mutant " << i << ": " << outcome.vmListWarnings;
            if (i % kConcurrentEvery == 0) {
                // The parser on a thread of its own builds alike.
                ASSERT_EQ(test_support::LoadText(mutant, ZCFParser::kMaxListLength, true),
                          outcome)
                    << "mutant " << i << " on a parser thread";
                ASSERT_EQ(NodeRegistry::Instance().Size(), nodes) << "mutant " << i;
            }
            if (outcome.modelMade) {
                ++made;
                cut += outcome.readerError.empty() ? 0 : 1;
            } else {
                EXPECT_FALSE(outcome.buildError.empty());
            }
        }
    }
    // Whole and cut loads are both exercised.
    EXPECT_GT(made, 0);
    EXPECT_GT(cut, 0);
}

}  // namespace
}  // namespace qv::test
