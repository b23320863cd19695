// The desktop's two panes as an installer meets them: a large generated
// system opened through the desktop session fills both trees with every
// node; a discovered system shows in both trees; and the property pane keeps
// showing the document's selected node after a hint about another node.

// The application test support first: it names things Qt defines as macros.
#include "app/AppTestSupport.h"
#include "app/ConfigureTestSupport.h"
#include "devices/DeviceModelOperations.h"
#include "model/ConfigNode.h"
#include "model/ChannelDirection.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "../../bench/GeneratedConfig.h"
#include "app/CommandRegistry.h"
#include "app/DiscoveryCommands.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "sim/SimStack.h"
#include "ui/DesktopSession.h"
#include "ui/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/framework/ControlIds.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTree.h"
#include "ui/views/ZoTreeItems.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;
using test_support::WithQtApp;

// Every item of the tree: key to the keys of its parent and grandparent
// (kGroupItemKey where there is none or it is a grouping item).
struct TreeKeys {
    // The count tells how many items share the key. Grouping items all have kGroupItemKey, so they
    // pile up in one entry whose places mean nothing.
    struct Place {
        std::uint32_t parent = kGroupItemKey;
        std::uint32_t grandparent = kGroupItemKey;
        int count = 0;
    };
    std::map<std::uint32_t, Place> items;
};

// Walks the tree with an explicit stack instead of recursion, so siblings come out last to first.
// For a channel under a virtual matrix's "Sources" item, the parent becomes kGroupItemKey and the
// grandparent the matrix's key. When two items share a key, the later visit overwrites the parent,
// while the grandparent changes only if the later item has one; a place therefore describes one
// real item only where count is 1.
TreeKeys KeysOf(const QTreeWidget& tree) {
    TreeKeys keys;
    std::vector<QTreeWidgetItem*> open;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) open.push_back(tree.topLevelItem(i));
    while (!open.empty()) {
        QTreeWidgetItem* item = open.back();
        open.pop_back();
        TreeKeys::Place& place = keys.items[ZoTree::ItemKey(item)];
        ++place.count;
        // A top-level item has no parent in Qt, so its entry keeps the kGroupItemKey defaults.
        if (QTreeWidgetItem* parent = item->parent()) {
            place.parent = ZoTree::ItemKey(parent);
            if (parent->parent() != nullptr) place.grandparent = ZoTree::ItemKey(parent->parent());
        }
        for (int i = 0; i < item->childCount(); ++i) open.push_back(item->child(i));
    }
    return keys;
}

// GetNodesOfType fills the vector passed to it. The result holds plain pointers into the
// document's model, so use them only while that model stays open.
std::vector<ConfigNode*> NodesOf(ZoDocument& document, ConfigNodeType type) {
    std::vector<ConfigNode*> nodes;
    document.GetNodesOfType(type, nodes);
    return nodes;
}

// Bases are built in the order listed and before the members: WithQtApp, then AppTest, then
// session_. Qt needs its application object before the first widget and until the last one is
// gone, so WithQtApp has to stay first.
class DesktopViewsTest : private WithQtApp, public test_support::AppTest {
protected:
    // Starts the session with the shipped database and one file to open. The array begins with
    // "-ini" itself, with no program name in front, and the 3 passed to Parse has to match its
    // length. The pointers borrow from strings that outlive the call to Start.
    StartupResult Start(const std::string& file) {
        const char* argv[] = {"-ini", test_support::kShippedDatabase.c_str(), file.c_str()};
        ZoCmdLineInfo commandLine;
        commandLine.Parse(3, argv);
        std::ostringstream out;
        return session_.Start(commandLine, out);
    }

    DesktopSession session_{PreferencePath()};
};

// The open of a large system is long: the wait cursor shows, and the
// status line's progress bar once the wait lasts (here at once); both go at
// the end. Seen from inside the open, when the filled tree joins the window.
TEST_F(DesktopViewsTest, ALongOpenShowsTheWaitCursorAndTheStatusLineProgress) {
    // A small sample is opened first, because the window, its status line and the tree must exist
    // before the test can watch a second, larger open.
    ASSERT_EQ(Start((test_support::kSampleFolder / "studio-torvane.zcf").string()).outcome,
              StartupResult::Outcome::Running);
    // With any longer delay, a fast machine could finish the open before the bar appears, and the
    // bar count would depend on speed.
    session_.Frame().SetBusyProgressDelay(std::chrono::milliseconds(0));
    const fs::path file = dir_ / "systems-3.zcf";
    // The temporary stream closes at the end of this statement, so the file is completely written
    // before OpenFiles reads it.
    std::ofstream(file, std::ios::binary) << bench::GenerateConfig(3);
    MessageBar* line = session_.Window().StatusBar();
    ASSERT_NE(line, nullptr);
    // Looks through the status line's children at every depth and keeps the visible bars, so a bar
    // that exists but is hidden counts as gone.
    const auto progressBars = [line] {
        std::vector<QProgressBar*> shown;
        for (QProgressBar* bar : line->findChildren<QProgressBar*>()) {
            if (bar->isVisible()) shown.push_back(bar);
        }
        return shown;
    };
    ASSERT_TRUE(progressBars().empty());
    // One observation made from inside a running open or close. The value stays -1 if no bar was
    // visible.
    struct Seen {
        bool waitCursor = false;
        int bars = 0;
        int value = -1;
    };
    std::vector<Seen> seen;
    QTreeWidget* tree = session_.TreeView()->VirtualMatrixTree();
    // The signal arrives synchronously while OpenFiles is still running, which is the one chance
    // to see the busy state: by the time the call returns, cursor and bar are gone again. Checks
    // wait until afterwards, so the handler only records.
    const QMetaObject::Connection watch =
        QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, [&] {
            Seen now;
            // overrideCursor() returns null when no override is set, so that test has to come
            // before the shape is read.
            now.waitCursor = QApplication::overrideCursor() != nullptr &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            const std::vector<QProgressBar*> bars = progressBars();
            now.bars = static_cast<int>(bars.size());
            if (!bars.empty()) now.value = bars.front()->value();
            seen.push_back(now);
        });
    session_.OpenFiles({file.string()});
    // The handler captures local variables by reference, and later insertions should not add to
    // the record, so it is disconnected as soon as the open returns.
    QObject::disconnect(watch);

    // Confirms that the generated file replaced the sample, so the observations below belong to
    // its open.
    ASSERT_EQ(session_.Document()->GetPathName(), file.string());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().waitCursor);
    EXPECT_EQ(seen.front().bars, 1);
    // The model is read and the trees are built when the items join.
    EXPECT_GE(seen.front().value, kBusyProgressTreesBuilt);
    EXPECT_TRUE(progressBars().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    test_support::SaveScreenshot(session_.Window(), "desktop-open-systems-3");

    // Closing it shows the same and ends the same.
    seen.clear();
    // Clearing a QTreeWidget resets its model, and this signal comes just before the items go. It
    // therefore catches the close halfway, as rowsInserted did for the open.
    const QMetaObject::Connection removed =
        QObject::connect(tree->model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
            Seen now;
            now.waitCursor = QApplication::overrideCursor() != nullptr;
            now.bars = static_cast<int>(progressBars().size());
            seen.push_back(now);
        });
    ASSERT_TRUE(session_.Invoke(CommandId::kFileClose));
    QObject::disconnect(removed);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().waitCursor);
    EXPECT_EQ(seen.front().bars, 1);
    EXPECT_TRUE(progressBars().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

// Compares the model with snapshots of both trees. The model is the reference: each node it lists
// is looked up by key in the tree that should show it, and the fixed totals guard against loops
// that pass because they had nothing to check.
TEST_F(DesktopViewsTest, TheTenSystemFileFillsBothTreesWithEveryEnclosureVMAndChannel) {
    const fs::path file = dir_ / "systems-10.zcf";
    std::ofstream(file, std::ios::binary) << bench::GenerateConfig(10);
    ASSERT_EQ(Start(file.string()).outcome, StartupResult::Outcome::Running);
    ZoDocument& document = *session_.Document();
    ASSERT_EQ(document.GetPathName(), file.string());
    TabTreeView& trees = *session_.TreeView();
    const TreeKeys hardware = KeysOf(*trees.HardwareTree());
    const TreeKeys vms = KeysOf(*trees.VirtualMatrixTree());

    const std::vector<ConfigNode*> enclosures = NodesOf(document, ConfigNodeType_Enclosure);
    ASSERT_EQ(enclosures.size(), 40u);
    for (const ConfigNode* enclosure : enclosures) {
        const auto found = hardware.items.find(enclosure->GetId());
        ASSERT_NE(found, hardware.items.end()) << enclosure->GetName();
        EXPECT_EQ(found->second.count, 1) << enclosure->GetName();
        // An enclosure must not sit below another node: its parent key is that of no parent or of
        // a grouping item.
        EXPECT_EQ(found->second.parent, kGroupItemKey) << enclosure->GetName();
    }
    const std::vector<ConfigNode*> matrices = NodesOf(document, ConfigNodeType_VirtualMatrix);
    ASSERT_EQ(matrices.size(), 300u);
    for (const ConfigNode* vm : matrices) {
        const auto found = vms.items.find(vm->GetId());
        ASSERT_NE(found, vms.items.end()) << vm->GetName();
        EXPECT_EQ(found->second.count, 1) << vm->GetName();
    }
    // 16 sources and 16 destinations in each VM, each under its own VM's
    // "Sources" or "Destinations".
    std::size_t channels = 0;
    for (ConfigNode* node : matrices) {
        // NodesOf returns base class pointers, and the channels are reached through VirtualMatrix.
        // The assertion stops the test before a failed cast is dereferenced.
        auto* vm = dynamic_cast<VirtualMatrix*>(node);
        ASSERT_NE(vm, nullptr);
        for (const ChannelDirection direction : {ChannelDirection::Source, ChannelDirection::Destination}) {
            for (const auto& channel : vm->GetChannels(direction)) {
                ++channels;
                const auto found = vms.items.find(channel->GetId());
                ASSERT_NE(found, vms.items.end()) << vm->GetName() << " " << channel->GetName();
                // A count of 1 is what makes the parent and grandparent checked next those of this
                // very item.
                EXPECT_EQ(found->second.count, 1);
                EXPECT_EQ(found->second.parent, kGroupItemKey);
                // The grandparent ties the channel to its own matrix; a channel filed under
                // another matrix's "Sources" would pass the two checks before this one.
                EXPECT_EQ(found->second.grandparent, vm->GetId()) << channel->GetName();
            }
        }
    }
    // 300 matrices with 16 + 16 channels give 9600, which shows that the loops above really
    // visited them.
    EXPECT_EQ(channels, 300u * 32u);
    // The pane shows the node the person selects in the tree.
    QTreeWidgetItem* selected = trees.HardwareTree()->topLevelItem(17);
    ASSERT_NE(selected, nullptr);
    // Qt reports the change of current item during this call, so document and pane can be checked
    // without running the event loop.
    trees.HardwareTree()->setCurrentItem(selected);
    EXPECT_EQ(document.GetSelectedNodeKey(), ZoTree::ItemKey(selected));
    EXPECT_FALSE(session_.PropertyView()->IsSplashShown());
    EXPECT_EQ(session_.PropertyView()->Form().name, selected->text(0).toStdString());
    session_.Finish();
}

// Selects RTR-A, then sends hints about it and about RTR-B. The hint about RTR-B comes last in
// each round, so a pane that followed the hinted key instead of the selection would end up showing
// RTR-B.
TEST_F(DesktopViewsTest, AfterAHintAboutAnotherNodeThePaneShowsTheSelectedNode) {
    const fs::path file = dir_ / "studio.zcf";
    // The test opens a copy in its own folder, which keeps the shared sample out of reach of
    // anything the session writes.
    fs::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", file);
    ASSERT_EQ(Start(file.string()).outcome, StartupResult::Outcome::Running);
    ZoDocument& document = *session_.Document();
    ZoTree& tree = *session_.TreeView()->HardwareTree();
    QTreeWidgetItem* first = tree.FindItemByText(QStringLiteral("RTR-A"));
    ASSERT_NE(first, nullptr);
    tree.setCurrentItem(first);
    const std::uint32_t a = ZoTree::ItemKey(first);
    const std::uint32_t b = ZoTree::ItemKey(tree.FindItemByText(QStringLiteral("RTR-B")));
    ASSERT_EQ(document.GetSelectedNodeKey(), a);
    PropertyPageView& pane = *session_.PropertyView();
    auto* name = FindControl<QLineEdit>(pane, view_id::kName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("RTR-A"));

    // What OK in Modify Enclosure Serial Port Settings sends for the two
    // routers, and a report of another node that keeps the selection.
    for (const ZoViewHintKind kind : {ZoViewHintKind::NodeChanged, ZoViewHintKind::VirtualMatrixChanged}) {
        document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, a));
        document.UpdateAllViews(nullptr, ZoViewHint(kind, b));
        // Lets updates that were posted rather than made at once take effect, so that a late
        // change of the pane is caught too.
        QCoreApplication::processEvents();
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(tree.currentItem(), first);
        EXPECT_EQ(document.GetSelectedNodeKey(), a);
        // Form() is checked as well as the edit field, since the pane's data and the text on
        // display could drift apart.
        EXPECT_EQ(pane.Form().name, "RTR-A");
        EXPECT_EQ(name->text(), QStringLiteral("RTR-A"));
    }
    session_.Finish();
}

// A grouping item selects no node: the pane lets go of the node selected
// before and shows its splash, as for any selection of no node.
TEST_F(DesktopViewsTest, SelectingAGroupingItemEmptiesThePane) {
    const fs::path file = dir_ / "studio.zcf";
    fs::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", file);
    ASSERT_EQ(Start(file.string()).outcome, StartupResult::Outcome::Running);
    ZoDocument& document = *session_.Document();
    ZoTree& tree = *session_.TreeView()->HardwareTree();
    PropertyPageView& pane = *session_.PropertyView();
    QTreeWidgetItem* router = tree.FindItemByText(QStringLiteral("RTR-A"));
    ASSERT_NE(router, nullptr);
    QTreeWidgetItem* ports = nullptr;
    // Only the router's direct children are searched, so a "Serial Ports" item of another
    // enclosure cannot be picked up.
    for (int i = 0; i < router->childCount(); ++i) {
        if (router->child(i)->text(0) == QStringLiteral("Serial Ports")) ports = router->child(i);
    }
    ASSERT_NE(ports, nullptr);
    // The router is selected first so that the pane has something to let go of. Without this, a
    // splash left from start-up would satisfy the check at the end.
    tree.setCurrentItem(router);
    ASSERT_FALSE(pane.IsSplashShown());
    ASSERT_EQ(pane.Form().name, "RTR-A");
    tree.setCurrentItem(ports);
    QCoreApplication::processEvents();
    // ConfigNodeType_Unclassified is the type the document reports here, with no node selected.
    EXPECT_EQ(document.GetSelectedNodeType(), ConfigNodeType_Unclassified);
    EXPECT_TRUE(pane.IsSplashShown());
    test_support::SaveScreenshot(pane, "grouping-item-selected-pane");
    session_.Finish();
}

// --- Discovery through the document's end steps, with the real views ---------

// Shorter pauses than the program's for the walk.
constexpr DiscoveryTiming kViewsPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

// Builds the tree and property views directly on the test's document, without a DesktopSession,
// and runs discovery against a simulated stack. SetUp and TearDown mirror each other, because the
// views and commands hold on to the document and the registry.
class DiscoveredSystemViewsTest : private WithQtApp, public test_support::ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        stack.PaceBroadcasts();
        // Installing hands back the operations in place before; they are kept so that TearDown can
        // restore them for later tests.
        previous_ = InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kViewsPauses));
        // Set before Restart(), so that the restarted application begins with UDP as its last
        // link.
        App().SetNumberPreference(Pref::kLastCommunicationLink, Pref::kLinkKindUDP, Pref::kUserPreferences);
        Restart();
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        ConfigureServices::Instance().SetPingTimeout(test::kSimAnswerWait);
        // Everything from here on is built after Restart(), on the document that Doc() gives then.
        // The registry comes first because the discovery commands and the tree view are both
        // handed it.
        registry_ = std::make_unique<CommandRegistry>();
        discovery_ = RegisterDiscoveryCommands(Doc(), *registry_);
        trees_ = std::make_unique<TabTreeView>(Doc(), registry_.get());
        pane_ = std::make_unique<PropertyPageView>(Doc());
        trees_->resize(360, 600);
        pane_->resize(700, 600);
        // The views are made by hand here, so their first update is called by hand too.
        trees_->OnInitialUpdate();
        pane_->OnInitialUpdate();
        trees_->show();
        pane_->show();
    }
    // Takes things down in reverse: the views, the commands, then the registry they were given,
    // and only then the base fixture. The earlier device operations return last, once nothing of
    // this test is left to use the shortened pauses.
    void TearDown() override {
        pane_.reset();
        trees_.reset();
        discovery_.reset();
        registry_.reset();
        ConfigureTest::TearDown();
        InstallModelDeviceOperations(std::move(previous_));
    }
    // Sorted, so that comparisons do not depend on the order of items in the tree.
    static QStringList TopLabels(const QTreeWidget& tree) {
        QStringList labels;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) labels << tree.topLevelItem(i)->text(0);
        labels.sort();
        return labels;
    }

    // Declared first among the members, so it is destroyed after the views, commands and registry.
    test::SimStack stack{test::Scenario("studio.sim")};
    std::unique_ptr<CommandRegistry> registry_;
    std::shared_ptr<DiscoveryCommands> discovery_;
    std::unique_ptr<TabTreeView> trees_;
    std::unique_ptr<PropertyPageView> pane_;

private:
    std::unique_ptr<ModelDeviceOperations> previous_;
};

// Follows one discovery from an empty document to filled views. Invoke only starts the work: the
// document is busy when it returns, and FinishWorker() brings the work to its end before the trees
// are read.
TEST_F(DiscoveredSystemViewsTest, ADiscoveredSystemFillsBothTreesAndThePane) {
    // Starting empty proves that whatever the trees show later came from the discovery.
    ASSERT_TRUE(Doc().IsModelEmpty());
    EXPECT_TRUE(pane_->IsSplashShown());
    ASSERT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
    ASSERT_TRUE(Doc().IsBusy()) << test::Texts(Errors());
    FinishWorker();
    ASSERT_FALSE(Doc().IsBusy());
    ASSERT_FALSE(Doc().IsModelEmpty()) << test::Texts(Errors());
    EXPECT_TRUE(Doc().IsModified());

    const QStringList hardware = TopLabels(*trees_->HardwareTree());
    EXPECT_TRUE(hardware.contains(QStringLiteral("EDIT BAY"))) << hardware.join(",").toStdString();
    EXPECT_TRUE(hardware.contains(QStringLiteral("MAIN RACK"))) << hardware.join(",").toStdString();
    // This list must match exactly, while the hardware checks above allow further items. The extra
    // parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(TopLabels(*trees_->VirtualMatrixTree()), (QStringList{"EDIT", "STUDIO A"}));
    // Nothing was selected before: the person's click on a node selects it.
    QTreeWidgetItem* rack = trees_->HardwareTree()->FindItemByText(QStringLiteral("MAIN RACK"));
    ASSERT_NE(rack, nullptr);
    trees_->HardwareTree()->setCurrentItem(rack);
    EXPECT_EQ(Doc().GetSelectedNodeKey(), ZoTree::ItemKey(rack));
    EXPECT_EQ(Doc().GetSelectedNodeName(), "MAIN RACK");
    test_support::SaveScreenshot(*trees_, "discovered-system-tree");
}

// --- The tree's index of items by key -----------------------------------------

class ZoTreeIndexTest : public test_support::QtTest {
protected:
    // A null parent makes a top-level item.
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const char* label, std::uint32_t key) {
        return tree_.AddItem(parent, QString::fromLatin1(label), key);
    }
    // Keeps the tree's own order, since order is part of what these tests check.
    QStringList TopLabels() const {
        QStringList labels;
        for (int i = 0; i < tree_.topLevelItemCount(); ++i) labels << tree_.topLevelItem(i)->text(0);
        return labels;
    }

    // Declared before items_, which is given a reference to it, and so also destroyed after it.
    ZoTree tree_{nullptr};
    ZoTreeItems items_{tree_};
};

// Looks keys up after each way an item can enter or leave the tree, including ways that bypass
// ZoTree's own methods. The index has to follow Qt's changes, or a lookup could return a deleted
// item.
TEST_F(ZoTreeIndexTest, KeysAreFoundWhicheverWayItemsComeAndGo) {
    QTreeWidgetItem* a = Add(nullptr, "A", 1);
    QTreeWidgetItem* b = Add(nullptr, "B", 2);
    QTreeWidgetItem* group = Add(a, "Sources", kGroupItemKey);
    QTreeWidgetItem* channel = Add(group, "IN 1", 3);
    EXPECT_EQ(tree_.FindItemByData(1), a);
    EXPECT_EQ(tree_.FindItemByData(3), channel);
    EXPECT_EQ(tree_.FindItemByData(kGroupItemKey), group);
    EXPECT_EQ(tree_.FindItemByData(99), nullptr);
    // From a start item: its subtree and its later siblings' only.
    EXPECT_EQ(tree_.FindItemByData(3, a), channel);
    // The channel lies under A, which comes before B, so a search starting at B does not reach it.
    EXPECT_EQ(tree_.FindItemByData(3, b), nullptr);
    EXPECT_EQ(tree_.FindItemByData(1, b), nullptr);
    EXPECT_EQ(tree_.FindItemByData(2, a), b);
    // A second item of a key: the first depth-first.
    QTreeWidgetItem* again = Add(b, "A again", 1);
    EXPECT_EQ(tree_.FindItemByData(1), a);
    EXPECT_EQ(tree_.FindItemByData(1, b), again);

    // Removed by the tree, by Qt directly, taken out and put back.
    tree_.RemoveItem(again);
    EXPECT_EQ(tree_.FindItemByData(1, b), nullptr);
    // Deleting an item in Qt also deletes its children, so key 3 has to disappear although only
    // its parent was named.
    delete group;
    EXPECT_EQ(tree_.FindItemByData(3), nullptr);
    // The taken item now belongs to the caller with its subtree intact, and stays alive until it
    // is put back.
    QTreeWidgetItem* taken = tree_.takeTopLevelItem(tree_.indexOfTopLevelItem(b));
    EXPECT_EQ(tree_.FindItemByData(2), nullptr);
    // This child and its key are added while the subtree is outside the tree. Its key can
    // therefore be found later only if putting the subtree back indexes the descendants too.
    QTreeWidgetItem* child = new QTreeWidgetItem(taken);
    child->setData(0, ZoTree::kKeyRole, QVariant::fromValue<quint32>(7));
    tree_.addTopLevelItem(taken);
    EXPECT_EQ(tree_.FindItemByData(2), b);
    EXPECT_EQ(tree_.FindItemByData(7), child);
    // Deletes the items, so the earlier pointers dangle from here on; the checks below use keys
    // only.
    tree_.clear();
    EXPECT_EQ(tree_.FindItemByData(1), nullptr);
    EXPECT_EQ(tree_.FindItemByData(7), nullptr);
    // Key 1 is used again, to show that clearing left nothing behind that blocks a new item.
    Add(nullptr, "C", 1);
    EXPECT_NE(tree_.FindItemByData(1), nullptr);
    items_.RemoveAll();
    EXPECT_EQ(tree_.FindItemByData(1), nullptr);
}

// Between BeginFill and EndFill new top-level items are held back from the widget, yet lookups and
// child counts must treat them as if they had already joined after the existing ones.
TEST_F(ZoTreeIndexTest, AFillAttachesItsTopLevelItemsAtTheEndAndFindsThemMeanwhile) {
    Add(nullptr, "Old", 9);
    items_.BeginFill();
    QTreeWidgetItem* a = Add(nullptr, "A", 1);
    QTreeWidgetItem* channel = Add(Add(a, "Sources", kGroupItemKey), "IN 1", 3);
    Add(nullptr, "B", 2);
    // Not in the tree yet, but top-level items of it for the fill.
    EXPECT_EQ(tree_.topLevelItemCount(), 1);
    // "Old" in the tree plus the waiting "A" and "B" make 3, and "A" has index 1 because waiting
    // items count after those present.
    EXPECT_EQ(items_.ChildCount(nullptr), 3);
    EXPECT_EQ(items_.Child(nullptr, 1), ZoTreeItems::T(a));
    EXPECT_EQ(tree_.FindItemByData(3), channel);
    EXPECT_EQ(tree_.FindItemByData(2, a)->text(0), QStringLiteral("B"));
    EXPECT_EQ(tree_.FindItemByText(QStringLiteral("IN 1")), channel);
    // The search starts at "Old", which is in the tree, and has to cross over to the waiting "A"
    // to reach the channel.
    EXPECT_EQ(items_.FindItem("IN 1", items_.FindItemByKey(9)), ZoTreeItems::T(channel));
    // Removes "B" while it is still waiting, so EndFill must not attach it.
    items_.Remove(ZoTreeItems::T(tree_.FindItemByData(2)));
    items_.EndFill();
    EXPECT_EQ(TopLabels(), (QStringList{"Old", "A"}));
    EXPECT_EQ(tree_.FindItemByData(3), channel);
    EXPECT_EQ(tree_.FindItemByData(2), nullptr);
    // Painting has to be on again after a fill, or the tree would stay frozen on screen.
    EXPECT_TRUE(tree_.updatesEnabled());
}

// Checks SortTopLevel against std::stable_sort on the same labels. Keys number the items in
// insertion order, which tells equal labels apart: "b", "a", "b", "a" has keys 1 to 4 and must end
// as 2, 4, 1, 3. The cases include sorted and reversed lists, one item moving from end to end,
// repeated labels, mixed case and a single item.
TEST_F(ZoTreeIndexTest, SortingMovesTheItemsAsAStableSortAndKeepsExpansionSelectionAndIndex) {
    const std::vector<std::vector<std::string>> cases = {
        {"a", "b", "c"},          {"b", "a", "c"},          {"a", "c", "b"},
        {"c", "a", "b", "d"},     {"a", "b", "d", "c", "e"}, {"b", "a", "b", "a"},
        {"z", "a", "b", "c", "d"}, {"a", "b", "c", "d", "0"}, {"B", "a", "A", "b"},
        {"x", "x", "a", "x"},     {"d", "c", "b", "a"},     {"m"}};
    for (const std::vector<std::string>& labels : cases) {
        SCOPED_TRACE(::testing::PrintToString(labels));
        items_.RemoveAll();
        std::vector<std::pair<std::string, std::uint32_t>> expected;
        std::uint32_t key = 1;
        for (const std::string& label : labels) {
            QTreeWidgetItem* item = tree_.AddItem(nullptr, QString::fromStdString(label), key);
            // The largest case has five labels, so item keys run to 5 and channel keys from 101 to
            // 105 without colliding.
            Add(Add(item, "Sources", kGroupItemKey), "IN", 100 + key);
            // Odd keys are expanded and even ones collapsed, so expansion that stays with the row
            // instead of the item shows. For "b", "a", "c" the first row after sorting has key 2
            // and must be collapsed.
            item->setExpanded(key % 2 == 1);
            expected.emplace_back(label, key++);
        }
        tree_.setCurrentItem(tree_.topLevelItem(0));
        // The key is remembered rather than the row, because the current item may move in the
        // sort.
        const std::uint32_t current = ZoTree::ItemKey(tree_.currentItem());
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& x, const auto& y) { return TreeLabelLess(x.first, y.first); });
        items_.SortTopLevel();
        ASSERT_EQ(tree_.topLevelItemCount(), static_cast<int>(labels.size()));
        for (int i = 0; i < tree_.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree_.topLevelItem(i);
            const std::uint32_t itemKey = expected[static_cast<std::size_t>(i)].second;
            EXPECT_EQ(ZoTree::ItemKey(item), itemKey) << i;
            EXPECT_EQ(item->isExpanded(), itemKey % 2 == 1) << i;
            EXPECT_EQ(tree_.FindItemByData(itemKey), item);
            ASSERT_EQ(item->childCount(), 1);
            // The channel must still hang below its own item's "Sources", and the index must
            // return that same item.
            EXPECT_EQ(tree_.FindItemByData(100 + itemKey), item->child(0)->child(0));
        }
        EXPECT_EQ(ZoTree::ItemKey(tree_.currentItem()), current);
    }
}

}  // namespace
}  // namespace qv::ui
