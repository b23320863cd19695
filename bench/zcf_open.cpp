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
// builds, so every figure is wall-clock time (the median of the
// repetitions), and the repetitions of all the runs are interleaved in a
// random order, so that a spell of a busy machine does not fall on the
// tokenizing passes alone or on the opens alone.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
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

// One open of the file, timed; the model is closed untimed. False, the state
// skipping, when the file does not load without an error.
bool TimedOpen(benchmark::State& state, const std::string& path, std::size_t& nodes) {
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
    state.PauseTiming();
    const bool loaded = errors.IsEmpty();
    if (loaded) {
        nodes = model->GetNodeCount();
    } else {
        state.SkipWithError(errors.Errors().front()->GetText());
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

// The largest file opened once, before anything else has used much memory.
double FirstOpenSeconds(int factor) {
    const std::string& path = Files().Path(factor);
    const auto start = std::chrono::steady_clock::now();
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!errors.IsEmpty()) throw std::runtime_error(errors.Errors().front()->GetText());
    model.reset();
    SignalCatalogue::DestroyInstance();
    return took.count();
}

constexpr int kFirstOpenFactor = 100;

void PrintSummary(const std::map<std::string, double>& seconds, double firstOpen) {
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
    if (firstOpen > 0) {
        const double bytes = static_cast<double>(Files().Size(kFirstOpenFactor));
        std::printf(
            "x%d first open of the process: %.0f ms, %.0f MB/s (the figures above are of "
            "later opens)\n",
            kFirstOpenFactor, firstOpen * 1e3, bytes / firstOpen / 1e6);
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
    const double firstOpen = qv::FirstOpenSeconds(qv::kFirstOpenFactor);
    return qv::bench::RunMedians(
        argc, argv, qv::kRepetitions, {"--benchmark_enable_random_interleaving=true"},
        [firstOpen](const std::map<std::string, double>& seconds) {
            qv::PrintSummary(seconds, firstOpen);
        },
        qv::bench::MedianClock::Wall);
}
