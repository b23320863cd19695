#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

// Files' access as tests arrange and read it: the umask, a file's mode and
// owner, and a run as another user.

namespace qv::test_support {

// Sets the process's umask for the object's life.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : before_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(before_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t before_;
};

// The permission bits of the file (07777), or nothing when there is none.
inline std::optional<unsigned> FileMode(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status.st_mode & 07777u;
}

inline std::optional<struct stat> FileStatus(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// The user and group "nobody" and "nogroup" have on Debian.
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

// Whether the tests run with the privilege of ignoring files' modes (as root).
inline bool RunsPrivileged() { return ::geteuid() == 0; }

// Runs the body in a child process as the user nobody and answers its
// result (the body's answer, 0-125), or nothing when this process may not
// change its user (it is not root). The child does nothing but the body:
// no test framework call may be made in it.
inline std::optional<int> RunAsNobody(const std::function<int()>& body) {
    if (!RunsPrivileged()) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        const gid_t groups[] = {kNobodyGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kNobodyGroup) != 0 ||
            ::setuid(kNobodyUser) != 0) {
            ::_exit(126);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace qv::test_support
