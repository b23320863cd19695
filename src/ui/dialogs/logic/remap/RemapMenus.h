#pragma once
// The menus of the key remapping dialog as data: the menu bar (modes,
// password, real time, the whole-panel shortcuts) and the entries of the key
// menus, each with its command id. The form builds its menus from these.

#include <cstdint>
#include <string>
#include <vector>

#include "model/Enumerations.h"

namespace qv::ui::remap {

class RemapKeysLogic;

// The dialog's command ids.
namespace cmd {
inline constexpr int kSingleBus = 46787;
inline constexpr int kXY = 46795;
inline constexpr int kSetPassword = 46794;
inline constexpr int kRealTime = 46712;
inline constexpr int kDefault = 46786;
inline constexpr int kAllSources = 46789;
inline constexpr int kAllDestinations = 46790;
inline constexpr int kAllNone = 46713;
inline constexpr int k4x28 = 46714;
inline constexpr int k8x24 = 46703;
inline constexpr int k12x20 = 46704;
inline constexpr int k20x12 = 46705;
inline constexpr int k24x8 = 46706;
inline constexpr int k28x4 = 46707;
inline constexpr int kAdd2Macros = 46708;
inline constexpr int kAdd4Macros = 46709;
inline constexpr int kAdd8Macros = 46710;
inline constexpr int kAdd16Macros = 46711;
inline constexpr int kHelpContents = 57667;
inline constexpr int kVersionInfo = 57664;

// The key menus' ranges: entry k of each list has the base + k.
inline constexpr int kValueBase = 46000;
inline constexpr int kVMBase = 46500;
inline constexpr int kDedicatedBase = 46600;
inline constexpr int kClassBase = 47000;
inline constexpr int kLocalPresetBase = 47500;
// How many ids each range holds.
inline constexpr int kValueCount = kVMBase - kValueBase;
inline constexpr int kVMCount = kDedicatedBase - kVMBase;
inline constexpr int kDedicatedCount = kClassBase - kDedicatedBase;
inline constexpr int kClassCount = 100;
inline constexpr int kLocalPresetCount = 500;
}  // namespace cmd

// One entry of a menu: a command (id and text) or a popup of entries.
struct MenuEntry {
    int id = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    bool popup = false;
    std::vector<MenuEntry> items;
    // What the entry stands for where its id alone does not say it (the
    // number of a local preset).
    std::int32_t value = 0;
};

// The menu bar as a panel of the kind shows it: "&Help" only when the
// dialog opens in real-time mode; on the X/Y panels neither the single-bus
// modes nor any shortcut but "Default", which the other panels call "16x16".
MenuEntry RemapMenuBar(ZoCoreRootNode kind, bool realTimeAtOpening);

// The checks and the graying that follow the dialog's state: "&Single Bus..."
// checked in the selector modes, "&X/Y" in X/Y mode, "Real Time" while it is
// on; every popup grayed during password entry.
void UpdateMenuChecks(MenuEntry& menuBar, const RemapKeysLogic& logic);

// The first command entry with the id at any depth; null when none.
const MenuEntry* FindEntry(const MenuEntry& menu, int id);
MenuEntry* FindEntry(MenuEntry& menu, int id);
// The texts of the menu's own entries, in order.
std::vector<std::string> EntryTexts(const MenuEntry& menu);

}  // namespace qv::ui::remap
