/*
 * Checks that ReplaceInvalidUtf8 turns broken byte stretches into replacement marks and leaves
 * valid text untouched. A table covers the kinds of damage by example, and a loop over all 256
 * byte values covers each byte on its own.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/DisplayText.h"

namespace qv {
namespace {

// U+FFFD, the Unicode replacement character, written out as its three UTF-8 bytes.
const std::string kBad = "\xEF\xBF\xBD";

TEST(DisplayText, InvalidUtf8IsReplacedAndValidTextKept) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // The number of marks matters as well as their place: C0 AF gives one mark for both bytes,
    // while F5 FF gives two.
    const Case cases[] = {
        {"plain ASCII", "MAIN RACK 12", "MAIN RACK 12"},
        {"empty", "", ""},
        {"two-, three- and four-byte forms", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\x9B",
         "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\x9B"},
        {"a Latin-1 byte", "Caf\xE9!", "Caf" + kBad + "!"},
        {"a stray continuation run", "A\x80\x80\x80Z", "A" + kBad + "Z"},
        {"a cut sequence at the end", "EUR \xE2\x82", "EUR " + kBad},
        {"a cut sequence before ASCII", "\xE2\x82X", kBad + "X"},
        {"an overlong slash", "\xC0\xAF", kBad},
        {"an overlong three-byte form", "\xE0\x80\xAF", kBad},
        {"a surrogate", "\xED\xA0\x80", kBad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kBad},
        {"bytes F5 to FF", "\xF5\xFF", kBad + kBad},
        {"a lead byte followed by a new lead", "\xC3\xC3\xA9", kBad + "\xC3\xA9"},
        {"a zero byte stays", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceInvalidUtf8(c.in), c.out);
    }
}

TEST(DisplayText, EveryByteValueAloneGivesValidText) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string once = ReplaceInvalidUtf8(std::string(1, static_cast<char>(byte)));
        // The output must itself be valid, so a second pass may change nothing.
        EXPECT_EQ(ReplaceInvalidUtf8(once), once) << byte;
        EXPECT_EQ(once, byte < 0x80 ? std::string(1, static_cast<char>(byte)) : kBad) << byte;
    }
}

}  // namespace
}  // namespace qv
