/*
 * Converts namespace numbers to and from decimal text and cuts texts so that a buffer keeps one
 * byte free.
 */
#include "devices/requests/DeviceNamespace.h"

#include "foundation/TextHelpers.h"

namespace qv {

std::string NamespaceNumberText(std::uint32_t number) { return std::to_string(number); }

std::uint32_t ParseNamespaceNumber(std::string_view text) { return ParseDecimal(text); }

std::string TextForBuffer(std::string_view text, std::size_t capacity) {
    // Tested first because capacity - 1 would wrap to the largest size.
    if (capacity == 0) return {};
    return std::string(CutToBytes(text, capacity - 1));
}

}  // namespace qv
