#pragma once
// Clears memory that held a secret, in a way the optimiser may not drop.

#include <cstddef>

namespace qv {

inline void SecureWipe(void* data, std::size_t length) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i) p[i] = 0;
}

}  // namespace qv
