#pragma once
#include <cstdint>
#include <string>

namespace qv::HexString {

// "0x" and exactly eight lower-case hexadecimal digits.
std::string Format32(std::uint32_t value);
// "0x" and exactly four lower-case hexadecimal digits of the low 16 bits.
std::string Format16(std::uint32_t value);

}  // namespace qv::HexString
