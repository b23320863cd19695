// Deleting a board that many VMs use, through the build decorator: every VM
// must let go of the board's connectors before the board goes. A Torvane full
// of generic boards (16 connectors each) carries 20 or 200 VMs of two signals
// and 32 channel pairs; source channels 1-16 of every VM use the 16 inputs of
// slot 1, the board that is deleted. Only BuildDecorator::DeleteNode on that
// slot is timed; the model is built anew before each deletion.
//
// The baseline, measured in the same run on the same model: one plain walk
// over every channel entry of every VM, comparing its connector with a
// pointer. The deletion is linear in the VMs' channels when its ratio to that
// walk stays the same from 20 to 200 VMs; the last line prints how the
// deletion grows from 20 to 200 VMs (10 for linear growth).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "model/ChannelDirection.h"
#include "model/Enclosure.h"
#include "model/Slot.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"

namespace {

constexpr int kChannels = 32;

// The signals outlive every model, as the catalogue's do.
struct Signals {
    qv::ZoSignal video{"V", "Video", qv::ConnectorSignalType_Video};
    qv::ZoSignal sync{"S", "Sync", qv::ConnectorSignalType_Sync};
};

Signals& TheSignals() {
    static Signals signals;
    return signals;
}

// A Torvane full of generic boards and the VMs over it.
class System {
public:
    explicit System(int vmCount) {
        qv::BuildDecorator build(model);
        frame = build.CreateEnclosureNode(
            {"Studio", "", 32, qv::ZoCoreRootNode_Torvane, {}, 0x200, 0});
        frame->PopulateGenericBoards();
        frame->CreateMatrixFactory()->CreateMatrices();
        Signals& s = TheSignals();
        for (int v = 0; v < vmCount; ++v) {
            const std::string name = "VM " + std::to_string(v);
            build.CreateVirtualMatrix(static_cast<std::uint16_t>(v + 1), name, name,
                                      {&s.video, &s.sync}, false);
            auto* vm = dynamic_cast<qv::VirtualMatrix*>(
                build.FindNodeByName(name, qv::ConfigNodeType_VirtualMatrix));
            for (qv::ZoSignal* signal : {&s.video, &s.sync}) {
                vm->AssociateSignal(signal, frame->GetMatrix(1));
            }
            for (int n = 1; n <= kChannels; ++n) {
                const auto channel = static_cast<std::uint16_t>(n);
                vm->AddChannelPairs({channel});
                vm->AssignConnector(qv::ChannelDirection::Source, channel, frame, &s.video, n, 0);
                vm->AssignConnector(qv::ChannelDirection::Source, channel, frame, &s.sync,
                                    n + 2 * kChannels, 0);
                vm->AssignConnector(qv::ChannelDirection::Destination, channel, frame, &s.video, n,
                                    0);
                vm->AssignConnector(qv::ChannelDirection::Destination, channel, frame, &s.sync,
                                    n + 2 * kChannels, 0);
            }
            vms.push_back(vm);
        }
    }

    qv::ZoModel model;
    qv::Enclosure* frame = nullptr;
    std::vector<qv::VirtualMatrix*> vms;
};

class Services {
public:
    Services() : previous_(qv::InstallHardwareEnclosureServices()) {}
    ~Services() { qv::InstallEnclosureServices(std::move(previous_)); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    std::unique_ptr<qv::EnclosureServices> previous_;
};

void DeleteUsedBoard(benchmark::State& state) {
    const Services services;
    const int vmCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        System system(vmCount);
        qv::BuildDecorator build(system.model);
        qv::IOSlot& slot = *system.frame->GetSlot(1);
        const auto start = std::chrono::steady_clock::now();
        build.DeleteNode(slot);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (system.vms.front()->GetSourceConnector(1, &TheSignals().video) != nullptr) {
            state.SkipWithError("the connector stayed");
        }
    }
}

// The plain walk: every channel entry of every VM, once.
void WalkChannels(benchmark::State& state) {
    const Services services;
    System system(static_cast<int>(state.range(0)));
    const qv::ConnectorRef* missing = nullptr;
    for (auto _ : state) {
        int found = 0;
        for (const qv::VirtualMatrix* vm : system.vms) {
            for (auto direction : {qv::ChannelDirection::Source, qv::ChannelDirection::Destination}) {
                for (const auto& channel : vm->GetChannels(direction)) {
                    for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                        if (connector == missing) ++found;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(DeleteUsedBoard)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WalkChannels)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double deletion[2] = {0, 0};
    int i = 0;
    for (int vms : {20, 200}) {
        const double del = reporter.Seconds("DeleteUsedBoard/" + std::to_string(vms));
        const double walk = reporter.Seconds("WalkChannels/" + std::to_string(vms));
        deletion[i++] = del;
        if (del <= 0 || walk <= 0) continue;
        std::printf("%d VMs: deleting the board %.3f ms, one plain walk over the channels %.3f ms, "
                    "ratio %.1f\n",
                    vms, del * 1e3, walk * 1e3, del / walk);
    }
    if (deletion[0] > 0 && deletion[1] > 0) {
        std::printf("deletion from 20 to 200 VMs grows %.1f times (10 for linear growth)\n",
                    deletion[1] / deletion[0]);
    }
    return 0;
}
