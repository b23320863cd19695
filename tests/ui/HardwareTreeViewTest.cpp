// The tree view with its hardware commands installed, offscreen: the key
// events a person types on a tree, the View menu's text-mode items with
// their check marks, and what the trees show afterwards.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/MainMenuBar.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/views/HardwareTreeWiring.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/TreeKeyFilter.h"
#include "ui/views/logic/TreeNavigation.h"

namespace qv::ui {
namespace {

namespace tc = tree_command;
using test_support::WithQtApp;

// Qt has to be running before any widget exists, so WithQtApp is the first base: bases are built
// in order and destroyed in reverse.
class HardwareTreeViewTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    // Each test that needs widgets calls this once at its start; it isn't in SetUp because a test
    // chooses whether the property pages exist. The order matters: the document is opened before
    // the views that take it, and the menu bar is filled before the tree commands are installed on
    // it.
    void Show(bool withPropertyView = false) {
        OpenSample("studio-torvane.zcf");
        window_ = std::make_unique<QMainWindow>();
        // The menu holds no command state of its own: the first callback asks the registry about
        // an id, and the second passes a chosen id to it. The result of Invoke is dropped on
        // purpose.
        MainMenuBar::Build(*window_->menuBar(), MainMenuTable(),
                           [this](std::uint32_t id) { return registry_.Query(id); },
                           [this](std::uint32_t id) { (void)registry_.Invoke(id); });
        auto* splitter = new QSplitter(window_.get());
        view_ = new TabTreeView(Doc(), &registry_, splitter);
        if (withPropertyView) {
            properties_ = new PropertyPageView(Doc(), splitter);
            // The lambda reads properties_ at the time of the call, so it gives the member's
            // current value and not a copy made during installation.
            InstallHardwareTreeCommands(Doc(), *view_, registry_, window_->menuBar(),
                                        [this] { return properties_; });
        } else {
            InstallHardwareTreeCommands(Doc(), *view_, registry_, window_->menuBar());
        }
        // Something else that takes the focus on Tab.
        other_ = new QLineEdit(splitter);
        // The order of these calls sets the order in the splitter: tree, property pages if there
        // are any, then the line edit.
        splitter->addWidget(view_);
        if (properties_ != nullptr) splitter->addWidget(properties_);
        splitter->addWidget(other_);
        // From here window_ owns the splitter and, through it, the views and the line edit.
        window_->setCentralWidget(splitter);
        window_->resize(640, 560);
        view_->OnInitialUpdate();
        if (properties_ != nullptr) properties_->OnInitialUpdate();
        window_->show();
        // Qt reports a focus widget only within an active window, so without this the
        // focusWidget() checks would see null. The events are then run so that showing and
        // activation have taken effect before the test goes on.
        QApplication::setActiveWindow(window_.get());
        QCoreApplication::processEvents();
        // This comes last, so that whatever opening the sample and the first updates recorded
        // doesn't mix with what the test itself causes.
        ClearRecords();
    }
    // The window goes first because its menus and views refer to the document and to registry_.
    // After the reset view_, other_ and properties_ dangle and must not be used.
    void TearDown() override {
        window_.reset();
        test_support::HardwareCommandsTest::TearDown();
    }
    // The key as the person types it on the focused widget.
    static void Type(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Qt offers a key as ShortcutOverride before it sends the KeyPress, and the same order is
        // kept here. sendEvent returns after the handlers have run, so the events can live on the
        // stack; posting them would hand their ownership to Qt.
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        QApplication::sendEvent(&widget, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(&widget, &release);
        QCoreApplication::processEvents();
    }
    // An empty string means no current item, or a current item that is not selected. Comparing
    // with an item's text therefore checks both states at once.
    QString SelectedText(ZoTree& tree) {
        QTreeWidgetItem* item = tree.currentItem();
        return item != nullptr && item->isSelected() ? item->text(0) : QString();
    }

    // The one owning pointer; the three raw pointers below point into its widget tree.
    std::unique_ptr<QMainWindow> window_;
    TabTreeView* view_ = nullptr;
    QLineEdit* other_ = nullptr;
    // Stays null unless the test called Show(true).
    PropertyPageView* properties_ = nullptr;
};

// Needs no window, since CommandOf is a static function of the event. A command of 0 means the key
// is left alone. Shift+Tab appears twice because Qt normally reports it as Key_Backtab, while
// Key_Tab with Shift has to give the same command.
TEST_F(HardwareTreeViewTest, TheKeyFilterTakesTheThreeTabKeysOnly) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t command;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, tc::kNextItem},
        {Qt::Key_Tab, Qt::ShiftModifier, tc::kPreviousItem},
        {Qt::Key_Backtab, Qt::ShiftModifier, tc::kPreviousItem},
        {Qt::Key_Tab, Qt::ControlModifier, tc::kNextTab},
        {Qt::Key_Tab, Qt::AltModifier, 0},
        {Qt::Key_Down, Qt::NoModifier, 0},
        {Qt::Key_A, Qt::ControlModifier, 0},
    };
    for (const auto& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(TreeKeyFilter::CommandOf(event), c.command) << c.key << " " << c.modifiers;
    }
}

// The tree has to keep these keys from Qt's own focus handling, which would otherwise move to the
// next widget on Tab. other_ is there to receive the focus if that fails.
TEST_F(HardwareTreeViewTest, TabShiftTabAndCtrlTabMoveTheSelectionNotTheFocus) {
    Show();
    ZoTree& hardware = *view_->HardwareTree();
    hardware.setFocus();
    hardware.setCurrentItem(hardware.topLevelItem(0));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &hardware);
    // The last shown item: Tab wraps to the first root item.
    QTreeWidgetItem* last = hardware.topLevelItem(hardware.topLevelItemCount() - 1);
    // Starting at the bottom makes the very first Tab test the wrap to the top.
    hardware.setCurrentItem(last);
    Type(hardware, Qt::Key_Tab);
    EXPECT_EQ(SelectedText(hardware), hardware.topLevelItem(0)->text(0));
    EXPECT_EQ(QApplication::focusWidget(), &hardware) << "the focus stayed on the tree";
    Type(hardware, Qt::Key_Tab);
    // The first item is collapsed: its children are not shown.
    ASSERT_FALSE(hardware.topLevelItem(0)->isExpanded());
    EXPECT_EQ(SelectedText(hardware), hardware.topLevelItem(1)->text(0)) << "the next shown item";
    // The selection is on root item 1: the first Backtab goes to item 0, and the second wraps to
    // the last root item.
    Type(hardware, Qt::Key_Backtab, Qt::ShiftModifier);
    Type(hardware, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(SelectedText(hardware), last->text(0)) << "Shift+Tab wrapped to the bottom";
    EXPECT_EQ(QApplication::focusWidget(), &hardware);

    Type(hardware, Qt::Key_Tab, Qt::ControlModifier);
    // The document and the tab bar each hold a current tab, and both must follow the command.
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
    EXPECT_EQ(view_->Tabs().TabBar()->currentIndex(), 1);
    ZoTree& vms = *view_->VirtualMatrixTree();
    EXPECT_TRUE(vms.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &vms) << "the new tab's tree has the focus";
    EXPECT_EQ(SelectedText(vms), "Intercom");
    test_support::SaveScreenshot(*window_, "tree-after-ctrl-tab");
    // The key goes to the second tree because that one has the focus now. From tab 1 the next tab
    // is 0 again.
    Type(vms, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
    EXPECT_NE(QApplication::focusWidget(), other_);
}

// Checks the menu structure first, then switches the hardware tree to addresses through the menu
// action and looks at both the trees and the check marks.
TEST_F(HardwareTreeViewTest, TheViewMenuMarksTheTextModeOfEachTreeAndSwitchesIt) {
    Show();
    ZoTree& hardware = *view_->HardwareTree();
    hardware.setCurrentItem(hardware.topLevelItem(1));
    // The item's text changes with the label mode, so the node is remembered by its key to
    // recognise it after the switch.
    const std::uint32_t key = ZoTree::ItemKey(hardware.currentItem());
    QMenu* viewMenu = MainMenuBar::FindTopLevelMenu(*window_->menuBar(), QStringLiteral("&View"));
    ASSERT_NE(viewMenu, nullptr);
    QMenu* hardwareText = nullptr;
    // A submenu is reached through the action that stands for it in the parent menu; plain items
    // have a null menu().
    for (QAction* action : viewMenu->actions()) {
        if (action->menu() != nullptr && action->text() == QStringLiteral("Hardware View Text")) {
            hardwareText = action->menu();
        }
    }
    ASSERT_NE(hardwareText, nullptr);
    QAction* names = MainMenuBar::FindAction(*window_->menuBar(), tc::kHardwareNames);
    QAction* addresses = MainMenuBar::FindAction(*window_->menuBar(), tc::kHardwareAddresses);
    QAction* vmNames = MainMenuBar::FindAction(*window_->menuBar(), tc::kVirtualMatrixNames);
    ASSERT_NE(addresses, nullptr);
    ASSERT_NE(names->actionGroup(), nullptr);
    // An exclusive group keeps one check mark per tree. The two trees need separate groups, or
    // choosing a mode for one would clear the mark of the other.
    EXPECT_TRUE(names->actionGroup()->isExclusive());
    EXPECT_EQ(names->actionGroup(), addresses->actionGroup());
    EXPECT_NE(names->actionGroup(), vmNames->actionGroup());
    EXPECT_EQ(MainMenuBar::FindAction(*window_->menuBar(), tc::kNextTab)->text(),
              QStringLiteral("Next Tab\tCtrll+Tab"));

    // The submenu has not been opened here, so its check marks are refreshed by hand before they
    // are read.
    MainMenuBar::UpdatePopup(*hardwareText);
    EXPECT_TRUE(names->isChecked());
    EXPECT_FALSE(addresses->isChecked());
    addresses->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(hardware.GetLabelMode(), ZoTreeLabelMode::Number);
    // The other tree keeps its names: the label mode belongs to a tree, not to the whole view.
    EXPECT_EQ(view_->VirtualMatrixTree()->GetLabelMode(), ZoTreeLabelMode::Name);
    ASSERT_NE(hardware.currentItem(), nullptr);
    EXPECT_EQ(ZoTree::ItemKey(hardware.currentItem()), key) << "the selection stayed on its node";
    EXPECT_EQ(hardware.currentItem()->text(0), QStringLiteral("0x001002"));

    // The menu and the open submenu with the mark, side by side.
    MainMenuBar::UpdatePopup(*viewMenu);
    MainMenuBar::UpdatePopup(*hardwareText);
    EXPECT_FALSE(names->isChecked());
    EXPECT_TRUE(addresses->isChecked());
    // popup() returns at once, where exec() would block the test. A popup's geometry is in screen
    // coordinates, so its top right corner can be passed straight to the submenu.
    viewMenu->popup(window_->mapToGlobal(QPoint(40, 30)));
    hardwareText->popup(viewMenu->geometry().topRight());
    QCoreApplication::processEvents();
    const QPixmap menu = viewMenu->grab();
    const QPixmap sub = hardwareText->grab();
    QPixmap both(menu.width() + sub.width(), std::max(menu.height(), sub.height()));
    // A new pixmap has undefined content, and the shorter of the two menus leaves a strip below it
    // that nothing else paints.
    both.fill(Qt::white);
    {
        // The block ends the painter before the pixmap is saved; a pixmap should not be read while
        // a painter is still active on it.
        QPainter painter(&both);
        painter.drawPixmap(0, 0, menu);
        painter.drawPixmap(menu.width(), 0, sub);
    }
    // save() doesn't create folders and would fail if this one were missing.
    QDir().mkpath(QString::fromUtf8(QV_SCREENSHOT_DIR));
    EXPECT_TRUE(both.save(QString::fromUtf8(QV_SCREENSHOT_DIR) +
                          QStringLiteral("/view-menu-hardware-view-text.png")));
    hardwareText->hide();
    viewMenu->hide();
    test_support::SaveScreenshot(*view_, "hardware-tree-qvnet-addresses");
}

// Shows that one command id goes to the pages or to the tree depending on where the focus is when
// it is invoked.
TEST_F(HardwareTreeViewTest, WhileThePropertyPagesHoldTheFocusTheyTakeTheNavigationCommands) {
    Show(true);
    ZoTree& hardware = *view_->HardwareTree();
    hardware.setCurrentItem(hardware.topLevelItem(0));
    QCoreApplication::processEvents();
    QLineEdit* edit = nullptr;
    // Edits on hidden pages are children too, so the search takes the first one a person could
    // really type in.
    for (QLineEdit* candidate : properties_->findChildren<QLineEdit*>()) {
        if (candidate->isVisible() && candidate->isEnabled() && !candidate->isReadOnly()) {
            edit = candidate;
            break;
        }
    }
    ASSERT_NE(edit, nullptr) << "the enclosure's pages show an edit";
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // The commands go through the registry, not through keys, so the routing is tested apart from
    // the key filter. A true result says the command was taken although the tree does not move.
    ASSERT_TRUE(registry_.Invoke(tc::kNextItem));
    ASSERT_TRUE(registry_.Invoke(tc::kNextTab));
    EXPECT_EQ(SelectedText(hardware), hardware.topLevelItem(0)->text(0)) << "the tree kept its selection";
    EXPECT_EQ(Doc().GetCurrentTab(), 0) << "the tree's tab stayed";
    // Where exactly the focus lands inside the pages is left open; it just may not leave them.
    EXPECT_TRUE(properties_->isAncestorOf(QApplication::focusWidget())) << "the focus stayed in the pages";
    // Back in the tree the commands are the tree's again.
    hardware.setFocus();
    QCoreApplication::processEvents();
    // The same command as before now moves the tree from root item 0 to item 1.
    ASSERT_TRUE(registry_.Invoke(tc::kNextItem));
    EXPECT_EQ(SelectedText(hardware), hardware.topLevelItem(1)->text(0));
}

}  // namespace
}  // namespace qv::ui
