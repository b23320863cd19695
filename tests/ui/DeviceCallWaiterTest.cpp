// The application test support first: it names things Qt defines as macros.
#include "app/AppTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/DeviceCall.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "ui/DesktopSession.h"
#include "ui/DeviceCallWaiter.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/UiTestSupport.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;
using test_support::EnsureApp;
using test_support::ProcessEventsUntil;

using test_support::MouseClick;

// A button that counts its clicks.
struct Probe {
    // The button belongs to its parent widget, which deletes it. The click handler holds this, so
    // a Probe must stay at its address and be alive for any click. The explicit show matters
    // because a child added to a window that is already on screen stays hidden, as happens in the
    // first test.
    explicit Probe(QWidget* parent) : button(new QPushButton(QStringLiteral("probe"), parent)) {
        button->setGeometry(0, 0, 80, 30);
        button->show();
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QPushButton* button;
    int clicks = 0;
};

TEST(QtDeviceCallWaiterTest, BlocksInputToTheMainWindowOnlyAndOnlyUntilTheEnd) {
    EnsureApp();
    QWidget window;
    window.resize(300, 200);
    window.show();
    Probe inWindow(&window);
    QDialog dialog(&window);  // the progress dialog is such a child window
    Probe inDialog(&dialog);
    dialog.show();

    QtDeviceCallWaiter waiter(window, std::chrono::milliseconds(1));
    int polls = 0;
    // Set by the timer callback and read by the wait condition, so the wait cannot end before the
    // clicks below have been tried.
    bool checked = false;
    // A zero timer fires once an event loop runs. Nothing between here and WaitUntil runs one, so
    // the callback executes inside the wait; clicking directly at this point would find IsWaiting
    // false.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(waiter.IsWaiting());
        MouseClick(*inWindow.button);
        MouseClick(*inDialog.button);
        checked = true;
    });
    // The left operand guards the count: polls stays 0 until the callback has run, then goes 1, 2,
    // 3, and the third evaluation ends the wait.
    waiter.WaitUntil([&] { return checked && ++polls >= 3; });
    EXPECT_TRUE(checked) << "the loop ran until the end";
    EXPECT_GE(polls, 3);
    EXPECT_FALSE(waiter.IsWaiting());
    EXPECT_EQ(inWindow.clicks, 0) << "dropped during the wait";
    EXPECT_EQ(inDialog.clicks, 1) << "another window takes input";

    // A count of exactly 1 also shows that the click made during the wait was thrown away. Had it
    // been queued and delivered later, the count would now be 2.
    MouseClick(*inWindow.button);
    EXPECT_EQ(inWindow.clicks, 1) << "input is back after the wait";
    // Nothing to wait for: no loop runs.
    waiter.WaitUntil([] { return true; });
}

// The desktop session installs the waiter: a device call of a command keeps
// the progress dialog fed and its Cancel working while the main window
// takes no input.
using test_support::WithQtApp;

// WithQtApp is the first base, so it is constructed before AppTest and before the session_ member,
// and destroyed after both.
class DeviceCallSessionTest : private WithQtApp, public test_support::AppTest {
protected:
    bool Start(const std::string& file) {
        // Parse gets the arguments alone, with no program name in front. The pointers in argv
        // refer to the strings of args, which must therefore stay unchanged until Parse is done.
        std::vector<std::string> args{"-ini", test_support::kShippedDatabase, file};
        std::vector<const char*> argv;
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        ZoCmdLineInfo commandLine;
        commandLine.Parse(static_cast<int>(argv.size()), argv.data());
        std::ostringstream out;
        return session_.Start(commandLine, out).outcome == StartupResult::Outcome::Running;
    }

    DesktopSession session_{PreferencePath()};
};

TEST_F(DeviceCallSessionTest, TheProgressDialogIsFedAndCancelsTheCall) {
    const fs::path file = dir_ / "studio.zcf";
    fs::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", file);
    ASSERT_TRUE(Start(file.string()));
    ZoDocument& document = *session_.Document();
    MainWindow& window = session_.Window();
    auto* progress = window.findChild<ProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    auto* title = FindControl<QLabel>(*progress, progress_dialog_id::kTitle);
    auto* cancel = FindControl<QPushButton>(*progress, progress_dialog_id::kCancel);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(cancel, nullptr);
    Probe inWindow(&window);

    // The title set here differs from the one the call sets, so the wait for "walking" cannot be
    // met by text left from this setup.
    document.GetProgress().Enable(true);
    document.GetProgress().SetTitle("Requesting");
    document.GetProgress().Show(true);
    bool checked = false;
    // Queued now and run while RunDeviceCall waits. It holds the whole middle of the test: wait
    // for the call's title, try the main window, then cancel.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(ProcessEventsUntil([&] { return title->text() == QStringLiteral("walking"); }));
        EXPECT_TRUE(document.IsBusy());
        MouseClick(*inWindow.button);
        EXPECT_TRUE(cancel->isVisible());
        test_support::SaveScreenshot(*progress, "device-call-wait");
        // Emits clicked directly instead of sending mouse events as MouseClick does. It comes last
        // because the checks above need the call still running.
        cancel->click();
        checked = true;
    });
    // The callback body has no cancel check of its own, so an early end has to come from the
    // progress calls it makes. Each turn sleeps at least one millisecond, so the loop's bound is
    // also a lower limit on its run time without a cancel.
    const bool completed = RunDeviceCall(document, [](QvProgress& callProgress) {
        callProgress.SetTitle("walking");
        // Ends through the Cancel (a safety bound keeps a failing test from hanging).
        for (int i = 0; i < test_support::kEventWaitBoundMs; ++i) {
            callProgress.SendTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(completed) << "cancelled";
    EXPECT_FALSE(document.IsBusy());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(inWindow.clicks, 0);
}

}  // namespace
}  // namespace qv::ui
