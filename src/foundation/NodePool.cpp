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

// The link of a slot on a list; a poisoned slot stays poisoned but for the
// moment of the access.
FreeSlot* ReadLink(FreeSlot* slot) {
    Unpoison(slot, sizeof(FreeSlot));
    FreeSlot* const next = slot->next;
    Poison(slot, sizeof(FreeSlot));
    return next;
}

// Puts a slot first on the list; a poisoned one stays poisoned.
void PushFree(FreeSlot*& freed, void* slot) {
    auto* const released = static_cast<FreeSlot*>(slot);
    Unpoison(released, sizeof(FreeSlot));
    released->next = freed;
    Poison(released, sizeof(FreeSlot));
    freed = released;
}

// The last slot of the list released, else a new one carved from the
// blocks; the caller holds the lock of both.
void* TakeSlot(FreeSlot*& freed, BlockCarver& blocks, std::size_t size) {
    void* slot = nullptr;
    if (freed != nullptr) {
        slot = freed;
        freed = ReadLink(freed);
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
    PushFree(freed, slot);
    return false;
}

}  // namespace

struct ReleaseQuarantine::Entry {
    Entry* next;
    std::size_t size;
};

void ReleaseQuarantine::Add(void* slot, std::size_t size) noexcept {
    auto* const entry = static_cast<Entry*>(slot);
    Unpoison(entry, sizeof(Entry));
    entry->next = nullptr;
    entry->size = size;
    Poison(entry, sizeof(Entry));
    if (tail_ != nullptr) {
        Unpoison(tail_, sizeof(Entry));
        tail_->next = entry;
        Poison(tail_, sizeof(Entry));
    } else {
        head_ = entry;
    }
    tail_ = entry;
    bytes_ += size;
}

void* ReleaseQuarantine::TakeOverflow(std::size_t* size) noexcept {
    if (bytes_ <= kBytes || head_ == nullptr) return nullptr;
    Entry* const oldest = head_;
    Unpoison(oldest, sizeof(Entry));
    head_ = oldest->next;
    *size = oldest->size;
    Poison(oldest, sizeof(Entry));
    if (head_ == nullptr) tail_ = nullptr;
    bytes_ -= *size;
    return oldest;
}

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
    const std::lock_guard<std::mutex> lock(mutex_);
    if constexpr (!kReusesReleasedSlots) {
        // Never carved from the front again: the quarantine's slots stay out.
        --inUse_;
        Poison(slot, slotSize_);
        quarantine_.Add(slot, slotSize_);
        std::size_t size = 0;
        while (void* oldest = quarantine_.TakeOverflow(&size)) PushFree(free_, oldest);
        return;
    }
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
    const std::lock_guard<std::mutex> lock(mutex_);
    if constexpr (!NodePool::kReusesReleasedSlots) {
        --inUse_;
        Poison(piece, (sizeClass + 1) * kGrain);
        quarantine_.Add(piece, (sizeClass + 1) * kGrain);
        std::size_t pieceSize = 0;
        while (void* oldest = quarantine_.TakeOverflow(&pieceSize)) {
            PushFree(free_[SizeClass(pieceSize)], oldest);
        }
        return;
    }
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
