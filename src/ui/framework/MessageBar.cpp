/*
 * Builds a row of labels in a status bar, then reads or changes them by index. The constructor
 * fills panes_ once, message pane first, so the first indicator text becomes pane 1. The accessors
 * check the index and answer a bad one with an empty value or no action.
 */
#include "ui/framework/MessageBar.h"

#include <QLabel>

#include "ui/framework/ControlIds.h"

namespace qv::ui {

MessageBar::MessageBar(const std::vector<QString>& indicatorTexts, QWidget* parent)
    : QStatusBar(parent) {
    setObjectName(ControlName(kStatusBarId));
    setSizeGripEnabled(false);
    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("pane0"));
    addWidget(message, 1);
    panes_.push_back(message);
    for (const QString& text : indicatorTexts) {
        auto* pane = new QLabel(text, this);
        pane->setObjectName(QStringLiteral("pane%1").arg(panes_.size()));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Measured once, from the initial text, so a longer text set later does not raise this
        // minimum.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
        addPermanentWidget(pane);
        panes_.push_back(pane);
    }
}

QString MessageBar::PaneText(int pane) const {
    if (pane < 0 || pane >= PaneCount()) return {};
    return panes_[static_cast<std::size_t>(pane)]->text();
}

void MessageBar::SetPaneText(int pane, const QString& text) {
    if (pane < 0 || pane >= PaneCount()) return;
    panes_[static_cast<std::size_t>(pane)]->setText(text);
}

QRect MessageBar::PaneRect(int pane) const {
    if (pane < 0 || pane >= PaneCount()) return {};
    return panes_[static_cast<std::size_t>(pane)]->geometry();
}

}  // namespace qv::ui
