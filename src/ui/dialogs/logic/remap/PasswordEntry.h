#pragma once
// The panel password entered by pressing keys: Set Password starts the
// entry, each key pressed adds its index, OK hands the five indices to the
// controller (and, in real-time mode, to the panel), Esc gives up.
//
// Only keys that can stand for a password digit take part: keys that act on
// nothing (None, Source Index, Destination Index) and keys beyond the digits
// the controller accepts stay disabled. Pane 4 shows one "*" per key pressed,
// never the keys themselves.

#include <cstdint>
#include <string>
#include <vector>

namespace qv::ui::remap {

class RemapKeysLogic;

class PasswordEntry {
public:
    // The number of keys of a password.
    static constexpr std::size_t kLength = 5;
    // Key indices above this one are no password digit.
    static constexpr int kHighestDigit = 7;

    // Takes the key clicks of the logic during entry.
    explicit PasswordEntry(RemapKeysLogic& logic);

    // Set Password: refused while every key is a None key.
    void Start();
    // A key pressed during entry.
    void AddKey(int index);
    // "OK" and "Esc" (only during entry).
    void Accept();
    void Escape();

    const std::vector<int>& Present() const { return present_; }
    const std::vector<int>& Previous() const { return previous_; }
    // The control that should take the focus now (a control id, 0 for the
    // dialog itself), once; -1 when nothing changed.
    int TakeFocusRequest();

private:
    bool CanBeDigit(int index) const;
    void EnableEntryKeys();
    void ShowEntry();
    void Leave();

    RemapKeysLogic& logic_;
    std::vector<int> present_;
    std::vector<int> previous_;
    int focus_ = -1;
};

}  // namespace qv::ui::remap
