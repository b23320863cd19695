#pragma once
#include <cstdint>
#include <string_view>

namespace qv {

// Unsigned decimal value of a field of the hardware database file: 0 for the
// empty text and for any text with a character other than 0-9. A value beyond
// the range of the result reads as the largest value, so that a bound check on
// the result also catches it.
std::uint32_t ParseDecimalField(std::string_view text);

}  // namespace qv
