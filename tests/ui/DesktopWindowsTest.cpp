// The desktop's windows as a whole, offscreen: the program ends with its main
// window, whatever else shows beside it, and a box stays within its screen
// however long its text.

#include "ui/DesktopFlowSupport.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

#include "app/CompareCommands.h"
#include "app/DocumentTexts.h"
#include "app/LinkCommands.h"
#include "app/OperationController.h"
#include "app/OperationTexts.h"
#include "foundation/QvError.h"
#include "test_support/Utf16.h"
#include "ui/ErrorDialog.h"
#include "ui/HelpWindow.h"
#include "ui/SplashWindow.h"
#include "ui/dialogs/logic/MainMenu.h"

namespace qv::ui {
namespace {

using namespace test_support;

// --- Leaving the program ----------------------------------------------------------------------

// What shows beside the main window when the person leaves, and how.
struct LeaveCase {
    const char* name;
    // Opens what shows beside the main window.
    void (*open)(DesktopSession& session);
    // The document is modified and its save refused at the first try.
    bool refusedSave = false;
    // The window's close button rather than File > Exit.
    bool closeButton = false;
};

void OpenErrorList(DesktopSession& session) {
    session.App().GetErrorAccumulator().Add(QvError("Slot 3 holds no board", ErrorRating_Warning));
    ASSERT_TRUE(session.Invoke(CommandId::kErrorDialog));
}

// As a verification's end shows its result: Yes to "Display Errors?" lists
// what it rests on.
void OpenResultsList(DesktopSession& session) {
    ExceptionAccumulator& errors = session.App().GetErrorAccumulator();
    errors.Add(QvError("Comparison: serial numbers differ", ErrorRating_Warning));
    CompareFlags functional;
    functional.set(CompareGrade_Functional);
    session.Document()->GetComparisonCommands()->ShowVerificationResult(errors, functional);
}

void OpenHelp(DesktopSession& session) { ASSERT_TRUE(session.Invoke(main_window_id::kHelpContents)); }

void OpenNothing(DesktopSession& /*session*/) {}

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeaveTest : public DesktopFlowTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Runs the application's event loop as the program's main does, the
    // steps first; true when the loop ended by itself (a safety bound ends
    // it otherwise).
    static bool RunsUntilTheLoopEnds(const std::function<void()>& steps) {
        bool bounded = false;
        QTimer start;
        start.setSingleShot(true);
        QObject::connect(&start, &QTimer::timeout, steps);
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [&] {
            bounded = true;
            QCoreApplication::exit(1);
        });
        start.start(0);
        bound.start(kEventWaitBoundMs);
        const int code = QApplication::exec();
        return !bounded && code == 0;
    }
};

// The main window closes every window the program opened, and the program
// ends once the document is closed, its question answered; the preferences
// are written as at every end. A save that is refused keeps the program
// running with all its windows.
TEST_P(LeaveTest, ClosingTheMainWindowClosesEveryWindowAndEndsTheProgram) {
    const LeaveCase& c = GetParam();
    const std::filesystem::path folder = dir_ / "work";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "studio.zcf").string();
    std::filesystem::copy_file(kSampleFolder / "studio-torvane.zcf", file);
    ASSERT_EQ(Start({file}).outcome, StartupResult::Outcome::Running);
    SplashWindow::HideSplash();
    MainWindow& window = Session().Window();
    ZoDocument& document = *Session().Document();

    BoxResponder boxes;
    int saveQuestions = 0;
    boxes.SetAnswers([&](const std::string& text) {
        if (text == DocText::kSaveBeforeClosing) {
            return ++saveQuestions == 1 && c.refusedSave ? QMessageBox::Yes : QMessageBox::No;
        }
        if (text.ends_with("Display Errors?") || text.ends_with("Display Warnings?")) return QMessageBox::Yes;
        return QMessageBox::NoButton;
    });
    const auto leave = [&] {
        if (c.closeButton) {
            window.close();
        } else {
            Session().Invoke(menu_id::kAppExit);
        }
    };
    std::vector<QPointer<QWidget>> beside;
    bool allShownAfterRefusal = false;
    const bool ended = RunsUntilTheLoopEnds([&] {
        c.open(Session());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != &window && widget->isVisible()) beside.emplace_back(widget);
        }
        document.SetModifiedFlag();
        if (c.refusedSave) {
            // The file's folder is gone: the save cannot write it.
            std::filesystem::remove_all(folder);
            leave();
            allShownAfterRefusal = window.isVisible();
            for (const QPointer<QWidget>& widget : beside) allShownAfterRefusal &= widget && widget->isVisible();
        }
        leave();
    });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(window.isVisible());
    if (c.open != OpenNothing) {
        EXPECT_FALSE(beside.empty());
    }
    for (const QPointer<QWidget>& widget : beside) {
        EXPECT_FALSE(widget && widget->isVisible()) << (widget ? widget->windowTitle().toStdString() : "");
    }
    EXPECT_EQ(saveQuestions, c.refusedSave ? 2 : 1);
    if (c.refusedSave) {
        EXPECT_TRUE(allShownAfterRefusal);
        EXPECT_TRUE(boxes.Saw(DocText::kNotSaved));
    }
    // As the program's main goes on once the loop has ended: the preferences
    // are written, with the file among the recent ones.
    Session().Finish();
    std::ifstream preferences(PreferencePath());
    const std::string written((std::istreambuf_iterator<char>(preferences)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("studio.zcf"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LeaveTest,
    ::testing::Values(LeaveCase{"ErrorList", OpenErrorList}, LeaveCase{"ResultsList", OpenResultsList},
                      LeaveCase{"Help", OpenHelp}, LeaveCase{"ErrorListAfterARefusedSave", OpenErrorList, true},
                      LeaveCase{"ErrorListByTheCloseButton", OpenErrorList, false, true},
                      LeaveCase{"NothingBeside", OpenNothing}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// Cancel to the question keeps the program running with its windows.
TEST_F(DesktopFlowTest, CancelToTheSaveQuestionKeepsEveryWindow) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    SplashWindow::HideSplash();
    MainWindow& window = Session().Window();
    OpenErrorList(Session());
    QWidget* list = dynamic_cast<QWidget*>(Session().App().GetInformationUI());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    Session().Document()->SetModifiedFlag();
    BoxResponder boxes;
    boxes.SetAnswers([](const std::string& text) {
        return text == DocText::kSaveBeforeClosing ? QMessageBox::Cancel : QMessageBox::NoButton;
    });
    EXPECT_TRUE(Session().Invoke(menu_id::kAppExit));
    EXPECT_TRUE(boxes.Saw(DocText::kSaveBeforeClosing));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(list->isVisible());
}

// --- Start-up ----------------------------------------------------------------------------------

// A hardware database saved as UTF-16 is said to be no text once among all
// the boxes of start-up: after No nothing is read from it, so none of the
// board and signal listings refuses it again (thirteen board listings did,
// each with the same words), nor does the file named on the command line
// list those refusals among the reasons it does not open.
TEST_F(DesktopFlowTest, ADatabaseSavedAsUtf16IsToldOnceAmongTheStartUpBoxes) {
    const std::string database = (dir_ / "unicode.ini").string();
    test_support::WriteText(database, test_support::ToUtf16(test_support::ReadText(kShippedDatabase), false, true));
    const std::string sample = Sample("studio-torvane.zcf", "studio.zcf");
    BoxResponder boxes;
    // No to every offer of an update, Cancel to none.
    boxes.SetAnswers([](const std::string& text) {
        return text.find("update it now") != std::string::npos ? QMessageBox::No : QMessageBox::NoButton;
    });
    const char* args[] = {"-ini", database.c_str(), sample.c_str()};
    ZoCmdLineInfo commandLine;
    commandLine.Parse(3, args);
    std::ostringstream out;
    (void)Session().Start(commandLine, out);
    // In the boxes and in the rows of both error lists.
    std::vector<std::string> shown = boxes.Texts();
    for (InformationUI* list : {static_cast<InformationUI*>(Session().App().GetDatabaseErrorDialog()),
                                Session().App().GetInformationUI()}) {
        if (auto* dialog = dynamic_cast<ErrorDialog*>(list)) {
            for (const ErrorDialogModel::Row& row : dialog->Model().Rows()) shown.push_back(row.synopsis);
        }
    }
    std::size_t told = 0;
    for (const std::string& text : shown) {
        for (std::size_t at = text.find("UTF-16"); at != std::string::npos; at = text.find("UTF-16", at + 1)) ++told;
    }
    EXPECT_EQ(told, 1u) << ::testing::PrintToString(shown);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().front().rfind("The QvTessaly.ini file could not be read as text: ", 0), 0u);
}

// --- Boxes taller than the screen -------------------------------------------------------------

// The details of many enclosures, four lines each.
std::string LastConfigurationOf(int enclosures) {
    std::vector<EnclosureConfigurationDetails> details;
    for (int i = 0; i < enclosures; ++i) {
        details.push_back({fmt::format("Rack {:03}", i + 1),
                           {"QvTessaly 1.0.0", "INI version: 8.1.24", "", "studio.zcf", "2026-12-17 08:00:00"}});
    }
    return FormatLastConfigurationDetails(details);
}

// A text taller than the screen scrolls within the box, which stays on the
// screen with its OK button in view; the text stays whole. A short text
// shows as before, without a scrolling area.
TEST_F(DesktopFlowTest, ABoxTallerThanTheScreenScrollsItsTextAndShowsItsButton) {
    ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
    SplashWindow::HideSplash();
    struct Case {
        const char* name;
        int enclosures;
        bool scrolls;
    };
    for (const Case& c : {Case{"last-configuration-600-enclosures-box", 600, true},
                          Case{"last-configuration-3-enclosures-box", 3, false}}) {
        SCOPED_TRACE(c.name);
        const std::string text = LastConfigurationOf(c.enclosures);
        bool seen = false;
        WhenModalShows([&](QWidget& shown) {
            seen = true;
            auto* box = qobject_cast<QMessageBox*>(&shown);
            ASSERT_NE(box, nullptr);
            QCoreApplication::processEvents();
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->frameGeometry().height(), screen.height());
            EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().x() << "," << box->frameGeometry().y() << " " << box->frameGeometry().width() << "x" << box->frameGeometry().height() << " in " << screen.width() << "x" << screen.height();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isVisible());
            EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size())));
            EXPECT_EQ(box->text().toStdString(), text);
            auto* area = box->findChild<QScrollArea*>(QStringLiteral("qvMessageScroll"));
            EXPECT_EQ(area != nullptr, c.scrolls);
            if (area != nullptr) {
                EXPECT_TRUE(area->verticalScrollBar()->isVisible());
                EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(area->widget(), label);
                // The lines keep their width: none is cut at the right.
                const QFontMetrics metrics(label->font());
                EXPECT_GE(label->contentsRect().width(),
                          metrics.horizontalAdvance(QString::fromStdString(
                              OperationText::kConfiguredWith + std::string("QvTessaly 1.0.0, INI version: 8.1.24"))));
            }
            SaveScreenshot(*box, c.name);
            ok->click();
        });
        Session().App().Prompt().Message(text, PromptIcon::None);
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace qv::ui
