// The refusals of typed texts: a name or description names the character it
// cannot hold; the device-discovery configuration string, which is neither,
// says what it is instead.

#include "model/TypedText.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

constexpr const char* kDDStringEnd =
    ", which the DD config string cannot hold: a saved configuration file keeps the string "
    "on its first comment line.";

TEST(TypedTextTest, TheDDStringRefusesEveryControlCharacterNamingItAndTheString) {
    struct Case {
        char byte;
        const char* said;
    } const cases[] = {
        {'\n', "a line feed"},
        {'\r', "a carriage return"},
        {'\t', "a tab"},
        {'\0', "a NUL character"},
        {'\x01', "the control character 0x01"},
        {'\x1b', "the control character 0x1B"},
        {'\x1f', "the control character 0x1F"},
        {'\x7f', "the control character 0x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        for (const std::string& typed : {std::string(1, c.byte), "VM1" + std::string(1, c.byte),
                                         std::string(1, c.byte) + "VM1;VM2", "a" + std::string(1, c.byte) + "\n"}) {
            const auto refusal = DDConfigStringRefusal(typed);
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(*refusal, std::string("The entry contains ") + c.said + kDDStringEnd);
        }
        // Names and descriptions keep their own words.
        EXPECT_EQ(ControlCharacterMessage(c.byte), std::string("The entry contains ") + c.said +
                                                       ", which names and descriptions cannot hold.");
    }
    // The first control character is the one named.
    EXPECT_EQ(*DDConfigStringRefusal("x\ty\n"), std::string("The entry contains a tab") + kDDStringEnd);
}

// Every text without a control character is taken as it stands: the
// characters forbidden in names, spaces and bytes of UTF-8 texts included.
TEST(TypedTextTest, TheDDStringTakesEveryTextWithoutAControlCharacter) {
    std::string everyByte;
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte != 0x7F) everyByte.push_back(static_cast<char>(byte));
    }
    for (const std::string& typed :
         {std::string(), std::string("VM1;VM2"), std::string("=  '\\?<>\""), std::string(512, 'x'),
          std::string("Matrix \xC3\xA9t\xC3\xA9"), everyByte}) {
        EXPECT_EQ(DDConfigStringRefusal(typed), std::nullopt) << typed;
    }
}

}  // namespace
}  // namespace qv
