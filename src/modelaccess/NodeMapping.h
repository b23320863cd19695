#pragma once
#include <cstddef>
#include <vector>

namespace qv {

class ConfigNode;

// One pair of a node mapping: a node of the source model and its counterpart
// in the target model; either side may be null (a node without counterpart),
// never both.
struct NodePair {
    ConfigNode* source = nullptr;
    ConfigNode* target = nullptr;
};

// The pairs that a one-to-one mapping of two node lists found
// (ZoModel::MapOneToOne). The pairs without a source node come first, in the
// order they were added; the others follow in the order they were added.
class NodeMapping {
public:
    // Raises QvCodingError for a pair of two null nodes.
    void Add(ConfigNode* source, ConfigNode* target);
    const std::vector<NodePair>& Pairs() const { return pairs_; }
    std::size_t Size() const { return pairs_.size(); }
    bool IsEmpty() const { return pairs_.empty(); }
    void Clear();

private:
    std::vector<NodePair> pairs_;
    std::size_t withoutSource_ = 0;
};

}  // namespace qv
