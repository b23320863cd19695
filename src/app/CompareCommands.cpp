#include "app/CompareCommands.h"

#include <exception>
#include <utility>

#include "app/AppPorts.h"
#include "app/CommandRegistry.h"
#include "app/CompareTexts.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceCall.h"
#include "app/DiscoveryCommands.h"
#include "app/DiscoveryTexts.h"
#include "app/LinkCommands.h"
#include "app/ModelCompareDialog.h"
#include "app/ProgressDialogModel.h"
#include "app/ValidationBeforeConfigure.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ErrorResolution.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ModelLoader.h"
#include "modelaccess/ZoModel.h"

namespace qv {

namespace T = CompareText;

// --- Result texts ---------------------------------------------------------------------------

std::string CompareResultWords(const CompareFlags& flags) {
    static constexpr struct {
        CompareGrade grade;
        const char* word;
    } kGrades[] = {{CompareGrade_Identical, T::kIdentical},
                   {CompareGrade_Fundamental, T::kFundamental},
                   {CompareGrade_Functional, T::kFunctional},
                   {CompareGrade_Virtual, T::kVirtual},
                   {CompareGrade_TypeQuantified, T::kTypeQuantified}};
    std::string words;
    for (const auto& grade : kGrades) {
        if (flags.test(grade.grade)) {
            words = grade.word;
            break;
        }
    }
    if (flags.test(CompareGrade_Extension)) {
        words += T::kExtension;
    } else if (flags.test(CompareGrade_Inclusion)) {
        words += T::kInclusion;
    }
    if (flags.test(CompareGrade_Subset)) {
        words += T::kSubset;
    } else if (flags.test(CompareGrade_Superset)) {
        words += T::kSuperset;
    }
    return words;
}

std::string ComparisonResultText(const CompareFlags& flags) {
    if (flags.test(CompareGrade_Incompatible)) return T::kModelsIncompatible;
    return T::kComparisonResult + CompareResultWords(flags);
}

VerificationResult VerificationResultText(const CompareFlags& flags) {
    VerificationResult result;
    result.text = T::kVerificationResult + CompareResultWords(flags) + "\n";
    if (flags.test(CompareGrade_Incompatible)) {
        result.text += T::kNoMatch;
    } else if (flags.test(CompareGrade_Identical)) {
        result.text += T::kExactMatch;
        result.askAboutErrors = false;
    } else if (flags.test(CompareGrade_Functional)) {
        result.text += T::kPartialMatch;
    } else {
        result.text += T::kNoMatch;
    }
    return result;
}

namespace {

VirtualMatrix* FindVMByNumber(const ZoModel& model, std::uint16_t number) {
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (ConfigNode* node : vms) {
        auto* vm = dynamic_cast<VirtualMatrix*>(node);
        if (vm != nullptr && vm->GetNumber() == number) return vm;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> TakeOverWhatTheDevicesDoNotKeep(const ZoModel& model, ZoModel& discovered) {
    std::vector<std::string> differed;
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* node : vms) {
        const auto* mine = dynamic_cast<const VirtualMatrix*>(node);
        VirtualMatrix* theirs = mine != nullptr ? FindVMByNumber(discovered, mine->GetNumber()) : nullptr;
        if (theirs == nullptr) continue;
        bool same = theirs->GetFlags() == mine->GetFlags();
        theirs->SetFlags(mine->GetFlags());
        for (const auto& [signal, matrix] : mine->GetSignalMatrixMap()) {
            ZoSignal* counterpart = theirs->FindSignalByName(signal->GetName());
            if (counterpart == nullptr) continue;
            same = same && theirs->GetSignalPMFlags(counterpart) == mine->GetSignalPMFlags(signal);
            theirs->SetSignalPMFlagsWord(mine->GetSignalPMFlags(signal), counterpart);
        }
        if (!same) differed.push_back(mine->GetName());
    }
    return differed;
}

// --- The commands ---------------------------------------------------------------------------

CompareCommands::CompareCommands(ZoDocument& document)
    : document_(document),
      app_(document.App()),
      launcher_(std::make_unique<DiscoveryCommands>(document)) {}

CompareCommands::~CompareCommands() = default;

void CompareCommands::OnCompareModels() {
    document_.RunGuarded([&] {
        document_.BeginCommand();
        ModelCompareDialog dialog(document_.OpenFileRequest());
        const int answer = document_.DoModalGuarded([&] {
            return app_.Dialogs().RunModelCompare(dialog) ? ZoDocument::kModalOk
                                                          : ZoDocument::kModalCancel;
        });
        if (answer != ZoDocument::kModalOk) return;
        ConfigNodeType type = ConfigNodeType_Unclassified;
        if (dialog.ComparisonType() == T::kTypeVirtualMatrix) {
            type = ConfigNodeType_VirtualMatrix;
        } else if (dialog.ComparisonType() == T::kTypeEnclosure) {
            type = ConfigNodeType_Enclosure;
        }
        const std::string path =
            dialog.TargetPath() == T::kNoTarget ? std::string() : dialog.TargetPath();
        ExceptionAccumulator& errors = app_.GetErrorAccumulator();
        const CompareFlags flags = CompareWithSystemOrFile(errors, type, path);
        ShowComparisonResult(errors, flags);
    });
}

void CompareCommands::OnVerifyConfiguration() {
    document_.RunGuarded([&] {
        WaitCursor wait(app_.Frame());
        document_.BeginCommand();
        // The model is not read while a worker may hold it.
        if (document_.RefuseWhenBusy()) return;
        ExceptionAccumulator& errors = app_.GetErrorAccumulator();
        bool discoveryStringEdited = false;
        const bool valid = BuildValidationSuite(errors, document_.GetModel(), ConfigureKind::Full,
                                                app_, &discoveryStringEdited);
        if (discoveryStringEdited) document_.SetModifiedFlag(true);
        if (!valid) {
            app_.Prompt().Message(T::kCannotVerifyInvalidModel, PromptIcon::Error);
            if (app_.GetInformationUI() != nullptr && errors.Report()) {
                ErrorResolutionRegistry::Instance().GetInformationUI().PrependTitle(
                    T::kValidationResults);
                document_.AnnounceErrors(true);
            }
            return;
        }
        document_.SetComparisonModel(std::make_unique<ZoModel>());
        // The validation's warnings are not the verification's.
        errors.Clear();
        launcher_->LaunchDiscovery(errors, false, *document_.GetComparisonModel(),
                                   document_.GetComparisonLock(), WorkerMessage::CompareStarted);
    });
}

void CompareCommands::OnForgeQvNetIDs() {
    document_.RunGuarded([&] {
        document_.BeginCommand();
        WaitCursor wait(app_.Frame());
        ExceptionAccumulator& errors = app_.GetErrorAccumulator();
        if (!ForgeQvNetIDs(errors, std::string(), true)) Report(errors);
    });
}

// --- Synchronous comparisons ----------------------------------------------------------------

CompareFlags CompareCommands::CompareWithSystemOrFile(ExceptionAccumulator& errors,
                                                      ConfigNodeType type,
                                                      const std::string& path) {
    if (document_.RefuseWhenBusy()) return {};
    const std::unique_ptr<ZoModel> target = TargetModel(errors, path, Caller::Command);
    if (!target) return {};
    ZoModel& model = document_.GetModel();
    if (path.empty()) (void)TakeOverWhatTheDevicesDoNotKeep(model, *target);
    if (type == ConfigNodeType_Unclassified) return model.Compare(*target, errors);
    return model.CompareNodes(*target, errors, type);
}

CompareFlags CompareCommands::CompareByRootKind(ExceptionAccumulator& errors, ZoCoreRootNode kind,
                                                const std::string& path) {
    if (document_.RefuseWhenBusy()) return {};
    const std::unique_ptr<ZoModel> target = TargetModel(errors, path, Caller::Automation);
    if (!target) return {};
    return document_.GetModel().CompareByRootKind(*target, errors, kind);
}

CompareFlags CompareCommands::CompareNodeByQvNetID(ExceptionAccumulator& errors,
                                                   std::uint32_t qvNetId,
                                                   const std::string& path) {
    if (document_.RefuseWhenBusy()) return {};
    const std::unique_ptr<ZoModel> target = TargetModel(errors, path, Caller::Automation);
    if (!target) return {};
    return document_.GetModel().CompareByAddress(*target, errors, qvNetId);
}

std::unique_ptr<ZoModel> CompareCommands::TargetModel(ExceptionAccumulator& errors,
                                                      const std::string& path, Caller caller) {
    const bool command = caller == Caller::Command;
    std::unique_ptr<ZoModel> target;
    const char* question = nullptr;
    if (path.empty()) {
        target = std::make_unique<ZoModel>();
        if (!DiscoverTarget(errors, *target, caller)) return nullptr;
        question = command ? T::kDiscoveryErrorsContinue : T::kDiscoveryErrorsContinueShort;
    } else {
        try {
            target = GetModelLoader().Load(path, false, errors);
        } catch (const OperationCancelled&) {
            throw;
        } catch (QvException& error) {
            // A file whose build ended early: its error decides below.
            errors.Add(std::move(error));
        }
        if (!target) target = std::make_unique<ZoModel>();
        question = command ? T::kFileErrorsContinue : T::kFileErrorsContinueShort;
    }
    if (errors.Count(ErrorRating_Error) > 0 && !app_.IsAutomated() && !AskYesNo(question, false)) {
        Report(errors);
        return nullptr;
    }
    return target;
}

bool CompareCommands::DiscoverTarget(ExceptionAccumulator& errors, ZoModel& target,
                                     Caller caller) {
    ProgressDialogModel ownProgress;
    ProgressDialogModel* progress = &ownProgress;
    if (caller == Caller::Command) {
        std::string status;
        if (!RunInLinkScope(document_, errors, DiscoveryText::kLinkErrorAborted,
                            [&] { status = LinkStatusText(); })) {
            return false;
        }
        app_.Frame().SetStatusText(status);
        progress = &document_.GetProgress();
        progress->SetTitle(status);
        progress->ClearProgress();
        progress->Show(true);
    } else {
        progress->SetTitle(T::kDiscoveringSystem);
        progress->Show(true);
        progress->ClearProgress();
    }
    bool discovered = false;
    try {
        discovered = RunDeviceCall(document_, *progress, [&](QvProgress& callProgress) {
            target.Discover(callProgress, errors);
        });
    } catch (...) {
        progress->Show(false);
        throw;
    }
    progress->Show(false);
    // False: cancelled in the progress display, nothing to compare with.
    return discovered;
}

// --- Results --------------------------------------------------------------------------------

bool CompareCommands::Report(ExceptionAccumulator& errors) {
    if (errors.Count() == 0) return false;
    // Without an information UI there is nowhere to list them.
    if (app_.GetInformationUI() == nullptr) return true;
    return errors.Report();
}

bool CompareCommands::AskYesNo(const std::string& text, bool withInformationIcon) {
    Question question;
    question.text = text;
    question.buttons = QuestionButtons::YesNo;
    question.icon = withInformationIcon ? PromptIcon::Information : PromptIcon::None;
    question.unattended = PromptAnswer::No;
    return app_.Prompt().Ask(question) == PromptAnswer::Yes;
}

namespace {

// The error dialog lists warnings while this lives, whatever the person's
// choice for the warnings of other commands (restored at the end). Only the
// UI thread uses the registry.
class WarningsListed {
public:
    WarningsListed()
        : before_(ErrorResolutionRegistry::Instance().GetOptions()[ErrorRating_Warning]) {
        ErrorResolutionRegistry::Instance().SetOption(ErrorRating_Warning, true);
    }
    ~WarningsListed() { ErrorResolutionRegistry::Instance().SetOption(ErrorRating_Warning, before_); }
    WarningsListed(const WarningsListed&) = delete;
    WarningsListed& operator=(const WarningsListed&) = delete;

private:
    bool before_;
};

}  // namespace

void CompareCommands::OfferErrors() {
    {
        // The differences a result rests on are mostly warnings (a partial
        // match holds nothing else): the list the person asked for shows them.
        const WarningsListed listed;
        document_.GetLink().OnErrorDialog();
    }
    if (InformationUI* ui = app_.GetInformationUI()) ui->PrependTitle(T::kComparisonResults);
}

void CompareCommands::ShowComparisonResult(ExceptionAccumulator& errors,
                                           const CompareFlags& flags) {
    const bool incompatible = flags.test(CompareGrade_Incompatible);
    const std::string text = ComparisonResultText(flags);
    if (errors.Count() == 0) {
        app_.Prompt().Message(text, PromptIcon::Information);
        return;
    }
    const std::string question =
        incompatible ? std::string(T::kModelsIncompatibleDisplayErrors) : text + T::kDisplayErrorsSuffix;
    if (AskYesNo(question, true)) OfferErrors();
}

void CompareCommands::ShowVerificationResult(ExceptionAccumulator& errors,
                                             const CompareFlags& flags) {
    const VerificationResult result = VerificationResultText(flags);
    if (!result.askAboutErrors || errors.Count() == 0) {
        app_.Prompt().Message(result.text, PromptIcon::Information);
        return;
    }
    if (AskYesNo(result.text + T::kVerifyDisplayErrorsSuffix, true)) OfferErrors();
}

// --- Verification and forging ---------------------------------------------------------------

CompareFlags CompareCommands::FinishVerification(ExceptionAccumulator& errors) {
    ZoModel* discovered = document_.GetComparisonModel();
    if (discovered == nullptr) return {};
    if (Report(errors) && !app_.IsAutomated() && !AskYesNo(T::kDiscoveryErrorsContinue, false)) {
        return {};
    }
    (void)TakeOverWhatTheDevicesDoNotKeep(document_.GetModel(), *discovered);
    const CompareFlags flags = document_.GetModel().Compare(*discovered, errors);
    document_.SetComparisonModel(nullptr);
    ShowVerificationResult(errors, flags);
    return flags;
}

bool CompareCommands::ForgeQvNetIDs(ExceptionAccumulator& errors, const std::string& path,
                                    bool flag) {
    // Forging changes the document's model: never while a worker may use it.
    if (document_.RefuseWhenBusy()) return false;
    if (path.empty()) {
        forgeModel_ = std::make_unique<ZoModel>();
        if (StartForgeDiscovery(errors, flag, *forgeModel_, document_.GetComparisonLock())) {
            return true;
        }
        forgeModel_.reset();
        return false;
    }
    ProgressDialogModel progress;
    ZoModel& model = document_.GetModel();
    bool forged = false;
    if (path == texts::kLiveSystemReference) {
        // A cancel leaves the addresses as they were.
        if (!RunDeviceCall(document_, progress, [&](QvProgress& callProgress) {
                forged = model.ForgeIDs(callProgress, errors, path, flag);
            })) {
            return false;
        }
    } else {
        forged = model.ForgeIDs(progress, errors, path, flag);
    }
    if (!forged) return false;
    // The new addresses are not saved anywhere yet.
    document_.SetModifiedFlag(true);
    document_.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild));
    return true;
}

bool CompareCommands::StartForgeDiscovery(ExceptionAccumulator& errors, bool networkOnly,
                                          ZoModel& model, CriticalSection& lock) {
    if (document_.RefuseWhenBusy()) return false;
    return launcher_->LaunchDiscovery(errors, networkOnly, model, lock,
                                      WorkerMessage::ForgeStarted);
}

bool CompareCommands::MapForgedAddresses(ExceptionAccumulator& errors) {
    const std::unique_ptr<ZoModel> discovered = std::move(forgeModel_);
    if (!discovered) return false;
    if (!document_.GetModel().CompareAndMap(errors, *discovered)) return false;
    document_.SetModifiedFlag(true);
    return true;
}

// --- Registration ---------------------------------------------------------------------------

bool CompareCommands::ForgeEnabled() const {
    if (document_.IsBusy()) return false;
    for (ConfigNodeType type :
         {ConfigNodeType_Enclosure, ConfigNodeType_Bindable, ConfigNodeType_Controller}) {
        NodeList nodes;
        document_.GetModel().GetNodesByType(type, nodes);
        if (!nodes.empty()) return true;
    }
    return false;
}

void CompareCommands::Register(CommandRegistry& registry,
                               const std::shared_ptr<CompareCommands>& owner) {
    const auto notEmpty = [this, owner] {
        return CommandState{document_.EnableWhenModelNotEmpty(), false, ""};
    };
    registry.Register(CommandId::kCompareModels, [this, owner] { OnCompareModels(); }, notEmpty);
    registry.Register(CommandId::kVerifyConfiguration, [this, owner] { OnVerifyConfiguration(); },
                      notEmpty);
    registry.Register(CommandId::kForgeQvNetIDs, [this, owner] { OnForgeQvNetIDs(); },
                      [this, owner] { return CommandState{ForgeEnabled(), false, ""}; });
}

std::shared_ptr<CompareCommands> RegisterCompareCommands(ZoDocument& document,
                                                         CommandRegistry& registry) {
    auto commands = std::make_shared<CompareCommands>(document);
    commands->Register(registry, commands);
    document.SetComparisonCommands(commands);
    return commands;
}

}  // namespace qv
