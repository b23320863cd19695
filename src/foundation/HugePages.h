#pragma once
// Asking the kernel to back large memory with huge pages (2 MiB), so that
// filling it for the first time costs a page fault per huge page instead of
// one per 4 KiB. Only advice: where the system has no huge pages to give,
// the memory is used as it is.

#include <cstddef>

namespace qv {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Advises the whole huge pages that lie inside the memory (its ends are
// rounded inwards); answers how many bytes were advised, 0 when the memory
// holds no whole huge page or the advice was refused.
std::size_t AdviseHugePages(void* memory, std::size_t size) noexcept;

}  // namespace qv
