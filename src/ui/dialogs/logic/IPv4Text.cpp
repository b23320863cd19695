/*
 * Converts IPv4 addresses between dotted text, four numeric parts and the four text fields of an
 * address control. Both readers, ParseIPv4 and PartsOf, use ParsePart for each part, so text and
 * fields accept the same digits and range.
 */
#include "ui/dialogs/logic/IPv4Text.h"

namespace qv::ui {

namespace {

// One part: 1 to 3 decimal digits with a value up to 255.
std::optional<std::uint8_t> ParsePart(std::string_view text) {
    // Three digits at most keep the value at 999 or less, so the sum cannot overflow before the
    // range check.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<IPv4Parts> ParseIPv4(std::string_view text) {
    IPv4Parts parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i + 1 == parts.size();
        // The last part must have no dot after it and the earlier ones must have one: "1.2.3"
        // fails at its third part, "1.2.3.4.5" at its fourth.
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const auto part = ParsePart(text.substr(0, dot));
        if (!part) return std::nullopt;
        parts[i] = *part;
        text = last ? std::string_view{} : text.substr(dot + 1);
    }
    return parts;
}

std::string FormatIPv4(const IPv4Parts& parts) {
    // to_string takes each byte as an integer, so 10 becomes "10" and not a character.
    return std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' +
           std::to_string(parts[2]) + '.' + std::to_string(parts[3]);
}

IPv4Fields FieldsOf(const std::optional<IPv4Parts>& parts) {
    IPv4Fields fields;
    if (parts) {
        for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = std::to_string((*parts)[i]);
    }
    return fields;
}

std::optional<IPv4Parts> PartsOf(const IPv4Fields& fields) {
    IPv4Parts parts{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto part = ParsePart(fields[i]);
        if (!part) return std::nullopt;
        parts[i] = *part;
    }
    return parts;
}

}  // namespace qv::ui
