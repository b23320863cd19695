#pragma once
#include <filesystem>
#include <string>

namespace qv {

// The one hardware database file of the process. Start-up chooses it (command
// line, preferences, else the installed data folder) and sets it once; every
// reader of the file and every version check uses it.
class DatabasePath {
public:
    static constexpr const char* kDefaultFileName = "QvTessaly.ini";

    // The chosen path; until one is set, the default file of the installed
    // data folder.
    static std::string Current();
    static void Set(std::string path);
    // Back to the default (tests only).
    static void Reset();

    // "<prefix>/share/qvtessaly" for the running executable "<prefix>/bin/...";
    // empty when the executable's location is unknown.
    static std::filesystem::path InstalledDataDirectory();
    static std::string DefaultPath();
};

}  // namespace qv
