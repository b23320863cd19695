#include "ui/WindowTitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace qv::ui {
namespace {

// Set on a box once its layout holds the caption's strut.
constexpr const char* kStrutProperty = "qvCaptionStrut";

}  // namespace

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
        // A box computes its fixed size from its layout's least width, as it
        // shows and again at every layout request, so a width set from
        // outside does not last: a blank strut in its layout makes the
        // caption's width the layout's own. The filter sees the show before
        // the box sizes itself.
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        if (grid != nullptr && !box->property(kStrutProperty).toBool()) {
            box->setProperty(kStrutProperty, true);
            const QMargins margins = grid->contentsMargins();
            const int strut = CaptionWidth(*box) - margins.left() - margins.right();
            grid->addItem(new QSpacerItem(std::max(strut, 0), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, std::max(grid->columnCount(), 1));
        }
        return false;
    }
    MakeRoom(*dialog);
    return false;
}

}  // namespace qv::ui
