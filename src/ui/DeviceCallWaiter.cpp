#include "ui/DeviceCallWaiter.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace qv::ui {
namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// The widget an event to the object is for: the object itself, or the
// widget that holds it (an action's or a shortcut's).
QWidget* TargetWidget(QObject* receiver) {
    if (receiver != nullptr && !receiver->isWidgetType()) receiver = receiver->parent();
    if (receiver == nullptr || !receiver->isWidgetType()) return nullptr;
    return static_cast<QWidget*>(receiver);
}

}  // namespace

// Drops input meant for the main window or a widget inside it (its menus
// and other windows of their own are left alone) while it lives.
class QtDeviceCallWaiter::InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* mainWindow) : mainWindow_(mainWindow) {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (mainWindow_ == nullptr || !IsInput(event->type())) return false;
        QWidget* widget = TargetWidget(receiver);
        if (widget == nullptr || widget->window() != mainWindow_) return false;
        // An accepted shortcut override keeps the key from the window's
        // shortcuts too.
        event->accept();
        return true;
    }

private:
    QPointer<QWidget> mainWindow_;
};

QtDeviceCallWaiter::QtDeviceCallWaiter(QWidget& mainWindow, std::chrono::milliseconds pollPeriod)
    : mainWindow_(&mainWindow), pollPeriod_(pollPeriod) {}

void QtDeviceCallWaiter::WaitUntil(const std::function<bool()>& finished) {
    if (finished()) return;
    ++depth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    InputBlocker blocker(mainWindow_.data());
    // A quit of the application ends every running loop and lets no new
    // one run: the wait then blocks until the call has ended.
    while (!finished()) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(static_cast<int>(pollPeriod_.count()));
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (finished()) loop.quit();
        });
        poll.start();
        if (loop.exec() < 0) {
            while (!finished()) std::this_thread::sleep_for(kDeviceCallPollInterval);
        }
    }
}

}  // namespace qv::ui
