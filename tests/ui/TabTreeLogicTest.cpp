// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "foundation/QvError.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/BindableNode.h"
#include "model/LocalPreset.h"
#include "model/Enclosure.h"
#include "model/SerialPort.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <algorithm>
#include <stdexcept>

#include "ui/InMemoryTree.h"
#include "ui/views/logic/TabTreeLogic.h"

namespace qv::ui {
namespace {

using test_support::InMemoryTree;
using HintKind = ZoViewHintKind;

// The document as the view uses it, with what the view asked of it.
class RecordingTreeDocument : public ZoTreeDocument {
public:
    using ZoTreeDocument::ZoTreeDocument;

    // The hint is kept as a copy, because the reference handed to UpdateAllViews need not outlast
    // the call. The sender is only compared by address.
    struct Post {
        const IDocumentListener* sender;
        ZoViewHint hint;
    };
    // Records before passing the hint on. Views may post further hints while the base class tells
    // them, and this way a hint stands before the ones it caused; tests that look at posts.front()
    // rely on that.
    void UpdateAllViews(const IDocumentListener* sender, const ZoViewHint& hint) override {
        posts.push_back({sender, hint});
        ZoTreeDocument::UpdateAllViews(sender, hint);
    }
    // Only notes the id and runs nothing, so a test of deletion sees which command was asked for
    // while the model stays as it was.
    bool RunCommand(std::uint32_t id) override {
        commands.push_back(id);
        return false;
    }
    void Message(const std::string& text, PromptIcon icon, const std::string& caption) override {
        messages.push_back({text, icon, caption});
        ZoTreeDocument::Message(text, icon, caption);
    }
    // This and the next two overrides do not call the base class: they note the request with the
    // node's name and leave the node alone.
    void DeleteNode(ConfigNode& node) override { actions.push_back("delete " + node.GetName()); }
    void RemoveBoard(ConfigNode& slot) override { actions.push_back("remove board " + slot.GetName()); }
    void ConfigureItem(ConfigNode& node) override {
        actions.push_back("configure " + node.GetName());
        // The action is noted before anything is thrown. 1 throws the program's own error type; 2
        // throws a plain int, which no handler for an exception class catches, so only a catch-all
        // can report it.
        if (configureFailure == 1) throw QvError("Link down", 2);
        if (configureFailure == 2) throw 42;
    }

    struct Shown {
        std::string text;
        PromptIcon icon;
        std::string caption;
    };
    std::vector<Post> posts;
    std::vector<Shown> messages;
    std::vector<std::uint32_t> commands;
    std::vector<std::string> actions;
    int configureFailure = 0;
};

// Setting the index tells nobody. A test that wants the logic to notice a switch has to call
// OnSelChange afterwards, as SwitchTo does. The index starts at -1, which is neither of the two
// tabs.
class LogicFakeTabs : public ITreeTabs {
public:
    int CurrentIndex() const override { return index; }
    void SetCurrentIndex(int value) override { index = value; }
    void ShowCurrentTree() override { ++shows; }
    int index = -1;
    int shows = 0;
};

// The view: the logic as a listener of the document, over two in-memory
// trees that tell the document of a new selection as the tree control does.
class LogicView : public IDocumentListener {
public:
    LogicView(RecordingTreeDocument& document, InMemoryTree& hardware, InMemoryTree& vms, LogicFakeTabs& tabs)
        : logic(document, hardware, vms, tabs, this, icons) {
        test_support::TellDocumentOfSelections(document, this, hardware, vms);
    }
    void OnDocumentUpdate(const ZoViewHint* hint) override { logic.OnUpdate(hint); }

    // Has to stay declared before logic: members are initialised in the order of their
    // declaration, and the logic's constructor is handed these icons.
    DatabaseTreeIcons icons;
    TabTreeLogic logic;
};

// Runs the tab logic against a real document with in-memory trees in place of the controls. The
// view is registered as a listener of Doc(), so hints posted there reach it directly, while its
// own requests go through document_, which records them. The records therefore hold what the logic
// did and not what the test posted.
class TabTreeLogicTest : public test_support::HardwareCommandsTest {
protected:
    // The order matters: the base class prepares what Doc() returns, document_ wraps it, and view_
    // takes a reference to document_. The view is registered last, when it is complete.
    void SetUp() override {
        test_support::HardwareCommandsTest::SetUp();
        document_.emplace(Doc(), &registry_);
        view_.emplace(*document_, hardware_, vms_, tabs_);
        Doc().AddListener(*view_);
    }
    void TearDown() override {
        // The view leaves the listeners before it is destroyed; otherwise the document would keep
        // a pointer to a dead object. The check covers a SetUp that ended before the view was
        // made, since TearDown runs after a fatal failure there too.
        if (view_) Doc().RemoveListener(*view_);
        view_.reset();
        document_.reset();
        test_support::HardwareCommandsTest::TearDown();
    }
    // Reads a sample and fills both trees, then drops the posts of that first fill. A test's posts
    // thus begin with its own steps; messages, commands and actions are not cleared here.
    void Open(const std::string& sample = "studio-torvane.zcf") {
        OpenSample(sample);
        Logic().OnInitialUpdate();
        Recorded().posts.clear();
    }
    TabTreeLogic& Logic() { return view_->logic; }
    RecordingTreeDocument& Recorded() { return *document_; }
    std::uint32_t Key(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        EXPECT_NE(node, nullptr) << name;
        // The failure above is not fatal, so the test runs on; the key of grouping items takes the
        // place of a node's key and spares a null dereference.
        return node != nullptr ? node->GetId() : kGroupItemKey;
    }
    // Goes to Doc() and not through document_, so the hint itself is not recorded. A count of one
    // post after this call therefore means one post by the view.
    void Post(HintKind kind, std::uint32_t key) { Doc().UpdateAllViews(nullptr, ZoViewHint(kind, key)); }
    // Selects as the person would.
    void Click(InMemoryTree& tree, TreeItem item) {
        // Ends only this helper when the item is missing; the calling test is marked as failed but
        // goes on.
        ASSERT_NE(item, nullptr);
        tree.Select(item);
    }
    std::vector<HintKind> PostedKinds() const {
        std::vector<HintKind> kinds;
        for (const auto& post : document_->posts) kinds.push_back(post.hint.kind);
        return kinds;
    }
    // The index is set before the call because the logic is told only that the tab changed, not
    // which one is current. An index with no tab behind it can be passed as well, to see it
    // refused.
    void SwitchTo(int tab) {
        tabs_.index = tab;
        Logic().OnSelChange();
    }

    InMemoryTree hardware_;
    InMemoryTree vms_;
    LogicFakeTabs tabs_;
    // Both are optional because they can be made only once the base fixture has its document, and
    // because TearDown must end the view before the document it refers to.
    std::optional<RecordingTreeDocument> document_;
    std::optional<LogicView> view_;
};

TEST_F(TabTreeLogicTest, TheInitialUpdateClearsTabZerosSelection) {
    OpenSample();
    // Leaves a selection in the document before the trees are filled, so that the empty name and
    // the unclassified type below show that it was cleared, not that it was never set.
    Doc().SelectNode("RTR-B", ConfigNodeType_Enclosure, Key("RTR-B"));
    Logic().OnInitialUpdate();
    ASSERT_FALSE(Recorded().posts.empty());
    const auto& first = Recorded().posts.front();
    EXPECT_EQ(first.sender, nullptr);
    EXPECT_EQ(first.hint, ZoViewHint::Named(HintKind::SelectByName));
    EXPECT_EQ(tabs_.index, 0);
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_Unclassified);
    EXPECT_EQ(hardware_.Selected(), nullptr);
    // The bound devices stand under their enclosures.
    const std::vector<std::string> top = hardware_.TopLabels();
    EXPECT_EQ(std::count(top.begin(), top.end(), "PNL-CR1"), 0);
    EXPECT_EQ(std::count(top.begin(), top.end(), "RTR-A"), 1);
}

// The expected order for a list of labels. The sort is stable, so items with equal labels keep the
// order in which the tree shows them and a tie cannot count as a wrong order.
std::vector<std::string> SortedByLabel(std::vector<std::string> labels) {
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& b) { return LabelLess(a, b); });
    return labels;
}

// Whatever fills the trees, with or without a selection, their top-level
// items stand in one order: by label (never the model's order once and the
// labels' order after the next tab switch).
TEST_F(TabTreeLogicTest, EveryFillShowsTheTopLevelItemsInOneOrderByLabel) {
    OpenSample();
    // Joins the model after the sample has been read but sorts to the front, so a fill that
    // followed the order of the model would show.
    MakeEnclosure("AAA", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4444);
    const auto expectSorted = [&](const char* step) {
        SCOPED_TRACE(step);
        for (InMemoryTree* tree : {&hardware_, &vms_}) {
            const std::vector<std::string> top = tree->TopLabels();
            // A list of no or one label is sorted whatever the fill does; three labels make the
            // comparison mean something.
            ASSERT_GE(top.size(), 3u);
            EXPECT_EQ(top, SortedByLabel(top));
        }
    };
    Logic().OnInitialUpdate();
    // The model reports them as the file has them: "Program", "Preview",
    // "Intercom".
    EXPECT_EQ(vms_.TopLabels(), (std::vector<std::string>{"Intercom", "Preview", "Program"}));
    expectSorted("the first fill, nothing selected");
    Post(HintKind::Rebuild, kGroupItemKey);
    expectSorted("a rebuild, nothing selected");
    SwitchTo(1);
    expectSorted("a tab switch");
    // Takes the selection away, so that building the VM again runs without a selection to restore.
    vms_.Select(nullptr);
    // "Intercom" sorts first among the VMs. Built again and left at the end of the tree, it would
    // break the order.
    Post(HintKind::VirtualMatrixChanged, Key("Intercom"));
    expectSorted("a VM built again at the end, nothing selected");
    // Gives the next rebuild a selection to restore, which is the other way through the fill.
    Click(hardware_, hardware_.FindItem("RTR-B"));
    SwitchTo(0);
    Post(HintKind::Rebuild, kGroupItemKey);
    expectSorted("a rebuild, a selection");
    EXPECT_EQ(hardware_.SelectedLabel(), "RTR-B");
    EXPECT_EQ(Doc().GetSelectedNodeKey(), Key("RTR-B"));
    vms_.mode = ZoTreeLabelMode::Description;
    Logic().RefillTree(vms_);
    expectSorted("a refill in another mode");
}

TEST_F(TabTreeLogicTest, ATabWithoutSelectionSelectsItsFirstItem) {
    Open();
    SwitchTo(1);
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
    // The first by label.
    EXPECT_EQ(vms_.SelectedLabel(), "Intercom");
    EXPECT_EQ(vms_.scrolledToTop, vms_.FindItem("Intercom"));
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Intercom");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_VirtualMatrix);
    ASSERT_FALSE(Recorded().posts.empty());
    // The first post is the one by name, with no sender. It comes ahead of whatever selecting the
    // item posts.
    const auto& named = Recorded().posts.front();
    EXPECT_EQ(named.sender, nullptr);
    EXPECT_EQ(named.hint, ZoViewHint::Named(HintKind::SelectByName, "Intercom"));
    EXPECT_GT(vms_.focuses, 0);
    // The same tab again changes nothing.
    Recorded().posts.clear();
    Logic().OnSelChange();
    EXPECT_TRUE(Recorded().posts.empty());
}

TEST_F(TabTreeLogicTest, AnEmptyTreeStillGetsTheSelectByNameHint) {
    // The model holds one enclosure and no VM, so the VM tree stays empty and the switch finds no
    // item to select.
    MakeEnclosure("ONLY", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4444);
    Logic().OnInitialUpdate();
    Recorded().posts.clear();
    SwitchTo(1);
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
    EXPECT_EQ(vms_.Selected(), nullptr);
    // Exactly one post: with no item to select, no change of selection follows the hint. The empty
    // name also clears what the document held for the other tab.
    ASSERT_EQ(Recorded().posts.size(), 1u);
    EXPECT_EQ(Recorded().posts[0].hint, ZoViewHint::Named(HintKind::SelectByName, ""));
    EXPECT_EQ(Doc().GetSelectedNodeName(), "");
}

TEST_F(TabTreeLogicTest, SwitchingBackSelectsTheRememberedItemEvenWithANamesakeBeforeIt) {
    Open();
    const TreeItem secondRouter = hardware_.FindItem("RTR-B");
    // Searches below "RTR-B" only; a search of the whole tree for this label would stop at the
    // first router's group.
    const TreeItem ports = FindWithin(hardware_, "Serial Ports", secondRouter);
    ASSERT_NE(ports, nullptr);
    ASSERT_GT(hardware_.ChildCount(ports), 0);
    const TreeItem port = hardware_.Child(ports, 0);
    // The first router shows a port of the same label first.
    const TreeItem namesake = hardware_.FindItem(hardware_.Label(port));
    // The premise of the test. Without an earlier item of the same label, a lookup by label would
    // find the right port too, and the test would prove nothing.
    ASSERT_NE(namesake, port);
    Click(hardware_, port);
    SwitchTo(1);
    SwitchTo(0);
    EXPECT_EQ(hardware_.Selected(), port);
    EXPECT_EQ(Doc().GetSelectedNodeKey(), hardware_.Key(port));
}

TEST_F(TabTreeLogicTest, DeletingChannelsRemovesTheirGroupWithTheLast) {
    Open();
    SwitchTo(1);
    const TreeItem vm = vms_.FindItem("Preview");
    const TreeItem sources = FindWithin(vms_, "Sources", vm);
    ASSERT_NE(sources, nullptr);
    std::vector<std::uint32_t> keys;
    // The keys are collected beforehand, since each deletion takes an item out of the group and
    // moves the positions of those after it.
    for (int i = 0; i < vms_.ChildCount(sources); ++i) keys.push_back(vms_.Key(vms_.Child(sources, i)));
    ASSERT_GE(keys.size(), 2u);
    // Stops before the last key: with three channels it runs for 0 and 1. The group has to remain
    // the same item each time, because a channel is left in it.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        Click(vms_, vms_.FindItemByKey(keys[i]));
        Post(HintKind::NodeDeleted, keys[i]);
        EXPECT_EQ(FindWithin(vms_, "Sources", vm), sources) << i;
    }
    EXPECT_EQ(vms_.ChildCount(sources), 1);
    Click(vms_, vms_.FindItemByKey(keys.back()));
    // Only the hint is posted; the channel stays in the model. The tree has to act on the key
    // alone, and the group, now without children, has to go with its last channel.
    Post(HintKind::NodeDeleted, keys.back());
    EXPECT_EQ(FindWithin(vms_, "Sources", vm), nullptr);
    EXPECT_NE(FindWithin(vms_, "Destinations", vm), nullptr);
    // The channel's VM is selected in its place.
    EXPECT_EQ(vms_.SelectedLabel(), "Preview");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Preview");
}

TEST_F(TabTreeLogicTest, DeletingTheSelectedTopLevelItemSelectsTheFirstRemaining) {
    Open();
    Click(hardware_, hardware_.FindItem("RTR-B"));
    // The model still holds the enclosure, so its name can be turned into a key both here and
    // after the item is gone.
    Post(HintKind::NodeDeleted, Key("RTR-B"));
    EXPECT_EQ(hardware_.FindItemByKey(Key("RTR-B")), nullptr);
    EXPECT_EQ(hardware_.SelectedLabel(), "RTR-A");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "RTR-A");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_Enclosure);
}

TEST_F(TabTreeLogicTest, DeletingTheLastItemClearsTheTabsSelection) {
    Enclosure& only = MakeEnclosure("ONLY", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4444);
    Logic().OnInitialUpdate();
    // The initial update leaves nothing selected, so the item has to be chosen before its removal
    // can take a selection away.
    Click(hardware_, hardware_.FindItem("ONLY"));
    EXPECT_EQ(Doc().GetSelectedNodeName(), "ONLY");
    Post(HintKind::NodeDeleted, only.GetId());
    EXPECT_EQ(hardware_.ChildCount(nullptr), 0);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_Unclassified);
}

TEST_F(TabTreeLogicTest, ADeletedHintForANodeWithoutAnItemSelectsTheFirstItem) {
    Open();
    const std::string before = hardware_.Outline();
    // "Program" is a VM and the hardware tab is current: the hardware tree has no item for this
    // key. Nothing is removed, yet a tree with no selection comes out with its first item
    // selected.
    Post(HintKind::NodeDeleted, Key("Program"));
    EXPECT_EQ(hardware_.Outline(), before);
    EXPECT_EQ(hardware_.SelectedLabel(), "RTR-A");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "RTR-A");
    // A selection made before is restored afterwards.
    Click(hardware_, hardware_.FindItem("RTR-B"));
    Post(HintKind::NodeDeleted, Key("Program"));
    EXPECT_EQ(hardware_.SelectedLabel(), "RTR-B");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "RTR-B");
}

// The selection restored after a hint is announced once, whether the tree
// selected another item (the tree posts it) or kept the same one.
TEST_F(TabTreeLogicTest, ARestoredSelectionIsPostedOnce) {
    Open();
    const struct {
        const char* what;
        HintKind kind;
        std::string node;
    } cases[] = {
        {"rebuild", HintKind::Rebuild, ""},
        {"the node changed", HintKind::NodeChanged, "RTR-B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Click(hardware_, hardware_.FindItem("RTR-B"));
        // Cleared after the click, because the click itself announces a selection and would make
        // the count two.
        Recorded().posts.clear();
        // The rebuild concerns no single node, so the empty name becomes the key for "no node" and
        // is not looked up.
        Post(c.kind, c.node.empty() ? ZoViewHint::kNoNode : Key(c.node));
        const std::vector<HintKind> kinds = PostedKinds();
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), HintKind::SelectionChanged), 1);
        EXPECT_EQ(hardware_.SelectedLabel(), "RTR-B");
        EXPECT_EQ(Doc().GetSelectedNodeName(), "RTR-B");
    }
}

TEST_F(TabTreeLogicTest, AChangedNodeIsRelabelledAndKeepsTheSelection) {
    Open();
    const TreeItem router = hardware_.FindItem("RTR-B");
    Click(hardware_, router);
    Recorded().posts.clear();
    // Changes the model only. The item keeps its old label until the hint below arrives, and the
    // key stays the same through the new name.
    ASSERT_TRUE(Doc().FindNodeByName("RTR-B")->SetName("RTR-Z"));
    Post(HintKind::NodeChanged, Key("RTR-Z"));
    // The same item as before: the node is relabelled where it stands and not made again.
    EXPECT_EQ(hardware_.Selected(), router);
    EXPECT_EQ(hardware_.Label(router), "RTR-Z");
    ASSERT_EQ(Recorded().posts.size(), 1u);
    // The view itself is the sender here, since the tree kept its selection and the logic has to
    // announce it.
    EXPECT_EQ(Recorded().posts[0].sender, &*view_);
    EXPECT_EQ(Recorded().posts[0].hint, ZoViewHint(HintKind::SelectionChanged, Key("RTR-Z")));
    // An unknown key: the box, nothing else.
    Post(HintKind::NodeChanged, 0x7FFFFFF0);
    ASSERT_EQ(Recorded().messages.size(), 1u);
    EXPECT_EQ(Recorded().messages[0].caption, "Node access error");
    EXPECT_EQ(Recorded().messages[0].icon, PromptIcon::Error);
}

TEST_F(TabTreeLogicTest, ARemovedSelectionMovesToItsTopLevelAncestor) {
    Open();
    SwitchTo(1);
    const TreeItem channel = vms_.FindItem("CAM 2");
    Click(vms_, channel);
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_VirtualChannel);
    // The VM is built again: the channel's item is a new one.
    Post(HintKind::VirtualMatrixChanged, Key("Program"));
    // The item that was selected no longer exists, so the selection falls back to the VM above it.
    EXPECT_EQ(vms_.SelectedLabel(), "Program");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Program");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_VirtualMatrix);
    // The channel has an item again, under the same label, but the selection does not return to
    // it.
    EXPECT_NE(vms_.FindItem("CAM 2"), nullptr);
}

TEST_F(TabTreeLogicTest, AnAddedNodeIsSelectedByKeyOrByName) {
    Open();
    Click(hardware_, hardware_.FindItem("RTR-A"));
    Enclosure& byKey = MakeEnclosure("AAA-NEW", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4441);
    Post(HintKind::NodeAdded, byKey.GetId());
    EXPECT_EQ(hardware_.SelectedLabel(), "AAA-NEW");
    EXPECT_EQ(Doc().GetSelectedNodeKey(), byKey.GetId());
    // Appended, then sorted into place.
    EXPECT_EQ(hardware_.TopLabels().front(), "AAA-NEW");
    MakeEnclosure("ZZZ-NEW", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4442);
    // The other form of the hint: it carries the node's name in place of its key. This name sorts
    // last, as the first one sorted to the front, so both ends of the order are covered.
    Doc().UpdateAllViews(nullptr, ZoViewHint::Named(HintKind::NodeAdded, "ZZZ-NEW"));
    EXPECT_EQ(hardware_.SelectedLabel(), "ZZZ-NEW");
    EXPECT_EQ(Doc().GetSelectedNodeName(), "ZZZ-NEW");
    EXPECT_EQ(hardware_.TopLabels().back(), "ZZZ-NEW");
}

TEST_F(TabTreeLogicTest, DeleteActsByTheSelectedNodesType) {
    Open("facility-mixed.zcf");
    // One row for each kind of node. A command of 0 means that no command may be asked for, and an
    // empty action that no action may be noted; the serial port has both, so deleting it must do
    // nothing.
    struct Case {
        int tab;
        // A function and not an item: it is called after the switch to the row's tab and finds the
        // item as the tree stands then.
        std::function<TreeItem()> item;
        std::uint32_t command;
        std::string action;
    };
    auto firstChildOf = [this](InMemoryTree& tree, const char* group) {
        // The returned function outlives this call. Its reference is to the tree member of the
        // fixture, and the group's name is held as a pointer to a literal, so both are still there
        // when it runs.
        return [this, &tree, group] { return tree.Child(tree.FindItem(group), 0); };
    };
    const Case cases[] = {
        {1, [this] { return vms_.FindItem("Conference"); }, tree_command::kDeleteVirtualMatrix, ""},
        {1, firstChildOf(vms_, "Sources"), tree_command::kDeleteChannel, ""},
        {1, firstChildOf(vms_, "Local Presets"), tree_command::kDeleteLocalPreset, ""},
        {0, firstChildOf(hardware_, "IO Slots"), 0, "remove board "},
        {0, firstChildOf(hardware_, "Serial Ports"), 0, ""},
        {0, [this] { return hardware_.FindItem("MC-8W"); }, 0, "delete MC-8W"},
    };
    for (const Case& c : cases) {
        SwitchTo(c.tab);
        InMemoryTree& tree = c.tab == 0 ? hardware_ : vms_;
        Click(tree, c.item());
        // Without this, the requests of earlier rows would be counted against this one.
        Recorded().commands.clear();
        Recorded().actions.clear();
        Logic().DeleteSelectedNode();
        SCOPED_TRACE(tree.SelectedLabel());
        EXPECT_EQ(Recorded().commands, c.command == 0 ? std::vector<std::uint32_t>{}
                                                      : std::vector<std::uint32_t>{c.command});
        if (c.action.empty()) {
            EXPECT_TRUE(Recorded().actions.empty());
        } else {
            ASSERT_EQ(Recorded().actions.size(), 1u);
            // rfind with position 0 can match only at the start, so this tests a prefix. The row
            // can then say "remove board " without knowing the name of the slot.
            EXPECT_EQ(Recorded().actions[0].rfind(c.action, 0), 0u) << Recorded().actions[0];
        }
    }
}

TEST_F(TabTreeLogicTest, ConfigureReportsItsFailuresAndCloneCopiesUnderTheNewName) {
    Open();
    Click(hardware_, hardware_.FindItem("RTR-A"));
    Logic().ConfigureSelectedNode();
    EXPECT_EQ(Recorded().actions, std::vector<std::string>{"configure RTR-A"});
    EXPECT_TRUE(Messages().empty());
    // The two failures run one after the other: first the error with a text, which has to show up
    // in the message, then the thrown int, for which only a fixed sentence is possible.
    Recorded().configureFailure = 1;
    Logic().ConfigureSelectedNode();
    Recorded().configureFailure = 2;
    Logic().ConfigureSelectedNode();
    ASSERT_EQ(ports_.prompt.messages.size(), 2u);
    EXPECT_EQ(ports_.prompt.messages[0].text.rfind("Unable to perform configuration: ", 0), 0u);
    EXPECT_NE(ports_.prompt.messages[0].text.find("Link down"), std::string::npos);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(ports_.prompt.messages[1].text, "Unable to configure network, anomalous exception.");
    EXPECT_EQ(ports_.prompt.messages[1].icon, PromptIcon::Information);

    // Empties what the failures above left, so that an empty list of messages speaks for the clone
    // alone.
    ClearRecords();
    Click(hardware_, hardware_.FindItem("STAT-A"));
    Logic().CloneSelectedNode();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    ConfigNode* copy = Doc().FindNodeByName("STAT-A Clone");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(Doc().FindNodeByName("STAT-A"), nullptr);
    EXPECT_EQ(hardware_.SelectedLabel(), "STAT-A Clone");
    // Compares keys as well, so the selected item is the copy's own and not just one that bears
    // the same label.
    EXPECT_EQ(hardware_.Key(hardware_.Selected()), copy->GetId());
}

// A clone of a node whose name is as long as a name may be bears a name a
// file read back keeps whole.
TEST_F(TabTreeLogicTest, ACloneOfANameAtTheLimitIsNamedWithinIt) {
    Open();
    Click(hardware_, hardware_.FindItem("STAT-A"));
    ASSERT_TRUE(Doc().FindNodeByName("STAT-A")->SetName("Studio A status panel 1"));
    Logic().CloneSelectedNode();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // The name given above has 23 characters. " Clone" takes 6 of them, so the first 17, "Studio A
    // status p", are kept and the new name has 23 again.
    EXPECT_EQ(hardware_.SelectedLabel(), "Studio A status p Clone");
    EXPECT_NE(Doc().FindNodeByName("Studio A status p Clone"), nullptr);
    EXPECT_NE(Doc().FindNodeByName("Studio A status panel 1"), nullptr);
}

TEST_F(TabTreeLogicTest, ARefillInAnotherModeKeepsTheSelectionByKey) {
    Open();
    const TreeItem router = hardware_.FindItem("RTR-B");
    Click(hardware_, router);
    // Every label changes with the mode, so the old label cannot lead back to the item.
    hardware_.mode = ZoTreeLabelMode::Number;
    Logic().RefillTree(hardware_);
    // The same node under its label in the new mode; the key compared below is what ties the two
    // together.
    EXPECT_EQ(hardware_.SelectedLabel(), "0x001002");
    EXPECT_EQ(hardware_.Key(hardware_.Selected()), Key("RTR-B"));
    EXPECT_EQ(hardware_.TopLabels().front(), "0x001001");
}

// A label mode chosen while either tab shows: each tree keeps the node chosen
// in it (not the first item, not the other tree's), and the document's
// selection stays the one of the tab that shows; back on the refilled tree's
// tab, its node is the document's selection.
TEST_F(TabTreeLogicTest, EachTreeKeepsItsOwnSelectionThroughAModeChosenFromEitherTab) {
    using Mode = ZoTreeLabelMode;
    // Indexed by tab, as trees is: entry 0 is the choice in the hardware tree and entry 1 the one
    // in the VM tree.
    const char* const chosen[] = {"RTR-B", "Program"};
    Open();
    InMemoryTree* const trees[] = {&hardware_, &vms_};
    // Two trees, three modes and two visible tabs make twelve runs, among them those that refill
    // the tree which is not showing.
    for (int refilled : {0, 1}) {
        for (Mode mode : {Mode::Number, Mode::Name, Mode::Description}) {
            for (int shown : {0, 1}) {
                SCOPED_TRACE(std::string("tree ") + std::to_string(refilled) + ", mode " +
                             std::to_string(static_cast<int>(mode)) + ", tab " + std::to_string(shown));
                // Both trees by name, the chosen node selected in each.
                for (int tab : {0, 1}) {
                    SwitchTo(tab);
                    trees[tab]->mode = Mode::Name;
                    Logic().RefillTree(*trees[tab]);
                    const TreeItem item = trees[tab]->FindItemByKey(Key(chosen[tab]));
                    // The choice must not be the first item. Otherwise a refill that lost the
                    // selection and fell back to the first item would pass.
                    ASSERT_NE(item, FirstTopLevel(*trees[tab]));
                    Click(*trees[tab], item);
                }
                // The loop above ends on tab 1. For a run that shows tab 0 this switches back; for
                // tab 1 it is a switch to the tab already current, which changes nothing.
                SwitchTo(shown);
                ASSERT_EQ(Doc().GetSelectedNodeKey(), Key(chosen[shown]));

                InMemoryTree& tree = *trees[refilled];
                tree.mode = mode;
                Logic().RefillTree(tree);

                for (int tab : {0, 1}) {
                    const TreeItem selected = trees[tab]->Selected();
                    ASSERT_NE(selected, nullptr) << tab;
                    // Checked by key for both trees, since the labels of the refilled one may have
                    // changed with the mode.
                    EXPECT_EQ(trees[tab]->Key(selected), Key(chosen[tab])) << trees[tab]->Label(selected);
                }
                EXPECT_EQ(Doc().GetCurrentTab(), shown);
                EXPECT_EQ(Doc().GetSelectedNodeKey(), Key(chosen[shown]));
                // Going to the refilled tree's tab shows that its choice was kept for the document
                // too, and not only as a highlighted item.
                SwitchTo(refilled);
                EXPECT_EQ(Doc().GetSelectedNodeKey(), Key(chosen[refilled]));
                EXPECT_EQ(Doc().GetSelectedNodeName(), tree.SelectedLabel());
            }
        }
    }
}

// A grouping item has no node of its own: all carry one key. A refill in
// another mode keeps that same item selected (the one under the node it
// was under), never the first grouping item of its label in the tree.
TEST_F(TabTreeLogicTest, ARefillKeepsASelectedGroupingItemUnderItsOwnNode) {
    struct Case {
        int tab;
        const char* node;
        // The labels to follow down from the node, outermost first: "Backplane", then "IO Slots"
        // is a group within a group.
        std::vector<const char*> groups;
        ZoTreeLabelMode mode;
    };
    using Mode = ZoTreeLabelMode;
    const Case cases[] = {
        {0, "RTR-B", {"Backplane"}, Mode::Number},
        {0, "RTR-B", {"Backplane"}, Mode::Description},
        {0, "RTR-B", {"Serial Ports"}, Mode::Number},
        {0, "RTR-B", {"Backplane", "IO Slots"}, Mode::Description},
        {0, "RTR-A", {"Backplane", "IO Slots"}, Mode::Name},
        {1, "Preview", {"Sources"}, Mode::Number},
        {1, "Program", {"Destinations"}, Mode::Description},
        {1, "Intercom", {"Local Presets"}, Mode::Number},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " / " + c.groups.back() + " in mode " +
                     std::to_string(static_cast<int>(c.mode)));
        SwitchTo(c.tab);
        InMemoryTree& tree = c.tab == 0 ? hardware_ : vms_;
        // The row before may have left this tree in another mode, so each row starts again from
        // names.
        tree.mode = ZoTreeLabelMode::Name;
        Logic().RefillTree(tree);
        TreeItem item = tree.FindItemByKey(Key(c.node));
        // Goes down one label at a time, each looked for below the item found before. This reaches
        // the group of this node and not one of the same label elsewhere.
        for (const char* group : c.groups) item = FindWithin(tree, group, item);
        ASSERT_NE(item, nullptr);
        Click(tree, item);
        tree.mode = c.mode;
        Logic().RefillTree(tree);
        const TreeItem selected = tree.Selected();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(tree.Label(selected), c.groups.back());
        // A place is the key of the node above the item and the path down from it. For "Backplane"
        // / "IO Slots" under "RTR-B" that is the key of "RTR-B" and a path of two steps.
        EXPECT_EQ(PlaceOf(tree, selected).key, Key(c.node));
        EXPECT_EQ(PlaceOf(tree, selected).path.size(), c.groups.size());
        // The document follows the tree: a grouping item names no node.
        EXPECT_EQ(Doc().GetSelectedNodeKey(), kGroupItemKey);
    }
}

// Where the refill finds a place again, by key and path, over whatever the
// tree holds: every item of a filled tree is found at its own place.
TEST_F(TabTreeLogicTest, EveryItemIsFoundAgainAtItsPlace) {
    Open();
    for (InMemoryTree* tree : {&hardware_, &vms_}) {
        // A list of items still to visit takes the place of recursion: each item taken off the end
        // adds its children, so the walk reaches every level.
        std::vector<TreeItem> pending;
        for (int i = 0; i < tree->ChildCount(nullptr); ++i) pending.push_back(tree->Child(nullptr, i));
        int checked = 0;
        while (!pending.empty()) {
            const TreeItem item = pending.back();
            pending.pop_back();
            EXPECT_EQ(FindPlace(*tree, PlaceOf(*tree, item)), item) << tree->Label(item);
            ++checked;
            for (int i = 0; i < tree->ChildCount(item); ++i) pending.push_back(tree->Child(item, i));
        }
        // Guards against a walk that passes because it saw little or nothing, such as an empty
        // tree or the top level alone.
        EXPECT_GT(checked, 20);
    }
    // A place whose node is gone finds nothing; a path longer than the tree
    // stops at its deepest item.
    const TreeItemPlace gone{Key("RTR-B"), {0}};
    hardware_.Remove(hardware_.FindItemByKey(Key("RTR-B")));
    EXPECT_EQ(FindPlace(hardware_, gone), nullptr);
    const TreeItem router = hardware_.FindItemByKey(Key("RTR-A"));
    ASSERT_NE(router, nullptr);
    // Step 0 leads to the router's first child. That child has no child 999, so the search ends
    // there and returns it.
    EXPECT_EQ(FindPlace(hardware_, TreeItemPlace{Key("RTR-A"), {0, 999}}), hardware_.Child(router, 0));
}

TEST_F(TabTreeLogicTest, TheDocumentReplacedEmptiesBothTrees) {
    Open();
    Click(hardware_, hardware_.FindItem("RTR-B"));
    // Set directly, without telling the logic, so that the index of 0 at the end shows that the
    // new document brought the first tab back.
    tabs_.index = 1;
    Doc().OnNewDocument();
    EXPECT_EQ(hardware_.ChildCount(nullptr), 0);
    EXPECT_EQ(vms_.ChildCount(nullptr), 0);
    EXPECT_EQ(tabs_.index, 0);
}

TEST_F(TabTreeLogicTest, AnUnknownTabIndexIsRefusedAndChangesNothing) {
    Open();
    // Only 0 and 1 have a tree behind them. The index is refused with a message, and the document
    // stays on tab 0 with nothing posted.
    SwitchTo(4);
    ASSERT_EQ(Recorded().messages.size(), 1u);
    EXPECT_EQ(Recorded().messages[0].text, "Unknown tab control index");
    EXPECT_EQ(Recorded().messages[0].caption, "");
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
    EXPECT_TRUE(Recorded().posts.empty());
}

TEST_F(TabTreeLogicTest, ABoundDeviceMovesUnderItsEnclosure) {
    Open();
    auto* status = dynamic_cast<BindableNode*>(Doc().FindNodeByName("STAT-A"));
    auto* router = dynamic_cast<Enclosure*>(Doc().FindNodeByName("RTR-B"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(router, nullptr);
    // Confirms the starting point: the device stands at the top level before it is bound.
    EXPECT_EQ(hardware_.Parent(hardware_.FindItem("STAT-A")), nullptr);
    ASSERT_EQ(status->BindToEnclosure(*router), 1u);
    // Binding changes the model only; the item moves when this hint is handled. The key is the
    // device's, not the enclosure's.
    Post(HintKind::NodeBound, status->GetId());
    const TreeItem item = hardware_.FindItem("STAT-A");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(hardware_.Parent(item), hardware_.FindItem("RTR-B"));
    // Once only; the enclosure's other items stay as they were.
    EXPECT_EQ(hardware_.FindItem("STAT-A", hardware_.FindItem("RTR-B")), item);
    EXPECT_EQ(FindWithin(hardware_, "Serial Ports", hardware_.FindItem("RTR-B")) != nullptr, true);
    // The way back: once the binding is gone, the same hint has to return the item to the top
    // level.
    ASSERT_EQ(status->UnbindAll(), 1u);
    Post(HintKind::NodeBound, status->GetId());
    EXPECT_EQ(hardware_.Parent(hardware_.FindItem("STAT-A")), nullptr);
}

// The VM's items are built again even while the hardware tab is current.
TEST_F(TabTreeLogicTest, AChangedVMIsRebuiltWhateverTheCurrentTab) {
    Open();
    VirtualMatrix* program = Find<VirtualMatrix>("Program", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(program, nullptr);
    VirtualChannel* channel = program->GetSourceChannel(2);
    ASSERT_NE(channel, nullptr);
    const std::string label = vms_.Label(vms_.FindItemByKey(channel->GetId()));
    channel->SetLabel("Renamed label");
    // The new label shows only in this mode. No refill follows, so the text can appear only if the
    // hint makes the VM's items again.
    vms_.mode = ZoTreeLabelMode::Description;
    Post(HintKind::VirtualMatrixChanged, program->GetId());
    EXPECT_EQ(vms_.Label(vms_.FindItemByKey(channel->GetId())), "Renamed label");
    // Makes sure that the label was a different one before, so that the check above shows a
    // change.
    EXPECT_NE(label, "Renamed label");
    // Still three VMs at the top: the old item was replaced and not left beside the new one.
    EXPECT_EQ(vms_.TopLabels().size(), 3u);
}

// The signal and matrix dialogs apply their working copy (VirtualMatrix::
// Update), which gives the VM new channels and presets, and tell the views
// that the VM changed: every item of the VM then names a node that is there,
// and a click on one finds its node.
TEST_F(TabTreeLogicTest, AVMThatTookOverItsWorkingCopyHasItemsOfItsNewChannels) {
    Open();
    VirtualMatrix* program = Find<VirtualMatrix>("Program", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(program, nullptr);
    const std::string outline = vms_.Outline();
    VirtualMatrix working(*program, true);
    working.GetSourceChannel(1)->SetLabel("Taken over");
    ExceptionAccumulator errors;
    program->Update(working, errors);
    ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
    // The plain "node changed" hint, which for other nodes is only a new label. Here the items
    // below the VM have to be renewed as well, since they carry the keys of channels and presets
    // that were replaced.
    Post(HintKind::NodeChanged, program->GetId());

    for (const ChannelDirection direction : {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : program->GetChannels(direction)) {
            EXPECT_NE(vms_.FindItemByKey(channel->GetId()), nullptr) << channel->GetChannelName();
        }
    }
    // Presets are numbered from 1 up to and including the count. The counter is wider than the
    // 16-bit number it is cast to, so it can pass the largest count and end the loop.
    for (std::int32_t n = 1; n <= program->GetLocalPresetCount(); ++n) {
        const LocalPreset* preset = program->GetLocalPreset(static_cast<std::uint16_t>(n));
        ASSERT_NE(preset, nullptr);
        EXPECT_NE(vms_.FindItemByKey(preset->GetId()), nullptr);
    }
    // The tree still shows names, and the working copy changed only a label, so the picture is the
    // same although the keys behind it are new.
    EXPECT_EQ(vms_.Outline(), outline);
    vms_.mode = ZoTreeLabelMode::Description;
    // In this mode the label is visible, which shows that the items were made from the channels
    // taken over.
    Post(HintKind::VirtualMatrixChanged, program->GetId());
    EXPECT_NE(vms_.FindItem("Taken over"), nullptr);
}

// A constituent's items are made again where a fill puts them, under its
// meta VM in the meta VM's order, and not after the constituents that
// followed it; whichever constituent changed, and in either tab.
TEST_F(TabTreeLogicTest, AChangedConstituentKeepsItsPlaceAmongItsMetaVMsConstituents) {
    Open("halvex-suite.zcf");
    // The outline of the freshly filled tree is the measure. An item that moved, appeared twice or
    // landed at the top level would change it.
    const std::string outline = vms_.Outline();
    for (const char* name : {"Loop-Master", "Loop-Support1", "Loop-Support2"}) {
        for (const int tab : {0, 1}) {
            // With tab 0 current the change concerns a tree that is not showing; the result has to
            // be the same as with tab 1.
            SwitchTo(tab);
            Post(HintKind::VirtualMatrixChanged, Key(name));
            EXPECT_EQ(vms_.Outline(), outline) << name << " in tab " << tab;
        }
    }
    EXPECT_TRUE(Recorded().messages.empty());
}

}  // namespace
}  // namespace qv::ui
