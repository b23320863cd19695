#include "foundation/QvSemaphore.h"

#include <algorithm>
#include <system_error>
#include <thread>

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
    signalled_cv_.wait(lock, [this] { return signalled_.load(); });
    signalled_ = false;
}

bool QvSemaphore::TakeLocked() {
    if (!signalled_.load(std::memory_order_relaxed)) return false;
    signalled_.store(false, std::memory_order_relaxed);
    return true;
}

bool QvSemaphore::timedwait(std::chrono::milliseconds timeout) {
    timeout = std::clamp(timeout, std::chrono::milliseconds::zero(), kLongestTimedWait);
    if (timeout > std::chrono::milliseconds::zero()) {
        const auto spinEnd = std::chrono::steady_clock::now() + kSpin;
        do {
            if (signalled_.load(std::memory_order_acquire)) {
                auto lock = LockOrThrow(mutex_, "QvSemaphore::timedwait()");
                if (TakeLocked()) return false;
            }
            // Gives way to whatever else would run here (the thread that
            // signals, on a busy machine).
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < spinEnd);
    }
    auto lock = LockOrThrow(mutex_, "QvSemaphore::timedwait()");
    // A wait of no time only looks: it never enters the kernel.
    if (timeout == std::chrono::milliseconds::zero()) return !TakeLocked();
    if (!signalled_cv_.wait_for(lock, timeout, [this] { return signalled_.load(); })) {
        return true;
    }
    signalled_ = false;
    return false;
}

}  // namespace qv
