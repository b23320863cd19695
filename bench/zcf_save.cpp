// Saving the model of a large system: the generated file of 100x a large
// sample (GeneratedConfig.h, over 20 MB) is opened once; the benchmark then
// writes the model as configuration-file text into memory, against opening
// the same file into a model in the same run. Prints the save's MB/s and the
// ratio of its time to the open's, both by the wall clock (a large file is
// parsed on a thread of its own while the caller's thread builds).

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "BenchMedians.h"
#include "GeneratedConfig.h"
#include "configfile/ModelFile.h"
#include "configfile/ModelSave.h"
#include "configfile/ZCFExporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr int kFactor = 100;

const std::string& Path() { return bench::GeneratedFiles::Instance().Path(kFactor); }
std::size_t Size() { return bench::GeneratedFiles::Instance().Size(kFactor); }

std::unique_ptr<ZoModel> Open() {
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(Path(), false, errors);
    if (const QvException* refusal = bench::OpenRefusal(errors)) throw std::runtime_error(refusal->GetText());
    return model;
}

void Drop(std::unique_ptr<ZoModel> model) {
    model.reset();
    SignalCatalogue::DestroyInstance();
}

std::size_t savedBytes = 0;

void OpenFile(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<ZoModel> model = Open();
        state.PauseTiming();
        Drop(std::move(model));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Size()));
}

void SaveModel(benchmark::State& state) {
    std::unique_ptr<ZoModel> model = Open();
    for (auto _ : state) {
        std::ostringstream unused;
        ZCFExporter exporter(unused);
        ExportModel(*model, exporter);
        savedBytes = exporter.Pending().size();
        benchmark::DoNotOptimize(exporter.TakeText());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * savedBytes));
    Drop(std::move(model));
}

constexpr int kRepetitions = 3;

BENCHMARK(OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveModel)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintSummary(const std::map<std::string, double>& seconds) {
    const auto time = [&](const char* name) {
        const auto it = seconds.find(fmt::format("{}/", name));
        return it == seconds.end() ? 0.0 : it->second;
    };
    const double open = time("OpenFile");
    const double save = time("SaveModel");
    if (open <= 0 || save <= 0) return;
    std::printf(
        "x%d: file %.1f MB, saved text %.1f MB: save %.0f MB/s (goal >= 50), open %.0f MB/s, "
        "save time / open time %.2f (goal <= 2)\n",
        kFactor, static_cast<double>(Size()) / 1e6, static_cast<double>(savedBytes) / 1e6,
        static_cast<double>(savedBytes) / save / 1e6, static_cast<double>(Size()) / open / 1e6,
        save / open);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    qv::bench::LoadShippedHardware();
    return qv::bench::RunMedians(argc, argv, qv::kRepetitions, {}, qv::PrintSummary,
                                 qv::bench::MedianClock::Wall);
}
