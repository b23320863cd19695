// The tree's hardware, controller, text-mode and navigation commands over the
// tree view's logic with in-memory trees and the real document, through the
// command registry as the menus and keys reach them.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "app/VirtualMatrixTexts.h"
#include "foundation/QvError.h"
#include "model/BindableNode.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"
#include "model/SerialPort.h"
#include "model/Slot.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "test_support/ScriptedKeyRemapDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/InMemoryTree.h"
#include "ui/views/logic/HardwareTreeCommands.h"
#include "ui/views/logic/HardwareTreeTexts.h"

namespace qv::ui {
namespace {

namespace TreeT = hardware_tree_text;
namespace tc = tree_command;
using test_support::InMemoryTree;
using HintKind = ZoViewHintKind;

// Tests set `index` and `exists` by hand, and the setter writes the same `index`, so a tab switch
// made by a command can be read back from the field. Writing the field by hand informs nobody: the
// logic learns of the new tab when OnSelChange is called.
class FakeTabs : public ITreeTabs {
public:
    bool Exists() const override { return exists; }
    int CurrentIndex() const override { return index; }
    void SetCurrentIndex(int value) override { index = value; }
    bool exists = true;
    int index = 0;
};

// The view: its logic over two in-memory trees that tell the document of a
// new selection as the tree control does, and a refill on a text mode.
class CommandView : public IDocumentListener, public IHardwareTreeView {
public:
    // Members are built in declaration order, so `icons` stands ahead of `logic`: swapping the two
    // would hand the logic an object not yet constructed.
    CommandView(ZoTreeDocument& document, InMemoryTree& hardware, InMemoryTree& vms, FakeTabs& tabs)
        : hardware_(hardware), vms_(vms), tabs_(tabs), logic(document, hardware, vms, tabs, this, icons) {
        // After this wiring a test can call Select on either tree and then invoke a command,
        // because the document takes over the selected key.
        test_support::TellDocumentOfSelections(document, this, hardware, vms);
    }
    void OnDocumentUpdate(const ZoViewHint* hint) override { logic.OnUpdate(hint); }
    TabTreeLogic* Logic() override { return &logic; }
    const IDocumentListener* Listener() const override { return this; }
    ITreeTabs& Tabs() override { return tabs_; }
    // Tab 1 is the virtual-matrix tree and every other value means the hardware tree, the same
    // split that the fixture's SelectNode makes. The mode has to be stored before the refill,
    // since the refill writes the labels in the tree's current mode.
    void SetTextMode(int tab, ZoTreeLabelMode mode) override {
        InMemoryTree& tree = tab == 1 ? vms_ : hardware_;
        tree.mode = mode;
        logic.RefillTree(tree);
    }

private:
    InMemoryTree& hardware_;
    InMemoryTree& vms_;
    FakeTabs& tabs_;

public:
    DatabaseTreeIcons icons;
    TabTreeLogic logic;
};

// A test selects an item in an in-memory tree, the registry runs the command on that selection,
// and the outcome is read from three places: the model itself, the hints the document posted, and
// what the scripted dialogs and prompts recorded. Answers for dialogs must be queued before the
// command is invoked.
class HardwareTreeCommandsTest
    : public test_support::DocumentCommandsTest<test_support::ScriptedKeyRemapDialogs> {
protected:
    // Each object here takes the one before it: the tree document wraps the document, the view is
    // built on the tree document, and the commands work on the view.
    void SetUp() override {
        DocumentCommandsTest::SetUp();
        treeDocument_.emplace(Doc(), &registry_);
        view_.emplace(*treeDocument_, hardware_, vms_, tabs_);
        // As a listener the view receives the document's hints. Tests that add an enclosure
        // straight to the model post a Rebuild hint and rely on this registration to get an item
        // for it.
        Doc().AddListener(*view_);
        commands_ = std::make_shared<HardwareTreeCommands>(Doc(), *view_);
        HardwareTreeCommands::Register(commands_, registry_);
        // The lambda captures the fixture and reads `commands_` when it runs, so it must not be
        // called once TearDown has reset that pointer.
        treeDocument_->removeBoard = [this](ConfigNode& slot) { commands_->RemoveSelectedBoard(slot); };
    }
    // The listener goes first, while the view still exists; otherwise the document would keep a
    // reference to a destroyed view. The rest is released in the reverse order of SetUp, and the
    // base class closes last because all of these refer to its document. The test on `view_`
    // covers a SetUp that ended early.
    void TearDown() override {
        if (view_) Doc().RemoveListener(*view_);
        commands_.reset();
        view_.reset();
        treeDocument_.reset();
        DocumentCommandsTest::TearDown();
    }
    // OnInitialUpdate fills the trees, so items can be looked up only after it. The records are
    // cleared last, which keeps hints caused by opening and filling out of a test's counts.
    void Open(const std::string& sample = "studio-torvane.zcf") {
        OpenSample(sample);
        view_->logic.OnInitialUpdate();
        ClearRecords();
    }
    // A function that returns a value cannot use ASSERT, so an unknown name is recorded as a
    // failure and the group key is returned in place of dereferencing null.
    std::uint32_t Key(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        EXPECT_NE(node, nullptr) << name;
        return node != nullptr ? node->GetId() : kGroupItemKey;
    }
    // Selects the node's item in the current tree as a click would.
    void SelectNode(const ConfigNode& node) {
        // The document's current tab decides, not `tabs_.index`. A test that changes the index by
        // hand must call OnSelChange first, or the search runs in the wrong tree.
        InMemoryTree& tree = Doc().GetCurrentTab() == 1 ? vms_ : hardware_;
        const TreeItem item = tree.FindItemByKey(node.GetId());
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
        // selection it had before.
        ASSERT_NE(item, nullptr) << node.GetName();
        tree.Select(item);
    }
    void SelectNamed(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        ASSERT_NE(node, nullptr) << name;
        SelectNode(*node);
    }
    // An id without an answer from the registry reads as disabled. A false result therefore does
    // not show by itself that the command is registered; the matching true case is needed for
    // that.
    bool Enabled(std::uint32_t id) { return registry_.Query(id).value_or(CommandState{false, false, ""}).enabled; }
    bool Checked(std::uint32_t id) { return registry_.Query(id).value_or(CommandState{}).checked; }
    // Gives copies in the order recorded, so the result stays usable after the records are
    // cleared, and hints of other kinds do not disturb the counts.
    std::vector<ZoViewHint> HintsOf(HintKind kind) {
        std::vector<ZoViewHint> found;
        for (const ZoViewHint& hint : Hints().hints) {
            if (hint.kind == kind) found.push_back(hint);
        }
        return found;
    }
    // Slots are numbered from 1 up to and including the slot count. The result is the lowest
    // filled slot, or null when there is none, so callers have to check it.
    IOSlot* FirstFilledSlot(Enclosure& enclosure) {
        for (std::int32_t number = 1; number <= enclosure.GetSlotCount(); ++number) {
            auto* slot = enclosure.GetSlot(number);
            if (slot != nullptr && !slot->IsEmpty()) return slot;
        }
        return nullptr;
    }

    // The view keeps references to both trees and the tabs. Declared ahead of `view_`, they are
    // destroyed after it.
    InMemoryTree hardware_;
    InMemoryTree vms_;
    FakeTabs tabs_;
    // Optional, because the document does not exist yet when the fixture is constructed, and
    // because TearDown must destroy these before the base class takes the document down.
    std::optional<ZoTreeDocument> treeDocument_;
    std::optional<CommandView> view_;
    std::shared_ptr<HardwareTreeCommands> commands_;
};

// --- Ping Device and Remove IO Board: when they are enabled -------------------------------------

TEST_F(HardwareTreeCommandsTest, PingIsEnabledForEnclosuresBindableNodesAndControllersOnly) {
    Open();
    EXPECT_FALSE(Enabled(tc::kPingDevice)) << "no selection";
    Enclosure* rack = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(rack, nullptr);
    IOSlot* slot = FirstFilledSlot(*rack);
    ASSERT_NE(slot, nullptr);
    const struct {
        const char* label;
        ConfigNode* node;
        bool enabled;
    } cases[] = {
        {"enclosure", rack, true},
        {"bindable", Doc().FindNodeByName("PSU-A1"), true},
        {"controller", Doc().FindNodeByName("PNL-CR1"), true},
        {"serial port", rack->GetSerialPort(1), false},
        {"IO slot", slot, false},
    };
    // The table is filled from lookups that can give null, so each node is checked here before
    // SelectNode dereferences it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.node, nullptr);
        SelectNode(*c.node);
        EXPECT_EQ(Enabled(tc::kPingDevice), c.enabled);
    }
    // The virtual-matrix tree: VMs, channels and local presets.
    tabs_.index = 1;
    // Without this call the document would still be on tab 0 and SelectNamed would look for
    // "Program" in the hardware tree.
    view_->logic.OnSelChange();
    SelectNamed("Program");
    EXPECT_FALSE(Enabled(tc::kPingDevice));
    const TreeItem program = vms_.FindItem("Program");
    for (const auto& [group, type] : {std::pair{"Sources", ConfigNodeType_VirtualChannel},
                                      std::pair{"Local Presets", ConfigNodeType_LocalPreset}}) {
        SCOPED_TRACE(group);
        // The search is given Program's first child as well as the caption, because a group
        // caption such as "Sources" does not by itself tell which VM it belongs to.
        const TreeItem under = vms_.FindItem(group, vms_.Child(program, 0));
        ASSERT_NE(under, nullptr) << vms_.Outline();
        ASSERT_GT(vms_.ChildCount(under), 0);
        const TreeItem item = vms_.Child(under, 0);
        vms_.Select(item);
        // Proves that the selected item stands for a real channel or preset. Without it, the
        // disabled state could come from a group caption or a stale key.
        ASSERT_EQ(ConfigNode::Lookup(vms_.Key(item)).GetNodeType(), type);
        EXPECT_FALSE(Enabled(tc::kPingDevice));
    }
    // An item whose key names no node.
    vms_.Select(vms_.AddItem(nullptr, "stale", -1, 0x7FFFFFF0));
    EXPECT_FALSE(Enabled(tc::kPingDevice));
    // A worker holds the model.
    tabs_.index = 0;
    view_->logic.OnSelChange();
    SelectNode(*rack);
    // Checked directly before MakeBusy, so that the change to disabled can come only from the busy
    // state and not from the selection.
    EXPECT_TRUE(Enabled(tc::kPingDevice));
    MakeBusy();
    EXPECT_FALSE(Enabled(tc::kPingDevice));
}

TEST_F(HardwareTreeCommandsTest, RemoveIOBoardIsEnabledOnlyForASelectedIOSlot) {
    Open();
    Enclosure* rack = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(rack, nullptr);
    EXPECT_FALSE(Enabled(tc::kRemoveIOBoard));
    // The vector's element type is spelled out because the pointers differ in type, and a bare
    // braced list would not compile. The enclosure is among the refused nodes although it holds
    // the boards: it does not say which board is meant.
    for (ConfigNode* node : std::vector<ConfigNode*>{rack, rack->GetSerialPort(1), Doc().FindNodeByName("PNL-CR1")}) {
        SelectNode(*node);
        EXPECT_FALSE(Enabled(tc::kRemoveIOBoard)) << node->GetName();
    }
    SelectNode(*FirstFilledSlot(*rack));
    EXPECT_TRUE(Enabled(tc::kRemoveIOBoard));
}

// --- Removing a board --------------------------------------------------------------------------

TEST_F(HardwareTreeCommandsTest, ADeclinedRemovalStillUpdatesTheMatricesAndPostsNodeChanged) {
    Open();
    Enclosure* rack = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    IOSlot* slot = FirstFilledSlot(*rack);
    ASSERT_NE(slot, nullptr);
    // Kept as a number before the command, to compare with the slot afterwards.
    const std::uint16_t board = slot->GetBoardId();
    SelectNode(*slot);
    ClearRecords();
    // One scripted "no" for the deletion question.
    dialogs_.deletions = {false};
    // Invoke tells that the command was run, not that a board was removed, so it is true for a
    // declined removal too.
    ASSERT_TRUE(registry_.Invoke(tc::kRemoveIOBoard));
    EXPECT_EQ(slot->GetBoardId(), board) << "declined: the board stays";
    const std::vector<ZoViewHint> changed = HintsOf(HintKind::NodeChanged);
    ASSERT_EQ(changed.size(), 1u);
    // The hint names the enclosure and not the selected slot, since the matrices that were updated
    // are the enclosure's.
    EXPECT_EQ(changed[0].nodeId, rack->GetId());
    EXPECT_FALSE(dialogs_.impacts.empty()) << "the removal asked";
}

TEST_F(HardwareTreeCommandsTest, ARemovalThatThrowsStillUpdatesTheMatricesAndPostsNodeChanged) {
    Open("halvex-suite.zcf");
    Enclosure* halvex = Find<Enclosure>("HX-STA", ConfigNodeType_Enclosure);
    ASSERT_NE(halvex, nullptr);
    IOSlot* slot = FirstFilledSlot(*halvex);
    ASSERT_NE(slot, nullptr);
    // Reduces the matrices to pairs of input and output counts. These are plain numbers, so
    // `before` stays valid for the comparison even if the update replaces the Matrix objects.
    const auto shape = [&] {
        std::vector<Matrix*> matrices;
        halvex->GetMatrices(matrices);
        std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
        for (const Matrix* matrix : matrices) sizes.emplace_back(matrix->GetInputCount(), matrix->GetOutputCount());
        return sizes;
    };
    const auto before = shape();
    // The board goes, then the deletion fails.
    commands_->deleteNode = [](ZoDocument&, ConfigNode* node) -> bool {
        (void)dynamic_cast<IOSlot&>(*node).RemoveBoard();
        // The throw comes after RemoveBoard on purpose of the check below: the slot is already
        // empty while the deletion has not finished. Thrown earlier, it would leave the matrix
        // sizes as they were and the shape comparison would fail.
        throw std::runtime_error("removal failed half way");
    };
    SelectNode(*slot);
    ClearRecords();
    // The declined case runs kRemoveBoard's sibling kRemoveIOBoard; both ids are held to the same
    // result, a single NodeChanged hint for the enclosure.
    ASSERT_TRUE(registry_.Invoke(tc::kRemoveBoard));
    const std::vector<ZoViewHint> changed = HintsOf(HintKind::NodeChanged);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].nodeId, halvex->GetId());
    EXPECT_NE(shape(), before) << "the matrices follow the boards left";
    // The guard showed the failure.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "removal failed half way");
}

// A connector a VM holds for a signal on a matrix lies in that matrix: what
// the file reader demands of every assignment.
std::vector<std::string> MatrixConflicts(ZoModel& model) {
    // Compares two records each VM keeps: the connector a channel holds for a signal, and the
    // matrix the VM has chosen for that signal. Each disagreement adds one line with the names of
    // the VM, the channel and the signal, so an empty result means that the two agree wherever
    // both are set.
    std::vector<std::string> conflicts;
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (ConfigNode* node : vms) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
        if (vm == nullptr) continue;
        for (const ChannelDirection direction : {ChannelDirection::Source, ChannelDirection::Destination}) {
            for (const auto& channel : vm->GetChannels(direction)) {
                for (const auto& [signal, ref] : channel->GetConnectorMap()) {
                    const auto* connector = dynamic_cast<const Connector*>(ref);
                    const auto entry = vm->GetSignalMatrixMap().find(signal);
                    // Skips every case with nothing to compare: no connector, no matrix entry for
                    // the signal, or a connector outside any matrix. The order of the tests
                    // matters, as `entry` may be dereferenced only after the comparison with
                    // end(), and `connector` only after the null test.
                    if (connector == nullptr || entry == vm->GetSignalMatrixMap().end() || entry->second == nullptr ||
                        connector->GetMatrix() == nullptr || connector->GetMatrix() == entry->second) {
                        continue;
                    }
                    conflicts.push_back(vm->GetName() + " " + channel->GetName() + " " + signal->GetName());
                }
            }
        }
    }
    return conflicts;
}

TEST_F(HardwareTreeCommandsTest, ARemovedBoardLeavesTheVMsOffTheEnclosuresMatricesAsThePopulationDialogDoes) {
    Open("halvex-suite.zcf");
    Enclosure* halvex = Find<Enclosure>("HX-LECT", ConfigNodeType_Enclosure);
    ASSERT_NE(halvex, nullptr);
    NodeList dependants;
    // Gathered before the removal. Afterwards the VMs should no longer refer to the enclosure, so
    // the same query could come back empty and the loop at the end would check nothing.
    BuildDecorator(Model()).GetDependentNodeList(*halvex, dependants);
    ASSERT_FALSE(dependants.empty()) << "the sample has VMs on the enclosure";
    // The sample must start without conflicts; only then does a conflict found later point to the
    // removal.
    ASSERT_TRUE(MatrixConflicts(Model()).empty());
    IOSlot* slot = FirstFilledSlot(*halvex);
    ASSERT_NE(slot, nullptr);
    SelectNode(*slot);
    dialogs_.deletions = {true};
    ASSERT_TRUE(registry_.Invoke(tc::kRemoveBoard));
    // Makes sure the removal really took place, because the checks below would prove little with
    // the board still in.
    ASSERT_TRUE(slot->IsEmpty());
    EXPECT_TRUE(MatrixConflicts(Model()).empty());
    for (ConfigNode* node : dependants) {
        // The cast to a reference throws if a dependant is not a virtual matrix, which ends the
        // test as a failure and does not pass over the node silently.
        EXPECT_FALSE(dynamic_cast<VirtualMatrix&>(*node).ReferencesEnclosure(halvex)) << node->GetName();
    }
}

TEST_F(HardwareTreeCommandsTest, AnEmptySlotChangesNothingAndAsksNothing) {
    Open();
    Enclosure* rack = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    IOSlot* slot = nullptr;
    // Stops at the first empty slot, through the extra condition on `slot`.
    for (std::int32_t number = 1; number <= rack->GetSlotCount() && slot == nullptr; ++number) {
        auto* candidate = rack->GetSlot(number);
        if (candidate != nullptr && candidate->IsEmpty()) slot = candidate;
    }
    ASSERT_NE(slot, nullptr);
    // The tree never shows an empty slot: a stale item.
    hardware_.Select(hardware_.AddItem(nullptr, slot->GetName(), -1, slot->GetId()));
    ClearRecords();
    ASSERT_TRUE(registry_.Invoke(tc::kRemoveIOBoard));
    // Here even the NodeChanged hint is absent, unlike a declined removal, which posts one. An
    // empty slot ends the command before the question and before the update.
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_TRUE(dialogs_.impacts.empty());
    EXPECT_TRUE(Messages().empty());
}

// --- Enclosures --------------------------------------------------------------------------------

TEST_F(HardwareTreeCommandsTest, AddNewEnclosureMakesOneOfTheSelectedModelAndSlotCount) {
    Open();
    Enclosure& sixteen = MakeEnclosure("SIXTEEN", ZoCoreRootNode_Torvane128, 16, {}, 0x4444);
    // MakeEnclosure changed the model without the trees knowing. The Rebuild hint makes the view
    // refill them, so that SelectNode finds an item for the new enclosure.
    Doc().UpdateAllViews(nullptr, ZoViewHint(HintKind::Rebuild, kGroupItemKey));
    SelectNode(sixteen);
    NodeList before;
    Model().GetNodesByType(ConfigNodeType_Enclosure, before);
    // The scripted population dialog answers with the name "ADDED"; it has to be queued before the
    // command opens the dialog.
    dialogs_.populations = {test_support::ScriptedHardwareDialogs::Population{true, "ADDED", {}, false, false}};
    ASSERT_TRUE(registry_.Invoke(tc::kAddEnclosureLikeThis));
    NodeList after;
    Model().GetNodesByType(ConfigNodeType_Enclosure, after);
    ASSERT_EQ(after.size(), before.size() + 1);
    Enclosure* made = nullptr;
    for (ConfigNode* node : after) {
        // Finds the new enclosure as the one node absent from the earlier list, so the search does
        // not depend on the name it was given.
        if (std::find(before.begin(), before.end(), node) == before.end()) made = dynamic_cast<Enclosure*>(node);
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetDescription(), TreeT::kNewEnclosureName);
    // The population dialog was shown exactly once, and for the new enclosure, not for the
    // selected one it was modelled on.
    EXPECT_EQ(dialogs_.populationsShown, std::vector<std::uint32_t>{made->GetId()});
    EXPECT_EQ(made->GetRootNodeType(), ZoCoreRootNode_Torvane128);
    EXPECT_EQ(made->GetSlotCount(), 16);
    // On something else than an enclosure nothing is made.
    SelectNamed("PNL-CR1");
    ASSERT_TRUE(registry_.Invoke(tc::kAddEnclosureLikeThis));
    // The command still counts as run with a controller selected, but the number of enclosures
    // stays where the first call left it.
    EXPECT_EQ(CountOfType(ConfigNodeType_Enclosure), after.size());
}

// A Torvane RTV frame's product type fixes its slot count, in the model and
// in the file: the new frame takes the selected one's, and reopens with its
// slot count and product type.
TEST_F(HardwareTreeCommandsTest, AddNewEnclosureOnATorvaneRTVKeepsItsSlotCountThroughASave) {
    const std::string saved = (dir_ / "rtv.zcf").string();
    for (const std::int32_t slots : {4, 8, 16, 32}) {
        SCOPED_TRACE(slots);
        // Every round starts from the sample again, so the "RTV-SRC" and "ADDED" frames of the
        // round before are gone and Find cannot pick up an old one.
        Open();
        Enclosure& frame = MakeEnclosure("RTV-SRC", ZoCoreRootNode_TorvaneRTV, slots, {}, 0x4445);
        Doc().UpdateAllViews(nullptr, ZoViewHint(HintKind::Rebuild, kGroupItemKey));
        SelectNode(frame);
        dialogs_.populations = {
            test_support::ScriptedHardwareDialogs::Population{true, "ADDED", {}, false, false}};
        ASSERT_TRUE(registry_.Invoke(tc::kAddEnclosureLikeThis));
        auto* made = Find<Enclosure>("ADDED", ConfigNodeType_Enclosure);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetSlotCount(), slots);
        // Copied into a number now, because OpenFile below replaces the model and `frame` and
        // `made` must not be used after that.
        const std::int32_t productType = frame.GetProductType();
        // Without this check two frames that both report 0 would compare equal, and the next line
        // would prove nothing.
        EXPECT_NE(productType, 0);
        EXPECT_EQ(made->GetProductType(), productType);
        ASSERT_TRUE(Doc().SaveTo(saved));
        ASSERT_TRUE(Doc().OpenFile(saved));
        // Looked up again by name, since the node read from the file is a different object from
        // `made`.
        auto* again = Find<Enclosure>("ADDED", ConfigNodeType_Enclosure);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetSlotCount(), slots);
        EXPECT_EQ(again->GetProductType(), productType);
    }
}

// --- Clones ------------------------------------------------------------------------------------

// Every clone command, however often it runs on a node, gives the copy a name
// that no node bears yet, so that the file saved afterwards reads back with
// every copy and without a name used twice.
TEST_F(HardwareTreeCommandsTest, EveryCloneCommandGivesEachCopyANameOfItsOwn) {
    const struct {
        const char* name;
        std::uint32_t command;
    } cases[] = {{"RTR-A", tc::kCloneEnclosure},
                 {"STAT-A", tc::kCloneBindable},
                 {"PNL-CR1", tc::kCloneBindable}};
    const std::string saved = (dir_ / "cloned.zcf").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const std::string name = c.name;
        // The first copy carries no number and the count starts at 2: three runs on "RTR-A" give
        // "RTR-A Clone", "RTR-A Clone2" and "RTR-A Clone3".
        const std::vector<std::string> copies{name + " Clone", name + " Clone2", name + " Clone3"};
        for (const std::string& copy : copies) {
            // Each run leaves the new copy selected, as the label check below shows. Without
            // selecting the original again, the second run would clone the clone and the expected
            // names would not fit.
            SelectNamed(name);
            ASSERT_TRUE(registry_.Invoke(c.command));
            // The streamed text is evaluated only when the expectation fails, that is when there
            // is a message, so front() is not called on an empty list.
            EXPECT_TRUE(Messages().empty()) << Messages().front();
            EXPECT_NE(Doc().FindNodeByName(copy), nullptr) << copy;
            EXPECT_EQ(hardware_.SelectedLabel(), copy);
        }
        EXPECT_NE(Doc().FindNodeByName(name), nullptr);
        ASSERT_TRUE(Doc().SaveTo(saved));
        // Drops errors collected so far, so that the loop below sees those from reading the saved
        // file back.
        App().GetErrorAccumulator().Clear();
        ASSERT_TRUE(Doc().OpenFile(saved));
        for (const std::string& copy : copies) EXPECT_NE(Doc().FindNodeByName(copy), nullptr) << copy;
        // Other reader errors are let through; a text that contains "used twice" is what fails the
        // test.
        for (const auto& error : App().GetErrorAccumulator().Errors()) {
            EXPECT_EQ(std::string(error->GetText()).find("used twice"), std::string::npos)
                << error->GetText();
        }
    }
}

// --- Serial ports ------------------------------------------------------------------------------

TEST_F(HardwareTreeCommandsTest, ChangeSettingsOpensTheDialogForAConfigurablePortOnly) {
    Open();
    Enclosure* rack = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    SerialPort* port = rack->GetSerialPort(2);
    ASSERT_NE(port, nullptr);
    SelectNode(*port);
    ASSERT_TRUE(registry_.Invoke(tc::kChangeSerialPortSettings));
    ASSERT_EQ(dialogs_.serialListsShown.size(), 1u);
    EXPECT_EQ(dialogs_.serialListsShown[0], std::vector<std::string>{"RTR-A"});
    // The dialog received the very port object that was selected, here port 2, and not merely one
    // of the same enclosure.
    EXPECT_EQ(dialogs_.serialPortsShown[0], port);
    EXPECT_TRUE(Messages().empty());

    // A Neuron-based Halvex changes no port.
    Enclosure& halvex = MakeEnclosure("HALV", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4545);
    // These two conditions make the case meaningful: port 1 must exist to be selected, and it must
    // be of the kind that the command refuses.
    ASSERT_GE(halvex.GetSerialPortCount(), 1);
    ASSERT_FALSE(halvex.IsSerialPortConfigurable(1));
    Doc().UpdateAllViews(nullptr, ZoViewHint(HintKind::Rebuild, kGroupItemKey));
    SelectNode(*halvex.GetSerialPort(1));
    ASSERT_TRUE(registry_.Invoke(tc::kChangeSerialPortSettings));
    // The records were not cleared since the first half, so a count of still 1 means that the
    // Halvex port opened no second dialog.
    EXPECT_EQ(dialogs_.serialListsShown.size(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kSerialPortUnchangeable});
}

// --- Key remapping -----------------------------------------------------------------------------

TEST_F(HardwareTreeCommandsTest, RemapRefusesPanelsWithoutReprogrammableKeys) {
    Open();
    SelectNamed("QRD-MON");
    ASSERT_TRUE(registry_.Invoke(tc::kRemapKeysOfDevice));
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kNoReprogrammableKeys});
    // The scripted dialogs add an entry to `viewModes` for each remap dialog opened, so an empty
    // list shows that the refusal came first.
    EXPECT_TRUE(dialogs_.viewModes.empty());
}

TEST_F(HardwareTreeCommandsTest, RemapRefusesAModelWithoutVirtualMatrices) {
    Open("halvex-suite.zcf");
    NumberList numbers;
    Doc().GetVirtualMatrixNumbers(numbers);
    // The numbers were collected beforehand, so removing VMs inside the loop does not disturb what
    // it walks over. Each number leads to a name and the name to the node.
    for (const std::uint16_t number : numbers) {
        ConfigNode* vm = Doc().FindNodeByName(Doc().GetVirtualMatrixName(number));
        ASSERT_NE(vm, nullptr);
        ASSERT_TRUE(RemoveNode(Doc(), *vm));
    }
    // Adds a panel that passes the check for reprogrammable keys. The refusal then has to come
    // from the missing VMs, which the expected text confirms.
    BuildDecorator build(Model());
    BindableDefinition panel;
    panel.kind = ZoCoreRootNode_LM32Controller;
    panel.name = "DESK";
    panel.label = "desk";
    ASSERT_NE(build.CreateController(panel), nullptr);
    Doc().UpdateAllViews(nullptr, ZoViewHint(HintKind::Rebuild, kGroupItemKey));
    ClearRecords();
    SelectNamed("DESK");
    ASSERT_TRUE(registry_.Invoke(tc::kRemapKeysOfDevice));
    EXPECT_EQ(Messages(), std::vector<std::string>{VMText::kNoVirtualMatrices});
    EXPECT_TRUE(dialogs_.viewModes.empty());
}

TEST_F(HardwareTreeCommandsTest, RemapOpensInTheVirtualMatrixTreesModeAndOkMarksTheDocument) {
    Open();
    auto* panel = Find<PushbuttonController>("PNL-CR1", ConfigNodeType_Controller);
    ASSERT_NE(panel, nullptr);
    SelectNode(*panel);
    const struct {
        ZoTreeLabelMode vmTreeMode;
        bool ok;
        bool vmView;
    } cases[] = {
        {ZoTreeLabelMode::Number, false, false},
        {ZoTreeLabelMode::Name, false, true},
        {ZoTreeLabelMode::Name, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        // Changes the virtual-matrix tree and leaves the hardware tree alone, so the panel stays
        // selected. Number mode should open the dialog with false, Name mode with true.
        view_->SetTextMode(1, c.vmTreeMode);
        // Reset in every round, because the flag has to show what this one dialog did.
        Doc().SetModifiedFlag(false);
        ClearRecords();
        dialogs_.viewModes.clear();
        if (c.ok) {
            // The scripted edit gives key 3 the source class, which is read back from button 3
            // below.
            dialogs_.keyEdits = {test_support::ScriptedKeyRemapDialogs::KeyEdit{3, ZoCoreKeyClass_Source, 7, 1}};
        } else {
            // An empty optional plays the cancelled dialog: the dialog opens, and nothing is
            // changed.
            dialogs_.keyEdits = {std::nullopt};
        }
        ASSERT_TRUE(registry_.Invoke(tc::kRemapKeys));
        EXPECT_EQ(dialogs_.viewModes, std::vector<bool>{c.vmView});
        const std::vector<ZoViewHint> selections = HintsOf(HintKind::SelectionChanged);
        if (c.ok) {
            // A finished remap posts SelectionChanged for the panel, where the binding and board
            // commands post NodeChanged.
            ASSERT_EQ(selections.size(), 1u);
            EXPECT_EQ(selections[0].nodeId, panel->GetId());
            EXPECT_TRUE(Doc().IsModified());
            const RemapButton* key = panel->GetButton(3);
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->GetKeyClass(), ZoCoreKeyClass_Source);
        } else {
            EXPECT_TRUE(Hints().hints.empty());
            EXPECT_FALSE(Doc().IsModified());
        }
    }
}

TEST_F(HardwareTreeCommandsTest, ACancelledVMBindingPostsNothingAndLeavesTheDocumentUnmodified) {
    Open();
    ConfigNode* preset = Doc().FindNodeByName("QRD-PGM");
    ASSERT_NE(preset, nullptr);
    // A precondition taken from the sample: the node must be in preset mode for the command to ask
    // for a number.
    ASSERT_TRUE(dynamic_cast<BindableNode&>(*preset).IsPresetMode());
    SelectNode(*preset);
    Doc().SetModifiedFlag(false);
    ClearRecords();
    dialogs_.texts = {std::nullopt};
    ASSERT_TRUE(registry_.Invoke(tc::kSetVMBinding));
    // Shows that the prompt appeared. The unmodified document is then the result of the cancel and
    // not of a refusal before the question.
    EXPECT_FALSE(dialogs_.inputPrompts.empty()) << "the number was asked";
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
    // Answered: the node changed and the document is marked.
    dialogs_.texts = {std::string("2")};
    // The same selection serves again, and the cancelled run left no hints behind, so exactly one
    // NodeChanged must come from this answer.
    ASSERT_TRUE(registry_.Invoke(tc::kSetVMBinding));
    const std::vector<ZoViewHint> changed = HintsOf(HintKind::NodeChanged);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].nodeId, preset->GetId());
    EXPECT_TRUE(Doc().IsModified());
}

// --- Text modes and navigation -----------------------------------------------------------------

TEST_F(HardwareTreeCommandsTest, TheCheckMarksAreExclusivePerTreeAndIndependentBetweenTrees) {
    Open();
    const struct {
        std::uint32_t command;
        bool hardwareNames, hardwareAddresses, vmNames, vmNumbers;
    } cases[] = {
        {tc::kHardwareAddresses, false, true, true, false},
        {tc::kVirtualMatrixNumbers, false, true, false, true},
        {tc::kHardwareNames, true, false, false, true},
        {tc::kVirtualMatrixNames, true, false, true, false},
    };
    // The rows build on one another. Row one switches the hardware tree to addresses while the VM
    // tree still shows names; row two changes the VM pair and must leave addresses checked; the
    // last two rows switch each tree back. Reordering them calls for new expected values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(registry_.Invoke(c.command));
        EXPECT_EQ(Checked(tc::kHardwareNames), c.hardwareNames);
        EXPECT_EQ(Checked(tc::kHardwareAddresses), c.hardwareAddresses);
        EXPECT_EQ(Checked(tc::kVirtualMatrixNames), c.vmNames);
        EXPECT_EQ(Checked(tc::kVirtualMatrixNumbers), c.vmNumbers);
    }
    // With the wait cursor, and the document stays unmodified.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_NE(std::find(ports_.frame.calls.begin(), ports_.frame.calls.end(), "wait"), ports_.frame.calls.end());
    // A worker holds the model: the refill would walk it.
    MakeBusy();
    // Navigation is disabled along with the text modes while the model is held.
    EXPECT_FALSE(Enabled(tc::kHardwareAddresses));
    EXPECT_FALSE(Enabled(tc::kNextItem));
}

TEST_F(HardwareTreeCommandsTest, ARefillAfterAModeChangeKeepsTheSelectionByKey) {
    Open();
    SelectNamed("RTR-B");
    ASSERT_TRUE(registry_.Invoke(tc::kHardwareAddresses));
    EXPECT_EQ(hardware_.mode, ZoTreeLabelMode::Number);
    const TreeItem selected = hardware_.Selected();
    ASSERT_NE(selected, nullptr);
    // Compared by key, because the label that was used to select the item has changed with the
    // mode.
    EXPECT_EQ(hardware_.Key(selected), Key("RTR-B"));
    EXPECT_NE(hardware_.Label(selected), "RTR-B") << "the label shows the address now";
    // Address labels are written as 0x and six hexadecimal digits.
    EXPECT_NE(hardware_.FindItem("0x001002"), nullptr) << hardware_.Outline();
}

TEST_F(HardwareTreeCommandsTest, TabAndShiftTabWrapAroundTheCurrentTree) {
    Open();
    const TreeItem first = FirstTopLevel(hardware_);
    const TreeItem last = hardware_.Child(nullptr, hardware_.ChildCount(nullptr) - 1);
    hardware_.Select(last);
    // The last top-level item may have children; the last shown item is
    // the deepest at the bottom.
    TreeItem bottom = last;
    while (hardware_.ChildCount(bottom) > 0) bottom = hardware_.Child(bottom, hardware_.ChildCount(bottom) - 1);
    // Starting from the last top-level item, the loop above followed the last child down to one
    // without children. That leaf is the end of the Tab order, and the next step must wrap to the
    // first item.
    hardware_.Select(bottom);
    ASSERT_TRUE(registry_.Invoke(tc::kNextItem));
    EXPECT_EQ(hardware_.Selected(), first);
    EXPECT_EQ(Doc().GetSelectedNodeKey(), hardware_.Key(first)) << "the document follows";
    // From the first item, stepping back wraps the other way and must land on the same leaf.
    ASSERT_TRUE(registry_.Invoke(tc::kPreviousItem));
    EXPECT_EQ(hardware_.Selected(), bottom);
    // With no selection Shift+Tab selects nothing.
    hardware_.Select(nullptr);
    // The command runs and leaves the selection empty; it does not fall back to the last item.
    ASSERT_TRUE(registry_.Invoke(tc::kPreviousItem));
    EXPECT_EQ(hardware_.Selected(), nullptr);
}

TEST_F(HardwareTreeCommandsTest, NextTabTwiceComesBackWithOneSelectByNameHintEach) {
    Open();
    ASSERT_TRUE(registry_.Invoke(tc::kNextTab));
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
    EXPECT_EQ(tabs_.index, 1);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Intercom");
    ASSERT_TRUE(registry_.Invoke(tc::kNextTab));
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
    EXPECT_EQ(tabs_.index, 0);
    // Nothing was cleared between the two switches, so the list holds one hint for each, in the
    // order they were made.
    const std::vector<ZoViewHint> named = HintsOf(HintKind::SelectByName);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].nodeName, "Intercom");
    EXPECT_EQ(named[1].nodeName, hardware_.Label(FirstTopLevel(hardware_)));
    // Without a tab control nothing moves.
    tabs_.exists = false;
    // `exists` is what stops this one: the command is handled, but the current tab stays at 0.
    ASSERT_TRUE(registry_.Invoke(tc::kNextTab));
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
}

TEST_F(HardwareTreeCommandsTest, NextTabToAnEmptyTreePostsAnEmptyLabel) {
    // OpenSample is used in place of Open because the trees should be filled once, after the
    // sample has been replaced by a new document and the rack has been added.
    OpenSample("studio-torvane.zcf");
    // A model without VMs: the virtual-matrix tree stays empty.
    ASSERT_TRUE(Doc().OnNewDocument());
    MakeEnclosure("RACK", ZoCoreRootNode_Torvane128, 8, {}, 0x4444);
    view_->logic.OnInitialUpdate();
    ClearRecords();
    ASSERT_TRUE(registry_.Invoke(tc::kNextTab));
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
    const std::vector<ZoViewHint> named = HintsOf(HintKind::SelectByName);
    ASSERT_EQ(named.size(), 1u);
    // A switch to a tree without items still posts its hint, with an empty name, so listeners must
    // be ready for a name that matches nothing.
    EXPECT_EQ(named[0].nodeName, "");
    EXPECT_EQ(vms_.Selected(), nullptr);
}

}  // namespace
}  // namespace qv::ui
