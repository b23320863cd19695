#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "test_support/TempDir.h"

namespace qv::test_support {

// A file with the given content in a fresh temporary folder, removed with the
// object.
class TempIniFile {
public:
    explicit TempIniFile(std::string_view content, const char* name = "QvTessaly.ini")
        : path_(dir_ / name) {
        std::ofstream(path_, std::ios::binary) << content;
    }

    std::string Path() const { return path_.string(); }
    const std::filesystem::path& Dir() const { return dir_.Path(); }

private:
    TempDir dir_{"qvhwdb"};
    std::filesystem::path path_;
};

}  // namespace qv::test_support
