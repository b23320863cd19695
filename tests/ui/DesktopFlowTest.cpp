// The desktop as an installer uses it, offscreen: the real session with its
// window, menus and Qt ports, driven through its commands, with every box
// answered and recorded.

#include "ui/DesktopFlowSupport.h"

#include <fstream>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/CompareCommands.h"
#include "app/ConfigureCommands.h"
#include "app/ConfigureTexts.h"
#include "app/HardwareCommands.h"
#include "app/LinkCommands.h"
#include "app/LinkDialogs.h"
#include "app/ModelCompareDialog.h"
#include "ui/MainMenuBar.h"
#include "ui/ProgressDialog.h"
#include "ui/QtPorts.h"
#include "ui/SplashWindow.h"
#include "ui/WindowTitleRoom.h"
#include "ui/dialogs/ModelComparisonDialog.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTree.h"
#include "ui/framework/ZoListControl.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {
namespace {

using namespace test_support;

// --- Model Comparison -------------------------------------------------------------------------

TEST_F(DesktopFlowTest, CompareModelsOpensTheDialogAndComparesWithTheChosenFile) {
    // Two copies of one sample under different names: the comparison runs between separate files
    // of equal content, so the expected answer is known.
    const std::string sample = Sample("studio-torvane.zcf", "studio.zcf");
    const std::string target = Sample("studio-torvane.zcf", "target.zcf");
    ASSERT_EQ(Start({sample}).outcome, StartupResult::Outcome::Running);

    std::vector<std::string> seen;
    // This handler serves two windows. The comparison dialog comes first, and the click on its
    // target button opens the file dialog while the handler is still inside that click. The
    // responder hands over each window from a timer call of its own, so the nested window is
    // answered too.
    BoxResponder boxes([&](QWidget& modal) {
        // Tested first, since the checks below hold for the comparison dialog alone and would fail
        // on the file dialog.
        if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
            ChooseInFileDialog(*files, target);
            return;
        }
        // The dialog as it opens: "None" and the three types, "All" first.
        ASSERT_EQ(modal.objectName(), ControlName(ModelCompareDialog::kDialogId));
        EXPECT_EQ(modal.windowTitle(), QStringLiteral("Model Comparison"));
        // Kept as a reference, so the same edit can be read again after the file is chosen.
        auto& name = Ctl<QLineEdit>(modal, ModelCompareDialog::kTargetNameEdit);
        auto& types = Ctl<QComboBox>(modal, ModelCompareDialog::kTypeList);
        EXPECT_EQ(name.text(), QStringLiteral("None"));
        ASSERT_EQ(types.count(), 3);
        EXPECT_EQ(types.itemText(0), QStringLiteral("All"));
        EXPECT_EQ(types.itemText(1), QStringLiteral("Virtual Matrix"));
        EXPECT_EQ(types.itemText(2), QStringLiteral("Enclosure"));
        EXPECT_EQ(types.currentIndex(), 0);
        EXPECT_EQ(Ctl<QPushButton>(modal, ModelCompareDialog::kOkButton).text(),
                  QStringLiteral("Compare Models"));
        SaveScreenshot(modal, "model-comparison-dialog");
        // "Target Model" runs the file dialog (answered above); the edit
        // shows the chosen file's name.
        Click(modal, ModelCompareDialog::kTargetModelButton);
        EXPECT_EQ(name.text(), QStringLiteral("target.zcf"));
        // Index 2 is "Enclosure" by the list checked above, so the result speaks of the enclosures
        // only.
        types.setCurrentIndex(2);
        // Noted just before the dialog is accepted. One entry therefore shows that the handler
        // came through its checks to the end, and did so once.
        seen.push_back("compared");
        Click(modal, ModelCompareDialog::kOkButton);
    });
    EXPECT_TRUE(Session().Invoke(CommandId::kCompareModels));
    // The result box may come after the command returns, so the loop runs on until its text is
    // recorded. Should it never come, the checks on the texts below fail.
    ProcessEventsUntil([&] { return boxes.Saw("Comparison Result: "); });
    EXPECT_EQ(seen, std::vector<std::string>{"compared"});
    // Guards the call to back() below, which has no meaning on an empty vector.
    ASSERT_FALSE(boxes.Texts().empty());
    // The enclosures of a file and of its copy agree.
    EXPECT_EQ(boxes.Texts().back().rfind("Comparison Result: Identical", 0), 0u)
        << boxes.Texts().back();
}

// The comparison dialog is no message box, so cancelling it leaves no text behind. A question or a
// result shown after it would be recorded and fail the test.
TEST_F(DesktopFlowTest, CancelInModelComparisonComparesNothing) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    BoxResponder boxes([](QWidget& modal) {
        Click(modal, ModelCompareDialog::kCancelButton);
    });
    EXPECT_TRUE(Session().Invoke(CommandId::kCompareModels));
    // Waits for the last modal window to go, so that a box still open would have been seen by the
    // responder before the texts are checked.
    ProcessEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
    EXPECT_TRUE(boxes.Texts().empty());
}

// --- Start-up ------------------------------------------------------------------------------------

// A file named on the command line that does not open ends start-up, as
// before; the reasons are told before the program goes, not listed in a
// window that goes with it.
TEST_F(DesktopFlowTest, AFileThatDoesNotOpenAtStartUpSaysWhyBeforeTheProgramEnds) {
    const std::string broken = (dir_ / "broken.zcf").string();
    // The text names a source 'NOWHERE' that it defines nowhere. The stream is a temporary: it
    // closes at the end of this statement, so the whole text is in the file before start-up reads
    // it.
    std::ofstream(broken, std::ios::binary) << "define 'Program' \"Program bus\" 1\n"
                                              "\tinput  'CAM 1'  \"Camera\"  1\n"
                                              "\t\t'V' <- 'NOWHERE' 1\n"
                                              "end define\n";
    // Never created, so this path fails because there is no file, where the other fails on its
    // content.
    const std::string missing = (dir_ / "missing.zcf").string();
    for (const std::string& path : {broken, missing}) {
        SCOPED_TRACE(path);
        // A new responder for each path keeps the texts of the first pass out of the second. It
        // must live before Start, because the box is shown and answered while Start runs.
        BoxResponder boxes;
        const StartupResult started = Start({path});
        EXPECT_EQ(started.outcome, StartupResult::Outcome::Ended);
        EXPECT_EQ(started.exitCode, kStartupEndedExitCode);
        ASSERT_FALSE(boxes.Texts().empty());
        const std::string& text = boxes.Texts().back();
        EXPECT_EQ(text.rfind(std::string("The configuration file cannot be opened: ") + path, 0), 0u) << text;
        // The text must be longer than the heading and the path together, so something follows
        // them: a box with the bare heading would pass the check above but not this one.
        EXPECT_GT(text.size(), std::string("The configuration file cannot be opened: ").size() + path.size()) << text;
    }
}

// --- Tree labels ---------------------------------------------------------------------------------

// A label the tree refuses: once its box is answered, the keys go to the
// tree again (Down, F2 and Delete need no click first).
TEST_F(DesktopFlowTest, TheTreeHasTheKeysAgainAfterARefusedLabel) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    // The start-up splash takes the first key for itself.
    SplashWindow::HideSplash();
    MainWindow& window = Session().Window();
    window.show();
    // Qt gives the keyboard focus only to a widget in the active window, so the focus checks below
    // need the window active first.
    QApplication::setActiveWindow(&window);
    ZoTree& tree = *Session().TreeView()->HardwareTree();
    // In this mode the label is edited as a number, which is what makes the text typed below one
    // to refuse.
    tree.SetLabelMode(ZoTreeLabelMode::Number);
    QCoreApplication::processEvents();
    QTreeWidgetItem* item = tree.topLevelItem(0);
    ASSERT_NE(item, nullptr);
    tree.setCurrentItem(item);
    tree.setFocus();
    // Kept to show later that the refused text did not replace the label.
    const QString before = item->text(0);
    BoxResponder boxes;
    // The editor is a child widget that the tree creates for the edit, which is why it is looked
    // up only after this call.
    tree.editItem(item);
    QCoreApplication::processEvents();
    auto* editor = tree.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Starts like a hexadecimal number, but Z is no hexadecimal digit.
    editor->setText(QStringLiteral("0xZZ"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the editor, so the commit does not depend on which widget has the focus at
    // this moment.
    QApplication::sendEvent(editor, &enter);
    // Both conditions are needed. The responder records the text before it clicks the button, so a
    // recorded text alone could still mean that the box is open.
    ProcessEventsUntil([&] { return !boxes.Texts().empty() && QApplication::activeModalWidget() == nullptr; });
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(tree.topLevelItem(0)->text(0), before);
    // The window comes back to the front as the box goes.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    // An assertion rather than an expectation, as the key below is sent to the focus widget, which
    // may be null.
    ASSERT_EQ(QApplication::focusWidget(), &tree);
    // Down goes on to the next item.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Goes to whatever widget has the focus and not to the tree by name, so the move of the
    // current item shows that the keys do reach the tree.
    QApplication::sendEvent(QApplication::focusWidget(), &down);
    QCoreApplication::processEvents();
    EXPECT_NE(tree.currentItem(), tree.topLevelItem(0));
}

// --- Menus, title, serial port names ----------------------------------------------------------

QMenu* SubMenu(QMenu& menu, const QString& text) {
    // Looks at the direct entries only and compares the whole text, mnemonic sign included:
    // "&Enclosure Node" is found, "Enclosure Node" is not. An entry without a submenu is passed
    // over even if its text fits, and null means that none was found.
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr && action->text() == text) return action->menu();
    }
    return nullptr;
}

QStringList Texts(QMenu& menu) {
    QStringList texts;
    // The texts keep their "&", which the mnemonic check below relies on. Separators are actions
    // too and take a place in the list.
    for (QAction* action : menu.actions()) texts << action->text();
    return texts;
}

TEST_F(DesktopFlowTest, TheHalvexEnclosuresStandInTwoPopups) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    QMenu* edit = MainMenuBar::FindTopLevelMenu(*Session().Window().menuBar(), QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    QMenu* advanced = SubMenu(*edit, QStringLiteral("Advanced Hardware"));
    ASSERT_NE(advanced, nullptr);
    QMenu* create = SubMenu(*advanced, QStringLiteral("Create Hardware"));
    ASSERT_NE(create, nullptr);
    QMenu* enclosures = SubMenu(*create, QStringLiteral("&Enclosure Node"));
    ASSERT_NE(enclosures, nullptr);
    const QStringList top = Texts(*enclosures);
    // Only the last three entries are pinned, so the ones before them may change without touching
    // this test.
    EXPECT_EQ(top.mid(top.size() - 3), (QStringList{"&Saberin", "Halvex", "Halvex SD"}));
    // A sized entry such as "Halvex &8x8" belongs in a popup and would fail here.
    for (const QString& text : top) EXPECT_FALSE(text.contains(QStringLiteral("8x"))) << text.toStdString();
    QMenu* halvex = SubMenu(*enclosures, QStringLiteral("Halvex"));
    QMenu* halvexSD = SubMenu(*enclosures, QStringLiteral("Halvex SD"));
    ASSERT_NE(halvex, nullptr);
    ASSERT_NE(halvexSD, nullptr);
    EXPECT_EQ(Texts(*halvex).join(QLatin1Char('|')).toStdString(),
              "Halvex 8x&4|Halvex &8x8|Halvex &12x8");
    EXPECT_EQ(Texts(*halvexSD).join(QLatin1Char('|')).toStdString(),
              "Halvex SD 8x&4|Halvex SD &8x8|Halvex SD 1&2x4|Halvex SD &12x8");
    // Within each popup every entry has a mnemonic of its own.
    for (QMenu* popup : {halvex, halvexSD}) {
        // Begun anew for each popup, since a mnemonic has to be unique only within the menu that
        // is open.
        QSet<QChar> keys;
        for (const QString& text : Texts(*popup)) {
            // The mnemonic is the character after "&". The SD popup gives 4, 8, 2 and 1: "1&2x4"
            // takes the 2 because "&12x8" already has the 1.
            const int at = text.indexOf(QLatin1Char('&'));
            // An entry without "&" gives -1 and stops here, before its first character could be
            // taken for a mnemonic.
            ASSERT_GE(at, 0);
            EXPECT_FALSE(keys.contains(text.at(at + 1))) << text.toStdString();
            keys.insert(text.at(at + 1));
        }
    }
    // The entries still run their commands.
    EXPECT_NE(MainMenuBar::FindAction(*Session().Window().menuBar(), CommandId::kNewHalvexSD12x8),
              nullptr);
}

TEST_F(DesktopFlowTest, ANewFileNameReachesTheTitleWithoutAViewHint) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    // The title carries the file name without its folder, then the application's name.
    EXPECT_EQ(Session().Window().windowTitle().toStdString(), "studio.zcf - QvTessaly");
    // What Save As does once the file is written: the document takes the
    // new name; no view hint follows.
    const std::string renamed = (dir_ / "renamed.zcf").string();
    Session().Document()->SetPathName(renamed, true);
    // The idle pass is run by hand, so the title is checked without waiting for the event loop to
    // get there.
    Session().OnIdle();
    EXPECT_EQ(Session().Window().windowTitle().toStdString(), "renamed.zcf - QvTessaly");
}

TEST_F(DesktopFlowTest, TheSerialPortListNamesTheDeviceOfEachPort) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    QStringList rows;
    // Set up before the dialog is opened, because the call that opens it returns only once the
    // dialog is closed. The rows are copied out here, while the combo box still exists.
    WhenModalShows([&](QWidget& modal) {
        auto& ports = Ctl<QComboBox>(modal, 11305);
        for (int i = 0; i < ports.count(); ++i) rows << ports.itemText(i);
        SaveScreenshot(modal, "pc-serial-port-dialog");
        // Rejecting the dialog is what makes EditSerialLink return false below.
        qobject_cast<QDialog*>(&modal)->reject();
    });
    // The desktop's form of the serial link dialog.
    QtDialogs dialogs(&Session().Window());
    SerialLinkFields fields;
    EXPECT_FALSE(dialogs.EditSerialLink(fields));
    // The COM number runs one ahead of the device number: row 0 is COM1 with ttyS0, and the last,
    // row 511, is COM512 with ttyS511. The size is asserted first so that the rows read below
    // exist.
    ASSERT_EQ(rows.size(), 512);
    EXPECT_EQ(rows.front(), QStringLiteral("COM1 (ttyS0)"));
    EXPECT_EQ(rows.at(1), QStringLiteral("COM2 (ttyS1)"));
    EXPECT_EQ(rows.back(), QStringLiteral("COM512 (ttyS511)"));
}

// --- Waiting with a word ----------------------------------------------------------------------

// Records the titles the progress dialog shows with.
class ShownTitles : public QObject {
public:
    // Watches from construction to destruction and holds the dialog by reference, so the dialog
    // must outlive this object.
    explicit ShownTitles(QWidget& dialog) : dialog_(dialog) { dialog.installEventFilter(this); }
    ~ShownTitles() override { dialog_.removeEventFilter(this); }
    std::vector<std::string> titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // One entry is added for each time the dialog is shown, with the title it has at that
        // moment. A title changed while the dialog stays up is not recorded.
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            titles.push_back(
                Ctl<QLabel>(dialog_, progress_dialog_id::kTitle).text().toStdString());
        }
        // False lets the event go on to the dialog, which behaves as if it were not watched.
        return false;
    }

private:
    QWidget& dialog_;
};

TEST_F(DesktopFlowTest, TestConfigurationShowsItsProgressWhileTheModelIsTested) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    // The dialog exists before the command runs, so the filter can be in place in time for its
    // first showing.
    auto* dialog = Session().Window().findChild<ProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    ShownTitles shown(*dialog);
    BoxResponder boxes;
    // The checks follow without a wait: by the time the command returns, the dialog must be
    // hidden, the result box answered and the document free again.
    EXPECT_TRUE(Session().Invoke(CommandId::kTestConfiguration));
    // Comparing the whole vector also proves that the dialog was shown exactly once.
    EXPECT_EQ(shown.titles, std::vector<std::string>{"Validating configuration and addresses..."});
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].rfind("Validation process successful", 0), 0u) << boxes.Texts()[0];
    EXPECT_FALSE(Session().Document()->IsBusy());
}

// --- Looks ------------------------------------------------------------------------------------

TEST_F(DesktopFlowTest, DialogsAndBoxesAreWideEnoughForTheirCaptions) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    // A dialog whose controls need less than its caption.
    QDialog dialog(&Session().Window());
    dialog.setWindowTitle(QStringLiteral("Identify Torvane Matrix Structure"));
    auto* layout = new QVBoxLayout(&dialog);
    // One digit needs far less room than the caption, so the layout alone would leave the dialog
    // too narrow.
    layout->addWidget(new QLabel(QStringLiteral("8"), &dialog));
    dialog.show();
    EXPECT_GE(dialog.width(), WindowTitleRoom::CaptionWidth(dialog));
    // The minimum is checked as well, so that the dialog cannot be shrunk below its caption
    // afterwards.
    EXPECT_GE(dialog.minimumWidth(), WindowTitleRoom::CaptionWidth(dialog));
    dialog.hide();
    // Boxes with a short text, under the application's name and under a
    // longer caption, with and without an icon: the width holds once the box
    // has settled (a box sizes itself again at every layout request).
    struct BoxCase {
        const char* caption;
        PromptIcon icon;
    };
    for (const BoxCase& c : {BoxCase{"", PromptIcon::None}, BoxCase{"Modify Property Help Tip", PromptIcon::Warning},
                             BoxCase{"Serial Port Configuration Help Tip", PromptIcon::None}}) {
        SCOPED_TRACE(c.caption);
        int width = 0;
        int minimumWidth = 0;
        int needed = -1;
        WhenModalShows([&](QWidget& box) {
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Asks for one more layout pass, in which the box sizes itself again. A width set only
            // once at showing would be lost here. The request is posted, so the events must run
            // before measuring.
            box.updateGeometry();
            QCoreApplication::processEvents();
            // Measured into variables of the test, because the box must not be used once Message
            // has returned.
            width = box.width();
            minimumWidth = box.minimumWidth();
            needed = WindowTitleRoom::CaptionWidth(box);
            SaveScreenshot(box, *c.caption == '\0' ? std::string("short-message-box")
                                                    : std::string("short-message-box-") + c.caption);
            qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->click();
        });
        // An empty caption in the table stands for the call without a caption argument, which
        // takes the default.
        if (*c.caption == '\0') {
            Session().App().Prompt().Message("OK.", c.icon);
        } else {
            Session().App().Prompt().Message("You cannot have a blank name", c.icon, c.caption);
        }
        EXPECT_GE(width, needed);
        EXPECT_GE(minimumWidth, needed);
        EXPECT_GT(needed, WindowTitleRoom::kFrameButtonsRoom);
    }
}

// A box breaks its text only where the text breaks itself: no line of its
// own wraps to leave a word or two alone ("recommend", "order to"), as long
// as the screen has room; a line wider than that wraps and the box stays on
// the screen.
TEST_F(DesktopFlowTest, BoxesKeepTheLinesOfTheirTextWhole) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    std::string tooWide;
    // Ten characters 150 times make one line of 1500 characters with no line break in it, but with
    // spaces where it can wrap.
    for (int i = 0; i < 150; ++i) tooWide += "Enclosure ";
    for (const std::string& text : {std::string(ConfigureText::kNamespaceWarning), std::string("Short.\n") + tooWide}) {
        SCOPED_TRACE(text.substr(0, 20));
        std::vector<int> lineWidths;
        int labelWidth = 0;
        int boxWidth = 0;
        int screenWidth = 0;
        WhenModalShows([&](QWidget& box) {
            QCoreApplication::processEvents();
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            for (const QString& line : label->text().split(QLatin1Char('\n'))) {
                // Measured in the label's own font, so the widths compare directly with the
                // label's width below.
                lineWidths.push_back(label->fontMetrics().horizontalAdvance(line));
            }
            labelWidth = label->contentsRect().width();
            boxWidth = box.width();
            screenWidth = box.screen()->availableGeometry().width();
            // The second text has exactly two lines, so more than two can only be the namespace
            // warning.
            SaveScreenshot(box, lineWidths.size() > 2 ? "namespace-warning-box" : "too-wide-line-box");
            qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->click();
        });
        Session().App().Prompt().Message(text, PromptIcon::Warning);
        ASSERT_FALSE(lineWidths.empty());
        EXPECT_LE(boxWidth, screenWidth);
        // What a box may take of its screen, less room for its icon.
        const int room = (screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000)) - 100;
        int kept = 0;
        for (const int width : lineWidths) {
            // Lines wider than the room may wrap and are left out. A screen of 800 gives 800 - 100
            // = 700, one of 1280 gives 800 - 100 = 700, and one of 1920 gives 1000 - 100 = 900.
            if (width > room) continue;
            EXPECT_GE(labelWidth, width);
            ++kept;
        }
        // Without this, a text whose lines were all too wide would pass with nothing compared. For
        // the second text, "Short." is the line that counts.
        EXPECT_GE(kept, 1);
    }
}

TEST_F(DesktopFlowTest, ManageBoardSlotsShowsEveryColumnWhole) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    ZoDocument& document = *Session().Document();
    ConfigNode* router = document.FindNodeByName("RTR-A");
    ASSERT_NE(router, nullptr);
    // The command is invoked without naming a node, so the router is selected first.
    document.SelectNode("RTR-A", router->GetNodeType(), router->GetId());
    int lists = 0;
    BoxResponder boxes([&](QWidget& modal) {
        SaveScreenshot(modal, "manage-board-slots-default-size");
        for (int id : {population_id::kSlotList, population_id::kBoardList,
                       population_id::kMatrixList}) {
            // Ctl finds the control as a plain QTreeWidget. The cast reaches the list's own
            // ColumnsWidth and gives null if the control is of another type.
            auto* list_ = dynamic_cast<ZoListControl*>(&Ctl<QTreeWidget>(modal, id));
            ASSERT_NE(list_, nullptr) << id;
            ZoListControl& list = *list_;
            ++lists;
            // Every column shows whole: nothing to scroll sideways.
            EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << id;
            // The columns may exceed the viewport by a vertical scroll bar and both frame edges,
            // with one pixel to spare. With columns of 400, a bar of 16 and a frame of 1, the
            // bound is 400 - 16 - 2 = 382, so a viewport of 381 still passes.
            EXPECT_GE(list.viewport()->width() + 1,
                      list.ColumnsWidth() - list.verticalScrollBar()->sizeHint().width() -
                          2 * list.frameWidth())
                << id;
        }
        qobject_cast<QDialog*>(&modal)->reject();
    });
    EXPECT_TRUE(Session().Invoke(CommandId::kManageBoardSlots));
    // Shows that the dialog did open and that all three lists were reached; otherwise the checks
    // inside the handler could be skipped unnoticed.
    EXPECT_EQ(lists, 3);
}

// --- Splash ----------------------------------------------------------------------------------

class SplashFlowTest : public DesktopFlowTest {
protected:
    // The splash is reached through static functions, so its state would carry over into later
    // tests. A destructor resets it even after a failed assertion, and runs before the base class
    // destroys the session and its window.
    ~SplashFlowTest() override {
        SplashWindow::HideSplash();
        SplashWindow::Enable(false);
    }
};

TEST_F(SplashFlowTest, TheSplashMakesWayForABoxAndNeverCoversOne) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    SplashWindow::Enable(true);
    MainWindow& window = Session().Window();
    window.show();
    SplashWindow::ShowOver(&window, 60000);
    // Makes sure that a splash is up first; without it, finding none during the box would prove
    // nothing.
    ASSERT_NE(SplashWindow::Current(), nullptr);
    bool splashGone = false;
    bool boxVisible = false;
    WhenModalShows([&](QWidget& box) {
        // Read before the handler asks for another splash, so it tells what the box itself did to
        // the first one.
        splashGone = SplashWindow::Current() == nullptr;
        boxVisible = box.isVisible();
        // A splash asked for while the box is up does not show.
        SplashWindow::ShowOver(&window, 60000);
        EXPECT_EQ(SplashWindow::Current(), nullptr);
        qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->click();
    });
    Session().App().Prompt().Message(
        "Unable to open requested communication link.", PromptIcon::Error);
    // Both flags start as false, so these checks also fail if the box never came up.
    EXPECT_TRUE(splashGone);
    EXPECT_TRUE(boxVisible);
    // Neither the first splash nor the one asked for during the box may turn up once the box is
    // gone.
    EXPECT_EQ(SplashWindow::Current(), nullptr);
}

}  // namespace
}  // namespace qv::ui
