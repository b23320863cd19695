/*
 * Hands out node ids from one counter and finds each node again through pages of 1024 slots, so id
 * 2050 is slot 2 of page 2. Register and Unregister keep the slots, the page's count and the total
 * size in step under one lock. Find goes through Slot, which takes no lock itself and needs its
 * caller to hold it.
 */
#include "model/NodeRegistry.h"

#include "foundation/NodePool.h"

namespace qv {

// Under AddressSanitizer a pool never reuses a slot, and pages come and go
// with every model a test run makes: there they come from the heap.
void* NodeRegistry::Page::operator new(std::size_t size) {
    if constexpr (NodePool::kReusesReleasedSlots) return AllocatePooled<Page>(size);
    return ::operator new(size);
}

void NodeRegistry::Page::operator delete(void* page, std::size_t size) noexcept {
    if constexpr (NodePool::kReusesReleasedSlots) {
        ReleasePooled<Page>(page, size);
    } else {
        ::operator delete(page);
    }
}

NodeRegistry::Run::Run() : lock_(Instance().Lock()) { heldByRun_ = true; }

NodeRegistry::Run::~Run() {
    // An inner Run got an empty lock, so it leaves the flag to the outer one. The flag drops
    // before lock_ is released, since members are destroyed after this body.
    if (lock_.owns_lock()) heldByRun_ = false;
}

ConfigNode** NodeRegistry::Slot(std::uint32_t id) const {
    const auto it = pages_.find(id >> kPageBits);
    return it == pages_.end() ? nullptr : &it->second->nodes[id & kPageMask];
}

NodeRegistry::Registration NodeRegistry::Register(ConfigNode& node) {
    const auto lock = Lock();
    const std::uint32_t id = nextId_++;
    if (id == kExhaustedId) return {id, false};
    const std::uint32_t index = id >> kPageBits;
    Page* page = lastPage_ != nullptr && lastPageIndex_ == index ? lastPage_ : nullptr;
    if (page == nullptr) {
        std::unique_ptr<Page>& owned = pages_[index];
        if (!owned) owned = std::make_unique<Page>();
        page = owned.get();
        lastPage_ = page;
        lastPageIndex_ = index;
    }
    ConfigNode*& slot = page->nodes[id & kPageMask];
    // After the counter has wrapped, it can reach an id whose node still lives; the number is used
    // up but the entry stays.
    if (slot != nullptr) return {id, false};
    slot = &node;
    ++page->count;
    ++size_;
    return {id, true};
}

void NodeRegistry::Unregister(std::uint32_t id, const ConfigNode& node) {
    const auto lock = Lock();
    const auto it = pages_.find(id >> kPageBits);
    if (it == pages_.end()) return;
    ConfigNode*& slot = it->second->nodes[id & kPageMask];
    if (slot != &node) return;
    slot = nullptr;
    --size_;
    if (--it->second->count == 0) {
        // Without this, lastPage_ would point to freed memory and Register could file the next
        // node there.
        if (it->second.get() == lastPage_) lastPage_ = nullptr;
        pages_.erase(it);
    }
}

ConfigNode* NodeRegistry::Find(std::uint32_t id) const {
    const auto lock = Lock();
    ConfigNode* const* slot = Slot(id);
    return slot == nullptr ? nullptr : *slot;
}

std::size_t NodeRegistry::Size() const {
    const auto lock = Lock();
    return size_;
}

std::uint32_t NodeRegistry::NextId() const {
    const auto lock = Lock();
    return nextId_;
}

void NodeRegistry::ResetForTesting(std::uint32_t nextId) {
    const auto lock = Lock();
    pages_.clear();
    lastPage_ = nullptr;
    size_ = 0;
    nextId_ = nextId;
}

void NodeRegistry::SetNextIdForTesting(std::uint32_t nextId) {
    const auto lock = Lock();
    nextId_ = nextId;
}

}  // namespace qv
