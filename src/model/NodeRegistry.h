#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qv {

class ConfigNode;

// The process-wide node-id counter and the map from id to node. Every node is
// filed here from construction to destruction; views and dialogs keep ids and
// find the node again through ConfigNode::Lookup. Registration and lookup take
// an internal lock, so the UI thread may look nodes up while a worker builds.
class NodeRegistry {
public:
    // The id that is never handed out: a node that would get it fails.
    static constexpr std::uint32_t kExhaustedId = 0xFFFFFFFFu;

    struct Registration {
        std::uint32_t id;
        bool filed;  // false: kExhaustedId, or the id is held by another node
    };

    static NodeRegistry& Instance() {
        static NodeRegistry registry;
        return registry;
    }

    // Holds the registry's lock on this thread for a run of registrations (a
    // board's connectors), so that the nodes made meanwhile are filed without
    // locking each one; every operation of this thread goes on without the
    // lock while it is held, and other threads wait for the run to end. The
    // run must not wait for another thread. A run inside a run is part of
    // the outer one.
    class Run {
    public:
        Run();
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        std::unique_lock<std::mutex> lock_;
    };

    // Takes the next id (the counter wraps from kExhaustedId to 0) and files the
    // node under it unless the id is kExhaustedId or already held; an existing
    // entry is never replaced.
    Registration Register(ConfigNode& node);
    // Removes the entry of the id when it is this node's.
    void Unregister(std::uint32_t id, const ConfigNode& node);
    // The node filed under the id, or null.
    ConfigNode* Find(std::uint32_t id) const;

    std::size_t Size() const;
    std::uint32_t NextId() const;

    // Tests only: forgets every entry and sets the counter.
    void ResetForTesting(std::uint32_t nextId = 1);
    // Tests only: sets the counter and keeps the entries.
    void SetNextIdForTesting(std::uint32_t nextId);

private:
    NodeRegistry() = default;

    // The nodes are filed in pages of consecutive ids. Ids are handed out in
    // sequence, so the nodes of a build fill one page after another and
    // filing a node takes no allocation of its own; a page goes when its
    // last node does.
    static constexpr unsigned kPageBits = 10;
    static constexpr std::uint32_t kPageMask = (1u << kPageBits) - 1u;
    struct Page {
        std::array<ConfigNode*, std::size_t{1} << kPageBits> nodes{};
        std::size_t count = 0;

        // A large build files hundreds of pages: they come from a node pool,
        // whose blocks are filled with a fault per huge page instead of one
        // per 4 KiB.
        static void* operator new(std::size_t size);
        static void operator delete(void* page, std::size_t size) noexcept;
    };
    ConfigNode** Slot(std::uint32_t id) const;
    // The lock, or none when this thread holds it for a run.
    std::unique_lock<std::mutex> Lock() const {
        return heldByRun_ ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(mutex_);
    }

    // Whether this thread holds the lock for a run.
    static inline thread_local bool heldByRun_ = false;

    mutable std::mutex mutex_;
    std::uint32_t nextId_ = 1;
    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> pages_;  // by id >> kPageBits
    // The page that took the last registration (null once it has gone): a
    // build registers node after node on the same page.
    Page* lastPage_ = nullptr;
    std::uint32_t lastPageIndex_ = 0;
    std::size_t size_ = 0;
};

}  // namespace qv
