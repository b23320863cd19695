#include "app/DeviceCall.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "app/ConfigureCommands.h"
#include "app/OperationTexts.h"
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
    DeviceCallThread(const std::function<void(QvProgress&)>& call, IProgressSink& progress)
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

    const std::function<void(QvProgress&)>& call_;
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

bool RunDeviceCall(ZoDocument& document, const std::function<void(QvProgress&)>& call) {
    NoMessages nobody;
    auto owned =
        std::make_unique<DeviceCallThread>(call, ConfigureServices::Instance().GetProgressSink());
    DeviceCallThread* thread = owned.get();
    std::unique_ptr<ZoThread>& slot = document.WorkerSlot();
    const bool inSlot = !slot;
    if (inSlot) slot = std::move(owned);
    if (!thread->Start(nobody)) {
        if (inSlot) {
            owned.reset(static_cast<DeviceCallThread*>(slot.release()));
            document.WorkerReleased();
        }
        document.App().Prompt().Message(OperationText::kWorkerNotStarted, PromptIcon::Error);
        return false;
    }
    if (inSlot) document.GetProgress().AttachThread(thread);
    // Whoever takes the thread out of the slot meanwhile (a close of the
    // window cancels and releases the worker in the slot) has ended it.
    const auto released = [&] { return inSlot && slot.get() != thread; };
    WaitModally([&] { return released() || thread->GetExitCode() != kWorkerExitRunning; });
    if (released()) return false;
    if (inSlot) {
        owned.reset(static_cast<DeviceCallThread*>(slot.release()));
        document.WorkerReleased();
    }
    const std::uint32_t code = thread->GetExitCode();
    const std::exception_ptr error = thread->Error();
    owned.reset();  // joins the thread, which has ended
    if (error) std::rethrow_exception(error);
    return code == kWorkerExitDone;
}

}  // namespace qv
