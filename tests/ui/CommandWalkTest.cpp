// What the commands make, a save keeps: seeded random walks of the commands
// an installer uses, reached as a click reaches them (the command registry
// with the menus' update rules, the tree's logic over in-memory trees, the
// dialogs' own logic classes), over each shipped sample. Every few steps the
// model is saved, the file opened again and saved a second time: the opened
// model is the saved one, and the second file is the first byte for byte
// (the device-discovery comment line apart, which a file keeps as it was
// set); a refused save is a fault (it says why, and the file saved before
// still opens).
// After every step the model is written without a refusal, a meta VM a
// dialog made passes the validation's meta-VM checks, the two trees hold
// what a fresh fill of them holds, the document's selection is the node
// of the item the current tree shows selected, and what the validation's
// rules that commands ask (the VMs an enclosure lists, a meta VM's
// constituents) find grew only where the step said something.
//
// A short walk runs here; QV_WALK_STEPS (steps per walk), QV_WALK_SEEDS
// ("7", "1-20" or "3,8,11") and QV_WALK_SAVE_EVERY make a long one.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "ui/CommandWalkForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "app/HardwareCommands.h"
#include "app/MetaVMCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "configfile/ModelDump.h"
#include "configfile/ModelFile.h"
#include "configfile/ModelSave.h"
#include "configfile/ZCFExporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ReportRecords.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/ValidationSuite.h"
#include "ui/InMemoryTree.h"
#include "ui/dialogs/logic/FrameCommands.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "test_support/EnvSeeds.h"
#include "ui/views/logic/HardwareTreeCommands.h"
#include "ui/views/logic/TabTreeLogic.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeCommands.h"
#include "ui/views/logic/TreeMenus.h"

namespace qv::ui::command_walk_test {

namespace tc = tree_command;
using test_support::InMemoryTree;
using test_support::WalkDialogs;
using test_support::WalkRandom;

// The tree view without Qt: its logic over two in-memory trees that tell the
// document of a new selection as the tree control does (in the command
// guard, the item's label as the name, no type for an item of no node).
class WalkView : public IDocumentListener, public IHardwareTreeView, public ITreeCommandView {
public:
    class WalkTabs : public ITreeTabs {
    public:
        int CurrentIndex() const override { return index; }
        void SetCurrentIndex(int value) override { index = value; }
        int index = 0;
    };

    WalkView(ITreeDocument& treeDocument, ZoDocument& document)
        : document_(document), logic(treeDocument, hardware, vms, tabs, this, icons) {
        for (InMemoryTree* tree : {&hardware, &vms}) {
            tree->onSelected = [this, &document, tree](TreeItem item) {
                const std::uint32_t key = tree->Key(item);
                document.RunGuarded([&] {
                    ConfigNode* node = nullptr;
                    try {
                        node = &ConfigNode::Lookup(key);
                    } catch (const QvError&) {
                    }
                    if (node == nullptr) {
                        document.SelectNode({}, ConfigNodeType_Unclassified, key);
                    } else {
                        document.SelectNode(tree->Label(item), node->GetNodeType(), key);
                    }
                    document.UpdateAllViews(this, ZoViewHint(ZoViewHintKind::SelectionChanged, key));
                });
            };
        }
    }
    // A replaced document starts the view over, as the desktop's window does.
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        logic.OnUpdate(hint);
        if (hint != nullptr && hint->kind == ZoViewHintKind::DocumentReplaced && !document_.IsBusy()) {
            logic.OnInitialUpdate();
        }
    }
    TabTreeLogic* Logic() override { return &logic; }
    const IDocumentListener* Listener() const override { return this; }
    ITreeTabs& Tabs() override { return tabs; }
    void SetTextMode(int tab, ZoTreeLabelMode mode) override {
        InMemoryTree& tree = tab == 1 ? vms : hardware;
        tree.mode = mode;
        logic.RefillTree(tree);
    }
    ITreeItems* CurrentTree() override { return &logic.CurrentTree(); }
    InMemoryTree& TreeOf(int tab) { return tab == 1 ? vms : hardware; }

private:
    ZoDocument& document_;

public:
    InMemoryTree hardware;
    InMemoryTree vms;
    WalkTabs tabs;
    DatabaseTreeIcons icons;
    TabTreeLogic logic;
};

// The document as a second, fresh view sees it for one fill: it reads the
// model and changes nothing (no selection, no hints, no boxes).
class ReadOnlyTreeDocument : public ZoTreeDocument {
public:
    using ZoTreeDocument::ZoTreeDocument;
    bool SetCurrentTab(int) override { return false; }
    void SelectNode(const std::string&, ConfigNodeType, std::uint32_t) override {}
    void SetSelectedNode(const std::string&, ConfigNodeType) override {}
    void UpdateAllViews(const IDocumentListener*, const ZoViewHint&) override {}
    void Message(const std::string& text, PromptIcon, const std::string&) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// Every item as "label [key]", indented by level.
std::string KeyedOutline(const ITreeItems& tree, TreeItem parent = nullptr, int depth = 0) {
    std::string text;
    for (int i = 0; i < tree.ChildCount(parent); ++i) {
        const TreeItem item = tree.Child(parent, i);
        const std::uint32_t key = tree.Key(item);
        text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + tree.Label(item) +
                (key == kGroupItemKey ? std::string() : fmt::format(" [{}]", key)) + "\n";
        text += KeyedOutline(tree, item, depth + 1);
    }
    return text;
}

// The model written down by names, one block per node, the blocks sorted:
// the order nodes were made in is no part of what a file keeps. A monitor of
// no VM (its VM was deleted) keeps no destination: there is none to show.
std::vector<std::string> ModelBlocks(const ZoModel& model) {
    static const std::string kNoVMMonitor = fmt::format("  monitor vm {} destination", kNoVM);
    std::vector<std::string> blocks;
    for (const std::string& line : test::DumpModel(model)) {
        if (line.rfind("node ", 0) == 0 || blocks.empty()) blocks.emplace_back();
        blocks.back() += (line.rfind(kNoVMMonitor, 0) == 0 ? kNoVMMonitor : line) + "\n";
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// The lines only one side has.
std::string BlockDifference(const std::vector<std::string>& saved, const std::vector<std::string>& opened) {
    std::string text;
    std::vector<std::string> onlySaved;
    std::vector<std::string> onlyOpened;
    std::set_difference(saved.begin(), saved.end(), opened.begin(), opened.end(), std::back_inserter(onlySaved));
    std::set_difference(opened.begin(), opened.end(), saved.begin(), saved.end(), std::back_inserter(onlyOpened));
    for (const std::string& block : onlySaved) text += "saved:\n" + block;
    for (const std::string& block : onlyOpened) text += "opened:\n" + block;
    return text;
}

// The first line only the saved model has and the first only the opened one
// has, each with the node it belongs to.
std::string FirstLinesApart(const std::vector<std::string>& saved, const std::vector<std::string>& opened) {
    const auto lines = [](const std::vector<std::string>& blocks) {
        std::vector<std::string> all;
        for (const std::string& block : blocks) {
            std::istringstream in(block);
            std::string node;
            std::string line;
            while (std::getline(in, line)) {
                if (line.rfind("node ", 0) == 0) node = line;
                all.push_back(node + " / " + line);
            }
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> a = lines(saved);
    const std::vector<std::string> b = lines(opened);
    std::vector<std::string> onlyA;
    std::vector<std::string> onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
    return fmt::format("saved '{}', opened '{}'", onlyA.empty() ? "" : onlyA.front(),
                       onlyB.empty() ? "" : onlyB.front());
}

// The file's text without its device-discovery comment line: the line
// holds the discovery string, or is left blank when the model has none (a
// file opened again has none until one is set).
std::string WithoutDiscoveryComment(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string kept;
    bool header = true;
    while (std::getline(in, line)) {
        header = header && line.rfind("//", 0) == 0;
        if (header && (line.find("<config=") != std::string::npos || line == "//  ")) continue;
        kept += line + "\n";
    }
    return kept;
}

// The first line where the texts differ, with its number.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ina(a);
    std::istringstream inb(b);
    std::string la;
    std::string lb;
    for (int n = 1;; ++n) {
        const bool hasA = static_cast<bool>(std::getline(ina, la));
        const bool hasB = static_cast<bool>(std::getline(inb, lb));
        if (!hasA && !hasB) return {};
        if (!hasA || !hasB || la != lb) {
            return fmt::format("line {}: first '{}', second '{}'", n, hasA ? la : "<end>", hasB ? lb : "<end>");
        }
    }
}

// The commands of the walk as menus, context menus and keys reach them; a
// command whose update rule disables it for the selection is not run, as its
// menu item could not be clicked. The device commands (configure, ping,
// serial downloads, key remapping) and the modeless windows are left out.
std::vector<std::uint32_t> WalkCommands() {
    std::vector<std::uint32_t> ids;
    for (const EnclosureCommand& command : EnclosureCommands()) ids.push_back(command.id);
    for (const ControllerCommand& command : ControllerCommands()) ids.push_back(command.id);
    const std::uint32_t more[] = {
        CommandId::kBindableNodes, CommandId::kManageBoardSlots, CommandId::kAddVirtualMatrix,
        CommandId::kJoinVirtualMatrices, CommandId::kAssignVirtualMatrixSignals,
        CommandId::kSpecifyVMSignalMatrixAssociations, CommandId::kManageLocalPresets,
        frame_command::kJoinVirtualMatrices, frame_command::kDefineVMBreakaways, frame_command::kAddDSRVM,
        frame_command::kAddAPRVM, tc::kAssignSignals, tc::kSpecifySignalMatrices, tc::kManageLocalPresets,
        tc::kDefineBreakaways, tc::kDeleteVirtualMatrix, tc::kAddVirtualMatrix, tc::kDeleteDSRVM,
        tc::kDeleteAPRVM, tc::kAddDSRVM, tc::kAddAPRVM, tc::kCollapseChannelGaps, tc::kDeleteAllSourceChannels,
        tc::kDeleteAllDestinationChannels, tc::kDeleteAllLocalPresets, tc::kDeleteChannel, tc::kModifyLocalPreset,
        tc::kDeleteLocalPreset, tc::kModifyEnclosureQvNetID, tc::kModifyBindableQvNetID,
        tc::kModifyControllerQvNetID, tc::kManageBoardSlots, tc::kAddBoundNode, tc::kCloneEnclosure,
        tc::kCloneDevice, tc::kDeleteEnclosure, tc::kDeleteBindable, tc::kDeleteController, tc::kExpandEnclosure,
        tc::kAddEnclosureLikeThis, tc::kRemoveBoard, tc::kRemoveIOBoard, tc::kBindToEnclosure, tc::kSetVMBinding,
        tc::kSetParticipantSyncFlags};
    ids.insert(ids.end(), std::begin(more), std::end(more));
    return ids;
}

// The walk's commands that the main menu offers.
std::vector<std::uint32_t> MainMenuCommands() {
    const std::vector<std::uint32_t> menu = MenuCommandIds(MainMenuTable());
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : WalkCommands()) {
        if (std::find(menu.begin(), menu.end(), id) != menu.end()) ids.push_back(id);
    }
    return ids;
}

// One walk: where it starts and how far it goes.
struct WalkCase {
    std::string sample;
    std::uint32_t seed = 1;
    int steps = 40;
    int saveEvery = 5;
};

// Reads a number of the environment; the fallback when unset or not a number.
int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value > 0 ? static_cast<int>(value) : fallback;
}

class CommandWalkTest : public test_support::DocumentCommandsTest<WalkDialogs> {
protected:
    void SetUp() override {
        DocumentCommandsTest::SetUp();
        treeDocument_.emplace(Doc(), &registry_);
        view_.emplace(*treeDocument_, Doc());
        Doc().AddListener(*view_);
        hardwareCommands_ = std::make_shared<HardwareTreeCommands>(Doc(), *view_);
        HardwareTreeCommands::Register(hardwareCommands_, registry_);
        treeDocument_->removeBoard = [this](ConfigNode& slot) { hardwareCommands_->RemoveSelectedBoard(slot); };
        treeCommands_.emplace(Doc(), *view_);
        treeCommands_->Register(registry_);
        RegisterFrameCommands(Doc(), registry_,
                              FrameCommandOperations{[this] { DefineVMBreakaways(Doc(), nullptr); },
                                                     [this] { JoinVirtualMatrices(Doc()); },
                                                     [this] { AddDSRVM(Doc()); }, [this] { AddAPRVM(Doc()); }});
        Doc().RemoveListener(*hints_);
        dialogs_.prompt = &ports_.prompt;
        dialogs_.document = &Doc();
        ports_.prompt.onShown = [this] {
            // A question that showed gets its answer now.
            if (ports_.prompt.questions.size() > questionsSeen_) {
                questionsSeen_ = ports_.prompt.questions.size();
                ports_.prompt.answers.push_back(test_support::WalkAnswer(*random_, ports_.prompt.questions.back()));
            }
        };
    }
    void TearDown() override {
        if (view_) Doc().RemoveListener(*view_);
        treeCommands_.reset();
        hardwareCommands_.reset();
        view_.reset();
        treeDocument_.reset();
        DocumentCommandsTest::TearDown();
    }

    // Runs the walk; its first fault ends it with the steps that led there.
    // Answers the steps and saves made.
    // prepare runs once the sample is open, before the first step.
    std::pair<int, int> Walk(const WalkCase& walk, const std::function<void()>& prepare = {}) {
        WalkRandom random(walk.seed);
        random_ = &random;
        dialogs_.random = &random;
        dialogs_.names = 0;
        log_.clear();
        fault_.clear();
        saves_ = 0;
        AbstractController::ResetControllerCountForTesting();
        SimpleController::ResetSimpleControllerCountForTesting();
        PushbuttonController::ResetPushbuttonCountForTesting();
        QRD_Controller::ResetQRDCountForTesting();
        seed_ = walk.seed;
        sample_ = walk.sample;
        keepGoing_ = std::getenv("QV_WALK_KEEP_GOING") != nullptr;
        lastSaved_.reset();
        // A sample by its name, or any file by its path.
        const std::filesystem::path start = dir_ / std::filesystem::path(walk.sample).filename();
        std::filesystem::copy_file(test_support::kSampleFolder / walk.sample, start,
                                   std::filesystem::copy_options::overwrite_existing);
        if (!Doc().OpenFile(start.string())) {
            ADD_FAILURE() << walk.sample << " does not open";
            return {0, 0};
        }
        view_->tabs.index = 0;
        view_->logic.OnInitialUpdate();
        if (prepare) prepare();
        findings_ = Findings();
        int step = 1;
        for (; step <= walk.steps && fault_.empty(); ++step) {
            step_ = step;
            Clear();
            Step(random);
            CheckSaves();
            CheckFindings();
            if (fault_.empty()) CheckViews();
            if (fault_.empty() && step % walk.saveEvery == 0) SaveCycle();
        }
        if (!fault_.empty()) {
            std::string steps;
            for (const std::string& line : log_) steps += "  " + line + "\n";
            ADD_FAILURE() << walk.sample << " seed " << walk.seed << " step " << step - 1 << ": " << fault_
                          << "\nthe last steps:\n"
                          << steps;
        }
        if (faults_ > 0) ADD_FAILURE() << walk.sample << " seed " << walk.seed << ": " << faults_ << " faults";
        faults_ = 0;
        random_ = nullptr;
        return {step - 1, saves_};
    }

    void Clear() {
        ClearRecords();
        questionsSeen_ = 0;
        ports_.prompt.answers.clear();
    }
    void Log(std::string line) {
        log_.push_back(std::move(line));
        if (log_.size() > 40) log_.pop_front();
    }
    // With QV_WALK_KEEP_GOING each fault is told in one line and the walk
    // goes on (its views filled afresh), to survey a run rather than stop at
    // its first fault.
    void Fault(std::string text) {
        if (keepGoing_) {
            const std::string last = log_.empty() ? std::string() : log_.back();
            const std::size_t end = text.find('\n');
            std::cout << fmt::format("FAULT {} seed {} step {}: {} <- {}\n{}", sample_, seed_, step_,
                                     text.substr(0, end), last,
                                     end == std::string::npos ? std::string() : text.substr(end + 1) + "\n");
            ++faults_;
            return;
        }
        if (fault_.empty()) fault_ = std::move(text);
    }
    std::string Shown() const {
        std::string text;
        for (const auto& message : ports_.prompt.messages) text += " [" + message.text + "]";
        return text;
    }

    void ShowVMTab() {
        view_->tabs.index = 1;
        Doc().RunGuarded([&] { view_->logic.OnSelChange(); });
    }

    // A person's click on an item of a tab's tree: the tab first.
    std::optional<TreeItem> Click(WalkRandom& random) {
        const int tab = random.Below(2);
        if (view_->tabs.index != tab) {
            view_->tabs.index = tab;
            Doc().RunGuarded([&] { view_->logic.OnSelChange(); });
        }
        InMemoryTree& tree = view_->TreeOf(tab);
        std::vector<TreeItem> items;
        Collect(tree, nullptr, items);
        if (items.empty()) return std::nullopt;
        const TreeItem item = items.at(static_cast<std::size_t>(random.Below(static_cast<int>(items.size()))));
        tree.Select(item);
        Log(fmt::format("click tab {} '{}'", tab, tree.Label(item)));
        return item;
    }
    static void Collect(const InMemoryTree& tree, TreeItem parent, std::vector<TreeItem>& items) {
        for (int i = 0; i < tree.ChildCount(parent); ++i) {
            const TreeItem item = tree.Child(parent, i);
            items.push_back(item);
            Collect(tree, item, items);
        }
    }

    void Step(WalkRandom& random) {
        const int what = random.Below(100);
        if (what < 55) {
            // A right click on an item, and a command of its menu.
            if (const std::optional<TreeItem> item = Click(random)) RightClick(random, *item);
        } else if (what < 80) {
            // A command of the main menu, mostly on a selection just made.
            if (random.Chance(60)) (void)Click(random);
            static const std::vector<std::uint32_t> commands = MainMenuCommands();
            const std::uint32_t id = random.Pick(commands);
            const bool ran = registry_.Invoke(id);
            Log(fmt::format("menu command {}{}{}", id, ran ? "" : " (disabled)", Shown()));
        } else if (what < 90) {
            if (random.Chance(80)) (void)Click(random);
            Rename(random);
        } else if (what < 96) {
            if (random.Chance(80)) (void)Click(random);
            InMemoryTree& tree = view_->TreeOf(view_->tabs.index);
            Doc().RunGuarded([&] {
                view_->logic.DeleteSelectedNode();
                if (tree.Selected() == nullptr && tree.ChildCount(nullptr) > 0) tree.Select(tree.Child(nullptr, 0));
            });
            Log("delete key" + Shown());
        } else {
            (void)Click(random);
        }
    }

    void RightClick(WalkRandom& random, TreeItem item) {
        InMemoryTree& tree = view_->TreeOf(view_->tabs.index);
        ZoTreeMenuModel menuModel(Doc());
        std::optional<TreeMenuItem> menu;
        (void)Doc().RunGuarded([&] { menu = TreeContextMenuFor(menuModel, tree, item); });
        if (!menu) return;
        ApplyCommandStates(*menu, [this](std::uint32_t id) { return registry_.Query(id); });
        static const std::vector<std::uint32_t> walked = WalkCommands();
        std::vector<std::uint32_t> offered;
        for (const TreeMenuItem* entry : CommandItems(*menu)) {
            if (entry->enabled && std::find(walked.begin(), walked.end(), entry->id) != walked.end()) {
                offered.push_back(entry->id);
            }
        }
        if (offered.empty()) return;
        // The sync dialog hides among a VM's many commands: a person who
        // looks for it finds it now and then.
        const bool sync = std::find(offered.begin(), offered.end(), tc::kSetParticipantSyncFlags) != offered.end();
        const std::uint32_t id = sync && random.Chance(50) ? tc::kSetParticipantSyncFlags : random.Pick(offered);
        const bool ran = registry_.Invoke(id);
        Log(fmt::format("context command {}{}{}", id, ran ? "" : " (disabled)", Shown()));
    }

    // An in-place label edit of the selected item, as the tree takes it.
    void Rename(WalkRandom& random) {
        InMemoryTree& tree = view_->TreeOf(view_->tabs.index);
        const TreeItem item = tree.Selected();
        if (item == nullptr || tree.Key(item) == kGroupItemKey) return;
        const std::string name = test_support::WalkName(random, Model(), dialogs_.names);
        const LabelEditResult result = ApplyLabelEdit(Doc(), tree.Key(item), tree.TextMode(), name, view_.operator->(), tree.Label(item));
        if (result.itemText) tree.SetLabel(item, *result.itemText);
        if (result.accepted) Doc().RunGuarded([&] { view_->logic.OnLabelEdited(tree); });
        Log(fmt::format("rename '{}' to '{}'{}{}", tree.Label(item), name, result.accepted ? "" : " (refused)", Shown()));
    }

    // What the step made, the save takes: the model is written without a
    // refusal; and a meta VM a dialog made passed the validation's meta-VM
    // checks.
    void CheckSaves() {
        if (!dialogs_.metaFault.empty()) {
            Fault("the validation refuses the meta VM the dialog made: " + dialogs_.metaFault);
            dialogs_.metaFault.clear();
        }
        std::ostringstream unused;
        ZCFExporter exporter(unused);
        try {
            ExportModel(Model(), exporter);
        } catch (const QvError& e) {
            Fault(std::string("the model cannot be saved: ") + e.GetText());
        }
    }

    // What the rules the commands ask before they change a node find (the
    // VMs an enclosure's device lists, what a meta VM needs of its
    // constituents), as the validation runs them, sorted. (Its other tests
    // find more that commands make without a word: a channel deleted leaves
    // a gap in the numbers, a board removed leaves channels on no connector,
    // a controller added has no address yet.)
    std::vector<std::string> Findings() {
        ExceptionAccumulator errors;
        NetworkValidator validator(errors, Doc().GetModel());
        AddValidationTest(validator, ValidationTestKind::EnclosureVMLists, {});
        AddValidationTest(validator, ValidationTestKind::MetaVMConstituents, {});
        static_cast<void>(validator.ValidateNetwork());
        std::vector<std::string> metaVMs;
        for (const ConfigNodeType type : {ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
            Doc().GetModel().GetNamesByType(type, metaVMs);
        }
        std::vector<std::string> texts;
        for (const auto& error : errors.Errors()) {
            const std::string text = error->GetText();
            const bool listed = text.find(::qv::texts::enclosure_vm_list::kMiddle) != std::string::npos;
            const bool meta = std::any_of(metaVMs.begin(), metaVMs.end(), [&](const std::string& name) {
                return text.find(name + " - ") != std::string::npos;
            });
            if (error->GetRating() >= ErrorRating_Error && (listed || meta)) texts.push_back(text);
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // A step that made the validation find more said so (a box showed).
    // The refusals of the rules the commands ask are counted.
    void CheckFindings() {
        for (const auto& message : ports_.prompt.messages) {
            if (message.text.find(::qv::texts::enclosure_vm_list::kWouldLead) != std::string::npos) ++reached_.vmListRefusals;
            if (message.text == tree_command_text::kConstituentChannel) ++reached_.constituentRefusals;
        }
        std::vector<std::string> now = Findings();
        std::vector<std::string> grown;
        std::set_difference(now.begin(), now.end(), findings_.begin(), findings_.end(), std::back_inserter(grown));
        if (!grown.empty() && ports_.prompt.messages.empty()) {
            std::string text;
            for (const std::string& finding : grown) text += " [" + finding + "]";
            Fault("the validation finds more without a word:" + text);
        }
        findings_ = std::move(now);
    }

    // Add Virtual Matrix with the signal on the enclosure's first matrix,
    // until a command refuses to put the enclosure in another VM: the VMs
    // its device lists are then full. Answers the VMs added.
    int FillEnclosure(const std::string& enclosure, const std::string& signal) {
        dialogs_.fillSignal = signal;
        dialogs_.fillEnclosure = enclosure;
        findings_ = Findings();
        int added = 0;
        for (; added < 40; ++added) {
            Clear();
            (void)registry_.Invoke(CommandId::kAddVirtualMatrix);
            CheckSaves();
            CheckFindings();
            const bool refused = std::any_of(ports_.prompt.messages.begin(), ports_.prompt.messages.end(),
                                             [](const auto& message) {
                                                 return message.text.find(::qv::texts::enclosure_vm_list::kWouldLead) !=
                                                        std::string::npos;
                                             });
            if (refused) break;
        }
        dialogs_.fillSignal.clear();
        dialogs_.fillEnclosure.clear();
        Log(fmt::format("filled {} by {} Add Virtual Matrix", enclosure, added));
        return added;
    }

    // The trees hold what a fresh fill holds; the document selects the node
    // of the item the current tree shows selected.
    void CheckViews() {
        ReadOnlyTreeDocument reader(Doc(), &registry_);
        InMemoryTree hardware;
        InMemoryTree vms;
        hardware.mode = view_->hardware.mode;
        vms.mode = view_->vms.mode;
        WalkView::WalkTabs tabs;
        tabs.index = view_->tabs.index;
        DatabaseTreeIcons icons;
        TabTreeLogic fresh(reader, hardware, vms, tabs, nullptr, icons);
        fresh.OnUpdate(nullptr);
        const std::string liveHardware = KeyedOutline(view_->hardware);
        const std::string liveVMs = KeyedOutline(view_->vms);
        if (liveHardware != KeyedOutline(hardware) || liveVMs != KeyedOutline(vms)) {
            const bool hardwareDiffers = liveHardware != KeyedOutline(hardware);
            Fault(fmt::format("the {} tree is not a fresh fill: {}\n{}fresh:\n{}",
                              hardwareDiffers ? "hardware" : "virtual-matrix",
                              FirstDifference(hardwareDiffers ? liveHardware : liveVMs,
                                              KeyedOutline(hardwareDiffers ? hardware : vms)),
                              hardwareDiffers ? liveHardware : liveVMs, KeyedOutline(hardwareDiffers ? hardware : vms)));
            if (keepGoing_) view_->logic.OnInitialUpdate();
            return;
        }
        if (Doc().GetCurrentTab() != view_->tabs.index) {
            Fault(fmt::format("the document's tab is {}, the view shows {}", Doc().GetCurrentTab(), view_->tabs.index));
            return;
        }
        InMemoryTree& tree = view_->TreeOf(view_->tabs.index);
        const TreeItem item = tree.Selected();
        if (item != nullptr && (Doc().GetSelectedNodeKey() != tree.Key(item) ||
                                (tree.Key(item) != kGroupItemKey && Doc().GetSelectedNodeName() != tree.Label(item)))) {
            const ConfigNode* selected = Doc().LookupNode(Doc().GetSelectedNodeKey());
            Fault(fmt::format("the tree shows '{}' [{}] selected, the document selects '{}' [{}] ('{}')",
                              tree.Label(item), tree.Key(item), Doc().GetSelectedNodeName(),
                              Doc().GetSelectedNodeKey(), selected != nullptr ? selected->GetName() : "no node"));
        }
    }

    // Save, open, save again, through the File commands.
    void SaveCycle() {
        const std::string first = (dir_ / fmt::format("walk-{}-{}-first.zcf", seed_, saves_)).string();
        const std::string second = (dir_ / fmt::format("walk-{}-{}-second.zcf", seed_, saves_)).string();
        const std::vector<std::string> saved = ModelBlocks(Model());
        Clear();
        dialogs_.answers.push_back(first);
        (void)registry_.Invoke(CommandId::kFileSaveAs);
        if (Doc().GetPathName() != first || Doc().IsModified() || !std::filesystem::exists(first)) {
            Log("save refused:" + Shown());
            // What the commands make, a save takes: a refusal is a fault.
            Fault("a save was refused:" + Shown());
            if (ports_.prompt.messages.empty()) {
                Fault("a save was refused without a word");
                return;
            }
            if (lastSaved_) {
                ExceptionAccumulator errors;
                if (LoadModelFromFile(*lastSaved_, false, errors) == nullptr || errors.Count() != 0) {
                    Fault("after a refused save the file saved before does not open");
                }
            }
            return;
        }
        ++saves_;
        const std::string firstText = test_support::ReadText(first);
        // A file opens again after its document was closed.
        Clear();
        (void)registry_.Invoke(CommandId::kFileClose);
        dialogs_.answers.push_back(first);
        (void)registry_.Invoke(CommandId::kFileOpen);
        if (Doc().GetPathName() != first) {
            Fault("the saved file does not open:" + Shown());
            return;
        }
        std::string errors;
        for (const auto& error : Doc().GetErrorAccumulator().Errors()) errors += std::string(" [") + error->GetText() + "]";
        const std::vector<std::string> opened = ModelBlocks(Model());
        if (opened != saved) {
            Fault("the opened model is not the saved one: " + FirstLinesApart(saved, opened) + errors + Shown() +
                  "\n" + BlockDifference(saved, opened));
            return;
        }
        Clear();
        dialogs_.answers.push_back(second);
        (void)registry_.Invoke(CommandId::kFileSaveAs);
        const std::string secondText = test_support::ReadText(second);
        if (WithoutDiscoveryComment(firstText) != WithoutDiscoveryComment(secondText)) {
            Fault("the second save differs from the first: " +
                  FirstDifference(WithoutDiscoveryComment(firstText), WithoutDiscoveryComment(secondText)) +
                  "\nfirst:\n" + firstText.substr(0, 400) + "\nsecond:\n" + secondText.substr(0, 400));
            return;
        }
        if (lastSaved_) {
            std::filesystem::remove(*lastSaved_);
            std::filesystem::remove(lastSecond_);
        }
        lastSaved_ = first;
        lastSecond_ = second;
        Log("saved, opened and saved again");
        CheckViews();
    }

    std::optional<ZoTreeDocument> treeDocument_;
    std::optional<WalkView> view_;
    std::shared_ptr<HardwareTreeCommands> hardwareCommands_;
    std::optional<TreeCommands> treeCommands_;
    WalkRandom* random_ = nullptr;
    std::size_t questionsSeen_ = 0;
    std::deque<std::string> log_;
    std::string fault_;
    int saves_ = 0;
    std::uint32_t seed_ = 0;
    std::string sample_;
    int step_ = 0;
    bool keepGoing_ = false;
    int faults_ = 0;
    std::optional<std::string> lastSaved_;
    std::string lastSecond_;
    std::vector<std::string> findings_ = {};
    struct {
        int vmListRefusals = 0;
        int constituentRefusals = 0;
    } reached_;
};

const char* const kSamples[] = {"studio-torvane.zcf", "halvex-suite.zcf", "facility-mixed.zcf"};

// The short walks of every run, and the long ones the environment asks for.
TEST_F(CommandWalkTest, WhatTheCommandsMakeASaveKeeps) {
    const int steps = EnvNumber("QV_WALK_STEPS", 40);
    const int saveEvery = EnvNumber("QV_WALK_SAVE_EVERY", 5);
    const std::vector<std::uint32_t> seeds = ::qv::test_support::EnvSeedList("QV_WALK_SEEDS", {2, 8});
    int allSteps = 0;
    int allSaves = 0;
    int samples = 0;
    const auto began = std::chrono::steady_clock::now();
    const char* only = std::getenv("QV_WALK_SAMPLE");
    // QV_WALK_FILE walks a file of one's own (a path) in place of the samples.
    const char* file = std::getenv("QV_WALK_FILE");
    std::vector<std::string> files(std::begin(kSamples), std::end(kSamples));
    if (file != nullptr && *file != '\0') files = {file};
    for (const std::string& sample : files) {
        if (only != nullptr && *only != '\0' && sample.find(only) == std::string::npos) continue;
        ++samples;
        for (const std::uint32_t seed : seeds) {
            const auto [made, saves] = Walk({sample, seed, steps, saveEvery});
            allSteps += made;
            allSaves += saves;
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    const WalkDialogs::Reached& reached = dialogs_.reached;
    std::cout << fmt::format("walked {} steps with {} saves: {} seeds x {} samples, {} s\n", allSteps, allSaves,
                             seeds.size(), samples, seconds)
              << fmt::format("sync dialogs {} ({} with every participant unticked); DSR/APR dialogs {} ({} moves "
                             "over one enclosure), {} refused at OK, {} meta VMs made\n",
                             reached.syncDialogs, reached.syncAllUnticked, reached.metaDialogs,
                             reached.metaOneEnclosure, reached.metaRefusedAtOk, reached.metaMade)
              << fmt::format("refused: {} for an enclosure's VM list, {} for a constituent's channels\n",
                             reached_.vmListRefusals, reached_.constituentRefusals);
}

// The rules the commands ask before they change a node, reached by walks:
// the studio's RTR-B filled by Add Virtual Matrix until the next is refused
// (Program holds it already: 16 more, as its device lists 17), then walks
// that meet the full list with Add Virtual Matrix, the associations and the
// breakaways; and on the halvex suite Delete All Source and Destination
// Channels on every constituent of its meta VMs, then walks. After every
// step those rules find nothing more without a word.
TEST_F(CommandWalkTest, WalksFromAFullEnclosureAndOverConstituentsFindNothingMoreWithoutAWord) {
    const auto fill = [this] { EXPECT_EQ(FillEnclosure("RTR-B", "Composite"), 16); };
    const auto deleteAll = [this] {
        ShowVMTab();
        std::vector<ConfigNode*> vms;
        Doc().GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
        for (ConfigNode* node : vms) {
            const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
            if (vm == nullptr || !vm->IsConstituent()) continue;
            for (const std::uint32_t id : {tc::kDeleteAllSourceChannels, tc::kDeleteAllDestinationChannels}) {
                Clear();
                InMemoryTree& tree = view_->vms;
                const TreeItem item = tree.FindItemByKey(vm->GetId());
                ASSERT_NE(item, nullptr) << vm->GetName();
                tree.Select(item);
                ports_.prompt.answers.push_back(PromptAnswer::Yes);
                (void)registry_.Invoke(id);
                Log(fmt::format("delete all ({}) of constituent '{}'{}", id, vm->GetName(), Shown()));
                CheckSaves();
                CheckFindings();
            }
        }
    };
    for (const std::uint32_t seed : {3u, 5u, 11u}) {
        (void)Walk({"studio-torvane.zcf", seed, 150, 10}, fill);
        (void)Walk({"halvex-suite.zcf", seed, 40, 10}, deleteAll);
    }
    std::cout << fmt::format("refused: {} for an enclosure's VM list, {} for a constituent's channels\n",
                             reached_.vmListRefusals, reached_.constituentRefusals);
    EXPECT_GE(reached_.vmListRefusals, 4);
    EXPECT_GE(reached_.constituentRefusals, 3);
}

// F2 then Return on every item of both trees of the three samples, in every
// label mode: the label confirmed as its item showed it changes nothing (a
// channel's node name in the Number mode, its name standing for a missing
// label in the Description mode) and says nothing.
TEST_F(CommandWalkTest, ALabelConfirmedAsItsItemShowedItChangesNothing) {
    int edits = 0;
    for (const char* sample : kSamples) {
        SCOPED_TRACE(sample);
        const std::filesystem::path file = dir_ / sample;
        std::filesystem::copy_file(test_support::kSampleFolder / sample, file,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        view_->tabs.index = 0;
        view_->logic.OnInitialUpdate();
        const std::vector<std::string> model = ModelBlocks(Model());
        for (const int tab : {0, 1}) {
            view_->tabs.index = tab;
            Doc().RunGuarded([&] { view_->logic.OnSelChange(); });
            for (const ZoTreeLabelMode mode :
                 {ZoTreeLabelMode::Number, ZoTreeLabelMode::Name, ZoTreeLabelMode::Description}) {
                view_->SetTextMode(tab, mode);
                InMemoryTree& tree = view_->TreeOf(tab);
                std::vector<TreeItem> items;
                Collect(tree, nullptr, items);
                for (const TreeItem item : items) {
                    if (tree.Key(item) == kGroupItemKey) continue;
                    Clear();
                    const std::string shown = tree.Label(item);
                    const LabelEditResult result =
                        ApplyLabelEdit(Doc(), tree.Key(item), mode, shown, &*view_, shown);
                    ++edits;
                    EXPECT_FALSE(result.accepted) << "tab " << tab << " mode " << static_cast<int>(mode) << " '" << shown << "'";
                    EXPECT_FALSE(result.itemText.has_value()) << shown;
                    EXPECT_EQ(Shown(), "") << shown;
                }
            }
        }
        EXPECT_EQ(ModelBlocks(Model()), model);
        EXPECT_FALSE(Doc().IsModified());
    }
    EXPECT_GT(edits, 1000);
}

// Walks that found faults, each as far as the save that found it.
TEST_F(CommandWalkTest, TheWalksThatFoundFaultsNowKeepWhatTheyMade) {
    const struct {
        const char* sample;
        std::uint32_t seed;
        int steps;
        const char* found;
        int saveEvery = 5;
    } walks[] = {
        {"studio-torvane.zcf", 1, 10,
         "a frame saved without boards came back with its default boards; after a label edit and a join "
         "the document's selection still had the old name"},
        {"studio-torvane.zcf", 23, 5, "two Torvane RTV controllers' default names read back as one"},
        {"halvex-suite.zcf", 8, 5, "a VM with a signal on no physical matrix lost its channels"},
        {"halvex-suite.zcf", 1, 15, "the enclosure's emptied IO Slots item went, which a fill shows"},
        {"facility-mixed.zcf", 21, 10, "a channel name longer than a file keeps was cut on reading"},
        {"halvex-suite.zcf", 1, 20,
         "after the tree's Remove Board the VM's associations and connectors disagreed: the reader dropped the "
         "connectors (matrix association conflict)"},
        {"halvex-suite.zcf", 6, 10, "the same, with a signal left on no physical matrix"},
        {"halvex-suite.zcf", 30, 15, "a joined VM's sync flag without sync participants is not written"},
        {"facility-mixed.zcf", 3, 30,
         "a Torvane RTV emptied of its boards kept its second matrix, which the file does not give back"},
        {"studio-torvane.zcf", 27, 30,
         "the VM tree kept the keys of replaced channels; then a VM's priorities, defined with no "
         "participant left to hold them, read back as undefined"},
        {"studio-torvane.zcf", 2, 20, "the same priorities"},
        {"facility-mixed.zcf", 8, 180, "a 4WTRa frame's clone had no matrices, which the file gives it", 20},
        {"halvex-suite.zcf", 8, 275,
         "a constituent VM's items, made again, went after the meta VM's other constituents"},
        {"studio-torvane.zcf", 14, 1260,
         "of two participants without an address the master was the one made first, in the file the one "
         "listed first",
         20},
        {"studio-torvane.zcf", 46, 345,
         "a VM synchronous on named participants took a signal on another enclosure; the file read back named "
         "the newcomer not synchronous, the model did not name it"},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.found);
        (void)Walk({walk.sample, walk.seed, walk.steps, walk.saveEvery});
    }
}

}  // namespace qv::ui::command_walk_test

namespace qv::ui::command_walk_test {

// The selection after a label edit and after a command that shows the
// virtual-matrix tab for its dialog: the node the person chose, found by its
// key, whatever label it had when it was chosen.
class SelectionByKeyTest : public CommandWalkTest {
protected:
    void SetUp() override {
        CommandWalkTest::SetUp();
        random_ = &random;
        dialogs_.random = &random;
        const std::filesystem::path file = dir_ / "studio-torvane.zcf";
        std::filesystem::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", file,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        view_->logic.OnInitialUpdate();
    }
    void ShowTab(int tab) {
        view_->tabs.index = tab;
        Doc().RunGuarded([&] { view_->logic.OnSelChange(); });
    }
    // Clicks the item of the node's key in the current tab's tree.
    TreeItem ClickNode(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        EXPECT_NE(node, nullptr) << name;
        InMemoryTree& tree = view_->TreeOf(view_->tabs.index);
        const TreeItem item = node != nullptr ? tree.FindItemByKey(node->GetId()) : nullptr;
        EXPECT_NE(item, nullptr) << name;
        if (item != nullptr) tree.Select(item);
        return item;
    }
    void EditLabel(TreeItem item, const std::string& text) {
        InMemoryTree& tree = view_->TreeOf(view_->tabs.index);
        const LabelEditResult result = ApplyLabelEdit(Doc(), tree.Key(item), tree.TextMode(), text, &*view_, tree.Label(item));
        ASSERT_TRUE(result.accepted) << text;
        if (result.itemText) tree.SetLabel(item, *result.itemText);
        Doc().RunGuarded([&] { view_->logic.OnLabelEdited(tree); });
    }

    WalkRandom random{1};
};

TEST_F(SelectionByKeyTest, TheDocumentNamesTheSelectedNodeAsItsItemShowsItAfterALabelEdit) {
    ShowTab(ZoDocument::kVirtualMatrixTab);
    const TreeItem item = ClickNode("Program");
    ASSERT_NE(item, nullptr);
    const std::uint32_t key = view_->vms.Key(item);
    EditLabel(item, "Main");
    EXPECT_EQ(Doc().GetSelectedNodeKey(), key);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Main");
    // A label edit of another kind of node, on the other tab.
    ShowTab(ZoDocument::kHardwareTab);
    const TreeItem router = ClickNode("RTR-B");
    ASSERT_NE(router, nullptr);
    EditLabel(router, "RTR-C");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "RTR-C");
}

TEST_F(SelectionByKeyTest, ACommandShowingTheVMTabKeepsTheChosenNodeThoughAnotherBearsItsOldName) {
    ShowTab(ZoDocument::kVirtualMatrixTab);
    const TreeItem preview = ClickNode("Preview");
    ASSERT_NE(preview, nullptr);
    const std::uint32_t previewKey = view_->vms.Key(preview);
    // The selection as a rename of the nodes left it before the document
    // followed labels: Preview's key under the name another VM bears now.
    Doc().SelectNode("Program", ConfigNodeType_VirtualMatrix, previewKey);
    ShowTab(ZoDocument::kHardwareTab);
    ASSERT_NE(ClickNode("RTR-A"), nullptr);
    // The trees filled again: the virtual-matrix tree selects no item now.
    Doc().UpdateAllViews(nullptr);
    ASSERT_EQ(view_->vms.Selected(), nullptr);
    {
        // What Add VM, Add DSR VM and Add APR VM do before their dialogs.
        TabForDialog tab(Doc(), ZoDocument::kVirtualMatrixTab, ZoViewHintKind::SelectByName);
        ASSERT_NE(view_->vms.Selected(), nullptr);
        EXPECT_EQ(view_->vms.Key(view_->vms.Selected()), previewKey);
        ASSERT_NE(Doc().FindSelectedNode(), nullptr);
        EXPECT_EQ(Doc().FindSelectedNode()->GetId(), previewKey);
        EXPECT_EQ(Doc().FindSelectedNode()->GetName(), "Preview");
    }
}

// The states through the walk's own ways in, on the studio sample
// whose RTR-A keeps time (a vertical-timing board): Set Participant Sync
// Flags with OK as shown and with every participant unticked, and Add DSR VM
// over two VMs of RTR-A. After each the model is written without a refusal,
// and no meta VM the validation refuses is made.
TEST_F(SelectionByKeyTest, TheSyncAndDSRDialogsOverOneEnclosureLeaveWhatTheSaveTakes) {
    for (const int choice : {1, 0}) {
        SCOPED_TRACE(choice == 0 ? "every participant unticked" : "OK as shown");
        ShowTab(ZoDocument::kVirtualMatrixTab);
        ASSERT_NE(ClickNode("Preview"), nullptr);
        auto* preview = dynamic_cast<VirtualMatrix*>(Doc().FindNodeByName("Preview"));
        ASSERT_NE(preview, nullptr);
        if (choice == 0) {
            auto* rack = dynamic_cast<Enclosure*>(Doc().FindNodeByName("RTR-A"));
            ASSERT_NE(rack, nullptr);
            ASSERT_TRUE(rack->HasVertTimingBoard());
            ASSERT_TRUE(preview->SetSyncParticipant(rack, true));
        }
        dialogs_.syncChoices.push_back(choice);
        ASSERT_TRUE(registry_.Invoke(tc::kSetParticipantSyncFlags));
        EXPECT_TRUE(dialogs_.syncChoices.empty());
        EXPECT_FALSE(preview->IsSync());
        CheckSaves();
        EXPECT_EQ(fault_, "");
    }
    dialogs_.dsrAnswers.push_back([this](const std::vector<ConfigNode*>& vms,
                                         BuildDecorator& builder) -> std::optional<std::uint32_t> {
        using L = ui::MsrVmDialogLogic;
        ui::MetaVmModelServices services = ui::ModelServicesOf(builder, vms, false);
        L logic(ui::ReadMetaVmEntries(vms), {ports_.prompt, services.isLegalUniqueName, services.create,
                                              services.usedNumbers, services.check});
        const auto pick = [&](const std::string& name) {
            const auto rows = logic.Rows(L::kAvailable);
            for (std::size_t row = 0; row < rows.size(); ++row) {
                if (rows[row].at(1) == name) logic.OnSelectionChanged(L::kAvailable, {static_cast<int>(row)});
            }
        };
        pick("Preview");
        logic.OnAddPreStage();
        pick("Intercom");
        logic.OnAddFinalStage();
        EXPECT_FALSE(logic.OnOk());
        return std::nullopt;
    });
    ClearRecords();
    ASSERT_TRUE(registry_.Invoke(frame_command::kAddDSRVM));
    EXPECT_TRUE(dialogs_.dsrAnswers.empty());
    ASSERT_FALSE(ports_.prompt.messages.empty());
    // The VMs as the person picked them, and whether another would pass.
    const std::string& refusal = ports_.prompt.messages.back().text;
    EXPECT_NE(refusal.find("New DSR VM - the final stage 'Intercom' and prestage 1 'Preview' lie "
                           "in one enclosure: RTR-A"),
              std::string::npos)
        << refusal;
    // The studio's other VMs would not pass in the place of either.
    EXPECT_NE(refusal.find("\nNo available VM would pass in place of one of these; change the VMs "
                           "themselves."),
              std::string::npos)
        << refusal;
    EXPECT_EQ(Doc().FindNodeByName("New DSR VM"), nullptr);
    CheckSaves();
    EXPECT_EQ(fault_, "");
}

// Removing the last board of an enclosure leaves its "IO Slots" item, as a
// fresh fill shows it.
TEST_F(SelectionByKeyTest, AnEnclosureKeepsItsSlotGroupsWhenItsLastBoardGoes) {
    ShowTab(ZoDocument::kHardwareTab);
    auto* enclosure = dynamic_cast<Enclosure*>(Doc().FindNodeByName("RTR-B"));
    ASSERT_NE(enclosure, nullptr);
    ports_.prompt.onShown = [this] {
        if (ports_.prompt.questions.size() > questionsSeen_) {
            questionsSeen_ = ports_.prompt.questions.size();
            ports_.prompt.answers.push_back(PromptAnswer::Yes);
        }
    };
    for (int guard = 0; guard < 40; ++guard) {
        InMemoryTree& tree = view_->hardware;
        const TreeItem top = tree.FindItemByKey(enclosure->GetId());
        ASSERT_NE(top, nullptr);
        const TreeItem groups = tree.FindItem("IO Slots", top);
        ASSERT_NE(groups, nullptr) << "after " << guard << " boards";
        if (tree.ChildCount(groups) == 0) break;
        tree.Select(tree.Child(groups, 0));
        ASSERT_TRUE(registry_.Invoke(tc::kRemoveBoard));
        CheckViews();
        ASSERT_EQ(fault_, "");
    }
}

}  // namespace qv::ui::command_walk_test
