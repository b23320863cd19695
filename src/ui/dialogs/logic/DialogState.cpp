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

const ControlState* DialogState::Find(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

ReadBack<std::int64_t> ReadInteger(std::string_view text, std::int64_t low, std::int64_t high) {
    ReadBack<std::int64_t> result;
    std::string_view digits = Trimmed(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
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

// Negative, zero or positive as a comes before, ties or comes after b, with
// runs of digits compared by value and letters without regard to case.
int CompareNaturally(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            std::size_t startA = i;
            std::size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            const std::size_t lengthA = endA - startA;
            const std::size_t lengthB = endB - startB;
            if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
            const int digits = a.substr(startA, lengthA).compare(b.substr(startB, lengthB));
            if (digits != 0) return digits;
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
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool TreeLabelLess(std::string_view a, std::string_view b) {
    const int order = CompareNaturally(a, b);
    if (order != 0) return order < 0;
    return a < b;
}

void InsertByLabel(std::vector<std::string>& rows, const std::string& text) {
    const auto at = std::upper_bound(rows.begin(), rows.end(), text,
                                     [](const std::string& a, const std::string& b) {
                                         return LabelLess(a, b);
                                     });
    rows.insert(at, text);
}

}  // namespace qv::ui
