/*
 * Walks a fragment chain to measure it or to copy it into one block; both skip fragments without
 * data, whatever length they state.
 */
#include "net/PacketBuffer.h"

#include <algorithm>
#include <cstring>

namespace qv {

std::uint32_t PacketBuffer::TotalLength() const {
    std::uint32_t total = 0;
    for (const PacketBuffer* p = this; p != nullptr; p = p->next_) {
        if (p->data_ != nullptr) total += p->length_;
    }
    return total;
}

std::uint32_t PacketBuffer::Flatten(std::uint8_t* destination, std::uint32_t maximum) const {
    std::uint32_t copied = 0;
    for (const PacketBuffer* p = this; p != nullptr && copied < maximum; p = p->next_) {
        if (p->data_ == nullptr) continue;
        // With maximum 10, fragments of 6 and 8 bytes give 6 and then 4.
        const std::uint32_t n = std::min(p->length_, maximum - copied);
        if (n > 0) std::memcpy(destination + copied, p->data_, n);
        copied += n;
    }
    return copied;
}

}  // namespace qv
