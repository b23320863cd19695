#pragma once
// Fields of received product-family messages: lists of 16-bit values
// converted to host order into a fixed array, and zero-terminated texts.
// A list whose count names more than the bytes hold, or more than the array
// takes, is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/ByteCursor.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {

struct ZoValueList {
    // A message's payload holds fewer values than this.
    std::array<std::uint16_t, kReplyPayloadCapacity / 2> values{};
    std::size_t count = 0;
    std::span<const std::uint16_t> View() const { return {values.data(), count}; }
};

inline bool ReadZoValues(ByteReader& r, std::size_t count, ZoValueList& list) {
    if (count > list.values.size() || r.Remaining() < 2 * count) return false;
    for (std::size_t i = 0; i < count; ++i) (void)r.U16BE(list.values[i]);
    list.count = count;
    return true;
}

// The text up to its zero (or the end).
inline std::string_view ZoText(std::span<const std::uint8_t> bytes) {
    std::size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    return {reinterpret_cast<const char*>(bytes.data()), n};
}

}  // namespace qv
