/*
 * Turns a menu table into Qt menus whose actions carry their command id as a dynamic property. All
 * popups of one bar share one set of callbacks, kept alive by the connected lambdas. Opening a
 * popup first rebuilds its recent-file entries and then queries the state of its commands; closing
 * it enables them again. Finding and removing commands walk the same menus and compare the stored
 * ids.
 */
#include "ui/MainMenuBar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <memory>

namespace qv::ui {

namespace {

// A property that was never set reads as an invalid or false value, which is how separators and
// submenu entries are told apart from commands.
constexpr const char* kCommandProperty = "qvCommand";
constexpr const char* kRecentPlaceholderProperty = "qvRecentPlaceholder";
constexpr const char* kRecentEntryProperty = "qvRecentEntry";

// What every popup of one bar shares.
struct MenuCallbacks {
    // Any of the three may be empty, so they are tested before each call: no query leaves commands
    // disabled, no invoke ignores the trigger, and no recentFiles means an empty list.
    MainMenuBar::Query query;
    MainMenuBar::Invoke invoke;
    MainMenuBar::RecentFiles recentFiles;
};

QString WithoutMnemonics(QString text) {
    text.remove(QLatin1Char('&'));
    return text;
}

std::optional<std::uint32_t> CommandOf(const QAction* action) {
    const QVariant value = action->property(kCommandProperty);
    if (!value.isValid()) return std::nullopt;
    return value.toUInt();
}

QAction* AddCommand(QMenu& menu, const MenuEntry& entry, const std::shared_ptr<MenuCallbacks>& callbacks) {
    QAction* action = menu.addAction(QString::fromStdString(entry.text));
    action->setProperty(kCommandProperty, entry.id);
    if (!entry.accelerator.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(entry.accelerator)));
    }
    // The lambda keeps a copy of the id, since the table entry need not outlive the build. With
    // the action as context, the connection ends when the action is deleted.
    const std::uint32_t id = entry.id;
    QObject::connect(action, &QAction::triggered, action, [callbacks, id] {
        if (callbacks->invoke) callbacks->invoke(id);
    });
    return action;
}

// Replaces the recent-file entries of a popup. The placeholder marks both the popup that has such
// entries and the place where they go; a popup without one is left alone.
void RefreshRecentFiles(QMenu& menu, const std::shared_ptr<MenuCallbacks>& callbacks) {
    QAction* placeholder = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->property(kRecentPlaceholderProperty).toBool()) placeholder = action;
    }
    if (placeholder == nullptr) return;
    // actions() returns a copy of the list, so removing while looping is fine. removeAction only
    // detaches the entry, hence the deferred deletion as well.
    for (QAction* action : menu.actions()) {
        if (action->property(kRecentEntryProperty).toBool()) {
            menu.removeAction(action);
            action->deleteLater();
        }
    }
    const std::vector<std::string> files =
        callbacks->recentFiles ? callbacks->recentFiles() : std::vector<std::string>{};
    // Both ends of the id range are usable, hence the + 1. Files beyond the range are left out, so
    // that no entry takes the id of another command.
    const std::size_t count =
        std::min<std::size_t>(files.size(), menu_id::kFileMruLast - menu_id::kFileMruFirst + 1);
    for (std::size_t i = 0; i < count; ++i) {
        auto* action = new QAction(MainMenuBar::RecentFileText(i, files[i]), &menu);
        // The first file gets the same id as the placeholder. It stands before the placeholder in
        // the menu, so a search by id finds the file first.
        const auto id = static_cast<std::uint32_t>(menu_id::kFileMruFirst + i);
        action->setProperty(kCommandProperty, id);
        action->setProperty(kRecentEntryProperty, true);
        QObject::connect(action, &QAction::triggered, action, [callbacks, id] {
            if (callbacks->invoke) callbacks->invoke(id);
        });
        // Inserting each one before the placeholder keeps the order of the files: the first stays
        // on top.
        menu.insertAction(placeholder, action);
    }
    // Without files the placeholder shows, disabled.
    placeholder->setVisible(count == 0);
    placeholder->setEnabled(false);
}

void ConnectUpdates(QMenu& menu, const std::shared_ptr<MenuCallbacks>& callbacks) {
    QMenu* popup = &menu;
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, callbacks] {
        // Must run before the loop, so that the fresh recent-file entries are queried too.
        RefreshRecentFiles(*popup, callbacks);
        for (QAction* action : popup->actions()) {
            // The placeholder shares its id with the first file; a query for that id could enable
            // it.
            if (action->property(kRecentPlaceholderProperty).toBool()) continue;
            const std::optional<std::uint32_t> id = CommandOf(action);
            if (!id) continue;
            const std::optional<CommandState> state =
                callbacks->query ? callbacks->query(*id) : std::nullopt;
            action->setEnabled(state && state->enabled);
            const bool checked = state && state->checked;
            // An action is checkable only while its command is checked. Qt toggles a checkable
            // action when it is clicked, and the next opening sets it from the command's state
            // again.
            action->setCheckable(checked);
            action->setChecked(checked);
            // An empty text keeps the current one, which may come from an earlier query.
            if (state && !state->text.empty()) action->setText(QString::fromStdString(state->text));
        }
    });
    // Qt does not fire the shortcut of a disabled action, so the disabling done for display must
    // not outlast the popup. The placeholder stays disabled.
    QObject::connect(popup, &QMenu::aboutToHide, popup, [popup] {
        for (QAction* action : popup->actions()) {
            if (CommandOf(action) && !action->property(kRecentPlaceholderProperty).toBool()) {
                action->setEnabled(true);
            }
        }
    });
}

// Fills one popup and calls itself for submenus. Every level connects its own update, so opening a
// popup queries its direct entries and leaves those of its submenus until they open.
void Fill(QMenu& menu, const std::vector<MenuEntry>& entries,
          const std::shared_ptr<MenuCallbacks>& callbacks) {
    ConnectUpdates(menu, callbacks);
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
            case MenuEntry::Kind::Separator:
                menu.addSeparator();
                break;
            case MenuEntry::Kind::Popup: {
                QMenu* sub = menu.addMenu(QString::fromStdString(entry.text));
                Fill(*sub, entry.entries, callbacks);
                break;
            }
            case MenuEntry::Kind::Command: {
                QAction* action = AddCommand(menu, entry, callbacks);
                // This command becomes the recent-files placeholder. It is disabled at once,
                // because no update has run before the popup first opens.
                if (entry.id == menu_id::kFileMruFirst) {
                    action->setProperty(kRecentPlaceholderProperty, true);
                    action->setEnabled(false);
                }
                break;
            }
        }
    }
}

// Searches depth first in menu order. An action that opens a submenu is searched but not matched
// itself, and an action without an id compares unequal to any id.
QAction* FindIn(const QList<QAction*>& actions, std::uint32_t id) {
    for (QAction* action : actions) {
        if (action->menu() != nullptr) {
            if (QAction* found = FindIn(action->menu()->actions(), id)) return found;
            continue;
        }
        if (CommandOf(action) == id) return action;
    }
    return nullptr;
}

}  // namespace

void MainMenuBar::Build(QMenuBar& bar, const std::vector<MenuEntry>& table, Query query,
                        Invoke invoke, RecentFiles recentFiles) {
    // Shared ownership lets the callbacks live as long as a connected action or popup. Texts and
    // ids are copied, so the table may go after Build.
    auto callbacks = std::make_shared<MenuCallbacks>(
        MenuCallbacks{std::move(query), std::move(invoke), std::move(recentFiles)});
    for (const MenuEntry& top : table) {
        // Only popups can stand on the bar; other top-level entries are skipped.
        if (top.kind != MenuEntry::Kind::Popup) continue;
        QMenu* menu = bar.addMenu(QString::fromStdString(top.text));
        Fill(*menu, top.entries, callbacks);
    }
}

bool MainMenuBar::RemoveCommand(QMenuBar& bar, const QString& topLevelWord, std::uint32_t id) {
    for (QAction* top : bar.actions()) {
        if (top->menu() == nullptr) continue;
        if (!WithoutMnemonics(top->text()).contains(topLevelWord)) continue;
        QAction* action = FindIn(top->menu()->actions(), id);
        // Several top-level texts may contain the word, so the search goes on with the next one
        // until the command turns up.
        if (action == nullptr) continue;
        // Out of the popup that holds it.
        for (QObject* holder : action->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(holder)) menu->removeAction(action);
        }
        action->deleteLater();
        return true;
    }
    return false;
}

QAction* MainMenuBar::FindAction(const QMenuBar& bar, std::uint32_t id) {
    return FindIn(bar.actions(), id);
}

QMenu* MainMenuBar::FindTopLevelMenu(const QMenuBar& bar, const QString& text) {
    for (QAction* top : bar.actions()) {
        if (top->menu() != nullptr && WithoutMnemonics(top->text()) == WithoutMnemonics(text)) {
            return top->menu();
        }
    }
    return nullptr;
}

// Emitting the signal runs the connected updates without showing anything. No aboutToHide follows,
// so disabled commands stay disabled until the popup has really been closed once.
void MainMenuBar::UpdatePopup(QMenu& menu) { Q_EMIT menu.aboutToShow(); }

QString MainMenuBar::RecentFileText(std::size_t index, const std::string& path) {
    const std::size_t number = index + 1;
    // The mark goes before the last digit: index 0 gives "&1 ", index 9 gives "1&0 " and index 11
    // gives "1&2 ".
    QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number)
                                 : QStringLiteral("%1&%2 ").arg(number / 10).arg(number % 10);
    QString file = QString::fromStdString(path);
    // A single "&" in a path would read as a mnemonic mark.
    file.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return prefix + file;
}

}  // namespace qv::ui
