// The discovery walk over UDP against the device simulator: 50 devices, one
// of which answers the broadcast and then stays silent. Prints the requests
// the walk sent next to the least it can send (one broadcast, one direct
// query per answering device, four to the silent one), and its wall time
// next to the bound (requests x the simulator's round trip, measured by a
// raw UDP exchange in the same run, plus the walk's fixed waits: the
// broadcast window, four pauses and four response time-outs).
//
// Goal: no request beyond the least; wall time within 1.1x the bound.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchHardware.h"
#include "SimBenchSupport.h"
#include "devices/discovery/NodeEnumerator.h"
#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSocketManager.h"
#include "net/QvNullFrame.h"
#include "net/UDPDriver.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Populate numbers the devices upward without gaps, so 50 of them take the addresses 0x010001 to
// 0x010032.
constexpr std::size_t kDevices = 50;
constexpr std::uint32_t kFirstAddress = 0x010001;
// Index 17, address 0x010012. The offset must stay below kDevices, because main's least count
// takes one device off for the silent one.
constexpr std::uint32_t kSilentAddress = kFirstAddress + 17;
constexpr int kRuns = 3;
constexpr int kRawExchanges = 200;
// Counted both in the least requests and in the fixed waits, so it has to match the number of
// tries the walk really makes.
constexpr int kSilentAttempts = 4;

// The walk's waits, scaled down from seconds so that a run is short.
constexpr milliseconds kQuerySecond{50};
// Enters only the bound: RunWalk hands the link the length of a second, not how many there are. 7
// x 50 ms gives a window of 350 ms.
constexpr std::uint32_t kQuerySeconds = 7;
constexpr milliseconds kResponse{100};
constexpr milliseconds kPause{200};

// Populate goes through the table by index modulo its nine rows, so index 17 takes the last row,
// 'D'. The last three fields reach a device only when its category is 1.
struct Kind {
    std::uint8_t category, model;
    std::uint32_t productType;
    std::uint16_t inputs, outputs, variant;
};
// Enclosures, controllers and accessories in turn.
constexpr Kind kKinds[] = {
    {1, '@', 1, 256, 256, 0}, {1, 'B', 1, 16, 16, 0}, {1, 'E', 1, 64, 64, 0},
    {1, 'G', 2, 40, 40, 0},   {2, 'A', 1, 0, 0, 0},   {2, 'H', 3, 0, 0, 0},
    {2, 'F', 2, 0, 0, 0},     {3, 'C', 1, 0, 0, 0},   {4, 'D', 1, 0, 0, 0},
};

// High byte first: 256 is appended as 01 00.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Populate(qv::sim::SimNetwork& network) {
    for (std::size_t i = 0; i < kDevices; ++i) {
        const Kind& k = kKinds[i % std::size(kKinds)];
        qv::sim::SimNode node;
        node.address = kFirstAddress + static_cast<std::uint32_t>(i);
        node.category = k.category;
        node.model = k.model;
        node.productType = k.productType;
        node.name = "DEVICE " + std::to_string(i);
        node.refusesMatrixRequests = k.category != 1;
        // Six bytes in a fixed order; the 'G' row gives 00 28 00 28 00 00.
        if (k.category == 1) {
            Put16(node.deviceData, k.inputs);
            Put16(node.deviceData, k.outputs);
            Put16(node.deviceData, k.variant);
        }
        network.Add(std::move(node));
    }
    qv::sim::SimFault silent;  // answers the broadcast, never a direct query
    silent.kind = qv::sim::SimFault::Kind::Drop;
    silent.domain = 0;
    silent.destination = kSilentAddress;
    silent.group = false;
    network.Inject(silent);
}

struct WalkRun {
    std::size_t requests = 0;
    long wallMicros = 0;
    std::size_t declared = 0;
};

// Builds a network, peer and link of its own for each run, so no log or session carries over.
// Failure to bring up the link or to find anything throws, so a broken run never reaches the
// medians.
WalkRun RunWalk() {
    qv::sim::SimNetwork network;
    Populate(network);
    qv::sim::SimUdpPeer device;
    device.SetResponder(network.AsResponder());
    qv::MediatorOptions options;
    options.idleInterval = std::chrono::hours(1);
    qv::PlatformCommMediator mediator(options);
    qv::QvNetSocketManager manager(qv::kPcNodeAddress, mediator);
    qv::SessionTiming timing;
    timing.response = kResponse;
    timing.querySecond = kQuerySecond;
    qv::DeviceLinkPlatform link(mediator, manager, timing);
    // The query layer's link is static while this one is a local, so the state is reset before
    // each install and again after the inner block has ended the query scope.
    qv::QvNetQuery::ResetForTests();
    qv::QvNetQuery::InstallLink(&link);
    WalkRun run;
    {
        qv::CommunicationSettings settings(qv::CommLinkType_UDP, device.Port());
        settings.SetIPAddress("127.0.0.1");
        // Port 0 lets the system pick a free port, which is why the bound port is read back from
        // the driver below before the simulator can be told where to reply.
        settings.SetLocalPort(0);
        qv::ExceptionAccumulator errors;
        if (!qv::QvNetQuery::SetCommunicationSettings(errors, settings)) {
            throw std::runtime_error("bench: the UDP link did not come up");
        }
        qv::QvNetQuery scope;
        const auto* frame = dynamic_cast<const qv::QvNullFrame*>(mediator.GetFrame());
        if (frame == nullptr) throw std::runtime_error("bench: no UDP frame");
        device.SetReplyPort(static_cast<const qv::UDPDriver*>(frame->GetDriver())->GetLocalPort());
        // Whatever bringing up the link sent is dropped here, so LogSize counts the walk's
        // requests alone.
        network.ClearLog();

        qv::BuiltNodeList built;
        qv::ZoCoreBuilder builder(built, errors, false);
        qv::NodeEnumerator walk(errors, {kPause, kPause});
        qv::QvProgress progress;
        // Started after the link and builder are ready, so set-up costs stay out of the wall time.
        const auto start = Clock::now();
        if (!walk.DiscoverNodes(builder, progress)) throw std::runtime_error("bench: nothing found");
        run.wallMicros = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
        run.requests = network.LogSize();
        run.declared = built.Size();
    }
    qv::QvNetQuery::ResetForTests();
    device.SetResponder(nullptr);
    mediator.CloseLink();
    return run;
}

}  // namespace

int main() {
    qv::bench::LoadShippedHardware();
    long rtt = 0;
    {
        // A separate network, so the raw exchanges enter no walk's log. The address probed is the
        // first device, not the silent one.
        qv::sim::SimNetwork network;
        Populate(network);
        rtt = qv::bench::RawRoundTripMicros(network, kFirstAddress, kRawExchanges);
    }
    std::vector<WalkRun> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(RunWalk());
    // Whole runs are sorted by wall time, so the requests and declared count printed belong to the
    // same run as the median time.
    std::sort(runs.begin(), runs.end(),
              [](const WalkRun& a, const WalkRun& b) { return a.wallMicros < b.wallMicros; });
    const WalkRun& median = runs[runs.size() / 2];

    // 1 + 49 + 4 = 54 requests.
    const std::size_t least = 1 + (kDevices - 1) + kSilentAttempts;
    // In microseconds: 350 ms + 4 x (200 ms + 100 ms) = 1,550,000.
    const auto fixed = std::chrono::duration_cast<std::chrono::microseconds>(
                           kQuerySecond * kQuerySeconds + kSilentAttempts * (kPause + kResponse))
                           .count();
    // Uses the requests sent, not the least, so surplus requests raise the bound too and show up
    // in the request ratio instead. With 54 requests and a 100 us round trip it is 5,400 +
    // 1,550,000 = 1,555,400 us.
    const double bound = static_cast<double>(median.requests) * static_cast<double>(rtt) +
                         static_cast<double>(fixed);
    std::printf("discovery walk: %zu devices (one silent), %zu declared, %d runs\n", kDevices,
                median.declared, kRuns);
    std::printf("requests: sent %zu, least %zu, ratio %.3f\n", median.requests, least,
                static_cast<double>(median.requests) / static_cast<double>(least));
    std::printf(
        "wall time: %.1f ms; bound %.1f ms = %zu requests x %.3f ms raw round trip + %.1f ms "
        "fixed waits; ratio %.3f\n",
        median.wallMicros / 1000.0, bound / 1000.0, median.requests, rtt / 1000.0, fixed / 1000.0,
        static_cast<double>(median.wallMicros) / bound);
    return 0;
}
