#include "platform/WakeEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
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

WaitResult WaitReadable(int fd, const WakeEvent& wake) {
    pollfd fds[2] = {{wake.Fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WaitResult::Failed;
        if (fds[0].revents != 0) return WaitResult::Woken;
        if (fds[1].revents != 0) return WaitResult::Readable;
    }
}

}  // namespace qv
