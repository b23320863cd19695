#pragma once
#include <set>
#include <string>
#include <vector>

#include "model/Enumerations.h"

namespace qv {

class ConfigNode;
class ZoSignal;

// A named group of signals that travel together (an RGB group, a stereo
// pair, the two lines of a 422 pair). A plain value object of the hardware
// database, owned by the signal catalogue; its members are the catalogue's
// signals, referred to, never owned.
class AggregateSignal {
public:
    // Takes the signals of the list in order; entries that are no signal, null
    // entries and a second member of one name are left out. The types of the
    // members taken form the signal-type set.
    AggregateSignal(std::string name, const std::vector<ConfigNode*>& nodes,
                    std::string description);
    ~AggregateSignal();
    AggregateSignal(const AggregateSignal&) = delete;
    AggregateSignal& operator=(const AggregateSignal&) = delete;

    std::string GetName() const { return name_; }
    std::string GetDescription() const { return description_; }
    // The member types accepted at construction; later member changes leave
    // it as it is.
    const std::set<ConnectorSignalType>& GetSignalTypes() const { return signalTypes_; }
    // Appends the members, in member order.
    void GetMembers(std::vector<ConfigNode*>& out) const;
    const std::vector<ZoSignal*>& Members() const { return members_; }

    // True when no member has the signal's name.
    bool CanAdd(const ZoSignal& signal) const;
    // Appends the signal unless it is null or CanAdd refuses it.
    bool AddMember(ZoSignal* signal);
    // True when every member is in the list (the same object); true without
    // members.
    bool AllMembersIn(const std::vector<ConfigNode*>& nodes) const;
    // AllMembersIn, and the list has exactly as many entries as there are
    // members.
    bool SameMembers(const std::vector<ConfigNode*>& nodes) const;
    // Puts the new signal in place of the first member that is the old one;
    // false when either is null or the old one is no member.
    bool ReplaceMember(ZoSignal* newSignal, const ZoSignal* oldSignal);

private:
    std::vector<ZoSignal*> members_;
    std::string name_;
    std::string description_;
    std::set<ConnectorSignalType> signalTypes_;
};

}  // namespace qv
