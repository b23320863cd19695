// Each way the program writes a file the user names goes to the file the
// path names, whatever stands there: File > Save and Save As and
// automation's SaveModel (of a design with panel passwords and of one
// without), automation's error report, the preference file and the packet log,
// for every kind of path, as root and as an ordinary user (the batch runs
// are in BatchRunsTest). Each write runs in a child process, as that user.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Automation.h"
#include "app/ConfigureTestSupport.h"
#include "app/PreferenceFile.h"
#include "foundation/QvError.h"
#include "foundation/QvSystemError.h"
#include "net/TLXLogger.h"
#include "test_support/FileAccess.h"
#include "test_support/PathKinds.h"

namespace qv::save_kinds_test {
namespace {

namespace fs = std::filesystem;
namespace pk = test_support::path_kinds;

constexpr const char* kPlainDesign = "cli/plain-studio.zcf";
// A design whose controllers have panel passwords.
constexpr const char* kDesignWithPasswords = "app/studio-one-preset.zcf";

struct WayCase {
    const char* name;
    pk::WayTraits traits;
    // What the file (or a FIFO's reader) holds after the write.
    std::function<bool(const std::string&)> holds;
    // The design open while it writes, in the test data.
    const char* design = kPlainDesign;
};

bool HoldsModel(const std::string& bytes) { return bytes.find("declare") != std::string::npos; }

bool HoldsPasswords(const std::string& bytes) {
    return HoldsModel(bytes) && bytes.find("password = 3 1 4 1 5") != std::string::npos;
}

class SaveKindsTest : public test_support::ConfigureTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConfigureTest::SetUp());
        automation_ = std::make_unique<DocumentAutomation>(Doc());
        ASSERT_NO_FATAL_FAILURE(Open(kPlainDesign));
    }
    // Opens a copy of the design of the test data.
    void Open(const char* design) {
        const fs::path source = dir_ / "source.zcf";
        fs::copy_file(fs::path(QV_TEST_DATA_DIR) / design, source,
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(source.string())) << design;
        Errors().Clear();
        Errors().Add(QvError("something went wrong", ErrorRating_Error));
    }
    void TearDown() override {
        automation_.reset();
        ConfigureTest::TearDown();
    }

    // The boxes shown, one text.
    std::string Shown() const {
        std::string text;
        for (const std::string& message : Messages()) text += message + "\n";
        return text;
    }

    // Writes through the way to the path; false with what it told.
    bool Write(const std::string& way, const fs::path& path, std::string& told) {
        ports_.prompt.messages.clear();
        if (way == "File > Save") {
            Doc().SetPathName(path.string(), false);
            Doc().OnFileSave();
            told = Shown();
            return told.empty();
        }
        if (way == "File > Save As") {
            ports_.dialogs.answers.push_back(path.string());
            Doc().OnFileSaveAs();
            told = Shown();
            return told.empty();
        }
        if (way == "automation's SaveModel") {
            try {
                return automation_->GetAutoConfig().SaveModel(path.string());
            } catch (const AutomationFault& fault) {
                told = fault.what();
                return false;
            }
        }
        if (way == "automation's error report") {
            return automation_->GetAutoWindow().ReportErrors(path.string());
        }
        if (way == "the preference file") {
            PreferenceFile file(path);
            file.Read();
            file.Put("Comm\\Serial", "Baud", "19200");
            return file.Write(&told);
        }
        if (way == "the packet log") {
            try {
                const TLXLogger logger(path);
            } catch (const QvSystemError& e) {
                told = e.what();
                return false;
            }
            return true;
        }
        told = "no such way";
        return false;
    }

    std::unique_ptr<DocumentAutomation> automation_;
};

TEST_F(SaveKindsTest, EveryKindOfPathEveryWayEveryUser) {
    const WayCase ways[] = {
        {"File > Save", {}, HoldsModel},
        {"File > Save As", {}, HoldsModel},
        {"automation's SaveModel", {}, HoldsModel},
        {"File > Save", {true}, HoldsPasswords, kDesignWithPasswords},
        {"File > Save As", {true}, HoldsPasswords, kDesignWithPasswords},
        {"automation's SaveModel", {true}, HoldsPasswords, kDesignWithPasswords},
        {"automation's error report", {false, true, false},
         [](const std::string& bytes) {
             return bytes.find("something went wrong") != std::string::npos;
         }},
        {"the preference file", {},
         [](const std::string& bytes) { return bytes.find("Baud=19200") != std::string::npos; }},
        {"the packet log", {true, false, false},
         // A pcap file's magic number, little-endian.
         [](const std::string& bytes) { return bytes.rfind("\xd4\xc3\xb2\xa1", 0) == 0; }},
    };
    const test_support::ScopedUmask mask(022);
    for (const pk::User& user : pk::Users()) {
        for (const WayCase& way : ways) {
            ASSERT_NO_FATAL_FAILURE(Open(way.design));
            for (const pk::Kind& kind : pk::Kinds()) {
                SCOPED_TRACE(std::string(kind.name) + ", " + way.name + " (" + way.design +
                             "), as " + user.name);
                const test_support::TempDir dir("qvkinds");
                ASSERT_TRUE(::geteuid() != 0 ||
                            ::chown(dir.Path().c_str(), user.uid, user.gid) == 0);
                pk::Prepared p;
                kind.make(dir.Path(), "system.zcf", user, way.traits, [](const fs::path&) {}, p);
                if (!p.skip.empty()) continue;
                const pk::Snapshot before = pk::Take(dir.Path());
                const pk::Told told = pk::RunInChild(user, p.readOnlyMount, [&](std::string& text) {
                    return Write(way.name, p.named, text);
                });
                if (!told.skip.empty()) continue;
                pk::CheckWrite(before, pk::Take(dir.Path()), p, way.traits, told, user,
                               way.traits.secret ? 0600 : 0644, way.holds);
            }
        }
    }
}

// A name longer than the system takes: each way refuses it, saying so
// (those that tell a reason), and makes nothing.
TEST_F(SaveKindsTest, ANameLongerThanTheSystemTakesIsRefusedAsSuchEveryWay) {
    const test_support::TempDir dir("qvkinds");
    const long limit = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 0);
    const fs::path path = dir / (std::string(static_cast<std::size_t>(limit) - 3, 'n') + ".zcf");
    const std::string cause = "File name too long (the name has " + std::to_string(limit + 1) +
                              " bytes, the folder takes at most " + std::to_string(limit) + ")";
    struct Case {
        const char* way;
        // Whether it tells a reason (automation's error report answers only
        // false; the packet log's box says only that it cannot be opened).
        bool tellsReason;
    };
    const Case cases[] = {
        {"File > Save", true},          {"File > Save As", true},
        {"automation's SaveModel", true}, {"automation's error report", false},
        {"the preference file", true},  {"the packet log", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        std::string told;
        EXPECT_FALSE(Write(c.way, path, told));
        if (c.tellsReason) {
            EXPECT_NE(told.find(cause), std::string::npos) << told;
            EXPECT_EQ(told.find(".damaged"), std::string::npos) << told;
        }
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

}  // namespace
}  // namespace qv::save_kinds_test
