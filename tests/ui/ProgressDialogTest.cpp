/*
 * Checks the progress dialog by itself and then attached to a discovery running on a worker
 * thread. The worker reports through two sinks that queue its progress and messages for the main
 * thread, while the dialog's buttons send pause, resume and cancel the other way. Nothing queued
 * arrives until a test runs the event loop, which is what ProcessEventsUntil is for. The discovery
 * is held at a known step, so that a button can be pressed at a defined moment instead of racing
 * the worker.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/WorkerTestSupport.h"
#include "app/Workers.h"
#include "foundation/CriticalSection.h"
#include "ui/ProgressDialog.h"
#include "ui/WorkerSinks.h"
#include "ui/framework/ControlIds.h"
#include "ui/UiTestSupport.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::FakeDiscovery;
using test_support::ProcessEventsUntil;
namespace progress_id = progress_dialog_id;

TEST(ProgressDialogTest, DisabledStaysHidden) {
    EnsureApp();
    ProgressDialog dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "QvTessaly Progress Dialog");
    dialog.Enable(false);
    dialog.Show(true);
    EXPECT_FALSE(dialog.isVisible());
    dialog.Enable(true);
    dialog.Show(true);
    EXPECT_TRUE(dialog.isVisible());
    dialog.Enable(false);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ProgressDialogTest, TheBarFollowsRangeTicksAndPercent) {
    EnsureApp();
    ProgressDialog dialog;
    auto* bar = FindControl<QProgressBar>(dialog, progress_id::kBar);
    // An empty range has no percentage to work out, and the bar must rest at 0.
    dialog.SetRange(0);
    EXPECT_EQ(bar->value(), 0);
    dialog.SetRange(200);
    // The argument is a position within the range, not a percentage: 50 of 200 puts the bar at 25.
    dialog.UpdatePercent(50);
    EXPECT_EQ(bar->value(), 25);
    dialog.SetRange(100);
    dialog.SetTickValue(3);
    // Ten ticks of 3 make 30 of a range of 100.
    for (int i = 0; i < 10; ++i) dialog.SendTick();
    EXPECT_EQ(bar->value(), 30);
    dialog.SetTitle("Discovering enclosures");
    EXPECT_EQ(FindControl<QLabel>(dialog, progress_id::kTitle)->text().toStdString(), "Discovering enclosures");
    // The dialog is never shown here, so isVisible() would be false for every child. isVisibleTo()
    // asks whether the button would show if the dialog did; without an attached worker it would
    // not.
    EXPECT_FALSE(FindControl(dialog, progress_id::kPause)->isVisibleTo(&dialog));
    EXPECT_FALSE(FindControl(dialog, progress_id::kCancel)->isVisibleTo(&dialog));
}

// A discovery on a worker thread reporting into the dialog through the
// queued sinks, driven by the dialog's buttons.
class ProgressRunTest : public test_support::QtTest {
protected:
    void SetUp() override {
        EnsureApp();
        worker_ = std::make_unique<WkDiscoverThread>(WorkerMessage::DiscoverStarted, discovery_,
                                                     lock_, errors_, false, &progress_);
        dialog_.SetTitle("Discovering the system");
        dialog_.Show(true);
        dialog_.AttachThread(worker_.get());
        ASSERT_TRUE(worker_->Start(messages_));
        ASSERT_TRUE(held_.WaitUntilHeld());
        // Two steps done: their progress reaches the dialog through the queue.
        ASSERT_TRUE(ProcessEventsUntil([this] { return dialog_.Model().Percent() == 2 * 100 / 6; }));
    }
    // A held worker could not end, so it is released first, also when the test has already done
    // so. The dialog then lets go of the worker before it is destroyed.
    void TearDown() override {
        held_.Release();
        dialog_.DetachThread();
        worker_.reset();
    }

    void Release() { held_.Release(); }
    bool Received(WorkerMessage message) {
        return std::find(received_.begin(), received_.end(), message) != received_.end();
    }
    QPushButton* Pause() { return FindControl<QPushButton>(dialog_, progress_id::kPause); }
    QPushButton* Cancel() { return FindControl<QPushButton>(dialog_, progress_id::kCancel); }

    ProgressDialog dialog_;
    QtProgressSink progress_{dialog_};
    std::vector<WorkerMessage> received_;
    QtWorkerMessageSink messages_{[this](WorkerMessage m) { received_.push_back(m); }};
    // Six steps in all, held once two are done.
    test_support::HeldDiscovery held_{6, 2};
    FakeDiscovery& discovery_ = held_.fake;
    CriticalSection lock_;
    ExceptionAccumulator errors_;
    // Declared last and so destroyed first: the worker was given the lock, the error list, the
    // discovery and the progress sink declared above it.
    std::unique_ptr<WkDiscoverThread> worker_;
};

TEST_F(ProgressRunTest, StartPauseResumeFinish) {
    EXPECT_TRUE(Pause()->isVisible());
    EXPECT_TRUE(Cancel()->isVisible());
    EXPECT_EQ(Pause()->text().toStdString(), "Pause");
    test_support::SaveScreenshot(dialog_, "progress-dialog-mid-run");

    // Clicked while the discovery is held, so the request is already waiting when the worker goes
    // on, and the pause falls at the same step in every run.
    Pause()->click();
    EXPECT_EQ(Pause()->text().toStdString(), "Resume");
    Release();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Received(WorkerMessage::Paused); }));
    // A paused worker has not ended, so its exit code still says running.
    EXPECT_EQ(worker_->GetExitCode(), kWorkerExitRunning);
    EXPECT_EQ(discovery_.ticksDone, 2);  // held inside the third tick's checkpoint

    Pause()->click();
    EXPECT_EQ(Pause()->text().toStdString(), "Pause");
    ASSERT_TRUE(ProcessEventsUntil([this] { return Received(WorkerMessage::Finished); }));
    EXPECT_EQ(received_, (std::vector<WorkerMessage>{WorkerMessage::DiscoverStarted,
                                                     WorkerMessage::Paused, WorkerMessage::Resumed,
                                                     WorkerMessage::Finished}));
    EXPECT_EQ(discovery_.ticksDone, 6);
    // Every tick was shown before the end message came.
    EXPECT_EQ(dialog_.Model().Percent(), 100);
    EXPECT_EQ(worker_->GetExitCode(), kWorkerExitDone);
}

TEST_F(ProgressRunTest, CancelSaysSoAtOnceAndTheDialogClosesWithTheEndedWorker) {
    // Cancelling starts from the paused state, so the worker has to leave its pause to notice the
    // request.
    Pause()->click();
    Release();
    ASSERT_TRUE(ProcessEventsUntil([this] { return Received(WorkerMessage::Paused); }));

    Cancel()->click();
    // Said at once, without waiting for the worker; both buttons grey.
    EXPECT_EQ(FindControl<QLabel>(dialog_, progress_id::kTitle)->text().toStdString(),
              "Cancelling...");
    EXPECT_FALSE(Cancel()->isEnabled());
    EXPECT_FALSE(Pause()->isEnabled());
    EXPECT_TRUE(dialog_.isVisible());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Received(WorkerMessage::Cancelled); }));
    EXPECT_FALSE(Received(WorkerMessage::Finished));
    // The thread has ended: its exit code is there, and every scope the
    // operation opened is closed.
    EXPECT_EQ(worker_->GetExitCode(), kWorkerExitCancelled);
    EXPECT_EQ(discovery_.scopes.Count(), 0);
    EXPECT_LT(discovery_.ticksDone, discovery_.steps);
    EXPECT_TRUE(test_support::LockFreeFromAnotherThread(lock_));
    // The ended worker let go, the dialog closes; the buttons wait for the
    // next worker.
    dialog_.DetachThread();
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_TRUE(Cancel()->isEnabled());
}

TEST(WorkerSinksTest, MessagesAndProgressArriveInTheOrderPosted) {
    EnsureApp();
    ProgressDialog dialog;
    std::vector<std::string> seen;
    // Each message is noted with the percentage shown on its arrival, which reveals whether the
    // progress posted before it was handled first.
    QtWorkerMessageSink messages([&](WorkerMessage m) {
        seen.push_back("message " + std::to_string(static_cast<int>(m)) + " at " +
                       std::to_string(dialog.Model().Percent()));
    });
    QtProgressSink progress(dialog);
    std::thread worker([&] {
        progress.Deliver({ProgressEvent::Kind::SetRange, 4, {}});
        for (int i = 0; i < 4; ++i) progress.Deliver({ProgressEvent::Kind::SendTick, 0, {}});
        messages.Post(WorkerMessage::Finished);
    });
    // The worker is done before any event is processed, so everything is waiting in the queue and
    // the order of delivery is the order of posting. Four ticks in a range of 4 make the 100
    // expected with the message.
    worker.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"message 1280 at 100"});
}

}  // namespace
}  // namespace qv::ui
