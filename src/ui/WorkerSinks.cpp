/*
 * Carries worker calls to the UI thread as queued calls on a context object; destroying that
 * object drops the calls still waiting. One scheduled Drain can serve many progress events.
 */
#include "ui/WorkerSinks.h"

#include <QMetaObject>

namespace qv::ui {

QtWorkerMessageSink::QtWorkerMessageSink(Receiver receiver)
    : context_(std::make_unique<QObject>()), receiver_(std::move(receiver)) {}

QtWorkerMessageSink::~QtWorkerMessageSink() = default;

void QtWorkerMessageSink::Post(WorkerMessage message) {
    QMetaObject::invokeMethod(
        context_.get(), [this, message] { receiver_(message); }, Qt::QueuedConnection);
}

QtProgressSink::QtProgressSink(QvProgress& display)
    : display_(display), context_(std::make_unique<QObject>()) {}

QtProgressSink::~QtProgressSink() = default;

bool QtProgressSink::Deliver(ProgressEvent event) {
    if (!queue_.Deliver(std::move(event))) return false;
    if (!scheduled_.exchange(true)) {
        QMetaObject::invokeMethod(context_.get(), [this] { Drain(); }, Qt::QueuedConnection);
    }
    return true;
}

void QtProgressSink::Drain() {
    // Cleared before draining: an event that arrives during the drain then schedules another one
    // and is not left in the queue.
    scheduled_.store(false);
    queue_.DrainInto(display_);
}

}  // namespace qv::ui
