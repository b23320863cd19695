/*
 * Checks the error dialog and the Qt prompt boxes by driving real widgets and reading back what
 * they show. A typical dialog test fills the fixture's accumulator, hands it to a dialog on the
 * stack with ReportTo, then finds controls by number and clicks them; what the dialog says to the
 * user lands in the scripted prompt instead of a box. The error resolution registry is shared by
 * the whole process, so it is reset around each fixture test. Tests of modal boxes set a hook
 * before the blocking call, and the hook presses the button that lets the call return.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "foundation/ErrorResolution.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/IHelpViewer.h"
#include "foundation/QvError.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "ui/ErrorDialog.h"
#include "ui/QtPorts.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/UiTestSupport.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;
using test_support::SaveScreenshot;
using test_support::ScriptedPrompt;
namespace id = error_dialog_id;

// Stands in for the help viewer: each request is kept as one "file|topic" string, so a test can
// compare both parts at once.
class RecordingHelp : public IHelpViewer {
public:
    void ShowTopic(const std::string& file, const std::string& topic) override {
        shown.push_back(file + "|" + topic);
    }
    std::vector<std::string> shown;
};

// The prompt and the accumulator are fixture members, so they outlive the dialog that each test
// builds on its stack and that refers to them.
class ErrorDialogTest : public test_support::QtTest {
protected:
    void SetUp() override {
        EnsureApp();
        // Reset before as well as after, so that a help viewer or display context set by an
        // earlier test cannot change what this one sees.
        ErrorResolutionRegistry::Instance().ResetForTests();
    }
    void TearDown() override { ErrorResolutionRegistry::Instance().ResetForTests(); }

    QPushButton* Button(QWidget& dialog, int controlId) {
        return FindControl<QPushButton>(dialog, controlId);
    }

    ScriptedPrompt prompt_;
    ExceptionAccumulator errors_;
};

TEST_F(ErrorDialogTest, ThreeReportedErrorsShowInTheListAndTheDialogComesUp) {
    errors_.Add(QvError("Enclosure 3 did not answer the configuration request", ErrorRating_Error));
    errors_.Add(QvError("Board in slot 4 differs from the configuration", ErrorRating_Warning));
    errors_.Add(QvError("Virtual matrix 2 has no outputs", ErrorRating_Warning));
    ErrorDialog dialog(true, prompt_);
    dialog.SetTitle("Errors Reported");
    dialog.ShowButtonsByMask(ErrorDialogModel::kInitialButtonMask);
    // Starts from a hidden dialog, so that the visibility checked below has to come from the
    // reporting steps.
    dialog.hide();
    ASSERT_FALSE(dialog.isVisible());

    EXPECT_TRUE(errors_.ReportTo(dialog));
    dialog.PrependTitle("Configure Results:");
    EXPECT_TRUE(dialog.isVisible());
    // The counts follow the ratings added above, one Error and two Warnings, and take the place of
    // "Errors Reported"; the prefix goes in front of them. Singular and plural are chosen for each
    // count.
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Configure Results: 1 Error / 2 Warnings");
    auto* list = FindControl<QTreeWidget>(dialog, id::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0).toStdString(), "Error Number");
    EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Synopsis");
    // Rows keep the order in which the errors were added: row 0 is compared with error 0 and row 2
    // with error 2. ReportTo leaves the errors in the accumulator, which is why they can still be
    // read here.
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(),
              FormatErrorNumber(errors_.Errors()[0]->GetErrorNumber()));
    EXPECT_EQ(list->topLevelItem(2)->text(1).toStdString(), errors_.Errors()[2]->GetText());
    // Qt calls a child visible only when its parents are shown too, so these checks need the
    // dialog to be up. Tell Me More is shown but disabled, as the test has selected no row.
    EXPECT_TRUE(Button(dialog, id::kTellMeMore)->isVisible());
    EXPECT_FALSE(Button(dialog, id::kTellMeMore)->isEnabled());
    EXPECT_FALSE(Button(dialog, id::kGuideMe)->isVisible());
    EXPECT_FALSE(Button(dialog, id::kAutoRepair)->isVisible());
    EXPECT_FALSE(Button(dialog, id::kDebugDetails)->isVisible());
    for (int button : {id::kCopyToFile, id::kFinished, id::kHide}) {
        EXPECT_TRUE(Button(dialog, button)->isVisible()) << button;
    }
    SaveScreenshot(dialog, "error-dialog-three-rows");
}

// A text wider than the list is cut at the column's edge; the row's tip holds
// it whole.
TEST_F(ErrorDialogTest, ARowsTipHoldsItsWholeText) {
    const std::string longText =
        "Unable to open the file for writing: /srv/facility/configurations/east-wing/" + std::string(200, 'x') +
        ".zcf: Permission denied";
    errors_.Add(QvError(longText.c_str(), ErrorRating_Error));
    errors_.Add(QvError("Short", ErrorRating_Warning));
    ErrorDialog dialog(true, prompt_);
    dialog.ShowButtonsByMask(ErrorDialogModel::kInitialButtonMask);
    EXPECT_TRUE(errors_.ReportTo(dialog));
    auto* list = FindControl<QTreeWidget>(dialog, id::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        // Looks for the text inside the cell rather than asking for equality, so the cell may hold
        // more than the text given to QvError.
        EXPECT_NE(item->text(1).toStdString().find(row == 0 ? longText : "Short"), std::string::npos);
        // The number column carries the synopsis as its tip as well, so hovering anywhere on the
        // row gives the whole text.
        for (int column = 0; column < 2; ++column) EXPECT_EQ(item->toolTip(column), item->text(1)) << column;
    }
}

TEST_F(ErrorDialogTest, TellMeMoreOpensTheHelpPageOfTheSelectedErrorsClass) {
    RecordingHelp help;
    auto& registry = ErrorResolutionRegistry::Instance();
    registry.SetHelpViewer(&help);
    errors_.Add(QvError("first", ErrorRating_Error));
    ErrorDialog dialog(true, prompt_);
    // The help route needs all three registry settings: a viewer, a dialog registered under a
    // context, and that context made current.
    registry.RegisterDisplayContext(&dialog, kApplicationDisplayContext);
    registry.SetDisplayContext(kApplicationDisplayContext);
    errors_.ReportTo(dialog);
    auto* list = FindControl<QTreeWidget>(dialog, id::kList);
    // Selecting the row is what enables the button; the click then uses the selected error.
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_TRUE(Button(dialog, id::kTellMeMore)->isEnabled());
    Button(dialog, id::kTellMeMore)->click();
    ASSERT_EQ(help.shown.size(), 1u);
    // This error was made without a class, and the page asked for is the one for unknown errors.
    // The empty prompt below shows that the topic went to the viewer without any message to the
    // user.
    EXPECT_EQ(help.shown[0], "ERRORRESOLUTIONHELPFILE|Unknown_QvNet_Error.htm");
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(ErrorDialogTest, HideEscapeAndFinished) {
    errors_.Add(QvError("kept", ErrorRating_Error));
    ErrorDialog dialog(true, prompt_);
    errors_.ReportTo(dialog);
    ASSERT_TRUE(dialog.isVisible());
    Button(dialog, id::kHide)->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    // Showing the widget directly must also reach the model, or the two would disagree about
    // visibility after a Hide.
    EXPECT_TRUE(dialog.Model().IsVisible());
    dialog.reject();  // Escape: hides, keeps the list
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetErrorCount(), 1);
    dialog.show();
    // Finished differs from Hide and Escape in that it ends the report: the row kept by reject()
    // goes, the title falls back to its default and the accumulator is empty.
    Button(dialog, id::kFinished)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetErrorCount(), 0);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Error Dialog");
    EXPECT_TRUE(errors_.IsEmpty());
}

TEST_F(ErrorDialogTest, TheHideButtonCanBeTurnedOff) {
    ErrorDialog dialog(false, prompt_);
    dialog.SetHideButtonEnabled(false);
    EXPECT_FALSE(Button(dialog, id::kHide)->isEnabled());
}

TEST_F(ErrorDialogTest, ResizingKeepsTheListAboveTheButtonRow) {
    ErrorDialog dialog(true, prompt_);
    dialog.show();
    dialog.resize(700, 300);
    const QRect list = FindControl(dialog, id::kList)->geometry();
    // With 5 pixel margins and a 50 pixel button row, a 700 by 300 dialog leaves the list 700 - 2
    // * 5 = 690 wide and 300 - 50 - 5 = 245 high. The list ends at 250 and the buttons start 5
    // below that.
    EXPECT_EQ(list, QRect(5, 5, 690, 245));
    const QRect tell = FindControl(dialog, id::kTellMeMore)->geometry();
    const QRect hide = FindControl(dialog, id::kHide)->geometry();
    EXPECT_EQ(tell.top(), 255);
    EXPECT_EQ(hide.size(), tell.size());
    // QRect::right() is left + width - 1, so 1 is added to get the true edge. The gap to the
    // dialog's side is the space above a button centred in the row plus the 5 pixel margin.
    EXPECT_EQ(hide.right() + 1, 700 - ((50 - tell.height()) / 2 + 5));
}

TEST_F(ErrorDialogTest, CopyToFileWritesTheListAndSaysSo) {
    test_support::TempDir dir("qvreport");
    ErrorDialog dialog(true, prompt_);
    // Sends the report into the temporary folder, which keeps the test from writing to the normal
    // report location.
    dialog.SetReportFile(dir.Path() / ui_text::kReportFileName);
    // Report puts a row straight into the dialog, so no accumulator is needed here.
    dialog.Report("one", 1, nullptr);
    Button(dialog, id::kCopyToFile)->click();
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].text,
              "Data copied to " + (dir.Path() / ui_text::kReportFileName).string());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / ui_text::kReportFileName));
}

TEST_F(ErrorDialogTest, TheDetailsDialogShowsEveryPart) {
    QvError error("details", ErrorClass_VMError, 3, 9, 220147, ErrorRating_Error);
    ErrorDetailsDialog details(error);
    // The fields are found by raw control number; this one must keep its leading zero, so it is
    // compared as text.
    EXPECT_EQ(FindControl<QLineEdit>(details, 11008)->text().toStdString(), "014");
    EXPECT_EQ(FindControl<QLineEdit>(details, 11006)->text().toStdString(), error.GetText());
    EXPECT_EQ(FindControl<QLineEdit>(details, 11388)->text().toStdString(), "9");
    EXPECT_NE(FindControl(details, 1), nullptr);
}

TEST_F(ErrorDialogTest, ShowDetailsRunsTheDetailsDialogModally) {
    QvError error("details", ErrorRating_Error);
    ErrorDialog dialog(true, prompt_);
    std::string shownSummary;
    // ShowDetails blocks until the modal dialog closes, so the hook must be in place first. It
    // reads the summary while the dialog is still up, then clicks button 1; without that click the
    // call would not return.
    test_support::WhenModalShows([&](QWidget& modal) {
        shownSummary = FindControl<QLineEdit>(modal, 11006)->text().toStdString();
        FindControl<QPushButton>(modal, 1)->click();
    });
    dialog.ShowDetails(error);
    EXPECT_EQ(shownSummary, error.GetText());
}

TEST(QtPromptTest, BoxesHaveTheApplicationsNameUnlessCaptioned) {
    EnsureApp();
    // An empty caption selects the application's name; the second box shows that a given caption
    // replaces it whole.
    auto box = QtPrompt::MakeMessageBox("text", PromptIcon::Warning, "", nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "QvTessaly");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    auto captioned = QtPrompt::MakeMessageBox("text", PromptIcon::Error, "Copy Complete", nullptr);
    EXPECT_EQ(captioned->windowTitle().toStdString(), "Copy Complete");
    // The buttons field is left at its default, which gives Yes and No without Cancel.
    Question question;
    question.text = "Display Errors?";
    question.icon = PromptIcon::Warning;
    auto asked = QtPrompt::MakeQuestionBox(question, nullptr);
    EXPECT_NE(asked->button(QMessageBox::Yes), nullptr);
    EXPECT_NE(asked->button(QMessageBox::No), nullptr);
    EXPECT_EQ(asked->button(QMessageBox::Cancel), nullptr);
}

TEST(QtPromptTest, AskAnswersTheButtonPressed) {
    EnsureApp();
    QtPrompt prompt;
    struct Case {
        QuestionButtons buttons;
        QMessageBox::StandardButton pressed;  // NoButton: Escape
        PromptAnswer answer;
    };
    // Closing without a button gives the mildest answer the box offers: Cancel where there is one,
    // otherwise No. The YesNo row with NoButton therefore expects PromptAnswer::No. A pressed
    // button must belong to its row's set, because button() returns null for one the box lacks.
    const Case cases[] = {
        {QuestionButtons::YesNoCancel, QMessageBox::Yes, PromptAnswer::Yes},
        {QuestionButtons::YesNoCancel, QMessageBox::No, PromptAnswer::No},
        {QuestionButtons::YesNoCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {QuestionButtons::YesNoCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
        {QuestionButtons::YesNo, QMessageBox::NoButton, PromptAnswer::No},
        {QuestionButtons::OkCancel, QMessageBox::Ok, PromptAnswer::Ok},
        {QuestionButtons::OkCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {QuestionButtons::OkCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
    };
    for (const Case& c : cases) {
        // Set anew for every case, since each Ask opens its own box. The case is captured by value
        // and the modal widget is taken to be a message box.
        test_support::WhenModalShows([c](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            // An OK/Cancel box has no Yes or No.
            EXPECT_EQ(box.button(QMessageBox::Yes) == nullptr,
                      c.buttons == QuestionButtons::OkCancel);
            if (c.pressed == QMessageBox::NoButton) {
                box.reject();
            } else {
                box.button(c.pressed)->click();
            }
        });
        Question question;
        question.text = "Update?";
        question.buttons = c.buttons;
        EXPECT_EQ(prompt.Ask(question), c.answer) << static_cast<int>(c.buttons) << " " << c.pressed;
    }
}

TEST(QtUpdaterOpenerTest, OnlyHttpsAddressesGoToTheBrowser) {
    // Only an https address with something after the scheme passes. The refused ones cover plain
    // http, a local file, a bare program name, a script, and https with no host.
    EXPECT_TRUE(QtUpdaterOpener::IsOpenable("https://www.example.com/qvtessaly/hardware-database"));
    for (const char* address : {"http://www.example.com/", "file:///etc/passwd", "iexplore.exe",
                                "javascript:alert(1)", "https://"}) {
        EXPECT_FALSE(QtUpdaterOpener::IsOpenable(address)) << address;
    }
}

}  // namespace
}  // namespace qv::ui
