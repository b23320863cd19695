// Saving the model of a large system: the generated file of 100x a large
// sample (GeneratedConfig.h, over 20 MB) is opened once; the benchmark then
// writes the model as configuration-file text into memory, against opening
// the same file into a model in the same run. Prints the save's MB/s and the
// ratio of its time to the open's.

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

// The generated file, written once into a temporary folder that goes at exit.
class ConfigFile {
public:
    ConfigFile() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvsave-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        path_ = (dir_ / "system.zcf").string();
        const std::string text = bench::GenerateConfig(kFactor * bench::kSystemsPerSample);
        std::ofstream(path_, std::ios::binary) << text;
        size_ = text.size();
    }
    ~ConfigFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    const std::string& Path() const { return path_; }
    std::size_t Size() const { return size_; }

private:
    std::filesystem::path dir_;
    std::string path_;
    std::size_t size_ = 0;
};

ConfigFile& File() {
    static ConfigFile file;
    return file;
}

std::unique_ptr<ZoModel> Open() {
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(File().Path(), false, errors);
    if (!errors.IsEmpty()) throw std::runtime_error(errors.Errors().front()->GetText());
    return model;
}

std::size_t savedBytes = 0;

void OpenFile(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<ZoModel> model = Open();
        state.PauseTiming();
        model.reset();
        SignalCatalogue::DestroyInstance();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * File().Size()));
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
    model.reset();
    SignalCatalogue::DestroyInstance();
}

constexpr int kRepetitions = 3;

BENCHMARK(OpenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveModel)->Unit(benchmark::kMillisecond);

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
        kFactor, static_cast<double>(File().Size()) / 1e6, static_cast<double>(savedBytes) / 1e6,
        static_cast<double>(savedBytes) / save / 1e6,
        static_cast<double>(File().Size()) / open / 1e6, save / open);
}

void LoadHardwareDatabase() {
    const std::string path = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
    DatabasePath::Set(path);
    InstallHardwareEnclosureServices();
    ExceptionAccumulator errors;
    HardwareDatabase::Instance().LoadBoards(errors, path);
    if (!errors.IsEmpty()) throw std::runtime_error("the hardware database did not load");
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    qv::LoadHardwareDatabase();
    return qv::bench::RunMedians(argc, argv, qv::kRepetitions, {}, qv::PrintSummary);
}
