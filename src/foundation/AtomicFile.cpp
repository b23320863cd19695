#include "foundation/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <vector>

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

namespace fs = std::filesystem;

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

// The step and the reason: `reason` when given, else the system's text for
// errno.
std::string Failure(FileWriteStep step, FileWriteFailure* failure, std::string reason = {}) {
    const int saved = errno;
    const std::string shown =
        !reason.empty() ? reason : (saved != 0 ? std::strerror(saved) : std::string("failed"));
    std::string text = std::string(StepText(step)) + ": " + shown;
    if (failure != nullptr) *failure = {step, text, saved, std::move(reason)};
    return text;
}

std::string Refuse(FileWriteStep step, int error, std::string reason, FileWriteFailure* failure) {
    errno = error;
    return Failure(step, failure, std::move(reason));
}

// Closes a descriptor keeping errno.
void CloseQuietly(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// --- What the path names --------------------------------------------------------------------

// How the file the path names is written.
enum class Way {
    Create,   // no file there: a new one, through a temporary file
    Replace,  // a regular file, through a temporary file renamed over it
    InPlace,  // a regular file, emptied and written anew
    AsItIs,   // a FIFO or a character device: written, never replaced
};

struct Destination {
    // The file written: the path with the links of its last names followed.
    fs::path file;
    // What is opened to write in place: the file, or the path itself where
    // the system's own resolution must be used (a device, /dev/stdout's
    // links of the process).
    fs::path opened;
    bool throughLink = false;
    bool exists = false;
    // Whether `opened` may be a link that the open follows.
    bool followOpen = false;
    struct stat status {};
};

std::string ErrnoText(int error) { return std::strerror(error); }

// Whether the system would follow this link, owned as `link` says, in
// `folder`: in a shared folder (sticky and writable by all) only a link of
// this user or of the folder's owner is followed, so that nobody is led by
// another user's link into writing a file of their own.
bool MayFollowLink(const fs::path& folder, const struct stat& link) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return true;
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

std::optional<fs::path> ReadLink(const fs::path& link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return fs::path(target);
        }
        target.resize(target.size() * 2);
    }
}

bool RefuseForeignLink(const fs::path& link, FileWriteFailure* failure) {
    Refuse(FileWriteStep::Opening, EACCES,
           link.string() + " is another user's link in a shared folder, which is not followed",
           failure);
    return false;
}

// Why the system takes no file of that name: the name, or the whole path,
// is longer than it takes. `link`: the link whose target led to the name
// (empty for none).
std::string NameTooLongReason(const fs::path& name, const fs::path& link) {
    std::string reason = ErrnoText(ENAMETOOLONG);
    const std::size_t bytes = name.filename().string().size();
    const std::size_t limit = FolderNameLimit(name.parent_path());
    const std::string pathLimit =
        " bytes, the system takes at most " + std::to_string(PATH_MAX - 1) + ")";
    if (bytes > limit) {
        reason += " (the name has " + std::to_string(bytes) + " bytes, the folder takes at most " +
                  std::to_string(limit) + ")";
    } else if (name.string().size() >= PATH_MAX) {
        // The link's target joined to its folder: the path itself is too
        // long to be shown.
        if (!link.empty()) {
            return reason + " (the link " + link.string() + " leads to a path of " +
                   std::to_string(name.string().size()) + pathLimit;
        }
        reason += " (the path has " + std::to_string(name.string().size()) + pathLimit;
    }
    if (!link.empty()) reason += " (the link leads to " + name.string() + ")";
    return reason;
}

// Refuses a write whose way cannot be checked at `at` (a name the system
// answered `error` for); `link`: the link whose target led there.
bool RefuseUncheckedStep(const fs::path& at, const fs::path& link, int error,
                         FileWriteFailure* failure) {
    std::string reason;
    if (error == ENAMETOOLONG) {
        reason = NameTooLongReason(at, link);
    } else if (!link.empty()) {
        reason = ErrnoText(error) + " (the link " + link.string() + " leads to " + at.string() + ")";
    } else {
        reason = ErrnoText(error) + " (" + at.string() + ")";
    }
    Refuse(FileWriteStep::Opening, error, std::move(reason), failure);
    return false;
}

// Whether a name that lstat could not look at leaves the rest to the open:
// nothing is there, so the open follows nothing and says why it fails.
bool NothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

// Checks every link on the way to the folder (an absolute path) that the
// system would follow: false with *failure set at another user's link, in a
// shared folder, to a folder (MayFollowLink), and at a step that cannot be
// checked (a path longer than the system takes, too many links, a folder
// that cannot be searched), since the system may go on where the check
// cannot. The way is gone as the system goes (".." after a link leads out
// of where the link led); where nothing is there, the open says why.
bool CheckWayTo(const fs::path& folder, FileWriteFailure* failure) {
    std::vector<fs::path> rest(folder.begin(), folder.end());
    std::reverse(rest.begin(), rest.end());
    fs::path reached = "/";
    fs::path lastLink;
    int hops = 0;
    while (!rest.empty()) {
        const fs::path name = std::move(rest.back());
        rest.pop_back();
        if (name.empty() || name == "/" || name == ".") continue;
        if (name == "..") {
            reached = reached.parent_path();
            continue;
        }
        const fs::path next = reached / name;
        struct stat own {};
        if (::lstat(next.c_str(), &own) != 0) {
            if (NothingThere(errno)) return true;
            return RefuseUncheckedStep(next, lastLink, errno, failure);
        }
        if (!S_ISLNK(own.st_mode)) {
            reached = next;
            continue;
        }
        if (!MayFollowLink(reached, own)) return RefuseForeignLink(next, failure);
        if (++hops > kMaxFollowedLinks) {
            Refuse(FileWriteStep::Opening, ELOOP, {}, failure);
            return false;
        }
        const std::optional<fs::path> target = ReadLink(next);
        if (!target) return RefuseUncheckedStep(next, lastLink, errno, failure);
        lastLink = next;
        if (target->is_absolute()) reached = "/";
        for (auto it = std::make_reverse_iterator(target->end());
             it != std::make_reverse_iterator(target->begin()); ++it) {
            rest.push_back(*it);
        }
    }
    return true;
}

// Finds the file the path names (see WriteFileAtomically); false with
// *failure set when the path leads nowhere a file may be written. Every
// link on the way is checked, whatever it leads to.
bool FindDestination(const fs::path& path, Destination& d, FileWriteFailure* failure) {
    struct stat followed {};
    const bool reached = ::stat(path.c_str(), &followed) == 0;
    d.file = path;
    d.opened = path;
    fs::path current = path;
    // The link whose target is `current` (empty before the first).
    fs::path link;
    for (int hops = 0;; ++hops) {
        // The folders on the way, as the links of the last name lead.
        if (!CheckWayTo(current.parent_path(), failure)) return false;
        struct stat own {};
        if (::lstat(current.c_str(), &own) != 0) {
            const int error = errno;
            // Reached by the system alone (a link of its own, whose target
            // names nothing): written in place.
            if (reached && error == ENOENT) break;
            // A name that cannot be looked at is never left to the system
            // to follow.
            if (!NothingThere(error)) return RefuseUncheckedStep(current, link, error, failure);
            // Nothing there: a new file (what keeps one from being made
            // there is said when it is made).
            d.file = d.opened = current;
            return true;
        }
        if (!S_ISLNK(own.st_mode)) {
            if (reached && (own.st_dev != followed.st_dev || own.st_ino != followed.st_ino)) break;
            d.file = d.opened = current;
            d.exists = true;
            d.status = own;
            return true;
        }
        if (hops == kMaxFollowedLinks) {
            Refuse(FileWriteStep::Opening, ELOOP, {}, failure);
            return false;
        }
        const fs::path folder = current.parent_path();
        if (!MayFollowLink(folder, own)) return RefuseForeignLink(current, failure);
        const std::optional<fs::path> target = ReadLink(current);
        if (!target) return RefuseUncheckedStep(current, link, errno, failure);
        // Relative to the link's folder, through the folder's own links as
        // the system goes: "a/.." is left for it to resolve.
        link = current;
        current = target->is_absolute() ? *target : folder / *target;
        d.throughLink = true;
    }
    // A link of the system's own (/proc/self/fd/1 and the like): the name it
    // shows is no name of the file. Written through the path as it stands.
    d.file = d.opened = path;
    d.exists = true;
    d.followOpen = true;
    d.status = followed;
    return true;
}

bool InGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether a new file of this user can have the owner and group of the file.
bool MayGiveOwnerAndGroup(const struct stat& file) {
    const uid_t user = ::geteuid();
    return user == 0 || (file.st_uid == user && InGroup(file.st_gid));
}

// Whether the folder takes a new file of this user.
int FolderRefusal(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

bool IsRefusedEntry(int error) { return error == EACCES || error == EPERM || error == EROFS; }

fs::path FolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Why no file can be made at the destination: the folder, when it refuses a
// new entry or the temporary file's name; the name a link led to, when it
// did.
std::string CreationReason(const Destination& d, int error) {
    if (IsRefusedEntry(error)) {
        return "the folder " + FolderOf(d.file).string() + " takes no new file: " + ErrnoText(error);
    }
    if (error == ENAMETOOLONG) {
        return "the folder " + FolderOf(d.file).string() +
               " takes no name as long as the temporary file's: " + ErrnoText(error);
    }
    if (d.throughLink) return ErrnoText(error) + " (the link leads to " + d.file.string() + ")";
    return {};
}

// Chooses how the destination is written, or refuses it (false, *failure set).
bool ChooseWay(const Destination& d, Way& way, FileWriteFailure* failure) {
    if (!d.exists) {
        way = Way::Create;
        return true;
    }
    const mode_t kind = d.status.st_mode & S_IFMT;
    if (kind == S_IFSOCK) {
        Refuse(FileWriteStep::Opening, ENXIO, "it is a socket, not a file", failure);
        return false;
    }
    if (kind == S_IFBLK) {
        Refuse(FileWriteStep::Opening, ENOTSUP,
               "it is a block device (a disk), which is never written as a file", failure);
        return false;
    }
    if (kind != S_IFREG && kind != S_IFIFO && kind != S_IFCHR && kind != S_IFDIR) {
        Refuse(FileWriteStep::Opening, ENOTSUP, "it is not a file", failure);
        return false;
    }
    if (const int refusal = FileWriteRefusal(d.opened); refusal != 0) {
        Refuse(FileWriteStep::Opening, refusal, {}, failure);
        return false;
    }
    if (kind != S_IFREG) {
        way = Way::AsItIs;
    } else if (!d.followOpen && MayGiveOwnerAndGroup(d.status) &&
               FolderRefusal(FolderOf(d.file)) == 0) {
        way = Way::Replace;
    } else {
        way = Way::InPlace;
    }
    return true;
}

// --- Access of a replaced file --------------------------------------------------------------

constexpr const char* kAccessListName = "system.posix_acl_access";

// The names of the file's extended attributes.
std::vector<std::string> AttributeNames(const fs::path& file) {
    std::vector<std::string> names;
    std::string list;
    for (;;) {
        const ssize_t size = ::llistxattr(file.c_str(), nullptr, 0);
        if (size <= 0) return names;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::llistxattr(file.c_str(), list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return names;
    }
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        const std::size_t stop = end == std::string::npos ? list.size() : end;
        if (stop > start) names.emplace_back(list, start, stop - start);
        start = stop + 1;
    }
    return names;
}

std::optional<std::string> AttributeValue(const fs::path& file, const std::string& name) {
    std::string value;
    for (;;) {
        const ssize_t size = ::lgetxattr(file.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::lgetxattr(file.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

// Gives the new file the extended attributes of the file it replaces, each
// as far as this user may set it. Answers false when the access control
// list could not be given, or one the new file took from its folder's
// default could not be taken away: the new file's access would differ.
bool TakeOverAttributes(int fd, const fs::path& replaced) {
    bool hasAccessList = false;
    for (const std::string& name : AttributeNames(replaced)) {
        const bool accessList = name == kAccessListName;
        hasAccessList = hasAccessList || accessList;
        const std::optional<std::string> value = AttributeValue(replaced, name);
        const bool set = value && ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) == 0;
        if (accessList && !set) return false;
    }
    if (!hasAccessList && ::fremovexattr(fd, kAccessListName) != 0 && errno != ENODATA &&
        errno != ENOTSUP) {
        return false;
    }
    return true;
}

enum class Takeover { Done, NotKept, Failed };

// Gives the new file the owner, group, extended attributes and permission
// bits of the file it replaces; a file of secrets keeps no bit beyond
// kSecretFileMode. NotKept when the new file could not have them all (the
// file is then written in place), Failed (errno set) when the bits cannot be
// set.
Takeover TakeOverAccess(int fd, const fs::path& replacedName, const struct stat& replaced,
                        bool secret) {
    // The owner first: a change of owner clears the set-user-ID bits.
    struct stat created {};
    if (::fstat(fd, &created) != 0) return Takeover::Failed;
    if ((created.st_uid != replaced.st_uid || created.st_gid != replaced.st_gid) &&
        ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        return errno == EPERM ? Takeover::NotKept : Takeover::Failed;
    }
    if (!TakeOverAttributes(fd, replacedName)) return Takeover::NotKept;
    // Last: the bits set the access control list's mask, so a file of
    // secrets narrows its named entries too.
    mode_t mode = replaced.st_mode & 07777;
    if (secret) mode &= kSecretFileMode;
    return ::fchmod(fd, mode) == 0 ? Takeover::Done : Takeover::Failed;
}

// --- The ways of writing --------------------------------------------------------------------

struct Request {
    std::string_view bytes;
    bool secret = false;
    FileWriteSteps& steps;
    FileWriteFailure* failure = nullptr;
    int* keptOpen = nullptr;
};

// Writes the bytes through the descriptor opened on the destination, and
// closes it unless the caller keeps it.
std::string WriteOpened(int fd, const Request& r, bool sync) {
    FileWriteStep failed = FileWriteStep::None;
    if (!r.steps.Write(fd, r.bytes.data(), r.bytes.size())) {
        failed = FileWriteStep::Writing;
    } else if (sync && !r.steps.Sync(fd)) {
        failed = FileWriteStep::Flushing;
    }
    const int writeErrno = errno;
    if (r.keptOpen == nullptr || failed != FileWriteStep::None) {
        const bool closed = r.steps.Close(fd);
        if (failed == FileWriteStep::None && !closed) return Failure(FileWriteStep::Closing, r.failure);
    }
    if (failed != FileWriteStep::None) {
        errno = writeErrno;
        return Failure(failed, r.failure);
    }
    if (r.keptOpen != nullptr) *r.keptOpen = fd;
    return {};
}

// Holds SIGPIPE off this thread while a pipe is written: a reader that goes
// away makes the write fail with EPIPE instead of ending the program. A
// signal the write raised is taken before the mask is put back.
class PipeSignalHold {
public:
    PipeSignalHold() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        held_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &before_) == 0;
        pendingBefore_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHold() {
        if (!held_) return;
        const int saved = errno;
        if (!pendingBefore_) {
            const timespec none{};
            while (::sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = saved;
    }
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;

private:
    sigset_t pipe_{};
    sigset_t before_{};
    bool held_ = false;
    bool pendingBefore_ = false;
};

// What a file of passwords tells when it would be readable by others.
std::string ReadableByOthers(const std::string& why) {
    return "the passwords would be readable by others, and this user may not narrow the file's "
           "access to its owner (" + why + ")";
}

// Why passwords may not go into the FIFO or device: another user's, or open
// to more than its owner (its access is left as it stands); empty when they
// may.
std::string SecretExposure(const struct stat& status) {
    const std::string what = S_ISFIFO(status.st_mode) ? "FIFO" : "device";
    if (status.st_uid != ::geteuid()) return "the " + what + " is another user's";
    if ((status.st_mode & 07777 & ~kSecretFileMode) != 0) {
        return "a " + what + " keeps its access, which is wider than its owner's";
    }
    return {};
}

// A FIFO or a character device, as it stands. A FIFO is opened without
// waiting: nobody reading is an answer at once. Passwords go only into one
// that is this user's alone: checked before the open (which a reader or a
// device sees) and again on what was opened.
std::string WriteAsItIs(const Destination& d, const Request& r) {
    if (r.secret) {
        if (const std::string why = SecretExposure(d.status); !why.empty()) {
            return Refuse(FileWriteStep::Opening, EACCES, ReadableByOthers(why), r.failure);
        }
    }
    const int fd = ::open(d.opened.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                (d.followOpen ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(d.status.st_mode)) {
            return Failure(FileWriteStep::Opening, r.failure, "no program reads from the pipe");
        }
        return Failure(FileWriteStep::Opening, r.failure);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_mode & S_IFMT) != (d.status.st_mode & S_IFMT) ||
        status.st_ino != d.status.st_ino || status.st_dev != d.status.st_dev) {
        CloseQuietly(fd);
        return Refuse(FileWriteStep::Opening, EAGAIN, "the file changed while it was opened",
                      r.failure);
    }
    if (r.secret) {
        if (const std::string why = SecretExposure(status); !why.empty()) {
            CloseQuietly(fd);
            return Refuse(FileWriteStep::Opening, EACCES, ReadableByOthers(why), r.failure);
        }
    }
    // From here on a full pipe waits for its reader, as any writer does.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        CloseQuietly(fd);
        return Failure(FileWriteStep::Opening, r.failure);
    }
    // A pipe or a device is not flushed to a disk.
    const PipeSignalHold hold;
    return WriteOpened(fd, r, /*sync=*/false);
}

// A regular file written anew where it is: not atomic, but every name,
// link, owner, attribute and bit of the file stays as it was.
std::string WriteInPlace(const Destination& d, const Request& r) {
    const int fd = ::open(d.opened.c_str(),
                          O_WRONLY | O_NOCTTY | O_CLOEXEC | (d.followOpen ? 0 : O_NOFOLLOW));
    if (fd < 0) return Failure(FileWriteStep::Opening, r.failure);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_ino != d.status.st_ino || status.st_dev != d.status.st_dev) {
        CloseQuietly(fd);
        return Refuse(FileWriteStep::Opening, EAGAIN, "the file changed while it was opened",
                      r.failure);
    }
    const mode_t mode = status.st_mode & 07777;
    if (r.secret && (mode & ~kSecretFileMode) != 0 && ::fchmod(fd, mode & kSecretFileMode) != 0) {
        const int error = errno;
        CloseQuietly(fd);
        return Refuse(FileWriteStep::Opening, error, ReadableByOthers(ErrnoText(error)), r.failure);
    }
    // Room for the bytes first, so that a full disk leaves the old bytes.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(r.bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        CloseQuietly(fd);
        return Failure(FileWriteStep::Writing, r.failure);
    }
    if (::ftruncate(fd, 0) != 0) {
        CloseQuietly(fd);
        return Failure(FileWriteStep::Writing, r.failure);
    }
    return WriteOpened(fd, r, /*sync=*/true);
}

// The name of a temporary file for the file's name (see
// kTemporaryFilePrefix), within `limit` bytes.
std::string TemporaryName(const std::string& fileName, std::size_t limit) {
    std::string suffix(".");
    suffix.append(kRandomCharacters, 'X');
    return NameWithin(kTemporaryFilePrefix, fileName, suffix, limit);
}

// Through a temporary file renamed into place. `fallBack`: set when the
// file could not be replaced with everything it has (it is then written in
// place); nothing was changed.
std::string WriteThroughTemporary(const Destination& d, bool replacing, const Request& r,
                                  bool& fallBack) {
    const fs::path folder = FolderOf(d.file);
    const std::string fileName = d.file.filename().string();
    const mode_t mode = r.secret ? kSecretFileMode : kPlainFileMode;
    std::string temporary = (folder / TemporaryName(fileName, FolderNameLimit(folder))).string();
    errno = 0;
    int fd = r.steps.CreateTemporary(temporary, mode);
    if (fd < 0 && errno == ENAMETOOLONG) {
        // A folder that counts its names otherwise than in bytes: the
        // shortest form.
        temporary = (folder / TemporaryName(fileName, 0)).string();
        errno = 0;
        fd = r.steps.CreateTemporary(temporary, mode);
    }
    if (fd < 0) {
        // A file that cannot be replaced is written where it is.
        if (replacing && (IsRefusedEntry(errno) || errno == ENAMETOOLONG)) {
            fallBack = true;
            return {};
        }
        const int error = errno;
        return Failure(FileWriteStep::Creating, r.failure, CreationReason(d, error));
    }
    const auto discard = [&] {
        const int saved = errno;
        r.steps.Close(fd);
        r.steps.Remove(temporary);
        errno = saved;
    };
    // Before a byte is written: the bytes are never readable to more users
    // than the file will be.
    if (replacing) {
        const Takeover takeover = TakeOverAccess(fd, d.file, d.status, r.secret);
        if (takeover != Takeover::Done) {
            discard();
            if (takeover == Takeover::NotKept) {
                fallBack = true;
                return {};
            }
            return Failure(FileWriteStep::Creating, r.failure);
        }
    }
    FileWriteStep failed = FileWriteStep::None;
    if (!r.steps.Write(fd, r.bytes.data(), r.bytes.size())) {
        failed = FileWriteStep::Writing;
    } else if (!r.steps.Sync(fd)) {
        failed = FileWriteStep::Flushing;
    }
    const int writeErrno = errno;
    if (r.keptOpen == nullptr || failed != FileWriteStep::None) {
        const bool closed = r.steps.Close(fd);
        if (failed == FileWriteStep::None && !closed) failed = FileWriteStep::Closing;
    }
    if (failed == FileWriteStep::None && !r.steps.Rename(temporary, d.file.string())) {
        failed = FileWriteStep::Renaming;
    }
    if (failed != FileWriteStep::None) {
        const int saved = failed == FileWriteStep::Writing || failed == FileWriteStep::Flushing
                              ? writeErrno
                              : errno;
        if (r.keptOpen != nullptr && failed == FileWriteStep::Renaming) r.steps.Close(fd);
        r.steps.Remove(temporary);
        // A folder that refuses the rename (sticky, or locked meanwhile) but
        // whose file may be written: in place.
        if (replacing && failed == FileWriteStep::Renaming && IsRefusedEntry(saved)) {
            fallBack = true;
            return {};
        }
        errno = saved;
        return Failure(failed, r.failure);
    }
    if (r.keptOpen != nullptr) *r.keptOpen = fd;
    // The new file is in place; a folder that cannot be flushed is reported
    // all the same, since the rename may not survive a power cut.
    if (!r.steps.SyncFolder(folder.string())) return Failure(FileWriteStep::FlushingFolder, r.failure);
    return {};
}

bool IsRandomCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The destination of the path and how it is written; false with `refusal`
// set when it may not be.
bool FindWay(const fs::path& path, Destination& d, Way& way, FileWriteFailure& refusal) {
    const fs::path named = path.empty() ? path : fs::absolute(path);
    if (named.empty() || !named.has_filename()) {
        Refuse(FileWriteStep::Naming, EINVAL, {}, &refusal);
        return false;
    }
    return FindDestination(named, d, &refusal) && ChooseWay(d, way, &refusal);
}

// Writes the bytes as the file's whole content (see WriteFileAtomically).
// With keptOpen given, the file stays open and *keptOpen is its descriptor.
// Where a write to the path goes and how; false with the refusal told to
// failure (when given) and its text in refusal.
bool FindWayFor(const fs::path& path, Destination& d, Way& way, FileWriteFailure* failure,
                FileWriteFailure& refusal) {
    if (failure != nullptr) *failure = {};
    if (FindWay(path, d, way, refusal)) return true;
    if (failure != nullptr) *failure = refusal;
    return false;
}

std::string ReplaceFile(const fs::path& path, std::string_view bytes, bool secret,
                        FileWriteSteps& steps, FileWriteFailure* failure, int* keptOpen) {
    Destination d;
    Way way = Way::Create;
    FileWriteFailure refusal;
    if (!FindWayFor(path, d, way, failure, refusal)) return refusal.text;
    const Request request{bytes, secret, steps, failure, keptOpen};
    if (way == Way::AsItIs) return WriteAsItIs(d, request);
    if (way == Way::Create || way == Way::Replace) {
        // What earlier writes into this folder left when they were cut short.
        RemoveStaleTemporaryFiles(FolderOf(d.file));
        bool fallBack = false;
        std::string result = WriteThroughTemporary(d, way == Way::Replace, request, fallBack);
        if (!fallBack) return result;
    }
    return WriteInPlace(d, request);
}

}  // namespace

std::size_t FolderNameLimit(const std::filesystem::path& folder) {
    const int saved = errno;
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    errno = saved;
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

std::string NameWithin(std::string_view prefix, std::string_view name, std::string_view suffix,
                       std::size_t limit) {
    const auto within = [&](std::size_t at) {
        return at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
    };
    const std::size_t fixed = prefix.size() + suffix.size();
    std::size_t kept = name.size();
    if (fixed + kept > limit) {
        kept = limit > fixed ? limit - fixed : 0;
        while (kept > 0 && within(kept)) --kept;
        if (kept == 0 && !name.empty()) {
            kept = 1;
            while (within(kept)) ++kept;
        }
    }
    std::string made(prefix);
    made.append(name.substr(0, kept));
    made.append(suffix);
    return made;
}

std::string FileWriteFailure::Reason() const {
    if (!reason.empty()) return reason;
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

FileWriteFailure CheckFileWrite(const std::filesystem::path& path) {
    const int saved = errno;
    Destination d;
    Way way = Way::Create;
    FileWriteFailure refusal;
    if (FindWay(path, d, way, refusal) && way == Way::Create) {
        // A new file is made in its folder.
        if (const int error = FolderRefusal(FolderOf(d.file)); error != 0) {
            Refuse(FileWriteStep::Creating, error, CreationReason(d, error), &refusal);
        }
    }
    errno = saved;
    return refusal;
}

std::string AppendToFile(const std::filesystem::path& path, std::string_view bytes,
                         FileWriteFailure* failure) {
    Destination d;
    Way way = Way::Create;
    FileWriteFailure refusal;
    if (!FindWayFor(path, d, way, failure, refusal)) return refusal.text;
    const Request request{bytes, false, SystemFileWriteSteps(), failure, nullptr};
    if (way == Way::AsItIs) return WriteAsItIs(d, request);
    const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (d.followOpen ? 0 : O_NOFOLLOW);
    const int fd = way == Way::Create ? ::open(d.file.c_str(), flags | O_CREAT | O_EXCL, kPlainFileMode)
                                      : ::open(d.opened.c_str(), flags);
    if (fd < 0) {
        const int error = errno;
        return Failure(FileWriteStep::Opening, failure,
                       way == Way::Create ? CreationReason(d, error) : std::string());
    }
    return WriteOpened(fd, request, /*sync=*/false);
}

}  // namespace qv
