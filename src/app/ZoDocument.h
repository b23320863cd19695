#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/OperationController.h"
#include "app/ProgressDialogModel.h"
#include "app/RecentFileList.h"
#include "app/ViewHint.h"
#include "foundation/CriticalSection.h"
#include "hwdb/SignalCatalogueDocument.h"
#include "modelaccess/AbstractZoModel.h"

namespace qv {

class AbstractController;
class CommandRegistry;
class CompareCommands;
class ConfigNode;
class DocumentLink;
class ExceptionAccumulator;
class FileWriteSteps;
class ModelessWindows;
class Reporter;
class ZoApp;
class ZoModel;
class ZoThread;
struct FileDialogRequest;

// The one document: owns the configuration model the views show and the
// commands edit, the model lock a worker holds for its whole run, the worker
// slot, the progress display, the selection of the two tree tabs, the file
// name and the modified flag. Every change of the model is announced to the
// listeners (the views) as a ZoViewHint.
//
// The busy rule: while a worker holds the slot, the user interface never
// waits for the model. Commands that touch the model are refused with "System
// Busy, ..." (RefuseWhenBusy) and disabled in menus; the steps that replace
// or write the model refuse in the same way. Only the worker takes the model
// lock; everything else here runs on the UI thread.
class ZoDocument : public IOperationDocument, public SignalCatalogueDocument {
public:
    static constexpr int kHardwareTab = 0;
    static constexpr int kVirtualMatrixTab = 1;
    static constexpr int kTabCount = 3;
    // ClearSelection of every tab.
    static constexpr int kAllTabs = 3;
    // What DoModalGuarded answers.
    static constexpr int kModalOk = 1;
    static constexpr int kModalCancel = 2;
    static constexpr int kModalCaught = 3;
    static constexpr std::uint32_t kNoNode = ZoViewHint::kNoNode;

    // "Discover now": fills the new, empty model from the live system; true
    // when it found one. The desktop's form runs ZoModel::Discover.
    using ModelDiscoverer = std::function<bool(ZoModel& model, QvProgress& progress,
                                               ExceptionAccumulator& errors)>;

    // Registers with the signal catalogue. Saves go through the write steps.
    explicit ZoDocument(ZoApp& app);
    ZoDocument(ZoApp& app, FileWriteSteps& writeSteps);
    // Unregisters from the signal catalogue. A running worker is stopped and
    // joined first (its thread ends before the model goes).
    ~ZoDocument() override;
    ZoDocument(const ZoDocument&) = delete;
    ZoDocument& operator=(const ZoDocument&) = delete;

    ZoApp& App() const { return app_; }

    // --- Listeners --------------------------------------------------------------------------
    // Not owned; a listener removes itself before it goes. Told in the order
    // they were added.
    void AddListener(IDocumentListener& listener);
    void RemoveListener(IDocumentListener& listener);
    // Every listener but the sender gets the hint once (null: update all).
    void UpdateAllViews(const IDocumentListener* sender, const ZoViewHint* hint = nullptr);
    void UpdateAllViews(const IDocumentListener* sender, const ZoViewHint& hint) {
        UpdateAllViews(sender, &hint);
    }

    // --- The model --------------------------------------------------------------------------
    // The model; callers have passed the busy rule (or are the worker, under
    // the lock).
    ZoModel& GetModel() { return *model_; }
    const ZoModel& GetModel() const { return *model_; }
    CriticalSection& GetModelLock() { return modelLock_; }
    CriticalSection& GetComparisonLock() { return comparisonLock_; }
    // The model the verification discovery fills; none until one runs.
    ZoModel* GetComparisonModel() const { return comparisonModel_.get(); }
    void SetComparisonModel(std::unique_ptr<ZoModel> model);
    ZoModel& GetSelfTestModel() { return *selfTestModel_; }
    // A worker holds the slot.
    bool IsBusy() const { return workerSlot_ != nullptr; }
    // While busy: shows "System Busy, ..." and answers true.
    bool RefuseWhenBusy();
    // Enclosure nodes (type 1) of the model.
    int GetEnclosureCount() const;
    ExceptionAccumulator& GetErrorAccumulator();
    ProgressDialogModel& GetProgress() { return progress_; }
    void SetModelDiscoverer(ModelDiscoverer discoverer) { discoverer_ = std::move(discoverer); }

    // --- File name, title, modified flag -----------------------------------------------------
    const std::string& GetPathName() const { return pathName_; }
    // The file name of the path, or "Untitled ZCF Configuration file".
    const std::string& GetTitle() const { return title_; }
    // Sets the path and the title (its file name); with addToRecent the path
    // goes first in the recent-file list.
    void SetPathName(const std::string& path, bool addToRecent = true);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }
    RecentFileList& GetRecentFiles() { return recentFiles_; }

    // --- Selection --------------------------------------------------------------------------
    // False for the current tab and for tabs above 4; else the current tab
    // becomes the previous one.
    bool SetCurrentTab(int tab);
    int GetCurrentTab() const { return currentTab_; }
    int GetPreviousTab() const { return previousTab_; }
    // For the current tab when it is 0 or 1; else nothing.
    void SetSelectedNode(const std::string& name, ConfigNodeType type);
    void SelectNode(const std::string& name, ConfigNodeType type, std::uint32_t nodeId);
    // Of the current tab; type 12, empty, none for a tab other than 0 and 1.
    ConfigNodeType GetSelectedNodeType() const;
    std::string GetSelectedNodeName() const;
    std::uint32_t GetSelectedNodeKey() const;
    // Whether the current tab's tree selects a node now: a cleared selection
    // keeps its key, and a grouping item selects no node.
    bool HasSelectedNode() const { return GetSelectedNodeType() != ConfigNodeType_Unclassified; }
    // 0 or 1: that tab; kAllTabs: all three. Names and types go, ids stay.
    void ClearSelection(int which);
    // The current and previous tab and every tab's selection.
    struct Selection {
        ConfigNodeType type = ConfigNodeType_Unclassified;
        std::string name;
        std::uint32_t id = kNoNode;
        friend bool operator==(const Selection&, const Selection&) = default;
    };
    struct TabState {
        int currentTab = kHardwareTab;
        int previousTab = 2;
        std::array<Selection, kTabCount> selection{};
        friend bool operator==(const TabState&, const TabState&) = default;
    };
    TabState GetTabState() const;
    // Puts the tabs and selections back. When they differed, the views are
    // told (ZoViewHint_SelectionChanged with the selected node), so that the
    // tab, its tree and the property pane show them again.
    void RestoreTabState(const TabState& state);
    // Set until every view has had its first update.
    bool IsInitialising() const { return initialising_; }
    void FinishInitialUpdate() { initialising_ = false; }

    // --- The command frame ------------------------------------------------------------------
    // Empties the application's accumulator and information UI.
    void BeginCommand();
    // Runs the body in the command guard: an error is shown in a box
    // captioned "Application Error" and the answer is false. A cancelled
    // operation passes through.
    bool RunGuarded(const std::function<void()>& body);
    // Runs a dialog in the guard: its answer, or kModalCaught when the guard
    // caught something.
    int DoModalGuarded(const std::function<int()>& dialog);
    // The file dialogs through DoModalGuarded; none for Cancel and for a
    // dialog that failed.
    std::optional<std::string> ChooseFileToOpenGuarded(const FileDialogRequest& request);
    std::optional<std::string> ChooseFileToSaveGuarded(const FileDialogRequest& request);
    // Lists the accumulator's errors in the information UI; true when there
    // were any.
    bool ReportErrors();
    // "Errors in Process.  See Error dialog for details" on the status line;
    // with show the error dialog too.
    void AnnounceErrors(bool show);

    // --- Model forwarders -------------------------------------------------------------------
    void SetNodeStateByName(const std::string& name, Reporter& visitor);
    void AcceptReporter(ConfigNodeType type, Reporter& visitor);
    void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) override;
    void GetNodeNamesOfKind(ZoCoreRootNode kind, NameList& names) const;
    ConfigNode* FindNodeByName(const std::string& name) const;
    ConfigNode* FindNodeByNameAndKind(const std::string& name, ZoCoreRootNode kind) const;
    ConfigNode* FindNode(const std::string& name, ConfigNodeType type) const;
    ConfigNode* LookupNode(std::uint32_t nodeId) const;
    // The node that the current tab's tree selects, found by the selection's
    // key: the node of this model with that key and the selected type. None
    // while the tab selects no node, and for a key that names no node of this
    // model or one of another type. The label the tree shows (a name, a
    // QvNet address, a VM number, a description) is only a text to show: it
    // may be another node's name, and it never decides. Every command that
    // acts on "the selected node" finds it here.
    ConfigNode* FindSelectedNode() const;
    // The selected node when it is of the root-node kind; else none.
    ConfigNode* FindSelectedNodeOfKind(ZoCoreRootNode kind) const;
    // As FindSelectedNode, but a selection whose key names no node at all
    // raises the look-up's error (ConfigNode::Lookup), for the command's guard
    // to show.
    ConfigNode* LookupSelectedNode() const;
    bool IsModelEmpty() override;
    void GetVirtualMatrixSignalNames(const std::string& vmName, NameList& names) const;
    std::string GetChannelName(std::uint16_t vmNumber, std::uint16_t channel) const;
    std::string GetVirtualMatrixName(std::uint16_t vmNumber) const;
    std::uint16_t GetVirtualMatrixNumber(const std::string& vmName) const;
    void GetVirtualMatrixNumbers(NumberList& numbers) const;
    std::string GetInputConnectorName(const std::string& enclosureName, std::int32_t connector) const;
    std::string GetOutputConnectorName(const std::string& enclosureName, std::int32_t connector) const;

    // --- Node operations --------------------------------------------------------------------
    // Adds an unbound copy of a valid node, tells the views and marks the
    // document modified. A node that is not valid, or of a kind without a
    // copy, gets its box and changes nothing.
    void CloneNode(const ConfigNode* node);
    // A new controller of the kind ("xxx-xxx" as its unset serial number),
    // added, announced and marked; none when it could not be made (the
    // error was shown).
    AbstractController* AddController(ZoCoreRootNode kind, const std::string& name,
                                      const std::string& description, std::uint32_t qvNetId);

    // --- Lifecycle ---------------------------------------------------------------------------
    // An empty model, no temporary signals the model does not use, the
    // untitled title, no selection.
    void DeleteContents();
    // The new-document step: contents deleted, no path, not modified; the
    // views are told the document was replaced.
    bool OnNewDocument();
    // Opens the file as the document: the new model is built first and
    // takes the old one's place only when the file opened; otherwise the old
    // model, its file name, title and modified flag stay and the views are
    // not disturbed. The accumulator's errors are reported either way.
    bool OnOpenDocument(const std::string& path);
    // The open without the report: what OnOpenDocument and the batch runs
    // share.
    bool OpenFile(const std::string& path);
    // The Part of the open that builds the model: true when it replaced the
    // document's model.
    bool LoadModelFromFile(const std::string& path);
    // Writes the model to the file, all or nothing: on failure the old file
    // is as it was, the reason is in the accumulator, a box says so, false.
    bool OnSaveDocument(const std::string& path);
    // Asks about unsaved changes: false stops the caller.
    bool SaveModified();
    // Tab 0 current, "document replaced" to every view, no selection, the
    // information UI emptied, not modified.
    void ResetViews();
    // OnSaveDocument with the wait cursor; clears the modified flag on success.
    bool SaveTo(const std::string& path);
    // No path: asks for one (none given: false); then SaveTo. The folder of a
    // path that was asked for is remembered once the save worked.
    bool DoSave(const std::optional<std::string>& path);
    // The save dialog; empty for Cancel. It starts in the last save folder
    // when "Save Last File Paths" is on, else in the home folder.
    std::string AskSavePath();

    // --- Commands ---------------------------------------------------------------------------
    void OnFileNew();
    void OnFileOpen();
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    // Discovers the system into a new model; it replaces the document's
    // model only when the discovery succeeded (a modified model is asked
    // about first), and the views are told.
    void OnDiscoverNow();
    // The File commands (57600-57604) and "Discover now" (33487) with their
    // update rules, then the link and last-configuration commands
    // (RegisterLinkCommands).
    void RegisterCommands(CommandRegistry& registry);
    // Enabled when the model is (not) empty and no worker runs.
    bool EnableWhenModelEmpty() const;
    bool EnableWhenModelNotEmpty() const;

    // --- IOperationDocument -----------------------------------------------------------------
    std::unique_ptr<ZoThread>& WorkerSlot() override { return workerSlot_; }
    void WorkerReleased() override;
    QvProgress* ProgressDisplay() override { return &progress_; }
    void SetModifiedFlag() override { modified_ = true; }
    void AddModelSignalsToCatalogue() override;
    void RebuildViews() override;
    // Forging and verification end in the comparison commands; without
    // them: false / nothing.
    bool MapForgedAddresses(ExceptionAccumulator& errors) override;
    void FinishVerification(ExceptionAccumulator& errors) override;
    // The last-configuration record of every enclosure that answers
    // (LastConfigurationCommands.h).
    std::vector<EnclosureConfigurationDetails> QueryLastConfigurationDetails() override;

    // --- SignalCatalogueDocument -------------------------------------------------------------
    std::unique_ptr<SignalModelEditor> EditModelSignals() override;

    // --- Comparison commands (CompareCommands.h) ---------------------------------------------
    // The ends of a verification and of a forge discovery go to them.
    void SetComparisonCommands(std::shared_ptr<CompareCommands> commands) {
        comparisonCommands_ = std::move(commands);
    }
    const std::shared_ptr<CompareCommands>& GetComparisonCommands() const {
        return comparisonCommands_;
    }
    // The file-open request of the document's own open (filters, folder rule).
    FileDialogRequest OpenFileRequest() const;

    // --- Communication link (LinkCommands.h) -------------------------------------------------
    // The current link kind and settings; made by the constructor, which
    // opens the stored last link as its last step when the program asks so.
    DocumentLink& GetLink() { return *link_; }
    // The link text on the status line; the application's idle handler calls it.
    // It also tells the modeless windows whether a worker holds the model.
    void UpdateLinkStatusText();

    // --- Modeless windows (ModelessWindows.h) ------------------------------------------------
    ModelessWindows& GetModelessWindows() { return *windows_; }

private:
    // The model goes, the new one takes its place (an empty one for none);
    // temporary signals that only the old model used go too.
    void ReplaceModel(std::unique_ptr<ZoModel> model);
    void DropUnusedTemporarySignals();
    bool IsSelectableTab() const { return currentTab_ == kHardwareTab || currentTab_ == kVirtualMatrixTab; }
    FileDialogRequest FileRequest(bool forOpening) const;
    std::optional<std::string> ChooseFileGuarded(const FileDialogRequest& request, bool forOpening);
    void RememberFolder(const std::string& path, bool forOpening);

    ZoApp& app_;
    FileWriteSteps& writeSteps_;
    CriticalSection modelLock_;
    CriticalSection comparisonLock_;
    std::unique_ptr<ZoModel> model_;
    std::unique_ptr<ZoModel> comparisonModel_;
    std::unique_ptr<ZoModel> selfTestModel_;
    ProgressDialogModel progress_;
    std::vector<IDocumentListener*> listeners_;
    RecentFileList recentFiles_;
    std::string pathName_;
    std::string title_;
    bool modified_ = false;
    std::array<Selection, kTabCount> selection_{};
    int currentTab_ = kHardwareTab;
    int previousTab_ = 2;
    bool initialising_ = true;
    ModelDiscoverer discoverer_;
    std::unique_ptr<DocumentLink> link_;
    std::shared_ptr<CompareCommands> comparisonCommands_;
    // Closed before the models they show go.
    std::unique_ptr<ModelessWindows> windows_;
    // Last, so that a worker still running ends before the models go.
    std::unique_ptr<ZoThread> workerSlot_;
};

// A command that shows another tab for its dialog: the tab becomes current
// and the views are told with the hint's kind (a name hint without a name);
// on that tab already, nothing changes.
// Unless the command keeps the tab (the dialog went through and the model
// changes), the end of the scope puts the tabs and the selections back as
// they were, so that a cancelled dialog leaves the window as it was.
class TabForDialog {
public:
    TabForDialog(ZoDocument& document, int tab, ZoViewHintKind hint);
    ~TabForDialog();
    TabForDialog(const TabForDialog&) = delete;
    TabForDialog& operator=(const TabForDialog&) = delete;

    void Keep() { kept_ = true; }

private:
    ZoDocument& document_;
    ZoDocument::TabState before_;
    bool kept_ = false;
};

}  // namespace qv
