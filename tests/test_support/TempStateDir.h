#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace qv::test_support {

// Points XDG_STATE_HOME at a fresh temporary folder for the life of the
// object, and removes the folder afterwards.
class TempStateDir {
public:
    TempStateDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvstate-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        if (const char* old = ::getenv("XDG_STATE_HOME")) old_ = old, hadOld_ = true;
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
    }
    ~TempStateDir() {
        if (hadOld_) {
            ::setenv("XDG_STATE_HOME", old_.c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempStateDir(const TempStateDir&) = delete;
    TempStateDir& operator=(const TempStateDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace qv::test_support
