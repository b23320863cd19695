#pragma once
// The menu bar of the key remapping dialog: the single-bus and X/Y modes,
// the panel password, real-time mode and the shortcuts that lay out the
// whole panel in one step. Registers its commands, the password entry's and
// the key menus' with the dialog's logic.

#include <functional>
#include <optional>

#include "ui/dialogs/logic/remap/KeyMenus.h"
#include "ui/dialogs/logic/remap/PasswordEntry.h"
#include "ui/dialogs/logic/remap/RealTimeMode.h"
#include "ui/dialogs/logic/remap/RemapMenus.h"

namespace qv::ui::remap {

class RemapKeysLogic;

class RemapCommands {
public:
    // appCommand runs the application's own commands of the "&Help" popup.
    RemapCommands(RemapKeysLogic& logic, IRealTimeDevice& device,
                  std::function<void(int)> appCommand = {});

    // The menu bar as adapted when the dialog opened, with its present
    // checks and graying.
    const MenuEntry& MenuBar();
    PasswordEntry& Password() { return password_; }
    KeyMenus& Keys() { return keys_; }

    // The commands.
    void SingleBus();
    void XY();
    void AllSources();
    void AllDestinations();
    void AllNone();
    void LayOutSourcesAndDestinations(int sources, int destinations);
    void LayOutJWPanel();
    void AddMacros(int count);

private:
    // The frame of the whole-panel commands around the change of the keys.
    void PanelCommand(const std::function<void()>& change, bool clearErrors, bool clearPaneAfter);
    void AllOfClass(ZoCoreKeyClass keyClass, std::int32_t mode);
    void ShowFocusedStatus();

    RemapKeysLogic& logic_;
    IRealTimeDevice& device_;
    std::function<void(int)> appCommand_;
    MenuEntry menuBar_;
    PasswordEntry password_;
    KeyMenus keys_;
};

}  // namespace qv::ui::remap
