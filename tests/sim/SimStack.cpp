#include "sim/SimStack.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "devices/requests/QvNetQuery.h"
#include "net/NetTestSupport.h"
#include "net/PktInterceptor.h"
#include "net/QvNullFrame.h"
#include "net/UDPDriver.h"
#include "net/sim/SimProfiles.h"
#include "net/sim/SimWire.h"

namespace qv::test {
namespace {

MediatorOptions Options(IPacketCaptureSystem& capture, const std::string& serialDeviceDir,
                        std::uint32_t udpReceiveBuffer) {
    MediatorOptions o;
    o.idleInterval = std::chrono::hours(1);  // the link never idles out during a test
    o.link.capture = &capture;
    o.link.serialDeviceDir = serialDeviceDir;
    o.link.udpReceiveBuffer = udpReceiveBuffer;
    return o;
}

// The core request that, sent to a group, is the broadcast query; and the
// kind byte of an answer.
constexpr std::uint8_t kDeviceInfoCode = 0;
constexpr std::uint8_t kAnswerKind = 2;

// A packet an interceptor sees, as the simulator reads it.
std::optional<sim::SimPacket> DecodeIntercepted(const PacketBuffer* packet) {
    std::array<std::uint8_t, 512> bytes{};
    const std::uint32_t length =
        packet != nullptr ? packet->Flatten(bytes.data(), bytes.size()) : 0;
    return sim::Decode(bytes.data(), length);
}

}  // namespace

// Watches the packets the link sends and receives, at the router: a broadcast
// query going out opens a window, the answers carrying its transaction id
// are counted as they come in. The clock of the session's window reads the
// window's start until the network's log holds the query and as many answers
// as the network gave for it came in.
class SimStack::BroadcastPacer final : public IPktInterceptorHandler {
public:
    using Clock = std::chrono::steady_clock;

    BroadcastPacer(QvNetSocketManager& manager, const sim::SimNetwork& network,
                   std::function<bool()> heard)
        : manager_(manager), network_(network), heard_(std::move(heard)) {
        manager_.AddInterceptor(&entry_);
    }
    ~BroadcastPacer() override { manager_.RemoveInterceptor(&entry_); }
    BroadcastPacer(const BroadcastPacer&) = delete;
    BroadcastPacer& operator=(const BroadcastPacer&) = delete;

    PktResult Intercept(std::uint32_t direction, const PacketBuffer* packet) override {
        const auto p = DecodeIntercepted(packet);
        if (!p || p->domain != 0) return InterceptPassValue(direction);
        std::lock_guard lock(mutex_);
        if (direction == kInterceptSendBefore && p->IsGroupRequest() &&
            p->requestCode == kDeviceInfoCode) {
            phase_ = Phase::Sent;
            transaction_ = p->transactionId;
            logFrom_ = network_.LogSize();
            arrived_ = 0;
        } else if (direction == kInterceptReceiveBefore && p->kind == kAnswerKind &&
                   p->transactionId == transaction_ && phase_ != Phase::Idle) {
            ++arrived_;
        }
        return InterceptPassValue(direction);
    }

    Clock::time_point Now() {
        const Clock::time_point now = Clock::now();
        std::unique_lock lock(mutex_);
        switch (phase_) {
            case Phase::Idle:
                return now;
            case Phase::Sent: {
                // The window's first reading: its start.
                phase_ = Phase::Standing;
                start_ = now;
                if (heard_) {
                    lock.unlock();
                    const bool heard = heard_();
                    lock.lock();
                    if (!heard && phase_ == Phase::Standing) Run(now);
                }
                return start_;
            }
            case Phase::Standing:
                if (AnswersIn() || now - start_ >= kSimPaceLimit) Run(now);
                return start_;
            case Phase::Running:
                return start_ + (now - resumed_);
        }
        return now;
    }

private:
    enum class Phase { Idle, Sent, Standing, Running };

    void Run(Clock::time_point now) {
        phase_ = Phase::Running;
        resumed_ = now;
    }
    // True once the network logged the window's query and every answer it
    // gave came in.
    bool AnswersIn() const {
        const std::size_t from = network_.LogSize() < logFrom_ ? 0 : logFrom_;
        for (const sim::SimLogEntry& e : network_.Log(from)) {
            const sim::SimPacket& r = e.request;
            if (r.domain == 0 && r.IsGroupRequest() && r.requestCode == kDeviceInfoCode &&
                r.transactionId == transaction_) {
                return arrived_ >= e.replies.size();
            }
        }
        return false;
    }

    QvNetSocketManager& manager_;
    const sim::SimNetwork& network_;
    std::function<bool()> heard_;
    PktInterceptor entry_{this, kInterceptSendBefore | kInterceptReceiveBefore};
    std::mutex mutex_;
    Phase phase_ = Phase::Idle;
    std::uint32_t transaction_ = 0;
    std::size_t logFrom_ = 0;
    std::size_t arrived_ = 0;
    Clock::time_point start_;
    Clock::time_point resumed_;
};

// Counts the broadcast queries the link sends, as they go out: before the
// session first reads its window's clock.
class SimStack::BroadcastCounter final : public IPktInterceptorHandler {
public:
    explicit BroadcastCounter(QvNetSocketManager& manager) : manager_(manager) {
        manager_.AddInterceptor(&entry_);
    }
    ~BroadcastCounter() override { manager_.RemoveInterceptor(&entry_); }
    BroadcastCounter(const BroadcastCounter&) = delete;
    BroadcastCounter& operator=(const BroadcastCounter&) = delete;

    PktResult Intercept(std::uint32_t direction, const PacketBuffer* packet) override {
        const auto p = DecodeIntercepted(packet);
        if (p && p->domain == 0 && p->IsGroupRequest() && p->requestCode == kDeviceInfoCode) {
            ++sent_;
        }
        return InterceptPassValue(direction);
    }
    std::size_t Sent() const { return sent_.load(); }

private:
    QvNetSocketManager& manager_;
    PktInterceptor entry_{this, kInterceptSendBefore};
    std::atomic<std::size_t> sent_ = 0;
};

sim::SimScenario FacilityScenario(int systems) {
    static constexpr const char* kKinds[kFacilityDevicesPerSystem] = {
        "torvane-256", "torvane-128", "halvex-sd-8x8", "halvex-sd-12x8", "lm-32", "jw-8x8"};
    sim::SimScenario scenario;
    for (int system = 0; system < systems; ++system) {
        for (std::size_t i = 0; i < kFacilityDevicesPerSystem; ++i) {
            const std::uint32_t address =
                0x10000u + static_cast<std::uint32_t>(system) * 16u + static_cast<std::uint32_t>(i);
            scenario.nodes.push_back(sim::NodeOf(*sim::FindProfile(kKinds[i]), address,
                                                 fmt::format("S{}-{}", system, i)));
        }
    }
    return scenario;
}

void SimStack::StallBroadcastsUntilLoss(bool everyOne) {
    // The broadcasts are counted as they go out, so that the stall begins at
    // the first reading of each window, before the requester took an answer:
    // the answer lost is then the first to come, in every window.
    if (!broadcasts_) broadcasts_ = std::make_unique<BroadcastCounter>(manager);
    auto stalls = std::make_shared<std::size_t>(broadcasts_->Sent());
    const std::size_t first = *stalls;
    windowClock = [this, stalls, first, everyOne] {
        if (broadcasts_->Sent() > *stalls && (everyOne || *stalls == first)) {
            *stalls = broadcasts_->Sent();
            using Clock = std::chrono::steady_clock;
            const auto until = Clock::now() + std::chrono::seconds(10);
            std::uint64_t last = link.GetReceiveLossCount();
            // Until the first answer was lost (held for the requester past
            // its hold time: whatever else the link drops, that one is lost
            // in every window) and the burst is over (the count has stood
            // still for a while), so that none of it is left for the next
            // broadcast.
            const std::uint64_t untakenBefore = QvNetSession::UntakenReplyCount();
            auto changed = Clock::now();
            while (Clock::now() < until &&
                   (QvNetSession::UntakenReplyCount() == untakenBefore ||
                    Clock::now() - changed < std::chrono::milliseconds(300))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const std::uint64_t now = link.GetReceiveLossCount();
                if (now != last) {
                    last = now;
                    changed = Clock::now();
                }
            }
        }
        return std::chrono::steady_clock::now();
    };
}

std::size_t SimStack::RepliesSent() const {
    return udp ? udp->RepliesSent() : network.RepliesSent();
}

void SimStack::HoldTheTakerUntilTheAnswersAreIn(bool everyOne, std::size_t takenInWindow) {
    // A window reads the clock for its end, then before each wait. The
    // second reading holds the requester; the reading after the last wait
    // that is let into the window closes it.
    struct Held {
        std::size_t reads = 0;  // of the window now
        std::size_t windows = 0;
        std::size_t logged = 0;  // the network's log when the last window closed
        std::chrono::steady_clock::time_point start;
    };
    auto held = std::make_shared<Held>();
    windowClock = [this, held, everyOne, takenInWindow] {
        using Clock = std::chrono::steady_clock;
        Held& h = *held;
        if (h.windows > 0 && !everyOne) return Clock::now();
        if (++h.reads == 1) {
            h.start = Clock::now();
            return h.start;
        }
        if (h.reads > 2) {
            if (h.reads < takenInWindow + 2) return h.start;
            h.reads = 0;
            ++h.windows;
            return h.start + std::chrono::hours(24);
        }
        // Until the network logged this window's broadcast and every reply
        // it gave so far has been written to the link.
        const auto until = Clock::now() + kSimPaceLimit;
        for (;;) {
            const std::vector<sim::SimLogEntry> log = network.Log();
            std::size_t replies = 0;
            bool broadcast = false;
            for (const sim::SimLogEntry& e : log) {
                replies += e.replies.size();
                const sim::SimPacket& r = e.request;
                broadcast = broadcast || (e.index >= h.logged && r.domain == 0 &&
                                          r.IsGroupRequest() && r.requestCode == kDeviceInfoCode);
            }
            if ((broadcast && RepliesSent() >= replies) || Clock::now() >= until) {
                h.logged = log.size();
                break;
            }
            std::this_thread::yield();
        }
        if (takenInWindow > 0) return h.start;
        h.reads = 0;
        ++h.windows;
        return h.start + std::chrono::hours(24);
    };
}

SessionTiming SimStack::Timing(std::chrono::milliseconds response,
                               std::chrono::milliseconds querySecond) {
    SessionTiming t;
    t.response = response * kSlowdown;
    t.replyHold = std::chrono::milliseconds(1000) * kSlowdown;
    t.querySecond = querySecond * kSlowdown;
    t.windowClock = [this] {
        if (windowClock) return windowClock();
        return pacer_ ? pacer_->Now() : std::chrono::steady_clock::now();
    };
    return t;
}

const char* Name(Transport transport) {
    switch (transport) {
        case Transport::Udp:
            return "Udp";
        case Transport::TcpNoLogin:
            return "TcpNoLogin";
        case Transport::TcpPlainText:
            return "TcpPlainText";
        case Transport::SerialNew:
            return "SerialNewFraming";
        case Transport::SerialOld:
            return "SerialOldFraming";
        case Transport::InProcess:
            return "InProcess";
    }
    return "Unknown";
}

const char* StackName(Transport transport) {
    switch (transport) {
        case Transport::Udp:
            return "UDP";
        case Transport::TcpNoLogin:
            return "TCP without login";
        case Transport::TcpPlainText:
            return "TCP with plain-text login";
        case Transport::SerialNew:
            return "serial, new framing";
        case Transport::SerialOld:
            return "serial, old framing";
        case Transport::InProcess:
            return "in process (Ethernet frame)";
    }
    return "?";
}

sim::SimScenario Scenario(const std::string& file) {
    return sim::LoadScenario(std::string(QV_TEST_DATA_DIR) + "/sim/" + file);
}

std::string Texts(const ExceptionAccumulator& errors) {
    std::string all;
    for (const auto& e : errors.Errors()) all += std::string(e->GetText()) + "\n";
    return all;
}

SimStack::SimStack(const sim::SimScenario& s, std::chrono::milliseconds response,
                   const std::string& serialDeviceDir, std::chrono::milliseconds querySecond,
                   std::uint32_t udpReceiveBuffer)
    : scenario(s),
      mediator(Options(capture, serialDeviceDir, udpReceiveBuffer)),
      manager(kPcNodeAddress, mediator),
      link(mediator, manager, Timing(response, querySecond)),
      timing_(Timing(response, querySecond)) {
    scenario.Populate(network);
    QvNetQuery::ResetForTests();
    QvNetQuery::InstallLink(&link);
}

SimStack::~SimStack() {
    pacer_.reset();
    QvNetQuery::ResetForTests();
    mediator.CloseLink();
    if (udp) udp->SetResponder(nullptr);
}

::testing::AssertionResult SimStack::Connect(Transport transport) {
    CommunicationSettings settings;
    AuthenticationSettings login(AuthenticationType_None, "", "");
    switch (transport) {
        case Transport::Udp:
            udp = std::make_unique<sim::SimUdpPeer>("127.0.0.1", scenario.udpPort);
            udp->SetResponder(network.AsResponder());
            settings = CommunicationSettings(CommLinkType_UDP, udp->Port());
            settings.SetIPAddress("127.0.0.1");
            settings.SetLocalPort(scenario.udpReplyPort);
            break;
        case Transport::TcpNoLogin:
        case Transport::TcpPlainText: {
            const bool plain = transport == Transport::TcpPlainText;
            tcp = std::make_unique<sim::SimTcpDevice>(
                network,
                sim::SimLogin{plain ? sim::SimLoginMode::PlainText : sim::SimLoginMode::None,
                              scenario.user, scenario.password});
            settings = CommunicationSettings(CommLinkType_TCP, tcp->Port());
            settings.SetIPAddress("127.0.0.1");
            if (plain) {
                login = AuthenticationSettings(AuthenticationType_PlainText, scenario.user,
                                               scenario.password);
            }
            break;
        }
        case Transport::SerialNew:
        case Transport::SerialOld: {
            const bool old = transport == Transport::SerialOld;
            serial = std::make_unique<sim::SimSerialDevice>(
                network, old ? sim::SimSerialFraming::Old : sim::SimSerialFraming::New);
            settings = CommunicationSettings(CommLinkType_Serial, 1);
            settings.SetDevicePath(serial->SlavePath());
            settings.SetUseOldFraming(old);
            break;
        }
        case Transport::InProcess:
            settings = CommunicationSettings(CommLinkType_Ethernet, 0);
            settings.SetNICName("sim0");
            break;
    }
    ExceptionAccumulator errors;
    if (!QvNetQuery::SetAuthenticationSettings(errors, login) ||
        !QvNetQuery::SetCommunicationSettings(errors, settings)) {
        return ::testing::AssertionFailure() << StackName(transport) << ": " << Texts(errors);
    }
    if (udp && scenario.udpReplyPort == 0) {
        // The device answers to the port the link receives on.
        const auto* frame = dynamic_cast<const QvNullFrame*>(mediator.GetFrame());
        const auto* driver =
            frame != nullptr ? dynamic_cast<const UDPDriver*>(frame->GetDriver()) : nullptr;
        if (driver == nullptr) return ::testing::AssertionFailure() << "no UDP driver";
        udp->SetReplyPort(driver->GetLocalPort());
    }
    return ::testing::AssertionSuccess();
}

void SimStack::PaceBroadcasts(std::function<bool()> heard) {
    pacer_.reset();
    pacer_ = std::make_unique<BroadcastPacer>(manager, network, std::move(heard));
}

LiveSession<QvNetRavelleSession> SimStack::Session(std::uint32_t destination,
                                                   std::chrono::milliseconds timeout) {
    SessionTiming t = timing_;
    t.response = timeout * kSlowdown;
    return LiveSession<QvNetRavelleSession>(destination, false, &manager, t);
}

}  // namespace qv::test
