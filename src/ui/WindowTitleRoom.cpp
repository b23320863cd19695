#include "ui/WindowTitleRoom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace qv::ui {
namespace {

// Set on a box once its layout holds the caption's strut.
constexpr const char* kStrutProperty = "qvCaptionStrut";

// The width that the box's text needs so that none of its own lines wraps,
// as far as the box may grow on its screen (the limit the box keeps itself,
// 1000 pixels or the screen less 480). Unhelped, a box wraps every text
// wider than half its screen (at most 500 pixels), which leaves the last
// word or two of a line that the text breaks itself on a line of their own.
// column: where the label stands in the box's grid.
int TextLinesWidth(const QMessageBox& box, const QLabel& label, const QGridLayout& grid, int column) {
    const QScreen* screen = box.screen();
    if (screen == nullptr) return 0;
    const int screenWidth = screen->availableGeometry().width();
    const int limit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const QFontMetrics metrics(label.font());
    int widest = 0;
    for (const QString& line : box.text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // The label's own margin and the frame around its text.
    widest += 2 * (label.margin() + label.frameWidth()) + 4;
    // The columns before the text's (the icon) take their part of the limit.
    int spacing = grid.horizontalSpacing();
    if (spacing < 0) spacing = box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    int before = 0;
    for (int c = 0; c < column; ++c) {
        if (QLayoutItem* item = grid.itemAtPosition(0, c)) before += item->sizeHint().width();
        before += std::max(spacing, 0);
    }
    const QMargins margins = grid.contentsMargins();
    return std::min(widest, std::max(limit - margins.left() - margins.right() - before, 0));
}

// Room a window manager's frame takes above and below a box (its caption bar
// and borders), which the box's own geometry does not count.
constexpr int kWindowFrameRoom = 80;

// A text taller than the box's screen has room for goes into a scrolling
// area that leaves the box within the screen, its buttons in view: 600
// enclosures' last configuration details are thousands of lines. The area
// stands where the text stood; its width is the text's column width with
// room for the scroll bar. textWidth: the width the text's column was given.
void ScrollTallText(QMessageBox& box, QLabel& label, QGridLayout& grid, int textWidth) {
    const QScreen* screen = box.screen();
    const int at = grid.indexOf(&label);
    if (screen == nullptr || at < 0) return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid.getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    // What the box needs besides its text: its margins, a row of buttons and
    // the spacing between the rows.
    int spacing = grid.verticalSpacing();
    if (spacing < 0) spacing = box.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    int buttons = 0;
    for (const QAbstractButton* button : box.buttons()) buttons = std::max(buttons, button->sizeHint().height());
    const QMargins margins = grid.contentsMargins();
    const int room = screen->availableGeometry().height() - kWindowFrameRoom - margins.top() -
                     margins.bottom() - buttons - 2 * std::max(spacing, 0);
    const int textHeight = label.heightForWidth(textWidth);
    if (room <= 0 || textHeight <= room) return;

    grid.removeWidget(&label);
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("qvMessageScroll"));
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setBackgroundRole(QPalette::Window);
    label.setWordWrap(true);
    area->setWidget(&label);
    area->setMinimumSize(textWidth + area->verticalScrollBar()->sizeHint().width(), room);
    grid.addWidget(area, row, column, rowSpan, columnSpan);
    // Made while the box shows: the layout counts it once it shows too.
    area->show();
}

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
            // And the text's column is wide enough for its longest line.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const int at = label != nullptr ? grid->indexOf(label) : -1;
            if (at >= 0) {
                int row = 0;
                int column = 0;
                int rowSpan = 0;
                int columnSpan = 0;
                grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
                const int textWidth = TextLinesWidth(*box, *label, *grid, column);
                grid->addItem(new QSpacerItem(textWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                              grid->rowCount(), column, 1, columnSpan);
                ScrollTallText(*box, *label, *grid, textWidth);
            }
        }
        return false;
    }
    MakeRoom(*dialog);
    return false;
}

}  // namespace qv::ui
