#pragma once
// What a renumbering of a VM's channels leaves behind: local-preset
// switches, controller keys and monitor destinations keep the channel
// numbers they had, so after "Collapse Channel Gaps" or a delete-all they
// may name another channel or none. Nothing is changed in them; each one is
// reported as a warning.

#include <cstdint>
#include <map>

namespace qv {
class VirtualMatrix;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

// The channels of a VM by number, before the renumbering.
struct ChannelNumbersBefore {
    explicit ChannelNumbersBefore(const VirtualMatrix& vm);
    // Number -> the channel node's id, per direction.
    std::map<std::uint16_t, std::uint32_t> sources;
    std::map<std::uint16_t, std::uint32_t> destinations;
};

// Adds a warning to the application's accumulator for each reference to the
// VM's channels that now names another channel or a missing one, lists them
// and puts the accumulated-errors text on the status line. Answers the number
// of warnings.
int WarnStaleChannelReferences(ZoDocument& document, const VirtualMatrix& vm,
                               const ChannelNumbersBefore& before);

}  // namespace qv::ui
