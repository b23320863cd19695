#pragma once
// The plain state a dialog's logic class exposes and its widgets render:
// one record per control id. The logic changes the records as it handles
// events; the form re-renders every control after each event and reads the
// user's input back through the two standard checks below.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ui {

struct ControlState {
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    // List and combo entries, in the order shown.
    std::vector<std::string> rows;
    // Selected row; -1 is none.
    int selection = -1;
    // Longest text the control takes (edits); 0 is no limit.
    std::size_t maxLength = 0;
    // Edits that hide what is typed.
    bool masked = false;
};

class DialogState {
public:
    // The record of that control, made on first use.
    ControlState& operator[](int id) { return controls_[id]; }
    // The record of that control, or null when the logic never set one.
    const ControlState* Find(int id) const;
    const std::map<int, ControlState>& Controls() const { return controls_; }

private:
    std::map<int, ControlState> controls_;
};

// A value read back from a control, or the refusal to show the user.
template <class T>
struct ReadBack {
    std::optional<T> value;
    std::string refusal;
    explicit operator bool() const { return value.has_value(); }
};

// A decimal integer between low and high (optional sign, surrounding blanks
// allowed); otherwise "Please enter an integer between low and high.".
ReadBack<std::int64_t> ReadInteger(std::string_view text, std::int64_t low, std::int64_t high);
// A text of at most maxLength characters; otherwise "Please enter no more
// than maxLength characters.".
ReadBack<std::string> ReadText(std::string_view text, std::size_t maxLength);

// The order of every sorted list: case-insensitive, byte order on ties.
bool LabelLess(std::string_view a, std::string_view b);
// The order of the trees' top-level items: as LabelLess, except that a run
// of digits counts by its value, so that "VM-2" comes before "VM-10" and
// "VM-56" before "VM-559", and so does a hexadecimal number against another
// ("0x010000" before "0x0100a0"). Leading zeros count on a tie only.
bool TreeLabelLess(std::string_view a, std::string_view b);
// Inserts the text where a list sorted by LabelLess keeps it (after equals).
void InsertByLabel(std::vector<std::string>& rows, const std::string& text);

}  // namespace qv::ui
