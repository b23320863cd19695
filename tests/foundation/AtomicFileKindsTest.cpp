// A write goes to the file the path names, whatever stands there: every
// kind of path, each way the foundation writes a file, as root and as an
// ordinary user. Each write runs in a child process (as that user, with a
// read-only mount of its own where the kind needs one), so that a write that
// hangs is seen as such.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <functional>
#include <string>

#include "foundation/AtomicFile.h"
#include "test_support/FileAccess.h"
#include "test_support/PathKinds.h"
#include "test_support/TempDir.h"

namespace qv::test::atomic_file_kinds {
namespace {

namespace fs = std::filesystem;
namespace pk = test_support::path_kinds;

constexpr const char* kBytes = "the new bytes\n";

struct WayCase {
    const char* name;
    pk::WayTraits traits;
    // Writes kBytes to the path; false with the reason told.
    std::function<bool(const fs::path&, std::string&)> write;
};

const WayCase kWays[] = {
    {"whole", {false, false},
     [](const fs::path& path, std::string& told) {
         told = WriteFileAtomically(path, kBytes, false);
         return told.empty();
     }},
    {"whole, secret", {true, false},
     [](const fs::path& path, std::string& told) {
         told = WriteFileAtomically(path, kBytes, true);
         return told.empty();
     }},
    {"header first", {true, false},
     [](const fs::path& path, std::string& told) {
         const int fd = CreateFileStartingWith(path, kBytes, true, &told);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
     }},
    {"appended", {false, true},
     [](const fs::path& path, std::string& told) {
         told = AppendToFile(path, kBytes);
         return told.empty();
     }},
};

TEST(AtomicFileKindsTest, EveryKindOfPathEveryWayEveryUser) {
    const test_support::ScopedUmask mask(022);
    for (const pk::User& user : pk::Users()) {
        for (const WayCase& way : kWays) {
            for (const pk::Kind& kind : pk::Kinds()) {
                SCOPED_TRACE(std::string(kind.name) + ", " + way.name + ", as " + user.name);
                const test_support::TempDir dir("qvkinds");
                ASSERT_TRUE(::geteuid() != 0 || ::chown(dir.Path().c_str(), user.uid, user.gid) == 0);
                pk::Prepared p;
                kind.make(dir.Path(), "system.zcf", user, way.traits, [](const fs::path&) {}, p);
                if (!p.skip.empty()) {
                    std::cout << "  skipped: " << kind.name << ": " << p.skip << "\n";
                    continue;
                }
                const pk::Snapshot before = pk::Take(dir.Path());
                const pk::Told told = pk::RunInChild(user, p.readOnlyMount, [&](std::string& text) {
                    return way.write(p.named, text);
                });
                if (!told.skip.empty()) {
                    std::cout << "  skipped: " << kind.name << ": " << told.skip << "\n";
                    continue;
                }
                pk::CheckWrite(before, pk::Take(dir.Path()), p, way.traits, told, user,
                               way.traits.secret ? 0600 : 0644,
                               [](const std::string& bytes) { return bytes == kBytes; });
            }
        }
    }
}

// The check before a batch run writes says the same as the write itself,
// and opens nothing (a FIFO's reader is asked only by the write).
TEST(AtomicFileKindsTest, TheCheckBeforeAWriteRefusesWhatTheWriteRefuses) {
    const test_support::ScopedUmask mask(022);
    for (const pk::User& user : pk::Users()) {
        for (const pk::Kind& kind : pk::Kinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", as " + user.name);
            const test_support::TempDir dir("qvkinds");
            ASSERT_TRUE(::geteuid() != 0 || ::chown(dir.Path().c_str(), user.uid, user.gid) == 0);
            pk::Prepared p;
            kind.make(dir.Path(), "system.zcf", user, {}, [](const fs::path&) {}, p);
            if (!p.skip.empty()) continue;
            const pk::Snapshot before = pk::Take(dir.Path());
            const pk::Told told = pk::RunInChild(user, p.readOnlyMount, [&](std::string& text) {
                const FileWriteFailure failure = CheckFileWrite(p.named);
                text = failure.Reason();
                return failure.step == FileWriteStep::None;
            });
            if (!told.skip.empty()) continue;
            const bool refusedAtWrite =
                !p.refusal.empty() && p.refusal != "no program reads from the pipe";
            EXPECT_EQ(told.wrote, !refusedAtWrite) << told.text;
            if (refusedAtWrite) {
                EXPECT_NE(told.text.find(p.refusal), std::string::npos) << told.text;
            }
            const pk::Snapshot after = pk::Take(dir.Path());
            EXPECT_EQ(after.size(), before.size());
            for (const auto& [path, entry] : before) {
                EXPECT_TRUE(after.count(path) && pk::SameEntry(entry, after.at(path), true)) << path;
            }
        }
    }
}

// Links to folders on the way to the file, in a shared folder of a third
// user: followed when they are the writer's or the folder owner's, refused
// when another user's, wherever on the way (".." after one included, and
// behind a link of the writer's own).
TEST(AtomicFileKindsTest, LinksToFoldersInASharedFolderFollowTheLinkRule) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to other users";
    const pk::User user = pk::Users().back();
    struct Case {
        const char* name;
        uid_t linkOwner;
        // The path written, below the test's folder.
        const char* path;
        bool followed;
    };
    const Case cases[] = {
        {"the writer's link", pk::kOrdinaryUser, "shared/link/system.zcf", true},
        {"the shared folder owner's link", pk::kThirdUser, "shared/link/system.zcf", true},
        {"another user's link", pk::kOtherUser, "shared/link/system.zcf", false},
        {"another user's link, and out by ..", pk::kOtherUser, "shared/link/../mine/system.zcf",
         false},
        {"another user's link behind the writer's own", pk::kOtherUser, "mine-to-link/system.zcf",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::TempDir dir("qvkinds");
        ASSERT_EQ(::chown(dir.Path().c_str(), user.uid, user.gid), 0);
        const fs::path mine = dir / "mine";
        fs::create_directory(mine);
        ASSERT_EQ(::chown(mine.c_str(), user.uid, user.gid), 0);
        const fs::path file = pk::OwnFile(mine, "system.zcf", user);
        const fs::path shared = pk::SharedFolder(dir.Path());
        fs::create_symlink(mine, shared / "link");
        ASSERT_EQ(::lchown((shared / "link").c_str(), c.linkOwner, c.linkOwner), 0);
        fs::create_symlink(shared / "link", dir / "mine-to-link");
        ASSERT_EQ(::lchown((dir / "mine-to-link").c_str(), user.uid, user.gid), 0);
        const pk::Told told = pk::RunInChild(user, {}, [&](std::string& text) {
            text = WriteFileAtomically(dir / c.path, kBytes, false);
            if (!text.empty()) return false;
            return CheckFileWrite(dir / c.path).step == FileWriteStep::None;
        });
        EXPECT_EQ(told.wrote, c.followed) << told.text;
        std::ifstream in(file);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(now, c.followed ? kBytes : pk::kOldText);
        if (!c.followed) {
            EXPECT_EQ(told.text, "opening the file for writing: " + (shared / "link").string() +
                                     " is another user's link in a shared folder, which is not "
                                     "followed");
            const pk::Told checked = pk::RunInChild(user, {}, [&](std::string& text) {
                text = CheckFileWrite(dir / c.path).Reason();
                return text.empty();
            });
            EXPECT_NE(checked.text.find("another user's link in a shared folder"),
                      std::string::npos)
                << checked.text;
        }
    }
}

// A chain of links longer than the system follows is refused, and a link
// that leads into a missing folder says where it leads.
TEST(AtomicFileKindsTest, ALoopOfLinksAndALinkIntoNoFolderAreRefusedWithTheirReason) {
    const test_support::TempDir dir("qvkinds");
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    EXPECT_EQ(WriteFileAtomically(dir / "a", kBytes, false),
              "opening the file for writing: Too many levels of symbolic links");
    fs::create_symlink("missing/file.zcf", dir / "into-nothing");
    EXPECT_EQ(WriteFileAtomically(dir / "into-nothing", kBytes, false),
              "creating a temporary file: No such file or directory (the link leads to " +
                  (dir / "missing/file.zcf").string() + ")");
    EXPECT_TRUE(fs::is_symlink(dir / "a"));
    EXPECT_TRUE(fs::is_symlink(dir / "into-nothing"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A link whose target, joined to the link's folder, passes the path limit
// cannot be checked step by step as the system follows it: the write ends
// there with its cause (the check before a write, the replace and the
// append alike), and the file the system would reach keeps its bytes.
TEST(AtomicFileKindsTest, ALinkLeadingPastThePathLimitEndsTheWriteWithItsCause) {
    const test_support::TempDir dir("qvkinds");
    std::ofstream(dir / "real.zcf") << "old";
    const fs::path link = dir / "long.zcf";
    fs::create_symlink(pk::TargetPastThePathLimit(dir.Path(), "real.zcf"), link);
    std::string viaTheSystem;
    std::getline(std::ifstream(link), viaTheSystem);
    ASSERT_EQ(viaTheSystem, "old");
    const std::string reason = "File name too long (the link " + link.string() +
                               " leads to a path of " + std::to_string(PATH_MAX + 1) +
                               " bytes, the system takes at most " + std::to_string(PATH_MAX - 1) +
                               ")";
    FileWriteFailure failure;
    EXPECT_EQ(WriteFileAtomically(link, kBytes, true, SystemFileWriteSteps(), &failure),
              "opening the file for writing: " + reason);
    EXPECT_EQ(failure.error, ENAMETOOLONG);
    EXPECT_TRUE(failure.BeforeWriting());
    EXPECT_EQ(CheckFileWrite(link).Reason(), reason);
    EXPECT_EQ(AppendToFile(link, kBytes), "opening the file for writing: " + reason);
    std::string told;
    EXPECT_EQ(CreateFileStartingWith(link, kBytes, false, &told), -1);
    EXPECT_EQ(told, "opening the file for writing: " + reason);
    std::getline(std::ifstream(dir / "real.zcf"), viaTheSystem);
    EXPECT_EQ(viaTheSystem, "old");
    EXPECT_TRUE(fs::is_symlink(link));
}

// A FIFO whose reader goes away while the bytes are written: the write
// fails with the reason, and the program goes on (no SIGPIPE ends it).
TEST(AtomicFileKindsTest, APipeWhoseReaderGoesAwayFailsTheWriteAndNotTheProgram) {
    const test_support::TempDir dir("qvkinds");
    const fs::path fifo = dir / "system.zcf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // More than the pipe holds: the write waits for the reader, which goes.
    const std::string bytes(4 << 20, 'x');
    std::thread leaving([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(reader);
    });
    FileWriteFailure failure;
    EXPECT_EQ(WriteFileAtomically(fifo, bytes, false, SystemFileWriteSteps(), &failure),
              "writing: Broken pipe");
    leaving.join();
    EXPECT_EQ(failure.step, FileWriteStep::Writing);
    // The signal was taken, not left pending for the program.
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A file holding passwords written in place keeps no access beyond its
// owner's: an access list's named entries lose theirs through the mask.
TEST(AtomicFileKindsTest, PasswordsNarrowAFileWrittenInPlaceAndItsAccessList) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to lock a folder against another user";
    const test_support::TempDir dir("qvkinds");
    const pk::User user = pk::Users().back();
    ASSERT_EQ(::chown(dir.Path().c_str(), user.uid, user.gid), 0);
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), user.uid, user.gid), 0);
    const fs::path file = pk::OwnFile(folder, "system.zcf", user);
    const std::string list = pk::AccessList(pk::kOtherUser);
    if (::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0) {
        GTEST_SKIP() << "the file system keeps no access control lists";
    }
    ::chmod(folder.c_str(), 0555);
    const pk::Told told = pk::RunInChild(user, {}, [&](std::string& text) {
        text = WriteFileAtomically(file, kBytes, true);
        return text.empty();
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(told.wrote) << told.text;
    EXPECT_EQ(test_support::FileMode(file), 0600u);
    const auto attributes = pk::Attributes(file);
    ASSERT_TRUE(attributes.count("system.posix_acl_access"));
    // The mask entry (tag 0x10) allows nothing any more.
    const std::string& kept = attributes.at("system.posix_acl_access");
    for (std::size_t at = 4; at + 8 <= kept.size(); at += 8) {
        if (kept[at] == 0x10) {
            EXPECT_EQ(kept[at + 2], 0);
        }
    }
}

}  // namespace
}  // namespace qv::test::atomic_file_kinds
