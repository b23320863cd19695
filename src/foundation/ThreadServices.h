#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv {

// Exit code answered for a thread that did not end within its stop time-out
// (it is still running) or whose procedure ended with an exception.
inline constexpr std::uint32_t kThreadExitCodeUnknown = 0xFFFFFFFF;

// Thread priorities, lowest to highest. Other values are refused.
inline constexpr int kThreadPriorityLowest = -2;
inline constexpr int kThreadPriorityBelowNormal = -1;
inline constexpr int kThreadPriorityNormal = 0;
inline constexpr int kThreadPriorityAboveNormal = 1;
inline constexpr int kThreadPriorityHighest = 2;

namespace detail {
struct ThreadState;
}

// A running thread started by ThreadServices. The handle belongs to the caller
// until ThreadServices::StopThread or WaitOrTerminate takes it (it is empty
// afterwards). Dropping a handle never blocks and never ends the thread: a
// thread still running is handed to ThreadServices, which joins it once it
// has finished.
class ThreadHandle {
public:
    ThreadHandle() = default;
    ThreadHandle(ThreadHandle&& other) noexcept = default;
    ThreadHandle& operator=(ThreadHandle&& other) noexcept;
    ~ThreadHandle();

    // True while the handle holds a thread.
    explicit operator bool() const { return thread_.joinable(); }
    // True when the thread's procedure has returned (false for an empty handle).
    bool IsFinished() const;

private:
    friend class ThreadServices;
    void Release() noexcept;

    std::thread thread_;
    std::shared_ptr<detail::ThreadState> state_;
};

// The process-wide thread service: starts threads, sets their priority and
// stops them. No thread is ever terminated: a thread that overruns its stop
// time-out is reported and joined later, once it has finished.
class ThreadServices {
public:
    // A thread's body: the procedure with its parameter, answering the exit code.
    using ThreadProcedure = std::uint32_t (*)(void* parameter);
    // Receives one line for each thread that overran its stop time-out or
    // whose procedure ended with an exception.
    using Reporter = std::function<void(const std::string& text)>;

    static ThreadServices& Instance();

    ThreadServices(const ThreadServices&) = delete;
    ThreadServices& operator=(const ThreadServices&) = delete;

    // Starts a thread that runs at once, then applies the priority (best
    // effort: a refused priority leaves the thread running at its normal
    // priority). Answers an empty handle when the thread cannot be created.
    ThreadHandle StartThread(ThreadProcedure procedure, void* parameter, int priority);
    ThreadHandle StartThread(std::function<std::uint32_t()> body, int priority);

    // Answers true when the priority (-2 .. 2) was applied; other values are
    // refused and the thread keeps its priority. The operating system may
    // refuse a raise; then the answer is false and nothing changes.
    bool SetPriority(const ThreadHandle& thread, int priority);

    // Waits up to the time-out for the thread to end. When it ended: joins
    // it, gives its exit code and answers true. When it overran: reports it,
    // hands it over to be joined once finished, gives kThreadExitCodeUnknown
    // and answers false; the thread is not ended. The handle is empty after
    // the call either way.
    bool WaitOrTerminate(ThreadHandle& thread, std::uint32_t& exitCode,
                         std::chrono::milliseconds timeout);
    // The same without the exit code.
    bool StopThread(ThreadHandle& thread, std::chrono::milliseconds timeout);
    // For a thread that ends on its own, as its last step: when the handle
    // holds the calling thread, lets it go (nobody joins it; it finishes by
    // itself) and empties the handle. False, and nothing changes, when the
    // handle holds another thread or none.
    bool ReleaseCurrentThread(ThreadHandle& thread);

    // Threads cannot be suspended from outside on this platform: both answer false.
    bool Suspend(const ThreadHandle& thread);
    bool Resume(const ThreadHandle& thread);

    // Joins the handed-over threads that have finished; answers how many still run.
    std::size_t ReapFinished();

    // Replaces the reporter (the default writes to standard error); answers the
    // previous one. An empty reporter restores the default.
    Reporter SetReporter(Reporter reporter);

private:
    friend class ThreadHandle;
    ThreadServices() = default;
    ~ThreadServices();

    void Adopt(ThreadHandle&& thread);
    void Report(const std::string& text);

    std::mutex mutex_;
    std::vector<ThreadHandle> overrun_;
    Reporter reporter_;
};

}  // namespace qv
