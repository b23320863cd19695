// What a write in place does with the access of the file it replaces and of
// the user: a file the user may not write is left whole, a replaced file
// keeps its mode, owner and group, a new one gets what the umask leaves, and
// a file of secrets is its owner's alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "foundation/AtomicFile.h"
#include "test_support/FileAccess.h"
#include "test_support/TempDir.h"

namespace qv::test::atomic_file_access {
namespace {

namespace fs = std::filesystem;
using test_support::FileMode;
using test_support::FileStatus;
using test_support::kNobodyGroup;
using test_support::kNobodyUser;
using test_support::RunAsNobody;
using test_support::ScopedUmask;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const fs::path& path, const std::string& text, std::optional<unsigned> mode) {
    std::ofstream(path, std::ios::binary) << text;
    if (mode) ::chmod(path.c_str(), *mode);
}

// Whether the folder holds only the one file (no temporary file is left).
bool OnlyFile(const fs::path& folder, const fs::path& file) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != file) return false;
    }
    return true;
}

TEST(FileWriteRefusalTest, RefusesWhatTheUserMayNotWriteAndNothingElse) {
    const test_support::TempDir dir;
    Write(dir / "plain", "x", 0644);
    Write(dir / "read-only", "x", 0444);
    Write(dir / "no-bits", "x", 0);
    Write(dir / "write-only", "x", 0200);
    Write(dir / "others-only", "x", 0002);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "read-only", dir / "link-to-read-only");
    fs::create_symlink(dir / "plain", dir / "link-to-plain");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    const struct {
        const char* name;
        int refusal;
    } cases[] = {
        {"missing", 0},
        {"plain", 0},
        {"write-only", 0},
        // Someone may write it: a privileged user may too.
        {"others-only", 0},
        // Marked read-only: refused to everyone, root too.
        {"read-only", EACCES},
        {"no-bits", EACCES},
        {"link-to-read-only", EACCES},
        {"link-to-plain", 0},
        {"dangling", 0},
        {"folder", EISDIR},
        // No file is reached: the creation of one says why.
        {"plain/inner", 0},
        {"missing/inner", 0},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_EQ(FileWriteRefusal(dir / c.name), c.refusal) << c.name;
        EXPECT_EQ(errno, 0) << c.name;
    }
}

// A write as the user nobody: the system's own answer counts where the mode
// allows another user (the owner) to write.
TEST(FileWriteRefusalTest, AnotherUsersFileIsRefusedByTheSystemsAnswer) {
    const test_support::TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    Write(dir / "roots", "root's", 0644);
    const std::optional<int> result = RunAsNobody([&] {
        if (FileWriteRefusal(dir / "roots") != EACCES) return 1;
        if (FileWriteRefusal(dir / "new") != 0) return 2;
        return 0;
    });
    if (!result) GTEST_SKIP() << "needs root to run a part as another user";
    EXPECT_EQ(*result, 0);
}

struct ModeCase {
    const char* what;
    mode_t umask;
    std::optional<unsigned> existing;  // the file's mode before; none: no file
    bool secret;
    std::optional<unsigned> mode;  // the mode after; none: the write is refused
};

const ModeCase kModeCases[] = {
    // A new file: what the umask leaves of 0666; a file of secrets 0600.
    {"new under 022", 022, std::nullopt, false, 0644},
    {"new under 077", 077, std::nullopt, false, 0600},
    {"new under 002", 002, std::nullopt, false, 0664},
    {"new under 027", 027, std::nullopt, false, 0640},
    {"new secret under 022", 022, std::nullopt, true, 0600},
    {"new secret under 077", 077, std::nullopt, true, 0600},
    {"new secret under 002", 002, std::nullopt, true, 0600},
    // A file replaced keeps its mode, whatever the umask.
    {"0664 under 022", 022, 0664, false, 0664},
    {"0664 under 077", 077, 0664, false, 0664},
    {"0600 under 002", 002, 0600, false, 0600},
    {"0666 under 077", 077, 0666, false, 0666},
    {"0200 under 022", 022, 0200, false, 0200},
    // ... but no more than 0600 once it holds secrets.
    {"0664 secret", 022, 0664, true, 0600},
    {"0640 secret", 022, 0640, true, 0600},
    {"0600 secret", 077, 0600, true, 0600},
    {"0200 secret", 022, 0200, true, 0200},
    // A file marked read-only is kept, whoever writes.
    {"0444", 022, 0444, false, std::nullopt},
    {"0444 secret", 022, 0444, true, std::nullopt},
    {"0400 secret", 077, 0400, true, std::nullopt},
    {"0000", 022, 0000, false, std::nullopt},
};

// Both ways of writing a file in place: the whole bytes, or a header that
// the caller goes on writing after.
TEST(AtomicFileAccessTest, TheModeFollowsTheReplacedFileOrTheUmask) {
    for (const bool header : {false, true}) {
        for (const ModeCase& c : kModeCases) {
            SCOPED_TRACE(std::string(c.what) + (header ? ", header first" : ", whole"));
            const test_support::TempDir dir;
            const fs::path path = dir / "system.zcf";
            if (c.existing) Write(path, "old", *c.existing);
            FileWriteFailure failure;
            std::string text;
            {
                const ScopedUmask mask(c.umask);
                if (header) {
                    const int fd = CreateFileStartingWith(path, "new", c.secret, &text);
                    if (fd >= 0) ::close(fd);
                    if (fd < 0) failure.step = FileWriteStep::Opening;
                } else {
                    text = WriteFileAtomically(path, "new", c.secret, SystemFileWriteSteps(),
                                               &failure);
                }
            }
            if (c.mode) {
                EXPECT_EQ(text, "");
                EXPECT_EQ(failure.step, FileWriteStep::None);
                EXPECT_EQ(Read(path), "new");
                EXPECT_EQ(FileMode(path), c.mode);
            } else {
                EXPECT_EQ(text, "opening the file for writing: Permission denied");
                EXPECT_EQ(failure.step, FileWriteStep::Opening);
                if (!header) {
                    EXPECT_EQ(failure.error, EACCES);
                    EXPECT_EQ(failure.Reason(), "Permission denied");
                    EXPECT_TRUE(failure.BeforeWriting());
                }
                EXPECT_EQ(Read(path), "old");
                EXPECT_EQ(FileMode(path), c.existing);
            }
            EXPECT_TRUE(OnlyFile(dir.Path(), path));
        }
    }
}

// Root gives the new file the replaced file's owner and group: another
// user's file stays theirs.
TEST(AtomicFileAccessTest, AReplacedFileKeepsItsOwnerAndGroup) {
    if (!test_support::RunsPrivileged()) GTEST_SKIP() << "needs root to give files away";
    for (const bool secret : {false, true}) {
        SCOPED_TRACE(secret ? "secret" : "plain");
        const test_support::TempDir dir;
        const fs::path path = dir / "system.zcf";
        Write(path, "old", 0664);
        ASSERT_EQ(::chown(path.c_str(), kNobodyUser, kNobodyGroup), 0);
        EXPECT_EQ(WriteFileAtomically(path, "new", secret), "");
        const auto status = FileStatus(path);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->st_uid, kNobodyUser);
        EXPECT_EQ(status->st_gid, kNobodyGroup);
        EXPECT_EQ(status->st_mode & 07777u, secret ? 0600u : 0664u);
        EXPECT_EQ(Read(path), "new");
    }
}

// As a user without privilege: another user's file that the mode lets only
// its owner write is refused and kept, although the folder would let the
// rename through; the user's own file of a group they are not in is
// written in place, so that it stays in that group (a new file could not
// be given it, and would open the file to the members of the user's own).
TEST(AtomicFileAccessTest, AnUnprivilegedUserKeepsOffOthersFilesAndKeepsTheModeOfTheirOwn) {
    const test_support::TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const fs::path roots = dir / "roots.zcf";
    const fs::path own = dir / "own.zcf";
    Write(roots, "root's", 0644);
    Write(own, "nobody's", 0664);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(own.c_str(), kNobodyUser, 0), 0);
    }
    const std::optional<int> result = RunAsNobody([&] {
        FileWriteFailure failure;
        if (WriteFileAtomically(roots, "replaced", false, SystemFileWriteSteps(), &failure) !=
            "opening the file for writing: Permission denied") {
            return 1;
        }
        if (failure.step != FileWriteStep::Opening) return 2;
        if (!WriteFileAtomically(own, "new", false).empty()) return 3;
        return 0;
    });
    if (!result) GTEST_SKIP() << "needs root to run a part as another user";
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(Read(roots), "root's");
    EXPECT_EQ(FileMode(roots), 0644u);
    EXPECT_EQ(FileStatus(roots)->st_uid, 0u);
    EXPECT_EQ(Read(own), "new");
    EXPECT_EQ(FileMode(own), 0664u);
    EXPECT_EQ(FileStatus(own)->st_uid, kNobodyUser);
    EXPECT_EQ(FileStatus(own)->st_gid, ::geteuid() == 0 ? 0u : ::getegid());
    // No temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace qv::test::atomic_file_access
