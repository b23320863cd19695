#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppPorts.h"
#include "app/ConsolePorts.h"
#include "app/PreferenceFile.h"
#include "app/QvPersistentPreference.h"
#include "foundation/ExceptionAccumulator.h"

#ifndef QV_INI_UPDATER_ADDRESS
// The page that tells how to get a newer hardware database file.
#define QV_INI_UPDATER_ADDRESS "https://www.example.com/qvtessaly/hardware-database"
#endif
#ifndef QV_WEB_SITE_ADDRESS
#define QV_WEB_SITE_ADDRESS "https://www.example.com/qvtessaly"
#endif

namespace qv {

class CommunicationSettings;
class IHelpViewer;
class InformationUI;
class PktInterceptor;
class TLXLogger;

// The ports the application core talks through. The prompt, dialogs, frame and
// updater opener are required; the help viewer may be absent.
struct AppPorts {
    IPrompt* prompt = nullptr;
    IDialogs* dialogs = nullptr;
    IFrame* frame = nullptr;
    IUpdaterOpener* updater = nullptr;
    IHelpViewer* help = nullptr;
    // Where the core writes notes a person may want (a missing preference
    // file, console questions): standard error in the program.
    std::ostream* diagnostics = nullptr;
};

using PreferenceGroups = std::vector<std::unique_ptr<QvPersistentPreference>>;

// The application object: owns the preferences, the error accumulator, the
// information UI and the packet logger, and is reached from everywhere through
// GetZoApp. One exists at a time. The desktop derives from it to give the
// error dialogs; the plain class serves batch runs and tests with console
// error lists.
class ZoApp {
public:
    static constexpr const char* kAppName = "QvTessaly";
    static constexpr const char* kRegistryKey = "Quovant";
    static constexpr int kVersionMajor = 2;
    static constexpr int kVersionMinor = 12;
    static constexpr int kVersionPatch = 3;
    static constexpr const char* kHelpFileName = "TESSALY.chm";
    static constexpr const char* kIniUpdaterAddress = QV_INI_UPDATER_ADDRESS;
    static constexpr const char* kWebSiteAddress = QV_WEB_SITE_ADDRESS;

    // Preferences in the given file; an empty path: the program's default file
    // (PreferenceFile::DefaultPath). A second live application is a coding error.
    explicit ZoApp(AppPorts ports, std::filesystem::path preferenceFile = {});
    // Gives up the information UI and the packet logger; saves nothing (the
    // end of the run is ExitInstance).
    virtual ~ZoApp();
    ZoApp(const ZoApp&) = delete;
    ZoApp& operator=(const ZoApp&) = delete;

    // The end of the run: saves the preferences ("Unable to Save User
    // Settings" when that fails).
    void ExitInstance();

    // "QvTessaly v2.12.3  .  Built: Apr  3 2014": name, version and build date.
    static std::string GetVersionBanner();
    // The same, with a given build date text (the compiler's "Mmm dd yyyy").
    static std::string FormatVersionBanner(const char* buildDate);

    // Ports. While unattended, boxes, questions, dialogs and the updater take
    // their console forms, whatever ports were given.
    IPrompt& Prompt() {
        if (promptOverride_ != nullptr) return *promptOverride_;
        return unattended_ ? consolePrompt_ : *ports_.prompt;
    }
    // Answers in place of the prompt while set (null: none); the automation
    // sets one for the questions its members' purpose already answers.
    IPrompt* SetPromptOverride(IPrompt* prompt) {
        IPrompt* before = promptOverride_;
        promptOverride_ = prompt;
        return before;
    }
    IDialogs& Dialogs() { return unattended_ ? consoleDialogs_ : *ports_.dialogs; }
    IFrame& Frame() const { return *ports_.frame; }
    IUpdaterOpener& Updater() { return unattended_ ? consoleUpdater_ : *ports_.updater; }
    IHelpViewer* HelpViewer() const { return ports_.help; }
    std::ostream& Diagnostics() const { return *ports_.diagnostics; }

    ExceptionAccumulator& GetErrorAccumulator() { return errors_; }
    // The current information UI; null before SetupInformationUI.
    InformationUI* GetInformationUI() const { return informationUI_.get(); }
    // Set when the program was started for automation or embedding.
    bool IsAutomated() const { return automated_; }
    void SetAutomated(bool automated) { automated_ = automated; }
    // Batch runs and automation: nobody is there to answer.
    bool IsUnattended() const { return unattended_; }
    void SetUnattended(bool unattended) { unattended_ = unattended; }
    const std::string& GetHelpFileName() const { return helpFileName_; }
    void SetHelpFileName(std::string name) { helpFileName_ = std::move(name); }

    // The information UI becomes CreateInformationUI's (interactive) or a
    // silent one, registered as the application's display context and made
    // current. False when there is none.
    bool SetupInformationUI(bool interactive);
    // Switches the packet log on or off. A log that cannot be started is
    // warned about and the program goes on without it: false.
    bool EnablePacketLogging(bool on);
    bool IsPacketLogging() const { return logger_ != nullptr; }

    // The hardware database file's version text; until start-up sets it, read
    // from the file once.
    std::string GetHardwareDatabaseVersion();
    // Stores the text only while none is known; answers whether it did.
    bool SetHardwareDatabaseVersion(std::string version);

    // Nothing when automated; else the frame shows or hides the error dialog.
    virtual void ShowErrorDialog(bool show);
    // The error dialog of interactive runs; here a console error list.
    virtual std::unique_ptr<InformationUI> CreateInformationUI();
    // The list that shows the hardware database's errors at start-up; here a
    // console error list.
    virtual std::unique_ptr<IErrorDialog> CreateDatabaseErrorDialog();
    // Start-up keeps the list until the end of the run.
    void SetDatabaseErrorDialog(std::unique_ptr<IErrorDialog> dialog);
    IErrorDialog* GetDatabaseErrorDialog() const { return databaseErrors_.get(); }

    // Opens the updater's page (kIniUpdaterAddress) through the updater port.
    void OpenIniUpdater();

    // Preferences. A section left out is the advanced group's.
    bool FindPreference(std::string_view key, PreferenceValue& value,
                        std::string_view section = kAppName) const;
    bool ReplacePreference(std::string_view key, const PreferenceValue& value,
                           std::string_view section = kAppName);
    // Typed access: an unknown key or another kind is a coding error.
    bool GetBoolPreference(std::string_view key, std::string_view section = kAppName) const;
    std::string GetStringPreference(std::string_view key, std::string_view section = kAppName) const;
    std::int32_t GetNumberPreference(std::string_view key, std::string_view section = kAppName) const;
    // Change the value in memory; the file gets it at the next save.
    void SetBoolPreference(std::string_view key, bool value, std::string_view section = kAppName);
    void SetStringPreference(std::string_view key, std::string value,
                             std::string_view section = kAppName);
    void SetNumberPreference(std::string_view key, std::int32_t value,
                             std::string_view section = kAppName);

    // Appends an owned group; null is a coding error.
    void AddPreferenceGroup(std::unique_ptr<QvPersistentPreference> group);
    // Appends the common groups with their defaults, in order, kept in the
    // given file.
    static void RegisterDefaultPreferences(PreferenceGroups& groups, PreferenceFile& file);
    void RegisterDefaultPreferences() { RegisterDefaultPreferences(groups_, file_); }
    // The advanced group (section kAppName) with its fifteen flags.
    static std::unique_ptr<QvPersistentPreference> CreateAdvancedGroup(PreferenceFile& file);
    const PreferenceGroups& GetPreferenceGroups() const { return groups_; }
    // The first group of the section, or null.
    QvPersistentPreference* FindPreferenceGroup(std::string_view section) const;

    // Load or save every group in order; the first failure ends the walk and
    // answers false. A failed load is explained on the diagnostics stream.
    bool LoadPreferences();
    bool SavePreferences();
    // Writes the program version into the Version section, and the hardware
    // database file's major and minor version into the vendor's shared file
    // next to the preference file (a failure of that is not reported). True
    // when the program version was written.
    bool WriteVersionKeys();
    PreferenceFile& GetPreferenceFile() { return file_; }

    // The stored settings of a link kind (kLinkKindLast: the kind last used;
    // an unknown kind: the serial port). Answers the kind used. Never fails:
    // without stored values the section's defaults are used.
    std::uint32_t LoadCommunicationSettings(CommunicationSettings& settings,
                                            std::uint32_t kind = 0xFFFF);
    // The settings of the kind from the group; another kind is a coding error.
    void FillCommunicationSettings(CommunicationSettings& settings, std::uint32_t kind,
                                   const QvPersistentPreference& group) const;
    // Stores the settings in their link's section; with saveNow the link
    // becomes LastCommunicationLink and its section is written at once.
    void SaveCommunicationSettings(const CommunicationSettings& settings, bool saveNow);

    // The folder of the last file opened (true) or saved (false).
    std::string GetFilePath(bool forOpening) const;
    void SetFilePath(std::string folder, bool forOpening);
    bool IsMatrixNormalizedNumbering() const;

private:
    void ReleaseInformationUI();
    void StopPacketLogging();

    AppPorts ports_;
    ConsolePrompt consolePrompt_;
    ConsoleDialogs consoleDialogs_;
    ConsoleUpdaterOpener consoleUpdater_;
    bool unattended_ = false;
    IPrompt* promptOverride_ = nullptr;
    PreferenceFile file_;
    PreferenceGroups groups_;
    ExceptionAccumulator errors_;
    std::unique_ptr<InformationUI> informationUI_;
    bool informationUIRegistered_ = false;
    std::unique_ptr<IErrorDialog> databaseErrors_;
    std::string hardwareDatabaseVersion_;
    bool automated_ = false;
    std::string helpFileName_;
    std::unique_ptr<TLXLogger> logger_;
    std::unique_ptr<PktInterceptor> loggerRegistration_;
};

// The running application; none is a coding error.
ZoApp& GetZoApp();

}  // namespace qv
