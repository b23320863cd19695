#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/WorkerMessages.h"

namespace qv {

class ExceptionAccumulator;
class QvProgress;
class ZoApp;
class ZoThread;

// What an enclosure's device keeps of its last configuration, in the order
// it answers: application and version, database version, (not shown), file
// name, date and time.
struct EnclosureConfigurationDetails {
    std::string enclosureName;
    std::array<std::string, 5> texts;
};

// Four lines per enclosure; empty when none answered.
std::string FormatLastConfigurationDetails(
    const std::vector<EnclosureConfigurationDetails>& details);

// What the end of an operation needs of the document.
class IOperationDocument {
public:
    virtual ~IOperationDocument() = default;
    // The one worker slot; a worker in it makes the system busy.
    virtual std::unique_ptr<ZoThread>& WorkerSlot() = 0;
    // Called once the worker has left the slot, before it is deleted: the
    // progress display lets go of it.
    virtual void WorkerReleased() = 0;
    // The progress display, or null.
    virtual QvProgress* ProgressDisplay() = 0;
    virtual bool IsModelEmpty() = 0;
    virtual void SetModifiedFlag() = 0;
    // The model's signal nodes go into the signal catalogue.
    virtual void AddModelSignalsToCatalogue() = 0;
    // Every view rebuilds from the model.
    virtual void RebuildViews() = 0;
    // Maps the model the forge discovery filled onto the document's model;
    // true when the mapping succeeded.
    virtual bool MapForgedAddresses(ExceptionAccumulator& errors) = 0;
    // The end of a verification run.
    virtual void FinishVerification(ExceptionAccumulator& errors) = 0;
    // Asks every enclosure of the model, in order, for its last configuration;
    // those that did not answer are left out. Query errors are dropped.
    virtual std::vector<EnclosureConfigurationDetails> QueryLastConfigurationDetails() = 0;
};

// Follows the running long operation on the UI thread: starts it, ticks the
// progress display on the frame's timer, follows pause and resume on the
// status line, and at its end (finished or cancelled) updates the document,
// shows the results and releases the worker. Messages come in through
// OnWorkerMessage in the order the worker posted them.
class OperationController {
public:
    static constexpr int kDiscoveryTimerPeriodMs = 200;
    static constexpr int kConfigureTimerPeriodMs = 1000;
    static constexpr int kResumedTimerPeriodMs = 1000;

    enum class LaunchResult { Started, Busy, NotStarted };

    explicit OperationController(ZoApp& app) : app_(app) {}

    // The active document, or null.
    void SetDocument(IOperationDocument* document) { document_ = document; }

    // Puts the worker into the document's slot, starts it with the sink and
    // starts the operation's timer. A taken slot: "System Busy, ..." and
    // Busy (the worker is dropped unstarted). A thread that cannot be made:
    // the slot is cleared again, the failure is shown, NotStarted. Without a
    // document: NotStarted.
    LaunchResult Launch(std::unique_ptr<ZoThread> worker, OperationId operation,
                        IWorkerMessageSink& sink);
    // Shows "System Busy, ..." and answers true when a worker holds the slot.
    bool RefuseWhenBusy();

    void OnWorkerMessage(WorkerMessage message);
    void OnTimer(int timerId);

    // Before the document closes: with a worker running, asks whether to
    // cancel it. No: false, nothing changes. Yes: cancels it, waits for its
    // end, ends the operation as its messages would, and answers true; the
    // worker's own end message, still on its way, is then ignored.
    bool PrepareToClose();

    OperationId CurrentOperation() const { return operation_; }
    // "Discover thread" ... ; empty for None.
    static const char* OperationName(OperationId operation);
    static int TimerPeriodMs(OperationId operation);

private:
    void OnStarted(OperationId operation);
    void OnPaused();
    void OnResumed();
    void OnEnded(bool cancelled);
    void EndFinished(IOperationDocument& document);
    void EndCancelled(IOperationDocument& document);
    void MarkModifiedUnlessEmpty(IOperationDocument& document);
    void AskResults(const char* errorsQuestion, const char* warningsQuestion,
                    const char* resultsTitle, const char* completeText);
    void ShowLastConfigurationDetails(IOperationDocument& document);
    void ReleaseWorker(IOperationDocument& document);
    void SetStatus(const char* suffix);

    ZoApp& app_;
    IOperationDocument* document_ = nullptr;
    OperationId operation_ = OperationId::None;
    OperationId launched_ = OperationId::None;  // the last operation Launch started
    bool ticksProgress_ = false;
    // Set by PrepareToClose: the messages of the worker it ended are dropped
    // up to and including that worker's end message.
    bool discardUntilEnd_ = false;
};

}  // namespace qv
