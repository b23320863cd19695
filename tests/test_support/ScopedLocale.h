#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "test_support/TempDir.h"

namespace qv::test_support {

// The C library's locale set to a named one for the object's life, as the
// desktop sets it from LANG. A locale the system does not have is compiled
// with localedef (from the locales package's sources) into a folder of the
// test process, which LOCPATH then names; where that cannot be done, Made()
// is false and Why() says why, for the test to skip with.
class ScopedLocale {
public:
    // name: "tr_TR.UTF-8"; source and charmap: what localedef compiles it
    // from ("tr_TR", "UTF-8").
    ScopedLocale(const std::string& name, const std::string& source, const std::string& charmap) {
        const char* current = std::setlocale(LC_ALL, nullptr);
        before_ = current != nullptr ? current : "C";
        if (std::setlocale(LC_ALL, name.c_str()) != nullptr) {
            made_ = true;
            return;
        }
        const std::optional<std::filesystem::path> folder = Compiled(name, source, charmap, why_);
        if (!folder) return;
        if (const char* old = ::getenv("LOCPATH")) oldLocPath_ = old;
        ::setenv("LOCPATH", folder->c_str(), 1);
        changedLocPath_ = true;
        if (std::setlocale(LC_ALL, name.c_str()) == nullptr) {
            why_ = "the locale " + name + " compiled by localedef does not load";
            return;
        }
        made_ = true;
    }
    ~ScopedLocale() {
        std::setlocale(LC_ALL, before_.c_str());
        if (!changedLocPath_) return;
        if (oldLocPath_) {
            ::setenv("LOCPATH", oldLocPath_->c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Made() const { return made_; }
    const std::string& Why() const { return why_; }

private:
    // The folder that holds the compiled locales, each made once per
    // process.
    static std::optional<std::filesystem::path> Compiled(const std::string& name,
                                                         const std::string& source,
                                                         const std::string& charmap,
                                                         std::string& why) {
        static std::mutex lock;
        static std::map<std::string, std::string> failures;  // by locale name; empty: made
        std::lock_guard guard(lock);
        static TempDir made("qvlocale");  // kept for the process's life
        if (const auto known = failures.find(name); known != failures.end()) {
            why = known->second;
            if (!why.empty()) return std::nullopt;
            return made.Path();
        }
        std::string& failure = failures[name];
        const std::filesystem::path sources = "/usr/share/i18n/locales";
        if (!std::filesystem::exists(sources / source)) {
            failure = "the locale " + name + " is not installed and its source " +
                      (sources / source).string() +
                      " is missing (the Debian package \"locales\" provides it)";
        } else if (::access("/usr/bin/localedef", X_OK) != 0) {
            failure = "the locale " + name + " is not installed and localedef is missing";
        } else {
            const std::string command = "/usr/bin/localedef -i " + source + " -f " + charmap +
                                        " '" + (made / name).string() + "' >/dev/null 2>&1";
            // localedef may answer 1 for warnings about a locale it made all
            // the same: what it left counts.
            static_cast<void>(std::system(command.c_str()));
            if (!std::filesystem::exists(made / name / "LC_CTYPE")) {
                failure = "localedef could not compile the locale " + name;
            }
        }
        why = failure;
        if (!failure.empty()) return std::nullopt;
        return made.Path();
    }

    std::string before_;
    bool made_ = false;
    std::string why_;
    bool changedLocPath_ = false;
    std::optional<std::string> oldLocPath_;
};

}  // namespace qv::test_support
