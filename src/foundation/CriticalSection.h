#pragma once
#include <mutex>

namespace qv {

// A lock that the owning thread may enter again without blocking; it is free
// again after as many Leave calls as Enter calls. Also usable with
// std::lock_guard and std::unique_lock.
class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    // Leaves one level of the calling thread's ownership; answers 0.
    int Leave() {
        mutex_.unlock();
        return 0;
    }
    // Enters when the lock is free or already owned by the calling thread.
    bool TryEnter() { return mutex_.try_lock(); }

    // The standard lockable operations.
    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace qv
