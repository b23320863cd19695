#include "foundation/HeapReuse.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

bool MergeFreedBlocksWhenFreed() noexcept {
#if defined(__GLIBC__)
    // A fast-list size of 0 sends every freed block past the thread cache
    // to the lists that merge neighbours at once.
    return ::mallopt(M_MXFAST, 0) == 1;
#else
    return false;
#endif
}

}  // namespace qv
