#include "app/DeviceCall.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "app/OperationTexts.h"
#include "app/ProgressDialogModel.h"
#include "app/ProgressProxy.h"
#include "app/WorkerThread.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/OperationCancelled.h"

namespace qv {
namespace {

std::atomic<IDeviceCallWaiter*>& InstalledWaiter() {
    static std::atomic<IDeviceCallWaiter*> waiter{nullptr};
    return waiter;
}

// The thread's own messages go nowhere: the caller waits for the call itself
// and the main window's operation handling never hears of it.
class NoMessages : public IWorkerMessageSink {
public:
    void Post(WorkerMessage /*message*/) override {}
};

class DeviceCallThread final : public WorkerThread {
public:
    DeviceCallThread(const DeviceCallBody& call, IProgressSink& progress)
        : WorkerThread(WorkerMessage::ConfigureStarted, [this] { return Run(); }),
          call_(call),
          progress_(progress) {}
    ~DeviceCallThread() override { Shutdown(); }

    // Set by the thread before it ends; read once it has ended.
    std::exception_ptr Error() const { return error_; }

private:
    std::uint32_t Run() {
        ProgressProxy proxy(progress_, this);
        try {
            call_(proxy);
            return kWorkerExitDone;
        } catch (const OperationCancelled&) {
            return kWorkerExitCancelled;
        } catch (...) {
            error_ = std::current_exception();
        }
        return kWorkerExitFailed;
    }

    const DeviceCallBody& call_;
    IProgressSink& progress_;
    std::exception_ptr error_;
};

}  // namespace

IDeviceCallWaiter* SetDeviceCallWaiter(IDeviceCallWaiter* waiter) {
    return InstalledWaiter().exchange(waiter);
}

void WaitModally(const std::function<bool()>& finished) {
    if (IDeviceCallWaiter* waiter = InstalledWaiter().load()) {
        waiter->WaitUntil(finished);
        return;
    }
    while (!finished()) std::this_thread::sleep_for(kDeviceCallPollInterval);
}

bool RunDeviceCall(ZoDocument& document, ProgressDialogModel& display, const DeviceCallBody& call) {
    NoMessages nobody;
    ProgressEventQueue progress;
    auto owned = std::make_unique<DeviceCallThread>(call, progress);
    DeviceCallThread* thread = owned.get();
    std::unique_ptr<ZoThread>& slot = document.WorkerSlot();
    const bool inSlot = !slot;
    if (inSlot) slot = std::move(owned);
    // Whoever takes the thread out of the slot meanwhile (a close of the
    // window cancels and releases the worker in the slot) has ended it.
    const auto released = [&] { return inSlot && slot.get() != thread; };
    const auto takeBack = [&] {
        if (!inSlot || released()) return;
        owned.reset(static_cast<DeviceCallThread*>(slot.release()));
        document.WorkerReleased();
    };
    if (!thread->Start(nobody)) {
        takeBack();
        document.App().Prompt().Message(OperationText::kWorkerNotStarted, PromptIcon::Error);
        return false;
    }
    display.AttachThread(thread);
    try {
        WaitModally([&] {
            if (released()) return true;
            progress.DrainInto(display);
            return thread->GetExitCode() != kWorkerExitRunning;
        });
    } catch (...) {
        // The wait failed: the call ends (cancelled, joined) before the
        // objects it uses go.
        display.DetachThread();
        takeBack();
        owned.reset();
        throw;
    }
    display.DetachThread();
    if (released()) return false;
    progress.DrainInto(display);
    takeBack();
    const std::uint32_t code = thread->GetExitCode();
    const std::exception_ptr error = thread->Error();
    owned.reset();  // joins the thread, which has ended
    if (error) std::rethrow_exception(error);
    return code == kWorkerExitDone;
}

bool RunDeviceCall(ZoDocument& document, const DeviceCallBody& call) {
    return RunDeviceCall(document, document.GetProgress(), call);
}

}  // namespace qv
