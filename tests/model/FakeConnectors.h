/*
 * Test doubles whose answers are set through constructor arguments and public fields. A
 * FakeConnector points to its enclosure, and FakeEnclosure compares that pointer with itself when
 * it judges a list of connectors. The lists it was asked about stay in a log that a test can read
 * afterwards.
 */
#pragma once
// An enclosure and its connectors as the channel code sees them.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/ConnectorRef.h"
#include "model/TestNodes.h"

namespace qv::test {

class FakeEnclosure : public TargetNode, public EnclosureRef {
public:
    explicit FakeEnclosure(const std::string& name, ZoCoreRootNode model = ZoCoreRootNode_Torvane,
                           std::int32_t deviceOffset = 0)
        : TargetNode(name, 0x10, model), deviceOffset_(deviceOffset) {}

    const ConfigNode& EnclosureNode() const override { return *this; }
    ZoCoreRootNode EnclosureModel() const override { return GetRootNodeType(); }
    // Accepts a list when each connector is its own and none is refused.
    bool CheckConnectors(const std::vector<const ConnectorRef*>& connectors) const override {
        // Logged before judging, so refused lists are recorded too. The log keeps bare pointers,
        // so the connectors must live as long as a test looks at them.
        checked.push_back(connectors);
        for (const ConnectorRef* c : connectors) {
            if (c->GetEnclosureRef() != this || refused.count(c) != 0) return false;
        }
        return true;
    }
    bool ChecksConnectorsTogether() const override { return judgesTogether; }
    // The device counts a connector as its normalized number plus the offset,
    // plus 1000 per signal path above 1.
    void QueryConnectors(std::vector<std::int32_t>& numbers, std::vector<std::int32_t>& paths,
                         std::int32_t /*direction*/, bool toDevice) override {
        // Numbers change in place and just on the way to the device; the other direction leaves
        // them as they are.
        if (!toDevice) return;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // With offset 10, number 3 on path 2 becomes 3 + 10 + 1000 = 1013. Needs a path for
            // each number.
            numbers[i] += deviceOffset_ + 1000 * (paths[i] - 1);
        }
    }

    std::set<const ConnectorRef*> refused;
    bool judgesTogether = true;
    mutable std::vector<std::vector<const ConnectorRef*>> checked;

private:
    std::int32_t deviceOffset_;
};

class FakeConnector : public ConnectorRef {
public:
    FakeConnector(EnclosureRef* enclosure, std::int32_t number,
                  ConnectorDirection direction = ConnectorDirection_Input, std::int32_t path = 1)
        : enclosure_(enclosure), number_(number), path_(path), direction_(direction) {}

    EnclosureRef* GetEnclosureRef() const override { return enclosure_; }
    std::int32_t GetNormalizedNumber() const override { return number_; }
    std::int32_t GetSignalPath() const override { return path_; }
    ConnectorDirection GetDirection() const override { return direction_; }

private:
    // Not owned; the enclosure must outlive the connector.
    EnclosureRef* enclosure_;
    std::int32_t number_;
    std::int32_t path_;
    ConnectorDirection direction_;
};

}  // namespace qv::test
