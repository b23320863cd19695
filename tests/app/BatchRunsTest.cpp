/*
 * Runs the program's batch options -convert, -config and -disco inside the test process and checks
 * what a user would see of them: the exit code, the diagnostics and the files left behind. Each
 * run goes through start-up with a BatchStartupHost, whose file steps can be made to fail, and the
 * device runs talk to a simulated network or to a scripted discovery. The application, its errors
 * and the diagnostics stay alive between runs of one test, so loops drop the application and empty
 * the stream to begin afresh. Replaced device operations and a closed link are process-wide and
 * have to be put back.
 */
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/BatchRuns.h"
#include "app/ConfigurationOpen.h"
#include "app/ConfigureCommands.h"
#include "app/Startup.h"
#include "app/ValidationBeforeConfigure.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#include "devices/DeviceModelOperations.h"
#include "devices/discovery/DiscoveryTiming.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/AtomicFile.h"
#include "foundation/QvError.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ZoModel.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "platform/Ipv4Endpoint.h"
#include "platform/UniqueFd.h"
#include "sim/SimStack.h"
#include "test_support/FileAccess.h"
#include "test_support/PathKinds.h"
#include "ui/NamesAroundTheLimit.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::WriteText;

// A reference and not a copy: it can be bound before the path object in the other header has been
// constructed, so the order of initialization does not matter.
const fs::path& kSamples = test_support::kSampleFolder;

// Only the last extension of the last path component is exchanged: system.v1.zcf loses .zcf and
// keeps .v1. A name without an extension gets one, and a trailing dot counts as an empty extension
// and is not doubled.
TEST(MakeLsmOutputPath, ReplacesTheExtensionOfTheFileNameOnly) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"system.zcf", "system.lsm"},
        {"system", "system.lsm"},
        {"/data/files/system.zcf", "/data/files/system.lsm"},
        // The last dot of the whole path is in a folder's name: it stays there.
        {"/data/release.2/system", "/data/release.2/system.lsm"},
        {"release.2/system.v1.zcf", "release.2/system.v1.lsm"},
        {"./system.zcf", "./system.lsm"},
        {"system.", "system.lsm"},
    };
    for (const auto& [input, output] : cases) EXPECT_EQ(MakeLsmOutputPath(input), output) << input;
}

// The output check creates and changes nothing, and tells the system's own
// reason for a path it refuses.
TEST(BatchFilesTest, TheOutputCheckCreatesNothingAndGivesTheSystemsReason) {
    const test_support::TempDir dir("qvbatch");
    WriteText(dir / "file", "kept\n");
    fs::create_directory(dir / "folder");
    using Outcome = BatchFileCheck::Outcome;
    struct Case {
        std::string path;
        Outcome outcome;
        std::string reason;
    };
    // Three reasons are the system's texts for a file used as a folder, a missing folder and a
    // folder used as a file. The empty path never gets that far and has a text of its own.
    const Case cases[] = {
        {(dir / "new.lsm").string(), Outcome::Ok, ""},
        {(dir / "file").string(), Outcome::Ok, ""},
        {(dir / "file" / "out.zcf").string(), Outcome::Failed, "Not a directory"},
        {(dir / "missing" / "out.zcf").string(), Outcome::Failed, "No such file or directory"},
        {(dir / "folder").string(), Outcome::Failed, "Is a directory"},
        {"", Outcome::Failed, "no path"},
    };
    BatchFiles files;
    for (const Case& c : cases) {
        const BatchFileCheck check = files.PrepareOutput(c.path);
        EXPECT_EQ(check.outcome, c.outcome) << c.path;
        EXPECT_EQ(check.reason, c.reason) << c.path;
    }
    // The accepted new path must not exist after the check, and the accepted existing file must
    // keep its content: a run that stops between this check and its write has then changed
    // nothing.
    EXPECT_FALSE(fs::exists(dir / "new.lsm"));
    EXPECT_EQ(ReadText(dir / "file"), "kept\n");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// File steps that fail where the test says.
class FailingFiles : public BatchFiles {
public:
    // Fails the step that puts the finished file under its final name. It sets errno as a real
    // failure would, since the message to the user is expected to give the system's reason, here
    // Input/output error.
    class FailingRename : public FileWriteSteps {
    public:
        bool Rename(const std::string&, const std::string&) override {
            errno = EIO;
            return false;
        }
    };

    // The denial is answered before the path is looked at, so a test gets it even when it runs as
    // a user who could write the file. Otherwise the real check decides.
    BatchFileCheck PrepareOutput(const std::string& path) override {
        if (deniedOutput) return {BatchFileCheck::Outcome::Denied, "Permission denied"};
        return BatchFiles::PrepareOutput(path);
    }
    // Hands out a reference to a member, so this object has to outlive the run that writes through
    // it; the fixture holds it for the whole test.
    FileWriteSteps& WriteSteps() override {
        return failRename ? static_cast<FileWriteSteps&>(rename_) : BatchFiles::WriteSteps();
    }

    bool deniedOutput = false;
    bool failRename = false;

private:
    FailingRename rename_;
};

// The Halvex suite with its DSR's first prestage one destination short.
fs::path SuiteWithAShortPrestage(const fs::path& file) {
    // Deletes the line of the fourth destination from the suite's text. Stage-A then has outputs 1
    // to 3 while the final stage still has 4, which is the mismatch that kShortPrestage spells
    // out.
    std::ifstream in(kSamples / "halvex-suite.zcf", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    const std::string fourth = "\toutput  'Stage-A-O4'   4\n\t\t 'HX-STA' direct (4)\n";
    const auto at = content.find(fourth);
    // EXPECT is used because ASSERT cannot return from a function with a result. The condition
    // after it is needed too: erasing at npos would throw instead of reporting the missing line.
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) content.erase(at, fourth.size());
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}
constexpr const char* kShortPrestage =
    "DSR - Prestage 1 'Stage-A' has 3 destination channels, the final stage 4";

// Convert and Run put one option and one path through start-up and give the exit code, after
// checking that the program would quit. Each call makes a new host, but App() keeps giving the
// same application until app_ is reset, so errors and preferences carry over from one run to the
// next unless a test drops it.
class BatchRunsTest : public test_support::AppTest {
protected:
    int Convert(const fs::path& input) {
        // The argument list holds plain character pointers, so the text must live in a named
        // string until Start has returned; the c_str() of a temporary would dangle.
        const std::string in = input.string();
        BatchStartupHost host(App(), files_);
        const StartupResult result = Start({"-convert", in.c_str()}, host);
        EXPECT_EQ(result.outcome, StartupResult::Outcome::Quit);
        return result.exitCode;
    }
    // Start-up without a run: the hardware database is loaded.
    StartupResult::Outcome StartWithoutARun() {
        IStartupHost nothing;
        return Start({}, nothing).outcome;
    }
    std::string Diagnostics() const { return ports_.diagnostics.str(); }
    int Run(const char* option, const fs::path& file) {
        const std::string path = file.string();
        BatchStartupHost host(App(), files_);
        const StartupResult result = Start({option, path.c_str()}, host);
        EXPECT_EQ(result.outcome, StartupResult::Outcome::Quit);
        return result.exitCode;
    }

    FailingFiles files_;
};

TEST_F(BatchRunsTest, ConvertWritesTheLsmFormOfTheSample) {
    const fs::path input = dir_ / "studio.zcf";
    fs::copy_file(kSamples / "studio-torvane.zcf", input);
    EXPECT_EQ(Convert(input), 0) << Diagnostics();
    const std::string lsm = ReadText(dir_ / "studio.lsm");
    // Zero from a backward search that starts at position 0 means that the file begins with this
    // text.
    EXPECT_EQ(lsm.rfind("Version|", 0), 0u);
    EXPECT_NE(lsm.find("Participants|"), std::string::npos);
}

// A DSR whose prestage has fewer destination channels than its final stage
// cannot be held by the devices: the conversion refuses it, naming the DSR
// and both counts (and so does the configure run, below).
TEST_F(BatchRunsTest, ADSRWhosePrestageDiffersFromItsFinalStageIsRefused) {
    const fs::path input = SuiteWithAShortPrestage(dir_ / "suite.zcf");
    EXPECT_EQ(Convert(input), 6);
    EXPECT_NE(Diagnostics().find(kShortPrestage), std::string::npos) << Diagnostics();
    // The refusal comes before any output is written, so not even a partial summary is left beside
    // the input.
    EXPECT_FALSE(fs::exists(dir_ / "suite.lsm"));
}

// -convert says what the open fitted of a file's names with Display
// Accumulated Warnings off (as it is by default), and ends as it would
// without; a file without such names gets no word more.
TEST_F(BatchRunsTest, ConvertSaysTheNamesTheOpenFittedWithWarningsOff) {
    const std::string sample = ReadText(kSamples / "studio-torvane.zcf");
    const std::string fitted =
        "The name 'Studio-Program-Bus-Long25' of the VM is longer than the 23 bytes that the "
        "devices keep: it is read as 'Studio-Program-Bus-Long'.";
    for (const bool longName : {false, true}) {
        SCOPED_TRACE(longName);
        // A fresh application and an empty stream for each round. Otherwise the words of one round
        // would still be there when the next checks that nothing was said.
        app_.reset();
        ports_.diagnostics.str("");
        const fs::path input = dir_ / "studio.zcf";
        // Both rounds write the same input path, and the second conversion replaces the summary of
        // the first. The sample runs unchanged when longName is false, as the control.
        WriteText(input, longName ? test_support::ReplacedEverywhere(sample, "'Program'",
                                                                     "'Studio-Program-Bus-Long25'")
                                  : sample);
        EXPECT_EQ(Convert(input), 0) << Diagnostics();
        EXPECT_FALSE(App().GetBoolPreference(Pref::kDisplayAllWarnings));
        EXPECT_EQ(Diagnostics().find(fitted) != std::string::npos, longName) << Diagnostics();
        EXPECT_EQ(Diagnostics().find("bytes that the devices keep") != std::string::npos, longName)
            << Diagnostics();
    }
}

// The new text reaches the output's name only in the rename. Failing exactly that step shows that
// the old summary is untouched up to the last moment; the run ends with 5, the code for a failed
// write.
TEST_F(BatchRunsTest, AWriteThatFailsKeepsTheOldOutputAndEndsWithFive) {
    const fs::path input = dir_ / "studio.zcf";
    fs::copy_file(kSamples / "studio-torvane.zcf", input);
    WriteText(dir_ / "studio.lsm", "the previous summary\n");
    files_.failRename = true;
    EXPECT_EQ(Convert(input), 5);
    EXPECT_EQ(ReadText(dir_ / "studio.lsm"), "the previous summary\n");
    EXPECT_NE(Diagnostics().find("The output file cannot be written: "), std::string::npos);
    // The step and the system's reason.
    EXPECT_NE(Diagnostics().find(" (renaming: Input/output error)"), std::string::npos)
        << Diagnostics();
}

TEST_F(BatchRunsTest, AWriteThatFailsLeavesNoNewFile) {
    const fs::path input = dir_ / "studio.zcf";
    fs::copy_file(kSamples / "studio-torvane.zcf", input);
    files_.failRename = true;
    EXPECT_EQ(Convert(input), 5);
    // A leftover would be a summary or a file whose name starts with a dot. The input, studio.zcf,
    // is neither, so the loop can go over the whole folder.
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        EXPECT_NE(entry.path().extension(), ".lsm") << entry.path();
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

// A denied output is found by the check before writing and ends with 4, unlike a write that starts
// and then fails, which ends with 5.
TEST_F(BatchRunsTest, ARefusedOutputEndsWithFour) {
    const fs::path input = dir_ / "studio.zcf";
    fs::copy_file(kSamples / "studio-torvane.zcf", input);
    files_.deniedOutput = true;
    EXPECT_EQ(Convert(input), 4);
    EXPECT_FALSE(fs::exists(dir_ / "studio.lsm"));
    EXPECT_NE(Diagnostics().find("Access to the output file is denied: "), std::string::npos);
}

// The batch outputs follow the rule of every save: a file the user may not
// write is refused (4) with the system's reason and kept, a replaced file
// keeps its mode, a new file gets what the umask leaves of 0666.
struct BatchOutputCase {
    const char* what;
    mode_t umask;
    std::optional<unsigned> existing;  // the output's mode before; none: no file
    int code;
    std::optional<unsigned> mode;  // the output's mode after
};

// A new file gets 0666 without the bits of the umask: 022 leaves 0644, 077 leaves 0600 and 002
// leaves 0664. For an existing file the umask does not count, so 0664 stays 0664 even under 077.
// The last two rows lack the owner's write bit and are refused with 4, mode and content kept.
const BatchOutputCase kBatchOutputCases[] = {
    {"new under umask 022", 022, std::nullopt, 0, 0644},
    {"new under umask 077", 077, std::nullopt, 0, 0600},
    {"new under umask 002", 002, std::nullopt, 0, 0664},
    {"0664 under umask 077", 077, 0664, 0, 0664},
    {"0600 under umask 002", 002, 0600, 0, 0600},
    {"read-only", 022, 0444, 4, 0444},
    {"no bit at all", 022, 0000, 4, 0000},
};

// Runs the case with the output file prepared; checks what the run left.
void CheckBatchOutputCase(const BatchOutputCase& c, const fs::path& output,
                     const std::function<int()>& run, const std::function<std::string()>& said) {
    SCOPED_TRACE(c.what);
    fs::remove(output);
    if (c.existing) {
        WriteText(output, "the user's file\n");
        // The mode is set explicitly, because the mode of a file just created depends on the umask
        // in force.
        ASSERT_EQ(::chmod(output.c_str(), *c.existing), 0);
    }
    // No case expects -1, so a run that never set the code cannot pass.
    int code = -1;
    {
        // The umask belongs to the whole process. It is changed only around the run, so neither
        // the preparation above nor the checks below are affected by it.
        const test_support::ScopedUmask mask(c.umask);
        code = run();
    }
    EXPECT_EQ(code, c.code) << said();
    EXPECT_EQ(test_support::FileMode(output), c.mode);
    if (c.code == 0) {
        EXPECT_NE(ReadText(output), "the user's file\n");
    } else {
        // A refusal must leave the old text, and its message must name the file together with the
        // reason; the code alone would not tell the user which file is meant.
        EXPECT_EQ(ReadText(output), "the user's file\n");
        EXPECT_NE(said().find("Access to the output file is denied: " + output.string() +
                              " (Permission denied)"),
                  std::string::npos)
            << said();
    }
}

TEST_F(BatchRunsTest, TheConvertOutputRespectsTheFileItReplacesAndTheUmask) {
    const fs::path input = dir_ / "studio.zcf";
    fs::copy_file(kSamples / "studio-torvane.zcf", input);
    for (const BatchOutputCase& c : kBatchOutputCases) {
        CheckBatchOutputCase(
            c, dir_ / "studio.lsm",
            [&] {
                // Each case starts with a new application and an empty stream, so the diagnostics
                // given to the check belong to this case alone.
                app_.reset();
                ports_.diagnostics.str("");
                return Convert(input);
            },
            [&] { return Diagnostics(); });
    }
}

// The preference and the model's flag are opposites: with duplicates enabled the matrices do not
// check for them. AdoptOpenedModel carries the preference into the model, so a value changed later
// needs a model adopted after the change, as each round does here.
TEST_F(BatchRunsTest, AnOpenedModelChecksDuplicateConnectorsUnlessEnabled) {
    ASSERT_EQ(StartWithoutARun(), StartupResult::Outcome::Running);

    for (const bool enabled : {false, true}) {
        App().SetBoolPreference(Pref::kEnableDuplicateConnectors, enabled);
        const auto model =
            LoadConfigurationModel(App(), (kSamples / "studio-torvane.zcf").string());
        ASSERT_TRUE(model);
        AdoptOpenedModel(App(), *model);
        NodeList vms;
        model->GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
        // Without any matrix the loop below would check nothing and the test would pass.
        ASSERT_FALSE(vms.empty());
        for (ConfigNode* node : vms) {
            EXPECT_EQ(static_cast<VirtualMatrix*>(node)->ChecksDuplicateConnectors(), !enabled);
        }
    }
}

// A file that cannot be read gives no model and exactly one error. Start-up runs first because it
// loads the hardware database.
TEST_F(BatchRunsTest, AnUnreadableFileGivesNoModel) {
    StartWithoutARun();
    EXPECT_FALSE(LoadConfigurationModel(App(), (dir_ / "missing.zcf").string()));
    EXPECT_EQ(App().GetErrorAccumulator().Count(ErrorRating_Error), 1);
}

// The build's limit error is reported with its rating's prefix once.
TEST_F(BatchRunsTest, TheErrorLimitOfAnOpenIsReportedWithOnePrefix) {
    StartWithoutARun();
    std::string text = "declare lm10Controller 'P1' 0x102\n";
    // Each of the 120 lines is an error of its own, more than the build accepts, so the build
    // gives up before the end of the declaration and its last error is the one about the limit.
    for (int i = 0; i < 120; ++i) text += "\tbinding = 0x77\n";
    text += "end declare\n";
    WriteText(dir_ / "limit.zcf", text);
    EXPECT_FALSE(LoadConfigurationModel(App(), (dir_ / "limit.zcf").string()));
    std::vector<std::string> texts;
    for (const auto& e : App().GetErrorAccumulator().Errors()) texts.emplace_back(e->GetText());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "error: Too many errors, aborting build process");
    // All texts are looked at and not only the last, so a prefix doubled on an ordinary build
    // error would be found as well.
    for (const std::string& t : texts) EXPECT_EQ(t.find("error: error: "), std::string::npos) << t;
}

// --- The validation before configuring -------------------------------------------------------

class ValidationSuiteTest : public test_support::AppTest {
protected:
    // These tests call the validation directly and do not go through start-up, so the preferences
    // are registered here by hand.
    void SetUp() override {
        App().RegisterDefaultPreferences();
        App().AddPreferenceGroup(ZoApp::CreateAdvancedGroup(App().GetPreferenceFile()));
    }
    ZoModel model_;
    ExceptionAccumulator errors_;
};

TEST_F(ValidationSuiteTest, AnEmptyDiscoveryStringGetsItsDefault) {
    ASSERT_TRUE(model_.GetDDConfigString().empty());
    // The default is written into the model as a side effect of the validation. The result is not
    // looked at, since only the changed string matters here.
    BuildValidationSuite(errors_, model_, ConfigureKind::Full, App());
    EXPECT_EQ(model_.GetDDConfigString(), model_.MakeDefaultDDConfigString());
}

TEST_F(ValidationSuiteTest, ALongDiscoveryStringIsPutBeforeThePerson) {
    const std::string tooLong(kMaxDDConfigStringLength + 1, 'x');
    struct Case {
        ConfigureKind kind;
        std::optional<std::string> edit;  // the dialog's OK with this text; none: Cancel
        bool asked;
        bool result;
    };
    // The length matters to the kinds that use the string: a full or a virtual matrix
    // configuration asks, while hardware and reboot pass with the same 513 characters and ask
    // nothing. When asked, the outcome depends on the dialog: a short text lets the validation
    // pass, Cancel fails it.
    const std::vector<Case> cases{
        {ConfigureKind::Full, "short", true, true},
        {ConfigureKind::VirtualMatrix, std::nullopt, true, false},
        {ConfigureKind::Full, std::nullopt, true, false},
        {ConfigureKind::Hardware, std::nullopt, false, true},
        {ConfigureKind::Reboot, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ZoModel model;
        ExceptionAccumulator errors;
        model.SetDDConfigString(tooLong);
        ports_.prompt.messages.clear();
        ports_.dialogs.ddStringsShown.clear();
        // Edits wait in a queue that the dialog takes from. It is emptied so that an answer left
        // over from one case cannot serve the next, and an empty queue acts as Cancel.
        ports_.dialogs.ddStringEdits.clear();
        if (c.edit) ports_.dialogs.ddStringEdits.push_back(*c.edit);

        EXPECT_EQ(BuildValidationSuite(errors, model, c.kind, App()), c.result);
        if (!c.asked) {
            EXPECT_TRUE(ports_.prompt.messages.empty());
            EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
            continue;
        }
        ASSERT_EQ(ports_.prompt.messages.size(), 1u);
        EXPECT_EQ(ports_.prompt.messages[0].text,
                  "The current Dynamic Discovery config string\nis too long (513 characters).\n"
                  "Maximum length is 512 characters.\nPlease use the following dialog to shorten it.");
        EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::None);
        // The dialog opens once and starts with the string as it is, so the person shortens the
        // real text instead of starting from nothing.
        EXPECT_EQ(ports_.dialogs.ddStringsShown, std::vector<std::string>{tooLong});
        if (c.edit) {
            EXPECT_EQ(model.GetDDConfigString(), *c.edit);
            EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
        } else {
            // Cancel leaves the long string in the model and adds one error. That error is what
            // makes the validation fail; the message box alone would not.
            EXPECT_EQ(model.GetDDConfigString(), tooLong);
            ASSERT_EQ(errors.Count(ErrorRating_Error), 1);
            EXPECT_STREQ(errors.Errors().back()->GetText(),
                         "error: The current Dynamic Discovery config string is too long!");
        }
    }
}

TEST_F(ValidationSuiteTest, WithoutAPersonTheLongStringMessageSaysWhatToChange) {
    const std::string tooLong(kMaxDDConfigStringLength + 1, 'x');
    const std::string begin =
        "The current Dynamic Discovery config string\nis too long (513 characters).\n"
        "Maximum length is 512 characters.\n";
    const struct {
        const char* run;
        bool unattended;
        bool automated;
        std::string end;
    } cases[] = {
        {"batch", true, false,
         "The string is built from the virtual matrices: shorten their names in the "
         "configuration file (or use fewer virtual matrices) and run again."},
        {"automation", true, true,
         "Set a shorter string with SetDDDPConfigString, or shorten the names of the virtual "
         "matrices."},
        {"desktop", false, false, "Please use the following dialog to shorten it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        App().SetUnattended(c.unattended);
        App().SetAutomated(c.automated);
        ZoModel model;
        ExceptionAccumulator errors;
        model.SetDDConfigString(tooLong);
        ports_.prompt.messages.clear();
        ports_.diagnostics.str("");
        ports_.dialogs.ddStringsShown.clear();
        // The desktop case also answers false: no edit is queued, so its dialog is cancelled.
        EXPECT_FALSE(BuildValidationSuite(errors, model, ConfigureKind::Full, App()));
        const std::string text = begin + c.end;
        if (c.unattended) {
            // On the diagnostics stream, and no dialog was opened.
            EXPECT_TRUE(ports_.prompt.messages.empty());
            EXPECT_NE(ports_.diagnostics.str().find(text), std::string::npos)
                << ports_.diagnostics.str();
            // Advice about a dialog would mislead where none can open, so these words must not
            // appear at all in an unattended run.
            EXPECT_EQ(ports_.diagnostics.str().find("following dialog"), std::string::npos);
            EXPECT_TRUE(ports_.dialogs.ddStringsShown.empty());
        } else {
            ASSERT_EQ(ports_.prompt.messages.size(), 1u);
            EXPECT_EQ(ports_.prompt.messages[0].text, text);
        }
        EXPECT_EQ(errors.Count(ErrorRating_Error), 1);
    }
    App().SetUnattended(false);
    App().SetAutomated(false);
}

// The limit itself is allowed: 512 characters pass without a question, and 513 are the first
// length that is refused.
TEST_F(ValidationSuiteTest, AStringOfExactlyTheLimitPasses) {
    model_.SetDDConfigString(std::string(kMaxDDConfigStringLength, 'x'));
    EXPECT_TRUE(BuildValidationSuite(errors_, model_, ConfigureKind::Full, App()));
    EXPECT_TRUE(ports_.prompt.messages.empty());
}

// The result depends on all errors in the accumulator and not only on those the validation adds. A
// caller who wants a verdict on this model alone has to pass an accumulator without errors.
TEST_F(ValidationSuiteTest, AnErrorAlreadyHeldFailsTheValidation) {
    errors_.Add(QvError("earlier", ErrorRating_Error));
    EXPECT_FALSE(BuildValidationSuite(errors_, model_, ConfigureKind::Full, App()));
}

// --- The configure and discover runs over the simulated network -------------------------------

// A discovery scripted by the test: it fails, finds nothing, or finds one
// Torvane.
class ScriptedDiscovery : public ModelDeviceOperations {
public:
    enum class Outcome { Fails, FindsNothing, FindsARouter, Throws };
    explicit ScriptedDiscovery(Outcome outcome) : outcome_(outcome) {}
    // Finding nothing is a success that leaves the model empty, which the discover run must tell
    // apart from a failure: it ends with 10 instead of 9. The throwing outcome covers a discovery
    // that ends with an exception instead of false.
    bool Discover(ZoModel& model, QvProgress&, ExceptionAccumulator&) override {
        switch (outcome_) {
            case Outcome::Fails:
                return false;
            case Outcome::FindsNothing:
                return true;
            case Outcome::Throws:
                throw QvError("Communication link is currently unavailable.", ErrorRating_Error);
            case Outcome::FindsARouter:
                break;
        }
        BuildDecorator build(model);
        EnclosureDefinition router{"RTR-A", "found", 32, ZoCoreRootNode_Torvane, {}, 0x1001, 0};
        // The board list gets 32 entries, the same number as in the definition above, all 0; only
        // the first is then given a board.
        router.boardIds.assign(32, 0);
        router.boardIds[0] = 0x0101;
        return build.CreateEnclosureNode(router) != nullptr;
    }
    bool DiscoverNetwork(ZoModel& model, QvProgress& progress,
                         ExceptionAccumulator& errors) override {
        return Discover(model, progress, errors);
    }
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList*) override {
        return false;
    }

private:
    Outcome outcome_;
};

constexpr std::uint32_t kRouterA = 0x1001;
constexpr std::uint32_t kRouterB = 0x1002;
constexpr std::uint32_t kPowerSupply = 0x1102;

// Runs the batch options against a simulated network loaded from the plain-studio scenario. Tests
// may replace the discovery or cut the link; both act on process-wide objects, so TearDown puts
// them back. Tests read the network's log from a mark taken just before the run to see what that
// run sent.
class BatchDeviceRunsTest : public BatchRunsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        // The services are shared by the whole process. The reset comes before the shorter wait is
        // set, so it cannot undo it.
        ConfigureServices::Instance().ResetForTests();
        // A device that keeps silent is given up on soon.
        ConfigureServices::Instance().SetPingTimeout(test::kSimFaultWait);
    }
    void TearDown() override {
        ConfigureServices::Instance().ResetForTests();
        // previous_ is null when no discovery was scripted or when the test has already put it
        // back. Installing null is also what the fixture's general reset does, so this is right in
        // each case.
        InstallModelDeviceOperations(std::move(previous_));
        if (unlinked_) {
            // The runs after Unlink() used the program's own link: neither it
            // nor its idle thread may outlive the test.
            QvNetQuery::ResetForTests();
            QvNetSocketManager::ResetInstanceForTests();
            PlatformCommMediator::ResetInstanceForTests();
        }
    }
    // Gives a fresh copy on each call, overwriting the last. The file's name matters too: a
    // configure run leaves it in the routers, where a test looks for it.
    fs::path PlainStudio() {
        const fs::path file = dir_ / "plain-studio.zcf";
        fs::copy_file(fs::path(QV_TEST_DATA_DIR) / "cli" / "plain-studio.zcf", file,
                      fs::copy_options::overwrite_existing);
        return file;
    }
    void Discovery(ScriptedDiscovery::Outcome outcome) {
        // Keeps the operations that were installed before. A second call without putting them back
        // first would store the first script here and lose the original, so loops have to pair
        // each call with a reinstall.
        previous_ = InstallModelDeviceOperations(std::make_unique<ScriptedDiscovery>(outcome));
    }
    void Unlink() {
        // Set before the assertion, so TearDown cleans up the program's own link even when closing
        // fails here.
        unlinked_ = true;
        ASSERT_TRUE(QvNetQuery::CloseLink());
        QvNetQuery::ResetForTests();
    }
    // Whether any text the device's namespace holds is the text.
    bool NamespaceHolds(std::uint32_t address, const std::string& text) const {
        // Compares with every stored value and ignores the keys, so the tests do not depend on
        // where in the namespace the program puts its stamps. Only the whole text counts as a
        // match.
        for (const auto& [key, value] : stack.network.Node(address).store.names) {
            if (value == text) return true;
        }
        return false;
    }

    test::SimStack stack{test::Scenario("plain-studio.sim")};
    std::unique_ptr<ModelDeviceOperations> previous_;
    bool unlinked_ = false;  // Unlink() was called
};

TEST_F(BatchDeviceRunsTest, ConfigureWritesEveryDeviceStampsTheRoutersAndEndsWithZero) {
    EXPECT_EQ(Run("-config", PlainStudio()), 0) << Diagnostics();
    EXPECT_EQ(stack.network.Node(kRouterA).setName, "RTR-A");
    EXPECT_EQ(stack.network.Node(kRouterB).setName, "RTR-B");
    EXPECT_TRUE(NamespaceHolds(kRouterA, "QvTessaly v2.12.3"));
    EXPECT_TRUE(NamespaceHolds(kRouterB, "plain-studio.zcf"));
    // Exit code 0 should also mean that no error was gathered on the way; warnings would still be
    // allowed.
    EXPECT_EQ(App().GetErrorAccumulator().Count(ErrorRating_Error), 0) << Diagnostics();
}

// A file's name past the 23 bytes that the devices keep is configured as the
// open reads it (its first 23 bytes, said in a warning); two names that the
// devices would keep as one are refused at the open by every run that opens
// a file, naming both, and nothing is sent.
TEST_F(BatchDeviceRunsTest, AFilesLongNamesAreConfiguredAsReadAndTwoTheDevicesWouldMergeAreRefused) {
    const std::string plain = ReadText(PlainStudio());
    // Builds each variant from the unchanged text and always writes the same file, so the second
    // variant is not a change of the first.
    const auto renamed = [&](const std::string& a, const std::string& b) {
        const fs::path file = dir_ / "long-names.zcf";
        WriteText(file, test_support::ReplacedEverywhere(
                            test_support::ReplacedEverywhere(plain, "'RTR-A'", a), "'RTR-B'", b));
        return file;
    };
    EXPECT_EQ(Run("-config", renamed("'Studio-Router-Long-NameP'", "'RTR-B'")), 0)
        << Diagnostics();
    EXPECT_EQ(stack.network.Node(kRouterA).setName, "Studio-Router-Long-Name");
    EXPECT_EQ(stack.network.Node(kRouterB).setName, "RTR-B");
    // The open said so, naming both forms.
    const ExceptionAccumulator& said = App().GetErrorAccumulator();
    // The closing quote makes the two searches different: the 23 bytes followed by a quote do not
    // occur inside the 24-byte name, so the short form has to be there on its own.
    EXPECT_TRUE(std::any_of(said.Errors().begin(), said.Errors().end(), [](const auto& e) {
        const std::string text = e->GetText();
        return e->GetRating() == ErrorRating_Warning &&
               text.find("'Studio-Router-Long-NameP'") != std::string::npos &&
               text.find("'Studio-Router-Long-Name'") != std::string::npos;
    })) << said.Summary();
    // And the run's output showed it, with Display Accumulated Warnings off.
    EXPECT_NE(Diagnostics().find("The name 'Studio-Router-Long-NameP' of the enclosure is longer "
                                 "than the 23 bytes that the devices keep: it is read as "
                                 "'Studio-Router-Long-Name'."),
              std::string::npos)
        << Diagnostics();

    const fs::path merging = renamed("'Studio-Router-Long-NameP'", "'Studio-Router-Long-NameV'");
    for (const char* option : {"-convert", "-config"}) {
        SCOPED_TRACE(option);
        app_.reset();
        ports_.diagnostics.str("");
        // Only what is logged after this mark belongs to the run. The earlier successful configure
        // left entries that must not count.
        const std::size_t mark = stack.network.Log().size();
        // Code 2 comes from the open, which both options share, so the refusal is the same whether
        // the run would write a file or configure devices.
        EXPECT_EQ(Run(option, merging), 2) << Diagnostics();
        EXPECT_EQ(stack.network.Log(mark).size(), 0u);
        const std::string said = Diagnostics();
        EXPECT_NE(said.find("The names 'Studio-Router-Long-NameP' and 'Studio-Router-Long-NameV'"),
                  std::string::npos)
            << said;
        // The file's line of the second name.
        EXPECT_NE(said.find(": 'Studio-Router-Long-NameV': names alike in the bytes the devices keep"),
                  std::string::npos)
            << said;
    }
    EXPECT_FALSE(fs::exists(dir_ / "long-names.lsm"));
}

TEST_F(BatchDeviceRunsTest, EachFailingStepOfTheConfigureRunHasItsCode) {
    struct Case {
        const char* name;
        std::function<fs::path()> prepare;
        int code;
        const char* line;
    };
    // Each row prepares one failure and gives the exit code with the start of the line that
    // explains it. The codes follow the step that failed: 6 for the validation, 8 for the checks
    // of the devices, 7 for the configuring itself and 1 for the link.
    const Case cases[] = {
        {"invalid model",
         [&] {
             const fs::path file = dir_ / "inconsistent.zcf";
             fs::copy_file(fs::path(QV_TEST_DATA_DIR) / "cli" / "inconsistent-422.zcf", file);
             return file;
         },
         6, "The configuration failed validation: "},
        {"a DSR whose prestage differs from its final stage",
         [&] { return SuiteWithAShortPrestage(dir_ / "suite.zcf"); }, 6, kShortPrestage},
        {"a silent device",
         [&] {
             stack.network.Edit(kPowerSupply, [](sim::SimNode& node) { node.silent = true; });
             return PlainStudio();
         },
         8, "The devices did not pass the checks before configuring: "},
        {"a router refusing its settings",
         [&] {
             // Only router B refuses, so the checks before configuring still pass and the failure
             // comes in the configuring itself.
             sim::SimFault refuse;
             refuse.kind = sim::SimFault::Kind::ErrorStatus;
             refuse.domain = 1;
             refuse.destination = kRouterB;
             stack.network.Inject(refuse);
             return PlainStudio();
         },
         7, "Configuring the network failed: "},
        // Last: the link does not come back in this process.
        {"no link",
         [&] {
             Unlink();
             return PlainStudio();
         },
         1, "The device link cannot be used: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = c.prepare();
        // Taken after the preparation, so traffic that the preparation might cause is not counted
        // as the run's.
        const std::size_t mark = stack.network.Log().size();
        EXPECT_EQ(Run("-config", file), c.code) << Diagnostics();
        EXPECT_NE(Diagnostics().find(c.line), std::string::npos) << Diagnostics();
        // An invalid model and a missing link are found before anything is sent. The other two
        // failures can only be found by talking to the devices, so their log may grow.
        if (c.code == 6 || c.code == 1) {
            EXPECT_EQ(stack.network.Log(mark).size(), 0u);  // nothing was sent
        }
        // Each case on a fresh application and network.
        app_.reset();
        ports_.diagnostics.str("");
        stack.network.ClearFaults();
        // The silent device has to answer again, or the next case would stop at the checks with 8
        // before reaching its own failure.
        stack.network.Edit(kPowerSupply, [](sim::SimNode& node) { node.silent = false; });
    }
}

// A router that takes every setting but its names: the run goes through
// every device, each name it refused is a warning, and the run fails, saying
// that the devices now differ from the model.
TEST_F(BatchDeviceRunsTest, AConfigureThatLeavesNamesUnwrittenIsNoSuccess) {
    // The fault is narrowed to one code and one router, so router A takes its settings and refuses
    // only its names, while router B is untouched.
    sim::SimFault refuse;
    refuse.kind = sim::SimFault::Kind::ErrorStatus;
    refuse.domain = 1;
    refuse.code = 20;  // a namespace entry
    refuse.destination = kRouterA;
    stack.network.Inject(refuse);
    EXPECT_EQ(Run("-config", PlainStudio()), 7) << Diagnostics();
    const ExceptionAccumulator& errors = App().GetErrorAccumulator();
    EXPECT_GT(errors.Count(ErrorRating_Warning), 0);
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) {
        if (e->GetRating() == ErrorRating_Error) texts.emplace_back(e->GetText());
    }
    // However many names were refused, one error sums them up; the single refusals stay warnings.
    // The error is what turns a run that reached every device into exit code 7.
    ASSERT_EQ(texts.size(), 1u) << Diagnostics();
    EXPECT_EQ(texts[0].rfind("error: The devices now differ from the model: ", 0), 0u) << texts[0];
    // The writes it counts are told with it, though warnings are not shown
    // by default.
    EXPECT_FALSE(App().GetBoolPreference(Pref::kDisplayAllWarnings));
    int told = 0;
    for (const auto& e : errors.Errors()) {
        // Warnings marked as always reported go to the diagnostics even with the preference off,
        // and only those are compared. The counter afterwards makes sure that at least one was.
        if (e->GetRating() != ErrorRating_Warning || !e->IsAlwaysReported()) continue;
        ++told;
        EXPECT_NE(Diagnostics().find(e->GetText()), std::string::npos) << e->GetText();
    }
    EXPECT_GT(told, 0) << Diagnostics();
    // Each refusal names the router as the model does, beside its address.
    int named = 0;
    for (const auto& e : errors.Errors()) {
        const std::string text = e->GetText();
        // Texts without the address are passed over. Those that give it must add the model's name
        // for the router, since a bare address means little to a user.
        if (text.find("device at 0x001001") == std::string::npos) continue;
        ++named;
        EXPECT_NE(text.find("The device at 0x001001 is 'RTR-A'."), std::string::npos) << text;
    }
    EXPECT_GT(named, 0) << Diagnostics();
    // The other router has its name all the same.
    EXPECT_EQ(stack.network.Node(kRouterB).setName, "RTR-B");
}

// Another program (a second instance) holds the port where the devices
// answer: the runs end with the link's code and say which port and what to
// do, never that the devices did not answer.
TEST_F(BatchDeviceRunsTest, ADevicePortAnotherProgramHoldsEndsWithTheLinkCodeAndIsTold) {
    // Binding to port 0 lets the system choose a free port, which is then read back from the
    // socket. The descriptor lives to the end of the test, so the port stays taken during both
    // runs.
    UniqueFd holder(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(holder);
    const sockaddr_in any = Ipv4Endpoint{INADDR_ANY, 0}.ToSockaddr();
    ASSERT_EQ(::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    // A failed query becomes port 0, which the assertion below catches; going on with it would let
    // the link choose any free port and the test would prove nothing.
    const std::uint16_t port = Ipv4Endpoint::OfSocket(holder.Get()).value_or(Ipv4Endpoint{}).port;
    ASSERT_NE(port, 0);
    // The open link has to be closed first. The new port then takes effect when a run opens the
    // link again, and that opening is what must fail.
    ASSERT_TRUE(QvNetQuery::CloseLink());
    CommunicationSettings settings = stack.link.GetConfiguredSettings();
    ASSERT_EQ(settings.GetType(), CommLinkType_UDP);
    settings.SetLocalPort(port);
    stack.link.SetCommunicationSettings(settings);
    const std::string held = "UDP port " + std::to_string(port) +
                             " of this computer, where the devices answer, is held by another "
                             "program (another QvTessaly, perhaps): close that program, then try "
                             "again.";
    for (const char* option : {"-disco", "-config"}) {
        SCOPED_TRACE(option);
        // The discover run names a file to write and the configure run one to read, so only the
        // latter needs a prepared configuration.
        const fs::path file = std::string(option) == "-disco" ? dir_ / "out.zcf" : PlainStudio();
        const std::size_t mark = stack.network.Log().size();
        EXPECT_EQ(Run(option, file), 1) << Diagnostics();
        EXPECT_NE(Diagnostics().find("The device link cannot be used: "), std::string::npos)
            << Diagnostics();
        EXPECT_NE(Diagnostics().find(held), std::string::npos) << Diagnostics();
        // A port that is taken must not be reported as silent devices, which would send the user
        // looking for the fault in the network.
        EXPECT_EQ(Diagnostics().find("No response to network discovery"), std::string::npos);
        EXPECT_EQ(stack.network.Log(mark).size(), 0u);  // nothing was sent
        app_.reset();
        ports_.diagnostics.str("");
    }
    EXPECT_FALSE(fs::exists(dir_ / "out.zcf"));
}

TEST_F(BatchDeviceRunsTest, ADiscoveryIsWrittenWithTheDatabaseVersionAndTheBanner) {
    Discovery(ScriptedDiscovery::Outcome::FindsARouter);
    WriteText(dir_ / "out.zcf", "the previous system\n");
    EXPECT_EQ(Run("-disco", dir_ / "out.zcf"), 0) << Diagnostics();
    const std::string text = ReadText(dir_ / "out.zcf");
    // The file starts with two comment lines, the version of the hardware database and then the
    // program's banner. Both are asked of the same application that did the run, so no version is
    // written into the test.
    EXPECT_EQ(text.rfind("//  " + App().GetHardwareDatabaseVersion() + "\n//  " +
                             ZoApp::GetVersionBanner() + "\n",
                         0),
              0u)
        << text.substr(0, 200);
    EXPECT_NE(text.find("declare torvane 'RTR-A'"), std::string::npos) << text;
}

TEST_F(BatchDeviceRunsTest, AFailedDiscoverRunLeavesThePreviousFileAndCreatesNone) {
    struct Case {
        const char* name;
        std::optional<ScriptedDiscovery::Outcome> discovery;
        bool unlink;
        bool failRename;
        int code;
    };
    using O = ScriptedDiscovery::Outcome;
    // Failing and throwing share code 9, an empty result has 10, a failed write 5 and a missing
    // link 1. The link row has a discovery that would succeed, so its code shows that the link is
    // checked before the discovery counts.
    const Case cases[] = {
        {"the discovery fails", O::Fails, false, false, 9},
        {"the discovery raises", O::Throws, false, false, 9},
        {"nothing found", O::FindsNothing, false, false, 10},
        {"the write fails", O::FindsARouter, false, true, 5},
        // Last: the link does not come back in this process.
        {"no link", O::FindsARouter, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.discovery) Discovery(*c.discovery);
        if (c.unlink) Unlink();
        files_.failRename = c.failRename;
        // Each case runs twice, once over an existing file and once for a path without one: the
        // first must stay as it was and the second must not appear.
        WriteText(dir_ / "kept.zcf", "the previous system\n");
        EXPECT_EQ(Run("-disco", dir_ / "kept.zcf"), c.code) << Diagnostics();
        EXPECT_EQ(ReadText(dir_ / "kept.zcf"), "the previous system\n");
        app_.reset();
        EXPECT_EQ(Run("-disco", dir_ / "new.zcf"), c.code) << Diagnostics();
        EXPECT_FALSE(fs::exists(dir_ / "new.zcf"));
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        }

        app_.reset();
        files_.failRename = false;
        // Puts the original operations back before the next case scripts its own; otherwise that
        // call would save this script as the original.
        InstallModelDeviceOperations(std::move(previous_));
    }
}

// The discovery would find a router, so only the denied output can stop the run. It does so before
// anything is sent, so no time is spent on a result that could not be saved.
TEST_F(BatchDeviceRunsTest, ADeniedDiscoverOutputEndsWithFourBeforeTheLink) {
    Discovery(ScriptedDiscovery::Outcome::FindsARouter);
    files_.deniedOutput = true;
    const std::size_t mark = stack.network.Log().size();
    EXPECT_EQ(Run("-disco", dir_ / "out.zcf"), 4);
    EXPECT_EQ(stack.network.Log(mark).size(), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "out.zcf"));
}

TEST_F(BatchDeviceRunsTest, TheDiscoverOutputRespectsTheFileItReplacesAndTheUmask) {
    for (const BatchOutputCase& c : kBatchOutputCases) {
        CheckBatchOutputCase(
            c, dir_ / "out.zcf",
            [&] {
                app_.reset();
                ports_.diagnostics.str("");
                // Script and reinstall are paired inside the run, because the check calls it once
                // for each row and each call stores the previous operations again.
                Discovery(ScriptedDiscovery::Outcome::FindsARouter);
                const int code = Run("-disco", dir_ / "out.zcf");
                InstallModelDeviceOperations(std::move(previous_));
                return code;
            },
            [&] { return Diagnostics(); });
    }
}

// The batch outputs go to the file the path names, whatever stands there:
// every kind of path, as root and as an ordinary user. The runs use the
// device link of this process, so they run here with the user's ids in
// effect (a read-only mount, which needs a process of its own, is left to
// the other ways' tables).
TEST_F(BatchDeviceRunsTest, TheBatchOutputsGoToTheFileEveryKindOfPathNames) {
    namespace pk = test_support::path_kinds;
    const fs::path input = fs::path(QV_TEST_DATA_DIR) / "cli" / "plain-studio.zcf";
    const auto convert = [&](const fs::path& output, std::string& told) {
        app_.reset();
        ports_.diagnostics.str("");
        // The conversion derives its output from the input's name, so the wanted output is given
        // by an input with the same stem. For system.lsm the run is started with system.zcf.
        const int code = Convert(fs::path(output).replace_extension(".zcf"));
        told = Diagnostics();
        return code == 0;
    };
    const auto discover = [&](const fs::path& output, std::string& told) {
        app_.reset();
        ports_.diagnostics.str("");
        Discovery(ScriptedDiscovery::Outcome::FindsARouter);
        const int code = Run("-disco", output);
        InstallModelDeviceOperations(std::move(previous_));
        told = Diagnostics();
        return code == 0;
    };
    // Fixed for the whole test, because the checks below expect 0644 for a new file, which is 0666
    // without 022.
    const test_support::ScopedUmask mask(022);
    for (const pk::User& user : pk::Users()) {
        for (const bool converting : {true, false}) {
            for (const pk::Kind& kind : pk::Kinds()) {
                SCOPED_TRACE(std::string(kind.name) + (converting ? ", -convert" : ", -disco") +
                             ", as " + user.name);
                const test_support::TempDir dir("qvkinds");
                // As root the folder is handed to the user of this round, who could otherwise not
                // write in it. For an ordinary user the first half is already true and no change
                // of owner is tried.
                ASSERT_TRUE(::geteuid() != 0 ||
                            ::chown(dir.Path().c_str(), user.uid, user.gid) == 0);
                pk::Prepared p;
                // Puts the input beside an output, where the conversion will look for it. A
                // discovery has no input, so nothing is copied then.
                const auto beside = [&](const fs::path& output) {
                    if (converting) {
                        fs::copy_file(input, fs::path(output).replace_extension(".zcf"));
                    }
                };
                kind.make(dir.Path(), converting ? "system.lsm" : "found.zcf", user, {}, beside, p);
                if (!p.skip.empty()) continue;
                // Taken after the preparation, so the comparison after the run shows only what the
                // run itself changed.
                const pk::Snapshot before = pk::Take(dir.Path());
                if (!p.readOnlyMount.empty()) continue;
                pk::Told told;
                {
                    // The user's ids hold only in this block. The snapshot and the checks after it
                    // run with the ids of the process again, so they are not limited by what that
                    // user may read.
                    const pk::ScopedEffectiveUser as(user);
                    told.wrote = converting ? convert(p.named, told.text)
                                            : discover(p.named, told.text);
                }
                pk::CheckWrite(before, pk::Take(dir.Path()), p, {}, told, user, 0644,
                               [&](const std::string& bytes) {
                                   // Tells new content from old by a piece of text that a
                                   // successful run of this option writes.
                                   return bytes.find(converting ? "Version|"
                                                                : "declare torvane 'RTR-A'") !=
                                          std::string::npos;
                               });
            }
        }
    }
}

// A facility whose answers the link loses in every broadcast (a receive
// buffer made small and a requester that stalls): the discover run never
// succeeds with devices missing. It ends with the discovery's failure code,
// says why on the diagnostics, and leaves the previous file as it was.
class LossyDiscoverRunTest : public BatchRunsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        // Installs the real discovery with delays of 1 and 2 milliseconds in place of a script,
        // since the loss has to arise in the link itself. Repeated broadcasts then take little
        // time.
        previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(
            DiscoveryTiming{std::chrono::milliseconds(2), std::chrono::milliseconds(1)}));
        stack.StallBroadcastsUntilLoss(true);
    }
    void TearDown() override { InstallModelDeviceOperations(std::move(previous_)); }

    // Ten systems, the windows short (the burst comes within the stall), a
    // buffer with room for a few answers.
    test::SimStack stack{test::FacilityScenario(10), test::kSimAnswerWait, kSerialDeviceDir,
                         std::chrono::milliseconds(20), 4096};
    std::unique_ptr<ModelDeviceOperations> previous_;
};

TEST_F(LossyDiscoverRunTest, EndsWithNineAndSaysTheAnswersWereLost) {
    WriteText(dir_ / "kept.zcf", "the previous system\n");
    EXPECT_EQ(Run("-disco", dir_ / "kept.zcf"), 9) << Diagnostics();
    EXPECT_EQ(ReadText(dir_ / "kept.zcf"), "the previous system\n");
    EXPECT_NE(Diagnostics().find("The discovery failed."), std::string::npos) << Diagnostics();
    EXPECT_NE(Diagnostics().find("The network discovery is incomplete: "), std::string::npos)
        << Diagnostics();
    // Every broadcast went out; no device was asked directly.
    EXPECT_EQ(stack.network.LogSize(), static_cast<std::size_t>(kMaxDiscoveryBroadcasts));
}

// A discover run whose requester is held off the processor while the
// answers to its broadcasts arrive and the windows close, on every link.
class HeldRequesterDiscoverRunTest : public BatchRunsTest,
                                     public ::testing::WithParamInterface<test::Transport> {
protected:
    // Runs once for each link in the list at the end, which GetParam gives. The real discovery is
    // installed after the connection is up, with short delays as above.
    void SetUp() override {
        BatchRunsTest::SetUp();
        ASSERT_TRUE(stack.Connect(GetParam()));
        previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(
            DiscoveryTiming{std::chrono::milliseconds(2), std::chrono::milliseconds(1)}));
    }
    void TearDown() override {
        // The operations used by the test are destroyed here, as nobody keeps the returned object,
        // while the stack they worked with still exists.
        InstallModelDeviceOperations(std::move(previous_));
        BatchRunsTest::TearDown();
    }

    // Two systems, the windows short.
    static constexpr int kHeldSystems = 2;
    test::SimStack stack{test::FacilityScenario(kHeldSystems), test::kSimAnswerWait,
                         kSerialDeviceDir, std::chrono::milliseconds(20)};
    std::unique_ptr<ModelDeviceOperations> previous_;
};

// The requester takes three answers within each window; the others wait in
// the link when it closes. They are all taken, and the file holds every
// device (never a success with the nine others missing).
TEST_P(HeldRequesterDiscoverRunTest, TheAnswersTheLinkHoldsAreAllSaved) {
    // The taker gets three answers within the window and is then held until the rest are in, so
    // the others can only come from what the link has kept. Code that stopped reading when the
    // window closed would save three devices and still look successful.
    stack.HoldTheTakerUntilTheAnswersAreIn(true, 3);
    WriteText(dir_ / "found.zcf", "the previous system\n");
    ASSERT_EQ(Run("-disco", dir_ / "found.zcf"), 0) << Diagnostics();
    const std::string saved = ReadText(dir_ / "found.zcf");
    // The expected names come from the scenario and not from a list here, and the quotes keep one
    // name from matching as a part of a longer one.
    for (const sim::SimNode& node : stack.scenario.nodes) {
        EXPECT_NE(saved.find("'" + node.name + "'"), std::string::npos) << node.name << "\n"
                                                                         << saved;
    }
}

// The requester stalls in every window until the link has lost an answer:
// the run ends 9, says why and keeps the previous file.
TEST_P(HeldRequesterDiscoverRunTest, AnswersLostInEveryBroadcastEndWithNine) {
    // Here the answers are really gone, unlike in the test above, where they only wait. The run
    // may recover the waiting ones but must fail when each broadcast loses some.
    stack.StallBroadcastsUntilLoss(true);
    WriteText(dir_ / "kept.zcf", "the previous system\n");
    EXPECT_EQ(Run("-disco", dir_ / "kept.zcf"), 9) << Diagnostics();
    EXPECT_EQ(ReadText(dir_ / "kept.zcf"), "the previous system\n");
    EXPECT_NE(Diagnostics().find("The network discovery is incomplete: "), std::string::npos)
        << Diagnostics();
    // Every allowed attempt was used before giving up, and nothing else was sent.
    EXPECT_EQ(stack.network.LogSize(), static_cast<std::size_t>(kMaxDiscoveryBroadcasts));
}

// Both tests run on each of the four links, eight runs in all, since each link holds waiting
// answers in its own way. The generator puts the link's name into the test's name, so a failure
// tells at once which link it concerns.
INSTANTIATE_TEST_SUITE_P(Links, HeldRequesterDiscoverRunTest,
                         ::testing::Values(test::Transport::Udp, test::Transport::TcpNoLogin,
                                           test::Transport::SerialNew, test::Transport::InProcess),
                         [](const ::testing::TestParamInfo<test::Transport>& info) {
                             return std::string(test::Name(info.param));
                         });

}  // namespace
}  // namespace qv
