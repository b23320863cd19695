// The download of 200 virtual matrices over UDP into the device simulator:
// four simulated frames, fifty VMs on each, every VM with one signal and
// four channel pairs. One configure link scope holds the link for the whole
// run. Prints the requests the download sent next to the least it can send
// (per VM: its attributes, the flag word of its matrix and one table per
// channel) and its wall time next to the bound (requests x the simulator's
// round trip, measured by raw UDP exchanges before each download of the same
// run; the download has no fixed waits). Medians of five downloads.
//
// Goal: no request beyond the least; wall time within 1.1x the bound.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchHardware.h"
#include "SimBenchSupport.h"
#include "devices/NetworkNodeOperations.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/QvProgress.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 4;
constexpr int kVMs = 200;
constexpr int kChannels = 4;
constexpr std::uint32_t kFirstFrame = 0x001001;
constexpr int kRuns = 5;
constexpr int kRawExchanges = 400;
constexpr std::chrono::milliseconds kResponse{1000};

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Populate(qv::sim::SimNetwork& network) {
    for (int i = 0; i < kFrames; ++i) {
        qv::sim::SimNode node;
        node.address = kFirstFrame + static_cast<std::uint32_t>(i);
        node.category = 1;
        node.model = '@';
        node.productType = 1;
        node.name = "FRAME " + std::to_string(i);
        Put16(node.deviceData, 256);
        Put16(node.deviceData, 256);
        Put16(node.deviceData, 0);
        network.Add(std::move(node));
    }
}

// Torvanes with video and audio boards (inputs and outputs 1-16 video); fifty
// VMs on each.
void BuildModel(qv::ZoModel& model) {
    qv::BuildDecorator build(model);
    qv::ZoSignal* video = qv::SignalCatalogue::Instance().FindStandardSignal("V");
    if (video == nullptr) throw std::runtime_error("bench: no video signal");
    std::vector<qv::Enclosure*> frames;
    for (int i = 0; i < kFrames; ++i) {
        qv::EnclosureDefinition d{"FRAME" + std::to_string(i), "frame", 32,
                                  qv::ZoCoreRootNode_Torvane, std::vector<std::uint16_t>(32, 0),
                                  kFirstFrame + static_cast<std::uint32_t>(i), 0};
        d.boardIds[0] = 0x0101;
        d.boardIds[1] = 0x0109;
        d.boardIds[16] = 0x0102;
        d.boardIds[17] = 0x010a;
        qv::Enclosure* frame = build.CreateEnclosureNode(d);
        if (frame == nullptr) throw std::runtime_error("bench: no frame");
        frames.push_back(frame);
    }
    for (int v = 0; v < kVMs; ++v) {
        const std::string name = "VM" + std::to_string(v + 1);
        const auto number = static_cast<std::uint16_t>(v + 1);
        if (!build.CreateVirtualMatrix(number, name, name, {video}, false)) {
            throw std::runtime_error("bench: VM refused");
        }
        auto* vm = dynamic_cast<qv::VirtualMatrix*>(
            build.FindNodeByName(name, qv::ConfigNodeType_VirtualMatrix));
        qv::Enclosure& frame = *frames[static_cast<std::size_t>(v % kFrames)];
        if (vm == nullptr || !vm->AssociateSignal(video, frame.GetMatrix(1))) {
            throw std::runtime_error("bench: VM not built");
        }
        for (int n = 1; n <= kChannels; ++n) {
            const auto channel = static_cast<std::uint16_t>(n);
            vm->AddChannelPairs({channel});
            vm->AssignConnector(qv::ChannelDirection::Source, channel, &frame, video, n, 0);
            vm->AssignConnector(qv::ChannelDirection::Destination, channel, &frame, video, n, 0);
        }
    }
}

struct Run {
    std::size_t requests = 0;
    long wallMicros = 0;
    std::size_t failures = 0;
};

Run Configure(qv::ZoModel& model) {
    qv::sim::SimNetwork network;
    Populate(network);
    qv::SessionTiming timing;
    timing.response = kResponse;
    qv::bench::SimQueryLink link(network, timing);
    qv::NodeList vms;
    model.GetNodesByType(qv::ConfigNodeType_VirtualMatrix, vms);
    qv::ExceptionAccumulator errors;
    qv::QvProgress progress;
    Run run;
    const auto start = Clock::now();
    {
        qv::QvNetConfigurator scope;  // one link for the whole download
        for (qv::ConfigNode* node : vms) {
            if (!node->Configure(errors, progress)) ++run.failures;
        }
    }
    run.wallMicros = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    run.requests = network.LogSize();
    return run;
}

}  // namespace

int main() {
    qv::bench::LoadShippedHardware();
    qv::ExceptionAccumulator loading;
    qv::SignalCatalogue::Instance().LoadFromHardwareDatabase(
        loading, std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini");
    qv::InstallNetworkNodeOperations();
    qv::ZoModel model;
    BuildModel(model);

    // The baseline is measured next to each download, so that a machine
    // busy with other work weighs on both alike.
    std::vector<long> rtts;
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) {
        {
            qv::sim::SimNetwork network;
            Populate(network);
            rtts.push_back(qv::bench::RawRoundTripMicros(network, kFirstFrame, kRawExchanges));
        }
        runs.push_back(Configure(model));
    }
    std::sort(rtts.begin(), rtts.end());
    const long rtt = rtts[rtts.size() / 2];
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.wallMicros < b.wallMicros; });
    const Run& median = runs[runs.size() / 2];

    // Per VM: attributes, one matrix flag word, a table per channel.
    const std::size_t least = static_cast<std::size_t>(kVMs) * (1 + 1 + 2 * kChannels);
    const double bound = static_cast<double>(median.requests) * static_cast<double>(rtt);
    std::printf("VM download: %d VMs on %d frames, %zu failed, %d runs\n", kVMs, kFrames,
                median.failures, kRuns);
    std::printf("requests: sent %zu, least %zu, ratio %.3f\n", median.requests, least,
                static_cast<double>(median.requests) / static_cast<double>(least));
    std::printf(
        "wall time: %.1f ms; bound %.1f ms = %zu requests x %.3f ms raw round trip + 0 ms "
        "fixed waits; ratio %.3f\n",
        median.wallMicros / 1000.0, bound / 1000.0, median.requests, rtt / 1000.0,
        static_cast<double>(median.wallMicros) / bound);
    model.Clear();
    return 0;
}
