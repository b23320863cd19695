#pragma once
#include <sys/types.h>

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

// Replaces the file at the path with the bytes, all or nothing: a temporary
// file in the same folder is written, flushed to the disk, renamed over the
// path, and the folder is flushed. When a step fails the temporary file goes
// and the file at the path is as it was. Answers the empty text on success,
// else what failed (the system's text for errno).
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                bool secret, FileWriteSteps& steps = SystemFileWriteSteps());

}  // namespace qv
