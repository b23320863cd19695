/*
 * Carries out the configuration commands: it asks the user's consent, validates the model, checks
 * that devices answer, and then hands a configurator to the document's worker. Network,
 * single-item and topology configurations meet in LaunchWorker and StartDocumentWorker, which fill
 * the document's one worker slot. The synchronous network configuration and the serial port
 * download bypass that worker start. Errors collect in an accumulator and are listed when a step
 * refuses. A flag set by the validation separates a cancelled check from a failed one, so it must
 * be reset before each such check.
 */
#include "app/ConfigureCommands.h"

#include <exception>
#include <mutex>
#include <utility>

#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/DeviceCall.h"
#include "app/OperationController.h"
#include "app/ProgressDialogModel.h"
#include "app/ConfigureTexts.h"
#include "app/OperationTexts.h"
#include "app/ValidationBeforeConfigure.h"
#include "app/WaitCursor.h"
#include "app/WorkerMessages.h"
#include "app/Workers.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ErrorResolution.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/SourceFileIds.h"
#include "model/AbstractController.h"
#include "model/Enclosure.h"
#include "model/PushbuttonController.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace T = ConfigureText;

// Decides whether ConfirmVMTableClearing is consulted. Network configurations then look at all
// enclosures, while a single-item configuration looks only at its own node, and only if that is an
// enclosure.
bool MayClearVMTables(ConfigureKind kind) {
    return kind == ConfigureKind::Full || kind == ConfigureKind::VirtualMatrix;
}

// A full configuration is not in this set. ConfigureEnclosureTopology does not consult it, because
// it configures the VirtualMatrix kind in every case and asks the question directly.
bool AsksNamespaceWarning(ConfigureKind kind) {
    return kind == ConfigureKind::LocalPreset || kind == ConfigureKind::VirtualMatrix;
}

void AddError(ExceptionAccumulator& errors, const char* text) {
    errors.Add(QvError(text, ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
}

// Runs the configurator's single-node configuration, then reboots that node,
// on the worker, so the reboot never overlaps the configuration.
class RebootAfterItem : public IModelConfigurator {
public:
    // Takes ownership of the inner configurator but only refers to the model, which must therefore
    // outlive the worker that runs this object.
    RebootAfterItem(std::unique_ptr<IModelConfigurator> inner, ZoModel& model)
        : inner_(std::move(inner)), model_(model) {}
    void SetFragmentationOptions(bool configure, bool enabled) override {
        inner_->SetFragmentationOptions(configure, enabled);
    }
    // Whole-network configurations pass straight through; the added reboot belongs to
    // ConfigureItem alone.
    void Configure(ExceptionAccumulator& errors, QvProgress& progress,
                   ConfigureKind kind) override {
        inner_->Configure(errors, progress, kind);
    }
    void ConfigureItem(ExceptionAccumulator& errors, QvProgress& progress, ConfigNode* node,
                       ConfigureKind kind) override {
        inner_->ConfigureItem(errors, progress, node, kind);
        // Errors that the configuration merely added to the accumulator do not prevent the reboot;
        // an exception from it does, since control then leaves before this point.
        if (!HasModelDeviceOperations()) {
            AddError(errors, T::kRebootUnavailable);
            return;
        }
        // The one-element list confines the request to the node just configured.
        const NodeList nodes{node};
        model_.Reboot(errors, progress, &nodes);
    }

private:
    std::unique_ptr<IModelConfigurator> inner_;
    ZoModel& model_;
};

}  // namespace

// --- Services --------------------------------------------------------------------------------

ConfigureServices& ConfigureServices::Instance() {
    // Created at first use and shared by all documents, so a sink, factory or probe set here
    // applies to each of them.
    static ConfigureServices services;
    return services;
}

// The instance lives as long as the process, so what one test installed would otherwise still be
// in place for the next.
void ConfigureServices::ResetForTests() {
    workerSink_ = nullptr;
    progressSink_ = nullptr;
    factory_ = nullptr;
    probe_.reset();
    pingTimeout_ = kDevicePingTimeout;
}

// --- Helpers ---------------------------------------------------------------------------------

ConfigureCommands::ConfigureCommands(ZoDocument& document)
    : document_(document), app_(document.App()) {}

// The flag chooses who tells the user. With true, a link error or a missing configurator is shown
// here and the caller just stops on null. With false, nothing is shown: a QvError goes on to the
// caller and null means that there is no configurator, which ConfigureNetworkSync turns into an
// accumulator entry.
std::unique_ptr<IModelConfigurator> ConfigureCommands::MakeConfigurator(bool sayWhenMissing) {
    const ConfiguratorFactory& factory = ConfigureServices::Instance().GetConfiguratorFactory();
    std::unique_ptr<IModelConfigurator> configurator;
    try {
        // The decorator opens the device link: it refuses when the link went
        // away since it was checked.
        configurator = factory ? factory(document_) : nullptr;
    } catch (const QvError& e) {
        if (!sayWhenMissing) throw;
        app_.Prompt().Message(std::string(T::kLinkErrorPrefix) + e.GetText(),
                              PromptIcon::Information);
        return nullptr;
    }
    if (!configurator && sayWhenMissing) {
        app_.Prompt().Message(T::kNoConfigurator, PromptIcon::Warning);
    }
    return configurator;
}

// Built anew for each use, so that a probe or timeout changed in the services takes effect at the
// next check.
DeviceChecks ConfigureCommands::Checks() {
    ConfigureServices& services = ConfigureServices::Instance();
    return DeviceChecks(services.GetDeviceProbe(), services.GetPingTimeout());
}

// A preference that is not found counts as a wish to reboot; only a stored false turns it off.
bool ConfigureCommands::DeviceRebootWanted() const {
    PreferenceValue value(true, "");
    if (!app_.FindPreference(Pref::kDeviceReboot, value)) return true;
    return value.GetFlag();
}

// True means that there were errors and they were announced to the document. An empty accumulator,
// or a report that answers false, gives false without an announcement. Some callers show their
// closing message only on true, so the answer is more than a convenience.
bool ConfigureCommands::ReportAndAnnounce(ExceptionAccumulator& errors, const char* titlePrefix) {
    if (errors.Count() == 0) return false;
    // Without an information UI (before start-up set one) there is nowhere
    // to list them.
    if (app_.GetInformationUI() != nullptr) {
        if (!errors.Report()) return false;
        if (titlePrefix != nullptr) {
            ErrorResolutionRegistry::Instance().GetInformationUI().PrependTitle(titlePrefix);
        }
    }
    document_.AnnounceErrors(true);
    return true;
}

bool ConfigureCommands::HasNodeOfType(ConfigNodeType type) const {
    NodeList nodes;
    document_.GetModel().GetNodesByType(type, nodes);
    return !nodes.empty();
}

// The argument is already evaluated when the busy state is tested, so the rules built in Register
// query the model even while a worker runs. Conditions must therefore be plain reads.
bool ConfigureCommands::EnabledWhen(bool condition) const { return !document_.IsBusy() && condition; }

// A null node stands for the whole network. The reboot wish and the fragmentation options are read
// here, on the caller's side, and handed to the worker. The accumulator is handed over too and is
// filled while the worker runs, so it has to outlive it.
bool ConfigureCommands::LaunchWorker(std::unique_ptr<IModelConfigurator> configurator,
                                     ConfigNode* node, ConfigureKind kind,
                                     ExceptionAccumulator& errors) {
    ConfigureServices& services = ConfigureServices::Instance();
    auto worker = std::make_unique<WkConfigureThread>(
        std::move(configurator), node, document_.GetModelLock(), kind, errors,
        DeviceRebootWanted(), &services.GetProgressSink(),
        FragmentationOptions::FromPreferences(app_));
    return StartDocumentWorker(document_, std::move(worker));
}

// --- Validation ------------------------------------------------------------------------------

namespace {

// BuildValidationSuite with the tests on a call of their own while the window
// waits with the document's progress display (shown here unless it is
// already); cancelled tells a Cancel there.
bool ValidateModelOnCall(ZoDocument& document, ZoApp& app, ExceptionAccumulator& errors,
                         ZoModel& model, ConfigureKind kind, bool& cancelled) {
    bool edited = false;
    ProgressDialogModel& progress = document.GetProgress();
    // ValidateForConfigure arrives with the display already visible and its range set for further
    // steps. Resetting or hiding it here would lose that progress, so the title, range and closing
    // are handled only when this function opened it.
    const bool showHere = !progress.IsVisible();
    struct Shown {
        ProgressDialogModel& progress;
        bool hide;
        ~Shown() {
            if (hide) progress.Show(false);
        }
    } shown{progress, showHere};
    if (showHere) {
        progress.SetTitle(T::kValidatingConfiguration);
        progress.SetRange(ProgressDialogModel::kDefaultRange);
        progress.ClearProgress();
        progress.Show(true);
    }
    // Gives the suite a way to run its tests inside a device call. The inner lambda drops the
    // call's progress argument because the tests take none, and the call's answer goes back to the
    // suite.
    const auto runTests = [&](const std::function<void()>& tests) {
        return RunDeviceCall(document, progress, [&](QvProgress&) { tests(); });
    };
    const bool valid =
        BuildValidationSuite(errors, model, kind, app, &edited, runTests, &cancelled);
    // A discovery string shortened in its dialog is a change of the document.
    if (edited && &model == &document.GetModel()) document.SetModifiedFlag(true);
    return valid;
}

}  // namespace

// Unlike ValidateModelOnCall, this passes neither a runner nor a cancel flag and shows no progress
// display. The single-item and topology configurations use it, so a failure there is always
// treated as an invalid model.
bool ConfigureCommands::ValidateModel(ExceptionAccumulator& errors, ZoModel& model,
                                      ConfigureKind kind) {
    bool edited = false;
    const bool valid = BuildValidationSuite(errors, model, kind, app_, &edited);
    // A discovery string shortened in its dialog is a change of the document.
    if (edited && &model == &document_.GetModel()) document_.SetModifiedFlag(true);
    return valid;
}

// Tests run from cheap to slow: an empty model, then the model's own rules, then the devices.
// False alone does not say why it stopped; the caller asks SayCancelled, which reads the flag
// reset here.
bool ConfigureCommands::ValidateForConfigure(ZoModel& model, ExceptionAccumulator& errors,
                                             ConfigureKind kind) {
    validationCancelled_ = false;
    try {
        DeviceChecks checks = Checks();
        // The scope needs a name: it keeps the link open until the function returns, whereas an
        // unnamed temporary would end with this statement.
        const auto scope = ConfigureServices::Instance().GetDeviceProbe().OpenScope();
        WaitCursor wait(app_.Frame());
        if (model.IsEmpty()) {
            errors.Add(ZoModelError(ZoModelError::ErrorType_ModelEmpty, 0, ErrorDetail{},
                                    ErrorRating_Error));
            return false;
        }
        // The document's progress display: one step for the model's tests,
        // one for each device question (the pings may each take seconds), with
        // Cancel while the devices are asked.
        ProgressDialogModel& progress = document_.GetProgress();
        struct Shown {
            ProgressDialogModel& progress;
            ~Shown() { progress.Show(false); }
        } shown{progress};
        progress.SetTitle(T::kValidatingConfiguration);
        // Two steps belong to the model's tests and the rest to the devices. If CountSteps gives
        // 5, the range is 7: one tick before the model's tests, one after them, and five left for
        // the device questions.
        progress.SetRange(2 + DeviceChecks::CountSteps(model));
        progress.SetTickValue(1);
        progress.ClearProgress();
        progress.SendTick();
        progress.Show(true);
        bool cancelled = false;
        if (!ValidateModelOnCall(document_, app_, errors, model, kind, cancelled)) {
            validationCancelled_ = cancelled;
            return false;
        }
        progress.SendTick();
        bool passed = false;
        CriticalSection& lock = document_.GetModelLock();
        // The lock is taken inside the call, so the waiting window does not hold it. The result
        // and the checks are captured by reference, which requires the call to be over before this
        // function leaves. A false answer from the call is treated as a cancel, apart from a
        // device check that ran and failed.
        if (!RunDeviceCall(document_, progress, [&](QvProgress& callProgress) {
                std::lock_guard guard(lock);
                checks.SetStep([&] { callProgress.SendTick(); });
                passed = checks.CheckSystemDevices(errors, model);
            })) {
            validationCancelled_ = true;
            return false;
        }
        return passed;
    } catch (const OperationCancelled&) {
        // Cancellation must be caught before the handlers below, or the last one would report it
        // as an anomalous validation failure.
        throw;
    } catch (const QvError& e) {
        app_.Prompt().Message(std::string(T::kUnableToValidate) + e.GetText(), PromptIcon::None);
    } catch (...) {
        app_.Prompt().Message(T::kUnableToValidateAnomalous, PromptIcon::None);
    }
    return false;
}

// Answers for the most recent check that reset the flag. Callers test it first on failure, so that
// a cancel does not bring up the message about an invalid configuration.
bool ConfigureCommands::SayCancelled(const char* what) {
    if (!validationCancelled_) return false;
    // A cancelled check shows no result; the status line says so.
    app_.Frame().SetStatusText(std::string(what) + OperationText::kCanceledSuffix);
    return true;
}

// Asks only if an enclosure in question is referenced by no virtual matrix; otherwise it answers
// true without a prompt. With enclosures A, B and C and one VM that references A and B, a null
// argument leads to the question because of C, while passing A does not.
bool ConfigureCommands::ConfirmVMTableClearing(const ConfigNode* enclosure) {
    NodeList enclosures;
    NodeList matrices;
    ZoModel& model = document_.GetModel();
    model.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, matrices);
    // With no virtual matrices in the model, the loop finds no reference and each enclosure counts
    // as unused. A node that is not an Enclosure never does.
    const auto unused = [&](const ConfigNode* node) {
        const auto* asEnclosure = dynamic_cast<const Enclosure*>(node);
        if (asEnclosure == nullptr) return false;
        for (const ConfigNode* vm : matrices) {
            const auto* matrix = dynamic_cast<const VirtualMatrix*>(vm);
            if (matrix != nullptr && matrix->ReferencesEnclosure(asEnclosure)) return false;
        }
        return true;
    };
    bool due = false;
    if (enclosure != nullptr) {
        due = unused(enclosure);
    } else {
        // Once one unused enclosure is found, the short circuit skips the search for the remaining
        // ones: a single one is enough to ask.
        for (const ConfigNode* node : enclosures) due = due || unused(node);
    }
    if (!due) return true;
    Question question;
    question.text = T::kClearVMTablesQuestion;
    question.icon = PromptIcon::None;
    return app_.Prompt().Ask(question) == PromptAnswer::Yes;
}

bool ConfigureCommands::ConfirmNamespaceWarning() {
    Question question;
    question.text = T::kNamespaceWarning;
    question.icon = PromptIcon::Warning;
    return app_.Prompt().Ask(question) == PromptAnswer::Yes;
}

// --- Configurations --------------------------------------------------------------------------

bool ConfigureCommands::StartConfigure(ExceptionAccumulator& errors, ConfigureKind kind) {
    // Consent and the link come before validation, so a refusal costs no device traffic for the
    // checks and leaves the accumulator as it was; it is cleared only once these steps have
    // passed.
    if (AsksNamespaceWarning(kind) && !ConfirmNamespaceWarning()) return false;
    // No body is given, so this merely proves that the link can be opened. The scope is closed
    // again on return, and validation opens its own.
    if (!RunInLinkScope(document_, errors, T::kLinkErrorAborted)) return false;
    if (MayClearVMTables(kind) && !ConfirmVMTableClearing(nullptr)) return false;
    errors.Clear();
    if (!ValidateForConfigure(document_.GetModel(), errors, kind)) {
        if (SayCancelled(OperationController::OperationName(OperationId::Configure))) return false;
        app_.Prompt().Message(T::kValidationStopsConfigure, PromptIcon::Warning);
        ReportAndAnnounce(errors, T::kConfigureResults);
        return false;
    }
    // StartDocumentWorker replaces the content of the worker slot without testing it, so the busy
    // test has to stand between the lengthy checks and the launch.
    if (document_.RefuseWhenBusy()) return false;
    std::unique_ptr<IModelConfigurator> configurator = MakeConfigurator(true);
    if (!configurator) return false;
    app_.Frame().SetStatusText(T::kConfiguringNetwork);
    app_.Frame().StartTimer(static_cast<int>(OperationId::Configure),
                            OperationController::kConfigureTimerPeriodMs);
    ProgressDialogModel& progress = document_.GetProgress();
    progress.SetTitle(T::kConfiguringNetwork);
    progress.Show(true);
    // On failure the progress display is already hidden and the user told by StartDocumentWorker;
    // the timer started above is all that is left to undo.
    if (!LaunchWorker(std::move(configurator), nullptr, kind, errors)) {
        app_.Frame().StopTimer(static_cast<int>(OperationId::Configure));
        return false;
    }
    return true;
}

// Runs in the caller's thread without a worker, using one configurator for three passes: the
// requested kind, the serial communication, then the reboot. Because no worker applies the
// fragmentation options, they are set here before the first pass.
bool ConfigureCommands::ConfigureNetworkSync(ExceptionAccumulator& errors, ConfigureKind kind) {
    try {
        std::unique_ptr<IModelConfigurator> configurator = MakeConfigurator(false);
        if (!configurator) {
            AddError(errors, T::kNoConfigurator);
            return false;
        }
        // The accumulator may bring errors from earlier work, so only an increase counts. With 2
        // errors before and 2 after, the reboot follows; with 3 after, the devices are not
        // rebooted and the answer is false.
        const int errorsBefore = errors.Count(ErrorRating_Error);
        const FragmentationOptions fragmentation = FragmentationOptions::FromPreferences(app_);
        configurator->SetFragmentationOptions(fragmentation.configure, fragmentation.enabled);
        QvProgress& progress = document_.GetProgress();
        progress.SetTitle(T::kConfiguringNetworkSync);
        progress.Show(true);
        configurator->Configure(errors, progress, kind);
        configurator->Configure(errors, progress, ConfigureKind::Communication);
        if (errors.Count(ErrorRating_Error) > errorsBefore) return false;
        // Every device is rebooted here, whatever "DeviceReboot" says.
        configurator->Configure(errors, progress, ConfigureKind::Reboot);
        return true;
    } catch (const OperationCancelled&) {
        throw;
    } catch (const QvError& e) {
        app_.Prompt().Message(std::string(T::kLinkErrorPrefix) + e.GetText(),
                              PromptIcon::Information);
    } catch (...) {
        AddError(errors, T::kLinkErrorAborted);
    }
    return false;
}

bool ConfigureCommands::ConfigureItem(ConfigNode* node, ExceptionAccumulator& errors,
                                      ConfigureKind kind) {
    // This entry adds no reboot of its own; the extra reboot is reserved for the password change,
    // which calls RunConfigureItem directly.
    return RunConfigureItem(node, errors, kind, false);
}

// The whole model must be valid, although a single node is configured. After that come the table
// question, the ping and the configurator, so the progress display appears only when nothing is
// left to refuse except the worker start. True means started, not finished.
bool ConfigureCommands::RunConfigureItem(ConfigNode* node, ExceptionAccumulator& errors,
                                         ConfigureKind kind, bool rebootAfterwards) {
    if (node == nullptr) return false;
    if (document_.RefuseWhenBusy()) return false;
    if (!ValidateModel(errors, document_.GetModel(), kind)) {
        ReportAndAnnounce(errors);
        app_.Prompt().Message(T::kItemMustBeValid, PromptIcon::None);
        return false;
    }
    if (node->GetNodeType() == ConfigNodeType_Enclosure && MayClearVMTables(kind) &&
        !ConfirmVMTableClearing(node)) {
        return false;
    }
    const std::uint32_t address = DeviceAddressOf(*node);
    bool responding = false;
    try {
        IDeviceProbe& probe = ConfigureServices::Instance().GetDeviceProbe();
        const auto scope = probe.OpenScope();
        // An address of 0 is not pinged and leads straight to the message that the item does not
        // respond.
        responding = address != 0 &&
                     probe.Ping(errors, address, ConfigureServices::Instance().GetPingTimeout());
    } catch (const OperationCancelled&) {
        throw;
    } catch (QvError& e) {
        // A failed ping is not fatal here: the error joins the list, responding stays false, and
        // the branch below reports both.
        errors.Add(std::move(e));
    }
    if (!responding) {
        if (app_.GetInformationUI() != nullptr && errors.Count() != 0) errors.Report();
        app_.Prompt().Message(T::kItemNotResponding, PromptIcon::Information);
        return false;
    }
    std::unique_ptr<IModelConfigurator> configurator = MakeConfigurator(true);
    if (!configurator) return false;
    if (rebootAfterwards) {
        // The wrapper takes over the configurator, so the worker sees a single object and performs
        // the configuration and the reboot as one job.
        configurator = std::make_unique<RebootAfterItem>(std::move(configurator),
                                                         document_.GetModel());
    }
    ProgressDialogModel& progress = document_.GetProgress();
    progress.SetTitle(T::kConfiguringItem);
    progress.Show(true);
    return LaunchWorker(std::move(configurator), node, kind, errors);
}

// Configures the VirtualMatrix kind for one enclosure on the worker. Without a given accumulator
// the application's own is used. Each check stops the sequence at its first failure, and the
// enclosure is passed to the worker by pointer, so it must stay in the model until the worker
// ends.
bool ConfigureCommands::ConfigureEnclosureTopology(ConfigNode* node, ExceptionAccumulator* given) {
    if (document_.RefuseWhenBusy()) return false;
    auto* enclosure = dynamic_cast<Enclosure*>(node);
    if (enclosure == nullptr) {
        app_.Prompt().Message(T::kNotAnEnclosure, PromptIcon::Warning);
        return false;
    }
    if (!ConfirmNamespaceWarning()) return false;
    if (!ConfirmVMTableClearing(enclosure)) return false;
    ExceptionAccumulator& errors = given != nullptr ? *given : app_.GetErrorAccumulator();
    ZoModel& model = document_.GetModel();
    if (!ValidateModel(errors, model, ConfigureKind::VirtualMatrix)) {
        // The closing message is tied to the listed errors: if none could be reported, the command
        // ends without it.
        if (ReportAndAnnounce(errors)) {
            app_.Prompt().Message(T::kEnclosureNotConfigurable, PromptIcon::None);
        }
        return false;
    }
    bool responding = false;
    try {
        responding = Checks().CheckDeviceResponding(errors, *enclosure);
    } catch (const OperationCancelled&) {
        throw;
    } catch (QvError& e) {
        errors.Add(std::move(e));
    }
    if (!responding) {
        ReportAndAnnounce(errors);
        app_.Prompt().Message(T::kItemNotResponding, PromptIcon::Information);
        return false;
    }
    // Comes after the response check, so the enclosure's network validation runs only for a device
    // that has answered.
    NetworkValidator validator(errors, model);
    if (!validator.CheckEnclosure(*enclosure)) {
        ReportAndAnnounce(errors);
        return false;
    }
    std::unique_ptr<IModelConfigurator> configurator = MakeConfigurator(true);
    if (!configurator) return false;
    ProgressDialogModel& progress = document_.GetProgress();
    progress.SetTitle(T::kConfiguringTopology);
    progress.Show(true);
    return LaunchWorker(std::move(configurator), enclosure, ConfigureKind::VirtualMatrix, errors);
}

// Splits the work in two: the device part runs inside a call and shows no boxes, only returning an
// outcome, and FinishSerialPortConfigure then turns that outcome into messages here. A call that
// answers false ends the command without a message from this function.
bool ConfigureCommands::ConfigureNodeNow(const std::string& enclosureName, std::int32_t selector,
                                         ExceptionAccumulator* given) {
    ExceptionAccumulator& errors = given != nullptr ? *given : app_.GetErrorAccumulator();
    // The ping and the download run on a call of their own while the window
    // waits; the boxes follow here, in the same order.
    ProgressDialogModel& progress = document_.GetProgress();
    progress.Show(true);
    struct Hide {
        ProgressDialogModel& progress;
        ~Hide() { progress.Show(false); }
    } hide{progress};
    CriticalSection& lock = document_.GetModelLock();
    SerialPortOutcome outcome{SerialPortOutcome::Kind::Failed, {}};
    if (!RunDeviceCall(document_, [&](QvProgress& callProgress) {
            std::lock_guard guard(lock);
            // The fourth argument permits clearing only the application's accumulator; one
            // supplied by the caller keeps its earlier entries.
            outcome = ConfigureSerialPortOnDevice(enclosureName, selector, given == nullptr, errors,
                                                  callProgress);
        })) {
        return false;
    }
    return FinishSerialPortConfigure(outcome, errors);
}

// Names the first step that stopped the download instead of prompting, because it runs inside the
// device call. The caller holds the model lock throughout. The order matters: the port is
// validated before the device is contacted, and nothing is written until the device has responded.
ConfigureCommands::SerialPortOutcome ConfigureCommands::ConfigureSerialPortOnDevice(
    const std::string& enclosureName, std::int32_t selector, bool clearErrors,
    ExceptionAccumulator& errors, QvProgress& progress) {
    using Kind = SerialPortOutcome::Kind;
    try {
        auto* enclosure =
            dynamic_cast<Enclosure*>(document_.FindNode(enclosureName, ConfigNodeType_Enclosure));
        if (enclosure == nullptr) return {Kind::NoEnclosure, {}};
        // Follows the enclosure lookup, so an unknown name leaves the earlier errors in place.
        if (clearErrors) errors.Clear();
        NetworkValidator validator(errors, document_.GetModel());
        if (!validator.CheckSerialPort(*enclosure, selector)) return {Kind::InvalidPort, {}};
        if (!Checks().CheckDeviceResponding(errors, *enclosure)) return {Kind::NotResponding, {}};
        if (enclosure->ConfigureSerialPorts(errors, progress, selector)) {
            return {Kind::Configured, {}};
        }
        // The configuration failed, whether or not it listed an error.
        return {Kind::Failed, {}};
    } catch (const OperationCancelled&) {
        // Passed on so that the general handler below does not turn a cancel into an anomalous
        // failure.
        throw;
    } catch (const QvError& e) {
        return {Kind::Raised, e.GetText()};
    } catch (...) {
        return {Kind::RaisedAnomalous, {}};
    }
}

// Only Configured gives true. Outcomes that left entries in the accumulator list those first and
// then show the summary; a raised error shows its own text instead.
bool ConfigureCommands::FinishSerialPortConfigure(const SerialPortOutcome& outcome,
                                                  ExceptionAccumulator& errors) {
    using Kind = SerialPortOutcome::Kind;
    IPrompt& prompt = app_.Prompt();
    switch (outcome.kind) {
        case Kind::Configured:
            return true;
        case Kind::NoEnclosure:
            prompt.Message(T::kParentEnclosureNotFound, PromptIcon::Warning);
            break;
        case Kind::InvalidPort:
            ReportAndAnnounce(errors);
            prompt.Message(T::kSerialPortMustBeValid, PromptIcon::None);
            break;
        case Kind::NotResponding:
            ReportAndAnnounce(errors);
            prompt.Message(T::kItemNotResponding, PromptIcon::Information);
            break;
        case Kind::Failed:
            // A failure that listed no error produces no message here; the caller still receives
            // false.
            if (ReportAndAnnounce(errors)) {
                prompt.Message(T::kSerialPortFailed, PromptIcon::Information);
            }
            break;
        case Kind::Raised:
            prompt.Message(std::string(T::kUnableToConfigureSerialPort) + outcome.text,
                           PromptIcon::Information);
            break;
        case Kind::RaisedAnomalous:
            prompt.Message(T::kUnableToConfigureSerialPortAnomalous, PromptIcon::Information);
            break;
    }
    return false;
}

// Nodes that are not controllers are ignored silently, whereas a controller without password
// support gets a message. The new password goes into the model first and is sent to the device
// only on request.
void ConfigureCommands::SetControllerPassword(ConfigNode* node) {
    if (node == nullptr || node->GetNodeType() != ConfigNodeType_Controller) return;
    auto* controller = dynamic_cast<AbstractController*>(node);
    if (controller == nullptr) return;
    if (!controller->HasPassword()) {
        app_.Prompt().Message(T::kNoPasswordSupport, PromptIcon::Warning);
        return;
    }
    // Null for a controller that is not a pushbutton panel; the tests below allow for that.
    const auto* panel = dynamic_cast<const PushbuttonController*>(controller);
    IDialogs::ControllerPasswordRequest request;
    request.digits = controller->GetPasswordDigits();
    // The base is 1 for an LM15 panel and for the 64-key Marlow root kind, and 0 for any other
    // controller, including one for which panel is null.
    request.digitBase = (panel != nullptr && panel->IsLM15()) ||
                                controller->GetRootNodeType() == ZoCoreRootNode_64Key_MarlowController
                            ? 1
                            : 0;
    const std::optional<IDialogs::ControllerPasswordAnswer> answer =
        app_.Dialogs().EditControllerPassword(request);
    if (!answer) return;
    // A refused password ends the command before the views are updated or the document is marked
    // as modified.
    if (!controller->SetPassword(answer->digits)) {
        app_.Prompt().Message(T::kInvalidPassword, PromptIcon::Warning);
        return;
    }
    if (answer->configureNow) {
        // A JW panel is configured without the extra reboot; other panels and controllers that are
        // not panels get it. The start's answer is not used, because the password is already in
        // the model and the document has changed either way.
        const bool reboot = panel == nullptr || !panel->IsJWController();
        RunConfigureItem(controller, app_.GetErrorAccumulator(), ConfigureKind::Password, reboot);
    }
    // A bound controller shows under its enclosure: that item changes.
    const std::uint32_t changed = controller->IsBound() && !controller->GetBoundTargets().empty()
                                      ? controller->GetBoundTargets().front()->GetId()
                                      : controller->GetId();
    document_.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, changed));
    document_.SetModifiedFlag(true);
}

// --- Commands --------------------------------------------------------------------------------

void ConfigureCommands::OnTestConfiguration() {
    // The guard surrounds the whole command, including the coding error thrown when no information
    // UI exists. Success has three endings: no warnings, warnings listed because the preference
    // asks for it, or a message that leaves them unlisted.
    document_.RunGuarded([&] {
        WaitCursor wait(app_.Frame());
        // Without an information UI there is nowhere to show the results.
        if (app_.GetInformationUI() == nullptr) {
            throw QvCodingError(QV_LOC(SourceFile::ZoDocument));
        }
        document_.BeginCommand();
        ExceptionAccumulator& errors = app_.GetErrorAccumulator();
        validationCancelled_ = false;
        bool cancelled = false;
        if (!ValidateModelOnCall(document_, app_, errors, document_.GetModel(), ConfigureKind::Full,
                                 cancelled)) {
            // Copied to the member because SayCancelled reads it there; a cancel then ends in the
            // status line instead of the failure message.
            validationCancelled_ = cancelled;
            if (SayCancelled(T::kValidationStatusSubject)) return;
            app_.Prompt().Message(T::kValidationFailed, PromptIcon::Warning);
            ReportAndAnnounce(errors, T::kValidationResults);
            return;
        }
        if (errors.Count(ErrorRating_Warning) == 0) {
            app_.Prompt().Message(T::kValidationSuccessful, PromptIcon::Information);
        } else if (app_.GetBoolPreference(Pref::kDisplayAllWarnings)) {
            app_.Prompt().Message(T::kValidationWarningsShown, PromptIcon::Information);
            ReportAndAnnounce(errors, T::kValidationResults);
        } else {
            app_.Prompt().Message(T::kValidationWarningsHidden, PromptIcon::Information);
        }
    });
}

void ConfigureCommands::OnCustomizeDDConfigString() {
    // The dialog edits a copy, so cancelling leaves the model untouched.
    document_.RunGuarded([&] {
        ZoModel& model = document_.GetModel();
        std::string text = model.GetDDConfigString();
        if (!app_.Dialogs().EditDDConfigString(text, model.MakeDefaultDDConfigString())) return;
        const std::string before = model.GetDDConfigString();
        model.SetDDConfigString(text);
        // Compares what the model holds before and after the call, so confirming the dialog with
        // an unchanged string does not mark the document as modified.
        if (model.GetDDConfigString() != before) document_.SetModifiedFlag(true);
    });
}

// Leaves error listing to StartConfigure, in contrast to OnFrameConfigure, which wraps the start
// in the document's guard and lists leftover errors afterwards.
void ConfigureCommands::OnConfigure(ConfigureKind kind) {
    document_.BeginCommand();
    (void)StartConfigure(app_.GetErrorAccumulator(), kind);
}

void ConfigureCommands::OnFrameConfigure(ConfigureKind kind) {
    // Lives outside the guarded body and stays false if that body ends early, so errors gathered
    // up to then are still listed below.
    bool started = false;
    document_.RunGuarded([&] {
        document_.BeginCommand();
        started = StartConfigure(app_.GetErrorAccumulator(), kind);
    });
    // A started worker fills the accumulator now: its errors are listed when
    // it ends.
    if (!started && document_.ReportErrors()) app_.Frame().SetStatusText(T::kErrorsAccumulated);
}

void ConfigureCommands::OnSetPasswordCombo() {
    document_.RunGuarded([&] {
        document_.BeginCommand();
        ConfigNode* node = document_.FindSelectedNode();
        if (node != nullptr) SetControllerPassword(node);
    });
}

void ConfigureCommands::Register(CommandRegistry& registry, std::shared_ptr<const void> owner) {
    using namespace CommandId;
    // Wraps a condition into a command state that is also disabled while the document is busy. The
    // closure holds the owner, which keeps this object alive as long as the registry keeps the
    // rule.
    const auto rule = [this, owner](std::function<bool()> condition) {
        return [this, owner, condition = std::move(condition)] {
            return CommandState{EnabledWhen(condition()), false, ""};
        };
    };
    // This and the following conditions capture only the bare pointer; they rely on the owner held
    // by the rule that wraps them.
    const auto notEmpty = [this] { return !document_.GetModel().IsEmpty(); };
    const auto hasEnclosure = [this] { return HasNodeOfType(ConfigNodeType_Enclosure); };
    const auto hasVMNumbers = [this] {
        NumberList numbers;
        document_.GetVirtualMatrixNumbers(numbers);
        return !numbers.empty();
    };
    const auto hasDevice = [this] {
        return HasNodeOfType(ConfigNodeType_Enclosure) || HasNodeOfType(ConfigNodeType_Bindable) ||
               HasNodeOfType(ConfigNodeType_Controller);
    };
    const auto hasBindable = [this] {
        return HasNodeOfType(ConfigNodeType_Bindable) || HasNodeOfType(ConfigNodeType_Controller);
    };
    const auto hasPasswordController = [this] {
        NodeList controllers;
        document_.GetModel().GetNodesByType(ConfigNodeType_Controller, controllers);
        for (const ConfigNode* node : controllers) {
            const auto* controller = dynamic_cast<const AbstractController*>(node);
            if (controller != nullptr && controller->HasPassword()) return true;
        }
        return false;
    };
    // The selection is looked up at each evaluation, so the command follows the current selection.
    // No selection, or a node that is not a controller, gives a null cast and disables it.
    const auto selectedHasPassword = [this] {
        const auto* controller =
            dynamic_cast<const AbstractController*>(document_.FindSelectedNode());
        return controller != nullptr && controller->HasPassword();
    };
    const auto hasVMKind = [this] {
        return HasNodeOfType(ConfigNodeType_VirtualMatrix) || HasNodeOfType(ConfigNodeType_MSRVM) ||
               HasNodeOfType(ConfigNodeType_LoopingVM);
    };

    // Two handler makers for the two ways of treating errors: this one leads to OnConfigure, the
    // next to OnFrameConfigure. Both hold the owner, as the rules do.
    const auto document = [this, owner](ConfigureKind kind) {
        return [this, owner, kind] { OnConfigure(kind); };
    };
    const auto frame = [this, owner](ConfigureKind kind) {
        return [this, owner, kind] { OnFrameConfigure(kind); };
    };
    registry.Register(kConfigureAll, document(ConfigureKind::Full), rule(notEmpty));
    registry.Register(kConfigureAllVirtualMatrices, document(ConfigureKind::VirtualMatrix),
                      rule([this] { return HasNodeOfType(ConfigNodeType_VirtualMatrix); }));
    // The combined condition copies the two smaller ones, which are local to Register and would be
    // gone when the rule is evaluated later.
    registry.Register(kConfigureSystemNamespace, frame(ConfigureKind::Namespace),
                      rule([=] { return hasVMNumbers() && hasEnclosure(); }));
    registry.Register(kConfigureAllLocalPresets, frame(ConfigureKind::LocalPreset),
                      rule(hasVMNumbers));
    registry.Register(kConfigureHardware, frame(ConfigureKind::Hardware), rule(hasDevice));
    registry.Register(kConfigureAllDeviceNames, frame(ConfigureKind::Name), rule(hasDevice));
    registry.Register(kConfigureAllPasswords, document(ConfigureKind::Password),
                      rule(hasPasswordController));
    registry.Register(kConfigureAllSerialPorts, document(ConfigureKind::Communication),
                      rule(hasEnclosure));
    registry.Register(kConfigureAllBindings, document(ConfigureKind::Binding), rule(hasBindable));
    registry.Register(kSetPasswordCombo, [this, owner] { OnSetPasswordCombo(); },
                      rule(selectedHasPassword));
    registry.Register(kTestConfiguration, [this, owner] { OnTestConfiguration(); }, rule(notEmpty));
    registry.Register(kCustomizeDDConfigString, [this, owner] { OnCustomizeDDConfigString(); },
                      rule([=] { return notEmpty() && hasVMKind(); }));
}

// Runs the body, if there is one, while the link is open. A QvError is shown at once and not added
// to the accumulator; any other exception except a cancel adds the given text and shows nothing.
// Both answer false.
bool RunInLinkScope(ZoDocument& document, ExceptionAccumulator& errors, const char* abortedText,
                    const std::function<void()>& body) {
    try {
        // Opening the scope opens or checks the link.
        const auto scope = ConfigureServices::Instance().GetDeviceProbe().OpenScope();
        if (body) body();
        return true;
    } catch (const OperationCancelled&) {
        throw;
    } catch (const QvError& e) {
        document.App().Prompt().Message(std::string(T::kLinkErrorPrefix) + e.GetText(),
                                        PromptIcon::Information);
    } catch (...) {
        AddError(errors, abortedText);
    }
    return false;
}

// Takes ownership of the worker in all cases. The slot is filled before the start, so the document
// already holds the thread when it begins to run. False means that the worker is gone, the
// progress display hidden and the user informed.
bool StartDocumentWorker(ZoDocument& document, std::unique_ptr<ZoThread> worker) {
    std::unique_ptr<ZoThread>& slot = document.WorkerSlot();
    slot = std::move(worker);
    IWorkerMessageSink* sink = ConfigureServices::Instance().GetWorkerSink();
    if (sink == nullptr || !slot->Start(*sink)) {
        // Moving the worker out empties the slot before WorkerReleased is called, so the document
        // finds no worker there; the thread object is destroyed only after that.
        std::unique_ptr<ZoThread> failed = std::move(slot);
        document.WorkerReleased();
        failed.reset();
        document.GetProgress().Show(false);
        document.App().Prompt().Message(OperationText::kWorkerNotStarted, PromptIcon::Error);
        return false;
    }
    // Attached only after a successful start. The display receives a plain pointer, and ownership
    // stays with the slot.
    document.GetProgress().AttachThread(slot.get());
    return true;
}

void RegisterConfigureCommands(ZoDocument& document, CommandRegistry& registry) {
    // No other owner is kept here: the commands live on through the copies of this pointer in the
    // registered handlers and rules.
    auto commands = std::make_shared<ConfigureCommands>(document);
    // Every handler and rule holds the commands.
    commands->Register(registry, commands);
}

}  // namespace qv
