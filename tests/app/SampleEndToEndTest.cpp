// The shipped samples run through the whole device chain against a
// simulated network of their devices: the command-line configure run opens
// the sample, validates it and configures every device; the discovery walk
// then builds a new model from the devices, which is compared with the
// sample: no error beyond those the devices make inevitable, and no warning
// without a reason of the devices'; what no device reports back is taken
// over from the sample and named, and a sample whose devices hold all the
// rest compares identical. The devices of each sample are a
// scenario file of tests/data/sim.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/SampleRunSupport.h"
#include "app/BatchRuns.h"
#include "app/CompareCommands.h"
#include "app/ConfigurationOpen.h"
#include "app/ConfigureCommands.h"
#include "app/Startup.h"
#include "app/ValidationBeforeConfigure.h"
#include "configfile/ModelSave.h"
#include "app/ZoCmdLineInfo.h"
#include "devices/DeviceModelOperations.h"
#include "foundation/UnwrittenWarning.h"
#include "model/CompareFlags.h"
#include "model/Enclosure.h"
#include "model/Slot.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ZoModel.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr DiscoveryTiming kSamplePauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

using namespace sample_runs;

class SampleEndToEnd : public test_support::AppTest,
                       public ::testing::WithParamInterface<SampleRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        ConfigureServices::Instance().ResetForTests();
        ConfigureServices::Instance().SetPingTimeout(test::kSimFaultWait);
    }
    void TearDown() override {
        ConfigureServices::Instance().ResetForTests();
        if (sample) sample->Clear();
        found.Clear();
    }

    // The command-line configure run of the file: its exit code.
    int Configure(const fs::path& file) {
        const std::string path = file.string();
        BatchStartupHost host(App());
        const StartupResult result = Start({"-config", path.c_str()}, host);
        EXPECT_EQ(result.outcome, StartupResult::Outcome::Quit);
        return result.exitCode;
    }

    test::SimStack stack{test::Scenario(GetParam().scenario)};
    std::unique_ptr<ZoModel> sample;
    ZoModel found;
    QvProgress progress;
    ExceptionAccumulator errors;
};

TEST_P(SampleEndToEnd, TheConfiguredSampleIsDiscoveredBackWithoutADifferenceOfRatingError) {
    const fs::path file = dir_ / GetParam().sample;
    CopyEdited(test_support::kSampleFolder / GetParam().sample, file, GetParam().edits);
    IStartupHost noRun;
    ASSERT_EQ(Start({}, noRun).outcome, StartupResult::Outcome::Running);
    sample = LoadConfigurationModel(App(), file.string());
    ASSERT_TRUE(sample);
    ExpectHardware(stack.network, *sample);

    // Every setting that its device does not take is told, and the run
    // ends as one after which the devices differ from the file.
    ASSERT_EQ(Configure(file), ConfigureExitCode(GetParam())) << ports_.diagnostics.str();
    std::vector<std::string> unwritten;
    for (const auto& e : App().GetErrorAccumulator().Errors()) {
        if (dynamic_cast<const UnwrittenWarning*>(e.get()) != nullptr) {
            unwritten.emplace_back(e->GetText());
            EXPECT_NE(ports_.diagnostics.str().find(e->GetText()), std::string::npos);
        }
    }
    EXPECT_EQ(unwritten, GetParam().unwritten);
    // The run's start-up loaded the hardware database again: the sample is
    // opened anew against it.
    sample->Clear();
    sample = LoadConfigurationModel(App(), file.string());
    ASSERT_TRUE(sample);

    auto previous =
        InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kSamplePauses));
    const bool discovered = found.Discover(progress, errors);
    InstallModelDeviceOperations(std::move(previous));
    ASSERT_TRUE(discovered) << test::Texts(errors);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << test::Texts(errors);

    // Every frame, VM and meta VM came back.
    for (const ConfigNodeType type : {ConfigNodeType_Enclosure, ConfigNodeType_VirtualMatrix,
                                      ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        NameList mine;
        NameList theirs;
        sample->GetNamesByType(type, mine);
        found.GetNamesByType(type, theirs);
        std::erase_if(mine, [](const std::string& name) {
            return std::ranges::count(GetParam().unreported, name) != 0;
        });
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(theirs, mine) << type;
    }
    // The discovered system saved is a file that opens without a word and
    // validates.
    {
        const std::string discovered = (dir_ / "discovered.zcf").string();
        ExceptionAccumulator saving;
        ASSERT_TRUE(SaveModelToFile(found, discovered, {}, saving)) << test::Texts(saving);
        App().GetErrorAccumulator().Clear();
        std::unique_ptr<ZoModel> reopened = LoadConfigurationModel(App(), discovered);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(App().GetErrorAccumulator().Errors().size(), 0u)
            << test::Texts(App().GetErrorAccumulator());
        // A panel's key mapped to a VM or channel that no device reports is
        // the one error such a file holds.
        ExceptionAccumulator validation;
        const bool valid = BuildValidationSuite(validation, *reopened, ConfigureKind::Full, App());
        std::vector<std::string> refused = RatedTexts(validation, ErrorRating_Error);
        std::erase_if(refused, [](const std::string& text) {
            return !GetParam().unreported.empty() &&
                   text.find(" is mapped to ") != std::string::npos;
        });
        EXPECT_EQ(refused, std::vector<std::string>{});
        EXPECT_TRUE(valid || !GetParam().unreported.empty()) << test::Texts(validation);
        reopened->Clear();
    }
    // Before the takeover, the flag words that differ make their VMs' signal
    // associations incompatible, and nothing else.
    ExceptionAccumulator untouched;
    sample->Compare(found, untouched);
    const TakenOver taken = TakeOverWhatTheDevicesDoNotKeep(*sample, found);
    EXPECT_EQ(taken.unverified, GetParam().unverified);
    std::vector<std::string> expected = GetParam().inevitable;
    for (const std::string& vm : taken.differedVMs) {
        expected.push_back("error: VirtualMatrix Comparison: " + vm + " and " + vm +
                           " - Signal Matrix Associations are not Compatible ");
    }
    std::vector<std::string> before = RatedTexts(untouched, ErrorRating_Error);
    std::sort(before.begin(), before.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(before, expected);

    ExceptionAccumulator differences;
    const CompareFlags flags = sample->Compare(found, differences);
    EXPECT_EQ(RatedTexts(differences, ErrorRating_Error), GetParam().inevitable);
    EXPECT_EQ(OtherWarnings(differences, GetParam().unreported), GetParam().warnings);
    if (GetParam().inevitable.empty() && GetParam().warnings.empty()) {
        // Nothing but what the devices cannot report differed: the best grade.
        CompareFlags identical;
        identical.set(CompareGrade_Identical);
        EXPECT_EQ(flags, identical) << flags.to_string();
    } else if (GetParam().inevitable.empty()) {
        EXPECT_FALSE(flags.test(CompareGrade_Incompatible)) << flags.to_string();
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleEndToEnd, ::testing::ValuesIn(Samples()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
