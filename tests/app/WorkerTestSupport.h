#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ProgressProxy.h"
#include "app/WorkerMessages.h"
#include "app/WorkerThread.h"
#include "app/Workers.h"
#include "foundation/CriticalSection.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"

namespace qv::test_support {

// A safety bound for waits on another thread; a test never asserts a time.
inline constexpr std::chrono::seconds kWorkerWaitBound{20};

// True when another thread could take the lock at this moment.
inline bool LockFreeFromAnotherThread(CriticalSection& lock) {
    return std::async(std::launch::async, [&lock] {
               if (!lock.try_lock()) return false;
               lock.unlock();
               return true;
           }).get();
}

// Records the worker's messages; at the end message it also records whether
// another thread could take the model lock right then.
class RecordingSink : public IWorkerMessageSink {
public:
    explicit RecordingSink(CriticalSection* lock = nullptr) : lock_(lock) {}

    void Post(WorkerMessage message) override {
        bool lockFree = true;
        if (lock_ != nullptr &&
            (message == WorkerMessage::Finished || message == WorkerMessage::Cancelled)) {
            lockFree = LockFreeFromAnotherThread(*lock_);
        }
        {
            std::lock_guard guard(mutex_);
            messages_.push_back(message);
            if (!lockFree) lockHeldAtEnd_ = true;
        }
        changed_.notify_all();
    }

    // Waits until the message has come (bounded); false when it did not.
    bool WaitFor(WorkerMessage message) {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, kWorkerWaitBound, [&] {
            for (WorkerMessage m : messages_) {
                if (m == message) return true;
            }
            return false;
        });
    }
    bool WaitForEnd() {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, kWorkerWaitBound, [&] {
            for (WorkerMessage m : messages_) {
                if (m == WorkerMessage::Finished || m == WorkerMessage::Cancelled) return true;
            }
            return false;
        });
    }
    std::vector<WorkerMessage> Messages() const {
        std::lock_guard guard(mutex_);
        return messages_;
    }
    bool LockHeldAtEnd() const {
        std::lock_guard guard(mutex_);
        return lockHeldAtEnd_;
    }

private:
    CriticalSection* lock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<WorkerMessage> messages_;
    bool lockHeldAtEnd_ = false;
};

// Counts the scopes an operation has open (links, sessions): RAII, so a
// cancel that unwinds closes them.
struct OpenScopes {
    std::mutex mutex;
    int open = 0;
    int Count() {
        std::lock_guard guard(mutex);
        return open;
    }
};
class ScopeGuard {
public:
    explicit ScopeGuard(OpenScopes& scopes) : scopes_(scopes) {
        std::lock_guard guard(scopes_.mutex);
        ++scopes_.open;
    }
    ~ScopeGuard() {
        std::lock_guard guard(scopes_.mutex);
        --scopes_.open;
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    OpenScopes& scopes_;
};

// A small discovery: sets a range of `steps` units and ticks once per step,
// inside an open scope. Before tick k it calls beforeTick(k) on the worker's
// thread (to request a pause or cancel at an exact step). It records whether
// it held the model lock and can fail instead of answering.
class FakeDiscovery : public IModelDiscovery {
public:
    enum class Failure { None, QvErrorThrown, StdExceptionThrown, AnswerFalse };

    int steps = 5;
    Failure failure = Failure::None;
    std::function<void(int)> beforeTick;
    // Swallow the first cancel with a catch-all and go on (a careless caller).
    bool swallowOnce = false;
    CriticalSection* lock = nullptr;

    OpenScopes scopes;
    int ticksDone = 0;
    int calls = 0;
    bool networkOnlyCalled = false;
    bool heldLock = false;

    bool Discover(QvProgress& progress, ExceptionAccumulator& errors) override {
        return Run(progress, errors);
    }
    bool DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors) override {
        networkOnlyCalled = true;
        return Run(progress, errors);
    }

private:
    bool Run(QvProgress& progress, ExceptionAccumulator& /*errors*/) {
        ++calls;
        if (lock != nullptr) heldLock = !LockFreeFromAnotherThread(*lock);
        ScopeGuard open(scopes);
        progress.SetTitle("Discovering");
        progress.SetRange(steps);
        for (int k = 0; k < steps; ++k) {
            ScopeGuard step(scopes);
            if (beforeTick) beforeTick(k);
            if (swallowOnce) {
                swallowOnce = false;
                try {
                    progress.SendTick();
                } catch (...) {
                    // goes on regardless
                }
            } else {
                progress.SendTick();
            }
            ++ticksDone;
        }
        switch (failure) {
            case Failure::QvErrorThrown: throw QvError("device gone", ErrorRating_Error);
            case Failure::StdExceptionThrown: throw std::runtime_error("bad");
            case Failure::AnswerFalse: return false;
            case Failure::None: break;
        }
        return true;
    }
};

// Records configuration calls as "item <kind>" and "all <kind>".
class FakeConfigurator : public IModelConfigurator {
public:
    struct Record {
        std::vector<std::string> calls;
        bool fragmentationConfigure = false;
        bool fragmentationEnabled = false;
    };
    enum class Failure { None, QvErrorThrown, StdExceptionThrown };

    FakeConfigurator(Record& record, Failure failure = Failure::None)
        : record_(record), failure_(failure) {}

    void SetFragmentationOptions(bool configure, bool enabled) override {
        record_.fragmentationConfigure = configure;
        record_.fragmentationEnabled = enabled;
    }
    void Configure(ExceptionAccumulator& /*errors*/, QvProgress& progress,
                   ConfigureKind kind) override {
        record_.calls.push_back("all " + std::to_string(static_cast<int>(kind)));
        Step(progress);
    }
    void ConfigureItem(ExceptionAccumulator& /*errors*/, QvProgress& progress,
                       ConfigNode* /*node*/, ConfigureKind kind) override {
        record_.calls.push_back("item " + std::to_string(static_cast<int>(kind)));
        Step(progress);
    }

private:
    void Step(QvProgress& progress) {
        progress.SendTick();
        if (failure_ == Failure::QvErrorThrown) throw QvError("no answer", ErrorRating_Error);
        if (failure_ == Failure::StdExceptionThrown) throw std::runtime_error("bad");
    }

    Record& record_;
    Failure failure_;
};

// A worker that only sits in the slot.
class IdleThread : public ZoThread {
public:
    bool Start(IWorkerMessageSink&) override { return true; }
    bool Cancel() override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    bool Checkpoint(bool& cancelled) override {
        cancelled = false;
        return true;
    }
    std::uint32_t GetExitCode() override { return 0; }
};

}  // namespace qv::test_support
