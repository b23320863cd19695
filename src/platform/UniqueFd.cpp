/*
 * Closes the old descriptor before taking another; negative values count as empty.
 */
#include "platform/UniqueFd.h"

#include <unistd.h>

namespace qv {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

}  // namespace qv
