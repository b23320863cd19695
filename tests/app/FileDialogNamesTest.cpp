/*
 * Checks two helpers for file dialogs: one tells a pattern from a plain file name, the other fits
 * a name's extension to the chosen filter.
 */
#include "app/FileDialogNames.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FileDialogNamesTest, APatternHoldsAStarOrAQuestionMark) {
    for (const char* pattern : {"*.zcf", "*", "?", "studio?.zcf", "halvex-suite.*", "dir/*.zcf"}) {
        EXPECT_TRUE(IsFileNamePattern(pattern)) << pattern;
    }
    // Brackets and a tilde do not make a pattern, although some shells treat them specially.
    for (const char* name : {"", "studio.zcf", "[a].zcf", "a b.zcf", ".hidden", "dir.d/x", "~x"}) {
        EXPECT_FALSE(IsFileNamePattern(name)) << name;
    }
}

// A filter changes the name's extension only to one it really names.
TEST(FileDialogNamesTest, AFilterGivesItsExtensionOnlyWhenItNamesOne) {
    // Only an extension already present is replaced, and only the last one: a.b.c becomes a.b.zcf.
    // A leading dot or a dot in a folder name does not start an extension.
    const struct {
        const char* name;
        const char* pattern;
        const char* shown;
    } cases[] = {
        {"halvex-suite.zcf", "*.*", "halvex-suite.zcf"},
        {"halvex-suite.zcf", "*", "halvex-suite.zcf"},
        {"halvex-suite.zcf", "*.z?f", "halvex-suite.zcf"},
        {"halvex-suite.txt", "*.zcf", "halvex-suite.zcf"},
        {"halvex-suite.zcf", "*.txt", "halvex-suite.txt"},
        {"report", "*.txt", "report"},
        {"", "*.zcf", ""},
        {".hidden", "*.zcf", ".hidden"},
        {"my.folder/report", "*.zcf", "my.folder/report"},
        {"my.folder/a.b.c", "*.zcf", "my.folder/a.b.zcf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameForFilter(c.name, c.pattern), c.shown) << c.name << " " << c.pattern;
    }
}

}  // namespace
}  // namespace qv
