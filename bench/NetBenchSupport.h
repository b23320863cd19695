#pragma once
// What the link benchmarks share: the program's UDP link to a device on the
// loopback interface, and the report of session rates next to raw UDP ones.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "net/QvNullFrame.h"
#include "net/UDPDriver.h"

namespace qv::bench {

// The program's link to a device at a loopback UDP port: mediator, socket
// manager and the open UDP link. LocalPort() is where the device must answer.
class UdpLink {
public:
    explicit UdpLink(std::uint16_t devicePort) {
        MediatorOptions options;
        options.idleInterval = std::chrono::hours(1);
        mediator_ = std::make_unique<PlatformCommMediator>(options);
        CommunicationSettings settings(CommLinkType_UDP, devicePort);
        settings.SetIPAddress("127.0.0.1");
        settings.SetLocalPort(0);
        mediator_->SetCommunicationSettings(settings);
        manager_ = std::make_unique<QvNetSocketManager>(kPcNodeAddress, *mediator_);
        mediator_->RequestLink(&manager_->GetRouter(), true);
        const auto* frame = dynamic_cast<const QvNullFrame*>(mediator_->GetFrame());
        if (frame == nullptr) throw std::runtime_error("bench: no UDP link");
        localPort_ = static_cast<const UDPDriver*>(frame->GetDriver())->GetLocalPort();
    }
    ~UdpLink() {
        manager_.reset();
        mediator_.reset();
    }
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;

    QvNetSocketManager* Manager() { return manager_.get(); }
    std::uint16_t LocalPort() const { return localPort_; }

private:
    std::unique_ptr<PlatformCommMediator> mediator_;
    std::unique_ptr<QvNetSocketManager> manager_;
    std::uint16_t localPort_ = 0;
};

// Keeps the requests per second of each benchmark as it reports them.
class RateReporter : public ::benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
                items != run.counters.end()) {
                rates_[run.run_name.function_name] = items->second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line: the session's and the raw exchange's rates and their ratio
    // (nothing when either did not run to its end).
    void PrintRatio(const std::string& session, const std::string& raw, const char* what) const {
        const auto s = rates_.find(session);
        const auto r = rates_.find(raw);
        if (s == rates_.end() || r == rates_.end()) return;
        std::printf("%s: session %.0f requests/s, raw UDP %.0f requests/s, ratio %.3f\n", what,
                    s->second, r->second, s->second / r->second);
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace qv::bench
