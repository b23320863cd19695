/*
 * Keeps a single process-wide atomic edit counter; the acquire read sees whatever was written
 * before the increments it counts.
 */
#include "model/NodeKeyEdits.h"

#include <atomic>

namespace qv {
namespace {

std::atomic<std::uint64_t>& EditCount() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

}  // namespace

std::uint64_t GetNodeKeyEditCount() { return EditCount().load(std::memory_order_acquire); }

void CountNodeKeyEdit() { EditCount().fetch_add(1, std::memory_order_acq_rel); }

}  // namespace qv
