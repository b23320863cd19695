/*
 * Walks the list of source file numbers, requires each to be unique and between 1 and 999, and
 * pins four of them to fixed values.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/SourceFileIds.h"

namespace qv {
namespace {

TEST(SourceFileIds, UniqueAndInRange) {
    std::set<int> seen;
    for (int id : SourceFile::kAll) {
        EXPECT_GT(id, 0);
        EXPECT_LE(id, 999);
        EXPECT_TRUE(seen.insert(id).second) << "file number used twice: " << id;
    }
    EXPECT_EQ(SourceFile::EnumerationTexts, 1);
    EXPECT_EQ(SourceFile::QvError, 3);
    EXPECT_EQ(SourceFile::ZoApp, 45);
    EXPECT_EQ(SourceFile::TextHelpers, 99);
}

}  // namespace
}  // namespace qv
