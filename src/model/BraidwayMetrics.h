#pragma once
#include <cstdint>

namespace qv {

// The sizes of a frame's internal multi-path (Braidway) switching network, as
// the link tables and the Braidway matrix factory read them: input nodes (one
// per input slot), output nodes (one per output slot) and centre nodes (one
// per populated centre slot); every input node has one front link to every
// centre node and every output node one back link to every centre node. The
// values follow the frame's current population at each call.
class BraidwayMetrics {
public:
    virtual ~BraidwayMetrics() = default;

    virtual std::uint16_t GetInputNodeCount() const = 0;
    virtual std::uint16_t GetOutputNodeCount() const = 0;
    virtual std::uint16_t GetCenterNodeCount() const = 0;
    virtual std::uint16_t GetFrontLinksPerInputNode() const = 0;
    virtual std::uint16_t GetFrontLinksPerCenterNode() const = 0;
    virtual std::uint16_t GetBackLinksPerOutputNode() const = 0;
    virtual std::uint16_t GetBackLinksPerCenterNode() const = 0;
    virtual std::uint16_t GetFrontLinkCount() const = 0;
    virtual std::uint16_t GetBackLinkCount() const = 0;
    // Connectors per input (output) node.
    virtual std::uint16_t GetInputNodeSize() const = 0;
    virtual std::uint16_t GetOutputNodeSize() const = 0;
};

}  // namespace qv
