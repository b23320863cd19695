/*
 * Builds the dialog's menu bar as a tree of plain entries and later refreshes the flags in it.
 * RemapMenuBar lays out the full set of popups, then trims or relabels entries for the panel's
 * kind and returns the tree by value, so the caller owns it. UpdateMenuChecks works on that same
 * tree, finding its commands by id through FindEntry, so an entry trimmed earlier is simply
 * skipped. No state is kept here between calls.
 */
#include "ui/dialogs/logic/remap/RemapMenus.h"

#include <algorithm>

#include "ui/dialogs/logic/remap/RemapKeysLogic.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;

namespace {

MenuEntry Command(int id, const char* text) {
    MenuEntry entry;
    entry.id = id;
    entry.text = text;
    return entry;
}

// The id stays 0; FindEntry tells a popup by its flag and ignores its id.
MenuEntry Popup(const char* text, std::vector<MenuEntry> items) {
    MenuEntry entry;
    entry.text = text;
    entry.popup = true;
    entry.items = std::move(items);
    return entry;
}

// Looks only at the menu's own items, not inside nested popups, and keeps the order of those that
// remain.
void RemoveIds(MenuEntry& menu, const std::vector<int>& ids) {
    auto& items = menu.items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const MenuEntry& e) {
                                   return !e.popup &&
                                          std::find(ids.begin(), ids.end(), e.id) != ids.end();
                               }),
                items.end());
}

}  // namespace

MenuEntry RemapMenuBar(ZoCoreRootNode kind, bool realTimeAtOpening) {
    MenuEntry bar;
    bar.popup = true;
    bar.items.push_back(Popup(T::kMenuMode, {Command(cmd::kSingleBus, T::kMenuSingleBus),
                                             Command(cmd::kXY, T::kMenuXY),
                                             Command(cmd::kSetPassword, T::kMenuSetPassword),
                                             Command(cmd::kRealTime, T::kMenuRealTime)}));
    bar.items.push_back(Popup(
        T::kMenuShortcuts,
        {Command(cmd::kDefault, T::kMenuDefault), Command(cmd::kAllSources, T::kMenuAllSources),
         Command(cmd::kAllDestinations, T::kMenuAllDestinations),
         Command(cmd::kAllNone, T::kMenuAllNone), Command(cmd::k4x28, T::kMenu4x28),
         Command(cmd::k8x24, T::kMenu8x24), Command(cmd::k12x20, T::kMenu12x20),
         Command(cmd::k20x12, T::kMenu20x12), Command(cmd::k24x8, T::kMenu24x8),
         Command(cmd::k28x4, T::kMenu28x4), Command(cmd::kAdd2Macros, T::kMenuAdd2),
         Command(cmd::kAdd4Macros, T::kMenuAdd4), Command(cmd::kAdd8Macros, T::kMenuAdd8),
         Command(cmd::kAdd16Macros, T::kMenuAdd16)}));
    if (realTimeAtOpening) {
        bar.items.push_back(Popup(T::kMenuHelp, {Command(cmd::kHelpContents, T::kMenuContents),
                                                 Command(cmd::kVersionInfo, T::kMenuVersionInfo)}));
    }
    // Taken only after the last push_back, since growing bar.items could move the entries and
    // leave these references dangling. Help is appended last, so indexes 0 and 1 hold with or
    // without it.
    MenuEntry& mode = bar.items[0];
    MenuEntry& shortcuts = bar.items[1];
    if (IsXYKind(kind)) {
        RemoveIds(mode, {cmd::kSingleBus, cmd::kXY});
        std::erase_if(shortcuts.items, [](const MenuEntry& e) { return e.id != cmd::kDefault; });
    } else {
        // Relies on the kDefault command being first in the list above. Only the text changes; the
        // id stays, so the same handler runs.
        shortcuts.items[0].text = T::kMenu16x16;
    }
    return bar;
}

void UpdateMenuChecks(MenuEntry& menuBar, const RemapKeysLogic& logic) {
    const std::int32_t mode = logic.SingleBusMode();
    // Null on the X/Y kinds, where RemapMenuBar removed this entry and the next one.
    if (MenuEntry* e = FindEntry(menuBar, cmd::kSingleBus)) {
        e->checked = mode == RemapKeysLogic::kSourceSelector ||
                     mode == RemapKeysLogic::kDestinationSelector;
    }
    if (MenuEntry* e = FindEntry(menuBar, cmd::kXY)) e->checked = mode == RemapKeysLogic::kXY;
    if (MenuEntry* e = FindEntry(menuBar, cmd::kRealTime)) e->checked = logic.RealTime();
    // Only the top-level popups are switched; the entries inside keep their own enabled flag.
    for (MenuEntry& popup : menuBar.items) popup.enabled = !logic.PasswordEntry();
}

// Searches depth first in menu order. The result points into the tree, so adding or removing
// entries can invalidate it.
const MenuEntry* FindEntry(const MenuEntry& menu, int id) {
    for (const MenuEntry& e : menu.items) {
        if (!e.popup && e.id == id) return &e;
        if (e.popup) {
            if (const MenuEntry* found = FindEntry(e, id)) return found;
        }
    }
    return nullptr;
}

MenuEntry* FindEntry(MenuEntry& menu, int id) {
    // The cast only takes back the const added for the call, as the menu came in non-const.
    return const_cast<MenuEntry*>(FindEntry(static_cast<const MenuEntry&>(menu), id));
}

std::vector<std::string> EntryTexts(const MenuEntry& menu) {
    std::vector<std::string> texts;
    for (const MenuEntry& e : menu.items) texts.push_back(e.text);
    return texts;
}

}  // namespace qv::ui::remap
