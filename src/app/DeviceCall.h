#pragma once
// Device calls that commands make on the UI thread (pings, reboots, a
// discovery into a private model) run on a thread of their own while the UI
// waits in a modal busy state: the command's code reads in order and shows
// its texts in the same order as before, and the UI thread never holds the
// model lock across the wait.

#include <chrono>
#include <functional>

namespace qv {

class QvProgress;
class ZoDocument;

// How the UI thread waits for a device call. The desktop's form keeps the
// windows painted and the progress display fed while input to the other
// windows is blocked; without one installed the caller blocks, checking
// every kDeviceCallPollInterval.
class IDeviceCallWaiter {
public:
    virtual ~IDeviceCallWaiter() = default;
    // Returns once finished answers true; finished is asked on the UI thread.
    virtual void WaitUntil(const std::function<bool()>& finished) = 0;
};

inline constexpr std::chrono::milliseconds kDeviceCallPollInterval{2};

// Installs the waiter (null: the blocking form); not owned. Hands back the
// previous one.
IDeviceCallWaiter* SetDeviceCallWaiter(IDeviceCallWaiter* waiter);

// Waits on the UI thread, through the installed waiter, until finished.
void WaitModally(const std::function<bool()>& finished);

// Runs the call on a thread of its own and waits modally for its end. The
// call's progress object feeds the progress sink of the configure services
// and passes the thread's checkpoint, so the progress display's Cancel ends
// the call. While the document's worker slot is free the call occupies it
// (the system is busy, the progress display's buttons act on it) and leaves
// it again at its end. An error the call raises is raised again here, on the
// UI thread. False when the call was cancelled.
bool RunDeviceCall(ZoDocument& document, const std::function<void(QvProgress&)>& call);

}  // namespace qv
