#include "foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "foundation/QvSystemError.h"
#include "foundation/StateFiles.h"

namespace qv {
namespace {

bool Fail(std::string* error, const std::string& what, int errorNumber) {
    if (error) *error = what + ": " + QvSystemError::SystemMessage(errorNumber);
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content,
                         mode_t mode, std::string* error) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create a temporary file in " + folder.string(), errno);
    const std::string temp = pattern;
    const auto discard = [&](const std::string& what, int errorNumber) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, what, errorNumber);
    };
    if (::fchmod(fd, mode) != 0) return discard("cannot set the mode of " + temp, errno);
    if (!WriteAllBytes(fd, content.data(), content.size())) {
        return discard("cannot write " + temp, errno);
    }
    if (::fsync(fd) != 0) return discard("cannot flush " + temp, errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return Fail(error, "cannot close " + temp, e);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + target.string(), e);
    }
    // The rename is durable once the folder's entry is on disk.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace qv
