/*
 * Hands out the lowest free number and takes numbers back under one mutex, keeping a bit set and a
 * count in step.
 */
#include "foundation/SequenceCounter.h"

namespace qv {

std::uint8_t SequenceCounter::Acquire() {
    std::lock_guard lock(mutex_);
    for (std::uint8_t n = 1; n <= kMaxSequence; ++n) {
        if (!used_.test(n)) {
            used_.set(n);
            ++live_;
            return n;
        }
    }
    return kOverflow;
}

void SequenceCounter::Release(std::uint8_t sequence) {
    if (sequence == 0 || sequence == kOverflow) return;
    std::lock_guard lock(mutex_);
    // A number given back twice is counted down once.
    if (used_.test(sequence)) {
        used_.reset(sequence);
        --live_;
    }
}

int SequenceCounter::LiveCount() const {
    std::lock_guard lock(mutex_);
    return live_;
}

}  // namespace qv
