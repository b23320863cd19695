#pragma once
// What the model's channel code reads of an enclosure connector and of the
// enclosure that holds it. Connector and Enclosure implement these, so that
// channels and the maps that refer to connectors need no more than these
// views (a ConnectorRef* is the connector itself, seen through this base).

#include <cstdint>
#include <set>
#include <vector>

#include "model/ConfigNode.h"
#include "model/Enumerations.h"

namespace qv {

class ConnectorRef;

// An enclosure as a holder of connectors.
class EnclosureRef {
public:
    virtual ~EnclosureRef() = default;

    // The enclosure as a node: its name and node id.
    virtual const ConfigNode& EnclosureNode() const = 0;
    // Its model (RootNode::GetRootNodeType).
    virtual ZoCoreRootNode EnclosureModel() const = 0;
    // True when one channel may hold all of these connectors together: each
    // belongs to this enclosure and passes its validity test.
    virtual bool CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const = 0;
    // Whether CheckConnectors judges the connectors of a channel together
    // (a rule over the whole list); false when it judges each on its own, so
    // that a channel asks it about a new connector alone.
    virtual bool ChecksConnectorsTogether() const { return true; }
    // Converts normalized connector numbers (each with the signal path at the
    // same position) of one direction; with toDevice, into the numbers by
    // which the enclosure's device counts them.
    virtual void QueryConnectors(std::vector<std::int32_t>& numbers,
                                 std::vector<std::int32_t>& paths, std::int32_t direction,
                                 bool toDevice) = 0;
};

// One physical input or output of a board installed in an enclosure.
class ConnectorRef {
public:
    virtual ~ConnectorRef() = default;

    // The enclosure that holds the connector.
    virtual EnclosureRef* GetEnclosureRef() const = 0;
    // 1-based position in the enclosure's list of its direction and signal
    // path; 0 when it is not listed.
    virtual std::int32_t GetNormalizedNumber() const = 0;
    virtual std::int32_t GetSignalPath() const = 0;
    virtual ConnectorDirection GetDirection() const = 0;
};

// Orders enclosures by node id, so that sets of them iterate in creation
// order.
struct EnclosureRefIdLess {
    bool operator()(const EnclosureRef* a, const EnclosureRef* b) const {
        return NodeIdLess()(&a->EnclosureNode(), &b->EnclosureNode());
    }
};
using EnclosureRefSet = std::set<EnclosureRef*, EnclosureRefIdLess>;

}  // namespace qv
