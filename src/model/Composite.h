#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/ConfigNode.h"

namespace qv {

// A node that may own child nodes. The child list exists only when the
// composite was created with one; the operations on a composite without a
// list (and on a null node) do nothing.
class Composite : public ConfigNode {
public:
    Composite(std::string name, bool hasChildren);
    // Deletes the children in list order.
    ~Composite() override;

    // Hands the reporter to each child in list order; the composite itself
    // reports nothing.
    void Accept(Reporter& reporter) override;

    // Appends the node and takes it over. Answers null when taken; a composite
    // without a list hands the node back to the caller.
    [[nodiscard]] virtual std::unique_ptr<ConfigNode> AddChild(std::unique_ptr<ConfigNode> node);
    // Takes the node out of the list and hands it to the caller (not deleted);
    // null when it is not a child.
    virtual std::unique_ptr<ConfigNode> RemoveChild(const ConfigNode* node);
    // Deletes every child in list order, empties the list and answers how many
    // there were (0 without a list).
    virtual std::size_t DeleteChildren();
    // Inserts the children, in order, at the front of out.
    virtual void GetChildren(std::vector<ConfigNode*>& out) const;

    bool HasChildList() const { return hasChildren_; }

private:
    bool hasChildren_;
    std::vector<std::unique_ptr<ConfigNode>> children_;
};

}  // namespace qv
