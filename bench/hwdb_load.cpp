// Start-up cost of the hardware database as the board catalogue grows:
// loading a generated database of thousands of boards, and the registry's
// lookups over it.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Enumerations.h"

namespace qv {
namespace {

// The enclosure types that hold boards.
constexpr std::array kEnclosures = {
    ZoCoreRootNode_Torvane,         ZoCoreRootNode_Torvane128,     ZoCoreRootNode_Halvex,
    ZoCoreRootNode_Halvex12x8,      ZoCoreRootNode_Halvex8x8,      ZoCoreRootNode_Halvex8x4,
    ZoCoreRootNode_Halvex8x4CPU32,  ZoCoreRootNode_Halvex8x8CPU32, ZoCoreRootNode_Halvex12x8CPU32,
    ZoCoreRootNode_Halvex12x4CPU32, ZoCoreRootNode_8WMBa,          ZoCoreRootNode_4WR,
    ZoCoreRootNode_4WTRa,           ZoCoreRootNode_Saberin,        ZoCoreRootNode_16W,
    ZoCoreRootNode_TorvaneRTV,
};

// A value of the file holds at most 4095 characters, so a board listing
// names at most this many ids ("0x1234|" each).
constexpr int kIdsPerSection = 500;

// HDMI is not in this list, so no generated record carries it; the FindDefaultBoard benchmark
// depends on that. The record functions index the list modulo its size, so entries can be added
// without touching them.
constexpr std::array kTypes = {
    "Audio", "Video", "WideBand", "UltraWide", "Sync", "Stereo", "HD_SerialDigitalVideo", "DVI"};
constexpr std::array kCPUTypes = {"CPU", "TAP", "Modem", "Bridge", "Repeater", "VertTiming"};

// The parity of n sets the direction and which side has the 16 connectors, so one of the two
// counts is zero and its companion field is 0 too. For n = 7 the record starts with t, is an
// Output with in = 0 and out = 16, and takes types 7 (DVI) and 10 % 8 = 2 (WideBand).
std::string IORecord(int n) {
    const char* dir = n % 2 == 0 ? "Input" : "Output";
    const int in = n % 2 == 0 ? 16 : 0;
    const int out = 16 - in;
    return fmt::format(
        "{}|IO{}|IOBoard|{}|IO-{}|Generated IO "
        "board|A{}|{}|3|{}|{}|Unspecified|2|y|n|n|n|y|n|{}|{}|{}|{}|P{}|BNC|",
        n % 7 == 0 ? 't' : 'f', n, 400000 + n, n, n % 10, dir, kTypes[n % kTypes.size()],
        kTypes[(n + 3) % kTypes.size()], in, in ? 1 : 0, out, out ? 1 : 0, n);
}

// The two sizes are equal and cycle through 16, 32 and 64. For n = 5 the record starts with t, has
// types 5 (Stereo) and 6 (HD_SerialDigitalVideo), and both sizes are 16 << 2 = 64.
std::string CenterRecord(int n) {
    return fmt::format(
        "{}|XP{}|CenterBoard|{}|XP-{}|Generated centre board|B{}|2|{}|{}|1|y|y|{}|{}|X{}|",
        n % 5 == 0 ? 't' : 'f', n, 500000 + n, n, n % 10, kTypes[n % kTypes.size()],
        kTypes[(n + 1) % kTypes.size()], 16 << (n % 3), 16 << (n % 3), n);
}

// The bases 400000, 500000 and 600000 keep the number field distinct between the three kinds as
// long as n stays below 100000.
std::string CPURecord(int n) {
    return fmt::format("{}|CPU{}|CPUBoard|{}|CPU-{}|Generated CPU board|C{}|C{}|{}|",
                       n % 9 == 0 ? 't' : 'f', n, 600000 + n, n, n % 10, n,
                       kCPUTypes[n % kCPUTypes.size()]);
}

// Writes a database of about `boards` boards (60 % IO, 25 % centre, 15 %
// CPU) spread over the enclosure types, and removes it with the object.
class GeneratedDatabase {
public:
    explicit GeneratedDatabase(int boards) {
        // mkdtemp overwrites the X characters in place, so it needs a writable string that ends in
        // exactly this pattern; afterwards tmpl holds the real folder name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        path_ = (dir_ / "QvTessaly.ini").string();

        // Integer division rounds down here and again in each share, so fewer boards are written
        // than asked for. For 1000 boards, perType is 62 and the shares are 37, 15 and 9, which
        // makes 61 * 16 = 976 boards.
        const int perType = boards / static_cast<int>(kEnclosures.size());
        // IO boards get a single section per enclosure type, so their share is capped instead of
        // split. The cap takes effect once perType reaches 835; at 12000 boards the share is still
        // 450.
        const int io = std::min(perType * 60 / 100, kIdsPerSection);
        const int center = perType * 25 / 100;
        const int cpu = perType * 15 / 100;

        // Each listing key names some of the sections of its kind.
        std::map<std::string, std::string> listings;
        // Counts the sections written so far per kind, under the kind's first key; a new entry
        // starts at zero.
        std::map<std::string, int> sectionsOfKind;
        std::string sections;
        int n = 0;
        // Appends one section with its records and enters its name under a listing key chosen in
        // rotation: the eighth IO section has index 7, and 7 % 6 = 1 gives IOBoards2.2. Since n is
        // captured by reference, it runs on across sections, so names and numbers differ from
        // section to section.
        auto section = [&](const std::string& name, int count, std::string (*record)(int),
                           const std::vector<const char*>& keys) {
            const std::string& kind = keys.front();
            listings[keys[static_cast<std::size_t>(sectionsOfKind[kind]++) % keys.size()]] +=
                name + "|";
            std::string ids;
            std::string records;
            for (int i = 0; i < count; ++i, ++n) {
                // Ids restart at 0x1000 in each section, so the same id recurs under different
                // enclosure types. The highest possible one is 0x1000 + 499 = 0x11f3, which keeps
                // to four digits.
                const std::string id = fmt::format("0x{:04x}", 0x1000 + i);
                ids += id + "|";
                records += id + "=" + record(n) + "\n";
            }
            sections += fmt::format("[{}]\nboards={}\n{}\n", name, ids, records);
            boards_ += count;
        };
        const std::vector<const char*> ioKeys = {"IOBoards",    "IOBoards2.2", "IOBoards2.3",
                                                 "IOBoards2.6", "IOBoards2.7", "IOBoards2.10"};
        const std::vector<const char*> centerKeys = {"CenterBoards", "CenterBoards2.6",
                                                     "CenterBoards2.10"};
        const std::vector<const char*> cpuKeys = {"CPUBoards", "CPUBoards2.3", "CPUBoards2.6",
                                                  "CPUBoards2.10"};
        for (ZoCoreRootNode type : kEnclosures) {
            const std::string name = ZoCoreRootNodeToText(type);
            section(name, io, IORecord, ioKeys);
            // Splits a share into sections of at most kIdsPerSection: 1200 boards would give 500,
            // 500 and 200, while 187 give one section and zero gives none.
            for (int part = 0; part * kIdsPerSection < center; ++part) {
                section(fmt::format("{},CenterBoards{}", name, part),
                        std::min(kIdsPerSection, center - part * kIdsPerSection), CenterRecord,
                        centerKeys);
            }
            for (int part = 0; part * kIdsPerSection < cpu; ++part) {
                section(fmt::format("{},CPUBoards{}", name, part),
                        std::min(kIdsPerSection, cpu - part * kIdsPerSection), CPURecord, cpuKeys);
            }
        }

        std::ofstream out(path_, std::ios::binary);
        out << "[FileInfo]\nversion=8.3.2\n";
        // The listings belong to the FileInfo section, so they must come before the first board
        // section. They are complete only once all sections are built, which is why those are
        // gathered in a string first.
        for (const auto& [key, value] : listings) out << key << "=" << value << "\n";
        out << "\n" << sections;
    }
    ~GeneratedDatabase() {
        // The error code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would share the folder, and the first object destroyed would delete it under the
    // other.
    GeneratedDatabase(const GeneratedDatabase&) = delete;
    GeneratedDatabase& operator=(const GeneratedDatabase&) = delete;

    const std::string& Path() const { return path_; }
    // The number of records written, not the number asked for, so rates computed from it match the
    // file.
    int Boards() const { return boards_; }

private:
    std::filesystem::path dir_;
    std::string path_;
    int boards_ = 0;
};

// Start-up: a fresh registry with its generic boards, then the file.
void BM_LoadBoards(benchmark::State& state) {
    const GeneratedDatabase db(static_cast<int>(state.range(0)));
    std::size_t errors = 0;
    for (auto _ : state) {
        // This is inside the timed loop, so each pass after the first also pays for tearing down
        // the registry loaded by the pass before.
        HardwareDatabase::DestroyInstance();
        ExceptionAccumulator accumulator;
        benchmark::DoNotOptimize(HardwareDatabase::Instance().LoadBoards(accumulator, db.Path()));
        errors += static_cast<std::size_t>(accumulator.Count());
    }
    HardwareDatabase::DestroyInstance();
    state.counters["boards"] = db.Boards();
    // A sum over all iterations of the run, so it grows with the iteration count.
    state.counters["errors"] = static_cast<double>(errors);
    // The flag multiplies the value by the iterations before dividing by time: 976 boards loaded
    // 10 times in half a second show as 19520 per second.
    state.counters["boards/s"] = benchmark::Counter(static_cast<double>(db.Boards()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadBoards)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);

// The registry over a loaded database of the given size, for the lookups.
class LoadedRegistry : public benchmark::Fixture {
public:
    // Runs before each run of a benchmark, outside its timed loop. Destroying the old registry
    // first keeps boards of an earlier size out of the lookups.
    void SetUp(const benchmark::State& state) override {
        db_ = std::make_unique<GeneratedDatabase>(static_cast<int>(state.range(0)));
        HardwareDatabase::DestroyInstance();
        ExceptionAccumulator errors;
        HardwareDatabase::Instance().LoadBoards(errors, db_->Path());
    }
    void TearDown(const benchmark::State&) override {
        HardwareDatabase::DestroyInstance();
        db_.reset();
    }

protected:
    // Wraps around, so a running counter visits the 16 types in turn.
    static ZoCoreRootNode Enclosure(std::size_t i) { return kEnclosures[i % kEnclosures.size()]; }

    std::unique_ptr<GeneratedDatabase> db_;
};

BENCHMARK_DEFINE_F(LoadedRegistry, GetBoardPrototype)(benchmark::State& state) {
    // Fetched anew in each run because SetUp and TearDown destroy the registry; a reference kept
    // from an earlier run would dangle.
    const HardwareDatabase& db = HardwareDatabase::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        // 37 and 600 share no factor, so the ids step through all 600 offsets in scattered order.
        // Only 37 of them per enclosure type are IO boards in the file at size 1000 and 450 at
        // size 12000, so the mix of ids in and out of the file shifts with the size.
        benchmark::DoNotOptimize(
            db.GetBoardPrototype(0x1000 + (i * 37) % 600, Enclosure(i), ConfigNodeType_IOBoard));
        ++i;
    }
}
BENCHMARK_REGISTER_F(LoadedRegistry, GetBoardPrototype)->Arg(1000)->Arg(12000);

BENCHMARK_DEFINE_F(LoadedRegistry, FindDefaultBoard)(benchmark::State& state) {
    const HardwareDatabase& db = HardwareDatabase::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        // A type no board carries first: the whole IO map is walked.
        benchmark::DoNotOptimize(db.FindDefaultBoard(Enclosure(i++), ConfigNodeType_IOBoard,
                                                     ConnectorSignalType_HDMI,
                                                     ConnectorDirection_Input));
    }
}
BENCHMARK_REGISTER_F(LoadedRegistry, FindDefaultBoard)->Arg(1000)->Arg(12000);

BENCHMARK_DEFINE_F(LoadedRegistry, GetGenericBoardId)(benchmark::State& state) {
    const HardwareDatabase& db = HardwareDatabase::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.GetGenericBoardId(Enclosure(i++), ConfigNodeType_IOBoard,
                                                      ConnectorDirection_Output, 1));
    }
}
BENCHMARK_REGISTER_F(LoadedRegistry, GetGenericBoardId)->Arg(1000)->Arg(12000);

BENCHMARK_DEFINE_F(LoadedRegistry, GetConnectorSignalType)(benchmark::State& state) {
    const HardwareDatabase& db = HardwareDatabase::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        // The offsets stay below 30, within the 37 IO boards each enclosure type has at the
        // smallest size, so the file holds an IO record for every id asked, at both sizes.
        benchmark::DoNotOptimize(db.GetConnectorSignalType(
            static_cast<std::uint16_t>(0x1000 + (i * 7) % 30), Enclosure(i), 3));
        ++i;
    }
}
BENCHMARK_REGISTER_F(LoadedRegistry, GetConnectorSignalType)->Arg(1000)->Arg(12000);

BENCHMARK_DEFINE_F(LoadedRegistry, ListBoardIds)(benchmark::State& state) {
    const HardwareDatabase& db = HardwareDatabase::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        // Declared inside the loop, so each pass starts with an empty list and its allocations
        // count towards the time.
        HardwareDatabase::BoardIds ids;
        db.ListBoardIds(ids, Enclosure(i++), ConfigNodeType_IOBoard, false);
        benchmark::DoNotOptimize(ids.data());
    }
}
BENCHMARK_REGISTER_F(LoadedRegistry, ListBoardIds)->Arg(1000)->Arg(12000);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
