#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "app/WorkerMessages.h"
#include "foundation/CancelRequest.h"

namespace qv {

// A long operation on a thread of its own. The UI thread starts, pauses,
// resumes and cancels it; the operation calls Checkpoint between its steps
// (through its progress object), where a pause waits and a cancel ends it.
class ZoThread {
public:
    virtual ~ZoThread() = default;
    ZoThread(const ZoThread&) = delete;
    ZoThread& operator=(const ZoThread&) = delete;

    // Starts the thread, which posts the start message to the sink as its
    // first step. False when no thread could be made: nothing is posted then.
    virtual bool Start(IWorkerMessageSink& sink) = 0;
    // Asks the thread to stop at its next checkpoint and waits until it has
    // ended; works while running and while paused. False when never started.
    virtual bool Cancel() = 0;
    // Asks the thread to stop without waiting for its end: its checkpoints
    // and its waits for devices end it at once. False when never started.
    // A thread that can only be cancelled as a whole waits (Cancel).
    virtual bool RequestCancel() { return Cancel(); }
    // Asks the thread to pause at its next checkpoint. False when it is not
    // running (never started, paused already, or its operation has ended).
    virtual bool Pause() = 0;
    // Lets a paused thread go on. False when it is not paused (its operation
    // ended, say).
    virtual bool Resume() = 0;
    // Called by the operation between steps, on the worker's thread: false
    // means stop, with cancelled set.
    virtual bool Checkpoint(bool& cancelled) = 0;
    // kWorkerExitRunning before the start and while the thread runs; then the
    // thread's exit code (the running flag is cleared).
    virtual std::uint32_t GetExitCode() = 0;

    bool IsRunning() const { return running_.load(); }

protected:
    ZoThread() = default;

    void Post(WorkerMessage message);
    void PostFinished() { Post(WorkerMessage::Finished); }
    void PostPaused() { Post(WorkerMessage::Paused); }
    void PostResumed() { Post(WorkerMessage::Resumed); }
    void PostCancelled() { Post(WorkerMessage::Cancelled); }

    std::atomic<bool> running_{false};
    std::atomic<IWorkerMessageSink*> sink_{nullptr};
};

// A ZoThread over std::thread with three auto-reset requests (cancel, pause,
// resume). The body runs on the thread after the start message and answers
// the exit code; it posts nothing itself: once it has returned (and so left
// any lock it took), the thread posts Cancelled when a cancel was asked for
// (seen at a checkpoint or not), Finished otherwise. The thread is never killed: Cancel and
// the destructor join it.
class WorkerThread : public ZoThread {
public:
    using Body = std::function<std::uint32_t()>;
    // Makes the thread that runs the given function; may throw
    // std::system_error like std::thread's constructor.
    using Launcher = std::function<std::thread(std::function<void()>)>;

    // Cancels a running thread and joins it.
    ~WorkerThread() override;

    bool Start(IWorkerMessageSink& sink) override;
    bool Cancel() override;
    bool Pause() override;
    bool Resume() override;
    bool Checkpoint(bool& cancelled) override;
    std::uint32_t GetExitCode() override;

    // Cancel without waiting: the thread stops at its next checkpoint or in
    // its current wait for a device (and a pause ends). Safe from any
    // thread; false when never started.
    bool RequestCancel() override;
    // True once a checkpoint has seen the cancel request.
    bool WasCancelled() const;
    // Replaces how the thread is made (the default is std::thread).
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

protected:
    WorkerThread(WorkerMessage startMessage, Body body);
    // Derived classes whose body uses their own members call this first in
    // their destructor, so that the thread has ended before those go.
    void Shutdown() noexcept;

private:
    void ThreadMain();

    WorkerMessage startMessage_;
    Body body_;
    Launcher launcher_;
    std::thread thread_;  // touched by the owning (UI) thread only
    std::atomic<bool> started_{false};

    // Bound to the thread while the body runs: ends its waits for devices.
    CancelRequest deviceWaits_;
    mutable std::mutex mutex_;
    std::condition_variable requested_;
    bool cancelRequest_ = false;
    bool pauseRequest_ = false;
    bool resumeRequest_ = false;
    bool cancelSeen_ = false;
    bool ended_ = false;
    std::uint32_t exitCode_ = kWorkerExitRunning;
};

}  // namespace qv
