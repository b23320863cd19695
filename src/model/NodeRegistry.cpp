#include "model/NodeRegistry.h"

namespace qv {

NodeRegistry& NodeRegistry::Instance() {
    static NodeRegistry registry;
    return registry;
}

NodeRegistry::Registration NodeRegistry::Register(ConfigNode& node) {
    std::lock_guard lock(mutex_);
    const std::uint32_t id = nextId_++;
    if (id == kExhaustedId) return {id, false};
    const bool filed = nodes_.emplace(id, &node).second;
    return {id, filed};
}

void NodeRegistry::Unregister(std::uint32_t id, const ConfigNode& node) {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(id);
    if (it != nodes_.end() && it->second == &node) nodes_.erase(it);
}

ConfigNode* NodeRegistry::Find(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : it->second;
}

std::size_t NodeRegistry::Size() const {
    std::lock_guard lock(mutex_);
    return nodes_.size();
}

std::uint32_t NodeRegistry::NextId() const {
    std::lock_guard lock(mutex_);
    return nextId_;
}

void NodeRegistry::ResetForTesting(std::uint32_t nextId) {
    std::lock_guard lock(mutex_);
    nodes_.clear();
    nextId_ = nextId;
}

void NodeRegistry::SetNextIdForTesting(std::uint32_t nextId) {
    std::lock_guard lock(mutex_);
    nextId_ = nextId;
}

}  // namespace qv
