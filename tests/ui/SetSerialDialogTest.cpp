// The Qt form of "Modify Serial Port Settings", offscreen: the command
// through the registry with the Qt dialog port, and screenshots of a
// character-mode port and of a USB port.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>

#include "app/HardwareCommands.h"
#include "model/SerialPort.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "test_support/ScriptedPorts.h"
#include "ui/dialogs/SetSerialDialog.h"
#include "ui/dialogs/logic/SetSerialDialogLogic.h"

namespace qv::ui {
namespace {
using test_support::Click;
using test_support::SaveScreenshot;
using test_support::WhenModalShows;
using test_support::WithQtApp;
using test_support::Ctl;

// Chooses the entry as a person would.
void SerialChoose(QWidget& dialog, int id, const QString& text) {
    // Looked up by its visible text, so a test does not depend on the order of the entries.
    auto& box = Ctl<QComboBox>(dialog, id);
    const int entry = box.findText(text);
    // findText gives -1 for a missing text. The assertion then leaves this helper only; the
    // calling callback runs on.
    ASSERT_GE(entry, 0) << text.toStdString();
    box.setCurrentIndex(entry);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand; otherwise slots connected to it would not run.
    Q_EMIT box.activated(entry);
}

// WithQtApp stands first among the bases, so it is built before, and destroyed after, the other
// base and the QtDialogs member, which work with widgets.
class SetSerialDialogTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    IDialogs& DialogPort() override { return qtDialogs_; }
    QtDialogs qtDialogs_;
};

TEST_F(SetSerialDialogTest, ModeAndControlClassChangedThroughTheCommandThenOk) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // Port 1 has to start in character mode, or the later check for block mode would not prove a
    // change.
    ASSERT_EQ(frame.GetSerialPortMode(1), ZoCoreSerialMode_Character232);
    // Cleared after the enclosure is made, so that the final IsModified check speaks for the
    // command alone.
    Doc().SetModifiedFlag(false);
    bool shown = false;
    // Registered before the command is invoked, because the modal dialog holds that call until it
    // closes. The callback must therefore end the dialog itself, here with OK.
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Modify Serial Port Settings");
        EXPECT_EQ(Ctl<QComboBox>(dialog, SetSerialDialogLogic::kEnclosure).currentText(), "Frame");
        EXPECT_EQ(Ctl<QComboBox>(dialog, SetSerialDialogLogic::kMode).currentText(), "RS-232-Character");
        EXPECT_TRUE(Ctl<QCheckBox>(dialog, SetSerialDialogLogic::kEcho).isEnabled());
        EXPECT_TRUE(Ctl<QCheckBox>(dialog, SetSerialDialogLogic::kStatus).isEnabled());
        EXPECT_FALSE(Ctl<QComboBox>(dialog, SetSerialDialogLogic::kDataBits).isEnabled());
        SaveScreenshot(dialog, "set-serial-character-mode");
        // Going from character to block mode must both disable the echo box and clear its check;
        // the model's echo is checked again after OK.
        SerialChoose(dialog, SetSerialDialogLogic::kMode, "RS-422-Block");
        EXPECT_FALSE(Ctl<QCheckBox>(dialog, SetSerialDialogLogic::kEcho).isEnabled());
        EXPECT_FALSE(Ctl<QCheckBox>(dialog, SetSerialDialogLogic::kEcho).isChecked());
        SerialChoose(dialog, SetSerialDialogLogic::kControlClass, "12");
        // Not yet in the model.
        EXPECT_EQ(frame.GetSerialPortMode(1), ZoCoreSerialMode_Character232);
        Click(dialog, SetSerialDialogLogic::kOk);
    });
    ASSERT_TRUE(registry_.Invoke(CommandId::kModifySerialPortSettings));
    // Without this flag the test could pass with no dialog at all, since the expectations inside
    // the callback would not have run.
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame.GetSerialPortMode(1), ZoCoreSerialMode_Block422);
    EXPECT_EQ(frame.GetSerialPortControlClass(1), 12);
    EXPECT_FALSE(frame.GetSerialPortEcho(1));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Model has been updated.  "});
    // Mode and control class both changed, yet exactly one NodeChanged hint for the enclosure is
    // expected.
    EXPECT_EQ(Hints().hints,
              std::vector<ZoViewHint>{ZoViewHint(ZoViewHintKind::NodeChanged, frame.GetId())});
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(SetSerialDialogTest, AUsbPortShowsItsRateButTheBaudListIsDisabled) {
    Enclosure& frame = MakeEnclosure("RTV", ZoCoreRootNode_TorvaneRTV, 8, {}, 0x200);
    // The rest of the test rests on port 2 being a USB port; the null check comes first so that
    // IsUSB is not called on a missing port.
    ASSERT_TRUE(frame.GetSerialPort(2) != nullptr && frame.GetSerialPort(2)->IsUSB());
    bool shown = false;
    WhenModalShows([&](QWidget& dialog) {
        shown = true;
        // Combo entries count from 0 and ports from 1, so port 2 is entry 1.
        EXPECT_EQ(Ctl<QComboBox>(dialog, SetSerialDialogLogic::kPort).currentIndex(), 1);
        auto& baud = Ctl<QComboBox>(dialog, SetSerialDialogLogic::kBaud);
        EXPECT_EQ(baud.currentText(), "57600");
        EXPECT_FALSE(baud.isEnabled());
        SaveScreenshot(dialog, "set-serial-usb-port");
        Click(dialog, SetSerialDialogLogic::kCancel);
    });
    // The tree's "Change Settings.." names the port.
    ModifySerialPortSettings(Doc(), {&frame}, frame.GetSerialPort(2));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Hints().hints.empty());
}

// Download wrote the model, then refused to go on: Cancel ends as a change.
TEST_F(SetSerialDialogTest, CancelAfterARefusedDownloadEndsAsAChange) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // The first turn cancels without a download and must give Cancel; the second differs only in
    // the download click, so the result Changed can be put down to it.
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download);
        test_support::ScriptedPrompt prompt;
        ExceptionAccumulator errors;
        SetSerialServices services;
        services.prompt = &prompt;
        services.errors = &errors;
        // Runs the update first and adds the error afterwards: the model is already written when
        // the failure is seen, which is the state Cancel has to report.
        services.modelOperation = [&](const std::function<void()>& update) {
            update();
            errors.Add(QvError("name refused", ErrorRating_Error));
        };
        // Opened with show() rather than through a command, so the call returns at once and the
        // test can click without a WhenModalShows callback.
        SetSerialDialog dialog({&frame}, 0, services);
        dialog.show();
        if (download) {
            Click(dialog, SetSerialDialogLogic::kDownload);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        }
        Click(dialog, SetSerialDialogLogic::kCancel);
        EXPECT_EQ(dialog.Result(),
                  download ? SerialPortDialogResult::Changed : SerialPortDialogResult::Cancel);
    }
}

}  // namespace
}  // namespace qv::ui
