#pragma once
// A map from text to a small value, for indexes that a large build fills one
// entry at a time and looks up often (names of nodes, by name): the entries
// lie in one array probed in place and the texts in one buffer, so that an
// insertion or a lookup touches one or two places in memory instead of a
// bucket, a chain of separately allocated entries and their strings.
// Entries are never removed one by one; Clear empties the whole index.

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

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // The value of the text; null when the index does not hold it.
    const Value* Find(std::string_view text) const {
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

    // Adds the text with the value unless the index holds it already (its
    // value then stays); true when added.
    bool TryAdd(std::string_view text, Value value) {
        bool added = false;
        Value& held = Place(text, added);
        if (added) held = value;
        return added;
    }
    // The text's value becomes the value, whether the text was held or not.
    void Assign(std::string_view text, Value value) {
        bool added = false;
        Place(text, added) = value;
    }

    // Empties the index; it keeps its room for the next fill.
    void Clear() {
        if (size_ == 0) return;
        for (Slot& slot : slots_) slot.hash = 0;
        texts_.clear();
        size_ = 0;
    }

private:
    struct Slot {
        std::size_t hash = 0;  // 0: empty
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        Value value{};
    };

    // Never 0, which marks an empty slot.
    static std::size_t HashOf(std::string_view text) {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        return hash != 0 ? hash : 1;
    }
    std::string_view TextOf(const Slot& slot) const {
        return std::string_view(texts_).substr(slot.offset, slot.length);
    }

    // The value of the text, added (value-initialised) when not held.
    Value& Place(std::string_view text, bool& added) {
        // Half full at most: probes stay short.
        if (2 * (size_ + 1) > slots_.size()) Grow();
        const std::size_t hash = HashOf(text);
        std::size_t at = hash & mask_;
        for (;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.hash == 0) break;
            if (slot.hash == hash && TextOf(slot) == text) {
                added = false;
                return slot.value;
            }
        }
        if (texts_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("text index too large");
        }
        Slot& slot = slots_[at];
        slot.hash = hash;
        slot.offset = static_cast<std::uint32_t>(texts_.size());
        slot.length = static_cast<std::uint32_t>(text.size());
        slot.value = Value{};
        texts_.append(text);
        ++size_;
        added = true;
        return slot.value;
    }

    void Grow() {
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

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
    std::string texts_;
};

}  // namespace qv
