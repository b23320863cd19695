// The application test support first: it names things Qt defines as macros.
#include "app/AppTestSupport.h"
#include "model/ConfigNode.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QFileDialog>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/HardwareCommands.h"
#include "app/LinkCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "app/FoundSystemSupport.h"
#include "foundation/ExceptionAccumulator.h"
#include "ui/DesktopApp.h"
#include "ui/DesktopSession.h"
#include "ui/DesktopTestSupport.h"
#include "ui/MainMenuBar.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/MessageBar.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTree.h"
#include "ui/views/logic/TreeNavigation.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;
using test_support::EnsureApp;

// The Qt application exists before the session's window is made.
using test_support::WithQtApp;

// Runs a whole desktop session, from start-up with command-line arguments to its window, trees,
// property pane and status line, and checks what a person would see. A test starts the session,
// acts through command ids, dropped files, tab switches or tree items, and then compares the
// document's state with what the widgets show. Work done in idle time happens where a test calls
// OnIdle, and work waiting in the event queue where it processes events, so checks come after
// those calls. Modal dialogs block the command that opens them, so whatever answers a dialog is
// set up before the command is invoked.
class DesktopSessionTest : private WithQtApp, public test_support::AppTest {
protected:
    // Start-up of the program with the shipped database and the further
    // arguments.
    StartupResult Start(std::vector<std::string> more = {}) {
        return ::qv::test_support::StartDesktop(session_, std::move(more));
    }
    // Works on a copy in the test's folder, so the shipped sample is never the open file. The name
    // given in `as` is what window titles show later, and the returned full path is what
    // GetPathName is compared with.
    std::string Sample(const std::string& name, const std::string& as) {
        const fs::path file = dir_ / as;
        // A second copy under the same name replaces the first. This overload throws when the copy
        // fails, for example on a missing sample, so the test ends here and not in a later check.
        fs::copy_file(test_support::kSampleFolder / name, file, fs::copy_options::overwrite_existing);
        return file.string();
    }
    // Reads column 0 of the top-level items in tree order. A null tree gives an empty list, so a
    // comparison fails with readable output where a dereference would crash.
    QStringList TopLabels(QTreeWidget* tree) {
        QStringList labels;
        for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
            labels << tree->topLevelItem(i)->text(0);
        }
        return labels;
    }
    // Finds the action by the object name made from the control id and stops at the first match.
    // False means disabled or not present, so a check for true also proves that the action exists.
    bool ToolEnabled(int id) {
        for (QAction* action : session_.Window().findChildren<QAction*>()) {
            if (action->objectName() == ControlName(id)) return action->isEnabled();
        }
        return false;
    }

    // Members are built after the base classes and destroyed before them, so the Qt application is
    // there for the whole life of the session and its window.
    DesktopSession session_{PreferencePath()};
};

TEST_F(DesktopSessionTest, TheProgramStartsOnTheFileNamedOnTheCommandLine) {
    const std::string sample = Sample("studio-torvane.zcf", "studio.zcf");
    const StartupResult started = Start({sample});
    // A fatal check, because everything after it reaches into the running session.
    ASSERT_EQ(started.outcome, StartupResult::Outcome::Running);
    ZoDocument* document = session_.Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), sample);
    MainWindow& window = session_.Window();
    // The title carries the file name alone, while the document reports the full path.
    EXPECT_EQ(window.windowTitle().toStdString(), "studio.zcf - QvTessaly");
    // The left pane is the tree view, filled from the file.
    TabTreeView* tree = session_.TreeView();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(window.Splitter()->widget(0), tree);
    // Only the first two hardware labels are compared, so the sample may hold more routers. The
    // virtual matrix list below is compared whole.
    EXPECT_EQ(TopLabels(tree->HardwareTree()).mid(0, 2), (QStringList{"RTR-A", "RTR-B"}));
    // By label, as every fill shows them.
    EXPECT_EQ(TopLabels(tree->VirtualMatrixTree()), (QStringList{"Intercom", "Preview", "Program"}));
    // A file on the command line never brings Getting Started.
    EXPECT_FALSE(session_.IsGettingStartedPending());

    // The menus ask the document's commands.
    QAction* save = MainMenuBar::FindAction(*window.menuBar(), CommandId::kFileSave);
    ASSERT_NE(save, nullptr);
    QMenu* file = MainMenuBar::FindTopLevelMenu(*window.menuBar(), QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    // The menu isn't opened here, so the update that goes with opening it is called directly
    // before the enabled state is read.
    MainMenuBar::UpdatePopup(*file);
    EXPECT_TRUE(save->isEnabled());
    // The recent list names the file.
    EXPECT_TRUE(MainMenuBar::FindAction(*window.menuBar(), 57616) != nullptr);
    // Run by hand, so that the tool state and the status text read next are those an idle period
    // leaves behind.
    session_.OnIdle();
    EXPECT_TRUE(ToolEnabled(main_window_id::kSave));
    // Each idle period ends with the link's status text.
    EXPECT_TRUE(window.StatusBar()->PaneText(0).startsWith(
        QStringLiteral("Current Communication Settings - ")))
        << window.StatusBar()->PaneText(0).toStdString();

    window.resize(1280, 800);
    // The wait keeps the screenshot from being taken before the window is visible.
    test_support::ProcessEventsUntil([&] { return window.isVisible(); });
    tree->HardwareTree()->topLevelItem(0)->setExpanded(true);
    test_support::SaveScreenshot(window, "main-window-sample-open");
    // The other tab, as the person switches to it.
    tree->Tabs().TabBar()->setCurrentIndex(1);
    // Switching the tab is enough to move the document along: it takes the new tab's index and
    // selects Intercom, the first label of that tree, without any click on an item.
    EXPECT_EQ(document->GetCurrentTab(), 1);
    EXPECT_EQ(document->GetSelectedNodeName(), "Intercom");
    tree->VirtualMatrixTree()->topLevelItem(0)->setExpanded(true);
    test_support::SaveScreenshot(window, "main-window-sample-open-vms");
    tree->Tabs().TabBar()->setCurrentIndex(0);
    // The Edit menu's Set Preferences popup as it opens: 34004 is the
    // window's own toggle, the others are not built yet.
    QMenu* edit = MainMenuBar::FindTopLevelMenu(*window.menuBar(), QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    // popup() returns at once, unlike exec(), so the test can go on to wait for the menu and take
    // its picture. The point is relative to the window and has to be mapped to the screen.
    edit->popup(window.mapToGlobal(QPoint(40, 20)));
    test_support::ProcessEventsUntil([&] { return edit->isVisible(); });
    test_support::SaveScreenshot(*edit, "menu-edit-open");
    QAction* warnings = MainMenuBar::FindAction(*window.menuBar(), 34004);
    ASSERT_NE(warnings, nullptr);
    QAction* toolTips = MainMenuBar::FindAction(*window.menuBar(), 32892);
    // Null means the menu bar holds no action with this id at all, not that the action is
    // disabled.
    EXPECT_EQ(toolTips, nullptr);
    edit->hide();
    session_.Finish();
}

TEST_F(DesktopSessionTest, DroppedFilesOpenInTurnAndCloseEmptiesTheDocument) {
    // The first file is open from the start and is dropped again together with the second. The
    // files open in the order of the drop, so the second one is the document that remains.
    const std::string first = Sample("studio-torvane.zcf", "first.zcf");
    const std::string second = Sample("halvex-suite.zcf", "second.zcf");
    ASSERT_EQ(Start({first}).outcome, StartupResult::Outcome::Running);
    // The tree follows each file.
    ASSERT_NE(session_.TreeView(), nullptr);
    EXPECT_EQ(TopLabels(session_.TreeView()->HardwareTree()).mid(0, 1), QStringList{"RTR-A"});
    ASSERT_TRUE(session_.Window().DropUrls(
        {QUrl::fromLocalFile(QString::fromStdString(first)),
         QUrl::fromLocalFile(QString::fromStdString(second))}));
    ZoDocument& document = *session_.Document();
    EXPECT_EQ(document.GetPathName(), second);
    EXPECT_EQ(session_.Window().windowTitle().toStdString(), "second.zcf - QvTessaly");
    // The old router must be gone, which shows that the tree was replaced and not added to. The
    // count on the next line rules out a tree that is merely empty.
    EXPECT_FALSE(TopLabels(session_.TreeView()->HardwareTree()).contains(QStringLiteral("RTR-A")));
    EXPECT_GT(session_.TreeView()->HardwareTree()->topLevelItemCount(), 0);
    const std::vector<std::string> recent = document.GetRecentFiles().Entries();
    // Guards the two index accesses below. More than two entries are accepted. The newest file
    // comes first, so index 0 is the second file and index 1 the first.
    ASSERT_GE(recent.size(), 2u);
    EXPECT_EQ(recent[0], second);
    EXPECT_EQ(recent[1], first);

    // The second recent entry opens the first file again.
    EXPECT_TRUE(session_.Invoke(57617));
    // The recent commands count up from 57616 for index 0, so 57617 is index 1, which held the
    // first file just before this call.
    EXPECT_EQ(document.GetPathName(), first);

    // The document's progress state is drawn by the progress dialog.
    auto* progress = session_.Window().findChild<ProgressDialog*>();
    // The dialog is a child of the window even while hidden. Its visibility follows the document's
    // Show calls directly, with no event processing in between.
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    document.GetProgress().SetTitle("Discovering");
    document.GetProgress().Show(true);
    EXPECT_TRUE(progress->isVisible());
    document.GetProgress().Show(false);
    EXPECT_FALSE(progress->isVisible());

    EXPECT_TRUE(session_.Invoke(CommandId::kFileClose));
    EXPECT_TRUE(document.GetPathName().empty());
    EXPECT_EQ(session_.Window().windowTitle().toStdString(),
              "Untitled ZCF Configuration file - QvTessaly");
    EXPECT_EQ(session_.TreeView()->HardwareTree()->topLevelItemCount(), 0);
    // The tool's state is brought up to date in idle time, so without this call the check could
    // still see the state from the open file.
    session_.OnIdle();
    EXPECT_FALSE(ToolEnabled(main_window_id::kSave));
}

// An operation's last word stays on the status line while its document
// does; another document puts the link's text back.
TEST_F(DesktopSessionTest, AnotherDocumentPutsTheLinkBackOnTheStatusLine) {
    const std::string first = Sample("studio-torvane.zcf", "first.zcf");
    const std::string second = Sample("halvex-suite.zcf", "second.zcf");
    ASSERT_EQ(Start({first}).outcome, StartupResult::Outcome::Running);
    // Reads the pane afresh at each call, so one lambda serves before and after a change.
    const auto status = [&] { return session_.Window().StatusBar()->PaneText(0).toStdString(); };
    const std::string canceled = "Configure thread canceled";
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    // The order matters. Start opens the first file and the drop opens the second, so the recent
    // list reads second, first, and 57617 in the next case goes back to the first file.
    const Case cases[] = {
        {"another file opened",
         [&] {
             // A fatal check inside a lambda leaves only the lambda. The loop still goes on to its
             // own checks for this case.
             ASSERT_TRUE(session_.Window().DropUrls({QUrl::fromLocalFile(QString::fromStdString(second))}));
         }},
        {"the recent file opened", [&] { EXPECT_TRUE(session_.Invoke(57617)); }},
        {"a new document", [&] { EXPECT_TRUE(session_.Invoke(CommandId::kFileNew)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_.OnIdle();
        session_.App().Frame().SetStatusText(canceled);
        // This idle period must leave the message alone. Without it the test would not notice a
        // session that writes the link's text over every message.
        session_.OnIdle();
        EXPECT_EQ(status(), canceled);
        c.replace();
        // The same idle call as above now has to put the link's text back, because the document
        // was replaced in between.
        session_.OnIdle();
        EXPECT_EQ(status(), LinkStatusText());
    }
}

// However a new document comes, the status line ends on the link's text,
// also when the wait was long enough for the line's progress bar, whose end
// leaves the line's idle text "Ready..." behind.
TEST_F(DesktopSessionTest, AfterEveryWayToANewDocumentTheStatusLineShowsTheLink) {
    const std::string first = Sample("studio-torvane.zcf", "first.zcf");
    const std::string second = Sample("halvex-suite.zcf", "second.zcf");
    ASSERT_EQ(Start({first}).outcome, StartupResult::Outcome::Running);
    // With no delay the progress bar is due at once, so even a small sample file counts as a long
    // wait.
    session_.Frame().SetBusyProgressDelay(std::chrono::milliseconds(0));
    // Stands in for a real search, so no hardware is needed. It is set once and must still be in
    // place for the last case, after four other changes of document.
    session_.Document()->SetModelDiscoverer([](ZoModel& model, QvProgress&, ExceptionAccumulator&) {
        test_support::AddFoundFrontPanel(model);
        return true;
    });
    const auto status = [&] { return session_.Window().StatusBar()->PaneText(0).toStdString(); };
    struct Case {
        const char* name;
        // The status line's progress shows while the old model goes or the
        // new one is read.
        bool progress;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"File > Open", true,
         [&] {
             // Registered before the command, because the file dialog is modal: Invoke returns
             // only once the dialog is closed, and this handler is what closes it.
             test_support::WhenModalShows([&](QWidget& modal) {
                 auto* files = qobject_cast<QFileDialog*>(&modal);
                 ASSERT_NE(files, nullptr);
                 files->selectFile(QString::fromStdString(second));
                 // accept() is protected in QFileDialog but public in QDialog, hence the cast. The
                 // call is virtual, so the file dialog's own version still runs.
                 static_cast<QDialog*>(files)->accept();
             });
             EXPECT_TRUE(session_.Invoke(CommandId::kFileOpen));
             EXPECT_EQ(session_.Document()->GetPathName(), second);
         }},
        {"a dropped file", true,
         [&] {
             ASSERT_TRUE(session_.Window().DropUrls({QUrl::fromLocalFile(QString::fromStdString(first))}));
             EXPECT_EQ(session_.Document()->GetPathName(), first);
         }},
        {"the recent file", true, [&] { EXPECT_TRUE(session_.Invoke(57617)); }},
        {"File > New", true, [&] { EXPECT_TRUE(session_.Invoke(CommandId::kFileNew)); }},
        {"Discover now into a new document", false,
         [&] {
             // Runs in the empty document that File > New left behind. No bar is expected in this
             // case.
             EXPECT_TRUE(session_.Invoke(CommandId::kDiscoverNow));
             EXPECT_NE(session_.Document()->FindNodeByName("Found"), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_.OnIdle();
        // Fixes the starting point, so text left over from the case before can't be taken for this
        // one's result.
        ASSERT_EQ(status(), LinkStatusText());
        // The line's progress shows during the wait (from the first mark on)
        // and is gone after it.
        int barsSeen = 0;
        // The command blocks until the new document is in place, so the bar has to be looked for
        // from within it. The reset of the hardware tree's model is a moment in the middle of that
        // work. A command may reset the model several times, so the count is compared with zero
        // and not with one.
        const QMetaObject::Connection watch = QObject::connect(
            session_.TreeView()->HardwareTree()->model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
                for (QProgressBar* bar : session_.Window().StatusBar()->findChildren<QProgressBar*>()) {
                    if (bar->isVisible()) ++barsSeen;
                }
            });
        c.replace();
        // The handler writes to barsSeen, which ends with this pass of the loop, so the connection
        // must end before it does.
        QObject::disconnect(watch);
        EXPECT_EQ(barsSeen > 0, c.progress);
        session_.OnIdle();
        EXPECT_EQ(status(), LinkStatusText());
    }
    test_support::SaveScreenshot(session_.Window(), "status-line-after-discover-now");
}

// A command that shows the other tab for its dialog, cancelled with Escape:
// the tab, its tree, the selection and the pane are as they were, and a click
// on another item of that tree shows that item.
TEST_F(DesktopSessionTest, EscapeInADialogOverTheOtherTabLeavesTheWindowAsItWas) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    MainWindow& window = session_.Window();
    window.resize(1280, 800);
    test_support::ProcessEventsUntil([&] { return window.isVisible(); });
    TabTreeView& view = *session_.TreeView();
    QTabBar& tabs = *view.Tabs().TabBar();
    ZoDocument& document = *session_.Document();
    // Escape on every modal window while the command runs.
    QTimer escape;
    // The timer also fires inside a modal dialog's own event loop, where Invoke is held up. It
    // keeps repeating, so a second dialog opened by the same command gets its Escape too.
    escape.setInterval(2);
    int escaped = 0;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks with no modal window open are not counted, so the counter stands for Escapes
        // really sent.
        if (modal == nullptr) return;
        ++escaped;
        // sendEvent delivers at once and doesn't take ownership, so the event can live on the
        // stack.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &key);
    });
    struct Case {
        const char* name;
        std::uint32_t command;
        int tab;
        const char* selected;
        const char* other;
    };
    // The selected item is never the first of its tree: RTR-B comes after RTR-A, and Preview after
    // Intercom. A selection that fell back to the first item would therefore show up.
    const Case cases[] = {
        {"Add Virtual Matrix", CommandId::kAddVirtualMatrix, 0, "RTR-B", "RTR-A"},
        {"Join Virtual Matrices", CommandId::kJoinVirtualMatrices, 0, "RTR-B", "RTR-A"},
        {"Add DSR VM", 34053, 0, "RTR-B", "RTR-A"},
        {"Add APR VM", 34063, 0, "RTR-B", "RTR-A"},
        {"a new Torvane 256", CommandId::kNewTorvane256, 1, "Preview", "Program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs.setCurrentIndex(c.tab);
        ZoTree& tree = c.tab == 0 ? *view.HardwareTree() : *view.VirtualMatrixTree();
        ZoTree& otherTree = c.tab == 0 ? *view.VirtualMatrixTree() : *view.HardwareTree();
        QTreeWidgetItem* item = tree.FindItemByText(QString::fromLatin1(c.selected));
        ASSERT_NE(item, nullptr);
        tree.setCurrentItem(item);
        QCoreApplication::processEvents();
        // The pane must already show the chosen item. Otherwise the same check after the Escape
        // would say nothing about it being left as it was.
        ASSERT_EQ(session_.PropertyView()->Form().name, c.selected);
        const int nodes = tree.topLevelItemCount();
        escaped = 0;
        // Runs only around the command, so no Escape can reach anything before or after it.
        escape.start();
        EXPECT_TRUE(session_.Invoke(c.command));
        escape.stop();
        QCoreApplication::processEvents();
        // Proves that a dialog did open. A command that did nothing would pass all the checks that
        // follow.
        EXPECT_GE(escaped, 1);
        EXPECT_EQ(document.GetCurrentTab(), c.tab);
        EXPECT_EQ(tabs.currentIndex(), c.tab);
        EXPECT_TRUE(tree.isVisible());
        EXPECT_FALSE(otherTree.isVisible());
        EXPECT_EQ(tree.topLevelItemCount(), nodes);
        // Compares the item object itself, which asks for more than a current item with the same
        // label.
        EXPECT_EQ(tree.currentItem(), item);
        EXPECT_TRUE(item->isSelected());
        EXPECT_EQ(document.GetSelectedNodeName(), c.selected);
        EXPECT_EQ(session_.PropertyView()->Form().name, c.selected);
        if (c.command == CommandId::kJoinVirtualMatrices) {
            test_support::SaveScreenshot(window, "join-cancelled-from-the-hardware-tab");
        }
        // A click on another item of the tree shows it.
        tree.setCurrentItem(tree.FindItemByText(QString::fromLatin1(c.other)));
        QCoreApplication::processEvents();
        // Shows that the tree still reports selection changes after the cancelled command, both to
        // the document and to the pane.
        EXPECT_EQ(document.GetSelectedNodeName(), c.other);
        EXPECT_EQ(session_.PropertyView()->Form().name, c.other);
    }
    session_.Finish();
}

// View > ... View Text while either tab shows: each tree keeps the node the
// person chose in it, the document's selection and the property pane stay on
// the node of the tab that shows, and back on the other tab its own node is
// the selection again (never its first item).
TEST_F(DesktopSessionTest, ALabelModeChosenFromEitherTabKeepsEachTreesSelection) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    TabTreeView& view = *session_.TreeView();
    QTabBar& tabs = *view.Tabs().TabBar();
    ZoDocument& document = *session_.Document();
    // The three arrays share the tab number as index: 0 is the hardware tree, 1 the virtual matrix
    // tree.
    ZoTree* const trees[] = {view.HardwareTree(), view.VirtualMatrixTree()};
    const char* const chosen[] = {"RTR-B", "Program"};
    const std::uint32_t names[] = {tree_command::kHardwareNames, tree_command::kVirtualMatrixNames};
    // Items are compared by node key, because the commands under test change the text the items
    // show.
    const auto key = [&](int tab) { return document.FindNodeByName(chosen[tab])->GetId(); };
    for (const TextModeCommand& command : kTextModeCommands) {
        for (int shown : {0, 1}) {
            SCOPED_TRACE(std::to_string(command.id) + " while tab " + std::to_string(shown) + " shows");
            for (int tab : {0, 1}) {
                tabs.setCurrentIndex(tab);
                // Puts the tree back to showing names, so each pass starts alike whatever label
                // mode the one before it left.
                ASSERT_TRUE(session_.Invoke(names[tab]));
                QTreeWidgetItem* item = trees[tab]->FindItemByData(key(tab));
                ASSERT_NE(item, nullptr);
                // The chosen item must not be the first, or a tree that lost its selection and
                // fell back to its first item would look right.
                ASSERT_NE(item, trees[tab]->topLevelItem(0));
                trees[tab]->setCurrentItem(item);
            }
            // The loop above ends with tab 1 showing, so for shown 0 this is a real switch back,
            // and for shown 1 nothing changes.
            tabs.setCurrentIndex(shown);
            QCoreApplication::processEvents();
            ASSERT_EQ(document.GetSelectedNodeKey(), key(shown));

            ASSERT_TRUE(session_.Invoke(command.id));
            QCoreApplication::processEvents();
            EXPECT_EQ(document.GetCurrentTab(), shown);
            EXPECT_EQ(document.GetSelectedNodeKey(), key(shown));
            EXPECT_EQ(session_.PropertyView()->Form().name, chosen[shown]);
            // Looks at both trees, as the hidden one must keep its current item too, although the
            // document's selection belongs to the tab that shows.
            for (int tab : {0, 1}) {
                QTreeWidgetItem* current = trees[tab]->currentItem();
                ASSERT_NE(current, nullptr) << tab;
                EXPECT_TRUE(current->isSelected()) << tab;
                EXPECT_EQ(ZoTree::ItemKey(current), key(tab)) << current->text(0).toStdString();
            }
            // Goes to the tab whose labels the command changed. When that tab already shows, the
            // checks below simply confirm it once more.
            tabs.setCurrentIndex(command.tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(document.GetSelectedNodeKey(), key(command.tab));
            // The document's selected name follows the label now shown in the tree, while the
            // pane's form keeps the node's own name, as the next check expects.
            EXPECT_EQ(document.GetSelectedNodeName(), trees[command.tab]->currentItem()->text(0).toStdString());
            EXPECT_EQ(session_.PropertyView()->Form().name, chosen[command.tab]);
        }
    }
    session_.Finish();
}

TEST_F(DesktopSessionTest, WithoutAFileGettingStartedShowsOnceAtTheFirstIdleMoment) {
    ASSERT_EQ(Start().outcome, StartupResult::Outcome::Running);
    ASSERT_TRUE(session_.IsGettingStartedPending());
    int shown = 0;
    // Must be in place before OnIdle, which opens the dialog and doesn't return until the handler
    // has rejected it.
    test_support::WhenModalShows([&](QWidget& modal) {
        ++shown;
        EXPECT_NE(qobject_cast<QDialog*>(&modal), nullptr);
        if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
    });
    session_.OnIdle();
    EXPECT_EQ(shown, 1);
    // The pending flag has to be cleared by the showing itself, as nothing else in the test resets
    // it.
    EXPECT_FALSE(session_.IsGettingStartedPending());
}

TEST_F(DesktopSessionTest, TheRightPaneIsThePropertyViewFollowingTheSelection) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    PropertyPageView* view = session_.PropertyView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(session_.Window().Splitter()->widget(1), view);
    // No node is selected after start-up, so the pane shows its splash although a file is open.
    EXPECT_TRUE(view->IsSplashShown());
    ZoDocument& document = *session_.Document();
    ConfigNode* router = document.FindNodeByName("RTR-A");
    ASSERT_NE(router, nullptr);
    // Selecting takes two steps: the document stores the node, then the hint with the same id
    // tells the views. The pane is checked only after both.
    document.SelectNode("RTR-A", router->GetNodeType(), router->GetId());
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::SelectionChanged, router->GetId()));
    EXPECT_FALSE(view->IsSplashShown());
    EXPECT_EQ(view->Form().name, "RTR-A");
    // A new document empties the pane again.
    document.OnNewDocument();
    EXPECT_TRUE(view->IsSplashShown());
}

TEST_F(DesktopSessionTest, DialogsShowToolTipsWhileThePreferenceIsSet) {
    // Each call binds a new button in a new dialog, so the tool tip reflects the preference at
    // that moment. The text is returned by value and outlives the dialog, which owns and deletes
    // the button.
    auto tipOfANewButton = [] {
        QDialog dialog;
        DialogBinder binder;
        return binder.Bind(1198, new QPushButton(&dialog))->toolTip();
    };
    ASSERT_EQ(Start().outcome, StartupResult::Outcome::Running);
    // Both values are set explicitly, so the result doesn't depend on the preference's default.
    session_.App().SetBoolPreference(Pref::kShowToolTips, false, Pref::kHelp);
    EXPECT_TRUE(tipOfANewButton().isEmpty());
    session_.App().SetBoolPreference(Pref::kShowToolTips, true, Pref::kHelp);
    EXPECT_FALSE(tipOfANewButton().isEmpty());
}

}  // namespace
}  // namespace qv::ui
