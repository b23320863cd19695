#include "foundation/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "foundation/StateFiles.h"

namespace qv {

namespace {

constexpr std::size_t kRandomCharacters = 6;
// New names tried before giving up, as mkstemp does.
constexpr int kNameAttempts = 100;

constexpr std::string_view kNameCharacters =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Fills the last kRandomCharacters characters of the pattern.
void FillRandomCharacters(std::string& pattern) {
    std::uint8_t random[kRandomCharacters] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No random bytes yet (early boot): the clock and a counter are
        // enough, since O_EXCL refuses a name that is taken.
        static std::atomic<std::uint64_t> counter{0};
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                              (static_cast<std::uint64_t>(::getpid()) << 20) ^
                              ((counter.fetch_add(1) + 1) << 40);
        for (std::uint8_t& byte : random) {
            byte = static_cast<std::uint8_t>(mixed);
            mixed = mixed * 6364136223846793005u + 1442695040888963407u;
            mixed ^= mixed >> 29;
        }
    }
    const std::size_t start = pattern.size() - kRandomCharacters;
    for (std::size_t i = 0; i < kRandomCharacters; ++i) {
        pattern[start + i] = kNameCharacters[random[i] % kNameCharacters.size()];
    }
}

}  // namespace

int FileWriteSteps::CreateTemporary(std::string& pattern, mode_t mode) {
    if (pattern.size() < kRandomCharacters ||
        pattern.compare(pattern.size() - kRandomCharacters, kRandomCharacters,
                        std::string(kRandomCharacters, 'X')) != 0) {
        errno = EINVAL;
        return -1;
    }
    // open() leaves the umask out of the bits, so that a new file has the
    // mode the user's other programs give theirs.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        FillRandomCharacters(pattern);
        const int fd =
            ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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

const char* StepText(FileWriteStep step) {
    switch (step) {
        case FileWriteStep::Naming: return "no file name";
        case FileWriteStep::Opening: return "opening the file for writing";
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
    if (failure != nullptr) *failure = {step, text, saved};
    return text;
}

// Gives the new file the owner, group and permission bits of the file it
// replaces, as far as this user may set them; a file of secrets keeps no bit
// beyond kSecretFileMode. Answers false (errno set) when the bits cannot be
// set.
bool TakeOverAccess(int fd, const struct stat& replaced, bool secret) {
    // The owner first: a change of owner clears the set-user-ID bits.
    struct stat created {};
    if (::fstat(fd, &created) != 0) return false;
    if (created.st_uid != replaced.st_uid || created.st_gid != replaced.st_gid) {
        // Only a privileged user gives a file away; any user may pass it to
        // a group of their own. A group this user is not in stays the new
        // file's own, as the system has it.
        if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0 && errno != EPERM) {
            return false;
        }
    }
    mode_t mode = replaced.st_mode & 07777;
    if (secret) mode &= kSecretFileMode;
    return ::fchmod(fd, mode) == 0;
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
    // The rename needs only the folder's permission: the file's own is
    // asked first.
    if (const int refusal = FileWriteRefusal(target); refusal != 0) {
        errno = refusal;
        return Failure(FileWriteStep::Opening, failure);
    }
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string name(kTemporaryFilePrefix);
    name += target.filename().string();
    name += '.';
    name.append(kRandomCharacters, 'X');
    std::string temporary = (folder / name).string();
    errno = 0;
    const int fd = steps.CreateTemporary(temporary, secret ? kSecretFileMode : kPlainFileMode);
    if (fd < 0) return Failure(FileWriteStep::Creating, failure);
    // Before a byte is written: the bytes are never readable to more users
    // than the file will be.
    if (replacing && !TakeOverAccess(fd, existing, secret)) {
        const int saved = errno;
        steps.Close(fd);
        steps.Remove(temporary);
        errno = saved;
        return Failure(FileWriteStep::Creating, failure);
    }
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

std::string FileWriteFailure::Reason() const {
    return error != 0 ? std::strerror(error) : "failed";
}

int FileWriteRefusal(const std::filesystem::path& path) {
    const int saved = errno;
    int refusal = 0;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // No file to refuse: what keeps the path from being reached (no
        // such folder, a file in place of one) keeps a new file from being
        // made there too, and is said then.
        refusal = 0;
    } else if (S_ISDIR(status.st_mode)) {
        refusal = EISDIR;
    } else if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        // Marked read-only: the system would let a privileged user write it.
        refusal = EACCES;
    } else if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        // Not this user's to write, a read-only file system, an immutable
        // file.
        refusal = errno;
    }
    errno = saved;
    return refusal;
}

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
