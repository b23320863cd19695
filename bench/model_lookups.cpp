// Lookups by name and by QvNet ID on a large model, as views and validation
// make them once per node: 10,000 FindNodeByName and 10,000
// FindNodeByAddress calls on a model of 5,000 nodes, against one plain walk
// over the same node set (comparing every node's name) in the same run.
// Prints the ratio of one lookup batch to one walk: near 10,000 would mean a
// walk per lookup, a small number that the lookups answer from an index.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "model/AbstractAccessory.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"

namespace {

constexpr int kNodes = 5000;
constexpr int kLookups = 10000;

class BenchAccessory : public qv::AbstractAccessory {
public:
    BenchAccessory(const std::string& name, std::uint32_t qvNetId)
        : AbstractAccessory(qv::ZoCoreRootNode_PowerSupply, qvNetId, name, name, "") {}
    std::unique_ptr<qv::ConfigNode> Clone() const override { return nullptr; }
    bool AssertValid() const override { return true; }
    std::string GetTypeName() const override { return "Power Supply"; }
    std::unique_ptr<qv::RootNode> CreateStencil() const override { return nullptr; }
    std::int32_t GetInstanceCount() const override { return 0; }
};

// 5,000 nodes: a fifth enclosures, a fifth virtual matrices, the rest
// accessories, each with a name and an address of its own.
class LargeModel {
public:
    LargeModel() {
        previous_ = qv::InstallHardwareEnclosureServices();
        for (int i = 0; i < kNodes; ++i) {
            const std::string name = "Node " + std::to_string(i);
            const auto address = static_cast<std::uint32_t>(0x1000 + i);
            if (i % 5 == 0) {
                model.InsertNode(std::make_unique<qv::Enclosure>(
                    qv::EnclosureRecord{name, "", 4, qv::ZoCoreRootNode_16W, address}));
            } else if (i % 5 == 1) {
                model.InsertNode(std::make_unique<qv::VirtualMatrix>(
                    static_cast<std::uint16_t>(i), name, name));
            } else {
                model.InsertNode(std::make_unique<BenchAccessory>(name, address));
            }
            names.push_back(name);
            addresses.push_back(address);
        }
    }
    ~LargeModel() {
        model.Clear();
        qv::InstallEnclosureServices(std::move(previous_));
    }
    LargeModel(const LargeModel&) = delete;
    LargeModel& operator=(const LargeModel&) = delete;

    qv::ZoModel model;
    std::vector<std::string> names;
    std::vector<std::uint32_t> addresses;

private:
    std::unique_ptr<qv::EnclosureServices> previous_;
};

LargeModel& Model() {
    static LargeModel model;
    return model;
}

// The baseline: one walk over the whole set in its order, comparing every
// name (the cost of one lookup without an index).
void PlainWalk(benchmark::State& state) {
    LargeModel& m = Model();
    const std::string missing = "No such node";
    for (auto _ : state) {
        const qv::ConfigNode* found = nullptr;
        for (const auto& [key, entry] : m.model.GetNodeSet().GetEntries()) {
            if (entry.node->GetName() == missing) {
                found = entry.node;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

void FindNodeByName(benchmark::State& state) {
    LargeModel& m = Model();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(
                m.model.FindNodeByName(m.names[static_cast<std::size_t>((i * 7919) % kNodes)]));
        }
    }
}

void FindNodeByAddress(benchmark::State& state) {
    LargeModel& m = Model();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(m.model.FindNodeByAddress(
                m.addresses[static_cast<std::size_t>((i * 7919) % kNodes)]));
        }
    }
}

BENCHMARK(PlainWalk);
BENCHMARK(FindNodeByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindNodeByAddress)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto walk = reporter.seconds.find("PlainWalk");
    if (walk == reporter.seconds.end() || walk->second <= 0) return 0;
    for (const char* lookup : {"FindNodeByName", "FindNodeByAddress"}) {
        const auto it = reporter.seconds.find(lookup);
        if (it == reporter.seconds.end()) continue;
        std::printf("%d %s calls on %d nodes: %.1f us, one plain walk: %.1f us, ratio %.2f\n",
                    kLookups, lookup, kNodes, it->second * 1e6, walk->second * 1e6,
                    it->second / walk->second);
    }
    return 0;
}
