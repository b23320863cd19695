#include "foundation/NodePool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#ifdef QV_NODE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace qv {
namespace {

void Poison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t size) {
#ifdef QV_NODE_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(at, size);
#endif
}

void Unpoison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t size) {
#ifdef QV_NODE_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
}

// A block aligned to its size, so that it can be one huge page: twice the
// size is mapped and what lies outside the aligned block given back.
char* MapBlock() {
    constexpr std::size_t kSize = BlockCarver::kBlockSize;
    void* const mapped =
        ::mmap(nullptr, 2 * kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kSize - 1) & ~(std::uintptr_t{kSize} - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + 2 * kSize - (aligned + kSize);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + kSize), tail);
    auto* const block = reinterpret_cast<char*>(aligned);
    // Only advice: without huge pages the block is used as it is.
    ::madvise(block, kSize, MADV_HUGEPAGE);
    return block;
}

// The last slot of the list released, else a new one carved from the
// blocks; the caller holds the lock of both.
void* TakeSlot(FreeSlot*& freed, BlockCarver& blocks, std::size_t size) {
    void* slot = nullptr;
    if (freed != nullptr) {
        slot = freed;
        freed = freed->next;
    } else {
        slot = blocks.Carve(size);
    }
    Unpoison(slot, size);
    return slot;
}

// A slot given back: first of the list for the next one, or, under
// AddressSanitizer, poisoned and never handed out again, so that a use after
// the release stays visible.
void GiveBack([[maybe_unused]] std::mutex& mutex, [[maybe_unused]] FreeSlot*& freed, void* slot,
              [[maybe_unused]] std::size_t size) noexcept {
#ifdef QV_NODE_POOL_ASAN
    Poison(slot, size);
#else
    const std::lock_guard<std::mutex> lock(mutex);
    auto* const released = static_cast<FreeSlot*>(slot);
    released->next = freed;
    freed = released;
#endif
}

}  // namespace

char* BlockCarver::Carve(std::size_t size) {
    if (size > kBlockSize) throw std::bad_alloc();
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < size) {
        char* const block = MapBlock();
        Poison(block, kBlockSize);
        next_ = block;
        end_ = block + kBlockSize;
        ++blocks_;
    }
    char* const piece = next_;
    next_ += size;
    return piece;
}

void* NodePool::Allocate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return TakeSlot(free_, blocks_, slotSize_);
}

void NodePool::Release(void* slot) noexcept {
    if (slot != nullptr) GiveBack(mutex_, free_, slot, slotSize_);
}

std::size_t NodePool::BlockCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.BlockCount();
}

void* PieceArena::Allocate(std::size_t size) {
    if (size > kLargestPiece) return ::operator new(size);
    const std::size_t sizeClass = SizeClass(size);
    const std::lock_guard<std::mutex> lock(mutex_);
    return TakeSlot(free_[sizeClass], blocks_, (sizeClass + 1) * kGrain);
}

void PieceArena::Release(void* piece, std::size_t size) noexcept {
    if (piece == nullptr) return;
    if (size > kLargestPiece) {
        ::operator delete(piece);
        return;
    }
    const std::size_t sizeClass = SizeClass(size);
    GiveBack(mutex_, free_[sizeClass], piece, (sizeClass + 1) * kGrain);
}

std::size_t PieceArena::BlockCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.BlockCount();
}

PieceArena& NodeArrayArena() {
    constinit static PieceArena arena;
    return arena;
}

}  // namespace qv
