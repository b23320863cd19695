#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "ui/dialogs/logic/GettingStartedModel.h"

namespace qv {
class CommandRegistry;
class ZoCmdLineInfo;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class DesktopApp;
class MainWindow;
class QtFrame;
class PropertyPageView;
class TabTreeView;

// The program with its window, from start-up to the end of the run: the
// main window with its menus, the Qt ports, the application, the document
// (made when start-up first needs it) and the command registry every menu,
// toolbar button and key sequence goes through. A QApplication exists for
// the whole life of the session.
class DesktopSession {
public:
    explicit DesktopSession(std::filesystem::path preferenceFile = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The whole start-up with the desktop's steps: the file named on the
    // command line is opened as the document, the window shows maximised.
    StartupResult Start(const ZoCmdLineInfo& commandLine, std::ostream& out);
    // The end of the run: the application's preferences are saved.
    void Finish();

    MainWindow& Window();
    // The main window as the core sees it (status line, wait cursor).
    QtFrame& Frame();
    DesktopApp& App();
    CommandRegistry& Commands();
    // Null until start-up made the document.
    ZoDocument* Document();
    // The right-hand pane; null until the document exists.
    PropertyPageView* PropertyView();
    // The left-hand pane; null until the document exists.
    TabTreeView* TreeView();

    // The end of an idle period: the link's status text, and once, when
    // start-up asked for it, the Getting Started dialog.
    void OnIdle();
    // Files dropped on the window, opened as the document in turn.
    void OpenFiles(const std::vector<std::string>& files);
    // Start-up asked for the Getting Started dialog and it has not shown yet.
    bool IsGettingStartedPending() const;
    // Runs the command as a menu item would; answers whether it ran.
    bool Invoke(std::uint32_t id);

private:
    // What follows the Getting Started dialog's choice.
    void ActOnGettingStarted(GettingStartedAction action);

    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv::ui
