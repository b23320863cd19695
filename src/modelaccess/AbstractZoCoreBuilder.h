#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Enumerations.h"
#include "modelaccess/ZCFBuilder.h"

namespace qv {

// The common base of the builders that take a participant line of a channel
// block the way a configuration file holds it (connector positions within a
// slot, slot numbers and a mapping class) and need it one channel at a time:
// the core builder, which builds the model from it, and the file writer. Both
// expand a line through MapConnectors, so a line means the same when it is
// read and when it is written.
//
// MapConnectors asks the derived builder for the slot sizes of the enclosure
// and for the direction and channel numbers of the channel block, and calls
// AddParticipant once per channel (and direction) with the absolute connector
// numbers of that channel. All other statements stay with the derived class.
class AbstractZoCoreBuilder : public ZCFBuilder {
public:
    // The most connectors one participant line may expand to.
    static constexpr std::size_t kMaxMappedConnectors = 65536;

    // How the connectors of a line spread over the channels of the block.
    // Numbers are 16-bit and wrap.
    class ConnectorMapping {
    public:
        virtual ~ConnectorMapping() = default;
        // Appends to out the connectors of the k-th channel of the block
        // (1-based), given the block's absolute connectors in line order.
        virtual void Map(std::uint16_t k, ZCFNumbers connectors,
                         std::vector<std::uint16_t>& out) const = 0;
    };
    // Class 0: every channel gets every connector.
    class DirectConnectorMapping final : public ConnectorMapping {
    public:
        void Map(std::uint16_t k, ZCFNumbers connectors,
                 std::vector<std::uint16_t>& out) const override;
    };
    // Class 1: each connector moves on by one per channel (x + k - 1).
    class SpanningConnectorMapping final : public ConnectorMapping {
    public:
        void Map(std::uint16_t k, ZCFNumbers connectors,
                 std::vector<std::uint16_t>& out) const override;
    };
    // Class 2: the connectors move on by the span of the list per channel
    // (x + span * (k - 1), span = last - first + 1).
    class SequentialConnectorMapping final : public ConnectorMapping {
    public:
        void Map(std::uint16_t k, ZCFNumbers connectors,
                 std::vector<std::uint16_t>& out) const override;
    };
    // Class 3: as spanning, counted from 1 rather than from the first
    // connector (x + k - first).
    class OffsetConnectorMapping final : public ConnectorMapping {
    public:
        void Map(std::uint16_t k, ZCFNumbers connectors,
                 std::vector<std::uint16_t>& out) const override;
    };

    // The mapping of a class 0 to 3. Any other class throws std::runtime_error
    // "unsupported mapping class requested".
    static std::unique_ptr<ConnectorMapping> MakeConnectorMapping(ZCFMappingClass mapping);
    // Each class moves the connectors of the k-th channel on by one amount
    // (16-bit, wrapping): the amount for the block's connectors in line
    // order, which must not be empty; 0 for class 0 and any unsupported one.
    static std::uint16_t ShiftOf(ZCFMappingClass mapping, std::uint16_t k, ZCFNumbers connectors);

    // Expands the line for the current direction: inputs (direction input or
    // both) with the input slot size, then outputs (output or both) with the
    // output slot size; direction none maps nothing. For a direction, the
    // absolute connectors are (slot - 1) x slot size + position, slot by slot;
    // each channel ch of the block then gets AddParticipant(ch, enclosure,
    // direction, its connectors), k being ch - first channel + 1. An
    // unsupported class, a block without channel numbers, and a line of more
    // than kMaxMappedConnectors connectors (connectors x slots), throw
    // std::runtime_error before any participant of that direction is added
    // (for both directions, before the outputs too).
    void MapConnectors(std::uint32_t enclosure, ZCFNumbers connectors, ZCFNumbers slots,
                       ZCFMappingClass mapping) final;

    // Connectors per input (output) slot of the enclosure with the address.
    virtual std::uint16_t GetInputSlotSize(std::uint32_t enclosure) = 0;
    virtual std::uint16_t GetOutputSlotSize(std::uint32_t enclosure) = 0;
    // The direction of the channel block being described (input, output,
    // both; none when there is no block).
    virtual ConnectorDirection GetCurrentDirection() = 0;
    // The channel numbers of that block, in statement order.
    virtual const std::vector<std::uint16_t>& GetCurrentChannelNumbers() = 0;

protected:
    AbstractZoCoreBuilder() = default;

private:
    // Throws as MakeConnectorMapping does for a class it cannot make.
    static void CheckMappingClass(ZCFMappingClass mapping);
    void MapDirection(std::uint32_t enclosure, ConnectorDirection direction, std::uint16_t slotSize,
                      ZCFNumbers connectors, ZCFNumbers slots, ZCFMappingClass mapping);

    // Lines of at most this many connectors (connectors x slots) are mapped
    // in buffers on the stack.
    static constexpr std::size_t kShortLine = 16;
    // MapDirection's buffers for longer lines: the line's absolute
    // connectors, the block's channel numbers and one channel's mapped
    // connectors.
    std::vector<std::uint16_t> absoluteScratch_;
    std::vector<std::uint16_t> channelsScratch_;
    std::vector<std::uint16_t> mappedScratch_;
};

}  // namespace qv
