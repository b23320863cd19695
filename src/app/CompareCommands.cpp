#include "app/CompareCommands.h"

#include <algorithm>
#include <array>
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
#include "model/AbstractController.h"
#include "model/Enclosure.h"
#include "model/RootNode.h"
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

std::string NotVerifiedNote(const std::vector<std::string>& unverified) {
    if (unverified.empty()) return {};
    std::string note = std::string("\n\n") + T::kNotVerified;
    for (std::size_t n = 0; n < unverified.size(); ++n) {
        if (n > 0) note += ", ";
        note += unverified[n];
    }
    return note + ".";
}

std::string ComparisonResultText(const CompareFlags& flags,
                                 const std::vector<std::string>& unverified) {
    const std::string result = flags.test(CompareGrade_Incompatible)
                                   ? std::string(T::kModelsIncompatible)
                                   : T::kComparisonResult + CompareResultWords(flags);
    return result + NotVerifiedNote(unverified);
}

std::string ComparisonQuestionText(const CompareFlags& flags,
                                   const std::vector<std::string>& unverified) {
    // The question ends the box, after the line on what was not verified.
    if (!unverified.empty()) {
        return ComparisonResultText(flags, unverified) + T::kVerifyDisplayErrorsSuffix;
    }
    if (flags.test(CompareGrade_Incompatible)) return T::kModelsIncompatibleDisplayErrors;
    return ComparisonResultText(flags) + T::kDisplayErrorsSuffix;
}

VerificationResult VerificationResultText(const CompareFlags& flags,
                                          const std::vector<std::string>& unverified) {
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
    result.text += NotVerifiedNote(unverified);
    return result;
}

namespace {

// The first node of the type that is a Node and matches.
template <class Node, class Matches>
Node* FindNode(const ZoModel& model, ConfigNodeType type, Matches matches) {
    NodeList nodes;
    model.GetNodesByType(type, nodes);
    for (ConfigNode* node : nodes) {
        auto* found = dynamic_cast<Node*>(node);
        if (found != nullptr && matches(*found)) return found;
    }
    return nullptr;
}

VirtualMatrix* FindVMByNumber(const ZoModel& model, std::uint16_t number) {
    return FindNode<VirtualMatrix>(model, ConfigNodeType_VirtualMatrix,
                                   [&](const VirtualMatrix& vm) { return vm.GetNumber() == number; });
}

AbstractController* FindControllerByAddress(const ZoModel& model, std::uint32_t address) {
    return FindNode<AbstractController>(
        model, ConfigNodeType_Controller,
        [&](const AbstractController& controller) { return controller.GetQvNetID() == address; });
}

Enclosure* FindEnclosureByAddress(const ZoModel& model, std::uint32_t address) {
    return FindNode<Enclosure>(model, ConfigNodeType_Enclosure, [&](const Enclosure& enclosure) {
        return enclosure.GetQvNetID() == address;
    });
}

// "serial port settings and boards": the parts that differ, in a fixed order.
std::string UnreportedPartsText(const Enclosure::UnreportedParts& parts) {
    std::string text;
    for (const auto& [differed, part] :
         {std::pair{parts.serialPorts, T::kUnverifiedSerialPorts},
          std::pair{parts.boards, T::kUnverifiedBoards},
          std::pair{parts.boundDevices, T::kUnverifiedBoundDevices}}) {
        if (!differed) continue;
        if (!text.empty()) text += T::kUnverifiedPartsJoint;
        text += part;
    }
    return text;
}

// Each compared node of the type in the model with its counterpart (found
// by find; none: skipped) handed to take.
template <class Node, class Find, class Take>
void ForEachCounterpart(const ZoModel& model, ConfigNodeType type, const ComparedNode& compared,
                        Find find, Take take) {
    NodeList nodes;
    model.GetNodesByType(type, nodes);
    for (const ConfigNode* node : nodes) {
        const auto* mine = dynamic_cast<const Node*>(node);
        if (mine == nullptr || (compared && !compared(*node))) continue;
        Node* theirs = find(*mine);
        if (theirs != nullptr) take(*mine, *theirs);
    }
}

}  // namespace

TakenOver TakeOverWhatTheDevicesDoNotKeep(const ZoModel& model, ZoModel& target,
                                          const ComparedNode& compared) {
    TakenOver taken;
    bool vmFlags = false;
    bool signalFlags = false;
    ForEachCounterpart<VirtualMatrix>(
        model, ConfigNodeType_VirtualMatrix, compared,
        [&](const VirtualMatrix& mine) { return FindVMByNumber(target, mine.GetNumber()); },
        [&](const VirtualMatrix& mine, VirtualMatrix& theirs) {
            const bool sameFlags = theirs.GetFlags() == mine.GetFlags();
            theirs.SetFlags(mine.GetFlags());
            bool sameSignals = true;
            for (const auto& [signal, matrix] : mine.GetSignalMatrixMap()) {
                ZoSignal* counterpart = theirs.FindSignalByName(signal->GetName());
                if (counterpart == nullptr) continue;
                sameSignals = sameSignals &&
                              theirs.GetSignalPMFlags(counterpart) == mine.GetSignalPMFlags(signal);
                theirs.SetSignalPMFlagsWord(mine.GetSignalPMFlags(signal), counterpart);
            }
            vmFlags = vmFlags || !sameFlags;
            signalFlags = signalFlags || !sameSignals;
            if (!sameFlags || !sameSignals) taken.differedVMs.push_back(mine.GetName());
        });
    bool serialNumbers = false;
    bool passwords = false;
    ForEachCounterpart<AbstractController>(
        model, ConfigNodeType_Controller, compared,
        [&](const AbstractController& mine) {
            AbstractController* theirs = FindControllerByAddress(target, mine.GetQvNetID());
            return theirs != nullptr && theirs->GetRootNodeType() == mine.GetRootNodeType() ? theirs
                                                                                             : nullptr;
        },
        [&](const AbstractController& mine, AbstractController& theirs) {
            serialNumbers = serialNumbers || theirs.GetSerialNumber() != mine.GetSerialNumber();
            theirs.SetSerialNumber(mine.GetSerialNumber());
            if (!mine.HasPassword() || !theirs.HasPassword()) return;
            passwords = passwords || theirs.GetPasswordDigits() != mine.GetPasswordDigits();
            std::array<std::int32_t, AbstractController::kPasswordLength> digits{};
            std::ranges::copy(mine.GetPasswordDigits(), digits.begin());
            (void)theirs.SetPassword(digits);
        });
    std::vector<std::string> frames;
    ForEachCounterpart<Enclosure>(
        model, ConfigNodeType_Enclosure, compared,
        [&](const Enclosure& mine) {
            Enclosure* theirs = FindEnclosureByAddress(target, mine.GetQvNetID());
            return theirs != nullptr && theirs->GetRootNodeType() == mine.GetRootNodeType()
                       ? theirs
                       : nullptr;
        },
        [&](const Enclosure& mine, const Enclosure& theirs) {
            if (!mine.IsHardwareUnreported() && !theirs.IsHardwareUnreported()) return;
            const std::string parts = UnreportedPartsText(mine.UnreportedDifferences(theirs));
            if (!parts.empty()) frames.push_back(mine.GetName() + " " + parts + T::kUnreportingFrame);
        });
    const std::pair<bool, const char*> fields[] = {{vmFlags, T::kUnverifiedVMFlags},
                                                   {signalFlags, T::kUnverifiedSignalFlags},
                                                   {serialNumbers, T::kUnverifiedSerialNumbers},
                                                   {passwords, T::kUnverifiedPasswords}};
    for (const auto& [differed, field] : fields) {
        if (differed) taken.unverified.emplace_back(field);
    }
    taken.unverified.insert(taken.unverified.end(), frames.begin(), frames.end());
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* vm : vms) {
        if ((!compared || compared(*vm)) && ZoModel::IsUnreportedVM(*vm, target)) {
            taken.unverified.push_back(vm->GetName() + T::kUnverifiedVM + T::kUnreportingFrame);
        }
    }
    return taken;
}

namespace {

// The predicate of the nodes that the scope sets against their counterparts,
// among those a takeover touches (VMs and controllers).
ComparedNode NodesOf(const ZoModel& source, const ComparisonScope& scope) {
    switch (scope.by) {
    case ComparisonScope::By::Type:
        // The whole models: every VM and controller.
        if (scope.type == ConfigNodeType_Unclassified) return {};
        return [type = scope.type](const ConfigNode& node) { return node.GetNodeType() == type; };
    case ComparisonScope::By::RootKind:
        return [kind = scope.kind](const ConfigNode& node) {
            const auto* root = dynamic_cast<const RootNode*>(&node);
            return root != nullptr && root->GetRootNodeType() == kind;
        };
    case ComparisonScope::By::Address:
        return [found = source.FindNodeByAddress(scope.address)](const ConfigNode& node) {
            return &node == found;
        };
    }
    return {};
}

}  // namespace

GradedComparison CompareAsTheDevicesAllow(ZoModel& source, ZoModel& target,
                                          ExceptionAccumulator& errors,
                                          const ComparisonScope& scope) {
    GradedComparison graded;
    if (source.CameFromDevices() || target.CameFromDevices()) {
        graded.unverified =
            TakeOverWhatTheDevicesDoNotKeep(source, target, NodesOf(source, scope)).unverified;
    }
    switch (scope.by) {
    case ComparisonScope::By::Type:
        graded.flags = scope.type == ConfigNodeType_Unclassified
                           ? source.Compare(target, errors)
                           : source.CompareNodes(target, errors, scope.type);
        break;
    case ComparisonScope::By::RootKind:
        graded.flags = source.CompareByRootKind(target, errors, scope.kind);
        break;
    case ComparisonScope::By::Address:
        graded.flags = source.CompareByAddress(target, errors, scope.address);
        break;
    }
    return graded;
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
        std::vector<std::string> unverified;
        const CompareFlags flags = CompareWithSystemOrFile(errors, type, path, &unverified);
        ShowComparisonResult(errors, flags, unverified);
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
                                                      const std::string& path,
                                                      std::vector<std::string>* unverified) {
    GradedComparison graded =
        CompareWithTarget(errors, path, Caller::Command, ComparisonScope::OfType(type));
    if (unverified != nullptr) *unverified = std::move(graded.unverified);
    return graded.flags;
}

CompareFlags CompareCommands::CompareByRootKind(ExceptionAccumulator& errors, ZoCoreRootNode kind,
                                                const std::string& path) {
    return CompareWithTarget(errors, path, Caller::Automation, ComparisonScope::OfRootKind(kind))
        .flags;
}

CompareFlags CompareCommands::CompareNodeByQvNetID(ExceptionAccumulator& errors,
                                                   std::uint32_t qvNetId,
                                                   const std::string& path) {
    return CompareWithTarget(errors, path, Caller::Automation, ComparisonScope::AtAddress(qvNetId))
        .flags;
}

GradedComparison CompareCommands::CompareWithTarget(ExceptionAccumulator& errors,
                                                    const std::string& path, Caller caller,
                                                    const ComparisonScope& scope) {
    if (document_.RefuseWhenBusy()) return {};
    const std::unique_ptr<ZoModel> target = TargetModel(errors, path, caller);
    if (!target) return {};
    return CompareAsTheDevicesAllow(document_.GetModel(), *target, errors, scope);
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
                                           const CompareFlags& flags,
                                           const std::vector<std::string>& unverified) {
    if (errors.Count() == 0) {
        app_.Prompt().Message(ComparisonResultText(flags, unverified), PromptIcon::Information);
        return;
    }
    if (AskYesNo(ComparisonQuestionText(flags, unverified), true)) OfferErrors();
}

void CompareCommands::ShowVerificationResult(ExceptionAccumulator& errors,
                                             const CompareFlags& flags,
                                             const std::vector<std::string>& unverified) {
    const VerificationResult result = VerificationResultText(flags, unverified);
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
    const GradedComparison graded =
        CompareAsTheDevicesAllow(document_.GetModel(), *discovered, errors,
                                 ComparisonScope::OfType(ConfigNodeType_Unclassified));
    document_.SetComparisonModel(nullptr);
    ShowVerificationResult(errors, graded.flags, graded.unverified);
    return graded.flags;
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
