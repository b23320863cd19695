// "Remap Keys" with its menu bar and key menus on screen (offscreen): a right
// click opens a key's menu, the menu bar runs its commands, and a password
// is entered with mouse clicks; screenshots of an open key menu and of the
// dialog during password entry.

// The model's headers name parameters "signals": before Qt's.
#include "ui/RemapKeysTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/RemapKeysDialog.h"
#include "ui/dialogs/RemapKeysMenus.h"

namespace qv {
namespace {

using ui::RemapKeysDialog;
using ui::RemapKeysMenus;
namespace remap_cmd = ui::remap::cmd;

// Answers each call with success and touches nothing, so the menus can be built without real
// hardware. Show hands it to the RemapKeysMenus object.
struct QuietRealTime : ui::remap::IRealTimeDevice {
    bool Ping(ExceptionAccumulator&, std::uint32_t, std::chrono::milliseconds) override { return true; }
    bool Configure(PushbuttonController&, ExceptionAccumulator&, QvProgress&) override { return true; }
};

// A mouse click as the window system delivers it: press (which also gives
// the focus) and release at the widget's centre.
void MouseClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    // A fatal assertion ends only this helper, not the test that called it.
    ASSERT_NE(widget, nullptr);
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    // The last button argument is the state after the event: the pressed button is held here,
    // while the release below passes NoButton because it is already up. sendEvent delivers
    // synchronously, so the handlers have run when MouseClick returns.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The right click's menu request, as the window system sends it after the
// button.
void RightClick(QWidget* widget) {
    MouseClick(widget, Qt::RightButton);
    QContextMenuEvent event(QContextMenuEvent::Mouse, widget->rect().center(),
                            widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &event);
}

// Matches the whole text exactly, including any "&" mnemonic, and returns the first hit. Without a
// hit it returns nullptr, which the popup callbacks below pass on as "nothing chosen".
QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// Holds one dialog with its menus for each test. A test adds its VM and panel first, then calls
// Show; menus and dialog are null until then and must not be used after TearDown.
class RemapKeysMenusTest : public test_support::RemapKeysTest {
protected:
    void SetUp() override {
        test_support::EnsureApp();
        RemapKeysTest::SetUp();
    }
    void TearDown() override {
        // The popup hook is static and outlives the test, while the lambdas set below capture
        // locals of the test body by reference. Those are gone by now, so the hook is cleared
        // before anything else.
        RemapKeysMenus::SetPopupForTesting({});
        // The dialog was built on the base fixture's objects, so it goes before the base class
        // tears down.
        dialog.reset();
        RemapKeysTest::TearDown();
    }
    RemapKeysDialog& Show(PushbuttonController& panel, bool realTime = false) {
        dialog = std::make_unique<RemapKeysDialog>(model, panel, prompt, singleBus, device, host,
                                                   realTime);
        menus = new RemapKeysMenus(*dialog, realTimeDevice);
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus exists only in an active window, so the tests that check hasFocus depend
        // on this wait. It is an EXPECT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return dialog->isActiveWindow(); }));
        return *dialog;
    }
    // Finds a command by the id stored in the action's data, so it does not depend on the menu
    // texts. It looks only at the direct entries of each popup. An entry without data reads as 0,
    // so 0 cannot serve as a lookup id.
    QAction* BarAction(int id) {
        for (QAction* popup : menus->MenuBar()->actions()) {
            for (QAction* action : popup->menu()->actions()) {
                if (action->data().toInt() == id) return action;
            }
        }
        return nullptr;
    }
    QString Pane(int pane) const { return dialog->GetMessageBar()->PaneText(pane); }

    QuietRealTime realTimeDevice;
    std::unique_ptr<RemapKeysDialog> dialog;
    RemapKeysMenus* menus = nullptr;
};

TEST_F(RemapKeysMenusTest, RightClickOpensTheKeyMenuWithItsValues) {
    AddVM(0, "Main", 8);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    std::vector<QString> classes;
    QStringList inputs;
    // Takes the place of the blocking popup: it gets the finished menu, and the action it returns
    // counts as the user's choice.
    RemapKeysMenus::SetPopupForTesting([&](QMenu& menu, const QPoint& at) -> QAction* {
        for (QAction* action : menu.actions()) classes.push_back(action->text());
        QAction* source = ActionNamed(menu, QStringLiteral("Source"));
        if (source == nullptr || source->menu() == nullptr) return nullptr;
        QMenu& values = *source->menu();
        for (QAction* action : values.actions()) {
            // The star marks the checked entry, so one string comparison below tests both text and
            // check mark.
            inputs << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
        }
        // The open menu and its value popup, side by side as on screen.
        menu.popup(at);
        // actionGeometry is relative to the menu, hence the mapping to global coordinates before
        // the value popup is placed at the row's right edge.
        const QRect row = menu.actionGeometry(source);
        values.popup(menu.mapToGlobal(row.topRight()));
        test_support::ProcessEventsUntil([&] { return menu.isVisible() && values.isVisible(); });
        // The picture covers both menus, and each is drawn at its offset from the common corner.
        // With menus at (100,100) and (180,130), they land at (0,0) and (80,30).
        const QRect both = menu.geometry().united(values.geometry());
        QPixmap shot(both.size());
        // A new pixmap has undefined content, and the two menus need not fill the whole rectangle.
        shot.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixmap is saved.
            QPainter painter(&shot);
            painter.drawPixmap(menu.geometry().topLeft() - both.topLeft(), menu.grab());
            painter.drawPixmap(values.geometry().topLeft() - both.topLeft(), values.grab());
        }
        EXPECT_TRUE(shot.save(QString::fromUtf8(QV_SCREENSHOT_DIR) +
                              QStringLiteral("/remap_key_menu_open.png")));
        values.close();
        menu.close();
        return values.actions().at(2);
    });
    RightClick(dialog->KeyButton(3));
    EXPECT_EQ(classes, (std::vector<QString>{"None", "Source", "Destination", "Macro"}));
    EXPECT_EQ(inputs.size(), 8);
    // value() yields an empty string when the list is too short, so a missing entry fails the
    // comparison instead of crashing. Key index 3 starts on the one-based Input 4.
    EXPECT_EQ(inputs.value(3), QStringLiteral("Input 4*"));
    // "Input 3" chosen.
    EXPECT_EQ(panel.GetButton(3)->GetChannel(), 3);
    EXPECT_EQ(dialog->Logic().CurrentKey(), 3);
    EXPECT_TRUE(dialog->Logic().Pending());
}

TEST_F(RemapKeysMenusTest, ANewClassOpensItsValuesNextToTheKey) {
    AddVM(0, "Main", 4);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    std::vector<QStringList> shown;
    RemapKeysMenus::SetPopupForTesting([&](QMenu& menu, const QPoint&) -> QAction* {
        QStringList texts;
        for (QAction* action : menu.actions()) texts << action->text();
        shown.push_back(texts);
        // The hook runs twice: the first call shows the classes and picks one, the second shows
        // the values of that class.
        if (shown.size() == 1) return ActionNamed(menu, QStringLiteral("Destination"));
        return ActionNamed(menu, QStringLiteral("Output 2"));
    });
    ASSERT_TRUE(menus->OnRightClick(5));
    // Fatal, because shown[1] is read next.
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1], (QStringList{"Output 1", "Output 2", "Output 3", "Output 4"}));
    EXPECT_EQ(panel.GetButton(5)->GetKeyClass(), ZoCoreKeyClass_Destination);
    EXPECT_EQ(panel.GetButton(5)->GetChannel(), 2);
    EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return dialog->KeyButton(5)->hasFocus(); }));
}

TEST_F(RemapKeysMenusTest, MenuBarSitsAboveThePanelAndRunsShortcuts) {
    AddVM(0, "Main", 32);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    QMenuBar* bar = menus->MenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_GE(dialog->KeyButton(0)->y(), bar->geometry().bottom());
    QStringList popups;
    for (QAction* popup : bar->actions()) popups << popup->text();
    EXPECT_EQ(popups, (QStringList{"&Mode", "Short&cuts"}));
    ASSERT_NE(BarAction(remap_cmd::kXY), nullptr);
    EXPECT_TRUE(BarAction(remap_cmd::kXY)->isChecked());
    BarAction(remap_cmd::k4x28)->trigger();
    // Keys 3 and 4 lie on either side of the border between sources and destinations, so a shift
    // by one key would fail here.
    EXPECT_EQ(panel.GetButton(4)->GetKeyClass(), ZoCoreKeyClass_Destination);
    EXPECT_EQ(panel.GetButton(3)->GetKeyClass(), ZoCoreKeyClass_Source);
}

TEST_F(RemapKeysMenusTest, PasswordEnteredWithClicks) {
    AddVM(0, "Main", 32);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    BarAction(remap_cmd::kSetPassword)->trigger();
    ASSERT_TRUE(dialog->Logic().PasswordEntry());
    for (QAction* popup : menus->MenuBar()->actions()) EXPECT_FALSE(popup->isEnabled());
    QWidget* esc = ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kPasswordEsc);
    ASSERT_NE(esc, nullptr);
    EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return esc->hasFocus(); }));
    EXPECT_FALSE(dialog->KeyButton(9)->isEnabled());
    // A right click does nothing now.
    EXPECT_FALSE(menus->OnRightClick(2));
    for (const int key : {4, 0, 6}) {
        MouseClick(dialog->KeyButton(key));
    }
    // Key 9 is disabled during entry, and a disabled widget ignores mouse events, so the pane
    // still shows three stars.
    MouseClick(dialog->KeyButton(9));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), QStringLiteral("password is: * - * - *"));
    test_support::SaveScreenshot(*dialog, "remap_keys_password_entry");
    // The second 6 shows that a digit may repeat; with the fifth digit the pane offers OK.
    for (const int key : {6, 1}) MouseClick(dialog->KeyButton(key));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), QStringLiteral("password is: * - * - * - * - *   Accept with OK"));
    QWidget* ok = ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kPasswordOk);
    EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return ok->hasFocus(); }));
    MouseClick(ok);
    EXPECT_FALSE(dialog->Logic().PasswordEntry());
    // Key indexes become the digits in click order, and the rejected click on key 9 left no trace.
    EXPECT_EQ(panel.GetPasswordDigits(), (AbstractController::PasswordDigits{4, 0, 6, 6, 1}));
    for (QAction* popup : menus->MenuBar()->actions()) EXPECT_TRUE(popup->isEnabled());
    EXPECT_TRUE(dialog->KeyButton(9)->isEnabled());
}

TEST_F(RemapKeysMenusTest, TheRealTimeQuestionDefaultsToNo) {
    Question question;
    question.text = "Continue?";
    question.defaultNo = true;
    const auto box = ui::QtPrompt::MakeQuestionBox(question, nullptr);
    // Without this check, a box with neither a No button nor a default button would pass the next
    // comparison as null equals null.
    ASSERT_NE(box->button(QMessageBox::No), nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    question.defaultNo = false;
    // Each call builds its own box, so the button pointers would differ; the texts are compared
    // instead.
    EXPECT_EQ(ui::QtPrompt::MakeQuestionBox(question, nullptr)->defaultButton()->text(),
              ui::QtPrompt::MakeQuestionBox(question, nullptr)->button(QMessageBox::Yes)->text());
}

}  // namespace
}  // namespace qv
