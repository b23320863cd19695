#include "foundation/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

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

constexpr std::size_t kRandomCharacters = 6;

const char* StepText(FileWriteStep step) {
    switch (step) {
        case FileWriteStep::Naming: return "no file name";
        case FileWriteStep::Creating: return "creating a temporary file";
        case FileWriteStep::Writing: return "writing";
        case FileWriteStep::Flushing: return "flushing to the disk";
        case FileWriteStep::Closing: return "closing";
        case FileWriteStep::Renaming: return "renaming";
        case FileWriteStep::FlushingFolder: return "flushing the folder";
        case FileWriteStep::None: break;
    }
    return "";
}

// The step and the system's text for errno.
std::string Failure(FileWriteStep step, FileWriteFailure* failure) {
    const int saved = errno;
    std::string text = std::string(StepText(step)) + ": " + (saved != 0 ? std::strerror(saved) : "failed");
    if (failure != nullptr) *failure = {step, text};
    return text;
}

bool IsRandomCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Writes the bytes in place of the file at the path (see WriteFileAtomically).
// With fd given, the new file stays open and *fd is its descriptor.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view bytes, bool secret,
                        FileWriteSteps& steps, FileWriteFailure* failure, int* keptOpen) {
    if (failure != nullptr) *failure = {};
    const std::filesystem::path target = path.empty() ? path : std::filesystem::absolute(path);
    if (target.empty() || !target.has_filename()) {
        errno = EINVAL;
        return Failure(FileWriteStep::Naming, failure);
    }
    const std::filesystem::path folder = target.parent_path();
    // What earlier writes into this folder left when they were cut short.
    RemoveStaleTemporaryFiles(folder);
    mode_t mode = secret ? kSecretFileMode : kPlainFileMode;
    struct stat existing {};
    if (!secret && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    }
    std::string name(kTemporaryFilePrefix);
    name += target.filename().string();
    name += '.';
    name.append(kRandomCharacters, 'X');
    std::string temporary = (folder / name).string();
    errno = 0;
    const int fd = steps.CreateTemporary(temporary, mode);
    if (fd < 0) return Failure(FileWriteStep::Creating, failure);
    FileWriteStep failed = FileWriteStep::None;
    if (!steps.Write(fd, bytes.data(), bytes.size())) {
        failed = FileWriteStep::Writing;
    } else if (!steps.Sync(fd)) {
        failed = FileWriteStep::Flushing;
    }
    const int writeErrno = errno;
    if (keptOpen == nullptr || failed != FileWriteStep::None) {
        const bool closed = steps.Close(fd);
        if (failed == FileWriteStep::None && !closed) failed = FileWriteStep::Closing;
    }
    if (failed == FileWriteStep::None && !steps.Rename(temporary, target.string())) {
        failed = FileWriteStep::Renaming;
    }
    if (failed != FileWriteStep::None) {
        const int saved = failed == FileWriteStep::Writing || failed == FileWriteStep::Flushing
                              ? writeErrno
                              : errno;
        if (keptOpen != nullptr && failed == FileWriteStep::Renaming) steps.Close(fd);
        steps.Remove(temporary);
        errno = saved;
        return Failure(failed, failure);
    }
    if (keptOpen != nullptr) *keptOpen = fd;
    // The new file is in place; a folder that cannot be flushed is reported
    // all the same, since the rename may not survive a power cut.
    if (!steps.SyncFolder(folder.string())) return Failure(FileWriteStep::FlushingFolder, failure);
    return {};
}

}  // namespace

bool IsTemporaryFileName(std::string_view name) {
    // The prefix, at least one character of the file's name, "." and the
    // random characters.
    if (name.size() < kTemporaryFilePrefix.size() + 2 + kRandomCharacters) return false;
    if (name.substr(0, kTemporaryFilePrefix.size()) != kTemporaryFilePrefix) return false;
    const std::string_view random = name.substr(name.size() - kRandomCharacters);
    if (name[name.size() - kRandomCharacters - 1] != '.') return false;
    for (const char c : random) {
        if (!IsRandomCharacter(c)) return false;
    }
    return true;
}

std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                                      std::chrono::seconds age) {
    const int saved = errno;
    DIR* const listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        errno = saved;
        return 0;
    }
    const int folderFd = ::dirfd(listing);
    const std::time_t now = std::time(nullptr);
    const uid_t user = ::geteuid();
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryFileName(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != user) continue;
        // A file changed in the future (a clock set back) is not stale.
        if (status.st_mtime > now || now - status.st_mtime <= age.count()) continue;
        if (::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing);
    errno = saved;
    return removed;
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                bool secret, FileWriteSteps& steps, FileWriteFailure* failure) {
    return ReplaceFile(path, bytes, secret, steps, failure, nullptr);
}

int CreateFileStartingWith(const std::filesystem::path& path, std::string_view bytes,
                           bool secret, std::string* failure, FileWriteSteps& steps) {
    int fd = -1;
    std::string reason = ReplaceFile(path, bytes, secret, steps, nullptr, &fd);
    if (!reason.empty() && fd < 0) {
        if (failure != nullptr) *failure = std::move(reason);
        return -1;
    }
    // A folder that could not be flushed still holds the file: it is used.
    if (failure != nullptr) failure->clear();
    return fd;
}

}  // namespace qv
