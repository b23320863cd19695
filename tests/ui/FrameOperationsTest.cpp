/*
 * Runs a real discovery worker against a fake network and checks what the main window shows when
 * it is paused, resumed, finished or cancelled. SetUp launches the worker and returns once it is
 * held inside the discovery, so each test begins with an operation in progress. Worker messages
 * arrive through the Qt event loop, so tests pump events until the status line has the expected
 * text. The document is a fake that owns the worker and a real progress dialog, and records what
 * the end of the operation did to it.
 */
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/OperationTexts.h"
#include "app/WorkerTestSupport.h"
#include "app/Workers.h"
#include "app/ZoApp.h"
#include "foundation/CriticalSection.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "test_support/TempStateDir.h"
#include "ui/FrameOperations.h"
#include "ui/ProgressDialog.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/MessageBar.h"
#include "ui/UiTestSupport.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::FakeDiscovery;
using test_support::ProcessEventsUntil;

// The document as the end of an operation sees it, with the desktop's
// progress dialog.
class FakeDocument : public IOperationDocument {
public:
    // Hands out the slot itself, so the controller can both store the worker and empty it; a null
    // slot means no operation is in progress.
    std::unique_ptr<ZoThread>& WorkerSlot() override { return worker; }
    // The dialog has to let go of the thread here, because the worker it was attached to is being
    // given up.
    void WorkerReleased() override { progress.DetachThread(); }
    QvProgress* ProgressDisplay() override { return &progress; }
    bool IsModelEmpty() override { return false; }
    void SetModifiedFlag() override { modified = true; }
    void AddModelSignalsToCatalogue() override {}
    void RebuildViews() override { ++rebuilds; }
    bool MapForgedAddresses(ExceptionAccumulator&) override { return true; }
    void FinishVerification(ExceptionAccumulator&) override {}
    std::vector<EnclosureConfigurationDetails> QueryLastConfigurationDetails() override {
        return {};
    }

    ProgressDialog progress;
    std::unique_ptr<ZoThread> worker;
    bool modified = false;
    int rebuilds = 0;
};

class FrameOperationsTest : public test_support::QtTest {
protected:
    void SetUp() override {
        EnsureApp();
        AppPorts appPorts = ports_.Ports();
        // Swaps the scripted frame for the real one, so timers and status texts reach window_;
        // prompts stay scripted.
        appPorts.frame = &frame_;
        app_ = std::make_unique<ZoApp>(appPorts, dir_.Path() / "QvTessaly.conf");
        app_->RegisterDefaultPreferences();
        app_->AddPreferenceGroup(ZoApp::CreateAdvancedGroup(app_->GetPreferenceFile()));
        controller_ = std::make_unique<OperationController>(*app_);
        controller_->SetDocument(&document_);
        operations_ = std::make_unique<FrameOperations>(*controller_, frame_, window_);
        window_.show();

        auto worker = std::make_unique<WkDiscoverThread>(WorkerMessage::DiscoverStarted, discovery_,
                                                         lock_, errors_, false, &progressSink_);
        // Taken before the move into Launch, which leaves the local pointer null, because the
        // progress dialog must be attached first.
        ZoThread* started = worker.get();
        document_.progress.Show(true);
        document_.progress.AttachThread(started);
        ASSERT_EQ(controller_->Launch(std::move(worker), OperationId::Discover, operations_->Sink()),
                  OperationController::LaunchResult::Started);
        ASSERT_TRUE(held_.WaitUntilHeld());
    }
    void TearDown() override {
        // Comes first so that the worker is not destroyed while still held in the discovery. The
        // rest goes in reverse order of creation, as the operations refer to the controller and
        // the controller to the application.
        held_.Release();
        document_.progress.DetachThread();
        document_.worker.reset();
        operations_.reset();
        controller_.reset();
        app_.reset();
    }
    void Release() { held_.Release(); }
    std::string Status() { return window_.StatusBar()->PaneText(0).toStdString(); }
    QPushButton* Pause() {
        return FindControl<QPushButton>(document_.progress, progress_dialog_id::kPause);
    }

    // Members are built in this order and some bind to earlier ones: frame_ to window_,
    // progressSink_ to document_, discovery_ to held_. Keep each after the one it uses.
    test_support::TempDir dir_{"qvui"};
    test_support::TempStateDir state_;
    test_support::ScriptedPorts ports_;
    MainWindow window_;
    QtFrame frame_{window_};
    std::unique_ptr<ZoApp> app_;
    std::unique_ptr<OperationController> controller_;
    FakeDocument document_;
    std::unique_ptr<FrameOperations> operations_;
    QtProgressSink progressSink_{document_.progress};
    test_support::HeldDiscovery held_{4, 1};
    FakeDiscovery& discovery_ = held_.fake;
    CriticalSection lock_;
    ExceptionAccumulator errors_;
};

TEST_F(FrameOperationsTest, PauseResumeAndTheEndShowOnTheStatusLine) {
    EXPECT_TRUE(frame_.IsTimerRunning(101));
    EXPECT_EQ(frame_.TimerInterval(101), OperationController::kDiscoveryTimerPeriodMs);
    // Pause is pressed while the worker is held, so the request is already waiting when it goes
    // on. Released first, it could finish before the click.
    Pause()->click();
    Release();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Status() == "Discover thread paused"; }));
    EXPECT_FALSE(frame_.IsTimerRunning(101));

    Pause()->click();  // Resume
    // Waits for the paused text to go first, which shows that the resume itself was reported
    // before the end is awaited.
    ASSERT_TRUE(ProcessEventsUntil([this] { return Status() != "Discover thread paused"; }));
    ASSERT_TRUE(ProcessEventsUntil([this] { return Status() == "Discover thread finished"; }));
    EXPECT_FALSE(frame_.IsTimerRunning(101));
    EXPECT_EQ(document_.worker, nullptr);
    EXPECT_FALSE(document_.progress.isVisible());
    EXPECT_TRUE(document_.modified);
    // Exactly one rebuild: the end of the operation must be handled once, although pausing and
    // resuming sent messages too.
    EXPECT_EQ(document_.rebuilds, 1);
    EXPECT_TRUE(app_->GetErrorAccumulator().IsEmpty());
    ASSERT_FALSE(ports_.prompt.messages.empty());
    EXPECT_EQ(ports_.prompt.messages.back().text, OperationText::kDiscoveryComplete);
}

TEST_F(FrameOperationsTest, ClosingWhileBusyAsksAndYesCancelsTheWorker) {
    // Pausing parks the worker, so it is sure to be still there for both attempts to close.
    Pause()->click();
    Release();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Status() == "Discover thread paused"; }));

    // No refuses the close and leaves the worker in its slot; Yes cancels it, empties the slot and
    // lets the window close. Each answer is queued just before the close that uses it.
    ports_.prompt.answers.push_back(PromptAnswer::No);
    EXPECT_FALSE(window_.close());
    EXPECT_NE(document_.worker, nullptr);

    ports_.prompt.answers.push_back(PromptAnswer::Yes);
    EXPECT_TRUE(window_.close());
    EXPECT_EQ(document_.worker, nullptr);
    // Cancelling must also unwind the discovery, so no scope may be left open.
    EXPECT_EQ(discovery_.scopes.Count(), 0);
    EXPECT_EQ(Status(), "Discover thread canceled");
    // The worker's own end message, still queued, changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(Status(), "Discover thread canceled");
}

}  // namespace
}  // namespace qv::ui
