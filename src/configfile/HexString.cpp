/*
 * Renders numbers as fixed-width hexadecimal text and turns a formatting failure into a
 * std::runtime_error with the module's own message.
 */
#include "configfile/HexString.h"

#include <fmt/format.h>

#include <stdexcept>

#include "configfile/ConfigFileTexts.h"

namespace qv::HexString {

std::string Format32(std::uint32_t value) {
    try {
        return fmt::format("0x{:08x}", value);
    } catch (const std::exception&) {
        throw std::runtime_error(texts::kHexStringFailed);
    }
}

std::string Format16(std::uint32_t value) {
    try {
        // The width 04 is only a minimum; the mask drops higher bits, so 0x12345 gives 0x2345.
        return fmt::format("0x{:04x}", value & 0xFFFFu);
    } catch (const std::exception&) {
        throw std::runtime_error(texts::kHexStringFailed);
    }
}

}  // namespace qv::HexString
