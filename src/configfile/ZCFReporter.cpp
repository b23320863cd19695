/*
 * Translates filled-in report objects into calls on a ZCFBuilder, leaving out values that mean
 * "nothing set" and choosing the statement form by device kind. Calls depend on state left by
 * earlier ones: signals and enclosures leave their place in reported_, which Rank later uses to
 * sort the contents of a VM. An enclosure leaves its kind and its empty-slot rule for the slots
 * and matrix reported after it. A VM leaves its sorted signals and participants for its channels,
 * so a channel must be reported after its own VM and before the next one.
 */
#include "configfile/ZCFReporter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "configfile/ConfigFileTexts.h"
#include "configfile/ZCFExporter.h"
#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/RemapButton.h"
#include "model/SerialPort.h"
#include "model/Slot.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

// Bindables of product types 5 and 6 get a VM binding statement in ReportBindable in place of
// their monitor list.
constexpr std::int32_t kVMBindingProduct = 5;
constexpr std::int32_t kVMBindingProductAlso = 6;
// Bit 2 of vmFlags (mask 4) is the one flag that can be written with a list of nodes; the other
// bits go out as bare flags.
constexpr int kSyncFlagBit = 2;
constexpr int kVMFlagBits = 16;
constexpr int kMatrixFlagBits = 32;

// Panels whose keys are numbered straight through and can be written as a switch or a nop; see the
// first branch of ReportKeys.
bool IsKeyPanelLM15(ZoCoreRootNode kind) {
    return kind == ZoCoreRootNode_40Key_LM15Controller ||
           kind == ZoCoreRootNode_32Key_LM15Controller ||
           kind == ZoCoreRootNode_16Key_LM15Controller;
}

// Panels whose key numbers start again at 0 for each run of keys of one class; see the second
// branch of ReportKeys.
bool IsXYPanel(ZoCoreRootNode kind) {
    return kind == ZoCoreRootNode_8x4JWController || kind == ZoCoreRootNode_8x8JWController ||
           kind == ZoCoreRootNode_12x8JWController;
}

// Keeps the low 16 bits and checks nothing, so 65537 would come out as 1. Callers must pass
// numbers that fit a 16-bit statement field.
std::uint16_t U16(std::int64_t value) { return static_cast<std::uint16_t>(value); }

// Whether the enclosure of the node id has a board in an IO slot; one the
// registry does not know counts as having one.
bool HoldsAnIOBoard(std::uint32_t nodeId) {
    const Enclosure* enclosure = nullptr;
    try {
        enclosure = dynamic_cast<const Enclosure*>(&ConfigNode::Lookup(nodeId));
    } catch (const QvError&) {
        return true;
    }
    // A node that is known but is no enclosure also counts as holding a board, which keeps empty
    // slot statements from being written for it.
    if (enclosure == nullptr) return true;
    // Slots are numbered from 1, so the count itself is the last valid slot number.
    for (std::int32_t k = 1; k <= enclosure->GetSlotCount(); ++k) {
        const IOSlot* slot = enclosure->GetSlot(k);
        if (slot != nullptr && !slot->IsEmpty()) return true;
    }
    return false;
}

// Answers null both for a missing connector and for one whose enclosure reference is not an
// Enclosure, so callers have one case to test.
Enclosure* EnclosureOf(const ConnectorRef* connector) {
    if (connector == nullptr) return nullptr;
    return dynamic_cast<Enclosure*>(connector->GetEnclosureRef());
}

}  // namespace

// Keeps a reference, so the builder must outlive the reporter.
ZCFReporter::ZCFReporter(ZCFBuilder& builder) : builder_(builder) {}

// --- Order ---------------------------------------------------------------------------

std::pair<std::size_t, std::uint32_t> ZCFReporter::Rank(const ConfigNode* node) const {
    // Pairs compare by position first, then by id. With enclosures 40 and 12 reported in that
    // order, 40 ranks (0, 40) and 12 ranks (1, 12); an unreported node 7 ranks (max, 7) and
    // follows both. A null node takes id 0, ahead of the other unreported ones.
    if (node == nullptr) return {std::numeric_limits<std::size_t>::max(), 0};
    const auto it = reported_.find(node->GetId());
    if (it != reported_.end()) return {it->second, node->GetId()};
    return {std::numeric_limits<std::size_t>::max(), node->GetId()};
}

// Copies the map's entries into a vector because the map's own order cannot be changed. The keys
// must be pointers to nodes, since Rank takes a ConfigNode.
template <class Map>
std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> ZCFReporter::Ordered(
    const Map& map) const {
    std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> entries(map.begin(),
                                                                                      map.end());
    std::stable_sort(entries.begin(), entries.end(), [this](const auto& a, const auto& b) {
        return Rank(a.first) < Rank(b.first);
    });
    return entries;
}

// --- Devices -------------------------------------------------------------------------

void ZCFReporter::ReportBindable(BindableReport& report) {
    // Declare comes first because the statements after it describe the device it names. The
    // controller reports pass through here too and add their password and keys behind it.
    builder_.Declare(report.kind, report.qvNetId, report.name, report.abbreviation);
    builder_.SetProductType(report.productType);
    for (const BindTarget* target : report.boundTargets) {
        if (target != nullptr) builder_.AddBinding(target->GetQvNetID());
    }
    // The placeholder text for an unknown serial number is not written as if it were a real one.
    if (report.serialNumber != texts::kUnknownSerialNumber) {
        builder_.SetSerialNumber(report.serialNumber);
    }
    if (report.kind == ZoCoreRootNode_QRD3 || report.kind == ZoCoreRootNode_QRD12 ||
        report.kind == ZoCoreRootNode_SDU16) {
        builder_.SetDisplay(report.display);
    }
    // These products return here, so whatever monitors the report holds are not written for them.
    if (report.productType == kVMBindingProduct || report.productType == kVMBindingProductAlso) {
        builder_.SetVMBinding(report.vmBindingVM, static_cast<std::uint8_t>(report.vmBindingIndex));
        return;
    }
    // The index counts the monitors written, not their place in the report: with monitors on VM 3,
    // on no VM and on VM 7, the statements carry indexes 0 and 1.
    std::uint16_t index = 0;
    for (const MonitorRecord& monitor : report.monitors) {
        if (monitor.vm == kNoVM) continue;
        builder_.SetMonitor(monitor.kind != 0 ? ConnectorDirection_Output : ConnectorDirection_Input,
                            index++, monitor.vm, monitor.channel);
    }
}

void ZCFReporter::ReportController(ControllerReport& report) {
    ReportBindable(report);
    if (!report.hasPassword) return;
    std::array<std::uint16_t, 5> digits{};
    // The whole password is copied, so it must not hold more than five entries; a shorter one
    // would leave zeros at the end.
    std::copy(report.password.begin(), report.password.end(), digits.begin());
    builder_.SetPassword(0, digits, 0);
}

void ZCFReporter::ReportPushbuttonController(PushbuttonReport& report) {
    ReportController(report);
    ReportKeys(report);
}

// Writes the keys under one of three numbering schemes, chosen by panel kind. The statements carry
// a number instead of the key itself, so the order of report.keys decides which button a statement
// means.
void ZCFReporter::ReportKeys(const PushbuttonReport& report) {
    const std::vector<RemapButton>& keys = report.keys;
    if (IsKeyPanelLM15(report.kind)) {
        std::uint16_t counter = 0;
        for (const RemapButton& key : keys) {
            const ZoCoreKeyClass keyClass = key.GetKeyClass();
            if (keyClass == ZoCoreKeyClass_Source || keyClass == ZoCoreKeyClass_Destination) {
                builder_.BindButtonSwitch(keyClass == ZoCoreKeyClass_Source
                                              ? ConnectorDirection_Input
                                              : ConnectorDirection_Output,
                                          counter, U16(key.GetVM()), 0, U16(key.GetChannel()));
            } else {
                // A key with any other class still gets a statement and a number, so the keys
                // after it keep their positions.
                builder_.BindButtonNop(counter);
            }
            ++counter;
        }
        return;
    }
    if (IsXYPanel(report.kind)) {
        // The number is a key's place within its run of equal classes. Two VirtualMatrix keys
        // followed by two SourceIndex keys are written as 0, 1, 0, 1. A key of a class not handled
        // here writes nothing but still counts within its run.
        std::uint16_t counter = 0;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const ZoCoreKeyClass keyClass = keys[k].GetKeyClass();
            if (keyClass == ZoCoreKeyClass_VirtualMatrix) {
                builder_.MapKey(keyClass, counter, U16(keys[k].GetVM()));
            } else if (keyClass == ZoCoreKeyClass_SourceIndex ||
                       keyClass == ZoCoreKeyClass_DestinationIndex) {
                builder_.MapKey(keyClass, counter, U16(keys[k].GetChannel()));
            }
            ++counter;
            // The next key's class is compared before moving on, so the restart takes effect on
            // the first key of the new run. The bounds test keeps the last key from looking past
            // the end.
            if (k + 1 < keys.size() && keys[k + 1].GetKeyClass() != keyClass) counter = 0;
        }
        return;
    }
    std::uint16_t counter = 0;
    for (const RemapButton& key : keys) {
        ZoCoreKeyClass keyClass = key.GetKeyClass();
        // A macro key is written as the preset it calls. A global preset wins when both numbers
        // are set, and a macro with neither becomes a nop.
        if (keyClass == ZoCoreKeyClass_Macro) {
            if (key.GetGlobalPreset() != 0) {
                keyClass = ZoCoreKeyClass_GlobalPreset;
            } else if (key.GetLocalPreset() != 0) {
                keyClass = ZoCoreKeyClass_LocalPreset;
            } else {
                keyClass = ZoCoreKeyClass_Noop;
            }
        }
        switch (keyClass) {
            case ZoCoreKeyClass_Source:
            case ZoCoreKeyClass_Destination:
                builder_.BindButtonSwitch(keyClass == ZoCoreKeyClass_Source
                                              ? ConnectorDirection_Input
                                              : ConnectorDirection_Output,
                                          counter, U16(key.GetVM()), 0, U16(key.GetChannel()));
                break;
            case ZoCoreKeyClass_LocalPreset:
                builder_.BindButtonVMPreset(counter, U16(key.GetVM()), 0,
                                            U16(key.GetLocalPreset()));
                break;
            case ZoCoreKeyClass_GlobalPreset:
                builder_.BindButtonPreset(counter, U16(key.GetGlobalPreset()));
                break;
            // Classes without a statement of their own are written as nops, so the counter and the
            // written buttons stay in step.
            default:
                builder_.BindButtonNop(counter);
                break;
        }
        ++counter;
    }
}

// --- Enclosures ----------------------------------------------------------------------

void ZCFReporter::ReportEnclosure(EnclosureReport& report) {
    // The size is taken before the insertion, so the first node gets position 0. Reporting the
    // same id again leaves its first position in place.
    reported_.emplace(report.nodeId, reported_.size());
    builder_.Declare(report.enclosureType, report.qvNetId, report.name, report.description);
    if (report.productType != 0) builder_.SetEnclosureProductType(report.productType);
    if (report.serialNumber != texts::kUnknownSerialNumber) {
        builder_.SetSerialNumber(report.serialNumber);
    }
    // Kept for the slot and matrix reports that follow, so this must run before them. Both values
    // are replaced by the next enclosure.
    enclosureKind_ = report.enclosureType;
    emptySlotsWritten_ = !HoldsAnIOBoard(report.nodeId);
}

void ZCFReporter::ReportMatrixFrame(MatrixFrameReport& report) { ReportEnclosure(report); }

void ZCFReporter::ReportIOSlot(SlotReport& report) {
    // Board id 0 marks an empty slot, which is normally left out.
    if (report.boardId != 0 || emptySlotsWritten_) {
        builder_.SetIOSlot(U16(report.slotNumber), report.boardId);
    }
}

// Unlike an IO slot, an empty CPU slot is skipped even when emptySlotsWritten_ is set.
void ZCFReporter::ReportCPUSlot(SlotReport& report) {
    if (report.boardId != 0) builder_.SetCPUSlot(U16(report.slotNumber), report.boardId);
}

// Center slots produce no statement.
void ZCFReporter::ReportCenterSlot(SlotReport& /*report*/) {}

void ZCFReporter::ReportSerialPort(SerialPortReport& report) {
    // A port is written whenever the reader would not give it what it holds:
    // a USB port's rate is its own default, not a plain port's.
    if (HoldsMadeSettings(report)) return;
    builder_.BeginSerialPort(static_cast<std::uint8_t>(report.number));
    // The whole rate: 115200 and above do not fit 16 bits.
    builder_.SetBaud(static_cast<std::uint32_t>(report.baud));
    builder_.SetFlowControl(report.flowControl);
    builder_.SetSerialMode(report.mode);
    builder_.SetControlClass(report.controlClass);
    constexpr std::uint8_t kEcho = 128;
    constexpr std::uint8_t kNoStatus = 64;
    // Both flags are stated either way, set or cleared, so the written port does not depend on
    // what the reader would assume.
    if (report.echo) {
        builder_.SetSerialFlag(kEcho);
    } else {
        builder_.ClearSerialFlag(kEcho);
    }
    // This bit has the opposite sense to the report's field: status on clears 64, status off sets
    // it. A port with echo on and status off therefore has both 128 and 64 set.
    if (report.status) {
        builder_.ClearSerialFlag(kNoStatus);
    } else {
        builder_.SetSerialFlag(kNoStatus);
    }
}

void ZCFReporter::ReportMatrix(MatrixReport& report) {
    // The internal topology is written for these two enclosure kinds alone. The kind comes from
    // the last ReportEnclosure, so the matrix must be reported after its own enclosure.
    if (enclosureKind_ != ZoCoreRootNode_Torvane && enclosureKind_ != ZoCoreRootNode_Torvane128) {
        return;
    }
    builder_.SetInternalTopology(U16(report.inputCount), U16(report.outputCount),
                                 static_cast<std::uint8_t>(report.replicationLevel & 0xFF), 0);
}

// --- Signals --------------------------------------------------------------------------

void ZCFReporter::ReportSignal(SignalReport& report) {
    // Signals and enclosures share one numbering; sorting needs just their relative order, so gaps
    // between the signals do no harm.
    reported_.emplace(report.nodeId, reported_.size());
    builder_.DefineSignal(report.signalType, report.name, report.description);
}

// --- Virtual matrices -------------------------------------------------------------------

void ZCFReporter::ReportVirtualMatrix(VirtualMatrixReport& report) {
    // Sends the VM's declaration, then priorities, flags, signal sets and matrix flags. It also
    // refills signals_ and participants_, which ReportVirtualChannel reads for the channels of
    // this VM.
    builder_.Declare(ZoCoreRootNode_VirtualMatrix, report.number, report.name,
                     report.abbreviation);
    signals_ = Ordered(report.signalMatrixMap);
    participants_.clear();
    for (const auto& [signal, matrix] : signals_) {
        Enclosure* enclosure = matrix != nullptr ? matrix->GetEnclosure() : nullptr;
        // Several signals may lie on one enclosure, which is listed once; signals without a matrix
        // or enclosure add nothing.
        if (enclosure != nullptr &&
            std::find(participants_.begin(), participants_.end(), enclosure) ==
                participants_.end()) {
            participants_.push_back(enclosure);
        }
    }
    // The list was gathered in signal order, which can differ from the order in which the
    // enclosures were saved.
    std::stable_sort(participants_.begin(), participants_.end(),
                     [this](const Enclosure* a, const Enclosure* b) { return Rank(a) < Rank(b); });

    // Priorities the file or a person gave; the automatic ones are the VM's
    // own again when the file is read.
    if (report.prioritiesDefined) {
        for (const auto& [enclosure, priority] : Ordered(report.participantPriorities)) {
            builder_.SetMasterPriority(enclosure->GetQvNetID(), priority);
        }
    }
    // Takes the flags from the lowest bit up. With vmFlags 5, bit 0 goes out as a bare flag, then
    // bit 2 takes the synchronous path below.
    for (int bit = 0; bit < kVMFlagBits; ++bit) {
        if ((report.vmFlags & (1u << bit)) == 0) continue;
        if (bit != kSyncFlagBit) {
            builder_.SetFlag(bit);
            continue;
        }
        std::vector<std::uint32_t> nodes;
        for (const auto& [enclosure, sync] : Ordered(report.syncParticipants)) {
            // The map may also hold participants marked as not synchronous; these are left out of
            // the node list.
            if (sync) nodes.push_back(enclosure->GetQvNetID());
        }
        if (!nodes.empty()) {
            builder_.SetFlagOnNodes(bit, nodes);
            continue;
        }
        // Synchronous on no participant: the bare flag, which reads back as
        // the flag with every participant that has a vertical timing board
        // synchronous. With such a participant the file cannot say "none".
        for (const Enclosure* enclosure : participants_) {
            if (enclosure->HasVertTimingBoard()) {
                throw ZCFWriteError(fmt::format(fmt::runtime(texts::kUnsavableSyncNone),
                                                report.name, enclosure->GetName()));
            }
        }
        builder_.SetFlag(bit);
    }
    for (const auto& [signal, matrix] : signals_) {
        // A signal that lies on no matrix is still written, by its name alone, so the signal order
        // that the channels rely on stays complete.
        if (matrix != nullptr) {
            const Enclosure* enclosure = matrix->GetEnclosure();
            builder_.AddSignalSetOnNamedEnclosure(signal->GetName(),
                                                  enclosure ? enclosure->GetName() : std::string(),
                                                  U16(matrix->GetNumber()));
        } else {
            builder_.AddSignalSet(signal->GetName());
        }
    }
    for (const auto& [signal, flags] : Ordered(report.pmFlags)) {
        ZCFMatrixFlags bits;
        // All 32 bits are stated, zeros included: flags 5 gives 1 for bits 0 and 2 and 0 for the
        // other thirty.
        for (int bit = 0; bit < kMatrixFlagBits; ++bit) {
            bits.emplace(bit, static_cast<std::uint16_t>((flags >> bit) & 1u));
        }
        builder_.BeginMatrix(signal->GetName(), bits);
    }
}

// Writes one participant for the channel and direction last set by ReportVirtualChannel.
void ZCFReporter::Flush(std::uint32_t enclosure, const std::vector<std::uint16_t>& run) {
    builder_.AddParticipant(channel_, enclosure, direction_, run);
}

void ZCFReporter::ReportVirtualChannel(VirtualChannelReport& report) {
    // A VM whose signals lie on no matrix yet still has its channels: each
    // is written with its name and label, and whatever connectors it holds.
    channel_ = report.number;
    direction_ = report.direction == 0 ? ConnectorDirection_Input : ConnectorDirection_Output;
    const std::array<std::uint16_t, 1> numbers{report.number};
    // Without a label a default ZCFText is passed, not a text of length zero.
    builder_.BeginChannel(direction_, numbers, std::string_view(report.channelName),
                          report.label.empty() ? ZCFText() : ZCFText(report.label));

    const auto addressOf = [](const Enclosure* enclosure) {
        return enclosure != nullptr ? enclosure->GetQvNetID() : 0u;
    };
    const std::vector<std::uint16_t> zero{0};
    // The enclosure that carries a run "0" before any connector: the first
    // participant, or without one the enclosure of the channel's first
    // connector; a channel without either has no connector to keep in place.
    Enclosure* zeroCarrier = participants_.empty() ? nullptr : participants_.front();
    // Runs only while no carrier is known, and stops at the first signal whose connector leads to
    // an enclosure.
    for (const auto& [signal, matrix] : signals_) {
        if (zeroCarrier != nullptr) break;
        const auto entry = report.signalMap.find(signal);
        if (entry != report.signalMap.end()) zeroCarrier = EnclosureOf(entry->second);
    }
    Enclosure* current = nullptr;
    std::vector<std::uint16_t> run;
    // Compared only while current is set, so it needs no reset after a gap.
    std::int32_t last = 0;
    for (const auto& [signal, matrix] : signals_) {
        const auto entry = report.signalMap.find(signal);
        // A signal without an entry takes its place as an unconnected one, so
        // that the signals after it keep their connectors.
        const ConnectorRef* connector = entry != report.signalMap.end() ? entry->second : nullptr;
        if (connector != nullptr) {
            Enclosure* enclosure = EnclosureOf(connector);
            const std::int32_t number = connector->GetNormalizedNumber();
            // A run must rise strictly on one enclosure. Connectors 3, 5, 4 on the same enclosure
            // become the runs (3, 5) and (4), which keeps them in signal order.
            if (current != nullptr && enclosure == current && number > last) {
                run.push_back(U16(number));
            } else {
                if (current != nullptr) Flush(addressOf(current), run);
                current = enclosure;
                run.assign(1, U16(number));
            }
            last = number;
        } else if (!run.empty()) {
            // A gap closes the open run and puts its 0 on the same enclosure. Connectors 3, 5,
            // none, 4 give (3, 5), (0), (4). Clearing current makes the next connector start a new
            // run instead of joining the one before the gap.
            Flush(addressOf(current), run);
            Flush(addressOf(current), zero);
            current = nullptr;
            run.clear();
        } else if (zeroCarrier != nullptr) {
            // Reached when no run is open: at the start of the walk, or at a second gap in a row.
            // Connectors 3, none, none put the first 0 on the enclosure of 3 and the second on the
            // carrier.
            Flush(addressOf(zeroCarrier), zero);
            current = nullptr;
            run.clear();
        }
    }
    // The loop writes a run when something ends it, so the last one is still waiting here unless
    // the walk ended on a gap.
    if (!run.empty()) Flush(addressOf(current), run);
}

void ZCFReporter::ReportLocalPreset(LocalPresetReport& report) {
    builder_.BeginLocalPreset(report.number, std::string_view(report.name),
                              std::string_view(report.label));
    // Input 0 stands for no input: output 4 with input 2 becomes a switch, output 4 with input 0 a
    // disconnect. Each output gets a statement of its own.
    for (const auto& [output, input] : report.switches) {
        const std::array<std::uint16_t, 1> outputs{output};
        if (input != 0) {
            builder_.AddSwitch(input, outputs);
        } else {
            builder_.AddDisconnectOutput(outputs);
        }
    }
    for (const std::uint16_t input : report.inputDisconnects) {
        const std::array<std::uint16_t, 1> inputs{input};
        builder_.AddDisconnectInput(inputs);
    }
}

// --- Meta VMs ---------------------------------------------------------------------------

void ZCFReporter::ReportMetaVM(ZoCoreRootNode kind, const MetaVMReport& report) {
    // Shared by both meta VM kinds, which differ here only in the kind declared.
    builder_.Declare(kind, report.number, report.name, report.abbreviation);
    for (const auto& [position, vm] : report.constituents) {
        // The position is written with the name, so skipping a missing constituent does not shift
        // the others: positions 1 and 3 stay 1 and 3.
        if (vm != nullptr) builder_.AddSubVM(U16(position), vm->GetName());
    }
}

void ZCFReporter::ReportMSRVM(MSRVMReport& report) {
    ReportMetaVM(ZoCoreRootNode_MSRVM, report);
}

void ZCFReporter::ReportLoopingVM(LoopingVMReport& report) {
    ReportMetaVM(ZoCoreRootNode_LoopingVM, report);
}

}  // namespace qv
