// The shipped samples run through the whole device chain against a
// simulated network of their devices: the command-line configure run opens
// the sample, validates it and configures every device; the discovery walk
// then builds a new model from the devices, which is compared with the
// sample. The devices of each sample are a scenario file of tests/data/sim.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/BatchRuns.h"
#include "app/ConfigurationOpen.h"
#include "app/ConfigureCommands.h"
#include "app/Startup.h"
#include "app/ZoCmdLineInfo.h"
#include "devices/DeviceModelOperations.h"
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

constexpr DiscoveryTiming kShortPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

struct SampleRow {
    const char* name;
    const char* sample;
    const char* scenario;
    // The comparison's errors that the devices make inevitable, in order.
    std::vector<std::string> inevitable;
    // VMs and meta VMs no device can report.
    std::vector<std::string> unreported;
    // Changes made to the sample's text before the run: (from, to).
    std::vector<std::pair<std::string, std::string>> edits = {};
};

const std::vector<SampleRow>& Samples() {
    static const std::vector<SampleRow> rows{
        {"StudioTorvane", "studio-torvane.zcf", "sample-studio-torvane.sim", {}, {}},
        {"FacilityMixed", "facility-mixed.zcf", "sample-facility-mixed.sim", {}, {}},
        // A Neuron-based Halvex reports nothing but its name: its discovered
        // frame keeps the standard boards and serial port and has no bound
        // devices, where the sample gives HX-LECT a port at 115200 baud and
        // a bound X/Y panel, and HX-STA a stereo board in slot 2 and a bound
        // 40-key panel. Nor can it list its VMs: those only Neuron-based
        // frames hold, and the DSR made of them, are not found.
        {"HalvexSuite",
         "halvex-suite.zcf",
         "sample-halvex-suite.sim",
         {"error: Enclosure Comparison: HX-LECT > HX-LECT - The Number Of Bound Devices Differ",
          "error: Enclosure Comparison: HX-LECT > HX-LECT - SerialPort Settings Differ",
          "error: Enclosure Comparison: HX-STA > HX-STA - IOSlot[2] Boards Incompatible",
          "error: Enclosure Comparison: HX-STA > HX-STA - The Number Of Bound Devices Differ"},
         {"DSR", "Lectern", "Stage-A", "Stage-B", "Stage-Final"}},
        // The same suite with its stage frames on CPU32 controllers, which
        // list their VMs: the DSR and its stages come back.
        {"HalvexSuiteStagesOnCPU32",
         "halvex-suite.zcf",
         "sample-halvex-suite-cpu32-stages.sim",
         {"error: Enclosure Comparison: HX-LECT > HX-LECT - The Number Of Bound Devices Differ",
          "error: Enclosure Comparison: HX-LECT > HX-LECT - SerialPort Settings Differ"},
         {"Lectern"},
         {{"declare halvex8x4 'HX-STA'", "declare halvex8x4cpu32 'HX-STA'"},
          {"declare halvex12x8 'HX-STB'", "declare halvex12x8cpu32 'HX-STB'"},
          {"declare halvex8x8 'HX-FIN'", "declare halvex8x8cpu32 'HX-FIN'"}}},
    };
    return rows;
}

template <class SlotAt>
std::vector<std::uint16_t> BoardIds(std::int32_t count, SlotAt slotAt) {
    std::vector<std::uint16_t> ids;
    for (std::int32_t n = 1; n <= count; ++n) {
        const AbstractSlot* slot = slotAt(n);
        ids.push_back(slot != nullptr ? static_cast<std::uint16_t>(slot->GetBoardId()) : 0);
    }
    return ids;
}

// The boards each frame of the model holds, in the answers of its device.
void LoadHardware(sim::SimNetwork& network, const ZoModel& model) {
    NodeList frames;
    model.GetNodesByType(ConfigNodeType_Enclosure, frames);
    for (const ConfigNode* node : frames) {
        const auto* frame = dynamic_cast<const Enclosure*>(node);
        if (frame == nullptr) continue;
        std::vector<std::uint16_t> io;
        frame->GetBoardIDs(io);
        const auto center = BoardIds(frame->GetCenterSlotCount(), [&](std::int32_t n) {
            return static_cast<const AbstractSlot*>(frame->GetCenterSlot(n));
        });
        const auto cpu = BoardIds(frame->GetCPUSlotCount(), [&](std::int32_t n) {
            return static_cast<const AbstractSlot*>(frame->GetCPUSlot(n));
        });
        network.Edit(frame->GetQvNetID(), [&](sim::SimNode& device) {
            device.store.boards[{0, 0}] = io;
            device.store.boards[{1, 0}] = cpu;
            device.store.boards[{2, 0}] = center;
        });
    }
}

VirtualMatrix* FindVM(const ZoModel& model, std::uint16_t number) {
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (ConfigNode* node : vms) {
        auto* vm = dynamic_cast<VirtualMatrix*>(node);
        if (vm != nullptr && vm->GetNumber() == number) return vm;
    }
    return nullptr;
}

// What a configure run does not put into the devices cannot come back: the
// VM flag word (the attributes carry the sync bit only, and the discovery
// keeps the flags of the VM it rebuilds) and a matrix flag word per VM (a
// device keeps one word per physical matrix, the last VM's). The discovered
// VMs take those over from the sample.
void TakeOverWhatTheDevicesDoNotKeep(const ZoModel& sample, const ZoModel& found) {
    NodeList vms;
    sample.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* node : vms) {
        const auto* mine = dynamic_cast<const VirtualMatrix*>(node);
        VirtualMatrix* theirs = mine != nullptr ? FindVM(found, mine->GetNumber()) : nullptr;
        if (theirs == nullptr) continue;
        theirs->SetFlags(mine->GetFlags());
        for (const auto& [signal, matrix] : mine->GetSignalMatrixMap()) {
            ZoSignal* same = theirs->FindSignalByName(signal->GetName());
            if (same != nullptr) theirs->SetSignalPMFlagsWord(mine->GetSignalPMFlags(signal), same);
        }
    }
}

// The sample's text with each edit made once; an edit that finds nothing fails.
void CopyEdited(const fs::path& from, const fs::path& to,
                const std::vector<std::pair<std::string, std::string>>& edits) {
    std::ifstream in(from, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    for (const auto& [was, becomes] : edits) {
        const auto at = content.find(was);
        ASSERT_NE(at, std::string::npos) << was;
        content.replace(at, was.size(), becomes);
    }
    std::ofstream out(to, std::ios::binary);
    out << content;
}

std::vector<std::string> RatedTexts(const ExceptionAccumulator& errors, std::int32_t rating) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) {
        if (e->GetRating() == rating) texts.emplace_back(e->GetText());
    }
    return texts;
}

class SampleEndToEnd : public test_support::AppTest,
                       public ::testing::WithParamInterface<SampleRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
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
    LoadHardware(stack.network, *sample);

    ASSERT_EQ(Configure(file), 0) << ports_.diagnostics.str();
    // The run's start-up loaded the hardware database again: the sample is
    // opened anew against it.
    sample->Clear();
    sample = LoadConfigurationModel(App(), file.string());
    ASSERT_TRUE(sample);

    auto previous =
        InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kShortPauses));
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
    TakeOverWhatTheDevicesDoNotKeep(*sample, found);
    ExceptionAccumulator differences;
    const CompareFlags flags = sample->Compare(found, differences);
    EXPECT_EQ(RatedTexts(differences, ErrorRating_Error), GetParam().inevitable);
    if (GetParam().inevitable.empty()) {
        EXPECT_FALSE(flags.test(CompareGrade_Incompatible)) << flags.to_string();
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleEndToEnd, ::testing::ValuesIn(Samples()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
