/*
 * Runs a discovery of the live system into a model, either on the document's worker or waited for
 * in place. Both paths first obtain the link's status text, which also shows that the link works,
 * then put that text in the status bar and make a fresh discovery object through factory_. On the
 * worker path Launch also sets up the timer and the progress display, and the call returns while
 * the worker may still be running. The worker discovers through the object that discovery_ owns,
 * so a new start must not happen until the previous worker is done.
 */
#include "app/DiscoveryCommands.h"

#include <mutex>
#include <string>

#include "app/AppPorts.h"
#include "app/CommandRegistry.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceCall.h"
#include "app/DiscoveryTexts.h"
#include "app/LinkCommands.h"
#include "app/OperationController.h"
#include "app/OperationTexts.h"
#include "app/Workers.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/ErrorResolution.h"
#include "foundation/InformationUI.h"
#include "modelaccess/ZoModel.h"

namespace qv {

namespace T = DiscoveryText;

DiscoveryCommands::DiscoveryCommands(ZoDocument& document)
    : document_(document),
      factory_([](ZoModel& model) { return std::make_unique<ZoModelDiscovery>(model); }) {}

// Defined here because the header only forward-declares IModelDiscovery, and destroying the
// unique_ptr needs the complete type.
DiscoveryCommands::~DiscoveryCommands() = default;

void DiscoveryCommands::OnDiscover(bool networkOnly) {
    document_.RunGuarded([&] {
        document_.BeginCommand();
        ZoApp& app = document_.App();
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        // A true answer means only that the worker was started; what it finds is dealt with later.
        // The lines below therefore handle a start that failed.
        if (StartDiscovery(errors, networkOnly)) return;
        if (app.GetInformationUI() == nullptr || !errors.Report()) return;
        ErrorResolutionRegistry::Instance().GetInformationUI().PrependTitle(
            OperationText::kDiscoveryResults);
        document_.AnnounceErrors(true);
    });
}

bool DiscoveryCommands::StartDiscovery(ExceptionAccumulator& errors, bool networkOnly) {
    return StartDiscoveryInto(errors, networkOnly, document_.GetModel(), document_.GetModelLock());
}

bool DiscoveryCommands::StartDiscoveryInto(ExceptionAccumulator& errors, bool networkOnly,
                                           ZoModel& model, CriticalSection& lock) {
    std::string status;
    // The checks come before Launch because Launch replaces discovery_, which a running worker
    // would still be using.
    if (!ReadyToDiscover(errors, status)) return false;
    if (!Launch(errors, networkOnly, model, lock, WorkerMessage::DiscoverStarted, status)) {
        return false;
    }
    // The name goes only once the worker has started, so a refused or failed start leaves the
    // document with its file name.
    document_.SetPathName(std::string(), false);
    return true;
}

bool DiscoveryCommands::DiscoverAndWait(ExceptionAccumulator& errors) {
    std::string status;
    if (!ReadyToDiscover(errors, status)) return false;
    // Unlike the worker path, the file name is dropped before the device call, so it is gone even
    // when the discovery fails.
    document_.SetPathName(std::string(), false);
    document_.App().Frame().SetStatusText(status);
    discovery_ = factory_(document_.GetModel());
    bool found = false;
    const bool ran = RunDeviceCall(document_, [&](QvProgress& progress) {
        // The lock is held for the whole discovery and released with the lambda, before the views
        // are rebuilt below.
        std::lock_guard guard(document_.GetModelLock());
        found = discovery_->Discover(progress, errors);
    });
    // As at the end of the worker's discovery.
    if (!document_.IsModelEmpty()) document_.SetModifiedFlag();
    // This and the rebuild run whatever the outcome, so the views also show a model that was only
    // partly discovered.
    document_.AddModelSignalsToCatalogue();
    document_.RebuildViews();
    return ran && found && !HoldsIncompleteDiscovery(errors);
}

bool DiscoveryCommands::LaunchDiscovery(ExceptionAccumulator& errors, bool networkOnly,
                                        ZoModel& model, CriticalSection& lock,
                                        WorkerMessage startMessage) {
    std::string status;
    if (!LinkStatus(errors, status)) return false;
    return Launch(errors, networkOnly, model, lock, startMessage, status);
}

bool DiscoveryCommands::ReadyToDiscover(ExceptionAccumulator& errors, std::string& status) {
    if (document_.GetLink().GetKind() == kLinkKindNone) {
        document_.App().Prompt().Message(T::kNoLinkChosen, PromptIcon::None);
        return false;
    }
    // The link is tried before the busy check, so a link failure answers false without a busy
    // refusal as well. When the busy check refuses, status has already been filled.
    return LinkStatus(errors, status) && !document_.RefuseWhenBusy();
}

bool DiscoveryCommands::LinkStatus(ExceptionAccumulator& errors, std::string& status) {
    return RunInLinkScope(document_, errors, T::kLinkErrorAborted,
                          [&] { status = LinkStatusText(); });
}

bool DiscoveryCommands::Launch(ExceptionAccumulator& errors, bool networkOnly, ZoModel& model,
                               CriticalSection& lock, WorkerMessage startMessage,
                               const std::string& status) {
    ZoApp& app = document_.App();
    // The start message decides which operation this is, and the operation's number doubles as the
    // timer id. A message that maps to None runs without a timer.
    const OperationId operation = OperationOfStart(startMessage);
    app.Frame().SetStatusText(status);
    if (operation != OperationId::None) {
        app.Frame().StartTimer(static_cast<int>(operation),
                               OperationController::kDiscoveryTimerPeriodMs);
    }
    ProgressDialogModel& progress = document_.GetProgress();
    progress.SetTitle(status);
    progress.Show(true);
    progress.ClearProgress();

    // Assigning destroys the previous discovery object. The new one must exist before the worker
    // is built, because the worker is given a reference to it.
    discovery_ = factory_(model);
    auto worker = std::make_unique<WkDiscoverThread>(
        startMessage, *discovery_, lock, errors, networkOnly,
        &ConfigureServices::Instance().GetProgressSink());
    if (!StartDocumentWorker(document_, std::move(worker))) {
        // Undoes the StartTimer above under the same condition, so no timer keeps firing for a
        // worker that never started.
        if (operation != OperationId::None) app.Frame().StopTimer(static_cast<int>(operation));
        return false;
    }
    return true;
}

void DiscoveryCommands::Register(CommandRegistry& registry,
                                 const std::shared_ptr<DiscoveryCommands>& owner) {
    // The lambdas capture owner next to this so that the registry's copies keep the object alive;
    // owner must therefore point to this same object.
    const auto rule = [this, owner] {
        return CommandState{document_.EnableWhenModelEmpty(), false, ""};
    };
    registry.Register(CommandId::kDiscoverSystem, [this, owner] { OnDiscover(false); }, rule);
    registry.Register(CommandId::kDiscoverHardwareOnly, [this, owner] { OnDiscover(true); }, rule);
}

std::shared_ptr<DiscoveryCommands> RegisterDiscoveryCommands(ZoDocument& document,
                                                             CommandRegistry& registry) {
    auto commands = std::make_shared<DiscoveryCommands>(document);
    commands->Register(registry, commands);
    return commands;
}

}  // namespace qv
