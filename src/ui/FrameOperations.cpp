/*
 * Connects the controller to the frame's timers, the window's close question and the worker
 * messages, and unhooks timers and close question when destroyed.
 */
#include "ui/FrameOperations.h"

namespace qv::ui {

FrameOperations::FrameOperations(OperationController& controller, QtFrame& frame,
                                 MainWindow& window)
    : controller_(controller), frame_(frame), window_(window),
      sink_([&controller](WorkerMessage message) { controller.OnWorkerMessage(message); }) {
    frame_.onTimer = [&controller](int timerId) { controller.OnTimer(timerId); };
    window_.canClose = [&controller] { return controller.PrepareToClose(); };
}

// The callbacks refer to the controller, so it must outlive this object.
FrameOperations::~FrameOperations() {
    frame_.onTimer = nullptr;
    window_.canClose = nullptr;
}

}  // namespace qv::ui
