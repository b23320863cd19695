/*
 * Builds the main window and the frame through which the core drives it. User actions such as
 * toolbar clicks, dropped files and a close request travel from Qt events to callbacks that the
 * owner sets; a callback left unset is skipped. In the other direction QtFrame reaches the status
 * line, the timers, the wait cursor and the error dialog. Its wait calls are counted:
 * BeginWaitCursor must come before ShowBusyProgress, and every begin needs an end before the
 * normal cursor returns.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>
#include <algorithm>

#include "app/ZoApp.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/framework/MessageBar.h"

namespace qv::ui {

namespace id = main_window_id;

namespace {
QLabel* Placeholder(const char* text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return label;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowIcon(ImageRegistry::Icon(image_id::kApplicationIcon));
    setAcceptDrops(true);

    auto* toolBar = Named(new QToolBar(this), id::kToolBar);
    toolBar->setMovable(true);
    toolBar->setIconSize(QSize(16, 16));
    AddTool(toolBar, id::kNew, image_id::kNewFile, ui_text::kNew);
    AddTool(toolBar, id::kOpen, image_id::kOpenFile, ui_text::kOpen);
    AddTool(toolBar, id::kSave, image_id::kSaveFile, ui_text::kSave);
    toolBar->addSeparator();
    AddTool(toolBar, id::kHelpContents, image_id::kHelpContents, ui_text::kHelpContents);
    addToolBar(Qt::TopToolBarArea, toolBar);

    // Context help (Shift+F1): the next click shows the clicked control's
    // "What's This" text.
    auto* contextHelp = new QAction(this);
    contextHelp->setObjectName(ControlName(id::kContextHelp));
    contextHelp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    connect(contextHelp, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    addAction(contextHelp);

    // The three texts fill the indicator panes, while the message goes to pane 0, which
    // QtFrame::SetStatusText later overwrites.
    statusBar_ = new MessageBar({QString::fromLatin1(ui_text::kCapsIndicator),
                                 QString::fromLatin1(ui_text::kNumIndicator),
                                 QString::fromLatin1(ui_text::kScrollIndicator)},
                                this);
    setStatusBar(statusBar_);
    statusBar_->SetPaneText(0, QString::fromLatin1(ui_text::kReady));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("MainSplitter"));
    splitter_->setChildrenCollapsible(false);
    // The order of these two calls fixes the splitter indexes: 0 is the tree side and 1 the
    // property side, and SetLeftPane and SetRightPane rely on it.
    splitter_->addWidget(Placeholder(ui_text::kTreePlaceholder, QStringLiteral("TreePane"), splitter_));
    splitter_->addWidget(Placeholder(ui_text::kViewPlaceholder, QStringLiteral("PropertyPane"), splitter_));
    setCentralWidget(splitter_);
    SetDocumentTitle(QString::fromLatin1(ui_text::kDefaultDocumentName));
    resize(1100, 700);
}

MainWindow::~MainWindow() = default;

// Adds one button and records its action under the command id, so that UpdateToolBar can later ask
// about it by id. The click handler looks at onCommand when the click comes, so the callback may
// be set after the window is built.
void MainWindow::AddTool(QToolBar* toolBar, int commandId, int imageId, const char* text) {
    QAction* action = toolBar->addAction(ImageRegistry::Icon(imageId), QString::fromLatin1(text));
    action->setObjectName(ControlName(commandId));
    action->setToolTip(QString::fromLatin1(text));
    tools_.emplace_back(commandId, action);
    connect(action, &QAction::triggered, this, [this, commandId] {
        if (onCommand) onCommand(commandId);
    });
}

void MainWindow::SetDocumentTitle(const QString& title) {
    setWindowTitle(title + QStringLiteral(" - ") + QString::fromLatin1(ZoApp::kAppName));
}

// The predicate is called once per toolbar button and must not be an empty function, since calling
// one throws.
void MainWindow::UpdateToolBar(const std::function<bool(int)>& enabled) {
    for (const auto& [commandId, action] : tools_) action->setEnabled(enabled(commandId));
}

void MainWindow::BuildMenus(const std::vector<MenuEntry>& table, MainMenuBar::Query query,
                            MainMenuBar::Invoke invoke, MainMenuBar::RecentFiles recentFiles) {
    // Cleared first, so that building again replaces the menus instead of appending a second set.
    menuBar()->clear();
    MainMenuBar::Build(*menuBar(), table, std::move(query), std::move(invoke),
                       std::move(recentFiles));
    // Removal has to follow Build, because it works on the finished menus, finding each command by
    // its top-level text and id.
    for (const MenuRemoval& removal : kMenuRemovals) {
        MainMenuBar::RemoveCommand(*menuBar(), QString::fromLatin1(removal.topLevelText), removal.id);
    }
}

void MainWindow::SetLeftPane(QWidget* pane) {
    // replaceWidget gives the old widget back without a parent, so it must be deleted here or it
    // would leak. If nothing was replaced the result is null and the delete does nothing.
    delete splitter_->replaceWidget(0, pane);
    // At a window width of 1100 both panes get 550; at 500 the difference is -50 and the right
    // pane is held at 1.
    splitter_->setSizes({id::kTreeWidth, std::max(1, width() - id::kTreeWidth)});
}

void MainWindow::SetRightPane(QWidget* pane) { delete splitter_->replaceWidget(1, pane); }

// Without a canClose callback the window closes. onClosed runs while the event is still being
// handled, before Qt hides the window, so the handler must not destroy the window directly.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (onClosed) onClosed();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted on entry. Web links pass here too; DropUrls
    // sorts them out afterwards.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (DropUrls(event->mimeData()->urls())) event->acceptProposedAction();
}

// With one local file and one web link, the callback gets a list of one path and the answer is
// true; with the link alone, the callback is not called and the answer is false.
bool MainWindow::DropUrls(const QList<QUrl>& urls) {
    std::vector<std::string> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    }
    if (files.empty()) return false;
    if (onFilesDropped) onFilesDropped(files);
    return true;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // This event comes on losing activation as well as on gaining it; only the gain matters here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (progressDialog_ && progressDialog_->isVisible()) progressDialog_->raise();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and reshown; the flag keeps a split the
    // user has moved from being reset.
    if (shown_) return;
    shown_ = true;
    // The tree pane starts 550 pixels wide.
    splitter_->setSizes({id::kTreeWidth, std::max(1, splitter_->width() - id::kTreeWidth - splitter_->handleWidth())});
}

// Override cursors form an application-wide stack, so any left by this frame would outlive it.
QtFrame::~QtFrame() {
    while (waitDepth_ > 0) EndWaitCursor();
}

void QtFrame::SetStatusText(const std::string& text) {
    window_.StatusBar()->SetPaneText(0, QString::fromStdString(text));
}

void QtFrame::StartTimer(int timerId, int milliseconds) {
    auto& timer = timers_[timerId];
    // A timer is created and connected once per id, then reused, so restarting it does not double
    // its ticks. The map owns it, so its handler cannot run after the frame is gone.
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, timerId] {
            if (onTimer) onTimer(timerId);
        });
    }
    timer->start(milliseconds);
}

void QtFrame::StopTimer(int timerId) {
    if (auto found = timers_.find(timerId); found != timers_.end()) found->second->stop();
}

bool QtFrame::IsTimerRunning(int timerId) const {
    const auto found = timers_.find(timerId);
    return found != timers_.end() && found->second->isActive();
}

// Gives 0 for an id that was never started. A stopped timer stays in the map and still reports its
// last interval.
int QtFrame::TimerInterval(int timerId) const {
    const auto found = timers_.find(timerId);
    return found == timers_.end() ? 0 : found->second->interval();
}

void QtFrame::BeginWaitCursor() {
    // Only the outermost begin sets the start time, so the delay in ShowBusyProgress counts from
    // the start of the whole wait. Each level still pushes its own cursor.
    if (waitDepth_++ == 0) waitStart_ = std::chrono::steady_clock::now();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtFrame::EndWaitCursor() {
    // A surplus end is ignored, so it cannot pop an override cursor that someone else has set.
    if (waitDepth_ == 0) return;
    if (--waitDepth_ == 0) busy_.reset();
    QApplication::restoreOverrideCursor();
}

void QtFrame::ShowBusyProgress(int percent) {
    if (waitDepth_ == 0) return;
    // With a delay of 500 ms, a call 300 ms into the wait shows nothing and one at 600 ms creates
    // the bar. Once made, it stays until the outermost EndWaitCursor.
    if (!busy_) {
        if (std::chrono::steady_clock::now() - waitStart_ < busyDelay_) return;
        // The main window's status line: no text, the bar over the first pane.
        busy_ = std::make_unique<StatusProgressBar>(QString(), 100, 100, true, 0, &window_);
    }
    busy_->UpdatePercent(std::clamp(percent, 0, 100));
    // The event loop waits for the operation: paint now.
    if (QProgressBar* bar = busy_->Bar()) bar->repaint();
    if (MessageBar* line = busy_->StatusBar()) line->repaint();
}

void QtFrame::SetErrorDialog(QWidget* dialog) {
    errorDialog_ = dialog;
    // The window flags are passed along because setParent without them would turn the dialog into
    // a child embedded in the main window.
    if (dialog != nullptr) dialog->setParent(&window_, dialog->windowFlags());
}

void QtFrame::ShowErrorDialog(bool show) {
    if (errorDialog_ == nullptr) return;
    if (show) {
        errorDialog_->show();
        errorDialog_->raise();
        errorDialog_->activateWindow();
    } else {
        errorDialog_->hide();
    }
}

}  // namespace qv::ui
