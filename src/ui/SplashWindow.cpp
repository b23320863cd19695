/*
 * Puts a single splash picture on the screen and takes it down again. ShowOver creates the window
 * and records it in gSplash; HideSplash, called by the timer and by the application-wide event
 * filter, clears that record and closes the window. The window deletes itself after closing, so no
 * caller owns it.
 */
#include "ui/SplashWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

namespace {
bool gEnabled = false;
QPointer<SplashWindow> gSplash;

bool EndsSplash(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true;
        default:
            return false;
    }
}
}  // namespace

void SplashWindow::Enable(bool enabled) { gEnabled = enabled; }
bool SplashWindow::IsEnabled() { return gEnabled; }
SplashWindow* SplashWindow::Current() { return gSplash.data(); }

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), owner_(parent) {
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setFixedSize(ImageRegistry::kSplashSize);
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow() {
    // qApp is null once the application object has gone, and there is then no filter to remove.
    if (qApp) qApp->removeEventFilter(this);
}

bool SplashWindow::CoversAWindow(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget == this || widget == owner_.data() || !widget->isWindow()) {
        return false;
    }
    const Qt::WindowType type = widget->windowType();
    // A menu or tooltip leaves the splash up: a QMenu is a Qt::Popup and gives false, while a
    // QDialog gives true.
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

void SplashWindow::ShowOver(QWidget* parent, int timeoutMs) {
    if (!gEnabled || gSplash) return;
    // A question that is up already keeps the screen.
    if (QApplication::activeModalWidget() != nullptr) return;
    auto* splash = new SplashWindow(parent);
    gSplash = splash;
    const QRect area = parent != nullptr && parent->isVisible()
                           ? parent->frameGeometry()
                           : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                           : QRect(0, 0, 800, 600));
    // For the 800 by 600 fallback the centre is (399, 299), so a 400 by 200 splash would go to
    // (199, 199).
    splash->move(area.center() - QPoint(splash->width() / 2, splash->height() / 2));
    splash->show();
    // Paints at once, without waiting for the event loop.
    splash->repaint();
    // With the splash as context, the call is dropped if the window is deleted first.
    QTimer::singleShot(timeoutMs, splash, [] { HideSplash(); });
}

void SplashWindow::HideSplash() {
    SplashWindow* splash = gSplash.data();
    if (splash == nullptr) return;
    // Cleared before close(), so that an event raised while closing finds no splash and cannot
    // start a second close.
    gSplash.clear();
    // WA_DeleteOnClose deletes later, from the event loop; the filter must stop now, not then.
    qApp->removeEventFilter(splash);
    QWidget* owner = splash->owner_.data();
    splash->close();
    if (owner != nullptr) owner->repaint();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    if (gSplash.data() != this) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps a shortcut from taking the key: it comes as a key press,
        // which the splash swallows.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Show && CoversAWindow(watched)) {
        // A box or dialog is never left waiting behind the splash.
        HideSplash();
        return false;
    }
    if (EndsSplash(event->type())) {
        HideSplash();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, ImageRegistry::Splash());
}

}  // namespace qv::ui
