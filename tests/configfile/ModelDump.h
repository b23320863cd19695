/*
 * Turns a loaded model into a flat list of text lines, so that two models can be compared with one
 * vector comparison. DumpModel walks the node set, writes a head line for each entry and then
 * picks at most one helper by the node's dynamic type. The helpers append to the same output
 * vector, so the order of lines counts in the comparison as much as their text. Where a container
 * is keyed by node pointers its lines are gathered apart and sorted first, because pointer order
 * can differ between two loads of the same file.
 */
#pragma once
// A model written down node by node through the model's own getters (not the
// file reporter), by names rather than node ids, so that two models opened
// from different files compare line by line: names, labels, addresses, serial
// numbers, boards, serial ports, matrices, bindings, passwords, keys,
// monitors, VM signals, priorities, sync participants, flags, channels with
// their connectors, local presets and meta-VM constituents. Entries of maps
// keyed by node are sorted by name.

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"
#include "model/RootNode.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoMonitor.h"
#include "model/ZoSignal.h"
#include "modelaccess/ZoModel.h"

namespace qv::test {

namespace dump_detail {

inline std::string EnclosureName(const Enclosure* enclosure) {
    return enclosure ? enclosure->GetName() : std::string("<none>");
}

// Takes its argument by value: the caller's vector is left as it was when passed as an lvalue, and
// the copy is what gets sorted and returned.
inline std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline void Append(std::vector<std::string>& out, const std::vector<std::string>& lines) {
    out.insert(out.end(), lines.begin(), lines.end());
}

// Writes a head line with the channel's number, name and label, then one deeper indented line per
// signal of its connector map. The head goes straight to the output while the signal lines are
// collected and sorted, so the head stays above them.
inline void DumpChannel(std::vector<std::string>& out, const char* head,
                        const VirtualChannel& channel) {
    out.push_back(fmt::format("  {} {} '{}' '{}'", head, channel.GetNumber(),
                              channel.GetChannelName(), channel.GetLabel()));
    std::vector<std::string> lines;
    for (const auto& [signal, connector] : channel.GetConnectorMap()) {
        // A signal mapped to no connector is written as a dash instead of being left out, so that
        // it differs from a signal the channel does not have at all.
        if (connector == nullptr) {
            lines.push_back(fmt::format("    {} -", signal->GetName()));
            continue;
        }
        const EnclosureRef* ref = connector->GetEnclosureRef();
        lines.push_back(fmt::format("    {} {}:{}.{}", signal->GetName(),
                                    ref ? ref->EnclosureNode().GetName() : "<none>",
                                    connector->GetNormalizedNumber(), connector->GetSignalPath()));
    }
    Append(out, Sorted(lines));
}

// Writes a VM in a fixed sequence: the head line, one sorted block for everything keyed by node,
// then the source channels, the destination channels and the local presets in the order the model
// gives them. A change in that order therefore shows as a difference.
inline void DumpVM(std::vector<std::string>& out, const VirtualMatrix& vm) {
    out.push_back(fmt::format("  vm {} flags {:#x} priorities defined {}", vm.GetNumber(),
                              vm.GetFlags(), vm.ArePrioritiesDefined()));
    // Four kinds of line share this vector and are sorted together. Their leading words keep the
    // kinds apart: matrix flags come first, then priority, signal and sync.
    std::vector<std::string> lines;
    for (const auto& [enclosure, priority] : vm.GetParticipantPriorities()) {
        lines.push_back(fmt::format("  priority {} {}", EnclosureName(enclosure), priority));
    }
    SyncParticipantMap sync;
    vm.GetSyncParticipants(sync);
    for (const auto& [enclosure, on] : sync) {
        lines.push_back(fmt::format("  sync {} {}", EnclosureName(enclosure), on));
    }
    for (const auto& [signal, matrix] : vm.GetSignalMatrixMap()) {
        lines.push_back(fmt::format(
            "  signal {} {}:{}", signal->GetName(),
            matrix ? EnclosureName(matrix->GetEnclosure()) : std::string("<none>"),
            matrix ? matrix->GetNumber() : 0));
    }
    for (const auto& [signal, flags] : vm.GetPMFlags()) {
        lines.push_back(fmt::format("  matrix flags {} {:#x}", signal->GetName(), flags));
    }
    Append(out, Sorted(lines));
    for (const auto& channel : vm.GetSourceChannels()) DumpChannel(out, "input", *channel);
    for (const auto& channel : vm.GetDestinationChannels()) DumpChannel(out, "output", *channel);
    for (const auto& preset : vm.GetLocalPresets()) {
        out.push_back(fmt::format("  preset {} '{}' '{}'", preset->GetNumber(), preset->GetName(),
                                  preset->GetLabel()));
        // The map goes from output to input, but the line is written input first: an entry of
        // output 3 fed by input 7 reads "7 -> 3".
        for (const auto& [output, input] : preset->GetSwitchMap()) {
            out.push_back(fmt::format("    {} -> {}", input, output));
        }
        for (const std::uint16_t input : preset->GetInputDisconnectList()) {
            out.push_back(fmt::format("    disconnect {}", input));
        }
    }
}

// Writes the enclosure's identity, its boards, its serial ports and its matrices. Boards are not
// sorted, so the same boards listed in another order count as a difference.
inline void DumpEnclosure(std::vector<std::string>& out, const Enclosure& enclosure) {
    out.push_back(fmt::format("  address {:#x} serial '{}' product {}", enclosure.GetQvNetID(),
                              enclosure.GetSerialNumber(), enclosure.GetProductType()));
    std::vector<std::uint16_t> boards;
    enclosure.GetBoardIDs(boards);
    // The format after the colon applies to each joined element, so ids 0x101 and 0 read "0x101
    // 0x0".
    out.push_back(fmt::format("  boards {:#x}", fmt::join(boards, " ")));
    // Ports are numbered from 1 up to and including the count, as are the matrices below; starting
    // at 0 would shift the numbers and miss the last one.
    for (std::int32_t port = 1; port <= enclosure.GetSerialPortCount(); ++port) {
        out.push_back(fmt::format("  port {} baud {} flow {} mode {} class {} echo {}", port,
                                  static_cast<int>(enclosure.GetSerialPortBaud(port)),
                                  static_cast<int>(enclosure.GetSerialPortFlowControl(port)),
                                  static_cast<int>(enclosure.GetSerialPortMode(port)),
                                  enclosure.GetSerialPortControlClass(port),
                                  enclosure.GetSerialPortEcho(port)));
    }
    for (std::int32_t n = 1; n <= enclosure.GetMatrixCount(); ++n) {
        const Matrix* m = enclosure.GetMatrix(n);
        // A number within the count may have no matrix. It is skipped, and since the line carries
        // n, the gap can still be seen from the numbers.
        if (m == nullptr) continue;
        out.push_back(fmt::format("  matrix {} path {} {}x{} from {}/{} replicas {}", n,
                                  m->GetSignalPath(), m->GetInputCount(), m->GetOutputCount(),
                                  m->GetFirstInput(), m->GetFirstOutput(),
                                  m->GetReplicationLevel()));
    }
}

// Writes what bindable nodes share, then tests for three more specific types one after the other.
// The tests are separate ifs, not a chain, so a device that is of several of these types gets the
// lines of each.
inline void DumpDevice(std::vector<std::string>& out, const BindableNode& device) {
    out.push_back(fmt::format("  address {:#x} serial '{}' product {}", device.GetQvNetID(),
                              device.GetSerialNumber(), device.GetProductType()));
    for (const BindTarget* target : device.GetBoundTargets()) {
        out.push_back(fmt::format("  bound to {}", target->GetName()));
    }
    if (const auto* controller = dynamic_cast<const AbstractController*>(&device)) {
        if (controller->HasPassword()) {
            out.push_back(
                fmt::format("  password {}", fmt::join(controller->GetPasswordDigits(), " ")));
        }
    }
    if (const auto* monitor = dynamic_cast<const ZoMonitor*>(&device)) {
        out.push_back(fmt::format("  monitor vm {} destination {}", monitor->GetTargetVM(),
                                  monitor->GetTargetDestination()));
    }
    if (const auto* panel = dynamic_cast<const PushbuttonController*>(&device)) {
        // Keys count from 0, unlike ports and matrices. Each index below the button count must
        // give a button, since the pointer is used without a test.
        for (std::int32_t k = 0; k < panel->GetButtonCount(); ++k) {
            const RemapButton* key = panel->GetButton(k);
            out.push_back(fmt::format("  key {} class {} vm {} channel {} presets {}/{}", k,
                                      static_cast<int>(key->GetKeyClass()), key->GetVM(),
                                      key->GetChannel(), key->GetGlobalPreset(),
                                      key->GetLocalPreset()));
        }
    }
}

}  // namespace dump_detail

// The entry point. The lines follow the order of the node set's entries, which is the model's own
// order and not that of the file, so two files that build equal models in a different statement
// order can still match.
inline std::vector<std::string> DumpModel(const ZoModel& model) {
    using namespace dump_detail;
    std::vector<std::string> out;
    for (const auto& [key, entry] : model.GetNodeSet().GetEntries()) {
        const ConfigNode* node = entry.node;
        // A node that is not a root node has no root kind or abbreviation; it is written with kind
        // -1 and an empty text so that head lines have the same form.
        const auto* root = dynamic_cast<const RootNode*>(node);
        out.push_back(fmt::format("node type {} kind {} '{}' '{}'",
                                  static_cast<int>(node->GetNodeType()),
                                  root ? static_cast<int>(root->GetRootNodeType()) : -1,
                                  node->GetName(), root ? root->GetAbbreviation() : ""));
        // The first matching type wins, and a node of none of these types keeps just its head
        // line. The general BindableNode test stands last, so a type tested above it would get its
        // own lines even if it were bindable too.
        if (const auto* signal = dynamic_cast<const ZoSignal*>(node)) {
            out.push_back(fmt::format("  signal type {}", static_cast<int>(signal->GetSignalType())));
        } else if (const auto* enclosure = dynamic_cast<const Enclosure*>(node)) {
            DumpEnclosure(out, *enclosure);
        } else if (const auto* vm = dynamic_cast<const VirtualMatrix*>(node)) {
            DumpVM(out, *vm);
        } else if (const auto* meta = dynamic_cast<const MetaVM*>(node)) {
            for (const auto& [position, constituent] : meta->GetConstituents()) {
                out.push_back(fmt::format("  constituent {} {}", position,
                                          constituent ? constituent->GetName() : "<none>"));
            }
        } else if (const auto* device = dynamic_cast<const BindableNode*>(node)) {
            DumpDevice(out, *device);
        }
    }
    return out;
}

}  // namespace qv::test
