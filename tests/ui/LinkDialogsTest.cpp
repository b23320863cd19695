// The link dialogs on screen (offscreen), opened by the communication
// commands through the Qt dialog port over the scripted device link.

// The application test support first: it names things Qt defines as macros.
#include "app/LinkTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/LinkCommands.h"
#include "devices/requests/QvNetQuery.h"
#include "ui/QtPorts.h"
#include "ui/UiTestSupport.h"
#include "test_support/ScriptedPorts.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/IpAddressEdit.h"
#include "ui/dialogs/LinkDialogs.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::WhenModalShows;

using test_support::WithQtApp;
using test_support::Ctl;
using test_support::MouseClick;
using L = PCComPortDialogLogic;

// A serial link whose device answers at one rate; each broadcast takes a
// moment on the worker so the dialog is seen busy.
class SlowTrial : public ISerialLinkTrial {
public:
    CommunicationSettings Current() override { return current; }
    // Takes over whatever it is given and reports success, so the rate last installed is the one
    // BroadcastQuery compares with answeringRate.
    bool Install(ExceptionAccumulator&, const CommunicationSettings& settings) override {
        current = settings;
        return true;
    }
    // Stores the settings like Install but counts the call, which lets a test tell a link put back
    // at the end from one installed for a try.
    bool Reinstate(ExceptionAccumulator&, const CommunicationSettings& settings) override {
        ++reinstated;
        current = settings;
        return true;
    }
    // Answers only while the installed rate equals answeringRate. At any other rate it returns
    // without dispatching a record, which is how a silent line looks to the caller.
    void BroadcastQuery(ExceptionAccumulator&, QvNetQueryHandler& handler) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (current.GetBaudRate() != answeringRate) return;
        std::vector<std::uint8_t> record(42, 0);
        record[0] = 1;
        record[1] = 1;
        record[2] = 'A';
        handler.Dispatch(0x100, record);
    }
    // Starts on a UDP link, so a serial link left behind by a try cannot be mistaken for the
    // opening link when a test compares the two.
    CommunicationSettings current{CommLinkType_UDP, 3500};
    std::uint32_t answeringRate = 38400;
    int reinstated = 0;
};

// A serial link nobody answers on: each broadcast listens until its handler
// ends it (bounded, so that a fault cannot hang the run).
class SilentTrial : public SlowTrial {
public:
    // Holds the try open for as long as the handler lets it, polling once a millisecond. The
    // listening flag is true during that wait, so a timer in a test can act in the middle of a
    // try.
    void BroadcastQuery(ExceptionAccumulator&, QvNetQueryHandler& handler) override {
        ++broadcasts;
        listening = true;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!handler.StopListening() && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more because the loop can also end at the 20 second bound. In that case this
        // stays false, and a test can tell a time-out from a real cancel.
        endedByHandler = handler.StopListening();
        listening = false;
    }
    // These three are atomic because the broadcast writes them on the worker while the test's
    // timer reads listening on its own thread.
    std::atomic<bool> listening{false};
    std::atomic<int> broadcasts{0};
    std::atomic<bool> endedByHandler{false};
};

// The serial port dialog while Test or Detect tries a link that does not
// answer: every control but Cancel is greyed and drops what it is given,
// and Cancel ends the try and then the dialog.
class SerialLinkTryTest : public test_support::QtTest {
protected:
    SerialLinkFields fields;
    SilentTrial trial;
    test_support::ScriptedPrompt prompt;
};

// Runs the same cancel once for Test and once for Detect. The button click blocks until the try is
// over, so everything that has to happen during the try is done from a timer callback started
// beforehand.
TEST_F(SerialLinkTryTest, CancelEndsATryThatGetsNoAnswerAndTheDialog) {
    struct Case {
        int button;
        const char* name;
    };
    for (const Case c : {Case{L::kTest, "test"}, Case{L::kDetect, "detect"}}) {
        SCOPED_TRACE(c.name);
        // The trial belongs to the fixture and serves both passes, so its counters are cleared;
        // otherwise the second pass would see two broadcasts and two reinstatements.
        trial.broadcasts = 0;
        trial.endedByHandler = false;
        trial.reinstated = 0;
        fields = SerialLinkFields{};
        // The index counts from zero: 2 is the port that the status text below calls COM3.
        fields.portIndex = 2;
        fields.baudRate = 9600;
        PCComPortDialog dialog(fields, true, trial, prompt);
        dialog.show();
        auto& cancel = Ctl<QPushButton>(dialog, 2);
        auto& status = Ctl<QLabel>(dialog, L::kStatus);
        std::vector<std::string> greyed;
        bool cancelled = false;
        // Watches from inside the try's wait.
        QTimer watch;
        // A short interval lets the callback run soon after the broadcast begins to listen.
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Ticks before the broadcast listens are ignored, and cancelled lets the body run only
            // once, so the greyed list is not filled again by later ticks.
            if (cancelled || !trial.listening) return;
            cancelled = true;
            // The order matters, because the collected ids are compared with a fixed list further
            // down. Cancel, id 2, is left out and checked on its own.
            for (const int id : {L::kPortCombo, L::kBaudList, L::kUseAtStartup, L::kTest,
                                 L::kDetect, 1}) {
                if (!findCtl(dialog, id)->isEnabled()) greyed.push_back(std::to_string(id));
            }
            EXPECT_TRUE(cancel.isEnabled());
            // A click on a greyed control is dropped, not applied later.
            MouseClick(Ctl<QCheckBox>(dialog, L::kUseAtStartup));
            test_support::SaveScreenshot(dialog, std::string("serial-try-") + c.name);
            // The click only asks for the end. The status changes at once, while the dialog stays
            // until the broadcast has returned, which the next two checks rely on.
            MouseClick(cancel);
            EXPECT_EQ(status.text().toStdString(), "Cancelling: ending the try on COM3...");
            EXPECT_TRUE(dialog.isVisible()) << "until the try is over";
        });
        watch.start();
        // Has to come after watch.start(), since this call does not return before the try has
        // ended and nothing else would press Cancel.
        Ctl<QPushButton>(dialog, c.button).click();
        watch.stop();
        EXPECT_TRUE(cancelled);
        // The same ids in the order of the loop above: 11305 is kPortCombo, 1133 kBaudList, 1316
        // kUseAtStartup, 11304 kTest and 1303 kDetect. The other tests here use some of these
        // numbers directly.
        EXPECT_EQ(greyed, (std::vector<std::string>{"11305", "1133", "1316", "11304", "1303", "1"}));
        // The one try ended at Cancel; the dialog ended without OK.
        EXPECT_TRUE(trial.endedByHandler);
        // Matters most for Detect: a detection that went on to another rate after the cancel would
        // have broadcast again.
        EXPECT_EQ(trial.broadcasts, 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.Failure());
        EXPECT_EQ(trial.reinstated, 1) << "the link of the opening is back";
        // Proves that the click made during the try was lost. Had it been queued, the box would
        // have become checked once the controls were enabled again.
        EXPECT_FALSE(Ctl<QCheckBox>(dialog, L::kUseAtStartup).isChecked());
        EXPECT_FALSE(fields.useAtNextStartup);
        // A cancelled detection does not warn that nothing answered.
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// Cancels through the dialog's logic instead of the Cancel button, which ends the try but leaves
// the form open, so the state of the controls after a try can be examined.
TEST_F(SerialLinkTryTest, AfterATryTheControlsTakeInputAgain) {
    fields.portIndex = 0;
    fields.baudRate = 9600;
    PCComPortDialog dialog(fields, true, trial, prompt);
    dialog.show();
    // A try that ends by itself: the stub's bound is not waited for, the
    // first check of the handler ends it.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Needs no guard against repeats: once the handler has ended the broadcast, listening is
        // false and later ticks do nothing.
        if (trial.listening) dialog.Logic().OnCancelDuringTry();
    });
    watch.start();
    Ctl<QPushButton>(dialog, L::kTest).click();
    watch.stop();
    // Cancelled through the logic alone, the form did not end: it is usable.
    ASSERT_TRUE(dialog.isVisible());
    // Includes id 2, as every control has to be usable now, not only those that were greyed.
    for (const int id : {L::kPortCombo, L::kBaudList, L::kUseAtStartup, L::kTest, L::kDetect, 1, 2}) {
        EXPECT_TRUE(findCtl(dialog, id)->isEnabled()) << id;
    }
    // The same click that is dropped during a try must take effect here.
    MouseClick(Ctl<QCheckBox>(dialog, L::kUseAtStartup));
    EXPECT_TRUE(Ctl<QCheckBox>(dialog, L::kUseAtStartup).isChecked());
    // Nothing else has closed the form, so the test closes it itself.
    dialog.reject();
}

// Bases are constructed in the order they are named, so WithQtApp is set up before the document
// fixture and before the dialogs_ member, and is destroyed after both.
class LinkDialogFlowTest : private WithQtApp, public test_support::LinkDocumentTest {
protected:
    void SetUp() override {
        // The document test's application, with the Qt dialogs in place of
        // the scripted ones.
        AppPorts ports = ports_.Ports();
        // Has to be set before StartApp receives the ports. The other ports stay as the scripted
        // fixture supplies them.
        ports.dialogs = &dialogs_;
        StartApp(ports);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so a missing button
    // shows up as a failure followed by the caller's remaining steps.
    static void Click(QWidget& dialog, int id) {
        auto* button = qobject_cast<QAbstractButton*>(findCtl(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Saves first, so the file reflects the current preferences, then reads it whole in binary
    // mode to let tests search the raw bytes.
    std::string PreferenceBytes() {
        App().SavePreferences();
        std::ifstream in(PreferencePath(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The app holds a pointer to this object, so a test can still hand it link services after
    // SetUp, provided it does so before the dialog opens.
    QtDialogs dialogs_;
};

TEST_F(LinkDialogFlowTest, TcpDialogShowsTheStoredAddressMasksThePasswordAndKeepsTheLoginOutOfThePreferences) {
    StoreIp(Pref::kTCP, "10.5.5.5", 3600);
    bool seen = false;
    // Armed before the command is invoked, because the command blocks while its modal dialog is
    // open. The callback does the user's part, and seen shows that it really ran.
    WhenModalShows([&](QWidget& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "IP Communication Settings");
        auto* address = qobject_cast<IpAddressEdit*>(findCtl(dialog, 13006));
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->Fields(), (IPv4Fields{"10", "5", "5", "5"}));
        auto* port = qobject_cast<QLineEdit*>(findCtl(dialog, 13002));
        EXPECT_EQ(port->text(), "3600");
        auto* password = qobject_cast<QLineEdit*>(findCtl(dialog, 13005));
        auto* user = qobject_cast<QLineEdit*>(findCtl(dialog, 13004));
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(password->maxLength(), 24);
        user->setText("operator");
        password->setText("s3cret-word");
        address->Field(3)->setText("6");
        test_support::SaveScreenshot(dialog, "link-dialog-tcp");
        // Clicked twice to show that the button switches both ways: first to plain text, then back
        // to masked.
        Click(dialog, 13007);
        EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
        Click(dialog, 13007);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        Click(dialog, 1);
    });
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    ASSERT_TRUE(seen);
    EXPECT_EQ(App().GetStringPreference(Pref::kIPAddress, Pref::kTCP), "10.5.5.6");
    EXPECT_EQ(App().GetNumberPreference(Pref::kPortNumber, Pref::kTCP), 3600);
    EXPECT_EQ(Device().authentication.GetUserName(), "operator");
    EXPECT_EQ(Device().authentication.GetPassword(), "s3cret-word");
    // Finding the new address proves that the file was written and read. Without that, the two
    // searches for the login would also pass on an empty string.
    const std::string stored = PreferenceBytes();
    EXPECT_NE(stored.find("10.5.5.6"), std::string::npos);
    EXPECT_EQ(stored.find("s3cret-word"), std::string::npos);
    EXPECT_EQ(stored.find("operator"), std::string::npos);
}

TEST_F(LinkDialogFlowTest, TcpPortOutOfRangeKeepsTheDialogOpen) {
    StoreIp(Pref::kTCP, "10.5.5.5", 3600);
    bool refused = false;
    WhenModalShows([&](QWidget& dialog) {
        // One more than 65535, the highest port the dialog accepts.
        qobject_cast<QLineEdit*>(findCtl(dialog, 13002))->setText("65536");
        // Armed inside the first callback and before OK is clicked, since the message box opens
        // during that click and blocks it.
        WhenModalShows([&](QWidget& box) {
            refused = qobject_cast<QMessageBox*>(&box) != nullptr &&
                      qobject_cast<QMessageBox*>(&box)->text() ==
                          "Please enter an integer between 0 and 65535.";
            qobject_cast<QMessageBox*>(&box)->accept();
            // Back in the dialog: give up.
            WhenModalShows([](QWidget& again) { Click(again, 2); });
        });
        Click(dialog, 1);
    });
    ASSERT_TRUE(Invoke(CommandId::kTCPIP));
    EXPECT_TRUE(refused);
    // The refused value must not have reached the preferences, so the port stored at the start is
    // still there.
    EXPECT_EQ(App().GetNumberPreference(Pref::kPortNumber, Pref::kTCP), 3600);
}

TEST_F(LinkDialogFlowTest, UdpDialogStoresWhatIsTyped) {
    StoreIp(Pref::kUDP, "10.0.0.1", 4000);
    // The callback is armed only after this command, so it serves the dialog that
    // kChangeCommSettings opens below.
    ASSERT_TRUE(Invoke(CommandId::kUDP));
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "UDP Settings");
        auto* address = qobject_cast<IpAddressEdit*>(findCtl(dialog, 11013));
        EXPECT_EQ(address->Fields(), (IPv4Fields{"10", "0", "0", "1"}));
        address->Field(0)->setText("192");
        qobject_cast<QLineEdit*>(findCtl(dialog, 11014))->setText("4001");
        test_support::SaveScreenshot(dialog, "link-dialog-udp");
        Click(dialog, 1);
    });
    ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    EXPECT_EQ(App().GetStringPreference(Pref::kIPAddress, Pref::kUDP), "192.0.0.1");
    EXPECT_EQ(App().GetNumberPreference(Pref::kPortNumber, Pref::kUDP), 4001);
}

TEST_F(LinkDialogFlowTest, EthernetDialogListsTheAdaptersAndStoresTheChoice) {
    // The blank name in the middle makes list rows differ from adapter numbers: wlan0 is adapter 2
    // but the second of only two rows.
    Device().adapters = {"eth0", "", "wlan0"};
    StoreEthernet(2, "wlan0");
    bool seen = false;
    WhenModalShows([&](QWidget& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "Ethernet Communication Settings");
        auto* list = qobject_cast<QComboBox*>(findCtl(dialog, 1368));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), "wlan0");
        EXPECT_FALSE(findCtl(dialog, 1380)->isVisible());
        test_support::SaveScreenshot(dialog, "link-dialog-ethernet");
        // Row 0 is eth0, which is also adapter 0, the number expected in the preferences.
        list->setCurrentIndex(0);
        Click(dialog, 1);
    });
    ASSERT_TRUE(Invoke(CommandId::kEthernet));
    // If the first command opened no dialog, the callback is still armed and serves the one opened
    // here.
    if (!seen) {
        // The command opens the dialog only through "Change Comm Settings"
        // once Ethernet is the current kind.
        ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(App().GetNumberPreference(Pref::kNICCard, Pref::kEthernet), 0);
}

TEST_F(LinkDialogFlowTest, SerialTestRunsOnAWorkerAndCancelPutsTheOpeningLinkBack) {
    // The stored port number counts from one, unlike portIndex in SerialLinkFields: 1 is reported
    // as COM1. The rate matches the trial's default answeringRate, so Test succeeds.
    StoreSerial(1, 38400);
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    SlowTrial trial;
    // A copy taken before the dialog touches the trial, to compare with what is installed after
    // Cancel.
    const CommunicationSettings opening = trial.current;
    dialogs_.SetLinkServices({{}, &trial, nullptr});
    std::vector<QString> statuses;
    WhenModalShows([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Change PC Serial Port Settings");
        auto* baud = qobject_cast<QComboBox*>(findCtl(dialog, 1133));
        EXPECT_EQ(baud->currentText(), "38400");
        auto* status = qobject_cast<QLabel*>(findCtl(dialog, 1306));
        Click(dialog, 11304);
        // Can be read straight away, because the click returns only when the try is over.
        statuses.push_back(status->text());
        test_support::SaveScreenshot(dialog, "link-dialog-serial-tested");
        Click(dialog, 2);
    });
    ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], "Success! Communication established on COM1 at baud rate 38400.");
    // Cancel puts the opening link back even though the test succeeded, and does so exactly once.
    EXPECT_EQ(trial.reinstated, 1);
    EXPECT_EQ(trial.current, opening);
}

TEST_F(LinkDialogFlowTest, SerialDetectionFindsTheRate) {
    StoreSerial(2, 9600);
    ASSERT_TRUE(Invoke(CommandId::kSerialPort));
    SlowTrial trial;
    // Differs from the stored 9600, so detection cannot succeed at the rate the dialog opens with
    // and has to find this one.
    trial.answeringRate = 19200;
    dialogs_.SetLinkServices({{}, &trial, nullptr});
    WhenModalShows([&](QWidget& dialog) {
        Click(dialog, 1303);
        EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, 1306))->text(),
                  "Success! Communication using COM2 detected at baud rate 19200.");
        // Detection also selects the found rate in the list, and OK then stores it in place of
        // 9600.
        EXPECT_EQ(qobject_cast<QComboBox*>(findCtl(dialog, 1133))->currentText(), "19200");
        Click(dialog, 1);
    });
    ASSERT_TRUE(Invoke(CommandId::kChangeCommSettings));
    EXPECT_EQ(App().GetNumberPreference(Pref::kBaud, Pref::kSerialPort), 19200);
}

}  // namespace
}  // namespace qv::ui
