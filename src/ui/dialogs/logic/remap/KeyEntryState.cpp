/*
 * Turns key presses on a button into changes of its record. Digits pile up in typed_, a letter
 * sets the key's class or the target of the number, and Enter parses the digits, calls the setter
 * for the target and goes back to channels. Digits and target persist between calls, so they have
 * to be cleared before another key is served.
 */
#include "ui/dialogs/logic/remap/KeyEntryState.h"

#include <optional>

#include "foundation/TextHelpers.h"
#include "model/RemapButton.h"

namespace qv::ui::remap {

void KeyEntryState::Clear() {
    typed_.clear();
    target_ = kChannel;
}

KeyEntryState::Result KeyEntryState::OnKeyDown(int key, RemapButton& record) {
    Result result;
    if (key >= '0' && key <= '9') {
        typed_.push_back(static_cast<char>(key));
        result.handled = true;
        return result;
    }
    if (key == kEnter) {
        // V, 1, 2, Enter arrive here with target_ at kVM and typed_ holding "12", so the record
        // gets SetVM(12).
        const auto number = static_cast<std::int32_t>(ParseDecimal(typed_));
        switch (target_) {
            case kGlobalPreset: result.changed = record.SetGlobalPreset(number); break;
            case kLocalPreset: result.changed = record.SetLocalPreset(number); break;
            case kVM: result.changed = record.SetVM(number); break;
            default: result.changed = record.SetChannel(number); break;
        }
        target_ = kChannel;
        typed_.clear();
        result.handled = true;
        result.enter = true;
        return result;
    }
    // Codes outside ASCII become '\0' and end in the default case, unhandled, instead of being cut
    // down to some letter by the cast.
    const char letter = (key >= 0 && key < 128) ? AsciiUpper(static_cast<char>(key)) : '\0';
    auto choose = [&](std::optional<ZoCoreKeyClass> keyClass, Target target) {
        // A key already of this class is not set again, so changed stays false although the press
        // counts as handled.
        if (keyClass && record.GetKeyClass() != *keyClass) {
            result.changed = record.SetKeyClass(*keyClass);
        }
        target_ = target;
        typed_.clear();
        result.handled = true;
    };
    switch (letter) {
        case 'D': choose(ZoCoreKeyClass_Destination, kChannel); break;
        case 'S': choose(ZoCoreKeyClass_Source, kChannel); break;
        case 'N': choose(ZoCoreKeyClass_Noop, kChannel); break;
        case 'G': choose(ZoCoreKeyClass_Macro, kGlobalPreset); break;
        case 'L': choose(ZoCoreKeyClass_Macro, kLocalPreset); break;
        case 'V': choose(std::nullopt, kVM); break;
        default: break;
    }
    return result;
}

}  // namespace qv::ui::remap
