#include "foundation/NodePool.h"

#include "foundation/HugePages.h"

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
    AdviseHugePages(block, kSize);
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

// A slot given back under the caller's lock: first of the list for the next
// one. True when it was the last slot in use: the list is not kept then, as
// the caller forgets every list and carves from the front again.
bool GiveBack(std::size_t& inUse, FreeSlot*& freed, void* slot) noexcept {
    if (--inUse == 0) return true;
    auto* const released = static_cast<FreeSlot*>(slot);
    released->next = freed;
    freed = released;
    return false;
}

}  // namespace

char* BlockCarver::Carve(std::size_t size) {
    if (size > kBlockSize - kHeader) throw std::bad_alloc();
    if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < size) {
        char* following = current_ != nullptr ? *reinterpret_cast<char**>(current_) : nullptr;
        if (following == nullptr) {
            following = MapBlock();
            *reinterpret_cast<char**>(following) = nullptr;
            Poison(following + kHeader, kBlockSize - kHeader);
            if (current_ != nullptr) {
                *reinterpret_cast<char**>(current_) = following;
            } else {
                first_ = following;
            }
            ++blocks_;
        }
        current_ = following;
        next_ = following + kHeader;
        end_ = following + kBlockSize;
    }
    char* const piece = next_;
    next_ += size;
    return piece;
}

void BlockCarver::Rewind() {
    if (first_ == nullptr) return;
    current_ = first_;
    next_ = first_ + kHeader;
    end_ = first_ + kBlockSize;
}

void* NodePool::Allocate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    void* const slot = TakeSlot(free_, blocks_, slotSize_);
    ++inUse_;
    return slot;
}

void NodePool::Release(void* slot) noexcept {
    if (slot == nullptr) return;
    if constexpr (!kReusesReleasedSlots) {
        Poison(slot, slotSize_);
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (GiveBack(inUse_, free_, slot)) {
        free_ = nullptr;
        blocks_.Rewind();
    }
}

std::size_t NodePool::BlockCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.BlockCount();
}

void* PieceArena::Allocate(std::size_t size) {
    if (size > kLargestPiece) return ::operator new(size);
    const std::size_t sizeClass = SizeClass(size);
    const std::lock_guard<std::mutex> lock(mutex_);
    void* const piece = TakeSlot(free_[sizeClass], blocks_, (sizeClass + 1) * kGrain);
    ++inUse_;
    return piece;
}

void PieceArena::Release(void* piece, std::size_t size) noexcept {
    if (piece == nullptr) return;
    if (size > kLargestPiece) {
        ::operator delete(piece);
        return;
    }
    const std::size_t sizeClass = SizeClass(size);
    if constexpr (!NodePool::kReusesReleasedSlots) {
        Poison(piece, (sizeClass + 1) * kGrain);
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (GiveBack(inUse_, free_[sizeClass], piece)) {
        for (FreeSlot*& freed : free_) freed = nullptr;
        blocks_.Rewind();
    }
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
