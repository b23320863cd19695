#pragma once
// One fragment of a packet on its way through the link stack. A packet is the
// chain of fragments from its first one; a layer puts its bytes in front of the
// payload by adding a fragment, never by copying. A fragment neither owns the
// bytes it points to nor its successor: fragments normally live on the stack of
// the sending function.

#include <cstdint>

namespace qv {

class PacketBuffer {
public:
    PacketBuffer() = default;
    explicit PacketBuffer(const std::uint8_t* data) : data_(data) {}
    PacketBuffer(const std::uint8_t* data, std::uint32_t length) : data_(data), length_(length) {}
    PacketBuffer(const std::uint8_t* data, std::uint32_t length, const PacketBuffer* next)
        : data_(data), length_(length), next_(next) {}

    const std::uint8_t* GetData() const { return data_; }
    void SetData(const std::uint8_t* data) { data_ = data; }
    std::uint32_t GetLength() const { return length_; }
    void SetLength(std::uint32_t length) { length_ = length; }
    const PacketBuffer* GetNext() const { return next_; }
    void SetNext(const PacketBuffer* next) { next_ = next; }

    // Sum of the lengths of this fragment and all that follow it.
    std::uint32_t TotalLength() const;

    // Copies the bytes of the chain in order into destination, at most maximum
    // bytes; returns the number copied. A fragment without data counts as empty.
    std::uint32_t Flatten(std::uint8_t* destination, std::uint32_t maximum) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::uint32_t length_ = 0;
    const PacketBuffer* next_ = nullptr;
};

}  // namespace qv
