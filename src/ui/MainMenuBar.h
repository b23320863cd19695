#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "ui/dialogs/logic/MainMenu.h"

class QAction;
class QMenu;
class QMenuBar;

namespace qv::ui {

// Builds menus from a menu table. Every action carries its command id; a
// triggered action or its key sequence goes to the invoke callback. When a
// popup is about to show, each of its actions asks the query callback for
// its state: an unknown command shows disabled. Once the popup has closed its
// actions are enabled again, so a key sequence always reaches the callback,
// which decides by the command's own rule.
class MainMenuBar {
public:
    using Query = std::function<std::optional<CommandState>(std::uint32_t)>;
    using Invoke = std::function<void(std::uint32_t)>;
    // The recently used files, newest first, for the "Recent File" entry.
    using RecentFiles = std::function<std::vector<std::string>()>;

    static void Build(QMenuBar& bar, const std::vector<MenuEntry>& table, Query query,
                      Invoke invoke, RecentFiles recentFiles = {});

    // Takes the command out of the top-level popup whose text contains the
    // word (mnemonic marks ignored), wherever it sits below it; answers
    // whether it was there.
    static bool RemoveCommand(QMenuBar& bar, const QString& topLevelWord, std::uint32_t id);

    // The first action of the command below the bar, or null.
    static QAction* FindAction(const QMenuBar& bar, std::uint32_t id);
    // The top-level popup with exactly this text (mnemonic marks ignored).
    static QMenu* FindTopLevelMenu(const QMenuBar& bar, const QString& text);
    // Runs the popup's update as if it were about to show.
    static void UpdatePopup(QMenu& menu);

    // The text of a recent file's menu entry: "&1 " and the path, the tenth
    // "1&0 ".
    static QString RecentFileText(std::size_t index, const std::string& path);
};

}  // namespace qv::ui
