/*
 * Keeps the target's half of each binding as a list of plain pointers, which BindableNode edits
 * through LinkBound and UnlinkBound in step with its own list.
 */
#include "model/BindTarget.h"

#include <algorithm>

#include "model/BindableNode.h"
#include "model/NodeKeyEdits.h"

namespace qv {

BindTarget::BindTarget(std::uint32_t qvNetId, const std::string& name,
                       const std::string& abbreviation)
    : Composite(name, false), RootNode(abbreviation), qvNetId_(qvNetId) {}

// UnbindFrom calls back into UnlinkBound, which shortens bound_, so the loop takes the front
// afresh each time and holds no iterator.
BindTarget::~BindTarget() {
    while (!bound_.empty()) bound_.front()->UnbindFrom(*this);
}

void BindTarget::Accept(Reporter& /*reporter*/) {}

void BindTarget::SetQvNetID(std::uint32_t qvNetId) {
    if (qvNetId == qvNetId_) return;
    qvNetId_ = qvNetId;
    CountNodeKeyEdit();
}

bool BindTarget::RemoveConstituentVM(VirtualMatrix* /*vm*/) { return false; }

void BindTarget::GetChildren(std::vector<ConfigNode*>& out) const {
    out.insert(out.begin(), bound_.begin(), bound_.end());
}

bool BindTarget::AcceptsBinding(const BindableNode& /*node*/, std::string& /*reason*/) const {
    return true;
}

void BindTarget::LinkBound(BindableNode& node) { bound_.push_back(&node); }

void BindTarget::UnlinkBound(const BindableNode& node) {
    // Removes every entry equal to the node; an absent node changes nothing.
    bound_.erase(std::remove(bound_.begin(), bound_.end(), &node), bound_.end());
}

}  // namespace qv
