#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "modelaccess/ModelDeviceOperations.h"

#include "app/Startup.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#include "foundation/ErrorResolution.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "model/FlagTarget.h"
#include "model/NodeDeviceOperations.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "test_support/TempStateDir.h"

namespace qv::test_support {

// The shipped samples and hardware database.
inline const std::filesystem::path kSampleFolder =
    std::filesystem::path(QV_SOURCE_DATA_DIR) / "samples";
inline const std::string kShippedDatabase =
    (std::filesystem::path(QV_SOURCE_DATA_DIR) / "QvTessaly.ini").string();

// Sets an environment variable (or removes it: nullopt) for the life of the
// object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The location code of the coding error the call raises; 0 when none.
inline std::int32_t LocationOfCodingError(const std::function<void()>& call) {
    try {
        call();
    } catch (const QvCodingError& e) {
        return e.GetLocationCode();
    }
    return 0;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The process-wide state that start-up touches, put back around each test;
// the preference file and the state folder live in a temporary folder.
class AppTest : public ::testing::Test {
protected:
    AppTest() { ResetProcessState(); }
    ~AppTest() override {
        app_.reset();
        ResetProcessState();
    }

    static void ResetProcessState() {
        DatabasePath::Reset();
        HardwareDatabase::DestroyInstance();
        SignalCatalogue::DestroyInstance();
        ErrorResolutionRegistry::Instance().ResetForTests();
        SetFileSearchFolders({});
        PhysicalMatrixFlagTarget::ResetDefinitions();
        InstallNodeDeviceOperations(nullptr);
        InstallModelDeviceOperations(nullptr);
    }

    std::filesystem::path PreferencePath() const { return dir_ / "Quovant" / "QvTessaly.conf"; }

    ZoApp& App() {
        if (!app_) app_ = std::make_unique<ZoApp>(ports_.Ports(), PreferencePath());
        return *app_;
    }

    // Start-up with the shipped database and the further arguments.
    StartupResult Start(std::vector<const char*> more, IStartupHost& host) {
        std::vector<const char*> args{"-ini", kShippedDatabase.c_str()};
        args.insert(args.end(), more.begin(), more.end());
        ZoCmdLineInfo commandLine;
        commandLine.Parse(static_cast<int>(args.size()), args.data());
        std::ostringstream out;
        return RunStartup(App(), commandLine, host, out);
    }

    // Start-up with the shipped database and no run: the application is up.
    void StartUp() {
        IStartupHost nothing;
        ASSERT_EQ(Start({}, nothing).outcome, StartupResult::Outcome::Running);
    }

    // The shipped hardware database with its version replaced, and each
    // (old, new) edit applied once; written into the test's folder.
    std::string Database(const std::string& version,
                         const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        std::string text = ReadText(std::filesystem::path(QV_SOURCE_DATA_DIR) / "QvTessaly.ini");
        const std::string versionLine = "\nversion=";
        const auto at = text.find(versionLine);
        const auto end = text.find('\n', at + 1);
        text.replace(at, end - at, versionLine + version);
        for (const auto& [from, to] : edits) {
            const auto pos = text.find(from);
            EXPECT_NE(pos, std::string::npos) << from;
            if (pos != std::string::npos) text.replace(pos, from.size(), to);
        }
        const auto file = dir_ / ("db-" + std::to_string(++databases_) + ".ini");
        WriteText(file, text);
        return file.string();
    }

    TempDir dir_{"qvapp"};
    TempStateDir state_;
    ScopedEnv noOverride_{"QVTESSALY_PREFERENCES", std::nullopt};
    ScriptedPorts ports_;
    std::unique_ptr<ZoApp> app_;
    int databases_ = 0;
};

}  // namespace qv::test_support
