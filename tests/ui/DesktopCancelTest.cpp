// Cancel in the progress dialog of every long device operation, on the
// desktop, against a network whose devices never answer, with the program's
// own waits (a ping waits seven seconds, a broadcast listens seven, a
// configure request five): the dialog says at once that it is cancelling and
// is gone well before any of those waits could end.

#include "ui/DesktopFlowSupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <cstdio>

#include "app/CompareCommands.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceChecks.h"
#include "app/DeviceCommands.h"
#include "devices/DeviceModelOperations.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "net/SessionTiming.h"
#include "sim/SimStack.h"
#include "ui/ProgressDialog.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {
namespace {

using namespace test_support;

// From the click on Cancel to the dialog gone and the system idle. The goal
// is half a second; the bound leaves room for a loaded machine.
constexpr qint64 kCancelBoundMs = 2000;
// How long the operation runs before Cancel: well inside its first wait.
constexpr qint64 kRunBeforeCancelMs = 400;

// Every device that is asked answers; the link itself stays silent, so the
// operation after the checks waits for devices that never answer.
class AnsweringProbe : public IDeviceProbe {
public:
    std::unique_ptr<Scope> OpenScope() override { return std::make_unique<Scope>(); }
    bool Ping(ExceptionAccumulator&, std::uint32_t, std::chrono::milliseconds) override {
        return true;
    }
    bool GetIOBoardTable(ExceptionAccumulator&, std::uint32_t,
                         std::vector<std::uint16_t>&) override {
        return true;
    }
    bool GetASPIConversionFactor(ExceptionAccumulator&, std::uint32_t, std::uint8_t&) override {
        return false;
    }
};

struct CancelRow {
    const char* name;
    std::uint32_t command;
    // A part of the title the dialog shows while the operation waits
    // (empty: any title).
    const char* title;
    // The checks before the operation pass (the devices are not asked).
    bool checksPass;
    // The operation starts from an empty document.
    bool fromNewFile;
    // The one box a cancel leaves (empty: none).
    const char* boxAfterCancel;
};

void PrintTo(const CancelRow& row, std::ostream* out) { *out << row.name; }

class DesktopCancelTest : public DesktopFlowTest, public ::testing::WithParamInterface<CancelRow> {
protected:
    void TearDown() override {
        session_.reset();
        if (installed_) InstallModelDeviceOperations(std::move(previous_));
        ConfigureServices::Instance().ResetForTests();
    }

    // The program's own time-outs throughout: no device answers.
    test::SimStack stack{sim::ParseScenario("udp 0\n"), kSessionResponseTimeout,
                         kSerialDeviceDir, kQueryWindowSecond};
    std::unique_ptr<ModelDeviceOperations> previous_;
    bool installed_ = false;
};

TEST_P(DesktopCancelTest, CancelSaysSoAtOnceAndEndsTheOperationWithinTheBound) {
    const CancelRow& row = GetParam();
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    ASSERT_TRUE(stack.Connect(test::Transport::Udp));
    previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>());
    installed_ = true;
    if (row.checksPass) {
        ConfigureServices::Instance().SetDeviceProbe(std::make_unique<AnsweringProbe>());
    }
    if (row.fromNewFile) {
        ASSERT_TRUE(Session().Invoke(CommandId::kFileNew));
    }
    ZoDocument& document = *Session().Document();

    // OK to the dialog that chooses what to compare with: the live system.
    BoxResponder boxes([](QWidget& modal) {
        if (auto* ok = modal.findChild<QPushButton*>(QStringLiteral("c1"))) ok->click();
    });
    QElapsedTimer clock;
    clock.start();
    qint64 waitingSince = -1;
    qint64 clickedAt = -1;
    qint64 endedAt = -1;
    std::string titleAtClick;
    std::string titleAfterClick;
    bool cancelEnabledAfterClick = true;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = Session().Window().findChild<ProgressDialog*>();
        if (dialog == nullptr) return;
        auto& title = Ctl<QLabel>(*dialog, progress_dialog_id::kTitle);
        auto& cancel = Ctl<QPushButton>(*dialog, progress_dialog_id::kCancel);
        if (clickedAt >= 0) {
            if (endedAt < 0 && !dialog->isVisible() && !document.IsBusy()) endedAt = clock.elapsed();
            return;
        }
        const bool waiting = dialog->isVisible() && cancel.isVisible() && document.IsBusy() &&
                             title.text().toStdString().find(row.title) != std::string::npos;
        if (!waiting) {
            waitingSince = -1;
            return;
        }
        if (waitingSince < 0) waitingSince = clock.elapsed();
        if (clock.elapsed() - waitingSince < kRunBeforeCancelMs) return;
        titleAtClick = title.text().toStdString();
        clickedAt = clock.elapsed();
        cancel.click();
        titleAfterClick = title.text().toStdString();
        cancelEnabledAfterClick = cancel.isEnabled();
        SaveScreenshot(*dialog, std::string("cancelling-") + row.name);
    });
    watch.start();
    ASSERT_TRUE(Session().Invoke(row.command));
    ASSERT_TRUE(ProcessEventsUntil([&] { return endedAt >= 0; })) << "never cancelled";
    watch.stop();

    ASSERT_GE(clickedAt, 0);
    const qint64 took = endedAt - clickedAt;
    std::printf("[ cancel   ] %-32s %5lld ms from Cancel to the end (at \"%s\")\n", row.name,
                static_cast<long long>(took), titleAtClick.c_str());
    EXPECT_EQ(titleAfterClick, "Cancelling...") << "said at once";
    EXPECT_FALSE(cancelEnabledAfterClick);
    EXPECT_LT(took, kCancelBoundMs);
    ASSERT_TRUE(WaitUntilIdle());
    // A cancel shows no result, but for the comparison's answer to every
    // refusal to go on.
    std::vector<std::string> expectedBoxes;
    if (*row.boxAfterCancel != '\0') expectedBoxes.emplace_back(row.boxAfterCancel);
    EXPECT_EQ(boxes.Texts(), expectedBoxes);
}

const CancelRow kRows[] = {
    {"DiscoverSystem", menu_id::kDiscoverSystem, "", false, true, ""},
    {"ConfigureAllChecks", CommandId::kConfigureAll, "Validating configuration and addresses...",
     false, false, ""},
    {"ConfigureAllConfiguring", CommandId::kConfigureAll, "Configuring", true, false, ""},
    {"VerifyConfiguration", CommandId::kVerifyConfiguration, "", false, false, ""},
    {"CompareModels", CommandId::kCompareModels, "", false, false, "Comparison Result: "},
    {"RebootAllDevicesChecks", CommandId::kRebootAllDevices, "Verifying addresses", false, false,
     ""},
    {"RebootAllDevicesRebooting", CommandId::kRebootAllDevices, "Rebooting", true, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Operations, DesktopCancelTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::ui
