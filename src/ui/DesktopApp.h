#pragma once
#include <filesystem>
#include <memory>

#include "app/ZoApp.h"

namespace qv {
class ZoCmdLineInfo;
}

namespace qv::ui {

// The application object of the desktop: its information UI is the error
// dialog, and the hardware database's errors get an error dialog of their
// own without error services.
class DesktopApp : public ZoApp {
public:
    explicit DesktopApp(AppPorts ports, std::filesystem::path preferenceFile = {})
        : ZoApp(ports, std::move(preferenceFile)) {}

    std::unique_ptr<InformationUI> CreateInformationUI() override;
    std::unique_ptr<IErrorDialog> CreateDatabaseErrorDialog() override;
};

// True for a start that needs the Qt application: an automation start
// ("automation" or "embedding", whatever batch option comes with it), or one
// that opens the window: neither "version" nor a batch run, and a display
// (DISPLAY or WAYLAND_DISPLAY) to show it on.
bool WantsDesktop(const ZoCmdLineInfo& commandLine);

// Runs the program with its window: creates the Qt application, runs
// start-up with the desktop's ports and then the window's event loop.
// Answers the exit code. Only for the starts WantsDesktop takes.
int RunDesktop(int argc, char** argv, const ZoCmdLineInfo& commandLine);

}  // namespace qv::ui
