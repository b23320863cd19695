#pragma once
// The right-click menus of the key remapping dialog: for a key, the classes
// it may take with the values of its present class as a popup (channels,
// VMs, global and local presets); for the dedicated-channel button, the
// channels of the dedicated channel. The choices change the key's record
// and, in real-time mode, go to the panel at once.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/Enumerations.h"
#include "ui/dialogs/logic/remap/RemapMenus.h"

namespace qv {
class RemapButton;
}

namespace qv::ui::remap {

class RemapKeysLogic;

class KeyMenus {
public:
    // Registers the commands of the menus' id ranges with the logic.
    explicit KeyMenus(RemapKeysLogic& logic);

    // The right click on a key (or RemapKeysLogic::kDedicatedKey): the key
    // is clicked and its menu answered; none during password entry and
    // where the key has no menu.
    std::optional<MenuEntry> OnRightClick(int index);
    // After the menu closed: the key's status again.
    void AfterMenu(int index);

    // Appends the values of the class to the popup; false when the class has
    // no values to show.
    bool FillKeyMenu(MenuEntry& popup, ZoCoreKeyClass keyClass, const RemapButton& key, int base);

    // The value popup to open at once next to the key after a class choice
    // (once).
    std::optional<MenuEntry> TakeFollowUpPopup();
    // The key that should take the focus after a value choice (once).
    std::optional<int> TakeFocusRequest();

private:
    std::int32_t MenuVM(const RemapButton& key) const;
    void MarkChecks(MenuEntry& popup, const RemapButton& key) const;
    void AddLocalPresets(MenuEntry& popup);
    void AddLocalPresetIndexes(MenuEntry& popup, bool& yields);
    void EndValueChoice(int index);
    void OnClassChosen(int k);
    void OnValueChosen(int k);
    void OnVMChosen(int k);
    void OnLocalPresetChosen(int k);
    void OnDedicatedChosen(int k);

    RemapKeysLogic& logic_;
    // The classes of the last class popup, by entry.
    std::vector<ZoCoreKeyClass> classes_;
    // The VM numbers and local-preset numbers of the last lists, by entry.
    std::vector<std::int32_t> vmEntries_;
    std::vector<std::int32_t> localPresetEntries_;
    std::optional<MenuEntry> followUp_;
    std::optional<int> focus_;
};

}  // namespace qv::ui::remap
