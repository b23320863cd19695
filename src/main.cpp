#include <cstdio>
#include <iostream>
#include <optional>

#include "app/AppTexts.h"
#include "app/BatchRuns.h"
#include "app/ConsolePorts.h"
#include "app/LinkCommands.h"
#include "app/Startup.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#ifdef QV_WITH_DESKTOP
#include "ui/DesktopApp.h"
#endif

int main(int argc, char** argv) {
    qv::ZoCmdLineInfo commandLine;
    commandLine.Parse(argc - 1, argv + 1);
    // The program's document opens the stored last link when it is made.
    qv::DocumentLink::SetOpenLastLinkOnConstruction(true);
#ifdef QV_WITH_DESKTOP
    // Only an interactive start with a display makes the Qt application;
    // "version", batch runs and automation stay Qt-free.
    if (qv::ui::WantsDesktop(commandLine)) return qv::ui::RunDesktop(argc, argv, commandLine);
#endif
    if (commandLine.IsRunAutomated() || commandLine.IsRunEmbedded()) {
        // Reached only by a build without the desktop.
        std::cerr << qv::AppText::kAutomationNeedsDesktop << "\n";
        return qv::kStartupEndedExitCode;
    }

    // Every run without the window has the console's ports.
    qv::ConsolePrompt prompt(std::cerr);
    qv::ConsoleDialogs dialogs;
    qv::ConsoleFrame frame;
    qv::ConsoleUpdaterOpener updater(std::cerr);
    qv::AppPorts ports{&prompt, &dialogs, &frame, &updater, nullptr, &std::cerr};
    qv::ZoApp app(ports);
    qv::BatchStartupHost host(app);

    const qv::StartupResult started = qv::RunStartup(app, commandLine, host, std::cout);
    int exitCode = started.exitCode;
    if (started.outcome == qv::StartupResult::Outcome::Running) {
        std::cerr << "The desktop window needs a display (DISPLAY or WAYLAND_DISPLAY); without "
                     "one use a batch run (-convert, -config, -disco) or -version.\n";
        exitCode = 2;
    }
    app.ExitInstance();
    return exitCode;
}
