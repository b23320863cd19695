#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/CompareFlags.h"
#include "model/Enumerations.h"

namespace qv {

class ExceptionAccumulator;
class QvProgress;
class Reporter;

// Base of every node of the configuration model: a name and a process-wide
// unique id under which the node is filed in the node registry from
// construction to destruction. Nodes are identities, not values: Clone makes
// a new node with a new id.
class ConfigNode {
public:
    // Takes the next id and files the node. Throws ZoModelError
    // (MaxNodeCountExceeded) when the ids have run out; after the counter has
    // wrapped, a node whose id is still held by a live node keeps that id but
    // is not filed (Lookup keeps finding the older node).
    explicit ConfigNode(std::string name = {});
    // The same with the name copied from its text: a name built just before
    // and then moved in is read back right after its bytes were written,
    // which waits for the writes.
    struct NameText {
        std::string_view text;
    };
    explicit ConfigNode(NameText name);
    virtual ~ConfigNode();
    ConfigNode& operator=(const ConfigNode&) = delete;

    // Hands the node's report record to the one Reporter operation of its kind.
    virtual void Accept(Reporter& reporter) = 0;
    // A new node that copies this one; the caller owns it.
    virtual std::unique_ptr<ConfigNode> Clone() const = 0;
    virtual ConfigNodeType GetNodeType() const = 0;
    virtual std::string GetName() const;
    // Compares this node (the source side) with another (the target side):
    // sets flags, adds differences to errors and answers a score 0-100. The
    // base checks the node type only: same type sets Identical and answers
    // 100, another type sets Incompatible and answers 0; it reports nothing.
    virtual int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                        CompareFlags& flags) const;
    virtual bool AssertValid() const = 0;
    // Device operations; the base does nothing and answers true.
    virtual bool Configure(ExceptionAccumulator& errors, QvProgress& progress);
    virtual bool Discover(ExceptionAccumulator& errors, QvProgress& progress);
    // Refuses an empty name (false, name unchanged). A new name counts as a
    // node key edit (NodeKeyEdits.h).
    virtual bool SetName(const std::string& name);

    std::uint32_t GetId() const { return id_; }

    // The node filed under the id. Throws QvError "Attempt to access a
    // non-existent configNode" when there is none.
    static ConfigNode& Lookup(std::uint32_t id);
    static void NormalizeCompareFlags(CompareFlags& flags) { qv::NormalizeCompareFlags(flags); }

protected:
    // For Clone: copies the name, takes a new id.
    ConfigNode(const ConfigNode& other);
    // The name as stored here (GetName answers a copy, and derived nodes may
    // answer another name).
    const std::string& StoredName() const noexcept { return name_; }
    // Replaces the stored name when it differs, without the checks of
    // SetName and without counting a key edit (the caller counts one for
    // all the names it changes); answers whether it changed.
    bool ReplaceStoredName(std::string_view name) {
        if (name == std::string_view(name_)) return false;
        name_.assign(name);
        return true;
    }

    // The stored name for a node that composes it in place as it is made
    // (made into a buffer and then copied, a short name is read back right
    // after its bytes were written, which waits for the writes).
    std::string& NameToCompose() noexcept { return name_; }

private:
    std::string name_;
    std::uint32_t id_;
};

// Orders node pointers by node id (then by address, which only matters after
// the ids have wrapped), so that node-keyed containers iterate in creation
// order rather than by address.
struct NodeIdLess {
    template <class T>
    bool operator()(const T* a, const T* b) const {
        const std::uint32_t ia = IdOf(a);
        const std::uint32_t ib = IdOf(b);
        return ia != ib ? ia < ib : std::less<const T*>()(a, b);
    }

private:
    static std::uint32_t IdOf(const ConfigNode* node) { return node ? node->GetId() : 0; }
};

}  // namespace qv
