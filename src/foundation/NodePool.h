#pragma once
// Memory for the model's most numerous nodes (a large system holds hundreds
// of thousands of channels and connectors): slots of one size carved from
// blocks of 2 MiB that the kernel is asked to back with huge pages. A large
// model then costs a page fault per 2 MiB instead of one per 4 KiB when it
// first fills the memory, and its nodes lie side by side.
//
// Released slots are reused for the next nodes of the size; the blocks stay
// with the process. Under AddressSanitizer a released slot is poisoned and
// never reused, so a node used after its deletion is still reported.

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

class NodePool {
public:
    static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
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
    struct FreeSlot {
        FreeSlot* next;
    };
    void AddBlock();

    const std::size_t slotSize_;
    mutable std::mutex mutex_;
    FreeSlot* free_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t blocks_ = 0;
};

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
        ::operator delete(node, size);
    }
}

}  // namespace qv
