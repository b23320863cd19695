#pragma once
// A wake-up that a blocking read can wait on together with its descriptor, so
// that a thread blocked in a read is made to look at its stop flag instead of
// being killed. Once signalled it stays signalled until cleared.

#include <chrono>

#include "platform/UniqueFd.h"

namespace qv {

class WakeEvent {
public:
    // Throws QvSystemError when the event cannot be created.
    WakeEvent();

    void Signal();
    void Clear();
    int Fd() const { return fd_.Get(); }

private:
    UniqueFd fd_;
};

enum class WaitResult {
    Readable,  // the descriptor has data (or an error or end of stream to read)
    Woken,     // the wake event was signalled
    Failed,    // the wait itself failed
    TimedOut,  // the time-out ran out first
    Writable,  // the descriptor takes more bytes
};

// Blocks until fd is readable or the wake event is signalled; a signalled
// wake event wins.
WaitResult WaitReadable(int fd, const WakeEvent& wake);
// The same, for at most the time-out.
WaitResult WaitReadable(int fd, const WakeEvent& wake, std::chrono::milliseconds timeout);
// Blocks until fd takes more bytes (or has an error to report), the wake event
// is signalled or the time-out runs out; a signalled wake event wins.
WaitResult WaitWritable(int fd, const WakeEvent& wake, std::chrono::milliseconds timeout);
// Whether fd has something to read now (data, an end of stream or an error),
// without waiting: what a driver's resource holds that its reader has not
// taken yet.
bool HasInputNow(int fd);

}  // namespace qv
