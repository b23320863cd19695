#pragma once
// Texts that come from devices (names, namespace entries) are shown in the
// status bar and in boxes; the desktop reads them as UTF-8.

#include <string>
#include <string_view>

namespace qv {

// The text with every byte sequence that is not valid UTF-8 (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a code
// point above U+10FFFF) replaced by one U+FFFD: a bad byte and the
// continuation bytes right after it count as one sequence. Valid text comes
// back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace qv
