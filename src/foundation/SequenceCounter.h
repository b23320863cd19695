#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qv {

// Hands out the sequence numbers (the low byte of an error number) of one
// kind of error. A new error takes the lowest number 1-254 that no live error
// of the same counter holds, so live errors never share a number; when all
// are taken it gets kOverflow (255), which is not recorded. Safe across threads.
class SequenceCounter {
public:
    static constexpr std::uint8_t kOverflow = 255;
    static constexpr std::uint8_t kMaxSequence = 254;

    std::uint8_t Acquire();
    // Gives a number back; 0 and kOverflow are ignored.
    void Release(std::uint8_t sequence);
    // Number of live errors holding a number of this counter.
    int LiveCount() const;

private:
    mutable std::mutex mutex_;
    std::bitset<kMaxSequence + 1> used_;  // bit n: number n is held
    int live_ = 0;
};

// One counter per error type of a class that numbers its errors by type.
// A type outside 0..N-1 shares one extra counter rather than reaching past the
// array.
template <std::size_t N>
class TypeCounters {
public:
    SequenceCounter& For(std::int32_t type) {
        return (type >= 0 && static_cast<std::size_t>(type) < N) ? counters_[type] : other_;
    }
    static constexpr std::size_t size() { return N; }

private:
    SequenceCounter counters_[N];
    SequenceCounter other_;
};

}  // namespace qv
