#pragma once
// An ordered map kept as one sorted vector: the same order and the same
// answers as std::map for the operations it offers, with its first
// InlineCount entries in place and one allocation for the whole map beyond
// them, instead of one per entry. Meant for small maps that are made and
// copied often (a channel's signal -> connector map). Inserting or erasing
// invalidates iterators, as with a vector.

#include <algorithm>
#include <cassert>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "foundation/InlineVector.h"

namespace qv {

template <class Key, class Value, class Less = std::less<Key>, std::size_t InlineCount = 4>
class FlatMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using key_compare = Less;
    using size_type = std::size_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    FlatMap() = default;
    // As std::map: of equal keys the first one given stays.
    FlatMap(std::initializer_list<value_type> entries) { insert(entries.begin(), entries.end()); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.cbegin(); }
    const_iterator cend() const { return entries_.cend(); }

    bool empty() const { return entries_.empty(); }
    size_type size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    void reserve(size_type count) { entries_.reserve(count); }

    iterator lower_bound(const Key& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore{});
    }
    const_iterator lower_bound(const Key& key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBefore{});
    }
    iterator find(const Key& key) {
        const auto it = lower_bound(key);
        return it != end() && !Less{}(key, it->first) ? it : end();
    }
    const_iterator find(const Key& key) const {
        const auto it = lower_bound(key);
        return it != end() && !Less{}(key, it->first) ? it : end();
    }
    size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    bool contains(const Key& key) const { return find(key) != end(); }

    Value& at(const Key& key) {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    const Value& at(const Key& key) const {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }

    // Adds the entry unless its key is there; the entry of the key and
    // whether it was added.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        // Entries mostly come in order: the end is tried first.
        if (entries_.empty() || Less{}(entries_.back().first, key)) {
            entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(std::forward<Args>(args)...));
            return {std::prev(entries_.end()), true};
        }
        const auto it = lower_bound(key);
        if (it != end() && !Less{}(key, it->first)) return {it, false};
        return {entries_.emplace(it, std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(std::forward<Args>(args)...)),
                true};
    }
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        return try_emplace(Key(std::forward<K>(key)), std::forward<V>(value));
    }
    // The hint is only a speed-up, as with std::map.
    template <class K, class V>
    iterator emplace_hint(const_iterator /*hint*/, K&& key, V&& value) {
        return emplace(std::forward<K>(key), std::forward<V>(value)).first;
    }
    // Appends the entry of a key that goes after every key held, as when the
    // keys come from a map of the same order; only asserted, not searched.
    void append_ordered(const Key& key, const Value& value) {
        assert(entries_.empty() || Less{}(entries_.back().first, key));
        entries_.emplace_back(key, value);
    }
    std::pair<iterator, bool> insert(const value_type& entry) {
        return try_emplace(entry.first, entry.second);
    }
    // Keys already present keep their values.
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) try_emplace(first->first, first->second);
    }

    iterator erase(const_iterator position) { return entries_.erase(position); }
    iterator erase(iterator position) { return entries_.erase(position); }
    size_type erase(const Key& key) {
        const auto it = find(key);
        if (it == end()) return 0;
        entries_.erase(it);
        return 1;
    }

    friend bool operator==(const FlatMap& a, const FlatMap& b) { return a.entries_ == b.entries_; }
    // Erases every entry that the predicate holds for, keeping the order of
    // the rest (as std::erase_if); answers how many went.
    template <class Pred>
    friend size_type erase_if(FlatMap& map, Pred pred) {
        const size_type before = map.size();
        auto kept = map.begin();
        for (auto& entry : map) {
            if (!pred(std::as_const(entry))) *kept++ = entry;
        }
        map.entries_.erase(kept, map.end());
        return before - map.size();
    }

private:
    struct KeyBefore {
        bool operator()(const value_type& entry, const Key& key) const {
            return Less{}(entry.first, key);
        }
    };

    InlineVector<value_type, InlineCount> entries_;
};

}  // namespace qv
