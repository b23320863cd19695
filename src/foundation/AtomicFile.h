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
    // A new file of the pattern (mkstemp's "...XXXXXX", replaced in place)
    // with the permission bits; its descriptor, or -1.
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

// Permission bits of a file that holds secrets, and of any other new file
// (an existing file keeps its own bits unless secrets are written).
inline constexpr mode_t kSecretFileMode = 0600;
inline constexpr mode_t kPlainFileMode = 0644;

// The step of writing a file in place that failed.
enum class FileWriteStep {
    None,
    Naming,          // the path names no file
    Creating,        // the temporary file could not be made: the file cannot be written
    Writing,
    Flushing,        // to the disk
    Closing,
    Renaming,        // over the path
    FlushingFolder,  // the new file is in place
};

// What a failed write in place tells: the step and its text (the step and
// the system's text for errno).
struct FileWriteFailure {
    FileWriteStep step = FileWriteStep::None;
    std::string text;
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

// Replaces the file at the path with the bytes, all or nothing: a temporary
// file in the same folder is written, flushed to the disk, renamed over the
// path, and the folder is flushed. When a step fails the temporary file goes
// and the file at the path is as it was. Answers the empty text on success,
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
