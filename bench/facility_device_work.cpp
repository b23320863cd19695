// Configuring and discovering a facility of generated systems (GeneratedConfig.h,
// the file the "config" batch run accepts) at 10 and 100 systems: per system
// four enclosures and two key panels with their buttons, against the device
// simulator serving the same devices (FacilityNetwork.h) over the program's
// Ethernet link in process (no kernel buffer between them, so a broadcast's
// answers all arrive). The configure runs as the batch run does it: after the
// validation, whose warnings stay in the run's accumulator (every count of
// the run's errors is made while they are held), a full configuration, then
// the communication settings; no reboot. The discovery then reads the
// configured network back into an empty model.
//
// Prints for each: the requests sent next to the distinct requests among
// them (the same bytes to the same device counted once; the full
// configuration repeats a few by design, such as the VM tables' clear of
// each enclosure), the processor time of the process and the growth of each
// from 10 to 100 systems (x10 devices).
//
// Medians of three runs. Goal: processor time grows at most x11 for x10
// systems.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "BenchHardware.h"
#include "FacilityLink.h"
#include "FacilityNetwork.h"
#include "GeneratedConfig.h"
#include "configfile/ModelFile.h"
#include "devices/NetworkNodeOperations.h"
#include "devices/configure/ZoModelConfigDecorator.h"
#include "devices/discovery/ModelDiscovery.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/ValidationSuite.h"
#include "modelaccess/ZoModel.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimScenario.h"

namespace {

constexpr int kSizes[] = {10, 100};
// Each size is run this often; the processor times are the medians (the
// threads' hand-overs weigh heavily and vary on a busy machine).
constexpr int kRuns = 3;
constexpr std::chrono::milliseconds kResponse{5000};
// The broadcast window's "second", scaled down: the window costs wall time,
// not processor time.
constexpr std::chrono::milliseconds kQuerySecond{100};

double Seconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time of the whole process (the link's and the simulator's
// threads with it) and of the calling thread alone (the walk itself).
struct Processor {
    double process = 0;
    double thread = 0;
};

class ProcessorClock {
public:
    ProcessorClock()
        : process_(Seconds(CLOCK_PROCESS_CPUTIME_ID)), thread_(Seconds(CLOCK_THREAD_CPUTIME_ID)) {}
    Processor Elapsed() const {
        return {Seconds(CLOCK_PROCESS_CPUTIME_ID) - process_,
                Seconds(CLOCK_THREAD_CPUTIME_ID) - thread_};
    }

private:
    double process_;
    double thread_;
};

// The query layer's link to the simulated network over the program's
// Ethernet frame, in process, held up for the life of the object.
class EthernetLink {
public:
    explicit EthernetLink(qv::sim::SimNetwork& network) : link_(network, Timing()) {
        link_.Connect();
        scope_ = std::make_unique<qv::QvNetQuery>();
        network.ClearLog();
    }
    ~EthernetLink() { scope_.reset(); }
    EthernetLink(const EthernetLink&) = delete;
    EthernetLink& operator=(const EthernetLink&) = delete;

private:
    static qv::SessionTiming Timing() {
        qv::SessionTiming timing;
        timing.response = kResponse;
        timing.querySecond = kQuerySecond;
        return timing;
    }

    qv::bench::SimEthernetLink link_;
    std::unique_ptr<qv::QvNetQuery> scope_;
};

struct Requests {
    std::size_t sent = 0;
    std::size_t distinct = 0;
};

Requests CountRequests(const qv::sim::SimNetwork& network) {
    using Key = std::tuple<std::uint32_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                           std::vector<std::uint8_t>>;
    std::set<Key> seen;
    const std::vector<qv::sim::SimLogEntry> log = network.Log();
    for (const qv::sim::SimLogEntry& entry : log) {
        const qv::sim::SimPacket& p = entry.request;
        seen.emplace(p.destination, p.domain, p.type, p.requestCode, p.deviceClass,
                     std::vector<std::uint8_t>(p.payload.begin(), p.payload.end()));
    }
    return {log.size(), seen.size()};
}

struct Figures {
    int systems = 0;
    int warnings = 0;
    int configureErrors = 0;
    Requests configure;
    Processor configureSeconds;
    Requests discovery;
    Processor discoverySeconds;
    std::size_t devicesFound = 0;
};

Figures Run(int systems) {
    Figures f;
    f.systems = systems;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("qvbench-facility-" + std::to_string(systems) + "-" + std::to_string(::getpid()) + ".zcf");
    std::ofstream(file, std::ios::binary)
        << qv::bench::GenerateConfig(systems, qv::bench::GeneratedVMs::WithinDiscoveryLimit);
    qv::ExceptionAccumulator errors;
    std::unique_ptr<qv::ZoModel> model = qv::LoadModelFromFile(file.string(), false, errors);
    std::filesystem::remove(file);
    if (!model || !errors.IsEmpty()) throw std::runtime_error("bench: the file did not open");

    // The validation before a configure leaves its warnings in the run's
    // accumulator.
    if (model->GetDDConfigString().empty()) model->SetDDConfigString("");
    if (!qv::ValidateForMode(errors, *model, qv::ValidationMode::Full)) {
        throw std::runtime_error("bench: the model did not validate");
    }
    f.warnings = errors.Count(qv::ErrorRating_Warning);

    qv::sim::SimNetwork network;
    qv::sim::ParseScenario(qv::bench::FacilityScenario(systems)).Populate(network);
    qv::QvProgress progress;
    {
        EthernetLink link(network);
        const qv::ConfigurationStamp stamp{"QvTessaly bench", "bench", "today", "facility.zcf"};
        const int errorsBefore = errors.Count(qv::ErrorRating_Error);
        const ProcessorClock clock;
        {
            qv::ZoModelConfigDecorator configurator(*model, stamp);
            configurator.Configure(errors, progress, qv::ConfigKinds::kFull);
            configurator.Configure(errors, progress, qv::ConfigKinds::kCommunication);
        }
        f.configureSeconds = clock.Elapsed();
        f.configureErrors = errors.Count(qv::ErrorRating_Error) - errorsBefore;
        f.configure = CountRequests(network);
    }
    {
        EthernetLink link(network);
        qv::ZoModel discovered;
        qv::ExceptionAccumulator found;
        const ProcessorClock clock;
        (void)qv::DiscoverModel(discovered, progress, found);
        f.discoverySeconds = clock.Elapsed();
        f.discovery = CountRequests(network);
        qv::NodeList devices;
        discovered.GetNodesByType(qv::ConfigNodeType_Enclosure, devices);
        discovered.GetNodesByType(qv::ConfigNodeType_Controller, devices);
        discovered.GetNodesByType(qv::ConfigNodeType_Bindable, devices);
        f.devicesFound = devices.size();
        discovered.Clear();
    }
    model->Clear();
    return f;
}

double Ratio(double big, double small) { return small > 0 ? big / small : 0.0; }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The size's runs as one: the figures of the first run, the medians of the
// processor times.
Figures MedianRun(int systems) {
    std::vector<Figures> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(Run(systems));
    Figures f = runs.front();
    const auto median = [&runs](auto field) {
        std::vector<double> values;
        for (const Figures& run : runs) values.push_back(field(run));
        return Median(values);
    };
    f.configureSeconds = {median([](const Figures& r) { return r.configureSeconds.process; }),
                          median([](const Figures& r) { return r.configureSeconds.thread; })};
    f.discoverySeconds = {median([](const Figures& r) { return r.discoverySeconds.process; }),
                          median([](const Figures& r) { return r.discoverySeconds.thread; })};
    return f;
}

}  // namespace

int main() {
    qv::bench::LoadShippedHardware();
    qv::InstallNetworkNodeOperations();
    std::vector<Figures> runs;
    for (int systems : kSizes) runs.push_back(MedianRun(systems));

    for (const Figures& f : runs) {
        std::printf("%d systems (%d devices), %d validation warnings held:\n", f.systems,
                    f.systems * 6, f.warnings);
        std::printf(
            "  configure: %d errors, requests sent %zu, distinct %zu; processor %.3f s "
            "(calling thread %.3f s)\n",
            f.configureErrors, f.configure.sent, f.configure.distinct,
            f.configureSeconds.process, f.configureSeconds.thread);
        std::printf(
            "  discovery: %zu devices found, requests sent %zu, distinct %zu; processor %.3f s "
            "(calling thread %.3f s)\n",
            f.devicesFound, f.discovery.sent, f.discovery.distinct, f.discoverySeconds.process,
            f.discoverySeconds.thread);
    }
    const Figures& small = runs.front();
    const Figures& big = runs.back();
    const auto growth = [](const char* what, const Requests& r10, const Requests& r100,
                           const Processor& p10, const Processor& p100) {
        std::printf(
            "x10 systems, %s: requests x%.2f, processor x%.2f, calling thread x%.2f "
            "(goal at most x11)\n",
            what, Ratio(static_cast<double>(r100.sent), static_cast<double>(r10.sent)),
            Ratio(p100.process, p10.process), Ratio(p100.thread, p10.thread));
    };
    growth("configure", small.configure, big.configure, small.configureSeconds,
           big.configureSeconds);
    growth("discovery", small.discovery, big.discovery, small.discoverySeconds,
           big.discoverySeconds);
    qv::SignalCatalogue::DestroyInstance();
    return 0;
}
