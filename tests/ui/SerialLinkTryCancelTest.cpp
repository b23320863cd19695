// The serial port dialog while Test or Detect tries a link that does not
// answer: every control but Cancel is greyed and drops what it is given,
// and Cancel ends the try and then the dialog.

// The Qt test support first: it names things Qt defines as macros.
#include "ui/UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "net/QvNetQueryHandler.h"
#include "test_support/ScriptedPorts.h"
#include "ui/dialogs/LinkDialogs.h"
#include "ui/dialogs/logic/LinkDialogLogic.h"

namespace qv::ui {
namespace {

using test_support::Ctl;
using test_support::ScriptedPrompt;
using L = PCComPortDialogLogic;

// A serial link nobody answers on: each broadcast listens until its handler
// ends it (bounded, so that a fault cannot hang the run).
class SilentTrial : public ISerialLinkTrial {
public:
    CommunicationSettings Current() override { return current; }
    bool Install(ExceptionAccumulator&, const CommunicationSettings& settings) override {
        current = settings;
        return true;
    }
    bool Reinstate(ExceptionAccumulator&, const CommunicationSettings& settings) override {
        ++reinstated;
        current = settings;
        return true;
    }
    void BroadcastQuery(ExceptionAccumulator&, QvNetQueryHandler& handler) override {
        ++broadcasts;
        listening = true;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!handler.StopListening() && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        endedByHandler = handler.StopListening();
        listening = false;
    }

    CommunicationSettings current{CommLinkType_UDP, 3500};
    std::atomic<bool> listening{false};
    std::atomic<int> broadcasts{0};
    std::atomic<bool> endedByHandler{false};
    int reinstated = 0;
};

// A click as the window system delivers it.
void MouseClick(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

class SerialLinkTryCancelTest : public test_support::QtTest {
protected:
    SerialLinkFields fields;
    SilentTrial trial;
    ScriptedPrompt prompt;
};

TEST_F(SerialLinkTryCancelTest, CancelEndsATryThatGetsNoAnswerAndTheDialog) {
    struct Case {
        int button;
        const char* name;
    };
    for (const Case c : {Case{L::kTest, "test"}, Case{L::kDetect, "detect"}}) {
        SCOPED_TRACE(c.name);
        trial.broadcasts = 0;
        trial.endedByHandler = false;
        trial.reinstated = 0;
        fields = SerialLinkFields{};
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
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (cancelled || !trial.listening) return;
            cancelled = true;
            for (const int id : {L::kPortCombo, L::kBaudList, L::kUseAtStartup, L::kTest,
                                 L::kDetect, 1}) {
                if (!findCtl(dialog, id)->isEnabled()) greyed.push_back(std::to_string(id));
            }
            EXPECT_TRUE(cancel.isEnabled());
            // A click on a greyed control is dropped, not applied later.
            MouseClick(Ctl<QCheckBox>(dialog, L::kUseAtStartup));
            test_support::SaveScreenshot(dialog, std::string("serial-try-") + c.name);
            MouseClick(cancel);
            EXPECT_EQ(status.text().toStdString(), "Cancelling: ending the try on COM3...");
            EXPECT_TRUE(dialog.isVisible()) << "until the try is over";
        });
        watch.start();
        Ctl<QPushButton>(dialog, c.button).click();
        watch.stop();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(greyed, (std::vector<std::string>{"11305", "1133", "1316", "11304", "1303", "1"}));
        // The one try ended at Cancel; the dialog ended without OK.
        EXPECT_TRUE(trial.endedByHandler);
        EXPECT_EQ(trial.broadcasts, 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.Failure());
        EXPECT_EQ(trial.reinstated, 1) << "the link of the opening is back";
        EXPECT_FALSE(Ctl<QCheckBox>(dialog, L::kUseAtStartup).isChecked());
        EXPECT_FALSE(fields.useAtNextStartup);
        // A cancelled detection does not warn that nothing answered.
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST_F(SerialLinkTryCancelTest, AfterATryTheControlsTakeInputAgain) {
    fields.portIndex = 0;
    fields.baudRate = 9600;
    PCComPortDialog dialog(fields, true, trial, prompt);
    dialog.show();
    // A try that ends by itself: the stub's bound is not waited for, the
    // first check of the handler ends it.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (trial.listening) dialog.Logic().OnCancelDuringTry();
    });
    watch.start();
    Ctl<QPushButton>(dialog, L::kTest).click();
    watch.stop();
    // Cancelled through the logic alone, the form did not end: it is usable.
    ASSERT_TRUE(dialog.isVisible());
    for (const int id : {L::kPortCombo, L::kBaudList, L::kUseAtStartup, L::kTest, L::kDetect, 1, 2}) {
        EXPECT_TRUE(findCtl(dialog, id)->isEnabled()) << id;
    }
    MouseClick(Ctl<QCheckBox>(dialog, L::kUseAtStartup));
    EXPECT_TRUE(Ctl<QCheckBox>(dialog, L::kUseAtStartup).isChecked());
    dialog.reject();
}

}  // namespace
}  // namespace qv::ui
