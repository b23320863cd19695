#pragma once
#include "app/OperationController.h"
#include "ui/MainWindow.h"
#include "ui/WorkerSinks.h"

namespace qv::ui {

// Ties the running long operation to the main window: the worker's messages
// come to the controller on the UI thread in the order posted, the frame's
// per-operation timers tick it, and closing the window while a worker runs
// asks first (Yes cancels the worker and waits for its end).
class FrameOperations {
public:
    FrameOperations(OperationController& controller, QtFrame& frame, MainWindow& window);
    ~FrameOperations();
    FrameOperations(const FrameOperations&) = delete;
    FrameOperations& operator=(const FrameOperations&) = delete;

    // Where workers post their messages.
    IWorkerMessageSink& Sink() { return sink_; }

private:
    OperationController& controller_;
    QtFrame& frame_;
    MainWindow& window_;
    QtWorkerMessageSink sink_;
};

}  // namespace qv::ui
