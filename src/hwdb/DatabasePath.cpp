/*
 * Answers which database file to use: the path chosen through Set, or else a default derived from
 * the location of the running executable. The choice is shared by the whole process, and one mutex
 * guards each access to it.
 */
#include "hwdb/DatabasePath.h"

#include <mutex>
#include <optional>
#include <system_error>

namespace qv {
namespace {

std::mutex& PathMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& ChosenPath() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

std::string DatabasePath::Current() {
    {
        std::lock_guard lock(PathMutex());
        // The string is copied while the lock is held, so a concurrent Set cannot change it
        // midway.
        if (ChosenPath()) return *ChosenPath();
    }
    return DefaultPath();
}

void DatabasePath::Set(std::string path) {
    std::lock_guard lock(PathMutex());
    ChosenPath() = std::move(path);
}

void DatabasePath::Reset() {
    std::lock_guard lock(PathMutex());
    ChosenPath().reset();
}

std::filesystem::path DatabasePath::InstalledDataDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // An executable at /opt/qv/bin/app gives /opt/qv/share/qvtessaly.
    return exe.parent_path().parent_path() / "share" / "qvtessaly";
}

std::string DatabasePath::DefaultPath() {
    const std::filesystem::path dir = InstalledDataDirectory();
    // Falls back to the bare file name, which resolves against the working directory.
    if (dir.empty()) return kDefaultFileName;
    return (dir / kDefaultFileName).string();
}

}  // namespace qv
