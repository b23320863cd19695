/*
 * Lets one thread end another's wait: an eventfd is polled beside the descriptor of interest, and
 * a signal makes it readable. The waits do not read the event, so a signal lasts until Clear, and
 * one given before the wait begins is not lost.
 */
#include "platform/WakeEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "foundation/QvSystemError.h"

namespace qv {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!fd_) throw QvSystemError("eventfd()", errno);
}

void WakeEvent::Signal() {
    const std::uint64_t one = 1;
    // A full counter already wakes every waiter, so a failed write changes nothing.
    (void)!::write(fd_.Get(), &one, sizeof one);
}

void WakeEvent::Clear() {
    std::uint64_t value = 0;
    (void)!::read(fd_.Get(), &value, sizeof value);
}

namespace {

WaitResult WaitFor(int fd, short events, const WakeEvent& wake, int timeoutMs, WaitResult ready) {
    pollfd fds[2] = {{wake.Fd(), POLLIN, 0}, {fd, events, 0}};
    // A negative timeout waits without limit and leaves this deadline unused.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            // Worked out anew after an interruption: a 500 ms wait interrupted after 200 ms goes
            // on for about 300, not another 500.
            wait = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        const int n = ::poll(fds, 2, wait);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WaitResult::Failed;
        // Looked at first, so the wake-up wins when both are ready.
        if (fds[0].revents != 0) return WaitResult::Woken;
        // Hang-ups and errors set revents too and count as ready; the caller's next read or write
        // meets them.
        if (fds[1].revents != 0) return ready;
        if (n == 0) return WaitResult::TimedOut;
    }
}

// poll takes an int of milliseconds: longer waits are cut to about 24 days.
int PollTimeout(std::chrono::milliseconds timeout) {
    // A negative timeout becomes 0, so it cannot turn into poll's endless wait.
    return static_cast<int>(std::clamp<std::int64_t>(timeout.count(), 0, INT32_MAX));
}

}  // namespace

WaitResult WaitReadable(int fd, const WakeEvent& wake) {
    return WaitFor(fd, POLLIN, wake, -1, WaitResult::Readable);
}

WaitResult WaitReadable(int fd, const WakeEvent& wake, std::chrono::milliseconds timeout) {
    return WaitFor(fd, POLLIN, wake, PollTimeout(timeout), WaitResult::Readable);
}

WaitResult WaitWritable(int fd, const WakeEvent& wake, std::chrono::milliseconds timeout) {
    return WaitFor(fd, POLLOUT, wake, PollTimeout(timeout), WaitResult::Writable);
}

bool HasInputNow(int fd) {
    pollfd one{fd, POLLIN, 0};
    for (;;) {
        // The zero timeout makes this a look, not a wait.
        const int n = ::poll(&one, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        // A failed look cannot tell the resource empty.
        return n != 0;
    }
}

}  // namespace qv
