#pragma once
// Memory for the model's most numerous nodes (a large system holds hundreds
// of thousands of channels and connectors): slots of one size carved from
// blocks of 2 MiB that the kernel is asked to back with huge pages. A large
// model then costs a page fault per 2 MiB instead of one per 4 KiB when it
// first fills the memory, and its nodes lie side by side.
//
// Released slots are reused for the next nodes of the size; once every slot
// of a pool is back (the last model closed), the pool carves from the front
// of its first block again, so the next model's nodes lie side by side in
// the order they are made, as the first model's did, instead of where the
// release order left them. The blocks stay with the process. Under
// AddressSanitizer a released slot is poisoned and waits in a quarantine of
// bounded size before it is reused, so a node used after its deletion is
// still reported while a long run's memory stays bounded.

#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define QV_NODE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_NODE_POOL_ASAN 1
#endif
#endif

namespace qv {

// A slot or piece released and kept for reuse, linked through its first
// bytes.
struct FreeSlot {
    FreeSlot* next;
};

// The blocks of the pools and arenas below, carved from the front; a new
// block is taken when the rest of the current one is too small.
class BlockCarver {
public:
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;

    constexpr BlockCarver() noexcept = default;
    // size bytes, at most kBlockSize - kHeader, of the current block, of the
    // block after it, or of a new one (std::bad_alloc when none can be had).
    // The caller holds its lock.
    char* Carve(std::size_t size);
    // Carves again from the front of the first block: the caller has nothing
    // carved in use any more.
    void Rewind();
    std::size_t BlockCount() const { return blocks_; }

    // Each block starts with the address of the block taken after it.
    static constexpr std::size_t kHeader = 16;

private:
    char* first_ = nullptr;
    char* current_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t blocks_ = 0;
};

// Released slots held back from reuse, oldest first, under AddressSanitizer:
// each stays poisoned while more recent releases fill up to kBytes.
class ReleaseQuarantine {
public:
    static constexpr std::size_t kBytes = std::size_t{16} << 20;

    constexpr ReleaseQuarantine() noexcept = default;
    // The slot of size bytes (16 or more), poisoned, joins the end.
    void Add(void* slot, std::size_t size) noexcept;
    // The oldest slot, poisoned, once more than kBytes are held (its size in
    // *size); else null.
    void* TakeOverflow(std::size_t* size) noexcept;

private:
    struct Entry;
    Entry* head_ = nullptr;
    Entry* tail_ = nullptr;
    std::size_t bytes_ = 0;
};

class NodePool {
public:
    static constexpr std::size_t kBlockSize = BlockCarver::kBlockSize;
    // Whether a released slot is the next one given out (else it waits in
    // the quarantine).
#ifdef QV_NODE_POOL_ASAN
    static constexpr bool kReusesReleasedSlots = false;
#else
    static constexpr bool kReusesReleasedSlots = true;
#endif

    // Slots of at least slotSize bytes, 16-byte aligned.
    explicit constexpr NodePool(std::size_t slotSize) noexcept
        : slotSize_((slotSize + 15) & ~std::size_t{15}) {}
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // Raises std::bad_alloc when no block can be had.
    void* Allocate();
    // A slot of this pool; null is ignored.
    void Release(void* slot) noexcept;

    std::size_t SlotSize() const { return slotSize_; }
    // Blocks taken so far.
    std::size_t BlockCount() const;

private:
    const std::size_t slotSize_;
    mutable std::mutex mutex_;
    FreeSlot* free_ = nullptr;
    std::size_t inUse_ = 0;
    BlockCarver blocks_;
    ReleaseQuarantine quarantine_;
};

// Pieces of any size up to kLargestPiece bytes, 16-byte aligned, carved one
// after another from blocks like the node pools' (larger pieces come from
// the global operator new): the arrays of a large model's nodes, which would
// otherwise be spread over the heap in small pages. A released piece is kept
// with the others of its size for the next piece of that size, and once
// every piece is back the arena carves from its front again; under
// AddressSanitizer a released piece is poisoned and waits in a quarantine
// first, as the pools' slots do.
class PieceArena {
public:
    static constexpr std::size_t kLargestPiece = 16 * 1024;

    constexpr PieceArena() noexcept = default;
    PieceArena(const PieceArena&) = delete;
    PieceArena& operator=(const PieceArena&) = delete;

    // Raises std::bad_alloc when no memory can be had.
    void* Allocate(std::size_t size);
    // A piece of this arena with the size it was asked for; null is ignored.
    void Release(void* piece, std::size_t size) noexcept;

    // Blocks taken so far.
    std::size_t BlockCount() const;

private:
    static constexpr std::size_t kGrain = 16;
    static std::size_t SizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

    mutable std::mutex mutex_;
    FreeSlot* free_[kLargestPiece / kGrain] = {};
    std::size_t inUse_ = 0;
    BlockCarver blocks_;
    ReleaseQuarantine quarantine_;
};

static_assert(std::is_trivially_destructible_v<PieceArena>);

// The arena of the model's node arrays, for the life of the process.
PieceArena& NodeArrayArena();

// Nodes may be deleted as late as the end of the process: a pool needs no
// destruction, so it stays usable until then.
static_assert(std::is_trivially_destructible_v<NodePool>);

// The pool of the objects of one size, for the life of the process. A class
// uses it from its own operator new and delete for objects of exactly its
// size (a derived class of another size goes to the global ones).
template <std::size_t Size>
NodePool& NodePoolOfSize() {
    constinit static NodePool pool(Size);
    return pool;
}

// The bodies of a pooled class's operator new and operator delete.
template <class Node>
void* AllocatePooled(std::size_t size) {
    return size == sizeof(Node) ? NodePoolOfSize<sizeof(Node)>().Allocate() : ::operator new(size);
}

template <class Node>
void ReleasePooled(void* node, std::size_t size) noexcept {
    if (size == sizeof(Node)) {
        NodePoolOfSize<sizeof(Node)>().Release(node);
    } else {
        // Unsized: not every compiler offers the sized form by default.
        ::operator delete(node);
    }
}

}  // namespace qv
