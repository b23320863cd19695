// Tokenizing the configuration file of a large system: a generated file of
// hundreds of enclosures and VMs, scanned in memory and read from disk,
// against a plain pass that only counts the line ends of the same bytes in the
// same run. Prints the scanner's MB/s, its ratio to the plain pass and how its
// time grows with a file ten times as large.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchMedians.h"
#include "test_support/TempDir.h"
#include "configfile/ZCFScanner.h"

namespace qv {
namespace {

// Both sides of each comparison work on the same bytes: Config generates a text once per size, and
// Files writes that text to disk when a file benchmark first asks for it. Each benchmark gets the
// size as its argument and prepares its input before the timed loop. RunMedians then passes the
// times to PrintSummary, which finds them by name and size, such as "ScanMemory/40000000". A
// renamed benchmark or a changed argument therefore has to be matched by the strings looked up
// there.
constexpr std::size_t kMB = 1000 * 1000;
// The file of the speed goal, and one ten times as large for linearity.
constexpr std::size_t kSmall = 4 * kMB;
constexpr std::size_t kLarge = 40 * kMB;
// Given to both file benchmarks, so that the scanner and the plain pass are set to the same block
// size.
constexpr std::size_t kStreamBlock = 64 * 1024;

// The generator indexes this table modulo 5 and kModes modulo 4, as literals: they must change
// with the tables, or an index runs past the end or an added entry goes unused.
constexpr const char* kKinds[] = {"torvane", "halvex12x8", "torvane128", "saberin", "quillet"};
constexpr const char* kModes[] = {"character 232", "block 422", "dynair_odd_parity", "block232"};

// Enclosures, controllers and signals, then VMs with their channels,
// participants and presets, the way a saved file of a large system looks.
// Repeats systems of 40 enclosures and 20 VMs until the text is big enough.
std::string GenerateConfig(std::size_t minBytes) {
    std::string out = "//  QvTessaly configuration file\n//  generated for the benchmark\n\n";
    out += "set namespace = export\n\n";
    for (int s = 0; s < 28; ++s) {
        out += fmt::format("signal 'Signal {}' \"generated signal {}\" = video\n\n", s, s);
    }
    // The size is tested only between whole systems, so the text ends with a complete one and
    // overshoots minBytes. Rates are therefore computed from the text's real size.
    for (int system = 0; out.size() < minBytes; ++system) {
        const int enclosures = 40;
        for (int e = 0; e < enclosures; ++e) {
            // A stride of 64 for 40 enclosures keeps addresses distinct: system 0 ends at 0x1027
            // and system 1 starts at 0x1040.
            const std::uint32_t address = 0x1000u + static_cast<std::uint32_t>(system * 64 + e);
            out += fmt::format("declare {} 'E{}-{}' \"Enclosure {} of system {}\" 0x{:x}\n",
                               kKinds[e % 5], system, e, e, system, address);
            out += fmt::format("\tproduct type = {}\n\tserial number = \"SN-{:06d}\"\n", e % 7,
                               system * 100 + e);
            out += "\tinput slot size = 16\n\toutput slot size = 16\n";
            for (int slot = 1; slot <= 16; ++slot) {
                out += fmt::format("\tio slot {:2} = 0x{:x}\t// IO board {}\n", slot, 0x2a + slot,
                                   slot);
            }
            out += "\tcpu slot  1 = 0x100\t// CPU board\n";
            out += "\tinternal topology\n\t\t80, 24  80, 24  80, 24\n\n";
            for (int port = 1; port <= 2; ++port) {
                out += fmt::format(
                    "\n\n\tserial port {}\n\t\tbaud = 115200\n\t\tcontrol class = {}\n"
                    "\t\tmode = {}\n\t\tflow control = hardware\n\t\tset echo mode flag\n",
                    port, port, kModes[(e + port) % 4]);
            }
            out += "end declare\n\n";
        }
        for (int c = 0; c < 4; ++c) {
            // Four controllers in steps of 8 per system: 0x80000 to 0x80003, then from 0x80008.
            out += fmt::format("declare lm32Controller 'P{}-{}' 0x{:x}\n", system, c,
                               0x80000u + static_cast<std::uint32_t>(system * 8 + c));
            out += "\tpassword = 1 2 3 4 5\n";
            out += fmt::format("\tbinding = 'E{}-0'\n\tvm binding a = {}\n", system, system + 1);
            for (int key = 1; key <= 32; ++key) {
                out += fmt::format("\tbutton {} binding = {} output {}\n", key, system + 1, key);
            }
            out += "\tdisplay = 2\nend declare\n\n";
        }
        for (int vm = 0; vm < 20; ++vm) {
            // Numbers run on across systems, starting at 1, so names stay unique: the first VM of
            // system 2 is VM41.
            const int number = system * 20 + vm + 1;
            out += fmt::format("define 'VM{}' \"Virtual matrix {}\" {}\n", number, number, number);
            // Modulo the 28 signals declared at the top, the signal set always names an existing
            // one.
            out += fmt::format(
                "\n\tset sync flag 'E{}-0' 'E{}-1' \n\tset 'E{}-0' master priority "
                "= 3\n\n\tsignal set = 'Signal {}'\n",
                system, system, system, vm % 28);
            out += "\n\tmatrix 'pm1'\n\t\tnodm = on\n\t\ttranspose = off\n";
            for (int ch = 1; ch <= 32; ++ch) {
                out += fmt::format("\n\tinput  'In {}'  \"Input {} of VM {}\"  {:3}\n", ch, ch,
                                   number, ch);
                // Three neighbouring enclosures per input: VM index 19 names enclosures 19, 20 and
                // 21. The modulo would wrap only from VM index 38 on.
                for (int p = 0; p < 3; ++p) {
                    out += fmt::format("\t\t 'E{}-{}' direct ({}, {})\n", system,
                                       (vm + p) % enclosures, ch, ch + 1);
                }
            }
            for (int ch = 1; ch <= 32; ++ch) {
                out += fmt::format("\n\toutput  'Out {}'  {:3}\n\t\t 'E{}-{}' direct ({})\n", ch,
                                   ch, system, vm % enclosures, ch);
            }
            for (int preset = 1; preset <= 4; ++preset) {
                out += fmt::format(
                    "\n\tlocal preset  'Preset {}' \"Morning {}\" {}\n\t\tswitch {} -> 1, 2, 3, "
                    "4\n\t\tdisconnect input 5, 6\n\t\tdisconnect output 7\n",
                    preset, preset, preset, preset);
            }
            out += "\nend define\n\n";
        }
    }
    return out;
}

// The generated texts by size, made once.
const std::string& Config(std::size_t size) {
    static std::map<std::size_t, std::string> texts;
    auto it = texts.find(size);
    // Adding a second size to a std::map leaves references to the first text valid, which callers
    // rely on while they hold one.
    if (it == texts.end()) it = texts.emplace(size, GenerateConfig(size)).first;
    return it->second;
}

// The same texts as files in a temporary folder, removed at exit.
class ConfigFiles {
public:
    ConfigFiles() = default;
    // A copied dir_ would still refer to the path of the object it was copied from.
    ConfigFiles(const ConfigFiles&) = delete;
    ConfigFiles& operator=(const ConfigFiles&) = delete;

    std::string Path(std::size_t size) {
        const std::string path = (dir_ / fmt::format("system-{}.zcf", size)).string();
        if (!std::filesystem::exists(path)) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before its path is returned. Binary mode keeps it byte for byte equal to
            // Config(size).
            std::ofstream(path, std::ios::binary) << Config(size);
        }
        return path;
    }

private:
    test_support::TempDir folder_{"qvbench"};
    // Must stay declared after folder_: members are initialised in order of declaration, and this
    // one reads folder_.
    const std::filesystem::path& dir_ = folder_.Path();
};

ConfigFiles& Files() {
    // Made at the first call, so a run without file benchmarks creates no folder.
    static ConfigFiles files;
    return files;
}

// --- The plain passes: count line ends, nothing else -------------------------

std::size_t CountLineEnds(const char* p, std::size_t n) {
    std::size_t lines = 0;
    // Adds the comparison's 0 or 1 without a branch, which lets the compiler use vector
    // instructions.
    for (std::size_t i = 0; i < n; ++i) lines += p[i] == '\n';
    return lines;
}

// The same loop as the compiler would build it without vector instructions:
// one byte at a time, as a reader that looks at every byte goes. For context
// only; the goal is stated against the pass above.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
std::size_t
CountLineEndsScalar(const char* p, std::size_t n) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < n; ++i) lines += p[i] == '\n';
    return lines;
}

void LineCountMemory(benchmark::State& state) {
    const std::string& text = Config(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Without a use of the result, the compiler could drop the whole count.
        benchmark::DoNotOptimize(CountLineEnds(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void LineCountMemoryScalar(benchmark::State& state) {
    const std::string& text = Config(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountLineEndsScalar(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void LineCountFile(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::string path = Files().Path(size);
    std::vector<char> block(kStreamBlock);
    for (auto _ : state) {
        // Opening the file is part of the measured time, here as in ScanFile.
        std::ifstream in(path, std::ios::binary);
        std::size_t lines = 0;
        // The last, short read fails but still delivers bytes, hence the test of gcount(). A file
        // of 150000 bytes comes as 65536, 65536 and 18928; the next read yields 0 and ends the
        // loop.
        while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount()) {
            lines += CountLineEnds(block.data(), static_cast<std::size_t>(in.gcount()));
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Config(size).size()));
}

// --- The scanner ------------------------------------------------------------

std::int64_t ScanAll(ZCFScanner& scanner) {
    // The end-of-input token stops the loop and is not counted.
    std::int64_t tokens = 0;
    while (scanner.Next() != ZCFToken_EndOfInput) ++tokens;
    return tokens;
}

void ScanMemory(benchmark::State& state) {
    const std::string& text = Config(static_cast<std::size_t>(state.range(0)));
    std::int64_t tokens = 0;
    for (auto _ : state) {
        // A new scanner each time, so no state carries over and its construction is timed too.
        ZCFScanner scanner;
        scanner.Bind(text);
        tokens = ScanAll(scanner);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["tokens"] = static_cast<double>(tokens);
}

void ScanFile(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::string path = Files().Path(size);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        // Declared after the stream, so it is destroyed before the input it is bound to.
        ZCFScanner scanner(kStreamBlock);
        scanner.Bind(in);
        benchmark::DoNotOptimize(ScanAll(scanner));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Config(size).size()));
}

// Each figure is the median of several repetitions (BenchMedians.h).
constexpr int kRepetitions = 5;

BENCHMARK(LineCountMemory)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(LineCountMemoryScalar)->Arg(kLarge);
BENCHMARK(ScanMemory)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(LineCountFile)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(ScanFile)->Arg(kSmall)->Arg(kLarge);

void PrintSummary(const std::map<std::string, double>& seconds) {
    const auto time = [&](const std::string& name, std::size_t size) {
        const auto it = seconds.find(fmt::format("{}/{}", name, size));
        // 0 stands for a benchmark that did not run, for instance because a filter left it out.
        return it == seconds.end() ? 0.0 : it->second;
    };
    const double bytes = static_cast<double>(Config(kLarge).size());
    // The real ratio of the two texts, since each overshoots its nominal size.
    const double sizeRatio = bytes / static_cast<double>(Config(kSmall).size());
    // A std::string, because "Scan" + where would not compile with a plain character pointer.
    for (const std::string where : {"Memory", "File"}) {
        const double large = time("Scan" + where, kLarge);
        const double small = time("Scan" + where, kSmall);
        const double plain = time("LineCount" + where, kLarge);
        // Skips the row unless all three times are there, which also keeps the divisions below
        // from dividing by zero.
        if (large <= 0 || small <= 0 || plain <= 0) continue;
        // Times are in seconds: 40 MB scanned in 0.2 s gives 200 MB/s, and a plain pass of 0.05 s
        // makes the ratio 4.00.
        std::printf(
            "%-6s %.0f MB: scan %.0f MB/s (goal >= 200), line-count pass %.0f MB/s, "
            "ratio %.2f (goal <= 4); file x%.2f: time x%.2f (goal <= 11 for x10)\n",
            where.c_str(), bytes / 1e6, bytes / large / 1e6, bytes / plain / 1e6, large / plain,
            sizeRatio, large / small);
        // Registered for memory only, so the "File" row finds 0 and prints no second line.
        const double scalar = time("LineCount" + where + "Scalar", kLarge);
        if (scalar > 0) {
            std::printf("%-6s byte-at-a-time line count %.0f MB/s, ratio %.2f (context only)\n",
                        where.c_str(), bytes / scalar / 1e6, large / scalar);
        }
    }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // The flag sets the unit of the benchmark library's own report; PrintSummary still reckons in
    // seconds.
    return qv::bench::RunMedians(argc, argv, qv::kRepetitions, {"--benchmark_time_unit=ms"},
                                 qv::PrintSummary);
}
