#include "modelaccess/ModelNodeSet.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <typeinfo>
#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/NodeKeyEdits.h"
#include "model/RootNode.h"
#include "model/VMReferences.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::ModelNodeSet;

bool SlotBefore(const ModelNodeSet::Slot* a, const ModelNodeSet::Slot* b) {
    return a->first < b->first;
}

// The address an entry is found under, when it has one.
bool AddressOf(const ModelNodeEntry& entry, std::uint32_t& address) {
    if (entry.bindable) {
        address = entry.bindable->GetQvNetID();
        return true;
    }
    if (entry.target) {
        address = entry.target->GetQvNetID();
        return true;
    }
    return false;
}

void InsertSorted(std::vector<const ModelNodeSet::Slot*>& bucket, const ModelNodeSet::Slot& slot) {
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), &slot, SlotBefore), &slot);
}

template <class Map, class K>
void EraseFrom(Map& map, const K& key, const ModelNodeSet::Slot& slot) {
    const auto it = map.find(key);
    if (it == map.end()) return;
    auto& bucket = it->second;
    bucket.erase(std::remove(bucket.begin(), bucket.end(), &slot), bucket.end());
    if (bucket.empty()) map.erase(it);
}

}  // namespace

bool ModelNodeEntry::HasAddress(std::uint32_t address) const {
    std::uint32_t own = 0;
    return AddressOf(*this, own) && own == address;
}

ModelNodeSet::~ModelNodeSet() { Clear(); }

ModelNodeSet::Entries::iterator ModelNodeSet::Emplace(ModelNodeEntry entry) {
    const Key key{entry.node->GetNodeType(), entry.root->GetRootNodeType(), nextSequence_++};
    // The new key is the last of its type and kind: its place is right after
    // the node of that type and kind inserted last, while that node is held.
    const auto last = std::find_if(lastOfGroup_.begin(), lastOfGroup_.end(), [&key](auto l) {
        return l->first.type == key.type && l->first.kind == key.kind;
    });
    Entries::iterator it;
    if (last != lastOfGroup_.end()) {
        it = entries_.emplace_hint(std::next(*last), key, std::move(entry));
        *last = it;
    } else {
        it = entries_.emplace(key, std::move(entry)).first;
        lastOfGroup_.push_back(it);
    }
    positions_.emplace(it->second.node, key);
    if (IndexesCurrent()) AddToIndexes(*it);
    return it;
}

bool ModelNodeSet::Insert(std::unique_ptr<ConfigNode> node) {
    if (!node) throw QvCodingError(QV_LOC(kFile));
    if (Contains(*node)) {
        // The set owns it already: the second owner must not delete it.
        static_cast<void>(node.release());
        return false;
    }
    ModelNodeEntry entry;
    entry.node = node.get();
    const ConfigNode& held = *entry.node;
    if (typeid(held) == typeid(VirtualMatrix)) {
        // Most of a model's nodes: its facets without the cost of cross casts.
        auto* vm = static_cast<VirtualMatrix*>(node.get());
        entry.root = vm;
        entry.target = vm;
    } else {
        entry.root = dynamic_cast<RootNode*>(node.get());
        if (!entry.root || node->GetNodeType() == ConfigNodeType_Signal) {
            throw QvCodingError(QV_LOC(kFile));
        }
        entry.target = dynamic_cast<BindTarget*>(node.get());
        entry.bindable = dynamic_cast<BindableNode*>(node.get());
    }
    entry.owned = std::move(node);
    Emplace(std::move(entry));
    return true;
}

bool ModelNodeSet::InsertSignal(ZoSignal& signal) {
    if (Contains(signal)) return false;
    ModelNodeEntry entry;
    entry.node = &signal;
    entry.root = &signal;
    Emplace(std::move(entry));
    return true;
}

std::unique_ptr<ConfigNode> ModelNodeSet::Remove(const ConfigNode& node) {
    const auto position = positions_.find(&node);
    if (position == positions_.end()) return nullptr;
    const auto it = entries_.find(position->second);
    if (IndexesCurrent()) RemoveFromIndexes(*it);
    std::erase(lastOfGroup_, it);
    std::unique_ptr<ConfigNode> owned = std::move(it->second.owned);
    positions_.erase(position);
    entries_.erase(it);
    return owned;
}

bool ModelNodeSet::Contains(const ConfigNode& node) const { return positions_.count(&node) != 0; }

void ModelNodeSet::Clear() {
    byName_.clear();
    byAddress_.clear();
    indexed_ = false;
    positions_.clear();
    lastOfGroup_.clear();
    // A node's destructor may still look at nodes later in the order (bound
    // devices at their targets): delete one at a time, in set order, except
    // that the VMs go first. An enclosure that goes on its own takes its
    // matrices and connectors out of every live VM: with the model's VMs
    // still there, or another model's (the document's, while a model read
    // from a file replaces it), each enclosure would walk all of them.
    // Instead the VMs left let go of all the enclosures in one walk.
    Entries entries = std::move(entries_);
    entries_.clear();
    for (auto& [key, entry] : entries) {
        if (key.type == ConfigNodeType_VirtualMatrix) entry.owned.reset();
    }
    std::vector<Enclosure*> enclosures;
    for (auto& [key, entry] : entries) {
        if (auto* enclosure = dynamic_cast<Enclosure*>(entry.owned.get())) {
            enclosures.push_back(enclosure);
        }
    }
    DetachEnclosuresThatGo(enclosures);
    for (auto& [key, entry] : entries) entry.owned.reset();
}

ModelNodeSet::Entries::const_iterator ModelNodeSet::FirstSlotOfType(ConfigNodeType type) const {
    return entries_.lower_bound(Key{type, std::numeric_limits<std::int32_t>::min(), 0});
}

std::vector<const ModelNodeEntry*> ModelNodeSet::EntriesOfType(ConfigNodeType type) const {
    std::vector<const ModelNodeEntry*> out;
    for (auto it = FirstSlotOfType(type); it != entries_.end() && it->first.type == type; ++it) {
        out.push_back(&it->second);
    }
    return out;
}

std::vector<const ModelNodeEntry*> ModelNodeSet::AllNamed(const std::string& name) const {
    std::vector<const ModelNodeEntry*> out;
    for (const Slot* slot : Named(name)) out.push_back(&slot->second);
    return out;
}

std::vector<const ModelNodeEntry*> ModelNodeSet::AllAddressed(std::uint32_t address) const {
    std::vector<const ModelNodeEntry*> out;
    for (const Slot* slot : Addressed(address)) out.push_back(&slot->second);
    return out;
}

const ModelNodeEntry* ModelNodeSet::FirstAddressed(std::uint32_t address) const {
    const Bucket& bucket = Addressed(address);
    return bucket.empty() ? nullptr : &bucket.front()->second;
}

const ModelNodeSet::Bucket& ModelNodeSet::Named(const std::string& name) const {
    static const Bucket kNone;
    EnsureIndexes();
    const auto it = byName_.find(name);
    return it == byName_.end() ? kNone : it->second;
}

const ModelNodeSet::Bucket& ModelNodeSet::Addressed(std::uint32_t address) const {
    static const Bucket kNone;
    EnsureIndexes();
    const auto it = byAddress_.find(address);
    return it == byAddress_.end() ? kNone : it->second;
}

bool ModelNodeSet::IndexesCurrent() const {
    return indexed_ && indexedAt_ == GetNodeKeyEditCount();
}

void ModelNodeSet::EnsureIndexes() const {
    if (IndexesCurrent()) return;
    // Read the count first: an edit made while the indexes are rebuilt then
    // shows at the next lookup.
    const std::uint64_t count = GetNodeKeyEditCount();
    byName_.clear();
    byAddress_.clear();
    // Walking in set order appends each bucket in set order.
    for (const Slot& slot : entries_) {
        byName_[slot.second.node->GetName()].push_back(&slot);
        std::uint32_t address = 0;
        if (AddressOf(slot.second, address)) byAddress_[address].push_back(&slot);
    }
    indexedAt_ = count;
    indexed_ = true;
}

void ModelNodeSet::AddToIndexes(const Slot& slot) const {
    InsertSorted(byName_[slot.second.node->GetName()], slot);
    std::uint32_t address = 0;
    if (AddressOf(slot.second, address)) InsertSorted(byAddress_[address], slot);
}

void ModelNodeSet::RemoveFromIndexes(const Slot& slot) const {
    EraseFrom(byName_, slot.second.node->GetName(), slot);
    std::uint32_t address = 0;
    if (AddressOf(slot.second, address)) EraseFrom(byAddress_, address, slot);
}

}  // namespace qv
