/*
 * Holds what a progress dialog shows and turns an operation's steps, timer ticks and button clicks
 * into that state. Steps set done_, ticks add to timerTicked_, and Percent joins the two when
 * asked. Changes to be drawn go through Changed, which calls the listener or, inside a batch,
 * leaves that to EndBatch. Cancel freezes the bar, and DetachThread then closes the dialog.
 */
#include "app/ProgressDialogModel.h"

#include <algorithm>

#include "app/OperationTexts.h"
#include "app/WorkerThread.h"
#include "app/ZoApp.h"

namespace qv {

namespace {
constexpr std::size_t kStatusTextLimit = 46;
}

void ProgressDialogModel::Enable(bool enabled) {
    enabled_ = enabled;
    if (!enabled) visible_ = false;
    Changed();
}

void ProgressDialogModel::Show(bool visible) {
    if (enabled_) visible_ = visible;
    Changed();
}

void ProgressDialogModel::SetRange(std::int32_t units) {
    if (cancelling_) return;
    range_ = units;
    ClearProgress();
}

void ProgressDialogModel::EndBatch() {
    // Only the outermost end of nested batches reports, and only if something changed; an end
    // without a beginning is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !changedInBatch_) return;
    changedInBatch_ = false;
    Changed();
}

std::int32_t ProgressDialogModel::PercentOf(std::int64_t done) const {
    if (range_ < 1) return 0;
    const std::int64_t percent = done * 100 / range_;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, 0, 100));
}

std::int32_t ProgressDialogModel::Percent() const {
    // With range 100, 40 done and a tick of 10, fifteen timer units count as 10 and show 50. At 98
    // done the room is 1, so the bar waits at 99.
    const std::int64_t room =
        std::max<std::int64_t>(0, std::min<std::int64_t>(tickValue_, (range_ - done_) / 2));
    return PercentOf(done_ + std::min(timerTicked_, room));
}

std::int32_t ProgressDialogModel::WorkPercent() const { return PercentOf(done_); }

void ProgressDialogModel::AttachThread(ZoThread* worker) {
    cancellable_ = true;
    cancelling_ = false;
    worker_ = worker;
    pauseNext_ = true;
    Changed();
}

void ProgressDialogModel::DetachThread() {
    worker_ = nullptr;
    if (cancelling_) {
        cancelling_ = false;
        visible_ = false;
    }
    Changed();
}

bool ProgressDialogModel::OnCancelClicked() {
    if (!cancellable_ || worker_ == nullptr || cancelling_) return false;
    title_ = OperationText::kCancelling;
    // Set before the worker is asked, so steps it still sends no longer move the bar.
    cancelling_ = true;
    Changed();
    // The worker's waits end at once; its end detaches it.
    worker_->RequestCancel();
    return true;
}

void ProgressDialogModel::OnPauseClicked() {
    if (worker_ == nullptr || cancelling_) return;
    const bool taken = pauseNext_ ? worker_->Pause() : worker_->Resume();
    if (taken) pauseNext_ = !pauseNext_;
    Changed();
}

const char* ProgressDialogModel::PauseCaption() const {
    return pauseNext_ ? OperationText::kPauseButton : OperationText::kResumeButton;
}

std::string ProgressDialogModel::Caption() {
    return std::string(ZoApp::kAppName) + OperationText::kProgressCaptionSuffix;
}

std::string ShortenStatusProgressText(std::string text) {
    while (text.size() >= kStatusTextLimit) {
        const auto blank = text.find_last_of(' ');
        if (blank == std::string::npos) {
            text.resize(kStatusTextLimit - 1);
        } else {
            text.resize(blank);
        }
    }
    return text;
}

PaneRect PlaceStatusProgressBar(PaneRect pane, bool hasText, int textWidth, int blankWidth,
                                int widthPercent) {
    PaneRect bar = pane;
    if (hasText) bar.left += textWidth + 4 * blankWidth;
    // A pane from 0 to 200 with text 60 wide and blanks of 5 starts the bar at 80; at 50 percent
    // it ends at 140.
    bar.right = pane.right - (pane.right - bar.left) * (100 - widthPercent) / 100;
    bar.right = std::max(bar.right, bar.left);
    const int margin = (pane.bottom - pane.top) / 10;
    bar.top += margin;
    bar.bottom -= margin;
    return bar;
}

}  // namespace qv
