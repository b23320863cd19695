#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace qv::test_support {

// A file with the given content in a fresh temporary folder, removed with the
// object.
class TempIniFile {
public:
    explicit TempIniFile(std::string_view content, const char* name = "QvTessaly.ini") {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvhwdb-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        path_ = dir_ / name;
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempIniFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempIniFile(const TempIniFile&) = delete;
    TempIniFile& operator=(const TempIniFile&) = delete;

    std::string Path() const { return path_.string(); }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

}  // namespace qv::test_support
