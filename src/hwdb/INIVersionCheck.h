#pragma once

namespace qv {

// The factories' version rule: a file is accepted from version 1.9 on.
constexpr bool IsAcceptedFactoryVersion(int major, int minor) {
    return (major >= 1 && minor >= 9) || (major >= 2 && minor >= 0);
}

}  // namespace qv
