#pragma once
// The keyboard of the key buttons: digits build a number, letters choose a
// class or what the number is for, Enter hands the number to the key.

#include <cstdint>
#include <string>

namespace qv {
class RemapButton;
}

namespace qv::ui::remap {

class KeyEntryState {
public:
    // What the next number goes to.
    enum Target : std::int32_t {
        kChannel = -1,
        kGlobalPreset = 0,
        kLocalPreset = 1,
        kVM = 2,
    };

    // The keys the machine knows: '0'-'9' of the main keyboard, the letters
    // D S N G L V in either case, and kEnter.
    static constexpr int kEnter = '\r';

    struct Result {
        // The key was one of the machine's (otherwise default handling).
        bool handled = false;
        // The key's record took a change.
        bool changed = false;
        // Enter: the button clicks itself so its status shows.
        bool enter = false;
    };

    // One key-down on the button of the record.
    Result OnKeyDown(int key, RemapButton& record);
    // Forgets the typed digits and the number target (a key gained focus).
    void Clear();

    const std::string& Typed() const { return typed_; }
    Target GetTarget() const { return target_; }

private:
    std::string typed_;
    Target target_ = kChannel;
};

}  // namespace qv::ui::remap
