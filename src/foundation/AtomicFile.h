#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// The system calls of writing a file in place of another, as a seam: tests
// make one of them fail to see that the old file survives. Each answers
// false (or -1) with errno set when it fails.
class FileWriteSteps {
public:
    virtual ~FileWriteSteps() = default;
    // A new file of the pattern (mkstemp's "...XXXXXX", replaced in place),
    // created with the permission bits less the umask, as open() makes a new
    // file; its descriptor, or -1.
    virtual int CreateTemporary(std::string& pattern, mode_t mode);
    // Every byte, going on after partial writes.
    virtual bool Write(int fd, const char* data, std::size_t length);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);
    virtual bool Rename(const std::string& from, const std::string& to);
    // Makes the folder's entries durable.
    virtual bool SyncFolder(const std::string& folder);
    virtual void Remove(const std::string& path);
};

// The plain steps.
FileWriteSteps& SystemFileWriteSteps();

// Permission bits a new file is created with, less the umask: a file that
// holds secrets is its owner's alone, any other file is what the user's umask
// leaves of 0666. A file replaced keeps its own bits, and its owner and group
// where the user may set them; one that holds secrets loses every bit beyond
// kSecretFileMode.
inline constexpr mode_t kSecretFileMode = 0600;
inline constexpr mode_t kPlainFileMode = 0666;

// Whether this user may write the file at the path: 0 when it may, or when
// no file is reached there (whatever stops the path stops a new file too);
// else the system's error number: EISDIR for a folder, what the system
// answers for a file it refuses (EACCES, EROFS, EPERM, ...), and EACCES for a
// file whose mode gives no one write access.
// That last holds for a privileged user too, whom the system lets past: a
// file marked read-only is left alone by everyone. Nothing is opened or
// changed.
int FileWriteRefusal(const std::filesystem::path& path);

// The step of writing a file in place that failed.
enum class FileWriteStep {
    None,
    Naming,          // the path names no file
    Opening,         // the file there may not be written (FileWriteRefusal)
    Creating,        // the temporary file could not be made: the file cannot be written
    Writing,
    Flushing,        // to the disk
    Closing,
    Renaming,        // over the path
    FlushingFolder,  // the new file is in place
};

// What a failed write in place tells: the step and its text (the step and
// the system's text for errno), and the system's error number (0 when the
// step set none).
struct FileWriteFailure {
    FileWriteStep step = FileWriteStep::None;
    std::string text;
    int error = 0;
    // Whether the file could not even be begun (the name, the file that is
    // there, the temporary file): nothing was written.
    bool BeforeWriting() const {
        return step == FileWriteStep::Naming || step == FileWriteStep::Opening ||
               step == FileWriteStep::Creating;
    }
    // The system's text for the error number alone ("Permission denied").
    std::string Reason() const;
};

// Temporary files of the writes below are named ".qvtessaly-" + the file's
// name + "." + six random characters, beside the file. A write that is cut
// short (a kill, a power cut) leaves one behind; the next write into that
// folder removes those older than kStaleTemporaryAge.
inline constexpr std::string_view kTemporaryFilePrefix = ".qvtessaly-";
inline constexpr std::chrono::minutes kStaleTemporaryAge{5};

// Whether a file name is one of those temporary names.
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files of the folder (by their name) that are regular
// files of this user, last changed more than `age` ago; files of any other
// name, owner or kind stay. Answers how many went.
std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                                      std::chrono::seconds age = kStaleTemporaryAge);

// Replaces the file at the path with the bytes, all or nothing: a file that
// may not be written (FileWriteRefusal) is refused first, since the rename
// below needs only the folder's permission; then a temporary file in the
// same folder is made with the permission bits the file is to have (above),
// written, flushed to the disk, renamed over the path, and the folder is
// flushed. When a step fails the temporary file goes and the file at the
// path is as it was. `secret`: the bytes hold passwords. Answers the empty text on success,
// else what failed (the step and the system's text for errno); *failure,
// when given, gets the step too (None on success).
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                bool secret, FileWriteSteps& steps = SystemFileWriteSteps(),
                                FileWriteFailure* failure = nullptr);

// Makes a new file at the path, replacing one that is there, which holds the
// bytes from its first moment on (written and renamed into place as above),
// and answers its descriptor, open for writing at its end, for the caller to
// go on and close; -1 with *failure telling why. For files that grow after a
// header: the file never exists without its whole header.
int CreateFileStartingWith(const std::filesystem::path& path, std::string_view bytes,
                           bool secret, std::string* failure,
                           FileWriteSteps& steps = SystemFileWriteSteps());

}  // namespace qv
