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
// leaves of 0666. A file replaced keeps its own bits, its owner and group, its
// access control list and the other extended attributes this user may set;
// one that holds secrets loses every bit beyond kSecretFileMode (an access
// control list's named entries with them, through its mask).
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
    // Why, without the step: the system's text for the error number
    // ("Permission denied"), or what the write found at the path ("no
    // program reads from the pipe").
    std::string Reason() const;
    // Set when the reason is more than the system's text for the number.
    std::string reason;
};

// Temporary files of the writes below are named ".qvtessaly-" + the file's
// name + "." + six random characters, beside the file; where that is longer
// than the folder takes, the file's name is cut (at a character's start) to
// fit, down to its first character. A write that is cut short (a kill, a
// power cut) leaves one behind; the next write into that folder removes
// those older than kStaleTemporaryAge.
inline constexpr std::string_view kTemporaryFilePrefix = ".qvtessaly-";
inline constexpr std::chrono::minutes kStaleTemporaryAge{5};

// The longest name the folder takes, in bytes (NAME_MAX where the system
// does not say).
std::size_t FolderNameLimit(const std::filesystem::path& folder);

// prefix + name + suffix, for a name made beside a file from the file's
// name: the name is cut (at a character's start, down to its first
// character) so that the whole fits within `limit` bytes.
std::string NameWithin(std::string_view prefix, std::string_view name, std::string_view suffix,
                       std::size_t limit);

// Whether a file name is one of those temporary names.
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files of the folder (by their name) that are regular
// files of this user, last changed more than `age` ago; files of any other
// name, owner or kind stay. Answers how many went.
std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                                      std::chrono::seconds age = kStaleTemporaryAge);

// Writes the bytes as the whole content of the file the path names:
// - A symbolic link is followed, every link of a chain (at most
//   kMaxFollowedLinks), and the file it names is written in that file's own
//   folder: the link stays as it is. A link to nowhere makes the file it
//   names. A link of another user in a shared folder (sticky and writable by
//   all) is not followed unless the folder is that user's, as the system
//   does for its own opens, whatever it leads to (a file, a FIFO, a device,
//   nothing, a folder on the way to the file).
// - A name longer than the system takes is refused as such ("File name too
//   long", with the name's length and the folder's limit); any other name is
//   written.
// - A regular file is replaced, all or nothing: a temporary file in the same
//   folder is made, given the file's owner, group, extended attributes
//   (access control lists among them) and mode, written, flushed to the disk,
//   renamed over the file, and the folder is flushed. When a step fails the
//   temporary file goes and the file is as it was. A file with other hard
//   links is replaced too: the other names keep the old bytes.
// - A regular file is written in place (emptied and written anew: not
//   atomic) when it cannot be replaced with everything it has: its folder
//   takes no new file, or it is another user's (or of a group this user is
//   not in), or its access control list cannot be given to a new file, or
//   the folder takes no temporary file's name. Room for the bytes is
//   reserved first where the file system can.
// - A FIFO or a character device is written as it stands (/dev/null stays
//   /dev/null); a FIFO nobody reads from is refused at once, never waited on,
//   and one whose reader goes away fails the write (EPIPE), never ending the
//   program with SIGPIPE. A descriptor kept open for more (below) is the
//   caller's to write the same way.
//   A socket, a block device or a folder is refused.
// - A file that may not be written (FileWriteRefusal) is refused first, since
//   the rename needs only the folder's permission.
// `secret`: the bytes hold passwords: the file keeps no access beyond
// kSecretFileMode, and one written in place whose access this user cannot
// narrow is refused; so is a FIFO or a device (whose access is left as it
// stands) that is another user's or open to more than its owner. Answers
// the empty text on success, else what failed (the step and the reason);
// *failure, when given, gets the step too (None on success).
inline constexpr int kMaxFollowedLinks = 40;
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                bool secret, FileWriteSteps& steps = SystemFileWriteSteps(),
                                FileWriteFailure* failure = nullptr);

// Makes a new file at the path, replacing one that is there, which holds the
// bytes from its first moment on (written and renamed into place as above,
// or written in place, a FIFO or a device as it stands),
// and answers its descriptor, open for writing at its end, for the caller to
// go on and close; -1 with *failure telling why. For files that grow after a
// header: the file never exists without its whole header.
int CreateFileStartingWith(const std::filesystem::path& path, std::string_view bytes,
                           bool secret, std::string* failure,
                           FileWriteSteps& steps = SystemFileWriteSteps());

// What would keep WriteFileAtomically from writing the file at the path,
// found without opening or changing anything (whether a FIFO has a reader
// is found only when it is written): step None when nothing does.
FileWriteFailure CheckFileWrite(const std::filesystem::path& path);

// Appends the bytes to the file the path names, with the rules above for
// links and kinds of file: a new file gets what the umask leaves of 0666.
// Not flushed to the disk. Answers the empty text on success, else the step
// and the reason.
std::string AppendToFile(const std::filesystem::path& path, std::string_view bytes,
                         FileWriteFailure* failure = nullptr);

}  // namespace qv
