#pragma once
#include <cstdint>

namespace qv {

// The link kind a settings record starts with before the stored section of
// the chosen kind is loaded: serial (1), Ethernet (2), modem (4) and UDP (6)
// as they are, anything else 0.
constexpr std::int32_t ValidLinkKind(std::int32_t kind) {
    return kind == 1 || kind == 2 || kind == 4 || kind == 6 ? kind : 0;
}

}  // namespace qv
