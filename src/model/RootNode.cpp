#include "model/RootNode.h"

#include "model/ConfigNode.h"

namespace qv {
namespace {

// The root-node kind as a sort key; -1 for a node that is no root node.
std::int64_t KindKey(const ConfigNode& node) {
    const auto* root = dynamic_cast<const RootNode*>(&node);
    return root ? static_cast<std::int64_t>(root->GetRootNodeType()) : -1;
}

}  // namespace

RootNode::RootNode(const std::string& abbreviation) : abbreviation_(abbreviation) {}

RootNode::~RootNode() = default;

void RootNode::SetProductType(std::int32_t productType) { productType_ = productType; }

bool NodeTypeOrder::operator()(const ConfigNode& a, const ConfigNode& b) const {
    const auto typeA = a.GetNodeType();
    const auto typeB = b.GetNodeType();
    if (typeA != typeB) return typeA < typeB;
    return KindKey(a) < KindKey(b);
}

}  // namespace qv
