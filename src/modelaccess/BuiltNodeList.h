#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/TextIndex.h"

namespace qv {

class BindTarget;
class ConfigNode;
class Enclosure;
class VirtualMatrix;
class ZoModel;
class ZoSignal;

// The top-level nodes a build has finished, in list order: signals,
// enclosures, controllers, accessories, virtual matrices and meta VMs, as the
// core builder appends them (and puts generated signals in front). The list
// owns every node but the signals, which belong to the signal catalogue; at
// the end of a build the nodes go to a model (MoveInto).
//
// The lookups answer the first match in list order, as a walk from the front
// would, from indexes kept as nodes arrive, so a build of many nodes never
// searches the list. Names and addresses of listed nodes must not change
// while they are listed (nothing in a build changes them).
class BuiltNodeList {
public:
    BuiltNodeList();
    // Deletes the owned nodes, the last first (a node refers only to nodes
    // listed before it); once the nodes after the last enclosure went, the
    // live VMs let go of all the enclosures in one walk.
    ~BuiltNodeList();
    BuiltNodeList(const BuiltNodeList&) = delete;
    BuiltNodeList& operator=(const BuiltNodeList&) = delete;

    // Appends the node and takes it over. A signal must come through the
    // signal operations; a null node is ignored.
    void PushBack(std::unique_ptr<ConfigNode> node);
    // Refers to a signal of the catalogue, at the end or at the front.
    void PushBackSignal(ZoSignal& signal);
    void PushFrontSignal(ZoSignal& signal);

    std::size_t Size() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    // The nodes in list order.
    std::vector<ConfigNode*> Nodes() const;

    // The first enclosure or virtual matrix whose QvNet ID is the id (a VM
    // answers 0x80000000 plus its number); null when none.
    BindTarget* FindBindTarget(std::uint32_t id) const;
    // The first enclosure with that QvNet ID; null when none (also when the
    // first bind target of the id is a virtual matrix).
    Enclosure* FindEnclosure(std::uint32_t id) const;
    // The first signal, enclosure, virtual matrix of the name (exact,
    // case-sensitive); null when none.
    ZoSignal* FindSignal(std::string_view name) const;
    Enclosure* FindEnclosure(std::string_view name) const;
    VirtualMatrix* FindVirtualMatrix(std::string_view name) const;

    // Hands every node, in list order, to the model (signals by reference)
    // and empties the list.
    void MoveInto(ZoModel& model);
    // Hands one owned node over (a discovery moves the nodes into the model
    // one by one and leaves failed ones out). The node stays listed, and
    // found by the lookups, as a reference: the new owner must keep it alive
    // while the list lives. Null for a node the list does not own.
    std::unique_ptr<ConfigNode> Release(const ConfigNode& node);

private:
    struct Entry {
        ConfigNode* node = nullptr;
        std::unique_ptr<ConfigNode> owned;  // null for a signal
    };
    template <class Node>
    using NameIndex = TextIndex<Node*>;

    template <class Node>
    static Node* Find(const NameIndex<Node>& index, std::string_view name);
    void Index(ConfigNode& node);

    std::deque<Entry> entries_;
    // The entry of each owned node (a deque keeps its entries in place as
    // it grows at either end), so that handing nodes over one by one never
    // searches the list. Made at the first hand-over: a build whose nodes
    // all go to a model at once (an open) never needs it.
    std::unordered_map<const ConfigNode*, Entry*> ownedEntries_;
    bool ownedIndexed_ = false;
    // The first bind target of an id, and the same node as an enclosure (null
    // for a virtual matrix), so the lookup of an enclosure by id, made for
    // every connector statement, needs no cast.
    struct BindEntry {
        BindTarget* target = nullptr;
        Enclosure* enclosure = nullptr;
    };
    // The first entry of each id. A build adds one for each enclosure and VM,
    // far from the last in memory, and looks one up for every connector
    // statement: the ids of VMs (a base plus the VM's number, mostly in
    // order) are kept in a block by number, other ids in slots probed in
    // turn from the id's hash.
    class BindIndex {
    public:
        // Keeps the entry of an id added first.
        void Add(std::uint32_t id, const BindEntry& entry);
        const BindEntry* Find(std::uint32_t id) const;
        void Clear();

    private:
        struct Slot {
            std::uint32_t id = 0;
            BindEntry entry;  // a null target: a free slot
        };
        std::size_t Home(std::uint32_t id) const;
        void Grow();

        // By VM number; a null target: none.
        std::vector<BindEntry> numbered_;
        std::vector<Slot> slots_;  // a power of two of them, or none
        std::size_t used_ = 0;
        int shift_ = 64;
    };
    // Each index keeps the first node of a key in list order.
    BindIndex bindTargets_;
    NameIndex<ZoSignal> signals_;
    NameIndex<Enclosure> enclosures_;
    NameIndex<VirtualMatrix> virtualMatrices_;
};

}  // namespace qv
