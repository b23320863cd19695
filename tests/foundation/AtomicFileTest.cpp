#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "foundation/AtomicFile.h"
#include "test_support/TempDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(WriteFileAtomically, ReplacesTheFileWithTheGivenMode) {
    test_support::TempDir dir;
    const fs::path file = dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(file, "first", 0600));
    ASSERT_TRUE(WriteFileAtomically(file, std::string("second\0x", 8), 0640));
    EXPECT_EQ(Read(file), std::string("second\0x", 8));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);  // no temporary file left
}

TEST(WriteFileAtomically, AFailureLeavesTheTargetAndNoTemporaryFile) {
    test_support::TempDir dir;
    // The target is a folder that cannot be replaced by a file.
    const fs::path folder = dir / "taken";
    fs::create_directories(folder / "inside");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder, "x", 0600, &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
    // No folder to write in.
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "out.txt", "x", 0600, &error));
    EXPECT_NE(error.find("temporary file"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv
