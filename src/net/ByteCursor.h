#pragma once
// The one way wire bytes are read and written: a cursor over a span that owns
// the bounds check. Multi-byte fields are big-endian. Every read and write
// answers whether it could; one that could not changes nothing (neither the
// cursor nor the value read into), so a decoder reads like the layout it
// decodes and never reaches past the bytes it was given.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    ByteReader(const std::uint8_t* data, std::size_t length) : bytes_(data, length) {}

    [[nodiscard]] bool U8(std::uint8_t& value) {
        if (Remaining() < 1) return false;
        value = bytes_[at_++];
        return true;
    }
    [[nodiscard]] bool U16BE(std::uint16_t& value) {
        if (Remaining() < 2) return false;
        value = static_cast<std::uint16_t>((bytes_[at_] << 8) | bytes_[at_ + 1]);
        at_ += 2;
        return true;
    }
    [[nodiscard]] bool U32BE(std::uint32_t& value) {
        if (Remaining() < 4) return false;
        value = (std::uint32_t{bytes_[at_]} << 24) | (std::uint32_t{bytes_[at_ + 1]} << 16) |
                (std::uint32_t{bytes_[at_ + 2]} << 8) | std::uint32_t{bytes_[at_ + 3]};
        at_ += 4;
        return true;
    }
    // The next n bytes, in place.
    [[nodiscard]] bool Bytes(std::size_t n, std::span<const std::uint8_t>& out) {
        if (Remaining() < n) return false;
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }
    [[nodiscard]] bool Skip(std::size_t n) {
        if (Remaining() < n) return false;
        at_ += n;
        return true;
    }
    // Whatever is left, possibly nothing: this read always can.
    std::span<const std::uint8_t> Rest() {
        const auto rest = bytes_.subspan(at_);
        at_ = bytes_.size();
        return rest;
    }

    std::size_t Remaining() const { return bytes_.size() - at_; }
    std::size_t Offset() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The writer twin: fills a buffer from its start. A write that does not fit
// writes nothing and leaves Ok() false from then on. The little-endian writes
// serve the one little-endian format, the packet log.
class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> buffer) : buffer_(buffer) {}
    ByteWriter(std::uint8_t* data, std::size_t length) : buffer_(data, length) {}

    bool U8(std::uint8_t value) {
        if (!Fits(1)) return false;
        buffer_[at_++] = value;
        return true;
    }
    bool U16BE(std::uint16_t value) {
        if (!Fits(2)) return false;
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 8);
        buffer_[at_++] = static_cast<std::uint8_t>(value);
        return true;
    }
    bool U32BE(std::uint32_t value) {
        if (!Fits(4)) return false;
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 24);
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 16);
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 8);
        buffer_[at_++] = static_cast<std::uint8_t>(value);
        return true;
    }
    bool U16LE(std::uint16_t value) {
        if (!Fits(2)) return false;
        buffer_[at_++] = static_cast<std::uint8_t>(value);
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 8);
        return true;
    }
    bool U32LE(std::uint32_t value) {
        if (!Fits(4)) return false;
        buffer_[at_++] = static_cast<std::uint8_t>(value);
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 8);
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 16);
        buffer_[at_++] = static_cast<std::uint8_t>(value >> 24);
        return true;
    }
    bool Bytes(std::span<const std::uint8_t> bytes) {
        if (!Fits(bytes.size())) return false;
        for (const std::uint8_t b : bytes) buffer_[at_++] = b;
        return true;
    }
    // n zero bytes.
    bool Zeros(std::size_t n) {
        if (!Fits(n)) return false;
        for (std::size_t i = 0; i < n; ++i) buffer_[at_++] = 0;
        return true;
    }

    // True while every write could be done.
    bool Ok() const { return ok_; }
    std::size_t Written() const { return at_; }
    std::size_t Remaining() const { return buffer_.size() - at_; }
    // The bytes written so far.
    std::span<const std::uint8_t> Data() const { return buffer_.first(at_); }

private:
    bool Fits(std::size_t n) {
        if (buffer_.size() - at_ >= n) return true;
        ok_ = false;
        return false;
    }

    std::span<std::uint8_t> buffer_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace qv
