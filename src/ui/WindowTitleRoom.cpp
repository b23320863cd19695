#include "ui/WindowTitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace qv::ui {

WindowTitleRoom::WindowTitleRoom() { qApp->installEventFilter(this); }

WindowTitleRoom::~WindowTitleRoom() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

int WindowTitleRoom::CaptionWidth(const QWidget& window) {
    // Captions are drawn a little larger and bolder than the dialog's text.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kFrameButtonsRoom;
}

void WindowTitleRoom::MakeRoom(QWidget& window) {
    const int needed = std::min(CaptionWidth(window), window.maximumWidth());
    if (window.minimumWidth() < needed) window.setMinimumWidth(needed);
    if (window.width() < needed) window.resize(needed, window.height());
}

bool WindowTitleRoom::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !dialog->isWindow()) return false;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // A box fixes its size as it shows: it is widened once that is done.
        QTimer::singleShot(0, box, [box] {
            const int needed = CaptionWidth(*box);
            if (box->width() < needed) box->setFixedWidth(needed);
        });
        return false;
    }
    MakeRoom(*dialog);
    return false;
}

}  // namespace qv::ui
