/*
 * Copies a text from front to back, keeping valid UTF-8 sequences and putting a replacement
 * character where a sequence is broken. ValidSequenceLength judges the bytes at one position, and
 * its 0 steers the loop to the replacement.
 */
#include "app/DisplayText.h"

#include <cstddef>
#include <cstdint>

namespace qv {
namespace {

// U+FFFD in UTF-8 takes three bytes, so a repaired text can be longer than its input.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid sequence that starts at the position, or 0.
std::size_t ValidSequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;  // a continuation byte, an overlong lead (C0, C1) or F5-FF
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    // Rejects overlong forms: E0 80 AF decodes to 0x2F, which is below the 0x800 that three bytes
    // must reach.
    if (code < lowest || code > 0x10FFFF) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    return length;
}

}  // namespace

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = ValidSequenceLength(text, at);
        // For E2 82 41 the third byte is no continuation, so E2 is replaced, 82 is skipped and 41
        // is copied as "A".
        if (length == 0) {
            clean += kReplacement;
            ++at;
            // The continuation bytes of the broken sequence go with it.
            while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at])) &&
                   ValidSequenceLength(text, at) == 0) {
                ++at;
            }
            continue;
        }
        clean.append(text.substr(at, length));
        at += length;
    }
    return clean;
}

}  // namespace qv
