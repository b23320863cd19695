#pragma once
#include <cstdint>

namespace qv {

// The direction of a virtual-matrix channel: source channels carry input
// connectors, destination channels output connectors.
enum class ChannelDirection : std::int32_t {
    Source = 0,
    Destination = 1,
};

// The number of a direction where callers and records use numbers (0 source,
// 1 destination).
constexpr std::int32_t ChannelDirectionNumber(ChannelDirection direction) {
    return static_cast<std::int32_t>(direction);
}

// The direction of such a number as the connector operations read it: 0 is
// source, any other number destination.
constexpr ChannelDirection ChannelDirectionOf(std::int32_t number) {
    return number == 0 ? ChannelDirection::Source : ChannelDirection::Destination;
}

}  // namespace qv
