/*
 * Checks the main window and the pieces that write into it: the toolbar, the status bar, the
 * splitter, the frame that the application logic talks to, and the progress bar that borrows a
 * status pane. The fixture tests drive a shown window directly, through its callbacks, its actions
 * and its child widgets. Status text and progress bars end up in the same MessageBar, so several
 * tests read it back to see who holds a pane. The last two tests run without the fixture: one has
 * no main window at all, the other wires a DesktopApp to a real frame.
 */
#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "test_support/TempStateDir.h"
#include "ui/DesktopApp.h"
#include "ui/ErrorDialog.h"
#include "ui/MainWindow.h"
#include "ui/StatusProgressBar.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/MessageBar.h"
#include "ui/UiTestSupport.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::ProcessEventsUntil;
namespace window_id = main_window_id;

// GoogleTest builds a new fixture for each test, so callbacks, pane texts and geometry changed in
// one test do not reach the next.
class MainWindowTest : public test_support::QtTest {
protected:
    // window_ is constructed with the fixture, before SetUp runs, and Qt needs the application
    // object before a widget is made. The size and show() come before the test bodies because the
    // splitter sizes and pane rectangles they read depend on a laid-out window.
    void SetUp() override {
        EnsureApp();
        window_.resize(1200, 700);
        window_.show();
    }
    MainWindow window_;
};

TEST_F(MainWindowTest, ToolbarStatusBarAndSplitter) {
    EXPECT_EQ(window_.windowTitle().toStdString(), "Untitled ZCF Configuration File - QvTessaly");
    auto* toolBar = FindControl<QToolBar>(window_, window_id::kToolBar);
    ASSERT_NE(toolBar, nullptr);
    QStringList actions;
    for (QAction* action : toolBar->actions()) {
        // Separators become "|", so one joined string pins down the order of the actions and their
        // grouping together.
        actions << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    }
    EXPECT_EQ(actions.join(QLatin1Char(' ')).toStdString(), "c57600 c57601 c57603 | c32790");

    MessageBar* bar = window_.StatusBar();
    EXPECT_EQ(bar->objectName().toStdString(), "c59393");
    // ASSERT rather than EXPECT, because the lines below read panes up to index 3.
    ASSERT_EQ(bar->PaneCount(), 4);
    EXPECT_EQ(bar->PaneText(0).toStdString(), "Ready...");
    EXPECT_EQ(bar->PaneText(1).toStdString(), "CAP");
    EXPECT_EQ(bar->PaneText(3).toStdString(), "SCRL");

    QSplitter* splitter = window_.Splitter();
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0)->objectName().toStdString(), "TreePane");
    EXPECT_EQ(splitter->sizes().front(), window_id::kTreeWidth);
    test_support::SaveScreenshot(window_, "main-window-skeleton");
}

TEST_F(MainWindowTest, ToolbarCommandsDroppedFilesAndClosing) {
    std::vector<int> commands;
    // The callback receives the control id itself, the same number from which the action's object
    // name is formed for the lookup below.
    window_.onCommand = [&](int command) { commands.push_back(command); };
    window_.findChild<QAction*>(ControlName(window_id::kOpen))->trigger();
    EXPECT_EQ(commands, std::vector<int>{window_id::kOpen});

    std::vector<std::string> dropped;
    window_.onFilesDropped = [&](const std::vector<std::string>& files) { dropped = files; };
    QMimeData data;  // as a drop from the desktop carries them
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.zcf")),
                  QUrl(QStringLiteral("https://example.com/b.zcf")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/c.zcf"))});
    // Of the three URLs the web address is left out, and the two local files arrive as plain paths
    // in their dropped order.
    window_.DropUrls(data.urls());
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.zcf", "/tmp/c.zcf"}));

    int asked = 0;
    auto* contextHelp = window_.findChild<QAction*>(ControlName(window_id::kContextHelp));
    ASSERT_NE(contextHelp, nullptr);
    EXPECT_EQ(contextHelp->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    contextHelp->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // What's This mode belongs to the whole application, not to this window, so it has to be left
    // before the close checks and the tests that follow.
    QWhatsThis::leaveWhatsThisMode();

    // Each close() asks once. The first call makes asked 1, and 1 > 1 refuses; the second makes it
    // 2 and lets the window close.
    window_.canClose = [&] { return ++asked > 1; };
    EXPECT_FALSE(window_.close());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(window_.close());
    EXPECT_EQ(asked, 2);
}

TEST_F(MainWindowTest, TheFrameRunsTimersAndTheStatusLine) {
    QtFrame frame(window_);
    std::vector<int> ticks;
    frame.onTimer = [&](int timerId) { ticks.push_back(timerId); };
    frame.StartTimer(101, 200);
    EXPECT_TRUE(frame.IsTimerRunning(101));
    EXPECT_EQ(frame.TimerInterval(101), 200);
    // Starting a timer id that already runs replaces its interval: 200 becomes 1, which also keeps
    // the wait below short.
    frame.StartTimer(101, 1);
    EXPECT_EQ(frame.TimerInterval(101), 1);
    // Timers fire from the event loop, so events must be processed here. How many ticks arrive is
    // not fixed, hence the check on the first one alone.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ticks.empty(); }));
    EXPECT_EQ(ticks.front(), 101);
    frame.StopTimer(101);
    EXPECT_FALSE(frame.IsTimerRunning(101));
    frame.StopTimer(999);  // never started: nothing

    frame.SetStatusText("Discover thread paused");
    EXPECT_EQ(window_.StatusBar()->PaneText(0).toStdString(), "Discover thread paused");

    // A bare widget is enough here, since what is checked is that the frame shows and hides
    // whatever it was given.
    QWidget errors;
    frame.ShowErrorDialog(true);  // none yet: nothing
    frame.SetErrorDialog(&errors);
    frame.ShowErrorDialog(true);
    EXPECT_TRUE(errors.isVisible());
    frame.ShowErrorDialog(false);
    EXPECT_FALSE(errors.isVisible());

    // Wait cursors nest: after two begins the first end still leaves an override cursor, and the
    // second removes it. The override is application-wide, so an unbalanced pair would carry over
    // into later tests.
    frame.BeginWaitCursor();
    frame.BeginWaitCursor();
    frame.EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    frame.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, AStatusProgressBarSitsAfterItsTextInThePane) {
    MessageBar* bar = window_.StatusBar();
    const QRect pane = bar->PaneRect(0);
    // The pane must be wider than 100 pixels for the next checks to mean something: a bar made
    // with 100 then spans the pane from edge to edge, so that 100 is not a pixel width.
    ASSERT_GT(pane.width(), 100);
    {
        // With no owner given, the bar lands in the main window's status bar. The inner block ends
        // its life before the checks on what it leaves behind.
        StatusProgressBar progress(QString(), 100, 100, true, 0, nullptr);
        ASSERT_NE(progress.Bar(), nullptr);
        EXPECT_EQ(progress.StatusBar(), bar);
        EXPECT_EQ(progress.Bar()->geometry().left(), pane.left());
        EXPECT_EQ(progress.Bar()->geometry().right(), pane.right());

        const std::string text =
            "Remapping the keys of panel one in enclosure three of the main rack";
        ASSERT_EQ(text.size(), 67u);
        progress.SetTitle(text);
        const std::string shown = bar->PaneText(0).toStdString();
        EXPECT_LT(shown.size(), 46u);
        EXPECT_EQ(text.rfind(shown, 0), 0u);
        // The text is cut at a word's end: what is shown is a prefix and the next character is the
        // space. An empty text would fail here, because the first character is 'R'.
        EXPECT_EQ(text[shown.size()], ' ');
        EXPECT_GT(progress.Bar()->geometry().left(), pane.left());

        progress.SetRange(200);
        progress.UpdatePercent(50);
        // The position is scaled to the range: 50 of 200 is 25 percent.
        EXPECT_EQ(progress.Bar()->value(), 25);
        progress.SetTickValue(3);
        // A tick is added to the bar's own value without scaling, 25 + 3 = 28.
        progress.SendTick();
        EXPECT_EQ(progress.Bar()->value(), 28);
    }
    // The message pane is given back.
    EXPECT_EQ(bar->PaneText(0).toStdString(), "Ready...");
    EXPECT_EQ(bar->findChildren<QProgressBar*>().size(), 0);
}

TEST_F(MainWindowTest, AStatusProgressBarOfWidthZeroHasNoWidth) {
    StatusProgressBar progress(QString(), 0, 100, true, 2, nullptr);
    ASSERT_NE(progress.Bar(), nullptr);
    EXPECT_EQ(progress.Bar()->geometry().width(), 0);
    // The pane reads its own text after this call although the progress object is still alive, so
    // giving the pane back does not depend on the destructor.
    progress.ClearProgress();
    EXPECT_EQ(window_.StatusBar()->PaneText(2).toStdString(), "NUM");
}

// A dialog with a status bar of its own.
class KeyDialog : public ZoDialogView {
public:
    // bar_ is both a member and a Qt child of the dialog. Members are destroyed before the QWidget
    // base, so the bar has already left the list of children when the base deletes what remains in
    // it.
    KeyDialog() : bar_({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                        QStringLiteral("four")},
                       this) {
        resize(500, 200);
        bar_.setGeometry(0, 170, 500, 30);
    }
    MessageBar* GetMessageBar() override { return &bar_; }

private:
    MessageBar bar_;
};

TEST_F(MainWindowTest, AnOwnerWithItsOwnStatusBarGetsTheProgressBar) {
    KeyDialog dialog;
    dialog.show();
    // The owner's bar wins even though the fixture's main window is open with a status bar of its
    // own.
    StatusProgressBar progress(QString(), 100, 100, true, 4, &dialog);
    EXPECT_EQ(progress.StatusBar(), dialog.GetMessageBar());
    ZoDialogView plain;
    EXPECT_EQ(plain.GetMessageBar(), nullptr);
}

// No fixture here, hence no main window to supply a bar. The later calls have no result to check;
// they must simply cope with Bar() being null.
TEST(StatusProgressBarTest, WithoutAStatusBarNothingIsShown) {
    EnsureApp();
    StatusProgressBar progress(QStringLiteral("text"), 100, 100, true, 0, nullptr);
    EXPECT_EQ(progress.Bar(), nullptr);
    progress.SetRange(10);
    progress.SendTick();
    progress.SetTitle("x");
}

TEST(DesktopAppTest, TheInformationUiIsAHiddenErrorDialogWithTellMeMoreOnly) {
    EnsureApp();
    test_support::TempDir dir("qvui");
    test_support::TempStateDir state;
    test_support::ScriptedPorts ports;
    MainWindow window;
    QtFrame frame(window);
    AppPorts appPorts = ports.Ports();
    // The scripted frame is swapped for the real one before the app is constructed from these
    // ports, so that ShowErrorDialog acts on an actual widget.
    appPorts.frame = &frame;
    DesktopApp app(appPorts, dir.Path() / "QvTessaly.conf");
    ASSERT_TRUE(app.SetupInformationUI(true));
    auto* dialog = dynamic_cast<ErrorDialog*>(app.GetInformationUI());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Errors Reported");
    EXPECT_TRUE(dialog->Model().ButtonState(error_dialog_id::kTellMeMore).visible);
    EXPECT_FALSE(dialog->Model().ButtonState(error_dialog_id::kGuideMe).visible);
    EXPECT_TRUE(dialog->Model().HasErrorServices());
    app.ShowErrorDialog(true);
    EXPECT_TRUE(dialog->isVisible());
    app.ShowErrorDialog(false);
    EXPECT_FALSE(dialog->isVisible());

    // This dialog is separate from the information dialog above and, unlike it, comes without
    // error services.
    auto database = app.CreateDatabaseErrorDialog();
    auto* databaseDialog = dynamic_cast<ErrorDialog*>(database.get());
    ASSERT_NE(databaseDialog, nullptr);
    EXPECT_FALSE(databaseDialog->Model().HasErrorServices());
}

}  // namespace
}  // namespace qv::ui
