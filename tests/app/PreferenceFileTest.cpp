/*
 * Checks how preferences are loaded from and saved to a text file, on real files in a temporary
 * folder. A PreferenceFile stands for the file, and a QvPreferenceFileGroup over it supplies one
 * section's entries and defaults; Load and Save on the group go through the file, which then
 * reports its state, a message and the last write error. Most tests put a text in place, load it,
 * save it and compare the bytes on disk. Reading back uses a fresh PreferenceFile, so the result
 * comes from the disk and not from memory.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/PreferenceFile.h"
#include "foundation/TypedErrors.h"
#include "test_support/FileAccess.h"
#include "test_support/PathKinds.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::ScopedEnv;
using test_support::TempDir;
using test_support::WriteText;

// Masks off the file type and keeps the permission bits. stat follows links, so a linked path
// gives its target's mode.
unsigned Mode(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// Sorted because directory_iterator promises no order; the tests compare the whole list, so a
// stray file left by a save shows up.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A group of one entry of each kind.
struct Group {
    // These defaults, 9600, false and "none", are what later tests expect whenever a value is
    // absent. The group works through the file it is given, so the file must be declared before it
    // and outlive it.
    explicit Group(PreferenceFile& file) : group("Comm\\Serial", file) {
        group.AddNumber(9600, "Baud");
        group.AddFlag(false, "Fast");
        group.AddString("none", "Name");
    }
    QvPreferenceFileGroup group;
};

class PreferenceFileTest : public ::testing::Test {
protected:
    // The folder is not created by the fixture; a first save has to make it.
    fs::path Path() const { return dir_ / "Quovant" / "QvTessaly.conf"; }
    TempDir dir_{"qvprefs"};
};

TEST_F(PreferenceFileTest, SavingKeepsWhatTheProgramDoesNotKnow) {
    const std::string original =
        "; my notes\n"
        "[Other]\n"
        "Colour = blue\n"
        "\n"
        "[comm\\serial]\n"
        "# the baud rate I use\n"
        "BAUD = 19200\n"
        "Mystery=42\n"
        "\n"
        "[Later]\n"
        "x=y\n";
    WriteText(Path(), original);
    PreferenceFile file(Path());
    Group g(file);
    ASSERT_TRUE(g.group.Load());
    EXPECT_EQ(g.group.GetNumber("Baud"), 19200);  // names match without regard to case
    g.group.Find("Name")->SetString("COM 1");
    ASSERT_TRUE(g.group.Save());
    // The header and BAUD keep the user's spelling, though the group asks for other letter case.
    // Unknown lines and comments stay where they were, while spaces around "=" go. The missing
    // Fast and Name join the end of their section, ahead of the blank line before [Later].
    EXPECT_EQ(ReadText(Path()),
              "; my notes\n"
              "[Other]\n"
              "Colour=blue\n"
              "\n"
              "[comm\\serial]\n"
              "# the baud rate I use\n"
              "BAUD=19200\n"
              "Mystery=42\n"
              "Fast=0\n"
              "Name=COM 1\n"
              "\n"
              "[Later]\n"
              "x=y\n");
}

TEST_F(PreferenceFileTest, SavesAreAtomicKeepTheModeAndLeaveNoTemporaryFile) {
    PreferenceFile file(Path());
    Group g(file);
    // A missing file counts as a successful load, unlike a damaged or unreadable one.
    EXPECT_TRUE(g.group.Load());  // missing: the defaults
    EXPECT_EQ(file.GetState(), PreferenceFile::State::Missing);
    EXPECT_NE(file.Message().find("does not exist yet; the defaults are used"), std::string::npos);
    {
        // A new file: what the umask leaves of 0666 (no password is kept in
        // it); its folder is private.
        const test_support::ScopedUmask mask(077);
        // 0666 without the bits of 077 leaves 0600; the second round below, with 022, leaves 0644.
        ASSERT_TRUE(g.group.Save());
    }
    EXPECT_EQ(Mode(Path()), 0600u);
    EXPECT_EQ(Mode(Path().parent_path()), 0700u);
    EXPECT_EQ(FolderEntries(Path().parent_path()), std::vector<std::string>{"QvTessaly.conf"});
    // Removed so that the next save creates a file again; an existing one would keep its 0600.
    fs::remove(Path());
    {
        const test_support::ScopedUmask mask(022);
        ASSERT_TRUE(g.group.Save());
    }
    EXPECT_EQ(Mode(Path()), 0644u);

    // An existing file keeps its mode.
    ::chmod(Path().c_str(), 0640);
    // The old mode has to be carried over on purpose: a replacement file would otherwise get the
    // mode the umask gives.
    ASSERT_TRUE(g.group.Save());
    EXPECT_EQ(Mode(Path()), 0640u);

    // One the user marked read-only is kept as it is.
    ::chmod(Path().c_str(), 0444);
    const std::string kept = ReadText(Path());
    // A changed value, so that an unwanted write would show in the text compared below.
    g.group.Find("Baud")->SetNumber(19200);
    // Replacing a file by rename needs write permission on the folder, not on the file, so a
    // read-only file is kept only because the save checks for it.
    EXPECT_THROW(g.group.Save(), HostSystemError);
    EXPECT_EQ(file.LastWriteError(), "opening the file for writing: Permission denied");
    EXPECT_EQ(ReadText(Path()), kept);
    EXPECT_EQ(Mode(Path()), 0444u);
    ::chmod(Path().c_str(), 0640);

    // A file reached through a link (kept in a dotfiles folder): the file it
    // leads to is written, the link stays.
    const fs::path target = dir_ / "elsewhere.conf";
    WriteText(target, "[Keep]\nme=1\n");
    fs::remove(Path());
    fs::create_symlink(target, Path());
    PreferenceFile linked(Path());
    Group h(linked);
    ASSERT_TRUE(h.group.Load());
    ASSERT_TRUE(h.group.Save());
    // Renaming a new file onto the link's path would replace the link itself, so the save has to
    // resolve it first.
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(fs::read_symlink(Path()), target);
    EXPECT_NE(ReadText(target).find("me=1"), std::string::npos);
    EXPECT_NE(ReadText(target).find("Baud=9600"), std::string::npos);
}

// A damaged file reached through a link is copied aside; the link stays and
// leads to the good file the save writes.
TEST_F(PreferenceFileTest, ADamagedFileBehindALinkIsCopiedAsideAndTheLinkStays) {
    const fs::path target = dir_ / "dotfiles" / "qvtessaly.conf";
    WriteText(target, "not a preference line\n");
    // A link can be created only in a folder that exists.
    fs::create_directories(Path().parent_path());
    fs::create_symlink(target, Path());
    PreferenceFile file(Path());
    Group g(file);
    EXPECT_FALSE(g.group.Load());
    EXPECT_EQ(file.GetState(), PreferenceFile::State::Damaged);
    ASSERT_TRUE(g.group.Save());
    EXPECT_TRUE(fs::is_symlink(Path()));
    // The copy lies beside the link, not beside the file it leads to.
    EXPECT_EQ(ReadText(Path().string() + ".damaged"), "not a preference line\n");
    EXPECT_NE(ReadText(target).find("Baud=9600"), std::string::npos);
}

TEST_F(PreferenceFileTest, ADamagedFileGivesTheDefaultsAndIsKeptAside) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The reason is a part of the message to look for. The zero byte case passes its length, as a
    // plain literal would end at the zero: 14 bytes of header line, 6 of "Baud=1", the zero and
    // the newline make 22. The last case is four bytes over the limit and otherwise a valid
    // comment line.
    const std::vector<Case> cases = {
        {"no '='", "[A]\nBaud 19200\n", "line 2: neither a section, a comment nor a key=value line"},
        {"key first", "Baud=1\n[Comm\\Serial]\n", "line 1: a key before the first section"},
        {"open header", "[Comm\\Serial\nBaud=1\n", "line 1: a section header without a name"},
        {"empty header", "[ ]\n", "line 1: a section header without a name"},
        {"empty key", "[A]\n=5\n", "line 2: neither a section"},
        {"zero byte", std::string("[Comm\\Serial]\nBaud=1\0\n", 22), "it holds a zero byte"},
        {"too long", "[A]\n" + std::string(PreferenceFile::kMaxFileSize, ';'), "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the whole folder, so that the ".damaged" copy of the case before cannot pass for
        // this one's.
        fs::remove_all(Path().parent_path());
        WriteText(Path(), c.text);
        PreferenceFile file(Path());
        Group g(file);
        EXPECT_FALSE(g.group.Load());
        EXPECT_EQ(file.GetState(), PreferenceFile::State::Damaged);
        // Nothing is taken from a damaged file, not even its good lines: the zero byte case has
        // Baud=1 in the right section and still gives 9600.
        EXPECT_EQ(g.group.GetNumber("Baud"), 9600);
        EXPECT_NE(file.Message().find("is damaged ("), std::string::npos) << file.Message();
        EXPECT_NE(file.Message().find(c.reason), std::string::npos) << file.Message();
        EXPECT_NE(file.Message().find("QvTessaly.conf.damaged"), std::string::npos);
        // The next save writes a good file and keeps the damaged one.
        ASSERT_TRUE(g.group.Save());
        EXPECT_EQ(ReadText(Path().string() + ".damaged"), c.text);
        PreferenceFile again(Path());
        Group h(again);
        EXPECT_TRUE(h.group.Load());
        EXPECT_EQ(again.GetState(), PreferenceFile::State::Read);
    }
}

// Any name the system takes: a damaged file of the longest name is kept
// aside under that name cut to leave room for ".damaged", at a character's
// start, as the message says; a name the system does not take keeps
// nothing aside, and the save says why it cannot be written.
TEST_F(PreferenceFileTest, ADamagedFileOfALongNameIsKeptAsideAndALongerNameIsRefusedAsSuch) {
    // pathconf gives -1 when there is no limit or on failure; the assertion below stops the test
    // then.
    const long limit = ::pathconf(dir_.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 10);
    const std::string name =
        test_support::path_kinds::LongName("QvTessaly.conf", static_cast<std::size_t>(limit), true);
    ASSERT_EQ(name.size(), static_cast<std::size_t>(limit));
    {
        const fs::path path = dir_ / name;
        WriteText(path, "not a preference line\n");
        PreferenceFile file(path);
        Group g(file);
        EXPECT_FALSE(g.group.Load());
        EXPECT_EQ(file.GetState(), PreferenceFile::State::Damaged);
        ASSERT_TRUE(g.group.Save()) << file.LastWriteError();
        EXPECT_NE(ReadText(path).find("Baud=9600"), std::string::npos);
        std::vector<std::string> entries = FolderEntries(dir_.Path());
        ASSERT_EQ(entries.size(), 2u);
        // Two names are left, the saved file and the copy, so the one that is not the original
        // name is the copy.
        const std::string& kept = entries[0] == name ? entries[1] : entries[0];
        EXPECT_EQ(ReadText(dir_ / kept), "not a preference line\n");
        EXPECT_LE(kept.size(), static_cast<std::size_t>(limit));
        ASSERT_GT(kept.size(), std::string(".damaged").size());
        // Eight is the length of ".damaged". With a limit of 255, 247 bytes remain for the name;
        // the letters here take three bytes each, so the cut falls at 246 and the kept name has
        // 254 bytes.
        const std::string cut = kept.substr(0, kept.size() - 8);
        EXPECT_EQ(kept.substr(cut.size()), ".damaged");
        // rfind from position 0 is a test for a prefix: the cut name must begin the original one.
        EXPECT_EQ(name.rfind(cut, 0), 0u);
        EXPECT_EQ(cut.size() % 3, 0u);  // whole letters
        EXPECT_NE(file.Message().find("keeps it as " + (dir_ / kept).string() + "."),
                  std::string::npos)
            << file.Message();
        // Both files go, because the next block expects an empty folder at its end.
        fs::remove(path);
        fs::remove(dir_ / kept);
    }
    {
        // One byte over the limit, so neither the file nor a copy can be created.
        const fs::path path = dir_ / ("n" + name);
        PreferenceFile file(path);
        Group g(file);
        EXPECT_FALSE(g.group.Load());
        EXPECT_THROW(g.group.Save(), HostSystemError);
        EXPECT_NE(file.LastWriteError().find("File name too long (the name has " +
                                         std::to_string(limit + 1) + " bytes"),
                  std::string::npos)
            << file.LastWriteError();
        EXPECT_TRUE(FolderEntries(dir_.Path()).empty());
    }
}

TEST_F(PreferenceFileTest, AFolderInPlaceOfTheFileIsUnreadable) {
    // Makes a folder at the path of the file itself. It exists, so the state is not Missing, and
    // it has no text to judge, so it is not Damaged.
    fs::create_directories(Path());
    PreferenceFile file(Path());
    Group g(file);
    EXPECT_FALSE(g.group.Load());
    EXPECT_EQ(file.GetState(), PreferenceFile::State::Unreadable);
    EXPECT_NE(file.Message().find("cannot be read"), std::string::npos);
}

TEST_F(PreferenceFileTest, AFailedWriteRaisesTheStoreError) {
    // A plain file stands where the folder should be, so no folder can be made there and the write
    // has to fail.
    WriteText(dir_ / "plain", "not a folder");
    PreferenceFile file(dir_ / "plain" / "QvTessaly.conf");
    Group g(file);
    try {
        g.group.Save();
        FAIL() << "no error";
    } catch (const HostSystemError& e) {
        // The exception carries a general text; the actual cause is left in LastWriteError.
        EXPECT_STREQ(e.GetText(), "error: Unable to write registry");
        EXPECT_EQ(e.GetLocationCode(), 1013);
        EXPECT_EQ(e.GetRating(), ErrorRating_Error);
    }
    EXPECT_FALSE(file.LastWriteError().empty());
}

TEST_F(PreferenceFileTest, StoredValuesAreReadAsTheirEntryKindsAllow) {
    struct Case {
        const char* stored;  // the value line of each key, or "" for none
        std::int32_t baud;
        bool fast;
        std::string name;
    };
    // 0x12C0 is 4096 + 512 + 192 = 4800. A number with its 32 bits all set means absent, so -1,
    // 0xFFFFFFFF and 4294967295 give the default, while -5 is an ordinary value. "Name=" is
    // present and empty, which differs from absent. In the last case \s, \\, \n and \t stand for a
    // space, a backslash, a line break and a tab.
    const std::vector<Case> cases = {
        {"", 9600, false, "none"},
        {"Baud=4800\nFast=1\nName=COM 2", 4800, true, "COM 2"},
        {"Baud=0x12C0\nFast=2", 4800, true, "none"},                // a flag of 2 loads as true
        {"Baud=-1\nFast=-1", 9600, false, "none"},                  // -1 is absent
        {"Baud=0xFFFFFFFF\nFast=4294967295", 9600, false, "none"},  // so is every bit set
        {"Baud=-5", -5, false, "none"},
        {"Baud=fast\nFast=yes", 9600, false, "none"},                // no number: absent
        {"Baud=99999999999", 9600, false, "none"},                   // beyond 32 bits
        {"Name=QvWinRegKey_DefaultValue", 9600, false, "none"},      // the absent text
        {"Name=", 9600, false, ""},
        {"Name=\\sC:\\\\x\\n2\\t", 9600, false, " C:\\x\n2\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteText(Path(), std::string("[Comm\\Serial]\n") + c.stored + "\n");
        PreferenceFile file(Path());
        Group g(file);
        ASSERT_TRUE(g.group.Load());
        EXPECT_EQ(g.group.GetNumber("Baud"), c.baud);
        EXPECT_EQ(g.group.Find("Fast")->GetFlag(), c.fast);
        EXPECT_EQ(g.group.GetString("Name"), c.name);
    }
}

TEST_F(PreferenceFileTest, FlagsAreSavedAsOneOrZeroAndTextsRoundTrip) {
    // A flag of 2 loads as true and is written back as 1, which the loop checks after each save.
    WriteText(Path(), "[Comm\\Serial]\nFast=2\n");
    PreferenceFile file(Path());
    Group g(file);
    ASSERT_TRUE(g.group.Load());
    // Texts a plain key=value line would lose or misread: outer spaces, the escape character
    // itself, line breaks, a tab, and the characters that mark keys, comments and sections.
    const std::vector<std::string> texts = {" lead", "trail ", "a\\b", "two\nlines\r", "\t", "=;[x]"};
    for (const std::string& text : texts) {
        g.group.Find("Name")->SetString(text);
        ASSERT_TRUE(g.group.Save());
        EXPECT_NE(ReadText(Path()).find("Fast=1\n"), std::string::npos);
        PreferenceFile reread(Path());
        Group h(reread);
        ASSERT_TRUE(h.group.Load());
        EXPECT_EQ(h.group.GetString("Name"), text);
    }
}

TEST_F(PreferenceFileTest, TwoEntriesOfOneNameAreBothSavedUnderThatKey) {
    PreferenceFile file(Path());
    QvPreferenceFileGroup group("A", file);
    group.AddNumber(1, "Twice");
    group.AddNumber(2, "Twice");
    // A lookup takes the first entry of the name, while the file ends up with the value of the
    // last.
    EXPECT_EQ(group.GetNumber("Twice"), 1);
    ASSERT_TRUE(group.Save());
    // One key in the file; the later entry was written last.
    EXPECT_NE(ReadText(Path()).find("[A]\nTwice=2\n"), std::string::npos);
}

// The places are tried in turn: the program's own variable, then an absolute XDG_CONFIG_HOME, then
// .config under HOME. Without HOME the path is empty.
TEST_F(PreferenceFileTest, TheFileIsFoundThroughTheEnvironment) {
    {
        ScopedEnv override(PreferenceFile::kPathVariable, "/tmp/x/prefs.conf");
        EXPECT_EQ(PreferenceFile::DefaultPath("Quovant", "QvTessaly"), "/tmp/x/prefs.conf");
    }
    // Declared outside the inner blocks, so the override stays unset for the rest of the test.
    ScopedEnv noOverride(PreferenceFile::kPathVariable, std::nullopt);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(PreferenceFile::DefaultPath("Quovant", "QvTessaly"),
                  "/cfg/Quovant/QvTessaly.conf");
    }
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    {
        ScopedEnv home("HOME", "/home/me");
        EXPECT_EQ(PreferenceFile::DefaultPath("Quovant", "QvTessaly"),
                  "/home/me/.config/Quovant/QvTessaly.conf");
    }
    ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_TRUE(PreferenceFile::DefaultPath("Quovant", "QvTessaly").empty());
}

TEST_F(PreferenceFileTest, NamesTheLayoutCannotHoldAreCodingErrors) {
    PreferenceFile file(Path());
    // Names that would read back as something else: "a=b" with the value v gives the line a=b=v,
    // which splits at the first "=" into key a and value b=v, and "[k" would look like a section
    // header. Put refuses them before anything is saved.
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"", "k"}, {"a]", "k"}, {"s", ""}, {"s", "a=b"}, {"s", " k"}, {"s", "[k"},
             {"s", "k\n"}}) {
        SCOPED_TRACE(section + "/" + key);
        EXPECT_THROW(file.Put(section, key, "v"), QvCodingError);
    }
}

}  // namespace
}  // namespace qv
