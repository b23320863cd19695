/*
 * Keeps an ordered list of owned child nodes and passes ownership in and out through unique_ptr.
 * Reports and deletion both follow list order, while GetChildren lends plain pointers that are
 * good only as long as the children live.
 */
#include "model/Composite.h"

#include <algorithm>
#include <utility>

namespace qv {

Composite::Composite(std::string name, bool hasChildren)
    : ConfigNode(std::move(name)), hasChildren_(hasChildren) {}

Composite::~Composite() { Composite::DeleteChildren(); }

void Composite::Accept(Reporter& reporter) {
    // By index: a child's report may not invalidate the walk.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Accept(reporter);
}

std::unique_ptr<ConfigNode> Composite::AddChild(std::unique_ptr<ConfigNode> node) {
    // A null node also comes back as null, which a caller cannot tell from a node that was taken.
    if (!node || !hasChildren_) return node;
    children_.push_back(std::move(node));
    return nullptr;
}

std::unique_ptr<ConfigNode> Composite::RemoveChild(const ConfigNode* node) {
    if (!node) return nullptr;
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [node](const auto& child) { return child.get() == node; });
    if (it == children_.end()) return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the node.
    std::unique_ptr<ConfigNode> taken = std::move(*it);
    children_.erase(it);
    return taken;
}

std::size_t Composite::DeleteChildren() {
    // Out of the list first, so that no child sees a half-deleted list.
    std::vector<std::unique_ptr<ConfigNode>> doomed = std::move(children_);
    children_.clear();
    for (auto& child : doomed) child.reset();
    // The reset entries are still in the vector, so its size is the number of children deleted.
    return doomed.size();
}

void Composite::GetChildren(std::vector<ConfigNode*>& out) const {
    std::vector<ConfigNode*> mine;
    mine.reserve(children_.size());
    for (const auto& child : children_) mine.push_back(child.get());
    // With children a and b, an out of [x] becomes [a, b, x].
    out.insert(out.begin(), mine.begin(), mine.end());
}

}  // namespace qv
