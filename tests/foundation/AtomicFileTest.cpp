/*
 * Checks replacing a file so that its name holds either the old text or the new. The tests that
 * write do so in a temporary folder, then look at the returned text (empty on success), the file's
 * bytes and mode, and the number of entries in the folder, which shows up a leftover temporary
 * file. Classes derived from FileWriteSteps make a chosen step fail or record the names asked for,
 * and leave the other steps to the base class. A failing step sets errno itself, because the
 * reported text ends with its description. Backdated files show which leftovers the next write
 * clears away.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AtomicFile.h"
#include "test_support/FileAccess.h"
#include "test_support/PathKinds.h"
#include "test_support/TempDir.h"

// Replacing a file all or nothing.

namespace qv::test {
namespace {

// A file that cannot be opened reads as "", the same as an empty one, so a comparison with a
// non-empty text also proves that the file is there.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
// gives 0, which matches none of the modes expected below.
unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Counts names starting with a dot too, so a temporary file left behind raises the number. The
// iterator leaves out "." and "..".
std::ptrdiff_t Entries(const std::filesystem::path& folder) {
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

TEST(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    const test_support::TempDir dir;
    // The mode of a new file depends on the umask of the process. Fixing it at 022 makes the
    // expected mode 0644, which is 0666 without those bits.
    const test_support::ScopedUmask mask(022);
    const auto path = dir / "a.txt";
    EXPECT_EQ(WriteFileAtomically(path, "one", false), "");
    EXPECT_EQ(Read(path), "one");
    EXPECT_EQ(Mode(path), 0644u);
    ::chmod(path.c_str(), 0640);
    // 0640 is not what the umask gives a new file, so finding it after this write shows that the
    // mode came from the file replaced.
    EXPECT_EQ(WriteFileAtomically(path, "two", false), "");
    EXPECT_EQ(Read(path), "two");
    EXPECT_EQ(Mode(path), 0640u);
    // With true the mode is 0600 even over an existing file: the 0640 it had is not kept.
    EXPECT_EQ(WriteFileAtomically(path, "secret", true), "");
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Entries(dir.Path()), 1);
}

class NoFolderSync : public FileWriteSteps {
public:
    // errno must be set before returning false, since the message expected below takes its ending
    // from EIO.
    bool SyncFolder(const std::string& /*folder*/) override {
        errno = EIO;
        return false;
    }
};

TEST(AtomicFileTest, AFolderThatCannotBeFlushedIsReportedWithTheNewFileInPlace) {
    const test_support::TempDir dir;
    const auto path = dir / "a.txt";
    NoFolderSync steps;
    // An error text does not always mean that the old file is still there: the folder is flushed
    // after the rename, so the new text is already in place.
    EXPECT_EQ(WriteFileAtomically(path, "new", false, steps),
              "flushing the folder: Input/output error");
    EXPECT_EQ(Read(path), "new");
}

TEST(AtomicFileTest, APathWithoutAFileNameIsRefused) {
    EXPECT_EQ(WriteFileAtomically("", "x", false), "no file name: Invalid argument");
}

// Sets a file's times the given number of seconds back.
void Age(const std::filesystem::path& path, long seconds) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // Both the access and the modification time are moved back.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    // AT_SYMLINK_NOFOLLOW dates the link itself; without it the link's target would be aged and
    // the link would stay fresh. A failed ASSERT here leaves this helper but not the test that
    // called it.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(AtomicFileTest, TemporaryNamesAreRecognised) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // A temporary name is the prefix, a non-empty file name, a dot and six letters or digits:
    // ".qvtessaly-", "a.zcf", "." and "Ab3xY9" in the first row.
    const Case cases[] = {
        {".qvtessaly-a.zcf.Ab3xY9", true},
        {".qvtessaly-QvTessaly.conf.000000", true},
        {".qvtessaly-a.zcf.Ab3xY", false},     // five random characters
        {".qvtessaly-a.zcf.Ab3-Y9", false},    // not one of mkstemp's characters
        {".qvtessaly-.Ab3xY9", false},         // no file name
        {".qvtessaly-a.zcfXAb3xY9", false},    // no dot before them
        {".a.zcf.Ab3xY9", false},              // another program's, or an older form
        {"qvtessaly-a.zcf.Ab3xY9", false},
        {"a.zcf", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTemporaryFileName(c.name), c.temporary) << c.name;
}

// A write cut short leaves its temporary file; the next write into the folder
// removes ours once they are stale, and nothing else.
TEST(AtomicFileTest, TheNextWriteRemovesStaleTemporaryFilesOfOursOnly) {
    const test_support::TempDir dir;
    const auto file = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary object, closed at the end of this statement. The text is
        // therefore on file before Age sets the times, and no late flush makes the file look new
        // again.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    const auto stale = file(".qvtessaly-a.zcf.Qx81bZ", "half");
    const auto staleOther = file(".qvtessaly-prefs.conf.00aZ9z", "half");
    const auto fresh = file(".qvtessaly-b.zcf.Zz0011", "being written");
    const auto foreign = file(".a.zcf.Qx81bZ", "someone else's");
    const auto plain = file("notes.txt", "mine");
    // A folder and a link with names of the temporary form, both aged below: neither name nor age
    // spares them, so their survival shows that the kind of entry counts.
    std::filesystem::create_directory(dir / ".qvtessaly-d.zcf.Qx81bZ");
    std::filesystem::create_symlink(plain, dir / ".qvtessaly-l.zcf.Qx81bZ");
    for (const auto& path : {stale, staleOther, foreign, plain, dir / ".qvtessaly-d.zcf.Qx81bZ",
                             dir / ".qvtessaly-l.zcf.Qx81bZ"}) {
        // The foreign and the plain file are made as old as the stale ones, so that their names
        // alone keep them.
        Age(path, 10 * 60);
    }
    // One minute is young enough to pass for a write still under way.
    Age(fresh, 60);

    // The write is to a.zcf, yet the leftover of prefs.conf has to go as well: the clearing covers
    // the folder, not just the file being written.
    EXPECT_EQ(WriteFileAtomically(dir / "a.zcf", "whole", false), "");
    EXPECT_EQ(Read(dir / "a.zcf"), "whole");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(staleOther));
    for (const auto& path : {fresh, foreign, plain}) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".qvtessaly-d.zcf.Qx81bZ"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ".qvtessaly-l.zcf.Qx81bZ"));
    EXPECT_EQ(Read(plain), "mine");
    // The write has already removed both stale files, and the folder and the link are not counted,
    // so nothing is left to remove at the default age.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 0u);
    // With the limit lowered to 30 seconds the file aged by 60 counts as stale.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path(), std::chrono::seconds(30)), 1u);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

// Steps that stop at one step, as a kill would, leaving what the real steps made.
class CutShort : public FileWriteSteps {
public:
    explicit CutShort(FileWriteStep at) : at_(at) {}
    bool Write(int fd, const char* data, std::size_t length) override {
        // The real write of half the data runs first, as the argument of Stop. Of the eight bytes
        // of "new text" passed in one call, four reach the temporary file.
        if (at_ == FileWriteStep::Writing) return Stop(FileWriteSteps::Write(fd, data, length / 2));
        return FileWriteSteps::Write(fd, data, length);
    }
    bool Sync(int fd) override { return at_ == FileWriteStep::Flushing ? Stop(true) : FileWriteSteps::Sync(fd); }
    bool Rename(const std::string& from, const std::string& to) override {
        return at_ == FileWriteStep::Renaming ? Stop(true) : FileWriteSteps::Rename(from, to);
    }
    // What a killed process would not do.
    void Remove(const std::string&) override {}

private:
    // The ignored parameter lets a caller do a real step on the way out. It is evaluated before
    // the body, so EIO is the last value put in errno.
    static bool Stop(bool) {
        errno = EIO;
        return false;
    }
    FileWriteStep at_;
};

TEST(AtomicFileTest, AWriteCutShortAtAnyStepLeavesTheOldFileAndNamesTheStep) {
    struct Case {
        FileWriteStep step;
        const char* text;
    };
    const Case cases[] = {
        {FileWriteStep::Writing, "writing: Input/output error"},
        {FileWriteStep::Flushing, "flushing to the disk: Input/output error"},
        {FileWriteStep::Renaming, "renaming: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A folder for each case keeps one case's leftover out of the next one's count.
        const test_support::TempDir dir;
        const auto path = dir / "a.zcf";
        ASSERT_EQ(WriteFileAtomically(path, "old", false), "");
        CutShort steps(c.step);
        FileWriteFailure failure;
        EXPECT_EQ(WriteFileAtomically(path, "new text", false, steps, &failure), c.text);
        EXPECT_EQ(failure.step, c.step);
        EXPECT_EQ(failure.text, c.text);
        EXPECT_EQ(Read(path), "old");
        // The temporary file left behind is recognised, and goes once stale.
        std::vector<std::filesystem::path> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path() != path) left.push_back(entry.path());
        }
        // Must stop the test on failure, as left[0] is read next.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(IsTemporaryFileName(left[0].filename().string())) << left[0];
        // Without the ageing, the next write would take the leftover for a write under way and
        // keep it, and the count at the end would be 2.
        Age(left[0], 10 * 60);
        EXPECT_EQ(WriteFileAtomically(path, "newer", false), "");
        EXPECT_EQ(Read(path), "newer");
        EXPECT_EQ(Entries(dir.Path()), 1);
    }
}

TEST(AtomicFileTest, AFileStartedWithItsHeaderIsWholeAndOpenForMore) {
    const test_support::TempDir dir;
    const auto path = dir / "log.bin";
    // The old text is longer than the header. Writing over it without truncation would leave
    // "HEADERer log", which the comparison below would catch.
    std::ofstream(path) << "an older log";
    // Starts non-empty so that the check for "" proves the text is cleared on success.
    std::string failure = "unset";
    const int fd = CreateFileStartingWith(path, "HEADER", true, &failure);
    ASSERT_GE(fd, 0) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Read(path), "HEADER");
    EXPECT_EQ(Mode(path), 0600u);
    // The descriptor has to stand just behind the header, at offset 6, for these seven bytes to
    // follow it.
    ASSERT_EQ(::write(fd, "+record", 7), 7);
    ::close(fd);
    EXPECT_EQ(Read(path), "HEADER+record");
    EXPECT_EQ(Entries(dir.Path()), 1);

    EXPECT_EQ(CreateFileStartingWith(dir / "no-folder" / "log.bin", "HEADER", true, &failure), -1);
    EXPECT_EQ(failure, "creating a temporary file: No such file or directory");
}

// Steps that keep the names of the temporary files asked for, and refuse
// (ENAMETOOLONG) those longer than the folder is made to take.
class NamesKept : public FileWriteSteps {
public:
    // The default is far above the lengths tested with it, so such steps record names without
    // refusing them.
    explicit NamesKept(std::size_t longest = 1000) : longest_(longest) {}
    int CreateTemporary(std::string& pattern, mode_t mode) override {
        // Recorded before the length check, so a refused name is listed too and the tests can
        // count the attempts.
        asked.push_back(std::filesystem::path(pattern).filename().string());
        if (asked.back().size() > longest_) {
            errno = ENAMETOOLONG;
            return -1;
        }
        return FileWriteSteps::CreateTemporary(pattern, mode);
    }
    std::vector<std::string> asked;

private:
    std::size_t longest_;
};

// A name of the length: ASCII, or three-byte letters and ASCII for the rest.
std::string NameOf(std::size_t bytes, bool threeByteLetters) {
    return test_support::path_kinds::LongName("system.zcf", bytes, threeByteLetters);
}

bool StartsAtACharacter(const std::string& text, std::size_t at) {
    // In UTF-8 a byte of the form 10xxxxxx continues a character, and masking it with 0xC0 gives
    // 0x80. The end of the text counts as a start, which covers a name kept whole.
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Whatever the file's name, up to the longest the system takes, the
// temporary file's name fits: the whole name where it fits, else the name
// cut at a character's start; and it is still known for a temporary name.
TEST(AtomicFileTest, TheTemporaryNameFitsTheFolderForEveryNameItTakes) {
    const test_support::TempDir dir;
    const long limit = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 0);
    // What the temporary name adds to the file's own: the prefix, a dot and six random characters.
    // With a prefix of 11 bytes and a limit of 255 that is 18, leaving 237 for the name.
    const std::size_t fixed = kTemporaryFilePrefix.size() + 1 + 6;
    for (const bool letters : {false, true}) {
        // The lengths limit - fixed and one more are the last that fits whole and the first that
        // must be cut, 237 and 238 in the example above.
        for (const std::size_t bytes : {std::size_t{5}, std::size_t{200}, limit - fixed,
                                        limit - fixed + 1, std::size_t{250},
                                        static_cast<std::size_t>(limit)}) {
            const std::string name = NameOf(bytes, letters);
            SCOPED_TRACE(std::to_string(name.size()) + (letters ? " bytes, with letters" : " bytes"));
            for (const bool exists : {false, true}) {
                NamesKept steps;
                EXPECT_EQ(WriteFileAtomically(dir / name, exists ? "again" : "new", false, steps), "");
                EXPECT_EQ(Read(dir / name), exists ? "again" : "new");
                ASSERT_EQ(steps.asked.size(), 1u);
                const std::string& temporary = steps.asked[0];
                EXPECT_LE(temporary.size(), static_cast<std::size_t>(limit));
                EXPECT_TRUE(IsTemporaryFileName(temporary)) << temporary;
                const std::size_t kept = temporary.size() - fixed;
                EXPECT_EQ(temporary.substr(kTemporaryFilePrefix.size(), kept), name.substr(0, kept));
                EXPECT_TRUE(StartsAtACharacter(name, kept));
                if (name.size() + fixed <= static_cast<std::size_t>(limit)) {
                    EXPECT_EQ(kept, name.size());
                } else {
                    // Backing up to the start of a three-byte letter costs at most two bytes, so
                    // with room for 237 at least 235 must be kept.
                    EXPECT_GT(kept + 3, static_cast<std::size_t>(limit) - fixed);
                }
            }
            // The next length has to start with no file of its own, and the empty folder shows
            // that no temporary file stayed.
            std::filesystem::remove(dir / name);
            EXPECT_EQ(Entries(dir.Path()), 0);
        }
    }
}

// A folder that takes shorter names than it says: the shortest form of the
// temporary name; none at all: a file there is written in place, and a new
// file is refused naming the cause.
TEST(AtomicFileTest, AFolderThatTakesNoTemporaryNameGetsTheShortestOrTheFileInPlace) {
    const test_support::TempDir dir;
    const std::string name = NameOf(60, true);
    {
        // The first name asked for holds the whole 60-byte name and exceeds 30, so it is refused.
        // The shortest form, 21 bytes with an 11-byte prefix, passes.
        NamesKept steps(30);
        EXPECT_EQ(WriteFileAtomically(dir / name, "new", false, steps), "");
        ASSERT_EQ(steps.asked.size(), 2u);
        // The prefix, the first letter, "." and the random characters.
        EXPECT_EQ(steps.asked[1].size(), kTemporaryFilePrefix.size() + 3 + 1 + 6);
        EXPECT_TRUE(IsTemporaryFileName(steps.asked[1]));
        EXPECT_EQ(Read(dir / name), "new");
    }
    struct stat before {};
    ASSERT_EQ(::stat((dir / name).c_str(), &before), 0);
    {
        // A limit of 0 refuses both forms, so the existing file has to be written in place.
        NamesKept steps(0);
        EXPECT_EQ(WriteFileAtomically(dir / name, "in place", true, steps), "");
        EXPECT_EQ(steps.asked.size(), 2u);
        EXPECT_EQ(Read(dir / name), "in place");
        struct stat after {};
        ASSERT_EQ(::stat((dir / name).c_str(), &after), 0);
        // A rename would have put another inode under the name; the same one proves that the file
        // itself was rewritten.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
    }
    {
        NamesKept steps(0);
        FileWriteFailure failure;
        EXPECT_EQ(WriteFileAtomically(dir / "other.zcf", "new", false, steps, &failure),
                  "creating a temporary file: the folder " + dir.Path().string() +
                      " takes no name as long as the temporary file's: File name too long");
        EXPECT_EQ(failure.step, FileWriteStep::Creating);
        EXPECT_EQ(failure.error, ENAMETOOLONG);
    }
    // The one entry is the file from the first block: the refused other.zcf left nothing.
    EXPECT_EQ(Entries(dir.Path()), 1);
}

// A name longer than the system takes is refused as such, by the check
// before a write as by the write, and nothing is made.
TEST(AtomicFileTest, ANameLongerThanTheSystemTakesIsRefusedNamingTheCause) {
    const test_support::TempDir dir;
    const long limit = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 0);
    const std::string name = NameOf(static_cast<std::size_t>(limit) + 1, true);
    const std::string reason = "File name too long (the name has " + std::to_string(limit + 1) +
                               " bytes, the folder takes at most " + std::to_string(limit) + ")";
    FileWriteFailure failure;
    EXPECT_EQ(WriteFileAtomically(dir / name, "new", false, SystemFileWriteSteps(), &failure),
              "opening the file for writing: " + reason);
    // Reason() is the text without the step in front, which lets the check before a write be
    // compared with the write itself.
    EXPECT_EQ(failure.Reason(), reason);
    EXPECT_TRUE(failure.BeforeWriting());
    EXPECT_EQ(CheckFileWrite(dir / name).Reason(), reason);
    EXPECT_EQ(AppendToFile(dir / name, "more"), "opening the file for writing: " + reason);
    std::string told;
    EXPECT_EQ(CreateFileStartingWith(dir / name, "head", true, &told), -1);
    EXPECT_EQ(told, "opening the file for writing: " + reason);
    // Through a link, the name it leads to.
    std::filesystem::create_symlink(name, dir / "link.zcf");
    EXPECT_EQ(WriteFileAtomically(dir / "link.zcf", "new", false),
              "opening the file for writing: " + reason + " (the link leads to " +
                  (dir / name).string() + ")");
    // The link is the one entry, so none of the refused calls made a file.
    EXPECT_EQ(Entries(dir.Path()), 1);
}

}  // namespace
}  // namespace qv::test
