// Names, keys, options and keywords compared without regard to case give the
// same answers in every language: under tr_TR.UTF-8, where the C library
// keeps 'I' as it is in lower case, exactly as under C.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/ConfigurationOpen.h"
#include "app/PreferenceFile.h"
#include "app/ZoCmdLineInfo.h"
#include "foundation/TextHelpers.h"
#include "hwdb/IniFile.h"
#include "modelaccess/ZoModel.h"
#include "test_support/ScopedLocale.h"

namespace qv::case_folding_locale_test {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::WriteText;

// The text with A-Z in lower case, by the test's own hand.
std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// How often a line of the text is the line, but for the case of A-Z.
int CountLines(const std::string& text, const std::string& line) {
    int count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string current = text.substr(at, end == std::string::npos ? end : end - at);
        if (Lowered(current) == Lowered(line)) ++count;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return count;
}

class CaseFoldingLocaleTest : public test_support::AppTest {
protected:
    // What the program makes of names in upper and mixed case, each answer as
    // one line.
    std::vector<std::string> Observe() {
        std::vector<std::string> seen;
        const auto yes = [](bool answer) { return std::string(answer ? "yes" : "no"); };

        // The preference store: keys and sections written in other cases are
        // found, and the start-up's version keys go into the section there.
        app_.reset();
        ResetProcessState();
        fs::remove_all(PreferencePath().parent_path());
        WriteText(PreferencePath(),
                  "[COMMUNICATIONSETTINGS\\UDP]\n"
                  "ipaddress=10.1.2.3\n"
                  "PORTNUMBER=3456\n"
                  "[VERSION]\n"
                  "MAJOR=0\n"
                  "[userpreferences]\n"
                  "USERECENTFILEPATHS=0\n");
        StartUp();
        seen.push_back("UDP address " + App().GetStringPreference(Pref::kIPAddress, Pref::kUDP));
        seen.push_back("UDP port " +
                       std::to_string(App().GetNumberPreference(Pref::kPortNumber, Pref::kUDP)));
        seen.push_back("recent paths " +
                       yes(App().GetBoolPreference(Pref::kUseRecentFilePaths,
                                                   Pref::kUserPreferences)));
        const std::string stored = ReadText(PreferencePath());
        seen.push_back("version sections " + std::to_string(CountLines(stored, "[Version]")));
        seen.push_back("major keys " + std::to_string(CountLines(stored, "major=2")));
        PreferenceFile file(PreferencePath());
        file.Read();
        seen.push_back("found IPADDRESS " +
                       file.Find("communicationsettings\\udp", "IPADDRESS").value_or("none"));

        // The command line's options.
        const std::vector<const char*> args{"-INI", "DB.INI", "-CONVERT", "SYSTEM.ZCF",
                                            "/AUTOMATION", "-IGNORED"};
        ZoCmdLineInfo commandLine;
        commandLine.Parse(static_cast<int>(args.size()), args.data());
        seen.push_back("ini " + yes(commandLine.HasIni()) + " " +
                       commandLine.GetIniPath().value_or("none"));
        seen.push_back("convert " + yes(commandLine.HasConvert()) + " " +
                       commandLine.GetConvertPath().value_or("none"));
        seen.push_back("automated " + yes(commandLine.IsRunAutomated()));
        std::vector<const char*> version{"-VERSION"};
        ZoCmdLineInfo versionLine;
        versionLine.Parse(1, version.data());
        seen.push_back("version " + yes(versionLine.IsVersion()));

        // A hardware database whose section and key names are upper case.
        const fs::path database = dir_ / "UPPER.INI";
        WriteText(database, "[FILEINFO]\nVERSION=8.1.24\n[IOBOARDS]\nLIST=A|\n");
        const IniFile ini(database.string(), '|');
        seen.push_back("database " + ini.GetVersionText());
        seen.push_back("listing " + ini.GetSectionParser("IOBoards", "List")->NextField());

        // A configuration file with upper-case keywords: keywords are lower
        // case and case-sensitive, so it is refused the same way everywhere.
        const fs::path upper = dir_ / "upper.zcf";
        WriteText(upper, "DECLARE TORVANE 'RTR-I' 0x1001\nEND DECLARE\n");
        App().GetErrorAccumulator().Clear();
        const bool opened = LoadConfigurationModel(App(), upper.string()) != nullptr;
        seen.push_back("upper-case keywords open " + yes(opened));
        for (const auto& error : App().GetErrorAccumulator().Errors()) {
            seen.push_back(std::string("error ") + error->GetText());
        }
        // And its lower-case form opens.
        const fs::path lower = dir_ / "lower.zcf";
        WriteText(lower, ReadText(test_support::kSampleFolder / "studio-torvane.zcf"));
        App().GetErrorAccumulator().Clear();
        seen.push_back("sample opens " +
                       yes(LoadConfigurationModel(App(), lower.string()) != nullptr));

        // The comparisons themselves.
        seen.push_back("equal " + yes(EqualsNoCase("IPAddress", "ipaddress")) +
                       yes(EqualsNoCase("LINKTYPE", "LinkType")) + yes(EqualsNoCase("İ", "i")));
        seen.push_back("order " + std::to_string(CompareNoCase("Input", "input")) +
                       std::to_string(CompareNoCase("INPUT 2", "input 10")));
        return seen;
    }
};

TEST_F(CaseFoldingLocaleTest, TurkishGivesWhatCGives) {
    std::vector<std::string> inC;
    {
        const test_support::ScopedLocale c("C", "", "");
        ASSERT_TRUE(c.Made());
        inC = Observe();
    }
    const std::vector<std::string> expected{
        "UDP address 10.1.2.3",
        "UDP port 3456",
        "recent paths no",
        "version sections 1",
        "major keys 1",
        "found IPADDRESS 10.1.2.3",
        "ini yes DB.INI",
        "convert yes SYSTEM.ZCF",
        "automated yes",
        "version yes",
        "database INI version: 8.1.24",
        "listing A",
    };
    ASSERT_GE(inC.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(inC.begin(), inC.begin() + expected.size()), expected);
    const auto has = [&](const std::string& line) {
        return std::find(inC.begin(), inC.end(), line) != inC.end();
    };
    EXPECT_TRUE(has("upper-case keywords open no"));
    EXPECT_TRUE(has("sample opens yes"));
    EXPECT_TRUE(has("equal yesyesno"));
    EXPECT_EQ(inC.back(), "order 01");

    const test_support::ScopedLocale turkish("tr_TR.UTF-8", "tr_TR", "UTF-8");
    if (!turkish.Made()) GTEST_SKIP() << "no Turkish locale: " << turkish.Why();
    // The locale is one whose lower case of 'I' is not 'i'.
    EXPECT_EQ(std::tolower('I'), 'I');
    EXPECT_EQ(Observe(), inC);
}

}  // namespace
}  // namespace qv::case_folding_locale_test
