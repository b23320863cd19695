/*
 * Holds the open configuration and runs the file, discovery and node commands on it. A command
 * runs inside RunGuarded, refuses while an operation is busy, offers to save unsaved edits where
 * it would drop them, and then works on a model. Loading and discovery fill a separate model
 * first, and ReplaceModel swaps it in once that has succeeded. Views learn of changes through
 * UpdateAllViews, which comes after the state they read has been set. Path, title, selection and
 * the modified flag are kept beside the model and have to be reset along with it.
 */
#include "app/ZoDocument.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/CompareCommands.h"
#include "app/ConfigurationOpen.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceCommands.h"
#include "app/DiscoveryCommands.h"
#include "app/DocumentTexts.h"
#include "app/ErrorGuard.h"
#include "app/FileDialogNames.h"
#include "app/HardwareCommands.h"
#include "app/LastConfigurationCommands.h"
#include "app/LinkCommands.h"
#include "app/ModelessWindows.h"
#include "app/OperationTexts.h"
#include "app/VirtualMatrixCommands.h"
#include "app/WaitCursor.h"
#include "app/WorkerThread.h"
#include "app/ZoApp.h"
#include "configfile/ModelSave.h"
#include "foundation/AtomicFile.h"
#include "foundation/ErrorResolution.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/InformationUI.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "hwdb/SignalCatalogue.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/MatrixFactory.h"
#include "model/RootNode.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// The folder part of a path: up to where its file name begins.
std::string FolderOf(const std::string& path) {
    // The slash stays in the result: "/data/plant.cfg" gives "/data/", and a bare "plant.cfg"
    // gives an empty string.
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Where the file dialogs start when the last folders are not remembered: the
// home folder (the root when none is known), never the folder the program
// happened to start in.
std::string HomeFolder() {
    // An empty or relative HOME counts as unknown, since a relative one would depend on the
    // working folder.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    return "/";
}

}  // namespace

ZoDocument::ZoDocument(ZoApp& app) : ZoDocument(app, SystemFileWriteSteps()) {}

ZoDocument::ZoDocument(ZoApp& app, FileWriteSteps& writeSteps)
    : app_(app),
      writeSteps_(writeSteps),
      model_(std::make_unique<ZoModel>()),
      selfTestModel_(std::make_unique<ZoModel>()),
      recentFiles_(app),
      title_(DocText::kUntitled) {
    progress_.Show(false);
    SignalCatalogue::Instance().SetDocument(this);
    // ReplaceModel and UpdateLinkStatusText use windows_ and link_ without a null check, so both
    // are in place before the last link is opened.
    windows_ = std::make_unique<ModelessWindows>(*this);
    AddListener(*windows_);
    link_ = std::make_unique<DocumentLink>(*this);
    if (DocumentLink::OpensLastLinkOnConstruction()) link_->OpenLastLink();
}

ZoDocument::~ZoDocument() {
    // The worker's thread ends before the models it may use go.
    workerSlot_.reset();
    // Takes back the pointer set in the constructor, so the catalogue is not left with the address
    // of a destroyed document.
    SignalCatalogue::Instance().SetDocument(nullptr);
}

// --- Listeners --------------------------------------------------------------------------------

void ZoDocument::AddListener(IDocumentListener& listener) {
    // Adding a listener twice keeps one entry, so it is told once per update and a single
    // RemoveListener is enough.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void ZoDocument::RemoveListener(IDocumentListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void ZoDocument::UpdateAllViews(const IDocumentListener* sender, const ZoViewHint* hint) {
    // A listener may go away while it is told: walk a copy, and skip those
    // that left meanwhile.
    const std::vector<IDocumentListener*> listeners = listeners_;
    for (IDocumentListener* listener : listeners) {
        if (listener == sender) continue;
        // The test reads the live list and compares addresses without touching the object, so a
        // listener that removed itself and was destroyed during the round does no harm. One added
        // during the round is not in the copy and is first told at the next update.
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        listener->OnDocumentUpdate(hint);
    }
}

// --- The model --------------------------------------------------------------------------------

void ZoDocument::SetComparisonModel(std::unique_ptr<ZoModel> model) {
    comparisonModel_ = std::move(model);
}

// True means the caller must stop, and the user has been told why. Commands ask this before they
// change anything.
bool ZoDocument::RefuseWhenBusy() {
    if (!IsBusy()) return false;
    app_.Prompt().Message(OperationText::kSystemBusy, PromptIcon::Warning);
    return true;
}

int ZoDocument::GetEnclosureCount() const {
    NodeList nodes;
    model_->GetNodesByType(ConfigNodeType_Enclosure, nodes);
    return static_cast<int>(nodes.size());
}

ExceptionAccumulator& ZoDocument::GetErrorAccumulator() { return app_.GetErrorAccumulator(); }

// Null stands for an empty model, so model_ keeps pointing at a model and the forwarders can use
// it without a check. The signals are dropped after the swap, because what counts as unused
// depends on the model the document holds by then.
void ZoDocument::ReplaceModel(std::unique_ptr<ZoModel> model) {
    // No window may go on showing the model that goes.
    windows_->CloseAll();
    model_ = model ? std::move(model) : std::make_unique<ZoModel>();
    DropUnusedTemporarySignals();
}

void ZoDocument::DropUnusedTemporarySignals() {
    // The catalogue keeps every temporary signal the document's model still
    // uses.
    SignalCatalogue::Instance().RemoveUnusedTemporarySignals();
}

// --- File name, title -------------------------------------------------------------------------

void ZoDocument::SetPathName(const std::string& path, bool addToRecent) {
    // "/data/plant.cfg" gives the title "plant.cfg". An empty path makes the document untitled and
    // is kept out of the recent files, whatever addToRecent says.
    pathName_ = path;
    title_ = path.empty() ? std::string(DocText::kUntitled) : FileNameOf(path);
    if (addToRecent && !path.empty()) recentFiles_.Add(path);
}

// --- Selection --------------------------------------------------------------------------------

bool ZoDocument::SetCurrentTab(int tab) {
    // False means nothing changed: the tab is current already or lies above 4. Callers such as
    // TabForDialog update the views only on true. Going from tab 0 to tab 2 leaves 2 as the
    // current and 0 as the previous tab.
    if (tab == currentTab_ || tab > 4) return false;
    previousTab_ = currentTab_;
    currentTab_ = tab;
    return true;
}

// Each selectable tab has its own selection, and this writes to that of the current tab. The
// stored id stays as it was; SelectNode sets it as well.
void ZoDocument::SetSelectedNode(const std::string& name, ConfigNodeType type) {
    if (!IsSelectableTab()) return;
    selection_[static_cast<std::size_t>(currentTab_)].name = name;
    selection_[static_cast<std::size_t>(currentTab_)].type = type;
}

void ZoDocument::SelectNode(const std::string& name, ConfigNodeType type, std::uint32_t nodeId) {
    if (!IsSelectableTab()) return;
    SetSelectedNode(name, type);
    selection_[static_cast<std::size_t>(currentTab_)].id = nodeId;
}

// The getters test the tab before they index selection_, and off the selectable tabs they answer
// with Unclassified, an empty name or kNoNode, so callers need no test of their own.
ConfigNodeType ZoDocument::GetSelectedNodeType() const {
    return IsSelectableTab() ? selection_[static_cast<std::size_t>(currentTab_)].type
                             : ConfigNodeType_Unclassified;
}

std::string ZoDocument::GetSelectedNodeName() const {
    return IsSelectableTab() ? selection_[static_cast<std::size_t>(currentTab_)].name : std::string();
}

std::uint32_t ZoDocument::GetSelectedNodeKey() const {
    return IsSelectableTab() ? selection_[static_cast<std::size_t>(currentTab_)].id : kNoNode;
}

// Clears one tab, or each of them for kAllTabs. The id stays behind, but the type becomes
// Unclassified, and FindSelectedNode rejects a node whose type differs from the stored one.
void ZoDocument::ClearSelection(int which) {
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (which != kAllTabs && which != tab) continue;
        selection_[static_cast<std::size_t>(tab)].name.clear();
        selection_[static_cast<std::size_t>(tab)].type = ConfigNodeType_Unclassified;
    }
}

ZoDocument::TabState ZoDocument::GetTabState() const {
    return TabState{currentTab_, previousTab_, selection_};
}

void ZoDocument::RestoreTabState(const TabState& state) {
    // An unchanged state returns early and spares the views an update. Otherwise all three fields
    // are set before the views are told, because GetSelectedNodeKey reads the selection of the tab
    // that is current at that moment.
    if (state == GetTabState()) return;
    currentTab_ = state.currentTab;
    previousTab_ = state.previousTab;
    selection_ = state.selection;
    UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::SelectionChanged, GetSelectedNodeKey()));
}

// Switches to a tab for as long as this object lives. The state is taken before the switch, so the
// destructor can bring back the current tab, the previous tab and the selections together.
TabForDialog::TabForDialog(ZoDocument& document, int tab, ZoViewHintKind hint)
    : document_(document), before_(document.GetTabState()) {
    // On its own tab already, the window stays as it is.
    if (document_.SetCurrentTab(tab)) document_.UpdateAllViews(nullptr, ZoViewHint::Named(hint));
}

TabForDialog::~TabForDialog() {
    if (kept_) return;
    // A view that fails to show the old selection leaves the window as the
    // command left it; the command's own outcome stands.
    try {
        // Restoring updates the views, which may throw, and an exception that left a destructor
        // would end the program.
        document_.RestoreTabState(before_);
    } catch (const QvError&) {
    } catch (const std::exception&) {
    }
}

// --- The command frame ------------------------------------------------------------------------

void ZoDocument::BeginCommand() {
    // Empties what earlier commands collected, so that a later ReportErrors tells of this command
    // alone. The information UI may not be set yet, hence the test.
    app_.GetErrorAccumulator().Clear();
    if (InformationUI* ui = app_.GetInformationUI()) ui->Clear();
}

bool ZoDocument::RunGuarded(const std::function<void()>& body) {
    return RunInErrorGuard(app_.Prompt(), body);
}

int ZoDocument::DoModalGuarded(const std::function<int()>& dialog) {
    // An int alone cannot tell a cancelled dialog from one that threw, so a caught error has its
    // own value, kModalCaught, which callers can compare with kModalOk and kModalCancel.
    int answer = kModalCaught;
    if (!RunGuarded([&] { answer = dialog(); })) return kModalCaught;
    return answer;
}

std::optional<std::string> ZoDocument::ChooseFileGuarded(const FileDialogRequest& request,
                                                         bool forOpening) {
    // The path is carried out through this variable, because DoModalGuarded hands back just an
    // int. A cancelled dialog and a caught error both end as nullopt; in the second case the guard
    // has already dealt with the error.
    std::optional<std::string> chosen;
    const int answer = DoModalGuarded([&] {
        chosen = forOpening ? app_.Dialogs().ChooseFileToOpen(request)
                            : app_.Dialogs().ChooseFileToSave(request);
        return chosen ? kModalOk : kModalCancel;
    });
    if (answer != kModalOk) return std::nullopt;
    return chosen;
}

std::optional<std::string> ZoDocument::ChooseFileToOpenGuarded(const FileDialogRequest& request) {
    return ChooseFileGuarded(request, true);
}

std::optional<std::string> ZoDocument::ChooseFileToSaveGuarded(const FileDialogRequest& request) {
    return ChooseFileGuarded(request, false);
}

bool ZoDocument::ReportErrors() {
    ExceptionAccumulator& errors = app_.GetErrorAccumulator();
    // The result tells the caller whether there is something to announce, as OnOpenDocument and
    // OnDiscoverNow do on true. An empty accumulator gives false.
    if (errors.Count() == 0) return false;
    // Without an information UI (before start-up set one) there is nowhere
    // to list them.
    if (app_.GetInformationUI() == nullptr) return true;
    return errors.Report();
}

void ZoDocument::AnnounceErrors(bool show) {
    app_.Frame().SetStatusText(DocText::kErrorsInProcess);
    if (show) app_.ShowErrorDialog(true);
}

// --- Model forwarders -------------------------------------------------------------------------

void ZoDocument::SetNodeStateByName(const std::string& name, Reporter& visitor) {
    model_->AcceptByName(name, visitor);
}

void ZoDocument::AcceptReporter(ConfigNodeType type, Reporter& visitor) {
    model_->AcceptByType(type, visitor);
}

void ZoDocument::GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) {
    model_->GetNodesByType(type, nodes);
}

void ZoDocument::GetNodeNamesOfKind(ZoCoreRootNode kind, NameList& names) const {
    model_->GetNamesByRootKind(kind, names);
}

ConfigNode* ZoDocument::FindNodeByName(const std::string& name) const {
    return model_->FindNodeByName(name);
}

ConfigNode* ZoDocument::FindNodeByNameAndKind(const std::string& name, ZoCoreRootNode kind) const {
    return model_->FindNodeByNameAndRootKind(name, kind);
}

ConfigNode* ZoDocument::FindNode(const std::string& name, ConfigNodeType type) const {
    return model_->FindNodeByNameAndType(name, type);
}

ConfigNode* ZoDocument::LookupNode(std::uint32_t nodeId) const { return model_->GetNode(nodeId); }

// The selection holds an id and not a pointer, so it can outlive its node. The id is resolved anew
// on each call, and the node counts only if its type is still the one stored with the selection;
// otherwise the answer is null.
ConfigNode* ZoDocument::FindSelectedNode() const {
    if (!HasSelectedNode() || !model_) return nullptr;
    ConfigNode* node = LookupNode(GetSelectedNodeKey());
    if (node == nullptr || node->GetNodeType() != GetSelectedNodeType()) return nullptr;
    // A root node is this model's when its node set holds it; the parts of
    // one (slots, ports, channels, presets) are reached only through it.
    if (dynamic_cast<const RootNode*>(node) != nullptr && !model_->Contains(*node)) return nullptr;
    return node;
}

// A selected part such as a slot or port is no RootNode, so the cast gives null and so does the
// result, even when the part belongs to a root of the wanted kind.
ConfigNode* ZoDocument::FindSelectedNodeOfKind(ZoCoreRootNode kind) const {
    ConfigNode* node = FindSelectedNode();
    const auto* root = dynamic_cast<const RootNode*>(node);
    return root != nullptr && root->GetRootNodeType() == kind ? node : nullptr;
}

ConfigNode* ZoDocument::LookupSelectedNode() const {
    if (!HasSelectedNode()) return nullptr;
    (void)ConfigNode::Lookup(GetSelectedNodeKey());
    return FindSelectedNode();
}

bool ZoDocument::IsModelEmpty() { return !model_ || model_->IsEmpty(); }

void ZoDocument::GetVirtualMatrixSignalNames(const std::string& vmName, NameList& names) const {
    model_->GetSignalNames(vmName, names);
}

std::string ZoDocument::GetChannelName(std::uint16_t vmNumber, std::uint16_t channel) const {
    return model_->GetDestinationChannelName(vmNumber, channel);
}

std::string ZoDocument::GetVirtualMatrixName(std::uint16_t vmNumber) const {
    return model_->GetVMName(vmNumber);
}

std::uint16_t ZoDocument::GetVirtualMatrixNumber(const std::string& vmName) const {
    return model_->GetVMNumber(vmName);
}

void ZoDocument::GetVirtualMatrixNumbers(NumberList& numbers) const { model_->GetVMNumbers(numbers); }

std::string ZoDocument::GetInputConnectorName(const std::string& enclosureName,
                                              std::int32_t connector) const {
    return model_->GetInputConnectorName(enclosureName, connector, 1);
}

std::string ZoDocument::GetOutputConnectorName(const std::string& enclosureName,
                                               std::int32_t connector) const {
    return model_->GetOutputConnectorName(enclosureName, connector, 1);
}

// --- Node operations --------------------------------------------------------------------------

void ZoDocument::CloneNode(const ConfigNode* node) {
    // The copy is finished while still outside the model: unbound first, then given its matrices,
    // then added. A copy that fails on the way is freed by its unique_ptr, and the document stays
    // unmodified.
    if (RefuseWhenBusy()) return;
    if (node == nullptr || !node->AssertValid()) {
        app_.Prompt().Message(DocText::kCloneInvalid, PromptIcon::Error);
        return;
    }
    try {
        std::unique_ptr<ConfigNode> copy = node->Clone();
        if (!copy) {
            app_.Prompt().Message(DocText::kCannotClone, PromptIcon::Warning);
            return;
        }
        // The copy is not bound to the original's device.
        if (auto* bindable = dynamic_cast<BindableNode*>(copy.get())) bindable->SetQvNetID(0);
        if (auto* target = dynamic_cast<BindTarget*>(copy.get())) target->SetQvNetID(0);
        // A plain enclosure's copy comes without matrices; it gets the ones
        // its boards make, which are what a saved file of it reads back with.
        auto* enclosure = dynamic_cast<Enclosure*>(copy.get());
        // A copy that brought its matrices along is left alone, or it would get a second set.
        if (enclosure != nullptr && enclosure->GetMatrixCount() == 0) {
            if (std::unique_ptr<MatrixFactory> factory = enclosure->CreateMatrixFactory()) {
                (void)factory->CreateMatrices();
            }
        }
        BuildDecorator builder(*model_);
        // Ownership passes to the builder here, so the returned pointer is the one to use from now
        // on. Null means nothing was added, and then neither the views nor the modified flag may
        // change.
        ConfigNode* added = builder.AddNode(std::move(copy));
        if (added == nullptr) return;
        UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeAdded, added->GetId()));
        SetModifiedFlag();
    } catch (const QvError& e) {
        app_.Prompt().Message(e.GetText(), PromptIcon::Error);
    }
}

AbstractController* ZoDocument::AddController(ZoCoreRootNode kind, const std::string& name,
                                               const std::string& description,
                                               std::uint32_t qvNetId) {
    // Null covers three outcomes: the document is busy, the builder made no controller, or it
    // threw a QvError whose text has been shown. The views and the modified flag are touched only
    // once a controller exists.
    if (RefuseWhenBusy()) return nullptr;
    try {
        BindableDefinition definition;
        definition.kind = kind;
        definition.qvNetId = qvNetId;
        definition.name = name;
        definition.label = description;
        definition.serialNumber = DocText::kUnsetSerialNumber;
        BuildDecorator builder(*model_);
        AbstractController* controller = builder.CreateController(definition);
        if (controller == nullptr) return nullptr;
        UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeAdded, controller->GetId()));
        SetModifiedFlag();
        return controller;
    } catch (const QvError& e) {
        app_.Prompt().Message(e.GetText(), PromptIcon::None);
        return nullptr;
    }
}

// --- Lifecycle --------------------------------------------------------------------------------

void ZoDocument::DeleteContents() {
    // Empties both models, the title and the selections but leaves pathName_ and modified_ alone
    // and does not update the views. OnNewDocument does the rest.
    if (RefuseWhenBusy()) return;
    ReplaceModel(nullptr);
    app_.Frame().ShowBusyProgress(kBusyProgressModelGone);
    selfTestModel_ = std::make_unique<ZoModel>();
    title_ = DocText::kUntitled;
    ClearSelection(kAllTabs);
}

bool ZoDocument::OnNewDocument() {
    // DeleteContents makes the same test but returns nothing. Without this one, a busy document
    // would keep its model and still lose its path and modified flag.
    if (RefuseWhenBusy()) return false;
    // The model and the views' items of a large system take a while to go.
    const WaitCursor wait(app_.Frame());
    DeleteContents();
    SetPathName({}, false);
    modified_ = false;
    // Told last, so that a view reading the document now finds the empty model, the untitled name
    // and the cleared flag together.
    UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::DocumentReplaced));
    return true;
}

void ZoDocument::ResetViews() {
    // The tab is set before the update, so the views rebuild for the hardware tab and the
    // selection cleared below is that tab's.
    SetCurrentTab(kHardwareTab);
    UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::DocumentReplaced));
    // Comes after the update, so a name or type that a view selected while it rebuilt does not
    // stay.
    SetSelectedNode({}, ConfigNodeType_Unclassified);
    ErrorResolutionRegistry::Instance().ClearInformationUI();
    // Cleared at the end, whatever the views did to the flag meanwhile. A caller whose model is
    // not saved anywhere has to set it again afterwards, as OnDiscoverNow does.
    modified_ = false;
}

bool ZoDocument::LoadModelFromFile(const std::string& path) {
    // The file is read into a model of its own, so a failed load leaves the document's present
    // model untouched.
    std::unique_ptr<ZoModel> model = LoadConfigurationModel(app_, path);
    if (!model) {
        // Signals the file defined went into the catalogue; those the
        // document's model does not use go again.
        DropUnusedTemporarySignals();
        return false;
    }
    ReplaceModel(std::move(model));
    return true;
}

bool ZoDocument::OpenFile(const std::string& path) {
    if (RefuseWhenBusy()) return false;
    if (path.empty()) return false;
    // A failed load returns before the path, the selections and the views are touched, so the old
    // document stays whole.
    if (!LoadModelFromFile(path)) return false;
    app_.Frame().ShowBusyProgress(kBusyProgressModelRead);
    selfTestModel_ = std::make_unique<ZoModel>();
    ClearSelection(kAllTabs);
    AdoptOpenedModel(app_, *model_);
    // The path is set before ResetViews, so the views find the new title when they are told.
    // ResetViews also clears modified_, so an opened file starts out unmodified.
    SetPathName(path, true);
    ResetViews();
    return true;
}

bool ZoDocument::OnOpenDocument(const std::string& path) {
    if (RefuseWhenBusy()) return false;
    WaitCursor wait(app_.Frame());
    app_.GetErrorAccumulator().Clear();
    const bool opened = OpenFile(path);
    // A file can open and still leave errors behind. They are announced either way, and the result
    // says just whether the document was replaced.
    if (ReportErrors()) AnnounceErrors(true);
    return opened;
}

bool ZoDocument::OnSaveDocument(const std::string& path) {
    // Writes the model and reports a failure, but leaves modified_ and pathName_ to the callers:
    // SaveTo clears the flag and OnFileSaveAs adopts the path.
    if (RefuseWhenBusy()) return false;
    const std::vector<std::string> comments{app_.GetHardwareDatabaseVersion(),
                                            ZoApp::GetVersionBanner()};
    FileWriteFailure failure;
    ExceptionAccumulator& errors = app_.GetErrorAccumulator();
    if (!SaveModelToFile(*model_, path, comments, errors, writeSteps_, &failure)) {
        // This text stands alone when the model could not be written out and the accumulator holds
        // no error to quote. The cases below replace it or add the system's reason after a colon.
        std::string text = DocText::kUnableToOpenForWriting;
        if (failure.step == FileWriteStep::None) {
            // Before the file: the model could not be written out (a name or
            // text a file cannot hold), and the error added says which node
            // and why.
            if (!errors.Errors().empty()) text = errors.Errors().back()->GetText();
        } else if (failure.BeforeWriting()) {
            // This user may not write the file, or no file can be made in its
            // folder: the system's reason.
            text += ": " + failure.Reason();
        } else {
            // The step that failed once the file was begun, and the reason.
            text = DocText::kUnableToFinishWriting + failure.text;
        }
        app_.Prompt().Message(text, PromptIcon::Error);
        return false;
    }
    return true;
}

bool ZoDocument::SaveTo(const std::string& path) {
    WaitCursor wait(app_.Frame());
    // The flag is cleared only after a successful write, so after a failed save SaveModified still
    // asks about the edits.
    if (!OnSaveDocument(path)) return false;
    modified_ = false;
    return true;
}

bool ZoDocument::DoSave(const std::optional<std::string>& path) {
    // No path and an empty path both lead to the file dialog. An empty target after that means the
    // user cancelled, the dialog failed or a pattern was typed, and nothing is written.
    std::string target = path.value_or(std::string());
    const bool asked = target.empty();
    if (asked) target = AskSavePath();
    if (target.empty()) return false;
    if (!SaveTo(target)) return false;
    // The save folder is remembered once the file is there.
    if (asked) RememberFolder(target, false);
    return true;
}

FileDialogRequest ZoDocument::FileRequest(bool forOpening) const {
    FileDialogRequest request;
    // The remembered folders are kept apart for opening and saving; RememberFolder writes them
    // under the same preference.
    request.folder = app_.GetBoolPreference(Pref::kUseRecentFilePaths, Pref::kUserPreferences)
                         ? app_.GetFilePath(forOpening)
                         : HomeFolder();
    request.fileName = DocText::kInitialFileName;
    if (!forOpening) {
        // A save proposes the document's own name beside its file, and a
        // name to keep for a document without one.
        request.fileName = DocText::kUntitledFileName;
        if (!pathName_.empty()) {
            // A relative name is resolved against the working folder: "plant.cfg" in "/work"
            // proposes the folder "/work" and the name "plant.cfg". If that fails, the folder and
            // name chosen above stay.
            std::error_code error;
            const std::filesystem::path file = std::filesystem::absolute(pathName_, error);
            if (!error) {
                request.folder = file.parent_path().string();
                request.fileName = file.filename().string();
            }
        }
    }
    request.extension = std::string(".") + DocText::kDefaultExtension;
    request.filters = {{DocText::kFilterLabel, DocText::kFilterPattern},
                       {DocText::kAllFilesLabel, DocText::kAllFilesPattern}};
    return request;
}

void ZoDocument::RememberFolder(const std::string& path, bool forOpening) {
    if (app_.GetBoolPreference(Pref::kUseRecentFilePaths, Pref::kUserPreferences)) {
        app_.SetFilePath(FolderOf(path), forOpening);
    }
}

std::string ZoDocument::AskSavePath() {
    const std::optional<std::string> chosen = ChooseFileToSaveGuarded(FileRequest(false));
    // An empty result means there is nothing to write to, and callers must test for it. Only the
    // last part of the path is checked for a pattern below, not its folders.
    if (!chosen || chosen->empty()) return {};
    // A pattern names the files it matches, never the file to write.
    if (const std::string name = FileNameOf(*chosen); IsFileNamePattern(name)) {
        app_.Prompt().Message(name + DocText::kNameIsAPattern, PromptIcon::Warning);
        return {};
    }
    return *chosen;
}

// True means the caller may drop the document: it had no unsaved edits, they were saved, or the
// user answered No. On false the command must stop.
bool ZoDocument::SaveModified() {
    if (!modified_) return true;
    Question question;
    question.text = DocText::kSaveBeforeClosing;
    question.buttons = QuestionButtons::YesNoCancel;
    question.icon = PromptIcon::Question;
    // Cancel leads to false below, so edits are not given up without a real answer.
    question.unattended = PromptAnswer::Cancel;
    switch (app_.Prompt().Ask(question)) {
        case PromptAnswer::No:
            return true;
        case PromptAnswer::Yes:
            break;
        case PromptAnswer::Cancel:
        case PromptAnswer::Ok:
            return false;
    }
    // For an untitled document nullopt makes DoSave ask for a file. Cancelling that dialog counts
    // as not saved, so the calling command stops and the edits stay.
    if (!DoSave(pathName_.empty() ? std::nullopt : std::optional<std::string>(pathName_))) {
        app_.Prompt().Message(DocText::kNotSaved, PromptIcon::Warning);
        return false;
    }
    return true;
}

// --- Commands ---------------------------------------------------------------------------------

void ZoDocument::OnFileNew() {
    RunGuarded([&] {
        // A return in here leaves the lambda and thereby ends the command. The busy test comes
        // first, so the user is not asked to save for a command that is then refused.
        if (RefuseWhenBusy()) return;
        if (!SaveModified()) return;
        OnNewDocument();
    });
}

void ZoDocument::OnFileOpen() {
    RunGuarded([&] {
        if (RefuseWhenBusy()) return;
        // An empty model is replaced without a question, even when modified_ is set. The question
        // comes before the file dialog, so Cancel ends the command before a file is chosen.
        if (!IsModelEmpty() && !SaveModified()) return;
        BeginCommand();
        const std::optional<std::string> path = ChooseFileToOpenGuarded(FileRequest(true));
        if (!path || path->empty()) return;
        if (*path == pathName_) {
            app_.Prompt().Message(*path + DocText::kAlreadyOpen, PromptIcon::Warning);
            return;
        }
        // The views hear of the new document from the open itself, once it
        // has replaced the model; a failed open leaves them as they are.
        if (!OnOpenDocument(*path)) {
            app_.Prompt().Message(DocText::kOpenFailed, PromptIcon::Warning);
            return;
        }
        RememberFolder(*path, true);
    });
}

void ZoDocument::OnFileClose() {
    RunGuarded([&] {
        if (RefuseWhenBusy()) return;
        if (!SaveModified()) return;
        // Closing leaves an empty, untitled document in place of the old one, just as OnFileNew
        // does.
        OnNewDocument();
    });
}

void ZoDocument::OnFileSave() {
    RunGuarded([&] {
        if (RefuseWhenBusy()) return;
        BeginCommand();
        // An untitled document is not sent to the file dialog here but reported as not saved; the
        // state function in RegisterCommands disables the command for it.
        if (pathName_.empty() || !DoSave(pathName_)) {
            app_.Prompt().Message(DocText::kNotSaved, PromptIcon::Warning);
        }
        ReportErrors();
    });
}

void ZoDocument::OnFileSaveAs() {
    RunGuarded([&] {
        if (RefuseWhenBusy()) return;
        BeginCommand();
        const std::string path = AskSavePath();
        if (path.empty()) return;
        // The path is not empty, so DoSave neither asks again nor remembers the folder; that
        // happens below. The document takes the new name only after a successful write and
        // otherwise keeps its old one.
        if (!DoSave(path)) {
            app_.Prompt().Message(DocText::kNotSaved, PromptIcon::Warning);
        } else {
            RememberFolder(path, false);
            SetPathName(path, true);
        }
        ReportErrors();
    });
}

void ZoDocument::OnDiscoverNow() {
    RunGuarded([&] {
        if (RefuseWhenBusy()) return;
        // Unsaved edits are not dropped without asking.
        if (!SaveModified()) return;
        BeginCommand();
        // Discovery fills a model of its own, so the document keeps its present one when nothing
        // is found or an error occurs.
        auto discovered = std::make_unique<ZoModel>();
        bool found = false;
        // The error is caught here and not left to RunGuarded, because the cleanup of the signals
        // and the error report below must still run.
        try {
            // Lives inside the try block, so the wait cursor has ended before the handler shows
            // its message.
            WaitCursor wait(app_.Frame());
            // A discoverer set on the document takes the place of the model's own Discover and
            // gets the same model, progress and accumulator.
            found = discoverer_ ? discoverer_(*discovered, progress_, app_.GetErrorAccumulator())
                                : discovered->Discover(progress_, app_.GetErrorAccumulator());
        } catch (const QvError& e) {
            app_.Prompt().Message(std::string(DocText::kUnexpectedDiscoveryError) + e.GetText(),
                                  PromptIcon::None);
            found = false;
        }
        if (found) {
            ReplaceModel(std::move(discovered));
            selfTestModel_ = std::make_unique<ZoModel>();
            ClearSelection(kAllTabs);
            ResetViews();
            // What was discovered is not saved anywhere yet.
            modified_ = true;
        } else {
            // The model goes before the signals it may have brought into the catalogue, so it
            // cannot still refer to one that is removed.
            discovered.reset();
            DropUnusedTemporarySignals();
        }
        if (ReportErrors()) app_.Frame().SetStatusText(DocText::kDiscoveryErrors);
    });
}

// This and the next one are not opposites: while an operation is busy, both are false.
bool ZoDocument::EnableWhenModelEmpty() const { return !IsBusy() && model_->IsEmpty(); }

bool ZoDocument::EnableWhenModelNotEmpty() const { return !IsBusy() && !model_->IsEmpty(); }

void ZoDocument::RegisterCommands(CommandRegistry& registry) {
    // Makes the state function of a command that only a busy operation disables. The busy state is
    // read at each query, not at registration. The text is captured as a pointer, so it has to
    // stay valid as long as the command does; null gives an empty text.
    const auto notBusy = [this](const char* text) {
        return [this, text] { return CommandState{!IsBusy(), false, text ? text : ""}; };
    };
    registry.Register(CommandId::kFileNew, [this] { OnFileNew(); }, notBusy(nullptr));
    registry.Register(CommandId::kFileOpen, [this] { OnFileOpen(); }, notBusy(DocText::kMenuOpen));
    registry.Register(CommandId::kFileClose, [this] { OnFileClose(); },
                      notBusy(DocText::kMenuClose));
    // Needs a path besides an idle document, because OnFileSave does not ask for one.
    registry.Register(
        CommandId::kFileSave, [this] { OnFileSave(); },
        [this] { return CommandState{!IsBusy() && !pathName_.empty(), false, DocText::kMenuSave}; });
    registry.Register(CommandId::kFileSaveAs, [this] { OnFileSaveAs(); },
                      notBusy(DocText::kMenuSaveAs));
    registry.Register(CommandId::kDiscoverNow, [this] { OnDiscoverNow(); }, notBusy(nullptr));
    RegisterLinkCommands(registry, *this);
    RegisterConfigureCommands(*this, registry);
    RegisterHardwareCommands(*this, registry);
    RegisterDiscoveryCommands(*this, registry);
    RegisterDeviceCommands(*this, registry);
    RegisterCompareCommands(*this, registry);
    RegisterVirtualMatrixCommands(*this, registry);
}

// --- IOperationDocument -----------------------------------------------------------------------

void ZoDocument::WorkerReleased() {
    progress_.DetachThread();
    windows_->Refresh();
}

void ZoDocument::AddModelSignalsToCatalogue() { AddSignalsToCatalogue(*model_); }

void ZoDocument::RebuildViews() { UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::Rebuild, kNoNode)); }

FileDialogRequest ZoDocument::OpenFileRequest() const { return FileRequest(true); }

bool ZoDocument::MapForgedAddresses(ExceptionAccumulator& errors) {
    // Without comparison commands nothing is mapped and the answer is false.
    return comparisonCommands_ && comparisonCommands_->MapForgedAddresses(errors);
}

void ZoDocument::FinishVerification(ExceptionAccumulator& errors) {
    if (comparisonCommands_) (void)comparisonCommands_->FinishVerification(errors);
}

std::vector<EnclosureConfigurationDetails> ZoDocument::QueryLastConfigurationDetails() {
    return QueryEnclosureConfigurationDetails(*this);
}

void ZoDocument::UpdateLinkStatusText() {
    link_->UpdateLinkStatusText();
    windows_->Refresh();
}

// --- SignalCatalogueDocument ------------------------------------------------------------------

std::unique_ptr<SignalModelEditor> ZoDocument::EditModelSignals() {
    // Null while an operation is busy, so callers must test the result. The editor works on the
    // model held now and must not be used after ReplaceModel, which frees that model.
    if (IsBusy()) return nullptr;
    return std::make_unique<BuildDecorator>(*model_);
}

}  // namespace qv
