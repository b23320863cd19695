#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Enumerations.h"

namespace qv {

class BindTarget;
class BindableNode;
class ConfigNode;
class RootNode;
class ZoSignal;

// One member of a model's node set, with the views of it that lookups need.
struct ModelNodeEntry {
    ConfigNode* node = nullptr;
    RootNode* root = nullptr;           // every member is a root node
    BindTarget* target = nullptr;       // enclosures, virtual matrices, meta VMs
    BindableNode* bindable = nullptr;   // controllers and accessories
    std::unique_ptr<ConfigNode> owned;  // null for a signal: the catalogue owns it

    // The address lookups by address see: the bindable device's QvNet ID, else
    // the bind target's.
    bool HasAddress(std::uint32_t address) const;
};

// The root nodes of a model in their order: node type, then root-node kind,
// nodes equal in both in insertion order. The set owns every node except
// signals, which it only refers to; each node is held once.
//
// Lookups by name and by address answer from indexes that keep that order,
// so the first match is the one a walk in set order would find. The indexes
// follow insertions and removals as they happen, and are rebuilt on the next
// lookup after any node's name or address changed (NodeKeyEdits.h). They are
// rebuilt inside const lookups, so a set must not be looked up from two
// threads at once (the model lock serialises every use).
class ModelNodeSet {
public:
    // Set order: node type, root-node kind, then insertion.
    struct Key {
        std::int32_t type;
        std::int32_t kind;
        std::uint64_t sequence;
        auto operator<=>(const Key&) const = default;
    };
    using Entries = std::map<Key, ModelNodeEntry>;
    using Slot = Entries::value_type;

    ModelNodeSet() = default;
    ~ModelNodeSet();
    ModelNodeSet(const ModelNodeSet&) = delete;
    ModelNodeSet& operator=(const ModelNodeSet&) = delete;

    // Takes the node over. A null node, one that is no root node and a signal
    // (which only the catalogue owns) raise QvCodingError; a node the set
    // holds already is kept once (false).
    bool Insert(std::unique_ptr<ConfigNode> node);
    // Refers to a signal of the catalogue; false when the set holds it already.
    bool InsertSignal(ZoSignal& signal);
    // Takes the node out: its owner gets it back (null for a signal, and for
    // a node the set does not hold).
    std::unique_ptr<ConfigNode> Remove(const ConfigNode& node);
    bool Contains(const ConfigNode& node) const;
    // Empties the set: the owned nodes are deleted one at a time in set
    // order, the signals only let go.
    void Clear();

    bool IsEmpty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    const Entries& GetEntries() const { return entries_; }
    // The entries of one node type, in set order.
    std::vector<const ModelNodeEntry*> EntriesOfType(ConfigNodeType type) const;
    // The first entry of the node type, in set order, for which match answers
    // true; null when none.
    template <class Match>
    const ModelNodeEntry* FirstOfType(ConfigNodeType type, Match match) const {
        for (auto it = FirstSlotOfType(type); it != entries_.end() && it->first.type == type;
             ++it) {
            if (match(it->second)) return &it->second;
        }
        return nullptr;
    }

    // The first entry in set order with the name (exact, case-sensitive) for
    // which match answers true; null when none.
    template <class Match>
    const ModelNodeEntry* FirstNamed(const std::string& name, Match match) const {
        for (const Slot* slot : Named(name)) {
            if (match(slot->second)) return &slot->second;
        }
        return nullptr;
    }
    // Every entry with the name, in set order (a copy: visiting may edit).
    std::vector<const ModelNodeEntry*> AllNamed(const std::string& name) const;
    // The entries whose address (ModelNodeEntry::HasAddress) is the address,
    // in set order.
    std::vector<const ModelNodeEntry*> AllAddressed(std::uint32_t address) const;
    // The first of them; null when none.
    const ModelNodeEntry* FirstAddressed(std::uint32_t address) const;

private:
    using Bucket = std::vector<const Slot*>;

    Entries::const_iterator FirstSlotOfType(ConfigNodeType type) const;
    const Bucket& Named(const std::string& name) const;
    const Bucket& Addressed(std::uint32_t address) const;
    // True when the indexes match the entries and every key as it is now.
    bool IndexesCurrent() const;
    void EnsureIndexes() const;
    void AddToIndexes(const Slot& slot) const;
    void RemoveFromIndexes(const Slot& slot) const;
    Entries::iterator Emplace(ModelNodeEntry entry);

    Entries entries_;
    std::uint64_t nextSequence_ = 0;
    // The entry inserted last of each type and kind (a few), where the next
    // of that type and kind goes: a model is filled in file order, and a
    // search from the root for each node would touch cold nodes all the way
    // down.
    std::vector<Entries::iterator> lastOfGroup_;
    // Where each node sits: identity only, never iterated.
    std::unordered_map<const ConfigNode*, Key> positions_;

    mutable bool indexed_ = false;
    mutable std::uint64_t indexedAt_ = 0;
    mutable std::unordered_map<std::string, Bucket> byName_;
    mutable std::unordered_map<std::uint32_t, Bucket> byAddress_;
};

}  // namespace qv
