/*
 * Builds the right-click menus of the remap keys as plain data and carries out what is chosen in
 * them. A command tells its handler just an offset within its id range, so building a menu also
 * fills classes_, vmEntries_ and localPresetEntries_, which turn the offset back into a class or a
 * number; a handler therefore relies on the lists left by the menu built last. A right click first
 * makes the key current, and the handlers then work on that current key. A choice can leave a
 * follow-up popup or a focus request behind, which the caller collects through the two Take
 * methods.
 */
#include "ui/dialogs/logic/remap/KeyMenus.h"

#include <algorithm>
#include <set>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/DeviceErrors.h"
#include "model/LocalPreset.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/AbstractZoModel.h"
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;
using L = RemapKeysLogic;

namespace {

// Combined with __LINE__ into the location code of an error, so that code changes when lines above
// the call are added or removed.
constexpr int kFile = 503;

// The id selects the command, while value keeps the number the entry shows, which MarkChecks
// compares with the key's preset. Entries that merely open a list are made with id 0.
MenuEntry Entry(int id, std::string text, std::int32_t value = 0) {
    MenuEntry entry;
    entry.id = id;
    entry.text = std::move(text);
    entry.value = value;
    return entry;
}

// For these four classes the value menu is a flat list of channels from 1 up, so an entry's
// position is its channel less 1. MarkChecks and OnValueChosen depend on that.
bool IsChannelClass(ZoCoreKeyClass keyClass) {
    return keyClass == ZoCoreKeyClass_Source || keyClass == ZoCoreKeyClass_Destination ||
           keyClass == ZoCoreKeyClass_SourceIndex || keyClass == ZoCoreKeyClass_DestinationIndex;
}

}  // namespace

// Registers a handler for every offset of the five id ranges once, in advance, so the menus need
// no registration of their own but must stay within the counts. The handlers capture this, so the
// object has to stay where it is for as long as logic can run them; k is captured by value, which
// gives each handler its own offset.
KeyMenus::KeyMenus(RemapKeysLogic& logic) : logic_(logic) {
    for (int k = 0; k < cmd::kClassCount; ++k) {
        logic_.RegisterCommand(cmd::kClassBase + k, [this, k] { OnClassChosen(k); });
    }
    for (int k = 0; k < cmd::kValueCount; ++k) {
        logic_.RegisterCommand(cmd::kValueBase + k, [this, k] { OnValueChosen(k); });
    }
    for (int k = 0; k < cmd::kVMCount; ++k) {
        logic_.RegisterCommand(cmd::kVMBase + k, [this, k] { OnVMChosen(k); });
    }
    for (int k = 0; k < cmd::kLocalPresetCount; ++k) {
        logic_.RegisterCommand(cmd::kLocalPresetBase + k, [this, k] { OnLocalPresetChosen(k); });
    }
    for (int k = 0; k < cmd::kDedicatedCount; ++k) {
        logic_.RegisterCommand(cmd::kDedicatedBase + k, [this, k] { OnDedicatedChosen(k); });
    }
}

std::optional<MenuEntry> KeyMenus::TakeFollowUpPopup() {
    std::optional<MenuEntry> popup = std::move(followUp_);
    // Moving out of an optional leaves it engaged with a moved-from entry, so without the reset
    // the next call would hand out a hollow popup.
    followUp_.reset();
    return popup;
}

std::optional<int> KeyMenus::TakeFocusRequest() {
    const std::optional<int> focus = focus_;
    // A request is handed out once; a second call gets nothing until another value is chosen.
    focus_.reset();
    return focus;
}

// --- Building ----------------------------------------------------------------------------

std::int32_t KeyMenus::MenuVM(const RemapButton& key) const {
    if (!logic_.Variant().vmCombo) return -1;
    // A key that has a channel keeps its own VM, and one without follows the dialog. With VM 7
    // current, a key on channel 5 of VM 3 gives 3, and a key with channel 0 gives 7.
    return key.GetChannel() != 0 ? key.GetVM() : logic_.CurrentVMNumber();
}

// Adds a submenu with the presets of the dialog's current VM. Without such a VM the user gets a
// message, and a VM with no presets adds nothing. The number list is cleared before either exit,
// so offsets from an earlier menu find no entry.
void KeyMenus::AddLocalPresets(MenuEntry& popup) {
    localPresetEntries_.clear();
    const VirtualMatrix* vm = logic_.FindVM(logic_.CurrentVMNumber());
    if (vm == nullptr) {
        logic_.Services().prompt.Message(T::kNoVMForLocalPresets, PromptIcon::None);
        return;
    }
    if (vm->GetLocalPresets().empty()) return;
    MenuEntry list = Entry(0, T::kLocalPresetMenu);
    list.popup = true;
    for (const auto& preset : vm->GetLocalPresets()) {
        const int k = static_cast<int>(list.items.size());
        // Stops at the number of registered commands; a further entry would have an id outside its
        // range.
        if (k >= cmd::kLocalPresetCount) break;
        const std::int32_t number = preset->GetNumber();
        // The id carries the position and the value carries the preset number: presets 4 and 9 get
        // offsets 0 and 1, and localPresetEntries_ becomes 4, 9.
        list.items.push_back(Entry(cmd::kLocalPresetBase + k,
                                   logic_.NamesFlag() ? preset->GetName()
                                                      : FillNumbers(T::kLocalPresetN, {number}),
                                   number));
        localPresetEntries_.push_back(number);
    }
    popup.items.push_back(std::move(list));
}

// Collects the preset numbers of all VMs into one set, since an index is not tied to a single VM.
// A VM number that cannot be found, or no presets at all, sets yields to false and leaves the
// popup and localPresetEntries_ as they were.
void KeyMenus::AddLocalPresetIndexes(MenuEntry& popup, bool& yields) {
    NumberList numbers;
    logic_.Model().GetVMNumbers(numbers);
    std::set<std::int32_t> presets;
    for (const std::uint16_t number : numbers) {
        const VirtualMatrix* vm = logic_.FindVM(number);
        if (vm == nullptr) {
            yields = false;
            return;
        }
        for (const auto& preset : vm->GetLocalPresets()) presets.insert(preset->GetNumber());
    }
    if (presets.empty()) {
        yields = false;
        return;
    }
    // The list runs without gaps up to the highest number in use, within the command range.
    // Presets 2 and 5 give entries 1 to 5, with 1, 3 and 4 disabled.
    const std::int32_t highest = std::min<std::int32_t>(*presets.rbegin(), cmd::kLocalPresetCount);
    localPresetEntries_.clear();
    for (std::int32_t n = 1; n <= highest; ++n) {
        MenuEntry entry = Entry(cmd::kLocalPresetBase + n - 1, FillNumbers(T::kLocalPresetN, {n}), n);
        entry.enabled = presets.contains(n);
        popup.items.push_back(std::move(entry));
        localPresetEntries_.push_back(n);
    }
    yields = true;
}

// Adds the possible values for a class to the popup and returns whether there is a list to show;
// Noop has none, nor has a local preset index without presets. The base decides which id range the
// entries use and so which handler a choice reaches.
bool KeyMenus::FillKeyMenu(MenuEntry& popup, ZoCoreKeyClass keyClass, const RemapButton& key,
                           int base) {
    popup.popup = true;
    const VirtualMatrix* vm = logic_.FindVM(MenuVM(key));
    // Without a VM to ask, the lists fall back on the maximum channel counts, where argument 0
    // stands for sources and 1 for destinations.
    const std::int32_t sources = vm ? vm->GetSourceChannelCount() : logic_.MaxChannelCount(0);
    const std::int32_t destinations =
        vm ? vm->GetDestinationChannelCount() : logic_.MaxChannelCount(1);
    // Limits the channel entries to the commands registered for the range in use, so a larger
    // matrix gets a shortened list.
    const std::int32_t capacity = base == cmd::kDedicatedBase ? cmd::kDedicatedCount : cmd::kValueCount;
    // The lambda below dereferences vm when it looks up names, so names may be on only when a VM
    // was found.
    const bool names = logic_.NamesFlag() && vm != nullptr;
    auto channels = [&](std::int32_t count, const char* numbered, bool source, bool named) {
        for (std::int32_t n = 1; n <= std::min(count, capacity); ++n) {
            std::string text;
            if (named) {
                const auto c = static_cast<std::uint16_t>(n);
                if (source) {
                    vm->LookupSourceChannelName(c, text);
                } else {
                    vm->LookupDestinationChannelName(c, text);
                }
            } else {
                text = FillNumbers(numbered, {n});
            }
            popup.items.push_back(Entry(base + n - 1, text, n));
        }
    };
    switch (keyClass) {
        case ZoCoreKeyClass_Noop: return false;
        case ZoCoreKeyClass_Source: channels(sources, T::kInput, true, names); return true;
        case ZoCoreKeyClass_Destination:
            channels(destinations, T::kOutput, false, names);
            return true;
        // The index classes show numbers even when names are switched on.
        case ZoCoreKeyClass_SourceIndex: channels(sources, T::kInput, true, false); return true;
        case ZoCoreKeyClass_DestinationIndex:
            channels(destinations, T::kOutput, false, false);
            return true;
        case ZoCoreKeyClass_VirtualMatrix: {
            NumberList numbers;
            logic_.Model().GetVMNumbers(numbers);
            std::sort(numbers.begin(), numbers.end());
            // Sorting brings equal numbers together, which unique needs; the resulting count is
            // the upper bound for the index passed to VMByIndex.
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
            vmEntries_.clear();
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(numbers.size()); ++i) {
                const VirtualMatrix* found = logic_.VMByIndex(i);
                if (found == nullptr) continue;
                // The offset comes from the entries made so far and not from i, so it still
                // matches vmEntries_ after an index without a VM was skipped.
                const int k = static_cast<int>(vmEntries_.size());
                if (k >= cmd::kVMCount) break;
                const auto number = static_cast<std::int32_t>(found->GetNumber());
                popup.items.push_back(Entry(cmd::kVMBase + k,
                                            logic_.NamesFlag()
                                                ? found->GetName()
                                                : FillNumbers(T::kVirtualMatrixN, {number}),
                                            number));
                vmEntries_.push_back(number);
            }
            return true;
        }
        case ZoCoreKeyClass_Macro: {
            MenuEntry global = Entry(0, T::kGlobalPresetMenu);
            global.popup = true;
            for (std::int32_t n = 1; n <= RemapButton::kHighestGlobalPreset; ++n) {
                // Here the offset is the preset number itself, without the less 1 used for
                // channels: preset 3 has id base + 3 and reaches OnValueChosen as k = 3.
                global.items.push_back(Entry(base + n, FillNumbers(T::kGlobalPresetN, {n}), n));
            }
            popup.items.push_back(std::move(global));
            AddLocalPresets(popup);
            return true;
        }
        case ZoCoreKeyClass_LocalPresetIndex: {
            bool yields = false;
            AddLocalPresetIndexes(popup, yields);
            return yields;
        }
        default: return true;
    }
}

// Ticks the entry that matches the key's present assignment. Channel lists are ticked by position,
// and a channel of 0 gives position -1 and no tick. For a macro key the submenu is ticked along
// with its entry, and the remaining classes get no tick.
void KeyMenus::MarkChecks(MenuEntry& popup, const RemapButton& key) const {
    const ZoCoreKeyClass keyClass = key.GetKeyClass();
    if (IsChannelClass(keyClass)) {
        const std::int32_t at = key.GetChannel() - 1;
        if (at >= 0 && at < static_cast<std::int32_t>(popup.items.size())) {
            popup.items[static_cast<std::size_t>(at)].checked = true;
        }
        return;
    }
    if (keyClass != ZoCoreKeyClass_Macro) return;
    const std::int32_t global = key.GetGlobalPreset();
    const std::int32_t local = key.GetLocalPreset();
    for (MenuEntry& list : popup.items) {
        if (!list.popup) continue;
        // The two lists are told apart by their title, so the global title has to differ from the
        // local one.
        const bool globalList = list.text == T::kGlobalPresetMenu;
        const std::int32_t wanted = globalList ? global : local;
        const std::int32_t other = globalList ? local : global;
        // A list is ticked when its own number is set and the other is 0. With global 0 and local
        // 3, the global list is skipped and the local list gets its tick, as does its entry of
        // value 3.
        if (wanted == 0 || other != 0) continue;
        list.checked = true;
        // The entry of the key's own preset number.
        for (MenuEntry& entry : list.items) entry.checked = entry.value == wanted;
    }
}

// Returns the menu to show, or nothing during password entry, for an unknown index or when the
// dedicated key has no values. The dedicated key gets its value list directly; other keys get a
// list of classes, with the values nested under the class the key has now.
std::optional<MenuEntry> KeyMenus::OnRightClick(int index) {
    if (logic_.PasswordEntry()) return std::nullopt;
    // Drops a popup that an earlier class choice left uncollected, so it cannot appear after this
    // menu.
    followUp_.reset();
    if (index == L::kDedicatedKey) {
        if (!logic_.HasDedicatedKey()) return std::nullopt;
        // Clicking comes first, so the button is read after the click has taken effect.
        logic_.OnKeyClick(L::kDedicatedKey);
        const RemapButton& button = logic_.Key(L::kDedicatedKey);
        MenuEntry popup;
        if (!FillKeyMenu(popup, button.GetKeyClass(), button, cmd::kDedicatedBase)) {
            return std::nullopt;
        }
        const std::int32_t at = button.GetChannel() - 1;
        if (at >= 0 && at < static_cast<std::int32_t>(popup.items.size())) {
            popup.items[static_cast<std::size_t>(at)].checked = true;
        }
        return popup;
    }
    if (index < 0 || index >= logic_.KeyCount()) return std::nullopt;
    // Makes this the current key before the menu opens, because the handlers ask logic for the
    // current key and are not told an index.
    logic_.OnKeyClick(index);
    const RemapButton& key = logic_.Key(index);
    const std::vector<ZoCoreKeyClass> allowed = key.GetAllowedKeyClasses();
    MenuEntry menu;
    menu.popup = true;
    classes_.clear();
    for (const ZoCoreKeyClass offered : logic_.Variant().offeredClasses) {
        // Offers a class when both the variant and the key allow it, in the variant's order.
        if (std::find(allowed.begin(), allowed.end(), offered) == allowed.end()) continue;
        // The id is taken before the class is stored, so offset k leads to classes_[k]. If the
        // second of three offered classes is not allowed, the third gets offset 1.
        MenuEntry item =
            Entry(cmd::kClassBase + static_cast<int>(classes_.size()), KeyClassName(offered));
        classes_.push_back(offered);
        if (offered == key.GetKeyClass()) {
            MenuEntry values;
            if (FillKeyMenu(values, offered, key, cmd::kValueBase)) {
                MarkChecks(values, key);
                item.popup = true;
                item.items = std::move(values.items);
            }
        }
        menu.items.push_back(std::move(item));
    }
    return menu;
}

// Brings the status back to the key once its menu is done; an index that is no key is ignored.
void KeyMenus::AfterMenu(int index) {
    if (index == L::kDedicatedKey || (index >= 0 && index < logic_.KeyCount())) {
        try {
            logic_.ShowKeyStatus(index);
        } catch (const QvError&) {
            // The status panes say what they could.
        }
    }
}

// --- Choices -----------------------------------------------------------------------------

void KeyMenus::EndValueChoice(int index) {
    logic_.ShowKeyStatus(index);
    // The caller fetches this through TakeFocusRequest.
    focus_ = index;
}

// Gives the current key the chosen class and prepares a popup with the values of that class as the
// next step. An offset beyond the classes of the last menu is ignored. The popup is prepared even
// when the class was already set, but sending needs both a change and real-time mode.
void KeyMenus::OnClassChosen(int k) {
    const int index = logic_.CurrentKey();
    if (index < 0 || index >= logic_.KeyCount() || k >= static_cast<int>(classes_.size())) return;
    RemapButton& key = logic_.Key(index);
    const ZoCoreKeyClass chosen = classes_[static_cast<std::size_t>(k)];
    bool changed = false;
    if (chosen != key.GetKeyClass()) {
        changed = key.SetKeyClass(chosen);
        logic_.SetPending();
    }
    MenuEntry values;
    // Asks the key again instead of using chosen, so the popup fits the class the key really holds
    // if SetKeyClass did not take the new one.
    if (FillKeyMenu(values, key.GetKeyClass(), key, cmd::kValueBase)) {
        MarkChecks(values, key);
        values.text = KeyClassName(key.GetKeyClass());
        followUp_ = std::move(values);
    }
    if (!changed || !logic_.RealTime()) return;
    try {
        logic_.SendKey(index);
        // The reboot reports the accumulator.
        if (logic_.Kind() == ZoCoreRootNode_LM32Controller) {
            logic_.RebootController();
        } else {
            logic_.Services().host.ReportErrors();
        }
    } catch (const QvError&) {
        // After a failed send the status is refreshed for the key that has the focus, if there is
        // one.
        if (logic_.FocusedKey() != L::kNoKey) logic_.ShowKeyStatus(logic_.FocusedKey());
    }
}

void KeyMenus::OnValueChosen(int k) {
    const int index = logic_.CurrentKey();
    if (index < 0 || index >= logic_.KeyCount()) return;
    RemapButton& key = logic_.Key(index);
    const ZoCoreKeyClass keyClass = key.GetKeyClass();
    if (IsChannelClass(keyClass)) {
        const std::int32_t channel = k + 1;
        // The old channel and VM are read before SetChannel, since afterwards the key would look
        // as if it had a channel all along.
        const bool hadChannel = key.GetChannel() != 0;
        const std::int32_t vm = key.GetVM();
        if (channel != key.GetChannel()) logic_.SetPending();
        key.SetChannel(channel);
        if ((keyClass == ZoCoreKeyClass_Source || keyClass == ZoCoreKeyClass_Destination) &&
            logic_.Variant().vmCombo) {
            // The first channel binds the key to the dialog's VM, and later ones keep that VM.
            // With VM 7 current, k = 4 on an empty key gives channel 5 on VM 7; choosing k = 5
            // later gives channel 6, still on VM 7, even if VM 2 is current by then.
            key.SetVM(hadChannel ? vm : logic_.CurrentVMNumber());
        }
    } else if (keyClass == ZoCoreKeyClass_Macro || keyClass == ZoCoreKeyClass_GlobalPreset) {
        // Preset entries start at offset 1, so offset 0 belongs to no preset; nothing is changed
        // or sent.
        if (k < 1) return;
        if (k != key.GetGlobalPreset()) logic_.SetPending();
        key.SetGlobalPreset(k);
    }
    logic_.SendKey(index);
    logic_.Services().host.ReportErrors();
    EndValueChoice(index);
}

// Looks the VM number up in vmEntries_. With another key class or an offset past the list the key
// stays as it is, but errors are still reported and the status is shown.
void KeyMenus::OnVMChosen(int k) {
    const int index = logic_.CurrentKey();
    if (index < 0 || index >= logic_.KeyCount()) return;
    RemapButton& key = logic_.Key(index);
    if (key.GetKeyClass() == ZoCoreKeyClass_VirtualMatrix &&
        k < static_cast<int>(vmEntries_.size())) {
        key.SetVM(vmEntries_[static_cast<std::size_t>(k)]);
        logic_.SetPending();
        logic_.SendKey(index);
    }
    logic_.Services().host.ReportErrors();
    EndValueChoice(index);
}

void KeyMenus::OnLocalPresetChosen(int k) {
    const int index = logic_.CurrentKey();
    if (index < 0 || index >= logic_.KeyCount()) return;
    RemapButton& key = logic_.Key(index);
    // Only macro keys take a local preset from the menu; the entries of a
    // Local Preset Index key's list do nothing.
    if (key.GetKeyClass() == ZoCoreKeyClass_Macro) {
        // A key that already has a local preset keeps its VM, otherwise the dialog's VM is used,
        // by the same rule as for channels.
        const std::int32_t vmNumber =
            key.GetLocalPreset() != 0 ? key.GetVM() : logic_.CurrentVMNumber();
        const VirtualMatrix* vm = logic_.FindVM(vmNumber);
        // The entry carries the number of the preset it shows.
        std::int32_t number = k < static_cast<int>(localPresetEntries_.size())
                                  ? localPresetEntries_[static_cast<std::size_t>(k)]
                                  : 0;
        // The menu lists the presets of the dialog's VM, while the key may belong to another. If
        // that other VM has no preset of this number, the 0 leads to the error below and the key
        // is left unchanged.
        if (vm == nullptr || vm->GetLocalPreset(number) == nullptr) number = 0;
        if (number == 0) {
            // The error is only collected here; the ReportErrors call after the branches brings it
            // up.
            logic_.Services().host.Errors().Add(ControllerError(
                &logic_.Controller(), ControllerError::ErrorType_InvalidKeyAssignment,
                MakeLocationCode(__LINE__, kFile)));
        } else {
            key.SetLocalPreset(number);
            key.SetVM(vmNumber);
            logic_.SetPending();
            logic_.SendKey(index);
        }
    }
    logic_.Services().host.ReportErrors();
    EndValueChoice(index);
}

// Applies a channel chosen on the dedicated key to the single-bus mode of the panel. The mode is
// the opposite of the button's class: a Source button goes with kDestinationSelector and a
// Destination button with kSourceSelector, while a button of any other class does nothing.
void KeyMenus::OnDedicatedChosen(int k) {
    if (!logic_.HasDedicatedKey()) return;
    const ZoCoreKeyClass buttonClass = logic_.Key(L::kDedicatedKey).GetKeyClass();
    std::int32_t mode = 0;
    if (buttonClass == ZoCoreKeyClass_Source) {
        mode = L::kDestinationSelector;
    } else if (buttonClass == ZoCoreKeyClass_Destination) {
        mode = L::kSourceSelector;
    } else {
        return;
    }
    // Offset k stands for channel k + 1, as FillKeyMenu numbered it. A refusal ends here, before
    // the button is refreshed or anything is sent.
    if (!logic_.SetSingleBusMode(mode, k + 1, logic_.CurrentVMNumber())) return;
    logic_.OnKeyClick(L::kDedicatedKey);
    if (!logic_.RealTime()) return;
    // The reboot reports the accumulator.
    logic_.SendPanel(L::PanelSend::MonitorOnly, L::RebootWhen::Always);
}

}  // namespace qv::ui::remap
