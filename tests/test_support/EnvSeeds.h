#pragma once
// Settings of long test runs read from the environment: seed lists ("7",
// "1-20", "3,8,11"), numbers and number ranges.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qv::test_support {

// The seeds the variable lists; the fallback when it is unset or lists none.
inline std::vector<std::uint32_t> EnvSeedList(const char* variable,
                                              std::vector<std::uint32_t> fallback) {
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0') return fallback;
    std::vector<std::uint32_t> seeds;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        const auto first = static_cast<std::uint32_t>(std::strtoul(part.c_str(), nullptr, 10));
        const auto last =
            dash == std::string::npos
                ? first
                : static_cast<std::uint32_t>(std::strtoul(part.c_str() + dash + 1, nullptr, 10));
        for (std::uint32_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
    }
    return seeds.empty() ? fallback : seeds;
}

// "a-b" (or "a" for a-a) of the variable; the fallback when unset.
inline std::pair<int, int> EnvRange(const char* variable, std::pair<int, int> fallback) {
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long first = std::strtol(text, &end, 10);
    if (end == text || first < 0) return fallback;
    long last = first;
    if (*end == '-') last = std::strtol(end + 1, nullptr, 10);
    if (last < first) return fallback;
    return {static_cast<int>(first), static_cast<int>(last)};
}

// Whether the variable is set to anything but "" or "0".
inline bool EnvFlag(const char* variable) {
    const char* text = std::getenv(variable);
    return text != nullptr && *text != '\0' && std::string(text) != "0";
}

}  // namespace qv::test_support
