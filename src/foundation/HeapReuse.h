#pragma once
// How the C library's heap treats the small blocks a program frees. glibc
// keeps freed small blocks in its fast lists, unmerged, until a large request
// merges every one of them at once. After a facility's model goes (closing
// it, or opening another over it) that is every node, item and text of the
// old model, merged by the first large request of the next open, over memory
// long gone from the processor's caches: the open pays for the close.

namespace qv {

// Freed small blocks are merged as they are freed (the per-thread caches of
// recent blocks stay). For a program that replaces whole models: the desktop.
// Answers whether the heap took the setting (false on a C library without it).
bool MergeFreedBlocksWhenFreed() noexcept;

}  // namespace qv
