/*
 * Runs procedures on their own threads and makes sure that dropping or waiting for a handle never
 * blocks without limit. StartThread launches RunThread, which shares a ThreadState with the handle
 * and records there the thread's id, its exit code and its end. A thread that is still running
 * when its handle is dropped or its wait times out goes to the overrun list of the one
 * ThreadServices instance, and ReapFinished joins it once it has ended. Each state has its own
 * mutex; where both are needed, the service's mutex is taken first.
 */
#include "foundation/ThreadServices.h"

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace qv {

namespace detail {

// What the thread and its handle share: the thread's id once it runs, and its
// exit code once its procedure has returned.
struct ThreadState {
    // Guards the fields below; changed is notified after started and again after finished is set.
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool finished = false;
    pid_t tid = 0;
    std::uint32_t exitCode = kThreadExitCodeUnknown;
};

}  // namespace detail

namespace {

using detail::ThreadState;

// Set once the process-wide service has been destroyed (at exit): handles
// dropped after that detach their thread, which keeps its own state alive.
constinit std::atomic<bool> gServicesGone{false};

// Nice values for the priorities -2 .. 2.
constexpr std::array<int, 5> kNiceOfPriority{10, 5, 0, -5, -10};

// Holds its own reference to the state, so the state outlives a handle that is dropped or released
// early.
void RunThread(std::shared_ptr<ThreadState> state, std::function<std::uint32_t()> body,
               std::function<void(const std::string&)> report) {
    {
        std::lock_guard lock(state->mutex);
        state->tid = ::gettid();
        state->started = true;
    }
    state->changed.notify_all();
    std::uint32_t exitCode = kThreadExitCodeUnknown;
    // An exception that left a std::thread's function would end the process through
    // std::terminate. Here it is reported instead, and the exit code stays kThreadExitCodeUnknown.
    try {
        exitCode = body();
    } catch (const std::exception& e) {
        report(fmt::format("Thread {} ended with an exception: {}", state->tid, e.what()));
    } catch (...) {
        report(fmt::format("Thread {} ended with an unknown exception", state->tid));
    }
    {
        std::lock_guard lock(state->mutex);
        state->exitCode = exitCode;
        // Set after the body has returned and any report is made. The thread itself still has to
        // leave this function, so a join after this point waits only for that remainder.
        state->finished = true;
    }
    state->changed.notify_all();
}

}  // namespace

// ---------------------------------------------------------------------------
// ThreadHandle

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
    if (this != &other) {
        // Moving the old thread out first is required: assigning to a std::thread that is still
        // joinable calls std::terminate.
        ThreadHandle old(std::move(*this));  // dropped as a handle is: never blocks
        thread_ = std::move(other.thread_);
        state_ = std::move(other.state_);
    }
    return *this;
}

ThreadHandle::~ThreadHandle() {
    if (!thread_.joinable()) {
        return;
    }
    // A thread cannot join itself. The check matters even when finished is set, because objects
    // held by the body are destroyed after that and may drop the last handle on the thread itself.
    if (IsFinished() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    } else if (gServicesGone.load()) {
        thread_.detach();
    } else {
        ThreadServices::Instance().Adopt(std::move(*this));
    }
}

bool ThreadHandle::IsFinished() const {
    if (!state_) {
        return false;
    }
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

// The thread must be joined or detached before this call: a joinable handle without its state
// would read as unfinished for good and never be reaped.
void ThreadHandle::Release() noexcept { state_.reset(); }

// ---------------------------------------------------------------------------
// ThreadServices

ThreadServices& ThreadServices::Instance() {
    static ThreadServices instance;
    return instance;
}

ThreadServices::~ThreadServices() {
    // Set before the list is emptied, so that handles dropped from now on detach and no longer
    // hand their thread to this object.
    gServicesGone.store(true);
    std::vector<ThreadHandle> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(overrun_);
    }
    for (ThreadHandle& thread : left) {
        if (thread.IsFinished()) {
            thread.thread_.join();
        } else {
            // Waiting for a thread that still runs could hold up the program's exit without end.
            thread.thread_.detach();
        }
    }
}

ThreadHandle ThreadServices::StartThread(ThreadProcedure procedure, void* parameter, int priority) {
    if (procedure == nullptr) {
        return {};
    }
    // Only the pointer is copied; what parameter points to must stay valid for as long as the
    // procedure uses it.
    return StartThread([procedure, parameter] { return procedure(parameter); }, priority);
}

ThreadHandle ThreadServices::StartThread(std::function<std::uint32_t()> body, int priority) {
    // Each start also joins overrun threads that have ended since, so the list does not grow with
    // finished ones.
    ReapFinished();
    if (!body) {
        return {};
    }
    auto state = std::make_shared<ThreadState>();
    ThreadHandle handle;
    try {
        handle.thread_ = std::thread(RunThread, state, std::move(body),
                                     [this](const std::string& text) { Report(text); });
    } catch (const std::system_error&) {
        return {};
    }
    handle.state_ = std::move(state);
    // For a priority in range this waits until the thread has recorded its id. The answer is
    // ignored: the thread runs on even when the system refuses the priority.
    SetPriority(handle, priority);
    return handle;
}

bool ThreadServices::SetPriority(const ThreadHandle& thread, int priority) {
    if (priority < kThreadPriorityLowest || priority > kThreadPriorityHighest || !thread.state_) {
        return false;
    }
    ThreadState& state = *thread.state_;
    // The lock is held through setpriority. RunThread needs it to set finished, so the thread
    // cannot end, nor its id be reused, in between.
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&state] { return state.started; });
    if (state.finished) {
        return false;  // its id may already belong to another thread
    }
    // Priority -2 gives index 0 and nice value 10; priority 2 gives index 4 and -10. Linux usually
    // refuses negative nice values without extra privileges, and the answer is then false.
    const int nice = kNiceOfPriority[static_cast<std::size_t>(priority - kThreadPriorityLowest)];
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(state.tid), nice) == 0;
}

// A thread that misses its timeout is not killed. It is reported and moved to the overrun list,
// and the caller's handle no longer owns it.
bool ThreadServices::WaitOrTerminate(ThreadHandle& thread, std::uint32_t& exitCode,
                                     std::chrono::milliseconds timeout) {
    exitCode = kThreadExitCodeUnknown;
    if (!thread) {
        return false;
    }
    ThreadState& state = *thread.state_;
    // Waiting for itself could only run into the timeout, so a thread that passes its own handle
    // skips the wait and is adopted at once.
    const bool self = thread.thread_.get_id() == std::this_thread::get_id();
    bool finished = false;
    pid_t tid = 0;
    if (!self) {
        std::unique_lock lock(state.mutex);
        finished = state.changed.wait_for(lock, timeout, [&state] { return state.finished; });
        exitCode = finished ? state.exitCode : kThreadExitCodeUnknown;
        tid = state.tid;
    }
    if (finished) {
        thread.thread_.join();
        thread.Release();
        ReapFinished();
        return true;
    }
    Report(self ? fmt::format("Thread {} was asked to wait for its own end; it is left to "
                              "finish and joined later",
                              ::gettid())
                : fmt::format("Thread {} did not end within {} ms of its stop request; it is "
                              "left to finish and joined later",
                              tid, timeout.count()));
    Adopt(std::move(thread));
    return false;
}

// Sends no signal to the thread: the caller must have asked it to stop before, or the wait just
// uses up its timeout.
bool ThreadServices::StopThread(ThreadHandle& thread, std::chrono::milliseconds timeout) {
    std::uint32_t exitCode = 0;
    return WaitOrTerminate(thread, exitCode, timeout);
}

bool ThreadServices::ReleaseCurrentThread(ThreadHandle& thread) {
    if (!thread.thread_.joinable() || thread.thread_.get_id() != std::this_thread::get_id()) {
        return false;
    }
    // No join follows a detach, so the thread cleans up after itself, and its exit code can no
    // longer be read through this handle.
    thread.thread_.detach();
    thread.Release();
    return true;
}

bool ThreadServices::Suspend(const ThreadHandle& /*thread*/) { return false; }

bool ThreadServices::Resume(const ThreadHandle& /*thread*/) { return false; }

std::size_t ThreadServices::ReapFinished() {
    std::vector<ThreadHandle> finished;
    std::size_t running = 0;
    {
        std::lock_guard lock(mutex_);
        std::vector<ThreadHandle> stillRunning;
        for (ThreadHandle& thread : overrun_) {
            (thread.IsFinished() ? finished : stillRunning).push_back(std::move(thread));
        }
        overrun_.swap(stillRunning);
        running = overrun_.size();
    }
    // Joined after the mutex is released, so that other threads can adopt or report meanwhile.
    // With three overrun threads of which one has ended, one is joined and the answer is 2.
    for (ThreadHandle& thread : finished) {
        thread.thread_.join();
    }
    return running;
}

ThreadServices::Reporter ThreadServices::SetReporter(Reporter reporter) {
    std::lock_guard lock(mutex_);
    // Hands back the previous reporter, so a caller can restore it later. An empty one sends the
    // texts to stderr.
    std::swap(reporter_, reporter);
    return reporter;
}

void ThreadServices::Adopt(ThreadHandle&& thread) {
    try {
        std::lock_guard lock(mutex_);
        overrun_.push_back(std::move(thread));
    } catch (...) {
        // No memory to hold it: let it finish on its own (its state lives with it).
        if (thread.thread_.joinable()) {
            thread.thread_.detach();
        }
    }
}

void ThreadServices::Report(const std::string& text) {
    Reporter reporter;
    if (!gServicesGone.load()) {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called outside it, so a reporter may itself use the service
        // without a deadlock. It can run on any thread, and a call already under way may still
        // reach the old reporter after SetReporter has returned.
        reporter = reporter_;
    }
    if (reporter) {
        reporter(text);
    } else {
        fmt::print(stderr, "{}\n", text);
    }
}

}  // namespace qv
