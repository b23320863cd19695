#include "modelaccess/AbstractZoCoreBuilder.h"

#include <stdexcept>

#include "modelaccess/ModelAccessTexts.h"

namespace qv {
namespace {

using Mapping = AbstractZoCoreBuilder::ConnectorMapping;

// 16-bit arithmetic that wraps (unsigned, so that no product overflows an int).
constexpr std::uint16_t U16(unsigned value) { return static_cast<std::uint16_t>(value); }
constexpr std::uint16_t Times(std::uint16_t a, std::uint16_t b) {
    return U16(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}

}  // namespace

void AbstractZoCoreBuilder::DirectConnectorMapping::Map(std::uint16_t /*k*/, ZCFNumbers connectors,
                                                        std::vector<std::uint16_t>& out) const {
    out.insert(out.end(), connectors.begin(), connectors.end());
}

void AbstractZoCoreBuilder::SpanningConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                          std::vector<std::uint16_t>& out) const {
    for (const std::uint16_t x : connectors) out.push_back(U16(x + k - 1u));
}

void AbstractZoCoreBuilder::SequentialConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                            std::vector<std::uint16_t>& out) const {
    if (connectors.empty()) return;
    const std::uint16_t span = U16(connectors.back() - connectors.front() + 1u);
    const std::uint16_t step = Times(span, U16(k - 1u));
    for (const std::uint16_t x : connectors) out.push_back(U16(x + step));
}

void AbstractZoCoreBuilder::OffsetConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                        std::vector<std::uint16_t>& out) const {
    if (connectors.empty()) return;
    const std::uint16_t first = connectors.front();
    for (const std::uint16_t x : connectors) out.push_back(U16(x + k - first));
}

std::unique_ptr<Mapping> AbstractZoCoreBuilder::MakeConnectorMapping(ZCFMappingClass mapping) {
    switch (mapping) {
        case ZCFMappingClass::Direct:
            return std::make_unique<DirectConnectorMapping>();
        case ZCFMappingClass::Spanning:
            return std::make_unique<SpanningConnectorMapping>();
        case ZCFMappingClass::Sequential:
            return std::make_unique<SequentialConnectorMapping>();
        case ZCFMappingClass::Offset:
            return std::make_unique<OffsetConnectorMapping>();
        default:
            throw std::runtime_error(texts::kUnsupportedMappingClass);
    }
}

const Mapping& AbstractZoCoreBuilder::ConnectorMappingOf(ZCFMappingClass mapping) {
    // The mappings hold no state: one of each serves every line.
    static const DirectConnectorMapping direct;
    static const SpanningConnectorMapping spanning;
    static const SequentialConnectorMapping sequential;
    static const OffsetConnectorMapping offset;
    switch (mapping) {
        case ZCFMappingClass::Direct:
            return direct;
        case ZCFMappingClass::Spanning:
            return spanning;
        case ZCFMappingClass::Sequential:
            return sequential;
        case ZCFMappingClass::Offset:
            return offset;
        default:
            throw std::runtime_error(texts::kUnsupportedMappingClass);
    }
}

void AbstractZoCoreBuilder::MapConnectors(std::uint32_t enclosure, ZCFNumbers connectors,
                                          ZCFNumbers slots, ZCFMappingClass mapping) {
    const ConnectorDirection direction = GetCurrentDirection();
    if (direction == ConnectorDirection_Input || direction == ConnectorDirection_Both) {
        MapDirection(enclosure, ConnectorDirection_Input, GetInputSlotSize(enclosure), connectors,
                     slots, mapping);
    }
    if (direction == ConnectorDirection_Output || direction == ConnectorDirection_Both) {
        MapDirection(enclosure, ConnectorDirection_Output, GetOutputSlotSize(enclosure), connectors,
                     slots, mapping);
    }
}

void AbstractZoCoreBuilder::MapDirection(std::uint32_t enclosure, ConnectorDirection direction,
                                         std::uint16_t slotSize, ZCFNumbers connectors,
                                         ZCFNumbers slots, ZCFMappingClass mapping) {
    // No channel holds more connectors than there are 16-bit numbers.
    if (!slots.empty() && connectors.size() > kMaxMappedConnectors / slots.size()) {
        throw std::runtime_error(texts::kMappingTooLarge);
    }
    // The buffers are kept between lines: a file has a line per channel and
    // enclosure, so building them anew would cost an allocation each time.
    std::vector<std::uint16_t>& absolute = absoluteScratch_;
    absolute.clear();
    absolute.reserve(slots.size() * connectors.size());
    for (const std::uint16_t slot : slots) {
        const std::uint16_t base = Times(U16(slot - 1u), slotSize);
        for (const std::uint16_t position : connectors) absolute.push_back(U16(base + position));
    }
    const Mapping& mapper = ConnectorMappingOf(mapping);
    // A copy: adding participants must not see the block change under it.
    std::vector<std::uint16_t>& channels = channelsScratch_;
    const std::vector<std::uint16_t>& current = GetCurrentChannelNumbers();
    channels.assign(current.begin(), current.end());
    if (channels.empty()) throw std::runtime_error(texts::kMappingWithoutChannels);
    const std::uint16_t first = channels.front();
    std::vector<std::uint16_t>& out = mappedScratch_;
    for (const std::uint16_t channel : channels) {
        out.clear();
        mapper.Map(U16(channel - first + 1u), absolute, out);
        AddParticipant(channel, enclosure, direction, out);
    }
}

}  // namespace qv
