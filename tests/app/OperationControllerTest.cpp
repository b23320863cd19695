/*
 * Drives OperationController through whole operations without a window and checks the boxes, frame
 * calls and document hooks that result. Begin launches a ScriptedWorker, which posts nothing, and
 * the test then hands the controller the messages a real worker would send. FakeDocument and the
 * fake frame log their calls in order, so comparing a whole log catches missing, extra and
 * misplaced steps alike. The last tests run a WkDiscoverThread, whose messages wait in QueueSink
 * until the test thread passes them on. The document's slot holds the worker while an operation
 * lasts and must be empty before the next launch.
 */
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "WorkerTestSupport.h"
#include "app/AppPreferences.h"
#include "app/OperationController.h"
#include "app/ProgressDialogModel.h"

namespace qv {
namespace {

using test_support::FakeDiscovery;
using test_support::LockFreeFromAnotherThread;
using M = WorkerMessage;

// The document as the end of an operation sees it; records what was done.
class FakeDocument : public IOperationDocument {
public:
    // The controller keeps the launched worker here, so an empty slot is how the tests see that
    // the worker is gone.
    std::unique_ptr<ZoThread> slot;
    ProgressDialogModel progress;
    bool hasProgress = true;
    bool empty = false;
    // The result MapForgedAddresses reports; it decides between the two texts of the Forge box.
    bool mapped = true;
    std::vector<EnclosureConfigurationDetails> details;
    std::vector<std::string> calls;

    std::unique_ptr<ZoThread>& WorkerSlot() override { return slot; }
    // A test may attach the progress model to the worker by raw pointer, so the model has to let
    // go of it once the worker is released.
    void WorkerReleased() override {
        progress.DetachThread();
        calls.push_back("released");
    }
    QvProgress* ProgressDisplay() override { return hasProgress ? &progress : nullptr; }
    bool IsModelEmpty() override { return empty; }
    void SetModifiedFlag() override { calls.push_back("modified"); }
    void AddModelSignalsToCatalogue() override { calls.push_back("signals"); }
    void RebuildViews() override { calls.push_back("rebuild"); }
    bool MapForgedAddresses(ExceptionAccumulator&) override {
        calls.push_back("map");
        return mapped;
    }
    void FinishVerification(ExceptionAccumulator&) override { calls.push_back("verify"); }
    // Logged even when there is nothing to return, so a test can tell "asked and got nothing" from
    // "did not ask".
    std::vector<EnclosureConfigurationDetails> QueryLastConfigurationDetails() override {
        calls.push_back("details");
        return details;
    }
};

// A worker that does nothing on its own: the test posts its messages.
class ScriptedWorker : public ZoThread {
public:
    explicit ScriptedWorker(bool startable = true) : startable_(startable) {}
    // The sink is left unused: no start message arrives by itself, which is why Begin delivers one
    // by hand. A worker made with false reports failure and does not count as running.
    bool Start(IWorkerMessageSink&) override {
        running_ = startable_;
        return startable_;
    }
    // Accepts the request without posting Cancelled; a test that wants the operation to end must
    // deliver that message itself.
    bool Cancel() override { return true; }
    bool Pause() override { return true; }
    bool Resume() override { return true; }
    bool Checkpoint(bool&) override { return true; }
    std::uint32_t GetExitCode() override { return kWorkerExitDone; }

private:
    bool startable_;
};

// Worker messages queued as the main window's event loop would hold them.
class QueueSink : public IWorkerMessageSink {
public:
    // A real worker posts from its own thread while the test thread takes messages out, hence the
    // lock on both sides.
    void Post(WorkerMessage message) override {
        std::lock_guard guard(mutex_);
        queue_.push_back(message);
    }
    // Copying and clearing happen under one lock, so a message posted meanwhile is neither lost
    // nor handed out twice. The caller handles the copy after the lock is released, and so does
    // not hold up a posting worker.
    std::vector<WorkerMessage> Take() {
        std::lock_guard guard(mutex_);
        std::vector<WorkerMessage> taken(queue_.begin(), queue_.end());
        queue_.clear();
        return taken;
    }

private:
    std::mutex mutex_;
    std::deque<WorkerMessage> queue_;
};

class OperationControllerTest : public test_support::AppTest {
protected:
    OperationControllerTest() {
        App().RegisterDefaultPreferences();
        App().AddPreferenceGroup(ZoApp::CreateAdvancedGroup(App().GetPreferenceFile()));
        App().SetupInformationUI(false);
        controller_.SetDocument(&document_);
    }

    // Launches a scripted worker and delivers its start message.
    void Begin(OperationId operation) {
        // A failed ASSERT leaves only Begin, not the test that called it; the checks after it
        // still run and may fail as a consequence.
        ASSERT_EQ(controller_.Launch(std::make_unique<ScriptedWorker>(), operation, sink_),
                  OperationController::LaunchResult::Started);
        controller_.OnWorkerMessage(StartOf(operation));
    }
    // Discover has no case of its own and takes the default branch, so an operation added later
    // would be announced as a discovery until it gets a case here.
    static M StartOf(OperationId operation) {
        switch (operation) {
            case OperationId::Configure: return M::ConfigureStarted;
            case OperationId::Forge: return M::ForgeStarted;
            case OperationId::Compare: return M::CompareStarted;
            default: return M::DiscoverStarted;
        }
    }
    // Keeps the texts alone; a test that cares about the icon reads ports_.prompt.messages
    // directly.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : ports_.prompt.messages) texts.push_back(m.text);
        return texts;
    }
    // Returned by reference so that the tests looping over cases can clear the log between them.
    std::vector<std::string>& FrameCalls() { return ports_.frame.calls; }

    // Members are destroyed in reverse order, so the controller goes first, while the document
    // whose address it was given still exists.
    FakeDocument document_;
    QueueSink sink_;
    OperationController controller_{App()};
};

TEST_F(OperationControllerTest, DiscoveryFinishedUpdatesTheDocumentAndSaysComplete) {
    // Shown beforehand, so that the check for a hidden dialog at the end proves that finishing
    // closed it.
    document_.progress.Show(true);
    Begin(OperationId::Discover);
    controller_.OnWorkerMessage(M::Finished);
    EXPECT_EQ(FrameCalls(), (std::vector<std::string>{"start:101:200", "stop:101",
                                                      "status:Discover thread finished"}));
    // The model is marked and its signals are added before the views are rebuilt, and the release
    // comes last, after the document has answered the query for details.
    EXPECT_EQ(document_.calls, (std::vector<std::string>{"modified", "signals", "rebuild",
                                                         "details", "released"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Discovery Complete."}));
    EXPECT_FALSE(document_.progress.IsVisible());
    EXPECT_FALSE(document_.slot);
    // The operation is still remembered after its worker has gone, so this value alone does not
    // tell whether something is running; the slot does.
    EXPECT_EQ(controller_.CurrentOperation(), OperationId::Discover);
}

// An empty model drops the "modified" step alone: signals and views are still brought up to date.
// With the preference off the document is not even asked for its details, so "details" is missing
// too.
TEST_F(OperationControllerTest, AnEmptyModelAfterDiscoveryIsNotModified) {
    document_.empty = true;
    App().SetBoolPreference(Pref::kDisplayLastConfigDetails, false);
    Begin(OperationId::Discover);
    controller_.OnWorkerMessage(M::Finished);
    EXPECT_EQ(document_.calls, (std::vector<std::string>{"signals", "rebuild", "released"}));
}

TEST_F(OperationControllerTest, LastConfigurationDetailsFollowADiscovery) {
    // The third text of each entry, "unused" and "x", must not turn up in the box; the version,
    // the second text, the file and the date do.
    document_.details = {{"Rack A", {"QvTessaly v2.12.3", "8.1.24", "unused", "/s/a.zcf", "Mon"}},
                         {"Rack B", {"QvTessaly v2.12.0", "8.1.20", "x", "b.zcf", "Tue"}}};
    Begin(OperationId::Discover);
    controller_.OnWorkerMessage(M::Finished);
    // Both racks share one box, and it comes before the completion box.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0],
              "Last Configuration Details for: Rack A\n"
              "     Configured With: QvTessaly v2.12.3, 8.1.24\n"
              "     Configuration File: /s/a.zcf\n"
              "     Configured On: Mon\n"
              "Last Configuration Details for: Rack B\n"
              "     Configured With: QvTessaly v2.12.0, 8.1.20\n"
              "     Configuration File: b.zcf\n"
              "     Configured On: Tue\n");
    EXPECT_EQ(Messages()[1], "Discovery Complete.");
    // No details give an empty text. DiscoveryFinishedUpdatesTheDocumentAndSaysComplete shows the
    // effect: the details are queried, yet the completion box is the only one.
    EXPECT_EQ(FormatLastConfigurationDetails({}), "");
}

// Errors outrank warnings: with one of each the question speaks of errors. Two warnings alone ask
// about warnings, and a clean run asks nothing and shows the completion box. Yes shows the error
// list, No hides it.
TEST_F(OperationControllerTest, ConfigureResultsAskAboutErrorsOrWarnings) {
    struct Case {
        int errors;
        int warnings;
        PromptAnswer answer;
        std::string question;  // empty: the completion box
        std::string dialog;
    };
    const Case cases[] = {
        {0, 0, PromptAnswer::No, "", ""},
        {0, 2, PromptAnswer::Yes, "Warnings during configuration process. Display Warnings?",
         "errors:show"},
        {1, 1, PromptAnswer::No, "Errors during configuration process. Display Errors?",
         "errors:hide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // One fixture serves the whole table, so prompts, frame calls and collected errors are
        // emptied here; otherwise the first warning case would still colour the next one.
        ports_.prompt = {};
        FrameCalls().clear();
        App().GetErrorAccumulator().Clear();
        for (int i = 0; i < c.errors; ++i) {
            App().GetErrorAccumulator().Add(QvError("bad", ErrorRating_Error));
        }
        for (int i = 0; i < c.warnings; ++i) {
            App().GetErrorAccumulator().Add(QvError("odd", ErrorRating_Warning));
        }
        // Set after the prompt was replaced above, which would have wiped the answer.
        ports_.prompt.answers = {c.answer};
        // The errors were added before the launch, so this also relies on Launch leaving the
        // accumulator's contents alone.
        Begin(OperationId::Configure);
        controller_.OnWorkerMessage(M::Finished);
        if (c.question.empty()) {
            EXPECT_TRUE(ports_.prompt.questions.empty());
            EXPECT_EQ(Messages(), (std::vector<std::string>{"Configuration Complete."}));
        } else {
            ASSERT_EQ(ports_.prompt.questions.size(), 1u);
            EXPECT_EQ(ports_.prompt.questions[0].text, c.question);
            EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Warning);
            EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNo);
            EXPECT_TRUE(Messages().empty());
            // Searched for rather than compared by position: the test fixes the first and last
            // frame calls, not where the error list falls between them.
            EXPECT_NE(std::find(FrameCalls().begin(), FrameCalls().end(), c.dialog),
                      FrameCalls().end());
        }
        EXPECT_EQ(FrameCalls().front(), "start:102:1000");
        EXPECT_EQ(FrameCalls().back(), "status:Configure thread finished");
    }
}

// The same question as after Configure, but with the process named after the operation. The
// details preference is off to keep that extra step out of the run.
TEST_F(OperationControllerTest, DiscoveryErrorsTitleTheErrorList) {
    App().SetBoolPreference(Pref::kDisplayLastConfigDetails, false);
    App().GetErrorAccumulator().Add(QvError("bad", ErrorRating_Error));
    ports_.prompt.answers = {PromptAnswer::Yes};
    Begin(OperationId::Discover);
    controller_.OnWorkerMessage(M::Finished);
    ASSERT_EQ(ports_.prompt.questions.size(), 1u);
    EXPECT_EQ(ports_.prompt.questions[0].text, "Errors during discovery process. Display Errors?");
}

TEST_F(OperationControllerTest, AutomatedRunsShowNoBoxes) {
    App().SetAutomated(true);
    // An error that would raise a question in an attended run, as the two tests before this one
    // show; without it the check for no questions would prove little.
    App().GetErrorAccumulator().Add(QvError("bad", ErrorRating_Error));
    for (OperationId op : {OperationId::Discover, OperationId::Configure, OperationId::Forge}) {
        // Nothing is reset between the rounds, so the empty lists at the end cover the three
        // operations together.
        Begin(op);
        controller_.OnWorkerMessage(M::Finished);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ports_.prompt.questions.empty());
}

// A failed mapping changes the text and nothing else: the views are still rebuilt and the worker
// released. Unlike a cancelled Forge, a finished one does not log "modified" through this hook.
TEST_F(OperationControllerTest, ForgeMapsAndSaysWhetherItWorked) {
    for (bool mapped : {true, false}) {
        ports_.prompt = {};
        document_.calls.clear();
        document_.mapped = mapped;
        Begin(OperationId::Forge);
        controller_.OnWorkerMessage(M::Finished);
        EXPECT_EQ(Messages(), (std::vector<std::string>{mapped
                                                            ? "Forge operation was successful."
                                                            : "Forge operation was unsuccessful."}));
        EXPECT_EQ(document_.calls, (std::vector<std::string>{"map", "rebuild", "released"}));
    }
}

TEST_F(OperationControllerTest, CompareEndsWithTheVerificationHook) {
    Begin(OperationId::Compare);
    controller_.OnWorkerMessage(M::Finished);
    // Compare leaves the model as it was: neither "modified" nor "rebuild" may appear.
    EXPECT_EQ(document_.calls, (std::vector<std::string>{"verify", "released"}));
    EXPECT_EQ(FrameCalls().back(), "status:Compare thread finished");
}

// Discover and Forge may have changed the model before they stopped, so they mark it and rebuild
// the views; an empty model after Discover is rebuilt but not marked. Configure and Compare just
// release the worker. A cancelled discovery adds no signals, unlike a finished one.
TEST_F(OperationControllerTest, CancelledEndsByOperation) {
    struct Case {
        OperationId op;
        bool empty;
        std::vector<std::string> calls;
        std::string status;
    };
    const Case cases[] = {
        {OperationId::Discover, false, {"modified", "rebuild", "released"}, "Discover thread canceled"},
        {OperationId::Discover, true, {"rebuild", "released"}, "Discover thread canceled"},
        {OperationId::Configure, false, {"released"}, "Configure thread canceled"},
        {OperationId::Compare, false, {"released"}, "Compare thread canceled"},
        {OperationId::Forge, false, {"modified", "rebuild", "released"}, "Forge thread canceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        document_.calls.clear();
        document_.empty = c.empty;
        FrameCalls().clear();
        Begin(c.op);
        controller_.OnWorkerMessage(M::Cancelled);
        EXPECT_EQ(document_.calls, c.calls);
        EXPECT_EQ(FrameCalls().back(), "status:" + c.status);
        // The prompt is not cleared between cases, so a box from an earlier case would show up
        // here as well.
        EXPECT_TRUE(Messages().empty());
    }
}

// Pausing stops the timer and resuming starts it again with the same two numbers; the status text
// follows the timer call both times.
TEST_F(OperationControllerTest, PauseAndResumeFollowOnTheStatusLine) {
    Begin(OperationId::Configure);
    controller_.OnWorkerMessage(M::Paused);
    controller_.OnWorkerMessage(M::Resumed);
    EXPECT_EQ(FrameCalls(),
              (std::vector<std::string>{"start:102:1000", "stop:102",
                                        "status:Configure thread paused", "start:102:1000",
                                        "status:Configure thread resuming"}));
}

TEST_F(OperationControllerTest, TheTimerTicksTheProgressOfDiscoveryAndForging) {
    for (OperationId op : {OperationId::Discover, OperationId::Forge, OperationId::Configure,
                           OperationId::Compare}) {
        document_.progress.SetRange(100);
        Begin(op);
        // An operation's own number is its timer id. One tick in a range of 100 gives 1 percent
        // for Discover and Forge, 0 for the other two. The id 999 belongs to no operation; if it
        // counted, Discover would stand at 2.
        controller_.OnTimer(static_cast<int>(op));
        controller_.OnTimer(999);
        const bool ticks = op == OperationId::Discover || op == OperationId::Forge;
        EXPECT_EQ(document_.progress.Percent(), ticks ? 1 : 0);
        // Only the work fills the bar: a step of two units half done stays
        // half done however long the timer runs.
        document_.progress.SetRange(2);
        // One unit of two gives 50 percent. If the ten timer calls below counted as work, the bar
        // would no longer stand there.
        document_.progress.SendTick();
        for (int i = 0; i < 10; ++i) controller_.OnTimer(static_cast<int>(op));
        EXPECT_EQ(document_.progress.Percent(), 50);
        // Frees the slot; without it the next Begin would be refused as busy.
        controller_.OnWorkerMessage(M::Cancelled);
    }
}

TEST_F(OperationControllerTest, ASecondOperationIsRefusedAsBusy) {
    Begin(OperationId::Discover);
    EXPECT_EQ(controller_.Launch(std::make_unique<ScriptedWorker>(), OperationId::Configure, sink_),
              OperationController::LaunchResult::Busy);
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].text,
              "System Busy, Please retry after your other requests are complete.");
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Warning);
    // The refusal must not empty the slot: the first operation is still running in it.
    EXPECT_TRUE(document_.slot);
}

// A failed start has to undo what was prepared: the slot is emptied, a dialog already on screen is
// hidden and no timer runs. The box carries the error icon, where a busy system gets the warning
// icon.
TEST_F(OperationControllerTest, AWorkerThatCannotStartLeavesTheSlotFree) {
    document_.progress.Show(true);
    EXPECT_EQ(controller_.Launch(std::make_unique<ScriptedWorker>(false), OperationId::Discover,
                                 sink_),
              OperationController::LaunchResult::NotStarted);
    EXPECT_FALSE(document_.slot);
    EXPECT_FALSE(document_.progress.IsVisible());
    EXPECT_TRUE(FrameCalls().empty());  // no timer
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Error);
    // The system is not busy: the next operation starts.
    Begin(OperationId::Discover);
    EXPECT_TRUE(document_.slot);
}

// --- with a real worker thread ----------------------------------------------

class ControllerWithWorkerTest : public OperationControllerTest {
protected:
    // Switching the details off keeps "details" out of the document's log and a second box out of
    // the messages.
    ControllerWithWorkerTest() {
        App().SetBoolPreference(Pref::kDisplayLastConfigDetails, false);
        model_.steps = 4;
    }
    // Takes the queue once; messages posted during the handling wait for the next call.
    void Deliver() {
        for (WorkerMessage m : sink_.Take()) controller_.OnWorkerMessage(m);
    }

    // The worker is given these three, and they are destroyed before the base class's document
    // with its slot. A test must therefore have the worker released before it ends.
    CriticalSection lock_;
    FakeDiscovery model_;
    ProgressEventQueue progress_;
};

TEST_F(ControllerWithWorkerTest, ARunFromLaunchToRelease) {
    auto worker = std::make_unique<WkDiscoverThread>(M::DiscoverStarted, model_, lock_,
                                                     App().GetErrorAccumulator(), false, &progress_);
    // Taken before the move into Launch empties the unique_ptr.
    ZoThread* raw = worker.get();
    document_.progress.AttachThread(raw);
    ASSERT_EQ(controller_.Launch(std::move(worker), OperationId::Discover, sink_),
              OperationController::LaunchResult::Started);
    // Wait for the end as the event loop would, by draining.
    std::vector<WorkerMessage> all;
    // Messages are handled as they are taken, so the worker has been released by the time the loop
    // ends. The copy in "all" is for checking their order afterwards.
    while (std::find(all.begin(), all.end(), M::Finished) == all.end()) {
        for (WorkerMessage m : sink_.Take()) {
            all.push_back(m);
            controller_.OnWorkerMessage(m);
        }
        std::this_thread::yield();
    }
    EXPECT_EQ(all, (std::vector<M>{M::DiscoverStarted, M::Finished}));
    EXPECT_FALSE(document_.slot);
    // Progress travels through its own queue, not through the worker messages. It is drained after
    // the worker is gone, so the count of six, for a run of four steps, is final.
    EXPECT_EQ(progress_.DrainInto(document_.progress), 6u);
    EXPECT_EQ(document_.progress.Percent(), 100);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Discovery Complete."}));
}

TEST_F(ControllerWithWorkerTest, ClosingAsksThenCancelsAPausedWorkerAndDropsItsLateMessages) {
    WkDiscoverThread* self = nullptr;
    // Pausing from inside the model's work stops the worker at a known point, in the middle of its
    // run.
    model_.beforeTick = [&](int k) {
        if (k == 1) self->Pause();
    };
    auto worker = std::make_unique<WkDiscoverThread>(M::DiscoverStarted, model_, lock_,
                                                     App().GetErrorAccumulator(), false, &progress_);
    // Must be set before Launch: the hook uses it as soon as the thread works, and the move
    // empties the unique_ptr.
    self = worker.get();
    ASSERT_EQ(controller_.Launch(std::move(worker), OperationId::Discover, sink_),
              OperationController::LaunchResult::Started);
    // Wait until the worker sits paused (holding the lock).
    while (LockFreeFromAnotherThread(lock_) || self->IsRunning()) std::this_thread::yield();
    // Collected but not delivered, so the controller has not even seen the start message when it
    // is asked to close.
    std::vector<WorkerMessage> pending;
    while (pending.size() < 2) {
        for (WorkerMessage m : sink_.Take()) pending.push_back(m);
        std::this_thread::yield();
    }
    EXPECT_EQ(pending, (std::vector<M>{M::DiscoverStarted, M::Paused}));

    // The first attempt to close gets No and must leave the worker in place; the second gets Yes.
    ports_.prompt.answers = {PromptAnswer::No, PromptAnswer::Yes};
    EXPECT_FALSE(controller_.PrepareToClose());
    EXPECT_TRUE(document_.slot);
    EXPECT_TRUE(controller_.PrepareToClose());
    EXPECT_FALSE(document_.slot);
    // The worker was paused holding the lock, so closing has to wake it and wait for its end; on
    // return the lock is free and no scope of the model is open.
    EXPECT_TRUE(LockFreeFromAnotherThread(lock_));
    EXPECT_EQ(model_.scopes.Count(), 0);
    EXPECT_EQ(ports_.prompt.questions[0].text,
              "An operation is still running. Cancel it and close?");
    EXPECT_EQ(document_.calls, (std::vector<std::string>{"modified", "rebuild", "released"}));
    EXPECT_EQ(FrameCalls().back(), "status:Discover thread canceled");

    // The messages still queued (start, paused, cancelled) change nothing now.
    const auto frameBefore = FrameCalls();
    for (WorkerMessage m : pending) controller_.OnWorkerMessage(m);
    Deliver();
    // frameBefore is a copy, since plain auto drops the reference FrameCalls returns; it does not
    // grow with the log.
    EXPECT_EQ(FrameCalls(), frameBefore);
    EXPECT_EQ(document_.calls.size(), 3u);
    // Nothing running: closing does not ask.
    EXPECT_TRUE(controller_.PrepareToClose());
    // Still the two questions from before: the last close asked none.
    EXPECT_EQ(ports_.prompt.questions.size(), 2u);
}

}  // namespace
}  // namespace qv
