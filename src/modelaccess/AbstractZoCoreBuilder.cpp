/*
 * Turns one participant line into one AddParticipant call per channel and direction. MapConnectors
 * reads the direction of the block and hands each one to MapDirection, which makes absolute
 * connectors from slots and positions and then moves that list on for each channel. The amount
 * comes from ShiftOf, which the ConnectorMapping classes use too, so both routes give the same
 * numbers. The scratch vectors belong to the builder and not to the call, so AddParticipant must
 * not start another mapping on the same object.
 */
#include "modelaccess/AbstractZoCoreBuilder.h"

#include <array>
#include <span>
#include <stdexcept>

#include "modelaccess/ModelAccessTexts.h"

namespace qv {
namespace {

using Mapping = AbstractZoCoreBuilder::ConnectorMapping;

// 16-bit arithmetic that wraps (unsigned, so that no product overflows an int).
constexpr std::uint16_t U16(unsigned value) { return static_cast<std::uint16_t>(value); }
// Only the low 16 bits stay: 300 x 300 is 90000, which gives 24464.
constexpr std::uint16_t Times(std::uint16_t a, std::uint16_t b) {
    return U16(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}

}  // namespace

// For connectors 5 to 8 and k = 3, Spanning gives 2 (7 to 10), Sequential gives 4 x 2 = 8 (13 to
// 16), and Offset gives 3 - 5, which wraps to 65534 and brings the list to 3 to 6.
std::uint16_t AbstractZoCoreBuilder::ShiftOf(ZCFMappingClass mapping, std::uint16_t k,
                                             ZCFNumbers connectors) {
    switch (mapping) {
        case ZCFMappingClass::Spanning:
            return U16(k - 1u);
        case ZCFMappingClass::Sequential:
            // The span comes from the ends of the list as written, not from its smallest and
            // largest number: 1, 4 gives 4, but 4, 1 gives 1 - 4 + 1, which wraps to 65534.
            return Times(U16(connectors.back() - connectors.front() + 1u), U16(k - 1u));
        case ZCFMappingClass::Offset:
            return U16(k - connectors.front());
        // Direct ends here together with unsupported classes, so a 0 does not prove the class
        // valid; MapDirection relies on CheckMappingClass for that.
        default:
            return 0;
    }
}

namespace {

// Adds to out without clearing it. The connectors must not lie in out itself, since push_back may
// move its storage during the loop.
void AppendShifted(ZCFMappingClass mapping, std::uint16_t k, ZCFNumbers connectors,
                   std::vector<std::uint16_t>& out) {
    // ShiftOf may read front() and back(), which are undefined on an empty list.
    if (connectors.empty()) return;
    const std::uint16_t shift = AbstractZoCoreBuilder::ShiftOf(mapping, k, connectors);
    for (const std::uint16_t x : connectors) out.push_back(U16(x + shift));
}

}  // namespace

void AbstractZoCoreBuilder::DirectConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                        std::vector<std::uint16_t>& out) const {
    AppendShifted(ZCFMappingClass::Direct, k, connectors, out);
}

void AbstractZoCoreBuilder::SpanningConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                          std::vector<std::uint16_t>& out) const {
    AppendShifted(ZCFMappingClass::Spanning, k, connectors, out);
}

void AbstractZoCoreBuilder::SequentialConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                            std::vector<std::uint16_t>& out) const {
    AppendShifted(ZCFMappingClass::Sequential, k, connectors, out);
}

void AbstractZoCoreBuilder::OffsetConnectorMapping::Map(std::uint16_t k, ZCFNumbers connectors,
                                                        std::vector<std::uint16_t>& out) const {
    AppendShifted(ZCFMappingClass::Offset, k, connectors, out);
}

// A new class needs a case here, in CheckMappingClass and in ShiftOf; left out of ShiftOf alone,
// it would map like Direct without an error.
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

void AbstractZoCoreBuilder::CheckMappingClass(ZCFMappingClass mapping) {
    switch (mapping) {
        case ZCFMappingClass::Direct:
        case ZCFMappingClass::Spanning:
        case ZCFMappingClass::Sequential:
        case ZCFMappingClass::Offset:
            return;
        default:
            throw std::runtime_error(texts::kUnsupportedMappingClass);
    }
}

void AbstractZoCoreBuilder::MapConnectors(std::uint32_t enclosure, ZCFNumbers connectors,
                                          ZCFNumbers slots, ZCFMappingClass mapping) {
    // Read once, so both passes follow the same direction whatever AddParticipant changes in
    // between.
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
        // Dividing the limit avoids a product that could overflow. With 3 slots the quotient is
        // 21845, and one connector more would make 65538.
        throw std::runtime_error(texts::kMappingTooLarge);
    }
    // A line in the first slot alone (a line that names no slots) keeps its
    // positions as they are. Another line names a few connectors, which fit
    // a buffer on the stack; a longer one goes to a buffer kept between
    // lines, so that no line costs an allocation.
    const std::size_t count = slots.size() * connectors.size();
    ZCFNumbers absolute = connectors;
    std::array<std::uint16_t, kShortLine> shortLine;
    // The size test must come first, as front() needs a slot. An empty slot list enters the branch
    // and leaves absolute empty.
    if (slots.size() != 1 || Times(U16(slots.front() - 1u), slotSize) != 0) {
        if (count > shortLine.size()) absoluteScratch_.resize(count);
        // The pointer is taken after the resize, which may move the storage.
        std::uint16_t* const begin =
            count > shortLine.size() ? absoluteScratch_.data() : shortLine.data();
        std::uint16_t* next = begin;
        for (const std::uint16_t slot : slots) {
            // With a slot size of 8, slot 3 has base 16, so position 5 becomes connector 21.
            const std::uint16_t base = Times(U16(slot - 1u), slotSize);
            for (const std::uint16_t position : connectors) *next++ = U16(base + position);
        }
        absolute = ZCFNumbers(begin, count);
    }
    CheckMappingClass(mapping);
    const std::vector<std::uint16_t>& current = GetCurrentChannelNumbers();
    if (current.empty()) throw std::runtime_error(texts::kMappingWithoutChannels);
    // Kept by value, because current refers to the derived builder's list, which may change while
    // participants are added.
    const std::uint16_t first = current.front();
    const auto addChannel = [&](std::uint16_t channel) {
        // k follows the channel number, not its place in the list: channels 5, 6 and 9 give 1, 2
        // and 5.
        const std::uint16_t shift =
            absolute.empty() ? 0 : ShiftOf(mapping, U16(channel - first + 1u), absolute);
        if (shift == 0) {
            // The channel's connectors are the block's own.
            AddParticipant(channel, enclosure, direction, absolute);
            return;
        }
        std::array<std::uint16_t, kShortLine> shortMapped;
        // This buffer is separate because absolute stays the source for later channels. It is
        // overwritten for each channel, so AddParticipant must copy what it wants to keep.
        if (count > shortMapped.size()) mappedScratch_.resize(count);
        const std::span<std::uint16_t> out(
            count > shortMapped.size() ? mappedScratch_.data() : shortMapped.data(), count);
        for (std::size_t i = 0; i < count; ++i) out[i] = U16(absolute[i] + shift);
        AddParticipant(channel, enclosure, direction, out);
    };
    if (current.size() == 1) {
        // Most blocks have one channel: its number is all the copy needs.
        addChannel(first);
        return;
    }
    // A copy: adding participants must not see the block change under it.
    std::vector<std::uint16_t>& channels = channelsScratch_;
    channels.assign(current.begin(), current.end());
    for (const std::uint16_t channel : channels) addChannel(channel);
}

}  // namespace qv
