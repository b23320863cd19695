#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "test_support/TempDir.h"

namespace qv::test_support {

// Points XDG_STATE_HOME at a fresh temporary folder for the life of the
// object, and removes the folder afterwards.
class TempStateDir {
public:
    TempStateDir() {
        if (const char* old = ::getenv("XDG_STATE_HOME")) old_ = old, hadOld_ = true;
        ::setenv("XDG_STATE_HOME", dir_.Path().c_str(), 1);
    }
    ~TempStateDir() {
        if (hadOld_) {
            ::setenv("XDG_STATE_HOME", old_.c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
    }
    TempStateDir(const TempStateDir&) = delete;
    TempStateDir& operator=(const TempStateDir&) = delete;
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    TempDir dir_{"qvstate"};
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace qv::test_support
