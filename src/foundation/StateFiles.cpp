#include "foundation/StateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "foundation/TimeStamp.h"

namespace qv {

std::filesystem::path StateDirectory() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    std::filesystem::path dir = base / "qvtessaly";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return {};
    ::chmod(dir.c_str(), 0700);
    return dir;
}

std::filesystem::path StateFilePath(const std::string& fileName) {
    const std::filesystem::path dir = StateDirectory();
    if (dir.empty()) return {};
    return dir / fileName;
}

namespace {

// Opens a file of the state folder for writing: never through a link, and
// only a regular file (a pipe is opened without waiting for a reader, then
// closed).
int OpenStateFile(const std::filesystem::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK |
                                            O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat status {};
    const int mode = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || mode < 0 ||
        ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool WriteAllBytes(int fd, const void* data, std::size_t length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AppendToStateFile(const std::string& fileName, const std::string& text) {
    const std::filesystem::path file = StateFilePath(fileName);
    if (file.empty()) return false;
    const int fd = OpenStateFile(file, O_APPEND);
    if (fd < 0) return false;
    // No flush to the disk: these files are diagnostics, and a writer (a
    // link's receive thread) must not wait for the disk.
    const bool ok = WriteAllBytes(fd, text.data(), text.size());
    ::close(fd);
    return ok;
}

bool LogDiagnostic(const std::string& line) {
    return AppendToStateFile(kLogFileName, TimeStamp().ToString() + "  " + line + "\n");
}

}  // namespace qv
