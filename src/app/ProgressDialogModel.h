#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/ProgressProxy.h"
#include "foundation/QvProgress.h"

namespace qv {

class ZoThread;

// The state of the progress dialog, without the window: the title, the bar,
// the Pause/Resume and Cancel buttons for the attached worker. The bar shows
// percent (0..100): the range, ticks and UpdatePercent values are units of
// the operation, turned into percent in one place. The ticks of the frame's
// timer move the bar on between the operation's own steps, but never past
// its next tick nor more than halfway to the end: only the operation fills
// the bar. Lives on the UI thread.
class ProgressDialogModel : public QvProgress, public IProgressBatch {
public:
    static constexpr std::int32_t kDefaultRange = 100;

    void Enable(bool enabled) override;
    void Show(bool visible) override;
    // Kept from Cancel on: the title then says that the operation ends.
    // Each new title of a batch is shown: the state before it is drawn first.
    void SetTitle(const std::string& title) override {
        if (cancelling_ || title == title_) return;
        if (batchDepth_ > 0 && changedInBatch_) {
            changedInBatch_ = false;
            if (listener_) listener_();
        }
        title_ = title;
        Changed();
    }
    // From Cancel on, the operation's steps still on their way are stale:
    // the bar stays where the click found it and nothing is redrawn for them.
    void ClearProgress() override { MoveTo(0); }
    void SetRange(std::int32_t units) override;
    void SetTickValue(std::int32_t units) override {
        if (!cancelling_) tickValue_ = units;
    }
    void SendTick() override { MoveTo(done_ + tickValue_); }
    void SendTimerTick() override {
        if (cancelling_) return;
        timerTicked_ += tickValue_;
        Changed();
    }
    void UpdatePercent(std::int32_t value) override { MoveTo(value); }

    // The worker the buttons act on; the buttons stay visible from the first
    // attach on. Detach (null) before the worker goes: a cancelled
    // operation's dialog closes then.
    void AttachThread(ZoThread* worker);
    void DetachThread();

    // Within a batch the listener is told once at its end and before each
    // new title, not at every step.
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override;

    // Told after every change of what the dialog shows (a window drawing
    // the state); none: nobody.
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // Cancel: asks the attached worker to stop, without waiting for it; the
    // title says at once that the operation is being cancelled, both buttons
    // grey until the worker is detached, and the dialog closes then. False
    // when there is nothing to cancel (also a second click).
    bool OnCancelClicked();
    // Pause/Resume: the caption changes only when the worker took the request.
    void OnPauseClicked();

    // Render state.
    // The application's name and " Progress Dialog".
    static std::string Caption();
    const std::string& Title() const { return title_; }
    // 0..100; 0 while the range is below 1.
    std::int32_t Percent() const;
    // What the operation's own calls reached, without the timer's ticks.
    std::int32_t WorkPercent() const;
    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    bool AreButtonsVisible() const { return cancellable_; }
    // From Cancel until the worker is detached.
    bool IsCancelling() const { return cancelling_; }
    bool AreButtonsEnabled() const { return !cancelling_; }
    // "Pause", or "Resume" while the worker is paused.
    const char* PauseCaption() const;
    std::int32_t Range() const { return range_; }

private:
    void Changed() {
        if (batchDepth_ > 0) {
            changedInBatch_ = true;
            return;
        }
        if (listener_) listener_();
    }
    // The operation's own step: the timer's ticks start again from there.
    void MoveTo(std::int64_t done) {
        if (cancelling_) return;
        done_ = done;
        timerTicked_ = 0;
        Changed();
    }
    std::int32_t PercentOf(std::int64_t done) const;

    std::function<void()> listener_;
    std::string title_;
    std::int32_t range_ = kDefaultRange;
    std::int32_t tickValue_ = 1;
    std::int64_t done_ = 0;
    std::int64_t timerTicked_ = 0;  // since the operation's last step
    bool enabled_ = true;
    bool visible_ = false;
    bool pauseNext_ = true;  // the next click pauses
    bool cancellable_ = false;
    bool cancelling_ = false;
    ZoThread* worker_ = nullptr;
    int batchDepth_ = 0;
    bool changedInBatch_ = false;
};

// The text in front of a status-bar progress bar: while it is 46 characters
// or longer it is cut at its last blank; a text without a blank is cut to 45
// characters.
std::string ShortenStatusProgressText(std::string text);

// Where a status-bar progress bar goes in its pane.
struct PaneRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PaneRect&) const = default;
};

// The bar's rectangle: after the text (its width and four blanks) when there
// is one, widthPercent of the rest (never left of the left edge), a tenth of
// the height off the top and the bottom.
PaneRect PlaceStatusProgressBar(PaneRect pane, bool hasText, int textWidth, int blankWidth,
                                int widthPercent);

}  // namespace qv
