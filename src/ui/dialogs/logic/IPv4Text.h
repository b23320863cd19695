#pragma once
// Dotted IPv4 addresses as the link dialogs show and read them: exactly four
// decimal parts of 0 to 255 (leading zeros read as decimal), nothing else.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::ui {

using IPv4Parts = std::array<std::uint8_t, 4>;

// The four parts, or nothing when the text is not such an address.
std::optional<IPv4Parts> ParseIPv4(std::string_view text);
// "a.b.c.d" in decimal without leading zeros.
std::string FormatIPv4(const IPv4Parts& parts);

// The four fields of an address control as typed: each empty or a part.
using IPv4Fields = std::array<std::string, 4>;
// The fields that show an address; an absent address shows four empty fields.
IPv4Fields FieldsOf(const std::optional<IPv4Parts>& parts);
// The address the fields hold, or nothing when a field is empty or not a part.
std::optional<IPv4Parts> PartsOf(const IPv4Fields& fields);

}  // namespace qv::ui
