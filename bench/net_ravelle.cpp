// Product-family requests per second against the device simulator over UDP
// on the loopback interface, next to a raw UDP exchange of the same bytes
// with the same simulator in the same run: a 33-value link-table write (one
// request, acknowledged) and a paged local-preset read of 40 pairs (four
// requests: pages of 15, 15, 10 and the empty end). Prints the ratios, and
// for each benchmark the context switches of the whole process (program,
// its link's threads and the simulator) per request: thread hand-offs are
// what a request costs beyond the raw exchange.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "NetBenchSupport.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetRavelleSession.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"

namespace {

constexpr std::uint32_t kEnclosure = 0x00001234;
constexpr std::uint16_t kVM = 5;
constexpr std::uint16_t kPreset = 3;
constexpr std::size_t kPresetPairs = 40;
constexpr std::size_t kLinkValues = 33;
// Requests of one paged read: 15 + 15 + 10 pairs, then an empty page.
constexpr std::size_t kPresetPages = 4;
// A bound on one raw exchange; loopback answers in microseconds.
constexpr int kRawWaitMs = 1000;

// Voluntary and involuntary context switches of the process so far.
long ContextSwitches() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// Counts the context switches of the benchmark's loop per request.
class SwitchCounter {
public:
    explicit SwitchCounter(benchmark::State& state) : state_(state), start_(ContextSwitches()) {}
    ~SwitchCounter() {
        const auto requests = static_cast<double>(state_.items_processed());
        if (requests > 0) {
            state_.counters["switches_per_request"] =
                static_cast<double>(ContextSwitches() - start_) / requests;
        }
    }

private:
    benchmark::State& state_;
    long start_;
};

std::vector<std::uint16_t> LinkValues() {
    std::vector<std::uint16_t> v(kLinkValues);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint16_t>(i * 3);
    return v;
}

// A simulated enclosure holding a preset of 40 pairs.
void AddEnclosure(qv::sim::SimNetwork& network) {
    qv::sim::SimNode node;
    node.address = kEnclosure;
    auto& pairs = node.store.presets[{kVM, kPreset}];
    for (std::size_t i = 0; i < kPresetPairs; ++i) {
        pairs.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
    }
    network.Add(std::move(node));
}

// The simulator and the program's link to it.
struct SessionStack {
    qv::sim::SimNetwork network;
    qv::sim::SimUdpPeer device;
    std::unique_ptr<qv::bench::UdpLink> link;

    SessionStack() {
        AddEnclosure(network);
        device.SetResponder(network.AsResponder());
        link = std::make_unique<qv::bench::UdpLink>(device.Port());
        device.SetReplyPort(link->LocalPort());
    }
    ~SessionStack() {
        device.SetResponder(nullptr);
        link.reset();
    }
};

// A raw UDP client of the simulator, connected to it.
struct RawStack {
    qv::sim::SimNetwork network;
    qv::sim::SimUdpPeer device;
    int fd = -1;

    RawStack() {
        AddEnclosure(network);
        device.SetResponder(network.AsResponder());
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            throw std::runtime_error("bench: udp socket");
        }
        socklen_t n = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n);
        device.SetReplyPort(ntohs(local.sin_port));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(device.Port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ~RawStack() {
        device.SetResponder(nullptr);
        ::close(fd);
    }
    // Sends one request and waits for its reply; false when none came.
    bool Exchange(const std::vector<std::uint8_t>& request, std::uint32_t tid) {
        std::uint8_t reply[128];
        pollfd readable{fd, POLLIN, 0};
        ::send(fd, request.data(), request.size(), 0);
        return ::poll(&readable, 1, kRawWaitMs) == 1 &&
               ::recv(fd, reply, sizeof reply, 0) >= static_cast<ssize_t>(qv::kPacketHeaderLength) &&
               qv::ReadBigEndian32(reply + 12) == tid;
    }
};

constexpr std::uint32_t kRawTid = qv::kPcNodeAddress << 8;

// A unicast matrix request (class 1) as the session sends it.
std::vector<std::uint8_t> MatrixRequest(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
    qv::QvNetPacketHeader header;
    header.source = qv::kPcNodeAddress;
    header.destination = kEnclosure;
    header.domain = qv::kPacketDomainRavelle;
    header.messageType = qv::kRavelleMessageRequest;
    header.transactionId = kRawTid;
    std::vector<std::uint8_t> bytes(qv::kPacketHeaderLength);
    header.Write(bytes.data());
    bytes.push_back(code);
    bytes.push_back(qv::kDeviceClassMatrix);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void SessionLinkTableWrite(benchmark::State& state) {
    SessionStack stack;
    qv::LiveSession<qv::QvNetRavelleSession> session(kEnclosure, false, stack.link->Manager());
    const auto values = LinkValues();
    SwitchCounter switches(state);
    for (auto _ : state) {
        if (session.TxSetFrontLinkTableRequest(values) != qv::kStatusSuccess) {
            state.SkipWithError("link-table write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void RawLinkTableWrite(benchmark::State& state) {
    RawStack stack;
    std::vector<std::uint8_t> payload = {qv::LinkTableSelector_Front,
                                         static_cast<std::uint8_t>(kLinkValues), 0, 0};
    for (const std::uint16_t v : LinkValues()) Put16(payload, v);
    const auto request = MatrixRequest(qv::MatrixRequest_SetLinkTable, payload);
    SwitchCounter switches(state);
    for (auto _ : state) {
        if (!stack.Exchange(request, kRawTid)) {
            state.SkipWithError("raw exchange failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void SessionPresetRead(benchmark::State& state) {
    SessionStack stack;
    qv::LiveSession<qv::QvNetRavelleSession> session(kEnclosure, false, stack.link->Manager());
    std::array<qv::QvNetPresetPair, 64> pairs;
    SwitchCounter switches(state);
    for (auto _ : state) {
        std::uint32_t count = 0;
        if (session.TxGetLocalPresetDefinitionRequest(kVM, kPreset, pairs, count) !=
                qv::kStatusSuccess ||
            count != kPresetPairs) {
            state.SkipWithError("preset read failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPresetPages);
}

void RawPresetRead(benchmark::State& state) {
    RawStack stack;
    std::vector<std::vector<std::uint8_t>> requests;
    for (const std::uint16_t offset : {0, 15, 30, 40}) {
        std::vector<std::uint8_t> payload;
        Put16(payload, kVM);
        Put16(payload, kPreset);
        Put16(payload, offset);
        requests.push_back(MatrixRequest(qv::MatrixRequest_GetLocalPresetDefinition, payload));
    }
    SwitchCounter switches(state);
    for (auto _ : state) {
        for (const auto& request : requests) {
            if (!stack.Exchange(request, kRawTid)) {
                state.SkipWithError("raw exchange failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPresetPages);
}

BENCHMARK(SessionLinkTableWrite)->UseRealTime();
BENCHMARK(RawLinkTableWrite)->UseRealTime();
BENCHMARK(SessionPresetRead)->UseRealTime();
BENCHMARK(RawPresetRead)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("SessionLinkTableWrite", "RawLinkTableWrite", "33-value link-table write");
    reporter.PrintRatio("SessionPresetRead", "RawPresetRead", "paged local-preset read");
    return 0;
}
