/*
 * Checks the main menu at three levels: the static table of entries, the menu bar built from such
 * a table, and the main window that removes some commands from it. The menu bar tests build small
 * tables whose state, invoke and recent-file callbacks read and write fixture members. They change
 * those members and refresh a popup by hand, then compare the resulting actions with what the
 * callbacks supplied.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "ui/MainMenuBar.h"
#include "ui/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/logic/HelpTopics.h"
#include "ui/dialogs/logic/MainMenu.h"

namespace qv::ui {
namespace {

// The texts of a popup's entries, separators as "|", submenus with ">".
QStringList Entries(const QMenu& menu) {
    // Visibility is tested only for plain commands, so a hidden command is left out while
    // separators and submenus are listed regardless. The order is that of the menu, which lets a
    // test compare the whole popup as one string.
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            texts << QStringLiteral("|");
        } else if (action->menu() != nullptr) {
            texts << action->text() + QStringLiteral(" >");
        } else if (action->isVisible()) {
            texts << action->text();
        }
    }
    return texts;
}

TEST(MainMenuTableTest, TopLevelMenusAndTheirHelpAndRemovedCommands) {
    const std::vector<MenuEntry>& table = MainMenuTable();
    std::vector<std::string> tops;
    for (const MenuEntry& entry : table) {
        // Only popups may stand at the top level; a bare command there would fail here.
        EXPECT_EQ(entry.kind, MenuEntry::Kind::Popup);
        tops.push_back(entry.text);
    }
    EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Edit", "&View", "&Virtual Matrix",
                                              "&Configure", "&Communication", "&Help"}));
    // Every help command the menus carry opens a topic.
    for (int id : {32790, 57666, 32922, 32921, 32941, 32914, 32915, 32919}) {
        EXPECT_NE(FindMenuCommand(table, static_cast<std::uint32_t>(id)), nullptr) << id;
        EXPECT_NE(FindHelpCommand(id), nullptr) << id;
    }
    // The commands the window takes out are in the table it builds from.
    for (const MenuRemoval& removal : kMenuRemovals) {
        EXPECT_NE(FindMenuCommand(table, removal.id), nullptr) << removal.id;
    }
    // One text per id, wherever an id stands twice.
    std::map<std::uint32_t, std::string> texts;
    // A std::function rather than a plain lambda, because the walk calls itself for nested popups.
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const auto& entries) {
        for (const MenuEntry& entry : entries) {
            if (entry.kind == MenuEntry::Kind::Popup) walk(entry.entries);
            // Separators carry no command, so they must not enter the map.
            if (entry.kind != MenuEntry::Kind::Command) continue;
            // emplace keeps an existing entry, so the first text seen for an id stays and each
            // later one is compared with it.
            const auto [at, added] = texts.emplace(entry.id, entry.text);
            EXPECT_TRUE(added || at->second == entry.text) << entry.id;
        }
    };
    walk(table);
}

class MainMenuBarTest : public test_support::QtTest {
protected:
    // The callbacks capture this and look at the members when they are called. A test can
    // therefore change states_ or recent_ after building and see the effect at the next
    // UpdatePopup.
    void Build(const std::vector<MenuEntry>& table) {
        MainMenuBar::Build(
            bar_, table,
            [this](std::uint32_t id) -> std::optional<CommandState> {
                ++queries_;
                const auto found = states_.find(id);
                // An id missing from states_ yields no state at all, which stands for a command
                // nobody registered and differs from one registered as disabled.
                if (found == states_.end()) return std::nullopt;
                return found->second;
            },
            [this](std::uint32_t id) { invoked_.push_back(id); }, [this] { return recent_; });
    }

    QMenuBar bar_;
    std::map<std::uint32_t, CommandState> states_;
    std::vector<std::uint32_t> invoked_;
    std::vector<std::string> recent_;
    int queries_ = 0;
};

TEST_F(MainMenuBarTest, APopupAsksEveryCommandWhenItShowsAndKeysStayLive) {
    // The part of the text after the tab is the key hint shown in the menu; the shortcut itself is
    // given separately in the next field.
    Build({MenuEntry{MenuEntry::Kind::Popup, 0, "&Tools", "",
                     {MenuEntry{MenuEntry::Kind::Command, 1, "&Known\tCtrl+K", "Ctrl+K", {}},
                      MenuEntry{MenuEntry::Kind::Command, 2, "Off", "", {}},
                      MenuEntry{MenuEntry::Kind::Command, 3, "Checked", "", {}},
                      MenuEntry{MenuEntry::Kind::Command, 4, "Unknown", "", {}}}}});
    // The three values are enabled, checked and a replacement text. An empty text leaves the one
    // from the table.
    states_[1] = CommandState{true, false, ""};
    states_[2] = CommandState{false, false, ""};
    states_[3] = CommandState{true, true, "Now &checked"};
    // The menu is found without the ampersand of its text; the recent files test finds its menu
    // with it.
    QMenu* tools = MainMenuBar::FindTopLevelMenu(bar_, QStringLiteral("Tools"));
    ASSERT_NE(tools, nullptr);
    // Refreshes the items directly, so the popup need not be shown on screen.
    MainMenuBar::UpdatePopup(*tools);

    QAction* known = MainMenuBar::FindAction(bar_, 1);
    ASSERT_NE(known, nullptr);
    EXPECT_TRUE(known->isEnabled());
    EXPECT_EQ(known->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_FALSE(MainMenuBar::FindAction(bar_, 2)->isEnabled());
    EXPECT_TRUE(MainMenuBar::FindAction(bar_, 3)->isChecked());
    EXPECT_EQ(MainMenuBar::FindAction(bar_, 3)->text().toStdString(), "Now &checked");
    // A command nobody registered shows disabled.
    EXPECT_FALSE(MainMenuBar::FindAction(bar_, 4)->isEnabled());

    // Closed again, every item takes its key sequence; the command's own rule
    // decides when it is invoked.
    Q_EMIT tools->aboutToHide();
    // Its state still says disabled, but Qt ignores the shortcut of a disabled action, so closing
    // the popup has to enable it again.
    EXPECT_TRUE(MainMenuBar::FindAction(bar_, 2)->isEnabled());
    MainMenuBar::FindAction(bar_, 2)->trigger();
    known->trigger();
    // Command 2 arrives although its state is disabled: the menu passes it on, and refusing it is
    // left to the receiver.
    EXPECT_EQ(invoked_, (std::vector<std::uint32_t>{2, 1}));
}

TEST_F(MainMenuBarTest, RecentFilesFillTheFileMenuNewestFirst) {
    Build({MenuEntry{MenuEntry::Kind::Popup, 0, "&File", "",
                     {MenuEntry{MenuEntry::Kind::Command, menu_id::kFileMruFirst, "Recent File", "", {}},
                      MenuEntry{MenuEntry::Kind::Separator, 0, "", "", {}},
                      MenuEntry{MenuEntry::Kind::Command, menu_id::kAppExit, "E&xit", "", {}}}}});
    states_[menu_id::kAppExit] = CommandState{};
    QMenu* file = MainMenuBar::FindTopLevelMenu(bar_, QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);

    // With no recent files the placeholder stays in place, and it shows disabled because states_
    // has no entry for its id.
    MainMenuBar::UpdatePopup(*file);
    EXPECT_EQ(Entries(*file).join(QLatin1Char(';')).toStdString(), "Recent File;|;E&xit");
    EXPECT_FALSE(MainMenuBar::FindAction(bar_, menu_id::kFileMruFirst)->isEnabled());

    // The ampersand in the first path has to come out doubled, or Qt would take it for a mnemonic
    // and not show it.
    recent_ = {"/sites/b&c.zcf", "/sites/a.zcf"};
    // Recent files take consecutive ids from kFileMruFirst in list order, so the second file needs
    // a state at the next id.
    states_[menu_id::kFileMruFirst] = CommandState{};
    states_[menu_id::kFileMruFirst + 1] = CommandState{};
    MainMenuBar::UpdatePopup(*file);
    EXPECT_EQ(Entries(*file).join(QLatin1Char(';')).toStdString(),
              "&1 /sites/b&&c.zcf;&2 /sites/a.zcf;|;E&xit");
    // Shown again: the list is made anew, not appended to.
    recent_ = {"/sites/a.zcf"};
    MainMenuBar::UpdatePopup(*file);
    EXPECT_EQ(Entries(*file).join(QLatin1Char(';')).toStdString(), "&1 /sites/a.zcf;|;E&xit");
    // Triggers the entry by its text, so the check below proves that the first file in the new
    // list reports the first id.
    for (QAction* action : file->actions()) {
        if (action->text() == QStringLiteral("&1 /sites/a.zcf")) action->trigger();
    }
    EXPECT_EQ(invoked_, (std::vector<std::uint32_t>{menu_id::kFileMruFirst}));
    // The index counts from zero, so 9 is the tenth entry. Its mnemonic is the 0, as the digit 1
    // already belongs to the first.
    EXPECT_EQ(MainMenuBar::RecentFileText(9, "/x").toStdString(), "1&0 /x");
}

TEST_F(MainMenuBarTest, TheMainWindowLeavesOutShowToolTipsAndAddAprVm) {
    MainWindow window;
    // No command has a state and invoking does nothing, since only the presence of entries matters
    // here.
    window.BuildMenus(MainMenuTable(), [](std::uint32_t) { return std::nullopt; },
                      [](std::uint32_t) {}, {});
    QMenuBar& bar = *window.menuBar();
    EXPECT_EQ(MainMenuBar::FindAction(bar, menu_id::kShowToolTips), nullptr);
    EXPECT_EQ(MainMenuBar::FindAction(bar, menu_id::kAddAprVm), nullptr);
    // Their neighbours stay.
    EXPECT_NE(MainMenuBar::FindAction(bar, 34053), nullptr);
    EXPECT_NE(MainMenuBar::FindAction(bar, 34004), nullptr);
    QMenu* vm = MainMenuBar::FindTopLevelMenu(bar, QStringLiteral("Virtual Matrix"));
    ASSERT_NE(vm, nullptr);
    // Looks for the text as well as the id, so an entry with the same caption under another id
    // would also be noticed.
    EXPECT_FALSE(Entries(*vm).contains(QStringLiteral("Add APR VM")));
    // A second removal finds nothing.
    EXPECT_FALSE(MainMenuBar::RemoveCommand(bar, QStringLiteral("Edit"), menu_id::kShowToolTips));
    // Only below the named top-level menu.
    EXPECT_FALSE(MainMenuBar::RemoveCommand(bar, QStringLiteral("Help"), 34053));
    // The id just refused under Help is removed here, which shows that the refusal came from the
    // menu name and not from a missing command.
    EXPECT_TRUE(MainMenuBar::RemoveCommand(bar, QStringLiteral("Virtual Matrix"), 34053));
}

}  // namespace
}  // namespace qv::ui
