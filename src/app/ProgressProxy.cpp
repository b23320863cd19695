/*
 * Carries a worker's progress calls to a display that another thread owns. The proxy turns each
 * call into an event and hands it to Forward, which delivers it to the sink and then lets the
 * worker pause or stop. On the other side DrainInto empties the queue and replays the events
 * through ApplyProgressEvent in the order they came.
 */
#include "app/ProgressProxy.h"

#include <utility>

#include "app/WorkerThread.h"
#include "foundation/CancelRequest.h"
#include "foundation/OperationCancelled.h"

namespace qv {

void ApplyProgressEvent(const ProgressEvent& event, QvProgress& display) {
    switch (event.kind) {
        case ProgressEvent::Kind::SendTick: display.SendTick(); break;
        case ProgressEvent::Kind::SetRange: display.SetRange(event.value); break;
        case ProgressEvent::Kind::ClearProgress: display.ClearProgress(); break;
        case ProgressEvent::Kind::SetTickValue: display.SetTickValue(event.value); break;
        case ProgressEvent::Kind::UpdatePercent: display.UpdatePercent(event.value); break;
        case ProgressEvent::Kind::SetTitle: display.SetTitle(event.text); break;
    }
}

bool ProgressEventQueue::Deliver(ProgressEvent event) {
    std::lock_guard lock(mutex_);
    // Check and push share one lock, so workers delivering together cannot exceed the capacity.
    // With the default 1024, the 1025th undrained event is refused and the older ones stay.
    if (events_.size() >= capacity_) return false;
    events_.push_back(std::move(event));
    return true;
}

std::size_t ProgressEventQueue::DrainInto(QvProgress& display) {
    std::deque<ProgressEvent> taken;
    {
        // Only the swap is locked: the display may draw slowly without holding up Deliver. Events
        // that arrive meanwhile wait for the next drain.
        std::lock_guard lock(mutex_);
        taken.swap(events_);
    }
    // Ends the batch in the destructor, so a display call that throws does not leave it open. For
    // a display without batches the cast gives null and both ends do nothing.
    struct Batch {
        IProgressBatch* display;
        explicit Batch(IProgressBatch* d) : display(d) {
            if (display != nullptr) display->BeginBatch();
        }
        ~Batch() {
            if (display != nullptr) display->EndBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    } batch(dynamic_cast<IProgressBatch*>(&display));
    for (const ProgressEvent& event : taken) ApplyProgressEvent(event, display);
    return taken.size();
}

std::size_t ProgressEventQueue::Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

void ProgressProxy::Forward(ProgressEvent event) {
    // A step taken after the Cancel is not shown: the display has stopped.
    const CancelRequest* request = CancelRequest::OfThisThread();
    if (cancelled_ || (worker_ != nullptr && request != nullptr && request->IsSet())) {
        cancelled_ = true;
        throw OperationCancelled{};
    }
    (void)target_.Deliver(std::move(event));  // a dropped step is only a lost tick
    // Without a worker there is nothing to pause or cancel, so delivery is all that happens.
    if (worker_ == nullptr) return;
    bool cancelled = false;
    // The event is already delivered here, so the display can show the step at which a paused
    // worker waits.
    if (!worker_->Checkpoint(cancelled)) {
        cancelled_ = true;
        throw OperationCancelled{};
    }
}

void ProgressProxy::SetTitle(const std::string& title) {
    Forward({ProgressEvent::Kind::SetTitle, 0, title});
}
void ProgressProxy::ClearProgress() { Forward({ProgressEvent::Kind::ClearProgress, 0, {}}); }
void ProgressProxy::SetRange(std::int32_t units) {
    Forward({ProgressEvent::Kind::SetRange, units, {}});
}
void ProgressProxy::SetTickValue(std::int32_t units) {
    Forward({ProgressEvent::Kind::SetTickValue, units, {}});
}
void ProgressProxy::SendTick() { Forward({ProgressEvent::Kind::SendTick, 0, {}}); }
void ProgressProxy::UpdatePercent(std::int32_t value) {
    Forward({ProgressEvent::Kind::UpdatePercent, value, {}});
}

}  // namespace qv
