/*
 * Decides from the command line and the environment whether a start needs Qt, then runs the
 * session from start-up to the exit code. The application object's two error dialogs are also made
 * here, both hidden at first.
 */
#include "ui/DesktopApp.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "app/AppTexts.h"
#include "app/Startup.h"
#include "app/ZoCmdLineInfo.h"
#include "ui/DesktopSession.h"
#include "ui/ErrorDialog.h"
#include "ui/MainWindow.h"
#include "ui/QtPorts.h"

namespace qv::ui {

std::unique_ptr<InformationUI> DesktopApp::CreateInformationUI() {
    auto dialog = std::make_unique<ErrorDialog>(true, Prompt());
    dialog->SetTitle(AppText::kErrorsReported);
    dialog->ShowButtonsByMask(ErrorDialogModel::kInitialButtonMask);
    dialog->hide();
    // The frame gets a plain pointer while the caller owns the dialog, so the pointer is good only
    // as long as the caller keeps it.
    if (auto* frame = dynamic_cast<QtFrame*>(&Frame())) frame->SetErrorDialog(dialog.get());
    return dialog;
}

std::unique_ptr<IErrorDialog> DesktopApp::CreateDatabaseErrorDialog() {
    auto dialog = std::make_unique<ErrorDialog>(false, Prompt());
    dialog->hide();
    return dialog;
}

namespace {

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

bool WantsDesktop(const ZoCmdLineInfo& commandLine) {
    if (commandLine.IsVersion()) return false;
    // Automation serves its objects from the desktop's event loop, with the
    // window hidden (drawn off screen when there is no display). Either
    // switch starts it; batch options given with it are not run.
    if (commandLine.IsRunAutomated() || commandLine.IsRunEmbedded()) return true;
    if (commandLine.HasBatchRun()) return false;
    return HasDisplay();
}

int RunDesktop(int argc, char** argv, const ZoCmdLineInfo& commandLine) {
    const bool automation = commandLine.IsRunAutomated() || commandLine.IsRunEmbedded();
    // This must come before the QApplication, which picks its platform when constructed; a
    // platform already chosen in the environment is kept.
    if (automation && !HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ZoApp::kAppName));
    // Declared after the application so that its widgets are destroyed first.
    DesktopSession session;
    const StartupResult started = session.Start(commandLine, std::cout);
    int exitCode = started.exitCode;
    // When start-up does not end in Running, the event loop is skipped and start-up's own exit
    // code is returned; Finish is called either way.
    if (started.outcome == StartupResult::Outcome::Running) exitCode = QApplication::exec();
    session.Finish();
    return exitCode;
}

}  // namespace qv::ui
