/*
 * Keeps a build's nodes in list order and answers lookups by id and by name from side indexes.
 * PushBack and the signal operations enter a node in entries_ and in the indexes in the same step,
 * so the two agree; an index keeps the first node of a key, which only PushFrontSignal overrides.
 * Release takes the ownership out of an entry but leaves it listed, while MoveInto hands over what
 * is still owned and then empties entries and indexes together.
 */
#include "modelaccess/BuiltNodeList.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "model/BindTarget.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/VMReferences.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ZoModel.h"

namespace qv {

// --- The index by id ---------------------------------------------------------

std::size_t BuiltNodeList::BindIndex::Home(std::uint32_t id) const {
    // Fibonacci hashing: ids that differ in their low bits (the enclosures'
    // and VMs' own numbers) land far apart.
    return static_cast<std::size_t>((std::uint64_t{id} * 0x9E3779B97F4A7C15ull) >> shift_);
}

// Starts with 64 slots, then doubles. Every entry is put in anew, because its home slot depends on
// shift_; Add counts used_ up again from 0 and cannot grow in turn, as the old entries fill at
// most a quarter of the new slots.
void BuiltNodeList::BindIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t count = old.empty() ? 64 : old.size() * 2;
    slots_.assign(count, Slot{});
    // Leaves as many top bits of the hash as number a slot: 64 slots give 64 - 6 = 58, so Home
    // answers 0 to 63.
    shift_ = 64 - std::countr_zero(count);
    used_ = 0;
    for (const Slot& slot : old) {
        if (slot.entry.target != nullptr) Add(slot.id, slot.entry);
    }
}

namespace {

// The ids of VMs: the base plus a 16-bit number.
bool IsNumberedId(std::uint32_t id) { return id - VirtualMatrix::kQvNetIdBase <= 0xFFFFu; }

}  // namespace

void BuiltNodeList::BindIndex::Add(std::uint32_t id, const BindEntry& entry) {
    if (entry.target == nullptr) return;
    // The test subtracts unsigned, so an id below the base wraps to a huge number and fails it
    // too; such ids go to the slots.
    if (IsNumberedId(id)) {
        const std::size_t number = id - VirtualMatrix::kQvNetIdBase;
        if (number >= numbered_.size()) {
            // Doubles the block, up to the 65536 numbers there can be, or reaches just far enough
            // for a number beyond that: with 4 places, number 5 makes 8 and number 20 makes 21.
            numbered_.resize(std::max(number + 1, std::min<std::size_t>(2 * numbered_.size(), 0x10000)));
        }
        if (numbered_[number].target == nullptr) numbered_[number] = entry;
        return;
    }
    // At most half full: a probe mostly ends at its first or second slot.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    // The walk wraps round at the end through the mask and must come to an end, since at least
    // half of the slots are free.
    for (std::size_t i = Home(id);; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.entry.target == nullptr) {
            slot = Slot{id, entry};
            ++used_;
            return;
        }
        if (slot.id == id) return;
    }
}

const BuiltNodeList::BindEntry* BuiltNodeList::BindIndex::Find(std::uint32_t id) const {
    if (IsNumberedId(id)) {
        const std::size_t number = id - VirtualMatrix::kQvNetIdBase;
        return number < numbered_.size() && numbered_[number].target != nullptr ? &numbered_[number] : nullptr;
    }
    // Without slots shift_ is still 64, and shifting a 64-bit value by that much is undefined, so
    // Home must not be called.
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(id);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry.target == nullptr) return nullptr;
        if (slot.id == id) return &slot.entry;
    }
}

void BuiltNodeList::BindIndex::Clear() {
    numbered_ = {};
    slots_ = {};
    used_ = 0;
    shift_ = 64;
}

// --- The list ----------------------------------------------------------------

BuiltNodeList::BuiltNodeList() = default;

BuiltNodeList::~BuiltNodeList() {
    // The nodes after the last enclosure (the VMs among them) go first; then
    // the live VMs left (the document's, while a build over it fails) let go
    // of all the enclosures in one walk instead of one walk per enclosure.
    const auto enclosureOf = [](const Entry& entry) {
        // A signal's entry owns nothing, and the cast of its null pointer gives null, so signals
        // count as not being enclosures.
        return dynamic_cast<Enclosure*>(entry.owned.get());
    };
    while (!entries_.empty() && enclosureOf(entries_.back()) == nullptr) entries_.pop_back();
    std::vector<Enclosure*> enclosures;
    for (const Entry& entry : entries_) {
        if (Enclosure* enclosure = enclosureOf(entry)) enclosures.push_back(enclosure);
    }
    // Must run while the enclosures still exist, as it is given pointers to them.
    DetachEnclosuresThatGo(enclosures);
    while (!entries_.empty()) entries_.pop_back();
}

void BuiltNodeList::PushBack(std::unique_ptr<ConfigNode> node) {
    if (!node) return;
    ConfigNode& added = *node;
    // The entry takes its plain pointer from the reference, because the unique_ptr is empty once
    // moved.
    entries_.push_back(Entry{&added, std::move(node)});
    // Once Release has made the map, later nodes must be entered here, since it is not built a
    // second time while the flag stands.
    if (ownedIndexed_) ownedEntries_.try_emplace(&added, &entries_.back());
    Index(added);
}

void BuiltNodeList::PushBackSignal(ZoSignal& signal) {
    entries_.push_back(Entry{&signal, nullptr});
    signals_.Add(signal.GetName(), &signal);
}

void BuiltNodeList::PushFrontSignal(ZoSignal& signal) {
    // A deque keeps its elements in place when one is added in front, so the entry pointers in
    // ownedEntries_ stay valid.
    entries_.push_front(Entry{&signal, nullptr});
    // Now the first of its name.
    signals_.Assign(signal.GetName(), &signal);
}

void BuiltNodeList::Index(ConfigNode& node) {
    switch (node.GetNodeType()) {
        case ConfigNodeType_Enclosure:
            if (auto* enclosure = dynamic_cast<Enclosure*>(&node)) {
                enclosures_.Add(enclosure->GetName(), enclosure);
                // Enclosures and VMs share this index, so of two nodes with one id the first
                // listed wins, whichever kind it is.
                bindTargets_.Add(enclosure->GetQvNetID(), BindEntry{enclosure, enclosure});
            }
            break;
        case ConfigNodeType_VirtualMatrix:
            if (auto* vm = dynamic_cast<VirtualMatrix*>(&node)) {
                virtualMatrices_.Add(vm->GetName(), vm);
                bindTargets_.Add(vm->GetQvNetID(), BindEntry{vm, nullptr});
            }
            break;
        case ConfigNodeType_Signal:
            if (auto* signal = dynamic_cast<ZoSignal*>(&node)) {
                signals_.Add(signal->GetName(), signal);
            }
            break;
        default:
            break;
    }
}

std::vector<ConfigNode*> BuiltNodeList::Nodes() const {
    std::vector<ConfigNode*> nodes;
    nodes.reserve(entries_.size());
    for (const Entry& entry : entries_) nodes.push_back(entry.node);
    return nodes;
}

BindTarget* BuiltNodeList::FindBindTarget(std::uint32_t id) const {
    const BindEntry* entry = bindTargets_.Find(id);
    return entry == nullptr ? nullptr : entry->target;
}

Enclosure* BuiltNodeList::FindEnclosure(std::uint32_t id) const {
    const BindEntry* entry = bindTargets_.Find(id);
    return entry == nullptr ? nullptr : entry->enclosure;
}

template <class Node>
Node* BuiltNodeList::Find(const NameIndex<Node>& index, std::string_view name) {
    Node* const* const found = index.Find(name);
    return found == nullptr ? nullptr : *found;
}

ZoSignal* BuiltNodeList::FindSignal(std::string_view name) const { return Find(signals_, name); }

Enclosure* BuiltNodeList::FindEnclosure(std::string_view name) const {
    return Find(enclosures_, name);
}

VirtualMatrix* BuiltNodeList::FindVirtualMatrix(std::string_view name) const {
    return Find(virtualMatrices_, name);
}

// Only the ownership leaves the entry, its plain pointer stays. A second call for the same node
// therefore finds the entry but moves out an empty pointer and answers null.
std::unique_ptr<ConfigNode> BuiltNodeList::Release(const ConfigNode& node) {
    if (!ownedIndexed_) {
        ownedEntries_.reserve(entries_.size());
        for (Entry& entry : entries_) {
            if (entry.owned) ownedEntries_.try_emplace(entry.owned.get(), &entry);
        }
        ownedIndexed_ = true;
    }
    const auto it = ownedEntries_.find(&node);
    return it == ownedEntries_.end() ? nullptr : std::move(it->second->owned);
}

void BuiltNodeList::MoveInto(ZoModel& model) {
    for (Entry& entry : entries_) {
        if (entry.owned) {
            model.InsertNode(std::move(entry.owned));
        } else if (auto* signal = dynamic_cast<ZoSignal*>(entry.node)) {
            // An entry that owns nothing is a signal or a released node; the cast lets only
            // signals through, so a released node is not inserted twice. It reads the node, which
            // must still be alive.
            model.InsertSignal(*signal);
        }
    }
    entries_.clear();
    // These pointers lead into entries_ and have to go with it; the cleared flag lets a later
    // Release build the map afresh.
    ownedEntries_.clear();
    ownedIndexed_ = false;
    bindTargets_.Clear();
    signals_.Clear();
    enclosures_.Clear();
    virtualMatrices_.Clear();
}

}  // namespace qv
