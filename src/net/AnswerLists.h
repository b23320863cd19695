#pragma once
// Reading the lists of answers: as many entries as an answer's count names,
// but never more than the bytes behind the count hold; a caller's table is
// never written beyond its size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/ByteCursor.h"

namespace qv {

// The entries of entrySize bytes that an answer holds of the count it names.
inline std::size_t HeldEntries(const ByteReader& r, std::size_t count, std::size_t entrySize) {
    return std::min(count, r.Remaining() / entrySize);
}

// The 16-bit values of a list (count as named).
inline std::vector<std::uint16_t> ReadValueList(ByteReader& r, std::size_t count) {
    std::vector<std::uint16_t> values(HeldEntries(r, count, 2));
    for (std::uint16_t& v : values) (void)r.U16BE(v);
    return values;
}

// Stores the 16-bit values of a list into the table as far as it has room;
// answers how many the answer holds (more than the table's size when it
// overflowed).
inline std::size_t ReadValuesInto(ByteReader& r, std::size_t count,
                                  std::span<std::uint16_t> table) {
    const std::size_t held = HeldEntries(r, count, 2);
    for (std::size_t i = 0; i < held; ++i) {
        std::uint16_t v = 0;
        (void)r.U16BE(v);
        if (i < table.size()) table[i] = v;
    }
    return held;
}

// Copies bytes into the table as far as it has room; answers the number copied.
inline std::size_t CopyInto(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> table) {
    const std::size_t n = std::min(bytes.size(), table.size());
    std::copy_n(bytes.begin(), n, table.begin());
    return n;
}

}  // namespace qv
