#include "ui/DesktopApp.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "app/AppTexts.h"
#include "app/OperationController.h"
#include "app/Startup.h"
#include "app/ZoCmdLineInfo.h"
#include "foundation/ErrorResolution.h"
#include "ui/AboutDialog.h"
#include "ui/ErrorDialog.h"
#include "ui/FrameOperations.h"
#include "ui/GettingStartedDialog.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/QtPorts.h"
#include "ui/SplashWindow.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv::ui {

std::unique_ptr<InformationUI> DesktopApp::CreateInformationUI() {
    auto dialog = std::make_unique<ErrorDialog>(true, Prompt());
    dialog->SetTitle(AppText::kErrorsReported);
    dialog->ShowButtonsByMask(ErrorDialogModel::kInitialButtonMask);
    dialog->hide();
    if (auto* frame = dynamic_cast<QtFrame*>(&Frame())) frame->SetErrorDialog(dialog.get());
    return dialog;
}

std::unique_ptr<IErrorDialog> DesktopApp::CreateDatabaseErrorDialog() {
    auto dialog = std::make_unique<ErrorDialog>(false, Prompt());
    dialog->hide();
    return dialog;
}

namespace {

// The start-up steps of the desktop. Until the document exists the window
// opens without one.
class DesktopStartupHost : public IStartupHost {
public:
    DesktopStartupHost(DesktopApp& app, MainWindow& window, IHelpViewer& help)
        : app_(app), window_(window), help_(help) {}

    void EnableSplash(bool enabled) override { SplashWindow::Enable(enabled); }
    void ShowMainWindow(bool showGettingStarted) override {
        window_.showMaximized();
        SplashWindow::ShowOver(&window_);
        if (!showGettingStarted) return;
        // At the first idle moment, once.
        QTimer::singleShot(0, &window_, [this] {
            const GettingStartedChoice choice = GettingStartedDialog::Run(app_, &window_);
            if (ActionForChoice(choice, false, true) == GettingStartedAction::ShowCommonTasks) {
                help_.ShowTopic(ui_text::kHelpFile, ui_text::kCommonTasksTopic);
            }
        });
    }

private:
    DesktopApp& app_;
    MainWindow& window_;
    IHelpViewer& help_;
};

}  // namespace

bool WantsDesktop(const ZoCmdLineInfo& commandLine) {
    if (commandLine.IsVersion() || commandLine.HasBatchRun()) return false;
    if (commandLine.IsRunEmbedded() || commandLine.IsRunAutomated()) return false;
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int RunDesktop(int argc, char** argv, const ZoCmdLineInfo& commandLine) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ZoApp::kAppName));
    MainWindow window;
    QtPrompt prompt(&window);
    QtDialogs dialogs(&window);
    QtFrame frame(window);
    QtUpdaterOpener updater;
    QtHelpViewer help;
    AppPorts ports{&prompt, &dialogs, &frame, &updater, &help, &std::cerr};
    DesktopApp app(ports);
    ErrorResolutionRegistry::Instance().SetHelpViewer(&help);
    DesktopStartupHost host(app, window, help);
    // The document sets itself on the controller once it exists.
    OperationController operations(app);
    FrameOperations frameOperations(operations, frame, window);
    window.onCommand = [&](int command) {
        if (const HelpCommand* helpCommand = FindHelpCommand(command)) {
            help.ShowTopic(ui_text::kHelpFile, helpCommand->topic);
        }
    };

    const StartupResult started = RunStartup(app, commandLine, host, std::cout);
    int exitCode = started.exitCode;
    if (started.outcome == StartupResult::Outcome::Running) exitCode = QApplication::exec();
    ErrorResolutionRegistry::Instance().SetHelpViewer(nullptr);
    app.ExitInstance();
    return exitCode;
}

}  // namespace qv::ui
