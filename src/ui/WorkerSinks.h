#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "app/ProgressProxy.h"
#include "app/WorkerMessages.h"

namespace qv::ui {

// A worker's messages, delivered on the UI thread in the order posted. Post
// never waits. Made on the UI thread; messages still on their way when the
// sink goes are dropped.
class QtWorkerMessageSink : public IWorkerMessageSink {
public:
    using Receiver = std::function<void(WorkerMessage)>;
    explicit QtWorkerMessageSink(Receiver receiver);
    ~QtWorkerMessageSink() override;

    void Post(WorkerMessage message) override;

private:
    std::unique_ptr<QObject> context_;
    Receiver receiver_;
};

// A worker's progress: queued without waiting (a full queue drops the step)
// and applied to the display on the UI thread in order. Calls queued before
// a worker message are applied before that message arrives.
class QtProgressSink : public IProgressSink {
public:
    explicit QtProgressSink(QvProgress& display);
    ~QtProgressSink() override;

    bool Deliver(ProgressEvent event) override;

private:
    void Drain();

    QvProgress& display_;
    ProgressEventQueue queue_;
    std::atomic<bool> scheduled_{false};
    std::unique_ptr<QObject> context_;
};

}  // namespace qv::ui
