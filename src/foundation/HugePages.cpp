/*
 * Narrows a memory range to its whole huge pages and hands those to madvise.
 */
#include "foundation/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace qv {

std::size_t AdviseHugePages(void* memory, std::size_t size) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    if (memory == nullptr || size < kHugePageSize || start > UINTPTR_MAX - size) return 0;
    constexpr std::uintptr_t kMask = kHugePageSize - 1;
    const std::uintptr_t first = (start + kMask) & ~kMask;
    const std::uintptr_t end = (start + size) & ~kMask;
    // Size alone does not settle it: 1 MiB to 3 MiB rounds to 2 MiB at both ends.
    if (end <= first) return 0;
    const std::size_t length = end - first;
    if (::madvise(reinterpret_cast<void*>(first), length, MADV_HUGEPAGE) != 0) return 0;
    return length;
}

}  // namespace qv
