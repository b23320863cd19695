/*
 * Ends the waits of one thread from another. A thread-local pointer tells a wait which request its
 * operation runs under; the wait registers a callback there, and the first Set runs the registered
 * callbacks. One mutex guards both the flag and the list, so a wait must register its Wake before
 * it looks at the flag: a Set then either finds the callback or has left the flag to be seen.
 */
#include "foundation/CancelRequest.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <utility>

#include "foundation/OperationCancelled.h"

namespace qv {
namespace {

thread_local CancelRequest* boundRequest = nullptr;

}  // namespace

void CancelRequest::Set() {
    std::lock_guard lock(mutex_);
    if (set_) return;
    set_ = true;
    // Under the lock: a Wake that leaves waits until its call has returned.
    for (Wake* wake : wakes_) wake->wake_();
}

bool CancelRequest::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

CancelRequest* CancelRequest::OfThisThread() { return boundRequest; }

CancelRequest::ThreadBinding::ThreadBinding(CancelRequest& request)
    : previous_(std::exchange(boundRequest, &request)) {}

CancelRequest::ThreadBinding::~ThreadBinding() { boundRequest = previous_; }

CancelRequest::Wake::Wake(std::function<void()> wake)
    : request_(boundRequest), wake_(std::move(wake)) {
    if (request_ == nullptr) return;
    std::lock_guard lock(request_->mutex_);
    request_->wakes_.push_back(this);
}

CancelRequest::Wake::~Wake() {
    if (request_ == nullptr) return;
    std::lock_guard lock(request_->mutex_);
    std::erase(request_->wakes_, this);
}

void ThrowIfCancelled() {
    const CancelRequest* request = CancelRequest::OfThisThread();
    if (request != nullptr && request->IsSet() && std::uncaught_exceptions() == 0) {
        throw OperationCancelled{};
    }
}

void SleepUnlessCancelled(std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    // Declared after the variables its callback refers to, so it is unregistered before they are
    // destroyed.
    const CancelRequest::Wake wake([&] {
        {
            std::lock_guard lock(mutex);
            woken = true;
        }
        changed.notify_all();
    });
    // Catches a request set before the Wake was registered, for which no callback comes.
    ThrowIfCancelled();
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, duration, [&] { return woken; });
    }
    ThrowIfCancelled();
}

}  // namespace qv
