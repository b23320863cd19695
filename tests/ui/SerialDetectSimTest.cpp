// The serial port dialog's Test and Detect end to end: the query layer's link
// over a pseudo-terminal to the simulated network, whose serial side hears
// only frames sent at 38400 baud. COM1 is found as ttyS0 in a device folder
// of the test, a link to the pseudo-terminal.

// The Qt test support first: it names things Qt defines as macros.
#include "ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "net/QvNetQueryHandler.h"
#include "net/QvNullFrame.h"
#include "net/SessionTiming.h"
#include "net/UDPDriver.h"
#include "sim/SimStack.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/LinkDialogs.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/LinkDialogLogic.h"

namespace qv::ui {
namespace {

using test_support::ScriptedPrompt;

// A "second" of the broadcast window each rate listens for: seven make the
// window.
constexpr std::chrono::milliseconds kQuerySecond{20};

// Counts the devices that answer a broadcast over the current link.
class AnswerCount : public QvNetQueryHandler {
public:
    void HandleTorvane(std::uint32_t, const QvNetDeviceInfo&) override { ++answers; }
    int answers = 0;
};

class SerialDetectSimTest : public test_support::QtTest {
protected:
    void SetUp() override {
        // The link the dialog opens on: UDP to the same network.
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        opening = QvNetQuery::GetCommunicationSettings();
        serial.AnswerOnlyAt(B38400);
        // A window waits for the device's answer wherever the device hears
        // the broadcast: over UDP, and on the line at 38400.
        stack.PaceBroadcasts([] {
            const CommunicationSettings link = QvNetQuery::GetCommunicationSettings();
            return link.GetType() != CommLinkType_Serial || link.GetBaudRate() == 38400u;
        });
        std::filesystem::create_symlink(serial.SlavePath(), devices / "ttyS0");
    }

    std::unique_ptr<PCComPortDialogLogic> Open(std::uint32_t portIndex, std::uint32_t rate) {
        fields.portIndex = portIndex;
        fields.baudRate = rate;
        auto logic = std::make_unique<PCComPortDialogLogic>(fields, true, trial, runner, prompt);
        logic->SetChangeListener([this, raw = logic.get()] {
            statuses.push_back(raw->State().Find(PCComPortDialogLogic::kStatus)->text);
        });
        return logic;
    }
    // Broadcasts over the current link: how many frames answered.
    int Answers() {
        AnswerCount count;
        ExceptionAccumulator errors;
        QueryLinkTrial().BroadcastQuery(errors, count);
        return count.answers;
    }

    test_support::TempDir devices{"qvcom"};
    test::SimStack stack{sim::ParseScenario("udp 0\n"
                                            "device torvane-256 0x001001 name \"RACK\"\n"),
                         test::kSimAnswerWait, devices.Path().string(), kQuerySecond};
    sim::SimSerialDevice serial{stack.network, sim::SimSerialFraming::New};
    CommunicationSettings opening;
    SerialLinkFields fields;
    QueryLinkTrial trial;
    ImmediateDeviceCallRunner runner;
    ScriptedPrompt prompt;
    std::vector<std::string> statuses;
};

TEST_F(SerialDetectSimTest, DetectionFindsTheDeviceAt38400) {
    auto logic = Open(0, 9600);
    logic->OnDetectBaud();
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Trying to detect baud rate for the current COM.",
                            "Trying to detect serial activity on COM1 at baud rate 2400.",
                            "Trying to detect serial activity on COM1 at baud rate 4800.",
                            "Trying to detect serial activity on COM1 at baud rate 9600.",
                            "Trying to detect serial activity on COM1 at baud rate 19200.",
                            "Trying to detect serial activity on COM1 at baud rate 38400.",
                            "Success! Communication using COM1 detected at baud rate 38400."}));
    EXPECT_EQ(logic->State().Find(PCComPortDialogLogic::kBaudList)->selection, 5);
    EXPECT_TRUE(prompt.messages.empty());
    // The four slower rates really went down the line and went unheard.
    EXPECT_GE(serial.FramesAtOtherSpeeds(), 4);
    EXPECT_EQ(serial.BadFrames(), 0);
    // The trial link is the serial line at the detected rate.
    const CommunicationSettings trial = QvNetQuery::GetCommunicationSettings();
    EXPECT_EQ(trial.GetType(), CommLinkType_Serial);
    EXPECT_EQ(trial.GetPort(), 1u);
    EXPECT_EQ(trial.GetBaudRate(), 38400u);
    logic->OnOk();
    EXPECT_EQ(fields.baudRate, 38400u);
    EXPECT_EQ(fields.portIndex, 0u);
}

TEST_F(SerialDetectSimTest, TestFailsAtAnotherRateAndSucceedsAt38400) {
    auto logic = Open(0, 9600);
    logic->OnTest();
    logic->OnBaudChanged(5);
    logic->OnTest();
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Testing for communication...",
                            "Communication failed on COM1 at baud rate 9600.",
                            "Testing for communication...",
                            "Success! Communication established on COM1 at baud rate 38400."}));
}

TEST_F(SerialDetectSimTest, CancelAfterATestPutsTheOpeningLinkBack) {
    {
        auto logic = Open(0, 9600);
        logic->OnBaudChanged(5);
        logic->OnTest();
        ASSERT_EQ(QvNetQuery::GetCommunicationSettings().GetType(), CommLinkType_Serial);
        logic->OnEndedWithoutOk();
    }
    EXPECT_TRUE(QvNetQuery::GetCommunicationSettings() == opening);
    // The UDP link works again (from the new local port it was given).
    const auto* frame = dynamic_cast<const QvNullFrame*>(stack.mediator.GetFrame());
    const auto* driver = frame != nullptr ? dynamic_cast<const UDPDriver*>(frame->GetDriver()) : nullptr;
    ASSERT_NE(driver, nullptr);
    stack.udp->SetReplyPort(driver->GetLocalPort());
    EXPECT_EQ(Answers(), 1);
}

TEST_F(SerialDetectSimTest, AMissingPortFailsEveryRateAndWarns) {
    // COM2 would be ttyS1, which the folder does not hold: no rate can be
    // installed, nothing is broadcast, and the dialog warns.
    auto logic = Open(1, 9600);
    logic->OnDetectBaud();
    EXPECT_EQ(statuses.back(), "Failed to detect communications at any baud using COM2.");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::Warning);
    logic->OnEndedWithoutOk();
    EXPECT_TRUE(QvNetQuery::GetCommunicationSettings() == opening);
}

TEST_F(SerialDetectSimTest, TheDialogDetectsOnItsWorkerAndCancelPutsTheLinkBack) {
    fields.portIndex = 0;
    fields.baudRate = 9600;
    {
        // The form's own runner: each try runs on a worker while the dialog
        // waits in its event loop.
        PCComPortDialog dialog(fields, true, trial, prompt);
        dialog.show();
        auto* detect = qobject_cast<QAbstractButton*>(findCtl(dialog, PCComPortDialogLogic::kDetect));
        ASSERT_NE(detect, nullptr);
        detect->click();
        EXPECT_EQ(qobject_cast<QLabel*>(findCtl(dialog, PCComPortDialogLogic::kStatus))->text(),
                  "Success! Communication using COM1 detected at baud rate 38400.");
        EXPECT_EQ(qobject_cast<QComboBox*>(findCtl(dialog, PCComPortDialogLogic::kBaudList))
                      ->currentText(),
                  "38400");
        EXPECT_FALSE(dialog.Failure());
        test_support::SaveScreenshot(dialog, "link-dialog-serial-detected-pty");
        EXPECT_EQ(QvNetQuery::GetCommunicationSettings().GetBaudRate(), 38400u);
        dialog.reject();
    }
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(QvNetQuery::GetCommunicationSettings() == opening);
    EXPECT_EQ(fields.baudRate, 9600u) << "Cancel keeps the stored rate";
}

// Cancel during a try on a line where nothing answers, with the program's
// own listening window (seven seconds a rate): the dialog says at once that
// it ends the try and is gone well before the window could end.
class SerialTryCancelTest : public test_support::QtTest {};

TEST_F(SerialTryCancelTest, CancelEndsATryOnASilentLineWithinTheBound) {
    test_support::TempDir devices{"qvcom"};
    test::SimStack stack{sim::ParseScenario("udp 0\n"), test::kSimAnswerWait,
                         devices.Path().string(), kQueryWindowSecond};
    ASSERT_TRUE(stack.Connect(test::Transport::Udp));
    sim::SimSerialDevice serial{stack.network, sim::SimSerialFraming::New};
    std::filesystem::create_symlink(serial.SlavePath(), devices / "ttyS0");
    SerialLinkFields fields;
    QueryLinkTrial trial;
    ScriptedPrompt prompt;
    for (const int button : {PCComPortDialogLogic::kTest, PCComPortDialogLogic::kDetect}) {
        SCOPED_TRACE(button);
        fields.portIndex = 0;
        fields.baudRate = 9600;
        PCComPortDialog dialog(fields, true, trial, prompt);
        dialog.show();
        auto* status = qobject_cast<QLabel*>(findCtl(dialog, PCComPortDialogLogic::kStatus));
        ASSERT_NE(status, nullptr);
        QElapsedTimer clock;
        qint64 clickedAt = -1;
        std::string said;
        QTimer watch;
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Well inside the first rate's window.
            if (clickedAt >= 0 || !clock.isValid() || clock.elapsed() < 400) return;
            clickedAt = clock.elapsed();
            dialog.reject();
            said = status->text().toStdString();
        });
        watch.start();
        clock.start();
        qobject_cast<QAbstractButton*>(findCtl(dialog, button))->click();
        const qint64 took = clock.elapsed() - clickedAt;
        watch.stop();
        ASSERT_GE(clickedAt, 0);
        std::printf("[ cancel   ] serial link try (%s) %5lld ms from Cancel to the end\n",
                    button == PCComPortDialogLogic::kTest ? "Test" : "Detect",
                    static_cast<long long>(took));
        EXPECT_EQ(said, "Cancelling: ending the try on COM1...");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_LT(took, 2000);
    }
}

}  // namespace
}  // namespace qv::ui
