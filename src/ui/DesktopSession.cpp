#include "ui/DesktopSession.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QWhatsThis>
#include <fmt/format.h>

#include <iostream>

#include "app/CommandRegistry.h"
#include "app/ConfigureCommands.h"
#include "app/DocumentStartupHost.h"
#include "app/LinkCommands.h"
#include "app/MetaVMCommands.h"
#include "app/AppPreferences.h"
#include "app/AppTexts.h"
#include "app/OperationController.h"
#include "app/VirtualMatrixCommands.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "foundation/ErrorResolution.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/HeapReuse.h"
#include "ui/AboutDialog.h"
#include "ui/DesktopApp.h"
#include "ui/DeviceCallWaiter.h"
#include "ui/FrameOperations.h"
#include "ui/GettingStartedDialog.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/QtPorts.h"
#include "ui/SplashWindow.h"
#include "ui/WindowTitleRoom.h"
#include "ui/WorkerSinks.h"
#include "ui/automation/DBusAutomation.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/FrameCommands.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/views/HardwareTreeWiring.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/TreeContextMenu.h"

namespace qv::ui {

namespace {

// Keeps the window's caption on the document's title.
class TitleListener : public IDocumentListener {
public:
    TitleListener(ZoDocument& document, MainWindow& window) : document_(document), window_(window) {}
    void OnDocumentUpdate(const ZoViewHint* /*hint*/) override { Update(); }
    void Update() { window_.SetDocumentTitle(QString::fromStdString(document_.GetTitle())); }

private:
    ZoDocument& document_;
    MainWindow& window_;
};

// A replaced document (new, opened, discovered) starts the tree view over
// as at its first update, once every view has emptied itself: tab 0, no
// selection, the trees filled from the new model. What an operation on the
// old one left on the status line ("... canceled") gives way to the link.
class ReplacementListener : public IDocumentListener {
public:
    ReplacementListener(ZoDocument& document, TabTreeView& tree) : document_(document), tree_(tree) {}
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        if (hint == nullptr || hint->kind != ZoViewHintKind::DocumentReplaced || document_.IsBusy()) return;
        tree_.OnInitialUpdate();
        document_.UpdateLinkStatusText();
    }

private:
    ZoDocument& document_;
    TabTreeView& tree_;
};

// Why the file named on the command line did not open: the file and the
// first errors of the open, as a batch run prints them.
std::string OpenFailureText(const std::string& path, const ExceptionAccumulator& errors) {
    constexpr std::size_t kShown = 10;
    std::string text = AppText::kBatchOpenFailed + path;
    const std::vector<const QvException*> all = errors.BySeverity();
    for (std::size_t i = 0; i < all.size() && i < kShown; ++i) text += std::string("\n") + all[i]->GetText();
    if (all.size() > kShown) text += fmt::format("\n({} more)", all.size() - kShown);
    return text;
}

// The desktop's start-up steps: the document is wired to the window before
// the command line's file opens, the window shows maximised with the splash
// over it.
class DesktopStartupHost : public DocumentStartupHost {
public:
    DesktopStartupHost(ZoApp& app, MainWindow& window, std::function<void(ZoDocument&)> adopt,
                       std::function<bool(ZoDocument&)> serveAutomation)
        : DocumentStartupHost(app),
          window_(window),
          adopt_(std::move(adopt)),
          serveAutomation_(std::move(serveAutomation)) {}

    void EnableSplash(bool enabled) override { SplashWindow::Enable(enabled); }
    bool RunShellCommand(const ZoCmdLineInfo& commandLine) override {
        adopt_(Document());
        return RunShellCommandOrTell(commandLine);
    }
    // The main window stays hidden until a client shows it.
    bool StartAutomationServer(const ZoCmdLineInfo& commandLine) override {
        adopt_(Document());
        if (!serveAutomation_(Document())) return false;
        return RunShellCommandOrTell(commandLine);
    }
    void ShowMainWindow(bool showGettingStarted) override {
        window_.showMaximized();
        SplashWindow::ShowOver(&window_);
        DocumentStartupHost::ShowMainWindow(showGettingStarted);
    }

private:
    // When the file named on the command line does not open, start-up ends:
    // the program goes before its error list could be read, so the reasons
    // are told first (in a box, or on standard error for an automation start).
    bool RunShellCommandOrTell(const ZoCmdLineInfo& commandLine) {
        if (DocumentStartupHost::RunShellCommand(commandLine)) return true;
        if (commandLine.GetShellCommand() == StandardCmdLineInfo::ShellCommand::FileOpen) {
            App().Prompt().Message(OpenFailureText(commandLine.GetFileName(), App().GetErrorAccumulator()),
                                   PromptIcon::Error);
        }
        return false;
    }

    MainWindow& window_;
    std::function<void(ZoDocument&)> adopt_;
    std::function<bool(ZoDocument&)> serveAutomation_;
};

// The main window has closed: the program ends with it. Every other window
// that shows (the error list, the help, the dialogs that stand beside the
// main window without a parent) closes too, and the event loop ends, so that
// the preferences are written and the process goes.
void CloseWithTheMainWindow(const QWidget& main) {
    std::vector<QPointer<QWidget>> others;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &main && widget->isVisible()) others.emplace_back(widget);
    }
    for (const QPointer<QWidget>& widget : others) {
        if (widget) widget->close();
        // A window that keeps itself open on close goes all the same.
        if (widget && widget->isVisible()) widget->hide();
    }
    QCoreApplication::quit();
}

}  // namespace

struct DesktopSession::Parts {
    explicit Parts(std::filesystem::path preferenceFile)
        : prompt(&window),
          dialogs(&window),
          frame(window),
          app(AppPorts{&prompt, &dialogs, &frame, &updater, &help, &std::cerr},
              std::move(preferenceFile)),
          operations(app),
          frameOperations(operations, frame, window) {}

    // Every dialog is wide enough for its caption.
    WindowTitleRoom titleRoom;
    MainWindow window;
    // Device calls of commands wait in a local loop over the window.
    QtDeviceCallWaiter deviceCallWaiter{window};
    ScopedDeviceCallWaiter deviceCallWaiterInstalled{deviceCallWaiter};
    QtPrompt prompt;
    QtDialogs dialogs;
    QtFrame frame;
    QtUpdaterOpener updater;
    QtHelpViewer help;
    DesktopApp app;
    // The dialogs show tool tips while the preference says so.
    ScopedToolTipSwitch toolTips{
        [this] { return app.GetBoolPreference(Pref::kShowToolTips, Pref::kHelp); }};
    OperationController operations;
    FrameOperations frameOperations;
    CommandRegistry commands;
    std::unique_ptr<DesktopStartupHost> host;
    // Goes before the host's document.
    std::unique_ptr<DBusAutomationServer> automation;
    ZoDocument* document = nullptr;
    std::unique_ptr<TitleListener> title;
    // The two panes (owned by the window's splitter; they go before the
    // document).
    QPointer<TabTreeView> treeView;
    QPointer<PropertyPageView> propertyView;
    std::unique_ptr<ReplacementListener> replacement;
    // The document's progress state drawn as a window, and where workers
    // send their progress (both go before the document).
    std::unique_ptr<ProgressDialog> progressDialog;
    std::unique_ptr<QtProgressSink> progressSink;
    QMetaObject::Connection idle;
    bool inIdle = false;
    // The link's text as the last idle period put it on the status line.
    std::string shownLinkText;
};

DesktopSession::DesktopSession(std::filesystem::path preferenceFile)
    : parts_(std::make_unique<Parts>(std::move(preferenceFile))) {
    // The desktop replaces whole models (close, open, open over): the old
    // one's blocks are merged as it goes, not by the next open.
    MergeFreedBlocksWhenFreed();
    Parts& p = *parts_;
    ErrorResolutionRegistry::Instance().SetHelpViewer(&p.help);
    p.host = std::make_unique<DesktopStartupHost>(p.app, p.window, [this](ZoDocument& document) {
        Parts& parts = *parts_;
        if (parts.document == &document) return;
        parts.document = &document;
        parts.dialogs.SetDocument(&document);
        parts.operations.SetDocument(&document);
        parts.progressDialog = std::make_unique<ProgressDialog>(document.GetProgress(), &parts.window);
        parts.window.SetProgressDialog(parts.progressDialog.get());
        parts.progressSink = std::make_unique<QtProgressSink>(document.GetProgress());
        ConfigureServices::Instance().SetWorkerSink(&parts.frameOperations.Sink());
        ConfigureServices::Instance().SetProgressSink(parts.progressSink.get());
        document.RegisterCommands(parts.commands);
        RegisterFrameCommands(
            document, parts.commands,
            FrameCommandOperations{[doc = &document] { DefineVMBreakaways(*doc, nullptr); },
                                   [doc = &document] { JoinVirtualMatrices(*doc); },
                                   [doc = &document] { AddDSRVM(*doc); },
                                   [doc = &document] { AddAPRVM(*doc); }});
        parts.title = std::make_unique<TitleListener>(document, parts.window);
        document.AddListener(*parts.title);
        parts.title->Update();
        // The panes before them go with them. The tree view hears the
        // document's hints first.
        parts.treeView = new TabTreeView(document, &parts.commands);
        RegisterTreeCommands(document, *parts.treeView, parts.commands);
        InstallHardwareTreeCommands(document, *parts.treeView, parts.commands, parts.window.menuBar(),
                                    [p = &parts] { return p->propertyView.data(); });
        parts.window.SetLeftPane(parts.treeView);
        parts.propertyView = new PropertyPageView(document);
        parts.window.SetRightPane(parts.propertyView);
        parts.replacement = std::make_unique<ReplacementListener>(document, *parts.treeView);
        document.AddListener(*parts.replacement);
        parts.treeView->OnInitialUpdate();
        parts.propertyView->OnInitialUpdate();
    }, [this](ZoDocument& document) {
        Parts& parts = *parts_;
        parts.automation = std::make_unique<DBusAutomationServer>(document, parts.window);
        std::string why;
        if (parts.automation->Start(why)) return true;
        std::cerr << why << "\n";
        parts.automation.reset();
        return false;
    });

    // Commands of the window and the application, known before the document.
    CommandRegistry& commands = p.commands;
    for (std::uint32_t id : MenuCommandIds(MainMenuTable())) {
        const HelpCommand* helpCommand = FindHelpCommand(static_cast<int>(id));
        if (helpCommand == nullptr || commands.Contains(id)) continue;
        const std::string topic = helpCommand->topic;
        commands.Register(id, [this, topic] {
            Parts& parts = *parts_;
            const auto show = [&] { parts.help.ShowTopic(ui_text::kHelpFile, topic); };
            // The document's help commands run in its guard; contents and
            // index belong to the application.
            if (parts.document != nullptr) {
                parts.document->RunGuarded(show);
            } else {
                show();
            }
        });
    }
    commands.Register(kContextHelpCommand, [] { QWhatsThis::enterWhatsThisMode(); });
    commands.Register(kAboutCommand, [this] { AboutDialog::Run(parts_->app, &parts_->window); });
    commands.Register(
        kGettingStartedCommand,
        [this] {
            Parts& parts = *parts_;
            parts.document->RunGuarded([&] {
                const GettingStartedChoice choice = GettingStartedDialog::Run(parts.app, &parts.window);
                ActOnGettingStarted(ActionForChoice(choice, true, parts.document->IsModelEmpty()));
            });
        },
        [this] { return CommandState{parts_->document != nullptr, false, ""}; });
    commands.Register(menu_id::kAppExit, [this] { parts_->window.close(); });
    for (std::uint32_t id = menu_id::kFileMruFirst; id <= menu_id::kFileMruLast; ++id) {
        const std::size_t index = id - menu_id::kFileMruFirst;
        commands.Register(
            id,
            [this, index] {
                ZoDocument* document = parts_->document;
                if (document == nullptr) return;
                const std::vector<std::string> files = document->GetRecentFiles().Entries();
                if (index < files.size()) OpenFiles({files[index]});
            },
            [this, index] {
                ZoDocument* document = parts_->document;
                const bool there =
                    document != nullptr && index < document->GetRecentFiles().Entries().size();
                return CommandState{there && !document->IsBusy(), false, ""};
            });
    }

    MainWindow& window = p.window;
    window.BuildMenus(
        MainMenuTable(), [this](std::uint32_t id) { return parts_->commands.Query(id); },
        [this](std::uint32_t id) { Invoke(id); },
        [this] {
            ZoDocument* document = parts_->document;
            return document != nullptr ? document->GetRecentFiles().Entries()
                                       : std::vector<std::string>{};
        });
    window.onCommand = [this](int id) { Invoke(static_cast<std::uint32_t>(id)); };
    for (const WindowAccelerator& accelerator : kWindowAccelerators) {
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(QString::fromLatin1(accelerator.keys)));
        const std::uint32_t id = accelerator.id;
        QObject::connect(action, &QAction::triggered, &window, [this, id] { Invoke(id); });
        window.addAction(action);
    }
    window.onFilesDropped = [this](const std::vector<std::string>& files) { OpenFiles(files); };
    window.canClose = [this] {
        Parts& parts = *parts_;
        if (!parts.operations.PrepareToClose()) return false;
        return parts.document == nullptr || parts.document->SaveModified();
    };
    window.onClosed = [this] { CloseWithTheMainWindow(parts_->window); };
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        p.idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                  &window, [this] { OnIdle(); });
    }
}

DesktopSession::~DesktopSession() {
    Parts& p = *parts_;
    QObject::disconnect(p.idle);
    p.window.onCommand = nullptr;
    p.window.onFilesDropped = nullptr;
    p.window.canClose = nullptr;
    p.window.onClosed = nullptr;
    if (p.document != nullptr && p.title) p.document->RemoveListener(*p.title);
    if (p.document != nullptr && p.replacement) p.document->RemoveListener(*p.replacement);
    delete p.treeView;
    delete p.propertyView;
    p.operations.SetDocument(nullptr);
    ConfigureServices::Instance().SetWorkerSink(nullptr);
    ConfigureServices::Instance().SetProgressSink(nullptr);
    p.window.SetProgressDialog(nullptr);
    ErrorResolutionRegistry::Instance().SetHelpViewer(nullptr);
}

StartupResult DesktopSession::Start(const ZoCmdLineInfo& commandLine, std::ostream& out) {
    return RunStartup(parts_->app, commandLine, *parts_->host, out);
}

void DesktopSession::Finish() { parts_->app.ExitInstance(); }

MainWindow& DesktopSession::Window() { return parts_->window; }
QtFrame& DesktopSession::Frame() { return parts_->frame; }
DesktopApp& DesktopSession::App() { return parts_->app; }
CommandRegistry& DesktopSession::Commands() { return parts_->commands; }
ZoDocument* DesktopSession::Document() { return parts_->document; }
PropertyPageView* DesktopSession::PropertyView() { return parts_->propertyView.data(); }
TabTreeView* DesktopSession::TreeView() { return parts_->treeView.data(); }

bool DesktopSession::IsGettingStartedPending() const {
    return parts_->host->IsGettingStartedPending();
}

bool DesktopSession::Invoke(std::uint32_t id) { return parts_->commands.Invoke(id); }

void DesktopSession::OpenFiles(const std::vector<std::string>& files) {
    ZoDocument* document = parts_->document;
    if (document == nullptr) return;
    for (const std::string& file : files) {
        const bool opened = document->RunGuarded([&] {
            if (document->RefuseWhenBusy() || !document->SaveModified()) return;
            document->OnOpenDocument(file);
        });
        if (!opened) break;
    }
}

void DesktopSession::ActOnGettingStarted(GettingStartedAction action) {
    Parts& p = *parts_;
    switch (action) {
        case GettingStartedAction::OpenFile:
            p.commands.Invoke(CommandId::kFileOpen);
            break;
        case GettingStartedAction::Discover:
            Invoke(menu_id::kDiscoverSystem);
            break;
        case GettingStartedAction::RefuseDiscover:
            p.app.Prompt().Message(ui_text::kCannotDiscoverWhileOpen, PromptIcon::Warning);
            break;
        case GettingStartedAction::ShowCommonTasks:
            p.help.ShowTopic(ui_text::kHelpFile, ui_text::kCommonTasksTopic);
            break;
        case GettingStartedAction::Nothing:
            break;
    }
}

void DesktopSession::OnIdle() {
    Parts& p = *parts_;
    // A modal dialog opened from here runs its own loop, which idles too.
    if (p.inIdle) return;
    p.inIdle = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{p.inIdle};
    p.window.UpdateToolBar([&](int id) {
        const std::optional<CommandState> state = p.commands.Query(static_cast<std::uint32_t>(id));
        return state && state->enabled;
    });
    // The link's text goes on the status line when it changes, and in place
    // of the line's idle text "Ready..." (the end of a progress in the line
    // leaves that); it does not wipe what an operation put there
    // ("... canceled").
    if (p.document != nullptr) {
        std::string link = LinkStatusText();
        const bool idleText = p.window.StatusBar()->PaneText(0) == QLatin1String(ui_text::kReady);
        if (link != p.shownLinkText || idleText) {
            p.shownLinkText = std::move(link);
            p.document->UpdateLinkStatusText();
        }
    }
    // A save under another name changes the title without a view hint.
    if (p.title) p.title->Update();
    if (p.host->IsGettingStartedPending() && p.document != nullptr) {
        p.host->ClearGettingStarted();
        const GettingStartedChoice choice = GettingStartedDialog::Run(p.app, &p.window);
        ActOnGettingStarted(ActionForChoice(choice, false, true));
    }
}

}  // namespace qv::ui
