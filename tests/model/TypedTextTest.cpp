// The refusals of typed texts: a name or description names the character it
// cannot hold; the device-discovery configuration string, which is neither,
// says what it is instead. And the rule of a name's length, in bytes of
// UTF-8 cut at a character boundary.

#include "model/TypedText.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

constexpr const char* kDDStringEnd =
    ", which the DD config string cannot hold: a saved configuration file keeps the string "
    "on its first comment line, which holds a tab but not a line break.";

TEST(TypedTextTest, TheDDStringRefusesALineBreakNamingItAndWhereTheStringGoes) {
    struct Case {
        char byte;
        const char* said;
    } const cases[] = {
        {'\n', "a line feed"},
        {'\r', "a carriage return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        for (const std::string& typed : {std::string(1, c.byte), "VM1" + std::string(1, c.byte),
                                         std::string(1, c.byte) + "VM1;VM2",
                                         "a\t" + std::string(1, c.byte) + "\n"}) {
            const auto refusal = DDConfigStringRefusal(typed);
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(*refusal, std::string("The entry contains ") + c.said + kDDStringEnd);
        }
    }
    // The first line break is the one named; a tab before it is no fault.
    EXPECT_EQ(*DDConfigStringRefusal("x\ty\r\n"),
              std::string("The entry contains a carriage return") + kDDStringEnd);
    // Names and descriptions keep their own words, for every control character.
    EXPECT_EQ(ControlCharacterMessage('\t'),
              "The entry contains a tab, which names and descriptions cannot hold.");
    EXPECT_EQ(ControlCharacterMessage('\x1b'),
              "The entry contains the control character 0x1B, which names and descriptions cannot "
              "hold.");
}

// Every text without a line break is taken as it stands: the characters
// forbidden in names, a tab and the other control bytes (which a VM name
// read from a file may hold, and with it the model's own string), spaces
// and bytes of UTF-8 texts included.
TEST(TypedTextTest, TheDDStringTakesEveryTextWithoutALineBreak) {
    std::string everyByte;
    for (int byte = 0x00; byte <= 0xFF; ++byte) {
        if (byte != '\n' && byte != '\r') everyByte.push_back(static_cast<char>(byte));
    }
    for (const std::string& typed :
         {std::string(), std::string("VM1;VM2"), std::string("=  '\\?<>\""), std::string(512, 'x'),
          std::string("Matrix \xC3\xA9t\xC3\xA9"), std::string("<config=Main\tVM:1:8:8:A?=1>"),
          everyByte}) {
        EXPECT_EQ(DDConfigStringRefusal(typed), std::nullopt) << typed;
    }
}

// --- A name's length ------------------------------------------------------------------

const std::string kE = "\xC3\x89";                // É, two bytes
const std::string kEuro = "\xE2\x82\xAC";         // €, three bytes
const std::string kClef = "\xF0\x9D\x84\x9E";     // a four-byte letter

std::string Times(const std::string& letter, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += letter;
    return text;
}

TEST(TypedTextTest, ANameIsHeldTo23BytesOfUtf8CutBeforeACharacterThatWouldNotFit) {
    EXPECT_EQ(kNameBytes, 23u);
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {
        {std::string(22, 'A'), std::string(22, 'A')},
        {std::string(23, 'A'), std::string(23, 'A')},
        {std::string(24, 'A'), std::string(23, 'A')},
        {std::string(25, 'A'), std::string(23, 'A')},
        {Times(kE, 11), Times(kE, 11)},
        {Times(kE, 11) + "A", Times(kE, 11) + "A"},
        {Times(kE, 12), Times(kE, 11)},
        {Times(kE, 12) + "A", Times(kE, 11)},
        {Times(kE, 13), Times(kE, 11)},
        {Times(kEuro, 7) + "AB", Times(kEuro, 7) + "AB"},
        {Times(kEuro, 8), Times(kEuro, 7)},
        {std::string(21, 'A') + kClef, std::string(21, 'A')},
        {std::string(22, 'A') + kClef, std::string(22, 'A')},
        {std::string(19, 'A') + kClef, std::string(19, 'A') + kClef},
        // Windows-1252: one byte a letter, never a UTF-8 character.
        {std::string(23, '\xC9'), std::string(23, '\xC9')},
        {std::string(22, 'a') + "\xE4\xA9x", std::string(22, 'a') + "\xE4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FittedName(c.name), c.stored);
        EXPECT_EQ(NameFits(c.name), c.name == c.stored);
        EXPECT_TRUE(NameFits(FittedName(c.name)));
    }
}

// A name the program makes keeps its ending whole: two made names with
// different endings never come back from a file as one.
TEST(TypedTextTest, AMadeNameKeepsItsEndingWholeAndCutsItsStart) {
    EXPECT_EQ(FittedName("LM-10 - ", "1"), "LM-10 - 1");
    EXPECT_EQ(FittedName("Torvane Front Panel - ", "9"), "Torvane Front Panel - 9");
    EXPECT_EQ(FittedName("Torvane Front Panel - ", "10"), "Torvane Front Panel -10");
    EXPECT_EQ(FittedName("Torvane RTV Controller - ", "3"), "Torvane RTV Controller3");
    EXPECT_EQ(FittedName("Torvane RTV Controller - ", "12345"), "Torvane RTV Contro12345");
    EXPECT_EQ(FittedName(Times(kE, 12), " Clone"), Times(kE, 8) + " Clone");
    EXPECT_EQ(FittedName(std::string(20, 'A') + "   B", " Clone2"), std::string(16, 'A') + " Clone2");
    const std::string first = FittedName("Torvane RTV Controller - ", "10");
    const std::string second = FittedName("Torvane RTV Controller - ", "11");
    EXPECT_NE(first, second);
    EXPECT_TRUE(NameFits(first));
    // An ending that alone is too long is itself cut.
    EXPECT_EQ(FittedName("A", std::string(30, 'x')), std::string(23, 'x'));
}

}  // namespace
}  // namespace qv
