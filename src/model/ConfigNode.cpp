/*
 * Gives each node its name and id and ties its registry entry to its lifetime: the constructors
 * register, the destructor unregisters, and Lookup goes from an id back to the node. The remaining
 * methods are base behaviour that derived nodes may override.
 */
#include "model/ConfigNode.h"

#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/Enumerations.h"
#include "model/NodeKeyEdits.h"
#include "model/NodeRegistry.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::ConfigNode;

// Files the node and answers its id; fails when the ids have run out.
std::uint32_t RegisterNode(ConfigNode& node) {
    // This runs while the base is being constructed, so the derived part does not exist yet and
    // virtual calls would not reach it.
    const NodeRegistry::Registration r = NodeRegistry::Instance().Register(node);
    if (r.id == NodeRegistry::kExhaustedId) {
        // Thrown from the constructor, so the destructor does not run and nothing is unregistered.
        throw ZoModelError({}, ZoModelError::ErrorType_MaxNodeCountExceeded, QV_LOC(kFile));
    }
    return r.id;
}

}  // namespace

// The node is in no index yet: naming it here is no key edit.
ConfigNode::ConfigNode(std::string name) : name_(std::move(name)), id_(RegisterNode(*this)) {}

ConfigNode::ConfigNode(NameText name) : name_(name.text), id_(RegisterNode(*this)) {}

// Only the name is copied; the copy is registered as a node of its own.
ConfigNode::ConfigNode(const ConfigNode& other)
    : name_(other.name_), id_(RegisterNode(*this)) {}

// The node goes along with the id because, after the ids wrap, an older live node may be filed
// under the same id.
ConfigNode::~ConfigNode() { NodeRegistry::Instance().Unregister(id_, *this); }

std::string ConfigNode::GetName() const { return name_; }

int ConfigNode::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                        CompareFlags& flags) const {
    // The score is the matched share of the possible weight: 5 * 100 / 5 = 100 for the same type,
    // 0 * 100 / 5 = 0 otherwise.
    constexpr int kTypeWeight = 5;
    const int possible = kTypeWeight;
    int matched = 0;
    if (GetNodeType() == other.GetNodeType()) {
        matched += kTypeWeight;
        flags.set(CompareGrade_Identical);
    } else {
        flags.set(CompareGrade_Incompatible);
    }
    return matched * 100 / possible;
}

bool ConfigNode::Configure(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
    return true;
}

bool ConfigNode::Discover(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/) {
    return true;
}

bool ConfigNode::SetName(const std::string& name) {
    if (name.empty()) return false;
    // Setting the same name again succeeds but counts no key edit.
    if (name != name_) {
        name_ = name;
        CountNodeKeyEdit();
    }
    return true;
}

ConfigNode& ConfigNode::Lookup(std::uint32_t id) {
    ConfigNode* node = NodeRegistry::Instance().Find(id);
    if (!node) throw QvError("Attempt to access a non-existent configNode", ErrorRating_Error);
    // The node found must carry the requested id itself; a mismatch is treated like a missing
    // node.
    if (node->GetId() != id) {
        throw QvError("Attempt to access a non-existant configNode", ErrorRating_Error);
    }
    return *node;
}

}  // namespace qv
