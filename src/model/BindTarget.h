#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/Composite.h"
#include "model/RootNode.h"

namespace qv {

class BindableNode;
class VirtualMatrix;

// A node that devices bind to: an enclosure or a virtual matrix, addressed by
// its QvNet ID. The bound nodes are observed, not owned: binding and
// unbinding (BindableNode) update both sides together, and whichever side is
// destroyed first unlinks itself from the other.
class BindTarget : public Composite, public RootNode {
public:
    BindTarget(std::uint32_t qvNetId, const std::string& name, const std::string& abbreviation);
    // Unbinds every bound node; the nodes live on.
    ~BindTarget() override;

    // Reports nothing: bound nodes are not visited through their target.
    // Enclosures and virtual matrices report themselves.
    void Accept(Reporter& reporter) override;
    // The bound nodes, in binding order, at the front of out. A kind that
    // shows no children (the virtual matrix) overrides this to do nothing,
    // which also means that no namesake check refuses a binding to it.
    void GetChildren(std::vector<ConfigNode*>& out) const override;

    std::uint32_t GetQvNetID() const { return qvNetId_; }
    // A new address counts as a node key edit (NodeKeyEdits.h).
    void SetQvNetID(std::uint32_t qvNetId);
    // Asked by a node before it binds; accepts every node.
    bool AcceptsBinding(const BindableNode& node, std::string& reason) const;
    // Every node bound to this target, in binding order, whatever GetChildren shows.
    const std::vector<BindableNode*>& GetBoundNodes() const { return bound_; }

    // Drops the virtual matrix from the constituents this target holds and
    // answers whether it held it; the VM's own link to its meta VM is left
    // as it is. Only meta VMs hold constituents: every other target answers
    // false. The model asks before it deletes a VM, so that no meta VM keeps
    // a VM that is gone.
    virtual bool RemoveConstituentVM(VirtualMatrix* vm);

private:
    friend class BindableNode;
    void LinkBound(BindableNode& node);
    void UnlinkBound(const BindableNode& node);

    std::uint32_t qvNetId_;
    std::vector<BindableNode*> bound_;
};

}  // namespace qv
