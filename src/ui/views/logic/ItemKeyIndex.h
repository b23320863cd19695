#pragma once
// The items of a tree by the key of their node: an open-addressing table of
// (key, item) pairs in one array, probed linearly. A tree of a whole facility
// holds some hundred thousand items; a table of nodes would cost an
// allocation per item and a cache miss per look-up where this one costs
// neither. A key may stand for several items (a node shown in two places).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qv::ui {

template <class Item>
class ItemKeyIndex {
public:
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    void Add(std::uint32_t key, Item* item) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        Place(key, item);
        ++size_;
    }

    // Calls visit(item) for each item of the key, in no set order.
    template <class Visit>
    void ForEach(std::uint32_t key, const Visit& visit) const {
        if (size_ == 0) return;
        for (std::size_t at = Home(key); slots_[at].item != nullptr; at = Next(at)) {
            if (slots_[at].key == key) visit(slots_[at].item);
        }
    }

    // Takes out the pair; false when it is not there.
    bool Remove(std::uint32_t key, const Item* item) {
        if (size_ == 0) return false;
        std::size_t at = Home(key);
        for (; slots_[at].item != nullptr; at = Next(at)) {
            if (slots_[at].key == key && slots_[at].item == item) break;
        }
        if (slots_[at].item == nullptr) return false;
        // The later pairs of the run move up into the gap where their probe
        // would pass it, so that every run stays unbroken.
        std::size_t gap = at;
        for (std::size_t next = Next(gap); slots_[next].item != nullptr; next = Next(next)) {
            const std::size_t home = Home(slots_[next].key);
            const bool passesGap =
                gap <= next ? (home <= gap || home > next) : (home <= gap && home > next);
            if (passesGap) {
                slots_[gap] = slots_[next];
                gap = next;
            }
        }
        slots_[gap] = Slot{};
        --size_;
        return true;
    }

    // Keeps the table's room for the next fill of the same size.
    void Clear() {
        if (size_ != 0) std::fill(slots_.begin(), slots_.end(), Slot{});
        size_ = 0;
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        Item* item = nullptr;
    };

    static constexpr std::size_t kFirstCapacity = 64;
    static constexpr std::uint32_t kRun = 16;

    std::size_t Home(std::uint32_t key) const {
        // The node keys run in sequence, and a tree is filled and looked up
        // in the order of its nodes: each run of kRun keys lies side by side
        // from a home of its own (Fibonacci hashing of the run), so that a
        // large tree's fill touches memory one run at a time, not once per
        // key anywhere in the table.
        const std::uint64_t run = key / kRun;
        const auto home = static_cast<std::size_t>((run * 0x9E3779B97F4A7C15ull) >> shift_);
        return (home + key % kRun) & (slots_.size() - 1);
    }
    std::size_t Next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

    void Place(std::uint32_t key, Item* item) {
        std::size_t at = Home(key);
        while (slots_[at].item != nullptr) at = Next(at);
        slots_[at] = Slot{key, item};
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = old.empty() ? kFirstCapacity : old.size() * 2;
        slots_.assign(capacity, Slot{});
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (const Slot& slot : old) {
            if (slot.item != nullptr) Place(slot.key, slot.item);
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    int shift_ = 64;
};

}  // namespace qv::ui
