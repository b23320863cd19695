#include "net/CommDriver.h"

#include <fmt/format.h>

#include "foundation/StateFiles.h"
#include "net/CommDriverClient.h"

namespace qv {
namespace {

// Written to the program's log when Stop has waited its time-out for the
// threads; it then waits on until they end.
constexpr const char* kThreadsOverranTrace =
    "Device link driver: threads overran their stop time-out of {} ms";

// The threads' bodies have returned when this is used: joining takes no time.
constexpr std::chrono::milliseconds kJoinAfterEnd{1000};

// The driver whose thread this is, on driver threads.
thread_local const CommDriver* tlsDriver = nullptr;

}  // namespace

CommDriver::CommDriver(const CommunicationSettings& settings, CommDriverClient* client)
    : settings_(settings), client_(client) {}

CommDriver::~CommDriver() {
    // A derived destructor has stopped the driver already; this is the last guard.
    Stop(std::chrono::milliseconds{0});
}

std::uint32_t CommDriver::Send(const std::uint8_t* data, std::uint32_t length,
                               std::uint32_t timeoutMs) {
    std::lock_guard serial(sendLock_);
    TransmitRequest request{data, length, kTransmitWritten, timeoutMs};
    std::unique_lock lock(handoffMutex_);
    if (!txRunning_ || stop_.load()) return kTransmitFailed;
    // What can be written at once needs no hand-off to the transmit thread
    // (two thread switches per packet).
    lock.unlock();
    if (const auto written = TransmitNow(request)) return *written;
    lock.lock();
    if (!txRunning_) return kTransmitFailed;
    pending_ = &request;
    handoff_.notify_all();
    handoff_.wait(lock, [&] { return pending_ != &request; });
    return request.result;
}

std::uint32_t CommDriver::TxThread() {
    std::unique_lock lock(handoffMutex_);
    // Whichever way the loop ends, a caller still waiting is released with a
    // failure and later callers are refused.
    const auto release = [&] {
        if (!lock.owns_lock()) lock.lock();
        if (pending_ != nullptr) {
            pending_->result = kTransmitFailed;
            pending_ = nullptr;
        }
        txRunning_ = false;
        handoff_.notify_all();
    };
    try {
        for (;;) {
            handoff_.wait(lock, [&] { return pending_ != nullptr || stop_.load(); });
            if (stop_.load()) break;
            TransmitRequest* request = pending_;
            lock.unlock();
            const std::uint32_t result = Transmit(*request);
            lock.lock();
            request->result = result;
            pending_ = nullptr;
            handoff_.notify_all();
        }
    } catch (...) {
        release();
        // Nothing can be sent any more: the link is lost.
        if (!stop_.load()) ReportLinkLoss();
        throw;  // the thread service reports it
    }
    release();
    return 0;
}

std::uint32_t CommDriver::ReceiveThread() {
    try {
        const std::uint32_t code = RxThread();
        if (!IsStopping()) ReportLinkLoss();
        return code;
    } catch (...) {
        if (!IsStopping()) ReportLinkLoss();
        throw;  // the thread service reports it
    }
}

std::uint32_t CommDriver::RunThread(std::uint32_t (CommDriver::*body)(),
                                    std::atomic<std::thread::id>& id) {
    id = std::this_thread::get_id();
    tlsDriver = this;
    // Counts the thread as ended however the body leaves, an exception
    // included, so that Stop never waits for it forever. Nothing of the driver
    // is touched after this.
    struct EndGuard {
        CommDriver& driver;
        ~EndGuard() {
            std::lock_guard lock(driver.endMutex_);
            --driver.runningThreads_;
            driver.ended_.notify_all();
        }
    } guard{*this};
    return (this->*body)();
}

void CommDriver::StartThreads() {
    auto& services = ThreadServices::Instance();
    {
        std::lock_guard lock(handoffMutex_);
        txRunning_ = true;
    }
    {
        std::lock_guard lock(endMutex_);
        runningThreads_ = 2;
    }
    rxThread_ =
        services.StartThread([this] { return RunThread(&CommDriver::ReceiveThread, rxId_); },
                             settings_.GetRxThreadPriority());
    txThread_ = services.StartThread([this] { return RunThread(&CommDriver::TxThread, txId_); },
                                     settings_.GetTxThreadPriority());
    // A thread that could not be started counts as ended.
    std::lock_guard lock(endMutex_);
    if (!rxThread_) --runningThreads_;
    if (!txThread_) {
        --runningThreads_;
        std::lock_guard handoff(handoffMutex_);
        txRunning_ = false;
    }
}

void CommDriver::WakeTransmitLoop() {
    std::lock_guard lock(handoffMutex_);
    handoff_.notify_all();
}

bool CommDriver::WaitThreadsEnded(std::chrono::milliseconds timeout) {
    std::unique_lock lock(endMutex_);
    return ended_.wait_for(lock, timeout, [&] { return runningThreads_ == 0; });
}

bool CommDriver::Stop(std::chrono::milliseconds timeout) {
    if (stopped_) return true;
    stopped_ = true;
    stop_ = true;
    WakeRx();
    WakeTx();
    WakeTransmitLoop();
    const bool inTime = WaitThreadsEnded(timeout);
    if (!inTime) {
        if (timeout.count() > 0) {
            (void)LogDiagnostic(fmt::format(kThreadsOverranTrace, timeout.count()));
        }
        std::unique_lock lock(endMutex_);
        ended_.wait(lock, [&] { return runningThreads_ == 0; });
    }
    auto& services = ThreadServices::Instance();
    if (rxThread_) services.StopThread(rxThread_, kJoinAfterEnd);
    if (txThread_) services.StopThread(txThread_, kJoinAfterEnd);
    return inTime;
}

bool CommDriver::OnAnyDriverThread() { return tlsDriver != nullptr; }

bool CommDriver::IsDriverThread() const {
    const std::thread::id self = std::this_thread::get_id();
    return rxId_.load() == self || txId_.load() == self;
}

void CommDriver::Deliver(const std::uint8_t* data, std::uint32_t length, std::uint32_t kind) {
    if (client_ != nullptr) client_->OnBytes(data, length, kind);
}

std::optional<std::chrono::steady_clock::time_point> CommDriver::ClientReceiveDeadline() const {
    return client_ != nullptr ? client_->ReceiveDeadline() : std::nullopt;
}

void CommDriver::DeliverPause() {
    if (client_ != nullptr) client_->OnReceivePause();
}

void CommDriver::LinkLost() {
    if (linkLost_.load()) return;
    stop_ = true;
    WakeTransmitLoop();
    ReportLinkLoss();
}

void CommDriver::ReportLinkLoss() {
    if (linkLost_.exchange(true)) return;
    if (client_ != nullptr) client_->NoteLinkLoss();
}

}  // namespace qv
