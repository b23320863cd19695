#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qv {

// A binary semaphore with the behaviour of an auto-reset event: `signal`
// releases exactly one waiter; a signal while nobody waits stays pending until
// the next wait, and several signals before one wait count once. A failing
// lock raises QvSystemError naming the operation. The destructor never throws.
class QvSemaphore {
public:
    QvSemaphore() = default;
    ~QvSemaphore() = default;
    QvSemaphore(const QvSemaphore&) = delete;
    QvSemaphore& operator=(const QvSemaphore&) = delete;

    // Sets the event: wakes one waiter, or stays pending for the next one.
    void signal();
    // Waits without time-out until the event is set, and clears it.
    void wait();
    // Waits up to the time-out. Answers true when the time ran out before a
    // signal came, false when a signal came (the signal is consumed). A negative
    // time-out counts as 0; one beyond a year is cut to a year. A signal that
    // comes within the first few microseconds is taken without sleeping (a
    // reply from a fast peer then costs no wake-up of this thread).
    bool timedwait(std::chrono::milliseconds timeout);

    // How long a timed wait looks for the signal (giving way to other
    // threads between looks) before it sleeps.
    static constexpr std::chrono::microseconds kSpin{40};

private:
    // Takes a pending signal; the caller holds the lock.
    bool TakeLocked();

    std::mutex mutex_;
    std::condition_variable signalled_cv_;
    // Written under the mutex; read without it only by the spin.
    std::atomic<bool> signalled_{false};
};

}  // namespace qv
