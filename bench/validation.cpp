// Validation of a large generated model: 64 enclosures of 512 connectors (256
// inputs, 256 outputs) and 1,000 virtual matrices of 64 source and 64
// destination channels with 4 signals each, every VM over all 256 inputs and
// 256 outputs of one enclosure. Measured on the whole model and on half of it
// (32 enclosures, 500 VMs):
//
//   FullValidation   the validation before a full configure (the validator's
//                    own checks and all nine tests)
//   CandidateAddress ValidateAddresses, as a dialog calls it while a person
//                    types
//   ChannelWalk      the baseline: one plain pass over every connector entry
//                    of every VM channel, the least a full validation reads
//   AskEveryVM       what the connector-use test cost when it asked every VM
//                    about each connector: one input of each enclosure here,
//                    64 of the 32,768 connectors
//
// Prints the ratio of each to the baseline, the growth from half size to full
// size (2 means linear) and the estimate of asking every VM about every
// connector. Goals: a full validation under one second, a candidate check
// under 20 ms, both growing linearly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ZoModel.h"

namespace {

constexpr int kEnclosures = 64;
constexpr int kVMs = 1000;
constexpr int kChannels = 64;  // of each direction
constexpr int kSignals = 4;
constexpr int kAskedConnectors = 64;

// The signals belong to the catalogue in the program; here to the bench.
const std::vector<std::unique_ptr<qv::ZoSignal>>& Signals() {
    static const auto signals = [] {
        std::vector<std::unique_ptr<qv::ZoSignal>> made;
        for (int s = 0; s < kSignals; ++s) {
            std::string name = "S";
            name += std::to_string(s);
            made.push_back(
                std::make_unique<qv::ZoSignal>(name, name, qv::ConnectorSignalType_Video));
        }
        return made;
    }();
    return signals;
}

class GeneratedModel {
public:
    // divisor 1: the full model; 2: half of it.
    explicit GeneratedModel(int divisor) {
        previous_ = qv::InstallHardwareEnclosureServices();
        const int enclosureCount = kEnclosures / divisor;
        std::vector<qv::Enclosure*> enclosures;
        for (int e = 0; e < enclosureCount; ++e) {
            const std::string name = "Frame" + std::to_string(e);
            auto enclosure = std::make_unique<qv::Enclosure>(qv::EnclosureRecord{
                name, name, 32, qv::ZoCoreRootNode_Torvane, static_cast<std::uint32_t>(0x100 + e)});
            enclosure->PopulateGenericBoards();
            enclosure->RebuildConnectorLists();
            enclosure->CreateMatrixFactory()->CreateMatrices();
            enclosures.push_back(enclosure.get());
            model.InsertNode(std::move(enclosure));
        }
        for (const auto& signal : Signals()) model.InsertSignal(*signal);
        for (int v = 0; v < kVMs / divisor; ++v) {
            qv::Enclosure& enclosure = *enclosures[static_cast<std::size_t>(v % enclosureCount)];
            qv::SignalMatrixMap signals;
            for (const auto& signal : Signals())
                signals.emplace(signal.get(), enclosure.GetMatrix(1));
            const std::string name = "VM" + std::to_string(v);
            auto vm = std::make_unique<qv::VirtualMatrix>(static_cast<std::uint16_t>(v + 1), name,
                                                          name, signals);
            for (int c = 1; c <= kChannels; ++c) {
                const auto channel = static_cast<std::uint16_t>(c);
                vm->AddSourceChannel(channel);
                vm->AddDestinationChannel(channel);
                for (int s = 0; s < kSignals; ++s) {
                    qv::ZoSignal* signal = Signals()[static_cast<std::size_t>(s)].get();
                    const int connector = (c - 1) * kSignals + s + 1;
                    vm->AssignConnector(qv::ChannelDirection::Source, channel, &enclosure, signal,
                                        connector, 0);
                    vm->AssignConnector(qv::ChannelDirection::Destination, channel, &enclosure,
                                        signal, connector, 0);
                }
            }
            vms.push_back(vm.get());
            model.InsertNode(std::move(vm));
        }
        // One input of each enclosure: each enclosure's connectors are first
        // found in the VM of the enclosure's number.
        for (qv::Enclosure* enclosure : enclosures) {
            if (asked.size() < kAskedConnectors)
                asked.push_back(enclosure->GetInputConnector(1, 0));
        }
    }
    // The VMs go first: an enclosure that goes takes itself out of every
    // live VM, which costs the VMs' size for each enclosure.
    ~GeneratedModel() {
        for (qv::VirtualMatrix* vm : vms) model.RemoveNode(*vm);
        model.Clear();
        qv::InstallEnclosureServices(std::move(previous_));
    }
    GeneratedModel(const GeneratedModel&) = delete;
    GeneratedModel& operator=(const GeneratedModel&) = delete;

    qv::ZoModel model;
    std::vector<qv::VirtualMatrix*> vms;
    std::vector<const qv::Connector*> asked;

private:
    std::unique_ptr<qv::EnclosureServices> previous_;
};

// The models by divisor, made on first use; main destroys them while the
// signals they refer to are still there.
std::map<int, std::unique_ptr<GeneratedModel>>& Models() {
    static std::map<int, std::unique_ptr<GeneratedModel>> models;
    return models;
}

GeneratedModel& Model(int divisor) {
    auto& model = Models()[divisor];
    if (!model) model = std::make_unique<GeneratedModel>(divisor);
    return *model;
}

void FullValidation(benchmark::State& state) {
    GeneratedModel& m = Model(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qv::ExceptionAccumulator errors;
        const bool valid = qv::ValidateForMode(errors, m.model, qv::ValidationMode::Full);
        if (!valid || !errors.IsEmpty()) state.SkipWithError(errors.Summary().c_str());
        benchmark::DoNotOptimize(valid);
    }
}

void CandidateAddress(benchmark::State& state) {
    GeneratedModel& m = Model(static_cast<int>(state.range(0)));
    std::uint32_t address = 0x200;
    for (auto _ : state) {
        const bool free = m.model.ValidateAddresses(address++);
        if (!free) state.SkipWithError("a free address refused");
        benchmark::DoNotOptimize(free);
    }
}

void ChannelWalk(benchmark::State& state) {
    GeneratedModel& m = Model(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t entries = 0;
        for (const qv::VirtualMatrix* vm : m.vms) {
            for (qv::ChannelDirection d :
                 {qv::ChannelDirection::Source, qv::ChannelDirection::Destination}) {
                for (const auto& channel : vm->GetChannels(d)) {
                    for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                        entries += connector != nullptr;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(entries);
    }
}

void AskEveryVM(benchmark::State& state) {
    GeneratedModel& m = Model(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t used = 0;
        for (const qv::Connector* connector : m.asked) {
            for (const qv::VirtualMatrix* vm : m.vms) {
                if (vm->UsesConnector(connector)) {
                    ++used;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(used);
    }
}

BENCHMARK(FullValidation)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CandidateAddress)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ChannelWalk)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AskEveryVM)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Models().clear();
    const double walk = reporter.Seconds("ChannelWalk/1");
    const double walkHalf = reporter.Seconds("ChannelWalk/2");
    for (const char* name : {"FullValidation", "CandidateAddress"}) {
        const double full = reporter.Seconds(std::string(name) + "/1");
        const double half = reporter.Seconds(std::string(name) + "/2");
        if (full <= 0 || half <= 0 || walk <= 0 || walkHalf <= 0) continue;
        std::printf(
            "%s: %.2f ms (half size %.2f ms, growth %.2f); baseline channel walk %.2f ms, "
            "ratio %.2f\n",
            name, full * 1e3, half * 1e3, full / half, walk * 1e3, full / walk);
    }
    const double asked = reporter.Seconds("AskEveryVM/1");
    if (asked > 0) {
        // The input of enclosure e is found in the (e + 1)th VM asked.
        const double scans = kAskedConnectors * (kAskedConnectors + 1) / 2.0;
        const double perVM = asked / scans;
        const double connectors = kEnclosures * 512.0;
        std::printf(
            "Asking the VMs about every connector instead: %.2f us per VM asked; about "
            "%.1f s for the %.0f connectors of this model (each found in the VM of its "
            "enclosure), %.0f s if no VM used them\n",
            perVM * 1e6, asked / kAskedConnectors * connectors, connectors,
            perVM * kVMs * connectors);
    }
    return 0;
}
