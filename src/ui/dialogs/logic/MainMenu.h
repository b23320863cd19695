#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// One entry of a menu: a command (its id, its text with an optional "\t"
// and the accelerator shown), a separator, or a popup with its entries.
struct MenuEntry {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    std::uint32_t id = 0;
    std::string text;
    // The key sequence that invokes the command anywhere in the window
    // ("Ctrl+Shift+D"); empty for none.
    std::string accelerator;
    std::vector<MenuEntry> entries;
};

// The main window's menu bar, top-level popups in order. Every command is
// looked up in the command registry when its popup opens.
const std::vector<MenuEntry>& MainMenuTable();

// The first command entry with the id anywhere below the entries; null
// when there is none.
const MenuEntry* FindMenuCommand(const std::vector<MenuEntry>& entries, std::uint32_t id);

// Every command id below the entries, in menu order.
std::vector<std::uint32_t> MenuCommandIds(const std::vector<MenuEntry>& entries);

// Ids of the commands the window handles itself.
namespace menu_id {
inline constexpr std::uint32_t kFileMruFirst = 57616;
inline constexpr std::uint32_t kFileMruLast = 57625;
inline constexpr std::uint32_t kAppExit = 57665;
inline constexpr std::uint32_t kDiscoverSystem = 32787;
inline constexpr std::uint32_t kShowToolTips = 32892;
inline constexpr std::uint32_t kAddAprVm = 34063;
}  // namespace menu_id

// The commands the window takes out of its menus after creating them: the
// top-level popup whose text contains the word, and the command anywhere
// below it.
struct MenuRemoval {
    const char* topLevelText;
    std::uint32_t id;
};
inline constexpr MenuRemoval kMenuRemovals[] = {{"Edit", menu_id::kShowToolTips},
                                                {"Virtual Matrix", menu_id::kAddAprVm}};

}  // namespace qv
