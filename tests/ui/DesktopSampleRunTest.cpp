// The desktop's device work against the simulated network of each shipped
// sample, offscreen: Configure All, then Verify Configuration (after), as an
// installer runs them from the menus; the progress of the checks before a
// configuration with its Cancel, and a cancelled discovery.

#include "ui/DesktopFlowSupport.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "app/CompareCommands.h"
#include "app/CompareTexts.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceChecks.h"
#include "app/SampleRunSupport.h"
#include "devices/DeviceModelOperations.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "foundation/ErrorResolution.h"
#include "sim/SimStack.h"
#include "ui/QtPorts.h"
#include "ui/ErrorDialog.h"
#include "ui/ProgressDialog.h"
#include "ui/dialogs/ModelComparisonDialog.h"
#include "ui/dialogs/logic/FrameCommands.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {
namespace {

using namespace test_support;
using sample_runs::SampleRow;

constexpr DiscoveryTiming kShortPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

// The desktop started on the sample, its link on the simulator.
class DesktopDeviceTest : public DesktopFlowTest {
protected:
    void StartOn(const std::string& file, test::SimStack& stack) {
        ASSERT_EQ(Start({file}).outcome, StartupResult::Outcome::Running);
        // The link goes to the simulator once start-up has installed the
        // stored one; silent devices fail fast.
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        ConfigureServices::Instance().SetPingTimeout(test::kSimFaultWait);
        previous_ =
            InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kShortPauses));
        installed_ = true;
    }
    void TearDown() override {
        session_.reset();
        if (installed_) InstallModelDeviceOperations(std::move(previous_));
        ConfigureServices::Instance().ResetForTests();
    }

    // The progress dialog once it shows with the title (bounded wait).
    ProgressDialog* ProgressShowing(const std::string& title) {
        auto* dialog = Session().Window().findChild<ProgressDialog*>();
        if (dialog == nullptr) return nullptr;
        auto* label = FindControl<QLabel>(*dialog, progress_dialog_id::kTitle);
        const bool shown = ProcessEventsUntil([&] {
            return dialog->isVisible() && label != nullptr && label->text().toStdString() == title;
        });
        return shown ? dialog : nullptr;
    }

    std::unique_ptr<ModelDeviceOperations> previous_;
    bool installed_ = false;
};

// --- Configure All, then Verify ---------------------------------------------------------------

class DesktopSampleRun : public DesktopDeviceTest,
                         public ::testing::WithParamInterface<SampleRow> {
protected:
    test::SimStack stack{test::Scenario(GetParam().scenario)};
};

TEST_P(DesktopSampleRun, VerifyRightAfterConfigureAllFindsOnlyWhatTheDevicesCannotHold) {
    const std::filesystem::path file = dir_ / GetParam().sample;
    sample_runs::CopyEdited(kSampleFolder / GetParam().sample, file, GetParam().edits);
    StartOn(file.string(), stack);
    ZoDocument& document = *Session().Document();
    sample_runs::ExpectHardware(stack.network, document.GetModel());

    BoxResponder boxes;
    ASSERT_TRUE(Session().Invoke(CommandId::kConfigureAll));
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), sample_runs::ConfigureAllEnd(GetParam()))
        << test::Texts(Session().App().GetErrorAccumulator());
    EXPECT_EQ(Status(), "Configure thread finished");

    const std::size_t before = boxes.Texts().size();
    ASSERT_TRUE(Session().Invoke(CommandId::kVerifyConfiguration));
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_GT(boxes.Texts().size(), before);
    const std::string verdict = boxes.Texts().back();
    const ExceptionAccumulator& errors = Session().App().GetErrorAccumulator();
    EXPECT_EQ(sample_runs::RatedTexts(errors, ErrorRating_Error), GetParam().inevitable)
        << verdict;
    // Beyond them only the warnings every run of the sample gives, each for a
    // reason of the devices' (as the configure-then-discover suite finds).
    // (The discovery's own warnings share the list: only the comparison's
    // are looked at.)
    std::vector<std::string> compared = sample_runs::OtherWarnings(errors, GetParam().unreported);
    std::erase_if(compared, [](const std::string& text) {
        return text.find(" Comparison: ") == std::string::npos;
    });
    EXPECT_EQ(compared, GetParam().warnings);
    EXPECT_EQ(verdict, GetParam().verdict) << test::Texts(errors);
    EXPECT_EQ(Status(), "Compare thread finished");
}

INSTANTIATE_TEST_SUITE_P(Samples, DesktopSampleRun, ::testing::ValuesIn(sample_runs::Samples()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A discovered system compared with its file -------------------------------------------------

// The samples whose verification right after Configure All is an exact
// match.
std::vector<SampleRow> ExactSamples() {
    std::vector<SampleRow> rows;
    for (const SampleRow& row : sample_runs::Samples()) {
        if (row.inevitable.empty() && row.warnings.empty() && row.unwritten.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

class DesktopDiscoveredRun : public DesktopSampleRun {
protected:
    // Compare Models with the file as the target, "All": the texts of the
    // result boxes it showed. (The file dialog may first complain of the
    // pattern it opened with, when the test's choice came before its folder
    // was read; the choice is then made again.)
    std::vector<std::string> CompareWith(const std::string& target) {
        BoxResponder boxes([&](QWidget& modal) {
            if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
                ChooseInFileDialog(*files, target);
                return;
            }
            Click(modal, ModelCompareDialog::kTargetModelButton);
            Click(modal, ModelCompareDialog::kOkButton);
        });
        EXPECT_TRUE(Session().Invoke(CommandId::kCompareModels));
        ProcessEventsUntil([&] { return boxes.Saw("Comparison Result: "); });
        std::vector<std::string> results = boxes.Texts();
        std::erase_if(results, [](const std::string& text) {
            return text.rfind("Comparison Result: ", 0) != 0;
        });
        return results;
    }
};

// Configure All of the sample, File > New, Discover System, then Compare
// Models with the sample's file: graded as the verification grades it, with
// the line naming what the devices do not report; a difference they do
// report still lowers the grade.
TEST_P(DesktopDiscoveredRun, TheDiscoveredSystemComparedWithItsFileIsGradedAsVerifyGradesIt) {
    const std::filesystem::path file = dir_ / GetParam().sample;
    sample_runs::CopyEdited(kSampleFolder / GetParam().sample, file, GetParam().edits);
    StartOn(file.string(), stack);
    {
        BoxResponder boxes;
        ASSERT_TRUE(Session().Invoke(CommandId::kConfigureAll));
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_TRUE(boxes.Saw("Configuration Complete."));
        ASSERT_TRUE(Session().Invoke(CommandId::kFileNew));
        ASSERT_TRUE(Session().Document()->GetModel().IsEmpty());
        ASSERT_TRUE(Session().Invoke(menu_id::kDiscoverSystem));
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(Status(), "Discover thread finished");
    }
    ZoDocument& document = *Session().Document();
    ASSERT_FALSE(document.GetModel().IsEmpty());
    ExceptionAccumulator& errors = Session().App().GetErrorAccumulator();
    const std::string note = NotVerifiedNote(GetParam().unverified);
    ASSERT_FALSE(note.empty());

    const std::string identical = "Comparison Result: Identical" + note;
    const std::string displayed = GetParam().openFitsTexts ? "  Display Errors?" : "";
    EXPECT_EQ(CompareWith(file.string()), std::vector<std::string>{identical + displayed})
        << test::Texts(errors);
    EXPECT_EQ(sample_runs::RatedTexts(errors, ErrorRating_Error), std::vector<std::string>{});
    {
        const auto box = QtPrompt::MakeMessageBox(identical, PromptIcon::Information, "",
                                                  &Session().Window());
        box->show();
        SaveScreenshot(*box, "compare-discovered-with-file-" + std::string(GetParam().name));
    }

    // A serial port's baud rate in the file that the devices do not hold.
    const std::filesystem::path edited = dir_ / "edited.zcf";
    sample_runs::CopyEdited(file, edited, {{"baud = 115200", "baud = 9600"}});
    const std::vector<std::string> texts = CompareWith(edited.string());
    EXPECT_EQ(texts, std::vector<std::string>{"Comparison Result: Virtual" + note +
                                              "  Display Errors?"})
        << test::Texts(errors);
    const std::vector<std::string> differences = sample_runs::RatedTexts(errors, ErrorRating_Error);
    ASSERT_EQ(differences.size(), 1u) << test::Texts(errors);
    EXPECT_TRUE(differences[0].ends_with(" - SerialPort Settings Differ")) << differences[0];
}

INSTANTIATE_TEST_SUITE_P(Samples, DesktopDiscoveredRun, ::testing::ValuesIn(ExactSamples()),
                         [](const auto& info) { return std::string(info.param.name); });

// A network configured with the sample, then Configure All of a new design
// dropped on the window: the devices keep nothing of the sample, and Verify
// finds them holding the design (as the core's ways in do,
// ReconfigureSimTest).
TEST_F(DesktopDeviceTest, ConfigureAllOverTheSampleLeavesOnlyTheNewDesignAndVerifySaysSo) {
    test::SimStack stack{test::Scenario("sample-studio-torvane.sim")};
    StartOn(Sample("studio-torvane.zcf", "studio.zcf"), stack);
    const std::filesystem::path design = dir_ / "studio-one-preset.zcf";
    std::filesystem::copy_file(std::filesystem::path(QV_TEST_DATA_DIR) / "app" / design.filename(),
                               design);
    BoxResponder boxes;
    for (const std::string& file : {std::string(), design.string()}) {
        SCOPED_TRACE(file);
        if (!file.empty()) {
            Session().OpenFiles({file});
            ASSERT_EQ(Session().Document()->GetPathName(), file);
        }
        ASSERT_TRUE(Session().Invoke(CommandId::kConfigureAll));
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_FALSE(boxes.Texts().empty());
        EXPECT_EQ(boxes.Texts().back(), "Configuration Complete.")
            << test::Texts(Session().App().GetErrorAccumulator());
    }
    for (const std::uint32_t router : {0x001001u, 0x001002u}) {
        EXPECT_EQ(stack.network.Node(router).store.presets.size(), 1u) << router;
    }
    ASSERT_TRUE(Session().Invoke(CommandId::kVerifyConfiguration));
    ASSERT_TRUE(WaitUntilIdle());
    const ExceptionAccumulator& errors = Session().App().GetErrorAccumulator();
    EXPECT_EQ(boxes.Texts().back(),
              sample_runs::ExactMatch("VM flags, controller serial numbers, panel passwords"))
        << test::Texts(errors);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << test::Texts(errors);
}

// --- The verification's result box --------------------------------------------------------

// The result of a verification that found only warnings, as the desktop shows
// it: Yes to "Display Errors?" brings up every difference the result rests
// on, also while the warnings of other commands are not displayed.
class VerifyResultOnDesktopTest : public DesktopFlowTest {
protected:
    void TearDown() override {
        ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption, warningsShown_);
    }
    void ShowWarnings(bool shown) {
        ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption, shown);
    }

    const bool warningsShown_ =
        ErrorResolutionRegistry::Instance().GetOptions()[kDisplayAllWarningsOption];
};

TEST_F(VerifyResultOnDesktopTest, YesToDisplayErrorsListsEveryWarningTheResultRestsOn) {
    struct Case {
        const char* name;
        bool warningsShown;
        bool withError;
    };
    const std::string kSerial = "Comparison: serial numbers differ";
    const std::string kPassword = "Comparison: panel password differs";
    const std::string kRefused = "Comparison: device refused";
    const Case cases[] = {
        {"warnings, not displayed", false, false},
        {"warnings, displayed", true, false},
        {"an error among warnings not displayed", false, true},
    };
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome,
              StartupResult::Outcome::Running);
    ZoApp& app = Session().App();
    auto* dialog = dynamic_cast<ErrorDialog*>(app.GetInformationUI());
    ASSERT_NE(dialog, nullptr);
    const std::string partial = std::string("Verification Result: Functional\n") +
                                CompareText::kPartialMatch;
    CompareFlags functional;
    functional.set(CompareGrade_Functional);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->Clear();
        ShowWarnings(c.warningsShown);
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        errors.Clear();
        errors.Add(QvError(kSerial.c_str(), ErrorRating_Warning));
        std::vector<std::string> expected{"warning: " + kSerial};
        if (c.withError) {
            // Added among the warnings, listed first.
            errors.Add(QvError(kRefused.c_str(), ErrorRating_Error));
            expected.insert(expected.begin(), "error: " + kRefused);
        }
        errors.Add(QvError(kPassword.c_str(), ErrorRating_Warning));
        expected.push_back("warning: " + kPassword);

        // Yes to the question, OK to a plain box.
        std::vector<std::string> boxes;
        QTimer answer;
        answer.setInterval(2);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            boxes.push_back(box->text().toStdString());
            QAbstractButton* button = box->button(QMessageBox::Yes);
            if (button == nullptr) button = box->button(QMessageBox::Ok);
            if (button != nullptr) button->click();
        });
        answer.start();
        Session().Document()->GetComparisonCommands()->ShowVerificationResult(errors, functional);
        answer.stop();

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], partial + "  Display Errors?");
        EXPECT_TRUE(dialog->isVisible());
        std::vector<std::string> listed;
        for (const ErrorDialogModel::Row& row : dialog->Model().Rows()) {
            listed.push_back(row.synopsis);
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(dialog->windowTitle().toStdString().rfind("Comparison Results:", 0), 0u)
            << dialog->windowTitle().toStdString();
        // The person's choice for other commands stays.
        EXPECT_EQ(ErrorResolutionRegistry::Instance().GetOptions()[kDisplayAllWarningsOption],
                  c.warningsShown);
        SaveScreenshot(*dialog, std::string("verify-result-") + (c.withError ? "error" : "warnings"));
    }
    dialog->Clear();
    app.GetErrorAccumulator().Clear();
}

// --- Progress and Cancel ----------------------------------------------------------------------

TEST_F(DesktopDeviceTest, TheChecksBeforeConfiguringShowTheirProgressAndCancelEndsThemQuietly) {
    // No device answers.
    test::SimStack stack{sim::ParseScenario("udp 0\n")};
    StartOn(Sample("studio-torvane.zcf", "studio.zcf"), stack);
    BoxResponder boxes;
    bool cancelled = false;
    int percentAtCancel = -1;
    // The bar once the model's tests are done and the devices are asked.
    const int devicesAsked =
        2 * 100 / (2 + DeviceChecks::CountSteps(Session().Document()->GetModel()));
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = Session().Window().findChild<ProgressDialog*>();
        if (cancelled || dialog == nullptr || !dialog->isVisible()) return;
        auto& title = Ctl<QLabel>(*dialog, progress_dialog_id::kTitle);
        auto& bar = Ctl<QProgressBar>(*dialog, progress_dialog_id::kBar);
        auto& cancel = Ctl<QPushButton>(*dialog, progress_dialog_id::kCancel);
        // The devices are being asked, one ping after the other.
        if (title.text() != QStringLiteral("Validating configuration and addresses...") ||
            !cancel.isVisible() || bar.value() < devicesAsked ||
            !Session().Document()->IsBusy()) {
            return;
        }
        SaveScreenshot(*dialog, "validation-progress");
        percentAtCancel = bar.value();
        cancelled = true;
        cancel.click();
        // Said at once; the checks stop in the ping under way.
        EXPECT_EQ(title.text().toStdString(), "Cancelling...");
    });
    watch.start();
    ASSERT_TRUE(Session().Invoke(CommandId::kConfigureAll));
    watch.stop();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(cancelled);
    // The window has gone.
    EXPECT_FALSE(Session().Window().findChild<ProgressDialog*>()->isVisible());
    EXPECT_GT(percentAtCancel, 0);
    EXPECT_LT(percentAtCancel, 100);
    // No result box, no worker; the status line says it was cancelled.
    for (const std::string& text : boxes.Texts()) {
        EXPECT_EQ(text.find("alidation"), std::string::npos) << text;
        EXPECT_EQ(text.find("Configuration Complete"), std::string::npos) << text;
    }
    EXPECT_EQ(Status(), "Configure thread canceled")
        << test::Texts(Session().App().GetErrorAccumulator()) << boxes.Texts().size();
    EXPECT_FALSE(Session().Document()->IsBusy());
}

TEST_F(DesktopDeviceTest, ACancelledDiscoveryShowsNoResultAndSaysItWasCancelled) {
    test::SimStack stack{test::Scenario("sample-studio-torvane.sim")};
    StartOn(Sample("studio-torvane.zcf", "studio.zcf"), stack);
    ASSERT_TRUE(Session().Invoke(CommandId::kFileNew));
    BoxResponder boxes;
    ASSERT_TRUE(Session().Invoke(menu_id::kDiscoverSystem));
    ProgressDialog* dialog = ProgressShowing(Session().Document()->GetProgress().Title());
    ASSERT_NE(dialog, nullptr);
    Click(*dialog, progress_dialog_id::kCancel);
    EXPECT_EQ(Ctl<QLabel>(*dialog, progress_dialog_id::kTitle).text().toStdString(),
              "Cancelling...");
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(boxes.Saw("Discovery Complete."));
    EXPECT_FALSE(boxes.Saw("Last Configuration Details"));
    EXPECT_EQ(Status(), "Discover thread canceled");
}

TEST_F(DesktopDeviceTest, TheBarOfADiscoveryIsFullOnlyWhereTheWorkIs) {
    test::SimStack stack{test::Scenario("sample-studio-torvane.sim")};
    StartOn(Sample("studio-torvane.zcf", "studio.zcf"), stack);
    ASSERT_TRUE(Session().Invoke(CommandId::kFileNew));
    BoxResponder boxes;
    const ProgressDialogModel& progress = Session().Document()->GetProgress();
    // Each reading of the bar while the dialog shows, with where the
    // discovery's own steps had put it.
    std::vector<std::string> ahead;
    int readings = 0;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = Session().Window().findChild<ProgressDialog*>();
        if (dialog == nullptr || !dialog->isVisible()) return;
        const int shown = Ctl<QProgressBar>(*dialog, progress_dialog_id::kBar).value();
        ++readings;
        if (shown == 100 && progress.WorkPercent() != 100) {
            ahead.push_back(progress.Title() + ": " + std::to_string(progress.WorkPercent()));
        }
    });
    watch.start();
    ASSERT_TRUE(Session().Invoke(menu_id::kDiscoverSystem));
    ASSERT_TRUE(WaitUntilIdle());
    watch.stop();
    EXPECT_GT(readings, 0);
    EXPECT_EQ(ahead, std::vector<std::string>{});
    EXPECT_TRUE(boxes.Saw("Discovery Complete.") ||
                boxes.Saw("Errors during discovery process. Display Errors?") ||
                boxes.Saw("Warnings during discovery process. Display Warnings?"));
    EXPECT_EQ(Status(), "Discover thread finished");
}

}  // namespace
}  // namespace qv::ui
