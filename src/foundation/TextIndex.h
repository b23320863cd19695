#pragma once
// A map from text to a small value, for indexes that a large build fills one
// entry at a time and looks up often (names of nodes, by name): the entries
// lie in one array probed in place and the texts in one buffer, so that an
// insertion or a lookup touches one or two places in memory instead of a
// bucket, a chain of separately allocated entries and their strings.
// Entries are never removed one by one; Clear empties the whole index. Not
// for use by several threads at once, lookups included.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qv {

template <class Value>
class TextIndex {
    static_assert(std::is_trivially_copyable_v<Value>, "the values are moved as bytes");

public:
    TextIndex() = default;

    // The texts added, each counted once.
    std::size_t Size() const {
        Settle();
        return size_;
    }
    bool Empty() const { return pending_.empty() && size_ == 0; }

    // The value of the text; null when the index does not hold it.
    const Value* Find(std::string_view text) const {
        Settle();
        if (size_ == 0) return nullptr;
        const std::size_t hash = HashOf(text);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.hash == 0) return nullptr;
            if (slot.hash == hash && TextOf(slot) == text) return &slot.value;
        }
    }
    Value* Find(std::string_view text) {
        return const_cast<Value*>(static_cast<const TextIndex&>(*this).Find(text));
    }

    // The text with the value, unless the index holds the text already (its
    // first value stays).
    void Add(std::string_view text, Value value) { Defer(text, value, false); }
    // The text's value becomes the value, whether the text was held or not.
    void Assign(std::string_view text, Value value) { Defer(text, value, true); }

    // Empties the index; it keeps its room for the next fill.
    void Clear() {
        if (size_ != 0) {
            for (Slot& slot : slots_) slot.hash = 0;
        }
        size_ = 0;
        pending_.clear();
        texts_.clear();
    }

private:
    struct Slot {
        std::size_t hash = 0;  // 0: empty
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        Value value{};
    };
    // An entry not placed yet. Entries are placed at the next lookup, in
    // the order they came: an index that is filled and never asked (the
    // names of a file's VMs, when nothing refers to one by name) costs a
    // copy of the texts, written one after the other, and nothing else.
    struct Pending {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        Value value{};
        bool assign = false;
    };

    // Never 0, which marks an empty slot.
    static std::size_t HashOf(std::string_view text) {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        return hash != 0 ? hash : 1;
    }
    std::string_view TextOf(std::uint32_t offset, std::uint32_t length) const {
        return std::string_view(texts_).substr(offset, length);
    }
    std::string_view TextOf(const Slot& slot) const { return TextOf(slot.offset, slot.length); }

    void Defer(std::string_view text, Value value, bool assign) {
        if (texts_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("text index too large");
        }
        pending_.push_back(Pending{static_cast<std::uint32_t>(texts_.size()),
                                   static_cast<std::uint32_t>(text.size()), value, assign});
        texts_.append(text);
    }

    void Settle() const {
        if (pending_.empty()) return;
        for (const Pending& entry : pending_) Place(entry);
        pending_.clear();
    }

    void Place(const Pending& entry) const {
        // Half full at most: probes stay short.
        if (2 * (size_ + 1) > slots_.size()) Grow();
        const std::string_view text = TextOf(entry.offset, entry.length);
        const std::size_t hash = HashOf(text);
        std::size_t at = hash & mask_;
        for (;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.hash == 0) break;
            if (slot.hash == hash && TextOf(slot) == text) {
                if (entry.assign) slot.value = entry.value;
                return;
            }
        }
        slots_[at] = Slot{hash, entry.offset, entry.length, entry.value};
        ++size_;
    }

    void Grow() const {
        std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.hash == 0) continue;
            std::size_t at = slot.hash & mask_;
            while (slots_[at].hash != 0) at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    // The placed entries and those waiting are kept apart so that a lookup
    // (const) can place the waiting ones.
    mutable std::vector<Slot> slots_;
    mutable std::size_t mask_ = 0;
    mutable std::size_t size_ = 0;
    mutable std::vector<Pending> pending_;
    std::string texts_;
};

}  // namespace qv
