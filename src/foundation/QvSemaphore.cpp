#include "foundation/QvSemaphore.h"

#include <algorithm>
#include <system_error>

#include "foundation/QvSystemError.h"

namespace qv {

namespace {

// Locks the mutex; a refused lock becomes QvSystemError with the operation's text.
std::unique_lock<std::mutex> LockOrThrow(std::mutex& mutex, const char* operation) {
    try {
        return std::unique_lock<std::mutex>(mutex);
    } catch (const std::system_error&) {
        throw QvSystemError(operation);
    }
}

// Longest single wait; longer time-outs are cut to it (a deadline beyond the
// clock's range would overflow).
constexpr std::chrono::milliseconds kLongestTimedWait = std::chrono::hours(24 * 366);

}  // namespace

void QvSemaphore::signal() {
    {
        auto lock = LockOrThrow(mutex_, "QvSemaphore::signal()");
        signalled_ = true;
    }
    signalled_cv_.notify_one();
}

void QvSemaphore::wait() {
    auto lock = LockOrThrow(mutex_, "QvSemaphore::wait()");
    signalled_cv_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
}

bool QvSemaphore::timedwait(std::chrono::milliseconds timeout) {
    timeout = std::clamp(timeout, std::chrono::milliseconds::zero(), kLongestTimedWait);
    auto lock = LockOrThrow(mutex_, "QvSemaphore::timedwait()");
    // A wait of no time only looks: it never enters the kernel.
    if (timeout == std::chrono::milliseconds::zero() && !signalled_) return true;
    if (!signalled_cv_.wait_for(lock, timeout, [this] { return signalled_; })) {
        return true;
    }
    signalled_ = false;
    return false;
}

}  // namespace qv
