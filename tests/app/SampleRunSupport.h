#pragma once
// The shipped samples with the simulated networks of their devices: what a
// configuration followed by a discovery of each gives back, and the steps
// that prepare the simulator (the frames' boards as the devices report them)
// and the sample's file. Shared by the end-to-end runs of the core and of
// the desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"
#include "model/Slot.h"
#include "modelaccess/ZoModel.h"
#include "net/sim/SimNetwork.h"
#include "ui/NamesAroundTheLimit.h"

namespace qv::sample_runs {

namespace fs = std::filesystem;

inline std::vector<std::string> RatedTexts(const ExceptionAccumulator& errors, std::int32_t rating) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) {
        if (e->GetRating() == rating) texts.emplace_back(e->GetText());
    }
    return texts;
}

struct SampleRow {
    const char* name;
    const char* sample;
    const char* scenario;
    // The comparison's errors that the devices make inevitable, in order.
    std::vector<std::string> inevitable;
    // VMs and meta VMs no device can report.
    std::vector<std::string> unreported;
    // The comparison's warnings beyond those of every run (EverywhereExplained),
    // in order.
    std::vector<std::string> warnings = {};
    // Changes made to the sample's text before the run: (from, to).
    std::vector<std::pair<std::string, std::string>> edits = {};
    // The desktop's box after Verify Configuration right after Configure All.
    std::string verdict = {};
    // What the verification took over from the sample, as the devices do not
    // report it back (TakenOver::unverified).
    std::vector<std::string> unverified = {};
    // The file's open says that it read names or descriptions as the devices
    // keep them (warnings), which a comparison with the file offers to show.
    bool openFitsTexts = false;
    // The configure's warnings of settings that no device of the sample
    // takes (in order): the command-line run then ends with exit code 7, and
    // Configure All asks about its errors instead of saying "Configuration
    // Complete.".
    std::vector<std::string> unwritten = {};
};

// What Configure All shows last, and the command-line run's exit code.
inline std::string ConfigureAllEnd(const SampleRow& row) {
    return row.unwritten.empty() ? "Configuration Complete."
                                 : "Errors during configuration process. Display Errors?";
}
inline int ConfigureExitCode(const SampleRow& row) { return row.unwritten.empty() ? 0 : 7; }

// A run is named by its row in test output.
inline void PrintTo(const SampleRow& row, std::ostream* out) { *out << row.name; }

inline std::string Warning(const std::string& kind, const std::string& node, const std::string& what) {
    return "warning: " + kind + " Comparison: " + node + " > " + node + " - " + what;
}

// The warnings of channels first ... last of one direction whose names differ.
inline std::vector<std::string> ChannelsDiffer(const std::string& vm, const std::string& direction,
                                        int first, int last) {
    std::vector<std::string> texts;
    for (int n = first; n <= last; ++n) {
        texts.push_back(Warning("VirtualMatrix", vm, direction + " Channel#" + std::to_string(n) +
                                                         " Differ"));
    }
    return texts;
}

template <class... Lists>
inline std::vector<std::string> Joined(const Lists&... lists) {
    std::vector<std::string> all;
    (all.insert(all.end(), lists.begin(), lists.end()), ...);
    return all;
}

// The verification's line that names what the devices do not report back.
inline std::string NotVerified(const std::string& unverified) {
    return "\n\nNot verified (the devices do not report them): " + unverified + ".";
}

// The configure's one word on the suite: HX-LECT's serial port is set at
// 115200 baud.
inline const std::string kLecternPortUnwritten =
    "warning: HX-LECT: the settings of SerialPort #1 were not written (a Neuron-based Halvex "
    "takes no serial-port settings)";

// The best grade (with Inclusion, channel names that the devices do not
// keep): only what the devices do not report back differed, and the box
// names it.
inline std::string ExactMatch(const std::string& unverified,
                              const std::string& grade = "Identical") {
    return "Verification Result: " + grade + "\n"
           "Success: The System Configuration is an exact\nmatch of the current Configuration File!" +
           NotVerified(unverified);
}

// The looping router's constituents: its sources are the master's, and
// the supports' own source channels are not named on the devices.
inline std::vector<std::string> LoopWarnings() {
    return Joined(
        std::vector<std::string>{
            Warning("VirtualMatrix", "Loop-Master", "Number Of Source Channels Differ"),
            Warning("VirtualMatrix", "Loop-Support1", "Number Of Source Channels Differ")},
        ChannelsDiffer("Loop-Support1", "Source", 1, 8),
        ChannelsDiffer("Loop-Support2", "Source", 1, 8));
}

// Edits that rename every quoted occurrence of each name in the sample (a
// file names its nodes by name in many places).
inline std::vector<std::pair<std::string, std::string>> RenamedEverywhere(
    const char* sample, const std::vector<std::pair<std::string, std::string>>& names) {
    std::ifstream in(fs::path(QV_SOURCE_DATA_DIR) / "samples" / sample, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    std::vector<std::pair<std::string, std::string>> edits;
    for (const auto& [from, to] : names) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += from.size()) {
            edits.emplace_back(from, to);
        }
    }
    return edits;
}

// The studio sample with a name past the 23 bytes that the devices keep for
// every kind of node it holds (in ASCII and two-byte letters) and
// descriptions past their 63 bytes: the open reads each as the devices keep
// it, so that the devices, configured, read back exactly the design.
inline std::vector<std::pair<std::string, std::string>> StudioOverLongNames() {
    const std::string two = "\xC3\xA7";  // ç
    return RenamedEverywhere(
        "studio-torvane.zcf",
        {{"'RTR-A'", "'Studio-A-Router-Torvane-Main'"},
         {"'RTR-B'", "'Studio-B-Router-Torvane-128'"},
         {"'Program'", "'Programa" + two + "ao-Est" + two + "udio-A-Principal'"},
         {"'Preview'", "'Preview-Monitors-Studio-A-Wall'"},
         {"'CAM 1'", "'Studio-Camera-1-On-The-Crane'"},
         {"'PGM 1'", "'Program-Output-1-To-Transmitter'"},
         {"'Morning'", "'Morning-Show-With-Long-Preset-Name'"},
         {"'PNL-CR1'", "'Control-Room-Panel-1-Of-Studio-A'"},
         {"'PSU-A1'", "'Power-Supply-A1-For-Router-A'"},
         {"\"Studio A router\"",
          "\"Studio A router: the main Torvane frame of the studio A control room\""},
         {"\"Program bus\"", "\"Program bus " + std::string(30, 'x') + two + two + two +
                                  std::string(30, 'y') + "\""}});
}

// What the verification of the suite names: what the devices do not
// report, in the order of TakenOver::unverified.
inline std::string JoinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}
inline const std::vector<std::string> kSuiteUnverified = {
    "panel passwords",
    "HX-STB boards (Neuron-based Halvex)",
    "HX-FIN boards (Neuron-based Halvex)",
    "HX-LECT serial port settings and bound devices (Neuron-based Halvex)",
    "HX-STA boards and bound devices (Neuron-based Halvex)",
    "Lectern VM (Neuron-based Halvex)",
    "Stage-A VM (Neuron-based Halvex)",
    "Stage-B VM (Neuron-based Halvex)",
    "Stage-Final VM (Neuron-based Halvex)"};
// With the stage frames on CPU32 controllers, HX-LECT alone is Neuron-based.
inline const std::vector<std::string> kLecternUnverified = {
    "panel passwords", "HX-LECT serial port settings and bound devices (Neuron-based Halvex)",
    "Lectern VM (Neuron-based Halvex)"};

// The Halvex suite with its stage frames on CPU32 controllers, with more
// edits of the sample's text.
inline SampleRow HalvexStagesOnCPU32(const char* name,
                                     const std::vector<std::pair<std::string, std::string>>& more) {
    SampleRow row{
        .name = name,
        .sample = "halvex-suite.zcf",
        .scenario = "sample-halvex-suite-cpu32-stages.sim",
        .inevitable = {},
        .unreported = {"Lectern"},
        .warnings = Joined(ChannelsDiffer("Stage-A", "Destination", 1, 4),
                           ChannelsDiffer("Stage-B", "Destination", 1, 4),
                           ChannelsDiffer("Stage-Final", "Source", 1, 8), LoopWarnings()),
        .edits = {{"declare halvex8x4 'HX-STA'", "declare halvex8x4cpu32 'HX-STA'"},
                  {"declare halvex12x8 'HX-STB'", "declare halvex12x8cpu32 'HX-STB'"},
                  {"declare halvex8x8 'HX-FIN'", "declare halvex8x8cpu32 'HX-FIN'"}},
        .verdict = ExactMatch(JoinedNames(kLecternUnverified), "Identical Inclusion"),
        .unverified = kLecternUnverified,
        .unwritten = {kLecternPortUnwritten}};
    row.edits.insert(row.edits.end(), more.begin(), more.end());
    return row;
}

inline const std::vector<SampleRow>& Samples() {
    static const std::vector<SampleRow> rows{
        {.name = "StudioTorvane",
         .sample = "studio-torvane.zcf",
         .scenario = "sample-studio-torvane.sim",
         .inevitable = {},
         .unreported = {},
         .verdict = ExactMatch("VM flags, signal matrix flags, controller serial numbers, "
                               "panel passwords"),
         .unverified = {"VM flags", "signal matrix flags", "controller serial numbers",
                        "panel passwords"}},
        {.name = "StudioTorvaneOverLongNames",
         .sample = "studio-torvane.zcf",
         .scenario = "sample-studio-torvane.sim",
         .inevitable = {},
         .unreported = {},
         .edits = StudioOverLongNames(),
         .verdict = ExactMatch("VM flags, signal matrix flags, controller serial numbers, "
                               "panel passwords"),
         .unverified = {"VM flags", "signal matrix flags", "controller serial numbers",
                        "panel passwords"},
         .openFitsTexts = true},
        {.name = "FacilityMixed",
         .sample = "facility-mixed.zcf",
         .scenario = "sample-facility-mixed.sim",
         .inevitable = {},
         .unreported = {},
         .verdict = ExactMatch("controller serial numbers, panel passwords"),
         .unverified = {"controller serial numbers", "panel passwords"}},
        // A Neuron-based Halvex reports nothing but its name: its discovered
        // frame keeps the standard boards and serial port and has no bound
        // devices, where the sample gives HX-LECT a port at 115200 baud
        // (which the configure says it could not write) and a bound X/Y
        // panel, HX-STA a video board in slot 1, a stereo board in slot 2
        // and a bound 40-key panel, and HX-STB and HX-FIN video boards. Nor
        // can it list its VMs: those only Neuron-based frames hold, and the
        // DSR made of them, are not found. The verification sets all of it
        // aside and names it; the looping router's channels still differ.
        {.name = "HalvexSuite",
         .sample = "halvex-suite.zcf",
         .scenario = "sample-halvex-suite.sim",
         .inevitable = {},
         .unreported = {"DSR", "Lectern", "Stage-A", "Stage-B", "Stage-Final"},
         .warnings = LoopWarnings(),
         .verdict = ExactMatch(JoinedNames(kSuiteUnverified), "Identical Inclusion"),
         .unverified = kSuiteUnverified,
         .unwritten = {kLecternPortUnwritten}},
        // The same suite with its stage frames on CPU32 controllers, which
        // list their VMs: the DSR and its stages come back. The tie lines
        // between the stages are not named on the devices.
        HalvexStagesOnCPU32("HalvexSuiteStagesOnCPU32", {}),
        // The same, with the labels of the DSR's constituents (their VMs'
        // descriptions) past the 63 bytes that the devices keep: 66 ASCII
        // letters, 33 two-byte letters, and exactly 63 bytes; and the
        // looping router's master's.
        HalvexStagesOnCPU32(
            "HalvexSuiteStagesOnCPU32LongLabels",
            {{"\"Stage A cameras\"", "\"" + std::string(66, 'A') + "\""},
             {"\"Stage B cameras\"",
              "\"" + test_support::Repeated(test_support::kTwoByteLetter, 33) + "\""},
             {"\"Final stage\" 13", "\"" + std::string(63, 'F') + "\" 13"},
             {"\"Audio master\"", "\"" + std::string(70, 'M') + "\""}}),
    };
    return rows;
}

// The comparison's warnings besides one for each unreported VM, which the
// sample holds and the network does not.
inline std::vector<std::string> OtherWarnings(const ExceptionAccumulator& differences,
                                       const std::vector<std::string>& unreported) {
    std::vector<std::string> texts;
    for (const std::string& text : RatedTexts(differences, ErrorRating_Warning)) {
        const bool missing = std::ranges::any_of(unreported, [&](const std::string& vm) {
            return text == "warning: 1:1 Mapping " + vm + " - extra element in target model";
        });
        if (!missing) texts.push_back(text);
    }
    return texts;
}

template <class SlotAt>
inline std::vector<std::uint16_t> BoardIds(std::int32_t count, SlotAt slotAt) {
    std::vector<std::uint16_t> ids;
    for (std::int32_t n = 1; n <= count; ++n) {
        const AbstractSlot* slot = slotAt(n);
        ids.push_back(slot != nullptr ? static_cast<std::uint16_t>(slot->GetBoardId()) : 0);
    }
    return ids;
}

// The devices of the sample's network report the boards each frame of the
// sample holds.
inline void ExpectHardware(const sim::SimNetwork& network, const ZoModel& model) {
    NodeList frames;
    model.GetNodesByType(ConfigNodeType_Enclosure, frames);
    for (const ConfigNode* node : frames) {
        const auto* frame = dynamic_cast<const Enclosure*>(node);
        if (frame == nullptr) continue;
        SCOPED_TRACE(frame->GetName());
        std::vector<std::uint16_t> io;
        frame->GetBoardIDs(io);
        const auto center = BoardIds(frame->GetCenterSlotCount(), [&](std::int32_t n) {
            return static_cast<const AbstractSlot*>(frame->GetCenterSlot(n));
        });
        const auto cpu = BoardIds(frame->GetCPUSlotCount(), [&](std::int32_t n) {
            return static_cast<const AbstractSlot*>(frame->GetCPUSlot(n));
        });
        auto boards = network.Node(frame->GetQvNetID()).store.boards;
        const auto table = [&](std::uint8_t kind) { return boards[std::make_pair(kind, 0)]; };
        EXPECT_EQ(table(0), io);
        if (!cpu.empty()) {
            EXPECT_EQ(table(1), cpu);
        }
        if (!center.empty()) {
            EXPECT_EQ(table(2), center);
        }
    }
}

// The sample's text with each edit made once; an edit that finds nothing fails.
inline void CopyEdited(const fs::path& from, const fs::path& to,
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

}  // namespace qv::sample_runs
