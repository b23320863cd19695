/*
 * Checks the text of the version banner and what command-line arguments turn into: options, their
 * paths, the file to open and the words left over. The parser tests run from one table. Each row
 * gives the arguments and the results that differ from those of an empty command line, and one
 * loop parses the row with a fresh object and checks it. The shell command and the splash setting
 * are not in the table but derived from the file and the two run modes.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"

namespace qv {
namespace {

// The date is in the form of __DATE__, a one-digit day padded with a blank, and goes into the
// banner unchanged. The second check stops before the date, which differs from build to build.
TEST(VersionBanner, NameVersionAndBuildDate) {
    EXPECT_EQ(ZoApp::FormatVersionBanner("Apr  3 2014"), "QvTessaly v2.12.3  .  Built: Apr  3 2014");
    EXPECT_TRUE(ZoApp::GetVersionBanner().starts_with("QvTessaly v2.12.3  .  Built: "));
}

using Path = std::optional<std::string>;

// The arguments are passed without a program name, so the first one is already parsed as an option
// or file.
struct CmdCase {
    std::vector<const char*> args{};
    bool version = false;
    bool ini = false;
    Path iniPath{};
    bool config = false;
    Path configPath{};
    bool convert = false;
    Path convertPath{};
    std::string file{};  // the file to open
    bool automated = false;
    bool embedded = false;
    std::vector<std::string> ignored{};
};

std::string Joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string(a) + " ";
    return text;
}

// An unknown word after '-' is ignored, but after '/' it is taken as a file, since a path may
// begin so. Only the first file is opened: "a.zcf b.zcf" opens a.zcf and ignores b.zcf.
TEST(ZoCmdLineInfo, OptionsPathsAndTheStandardResults) {
    const std::vector<CmdCase> cases = {
        {.args = {}},
        {.args = {"-version"}, .version = true},
        {.args = {"--version"}, .version = true},
        {.args = {"/Version"}, .version = true},
        {.args = {"-VERSION"}, .version = true},
        {.args = {"/tmp/a.zcf"}, .file = "/tmp/a.zcf"},
        {.args = {"a.zcf", "b.zcf"}, .file = "a.zcf", .ignored = {"b.zcf"}},
        {.args = {"-unknown", "/unknown"}, .file = "/unknown", .ignored = {"-unknown"}},
        {.args = {"-ini", "x.ini"}, .ini = true, .iniPath = "x.ini"},
        {.args = {"/INI", "/data/x.ini", "a.zcf"}, .ini = true, .iniPath = "/data/x.ini", .file = "a.zcf"},
        // A later path replaces an earlier one.
        {.args = {"-config", "a.zcf", "-config", "b.zcf"}, .config = true, .configPath = "b.zcf"},
        // An option given last has no path.
        {.args = {"-convert"}, .convert = true},
        {.args = {"CONVERT"}, .file = "CONVERT"},
        {.args = {"-CONVERT", "s.zcf"}, .convert = true, .convertPath = "s.zcf"},
        // A switch between an option and its path goes to the standard handling.
        {.args = {"-config", "-embedding", "a.zcf"}, .config = true, .configPath = "a.zcf", .embedded = true},
        {.args = {"-config", "-version", "a.zcf"}, .config = true, .configPath = "a.zcf", .ignored = {"-version"}},
        {.args = {"-config", "a.zcf", "-convert", "b.zcf"}, .config = true, .configPath = "a.zcf",
         .convert = true, .convertPath = "b.zcf"},
        {.args = {"-Automation"}, .automated = true},
        {.args = {"/embedding"}, .embedded = true},
        {.args = {"-", "--"}, .file = "-", .ignored = {"--"}},
    };
    for (const CmdCase& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        ZoCmdLineInfo info;
        info.Parse(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(info.IsVersion(), c.version);
        EXPECT_EQ(info.HasIni(), c.ini);
        EXPECT_EQ(info.GetIniPath(), c.iniPath);
        EXPECT_EQ(info.HasConfig(), c.config);
        EXPECT_EQ(info.GetConfigPath(), c.configPath);
        EXPECT_EQ(info.HasConvert(), c.convert);
        EXPECT_EQ(info.GetConvertPath(), c.convertPath);
        EXPECT_FALSE(info.HasDisco());
        EXPECT_EQ(info.GetFileName(), c.file);
        // No file means a new document, any file means opening it.
        EXPECT_EQ(info.GetShellCommand(), c.file.empty() ? StandardCmdLineInfo::ShellCommand::FileNew
                                                         : StandardCmdLineInfo::ShellCommand::FileOpen);
        EXPECT_EQ(info.IsRunAutomated(), c.automated);
        EXPECT_EQ(info.IsRunEmbedded(), c.embedded);
        EXPECT_EQ(info.GetShowSplash(), !c.automated && !c.embedded);
        EXPECT_EQ(info.Ignored(), c.ignored);
    }
}

}  // namespace
}  // namespace qv
