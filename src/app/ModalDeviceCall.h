#pragma once
// Device calls that a command makes and waits for on the UI thread (a
// discovery to compare with, a ping, a port detection): the call runs on a
// thread of its own while the UI thread keeps the main window in a modal busy
// state (IFrame::RunModalBusy) and shows the call's progress. No lock is held
// across the wait, so the window keeps painting.

#include <chrono>
#include <functional>

namespace qv {

class IFrame;
class QvProgress;
class ProgressDialogModel;

class DeviceCall {
public:
    using Body = std::function<void(QvProgress& progress)>;
    // How long one poll of the busy state waits for the call's end.
    static constexpr std::chrono::milliseconds kPollPeriod{50};

    // Runs the body on a thread of its own and returns when it has ended.
    // Its progress goes to the display (none: nowhere), whose Cancel and
    // Pause buttons act on the call meanwhile. What the body raised (a
    // QvError, OperationCancelled after Cancel, ...) is raised again here. A
    // thread that cannot be made raises std::system_error; the body did not
    // run then.
    static void Run(IFrame& frame, ProgressDialogModel* display, const Body& body);

    // A device call is under way (the busy state of a nested event loop):
    // another one, or a worker, must not start.
    static bool IsRunning();
};

}  // namespace qv
