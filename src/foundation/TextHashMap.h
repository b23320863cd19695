#pragma once
// A hash map keyed by text that is looked up by std::string_view as well as
// by std::string, without building a key string for each lookup.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qv {

// Not declared noexcept on purpose: the standard library then keeps each
// key's hash beside it, so growing the map and walking a bucket neither
// hash every key again nor read the keys' texts from memory.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

template <class Value>
using TextHashMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace qv
