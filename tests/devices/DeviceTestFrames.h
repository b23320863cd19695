#pragma once
// Frame metrics for device tests.

#include <cstdint>

#include "model/BraidwayMetrics.h"

namespace qv::test {

// A small multi-path frame: two nodes a side, four links a table.
struct SmallBraidwayFrame : BraidwayMetrics {
    std::uint16_t GetInputNodeCount() const override { return 2; }
    std::uint16_t GetOutputNodeCount() const override { return 2; }
    std::uint16_t GetCenterNodeCount() const override { return 2; }
    std::uint16_t GetFrontLinksPerInputNode() const override { return 2; }
    std::uint16_t GetFrontLinksPerCenterNode() const override { return 2; }
    std::uint16_t GetBackLinksPerOutputNode() const override { return 2; }
    std::uint16_t GetBackLinksPerCenterNode() const override { return 2; }
    std::uint16_t GetFrontLinkCount() const override { return 4; }
    std::uint16_t GetBackLinkCount() const override { return 4; }
    std::uint16_t GetInputNodeSize() const override { return 2; }
    std::uint16_t GetOutputNodeSize() const override { return 2; }
};

}  // namespace qv::test
