// The buttons of the real desktop (its session, main window, document and Qt
// forms as the program builds them) pressed as a person presses them: each
// one that stands for a command runs what its menu item runs, on the node the
// person selected. And the save dialog as File > Save As shows it: the
// document's own name beside its file, wildcards taken as filters, never as
// the file written.

#include "ui/DesktopFlowSupport.h"
#include "model/VirtualMatrix.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/DocumentTexts.h"
#include "app/LinkCommands.h"
#include "app/LinkTexts.h"
#include "app/ModelessWindows.h"
#include "app/OperationTexts.h"
#include "app/VirtualMatrixCommands.h"
#include "test_support/PathKinds.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ZoSignal.h"
#include "ui/ErrorDialog.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/MainMenuBar.h"
#include "ui/SplashWindow.h"
#include "ui/dialogs/ConnectorGroupingDialogs.h"
#include "ui/dialogs/VMSignalDialogs.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/GettingStartedModel.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTree.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

class DesktopButtonsTest : public DesktopFlowTest {
protected:
    // The program on a copy of the studio sample, its window showing. The
    // splash that start-up shows over it takes the first click or key for
    // itself: it goes first.
    void StartOnTheSample() {
        ASSERT_EQ(Start({Sample("studio-torvane.zcf", "studio.zcf")}).outcome, StartupResult::Outcome::Running);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Session().Window().isVisible(); }));
        SplashWindow::HideSplash();
    }
    // The VM chosen in the Virtual Matrices tab, as a click on its item
    // chooses it.
    VirtualMatrix& SelectVM(const char* name) {
        TabTreeView& view = *Session().TreeView();
        view.Tabs().TabBar()->setCurrentIndex(1);
        ZoTree& tree = *view.VirtualMatrixTree();
        QTreeWidgetItem* item = tree.FindItemByText(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        tree.setCurrentItem(item);
        QCoreApplication::processEvents();
        auto* vm = dynamic_cast<VirtualMatrix*>(Session().Document()->FindNodeByName(name));
        EXPECT_NE(vm, nullptr) << name;
        EXPECT_EQ(Session().Document()->GetSelectedNodeKey(), vm->GetId());
        return *vm;
    }
    // The pane's action button once it shows laid out, so that a click in
    // its middle hits it.
    QPushButton& PaneButton() {
        auto* button = qobject_cast<QPushButton*>(findCtl(*Session().PropertyView(), view_id::kAction));
        EXPECT_NE(button, nullptr);
        EXPECT_TRUE(ProcessEventsUntil([&] { return button->isVisible() && button->width() > 1; }));
        return *button;
    }
    // The groupings hub that shows, if any.
    static AssignConnectorsDialog* ShownHub() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* hub = dynamic_cast<AssignConnectorsDialog*>(widget);
            if (hub != nullptr && hub->isVisible()) return hub;
        }
        return nullptr;
    }
    ModelessWindows& Windows() { return Session().Document()->GetModelessWindows(); }
};

// "Manage Groupings" on the property page of a VM whose every signal has a
// matrix opens the groupings hub over that VM, as Virtual Matrix > Manage
// Connector Groupings... does; the hub's method buttons open their windows.
TEST_F(DesktopButtonsTest, ManageGroupingsOnAVMPageOpensTheHubItsMenuItemOpens) {
    StartOnTheSample();
    BoxResponder boxes;
    for (const char* name : {"Program", "Preview"}) {
        SCOPED_TRACE(name);
        const VirtualMatrix& vm = SelectVM(name);
        QPushButton& button = PaneButton();
        ASSERT_TRUE(button.isVisible());
        EXPECT_EQ(button.text(), QStringLiteral("Manage Groupings"));

        // The menu item first, then the button: the same hub over the same VM.
        for (const bool byButton : {false, true}) {
            Windows().CloseConnectorGroupings();
            ASSERT_EQ(ShownHub(), nullptr);
            if (byButton) {
                MouseClick(button);
            } else {
                ASSERT_TRUE(Session().Invoke(CommandId::kManageConnectorGroupings));
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(Windows().HasConnectorGroupings()) << byButton;
            EXPECT_EQ(Windows().GetConnectorGroupingsVM(), vm.GetId()) << byButton;
            AssignConnectorsDialog* hub = ShownHub();
            ASSERT_NE(hub, nullptr) << byButton;
            EXPECT_EQ(Ctl<QLineEdit>(*hub, AssignConnectorsLogic::kVMName).text().toStdString(), vm.GetName());
        }
        AssignConnectorsDialog& hub = *ShownHub();
        SaveScreenshot(hub, std::string("groupings-hub-from-the-page-button-") + name);
        Click(hub, AssignConnectorsLogic::kGroupByPattern);
        EXPECT_EQ(hub.Logic().CurrentMethod(), AssignConnectorsLogic::Method::Pattern);
        Click(hub, AssignConnectorsLogic::kAssignIndividually);
        EXPECT_EQ(hub.Logic().CurrentMethod(), AssignConnectorsLogic::Method::Individual);
        EXPECT_NE(hub.Individual(), nullptr);
        Windows().CloseConnectorGroupings();
    }
    EXPECT_TRUE(boxes.Texts().empty());
    Session().Finish();
}

// A VM with a signal that has no matrix: the button warns "Cannot Manage
// Groupings"; Cancel ends there, OK opens Specify Signal/Matrix Associations
// over that VM, the dialog the menu item opens.
TEST_F(DesktopButtonsTest, ManageGroupingsOverASignalWithoutMatrixWarnsAndLeadsToTheAssociations) {
    StartOnTheSample();
    auto* program = dynamic_cast<VirtualMatrix*>(Session().Document()->FindNodeByName("Program"));
    ASSERT_NE(program, nullptr);
    ZoSignal* signal = SignalCatalogue::Instance().FindStandardSignal("G");
    ASSERT_NE(signal, nullptr);
    program->AddSignal(signal, nullptr);
    SelectVM("Program");
    const std::string warning =
        "All signals assigned to VM Program must first be associated to a matrix.\n"
        "Press OK to launch the 'Assign Signals to Matrices'\ndialog, or CANCEL to quit";

    // While a worker holds the model the menu item is disabled, and the
    // button reads nothing of the model: it says the system is busy.
    {
        Session().Document()->WorkerSlot() = std::make_unique<IdleThread>();
        BoxResponder boxes;
        EXPECT_FALSE(Session().Commands().Query(CommandId::kManageConnectorGroupings)->enabled);
        MouseClick(PaneButton());
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{OperationText::kSystemBusy});
        Session().Document()->WorkerSlot().reset();
    }
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        SCOPED_TRACE(answer == QMessageBox::Ok ? "OK" : "Cancel");
        std::vector<std::string> captions;
        std::vector<std::string> dialogs;
        BoxResponder boxes([&](QWidget& modal) {
            if (auto* specify = dynamic_cast<SpecifyVMSignalMatrixDialog*>(&modal)) {
                dialogs.push_back(specify->windowTitle().toStdString());
                specify->reject();
                return;
            }
            ADD_FAILURE() << "another window: " << modal.windowTitle().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
        });
        boxes.SetAnswers([&](const std::string&) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                captions.push_back(box->windowTitle().toStdString());
            }
            return answer;
        });
        MouseClick(PaneButton());
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{warning});
        EXPECT_EQ(captions, std::vector<std::string>{"Cannot Manage Groupings"});
        EXPECT_EQ(dialogs.size(), answer == QMessageBox::Ok ? 1u : 0u);
        EXPECT_FALSE(Windows().HasConnectorGroupings());
    }
    // The menu item opens the same dialog over the same VM.
    int opened = 0;
    BoxResponder boxes([&](QWidget& modal) {
        if (auto* specify = dynamic_cast<SpecifyVMSignalMatrixDialog*>(&modal)) {
            ++opened;
            specify->reject();
        }
    });
    ASSERT_TRUE(Session().Invoke(CommandId::kSpecifyVMSignalMatrixAssociations));
    EXPECT_EQ(opened, 1);
    Session().Finish();
}

// Each button of the tool bar runs a command that a menu item of the window
// runs too; each shortcut of the window runs what its command runs.
TEST_F(DesktopButtonsTest, EveryToolBarButtonAndWindowShortcutRunsItsCommand) {
    StartOnTheSample();
    for (const int id : {main_window_id::kNew, main_window_id::kOpen, main_window_id::kSave,
                         main_window_id::kHelpContents}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Session().Commands().Contains(static_cast<std::uint32_t>(id)));
        EXPECT_NE(MainMenuBar::FindAction(*Session().Window().menuBar(), static_cast<std::uint32_t>(id)),
                  nullptr);
    }
    // The window's shortcuts: Ctrl+Shift+U (the UDP link, which has no menu
    // item) puts the link on UDP as its command does.
    ASSERT_EQ(std::size(kWindowAccelerators), 1u);
    const WindowAccelerator& udp = kWindowAccelerators[0];
    ASSERT_EQ(udp.id, CommandId::kUDP);
    QAction* shortcut = nullptr;
    for (QAction* action : Session().Window().actions()) {
        if (action->shortcut() == QKeySequence(QString::fromLatin1(udp.keys))) shortcut = action;
    }
    ASSERT_NE(shortcut, nullptr);
    ASSERT_FALSE(Session().Commands().Query(udp.id)->checked);
    BoxResponder boxes;
    shortcut->trigger();
    EXPECT_TRUE(Session().Commands().Query(udp.id)->checked);
    // The program answers UDP devices from one fixed local port; another
    // program's run on this machine (the command-line tests run beside this
    // one) may hold it, and the command then offers the link's errors.
    // Nothing else may come.
    for (const std::string& text : boxes.Texts()) {
        EXPECT_EQ(text, LinkText::kUDPSettingsInvalid);
    }
    Session().Finish();
}

// The buttons of Help > Getting Started run what the menu items of the same
// names run: Open the file dialog of File > Open, Discover the discovery
// (refused while a file is open, as the dialog's own rule says), Common
// Tasks the help page.
TEST_F(DesktopButtonsTest, GettingStartedButtonsRunTheirCommands) {
    StartOnTheSample();
    const struct {
        int button;
        const char* shows;
    } cases[] = {
        {getting_started_id::kOpen, "the open dialog"},
        {getting_started_id::kDiscover, "the refusal"},
        {getting_started_id::kCommonTasks, "the help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        std::vector<std::string> windows;
        BoxResponder boxes([&](QWidget& modal) {
            if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
                windows.push_back(files->acceptMode() == QFileDialog::AcceptOpen ? "open" : "save");
                files->reject();
                return;
            }
            if (findCtl(modal, c.button) != nullptr) {
                windows.push_back("getting started");
                Click(modal, c.button);
                return;
            }
            windows.push_back(modal.windowTitle().toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
        });
        ASSERT_TRUE(Session().Invoke(static_cast<std::uint32_t>(kGettingStartedCommand)));
        QCoreApplication::processEvents();
        HelpWindow* help = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = dynamic_cast<HelpWindow*>(widget); shown != nullptr && shown->isVisible()) help = shown;
        }
        switch (c.button) {
            case getting_started_id::kOpen:
                EXPECT_EQ(windows, (std::vector<std::string>{"getting started", "open"}));
                EXPECT_TRUE(boxes.Texts().empty());
                break;
            case getting_started_id::kDiscover:
                EXPECT_EQ(windows, std::vector<std::string>{"getting started"});
                EXPECT_EQ(boxes.Texts(), std::vector<std::string>{ui_text::kCannotDiscoverWhileOpen});
                break;
            default:
                EXPECT_EQ(windows, std::vector<std::string>{"getting started"});
                ASSERT_NE(help, nullptr);
                EXPECT_FALSE(help->CurrentPage().isEmpty());
                help->close();
                break;
        }
    }
    EXPECT_EQ(Session().Document()->GetPathName(), (dir_ / "studio.zcf").string());
}

// --- Save As ----------------------------------------------------------------------------------

// The save dialog's controls, found as a person finds them.
struct SaveDialog {
    explicit SaveDialog(QWidget& modal) : dialog(qobject_cast<QFileDialog*>(&modal)) {
        EXPECT_NE(dialog, nullptr) << modal.metaObject()->className();
        if (dialog == nullptr) return;
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        EXPECT_NE(name, nullptr);
        EXPECT_NE(types, nullptr);
    }
    bool Usable() const { return dialog != nullptr && name != nullptr && types != nullptr; }
    void Type(const QString& text) {
        name->setFocus();
        name->selectAll();
        name->setText(text);
    }
    // The text typed key by key over what the field holds, as a person types.
    void Keys(const QString& text) {
        name->setFocus();
        name->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &release);
        }
        EXPECT_EQ(name->text().toStdString(), text.toStdString());
    }
    // Enter in the name field.
    void Enter() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &release);
    }
    // The filter of that label chosen with the keyboard, as a person picks it.
    void ChooseType(const QString& label) {
        types->setFocus();
        for (int guard = 0; guard < types->count() && types->currentText() != label; ++guard) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(types, &down);
        }
        EXPECT_EQ(types->currentText().toStdString(), label.toStdString());
    }
    QString Folder() const { return QDir(dialog->directory()).canonicalPath(); }

    QFileDialog* dialog = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* types = nullptr;
};

class DesktopSaveAsTest : public DesktopFlowTest {
protected:
    void SetUp() override {
        fs::create_directories(opened_);
        fs::create_directories(remembered_);
        file_ = (opened_ / "halvex-suite.zcf").string();
        fs::copy_file(kSampleFolder / "studio-torvane.zcf", file_);
        ASSERT_EQ(Start({file_}).outcome, StartupResult::Outcome::Running);
        // The last save went elsewhere: the dialog starts beside the opened
        // file all the same.
        Session().App().SetBoolPreference(Pref::kUseRecentFilePaths, true, Pref::kUserPreferences);
        Session().App().SetFilePath(remembered_.string() + "/", false);
    }
    void TearDown() override { Session().Finish(); }

    // Runs Save As with the steps inside its dialog; the file it saved as
    // the document sees it afterwards.
    std::string SaveAs(const std::function<void(SaveDialog&)>& steps) {
        int shown = 0;
        QWidget* inSteps = nullptr;
        BoxResponder boxes([&](QWidget& modal) {
            // The dialog is in front again once a box it showed is closed,
            // while the steps still run in it.
            if (&modal == inSteps) return;
            ++shown;
            SaveDialog dialog(modal);
            if (!dialog.Usable()) {
                if (auto* other = qobject_cast<QDialog*>(&modal)) other->reject();
                return;
            }
            inSteps = &modal;
            steps(dialog);
            inSteps = nullptr;
            // Whatever the steps left open is cancelled.
            if (dialog.dialog->isVisible()) dialog.dialog->reject();
        });
        EXPECT_TRUE(Session().Invoke(CommandId::kFileSaveAs));
        EXPECT_EQ(shown, 1);
        boxTexts_ = boxes.Texts();
        return Session().Document()->GetPathName();
    }
    // Files of the folders whose names hold a wildcard.
    std::vector<std::string> WildcardFiles() const {
        std::vector<std::string> found;
        for (const fs::path& folder : {opened_, remembered_}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name.find_first_of("*?") != std::string::npos) found.push_back(name);
            }
        }
        return found;
    }

    fs::path opened_ = dir_ / "opened";
    fs::path remembered_ = dir_ / "remembered";
    std::string file_;
    std::vector<std::string> boxTexts_;
};

// The dialog proposes the document's own name in the folder of its file;
// Enter saves over it (after the question whether to replace it).
TEST_F(DesktopSaveAsTest, SaveAsProposesTheDocumentsNameBesideItsFile) {
    QString proposed;
    QString folder;
    const std::string saved = SaveAs([&](SaveDialog& dialog) {
        proposed = dialog.name->text();
        folder = dialog.Folder();
        SaveScreenshot(*dialog.dialog, "save-as-proposes-the-documents-name");
        dialog.Enter();
    });
    EXPECT_EQ(proposed.toStdString(), "halvex-suite.zcf");
    EXPECT_EQ(folder.toStdString(), fs::canonical(opened_).string());
    EXPECT_EQ(saved, file_);
    ASSERT_EQ(boxTexts_.size(), 1u);
    EXPECT_NE(boxTexts_[0].find("already exists"), std::string::npos) << boxTexts_[0];
    EXPECT_TRUE(WildcardFiles().empty());
    EXPECT_TRUE(fs::is_empty(remembered_));
}

// A new document: "Untitled.zcf" in the last save folder.
TEST_F(DesktopSaveAsTest, ANewDocumentIsProposedAsUntitled) {
    BoxResponder answers;
    ASSERT_TRUE(Session().Invoke(CommandId::kFileNew));
    ASSERT_TRUE(Session().Document()->GetPathName().empty());
    QString proposed;
    QString folder;
    const std::string saved = SaveAs([&](SaveDialog& dialog) {
        proposed = dialog.name->text();
        folder = dialog.Folder();
        dialog.Enter();
    });
    EXPECT_EQ(proposed.toStdString(), "Untitled.zcf");
    EXPECT_EQ(folder.toStdString(), fs::canonical(remembered_).string());
    EXPECT_EQ(saved, (remembered_ / "Untitled.zcf").string());
    EXPECT_TRUE(fs::exists(remembered_ / "Untitled.zcf"));
    EXPECT_TRUE(WildcardFiles().empty());
}

// A typed name holding '*' or '?' is a filter: Enter shows the files it
// matches and keeps the dialog open; the name typed next is saved.
TEST_F(DesktopSaveAsTest, ATypedPatternFiltersTheListAndIsNeverTheFileWritten) {
    std::ofstream(opened_ / "notes.txt") << "x";
    const struct {
        const char* typed;
        const char* filter;
    } patterns[] = {
        {"*.zcf", "Ravelle Configuration Files (*.zcf)"},
        {"*.txt", "*.txt"},
        {"halvex?suite.*", "halvex?suite.*"},
    };
    std::vector<std::string> seen;
    const std::string saved = SaveAs([&](SaveDialog& dialog) {
        for (const auto& p : patterns) {
            dialog.Type(QString::fromLatin1(p.typed));
            dialog.Enter();
            QCoreApplication::processEvents();
            if (!dialog.dialog->isVisible()) {
                ADD_FAILURE() << p.typed << " closed the dialog";
                return;
            }
            seen.push_back(p.typed);
            EXPECT_EQ(dialog.dialog->selectedNameFilter().toStdString(), p.filter) << p.typed;
            EXPECT_TRUE(dialog.name->text().isEmpty()) << p.typed;
        }
        SaveScreenshot(*dialog.dialog, "save-as-after-a-typed-pattern");
        dialog.Type(QStringLiteral("renamed"));
        dialog.Enter();
    });
    EXPECT_EQ(seen.size(), std::size(patterns));
    EXPECT_EQ(saved, (opened_ / "renamed.zcf").string());
    EXPECT_TRUE(fs::exists(opened_ / "renamed.zcf"));
    EXPECT_TRUE(WildcardFiles().empty());
}

// "All Files (*.*)" keeps the name the field holds: its "*" is no extension;
// a name typed without one gets ".zcf".
TEST_F(DesktopSaveAsTest, AllFilesNeverMakesANameEndingInAWildcard) {
    const struct {
        const char* typed;  // none: the proposed name
        const char* field;
        const char* file;
    } cases[] = {
        {nullptr, "halvex-suite.zcf", "halvex-suite.zcf"},
        {"copy.zcf", "copy.zcf", "copy.zcf"},
        {"report", "report", "report.zcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString field;
        const std::string saved = SaveAs([&](SaveDialog& dialog) {
            if (c.typed != nullptr) dialog.Type(QString::fromLatin1(c.typed));
            dialog.ChooseType(QStringLiteral("All Files (*.*)"));
            field = dialog.name->text();
            dialog.Enter();
        });
        EXPECT_EQ(field.toStdString(), c.field);
        EXPECT_EQ(saved, (opened_ / c.file).string());
        EXPECT_TRUE(fs::exists(opened_ / c.file));
        EXPECT_TRUE(WildcardFiles().empty());
        // The next case starts from the first file again.
        BoxResponder answers;
        Session().OpenFiles({file_});
        ASSERT_EQ(Session().Document()->GetPathName(), file_);
    }
}

// A folder's name and Enter opens that folder and puts the proposed name back;
// the name then typed (or the proposed one) is saved in it with ".zcf". No
// file is ever written under the folder's name or with the two names glued.
TEST_F(DesktopSaveAsTest, AFoldersNameAndEnterOpensTheFolderWhereTheNextNameIsSaved) {
    fs::create_directories(opened_ / "sub" / "deeper");
    const struct {
        std::vector<const char*> typed;  // each followed by Enter
        const char* folder;              // the dialog's folder before the last Enter
        const char* file;
    } cases[] = {
        {{"sub", "new"}, "sub", "sub/new.zcf"},
        {{"sub", ""}, "sub", "sub/halvex-suite.zcf"},
        {{"sub/", "deeper", "copy.zcf"}, "sub/deeper", "sub/deeper/copy.zcf"},
        {{"sub", "..", "back"}, ".", "back.zcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> fields;
        QString folder;
        const std::string saved = SaveAs([&](SaveDialog& dialog) {
            for (std::size_t i = 0; i < c.typed.size(); ++i) {
                const QString typed = QString::fromLatin1(c.typed[i]);
                if (!typed.isEmpty()) dialog.Keys(typed);
                if (i + 1 == c.typed.size()) folder = dialog.Folder();
                dialog.Enter();
                QCoreApplication::processEvents();
                if (!dialog.dialog->isVisible()) return;
                fields.push_back(dialog.name->text().toStdString());
            }
        });
        EXPECT_EQ(folder.toStdString(), fs::canonical(opened_ / c.folder).string());
        // After each folder, the proposed name.
        EXPECT_EQ(fields, std::vector<std::string>(c.typed.size() - 1, "halvex-suite.zcf"));
        EXPECT_EQ(saved, (opened_ / c.file).lexically_normal().string());
        EXPECT_TRUE(fs::is_regular_file(opened_ / c.file));
        EXPECT_TRUE(fs::is_directory(opened_ / "sub"));
        EXPECT_FALSE(fs::exists(opened_ / "sub" / "sub"));
        EXPECT_FALSE(fs::exists(opened_ / "sub" / "subnew.zcf"));
        BoxResponder answers;
        Session().OpenFiles({file_});
        ASSERT_EQ(Session().Document()->GetPathName(), file_);
    }
}

// A folder that cannot be read is refused with a message that names it and
// says why; the dialog stays in its folder, where the name typed next is
// saved (never glued to the refused folder's name).
TEST_F(DesktopSaveAsTest, AFolderThatCannotBeReadIsRefusedAndTheDialogStaysWhereItWas) {
    namespace pk = test_support::path_kinds;
    const fs::path closed = opened_ / "noread";
    fs::create_directories(closed);
    fs::permissions(closed, fs::perms::none);
    // The user reaches the folder the dialog shows, as anyone working in it
    // does; only the folder typed is closed to them.
    for (const fs::path& way : {dir_.Path(), opened_}) {
        fs::permissions(way, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    }
    QString folder;
    std::string field;
    const std::string saved = SaveAs([&](SaveDialog& dialog) {
        {
            // Root reads every folder: the refusal is an ordinary user's.
            const pk::ScopedEffectiveUser user(pk::Users().back());
            dialog.Keys(QStringLiteral("noread"));
            dialog.Enter();
        }
        QCoreApplication::processEvents();
        folder = dialog.Folder();
        field = dialog.name->text().toStdString();
        dialog.Keys(QStringLiteral("x"));
        dialog.Enter();
    });
    fs::permissions(closed, fs::perms::owner_all);
    EXPECT_EQ(folder.toStdString(), fs::canonical(opened_).string());
    EXPECT_EQ(field, "noread");
    ASSERT_EQ(boxTexts_.size(), 1u);
    EXPECT_NE(boxTexts_[0].find("noread cannot be opened: Permission denied."), std::string::npos)
        << boxTexts_[0];
    EXPECT_EQ(saved, (opened_ / "x.zcf").string());
    EXPECT_TRUE(fs::is_empty(closed));
    EXPECT_FALSE(fs::exists(opened_ / "noreadx.zcf"));
}

// The program's working folder as the test sets it, until the object goes.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const fs::path& folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(old_); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path old_;
};

// What a typed name means is judged in the dialog's folder, whatever folders
// the program's working folder holds: a name that is a folder only there is
// a new file here, with ".zcf"; a folder here is opened.
TEST_F(DesktopSaveAsTest, ATypedNameIsJudgedInTheDialogsFolderNotTheWorkingFolder) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere / "sub");
    fs::create_directories(elsewhere / "plan");
    fs::create_directories(opened_ / "plan");
    const ScopedWorkingFolder working(elsewhere);
    const struct {
        std::vector<const char*> typed;
        const char* file;
    } cases[] = {
        {{"sub"}, "sub.zcf"},
        {{"plan", "new"}, "plan/new.zcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string saved = SaveAs([&](SaveDialog& dialog) {
            for (const char* typed : c.typed) {
                dialog.Keys(QString::fromLatin1(typed));
                dialog.Enter();
                QCoreApplication::processEvents();
                if (!dialog.dialog->isVisible()) return;
            }
        });
        EXPECT_EQ(saved, (opened_ / c.file).string());
        EXPECT_TRUE(fs::is_regular_file(opened_ / c.file));
        EXPECT_FALSE(fs::exists(opened_ / "sub"));
        EXPECT_TRUE(fs::is_empty(elsewhere / "sub"));
        EXPECT_TRUE(fs::is_empty(elsewhere / "plan"));
        BoxResponder answers;
        Session().OpenFiles({file_});
        ASSERT_EQ(Session().Document()->GetPathName(), file_);
    }
}

// The names the dialog's list shows, once its folder is read.
std::vector<std::string> Listed(QFileDialog& dialog) {
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    std::vector<std::string> names;
    if (view == nullptr) return names;
    ProcessEventsUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; });
    // The filter's answer comes after the folder's first rows.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        names.push_back(view->model()->index(row, 0, view->rootIndex()).data().toString().toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "All Files (*.*)" lists every file, those without an extension too, in
// the Open dialog as in Save As; the program's own filter lists its files
// and the folders.
TEST_F(DesktopSaveAsTest, AllFilesListsTheFilesWithoutAnExtensionInOpenAndSaveAs) {
    std::ofstream(opened_ / "README") << "x";
    std::ofstream(opened_ / "notes.txt") << "x";
    fs::create_directories(opened_ / "sub");
    for (const std::uint32_t command : {CommandId::kFileSaveAs, CommandId::kFileOpen}) {
        SCOPED_TRACE(command == CommandId::kFileOpen ? "Open" : "Save As");
        std::vector<std::string> ownFiles;
        std::vector<std::string> allFiles;
        BoxResponder boxes([&](QWidget& modal) {
            SaveDialog dialog(modal);
            if (!dialog.Usable()) return;
            dialog.dialog->setDirectory(QString::fromStdString(opened_.string()));
            ownFiles = Listed(*dialog.dialog);
            dialog.ChooseType(QStringLiteral("All Files (*.*)"));
            allFiles = Listed(*dialog.dialog);
            dialog.dialog->reject();
        });
        EXPECT_TRUE(Session().Invoke(command));
        EXPECT_EQ(ownFiles, (std::vector<std::string>{"halvex-suite.zcf", "sub"}));
        EXPECT_EQ(allFiles, (std::vector<std::string>{"README", "halvex-suite.zcf", "notes.txt", "sub"}));
    }
}

// A refused open points to the error list ("See Error dialog for
// details"): once the message is closed, the list is the window in front,
// a window of the main window's.
TEST_F(DesktopSaveAsTest, TheErrorListIsInFrontOnceTheRefusedOpensMessageIsClosed) {
    const fs::path broken = opened_ / "broken.zcf";
    std::ofstream(broken) << "not a configuration\n";
    BoxResponder boxes([&](QWidget& modal) {
        SaveDialog dialog(modal);
        if (!dialog.Usable()) {
            if (auto* other = qobject_cast<QDialog*>(&modal)) other->reject();
            return;
        }
        dialog.Keys(QString::fromStdString(broken.string()));
        dialog.Enter();
        if (dialog.dialog->isVisible()) dialog.dialog->reject();
    });
    EXPECT_TRUE(Session().Invoke(CommandId::kFileOpen));
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{DocText::kOpenFailed});
    EXPECT_EQ(Session().Document()->GetPathName(), file_);
    ErrorDialog* list = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* shown = dynamic_cast<ErrorDialog*>(window); shown != nullptr && shown->isVisible()) {
            list = shown;
        }
    }
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->GetErrorCount(), 0);
    EXPECT_EQ(QApplication::activeWindow(), list);
    ASSERT_NE(list->parentWidget(), nullptr);
    EXPECT_TRUE(list->parentWidget()->isWindow());
    EXPECT_NE(dynamic_cast<MainWindow*>(list->parentWidget()), nullptr);
    SaveScreenshot(*list->parentWidget(), "error-list-after-a-refused-open");
}

}  // namespace
}  // namespace qv::ui
