#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "model/ChannelDirection.h"
#include "modelaccess/AbstractZoModel.h"

namespace qv {

class IVirtualMatrix;
class LocalPreset;
class MetaVM;
class VirtualChannel;
class VirtualMatrix;

// The ".lsm" summary of a model's virtual matrices: for every VM and meta VM
// its size, the network connectors that serve each of its channels, and its
// local presets, as '|'-separated hexadecimal fields (HexString):
//
//   Version|0.0.1                          then a blank line
//   Participants|<address>|...|            every enclosure of the VMs, rising; a blank line
//   VM|<0x80000000+n>|<src>|<dst>|<presets>|<signals>|
//                                          (a meta VM: signals 1); a blank line, then
//   \t\t<connector>|<connector>|...|      one line per source channel 1..count,
//                                          a blank line, one per destination channel
//   ...local-preset blocks, a blank line.
//
// A connector field is the connector's number as the device counts it (bits
// 0-18), the position of its enclosure in the participant list (bits 19-28)
// and the direction (bit 29: 1 for a destination). Within a channel line the
// enclosures come in the order of the participant list (rising network
// address) and each enclosure's connectors in the channel's signal order.
// VMs that belong to a meta VM have no section of their own; the meta VMs'
// sections follow the VMs'.
class LSMExporter {
public:
    // Writes the header; a stream already failed raises std::runtime_error
    // "Failed stream passed to LSMExporter constructor.".
    explicit LSMExporter(std::ostream& out);

    // Nothing for an empty list; nodes that are no VM or meta VM are passed
    // over.
    void Export(const NodeList& nodes);

    // The position of the address in the participant list; -1 when absent.
    std::int32_t IndexOfParticipant(std::uint32_t address) const;

private:
    void WriteParticipants();
    void WriteVM(const VirtualMatrix& vm);
    void WriteMetaVM(const MetaVM& metaVM);
    void WriteHead(const IVirtualMatrix& vm, std::uint32_t signalCount);
    template <class ChannelOf>
    void WriteChannels(std::uint16_t count, ChannelDirection direction, ChannelOf channelOf);
    void WriteChannel(const VirtualChannel& channel, ChannelDirection direction);
    void WriteLocalPreset(const LocalPreset& preset);

    std::ostream& out_;
    std::vector<std::uint32_t> participants_;
};

}  // namespace qv
