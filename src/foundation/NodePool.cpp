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
    void* slot = nullptr;
    if (free_ != nullptr) {
        slot = free_;
        free_ = free_->next;
    } else {
        slot = blocks_.Carve(slotSize_);
    }
    Unpoison(slot, slotSize_);
    return slot;
}

void NodePool::Release(void* slot) noexcept {
    if (slot == nullptr) return;
#ifdef QV_NODE_POOL_ASAN
    // Never handed out again: a use after the release stays visible.
    Poison(slot, slotSize_);
#else
    const std::lock_guard<std::mutex> lock(mutex_);
    auto* const freed = static_cast<FreeSlot*>(slot);
    freed->next = free_;
    free_ = freed;
#endif
}

std::size_t NodePool::BlockCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.BlockCount();
}

void* PieceArena::Allocate(std::size_t size) {
    if (size > kLargestPiece) return ::operator new(size);
    const std::size_t sizeClass = SizeClass(size);
    const std::size_t rounded = (sizeClass + 1) * kGrain;
    const std::lock_guard<std::mutex> lock(mutex_);
    void* piece = nullptr;
    if (FreePiece*& head = free_[sizeClass]; head != nullptr) {
        piece = head;
        head = head->next;
    } else {
        piece = blocks_.Carve(rounded);
    }
    Unpoison(piece, rounded);
    return piece;
}

void PieceArena::Release(void* piece, std::size_t size) noexcept {
    if (piece == nullptr) return;
    if (size > kLargestPiece) {
        ::operator delete(piece);
        return;
    }
    const std::size_t sizeClass = SizeClass(size);
#ifdef QV_NODE_POOL_ASAN
    Poison(piece, (sizeClass + 1) * kGrain);
#else
    const std::lock_guard<std::mutex> lock(mutex_);
    auto* const freed = static_cast<FreePiece*>(piece);
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
#endif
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
