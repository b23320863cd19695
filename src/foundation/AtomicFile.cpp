#include "foundation/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/StateFiles.h"

namespace qv {

int FileWriteSteps::CreateTemporary(std::string& pattern, mode_t mode) {
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fchmod(fd, mode) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        errno = saved;
        return -1;
    }
    return fd;
}

bool FileWriteSteps::Write(int fd, const char* data, std::size_t length) {
    return WriteAllBytes(fd, data, length);
}

bool FileWriteSteps::Sync(int fd) { return ::fsync(fd) == 0; }

bool FileWriteSteps::Close(int fd) { return ::close(fd) == 0; }

bool FileWriteSteps::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileWriteSteps::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

void FileWriteSteps::Remove(const std::string& path) { ::unlink(path.c_str()); }

FileWriteSteps& SystemFileWriteSteps() {
    static FileWriteSteps steps;
    return steps;
}

namespace {

std::string Failure(const char* step) {
    const int saved = errno;
    return std::string(step) + ": " + (saved != 0 ? std::strerror(saved) : "failed");
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                bool secret, FileWriteSteps& steps) {
    const std::filesystem::path target = path.empty() ? path : std::filesystem::absolute(path);
    if (target.empty() || !target.has_filename()) {
        errno = EINVAL;
        return Failure("no file name");
    }
    const std::filesystem::path folder = target.parent_path();
    mode_t mode = secret ? kSecretFileMode : kPlainFileMode;
    struct stat existing {};
    if (!secret && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    }
    std::string name(".");
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temporary = (folder / name).string();
    errno = 0;
    const int fd = steps.CreateTemporary(temporary, mode);
    if (fd < 0) return Failure("creating a temporary file");
    const char* failed = nullptr;
    if (!steps.Write(fd, bytes.data(), bytes.size())) {
        failed = "writing";
    } else if (!steps.Sync(fd)) {
        failed = "flushing to the disk";
    }
    const int writeErrno = errno;
    const bool closed = steps.Close(fd);
    if (failed == nullptr && !closed) failed = "closing";
    if (failed == nullptr && !steps.Rename(temporary, target.string())) failed = "renaming";
    if (failed != nullptr) {
        const int saved = failed == std::string_view("writing") ||
                                  failed == std::string_view("flushing to the disk")
                              ? writeErrno
                              : errno;
        steps.Remove(temporary);
        errno = saved;
        return Failure(failed);
    }
    // The new file is in place; a folder that cannot be flushed is reported
    // all the same, since the rename may not survive a power cut.
    if (!steps.SyncFolder(folder.string())) return Failure("flushing the folder");
    return {};
}

}  // namespace qv
