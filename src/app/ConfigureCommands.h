#pragma once
// The commands that write into the devices (the Configure menu, the tree's
// configure commands, controller passwords) and the validation in front of
// them ("Test Configuration", the device checks, the questions).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ConfigureKind.h"
#include "app/DeviceChecks.h"
#include "app/ProgressProxy.h"
#include "model/Enumerations.h"

namespace qv {

namespace CommandId {
inline constexpr std::uint32_t kConfigureAll = 32788;
inline constexpr std::uint32_t kConfigureAllVirtualMatrices = 32911;
inline constexpr std::uint32_t kConfigureSystemNamespace = 34025;
inline constexpr std::uint32_t kConfigureAllLocalPresets = 33504;
inline constexpr std::uint32_t kConfigureHardware = 34005;
inline constexpr std::uint32_t kConfigureAllDeviceNames = 34006;
inline constexpr std::uint32_t kConfigureAllPasswords = 32855;
inline constexpr std::uint32_t kConfigureAllSerialPorts = 32931;
inline constexpr std::uint32_t kConfigureAllBindings = 32859;
inline constexpr std::uint32_t kSetPasswordCombo = 32850;
inline constexpr std::uint32_t kTestConfiguration = 32848;
inline constexpr std::uint32_t kCustomizeDDConfigString = 34071;
}  // namespace CommandId

class CommandRegistry;
class ConfigNode;
class ExceptionAccumulator;
class IModelConfigurator;
class IWorkerMessageSink;
class ZoApp;
class ZoDocument;
class ZoThread;
class ZoModel;

// Makes the configuration decorator of one run over the document's model
// (with the document's configuration stamp).
using ConfiguratorFactory = std::function<std::unique_ptr<IModelConfigurator>(ZoDocument&)>;

// What the configure commands need from outside the document, set at
// start-up: where workers post their messages and progress, the decorator
// of a run, and the device questions of the checks. Tests set scripted ones
// and put the defaults back with ResetForTests.
class ConfigureServices {
public:
    static ConfigureServices& Instance();

    // Without a message sink no configure worker can start.
    void SetWorkerSink(IWorkerMessageSink* sink) { workerSink_ = sink; }
    IWorkerMessageSink* GetWorkerSink() const { return workerSink_; }
    // Null: a queue of our own that nobody drains.
    void SetProgressSink(IProgressSink* sink) { progressSink_ = sink; }
    IProgressSink& GetProgressSink() { return progressSink_ ? *progressSink_ : ownQueue_; }
    // Without a factory a configuration is refused before anything is sent.
    void SetConfiguratorFactory(ConfiguratorFactory factory) { factory_ = std::move(factory); }
    const ConfiguratorFactory& GetConfiguratorFactory() const { return factory_; }
    // Null: the query layer's form.
    void SetDeviceProbe(std::unique_ptr<IDeviceProbe> probe) { probe_ = std::move(probe); }
    IDeviceProbe& GetDeviceProbe() { return probe_ ? *probe_ : queryProbe_; }
    void SetPingTimeout(std::chrono::milliseconds timeout) { pingTimeout_ = timeout; }
    std::chrono::milliseconds GetPingTimeout() const { return pingTimeout_; }

    void ResetForTests();

private:
    IWorkerMessageSink* workerSink_ = nullptr;
    IProgressSink* progressSink_ = nullptr;
    ProgressEventQueue ownQueue_;
    ConfiguratorFactory factory_;
    std::unique_ptr<IDeviceProbe> probe_;
    QvNetDeviceProbe queryProbe_;
    std::chrono::milliseconds pingTimeout_ = kDevicePingTimeout;
};

// Runs the body inside a link scope of the device probe. A QvError of the
// link is shown as "Error in establishing network communication:  " and its
// text; anything else adds the aborted text as an error (class 9, rating 2).
// False when the link failed.
bool RunInLinkScope(ZoDocument& document, ExceptionAccumulator& errors, const char* abortedText,
                    const std::function<void()>& body = {});

// Puts the worker into the document's slot and starts it with the message
// sink of the configure services, then attaches it to the progress display.
// A worker that cannot start leaves the slot empty, hides the progress and
// says so; false.
bool StartDocumentWorker(ZoDocument& document, std::unique_ptr<ZoThread> worker);

// The configure and validation commands of one document. Everything runs on
// the UI thread; a configuration runs on the document's one worker (or, for
// the synchronous forms, on the calling thread).
class ConfigureCommands {
public:
    explicit ConfigureCommands(ZoDocument& document);

    // --- Commands ------------------------------------------------------------------------
    // "&Test Configuration (before)": the full validation on its own.
    void OnTestConfiguration();
    // "Customize DD Config String": the discovery string's dialog.
    void OnCustomizeDDConfigString();
    // The document's handlers of the Configure menu: BeginCommand, then
    // StartConfigure with the application's accumulator.
    void OnConfigure(ConfigureKind kind);
    // The main frame's handlers: the same in the command guard, then the
    // accumulated-errors line on the status bar when errors were listed.
    void OnFrameConfigure(ConfigureKind kind);
    // "Set Password Combo": the current tab's selected controller.
    void OnSetPasswordCombo();

    // --- Operations ----------------------------------------------------------------------
    // The model tests of the kind and the device checks, with the
    // document's progress display, which moves with each device asked; its
    // Cancel ends the checks (false, and ValidationCancelled true).
    bool ValidateForConfigure(ZoModel& model, ExceptionAccumulator& errors, ConfigureKind kind);
    // The last ValidateForConfigure ended by Cancel.
    bool ValidationCancelled() const { return validationCancelled_; }
    // The model tests of the kind (BuildValidationSuite); a discovery string
    // shortened on the way marks the document modified.
    bool ValidateModel(ExceptionAccumulator& errors, ZoModel& model, ConfigureKind kind);
    // Asks before VM tables of enclosures no VM uses are cleared: for the
    // given enclosure, or (null) for any enclosure of the model. True when
    // not due or answered Yes.
    bool ConfirmVMTableClearing(const ConfigNode* enclosure);
    bool ConfirmNamespaceWarning();
    // Checks, then starts a whole-model configuration on the worker. The
    // refusals come in a fixed order: namespace question, link, VM-table
    // question, validation and device checks, busy.
    bool StartConfigure(ExceptionAccumulator& errors, ConfigureKind kind);
    // A whole-model configuration on the calling thread: the kind, then the
    // serial ports, then, unless a new error of rating 2 appeared, a reboot
    // of every device (whatever "DeviceReboot" says). The callers validate.
    bool ConfigureNetworkSync(ExceptionAccumulator& errors, ConfigureKind kind);
    // One node on the worker.
    bool ConfigureItem(ConfigNode* node, ExceptionAccumulator& errors, ConfigureKind kind);
    // The VM tables of one enclosure on the worker; null errors: the
    // application's.
    bool ConfigureEnclosureTopology(ConfigNode* node, ExceptionAccumulator* errors);
    // The serial ports of the named enclosure (selector 0: all): the ping and
    // the download through the device-call helper, the caller waiting for
    // them; null errors: the application's, emptied first. False also when
    // the call was cancelled.
    bool ConfigureNodeNow(const std::string& enclosureName, std::int32_t selector,
                          ExceptionAccumulator* errors);
    // The password dialog for a controller that has a password; with
    // "configure immediately" the password goes to the device on the worker,
    // followed there by the controller's reboot (not for JW controllers).
    void SetControllerPassword(ConfigNode* node);

    // --- Serial port settings download: ConfigureNodeNow in two halves ------------------
    // What the device half found; text: the text of a QvError it caught.
    struct SerialPortOutcome {
        enum class Kind { Configured, NoEnclosure, InvalidPort, NotResponding, Failed, Raised,
                          RaisedAnomalous };
        Kind kind = Kind::Configured;
        std::string text;
    };
    // The checks and the configuration of ConfigureNodeNow without a box or a
    // report, so that it can run as a device call while the UI waits (the
    // caller holds the model lock). With clearErrors the errors are emptied
    // once the enclosure is found.
    SerialPortOutcome ConfigureSerialPortOnDevice(const std::string& enclosureName,
                                                  std::int32_t selector, bool clearErrors,
                                                  ExceptionAccumulator& errors,
                                                  QvProgress& progress);
    // The boxes and reports of ConfigureNodeNow for the outcome, on the UI
    // thread; true when the port was configured.
    bool FinishSerialPortConfigure(const SerialPortOutcome& outcome, ExceptionAccumulator& errors);

    // The commands above with their update rules; each handler and rule
    // holds the owner (the commands themselves, when shared).
    void Register(CommandRegistry& registry, std::shared_ptr<const void> owner = nullptr);

private:
    bool RunConfigureItem(ConfigNode* node, ExceptionAccumulator& errors, ConfigureKind kind,
                          bool rebootAfterwards);
    // Creates the worker, puts it in the slot, starts it and attaches the
    // progress display. A worker that cannot start leaves the slot empty.
    bool LaunchWorker(std::unique_ptr<IModelConfigurator> configurator, ConfigNode* node,
                      ConfigureKind kind, ExceptionAccumulator& errors);
    bool DeviceRebootWanted() const;
    // The decorator of a run from the installed factory; none (and, when
    // asked, a box that says so) without one. A factory refused by the link
    // layer: with sayWhenMissing a box with the link error and none, else
    // the error passes on.
    std::unique_ptr<IModelConfigurator> MakeConfigurator(bool sayWhenMissing);
    // Lists the accumulator's errors; when it listed something, the title
    // gets the prefix and the errors are announced. True then.
    bool ReportAndAnnounce(ExceptionAccumulator& errors, const char* titlePrefix = nullptr);
    DeviceChecks Checks();
    // After a validation ended by Cancel: the status line reads what was
    // cancelled and " canceled"; true then.
    bool SayCancelled(const char* what);
    bool HasNodeOfType(ConfigNodeType type) const;
    bool EnabledWhen(bool condition) const;

    ZoDocument& document_;
    ZoApp& app_;
    bool validationCancelled_ = false;
};

// Registers the configure and validation commands of the document; they
// live as long as the registry holds them.
void RegisterConfigureCommands(ZoDocument& document, CommandRegistry& registry);

}  // namespace qv
