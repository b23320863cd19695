/*
 * Keeps the state that one running application shares: its preference groups, information UI,
 * packet log and hardware database version. Preference groups are registered with defaults, loaded
 * from the preference file, read and changed in memory through typed access, and written back on
 * saving. Typed access throws for a key that no group holds, so registration has to come first.
 * Communication settings are translated to and from those same groups, one section for each kind
 * of link. The constructor publishes the object for GetZoApp, and the destructor detaches what was
 * registered elsewhere before withdrawing it.
 */
#include "app/ZoApp.h"

#include <exception>
#include <iostream>
#include <system_error>

#include <fmt/format.h>

#include "app/AppPreferences.h"
#include "app/AppTexts.h"
#include "app/ConsolePorts.h"
#include "foundation/ErrorResolution.h"
#include "foundation/OstreamInfoUI.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/IniFile.h"
#include "net/CommunicationSettings.h"
#include "net/PktInterceptor.h"
#include "net/QvNetSocketManager.h"
#include "net/TLXLogger.h"

namespace qv {
namespace {

// The address is a macro that a build may define for itself, so the check applies to the value
// actually compiled in.
static_assert(std::string_view(ZoApp::kIniUpdaterAddress).starts_with("https://"),
              "the updater page is opened over https only");

// Lines of the coding errors callers may meet.
constexpr std::int32_t kLineNoApplication = 62;
constexpr std::int32_t kLineFillUnknownKind = 277;
constexpr std::int32_t kLineSaveUnknownType = 316;
constexpr std::int32_t kLineNullGroup = 449;
constexpr std::int32_t kLineGetBool = 502;
constexpr std::int32_t kLineGetString = 512;
constexpr std::int32_t kLineGetNumber = 523;
constexpr std::int32_t kLineSetBool = 544;
constexpr std::int32_t kLineSetString = 558;
constexpr std::int32_t kLineSetNumber = 572;
constexpr std::int32_t kLineSecondApplication = 9001;

constexpr char kIniDelimiter = '|';

// Packs the given number and this source's id into one location code. The numbers are fixed
// constants, not the compiler's line macro, so a reported code stays the same when code moves.
// Being noreturn, it lets callers use it as a guard without a return after it.
[[noreturn]] void CodingError(std::int32_t line) {
    throw QvCodingError(MakeLocationCode(line, SourceFile::ZoApp));
}

// Returns the pointer by reference so that the constructor and destructor can assign it. As a
// function-local static it is initialised on first use, whatever the order in which other static
// objects are set up.
ZoApp*& RunningApp() {
    static ZoApp* app = nullptr;
    return app;
}

// Uses the error_code form, so a current folder that cannot be determined gives an empty string
// instead of an exception during registration of the defaults.
std::string CurrentFolder() {
    std::error_code ec;
    const auto folder = std::filesystem::current_path(ec);
    return ec ? std::string() : folder.string();
}

// The kinds with a section of their own keep their number; every other kind
// is the serial port's.
std::uint32_t KnownLinkKind(std::uint32_t kind) {
    switch (kind) {
        case Pref::kLinkKindEthernet:
        case Pref::kLinkKindModem:
        case Pref::kLinkKindUDP:
        case Pref::kLinkKindTCP:
            return kind;
        default:
            return Pref::kLinkKindSerial;
    }
}

// SaveCommunicationSettings passes a CommLinkType value here, while loading passes a link kind.
// The two sets of numbers therefore have to agree, or saving would write another link's section.
const char* LinkSection(std::uint32_t kind) {
    switch (kind) {
        case Pref::kLinkKindEthernet: return Pref::kEthernet;
        case Pref::kLinkKindModem: return Pref::kModem;
        case Pref::kLinkKindUDP: return Pref::kUDP;
        case Pref::kLinkKindTCP: return Pref::kTCP;
        default: return Pref::kSerialPort;
    }
}

}  // namespace

ZoApp& GetZoApp() {
    if (!RunningApp()) CodingError(kLineNoApplication);
    return *RunningApp();
}

// Members are initialised before the body can check the ports, so the console ports fall back to
// standard error instead of dereferencing a null diagnostics stream.
ZoApp::ZoApp(AppPorts ports, std::filesystem::path preferenceFile)
    : ports_(ports),
      consolePrompt_(ports.diagnostics ? *ports.diagnostics : std::cerr),
      consoleUpdater_(ports.diagnostics ? *ports.diagnostics : std::cerr),
      file_(preferenceFile.empty() ? PreferenceFile::DefaultPath(kRegistryKey, kAppName)
                                   : std::move(preferenceFile)),
      hardwareDatabaseVersion_(AppText::kUnknownIniVersion) {
    // The diagnostics stream is required as well; only the help viewer may be null. Throwing here
    // means the destructor does not run, so an application that is already live stays registered.
    if (!ports_.prompt || !ports_.dialogs || !ports_.frame || !ports_.updater ||
        !ports_.diagnostics || RunningApp()) {
        CodingError(kLineSecondApplication);
    }
    RunningApp() = this;
}

ZoApp::~ZoApp() {
    StopPacketLogging();
    ReleaseInformationUI();
    auto& registry = ErrorResolutionRegistry::Instance();
    // The viewer is withdrawn only if the registry still holds the one from our ports; a viewer
    // that someone else has set since then stays in place.
    if (ports_.help && registry.GetHelpViewer() == ports_.help) registry.SetHelpViewer(nullptr);
    if (RunningApp() == this) RunningApp() = nullptr;
}

void ZoApp::ExitInstance() {
    if (!SavePreferences()) Prompt().Message(AppText::kUnableToSaveUserSettings, PromptIcon::Error);
}

// A null build date leaves the text after "Built: " empty.
std::string ZoApp::FormatVersionBanner(const char* buildDate) {
    return fmt::format("{} v{}.{}.{}  .  Built: {}", kAppName, kVersionMajor, kVersionMinor,
                       kVersionPatch, buildDate ? buildDate : "");
}

// The date is the day this source was compiled, which can be earlier than the day the program was
// linked.
std::string ZoApp::GetVersionBanner() { return FormatVersionBanner(__DATE__); }

// --- information UI, packet log, hardware database version ---------------

void ZoApp::ReleaseInformationUI() {
    // The registry was given a raw pointer to the UI, so the context is unregistered before the
    // object is destroyed. The flag makes repeated calls harmless, and the destructor relies on
    // that when no UI was set up.
    if (informationUIRegistered_) {
        auto& registry = ErrorResolutionRegistry::Instance();
        registry.UnregisterDisplayContext(kApplicationDisplayContext);
        informationUIRegistered_ = false;
    }
    informationUI_.reset();
}

// The previous UI is released before a new one is made. If a derived class returns null from
// CreateInformationUI, the application is therefore left with no UI and no registered context, and
// the answer is false.
bool ZoApp::SetupInformationUI(bool interactive) {
    ReleaseInformationUI();
    if (interactive) {
        informationUI_ = CreateInformationUI();
    } else {
        informationUI_ = std::make_unique<BBInfoUI>();
    }
    if (!informationUI_) return false;
    auto& registry = ErrorResolutionRegistry::Instance();
    registry.RegisterDisplayContext(informationUI_.get(), kApplicationDisplayContext);
    informationUIRegistered_ = true;
    registry.SetDisplayContext(kApplicationDisplayContext);
    return true;
}

std::unique_ptr<InformationUI> ZoApp::CreateInformationUI() {
    auto ui = std::make_unique<ConsoleErrorList>(Diagnostics());
    return ui;
}

std::unique_ptr<IErrorDialog> ZoApp::CreateDatabaseErrorDialog() {
    return std::make_unique<ConsoleErrorList>(Diagnostics());
}

void ZoApp::SetDatabaseErrorDialog(std::unique_ptr<IErrorDialog> dialog) {
    databaseErrors_ = std::move(dialog);
}

void ZoApp::ShowErrorDialog(bool show) {
    if (automated_) return;
    Frame().ShowErrorDialog(show);
}

bool ZoApp::EnablePacketLogging(bool on) {
    if (!on) {
        StopPacketLogging();
        return true;
    }
    // Already running: returning here keeps the same interceptor from being added to the socket
    // manager a second time.
    if (logger_ && loggerRegistration_) return true;
    try {
        // The logger comes first because the interceptor is built around a raw pointer to it. If
        // its constructor throws a standard exception, the user gets a warning with the reason and
        // nothing has been registered yet.
        if (!logger_) logger_ = std::make_unique<TLXLogger>();
    } catch (const std::exception& e) {
        logger_.reset();
        Prompt().Message(std::string(AppText::kPacketLogNotStarted) + e.what(), PromptIcon::Warning);
        return false;
    }
    if (!loggerRegistration_) {
        loggerRegistration_ = std::make_unique<PktInterceptor>(logger_.get(), kTLXInterceptMask);
    }
    QvNetSocketManager::Instance(kPcNodeAddress).AddInterceptor(loggerRegistration_.get());
    return true;
}

// Takes things down in the reverse order of starting: the interceptor leaves the socket manager,
// then it is destroyed, and the logger it points to goes last. Another order would leave a pointer
// to a destroyed object.
void ZoApp::StopPacketLogging() {
    if (!logger_ && !loggerRegistration_) return;
    if (loggerRegistration_) {
        QvNetSocketManager::Instance(kPcNodeAddress).RemoveInterceptor(loggerRegistration_.get());
    }
    loggerRegistration_.reset();
    logger_.reset();
}

// The unknown-version text doubles as the "not read yet" mark. If the file itself yields that
// text, the next call reads the file again.
std::string ZoApp::GetHardwareDatabaseVersion() {
    if (hardwareDatabaseVersion_ == AppText::kUnknownIniVersion) {
        hardwareDatabaseVersion_ = IniFile(DatabasePath::Current(), kIniDelimiter).GetVersionText();
    }
    return hardwareDatabaseVersion_;
}

bool ZoApp::SetHardwareDatabaseVersion(std::string version) {
    // A version that GetHardwareDatabaseVersion has already read from the file counts as known
    // too, so a later call here changes nothing and answers false.
    if (hardwareDatabaseVersion_ != AppText::kUnknownIniVersion) return false;
    hardwareDatabaseVersion_ = std::move(version);
    return true;
}

void ZoApp::OpenIniUpdater() { Updater().OpenUpdaterPage(kIniUpdaterAddress); }

// --- preferences ------------------------------------------------------------

QvPersistentPreference* ZoApp::FindPreferenceGroup(std::string_view section) const {
    for (const auto& group : groups_) {
        if (group->GetName() == section) return group.get();
    }
    return nullptr;
}

bool ZoApp::FindPreference(std::string_view key, PreferenceValue& value,
                           std::string_view section) const {
    // Several groups may carry the same section name. A group without the key does not end the
    // search, and the earliest registered group that answers wins.
    for (const auto& group : groups_) {
        if (group->GetName() == section && group->Get(key, value)) return true;
    }
    return false;
}

bool ZoApp::ReplacePreference(std::string_view key, const PreferenceValue& value,
                              std::string_view section) {
    // Walks the groups in the same order as FindPreference, but a group that refuses the value
    // passes it on to the next one of that section.
    for (const auto& group : groups_) {
        if (group->GetName() == section && group->Set(key, value)) return true;
    }
    return false;
}

bool ZoApp::GetBoolPreference(std::string_view key, std::string_view section) const {
    // The starting value is there to state the kind wanted, here a flag; its content is not
    // returned, because a failed search throws.
    PreferenceValue value(false, "");
    if (!FindPreference(key, value, section)) CodingError(kLineGetBool);
    return value.GetFlag();
}

std::string ZoApp::GetStringPreference(std::string_view key, std::string_view section) const {
    PreferenceValue value("", "");
    if (!FindPreference(key, value, section)) CodingError(kLineGetString);
    return value.GetString();
}

std::int32_t ZoApp::GetNumberPreference(std::string_view key, std::string_view section) const {
    PreferenceValue value(0, "");
    if (!FindPreference(key, value, section)) CodingError(kLineGetNumber);
    return value.GetNumber();
}

// The stored value is fetched first and only its flag changed, so an unknown key throws before
// anything is modified. A group that then refuses the new value leads to a warning, not an
// exception. The string and number setters work the same way.
void ZoApp::SetBoolPreference(std::string_view key, bool flag, std::string_view section) {
    PreferenceValue value(false, "");
    if (!FindPreference(key, value, section)) CodingError(kLineSetBool);
    value.SetFlag(flag);
    if (!ReplacePreference(key, value, section)) {
        Prompt().Message(AppText::kUnableToSetPreference + std::string(key), PromptIcon::Warning);
    }
}

void ZoApp::SetStringPreference(std::string_view key, std::string text, std::string_view section) {
    PreferenceValue value("", "");
    if (!FindPreference(key, value, section)) CodingError(kLineSetString);
    value.SetString(std::move(text));
    if (!ReplacePreference(key, value, section)) {
        Prompt().Message(AppText::kUnableToSetPreference + std::string(key), PromptIcon::Warning);
    }
}

void ZoApp::SetNumberPreference(std::string_view key, std::int32_t number,
                                std::string_view section) {
    PreferenceValue value(0, "");
    if (!FindPreference(key, value, section)) CodingError(kLineSetNumber);
    value.SetNumber(number);
    if (!ReplacePreference(key, value, section)) {
        Prompt().Message(AppText::kUnableToSetPreference + std::string(key), PromptIcon::Warning);
    }
}

// The order of adding is also the order of lookup, loading and saving.
void ZoApp::AddPreferenceGroup(std::unique_ptr<QvPersistentPreference> group) {
    if (!group) CodingError(kLineNullGroup);
    groups_.push_back(std::move(group));
}

// Works on whatever list it is given, which lets LoadCommunicationSettings build a temporary set
// of defaults without touching the application's own groups.
void ZoApp::RegisterDefaultPreferences(PreferenceGroups& groups, PreferenceFile& file) {
    // The returned reference is to the group object, not to the vector's slot, so serial, udp and
    // the others stay valid while the vector grows.
    const auto add = [&](const char* section) -> QvPersistentPreference& {
        groups.push_back(std::make_unique<QvPreferenceFileGroup>(section, file));
        return *groups.back();
    };
    auto& serial = add(Pref::kSerialPort);
    serial.AddUnsignedNumber(9600, Pref::kBaud);
    serial.AddUnsignedNumber(1, Pref::kPort);
    serial.AddFlag(false, Pref::kSoftwareFlowControl);
    serial.AddFlag(false, Pref::kHardwareFlowControl);
    auto& ethernet = add(Pref::kEthernet);
    ethernet.AddUnsignedNumber(0, Pref::kNICCard);
    ethernet.AddString("NicName", Pref::kNICName);
    auto& udp = add(Pref::kUDP);
    udp.AddUnsignedNumber(0, Pref::kPortNumber);
    udp.AddString("0.0.0.0", Pref::kIPAddress);
    auto& tcp = add(Pref::kTCP);
    tcp.AddUnsignedNumber(0, Pref::kPortNumber);
    tcp.AddString("0.0.0.0", Pref::kIPAddress);
    auto& modem = add(Pref::kModem);
    modem.AddUnsignedNumber(1, Pref::kCommID);
    modem.AddUnsignedNumber(9600, Pref::kBaud);
    modem.AddString("888-8888", Pref::kPhoneNumber);
    auto& help = add(Pref::kHelp);
    help.AddFlag(true, Pref::kShowGettingStartedDlg);
    help.AddFlag(false, Pref::kShowToolTips);
    auto& user = add(Pref::kUserPreferences);
    // Taken once, so opening and saving start from the same folder: the current one at the time of
    // registration, or an empty text if it cannot be determined.
    const std::string folder = CurrentFolder();
    user.AddFlag(true, Pref::kUseRecentFilePaths);
    user.AddString(folder, Pref::kFileOpenPath);
    user.AddString(folder, Pref::kFileSavePath);
    user.AddFlag(true, Pref::kUseLastCommunicationLink);
    user.AddNumber(1, Pref::kLastCommunicationLink);
    user.AddFlag(false, Pref::kUseOldSPFraming);
    user.AddString("", Pref::kHardwareDatabasePath);
    auto& version = add(Pref::kVersion);
    version.AddUnsignedNumber(kVersionMajor, Pref::kMajor);
    version.AddUnsignedNumber(kVersionMinor, Pref::kMinor);
    version.AddUnsignedNumber(kVersionPatch, Pref::kPatch);
}

// The group is only returned, not added. Until the caller hands it to AddPreferenceGroup, typed
// access that leaves out the section finds nothing and throws.
std::unique_ptr<QvPersistentPreference> ZoApp::CreateAdvancedGroup(PreferenceFile& file) {
    auto group = std::make_unique<QvPreferenceFileGroup>(Pref::kAdvanced, file);
    group->AddFlag(false, Pref::kStrictSignalMatchingPreference);
    group->AddFlag(false, Pref::kMatrixNormalizedNumbering);
    group->AddFlag(true, Pref::kDeviceReboot);
    group->AddFlag(false, Pref::kEnableGenericBoards);
    group->AddFlag(false, Pref::kEnableVMMasterSelection);
    group->AddFlag(false, Pref::kEnableDuplicateConnectors);
    group->AddFlag(false, Pref::kEnableOutOfRangeKeyAssignments);
    group->AddFlag(false, Pref::kDisplayAllWarnings);
    group->AddFlag(true, Pref::kDisplayLastConfigDetails);
    group->AddFlag(true, Pref::kEnableControllerVMChecking);
    group->AddFlag(false, Pref::kEnableTLXLogging);
    group->AddFlag(false, Pref::kEnablePhysicalMatrixFlags);
    group->AddFlag(true, Pref::kNestMetaVMConstituents);
    // With both fragmentation flags off by default, FragmentationOptions::FromPreferences gives
    // (false, false) until the first one is switched on.
    group->AddFlag(false, Pref::kConfigureFragmentation);
    group->AddFlag(false, Pref::kFragmentationEnabled);
    return group;
}

bool ZoApp::LoadPreferences() {
    // The state has to be noted before EnsureRead, which does the reading. The file's message is
    // thus printed once, by whichever of LoadPreferences and WriteVersionKeys reads the file
    // first.
    const bool firstRead = file_.GetState() == PreferenceFile::State::NotRead;
    file_.EnsureRead();
    if (firstRead && !file_.Message().empty()) Diagnostics() << file_.Message() << "\n";
    try {
        // Stopping at the first failure leaves a mix: earlier groups hold their loaded values, and
        // later ones have not been loaded.
        for (const auto& group : groups_) {
            if (!group->Load()) return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool ZoApp::SavePreferences() {
    try {
        for (const auto& group : groups_) group->Save();
    } catch (const QvError&) {
        // The diagnostics line appears only if the file recorded a write error; otherwise the
        // false answer is the only sign. Groups saved before the failing one are not rolled back.
        if (!file_.LastWriteError().empty()) {
            Diagnostics() << "The preference file " << file_.GetPath().string()
                          << " was not written: " << file_.LastWriteError() << "\n";
        }
        return false;
    }
    return true;
}

bool ZoApp::WriteVersionKeys() {
    const bool firstRead = file_.GetState() == PreferenceFile::State::NotRead;
    file_.EnsureRead();
    if (firstRead && !file_.Message().empty()) Diagnostics() << file_.Message() << "\n";
    file_.Put(Pref::kVersion, Pref::kMajor, std::to_string(kVersionMajor));
    file_.Put(Pref::kVersion, Pref::kMinor, std::to_string(kVersionMinor));
    file_.Put(Pref::kVersion, Pref::kPatch, std::to_string(kVersionPatch));
    // The answer is fixed here, before the shared file is handled, so nothing that the shared
    // file's Write reports can change it.
    const bool written = file_.Write();

    // The shared file sits in the preference file's folder, so without a path there is no place to
    // look for it.
    if (!file_.GetPath().empty()) {
        PreferenceFile shared(file_.GetPath().parent_path() /
                              (std::string(Pref::kSharedIniVersionFile) + PreferenceFile::kFileExtension));
        shared.Read();
        // The database versions are put in only after the shared file was read and found usable;
        // otherwise it is left as it is.
        if (shared.IsUsable()) {
            const IniFile database(DatabasePath::Current(), kIniDelimiter);
            shared.Put(Pref::kSharedIniVersionSection, Pref::kMajor,
                       std::to_string(database.GetMajorVersion()));
            shared.Put(Pref::kSharedIniVersionSection, Pref::kMinor,
                       std::to_string(database.GetMinorVersion()));
            shared.Write();
        }
    }
    return written;
}

// --- communication settings -------------------------------------------------

std::uint32_t ZoApp::LoadCommunicationSettings(CommunicationSettings& settings, std::uint32_t kind) {
    try {
        // The last-used kind has to be resolved before KnownLinkKind, which would otherwise turn
        // kLinkKindLast into the serial port.
        if (kind == Pref::kLinkKindLast) {
            // A negative stored number wraps in this cast, so -1 becomes 4294967295. KnownLinkKind
            // then sends any number outside its four named kinds to the serial port.
            kind = static_cast<std::uint32_t>(
                GetNumberPreference(Pref::kLastCommunicationLink, Pref::kUserPreferences));
        }
        kind = KnownLinkKind(kind);
        // A section that is not registered falls through to the defaults below, just as a QvError
        // does. If the error came halfway through filling, the defaults set the same fields for
        // that kind again.
        if (const QvPersistentPreference* group = FindPreferenceGroup(LinkSection(kind))) {
            FillCommunicationSettings(settings, kind, *group);
            return kind;
        }
    } catch (const QvError&) {
        // Without stored values the section's defaults serve.
    }
    // Repeated because the lookup of the last-used link may have thrown before kind was resolved;
    // kind is then still kLinkKindLast and becomes the serial port here.
    kind = KnownLinkKind(kind);
    // The groups need a file to refer to, but these are neither loaded nor saved, so one without a
    // path will do. It is declared before the groups so that it outlives them.
    PreferenceFile unused{std::filesystem::path()};
    PreferenceGroups defaults;
    RegisterDefaultPreferences(defaults, unused);
    for (const auto& group : defaults) {
        if (group->GetName() == LinkSection(kind)) {
            FillCommunicationSettings(settings, kind, *group);
            break;
        }
    }
    return kind;
}

// The port field carries a different thing for each link: the serial port number, the network card
// number, the modem's communication id, or the UDP or TCP port number. SaveCommunicationSettings
// reverses this mapping, so a key changed in one has to change in the other.
void ZoApp::FillCommunicationSettings(CommunicationSettings& settings, std::uint32_t kind,
                                      const QvPersistentPreference& group) const {
    const auto number = [&](const char* key) {
        return static_cast<std::uint32_t>(group.GetNumber(key));
    };
    switch (kind) {
        case Pref::kLinkKindSerial:
            settings.SetType(CommLinkType_Serial);
            settings.SetPort(number(Pref::kPort));
            settings.SetBaudRate(number(Pref::kBaud));
            break;
        case Pref::kLinkKindEthernet:
            settings.SetType(CommLinkType_Ethernet);
            settings.SetPort(number(Pref::kNICCard));
            settings.SetNICName(group.GetString(Pref::kNICName));
            // Fixed for Ethernet links; no preference is read for it.
            settings.SetLLCEnabled(true);
            break;
        case Pref::kLinkKindModem: {
            settings.SetType(CommLinkType_Modem);
            settings.SetPort(number(Pref::kCommID));
            settings.SetBaudRate(number(Pref::kBaud));
            const std::string& phone = group.GetString(Pref::kPhoneNumber);
            settings.SetPhoneNumber(phone.data(), phone.size());
            break;
        }
        case Pref::kLinkKindUDP:
        case Pref::kLinkKindTCP:
            settings.SetType(kind == Pref::kLinkKindUDP ? CommLinkType_UDP : CommLinkType_TCP);
            settings.SetPort(number(Pref::kPortNumber));
            settings.SetIPAddress(group.GetString(Pref::kIPAddress));
            break;
        default:
            CodingError(kLineFillUnknownKind);
    }
}

void ZoApp::SaveCommunicationSettings(const CommunicationSettings& settings, bool saveNow) {
    const std::uint32_t type = settings.GetType();
    const auto port = static_cast<std::int32_t>(settings.GetPort());
    switch (type) {
        case CommLinkType_Serial:
            SetNumberPreference(Pref::kPort, port, Pref::kSerialPort);
            SetNumberPreference(Pref::kBaud, static_cast<std::int32_t>(settings.GetBaudRate()),
                                Pref::kSerialPort);
            // This flag is kept with the user preferences, not in the serial section, so the group
            // save at the end of this method does not cover it.
            SetBoolPreference(Pref::kUseOldSPFraming, settings.GetUseOldFraming(),
                              Pref::kUserPreferences);
            break;
        case CommLinkType_Ethernet: {
            SetNumberPreference(Pref::kNICCard, port, Pref::kEthernet);
            // The name may be null, and a std::string must not be built from a null pointer, so an
            // empty text is stored instead.
            const char* name = settings.GetNICName();
            SetStringPreference(Pref::kNICName, name ? name : "", Pref::kEthernet);
            break;
        }
        case CommLinkType_Modem:
            SetNumberPreference(Pref::kCommID, port, Pref::kModem);
            SetNumberPreference(Pref::kBaud, static_cast<std::int32_t>(settings.GetBaudRate()),
                                Pref::kModem);
            SetStringPreference(Pref::kPhoneNumber, settings.GetPhoneNumber(), Pref::kModem);
            break;
        case CommLinkType_UDP:
        case CommLinkType_TCP: {
            // UDP and TCP use the same two keys; only the section keeps their values apart.
            const char* section = type == CommLinkType_UDP ? Pref::kUDP : Pref::kTCP;
            SetNumberPreference(Pref::kPortNumber, port, section);
            SetStringPreference(Pref::kIPAddress, settings.GetIPAddress(), section);
            break;
        }
        default:
            // An unknown type throws before any preference is changed.
            CodingError(kLineSaveUnknownType);
    }
    if (saveNow) {
        // The type stored here is what LoadCommunicationSettings later reads back as the link
        // kind. It changes in memory only: the save below covers the link's own group, and the
        // user preferences wait for SavePreferences.
        SetNumberPreference(Pref::kLastCommunicationLink, static_cast<std::int32_t>(type),
                            Pref::kUserPreferences);
        if (QvPersistentPreference* group = FindPreferenceGroup(LinkSection(type))) group->Save();
    }
}

// --- files ------------------------------------------------------------------

std::string ZoApp::GetFilePath(bool forOpening) const {
    // Opening and saving remember separate folders. Both keys come from the default groups, so
    // this throws a coding error if those were not registered.
    return GetStringPreference(forOpening ? Pref::kFileOpenPath : Pref::kFileSavePath,
                               Pref::kUserPreferences);
}

void ZoApp::SetFilePath(std::string folder, bool forOpening) {
    SetStringPreference(forOpening ? Pref::kFileOpenPath : Pref::kFileSavePath, std::move(folder),
                        Pref::kUserPreferences);
}

bool ZoApp::IsMatrixNormalizedNumbering() const {
    // No section is named, so this reads the advanced group and needs it to have been added.
    return GetBoolPreference(Pref::kMatrixNormalizedNumbering);
}

}  // namespace qv
