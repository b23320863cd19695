/*
 * Pins the text helpers to exact results: hex and decimal numbers, cuts by byte count, labels and
 * forbidden name characters, mostly through tables of input and expected output. The second half
 * builds a small folder tree and checks how a file name is looked up, first from the current
 * directory and then in the search folders in their order. Current directory and search folders
 * belong to the whole process, so the fixture sets them up before each of those tests and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The limit counts the digits after the prefix, so "0xFFDFFA" passes with a limit of 6. On success
// the prefix is stripped from the caller's text; on failure the text is untouched. No digits at
// all also passes.
TEST(TextHelpers, IsHexString) {
    struct Case {
        std::string text;
        int max;
        bool hex;
        std::string after;
    };
    const Case cases[] = {
        {"0X1aF", 6, true, "1aF"},
        {"0x1234", 6, true, "1234"},
        {"0xFFDFFA", 6, true, "FFDFFA"},
        {"FFDFFA", 6, true, "FFDFFA"},
        {"", 6, true, ""},
        {"0x", 6, true, ""},
        {"1234567", 6, false, "1234567"},
        {"0x1234567", 6, false, "0x1234567"},  // too long: text stays as it was
        {"0x12G4", 6, false, "0x12G4"},        // not hex: text stays as it was
        {"12 4", 6, false, "12 4"},
        {"120x34", 6, false, "120x34"},  // a prefix only counts at the start
        {"1234", 4, true, "1234"},
        {"12345", 4, false, "12345"},
    };
    for (const Case& c : cases) {
        // Works on a copy because the call may change its argument, and the messages below need
        // the original.
        std::string text = c.text;
        EXPECT_EQ(IsHexString(text, c.max), c.hex) << '"' << c.text << "\" max " << c.max;
        EXPECT_EQ(text, c.after) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, DecimalString) {
    EXPECT_EQ(DecimalString(0), "0");
    EXPECT_EQ(DecimalString(42), "42");
    EXPECT_EQ(DecimalString(-17), "-17");
    // The smallest int has no positive counterpart, so code that negates first would overflow
    // here.
    EXPECT_EQ(DecimalString(INT32_MIN), "-2147483648");
}

// One character that is not a digit, a sign or a leading blank included, makes the whole result 0;
// the digits before it are not used. A 0 therefore does not tell bad text from a real zero.
TEST(TextHelpers, ParseDecimal) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"0042", 42},
        {"4a2", 0},
        {"", 0},
        {"-5", 0},
        {" 5", 0},
        {"8", 8},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},  // beyond 32 bits: the largest value, never a wrap
        {"99999999999999999999", 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

// Pads to at least six digits and grows for larger values, so 0x80000001 keeps its eight.
TEST(TextHelpers, HexIdString) {
    EXPECT_EQ(HexIdString(0x1234), "0x001234");
    EXPECT_EQ(HexIdString(0x80000001), "0x80000001");
    EXPECT_EQ(HexIdString(0), "0x000000");
    EXPECT_EQ(HexIdString(0xFFDFFA), "0xffdffa");
}

// Each character adds four bits: "1aF" is 1*256 + 10*16 + 15 = 431. More than six characters are
// refused with an exception, not cut.
TEST(TextHelpers, ParseHexId) {
    EXPECT_EQ(ParseHexId("1aF"), 431u);
    EXPECT_EQ(ParseHexId("12G4"), 0x1204u);  // a non-digit counts as 0
    EXPECT_EQ(ParseHexId("FFDFFA"), 0xFFDFFAu);
    EXPECT_EQ(ParseHexId(""), 0u);
    try {
        (void)ParseHexId("1234567");
        ADD_FAILURE() << "no error for seven characters";
    } catch (QvCodingError& e) {
        // The division drops the last four digits of the location code, so the test does not
        // depend on them.
        EXPECT_EQ(e.GetLocationCode() / 10000, 22099);
    }
}

// IsHexString has to run before ParseHexId: it turns "0xabcdef" into the six characters "abcdef",
// and ParseHexId throws on seven.
TEST(TextHelpers, RoundTripOfQvNetIdThroughDialogText) {
    std::string text = HexIdString(0xABCDEF);
    ASSERT_TRUE(IsHexString(text, 6));
    EXPECT_EQ(ParseHexId(text), 0xABCDEFu);
}

TEST(TextHelpers, LeftString) {
    EXPECT_EQ(LeftString("abcdef", 3), "abc");
    EXPECT_EQ(LeftString("ab", 3), "ab");
    EXPECT_EQ(LeftString("abc", 0), "");
}

// A character that would straddle the limit is left out whole: 62 letters and a two-byte character
// cut at 63 give the 62 letters. This applies where the bytes form a complete UTF-8 character;
// otherwise the cut falls exactly at the count. The result can thus be shorter than the limit even
// when the text is longer.
TEST(TextHelpers, CutsToBytesNeverSplitACharacter) {
    // A hex escape takes in all hex digits that follow it, so a letter such as b after one of
    // these must stand in a separate literal.
    const std::string e = "\xC3\xA9";          // é, two bytes
    const std::string euro = "\xE2\x82\xAC";   // €, three bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // a four-byte character
    const struct {
        std::string text;
        std::size_t maxBytes;
        std::string cut;
    } cases[] = {
        {"abcdef", 3, "abc"},
        {"ab", 3, "ab"},
        {"abc", 0, ""},
        {std::string(62, 'a') + e, 63, std::string(62, 'a')},
        {std::string(62, 'a') + e, 64, std::string(62, 'a') + e},
        {std::string(61, 'a') + e + "b", 63, std::string(61, 'a') + e},
        {"a" + euro, 2, "a"},
        {"a" + euro, 3, "a"},
        {"a" + euro, 4, "a" + euro},
        {"a" + clef, 4, "a"},
        {"a" + clef + "z", 5, "a" + clef},
        {e, 1, ""},
        // Not UTF-8 at the cut: bytes are cut where the count says.
        {"ab\x80\x80\x80\x80", 3, "ab\x80"},
        {"ab\xE9xy", 3, "ab\xE9"},
        // Windows-1252 ("\xE4\xA9x": a-umlaut, copyright sign, x): the lead
        // byte is not followed by the two continuation bytes it asks for, so
        // the bytes that fit stay.
        {"ab\xE4\xA9x", 3, "ab\xE4"},
        {"ab\xE4\xA9x", 4, "ab\xE4\xA9"},
        {"ab\xF0\xA9\xA9x", 4, "ab\xF0\xA9"},
        {"ab\xF0\xA9", 3, "ab\xF0"},
        // ... while one that is whole goes whole, also at the text's end.
        {"ab" + euro, 4, "ab"},
        {std::string(22, 'a') + clef, 23, std::string(22, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.maxBytes));
        EXPECT_EQ(CutToBytes(c.text, c.maxBytes), c.cut);
        // LeftString must cut at the same places, so its count is in bytes too, not in characters.
        EXPECT_EQ(LeftString(c.text, c.maxBytes), c.cut);
    }
}

// Only the first underscore splits, so later ones stay in the result. Without an underscore the
// whole text comes back.
TEST(TextHelpers, AfterFirstUnderscore) {
    EXPECT_EQ(AfterFirstUnderscore("ConnectorSignalType_422_X"), "422_X");
    EXPECT_EQ(AfterFirstUnderscore("Plain"), "Plain");
    EXPECT_EQ(AfterFirstUnderscore("Trailing_"), "");
}

// The characters are appended, so what the list already held stays in front. In the text form a
// blank follows each character, the last one included.
TEST(TextHelpers, ForbiddenNameChars) {
    std::vector<char> list{'x'};
    ForbiddenNameChars(list);
    EXPECT_EQ(list, (std::vector<char>{'x', '=', '\'', '\\', '?', '<', '>', '"'}));
    EXPECT_EQ(ForbiddenNameCharsText(), "= ' \\ ? < > \" ");

    for (const char* name : {"a=b", "it's", "C:\\x", "why?", "<x", "x>", "say \"hi\""}) {
        EXPECT_TRUE(HasForbiddenNameChar(name)) << name;
    }
    for (const char* name : {"", "Main Frame", "FPC-1", "I_Ch:0007", "a/b", "a;b"}) {
        EXPECT_FALSE(HasForbiddenNameChar(name)) << name;
    }
}

// In these cases the number comes from the last three characters, blanks aside, between the
// label's first word, if it has one, and a '.' or '('. "Out 1234.5" leaves 1234 and gives 234;
// "Src 12a" reads up to the letter and gives 12.
TEST(TextHelpers, LabelNumber) {
    struct Case {
        const char* label;
        int number;
    };
    const Case cases[] = {
        {"Input 012 (Left)", 12}, {"Out 1234.5", 234}, {"007", 7},       {"In 1 2 3", 123},
        {"Src 12a", 12},          {"Src abc", 0},      {"Dst -12", -12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelNumber(c.label), c.number) << c.label;
    }
    // Fewer than three characters remain here: "Input 12" leaves two, "Out 1.234" one and "In
    // (123)" none. That throws instead of giving a shorter number.
    for (const char* label : {"", "Input 12", "Out 1.234", "In (123)"}) {
        EXPECT_THROW((void)LabelNumber(label), std::out_of_range) << label;
    }
}

// Pads the number to four digits and never shortens it, so 12345 keeps five.
TEST(TextHelpers, ChannelLabel) {
    struct Case {
        int direction;
        int number;
        const char* label;
    };
    const Case cases[] =
        {
            {1, 7, "O_Ch:0007"},  {0, 12345, "I_Ch:12345"}, {0, 0, "I_Ch:0000"},
            {1, 12, "O_Ch:0012"}, {0, 999, "I_Ch:0999"},    {1, 1000, "O_Ch:1000"},
            {1, 9999, "O_Ch:9999"}, {0, 10000, "I_Ch:10000"},
            {1, 2147483647, "O_Ch:2147483647"},
            {3, 5, "I_Ch:0005"},  // any direction but output reads as input
        };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelLabel(c.direction, c.number), c.label);
    }
    // Direction 2 is refused although 3 reads as input, and a negative number is refused as well.
    EXPECT_THROW((void)ChannelLabel(2, 1), QvCodingError);
    EXPECT_THROW((void)ChannelLabel(0, -1), QvCodingError);
}

// A scratch folder tree and a current directory restored after each test.
class FileLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = fs::current_path();
        // Process id and test name keep test programs that run side by side out of each other's
        // folders.
        root_ = fs::temp_directory_path() /
                ("qv_locate_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left behind, as stray files
        // would change the lookups.
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "more");
        Touch(root_ / "work" / "here.ini");
        Touch(root_ / "data" / "QvTessaly.ini");
        Touch(root_ / "more" / "QvTessaly.ini");
        Touch(root_ / "more" / "only-more.ini");
        Touch(root_ / "secret.ini");
        fs::create_directories(root_ / "data" / "folder.ini");  // a folder is no file
        fs::current_path(root_ / "work");
    }
    void TearDown() override {
        // The search folders are emptied so that the next test starts without them. The current
        // directory is restored before the tree that contains it is deleted.
        SetFileSearchFolders({});
        fs::current_path(saved_);
        fs::remove_all(root_);
    }
    // The folder must exist already, since the stream creates the file but no folders.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x\n"; }

    fs::path saved_;
    fs::path root_;
};

TEST_F(FileLocationTest, CandidatesInOrderWithoutChangingCurrentDirectory) {
    SetFileSearchFolders({root_ / "data", root_ / "more"});
    const std::string work = (root_ / "work").string();
    const std::string data = (root_ / "data").string();
    const std::string more = (root_ / "more").string();
    struct Case {
        std::string name;
        std::string directory;
        std::string path;
    };
    // A file that is not found gives empty text from both functions. An absolute name is taken as
    // it is, and its directory is its parent folder.
    const Case cases[] = {
        {"here.ini", work, work + "/here.ini"},
        {"QvTessaly.ini", data, data + "/QvTessaly.ini"},  // first folder wins
        {"only-more.ini", more, more + "/only-more.ini"},
        {"missing.ini", "", ""},
        {"", "", ""},
        {"folder.ini", "", ""},
        {"../secret.ini", work, work + "/../secret.ini"},  // as given, from the current folder
        {"../../secret.ini", "", ""},                      // never climbs out of a search folder
        {(root_ / "secret.ini").string(), root_.string(), (root_ / "secret.ini").string()},
        {(root_ / "nothing.ini").string(), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFileDirectory(c.name), c.directory) << c.name;
        EXPECT_EQ(LocateFile(c.name), c.path) << c.name;
        // The search must build paths and not change into the folders, since other threads share
        // the current directory.
        EXPECT_EQ(fs::current_path(), root_ / "work") << c.name;
    }
}

// QvTessaly.ini exists in two folders of the tree, but neither is searched unless set. A name with
// a folder part is resolved from the current directory, and its ".." stays in the result.
TEST_F(FileLocationTest, WithoutSearchFoldersOnlyTheNameAsGivenCounts) {
    EXPECT_EQ(LocateFile("QvTessaly.ini"), "");
    EXPECT_EQ(FindFileDirectory("QvTessaly.ini"), "");
    EXPECT_EQ(LocateFile("../data/QvTessaly.ini"), (root_ / "work/../data/QvTessaly.ini").string());
}

TEST_F(FileLocationTest, UnreadableCurrentDirectoryIsAHostError) {
    fs::create_directories(root_ / "gone");
    fs::current_path(root_ / "gone");
    // Linux lets a process delete its own current directory; asking for its path fails from then
    // on.
    fs::remove(root_ / "gone");
    try {
        (void)FindFileDirectory("QvTessaly.ini");
        ADD_FAILURE() << "no error without a current directory";
    } catch (HostSystemError& e) {
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_HostSystemError);
        // The top byte of the error number repeats the error class.
        EXPECT_EQ(e.GetErrorNumber() >> 24, static_cast<std::uint32_t>(ErrorClass_HostSystemError));
        EXPECT_STREQ(e.GetText(), "error: Unknown system error ");
    }
    // An empty name is answered before the current directory is needed, so it does not throw even
    // here.
    EXPECT_EQ(FindFileDirectory(""), "");
}

}  // namespace
}  // namespace qv
