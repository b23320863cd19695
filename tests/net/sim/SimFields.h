#pragma once
// The simulator's own big-endian field writer and reader for payloads, apart
// from the program's byte cursor. A read past the end gives 0 and marks the
// reader as short; the device then answers a bad packet.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/sim/SimWire.h"

namespace qv::sim {

inline void Put8(Bytes& out, std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
inline void Put16(Bytes& out, std::uint32_t v) {
    Put8(out, v >> 8);
    Put8(out, v);
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v);
}
inline void PutBytes(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

class SimReader {
public:
    explicit SimReader(const Bytes& bytes) : bytes_(bytes) {}

    std::uint8_t U8() { return Has(1) ? bytes_[at_++] : 0; }
    std::uint16_t U16() {
        const std::uint16_t hi = U8();
        return static_cast<std::uint16_t>(hi << 8 | U8());
    }
    std::uint32_t U32() {
        const std::uint32_t hi = U16();
        return hi << 16 | U16();
    }
    Bytes Take(std::size_t n) {
        if (!Has(n)) return {};
        Bytes out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return out;
    }
    Bytes Rest() { return Take(Left()); }
    // A zero-terminated text (the zero is consumed); short without its zero.
    std::string Text() {
        const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        const auto zero = std::find(begin, bytes_.end(), 0);
        if (zero == bytes_.end()) {
            short_ = true;
            return {};
        }
        at_ += static_cast<std::size_t>(zero - begin) + 1;
        return std::string(begin, zero);
    }
    std::size_t Left() const { return bytes_.size() - at_; }
    // True once a read found too few bytes.
    bool Short() const { return short_; }

private:
    bool Has(std::size_t n) {
        if (Left() >= n) return true;
        short_ = true;
        at_ = bytes_.size();
        return false;
    }

    const Bytes& bytes_;
    std::size_t at_ = 0;
    bool short_ = false;
};

}  // namespace qv::sim
