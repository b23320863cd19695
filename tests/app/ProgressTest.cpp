#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkerTestSupport.h"
#include "app/ProgressDialogModel.h"
#include "app/ProgressProxy.h"
#include "foundation/OperationCancelled.h"

namespace qv {
namespace {

using K = ProgressEvent::Kind;

TEST(ProgressProxy, ForwardsEveryCallButEnableAndShowInOrder) {
    ProgressEventQueue queue;
    ProgressProxy proxy(queue, nullptr);
    proxy.Enable(false);
    proxy.Show(true);
    proxy.SetTitle("Scanning");
    proxy.SetRange(200);
    proxy.SetTickValue(3);
    proxy.SendTick();
    proxy.UpdatePercent(50);
    proxy.ClearProgress();
    ASSERT_EQ(queue.Size(), 6u);

    ProgressDialogModel display;
    display.Show(true);
    EXPECT_EQ(queue.DrainInto(display), 6u);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_TRUE(display.IsVisible());  // Enable(false) stayed with the worker's side
    EXPECT_EQ(display.Title(), "Scanning");
    EXPECT_EQ(display.Range(), 200);
    EXPECT_EQ(display.Percent(), 0);
}

// A worker's steps pile up while the window's thread is busy; a drain
// applies them all and the window draws once for them, so that its thread
// keeps up with any pace of steps.
TEST(ProgressProxy, ADrainDrawsTheDisplayOnceForAllItsSteps) {
    ProgressEventQueue queue;
    ProgressProxy proxy(queue, nullptr);
    ProgressDialogModel display;
    int redraws = 0;
    display.SetChangeListener([&] { ++redraws; });
    proxy.SetTitle("Configuring All Buttons");
    proxy.SetRange(32);
    for (int key = 0; key < 16; ++key) proxy.SendTick();
    EXPECT_EQ(queue.DrainInto(display), 18u);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(display.Title(), "Configuring All Buttons");
    EXPECT_EQ(display.Percent(), 50);
    // Nothing queued, or nothing that shows: nothing to draw.
    EXPECT_EQ(queue.DrainInto(display), 0u);
    proxy.SetTickValue(2);
    EXPECT_EQ(queue.DrainInto(display), 1u);
    EXPECT_EQ(redraws, 1);
    // Outside a drain each change draws at once.
    display.SendTick();
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(display.Percent(), 56);
}

TEST(ProgressProxy, AFullQueueDropsTheStepAndTheWorkerGoesOn) {
    ProgressEventQueue queue(2);
    ProgressProxy proxy(queue, nullptr);
    proxy.SendTick();
    proxy.SendTick();
    proxy.SendTick();  // lost, no error
    EXPECT_EQ(queue.Size(), 2u);
}

TEST(ProgressProxy, ApplyCallsTheMatchingOperation) {
    ProgressDialogModel display;
    const ProgressEvent events[] = {{K::SetRange, 10, {}},  {K::SetTickValue, 2, {}},
                                    {K::SendTick, 0, {}},   {K::SendTick, 0, {}},
                                    {K::SetTitle, 0, "T"}};
    for (const ProgressEvent& e : events) ApplyProgressEvent(e, display);
    EXPECT_EQ(display.Percent(), 40);
    EXPECT_EQ(display.Title(), "T");
    ApplyProgressEvent({K::UpdatePercent, 5, {}}, display);
    EXPECT_EQ(display.Percent(), 50);
    ApplyProgressEvent({K::ClearProgress, 0, {}}, display);
    EXPECT_EQ(display.Percent(), 0);
}

// --- the dialog's state -----------------------------------------------------

TEST(ProgressDialogModel, StartsHiddenAtZeroWithoutButtons) {
    ProgressDialogModel dialog;
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(dialog.Percent(), 0);
    EXPECT_EQ(dialog.Range(), 100);
    EXPECT_FALSE(dialog.AreButtonsVisible());
    EXPECT_STREQ(dialog.PauseCaption(), "Pause");
    EXPECT_EQ(ProgressDialogModel::Caption(), "QvTessaly Progress Dialog");
}

TEST(ProgressDialogModel, DisabledStaysHidden) {
    ProgressDialogModel dialog;
    dialog.Show(true);
    dialog.Enable(false);
    EXPECT_FALSE(dialog.IsVisible());
    dialog.Show(true);
    EXPECT_FALSE(dialog.IsVisible());
    dialog.Enable(true);
    dialog.Show(true);
    EXPECT_TRUE(dialog.IsVisible());
}

TEST(ProgressDialogModel, PositionIsInOneUnit) {
    struct Case {
        int range;
        int tick;
        int ticks;
        int update;  // -1: none
        int percent;
    };
    const Case cases[] = {
        {200, 1, 0, 50, 25},   // 50 of 200 units shows a quarter
        {100, 3, 10, -1, 30},  // ten ticks of 3
        {200, 3, 10, -1, 15},
        {0, 1, 5, -1, 0},      // no range: no division, position 0
        {0, 1, 0, 50, 0},
        {-4, 1, 0, 50, 0},
        {10, 4, 5, -1, 100},   // past the end stays full
        {10, 1, 0, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << "/" << c.tick << "/" << c.ticks << "/" << c.update);
        ProgressDialogModel dialog;
        dialog.SetRange(c.range);
        dialog.SetTickValue(c.tick);
        for (int i = 0; i < c.ticks; ++i) dialog.SendTick();
        if (c.update != -1) dialog.UpdatePercent(c.update);
        EXPECT_EQ(dialog.Percent(), c.percent);
    }
}

TEST(ProgressDialogModel, TheTimerMovesTheBarOnlyUpToTheWorksNextTick) {
    struct Case {
        int range;
        int tick;
        int workTicks;
        int timerTicks;
        int percent;
    };
    const Case cases[] = {
        {100, 1, 0, 1, 1},    // a timer tick counts as a tick
        {100, 1, 0, 30, 1},   // but never past the work's next one
        {100, 1, 40, 30, 41},
        {2, 1, 1, 10, 50},    // and never more than halfway to the end
        {2, 1, 0, 10, 50},
        {4, 1, 1, 10, 50},
        {4, 1, 3, 10, 75},    // the last tick is the work's
        {10, 4, 0, 10, 40},
        {10, 4, 2, 10, 90},
        {1, 1, 0, 5, 0},
        {0, 1, 0, 5, 0},      // no range: no division
        {10, 0, 0, 5, 0},
        {10, -3, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << "/" << c.tick << "/" << c.workTicks << "/"
                                        << c.timerTicks);
        ProgressDialogModel dialog;
        dialog.SetRange(c.range);
        dialog.SetTickValue(c.tick);
        for (int i = 0; i < c.workTicks; ++i) dialog.SendTick();
        const std::int32_t work = dialog.Percent();
        for (int i = 0; i < c.timerTicks; ++i) dialog.SendTimerTick();
        EXPECT_EQ(dialog.Percent(), c.percent);
        EXPECT_EQ(dialog.WorkPercent(), work);
    }
}

TEST(ProgressDialogModel, TheWorksNextStepStartsTheTimerAgainFromThere) {
    ProgressDialogModel dialog;
    dialog.SetRange(10);
    dialog.SendTimerTick();
    EXPECT_EQ(dialog.Percent(), 10);
    // The work's own steps: the timer's tick is not added to them.
    dialog.SendTick();
    EXPECT_EQ(dialog.Percent(), 10);
    dialog.SendTimerTick();
    dialog.UpdatePercent(5);
    EXPECT_EQ(dialog.Percent(), 50);
    dialog.SendTimerTick();
    EXPECT_EQ(dialog.Percent(), 60);
    dialog.ClearProgress();
    EXPECT_EQ(dialog.Percent(), 0);
    dialog.SendTimerTick();
    dialog.SetRange(4);
    EXPECT_EQ(dialog.Percent(), 0);
    dialog.SetTickValue(2);
    for (int i = 0; i < 3; ++i) dialog.SendTimerTick();
    EXPECT_EQ(dialog.Percent(), 50);
    EXPECT_EQ(dialog.WorkPercent(), 0);
}

TEST(ProgressDialogModel, SetRangeClears) {
    ProgressDialogModel dialog;
    dialog.UpdatePercent(40);
    EXPECT_EQ(dialog.Percent(), 40);
    dialog.SetRange(50);
    EXPECT_EQ(dialog.Percent(), 0);
}

class FakeWorker : public ZoThread {
public:
    bool acceptPause = true;
    bool acceptResume = true;
    int cancels = 0;
    std::vector<std::string> calls;

    bool Start(IWorkerMessageSink&) override { return true; }
    bool Cancel() override {
        ++cancels;
        return true;
    }
    bool Pause() override {
        calls.push_back("pause");
        return acceptPause;
    }
    bool Resume() override {
        calls.push_back("resume");
        return acceptResume;
    }
    bool Checkpoint(bool&) override { return true; }
    std::uint32_t GetExitCode() override { return kWorkerExitRunning; }
};

TEST(ProgressDialogModel, PauseButtonFlipsOnlyWhenTheWorkerTookTheRequest) {
    FakeWorker worker;
    ProgressDialogModel dialog;
    dialog.AttachThread(&worker);
    EXPECT_TRUE(dialog.AreButtonsVisible());

    worker.acceptPause = false;
    dialog.OnPauseClicked();
    EXPECT_STREQ(dialog.PauseCaption(), "Pause");
    dialog.OnPauseClicked();  // still asks to pause, not to resume
    EXPECT_EQ(worker.calls, (std::vector<std::string>{"pause", "pause"}));

    worker.acceptPause = true;
    dialog.OnPauseClicked();
    EXPECT_STREQ(dialog.PauseCaption(), "Resume");
    worker.acceptResume = false;
    dialog.OnPauseClicked();
    EXPECT_STREQ(dialog.PauseCaption(), "Resume");
    worker.acceptResume = true;
    dialog.OnPauseClicked();
    EXPECT_STREQ(dialog.PauseCaption(), "Pause");
}

// Cancel asks the worker to stop and says so at once; the dialog closes
// when the ended worker is let go.
TEST(ProgressDialogModel, CancelActsOnlyOnAnAttachedWorkerAndSaysSoUntilItsEnd) {
    FakeWorker worker;
    ProgressDialogModel dialog;
    EXPECT_FALSE(dialog.OnCancelClicked());
    dialog.AttachThread(&worker);
    dialog.SetTitle("Discovering");
    dialog.Show(true);
    EXPECT_TRUE(dialog.AreButtonsEnabled());
    EXPECT_TRUE(dialog.OnCancelClicked());
    EXPECT_EQ(worker.cancels, 1);
    EXPECT_EQ(dialog.Title(), "Cancelling...");
    EXPECT_FALSE(dialog.AreButtonsEnabled());
    EXPECT_TRUE(dialog.IsVisible()) << "until the worker has ended";
    // The worker's late titles do not hide that it is being cancelled.
    dialog.SetTitle("0x1001 Responding");
    EXPECT_EQ(dialog.Title(), "Cancelling...");
    EXPECT_FALSE(dialog.OnCancelClicked()) << "asked once";
    dialog.OnPauseClicked();
    EXPECT_TRUE(worker.calls.empty());

    dialog.DetachThread();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(dialog.AreButtonsEnabled());
    EXPECT_FALSE(dialog.OnCancelClicked());
    dialog.OnPauseClicked();
    EXPECT_EQ(worker.cancels, 1);
    EXPECT_TRUE(worker.calls.empty());
    EXPECT_TRUE(dialog.AreButtonsVisible());  // stay once shown
    // The next operation's title shows.
    dialog.SetTitle("Configuring");
    EXPECT_EQ(dialog.Title(), "Configuring");
}

TEST(StatusProgressText, IsCutBackBelow46Characters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string noBlank(60, 'x');
    const Case cases[] = {
        {"short text", "short text"},
        {std::string(45, 'a'), std::string(45, 'a')},
        {noBlank, std::string(45, 'x')},  // no blank: a hard cut
        {"Discovering the enclosures of the network now, please wait a moment",
         "Discovering the enclosures of the network"},
        {std::string(50, 'y') + " tail", std::string(45, 'y')},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string out = ShortenStatusProgressText(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_LT(out.size(), 46u);
    }
}

TEST(StatusProgressBar, Placement) {
    const PaneRect pane{100, 0, 300, 20};
    EXPECT_EQ(PlaceStatusProgressBar(pane, true, 40, 4, 100), (PaneRect{156, 2, 300, 18}));
    EXPECT_EQ(PlaceStatusProgressBar(pane, true, 40, 4, 0), (PaneRect{156, 2, 156, 18}));
    EXPECT_EQ(PlaceStatusProgressBar(pane, false, 40, 4, 50), (PaneRect{100, 2, 200, 18}));
    // A text wider than the pane: no width, never left of the left edge.
    EXPECT_EQ(PlaceStatusProgressBar(pane, true, 400, 4, 100), (PaneRect{516, 2, 516, 18}));
}

// The steps a cancelled worker queued before it ended are stale once Cancel
// was clicked: replayed, they neither move the bar nor redraw the window.
// The next operation's steps move it again.
TEST(ProgressDialogModel, AfterCancelTheQueuedStepsNeitherMoveTheBarNorRedraw) {
    FakeWorker worker;
    ProgressDialogModel dialog;
    int redraws = 0;
    dialog.SetChangeListener([&] { ++redraws; });
    dialog.AttachThread(&worker);
    dialog.Show(true);
    dialog.SetRange(10);
    dialog.SendTick();
    dialog.SendTick();
    dialog.SendTick();
    ASSERT_EQ(dialog.Percent(), 30);
    ASSERT_TRUE(dialog.OnCancelClicked());
    const int redrawsAtClick = redraws;

    const ProgressEvent stale[] = {{K::SendTick, 0, {}},        {K::SetTickValue, 4, {}},
                                   {K::SendTick, 0, {}},        {K::UpdatePercent, 9, {}},
                                   {K::SetRange, 20, {}},       {K::ClearProgress, 0, {}},
                                   {K::SetTitle, 0, "0x10001"}};
    for (const ProgressEvent& event : stale) {
        SCOPED_TRACE(static_cast<int>(event.kind));
        ApplyProgressEvent(event, dialog);
        EXPECT_EQ(dialog.Percent(), 30);
        EXPECT_EQ(dialog.Range(), 10);
        EXPECT_EQ(dialog.Title(), "Cancelling...");
    }
    dialog.SendTimerTick();
    EXPECT_EQ(dialog.Percent(), 30);
    EXPECT_EQ(redraws, redrawsAtClick) << "nothing to redraw for stale steps";

    dialog.DetachThread();
    EXPECT_FALSE(dialog.IsVisible());
    dialog.SetRange(4);
    dialog.SendTick();
    EXPECT_EQ(dialog.Percent(), 25);
    dialog.SetTickValue(2);
    dialog.SendTick();
    EXPECT_EQ(dialog.Percent(), 75);
}

}  // namespace
}  // namespace qv
