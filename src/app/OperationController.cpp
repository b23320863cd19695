/*
 * Takes one worker thread from launch to release and turns the messages it posts into changes of
 * the timer, the status line and the document. Launch fills the document's worker slot, which
 * doubles as the busy flag. The start message then sets the current operation, and the later
 * handlers choose their timer, status text and end steps by it. Both an end message and a
 * confirmed close lead to OnEnded, which runs the end steps and empties the slot.
 */
#include "app/OperationController.h"

#include <utility>

#include "app/AppPorts.h"
#include "app/AppPreferences.h"
#include "app/OperationTexts.h"
#include "app/WorkerThread.h"
#include "app/ZoApp.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/ErrorResolution.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"

namespace qv {

std::string FormatLastConfigurationDetails(
    const std::vector<EnclosureConfigurationDetails>& details) {
    std::string text;
    // With the texts {a, b, c, d, e} an entry gives its name, then "a, b", then d, then e; c at
    // index 2 is left out.
    for (const EnclosureConfigurationDetails& entry : details) {
        text += OperationText::kLastConfigurationFor + entry.enclosureName + "\n";
        text += OperationText::kConfiguredWith + entry.texts[0] + ", " + entry.texts[1] + "\n";
        text += OperationText::kConfigurationFile + entry.texts[3] + "\n";
        text += OperationText::kConfiguredOn + entry.texts[4] + "\n";
    }
    return text;
}

const char* OperationController::OperationName(OperationId operation) {
    switch (operation) {
        case OperationId::Discover: return OperationText::kDiscoverThread;
        case OperationId::Configure: return OperationText::kConfigureThread;
        case OperationId::Forge: return OperationText::kForgeThread;
        case OperationId::Compare: return OperationText::kCompareThread;
        case OperationId::None: break;
    }
    // Without a name, SetStatus shows the suffix alone.
    return "";
}

int OperationController::TimerPeriodMs(OperationId operation) {
    return operation == OperationId::Configure ? kConfigureTimerPeriodMs
                                               : kDiscoveryTimerPeriodMs;
}

bool OperationController::RefuseWhenBusy() {
    // Without a document there is no slot to be taken, which counts as not busy.
    if (document_ == nullptr || !document_->WorkerSlot()) return false;
    app_.Prompt().Message(OperationText::kSystemBusy, PromptIcon::Warning);
    return true;
}

OperationController::LaunchResult OperationController::Launch(std::unique_ptr<ZoThread> worker,
                                                              OperationId operation,
                                                              IWorkerMessageSink& sink) {
    if (document_ == nullptr || !worker) return LaunchResult::NotStarted;
    if (RefuseWhenBusy()) return LaunchResult::Busy;
    // A reference, so the moves below change the document's own slot. The worker is in it before
    // it starts, so the slot is already taken when its first message is handled.
    std::unique_ptr<ZoThread>& slot = document_->WorkerSlot();
    slot = std::move(worker);
    if (!slot->Start(sink)) {
        // Nothing was posted: free the slot so that the system is not busy.
        std::unique_ptr<ZoThread> failed = std::move(slot);
        document_->WorkerReleased();
        failed.reset();
        // No end message will come from this worker to hide the display, so it is hidden here.
        if (QvProgress* progress = document_->ProgressDisplay()) progress->Show(false);
        app_.Prompt().Message(OperationText::kWorkerNotStarted, PromptIcon::Error);
        return LaunchResult::NotStarted;
    }
    // Kept apart from operation_, which still names the previous operation until the start message
    // is handled. A close in between needs the new one.
    launched_ = operation;
    // The timer's ID is the operation's number; OnTimer and the StopTimer calls rely on that.
    app_.Frame().StartTimer(static_cast<int>(operation), TimerPeriodMs(operation));
    return LaunchResult::Started;
}

void OperationController::OnWorkerMessage(WorkerMessage message) {
    // PrepareToClose has already ended this operation. Handling its end message as well would run
    // the end steps a second time.
    if (discardUntilEnd_) {
        if (message == WorkerMessage::Finished || message == WorkerMessage::Cancelled) {
            discardUntilEnd_ = false;
        }
        return;
    }
    if (IsStartMessage(message)) {
        OnStarted(OperationOfStart(message));
        return;
    }
    switch (message) {
        case WorkerMessage::Paused: OnPaused(); break;
        case WorkerMessage::Resumed: OnResumed(); break;
        case WorkerMessage::Finished: OnEnded(false); break;
        case WorkerMessage::Cancelled: OnEnded(true); break;
        default: break;
    }
}

void OperationController::OnStarted(OperationId operation) {
    operation_ = operation;
    // For Configure and Compare, or without a display, the frame's timer still runs but OnTimer
    // ignores its ticks.
    ticksProgress_ = (operation == OperationId::Discover || operation == OperationId::Forge) &&
                     document_ != nullptr && document_->ProgressDisplay() != nullptr;
}

void OperationController::OnTimer(int timerId) {
    // ticksProgress_ is false from one operation's end to the next start message, so early ticks
    // do nothing even when the same operation is launched twice in a row.
    if (timerId != static_cast<int>(operation_) || !ticksProgress_ || document_ == nullptr) return;
    if (QvProgress* progress = document_->ProgressDisplay()) progress->SendTimerTick();
}

void OperationController::OnPaused() {
    app_.Frame().StopTimer(static_cast<int>(operation_));
    SetStatus(OperationText::kPausedSuffix);
}

void OperationController::OnResumed() {
    // The period is not the one from the launch: a discovery that ticked every 200 ms before the
    // pause ticks every 1000 ms after it.
    app_.Frame().StartTimer(static_cast<int>(operation_), kResumedTimerPeriodMs);
    SetStatus(OperationText::kResumingSuffix);
}

void OperationController::SetStatus(const char* suffix) {
    app_.Frame().SetStatusText(std::string(OperationName(operation_)) + suffix);
}

void OperationController::OnEnded(bool cancelled) {
    app_.Frame().StopTimer(static_cast<int>(operation_));
    if (document_ != nullptr) {
        IOperationDocument& document = *document_;
        // The end steps have no guard of their own: an error they raise goes
        // to the error list, and the worker is released all the same.
        try {
            if (QvProgress* progress = document.ProgressDisplay()) progress->Show(false);
            if (cancelled) {
                EndCancelled(document);
            } else {
                EndFinished(document);
            }
        } catch (QvException& error) {
            app_.GetErrorAccumulator().Add(std::move(error));
        } catch (const std::exception& error) {
            // Other exceptions bring only a text, so they are wrapped and rated as errors to fit
            // the list.
            app_.GetErrorAccumulator().Add(QvError(error.what(), ErrorRating_Error));
        }
        // Does nothing after a cancelled run that got as far as releasing the worker itself, since
        // the slot is empty then.
        ReleaseWorker(document);
    }
    // operation_ is not reset: SetStatus needs its name below, and CurrentOperation goes on
    // answering it after the end.
    ticksProgress_ = false;
    SetStatus(cancelled ? OperationText::kCanceledSuffix : OperationText::kFinishedSuffix);
}

void OperationController::MarkModifiedUnlessEmpty(IOperationDocument& document) {
    // A discovery that found nothing leaves the modified flag as it was.
    if (!document.IsModelEmpty()) document.SetModifiedFlag();
}

// The worker stays in its slot during these steps and their prompts, so RefuseWhenBusy still turns
// down a new operation while a question is open.
void OperationController::EndFinished(IOperationDocument& document) {
    switch (operation_) {
        case OperationId::Discover:
            MarkModifiedUnlessEmpty(document);
            document.AddModelSignalsToCatalogue();
            document.RebuildViews();
            // An automated run shows no prompt, and Report is not called here either; the errors
            // stay in the accumulator.
            if (!app_.IsAutomated()) {
                if (HoldsIncompleteDiscovery(app_.GetErrorAccumulator())) {
                    app_.Prompt().Message(OperationText::kDiscoveredModelIncomplete,
                                          PromptIcon::Warning);
                }
                if (app_.GetBoolPreference(Pref::kDisplayLastConfigDetails)) {
                    ShowLastConfigurationDetails(document);
                }
                AskResults(OperationText::kDiscoveryErrorsQuestion,
                           OperationText::kDiscoveryWarningsQuestion,
                           OperationText::kDiscoveryResults, OperationText::kDiscoveryComplete);
            }
            break;
        case OperationId::Configure:
            if (!app_.IsAutomated()) {
                AskResults(OperationText::kConfigureErrorsQuestion,
                           OperationText::kConfigureWarningsQuestion,
                           OperationText::kConfigureResults,
                           OperationText::kConfigurationComplete);
            }
            break;
        case OperationId::Forge: {
            // Mapping is part of the operation and runs in automated mode too; only the message
            // depends on that mode. The views are rebuilt whether or not it succeeded.
            const bool mapped = document.MapForgedAddresses(app_.GetErrorAccumulator());
            if (!app_.IsAutomated()) {
                app_.Prompt().Message(
                    mapped ? OperationText::kForgeSucceeded : OperationText::kForgeFailed,
                    PromptIcon::None);
            }
            document.RebuildViews();
            break;
        }
        case OperationId::Compare:
            document.FinishVerification(app_.GetErrorAccumulator());
            break;
        case OperationId::None:
            // An end with no known operation is treated as a change of the model.
            document.SetModifiedFlag();
            document.RebuildViews();
            break;
    }
}

void OperationController::EndCancelled(IOperationDocument& document) {
    switch (operation_) {
        case OperationId::Discover:
            MarkModifiedUnlessEmpty(document);
            document.RebuildViews();
            break;
        case OperationId::Configure:
        case OperationId::Compare:
            break;
        case OperationId::Forge:
        case OperationId::None:
            // Unlike a discovery, this does not ask whether the model is empty. A cancelled forge
            // is not mapped onto the document's model.
            document.SetModifiedFlag();
            document.RebuildViews();
            break;
    }
    // The worker has ended: its errors can be listed now.
    ReleaseWorker(document);
    app_.GetErrorAccumulator().Report();
}

void OperationController::AskResults(const char* errorsQuestion, const char* warningsQuestion,
                                     const char* resultsTitle, const char* completeText) {
    ExceptionAccumulator& errors = app_.GetErrorAccumulator();
    // When Report answers false, the run counts as complete and no question is asked.
    if (!errors.Report()) {
        app_.Prompt().Message(completeText, PromptIcon::None);
        return;
    }
    Question question;
    // One entry counted at the error rating is enough for the errors question; with a count of 0
    // the warnings question is asked.
    question.text = errors.Count(ErrorRating_Error) == 0 ? warningsQuestion : errorsQuestion;
    question.buttons = QuestionButtons::YesNo;
    question.icon = PromptIcon::Warning;
    ErrorResolutionRegistry::Instance().GetInformationUI().PrependTitle(resultsTitle);
    // The call is made for either answer; No passes false.
    app_.ShowErrorDialog(app_.Prompt().Ask(question) == PromptAnswer::Yes);
}

void OperationController::ShowLastConfigurationDetails(IOperationDocument& document) {
    const std::string text = FormatLastConfigurationDetails(document.QueryLastConfigurationDetails());
    if (!text.empty()) app_.Prompt().Message(text, PromptIcon::None);
}

void OperationController::ReleaseWorker(IOperationDocument& document) {
    std::unique_ptr<ZoThread>& slot = document.WorkerSlot();
    if (!slot) return;
    // Moving the worker out frees the slot at once, so a second call returns at the test above.
    // The local pointer keeps the worker alive until WorkerReleased has made the display let go of
    // it.
    std::unique_ptr<ZoThread> worker = std::move(slot);
    document.WorkerReleased();
    (void)worker->GetExitCode();
    worker.reset();  // joins the thread, which has posted its last message
}

bool OperationController::PrepareToClose() {
    if (document_ == nullptr || !document_->WorkerSlot()) return true;
    Question question;
    question.text = OperationText::kCancelRunningOperation;
    question.buttons = QuestionButtons::YesNo;
    question.icon = PromptIcon::Warning;
    question.unattended = PromptAnswer::Yes;  // a close nobody can answer goes on
    if (app_.Prompt().Ask(question) != PromptAnswer::Yes) return false;
    ZoThread& worker = *document_->WorkerSlot();
    worker.Cancel();  // returns once the thread has ended, paused or not
    // The exit code tells how the thread really ended: if it finished before the cancel took
    // effect, the finished steps run. It has to be read before OnEnded, which deletes the worker.
    const bool cancelled = worker.GetExitCode() == kWorkerExitCancelled;
    // The start message may not have been handled yet.
    if (launched_ != OperationId::None) operation_ = launched_;
    OnEnded(cancelled);
    discardUntilEnd_ = true;
    return true;
}

}  // namespace qv
