#include "app/ModalDeviceCall.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

#include "app/AppPorts.h"
#include "app/ProgressDialogModel.h"
#include "app/ProgressProxy.h"
#include "app/WorkerThread.h"

namespace qv {
namespace {

std::atomic<int> runningCalls{0};

// Knows when the call's thread has ended (its Finished or Cancelled message).
class EndSink : public IWorkerMessageSink {
public:
    void Post(WorkerMessage message) override {
        if (message != WorkerMessage::Finished && message != WorkerMessage::Cancelled) return;
        {
            std::lock_guard guard(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    bool WaitForEnd(std::chrono::milliseconds bound) {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, bound, [this] { return ended_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

// The call's thread: the body with a progress proxy that passes the
// thread's checkpoints, its exception kept for the caller.
class DeviceCallThread : public WorkerThread {
public:
    DeviceCallThread(const DeviceCall::Body& body, IProgressSink& progress)
        // The start message goes to the call's own sink only.
        : WorkerThread(WorkerMessage::DiscoverStarted, [this] { return Run(); }),
          body_(body),
          progress_(progress) {}
    ~DeviceCallThread() override { Shutdown(); }

    std::exception_ptr TakeError() { return std::move(error_); }

private:
    std::uint32_t Run() {
        ProgressProxy proxy(progress_, this);
        try {
            body_(proxy);
        } catch (...) {
            error_ = std::current_exception();
            return kWorkerExitFailed;
        }
        return kWorkerExitDone;
    }

    const DeviceCall::Body& body_;
    IProgressSink& progress_;
    std::exception_ptr error_;
};

class RunningCall {
public:
    RunningCall() { ++runningCalls; }
    ~RunningCall() { --runningCalls; }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
};

}  // namespace

bool DeviceCall::IsRunning() { return runningCalls.load() > 0; }

void DeviceCall::Run(IFrame& frame, ProgressDialogModel* display, const Body& body) {
    RunningCall running;
    ProgressEventQueue progress;
    EndSink end;
    DeviceCallThread call(body, progress);
    if (!call.Start(end)) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    if (display != nullptr) display->AttachThread(&call);
    const auto drain = [&] {
        if (display != nullptr) progress.DrainInto(*display);
    };
    try {
        frame.RunModalBusy([&](std::chrono::milliseconds wait) {
            const bool ended = end.WaitForEnd(wait);
            drain();
            return ended;
        });
    } catch (...) {
        // The busy state failed: the call ends before its objects go.
        call.RequestCancel();
        if (display != nullptr) display->DetachThread();
        throw;
    }
    // The thread has posted its end; joining it is immediate.
    (void)call.GetExitCode();
    drain();
    if (display != nullptr) display->DetachThread();
    if (std::exception_ptr error = call.TakeError()) std::rethrow_exception(error);
}

}  // namespace qv
