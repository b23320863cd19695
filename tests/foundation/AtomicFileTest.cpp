#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "foundation/AtomicFile.h"
#include "test_support/TempDir.h"

// Replacing a file all or nothing.

namespace qv::test {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

std::ptrdiff_t Entries(const std::filesystem::path& folder) {
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

TEST(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
    const test_support::TempDir dir;
    const auto path = dir / "a.txt";
    EXPECT_EQ(WriteFileAtomically(path, "one", false), "");
    EXPECT_EQ(Read(path), "one");
    EXPECT_EQ(Mode(path), 0644u);
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(WriteFileAtomically(path, "two", false), "");
    EXPECT_EQ(Read(path), "two");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(WriteFileAtomically(path, "secret", true), "");
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Entries(dir.Path()), 1);
}

class NoFolderSync : public FileWriteSteps {
public:
    bool SyncFolder(const std::string& /*folder*/) override {
        errno = EIO;
        return false;
    }
};

TEST(AtomicFileTest, AFolderThatCannotBeFlushedIsReportedWithTheNewFileInPlace) {
    const test_support::TempDir dir;
    const auto path = dir / "a.txt";
    NoFolderSync steps;
    EXPECT_EQ(WriteFileAtomically(path, "new", false, steps),
              "flushing the folder: Input/output error");
    EXPECT_EQ(Read(path), "new");
}

TEST(AtomicFileTest, APathWithoutAFileNameIsRefused) {
    EXPECT_EQ(WriteFileAtomically("", "x", false), "no file name: Invalid argument");
}

}  // namespace
}  // namespace qv::test
