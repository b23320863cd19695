#pragma once
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "app/WorkerTestSupport.h"
#include "ui/dialogs/DialogBinder.h"

namespace qv::test_support {

// One offscreen Qt application for the whole test run, with a fixed font.
inline QApplication& EnsureApp() {
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        auto* created = new QApplication(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        return created;
    }();
    return *app;
}

// A base (or first member) that makes the application exist before the
// widgets that follow it.
struct WithQtApp {
    WithQtApp() { EnsureApp(); }
};

// The dialog's control of that id as a widget of that class (a failed
// expectation, and a crash of the test, when it has none).
template <class W>
W& Ctl(QWidget& dialog, int id) {
    auto* widget = qobject_cast<W*>(ui::findCtl(dialog, id));
    EXPECT_NE(widget, nullptr) << id;
    return *widget;
}

// Clicks the dialog's button of that id.
inline void Click(QWidget& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(ui::findCtl(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// A click as the window system delivers it: press and release in the
// middle. A disabled widget drops it.
inline void MouseClick(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

// The base of fixtures that hold widgets: the application exists before
// their members are made.
class QtTest : public ::testing::Test {
protected:
    QtTest() { EnsureApp(); }
};

// A safety bound for waits on events; a test never asserts a time.
inline constexpr int kEventWaitBoundMs = 20000;

// Runs the event loop until the condition holds (bounded); false when it
// did not come.
inline bool ProcessEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kEventWaitBoundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Saves the widget's picture into the build folder's screenshot folder for
// review; answers the file written.
inline std::string SaveScreenshot(QWidget& widget, const std::string& name) {
    QDir().mkpath(QString::fromUtf8(QV_SCREENSHOT_DIR));
    const QString file = QString::fromUtf8(QV_SCREENSHOT_DIR) + QStringLiteral("/") +
                         QString::fromStdString(name) + QStringLiteral(".png");
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
    return file.toStdString();
}

// Calls the action on the next modal widget that shows (a message box or a
// dialog run with exec), from inside its event loop.
inline void WhenModalShows(std::function<void(QWidget&)> action) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        timer->stop();
        timer->deleteLater();
        action(*modal);
    });
    timer->start();
}

// A discovery that stops before one of its ticks until the test lets it go
// on, so that the test acts while the worker is known to be mid-run. Release
// it before the worker goes.
class HeldDiscovery {
public:
    HeldDiscovery(int steps, int holdBeforeTick) {
        fake.steps = steps;
        fake.beforeTick = [this, holdBeforeTick](int step) {
            if (step != holdBeforeTick) return;
            held_.set_value();
            go_.wait_for(kWorkerWaitBound);
        };
    }
    HeldDiscovery(const HeldDiscovery&) = delete;
    HeldDiscovery& operator=(const HeldDiscovery&) = delete;

    // Waits (bounded) until the worker stands at the held tick.
    bool WaitUntilHeld() {
        return heldFuture_.wait_for(kWorkerWaitBound) == std::future_status::ready;
    }
    void Release() {
        if (released_) return;
        released_ = true;
        release_.set_value();
    }

    FakeDiscovery fake;

private:
    std::promise<void> held_;
    std::future<void> heldFuture_ = held_.get_future();
    std::promise<void> release_;
    std::shared_future<void> go_ = release_.get_future().share();
    bool released_ = false;
};

}  // namespace qv::test_support
