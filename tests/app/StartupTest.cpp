/*
 * Runs the whole start-up sequence in-process and checks how it ends, what it asks and which host
 * steps it reaches. Start parses a made-up command line and hands it to RunStartup with the
 * fixture's application, a recording host and a text stream. Questions, messages, updater calls
 * and diagnostics gather in the fixture's ports, host steps in one ordered list. The chosen path,
 * the hardware database, the signal catalogue and the error registry are process-wide, so a test
 * that starts more than once resets them and drops the application before each further start.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/Startup.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#include "foundation/ErrorResolution.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "net/QvNetSocketManager.h"
#include "test_support/Utf16.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Outcome = StartupResult::Outcome;
using test_support::WriteText;

// Joined into the expected question texts, so a new address in ZoApp needs no edit here, while a
// change in the wording does.
constexpr const char* kSite = ZoApp::kWebSiteAddress;

// The host's steps, recorded.
class RecordingHost : public IStartupHost {
public:
    // The recorded steps share one list of strings, so a single comparison checks both which steps
    // ran and in what order.
    void EnableSplash(bool enabled) override { calls.push_back(enabled ? "splash:on" : "splash:off"); }
    bool StartAutomationServer(const ZoCmdLineInfo&) override {
        calls.push_back("automation");
        return true;
    }
    // The file name is part of the entry: a start with system.zcf records "shell:system.zcf", one
    // without a file just "shell:".
    bool RunShellCommand(const ZoCmdLineInfo& c) override {
        calls.push_back("shell:" + c.GetFileName());
        return shellSucceeds;
    }
    // The value handed back becomes the exit code of a batch start. An ordinary start never gets
    // here, as the exact call lists below show.
    std::optional<int> RunBatch(const ZoCmdLineInfo&) override {
        calls.push_back("batch");
        return batchCode;
    }
    void ShowMainWindow(bool gettingStarted) override {
        calls.push_back(gettingStarted ? "window:getting-started" : "window");
    }
    // Grows across starts within one test; a loop that compares calls of one round has to clear it
    // first.
    std::vector<std::string> calls;
    bool shellSucceeds = true;
    std::optional<int> batchCode = 0;
};

// Each test sets up files and answers first and calls Start last, because the preferences and the
// database are read during the start.
class StartupTest : public test_support::AppTest {
protected:
    // The arguments hold no program name, so the first one is already an option. Only pointers are
    // passed: callers keep the database path in a named string, since c_str() of a temporary would
    // dangle by the time Parse reads it.
    StartupResult Start(std::vector<const char*> args) {
        ZoCmdLineInfo commandLine;
        commandLine.Parse(static_cast<int>(args.size()), args.data());
        return RunStartup(App(), commandLine, host_, out_);
    }
    // The shipped database's records that the edits below change.
    static constexpr const char* kBoardRecord =
        "0x0101=t|VID-IN16|IOBoard|402100|TV256-VideoIn16|Composite video input, 16 ch|C2|Input|1|Video|";
    // Replaces the direction field "Input" by "Inwards", which is reported as an error when the
    // file is loaded. Version 8.3.2 is new enough to raise no question of its own, so the load
    // error is the only thing left to ask about.
    std::string WithLoadError() {
        return Database("8.3.2", {{kBoardRecord,
                                   "0x0101=t|VID-IN16|IOBoard|402100|TV256-VideoIn16|Composite video "
                                   "input, 16 ch|C2|Inwards|1|Video|"}});
    }
    // Replaces the signal type "Video" by "Smell". Unlike a bad direction this does not count as a
    // load error: an unattended start goes on with it, and an attended one gets a different
    // question.
    std::string WithUnknownSignalType() {
        return Database("8.3.2", {{kBoardRecord,
                                   "0x0101=t|VID-IN16|IOBoard|402100|TV256-VideoIn16|Composite video "
                                   "input, 16 ch|C2|Input|1|Smell|"}});
    }
    // Copies just the texts, so comparing the result with a list also checks how many questions
    // were asked.
    std::vector<std::string> QuestionTexts() const {
        std::vector<std::string> texts;
        for (const auto& q : ports_.prompt.questions) texts.push_back(q.text);
        return texts;
    }

    // Lives for the whole test, not for one start, so changed settings such as shellSucceeds stay
    // in force for later starts.
    RecordingHost host_;
    std::ostringstream out_;
};

// The limit lies between 8.1.23 and 8.1.24, and the parts count from left to right: 8.0.30 asks
// although 30 is more than 24, and 8.2.0 does not although 0 is less.
TEST_F(StartupTest, TheDatabaseVersionDecidesWhetherToAskForAnUpdate) {
    struct Case {
        const char* version;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"7.9.99", true}, {"8.0.0", true}, {"8.0.30", true}, {"8.1.23", true},
        {"8.1.24", false}, {"8.2.0", false}, {"9.0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Without the reset the database and the signals of the previous case would still be
        // loaded, and the checks for a known board and a known signal could pass on leftovers.
        ResetProcessState();
        app_.reset();
        ports_.prompt.questions.clear();
        // Set for the cases that ask nothing too, so a question asked by mistake is answered No
        // and shows up in the check of the question list.
        ports_.prompt.answers = {PromptAnswer::No};
        host_.calls.clear();
        const std::string db = Database(c.version);
        const StartupResult r = Start({"-ini", db.c_str()});
        EXPECT_EQ(r.outcome, Outcome::Running);
        if (c.asks) {
            // ASSERT rather than EXPECT, because the next line indexes the first question.
            ASSERT_EQ(ports_.prompt.questions.size(), 1u);
            const Question& q = ports_.prompt.questions[0];
            EXPECT_EQ(q.text, std::string("The QvTessaly.ini file does not meet the minimum version "
                                          "requirements!\nDo you want to update it now from ") +
                                  kSite + "?");
            // This question offers no Cancel, unlike the ones about load errors and unknown signal
            // types.
            EXPECT_EQ(q.buttons, QuestionButtons::YesNo);
            EXPECT_EQ(q.icon, PromptIcon::Question);
        } else {
            EXPECT_TRUE(ports_.prompt.questions.empty());
        }
        // No (or no question) goes on with the file loaded.
        EXPECT_EQ(App().GetHardwareDatabaseVersion(), std::string("INI version: ") + c.version);
        EXPECT_EQ(DatabasePath::Current(), db);
        // Board 0x0101 is in the shipped database, so knowing it shows that the records were
        // loaded and not just the version.
        EXPECT_TRUE(HardwareDatabase::Instance().IsKnownBoardId(0x0101, ZoCoreRootNode_Torvane));
        // The catalogue is a separate singleton, so its loading needs its own check.
        EXPECT_TRUE(SignalCatalogue::Instance().IsStandardSignal("R"));
        EXPECT_TRUE(ports_.updater.opened.empty());
        // No file was named and no preference turns the dialog off, so the start ends with the
        // getting-started window.
        EXPECT_EQ(host_.calls.back(), "window:getting-started");
    }
}

// The limit case 8.1.23 is used again, this time with Yes: the updater opens once and the start
// stops before the shell, batch and window steps.
TEST_F(StartupTest, YesToTheUpdateOpensTheUpdaterAndEndsStartUp) {
    const std::string db = Database("8.1.23");
    ports_.prompt.answers = {PromptAnswer::Yes};
    const StartupResult r = Start({"-ini", db.c_str()});
    EXPECT_EQ(r.outcome, Outcome::Ended);
    EXPECT_EQ(r.exitCode, kStartupEndedExitCode);
    EXPECT_EQ(ports_.updater.opened, std::vector<std::string>{ZoApp::kIniUpdaterAddress});
    EXPECT_TRUE(ZoApp::kIniUpdaterAddress[0] == 'h' &&
                std::string(ZoApp::kIniUpdaterAddress).starts_with("https://"));
    EXPECT_EQ(App().GetHardwareDatabaseVersion(), "INI version: 8.1.23");  // read, not loaded
    // The full list shows how early the start ends: the splash was enabled and nothing came after
    // it.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"splash:on"});
}

TEST_F(StartupTest, AMissingDatabaseAsksAndNoGoesOnWithoutIt) {
    const std::string missing = (dir_ / "nowhere.ini").string();
    // The order matters. Yes comes first and No last, so the checks after the loop look at a start
    // that went on without a database.
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        ResetProcessState();
        app_.reset();
        ports_.prompt.questions.clear();
        ports_.prompt.answers = {answer};
        const StartupResult r = Start({"-ini", missing.c_str()});
        ASSERT_EQ(ports_.prompt.questions.size(), 1u);
        EXPECT_EQ(ports_.prompt.questions[0].text,
                  std::string("The QvTessaly.ini file is missing!\nDo you want to update it now from ") +
                      kSite + "?");
        EXPECT_EQ(r.outcome, answer == PromptAnswer::Yes ? Outcome::Ended : Outcome::Running);
    }
    // The version is then read from the chosen path on first request.
    EXPECT_EQ(DatabasePath::Current(), missing);
    // With no file to read, the request still gives a text and does not fail.
    EXPECT_EQ(App().GetHardwareDatabaseVersion(), "Missing...<unknown>");
    // The updater list is not cleared between the rounds, so one entry in all means that Yes
    // opened the updater and No did not.
    EXPECT_EQ(ports_.updater.opened.size(), 1u);
}

// A database saved as UTF-16 ("Unicode" in a common editor) is said to be
// no text, and not to be too old; after No nothing is read from it, as from a
// missing file, so no error about its version follows either.
TEST_F(StartupTest, ADatabaseSavedAsUtf16IsSaidToBeNoText) {
    // The complete shipped database is converted, so its encoding is the only thing that can make
    // the start refuse it.
    const std::string text = test_support::ReadText(test_support::kShippedDatabase);
    const struct {
        const char* what;
        bool bigEndian;
        bool mark;
    } cases[] = {
        {"little-endian with its mark", false, true},
        {"big-endian with its mark", true, true},
        {"little-endian without a mark", false, false},
        {"big-endian without a mark", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessState();
        app_.reset();
        ports_.prompt.questions.clear();
        ports_.prompt.answers = {PromptAnswer::No};
        const fs::path db = dir_ / "unicode.ini";
        // Each round overwrites the same file, so only the byte order and the mark differ between
        // the cases.
        WriteText(db, test_support::ToUtf16(text, c.bigEndian, c.mark));
        const std::string path = db.string();
        const StartupResult r = Start({"-ini", path.c_str()});
        EXPECT_EQ(r.outcome, Outcome::Running);
        // The whole list is compared, which also rules out a second question about a missing or
        // too old file.
        EXPECT_EQ(QuestionTexts(),
                  std::vector<std::string>{
                      std::string("The QvTessaly.ini file could not be read as text: it is saved "
                                  "as UTF-16 (\"Unicode\"), not as UTF-8 or ANSI text!\nDo you "
                                  "want to update it now from ") +
                      kSite + "?"});
        EXPECT_FALSE(HardwareDatabase::Instance().IsKnownBoardId(0x0101, ZoCoreRootNode_Torvane));
        EXPECT_TRUE(App().GetErrorAccumulator().IsEmpty());
    }
}

// The option is the last argument, so nothing follows it that could be taken as the path.
TEST_F(StartupTest, AnIniOptionWithoutAPathNamesAMissingFile) {
    ports_.prompt.answers = {PromptAnswer::No};
    EXPECT_EQ(Start({"-ini"}).outcome, Outcome::Running);
    ASSERT_EQ(ports_.prompt.questions.size(), 1u);
    EXPECT_TRUE(ports_.prompt.questions[0].text.starts_with("The QvTessaly.ini file is missing!"));
}

TEST_F(StartupTest, ThePreferencePathIsUsedWhenTheCommandLineNamesNoFile) {
    const std::string db = Database("8.1.24");
    // Written before Start, since the start reads the stored path from this file.
    WriteText(PreferencePath(), "[UserPreferences]\nHardwareDatabasePath=" + db + "\n");
    EXPECT_EQ(Start({}).outcome, Outcome::Running);
    EXPECT_EQ(DatabasePath::Current(), db);
    // The command line wins over the preference.
    ZoCmdLineInfo commandLine;
    // The choice is tested by itself from here on, without a start, so "other.ini" need not exist.
    const char* args[] = {"-ini", "other.ini"};
    commandLine.Parse(2, args);
    EXPECT_EQ(ChooseHardwareDatabasePath(commandLine, db), "other.ini");
    // With neither a command line option nor a stored path, the default path is chosen.
    EXPECT_EQ(ChooseHardwareDatabasePath(ZoCmdLineInfo(), ""), DatabasePath::DefaultPath());
}

TEST_F(StartupTest, VersionPrintsTheBannerWithoutTouchingTheDatabase) {
    // Version 7.0.0 is old enough to raise the update question in a normal start, so the empty
    // question list below proves that the banner comes before the check.
    const std::string db = Database("7.0.0");
    const StartupResult r = Start({"-ini", db.c_str(), "-version"});
    EXPECT_EQ(r.outcome, Outcome::Quit);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(out_.str(), "\n" + ZoApp::GetVersionBanner() + "\n");
    EXPECT_TRUE(ports_.prompt.questions.empty());
    // Even the path given by -ini has not been taken over at this point.
    EXPECT_NE(DatabasePath::Current(), db);
    EXPECT_FALSE(HardwareDatabase::Instance().IsKnownBoardId(0x0101, ZoCoreRootNode_Torvane));
    EXPECT_FALSE(SignalCatalogue::Instance().IsStandardSignal("R"));
    // The splash setting is the one host step that comes before the banner; neither the shell step
    // nor a window follows.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"splash:on"});
}

// Yes ends the start and opens the updater, Cancel ends it without the updater, and No goes on
// with what could be loaded.
TEST_F(StartupTest, LoadErrorsAreListedAndOnlyNoGoesOn) {
    struct Case {
        PromptAnswer answer;
        Outcome outcome;
        bool updater;
    };
    for (const Case& c : {Case{PromptAnswer::Yes, Outcome::Ended, true},
                          Case{PromptAnswer::Cancel, Outcome::Ended, false},
                          Case{PromptAnswer::No, Outcome::Running, false}}) {
        ResetProcessState();
        app_.reset();
        ports_.prompt.questions.clear();
        // Cleared in every round because the updater calls are counted for each answer.
        ports_.updater.opened.clear();
        // Empties the stream, or the searches below would find the listing of the round before.
        ports_.diagnostics.str("");
        ports_.prompt.answers = {c.answer};
        const std::string db = WithLoadError();
        EXPECT_EQ(Start({"-ini", db.c_str()}).outcome, c.outcome);
        ASSERT_EQ(ports_.prompt.questions.size(), 1u);
        const Question& q = ports_.prompt.questions[0];
        EXPECT_EQ(q.text, std::string("There is an error in your initialization file which is INI "
                                      "version: 8.3.2\nWe recommend getting the latest version from "
                                      "the Ravelle Website (") +
                              kSite + ").\nDo you want to update your INI file now?");
        EXPECT_EQ(q.buttons, QuestionButtons::YesNoCancel);
        EXPECT_EQ(ports_.updater.opened.size(), c.updater ? 1u : 0u);
        // The errors were listed under the title, Hide switched off.
        const std::string listed = ports_.diagnostics.str();
        EXPECT_NE(listed.find("Init File (INI) Errors:"), std::string::npos) << listed;
        // "Inwards" is the word planted by WithLoadError, so the listing names the cause and not
        // just the title.
        EXPECT_NE(listed.find("Inwards"), std::string::npos) << listed;
        if (c.outcome == Outcome::Running) {
            // Listed errors do not linger: the list is empty again once the start goes on.
            EXPECT_TRUE(App().GetErrorAccumulator().IsEmpty());
            // The rest of the database was loaded.
            EXPECT_TRUE(HardwareDatabase::Instance().IsKnownBoardId(0x0102, ZoCoreRootNode_Torvane));
        }
    }
}

// The database loads, but the advice is to upgrade the program and not the file. Cancel ends the
// start just as Yes does; only No goes on.
TEST_F(StartupTest, UnknownSignalTypesAskForANewerProgram) {
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::Cancel, PromptAnswer::No}) {
        ResetProcessState();
        app_.reset();
        ports_.prompt.questions.clear();
        ports_.prompt.answers = {answer};
        const std::string db = WithUnknownSignalType();
        const StartupResult r = Start({"-ini", db.c_str()});
        EXPECT_EQ(r.outcome, answer == PromptAnswer::No ? Outcome::Running : Outcome::Ended);
        ASSERT_EQ(QuestionTexts().size(), 1u);
        EXPECT_EQ(QuestionTexts()[0],
                  std::string("There are Signal Types defined in your INI file that are not "
                              "recognized\nby this version of QvTessaly.  We strongly recommend "
                              "upgrading to the latest\nversion of this software, available on the "
                              "Ravelle Website (") +
                      kSite + ")\nWould you like to do this now?");
        EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNoCancel);
    }
}

// The same file that lets an attended user choose No ends an automation start, since there is
// nobody to choose.
TEST_F(StartupTest, AnAutomationStartEndsOnALoadErrorAndAsksNobody) {
    const std::string db = WithLoadError();
    const StartupResult r = Start({"-automation", "-ini", db.c_str()});
    EXPECT_EQ(r.outcome, Outcome::Ended);
    EXPECT_TRUE(App().IsAutomated());
    EXPECT_TRUE(ports_.prompt.questions.empty());
    EXPECT_TRUE(ports_.prompt.messages.empty());
    // No "automation" entry: the start ended before the automation server was asked for.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"splash:off"});
    // Errors went to the silent information UI of context 136.
    EXPECT_NE(App().GetInformationUI(), nullptr);
    EXPECT_EQ(ErrorResolutionRegistry::Instance().GetDisplayContext(), kApplicationDisplayContext);
    // The one who started it reads why on the diagnostics stream.
    EXPECT_NE(ports_.diagnostics.str().find(
                  "Automation does not start: the hardware database file has errors:"),
              std::string::npos)
        << ports_.diagnostics.str();
    // The same exit code as after Yes to an update, so the caller cannot tell the two apart by the
    // code and needs the diagnostics text.
    EXPECT_EQ(r.exitCode, kStartupEndedExitCode);
}

// Uses -embedding where the test above uses -automation; both switch the splash off. The unknown
// signal type is passed over without a question.
TEST_F(StartupTest, AnAutomationStartGoesOnWithWarningsAndUnattendedQuestions) {
    const std::string db = WithUnknownSignalType();
    EXPECT_EQ(Start({"-embedding", "-ini", db.c_str()}).outcome, Outcome::Running);
    // Neither a shell step nor a window follows the server in an automation start.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"splash:off", "automation"}));
    EXPECT_TRUE(ports_.prompt.questions.empty());
}

TEST_F(StartupTest, BatchStartsAskNobodyAndNeverShowTheSplash) {
    const std::string db = Database("8.1.23");
    // Differs from the default of 0, so the exit code below can only have come from RunBatch.
    host_.batchCode = 6;
    // The name after -convert is not taken as the file to open, which is why the shell step below
    // records no name.
    const StartupResult r = Start({"-ini", db.c_str(), "-convert", "s.zcf"});
    EXPECT_EQ(r.outcome, Outcome::Quit);
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_TRUE(ports_.prompt.questions.empty());
    EXPECT_TRUE(ports_.updater.opened.empty());
    const std::string console = ports_.diagnostics.str();
    // The question that an attended start would show is written to the diagnostics together with
    // the answer taken for it.
    EXPECT_NE(console.find("Question: The QvTessaly.ini file does not meet the minimum version"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("(answered No: nobody to ask)"), std::string::npos);
    // The splash is enabled first and switched off again before the shell and batch steps; no
    // window follows.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"splash:on", "splash:off", "shell:", "batch"}));
    // The old file was loaded all the same.
    EXPECT_EQ(App().GetHardwareDatabaseVersion(), "INI version: 8.1.23");
}

TEST_F(StartupTest, UnreadablePreferencesAreReportedAndStartUpGoesOn) {
    WriteText(PreferencePath(), "not a preference file\n");
    const std::string db = Database("8.1.24");
    EXPECT_EQ(Start({"-ini", db.c_str()}).outcome, Outcome::Running);
    // The general and the application-specific settings are loaded separately, so one damaged file
    // gives two messages.
    ASSERT_EQ(ports_.prompt.messages.size(), 2u);
    EXPECT_EQ(ports_.prompt.messages[0].text, "Unable to Load User Settings");
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Error);
    EXPECT_EQ(ports_.prompt.messages[1].text, "Unable to Load Application Specific User Settings");
    // The messages stay short; the place of the damage is given on the diagnostics stream.
    EXPECT_NE(ports_.diagnostics.str().find("is damaged (line 1"), std::string::npos);
}

TEST_F(StartupTest, GettingStartedOnlyWithoutAFileAndWhenWanted) {
    const std::string db = Database("8.1.24");
    // A file on the command line reaches the shell step and suppresses the getting-started window.
    EXPECT_EQ(Start({"-ini", db.c_str(), "system.zcf"}).outcome, Outcome::Running);
    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"splash:on", "shell:system.zcf", "window"}));

    app_.reset();
    ResetProcessState();
    host_.calls.clear();
    WriteText(PreferencePath(), "[Help]\nShowGettingStartedDlg=0\n");
    EXPECT_EQ(Start({"-ini", db.c_str()}).outcome, Outcome::Running);
    // No file is named this time, so it is the stored 0 that keeps the getting-started window
    // away.
    EXPECT_EQ(host_.calls.back(), "window");

    app_.reset();
    ResetProcessState();
    // A failing shell step ends the start instead of leading on to a window.
    host_.shellSucceeds = false;
    EXPECT_EQ(Start({"-ini", db.c_str()}).outcome, Outcome::Ended);
}

TEST_F(StartupTest, DisplayAllWarningsSetsTheRegistryOption) {
    const std::string db = Database("8.1.24");
    WriteText(PreferencePath(), "[QvTessaly]\nDisplayAllWarnings=0\n");
    // The outcome does not matter here; the start is run for its effect on the registry, where the
    // stored 0 has to arrive as false.
    Start({"-ini", db.c_str()});
    EXPECT_FALSE(ErrorResolutionRegistry::Instance().GetOptions().at(1));
}

TEST_F(StartupTest, PacketLoggingThatCannotStartIsWarnedAboutAndStartUpGoesOn) {
    const std::string db = Database("8.1.24");
    WriteText(PreferencePath(), "[QvTessaly]\nEnableTLXLogging=1\n");
    // A state folder that cannot be made: its place is taken by a file.
    WriteText(dir_ / "state-file", "x");
    // Has to stay in scope until the start is over, because the state folder is looked up while
    // logging is being set up.
    test_support::ScopedEnv state("XDG_STATE_HOME", (dir_ / "state-file").string());
    EXPECT_EQ(Start({"-ini", db.c_str()}).outcome, Outcome::Running);
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    // A warning, not an error as for unreadable preferences: the program does everything but log.
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(ports_.prompt.messages[0].text.starts_with(
        "Packet logging could not be started, so QvTessaly runs without it: "));
    EXPECT_FALSE(App().IsPacketLogging());
    EXPECT_EQ(host_.calls.back(), "window:getting-started");
}

TEST_F(StartupTest, PacketLoggingStartsAndStopsWithThePreference) {
    const std::string db = Database("8.1.24");
    WriteText(PreferencePath(), "[QvTessaly]\nEnableTLXLogging=1\n");
    EXPECT_EQ(Start({"-ini", db.c_str()}).outcome, Outcome::Running);
    EXPECT_TRUE(ports_.prompt.messages.empty());
    EXPECT_TRUE(App().IsPacketLogging());
    EXPECT_TRUE(fs::exists(state_.Path() / "qvtessaly" / "QvLogFile.tlx"));
    // Enabling what is already on succeeds, so callers need not ask first.
    EXPECT_TRUE(App().EnablePacketLogging(true));
    EXPECT_TRUE(App().EnablePacketLogging(false));
    EXPECT_FALSE(App().IsPacketLogging());
    // The application is dropped before the process-wide socket manager is reset, so it is gone by
    // the time its manager goes.
    app_.reset();
    QvNetSocketManager::ResetInstanceForTests();
}

}  // namespace
}  // namespace qv
