#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppPorts.h"
#include "ui/MainMenuBar.h"
#include "ui/StatusProgressBar.h"

class QAction;
class QSplitter;
class QToolBar;

namespace qv::ui {

class MessageBar;

// Ids of the main window's parts and toolbar commands.
namespace main_window_id {
inline constexpr int kToolBar = 128;
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kHelpContents = 32790;
inline constexpr int kContextHelp = 57669;
inline constexpr int kTreeWidth = 550;
}  // namespace main_window_id

// The main window: the toolbar, the status bar with its message pane and
// the caps, num and scroll indicators, and a splitter with the tree pane on
// the left and the property pane on the right. The panes are placeholders
// until their views are set. What the window cannot decide itself (toolbar
// commands, dropped files, whether it may close) goes to callbacks.
class MainWindow : public QMainWindow, public IMessageBarOwner {
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;
    // The status line, where progress bars go.
    MessageBar* GetMessageBar() override { return statusBar_; }

    // A toolbar command (its id).
    std::function<void(int)> onCommand;
    // Files dropped from the desktop, in order.
    std::function<void(const std::vector<std::string>&)> onFilesDropped;
    // Asked before the window closes (a running worker); false keeps it open.
    std::function<bool()> canClose;
    // The window has closed (canClose agreed).
    std::function<void()> onClosed;

    void SetDocumentTitle(const QString& title);
    // The toolbar's buttons enabled as their commands' rules say (at the end
    // of an idle period).
    void UpdateToolBar(const std::function<bool(int)>& enabled);
    // The menu bar from the table, every command asked and invoked through
    // the callbacks; then the commands the window does not offer go.
    void BuildMenus(const std::vector<MenuEntry>& table, MainMenuBar::Query query,
                    MainMenuBar::Invoke invoke, MainMenuBar::RecentFiles recentFiles);
    MessageBar* StatusBar() const { return statusBar_; }
    QSplitter* Splitter() const { return splitter_; }
    // The two panes: the tree view and the property pane (placeholders
    // until their views are set).
    void SetLeftPane(QWidget* pane);
    void SetRightPane(QWidget* pane);
    // The document's progress dialog (not owned): while it shows, activating
    // the main window brings it to the top.
    void SetProgressDialog(QWidget* dialog) { progressDialog_ = dialog; }
    // Files dropped on the window: the local ones go to onFilesDropped.
    // Answers whether there was one.
    bool DropUrls(const QList<QUrl>& urls);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AddTool(QToolBar* toolBar, int commandId, int imageId, const char* text);

    MessageBar* statusBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    std::vector<std::pair<int, QAction*>> tools_;
    bool shown_ = false;
    QPointer<QWidget> progressDialog_;
};

// The main window as the core sees it: the status line, the operations'
// timers, the wait cursor and the error dialog.
class QtFrame : public IFrame {
public:
    explicit QtFrame(MainWindow& window) : window_(window) {}
    ~QtFrame() override;

    // A timer's tick, with its id.
    std::function<void(int)> onTimer;
    // The error dialog the frame shows and hides (not owned): a window of
    // the main window's, so that it stands over it.
    void SetErrorDialog(QWidget* dialog);

    void SetStatusText(const std::string& text) override;
    void StartTimer(int timerId, int milliseconds) override;
    void StopTimer(int timerId) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowBusyProgress(int percent) override;
    void ShowErrorDialog(bool show) override;
    // How long a wait lasts before its progress shows (kBusyProgressDelay).
    void SetBusyProgressDelay(std::chrono::milliseconds delay) { busyDelay_ = delay; }

    bool IsTimerRunning(int timerId) const;
    int TimerInterval(int timerId) const;

private:
    MainWindow& window_;
    QWidget* errorDialog_ = nullptr;
    std::map<int, std::unique_ptr<QTimer>> timers_;
    int waitDepth_ = 0;
    std::chrono::steady_clock::time_point waitStart_;
    std::chrono::milliseconds busyDelay_ = kBusyProgressDelay;
    // The status line's progress of the present wait, once it shows.
    std::unique_ptr<StatusProgressBar> busy_;
};

}  // namespace qv::ui
