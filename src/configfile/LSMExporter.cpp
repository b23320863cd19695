/*
 * Writes a text summary of virtual matrices to a stream that the caller owns and keeps alive.
 * Export first collects the enclosure addresses of the VMs in participants_, sorts and writes
 * them, and only then writes the sections, because a connector field stores an index into that
 * finished list. Plain VMs and meta VMs share the head and channel writers. The stream's state is
 * tested only on construction, so a caller that must know of a later write error tests the stream
 * after Export.
 */
#include "configfile/LSMExporter.h"

#include <algorithm>
#include <stdexcept>

#include "configfile/ConfigFileTexts.h"
#include "configfile/HexString.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/MetaVM.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace {

constexpr std::uint32_t kVMAddressBase = 0x80000000u;
// 19 connector bits and 10 position bits fill bits 0-28, which puts the direction at bit 29. A
// change to one width moves the shifts above it.
constexpr std::uint32_t kConnectorBits = 0x7FFFFu;  // bits 0-18
constexpr int kPositionShift = 19;
constexpr std::uint32_t kPositionBits = 0x3FFu;  // 10 bits from bit 19
constexpr int kDirectionShift = 29;
constexpr std::uint16_t kNone = 0xFFFF;

}  // namespace

LSMExporter::LSMExporter(std::ostream& out) : out_(out) {
    if (!out_) throw std::runtime_error(texts::kLSMFailedStream);
    out_ << "Version|0.0.1\n\n";
}

void LSMExporter::Export(const NodeList& nodes) {
    // An empty list leaves just the version header in the stream, while a list without any VM
    // still gets a Participants line.
    if (nodes.empty()) return;
    std::vector<const VirtualMatrix*> vms;
    std::vector<const MetaVM*> metaVMs;
    for (const ConfigNode* node : nodes) {
        const auto* vm = dynamic_cast<const IVirtualMatrix*>(node);
        if (vm == nullptr) continue;
        if (node->GetNodeType() == ConfigNodeType_VirtualMatrix) {
            if (const auto* plain = dynamic_cast<const VirtualMatrix*>(node)) vms.push_back(plain);
        } else if (const auto* meta = dynamic_cast<const MetaVM*>(node)) {
            metaVMs.push_back(meta);
        } else {
            continue;
        }
        ParticipantSet enclosures;
        vm->GetParticipants(enclosures);
        // A VM that belongs to a meta VM adds its enclosures here too, although WriteVM gives it
        // no section.
        for (const Enclosure* enclosure : enclosures) {
            const std::uint32_t address = enclosure->GetQvNetID();
            if (std::find(participants_.begin(), participants_.end(), address) ==
                participants_.end()) {
                participants_.push_back(address);
            }
        }
    }
    // Positions count from this sorted order, so nothing that calls IndexOfParticipant may run
    // earlier: 0x30 found before 0x10 still ends at position 1.
    std::sort(participants_.begin(), participants_.end());
    WriteParticipants();
    for (const VirtualMatrix* vm : vms) WriteVM(*vm);
    for (const MetaVM* meta : metaVMs) WriteMetaVM(*meta);
}

std::int32_t LSMExporter::IndexOfParticipant(std::uint32_t address) const {
    const auto it = std::find(participants_.begin(), participants_.end(), address);
    return it == participants_.end() ? -1 : static_cast<std::int32_t>(it - participants_.begin());
}

void LSMExporter::WriteParticipants() {
    out_ << "Participants|";
    for (const std::uint32_t address : participants_) out_ << HexString::Format32(address) << '|';
    out_ << "\n\n";
}

void LSMExporter::WriteHead(const IVirtualMatrix& vm, std::uint32_t signalCount) {
    // VM number 5 becomes 0x80000005.
    out_ << "VM|" << HexString::Format32(kVMAddressBase + vm.GetNumber()) << '|'
         << HexString::Format16(vm.GetSourceChannelCount()) << '|'
         << HexString::Format16(vm.GetDestinationChannelCount()) << '|'
         << HexString::Format16(static_cast<std::uint32_t>(vm.GetLocalPresetCount())) << '|'
         << HexString::Format16(signalCount) << "|\n";
}

// channelOf turns a number counted from 1 into a channel or null, which lets both kinds of VM use
// this loop.
template <class ChannelOf>
void LSMExporter::WriteChannels(std::uint16_t count, ChannelDirection direction,
                                ChannelOf channelOf) {
    out_ << '\n';
    // The counter is wider than count: a 16-bit one would wrap to 0 after 65535 and never end the
    // loop.
    for (std::uint32_t number = 1; number <= count; ++number) {
        // A number without a channel gets no line at all.
        if (const VirtualChannel* channel = channelOf(static_cast<std::uint16_t>(number))) {
            WriteChannel(*channel, direction);
        }
    }
}

void LSMExporter::WriteChannel(const VirtualChannel& channel, ChannelDirection direction) {
    const std::uint32_t directionBit = direction == ChannelDirection::Destination ? 1u : 0u;
    EnclosureRefSet enclosures;
    channel.GetEnclosures(enclosures);
    // By position in the participant list.
    std::vector<std::pair<std::int32_t, Enclosure*>> ordered;
    for (EnclosureRef* ref : enclosures) {
        if (auto* enclosure = dynamic_cast<Enclosure*>(ref)) {
            ordered.emplace_back(IndexOfParticipant(enclosure->GetQvNetID()), enclosure);
        }
    }
    // The set's own order need not be that of the participant list, so the enclosures are sorted
    // by position.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out_ << "\t\t";
    std::vector<ConnectorRef*> connectors;
    for (const auto& [position, enclosure] : ordered) {
        connectors.clear();
        channel.GetConnectorsOfEnclosure(enclosure, connectors);
        for (const ConnectorRef* ref : connectors) {
            const auto* connector = dynamic_cast<const Connector*>(ref);
            if (connector == nullptr) continue;
            const auto number = static_cast<std::uint32_t>(
                enclosure->GetConnectorNumber(*connector, ConnectorNumbering_Device));
            // Connector 5 of the enclosure at position 2, as a destination, gives 0x5 | 0x100000 |
            // 0x20000000 = 0x20100005. The masks keep each part out of its neighbour's bits.
            const std::uint32_t field =
                (number & kConnectorBits) |
                ((static_cast<std::uint32_t>(position) & kPositionBits) << kPositionShift) |
                (directionBit << kDirectionShift);
            out_ << HexString::Format32(field) << '|';
        }
    }
    // A channel without connectors still ends its line, which then holds only the two tabs.
    out_ << '\n';
}

void LSMExporter::WriteLocalPreset(const LocalPreset& preset) {
    out_ << "\n\t\t" << HexString::Format16(static_cast<std::uint32_t>(preset.GetNumber())) << '|'
         << HexString::Format16(static_cast<std::uint32_t>(preset.GetEntryCount())) << "|\n";
    // A disconnected input stands on the left with 0xffff in place of an output.
    for (const std::uint16_t input : preset.GetInputDisconnectList()) {
        out_ << "\t\t" << HexString::Format16(input) << '|' << HexString::Format16(kNone) << "|\n";
    }
    // The map is keyed by output, but the input is written first. Input 0 means no input: output 7
    // with input 0 gives 0xffff|0x0007|.
    for (const auto& [output, input] : preset.GetSwitchMap()) {
        out_ << "\t\t" << HexString::Format16(input != 0 ? input : kNone) << '|'
             << HexString::Format16(output) << "|\n";
    }
}

void LSMExporter::WriteVM(const VirtualMatrix& vm) {
    if (vm.IsConstituent()) return;
    WriteHead(vm, static_cast<std::uint32_t>(vm.GetSignalCount()));
    WriteChannels(vm.GetSourceChannelCount(), ChannelDirection::Source,
                  [&vm](std::uint16_t n) { return vm.GetSourceChannel(n); });
    WriteChannels(vm.GetDestinationChannelCount(), ChannelDirection::Destination,
                  [&vm](std::uint16_t n) { return vm.GetDestinationChannel(n); });
    for (const auto& preset : vm.GetLocalPresets()) WriteLocalPreset(*preset);
    out_ << '\n';
}

void LSMExporter::WriteMetaVM(const MetaVM& metaVM) {
    WriteHead(metaVM, 1);
    WriteChannels(metaVM.GetSourceChannelCount(), ChannelDirection::Source,
                  [&metaVM](std::uint16_t n) { return metaVM.GetSourceChannel(n); });
    WriteChannels(metaVM.GetDestinationChannelCount(), ChannelDirection::Destination,
                  [&metaVM](std::uint16_t n) { return metaVM.GetDestinationChannel(n); });
    out_ << '\n';
}

}  // namespace qv
