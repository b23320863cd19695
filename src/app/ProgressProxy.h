#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "foundation/QvProgress.h"

namespace qv {

class ZoThread;

// One progress call as it travels from a worker to the progress display.
struct ProgressEvent {
    enum class Kind { SendTick, SetRange, ClearProgress, SetTickValue, UpdatePercent, SetTitle };
    Kind kind = Kind::SendTick;
    std::int32_t value = 0;
    std::string text;  // SetTitle only

    bool operator==(const ProgressEvent&) const = default;
};

// Calls the matching operation of the display.
void ApplyProgressEvent(const ProgressEvent& event, QvProgress& display);

// A display that can take several calls in a row and draw once after them.
class IProgressBatch {
public:
    virtual ~IProgressBatch() = default;
    // Nested: the display draws at the end of the outermost batch, once,
    // when a call of the batch changed it.
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
};

// Where a worker's progress goes: safe to call from any thread, and never
// waits long for the display's thread. False when the event was dropped
// (the display is busy or gone): the worker goes on, that step is lost.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual bool Deliver(ProgressEvent event) = 0;
};

// A bounded queue between a worker and the display: the worker delivers, the
// display's thread drains. Never blocks the worker; when full, new events
// are dropped.
class ProgressEventQueue : public IProgressSink {
public:
    static constexpr std::size_t kDefaultCapacity = 1024;

    explicit ProgressEventQueue(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    bool Deliver(ProgressEvent event) override;
    // Applies the queued events to the display in order, as one batch when
    // the display takes batches (it draws once, not once per event);
    // answers how many.
    std::size_t DrainInto(QvProgress& display);
    std::size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::deque<ProgressEvent> events_;
    std::size_t capacity_;
};

// The progress object a worker hands to its operation. Each call goes to the
// sink (Enable and Show stay with the display's owner), then, with a worker,
// passes the worker's checkpoint: a pause waits there, and a cancel throws
// OperationCancelled, as does every later call.
class ProgressProxy : public QvProgress {
public:
    ProgressProxy(IProgressSink& target, ZoThread* worker) : target_(target), worker_(worker) {}

    void SetTitle(const std::string& title) override;
    void ClearProgress() override;
    void SetRange(std::int32_t units) override;
    void SetTickValue(std::int32_t units) override;
    void SendTick() override;
    void UpdatePercent(std::int32_t value) override;

    bool IsCancelled() const { return cancelled_; }

private:
    void Forward(ProgressEvent event);

    IProgressSink& target_;
    ZoThread* worker_;
    bool cancelled_ = false;
};

}  // namespace qv
