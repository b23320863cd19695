#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::test_support {

// The UTF-8 text as a text editor saves it in UTF-16 ("Unicode"): each
// character as two bytes, little- or big-endian, behind the byte-order mark
// when asked. Characters beyond U+FFFF become surrogate pairs; bytes that are
// no UTF-8 are taken as Latin-1.
inline std::string ToUtf16(std::string_view utf8, bool bigEndian, bool byteOrderMark) {
    std::string out;
    const auto unit = [&](std::uint32_t u) {
        const char high = static_cast<char>((u >> 8) & 0xFF);
        const char low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (byteOrderMark) unit(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = byte;
        std::size_t length = 1;
        if (byte >= 0xF0 && i + 3 < utf8.size()) {
            length = 4;
            code = byte & 0x07u;
        } else if (byte >= 0xE0 && i + 2 < utf8.size()) {
            length = 3;
            code = byte & 0x0Fu;
        } else if (byte >= 0xC0 && i + 1 < utf8.size()) {
            length = 2;
            code = byte & 0x1Fu;
        }
        if (length > 1) {
            for (std::size_t k = 1; k < length; ++k) {
                code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            }
        }
        i += length;
        if (code > 0xFFFF) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

}  // namespace qv::test_support
