#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace qv {

// The request to cancel one long operation (a discovery, a configuration, a
// reboot). The thread that runs the operation binds it for the run
// (ThreadBinding); the person's Cancel sets it from another thread. A wait
// of the running thread that can last (a session's wait for its reply, a
// pause between two tries) holds a Wake while it waits, is woken when the
// request is set, and ends the operation by throwing OperationCancelled
// (ThrowIfCancelled). Once set, the request stays set.
class CancelRequest {
public:
    CancelRequest() = default;
    CancelRequest(const CancelRequest&) = delete;
    CancelRequest& operator=(const CancelRequest&) = delete;

    // Sets the request and wakes every wait that holds a Wake; any thread.
    void Set();
    bool IsSet() const;

    // The request of the operation the calling thread runs; null when none
    // is bound.
    static CancelRequest* OfThisThread();

    // Binds the request to the calling thread while it lives.
    class ThreadBinding {
    public:
        explicit ThreadBinding(CancelRequest& request);
        ~ThreadBinding();
        ThreadBinding(const ThreadBinding&) = delete;
        ThreadBinding& operator=(const ThreadBinding&) = delete;

    private:
        CancelRequest* previous_;
    };

    // While it lives, setting the calling thread's request calls wake once,
    // on the thread that sets it (wake must be short and must not wait for
    // the waiting thread). Without a request on the thread it does nothing.
    class Wake {
    public:
        explicit Wake(std::function<void()> wake);
        ~Wake();
        Wake(const Wake&) = delete;
        Wake& operator=(const Wake&) = delete;

    private:
        friend class CancelRequest;
        CancelRequest* request_;
        std::function<void()> wake_;
    };

private:
    mutable std::mutex mutex_;
    bool set_ = false;
    std::vector<Wake*> wakes_;
};

// Throws OperationCancelled when the operation the calling thread runs was
// cancelled; never while another exception unwinds the stack (a wait in a
// destructor then only ends).
void ThrowIfCancelled();

// Waits the time, or less when the operation the calling thread runs is
// cancelled: then throws OperationCancelled.
void SleepUnlessCancelled(std::chrono::milliseconds duration);

}  // namespace qv
