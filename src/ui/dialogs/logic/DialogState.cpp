/*
 * Gives the dialog logic its shared tools: looking up a control's state, reading typed fields
 * back, and ordering labels. The readers fill either the value or the refusal text, never both.
 * There are two orders: LabelLess compares character by character without regard to case, and
 * TreeLabelLess also weighs runs of digits as numbers. Both fall back on the exact bytes when the
 * first comparison ties, so only identical texts count as equal.
 */
#include "ui/dialogs/logic/DialogState.h"

#include <algorithm>
#include <charconv>

#include "foundation/TextHelpers.h"
#include "ui/dialogs/logic/DialogTexts.h"

namespace qv::ui {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Puts first for %1 and second for %2 in a single pass, so a "%1" inside an inserted text stays as
// it is. Any other percent sign, also one at the very end, is copied through.
std::string Fill(std::string_view pattern, std::string_view first, std::string_view second = {}) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

// Null for an id without an entry. Otherwise the pointer leads into this object's own map, so it
// must not outlive the state.
const ControlState* DialogState::Find(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

ReadBack<std::int64_t> ReadInteger(std::string_view text, std::int64_t low, std::int64_t high) {
    ReadBack<std::int64_t> result;
    std::string_view digits = Trimmed(text);
    // std::from_chars takes a minus sign but no plus, so a leading plus is removed here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // All the conditions are needed: on failure or overflow from_chars leaves value at 0, which
    // may lie within the range, and for "12a" it succeeds but stops before the letter. Both bounds
    // are allowed values.
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
        value >= low && value <= high) {
        result.value = value;
    } else {
        result.refusal = Fill(ui_text::kEnterIntegerBetween, std::to_string(low),
                              std::to_string(high));
    }
    return result;
}

ReadBack<std::string> ReadText(std::string_view text, std::size_t maxLength) {
    ReadBack<std::string> result;
    if (text.size() <= maxLength) {
        result.value = std::string(text);
    } else {
        result.refusal = Fill(ui_text::kEnterNoMoreThan, std::to_string(maxLength));
    }
    return result;
}

bool LabelLess(std::string_view a, std::string_view b) {
    const int order = CompareNoCase(a, b);
    return order < 0 || (order == 0 && a < b);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The end of the hexadecimal number ("0x" and its digits) that begins at
// the position; the position itself when none does.
std::size_t HexNumberEnd(std::string_view text, std::size_t at) {
    // At least one digit must follow the "x", so a bare "0x" is no hexadecimal number.
    if (at + 2 >= text.size() || text[at] != '0' || (text[at + 1] != 'x' && text[at + 1] != 'X') ||
        !IsHexDigit(text[at + 2])) {
        return at;
    }
    std::size_t end = at + 2;
    while (end < text.size() && IsHexDigit(text[end])) ++end;
    return end;
}

// Compares two runs of digits of one base by value: without their leading
// zeros, the shorter is the smaller, then digit by digit (letters folded).
int CompareDigitRuns(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    // Lengths are compared after the zeros are gone, and no number is built, so runs of any length
    // work without overflow: "007" ties with "7", and "9" comes before "10". The loops above keep
    // one last zero, so "0" and "000" tie.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // The unsigned cast puts bytes above 127 after ASCII, also where char is signed.
        const auto x = static_cast<unsigned char>(AsciiLower(a[k]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[k]));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Negative, zero or positive as a comes before, ties or comes after b, with
// runs of digits compared by value and letters without regard to case. Two
// hexadecimal numbers ("0x0100a0", a QvNet address) at the same place count
// by their value too, not as digits broken by letters.
int CompareNaturally(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t hexEndA = HexNumberEnd(a, i);
        const std::size_t hexEndB = HexNumberEnd(b, j);
        // Both sides must have a hexadecimal number here. Against "12", "0x10" goes to the decimal
        // branch below and counts as 0.
        if (hexEndA != i && hexEndB != j) {
            const int value = CompareDigitRuns(a.substr(i + 2, hexEndA - i - 2), b.substr(j + 2, hexEndB - j - 2));
            if (value != 0) return value;
            i = hexEndA;
            j = hexEndB;
            continue;
        }
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            const int value = CompareDigitRuns(a.substr(i, endA - i), b.substr(j, endB - j));
            // Equal runs may differ in length, as "01" and "1" do, so each side moves on by its
            // own end. "Node 9" against "Node 10" is decided here: 9 is less than 10.
            if (value != 0) return value;
            i = endA;
            j = endB;
            continue;
        }
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // One text has run out without a difference, so the one with characters left comes after:
    // "Input" before "Input 1".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool TreeLabelLess(std::string_view a, std::string_view b) {
    const int order = CompareNaturally(a, b);
    if (order != 0) return order < 0;
    // "Input 01" and "Input 1" tie by value; the bytes then put "Input 01" first, which keeps the
    // order fixed between runs.
    return a < b;
}

void InsertByLabel(std::vector<std::string>& rows, const std::string& text) {
    // The rows must already be in LabelLess order, or the binary search finds a wrong place. A
    // duplicate is kept and goes after its equals.
    const auto at = std::upper_bound(rows.begin(), rows.end(), text,
                                     [](const std::string& a, const std::string& b) {
                                         return LabelLess(a, b);
                                     });
    rows.insert(at, text);
}

}  // namespace qv::ui
