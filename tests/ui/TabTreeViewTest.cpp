// The application test support first: it names things Qt defines as macros.
#include "app/AppPreferences.h"
#include "app/HardwareCommandsTestSupport.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/VirtualMatrix.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../../bench/GeneratedConfig.h"
#include "ui/UiTestSupport.h"
#include "ui/framework/ControlIds.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/logic/TreeLabels.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;

using test_support::WithQtApp;

// Runs the two-tab tree view over an opened document and compares three things: the rows on
// screen, the selection the document holds and the hints recorded by the base fixture. Input goes
// in as Qt mouse and key events or as calls on the trees, and pending events are then processed
// before the results are read. A document has to be open before the view is built on it, and the
// view has to exist before a tab is clicked or a picture taken. Where rows may be rebuilt or
// moved, a test keeps the node key and finds the row again by it.
class TabTreeViewTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    // The sample is opened first because the view is built over Doc(). The records are cleared
    // last, after pending events have run, so a test that counts hints or messages sees only what
    // it caused itself.
    void Show(const std::string& sample = "studio-torvane.zcf") {
        OpenSample(sample);
        view_ = std::make_unique<TabTreeView>(Doc(), &registry_);
        view_->resize(420, 600);
        view_->OnInitialUpdate();
        view_->show();
        QCoreApplication::processEvents();
        ClearRecords();
    }
    // The view was given the document and the address of registry_, so it is destroyed before the
    // base fixture takes its own state down.
    void TearDown() override {
        view_.reset();
        test_support::HardwareCommandsTest::TearDown();
    }
    QTabBar* TabBar() { return FindControl<QTabBar>(*view_, TreeTabs::kControlId); }
    // A click on the tab as the person makes it.
    void ClickTab(int index) {
        QTabBar* bar = TabBar();
        // A fatal assertion returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_NE(bar, nullptr);
        // tabRect is in the bar's own coordinates, while the mouse event also wants the global
        // position, hence mapToGlobal on the same point.
        const QPoint at = bar->tabRect(index).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The last but one argument is the set of buttons still held after the event, so it is
        // LeftButton for the press and NoButton for the release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QApplication::sendEvent(bar, &release);
        // sendEvent runs the handlers before it returns; this runs whatever they posted for later.
        QCoreApplication::processEvents();
    }
    // Top-level items are level 0 and items at levels below depth are opened. With depth 1 only
    // the top-level items open; with depth 3 their children and grandchildren open too.
    static void ExpandAll(ZoTree& tree, int depth) {
        // A std::function, since the lambda has to call itself by name.
        std::function<void(QTreeWidgetItem*, int)> expand = [&](QTreeWidgetItem* item, int level) {
            if (level >= depth) return;
            item->setExpanded(true);
            for (int i = 0; i < item->childCount(); ++i) expand(item->child(i), level + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i) expand(tree.topLevelItem(i), 0);
    }
    void Shot(const std::string& name) {
        QCoreApplication::processEvents();
        test_support::SaveScreenshot(*view_, name);
    }
    // Copies the matching hints in the order they were recorded. Callers check the size as well as
    // the content, so a hint sent twice fails the test.
    std::vector<ZoViewHint> HintsOf(ZoViewHintKind kind) {
        std::vector<ZoViewHint> found;
        for (const ZoViewHint& hint : Hints().hints) {
            if (hint.kind == kind) found.push_back(hint);
        }
        return found;
    }
    QStringList TopLabels(ZoTree& tree) {
        QStringList labels;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) labels << tree.topLevelItem(i)->text(0);
        return labels;
    }

    // Empty until Show or the test itself fills it; TabBar, ClickTab and Shot dereference it
    // without a check.
    std::unique_ptr<TabTreeView> view_;
};

TEST_F(TabTreeViewTest, TwoFixedWidthTabsOverTheTreesInTheTabsFrameColour) {
    Show();
    QTabBar* bar = TabBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Hardware"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("Virtual Matrices"));
    EXPECT_EQ(bar->tabRect(0).width(), 125);
    EXPECT_EQ(bar->tabRect(1).width(), 125);
    EXPECT_EQ(TabTreeView::FrameColour(0), QColor(230, 115, 88));
    EXPECT_EQ(TabTreeView::FrameColour(1), QColor(0, 107, 49));
    // An index past the two tabs gives white.
    EXPECT_EQ(TabTreeView::FrameColour(2), QColor(Qt::white));
    ZoTree& hardware = *view_->HardwareTree();
    EXPECT_TRUE(hardware.isVisible());
    EXPECT_FALSE(view_->VirtualMatrixTree()->isVisible());
    EXPECT_EQ(TopLabels(hardware).mid(0, 2), (QStringList{"RTR-A", "RTR-B"}));
    // Opening the document alone selects nothing in the hardware tree.
    EXPECT_EQ(hardware.currentItem(), nullptr);
    // The frame shows in the hardware tab's colour.
    const QImage picture = view_->grab().toImage();
    // Column 1 at half height lies at the left edge and well below the tabs, so the pixel belongs
    // to the frame and not to a row or the tab bar.
    EXPECT_EQ(QColor(picture.pixel(1, picture.height() / 2)), QColor(230, 115, 88));
    ExpandAll(hardware, 3);
    Shot("tree-view-hardware");
}

TEST_F(TabTreeViewTest, ClickingTheVirtualMatricesTabSelectsTheRememberedItemAgain) {
    Show();
    ClickTab(1);
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
    ZoTree& vms = *view_->VirtualMatrixTree();
    EXPECT_TRUE(vms.isVisible());
    // Nothing has been picked in this tree yet, so the click itself has to choose an item and
    // announce it exactly once.
    ASSERT_EQ(HintsOf(ZoViewHintKind::SelectByName).size(), 1u);
    // The first VM by label.
    EXPECT_EQ(HintsOf(ZoViewHintKind::SelectByName)[0].nodeName, "Intercom");
    // The person picks a channel, goes to the hardware tab and back.
    QTreeWidgetItem* channel = vms.FindItemByText(QStringLiteral("CAM 3"));
    ASSERT_NE(channel, nullptr);
    vms.setCurrentItem(channel);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "CAM 3");
    ClickTab(0);
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
    // Drops the hints of the pick and of the earlier clicks, so the count of one below belongs to
    // the last click alone.
    ClearRecords();
    ClickTab(1);
    ASSERT_EQ(HintsOf(ZoViewHintKind::SelectByName).size(), 1u);
    EXPECT_EQ(HintsOf(ZoViewHintKind::SelectByName)[0].nodeName, "CAM 3");
    // Compares pointers, not labels: the same item object must still be there after going to the
    // other tab and back.
    EXPECT_EQ(vms.currentItem(), channel);
    EXPECT_TRUE(channel->isSelected());
    EXPECT_EQ(Doc().GetSelectedNodeKey(), ZoTree::ItemKey(channel));
    ExpandAll(vms, 2);
    const QImage picture = view_->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(1, picture.height() / 2)), QColor(0, 107, 49));
    Shot("tree-view-virtual-matrices");
}

TEST_F(TabTreeViewTest, ARefillInNumberModeKeepsTheSelectionByKey) {
    Show();
    ZoTree& hardware = *view_->HardwareTree();
    QTreeWidgetItem* router = hardware.FindItemByText(QStringLiteral("RTR-B"));
    ASSERT_NE(router, nullptr);
    // The key is kept instead of the item pointer: after the mode change the test asks the tree
    // for its current item and compares keys.
    const std::uint32_t key = ZoTree::ItemKey(router);
    hardware.setCurrentItem(router);
    hardware.SetLabelMode(ZoTreeLabelMode::Number);
    ASSERT_NE(hardware.currentItem(), nullptr);
    EXPECT_EQ(ZoTree::ItemKey(hardware.currentItem()), key);
    EXPECT_EQ(hardware.currentItem()->text(0), QStringLiteral("0x001002"));
    EXPECT_EQ(Doc().GetSelectedNodeKey(), key);
    EXPECT_TRUE(TopLabels(hardware).contains(QStringLiteral("0x001001")));
    ExpandAll(hardware, 3);
    Shot("tree-view-hardware-numbers");
}

// "Backplane" of the second router stays selected through both mode
// changes: every grouping item carries the same key.
TEST_F(TabTreeViewTest, AModeChangeKeepsTheSelectedBackplaneOfItsOwnRouter) {
    Show();
    ZoTree& hardware = *view_->HardwareTree();
    QTreeWidgetItem* router = hardware.FindItemByText(QStringLiteral("RTR-B"));
    ASSERT_NE(router, nullptr);
    const std::uint32_t routerKey = ZoTree::ItemKey(router);
    // The label occurs under more than one router, so the search starts at the second router's
    // first child. The parent check below proves that the right one was found.
    QTreeWidgetItem* backplane = hardware.FindItemByText(QStringLiteral("Backplane"), router->child(0));
    ASSERT_NE(backplane, nullptr);
    ASSERT_EQ(backplane->parent(), router);
    hardware.setCurrentItem(backplane);
    // The second change starts from the selection the first one left, so a selection lost or moved
    // on the way to numbers also shows up on the way back.
    for (const ZoTreeLabelMode mode : {ZoTreeLabelMode::Number, ZoTreeLabelMode::Name}) {
        hardware.SetLabelMode(mode);
        QTreeWidgetItem* selected = hardware.currentItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->text(0), QStringLiteral("Backplane"));
        ASSERT_NE(selected->parent(), nullptr);
        // The label and the item's own key are the same for other routers' groupings, so only the
        // parent's key tells whose backplane is selected.
        EXPECT_EQ(ZoTree::ItemKey(selected->parent()), routerKey);
    }
}

TEST_F(TabTreeViewTest, DeleteOnASerialPortDoesNothingAndAChangeRelabels) {
    Show();
    ZoTree& hardware = *view_->HardwareTree();
    QTreeWidgetItem* ports = hardware.FindItemByText(QStringLiteral("Serial Ports"));
    ASSERT_NE(ports, nullptr);
    ASSERT_GT(ports->childCount(), 0);
    hardware.setCurrentItem(ports->child(0));
    const int before = ports->childCount();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&hardware, &del);
    // The port has to stay, and the key press must raise neither a message nor a question.
    EXPECT_EQ(ports->childCount(), before);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ports_.prompt.questions.empty());
    // A renamed node shows its new name at once.
    ConfigNode* router = Doc().FindNodeByName("RTR-A");
    ASSERT_TRUE(router->SetName("RTR-Renamed"));
    Doc().UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, router->GetId()));
    // The row is looked up by the node's id, which does not change with the name.
    EXPECT_EQ(hardware.FindItemByData(router->GetId())->text(0), QStringLiteral("RTR-Renamed"));
}

// The VM tree with a DSR and an APR meta VM, constituents nested or not.
TEST_F(TabTreeViewTest, MetaVMConstituentsNestedOrNot) {
    OpenSample("facility-mixed.zcf");
    {
        // The builder lives only in this block, which closes before a view is built, so the trees
        // are filled from the finished model.
        BuildDecorator builder(Model());
        auto* dsr = dynamic_cast<MSR_VM*>(builder.AddNode(std::make_unique<MSR_VM>(40, "DSR-1", "Two stage")));
        auto* apr = dynamic_cast<Looping_VM*>(builder.AddNode(std::make_unique<Looping_VM>(41, "APR-1", "Loop")));
        ASSERT_NE(dsr, nullptr);
        ASSERT_NE(apr, nullptr);
        std::vector<ConfigNode*> vms;
        Doc().GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
        int taken = 0;
        for (ConfigNode* node : vms) {
            auto* vm = dynamic_cast<VirtualMatrix*>(node);
            // taken counts accepted VMs and also picks the place: 0 and 1 are the DSR's positions,
            // 2 means the APR's position 0, and at 3 nothing more is added. A refused VM leaves
            // the count alone, so the next one is tried for the same place. If A, B and C are
            // accepted in turn, A and B go to the DSR and C to the APR.
            if (taken < 2 && dsr->AddConstituent(taken, vm)) {
                ++taken;
            } else if (taken == 2 && apr->AddConstituent(0, vm)) {
                ++taken;
            }
        }
        ASSERT_EQ(taken, 3);
    }
    for (bool nest : {false, true}) {
        // Set before the view is built, so that its trees are filled under this setting.
        App().SetBoolPreference(Pref::kNestMetaVMConstituents, nest);
        // On the second pass the new view is constructed before the assignment destroys the old
        // one, so both exist for a moment.
        view_ = std::make_unique<TabTreeView>(Doc(), &registry_);
        view_->resize(420, 640);
        view_->OnInitialUpdate();
        view_->show();
        ClickTab(1);
        ZoTree& vms = *view_->VirtualMatrixTree();
        QTreeWidgetItem* dsr = vms.FindItemByText(QStringLiteral("DSR-1"));
        ASSERT_NE(dsr, nullptr);
        bool hasConstituents = false;
        for (int i = 0; i < dsr->childCount(); ++i) {
            if (dsr->child(i)->text(0) == QStringLiteral("Constituents")) {
                hasConstituents = true;
                EXPECT_EQ(dsr->child(i)->childCount(), 2);
            }
        }
        EXPECT_EQ(hasConstituents, nest);
        // Six plain VMs and two meta VMs. Nested, the three constituents leave the top level: 6 -
        // 3 + 2 = 5 rows. Flat, they stay there: 6 + 2 = 8 rows.
        EXPECT_EQ(vms.topLevelItemCount(), nest ? 6 - 3 + 2 : 6 + 2);
        ExpandAll(vms, 1);
        // Closes the top level again, so that in the picture only the two meta VMs opened below
        // show their contents.
        for (int i = 0; i < vms.topLevelItemCount(); ++i) vms.topLevelItem(i)->setExpanded(false);
        for (const char* meta : {"DSR-1", "APR-1"}) {
            QTreeWidgetItem* item = vms.FindItemByText(QString::fromLatin1(meta));
            item->setExpanded(true);
            for (int i = 0; i < item->childCount(); ++i) item->child(i)->setExpanded(true);
        }
        Shot(nest ? "tree-view-meta-vms-nested" : "tree-view-meta-vms-flat");
    }
}

// Every way a label changes: the item takes its sorted place at once and
// stays selected and in view, whichever way the name came (F2 in either tree,
// of a name or a VM number, Apply in the property pane, the Manage Board
// Slots dialog).
TEST_F(TabTreeViewTest, ARenamedItemTakesItsSortedPlaceAndStaysInView) {
    const std::filesystem::path file = dir_ / "systems-3.zcf";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before OpenFile reads it.
    std::ofstream(file, std::ios::binary) << bench::GenerateConfig(3);
    ASSERT_TRUE(Doc().OpenFile(file.string()));
    // A short tree pane: a few rows show at a time.
    view_ = std::make_unique<TabTreeView>(Doc(), &registry_);
    view_->resize(320, 200);
    // The pane shares the document with the tree view, which is how a name applied here reaches
    // the tree and an item selected there reaches the pane.
    PropertyPageView pane(Doc());
    pane.resize(760, 560);
    view_->OnInitialUpdate();
    pane.OnInitialUpdate();
    view_->show();
    pane.show();
    QCoreApplication::processEvents();
    ZoTree& hardware = *view_->HardwareTree();
    ZoTree& vms = *view_->VirtualMatrixTree();

    // Renames in place: editItem puts a line edit inside the tree, where findChild picks it up,
    // and Return commits the text. Events are processed after the key because Qt's standard
    // delegate queues the commit instead of doing it within the key press.
    const auto editLabel = [&](ZoTree& tree, QTreeWidgetItem* item, const QString& text) {
        tree.editItem(item);
        QCoreApplication::processEvents();
        auto* editor = tree.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QCoreApplication::processEvents();
    };
    // Works on whatever node the pane shows, so the item must already be selected in the tree. The
    // text is typed key by key because setText would not emit textEdited, and Apply has to be
    // enabled by the time it is clicked.
    const auto applyName = [&](const QString& text) {
        auto* name = FindControl<QLineEdit>(pane, view_id::kName);
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QKeyEvent clear(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(name, &clear);
        for (QChar c : text) {
            // The key code is 0; the line edit inserts the character from the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &press);
        }
        auto* apply = FindControl<QPushButton>(pane, view_id::kApply);
        ASSERT_NE(apply, nullptr);
        ASSERT_TRUE(apply->isEnabled());
        apply->click();
        QCoreApplication::processEvents();
    };
    // rename does the change and newLabel is the text the row must show afterwards. The cases that
    // go through the pane ignore both arguments, since the pane follows the selection.
    struct Case {
        const char* name;
        int tab;
        ZoTreeLabelMode mode;
        QString newLabel;
        std::function<void(ZoTree&, QTreeWidgetItem*)> rename;
    };
    const Case cases[] = {
        {"F2 on a VM's name", 1, ZoTreeLabelMode::Name, QStringLiteral("zz-Renamed"),
         [&](ZoTree& tree, QTreeWidgetItem* item) { editLabel(tree, item, QStringLiteral("zz-Renamed")); }},
        {"Apply of a VM's name in the property pane", 1, ZoTreeLabelMode::Name, QStringLiteral("zz-Applied"),
         [&](ZoTree&, QTreeWidgetItem*) { applyName(QStringLiteral("zz-Applied")); }},
        {"F2 on a VM's number", 1, ZoTreeLabelMode::Number, QStringLiteral("999"),
         [&](ZoTree& tree, QTreeWidgetItem* item) { editLabel(tree, item, QStringLiteral("999")); }},
        {"F2 on an enclosure's name", 0, ZoTreeLabelMode::Name, QStringLiteral("zz-Router"),
         [&](ZoTree& tree, QTreeWidgetItem* item) { editLabel(tree, item, QStringLiteral("zz-Router")); }},
        {"Apply of an enclosure's name in the property pane", 0, ZoTreeLabelMode::Name,
         QStringLiteral("zz-Frame"), [&](ZoTree&, QTreeWidgetItem*) { applyName(QStringLiteral("zz-Frame")); }},
        {"Manage Board Slots' name of an enclosure", 0, ZoTreeLabelMode::Name,
         QStringLiteral("zz-Slots"),
         [&](ZoTree&, QTreeWidgetItem* item) {
             test_support::ScriptedHardwareDialogs::Population edit;
             edit.name = "zz-Slots";
             // The scripted dialog's answer has to be queued before the call that opens the
             // dialog.
             dialogs_.populations.push_back(edit);
             // The tree's own "Manage Board Slots..." on the selected enclosure.
             EXPECT_TRUE(ManageBoardSlots(Doc(), Doc().LookupNode(ZoTree::ItemKey(item))));
             QCoreApplication::processEvents();
         }},
    };
    // The cases share one document and keep the names given by earlier ones. A renamed item sorts
    // to the end, so the next case on that tree finds a different item near the top.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Doc().GetCurrentTab() != c.tab) ClickTab(c.tab);
        ZoTree& tree = c.tab == 1 ? vms : hardware;
        if (tree.GetLabelMode() != c.mode) tree.SetLabelMode(c.mode);
        // An enclosure or VM near the top goes last; the person sees the
        // top of the tree.
        QTreeWidgetItem* item = nullptr;
        // Stops at the first match. Rows without a node, with an empty label or of another node
        // type are passed over.
        for (int i = 0; item == nullptr && i < tree.topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree.topLevelItem(i);
            const ConfigNode* node = Doc().LookupNode(ZoTree::ItemKey(top));
            if (node != nullptr && !top->text(0).isEmpty() &&
                (node->GetNodeType() == ConfigNodeType_Enclosure ||
                 node->GetNodeType() == ConfigNodeType_VirtualMatrix)) {
                item = top;
            }
        }
        ASSERT_NE(item, nullptr);
        // Guards the test itself: the item must start in the upper half, or its move to the end
        // would prove little. With 9 rows, 9 / 2 allows index 4 at most.
        ASSERT_LE(tree.indexOfTopLevelItem(item), tree.topLevelItemCount() / 2);
        tree.setCurrentItem(item);
        // With the top showing, the item's new place near the end lies outside the short window,
        // so it can be in view later only if the tree scrolled to it.
        tree.scrollToTop();
        QCoreApplication::processEvents();
        // Taken before the rename, because the row is found again by key and not through the old
        // pointer.
        const std::uint32_t key = ZoTree::ItemKey(item);
        c.rename(tree, item);
        QTreeWidgetItem* renamed = tree.FindItemByData(key);
        ASSERT_NE(renamed, nullptr);
        EXPECT_EQ(renamed->text(0), c.newLabel);
        const QStringList labels = TopLabels(tree);
        // Order is judged by TreeLabelLess and not by plain string comparison. Equal neighbours
        // count as sorted.
        EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end(), [](const QString& a, const QString& b) {
            return TreeLabelLess(a.toStdString(), b.toStdString());
        })) << labels.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(tree.currentItem(), renamed);
        EXPECT_TRUE(renamed->isSelected());
        EXPECT_EQ(Doc().GetSelectedNodeKey(), key);
        // In view: its row lies within the tree's window.
        EXPECT_TRUE(tree.viewport()->rect().contains(tree.visualItemRect(renamed)));
        if (c.tab == 1 && c.mode == ZoTreeLabelMode::Name) Shot("tree-view-renamed-vm-in-view");
        // To the other tab and back: where it was, still in view.
        ClickTab(1 - c.tab);
        ClickTab(c.tab);
        // The round trip must leave order, current item and scroll position usable as they were;
        // the last check needs the whole row inside the viewport, not just part of it.
        EXPECT_EQ(TopLabels(tree), labels);
        EXPECT_EQ(tree.currentItem(), renamed);
        EXPECT_TRUE(tree.viewport()->rect().contains(tree.visualItemRect(renamed)));
    }
}

}  // namespace
}  // namespace qv::ui
