#include "app/WorkerThread.h"

#include <exception>
#include <system_error>
#include <utility>

#include "foundation/OperationCancelled.h"

namespace qv {

void ZoThread::Post(WorkerMessage message) {
    if (IWorkerMessageSink* sink = sink_.load()) sink->Post(message);
}

WorkerThread::WorkerThread(WorkerMessage startMessage, Body body)
    : startMessage_(startMessage), body_(std::move(body)) {}

WorkerThread::~WorkerThread() { Shutdown(); }

void WorkerThread::Shutdown() noexcept {
    if (!RequestCancel() || !thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // deleted by its own operation: cannot join itself
        return;
    }
    thread_.join();
}

bool WorkerThread::Start(IWorkerMessageSink& sink) {
    if (started_.load()) return false;
    sink_.store(&sink);
    running_.store(true);
    started_.store(true);
    try {
        auto run = [this] { ThreadMain(); };
        thread_ = launcher_ ? launcher_(run) : std::thread(run);
    } catch (const std::exception&) {
        thread_ = std::thread();
    }
    if (!thread_.joinable()) {
        started_.store(false);
        running_.store(false);
        sink_.store(nullptr);
        return false;
    }
    return true;
}

void WorkerThread::ThreadMain() {
    Post(startMessage_);
    std::uint32_t code = kWorkerExitFailed;
    try {
        const CancelRequest::ThreadBinding binding(deviceWaits_);
        code = body_();
    } catch (const OperationCancelled&) {
        // The body lets a cancel through only when it holds no lock.
    } catch (...) {
        // A body catches its own errors; anything else counts as a failure.
    }
    bool cancelled = false;
    {
        std::lock_guard lock(mutex_);
        // A cancel asked for after the last checkpoint still ends the
        // operation as cancelled: the person who asked hears no result.
        cancelled = cancelSeen_ || cancelRequest_;
        exitCode_ = cancelled ? kWorkerExitCancelled : code;
        ended_ = true;
    }
    // Posted only now that the body, with every lock it took, has ended; the
    // receiver then finds the exit code set (deleting the worker joins it).
    Post(cancelled ? WorkerMessage::Cancelled : WorkerMessage::Finished);
}

bool WorkerThread::RequestCancel() {
    if (!started_.load()) return false;
    {
        std::lock_guard lock(mutex_);
        cancelRequest_ = true;
    }
    requested_.notify_all();
    deviceWaits_.Set();
    return true;
}

bool WorkerThread::Cancel() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) return false;
    if (!RequestCancel()) return false;
    if (thread_.joinable()) thread_.join();
    return true;
}

bool WorkerThread::Pause() {
    if (!running_.load() || !started_.load()) return false;
    {
        std::lock_guard lock(mutex_);
        // A body that has ended passes no checkpoint any more.
        if (ended_) return false;
        pauseRequest_ = true;
    }
    running_.store(false);
    return true;
}

bool WorkerThread::Resume() {
    if (running_.load() || !started_.load()) return false;
    {
        std::lock_guard lock(mutex_);
        if (ended_) return false;
        resumeRequest_ = true;
    }
    running_.store(true);
    requested_.notify_all();
    return true;
}

bool WorkerThread::Checkpoint(bool& cancelled) {
    std::unique_lock lock(mutex_);
    if (cancelRequest_ || cancelSeen_) {
        cancelRequest_ = false;
        cancelSeen_ = true;
        cancelled = true;
        return false;
    }
    if (!pauseRequest_) return true;
    pauseRequest_ = false;
    lock.unlock();
    PostPaused();
    lock.lock();
    requested_.wait(lock, [this] { return cancelRequest_ || resumeRequest_; });
    if (cancelRequest_) {
        cancelRequest_ = false;
        cancelSeen_ = true;
        cancelled = true;
        return false;
    }
    resumeRequest_ = false;
    lock.unlock();
    PostResumed();
    return true;
}

std::uint32_t WorkerThread::GetExitCode() {
    std::uint32_t code = kWorkerExitRunning;
    {
        std::lock_guard lock(mutex_);
        if (!ended_) return kWorkerExitRunning;
        code = exitCode_;
    }
    running_.store(false);
    return code;
}

bool WorkerThread::WasCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelSeen_;
}

}  // namespace qv
