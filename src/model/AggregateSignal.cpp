/*
 * Groups signals under one name without owning them. AddMember guards the list against null and
 * against a second signal of the same name, while the membership tests and ReplaceMember compare
 * by address, so an equal name on another object does not match.
 */
#include "model/AggregateSignal.h"

#include <algorithm>

#include "model/ZoSignal.h"

namespace qv {

AggregateSignal::AggregateSignal(std::string name, const std::vector<ConfigNode*>& nodes,
                                 std::string description)
    : name_(std::move(name)), description_(std::move(description)) {
    for (ConfigNode* node : nodes) {
        auto* signal = dynamic_cast<ZoSignal*>(node);
        // A node that is no ZoSignal arrives as null and is refused. A refused signal adds no type
        // either.
        if (AddMember(signal)) signalTypes_.insert(signal->GetSignalType());
    }
}

// The members are plain pointers and are not deleted here.
AggregateSignal::~AggregateSignal() = default;

void AggregateSignal::GetMembers(std::vector<ConfigNode*>& out) const {
    out.insert(out.end(), members_.begin(), members_.end());
}

bool AggregateSignal::CanAdd(const ZoSignal& signal) const {
    const std::string name = signal.GetName();
    return std::none_of(members_.begin(), members_.end(),
                        [&](const ZoSignal* m) { return m->GetName() == name; });
}

bool AggregateSignal::AddMember(ZoSignal* signal) {
    if (signal == nullptr || !CanAdd(*signal)) return false;
    members_.push_back(signal);
    return true;
}

bool AggregateSignal::AllMembersIn(const std::vector<ConfigNode*>& nodes) const {
    // An aggregate without members answers true for any list.
    return std::all_of(members_.begin(), members_.end(), [&](const ZoSignal* m) {
        return std::find(nodes.begin(), nodes.end(), static_cast<const ConfigNode*>(m)) !=
               nodes.end();
    });
}

bool AggregateSignal::SameMembers(const std::vector<ConfigNode*>& nodes) const {
    // With members A and B, the list B, A matches; A, A fails because B is missing, and A, B, C
    // fails on size.
    return nodes.size() == members_.size() && AllMembersIn(nodes);
}

bool AggregateSignal::ReplaceMember(ZoSignal* newSignal, const ZoSignal* oldSignal) {
    if (newSignal == nullptr || oldSignal == nullptr) return false;
    const auto it = std::find(members_.begin(), members_.end(), oldSignal);
    if (it == members_.end()) return false;
    *it = newSignal;
    return true;
}

}  // namespace qv
