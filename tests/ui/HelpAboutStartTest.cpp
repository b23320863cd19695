/*
 * Runs the help window, the About box, the Getting Started dialog and the splash window as real
 * widgets and checks what a person would see and what is stored afterwards. Dialogs with a
 * blocking Run are driven by a callback registered beforehand with WhenModalShows, which reads or
 * clicks controls while the dialog is open. Tests that need preferences share a fixture with an
 * application object in a temporary folder. The splash is reached through static functions, so its
 * fixture puts that shared state back after each test.
 */
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/ZoApp.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "test_support/TempStateDir.h"
#include "ui/AboutDialog.h"
#include "ui/GettingStartedDialog.h"
#include "ui/HelpWindow.h"
#include "ui/SplashWindow.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/UiTestSupport.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::ProcessEventsUntil;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;
namespace gs = getting_started_id;

// The pages are read from the source tree, whose path the build passes in as a macro.
std::filesystem::path HelpFolder() { return std::filesystem::path(QV_SOURCE_DATA_DIR) / "help"; }

TEST(HelpWindowTest, ShowsTheCommonTasksPage) {
    EnsureApp();
    QtHelpViewer help(HelpFolder());
    help.ShowTopic(ui_text::kHelpFile, ui_text::kCommonTasksTopic);
    HelpWindow* window = help.Window();
    // The viewer has a window once ShowTopic has run; the pointer is checked before it is used.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentPage().toStdString(), "Help_for_Common_Tasks.htm");
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QStringLiteral("Discover a system")));
    SaveScreenshot(*window, "help-common-tasks");
}

TEST(HelpWindowTest, LinksStayInsideTheHelpFolder) {
    EnsureApp();
    QtHelpViewer help(HelpFolder());
    help.ShowTopic(ui_text::kHelpFile, "");
    HelpWindow& window = *help.Window();
    EXPECT_EQ(window.CurrentPage().toStdString(), "index.htm");
    // anchorClicked is a signal of QTextBrowser. Emitting it acts like a click on a link without
    // the page having to contain one.
    window.Browser()->anchorClicked(QUrl(QStringLiteral("errors/Error_Resolution_Errors.htm")));
    EXPECT_EQ(window.CurrentPage().toStdString(), "errors/Error_Resolution_Errors.htm");
    // Neither a relative path that climbs out of the folder nor an absolute file URL may be
    // followed; the window stays on the page it had.
    window.Browser()->anchorClicked(QUrl(QStringLiteral("../../../../etc/passwd")));
    window.Browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(window.CurrentPage().toStdString(), "errors/Error_Resolution_Errors.htm");
    // Links are resolved against the folder of the current page: from errors/ the path
    // ../index.htm leads to index.htm, which is still inside the help folder and so allowed.
    window.Browser()->anchorClicked(QUrl(QStringLiteral("../index.htm")));
    EXPECT_EQ(window.CurrentPage().toStdString(), "index.htm");
}

// Two ways to have no page: a known book with a page that does not exist, and an unknown book.
// Both leave CurrentPage empty, and for the first the text of the note is checked as well.
TEST(HelpWindowTest, AMissingPageOrBookShowsANote) {
    EnsureApp();
    QtHelpViewer help(HelpFolder());
    help.ShowTopic(ui_text::kHelpFile, "TESSALY.chm::/TESSALY_rtf/No_Such_Page.htm");
    EXPECT_TRUE(help.Window()->CurrentPage().isEmpty());
    EXPECT_TRUE(help.Window()->Browser()->toPlainText().startsWith(
        QString::fromLatin1(ui_text::kNoHelpPage)));
    help.ShowTopic("OTHER.chm", "index.htm");
    EXPECT_TRUE(help.Window()->CurrentPage().isEmpty());
}

TEST(AboutDialogTest, ShowsTheBannerAndTheDatabaseVersion) {
    EnsureApp();
    // A fixed build date keeps the expected banner constant. The two spaces before the 3 follow
    // the form of the compiler's __DATE__, which pads days below 10.
    AboutDialog about(ZoApp::FormatVersionBanner("Apr  3 2014"), "8.1.24", nullptr);
    EXPECT_EQ(about.windowTitle().toStdString(), "QvTessaly");
    EXPECT_EQ(FindControl<QLabel>(about, about_id::kVersion)->text().toStdString(),
              "QvTessaly v2.12.3  .  Built: Apr  3 2014");
    EXPECT_EQ(FindControl<QLabel>(about, about_id::kIniVersion)->text().toStdString(), "8.1.24");
    EXPECT_EQ(FindControl<QLabel>(about, about_id::kThirdLine)->text().toStdString(), " ");
    EXPECT_FALSE(FindControl<QLabel>(about, about_id::kIcon)->pixmap().isNull());
    about.show();
    SaveScreenshot(about, "about");
}

// An application object with its default preferences in a test folder.
class WithApp : public test_support::QtTest {
protected:
    // The QApplication comes first, then the application object. The defaults must be registered
    // before a test reads a preference.
    void SetUp() override {
        EnsureApp();
        app_ = std::make_unique<ZoApp>(ports_.Ports(), dir_.Path() / "QvTessaly.conf");
        app_->RegisterDefaultPreferences();
    }
    void TearDown() override { app_.reset(); }

    // app_ is declared after the folder, the state and the ports it works with, so it would be
    // destroyed before them even without the reset in TearDown.
    test_support::TempDir dir_{"qvui"};
    test_support::TempStateDir state_;
    test_support::ScriptedPorts ports_;
    std::unique_ptr<ZoApp> app_;
};

using AboutRunTest = WithApp;

TEST_F(AboutRunTest, TheDatabaseVersionComesFromTheApplication) {
    std::string shown;
    // Must be registered before Run, which doesn't return until the dialog closes. The label is
    // read before the click on OK, as the click ends the dialog.
    WhenModalShows([&](QWidget& modal) {
        shown = FindControl<QLabel>(modal, about_id::kIniVersion)->text().toStdString();
        FindControl<QPushButton>(modal, about_id::kOk)->click();
    });
    AboutDialog::Run(*app_, nullptr);
    EXPECT_EQ(shown, app_->GetHardwareDatabaseVersion());
    // Without this the comparison above would also pass if both strings were empty.
    EXPECT_FALSE(shown.empty());
}

using GettingStartedTest = WithApp;

TEST_F(GettingStartedTest, LooksAsItShouldWithToolTips) {
    QWidget parent;
    parent.setGeometry(100, 100, 1000, 700);
    parent.show();
    // The first argument is whether to show the dialog at startup, the inverse of the check box,
    // so true leaves the box clear. The second turns the tool tips on.
    GettingStartedDialog dialog(true, true, &parent);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Getting Started...");
    EXPECT_FALSE(FindControl<QCheckBox>(dialog, gs::kDoNotShow)->isChecked());
    EXPECT_EQ(FindControl(dialog, gs::kOpen)->toolTip().toStdString(),
              "Launch the standard File Open Dialog");
    EXPECT_EQ(FindControl(dialog, gs::kCommonTasks)->toolTip().toStdString(),
              "Launch a help topic that directs you to step by step assistance");
    dialog.show();
    const QPoint centre = dialog.geometry().center();
    // The dialog's centre belongs at a quarter of the parent's width and half its height: for 1000
    // by 700 that is (250, 350) from the parent's top left corner.
    const QPoint expected = parent.mapToGlobal(QPoint(parent.width() / 4, parent.height() / 2));
    // Within rounding of odd sizes.
    EXPECT_LE(std::abs(centre.x() - expected.x()), 2);
    EXPECT_LE(std::abs(centre.y() - expected.y()), 2);
    SaveScreenshot(dialog, "getting-started");
}

TEST_F(GettingStartedTest, WithToolTipsOffTheButtonsHaveNone) {
    QWidget parent;
    GettingStartedDialog dialog(false, false, &parent);
    EXPECT_TRUE(FindControl<QCheckBox>(dialog, gs::kDoNotShow)->isChecked());
    for (int button : {gs::kOpen, gs::kDiscover, gs::kCommonTasks, gs::kClose}) {
        EXPECT_TRUE(FindControl(dialog, button)->toolTip().isEmpty()) << button;
    }
}

TEST_F(GettingStartedTest, TickingDoNotShowAndChoosingTurnsThePreferenceOff) {
    QWidget parent;
    // The preference has to start on, or finding it off at the end would prove nothing.
    ASSERT_TRUE(app_->GetBoolPreference(Pref::kShowGettingStartedDlg, Pref::kHelp));
    WhenModalShows([](QWidget& modal) {
        // Ticking the box stores nothing yet; the button that follows closes the dialog and makes
        // the tick count.
        FindControl<QCheckBox>(modal, gs::kDoNotShow)->click();
        FindControl<QToolButton>(modal, gs::kDiscover)->click();
    });
    EXPECT_EQ(GettingStartedDialog::Run(*app_, &parent), GettingStartedChoice::Discover);
    EXPECT_FALSE(app_->GetBoolPreference(Pref::kShowGettingStartedDlg, Pref::kHelp));
}

TEST_F(GettingStartedTest, EscapeChangesNothing) {
    QWidget parent;
    WhenModalShows([](QWidget& modal) {
        // The same tick as in the test before, but left with Escape: Run gives None and the
        // preference stays on.
        FindControl<QCheckBox>(modal, gs::kDoNotShow)->click();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&modal, &escape);
    });
    EXPECT_EQ(GettingStartedDialog::Run(*app_, &parent), GettingStartedChoice::None);
    EXPECT_TRUE(app_->GetBoolPreference(Pref::kShowGettingStartedDlg, Pref::kHelp));
}

// Counts the keys and clicks that reach it.
class InputCounter : public QWidget {
public:
    int keys = 0;
    int clicks = 0;

protected:
    // The base class is not called, so an event that gets here is counted and goes no further.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// Enabled state and the current splash are static and outlive a test. TearDown hides the splash
// and disables it again, so the next test starts from nothing.
class SplashTest : public test_support::QtTest {
protected:
    void SetUp() override {
        EnsureApp();
        window_.resize(400, 300);
        window_.show();
    }
    void TearDown() override {
        SplashWindow::HideSplash();
        SplashWindow::Enable(false);
    }
    // The key is sent to the window under the splash, not to the splash, which must notice it all
    // the same.
    void PressKey() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&window_, &press);
    }
    InputCounter window_;
};

TEST_F(SplashTest, AKeyPressOnlyHidesTheSplash) {
    SplashWindow::Enable(true);
    // The long time keeps the timer from hiding the splash before the key does.
    SplashWindow::ShowOver(&window_, 60000);
    ASSERT_NE(SplashWindow::Current(), nullptr);
    EXPECT_TRUE(SplashWindow::Current()->isVisible());
    PressKey();
    EXPECT_EQ(SplashWindow::Current(), nullptr);
    // The first key is used up by hiding the splash and never reaches the window; the second
    // arrives as usual, so the count goes from 0 to 1.
    EXPECT_EQ(window_.keys, 0);
    PressKey();
    EXPECT_EQ(window_.keys, 1);
}

TEST_F(SplashTest, AMousePressOnlyHidesTheSplash) {
    SplashWindow::Enable(true);
    SplashWindow::ShowOver(&window_, 60000);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window_, &press);
    EXPECT_EQ(SplashWindow::Current(), nullptr);
    // As with keys, the press that dismisses the splash must not also act on the window.
    EXPECT_EQ(window_.clicks, 0);
}

TEST_F(SplashTest, TheTimerHidesIt) {
    SplashWindow::Enable(true);
    SplashWindow::ShowOver(&window_, 1);
    // No events have run since ShowOver, so even this short timer cannot have fired yet. It fires
    // while ProcessEventsUntil runs the event loop.
    ASSERT_NE(SplashWindow::Current(), nullptr);
    EXPECT_TRUE(ProcessEventsUntil([] { return SplashWindow::Current() == nullptr; }));
}

TEST_F(SplashTest, NoSplashWhenNotEnabledAndOnlyOneAtATime) {
    // Not enabled yet, so the call does nothing. This relies on TearDown having disabled the
    // splash after earlier tests.
    SplashWindow::ShowOver(&window_, 60000);
    EXPECT_EQ(SplashWindow::Current(), nullptr);
    SplashWindow::Enable(true);
    SplashWindow::ShowOver(&window_, 60000);
    SplashWindow* first = SplashWindow::Current();
    SplashWindow::ShowOver(&window_, 60000);
    // A second call while one is showing keeps the existing window and makes no new one.
    EXPECT_EQ(SplashWindow::Current(), first);
}

}  // namespace
}  // namespace qv::ui
