// A save respects the file it replaces and the user's settings, whichever way
// it comes: the desktop's save and automation's SaveModel (the batch runs are
// in BatchRunsTest). A file the user may not write is refused with the
// system's reason and kept whole; a replaced file keeps its mode; a new file
// gets what the umask leaves of 0666; a file holding passwords is 0600.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Automation.h"
#include "app/ConfigureTestSupport.h"
#include "app/DocumentTexts.h"
#include "foundation/TypedErrors.h"
#include "test_support/FileAccess.h"

namespace qv::save_access_test {
namespace {

namespace fs = std::filesystem;
using test_support::FileMode;
using test_support::ReadText;
using test_support::ScopedUmask;
using test_support::WriteText;

// The sample studio's panels hold passwords; the plain studio holds none.
const fs::path kWithPasswords = test_support::kSampleFolder / "studio-torvane.zcf";
const fs::path kWithoutPasswords = fs::path(QV_TEST_DATA_DIR) / "cli" / "plain-studio.zcf";

struct SaveCase {
    const char* what;
    const fs::path& source;
    mode_t umask;
    std::optional<unsigned> existing;  // the target's mode before; none: no file
    std::optional<unsigned> mode;      // the target's mode after; none: refused
    const char* reason;                // the system's reason for a refusal
};

const SaveCase kSaveCases[] = {
    {"new file under umask 022", kWithoutPasswords, 022, std::nullopt, 0644, nullptr},
    {"new file under umask 077", kWithoutPasswords, 077, std::nullopt, 0600, nullptr},
    {"new file under umask 002", kWithoutPasswords, 002, std::nullopt, 0664, nullptr},
    {"0664 file under umask 077", kWithoutPasswords, 077, 0664, 0664, nullptr},
    {"0640 file under umask 002", kWithoutPasswords, 002, 0640, 0640, nullptr},
    {"passwords, new file under umask 022", kWithPasswords, 022, std::nullopt, 0600, nullptr},
    {"passwords, new file under umask 002", kWithPasswords, 002, std::nullopt, 0600, nullptr},
    {"passwords, 0664 file", kWithPasswords, 022, 0664, 0600, nullptr},
    {"read-only file", kWithoutPasswords, 022, 0444, std::nullopt, "Permission denied"},
    {"passwords, read-only file", kWithPasswords, 022, 0444, std::nullopt,
     "Permission denied"},
    {"file without any bit", kWithoutPasswords, 022, 0000, std::nullopt, "Permission denied"},
};

// One way in: saves the document to the path, answering whether it saved
// and what it told (the desktop's box, the automation member's fault).
using SaveWay = std::function<bool(const std::string& path, std::string& told)>;

class SaveAccessTest : public test_support::ConfigureTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConfigureTest::SetUp());
        automation_ = std::make_unique<DocumentAutomation>(Doc());
    }
    void TearDown() override {
        automation_.reset();
        ConfigureTest::TearDown();
    }

    void Open(const fs::path& source) {
        const fs::path copy = dir_ / "source.zcf";
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        Errors().Clear();
        ASSERT_TRUE(Doc().OpenFile(copy.string()));
        Errors().Clear();
        ports_.prompt.messages.clear();
    }

    // Every case through one way in; what it tells of a refusal begins with
    // the prefix (automation's errors carry their rating).
    void RunCases(const SaveWay& save, const std::string& prefix = "") {
        for (const SaveCase& c : kSaveCases) {
            SCOPED_TRACE(c.what);
            ASSERT_NO_FATAL_FAILURE(Open(c.source));
            const fs::path target = dir_ / "target.zcf";
            fs::remove(target);
            if (c.existing) {
                WriteText(target, "the user's file\n");
                ASSERT_EQ(::chmod(target.c_str(), *c.existing), 0);
            }
            bool saved = false;
            std::string told;
            {
                const ScopedUmask mask(c.umask);
                saved = save(target.string(), told);
            }
            EXPECT_EQ(saved, c.mode.has_value());
            if (c.mode) {
                EXPECT_EQ(told, "");
                EXPECT_EQ(FileMode(target), c.mode);
                EXPECT_NE(ReadText(target).find("declare"), std::string::npos);
            } else {
                EXPECT_EQ(told, prefix + DocText::kUnableToOpenForWriting + ": " + c.reason);
                EXPECT_EQ(ReadText(target), "the user's file\n");
                EXPECT_EQ(FileMode(target), c.existing);
                // The error kept for the report names the file and the reason.
                const std::vector<std::string> errors = ErrorTexts(Errors());
                ASSERT_FALSE(errors.empty());
                EXPECT_NE(errors.front().find("could not be saved to " + target.string() +
                                              ": opening the file for writing: " + c.reason),
                          std::string::npos)
                    << errors.front();
            }
            for (const auto& entry : fs::directory_iterator(dir_.Path())) {
                EXPECT_NE(entry.path().filename().string().rfind(".qvtessaly-", 0), 0u)
                    << entry.path();
            }
        }
    }

    std::unique_ptr<DocumentAutomation> automation_;
};

TEST_F(SaveAccessTest, TheDesktopsSave) {
    RunCases([&](const std::string& path, std::string& told) {
        ports_.prompt.messages.clear();
        const bool saved = Doc().SaveTo(path);
        const std::vector<std::string> shown = Messages();
        EXPECT_LE(shown.size(), 1u);
        if (!shown.empty()) told = shown.front();
        return saved;
    });
}

TEST_F(SaveAccessTest, AutomationsSaveModel) {
    RunCases([&](const std::string& path, std::string& told) {
        bool saved = false;
        try {
            saved = automation_->GetAutoConfig().SaveModel(path);
        } catch (const AutomationFault& fault) {
            told = fault.what();
        }
        // Nobody is told anything while automation runs.
        EXPECT_TRUE(Messages().empty());
        return saved;
    }, "error: ");
}

// The reason is the system's, whatever it is.
TEST_F(SaveAccessTest, ASaveIntoAMissingFolderSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(Open(kWithoutPasswords));
    EXPECT_FALSE(Doc().SaveTo((dir_ / "no-such-folder" / "saved.zcf").string()));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(DocText::kUnableToOpenForWriting) +
                                                   ": No such file or directory"});
    EXPECT_TRUE(Errors().Contains<HostSystemError>());
}

// Automation's report of errors appends to a file: one the user marked
// read-only is left alone.
TEST_F(SaveAccessTest, TheErrorReportOfAutomationLeavesAReadOnlyFileAlone) {
    Errors().Add(QvError("something went wrong", ErrorRating_Error));
    const fs::path report = dir_ / "report.txt";
    WriteText(report, "kept\n");
    ASSERT_EQ(::chmod(report.c_str(), 0444), 0);
    EXPECT_FALSE(automation_->GetAutoWindow().ReportErrors(report.string()));
    EXPECT_EQ(ReadText(report), "kept\n");
    ASSERT_EQ(::chmod(report.c_str(), 0644), 0);
    EXPECT_TRUE(automation_->GetAutoWindow().ReportErrors(report.string()));
    EXPECT_NE(ReadText(report).find("something went wrong"), std::string::npos);
}

}  // namespace
}  // namespace qv::save_access_test
