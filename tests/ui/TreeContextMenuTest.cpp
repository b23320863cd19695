// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"
#include "model/AbstractController.h"
#include "model/VirtualMatrix.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/TreeContextMenu.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {
namespace {

using test_support::WithQtApp;
namespace tc = tree_command;

// One action of a shown menu, submenus flattened.
struct MenuShown {
    std::uint32_t id;
    bool enabled;
    // Lets whole vectors be compared, so order, ids and states are checked in one step.
    bool operator==(const MenuShown&) const = default;
};

// Walks the menu depth first. An action that opens a submenu is replaced by that submenu's entries
// and gets no entry of its own.
std::vector<MenuShown> ActionsOf(const QMenu& menu) {
    std::vector<MenuShown> actions;
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            for (const MenuShown& inner : ActionsOf(*action->menu())) actions.push_back(inner);
        } else {
            // An action without data, such as a separator, would give id 0 here, so an unexpected
            // one shows up in the comparison.
            actions.push_back({action->data().toUInt(), action->isEnabled()});
        }
    }
    return actions;
}

// Searches one level for the exact text; to reach an entry of a submenu, call it again on that
// submenu. Returns null when nothing matches.
QAction* ActionNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The menu with the named submenu open beside it, as one picture.
void SaveMenuShot(QMenu& menu, const QString& openSubmenu, const std::string& name) {
    // The menu has not been popped up, so it must be given its size before it is grabbed.
    menu.adjustSize();
    const QPixmap main = menu.grab();
    // Stays null with width and height 0 when there is no such submenu, and the picture is then
    // the main menu alone.
    QPixmap sub;
    int subTop = 0;
    if (QAction* action = ActionNamed(menu, openSubmenu); action != nullptr && action->menu() != nullptr) {
        menu.setActiveAction(action);
        action->menu()->adjustSize();
        sub = action->menu()->grab();
        subTop = menu.actionGeometry(action).top();
    }
    // The height covers a submenu that hangs lower than the menu. With a menu of 200 by 300 and a
    // submenu of 150 by 120 at top 200, the picture is 350 by 320.
    QPixmap shot(main.width() + sub.width(), std::max(main.height(), subTop + sub.height()));
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, main);
    if (!sub.isNull()) painter.drawPixmap(main.width(), subTop, sub);
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    QDir().mkpath(QString::fromUtf8(QV_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(QString::fromUtf8(QV_SCREENSHOT_DIR) + QStringLiteral("/") +
                          QString::fromStdString(name) + ".png"));
}

// Bases are built in the order listed, so the Qt application exists before the command fixture and
// outlives it.
class TreeContextMenuTest : private WithQtApp, public test_support::VMCommandsTest {
protected:
    void Show(const std::string& sample = "studio-torvane.zcf") {
        OpenSample(sample);
        view_ = std::make_unique<TabTreeView>(Doc(), &registry_);
        // Registration takes the view by reference, so the view must exist first; the view in turn
        // got the registry's address when it was built.
        RegisterTreeCommands(Doc(), *view_, registry_);
        view_->resize(420, 600);
        view_->OnInitialUpdate();
        view_->show();
        QCoreApplication::processEvents();
        // Drops whatever opening and first showing recorded, so a test sees the effects of its own
        // clicks alone.
        ClearRecords();
    }
    void TearDown() override {
        // The handlers capture locals of the test body by reference, and those are gone by now, so
        // the handler is removed before anything else.
        TreeContextMenu::SetPopupForTesting({});
        // The view was built on the document and the registry, so it goes before the base class
        // tears down.
        view_.reset();
        test_support::VMCommandsTest::TearDown();
    }
    void ShowTab(int tab) {
        // The tab is set in the document and in the tab bar, so both agree before the events are
        // processed.
        Doc().SetCurrentTab(tab);
        view_->Tabs().TabBar()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    // Searches all levels for the exact label and returns the first match, or null; with duplicate
    // labels the others are ignored.
    static QTreeWidgetItem* FindItem(ZoTree& tree, const QString& label) {
        const QList<QTreeWidgetItem*> found = tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A right click on the item as the person makes it: the event goes to
    // the tree's viewport.
    void RightClick(ZoTree& tree, QTreeWidgetItem* item) {
        // A failure here leaves this helper alone; the calling test goes on, and its own checks
        // then fail as well.
        ASSERT_NE(item, nullptr);
        // An item outside the visible area has no usable rectangle, so it is scrolled into view
        // before its centre is taken.
        tree.scrollToItem(item);
        const QPoint at = tree.visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
        // sendEvent delivers at once, which is why the event may live on the stack.
        QApplication::sendEvent(tree.viewport(), &event);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TabTreeView> view_;
};

TEST_F(TreeContextMenuTest, ARightClickOnAVMOpensItsMenuWithTheTablesIdsAndStates) {
    Show();
    ShowTab(1);
    std::vector<MenuShown> shown;
    QStringList texts;
    int popups = 0;
    // Takes the place of the real popup, which would wait for the person. Returning null means
    // that no entry was chosen, so no command runs.
    TreeContextMenu::SetPopupForTesting([&](QMenu& menu, const QPoint&) -> QAction* {
        ++popups;
        shown = ActionsOf(menu);
        for (QAction* action : menu.actions()) texts << action->text();
        SaveMenuShot(menu, QStringLiteral("Delete Special"), "tree-menu-vm-delete-special");
        return nullptr;
    });
    ZoTree& tree = *view_->VirtualMatrixTree();
    RightClick(tree, FindItem(tree, QStringLiteral("Program")));
    // The lists below are filled inside the handler, so without exactly one popup their comparison
    // would say little.
    ASSERT_EQ(popups, 1);
    // The right click selected the item.
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Program");
    // These are the top-level texts, including the two submenu titles. The flattened list below
    // drops those two and gains seven submenu entries, so 11 texts become 16 ids.
    EXPECT_EQ(texts, (QStringList{"Assign Signals...", "Specify Signal/Matrix Associations",
                                  "Manage Connector Groupings...", "Manage Local Presets...", "Define VM Breakaways",
                                  "Delete", "Delete Special", "Participants", "Select 422 Configuration",
                                  "Set Virtual Matrix Flags", "Add a new VM..."}));
    VirtualMatrix& program = VM("Program");
    // States that depend on the sample's content are computed from the model, so other presets or
    // participants in the sample do not break the test.
    const bool presets = program.GetLocalPresetCount() > 0;
    const bool participants = program.GetParticipantCount() > 0;
    const std::vector<MenuShown> expected{
        {tc::kAssignSignals, true},
        {tc::kSpecifySignalMatrices, true},
        {tc::kManageConnectorGroupings, true},
        {tc::kManageLocalPresets, true},
        {tc::kDefineBreakaways, true},
        {tc::kDeleteVirtualMatrix, true},
        {tc::kCollapseChannelGaps, false},
        {tc::kDeleteAllSourceChannels, true},
        {tc::kDeleteAllDestinationChannels, true},
        {tc::kDeleteAllLocalPresets, presets},
        {tc::kSwapChannels, true},
        {tc::kSetParticipantSyncFlags, participants},
        {tc::kSetPhysicalMatrixFlags, false},
        {tc::kSelect422Configuration, program.Has422Signal()},
        {tc::kSetVirtualMatrixFlags, true},
        {tc::kAddVirtualMatrix, true},
    };
    EXPECT_EQ(shown, expected);
}

TEST_F(TreeContextMenuTest, ARightClickOnAGroupingItemSelectsItAndOpensNoMenu) {
    Show();
    ShowTab(0);
    int popups = 0;
    TreeContextMenu::SetPopupForTesting([&](QMenu&, const QPoint&) -> QAction* {
        ++popups;
        return nullptr;
    });
    ZoTree& tree = *view_->HardwareTree();
    QTreeWidgetItem* backplane = FindItem(tree, QString::fromUtf8(tree_text::kBackplane));
    ASSERT_NE(backplane, nullptr);
    // An item below a collapsed parent is not laid out and could not be clicked.
    backplane->parent()->setExpanded(true);
    RightClick(tree, backplane);
    EXPECT_EQ(popups, 0);
    // The click must still have reached the tree; otherwise the absence of a menu would prove
    // nothing.
    EXPECT_EQ(tree.currentItem(), backplane);
}

TEST_F(TreeContextMenuTest, AControllerMenuEndsWithItsAppendedItems) {
    Show();
    ShowTab(0);
    // The controller commands register with the hardware commands of the
    // tree; stand-ins where they are not registered here.
    for (const std::uint32_t id : {tc::kModifyControllerQvNetID, tc::kCloneBindable, tc::kDeleteController,
                                   tc::kConfigureController, tc::kSetPassword, tc::kRemapPushButtonKeys,
                                   tc::kSetControllerMonitorDestination, tc::kSetVMBinding, tc::kBindToEnclosure}) {
        // Commands that are already registered stay as they are. The empty ones make their entries
        // enabled, which the check for disabled entries relies on.
        if (!registry_.Contains(id)) registry_.Register(id, [] {});
    }
    QStringList texts;
    int disabled = 0;
    TreeContextMenu::SetPopupForTesting([&](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* action : menu.actions()) {
            texts << action->text();
            if (!action->isEnabled()) ++disabled;
        }
        // With an empty submenu name the picture is meant to show the main menu alone.
        SaveMenuShot(menu, {}, "tree-menu-controller");
        return nullptr;
    });
    ZoTree& tree = *view_->HardwareTree();
    RightClick(tree, FindItem(tree, QStringLiteral("PNL-CR1")));
    // Must come before back() is called; it also fails when the handler never ran and the list is
    // empty.
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"Modify QvNetID", "Clone", "Delete", "Configure"}));
    // The last text is checked from the end, so the number of entries in between may vary with the
    // controller.
    EXPECT_EQ(texts.back(), "Bind to Enclosure");
    EXPECT_TRUE(texts.contains("Remap PushButton Keys"));
    EXPECT_EQ(disabled, 0);
}

TEST_F(TreeContextMenuTest, TheChosenItemRunsItsCommand) {
    Show();
    ShowTab(1);
    TreeContextMenu::SetPopupForTesting([&](QMenu& menu, const QPoint&) -> QAction* {
        QAction* special = ActionNamed(menu, QStringLiteral("Delete Special"));
        // Picks an entry inside the submenu, so the test also shows that a choice below the top
        // level is carried out.
        return special != nullptr ? ActionNamed(*special->menu(), QStringLiteral("Swap Channels")) : nullptr;
    });
    ZoTree& tree = *view_->VirtualMatrixTree();
    RightClick(tree, FindItem(tree, QStringLiteral("Preview")));
    using Swap = std::tuple<std::string, std::int32_t, std::int32_t>;
    // Exactly one dialog for the clicked VM: 2 and 0 are the direction and channel passed when the
    // whole VM is meant.
    EXPECT_EQ(dialogs_.swapsShown, (std::vector<Swap>{{"Preview", 2, 0}}));
}

}  // namespace
}  // namespace qv::ui
