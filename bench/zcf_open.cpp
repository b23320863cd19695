// Opening the configuration file of a large system: generated files of 1x,
// 10x and 100x a large sample (the largest over 20 MB: over a thousand
// enclosures, thousands of VMs) read into a model, against the scanner's
// tokenizing pass over the same files in the same run. Prints the open's MB/s,
// its ratio to the tokenizing pass, and how its time grows with the file; and
// how the time to close the model (destroy it) grows. The first open of the
// process, into memory the process never had, is timed apart: the repeated
// opens reuse the memory of the models before them.
//
// A large file is parsed on a thread of its own while the caller's thread
// builds, so every figure is wall-clock time. The summary's ratios and
// growth come from rounds in which each file is scanned and opened in turn
// (the smaller files as often as it takes to cover the bytes of the largest
// once), the median round standing for each: a spell of a busy or an idle
// machine then falls on the tokenizing passes and the opens of every size
// alike, instead of on whichever benchmark ran at the time. The benchmark
// table above it (medians of randomly interleaved repetitions) shows the
// same runs one by one.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchMedians.h"
#include "GeneratedConfig.h"
#include "configfile/ModelFile.h"
#include "configfile/ZCFScanner.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr std::size_t kStreamBlock = 64 * 1024;
constexpr int kSizes[] = {1, 10, 100};

bench::GeneratedFiles& Files() { return bench::GeneratedFiles::Instance(); }

// --- The baseline: the scanner's tokenizing pass over the file --------------

void Scan(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    ZCFScanner scanner(kStreamBlock);
    scanner.Bind(in);
    std::int64_t tokens = 0;
    while (scanner.Next() != ZCFToken_EndOfInput) ++tokens;
    benchmark::DoNotOptimize(tokens);
}

void ScanFile(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const std::string& path = Files().Path(factor);
    for (auto _ : state) Scan(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(factor)));
}

// --- Opening the file into a model -------------------------------------------

// One open of the file, timed; the model is closed untimed. False, the state
// skipping, when the file does not load without an error.
bool TimedOpen(benchmark::State& state, const std::string& path, std::size_t& nodes) {
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
    state.PauseTiming();
    const QvException* refusal = bench::OpenRefusal(errors);
    const bool loaded = refusal == nullptr;
    if (loaded) {
        nodes = model->GetNodeCount();
    } else {
        state.SkipWithError(refusal->GetText());
    }
    model.reset();
    SignalCatalogue::DestroyInstance();
    state.ResumeTiming();
    return loaded;
}

void OpenFile(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const std::string& path = Files().Path(factor);
    std::size_t nodes = 0;
    for (auto _ : state) {
        if (!TimedOpen(state, path, nodes)) break;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Files().Size(factor)));
    state.counters["nodes"] = static_cast<double>(nodes);
}

// --- One VM of many channels: each new channel's name and number are checked
// against the others, which must not cost the square of their count ---------

constexpr int kWideVMChannels[] = {4000, 16000};

void OpenWideVM(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const std::string& path = Files().WideVMPath(channels);
    std::size_t nodes = 0;
    for (auto _ : state) {
        if (!TimedOpen(state, path, nodes)) break;
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * Files().WideVMSize(channels)));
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
constexpr int kRepetitions = 5;

BENCHMARK(ScanFile)->Arg(1)->Arg(10)->Arg(100)->UseRealTime();
BENCHMARK(OpenFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CloseFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenWideVM)
    ->Arg(kWideVMChannels[0])
    ->Arg(kWideVMChannels[1])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One open of the file, timed by the wall clock; the model is closed untimed.
double OpenSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (const QvException* refusal = bench::OpenRefusal(errors)) throw std::runtime_error(refusal->GetText());
    model.reset();
    SignalCatalogue::DestroyInstance();
    return took.count();
}

double ScanSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    Scan(path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

constexpr int kFirstOpenFactor = 100;

// --- The summary's rounds ----------------------------------------------------

constexpr int kRounds = 15;
constexpr int kLargest = kSizes[std::size(kSizes) - 1];

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What the rounds give for one file: the median of the rounds' seconds per
// open and per tokenizing pass, and of the rounds' ratios of the two.
struct RoundFigures {
    double open = 0;
    double scan = 0;
    double ratio = 0;
};

struct Rounds {
    std::map<int, RoundFigures> byFactor;
    // By the larger factor of each step: the median of the rounds' open time
    // of the larger file over the smaller one's.
    std::map<int, double> growth;
};

Rounds RunRounds() {
    std::map<int, std::vector<double>> opens;
    std::map<int, std::vector<double>> scans;
    std::map<int, std::vector<double>> ratios;
    std::map<int, std::vector<double>> growths;
    for (int round = 0; round < kRounds; ++round) {
        for (const int factor : kSizes) {
            const std::string& path = Files().Path(factor);
            const int times = kLargest / factor;
            double openSum = 0;
            double scanSum = 0;
            for (int i = 0; i < times; ++i) {
                scanSum += ScanSeconds(path);
                openSum += OpenSeconds(path);
            }
            opens[factor].push_back(openSum / times);
            scans[factor].push_back(scanSum / times);
            ratios[factor].push_back(openSum / scanSum);
        }
        for (const int factor : kSizes) {
            if (factor >= 10) {
                growths[factor].push_back(opens[factor].back() / opens[factor / 10].back());
            }
        }
    }
    Rounds rounds;
    for (const int factor : kSizes) {
        rounds.byFactor[factor] = {Median(opens[factor]), Median(scans[factor]),
                                   Median(ratios[factor])};
    }
    for (const auto& [factor, values] : growths) rounds.growth[factor] = Median(values);
    return rounds;
}

void PrintSummary(const std::map<std::string, double>& seconds, double firstOpen) {
    const auto time = [&](const char* name, int factor) {
        const auto it = seconds.find(fmt::format("{}/{}", name, factor));
        return it == seconds.end() ? 0.0 : it->second;
    };
    const Rounds rounds = RunRounds();
    std::printf("%d rounds of scanning and opening each file in turn (medians of the rounds):\n",
                kRounds);
    for (const auto& [factor, figures] : rounds.byFactor) {
        const double bytes = static_cast<double>(Files().Size(factor));
        std::printf(
            "x%-3d %6.1f MB: open %.0f MB/s (goal >= 50), tokenizing pass %.0f MB/s, "
            "ratio %.2f (goal <= 3)\n",
            factor, bytes / 1e6, bytes / figures.open / 1e6, bytes / figures.scan / 1e6,
            figures.ratio);
    }
    if (firstOpen > 0) {
        const double bytes = static_cast<double>(Files().Size(kFirstOpenFactor));
        std::printf(
            "x%d first open of the process: %.0f ms, %.0f MB/s (the figures above are of "
            "later opens)\n",
            kFirstOpenFactor, firstOpen * 1e3, bytes / firstOpen / 1e6);
    }
    for (const auto& [factor, growth] : rounds.growth) {
        const double closeLarge = time("CloseFile", factor);
        const double closeSmall = time("CloseFile", factor / 10);
        std::printf("x%d -> x%d: file x%.2f, open time x%.2f (goal <= 11), close time x%.2f\n",
                    factor / 10, factor,
                    static_cast<double>(Files().Size(factor)) /
                        static_cast<double>(Files().Size(factor / 10)),
                    growth, closeSmall > 0 ? closeLarge / closeSmall : 0.0);
    }
    const int few = kWideVMChannels[0];
    const int many = kWideVMChannels[1];
    const double wideFew = time("OpenWideVM", few);
    const double wideMany = time("OpenWideVM", many);
    if (wideFew > 0 && wideMany > 0) {
        const double files = static_cast<double>(Files().WideVMSize(many)) /
                             static_cast<double>(Files().WideVMSize(few));
        std::printf(
            "one VM of %d -> %d channel pairs: file x%.2f, open time x%.2f (a search "
            "of the VM's channels for each new one would make it about x%.0f)\n",
            few, many, files, wideMany / wideFew, files * files);
    }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    qv::bench::LoadShippedHardware();
    // The largest file opened once, before anything else has used much memory.
    const double firstOpen =
        qv::OpenSeconds(qv::bench::GeneratedFiles::Instance().Path(qv::kFirstOpenFactor));
    return qv::bench::RunMedians(
        argc, argv, qv::kRepetitions, {"--benchmark_enable_random_interleaving=true"},
        [firstOpen](const std::map<std::string, double>& seconds) {
            qv::PrintSummary(seconds, firstOpen);
        },
        qv::bench::MedianClock::Wall);
}
