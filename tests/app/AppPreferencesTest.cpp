/*
 * Checks the application's stored preferences from start to exit: the defaults, the text written
 * to the file, restarts over that file, damaged and unwritable files, and the communication link
 * settings kept among them. Most tests begin with Started, which registers the groups and loads
 * the file, then change values through ZoApp. Stored reads the file separately, so a value held in
 * memory can be told from one already written. Coding errors are mostly matched by location code,
 * so the numbers given to AppLoc are part of the expected behaviour.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/ZoApp.h"
#include "foundation/SourceFileIds.h"
#include "net/CommunicationSettings.h"

namespace qv {
namespace {

using test_support::LocationOfCodingError;

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::WriteText;
using Default = std::variant<std::int32_t, bool, std::string>;

struct Row {
    const char* section;
    const char* key;
    // The alternative held here picks the getter and the written form to check. String defaults
    // are spelled as std::string because under the original C++17 variant rules a bare literal
    // would become a bool.
    Default value;
};

std::int32_t AppLoc(std::int32_t line) { return MakeLocationCode(line, SourceFile::ZoApp); }

// Every preference of the program with its default, in the order of its
// group ("" for the working folder at start-up).
std::vector<Row> AllDefaults(const std::string& folder) {
    // The order counts, as the first test compares it with the groups and entries of the
    // application; a new preference needs a row at its own place. Keys repeat between sections
    // (Baud under serial port and modem, PortNumber under UDP and TCP), so a key is looked up
    // together with its section.
    return {
        {Pref::kSerialPort, "Baud", 9600},
        {Pref::kSerialPort, "Port", 1},
        {Pref::kSerialPort, "SoftwareFlowControl", false},
        {Pref::kSerialPort, "HardwareFlowControl", false},
        {Pref::kEthernet, "NIC_Card", 0},
        {Pref::kEthernet, "NIC_Name", std::string("NicName")},
        {Pref::kUDP, "PortNumber", 0},
        {Pref::kUDP, "IPAddress", std::string("0.0.0.0")},
        {Pref::kTCP, "PortNumber", 0},
        {Pref::kTCP, "IPAddress", std::string("0.0.0.0")},
        {Pref::kModem, "CommID", 1},
        {Pref::kModem, "Baud", 9600},
        {Pref::kModem, "PhoneNumber", std::string("888-8888")},
        {"Help", "ShowGettingStartedDlg", true},
        {"Help", "ShowToolTips", false},
        {"UserPreferences", "UseRecentFilePaths", true},
        {"UserPreferences", "FileOpenPath", folder},
        {"UserPreferences", "FileSavePath", folder},
        {"UserPreferences", "UseLastCommunicationLink", true},
        {"UserPreferences", "LastCommunicationLink", 1},
        {"UserPreferences", "Use_Old_SP_Framing", false},
        {"UserPreferences", "HardwareDatabasePath", std::string()},
        {"Version", "major", 2},
        {"Version", "minor", 12},
        {"Version", "patch", 3},
        {"QvTessaly", "StrictSignalMatchingPreference", false},
        {"QvTessaly", "MatrixNormalizedNumbering", false},
        {"QvTessaly", "DeviceReboot", true},
        {"QvTessaly", "EnableGenericBoards", false},
        {"QvTessaly", "EnableVMMasterSelection", false},
        {"QvTessaly", "EnableDuplicateConnectors", false},
        {"QvTessaly", "EnableOutOfRangeKeyAssignments", false},
        {"QvTessaly", "DisplayAllWarnings", false},
        {"QvTessaly", "DisplayLastConfigDetails", true},
        {"QvTessaly", "EnableControllerVMChecking", true},
        {"QvTessaly", "EnableTLXLogging", false},
        {"QvTessaly", "EnablePhysicalMatrixFlags", false},
        {"QvTessaly", "NestMeta_VMConstituents", true},
        {"QvTessaly", "ConfigureFragmentation", false},
        {"QvTessaly", "FragmentationEnabled", false},
    };
}

class AppPreferencesTest : public test_support::AppTest {
protected:
    // What start-up does with the preferences.
    ZoApp& Started() {
        // The advanced group is added after the default ones, which is why its rows end the
        // expected order. The load must succeed here, so a test that expects it to fail makes
        // these calls itself.
        ZoApp& app = App();
        app.RegisterDefaultPreferences();
        app.AddPreferenceGroup(ZoApp::CreateAdvancedGroup(app.GetPreferenceFile()));
        EXPECT_TRUE(app.LoadPreferences());
        return app;
    }
    // A second start over the same file.
    ZoApp& Restarted() {
        // The old application has to go first, since constructing a second one while one exists is
        // a coding error. References from an earlier Started or Restarted dangle after this.
        app_.reset();
        return Started();
    }
    std::string Stored(const std::string& section, const std::string& key) {
        PreferenceFile file(PreferencePath());
        file.Read();
        return file.Find(section, key).value_or("<none>");
    }
};

TEST_F(AppPreferencesTest, AFirstStartHasEveryDefaultAndTheExitWritesThemAll) {
    const std::string folder = fs::current_path().string();
    ZoApp& app = Started();
    std::vector<std::string> order;
    for (const auto& group : app.GetPreferenceGroups()) {
        for (const auto& entry : group->Entries()) order.push_back(group->GetName() + "/" + entry.GetName());
    }
    std::vector<std::string> expectedOrder;
    for (const Row& row : AllDefaults(folder)) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        expectedOrder.push_back(std::string(row.section) + "/" + row.key);
        if (const auto* number = std::get_if<std::int32_t>(&row.value)) {
            EXPECT_EQ(app.GetNumberPreference(row.key, row.section), *number);
        } else if (const auto* flag = std::get_if<bool>(&row.value)) {
            EXPECT_EQ(app.GetBoolPreference(row.key, row.section), *flag);
        } else {
            EXPECT_EQ(app.GetStringPreference(row.key, row.section), std::get<std::string>(row.value));
        }
    }
    EXPECT_EQ(order, expectedOrder);

    app.ExitInstance();
    // A failed save would have left a message here, so an empty list means that the exit wrote the
    // file without complaint.
    EXPECT_TRUE(ports_.prompt.messages.empty());
    for (const Row& row : AllDefaults(folder)) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        std::string text;
        // Flags are stored as digits: DeviceReboot, true by default, is expected as "1" and
        // ShowToolTips as "0", while a number such as 9600 is its plain decimal text.
        if (const auto* number = std::get_if<std::int32_t>(&row.value)) text = std::to_string(*number);
        else if (const auto* flag = std::get_if<bool>(&row.value)) text = *flag ? "1" : "0";
        else text = std::get<std::string>(row.value);
        EXPECT_EQ(Stored(row.section, row.key), text);
    }
}

TEST_F(AppPreferencesTest, ChangedValuesSurviveARestartAndADeletedSectionGivesItsDefaults) {
    ZoApp& app = Started();
    app.SetBoolPreference("DeviceReboot", false);
    app.SetBoolPreference("EnableTLXLogging", true);
    app.SetNumberPreference("Baud", 38400, Pref::kSerialPort);
    app.SetStringPreference("NIC_Name", "eth1", Pref::kEthernet);
    app.ExitInstance();

    ZoApp& again = Restarted();
    EXPECT_FALSE(again.GetBoolPreference("DeviceReboot"));
    EXPECT_TRUE(again.GetBoolPreference("EnableTLXLogging"));
    EXPECT_EQ(again.GetNumberPreference("Baud", Pref::kSerialPort), 38400);
    EXPECT_EQ(again.GetStringPreference("NIC_Name", Pref::kEthernet), "eth1");

    // Without the advanced section the fifteen flags are their defaults again.
    std::string text = ReadText(PreferencePath());
    const auto begin = text.find("[QvTessaly]");
    ASSERT_NE(begin, std::string::npos);
    const auto end = text.find("\n[", begin + 1);
    // Removes the section up to and including the newline before the next header. With begin 100
    // and end 250 that is 151 characters, and the next "[" moves to position 100. When no section
    // follows, everything to the end of the text goes.
    text.erase(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
    WriteText(PreferencePath(), text);
    // The second application is dropped without ExitInstance, which would have written its values
    // over the edited file.
    ZoApp& third = Restarted();
    EXPECT_TRUE(third.GetBoolPreference("DeviceReboot"));
    EXPECT_FALSE(third.GetBoolPreference("EnableTLXLogging"));
    // The serial port section was not cut out, so its changed speed is still there beside the
    // restored flags.
    EXPECT_EQ(third.GetNumberPreference("Baud", Pref::kSerialPort), 38400);
}

TEST_F(AppPreferencesTest, UnknownKeysAndOtherKindsAreCodingErrors) {
    ZoApp& app = Started();
    // Each getter and setter has a location code of its own, so these lines also tell which method
    // refused the key.
    EXPECT_EQ(LocationOfCodingError([&] { app.GetBoolPreference("Nope"); }), AppLoc(502));
    EXPECT_EQ(LocationOfCodingError([&] { app.GetStringPreference("Nope"); }), AppLoc(512));
    EXPECT_EQ(LocationOfCodingError([&] { app.GetNumberPreference("Nope"); }), AppLoc(523));
    EXPECT_EQ(LocationOfCodingError([&] { app.SetBoolPreference("Nope", true); }), AppLoc(544));
    EXPECT_EQ(LocationOfCodingError([&] { app.SetStringPreference("Nope", ""); }), AppLoc(558));
    EXPECT_EQ(LocationOfCodingError([&] { app.SetNumberPreference("Nope", 1); }), AppLoc(572));
    // The advanced group is the default section; a key elsewhere is not found there.
    EXPECT_EQ(LocationOfCodingError([&] { app.GetNumberPreference("Baud"); }), AppLoc(523));
    // Another kind: the entry's own coding error.
    EXPECT_THROW(app.GetNumberPreference("DeviceReboot"), QvCodingError);
    EXPECT_EQ(LocationOfCodingError([&] { app.AddPreferenceGroup(nullptr); }), AppLoc(449));
}

TEST_F(AppPreferencesTest, AFailedSaveIsReportedAtTheEnd) {
    ZoApp& app = Started();
    fs::remove_all(PreferencePath().parent_path());
    // Puts a plain file where a directory is needed, so the save at exit cannot recreate the
    // folder. Started ran before this, so only the save is affected and not the load.
    WriteText(PreferencePath().parent_path().parent_path() / "Quovant", "a file in the way");
    app.ExitInstance();
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text, "Unable to Save User Settings");
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Error);
    // The user gets one short message; the detail goes to the diagnostics stream.
    EXPECT_NE(ports_.diagnostics.str().find("was not written"), std::string::npos);
}

TEST_F(AppPreferencesTest, ADamagedFileLoadsTheDefaultsAndSaysWhy) {
    // The text without a key and value is on the second line, which is the line number the
    // diagnostics must name.
    WriteText(PreferencePath(), "[UserPreferences]\nthis is not a preference\n");
    ZoApp& app = App();
    app.RegisterDefaultPreferences();
    EXPECT_FALSE(app.LoadPreferences());
    EXPECT_TRUE(app.GetBoolPreference("ShowGettingStartedDlg", "Help"));
    EXPECT_NE(ports_.diagnostics.str().find("is damaged (line 2"), std::string::npos)
        << ports_.diagnostics.str();
}

struct LinkCase {
    std::int32_t stored;  // LastCommunicationLink
    std::uint32_t kind;   // the kind answered
    CommLinkType type;
    std::uint32_t port;
    std::string text;
};

TEST_F(AppPreferencesTest, TheStoredLinkKindChoosesTheSectionToLoad) {
    // Stored kinds 1, 2, 4, 6 and 7 are answered as they are; the others tried here, 0, 3, 5 and
    // 0xFFFF, fall back to serial, kind 1. Port 3 in those rows, not the default 1, shows that the
    // fallback still reads the stored serial section.
    const std::vector<LinkCase> cases = {
        {1, 1, CommLinkType_Serial, 3, ""},
        {2, 2, CommLinkType_Ethernet, 4, "eth0"},
        {4, 4, CommLinkType_Modem, 0, ""},  // the link layer refuses modems
        {6, 6, CommLinkType_UDP, 5000, "10.0.0.6"},
        {7, 7, CommLinkType_TCP, 7000, "10.0.0.7"},
        {0, 1, CommLinkType_Serial, 3, ""},
        {3, 1, CommLinkType_Serial, 3, ""},
        {5, 1, CommLinkType_Serial, 3, ""},
        {0xFFFF, 1, CommLinkType_Serial, 3, ""},
    };
    // Each value differs from its registered default, for example port 3 against 1 and speed 19200
    // against 9600, so a section that was not read cannot pass unnoticed. The file must be there
    // before Started loads it.
    WriteText(PreferencePath(),
              "[CommunicationSettings\\SerialPort]\nPort=3\nBaud=19200\n"
              "[CommunicationSettings\\Ethernet]\nNIC_Card=4\nNIC_Name=eth0\n"
              "[CommunicationSettings\\UDP]\nPortNumber=5000\nIPAddress=10.0.0.6\n"
              "[CommunicationSettings\\TCP]\nPortNumber=7000\nIPAddress=10.0.0.7\n"
              "[CommunicationSettings\\Modem]\nCommID=2\nBaud=2400\n");
    ZoApp& app = Started();
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.stored);
        app.SetNumberPreference("LastCommunicationLink", c.stored, "UserPreferences");
        // New settings for each case, so nothing loaded for the previous kind can satisfy the
        // checks.
        CommunicationSettings settings;
        EXPECT_EQ(app.LoadCommunicationSettings(settings), c.kind);
        EXPECT_EQ(settings.GetType(), c.type);
        EXPECT_EQ(settings.GetPort(), c.port);
        EXPECT_EQ(settings.GetText(), c.text);
        if (c.type == CommLinkType_Serial) {
            EXPECT_EQ(settings.GetBaudRate(), 19200u);
        }
        if (c.type == CommLinkType_Ethernet) {
            EXPECT_TRUE(settings.GetLLCEnabled());
        }
    }
    // An explicit kind reads its own section and leaves the stored kind alone.
    app.SetNumberPreference("LastCommunicationLink", 2, "UserPreferences");
    CommunicationSettings udp;
    // Had the argument been ignored, the stored kind 2 would have loaded the Ethernet section.
    EXPECT_EQ(app.LoadCommunicationSettings(udp, 6), 6u);
    EXPECT_EQ(udp.GetIPAddress(), "10.0.0.6");
    EXPECT_EQ(app.GetNumberPreference("LastCommunicationLink", "UserPreferences"), 2);
}

TEST_F(AppPreferencesTest, WithoutPreferencesTheLinkSettingsAreTheDefaults) {
    ZoApp& app = App();  // no groups registered: nothing is stored
    CommunicationSettings settings;
    // With no entry to read the kind from, the answer is serial, with the same port 1 and speed
    // 9600 that the registered defaults give.
    EXPECT_EQ(app.LoadCommunicationSettings(settings), 1u);
    EXPECT_EQ(settings.GetType(), CommLinkType_Serial);
    EXPECT_EQ(settings.GetPort(), 1u);
    EXPECT_EQ(settings.GetBaudRate(), 9600u);
    CommunicationSettings tcp;
    EXPECT_EQ(app.LoadCommunicationSettings(tcp, 7), 7u);
    EXPECT_EQ(tcp.GetIPAddress(), "0.0.0.0");
}

TEST_F(AppPreferencesTest, SavingALinkNowWritesItsSectionAtOnceAndTheKindAtExit) {
    ZoApp& app = Started();
    CommunicationSettings ethernet(CommLinkType_Ethernet);
    ethernet.SetPort(3);
    ethernet.SetNICName("enp0s31f6");
    app.SaveCommunicationSettings(ethernet, true);
    EXPECT_EQ(Stored(Pref::kEthernet, "NIC_Card"), "3");
    EXPECT_EQ(Stored(Pref::kEthernet, "NIC_Name"), "enp0s31f6");
    // The link's section is on disk by now, but the kind is so far changed only in memory, to 2.
    // It reaches the file with ExitInstance.
    EXPECT_EQ(Stored("UserPreferences", "LastCommunicationLink"), "<none>");
    EXPECT_EQ(app.GetNumberPreference("LastCommunicationLink", "UserPreferences"), 2);
    app.ExitInstance();
    EXPECT_EQ(Stored("UserPreferences", "LastCommunicationLink"), "2");

    // Without "now" nothing reaches the file before the exit.
    ZoApp& again = Restarted();
    CommunicationSettings serial(CommLinkType_Serial);
    serial.SetPort(4);
    serial.SetUseOldFraming(true);
    again.SaveCommunicationSettings(serial, false);
    // The file still has the default port that the first exit wrote, not the 4 just saved.
    EXPECT_EQ(Stored(Pref::kSerialPort, "Port"), "1");
    EXPECT_TRUE(again.GetBoolPreference("Use_Old_SP_Framing", "UserPreferences"));
    // The kind is still 2 from the first run: saving serial settings without "now" does not make
    // serial the kind to load next.
    EXPECT_EQ(again.GetNumberPreference("LastCommunicationLink", "UserPreferences"), 2);

    EXPECT_EQ(LocationOfCodingError([&] {
                  again.SaveCommunicationSettings(CommunicationSettings(CommLinkType_BCSSerial), false);
              }),
              AppLoc(316));
    EXPECT_EQ(LocationOfCodingError([&] {
                  CommunicationSettings s;
                  // The first group is the serial port's. Kind 3 is a coding error when passed
                  // here directly, whereas LoadCommunicationSettings turns a stored 3 into serial.
                  again.FillCommunicationSettings(s, 3, *again.GetPreferenceGroups()[0]);
              }),
              AppLoc(277));
}

TEST_F(AppPreferencesTest, ATcpLinkLeavesNoCredentialInTheFile) {
    ZoApp& app = Started();
    CommunicationSettings tcp(CommLinkType_TCP);
    tcp.SetPort(23);
    tcp.SetIPAddress("192.0.2.10");
    app.SaveCommunicationSettings(tcp, true);
    app.ExitInstance();
    const std::string text = ReadText(PreferencePath());
    // Shows first that the link was written, so the searches below do not pass merely because the
    // file lacks it.
    EXPECT_NE(text.find("IPAddress=192.0.2.10"), std::string::npos);
    // "assword" matches with either case of its first letter. "User=" carries the equals sign
    // because a bare "User" would match the UserPreferences section header.
    for (const char* word : {"assword", "UserName", "User=", "Secret", "secret"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word;
    }
}

TEST_F(AppPreferencesTest, FilePathsDefaultToTheWorkingFolderOfEachStart) {
    const fs::path before = fs::current_path();
    // The folder must change before Started, since the path defaults take the working folder of
    // that moment.
    fs::current_path(dir_.Path());
    ZoApp& app = Started();
    EXPECT_EQ(app.GetFilePath(true), dir_.Path().string());
    EXPECT_EQ(app.GetFilePath(false), dir_.Path().string());
    app.SetFilePath("/data/in", true);
    // The flag selects one of two separate paths, so setting one leaves the other at its default.
    EXPECT_EQ(app.GetFilePath(true), "/data/in");
    EXPECT_EQ(app.GetFilePath(false), dir_.Path().string());
    // The working folder belongs to the whole process and would carry over into later tests.
    // EXPECT checks do not leave the function when they fail, so this line is still reached after
    // one.
    fs::current_path(before);
    EXPECT_FALSE(app.IsMatrixNormalizedNumbering());
}

TEST_F(AppPreferencesTest, TheVersionKeysAreWrittenAtEveryStart) {
    DatabasePath::Set(Database("8.2.7"));
    WriteText(PreferencePath(), "[Version]\nmajor=1\nminor=0\npatch=0\n");
    ZoApp& app = App();
    // No groups are registered and ExitInstance is not called: this call alone replaces the stored
    // 1.0.0 with 2.12.3.
    EXPECT_TRUE(app.WriteVersionKeys());
    EXPECT_EQ(Stored("Version", "major"), "2");
    EXPECT_EQ(Stored("Version", "minor"), "12");
    EXPECT_EQ(Stored("Version", "patch"), "3");
    // The second file, beside the preference file, takes its version from the hardware database:
    // 8.2.7 gives major 8 and minor 2.
    const std::string shared = ReadText(PreferencePath().parent_path() / "Ravelle INI.conf");
    EXPECT_NE(shared.find("[Version]\nmajor=8\nminor=2\n"), std::string::npos) << shared;
}

TEST_F(AppPreferencesTest, TheApplicationIsReachedThroughGetZoApp) {
    // Has to come before App(), while no application exists yet.
    EXPECT_EQ(LocationOfCodingError([] { GetZoApp(); }), AppLoc(62));
    ZoApp& app = App();
    EXPECT_EQ(&GetZoApp(), &app);
    EXPECT_THROW(ZoApp second(ports_.Ports(), PreferencePath()), QvCodingError);
    // Points at a database file that the test does not create, to get the text given for a missing
    // version.
    DatabasePath::Set((dir_ / "none.ini").string());
    EXPECT_EQ(app.GetHardwareDatabaseVersion(), "Missing...<unknown>");
    EXPECT_FALSE(app.SetHardwareDatabaseVersion("INI version: 9.9.9"));
}

}  // namespace
}  // namespace qv
