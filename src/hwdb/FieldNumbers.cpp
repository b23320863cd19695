/*
 * Reads digits left to right and stops growing the value before it could wrap.
 */
#include "hwdb/FieldNumbers.h"

#include <limits>

namespace qv {

std::uint32_t ParseDecimalField(std::string_view text) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t value = 0;
    bool saturated = false;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // 429496729 followed by 5 still fits; followed by 6 it saturates.
        if (value > (kMax - digit) / 10u) saturated = true;
        // The scan goes on so that a later non-digit still gives 0.
        if (!saturated) value = value * 10u + digit;
    }
    return saturated ? kMax : value;
}

}  // namespace qv
