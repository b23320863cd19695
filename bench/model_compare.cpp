// The one-to-one mapping of two models' enclosures: 150 and 300 routers of
// one type on each side (so every trial comparison goes deep into slots,
// bound devices and serial ports), the reference holding the same routers
// in reverse order at other addresses. Against the plain work of comparing
// every pair once in the same run. Prints the mapping's time (goal: under one
// second for 300), its ratio to the plain pass, and how it grows from 150 to
// 300.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchHardware.h"
#include "BenchMedians.h"
#include "configfile/ModelFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/ConfigNode.h"
#include "modelaccess/NodeMapping.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr int kSizes[] = {150, 300};

// One Torvane router with serial ports, between 1 and 8 video and audio
// input boards and as many outputs (by its number), and a power supply bound
// to it.
void AppendRouter(std::string& out, int index, std::uint32_t address) {
    out += fmt::format("declare torvane 'TV-{}' \"Router {}\" 0x{:x}\n", index, index, address);
    out +=
        "\n\tserial port 1\n\t\tbaud = 115200\n\t\tflow control = none\n"
        "\t\tmode = character 232\n\t\tcontrol class = 65535\n\t\tset echo mode flag\n"
        "\t\tset nostatus mode flag\n";
    const int boards = index % 8 + 1;
    for (int b = 0; b < boards; ++b) {
        out += fmt::format("\tio slot {} = 0x101\n\tio slot {} = 0x109\n", b + 1, b + 9);
        out += fmt::format("\tio slot {} = 0x102\n\tio slot {} = 0x10a\n", b + 17, b + 25);
    }
    out += "\tcpu slot  1 = 0x301\n\tinternal topology\n\t\t128, 128  128, 128\n\nend declare\n\n";
    out += fmt::format(
        "declare power supply 'PSU-{}' 0x{:x}\n\tproduct type = 1\n\tbinding = 'TV-{}'\n"
        "end declare\n\n",
        index, address + 0x800000u, index);
}

std::string Config(int routers, bool reference) {
    std::string out = "//  <config=generated>\n//  \n";
    for (int i = 0; i < routers; ++i) {
        const int index = reference ? routers - 1 - i : i;
        AppendRouter(out, index, (reference ? 0x200000u : 0x100000u) + static_cast<unsigned>(index));
    }
    return out;
}

std::unique_ptr<ZoModel> Load(const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / fmt::format("qvcompare-{}.zcf", ::getpid());
    std::ofstream(path, std::ios::binary) << text;
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model = LoadModelFromFile(path.string(), false, errors);
    std::filesystem::remove(path);
    if (!errors.IsEmpty()) throw std::runtime_error(errors.Summary());
    return model;
}

// The document and the reference of each size, with their enclosure lists.
struct Pair {
    std::unique_ptr<ZoModel> document;
    std::unique_ptr<ZoModel> reference;
    NodeList source;
    NodeList target;
};

Pair& Models(int routers) {
    static std::map<int, Pair> pairs;
    auto it = pairs.find(routers);
    if (it == pairs.end()) {
        Pair pair{Load(Config(routers, false)), Load(Config(routers, true)), {}, {}};
        pair.document->GetNodesByType(ConfigNodeType_Enclosure, pair.source);
        pair.reference->GetNodesByType(ConfigNodeType_Enclosure, pair.target);
        it = pairs.emplace(routers, std::move(pair)).first;
    }
    return it->second;
}


// --- The baseline: every pair compared once -------------------------------------

void CompareEveryPair(benchmark::State& state) {
    const Pair& pair = Models(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const ConfigNode* s : pair.source) {
            for (const ConfigNode* t : pair.target) {
                ExceptionAccumulator scratch;
                CompareFlags flags;
                total += s->Compare(*t, scratch, flags);
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

// --- The mapping -------------------------------------------------------------------

void MapOneToOne(benchmark::State& state) {
    const Pair& pair = Models(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NodeMapping mapping;
        if (!ZoModel::MapOneToOne(mapping, pair.source, pair.target)) {
            state.SkipWithError("the mapping failed");
            break;
        }
        benchmark::DoNotOptimize(mapping.Size());
    }
}

constexpr int kRepetitions = 3;

BENCHMARK(CompareEveryPair)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(MapOneToOne)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

void PrintSummary(const std::map<std::string, double>& seconds) {
    const auto time = [&](const char* name, int routers) {
        const auto it = seconds.find(fmt::format("{}/{}", name, routers));
        return it == seconds.end() ? 0.0 : it->second;
    };
    for (const int routers : kSizes) {
        const double map = time("MapOneToOne", routers);
        const double plain = time("CompareEveryPair", routers);
        if (map <= 0 || plain <= 0) continue;
        std::printf(
            "%d x %d enclosures: mapping %.0f ms (goal < 1000 for 300), every pair once %.0f ms, "
            "ratio %.2f\n",
            routers, routers, map * 1e3, plain * 1e3, map / plain);
    }
    const double small = time("MapOneToOne", 150);
    const double large = time("MapOneToOne", 300);
    if (small > 0 && large > 0) {
        std::printf("150 -> 300: pairs x4.00, mapping time x%.2f\n", large / small);
    }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    qv::bench::LoadShippedHardware();
    return qv::bench::RunMedians(argc, argv, qv::kRepetitions, {}, qv::PrintSummary);
}
