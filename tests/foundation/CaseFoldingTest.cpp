// Letter case is folded for ASCII letters only, the same under every locale:
// under tr_TR the C library's tolower keeps 'I' as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TextHelpers.h"
#include "test_support/ScopedLocale.h"

namespace qv::case_folding_test {
namespace {

// What each helper answers, as one list, for comparing locales.
std::vector<int> Answers() {
    std::vector<int> answers;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        answers.push_back(static_cast<unsigned char>(AsciiLower(c)));
        answers.push_back(static_cast<unsigned char>(AsciiUpper(c)));
        answers.push_back(IsAsciiSpace(c) ? 1 : 0);
    }
    const struct {
        const char* a;
        const char* b;
    } pairs[] = {
        {"IPAddress", "ipaddress"}, {"LINKTYPE", "linktype"}, {"Version", "VERSION"},
        {"-INI", "-ini"},           {"I", "i"},               {"I", "\xC4\xB1"},
        {"\xC4\xB0", "i"},          {"abc", "abd"},           {"Input 2", "input 10"},
        {"", ""},                   {"a", ""},                {"\xC3\xA9", "\xC3\x89"},
    };
    for (const auto& p : pairs) {
        answers.push_back(EqualsNoCase(p.a, p.b) ? 1 : 0);
        answers.push_back(CompareNoCase(p.a, p.b));
    }
    answers.push_back(LeadingInteger("\t\v 42x"));
    answers.push_back(LeadingInteger("\xA0" "42"));
    return answers;
}

TEST(CaseFolding, OnlyAsciiLettersChange) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(c + 32) : c) << byte;
        EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(c - 32) : c) << byte;
        EXPECT_EQ(IsAsciiSpace(c), c == ' ' || c == '\t' || c == '\n' || c == '\v' ||
                                       c == '\f' || c == '\r')
            << byte;
    }
    EXPECT_EQ(AsciiLowerText("IPAddress \xC4\xB0 \xC3\x89"), "ipaddress \xC4\xB0 \xC3\x89");
}

TEST(CaseFolding, ComparisonsFoldAsciiLettersAndNothingElse) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
        int order;
    } cases[] = {
        {"IPAddress", "ipaddress", true, 0},
        {"UseRecentFilePaths", "USERECENTFILEPATHS", true, 0},
        {"I", "i", true, 0},
        // The Turkish dotless and dotted i are other letters.
        {"I", "\xC4\xB1", false, -1},
        {"\xC4\xB0", "i", false, 1},
        {"\xC3\xA9", "\xC3\x89", false, 1},
        {"abc", "ABD", false, -1},
        {"Input 2", "input 10", false, 1},
        {"a", "", false, 1},
        {"", "A", false, -1},
        {"", "", true, 0},
        // '_' (0x5F) lies between the upper and lower letters: lower case
        // decides.
        {"_", "A", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal);
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.order);
        EXPECT_EQ(CompareNoCase(c.b, c.a), -c.order);
    }
}

TEST(CaseFolding, TheTurkishLocaleGivesWhatCGives) {
    std::vector<int> inC;
    {
        const test_support::ScopedLocale c("C", "", "");
        inC = Answers();
    }
    const test_support::ScopedLocale turkish("tr_TR.UTF-8", "tr_TR", "UTF-8");
    if (!turkish.Made()) GTEST_SKIP() << "no Turkish locale: " << turkish.Why();
    EXPECT_EQ(Answers(), inC);
    // A single-byte Turkish locale classifies more bytes as letters and
    // blanks still.
    const test_support::ScopedLocale latin5("tr_TR.ISO-8859-9", "tr_TR", "ISO-8859-9");
    if (latin5.Made()) {
        EXPECT_EQ(Answers(), inC);
    }
}

}  // namespace
}  // namespace qv::case_folding_test
