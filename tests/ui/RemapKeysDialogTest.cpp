// "Remap Keys" on screen (offscreen): key buttons with the key keyboard,
// focus and status, hints, Finish and Cancel, and screenshots of a 32-key
// and an X/Y panel.

// The model's headers name parameters "signals": before Qt's.
#include "ui/RemapKeysTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include "ui/PaintRecorder.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/RemapKeysDialog.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv {
namespace {

using ui::RemapKeysDialog;
namespace RemapT = ui::remap_text;

// Shows the real dialog over the base fixture's model, prompt, device and host, so that a test can
// type on key buttons and then read both the panel's buttons and the status panes. The usual path
// is Show, then Focus on a key button, then Press for each key. Press sends to whatever widget has
// the focus, so Focus has to come first. A second Show replaces the dialog, and the reference
// returned by the first one is then no longer valid.
class RemapKeysDialogTest : public test_support::RemapKeysTest {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget exists, so this runs ahead of
        // everything else.
        test_support::EnsureApp();
        RemapKeysTest::SetUp();
    }
    void TearDown() override {
        // The dialog was built on the base fixture's model, device and host, so it has to go
        // before the base class takes those down.
        dialog.reset();
        RemapKeysTest::TearDown();
    }
    // The new dialog is complete before the assignment destroys an earlier one, so for a moment
    // both exist. The checks are EXPECT because ASSERT can only be used in functions that return
    // void.
    RemapKeysDialog& Show(PushbuttonController& panel, bool realTime = false) {
        dialog = std::make_unique<RemapKeysDialog>(model, panel, prompt, singleBus, device, host,
                                                   realTime);
        EXPECT_TRUE(dialog->Opened());
        dialog->show();
        // A widget gets the keyboard focus only while its window is active, so without this call
        // and the wait below, the hasFocus() wait in Focus could fail.
        dialog->activateWindow();
        EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return dialog->isActiveWindow(); }));
        return *dialog;
    }
    // A key press (and its release) to the widget that has the focus.
    static void Press(Qt::Key key) {
        // The target is looked up anew for each press, so after a Tab the next key goes to the
        // button that has just gained the focus.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so a test can check the panel right
        // after Press.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // The release goes to the widget that got the press, even if that press has moved the
        // focus elsewhere.
        QApplication::sendEvent(target, &release);
    }
    // Reads the message bar on screen and not the logic's own strings, so these checks also cover
    // the way from the logic to the window.
    QString Pane(int pane) const { return dialog->GetMessageBar()->PaneText(pane); }
    void Focus(QWidget* widget) {
        // ASSERT leaves only this helper: after a null widget the failure is recorded, but the
        // calling test runs on.
        ASSERT_NE(widget, nullptr);
        widget->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(test_support::ProcessEventsUntil([&] { return widget->hasFocus(); }));
    }

    // Null until the first Show; reset() in TearDown accepts that.
    std::unique_ptr<RemapKeysDialog> dialog;
};

TEST_F(RemapKeysDialogTest, EnterOnAFocusedKeyCompletesItsNumberAndLeavesTheDialogOpen) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    Focus(dialog->KeyButton(4));
    // G makes the key a macro, 1 and 2 join to 12, and Return stores 12 as the global preset.
    // Return is used up by the key, so it does not finish the dialog.
    for (const Qt::Key key : {Qt::Key_G, Qt::Key_1, Qt::Key_2, Qt::Key_Return}) Press(key);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Logic().Result(), ui::remap::RemapKeysLogic::Outcome::Open);
    EXPECT_EQ(panel.GetButton(4)->GetKeyClass(), ZoCoreKeyClass_Macro);
    EXPECT_EQ(panel.GetButton(4)->GetGlobalPreset(), 12);
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneClass), QString::fromLatin1(RemapT::kClassGlobalPreset));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneChannel), QStringLiteral("12"));
    // The key shows the macro bitmaps, focused.
    EXPECT_EQ(dialog->KeyButton(4)->PaintedImage(), 12312);
    // Key 5 was neither edited nor focused, so its picture must not follow the change on key 4.
    EXPECT_EQ(dialog->KeyButton(5)->PaintedImage(), 12300);
    // The keypad's digits are not the key keyboard's.
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier);
    // Sent directly because Press has no way to add the keypad modifier. If the 3 were taken as a
    // digit, the Return that follows could store a number other than 12.
    QApplication::sendEvent(dialog->KeyButton(4), &keypad);
    Press(Qt::Key_Return);
    EXPECT_EQ(panel.GetButton(4)->GetGlobalPreset(), 12);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(RemapKeysDialogTest, TabMovesTheFocusAndTheFocusedKeyShowsItsStatus) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    // Key 15 is source 16 and key 16 is destination 1, so a single Tab between them has to change
    // both the class pane and the channel pane.
    Focus(dialog->KeyButton(15));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneClass), QStringLiteral("Source"));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneChannel), QStringLiteral("16"));
    Press(Qt::Key_Tab);
    EXPECT_TRUE(dialog->KeyButton(16)->hasFocus());
    EXPECT_EQ(dialog->Logic().CurrentKey(), 16);
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneVM), QStringLiteral("VM 0"));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneClass), QStringLiteral("Destination"));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneChannel), QStringLiteral("1"));
    // Digits typed before the focus moved are gone.
    Focus(dialog->KeyButton(2));
    Press(Qt::Key_7);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
    // Key 3 starts on channel 4. The 7 typed on key 2 was dropped by the Tab, so Return here has
    // nothing to store.
    EXPECT_EQ(panel.GetButton(3)->GetChannel(), 4);
}

TEST_F(RemapKeysDialogTest, HintsSwitchTheComboBetweenNamesAndNumbers) {
    AddVM(0, "Main", 16);
    AddVM(5, "Studio", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    // The cast gives null both when the control is missing and when it is not a combo box; the
    // ASSERT catches either case.
    auto* combo = qobject_cast<QComboBox*>(ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kVMCombo));
    ASSERT_NE(combo, nullptr);
    auto items = [&] {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(), (QStringList{"VM 0", "VM 5"}));
    dialog->UpdateFromHint(ui::remap::RemapKeysLogic::kHintNamesOn, nullptr);
    EXPECT_EQ(items(), (QStringList{"Main", "Studio"}));
    // With names shown, the row text is "Studio", so the number 5 has to be found through the VM's
    // name and not read out of the text.
    combo->setCurrentIndex(1);
    EXPECT_EQ(dialog->Logic().CurrentVMNumber(), 5);
    dialog->UpdateFromHint(ui::remap::RemapKeysLogic::kHintNamesOff, nullptr);
    EXPECT_EQ(items(), (QStringList{"VM 0", "VM 5"}));
    // Switching between names and numbers refills the combo and selects the first row, so the
    // choice of VM 5 is lost.
    EXPECT_EQ(combo->currentIndex(), 0);
    panel.SetName("Studio desk");
    // The hint comes with a null second argument, so the new title has to be read from the panel
    // itself.
    dialog->UpdateFromHint(ui::remap::RemapKeysLogic::kHintNodeChanged, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Studio desk"));
}

TEST_F(RemapKeysDialogTest, FinishAcceptsAndCancelRestores) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    // A copy by value, because key edits go straight into the panel's own buttons and a reference
    // would change with them.
    const std::vector<RemapButton> keys = panel.GetButtons();
    Show(panel);
    test_support::Click(*dialog, ui::remap::RemapKeysLogic::kFinish);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());

    Show(panel);
    Focus(dialog->KeyButton(0));
    Press(Qt::Key_D);
    // The class letter acts at once, without Return, and already in the controller. Cancel
    // therefore has to undo the edit, not merely drop it.
    EXPECT_EQ(panel.GetButton(0)->GetKeyClass(), ZoCoreKeyClass_Destination);
    test_support::Click(*dialog, ui::remap::RemapKeysLogic::kCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(panel.GetButtons(), keys);
}

TEST_F(RemapKeysDialogTest, ScreenshotOf32KeyPanelWithDedicatedChannel) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller, "Front desk");
    for (int i = 16; i < 32; ++i) panel.GetButton(i)->SetKeyClass(ZoCoreKeyClass_Noop);
    panel.GetButton(30)->SetKeyClass(ZoCoreKeyClass_Macro);
    // Set before Show, so that the dialog opens in source-selector mode. The last two arguments
    // are the VM and then the channel: VM 0, destination 3.
    ASSERT_TRUE(panel.SetSBMode(ZoCoreKeyClass_Source, 0, 3));
    Show(panel);
    EXPECT_EQ(dialog->Logic().SingleBusMode(), ui::remap::RemapKeysLogic::kSourceSelector);
    ASSERT_NE(dialog->DedicatedButton(), nullptr);
    EXPECT_TRUE(dialog->DedicatedButton()->isVisible());
    EXPECT_EQ(dialog->DedicatedButton()->PaintedImage(), 12305);  // a destination
    auto* channel = qobject_cast<QLabel*>(ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kChannelLabel));
    ASSERT_NE(channel, nullptr);
    // In this mode the keys pick sources for one destination, so the dedicated button and its
    // label stand for the destination.
    EXPECT_EQ(channel->text(), QStringLiteral("Destination"));
    EXPECT_TRUE(dialog->rect().contains(dialog->DedicatedButton()->geometry()));
    dialog->DedicatedButton()->click();
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneMessage), QString::fromLatin1(RemapT::kDedicatedDestination));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneChannel), QStringLiteral("3"));
    EXPECT_EQ(dialog->size(), QSize(dialog->Logic().Geometry().window.width,
                                    dialog->Logic().Geometry().window.height));
    test_support::SaveScreenshot(*dialog, "remap_keys_32_key_panel");
}

TEST_F(RemapKeysDialogTest, ScreenshotOf8x4XYPanel) {
    auto& panel = AddPanel(ZoCoreRootNode_8x4JWController, "XY desk");
    Show(panel);
    // For an X/Y panel no dedicated button is created, so KeyButton's counterpart can return null
    // and callers must check it. The VM combo, by contrast, exists but stays hidden.
    EXPECT_EQ(dialog->DedicatedButton(), nullptr);
    EXPECT_FALSE(ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kVMCombo)->isVisible());
    EXPECT_EQ(ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kFinish)->property("text").toString(),
              QStringLiteral("Finish"));
    // Keys 0 to 7 are the VM keys of this panel, which makes key 8 the first source index key.
    Focus(dialog->KeyButton(8));
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneClass), QStringLiteral("Source Index"));
    test_support::SaveScreenshot(*dialog, "remap_keys_8x4_xy_panel");
}

// Every panel is drawn as pictures: its face, key faces with what each key
// does written on them and the status picture; no resource number is
// painted anywhere in the dialog.
TEST_F(RemapKeysDialogTest, PanelsAreDrawnAsPicturesWithoutResourceNumbers) {
    AddVM(0, "Main", 16);
    const struct {
        ZoCoreRootNode kind;
        const char* shot;
    } panels[] = {{ZoCoreRootNode_LM32Controller, "remap_keys_32_key_panel_pictures"},
                  {ZoCoreRootNode_8x4JWController, "remap_keys_8x4_panel_pictures"},
                  {ZoCoreRootNode_8x8JWController, "remap_keys_8x8_panel_pictures"},
                  {ZoCoreRootNode_12x8JWController, "remap_keys_12x8_panel_pictures"}};
    for (const auto& [kind, shot] : panels) {
        SCOPED_TRACE(shot);
        auto& panel = AddPanel(kind, shot);
        // Only the 32-key panel gets edited keys, so that one picture shows a source with a
        // two-digit channel, a key without function and a preset.
        if (kind == ZoCoreRootNode_LM32Controller) {
            panel.GetButton(1)->SetKeyClass(ZoCoreKeyClass_Source);
            panel.GetButton(1)->SetChannel(12);
            panel.GetButton(20)->SetKeyClass(ZoCoreKeyClass_Noop);
            panel.GetButton(30)->SetKeyClass(ZoCoreKeyClass_Macro);
            panel.GetButton(30)->SetGlobalPreset(7);
        }
        Show(panel);
        Focus(dialog->KeyButton(1));
        const test_support::Drawing drawing = test_support::RecordWidget(*dialog);
        EXPECT_GT(drawing.shapes, 0);
        const int background = dialog->Logic().Variant().backgroundId;
        for (const QString& text : drawing.texts) {
            // No resource id, nor a part of one, and nothing but digits
            // longer than a channel number.
            for (int id : {background, ui::remap::RemapKeysLogic::kStatusBitmapNormal, ui::remap::RemapKeysLogic::kStatusBitmapPassword,
                           ui::remap::RemapKeysLogic::kPasswordBitmap, 12300, 12305, 12310, 12315, 12320}) {
                // The test looks for the id anywhere inside a text. With a background id of 102,
                // as on the 8x8 panel, even "1024" would fail.
                EXPECT_FALSE(text.contains(QString::number(id))) << text.toStdString();
            }
            bool digits = false;
            text.toInt(&digits);
            // toInt sets the flag only if the whole text is a number: "12" passes because it is
            // short, "S12" because it is no number, and "123" fails.
            EXPECT_FALSE(digits && text.size() >= 3) << text.toStdString();
        }
        // The keys carry what they do.
        EXPECT_TRUE(drawing.texts.contains(QStringLiteral("S12")) ||
                    kind != ZoCoreRootNode_LM32Controller)
            << drawing.texts.join(u',').toStdString();
        test_support::SaveScreenshot(*dialog, shot);
        // The dialog edits a panel that sits in the model, so it is destroyed before the model is
        // cleared. VM 0 goes with the model and is added again for the next round.
        dialog.reset();
        model.Clear();
        AddVM(0, "Main", 16);
    }
}

// In real time the sends run on a worker while the dialog waits, disabled,
// with the progress bar in its status bar.
TEST_F(RemapKeysDialogTest, RealTimeFinishSendsThePanelOnAWorker) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel, true);
    EXPECT_EQ(Pane(ui::remap::RemapKeysLogic::kPaneConnection), QStringLiteral("QvNetID: 0x001234"));
    std::vector<bool> enabledDuringSend;
    // Takes one sample for each log entry, while the send is still running. The vector is read
    // only after the click has returned and the sends have ended.
    device.onLog = [&] { enabledDuringSend.push_back(dialog->isEnabled()); };
    Focus(dialog->KeyButton(0));
    // V0 names the VM the key already has, yet a completed entry counts as a pending change, and
    // that is what makes Finish send.
    for (const Qt::Key key : {Qt::Key_V, Qt::Key_0, Qt::Key_Return}) Press(key);
    EXPECT_TRUE(dialog->Logic().Pending());
    // A mouse click on Finish takes the focus from the key first.
    Focus(ui::findCtl(*dialog, ui::remap::RemapKeysLogic::kFinish));
    test_support::Click(*dialog, ui::remap::RemapKeysLogic::kFinish);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(device.log, (std::vector<std::string>{"all buttons", "monitor destination",
                                                     "reboot 0x001234"}));
    // The progress bar goes on once and off once around all three sends, not once per send.
    EXPECT_EQ(host.progress, (std::vector<bool>{true, false}));
    EXPECT_EQ(enabledDuringSend, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_F(RemapKeysDialogTest, AVanishedControllerEndsTheDialog) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Show(panel);
    // The panel leaves the model before the hint arrives, so the dialog has to notice the loss on
    // its own and end with a single message.
    ASSERT_NE(model.RemoveNode(panel), nullptr);
    dialog->UpdateFromHint(ui::remap::RemapKeysLogic::kHintRebuild, nullptr);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{RemapT::kControllerGone}));
}

}  // namespace
}  // namespace qv
