/*
 * Checks how the ini database is read, from raw text up to the version rule. IniProfile turns text
 * into sections and keys, IniFile adds version data and a parser per key, and the parsers split a
 * value at its delimiter. Parsers keep a position, so what NextField or GetRemainder answers
 * depends on the reads before it. Tests that need a file write one through TempIniFile and use its
 * directory for paths that must not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hwdb/DatabasePath.h"
#include "hwdb/DelimiterParser.h"
#include "hwdb/INIVersionCheck.h"
#include "hwdb/IniFile.h"
#include "hwdb/IniProfile.h"
#include "hwdb/TempIniFile.h"

namespace qv {
namespace {

using test_support::TempIniFile;

// NextField answers an empty string both for an empty field and at the end of the text, so the
// loop cannot tell them apart and stops at either. The empty field that stops it has been
// consumed: A||C| leaves C| behind.
std::vector<std::string> ListFields(QvParser& parser) {
    std::vector<std::string> fields;
    for (std::string f = parser.NextField(); !f.empty(); f = parser.NextField()) {
        fields.push_back(f);
    }
    return fields;
}

TEST(IniProfile, ReaderRules) {
    // The text mixes CRLF and LF endings and starts with a UTF-8 byte order mark, none of which
    // may end up in a name or value.
    const IniProfile p = IniProfile::Parse(
        "\xEF\xBB\xBF"
        "orphan=before any section\r\n"
        "; comment line\r\n"
        "  # another comment\n"
        "[FileInfo]\r\n"
        "  Version  =   8.1.24  \r\n"
        "IOBoards=ZoCoreRootNode_Torvane|\n"
        "no equals sign here\n"
        "version=9.9.9\n"
        "; key = commented out\n"
        "empty=\n"
        "semi = a;b # c|\n"
        "[ Torvane ]\n"
        "boards=0x1|\n"
        "[fileinfo]\n"
        "version=7.0.0\n"
        "late=only in the repeated section\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;  // null: absent
    };
    const Case cases[] = {
        {"FileInfo", "version", "8.1.24"},  // trimmed, first key wins
        {"FILEINFO", "VERSION", "8.1.24"},  // names without regard to case
        {"fileinfo", "ioboards", "ZoCoreRootNode_Torvane|"},
        {"FileInfo", "empty", ""},
        {"FileInfo", "semi", "a;b # c|"},  // comments are whole lines only
        {"FileInfo", "key", nullptr},
        {"FileInfo", "late", nullptr},  // the first section of a name wins
        {"FileInfo", "no equals sign here", nullptr},
        {"torvane", "boards", "0x1|"},
        {"FileInfo", "orphan", nullptr},
        {"Missing", "version", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto value = p.Find(c.section, c.key);
        // An empty value is not an absent one: the key named empty is found and holds an empty
        // string, while the default of Get is for keys that are not found.
        if (c.expected == nullptr) {
            EXPECT_FALSE(value.has_value());
            EXPECT_EQ(p.Get(c.section, c.key, "dflt"), "dflt");
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, c.expected);
        }
    }
}

TEST(IniProfile, LongValueIsCutTo4095Characters) {
    // 5000 characters are longer than the limit of 4095, so the last 905 are dropped without an
    // error.
    const std::string longValue(5000, 'x');
    const IniProfile p = IniProfile::Parse("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(p.Get("S", "k", ""), std::string(4095, 'x'));
}

// A directory and a missing path both give no profile, so a caller of Load cannot tell the two
// apart.
TEST(IniProfile, LoadRefusesWhatIsNoReadableFile) {
    TempIniFile file("[S]\nk=v\n");
    ASSERT_TRUE(IniProfile::Load(file.Path()).has_value());
    EXPECT_FALSE(IniProfile::Load(file.Dir().string()).has_value());
    EXPECT_FALSE(IniProfile::Load((file.Dir() / "nothing.ini").string()).has_value());
}

TEST(DelimiterParser, FieldSplitting) {
    struct Case {
        const char* text;
        std::vector<std::string> listed;  // what a list reader collects
        const char* remainder;            // after the list reader stopped
    };
    // A field exists only if a '|' closes it, so text without one yields no field and stays whole
    // in the remainder.
    const Case cases[] = {
        {"A|B|C", {"A", "B"}, "C"},  // text after the last '|' is no field
        {"A|B|C|", {"A", "B", "C"}, ""},
        {"A||C|", {"A"}, "C|"},  // the first empty field ends a list
        {"|A|", {}, "A|"},
        {"", {}, ""},
        {"no delimiter", {}, "no delimiter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DelimiterParser parser('|', c.text);
        EXPECT_EQ(ListFields(parser), c.listed);
        // This must follow ListFields, as the remainder is what that read left over.
        EXPECT_EQ(parser.GetRemainder(), c.remainder);
    }
}

TEST(DelimiterParser, PeekDoesNotConsume) {
    DelimiterParser parser('|', "one|two|");
    EXPECT_EQ(parser.PeekField(), "one");
    EXPECT_EQ(parser.PeekField(), "one");
    EXPECT_EQ(parser.NextField(), "one");
    EXPECT_EQ(parser.PeekField(), "two");
    EXPECT_EQ(parser.NextField(), "two");
    EXPECT_EQ(parser.PeekField(), "");
    EXPECT_EQ(parser.NextField(), "");
}

// A leading delimiter makes this parser treat the whole text as empty: A and B are lost, and the
// remainder is empty too. DelimiterParser given |A| keeps A| after the first empty field.
TEST(WinDelimiterParser, TextBeginningWithTheDelimiterIsEmpty) {
    auto fromText = WinDelimiterParser::FromText('|', "|A|B|");
    EXPECT_EQ(fromText->NextField(), "");
    EXPECT_EQ(fromText->NextField(), "");
    EXPECT_EQ(fromText->GetRemainder(), "");

    auto plain = WinDelimiterParser::FromText('|', "A|B|");
    EXPECT_EQ(ListFields(*plain), (std::vector<std::string>{"A", "B"}));
}

TEST(IniFile, VersionParts) {
    struct Case {
        const char* content;  // null: no file
        const char* text;
        int major, minor, revision;
    };
    // With two parts the minor number also serves as the revision, so 2.10 gives 2, 10, 10, while
    // a single part leaves both at 0. A part that is no number counts as 0 without spoiling the
    // others. The literal value null is treated like a missing version key.
    const Case cases[] = {
        {"[FileInfo]\nversion=8.1.24\n", "INI version: 8.1.24", 8, 1, 24},
        {"[FileInfo]\nversion=2.10\n", "INI version: 2.10", 2, 10, 10},
        {"[FileInfo]\nversion=8\n", "INI version: 8", 8, 0, 0},
        {"[FileInfo]\nversion=1.x.3\n", "INI version: 1.x.3", 1, 0, 3},
        {"[FileInfo]\nIOBoards=A|\n", "Corrupt...<unknown>", 0, 0, 0},
        {"[FileInfo]\nversion=null\n", "Corrupt...<unknown>", 0, 0, 0},
        {nullptr, "Missing...<unknown>", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Created even for the case without content, because its directory is needed to build the
        // absent path.
        TempIniFile file(c.content ? c.content : "");
        const std::string path = c.content ? file.Path() : (file.Dir() / "absent.ini").string();
        const IniFile ini(path, '|');
        EXPECT_EQ(ini.GetVersionText(), c.text);
        EXPECT_EQ(ini.GetMajorVersion(), c.major);
        EXPECT_EQ(ini.GetMinorVersion(), c.minor);
        EXPECT_EQ(ini.GetRevision(), c.revision);
        EXPECT_EQ(ini.GetFileName(), path);
    }
}

// FileExists is false for a directory, yet the version text says Corrupt and not Missing. The two
// answers must not be derived from each other.
TEST(IniFile, ADirectoryIsCorruptNotMissing) {
    TempIniFile file("");
    EXPECT_EQ(IniFile(file.Dir().string(), '|').GetVersionText(), "Corrupt...<unknown>");
    EXPECT_FALSE(IniFile::FileExists(file.Dir().string()));
    EXPECT_TRUE(IniFile::FileExists(file.Path()));
    EXPECT_FALSE(IniFile::FileExists((file.Dir() / "absent.ini").string()));
}

TEST(IniFile, SectionParsers) {
    TempIniFile file(
        "[FileInfo]\r\nversion = 8.1.24\r\nIOBoards = "
        "ZoCoreRootNode_Torvane|ZoCoreRootNode_16W|\r\n"
        "[ZoCoreRootNode_Torvane]\r\nBOARDS=0x10|0x11|\r\n");
    IniFile ini(file.Path(), '|');
    EXPECT_EQ(ListFields(*ini.GetSectionParser("FileInfo", "IOBoards")),
              (std::vector<std::string>{"ZoCoreRootNode_Torvane", "ZoCoreRootNode_16W"}));
    EXPECT_EQ(ListFields(*ini.GetSectionParser("zocorerootnode_torvane", "boards")),
              (std::vector<std::string>{"0x10", "0x11"}));
    // ZoCoreRootNode_16W is listed under IOBoards but has no section of its own. Such a lookup
    // still gives a parser, one with nothing to read, so callers need no separate check for an
    // absent section or key.
    EXPECT_EQ(ini.GetSectionParser("ZoCoreRootNode_16W", "boards")->GetRemainder(), "");
    EXPECT_EQ(ini.GetSectionParser("FileInfo", "absent")->GetRemainder(), "");
    // Another delimiter for one reader.
    EXPECT_EQ(ini.GetSectionParser("FileInfo", "version", '.')->NextField(), "8");

    IniFile missing((file.Dir() / "absent.ini").string(), '|');
    EXPECT_EQ(missing.GetSectionParser("FileInfo", "IOBoards")->GetRemainder(), "");
}

// The cut at 4095 also removes the closing '|', so the value no longer holds a complete field. The
// text is therefore looked for in the remainder, and a list reader would collect nothing.
TEST(IniFile, LongValueReadsAsItsFirst4095Characters) {
    TempIniFile file("[S]\nk=" + std::string(5000, 'a') + "|\n");
    IniFile ini(file.Path(), '|');
    EXPECT_EQ(ini.GetSectionParser("S", "k")->GetRemainder(), std::string(4095, 'a'));
}

TEST(INIVersionCheck, FactoryVersionRule) {
    struct Case {
        int major, minor;
        bool accepted;
    };
    // Major 1 needs a minor of at least 9, compared as a number, so 1.12 passes and 1.8 does not.
    // From major 2 on the minor does not matter, as 2.0 shows, and major 0 is refused even with
    // minor 9.
    const Case cases[] = {
        {1, 9, true},  {1, 8, false}, {2, 0, true},  {8, 1, true},
        {1, 12, true}, {0, 9, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAcceptedFactoryVersion(c.major, c.minor), c.accepted)
            << c.major << "." << c.minor;
    }
}

TEST(DatabasePath, OnePathForTheProcess) {
    // The path is shared by the whole process, so an earlier test may have changed it. The Reset
    // near the end likewise keeps /tmp/other.ini from reaching later tests.
    DatabasePath::Reset();
    const std::string def = DatabasePath::Current();
    EXPECT_EQ(def, DatabasePath::DefaultPath());
    // Looks for the tail only, so the directory in front of it may differ between machines.
    EXPECT_NE(def.find("share/qvtessaly/QvTessaly.ini"), std::string::npos);
    DatabasePath::Set("/tmp/other.ini");
    EXPECT_EQ(DatabasePath::Current(), "/tmp/other.ini");
    DatabasePath::Reset();
    EXPECT_EQ(DatabasePath::Current(), def);
}

}  // namespace
}  // namespace qv
