/*
 * Takes the program from its parsed command line to a running state or an early end. RunStartup
 * loads the preferences, then has the hardware database chosen, checked and read, and after that
 * splits into an automation path and an interactive or batch path. Problems in the database gather
 * in the application's error accumulator, which the automation path reports as text and the other
 * path puts before the person. The helpers that ask questions return true when start-up must end,
 * and RunStartup turns that into its result.
 */
#include "app/Startup.h"

#include <exception>
#include <string>
#include <string_view>

#include "app/AppPreferences.h"
#include "app/AppTexts.h"
#include "app/ConfigureRuns.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#include "configfile/ModelFile.h"
#include "devices/DeviceModelOperations.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "devices/NetworkNodeOperations.h"
#include "modelaccess/ModelLoader.h"
#include "foundation/ErrorResolution.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/INIPMFlagsFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/SignalCatalogue.h"
#include "model/INIError.h"
#include "modelaccess/HardwareEnclosureServices.h"

namespace qv {
namespace {

constexpr char kIniDelimiter = '|';
constexpr std::int32_t kDisplayAllWarningsOption = 1;

// Ended gives up with one fixed exit code, Quit passes on the code of a finished version or batch
// run, and Running leaves the program going.
StartupResult Ended() { return {StartupResult::Outcome::Ended, kStartupEndedExitCode}; }
StartupResult Quit(int code) { return {StartupResult::Outcome::Quit, code}; }
StartupResult Running() { return {StartupResult::Outcome::Running, 0}; }

std::string UpdateQuestion(std::string_view problem) {
    return std::string(problem) + AppText::kUpdateNowFrom + ZoApp::kWebSiteAddress + "?";
}

// Asks whether to open the updater; true when start-up ends here (Yes).
bool AskUpdate(ZoApp& app, const std::string& text) {
    Question question{text, QuestionButtons::YesNo, PromptIcon::Question, PromptAnswer::No, {}};
    // Every answer but Yes lets start-up go on without the updater.
    if (app.Prompt().Ask(question) != PromptAnswer::Yes) return false;
    app.OpenIniUpdater();
    return true;
}

// Yes opens the updater and ends start-up, Cancel ends it, No goes on.
bool AskUpdateOrCancel(ZoApp& app, const std::string& text) {
    Question question{text, QuestionButtons::YesNoCancel, PromptIcon::Question, PromptAnswer::No,
                      {}};
    switch (app.Prompt().Ask(question)) {
        case PromptAnswer::Yes:
            app.OpenIniUpdater();
            return true;
        case PromptAnswer::Cancel:
            return true;
        // No, like any answer not named above, goes on.
        default:
            return false;
    }
}

// Reads the boards, signals and matrix flags of the chosen file into the
// accumulator; what escapes the readers becomes an error there too.
void LoadHardwareDatabase(ZoApp& app, const std::string& path) {
    ExceptionAccumulator& errors = app.GetErrorAccumulator();
    // Runs one reading step and keeps its exception from ending start-up. A QvException is stored
    // as it is; another standard exception is wrapped with the rating Error, so that RunStartup's
    // error counts include it.
    const auto guarded = [&](auto&& step) {
        try {
            step();
        } catch (QvException& e) {
            errors.Add(std::move(e));
        } catch (const std::exception& e) {
            errors.Add(QvError(e.what(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
        }
    };
    guarded([&] {
        // Boards and signals form one step: if reading the boards throws, neither the version nor
        // the signals are taken. The matrix flags are a step of their own and are still tried.
        app.SetHardwareDatabaseVersion(HardwareDatabase::Instance().LoadBoards(errors, path));
        SignalCatalogue::Instance().LoadFromHardwareDatabase(errors, path);
    });
    guarded([&] { LoadPMFlagDefinitions(errors, path); });
}

// The hardware database: chosen, checked, loaded. True when start-up ends.
bool StartHardwareDatabase(ZoApp& app, const ZoCmdLineInfo& commandLine) {
    const std::string path = ChooseHardwareDatabasePath(
        commandLine, app.GetStringPreference(Pref::kHardwareDatabasePath, Pref::kUserPreferences));
    // Set before the file is checked, so the chosen path is kept even when the file turns out to
    // be missing.
    DatabasePath::Set(path);
    // With no installed data directory the search folders stay as they were.
    if (const auto data = DatabasePath::InstalledDataDirectory(); !data.empty()) {
        SetFileSearchFolders({data});
    }
    // These services are installed before the early returns below, because after a No to the
    // update question the program runs on without a loaded database.
    InstallHardwareEnclosureServices();
    InstallFileModelLoader();
    InstallNetworkNodeOperations();
    // Operations a caller installed first (tests, other fronts) stay.
    if (!HasModelDeviceOperations()) InstallDeviceModelOperations();

    // An empty path counts as a missing file. After No the function returns false without loading
    // anything.
    if (path.empty() || !IniFile::FileExists(path)) {
        return AskUpdate(app, UpdateQuestion(AppText::kIniMissing));
    }
    try {
        const IniFile file(path, kIniDelimiter);
        // Bytes that are no text (a file saved as UTF-16) have no version to
        // compare: what they are is said, and after No nothing is read from
        // them, as from a missing file.
        if (const std::string reason = file.NotTextReason(); !reason.empty()) {
            return AskUpdate(app, UpdateQuestion(AppText::kIniNotText + reason +
                                                 AppText::kIniNotTextEnd));
        }
        // The question comes only for a version that is too old. After No the old file is still
        // loaded below, unlike a missing file or one that is no text.
        if (IsIniVersionTooOld(file.GetMajorVersion(), file.GetMinorVersion(), file.GetRevision()) &&
            AskUpdate(app, UpdateQuestion(AppText::kIniTooOld))) {
            return true;
        }
    } catch (...) {
        // Reading the version or asking went wrong: start-up goes on.
    }
    LoadHardwareDatabase(app, path);
    return false;
}

// The interactive and batch part after the hardware database: its errors and
// unknown signal types are put before the person. True when start-up ends.
bool ReviewDatabaseErrors(ZoApp& app, int errorsBefore, int errorsAfter) {
    ExceptionAccumulator& errors = app.GetErrorAccumulator();
    // The application may have no error dialog; the questions below are asked all the same, and
    // only the listing is left out.
    app.SetDatabaseErrorDialog(app.CreateDatabaseErrorDialog());
    IErrorDialog* dialog = app.GetDatabaseErrorDialog();
    bool ended = false;
    // Compares counts so that errors from before the database do not blame it: 2 before and 2
    // after skips this branch, 2 before and 3 after enters it.
    if (errorsAfter > errorsBefore) {
        if (dialog) {
            dialog->SetHideButtonEnabled(false);
            errors.ReportErrors(*dialog);
            dialog->PrependTitle(AppText::kIniErrorsTitle);
        }
        ended = AskUpdateOrCancel(app, AppText::kIniErrorsBegin + app.GetHardwareDatabaseVersion() +
                                           AppText::kIniErrorsRecommend + ZoApp::kWebSiteAddress +
                                           AppText::kIniErrorsUpdate);
    } else if (errors.Count(ErrorRating_Warning) > 0 && errors.Contains<INIError>()) {
        // Reached only without new errors: a warning together with an INIError is enough to ask.
        ended = AskUpdateOrCancel(app, AppText::kUnknownSignalTypes +
                                           std::string(ZoApp::kWebSiteAddress) +
                                           AppText::kUnknownSignalTypesEnd);
    }
    if (ended) return true;
    // Going on empties the accumulator and the dialog, including entries older than the database,
    // so later reports start fresh. When start-up ends, the entries stay.
    errors.Clear();
    if (dialog) dialog->Clear();
    return false;
}

}  // namespace

std::string ChooseHardwareDatabasePath(const ZoCmdLineInfo& commandLine,
                                       const std::string& preferencePath) {
    // The command line wins over the preference, and the preference over the default. The option
    // given without a path yields an empty string, which StartHardwareDatabase treats as a missing
    // file, not as a reason to try the preference.
    if (commandLine.HasIni()) return commandLine.GetIniPath().value_or("");
    if (!preferencePath.empty()) return preferencePath;
    return DatabasePath::DefaultPath();
}

StartupResult RunStartup(ZoApp& app, const ZoCmdLineInfo& commandLine, IStartupHost& host,
                         std::ostream& out) {
    const bool automated = commandLine.IsRunEmbedded() || commandLine.IsRunAutomated();
    host.EnableSplash(commandLine.GetShowSplash());
    app.SetAutomated(automated);
    // Wider than automated: batch and version runs count as unattended too. Both marks are set
    // before the first message can be shown below.
    app.SetUnattended(automated || commandLine.HasBatchRun() || commandLine.IsVersion());

    // Preferences: the common groups, then the advanced group.
    app.WriteVersionKeys();
    app.RegisterDefaultPreferences();
    if (!app.LoadPreferences()) {
        app.Prompt().Message(AppText::kUnableToLoadUserSettings, PromptIcon::Error);
    }
    app.SetHelpFileName(ZoApp::kHelpFileName);
    // Without a help viewer the registry keeps what it has.
    if (app.HelpViewer()) ErrorResolutionRegistry::Instance().SetHelpViewer(app.HelpViewer());
    // This group joins after the first load, so the second load is what brings in its stored
    // values.
    app.AddPreferenceGroup(ZoApp::CreateAdvancedGroup(app.GetPreferenceFile()));
    if (!app.LoadPreferences()) {
        app.Prompt().Message(AppText::kUnableToLoadAppSettings, PromptIcon::Error);
    }

    // Answered before the hardware database is touched, so a missing or old database raises no
    // question in a version run.
    if (commandLine.IsVersion()) {
        out << "\n" << ZoApp::GetVersionBanner() << "\n";
        out.flush();
        return Quit(0);
    }

    ExceptionAccumulator& errors = app.GetErrorAccumulator();
    // Taken just before the database is read; ReviewDatabaseErrors compares it with the count
    // afterwards.
    const int errorsBefore = errors.Count(ErrorRating_Error);
    if (StartHardwareDatabase(app, commandLine)) return Ended();
    const int errorsAfter = errors.Count(ErrorRating_Error);

    app.EnablePacketLogging(app.GetBoolPreference(Pref::kEnableTLXLogging));
    InstallConfigureDecorator();

    if (automated) {
        app.SetupInformationUI(false);
        // Any error in the accumulator ends an automated start, also one from before the database
        // was read.
        if (errors.Count(ErrorRating_Error) > 0) {
            // Nobody sees a window here: the reasons go to the diagnostics.
            std::string text = AppText::kAutomationDatabaseErrors;
            for (const QvException* error : errors.BySeverity()) {
                text += std::string("\n") + error->GetText();
            }
            app.Prompt().Message(text, PromptIcon::Error);
            return Ended();
        }
        if (!host.StartAutomationServer(commandLine)) return Ended();
        return Running();
    }

    // Takes back the splash setting made from the command line above, since a batch switch does
    // not turn it off there.
    if (commandLine.HasBatchRun()) host.EnableSplash(false);
    app.SetupInformationUI(true);
    ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption,
                                                  app.GetBoolPreference(Pref::kDisplayAllWarnings));
    if (ReviewDatabaseErrors(app, errorsBefore, errorsAfter)) return Ended();

    // The shell command comes before the batch, and its failure ends start-up without running the
    // batch.
    if (!host.RunShellCommand(commandLine)) return Ended();
    if (commandLine.HasBatchRun()) {
        // A code ends the program before the main window shows. An empty result goes on to the
        // window as in an interactive start.
        if (const std::optional<int> code = host.RunBatch(commandLine)) return Quit(*code);
    }
    // Offered only when no file was named and the preference is on.
    const bool gettingStarted =
        commandLine.GetShellCommand() == StandardCmdLineInfo::ShellCommand::FileNew &&
        app.GetBoolPreference(Pref::kShowGettingStartedDlg, Pref::kHelp);
    host.ShowMainWindow(gettingStarted);
    return Running();
}

}  // namespace qv
