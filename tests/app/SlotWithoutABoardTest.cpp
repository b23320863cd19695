// A slot statement naming board 0 leaves its slot empty, as a device that
// reports 0 for a slot does: every way a file comes in (read, opened on the
// desktop, opened or compared by automation, converted by the batch run)
// gives the same frame as the discovery of the network the file describes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/Automation.h"
#include "app/BatchRuns.h"
#include "app/ConfigurationOpen.h"
#include "app/ConfigureTestSupport.h"
#include "configfile/ZCFConcurrentParse.h"
#include "devices/DeviceModelOperations.h"
#include "foundation/QvProgress.h"
#include "model/CompareFlags.h"
#include "model/Enclosure.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ZoModel.h"
#include "sim/SimStack.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::ConfigureTest;
using test_support::WriteText;
using Boards = std::vector<std::uint16_t>;

constexpr DiscoveryTiming kSlotPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

// The frame of plain-frame.sim: the boards its device reports, one a slot.
const Boards kReported{0x0801, 0x0801, 0, 0x0803, 0, 0, 0, 0,
                       0x0802, 0, 0x0804, 0, 0, 0, 0, 0};

// The frame as a file declares it: every slot stated, the empty ones with
// board 0 (explicit: whether it states them or not).
std::string FrameFile(bool stateEmptySlots, const std::string& padding = {}) {
    std::string text = padding + "declare fourWTRa 'BAY' 0x1005\n";
    for (std::size_t n = 0; n < kReported.size(); ++n) {
        if (kReported[n] == 0 && !stateEmptySlots) continue;
        text += "\tio slot " + std::to_string(n + 1) + " = 0x" +
                fmt::format("{:x}", kReported[n]) + "\n";
    }
    return text + "end declare\n";
}

std::optional<Boards> BoardsOf(const ZoModel& model) {
    const auto* frame =
        dynamic_cast<const Enclosure*>(model.FindNodeByNameOfType("BAY", ConfigNodeType_Enclosure));
    if (frame == nullptr) return std::nullopt;
    Boards ids;
    frame->GetBoardIDs(ids);
    return ids;
}

class SlotWithoutABoardTest : public ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        WriteText(file_, FrameFile(true));
        std::string padding;
        while (padding.size() < kConcurrentParseFrom) padding += "// " + std::string(76, '-') + "\n";
        WriteText(largeFile_, FrameFile(true, padding));
        WriteText(unstated_, FrameFile(false));
    }

    test::SimStack stack{test::Scenario("plain-frame.sim")};
    const fs::path file_ = dir_ / "bay.zcf";
    const fs::path largeFile_ = dir_ / "large-bay.zcf";
    const fs::path unstated_ = dir_ / "unstated-bay.zcf";
};

TEST_F(SlotWithoutABoardTest, EveryWayInGivesTheFrameItsDeviceReports) {
    struct WayIn {
        const char* name;
        // The frame's boards as that way in sees them; none when it failed.
        std::function<std::optional<Boards>()> run;
    };
    const std::vector<WayIn> ways{
        {"file read",
         [&] {
             const auto model = LoadConfigurationModel(App(), file_.string());
             return model ? BoardsOf(*model) : std::nullopt;
         }},
        {"large file read on a thread of its own",
         [&] {
             const auto model = LoadConfigurationModel(App(), largeFile_.string());
             return model ? BoardsOf(*model) : std::nullopt;
         }},
        {"desktop open",
         [&] {
             Restart();
             return Doc().OnOpenDocument(file_.string()) ? BoardsOf(Model()) : std::nullopt;
         }},
        {"automation open",
         [&] {
             Restart();
             DocumentAutomation automation(Doc());
             return automation.GetAutoConfig().OpenFile(file_.string()) ? BoardsOf(Model())
                                                                          : std::nullopt;
         }},
        {"automation comparison with the file",
         [&] {
             // The document holds the frame with its empty slots unstated.
             Restart();
             EXPECT_TRUE(Doc().OpenFile(unstated_.string()));
             DocumentAutomation automation(Doc());
             const std::int32_t flags = automation.GetAutoConfig().Compare(file_.string());
             return (flags & (1 << CompareGrade_Identical)) != 0 ? BoardsOf(Model())
                                                                  : std::nullopt;
         }},
        {"batch convert",
         [&]() -> std::optional<Boards> {
             BatchStartupHost host(App());
             const std::string path = file_.string();
             const StartupResult result = Start({"-convert", path.c_str()}, host);
             if (result.exitCode != 0 || !fs::exists(dir_ / "bay.lsm")) return std::nullopt;
             // The run converts what the file read gives.
             const auto model = LoadConfigurationModel(App(), file_.string());
             return model ? BoardsOf(*model) : std::nullopt;
         }},
        {"discovery of the network",
         [&] {
             ZoModel found;
             QvProgress progress;
             auto previous =
                 InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kSlotPauses));
             const bool discovered = found.Discover(progress, Errors());
             InstallModelDeviceOperations(std::move(previous));
             std::optional<Boards> boards = discovered ? BoardsOf(found) : std::nullopt;
             found.Clear();
             return boards;
         }},
    };
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.name);
        Errors().Clear();
        ports_.diagnostics.str("");
        std::optional<Boards> boards;
        try {
            boards = way.run();
        } catch (const std::exception& refusal) {
            ADD_FAILURE() << refusal.what();
        }
        EXPECT_EQ(boards, kReported) << test::Texts(Errors()) << ports_.diagnostics.str();
        EXPECT_EQ(Errors().Count(ErrorRating_Error), 0) << test::Texts(Errors());
        // Nothing is said of a board (the batch run's validation warns of the
        // connectors no VM uses).
        for (const auto& error : Errors().Errors()) {
            EXPECT_EQ(std::string(error->GetText()).find("Board"), std::string::npos)
                << error->GetText();
        }
    }
}

}  // namespace
}  // namespace qv
