#pragma once
// Device calls that commands make on the UI thread (pings, reboots, a
// discovery to compare with or to forge from) run on a thread of their own
// while the UI waits in a modal busy state: the command's code reads in
// order and shows its texts in the same order as before, and the UI thread
// never holds the model lock across the wait.

#include <chrono>
#include <functional>

namespace qv {

class ProgressDialogModel;
class QvProgress;
class ZoDocument;

// How the UI thread waits for a device call. The desktop's form keeps the
// windows painted and the progress display working while input to the main
// window is blocked; without one installed the caller blocks, checking every
// kDeviceCallPollInterval.
class IDeviceCallWaiter {
public:
    virtual ~IDeviceCallWaiter() = default;
    // Returns once finished answers true; finished is asked on the UI thread,
    // now and then, and feeds the call's progress display as it goes.
    virtual void WaitUntil(const std::function<bool()>& finished) = 0;
};

inline constexpr std::chrono::milliseconds kDeviceCallPollInterval{2};

// Installs the waiter (null: the blocking form); not owned. Hands back the
// previous one.
IDeviceCallWaiter* SetDeviceCallWaiter(IDeviceCallWaiter* waiter);

// The waiter installed for the object's lifetime; the previous one after.
class ScopedDeviceCallWaiter {
public:
    explicit ScopedDeviceCallWaiter(IDeviceCallWaiter& waiter)
        : previous_(SetDeviceCallWaiter(&waiter)) {}
    ~ScopedDeviceCallWaiter() { SetDeviceCallWaiter(previous_); }
    ScopedDeviceCallWaiter(const ScopedDeviceCallWaiter&) = delete;
    ScopedDeviceCallWaiter& operator=(const ScopedDeviceCallWaiter&) = delete;

private:
    IDeviceCallWaiter* previous_;
};

// Waits on the UI thread, through the installed waiter, until finished.
void WaitModally(const std::function<bool()>& finished);

using DeviceCallBody = std::function<void(QvProgress& progress)>;

// Runs the call on a thread of its own and waits modally for its end. The
// call's progress goes to the display (applied on the UI thread during the
// wait), whose Cancel and Pause buttons act on the call meanwhile. While the
// document's worker slot is free the call occupies it, so the system is
// busy (commands and workers are refused) until it has ended. An error the
// call raises is raised again here, on the UI thread. False when the call
// was cancelled (also by a close of the window, which ends the worker in the
// slot) or its thread could not be made (said in a box).
bool RunDeviceCall(ZoDocument& document, ProgressDialogModel& display, const DeviceCallBody& call);
// The same with the document's progress display.
bool RunDeviceCall(ZoDocument& document, const DeviceCallBody& call);

}  // namespace qv
