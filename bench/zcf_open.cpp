// Opening the configuration file of a large system: generated files of 1x,
// 10x and 100x a large sample (the largest over 20 MB: over a thousand
// enclosures, thousands of VMs) read into a model, against the scanner's
// tokenizing pass over the same files in the same run. Prints the open's MB/s,
// its ratio to the tokenizing pass, and how its time grows with the file; and
// how the time to close the model (destroy it) grows.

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

#include "BenchHardware.h"
#include "BenchMedians.h"
#include "configfile/ModelFile.h"
#include "configfile/ZCFScanner.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr std::size_t kStreamBlock = 64 * 1024;
// The large sample holds this many systems; the files 1, 10 and 100 times it.
constexpr int kSystemsPerSample = 3;
constexpr int kSizes[] = {1, 10, 100};

constexpr const char* kHeader =
    "//  <config=generated>\n//  \n"
    "signal 'AES' \"AES digital audio\" = serialdigitalaudio\n\n"
    "signal 'L' \"Left\" = stereo\n\n"
    "signal 'Rt' \"Right\" = stereo\n\n"
    "signal 'V' \"Composite video\" = video\n\n";

// One system in the style of a saved file: a Torvane of video (matrix 1) and
// audio (matrix 2), a Torvane 128 of audio, two Halvex frames, 30 VMs of 16
// sources and 16 destinations over the Torvanes with local presets, and two
// key panels.
void AppendSystem(std::string& out, int system) {
    const std::uint32_t base = 0x10000u + static_cast<std::uint32_t>(system) * 16u;
    const std::string tv = fmt::format("TV-{}", system);
    const std::string tb = fmt::format("TB-{}", system);
    out += fmt::format("declare torvane '{}' \"Main router {}\" 0x{:x}\n", tv, system, base);
    out += fmt::format("\tserial number = \"TV256-{:05d}\"\n", system);
    out +=
        "\n\n\tserial port 1\n\t\tbaud = 115200\n\t\tflow control = none\n"
        "\t\tmode = character 232\n\t\tcontrol class = 65535\n\t\tset echo mode flag\n"
        "\t\tset nostatus mode flag\n";
    for (int slot = 1; slot <= 32; ++slot) {
        const bool input = slot <= 16;
        const bool video = (slot - 1) % 16 < 8;
        const int board = input ? (video ? 0x101 : 0x109) : (video ? 0x102 : 0x10a);
        out += fmt::format("\tio slot {:2} = 0x{:x}\t// TV256-{}{}16\n", slot, board,
                           video ? "Video" : "Audio", input ? "In" : "Out");
    }
    out += "\tcpu slot  1 = 0x301\t// TV256-CPU\n";
    out += "\tinternal topology\n\t\t128, 128  128, 128\n\nend declare\n\n";
    out +=
        fmt::format("declare torvane128 '{}' \"Audio router {}\" 0x{:x}\n", tb, system, base + 1);
    for (int slot = 1; slot <= 16; ++slot) {
        const bool input = slot <= 8;
        out += fmt::format("\tio slot {:2} = 0x{:x}\t// TV128-Audio{}16\n", slot,
                           input ? 0x109 : 0x10a, input ? "In" : "Out");
    }
    out += "\tinternal topology\n\t\t128, 128\n\nend declare\n\n";
    for (int h = 0; h < 2; ++h) {
        out += fmt::format("declare halvex12x8 'HX-{}-{}' 0x{:x}\n", system, h, base + 2 + h);
        for (int slot = 1; slot <= 5; ++slot) {
            out += fmt::format("\tio slot {:2} = 0x904\t// Halvex-Video12x8\n", slot);
        }
        out += "end declare\n\n";
    }
    for (int v = 0; v < 30; ++v) {
        const int number = system * 30 + v + 1;
        out += fmt::format("define 'VM-{}' \"Virtual matrix {}\" {}\n", number, number, number);
        out +=
            fmt::format("\n\tset '{}' master priority = 0\n\tset '{}' master priority = 1", tv, tb);
        out += fmt::format("\n\n\tsignal set = 'V':'{}':1\n\t\t'L':'{}':1\n\t\t'Rt':'{}':1\n\n", tv,
                           tb, tb);
        for (int direction = 0; direction < 2; ++direction) {
            for (int ch = 1; ch <= 16; ++ch) {
                const int video = (v % 8) * 16 + ch;
                const int audio = 2 * ((v % 4) * 16 + ch) - 1;
                out += fmt::format("\n\t{}  '{}{}'  \"{} {} of VM {}\" {:3}\n",
                                   direction ? "output" : "input", direction ? "OUT " : "IN ", ch,
                                   direction ? "Output" : "Input", ch, number, ch);
                out += fmt::format("\t\t '{}' direct ({})\n\t\t '{}' direct ({}, {})\n", tv, video,
                                   tb, audio, audio + 1);
            }
        }
        out += "\n\tlocal preset  'Morning' \"Morning layout\" 1\n";
        for (int output = 1; output <= 16; ++output) {
            out += fmt::format("\t\tswitch {} -> {}\n", (output * 7) % 16 + 1, output);
        }
        out += "\t\tdisconnect input 16\n\nend define\n\n";
    }
    for (int p = 0; p < 2; ++p) {
        out += fmt::format("declare lm32Controller 'PNL-{}-{}' 0x{:x}\n\tproduct type = 3\n",
                           system, p, 0x800000u + static_cast<std::uint32_t>(system * 2 + p));
        out += fmt::format("\tbinding = '{}'\n\tpassword = 1 2 3 4 5 \n", tv);
        for (int key = 0; key < 32; ++key) {
            out += fmt::format("\tbutton {} binding = {} {} {}\n", key, system * 30 + 1,
                               key < 16 ? "input" : "output", key % 16 + 1);
        }
        out += "end declare\n\n";
    }
}

std::string GenerateConfig(int systems) {
    std::string out = kHeader;
    for (int system = 0; system < systems; ++system) AppendSystem(out, system);
    return out;
}

// The generated files by size factor, written once into a temporary folder
// that goes at exit.
class ConfigFiles {
public:
    ConfigFiles() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvopen-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
    }
    ~ConfigFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ConfigFiles(const ConfigFiles&) = delete;
    ConfigFiles& operator=(const ConfigFiles&) = delete;

    const std::string& Path(int factor) {
        auto it = paths_.find(factor);
        if (it == paths_.end()) {
            const std::string path = (dir_ / fmt::format("system-x{}.zcf", factor)).string();
            const std::string text = GenerateConfig(factor * kSystemsPerSample);
            std::ofstream(path, std::ios::binary) << text;
            sizes_[factor] = text.size();
            it = paths_.emplace(factor, path).first;
        }
        return it->second;
    }
    std::size_t Size(int factor) {
        Path(factor);
        return sizes_[factor];
    }

private:
    std::filesystem::path dir_;
    std::map<int, std::string> paths_;
    std::map<int, std::size_t> sizes_;
};

ConfigFiles& Files() {
    static ConfigFiles files;
    return files;
}


// --- The baseline: the scanner's tokenizing pass over the file --------------

void ScanFile(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const std::string& path = Files().Path(factor);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        ZCFScanner scanner(kStreamBlock);
        scanner.Bind(in);
        std::int64_t tokens = 0;
        while (scanner.Next() != ZCFToken_EndOfInput) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(factor)));
}

// --- Opening the file into a model -------------------------------------------

void OpenFile(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const std::string& path = Files().Path(factor);
    std::size_t nodes = 0;
    for (auto _ : state) {
        ExceptionAccumulator errors;
        std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
        state.PauseTiming();
        if (!errors.IsEmpty()) {
            state.SkipWithError(errors.Errors().front()->GetText());
            break;
        }
        nodes = model->GetNodeCount();
        model.reset();
        SignalCatalogue::DestroyInstance();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(factor)));
    state.counters["nodes"] = static_cast<double>(nodes);
}

// --- Closing it: the model and its nodes destroyed ---------------------------

void CloseFile(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const std::string& path = Files().Path(factor);
    for (auto _ : state) {
        state.PauseTiming();
        ExceptionAccumulator errors;
        std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
        state.ResumeTiming();
        model.reset();
        state.PauseTiming();
        SignalCatalogue::DestroyInstance();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(factor)));
}

// Each figure is the median of several repetitions (BenchMedians.h).
constexpr int kRepetitions = 3;

BENCHMARK(ScanFile)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(OpenFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void PrintSummary(const std::map<std::string, double>& seconds) {
    const auto time = [&](const char* name, int factor) {
        const auto it = seconds.find(fmt::format("{}/{}", name, factor));
        return it == seconds.end() ? 0.0 : it->second;
    };
    for (const int factor : kSizes) {
        const double open = time("OpenFile", factor);
        const double scan = time("ScanFile", factor);
        if (open <= 0 || scan <= 0) continue;
        const double bytes = static_cast<double>(Files().Size(factor));
        std::printf(
            "x%-3d %6.1f MB: open %.0f MB/s (goal >= 50), tokenizing pass %.0f MB/s, "
            "ratio %.2f (goal <= 3)\n",
            factor, bytes / 1e6, bytes / open / 1e6, bytes / scan / 1e6, open / scan);
    }
    for (const int factor : {10, 100}) {
        const double large = time("OpenFile", factor);
        const double small = time("OpenFile", factor / 10);
        if (large <= 0 || small <= 0) continue;
        const double closeLarge = time("CloseFile", factor);
        const double closeSmall = time("CloseFile", factor / 10);
        std::printf("x%d -> x%d: file x%.2f, open time x%.2f (goal <= 11), close time x%.2f\n",
                    factor / 10, factor,
                    static_cast<double>(Files().Size(factor)) /
                        static_cast<double>(Files().Size(factor / 10)),
                    large / small, closeSmall > 0 ? closeLarge / closeSmall : 0.0);
    }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    qv::bench::LoadShippedHardware();
    return qv::bench::RunMedians(argc, argv, qv::kRepetitions, {}, qv::PrintSummary);
}
