/*
 * Borrows one pane of a status bar for a caption with a progress bar beside it. The constructor
 * finds the status bar, makes the QProgressBar its child, saves the pane's text and calls Place,
 * which SetTitle calls again for a new caption. Both widgets are held by QPointer, so the methods
 * check for null and still work after the status bar has been destroyed.
 */
#include "ui/StatusProgressBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>

#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/MessageBar.h"

namespace qv::ui {

namespace {

constexpr int kSavedTextLimit = 255;

// A null owner, or one whose GetMessageBar gives null, falls through to the first main window that
// has the named bar.
MessageBar* FindStatusBar(QWidget* owner) {
    if (auto* barOwner = dynamic_cast<IMessageBarOwner*>(owner)) {
        if (MessageBar* bar = barOwner->GetMessageBar()) return bar;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) == nullptr) continue;
        if (auto* bar = window->findChild<MessageBar*>(ControlName(kStatusBarId))) return bar;
    }
    return nullptr;
}

}  // namespace

StatusProgressBar::StatusProgressBar(const QString& text, int widthPercent, std::int32_t range,
                                     bool smooth, int pane, QWidget* owner)
    : statusBar_(FindStatusBar(owner)), text_(text), widthPercent_(widthPercent), pane_(pane) {
    if (statusBar_ == nullptr) return;
    bar_ = new QProgressBar(statusBar_);
    bar_->setObjectName(ControlName(1));
    bar_->setTextVisible(!smooth);
    const QRect paneRect = statusBar_->PaneRect(pane_);
    bar_->setGeometry(paneRect);
    bar_->show();
    SetRange(range);
    step_ = 1;
    // Must come before Place, which writes the caption over this text.
    savedPaneText_ = statusBar_->PaneText(pane_).left(kSavedTextLimit);
    Place();
}

StatusProgressBar::~StatusProgressBar() {
    ClearProgress();
    // If the status bar went first it took its child along; the pointer is then null and the
    // delete does nothing.
    delete bar_.data();
}

void StatusProgressBar::Show(bool visible) {
    if (bar_) bar_->setVisible(visible);
}

void StatusProgressBar::SetTitle(const std::string& title) {
    text_ = QString::fromStdString(title);
    Place();
}

void StatusProgressBar::ClearProgress() {
    if (!bar_ || !statusBar_) return;
    // Pane 0 gets the ready text, not what it held before.
    statusBar_->SetPaneText(pane_, pane_ != 0 ? savedPaneText_ : QString::fromLatin1(ui_text::kReady));
    statusBar_->update();
}

void StatusProgressBar::SetRange(std::int32_t units) {
    range_ = units;
    if (!bar_) return;
    bar_->setRange(0, std::max(0, units));
    bar_->setValue(0);
}

void StatusProgressBar::SetTickValue(std::int32_t units) { step_ = units; }

void StatusProgressBar::SendTick() {
    // QProgressBar ignores a value above its maximum, so the last step is cut: at 8 of 10 with a
    // step of 5 it goes to 10.
    if (bar_) bar_->setValue(std::min(bar_->maximum(), bar_->value() + step_));
}

void StatusProgressBar::UpdatePercent(std::int32_t value) {
    if (!bar_) return;
    // A range below 1 leaves the bar where it is.
    if (range_ < 1) return;
    bar_->setValue(static_cast<int>(static_cast<std::int64_t>(value) * 100 / range_));
}

void StatusProgressBar::Place() {
    if (!bar_ || !statusBar_) return;
    const std::string shortened = ShortenStatusProgressText(text_.toStdString());
    const QString text = QString::fromStdString(shortened);
    if (bar_->isVisible()) statusBar_->SetPaneText(pane_, text);
    const QFontMetrics metrics(statusBar_->font());
    const QRect pane = statusBar_->PaneRect(pane_);
    // PaneRect's right and bottom lie one past the pane: left 10 and width 200 give 210, where
    // QRect::right() would give 209.
    const PaneRect rect = PlaceStatusProgressBar(
        PaneRect{pane.left(), pane.top(), pane.left() + pane.width(), pane.top() + pane.height()},
        !text.isEmpty(), metrics.horizontalAdvance(text), metrics.horizontalAdvance(QLatin1Char(' ')),
        widthPercent_);
    if (rect == lastRect_) return;
    bar_->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    lastRect_ = rect;
}

}  // namespace qv::ui
