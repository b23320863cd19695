/*
 * Rebuilds a virtual matrix from what the devices on the network report. DiscoverDefinition asks
 * each discovered enclosure for its share, reads it into a scratch VM of its own, and Merge joins
 * the shares into a stencil, updates the real VM from it and then reads names, presets, signals
 * and matrix flags. The two slice operations reuse the same reading path, ReadShare, and differ
 * only in the plan that maps device channel numbers to stored ones. Signals start as numbered
 * temporaries, sharing one counter, and are replaced once their texts are read. The texts come
 * last because their queries need the updated VM's master, channels and connectors.
 */
#include "devices/vm/VMDiscoverOperations.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "devices/DeviceProgress.h"
#include "devices/enclosures/EnclosureOperations.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/vm/VMOperationTexts.h"
#include "devices/vm/VMTables.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ReadNames.h"

namespace qv::vm_ops {
namespace {

namespace T = vm_texts;

// Buffers of the texts read back (72 characters and the terminator).
constexpr std::size_t kTextCapacity = 73;
// Room for the local presets of a VM and the pairs of one preset.
constexpr std::size_t kPresetRoom = 4096;

// Returned by reference so that the reset can assign to it and MakeTemporarySignal can increment
// it. The value survives between calls, which keeps the numbers running on from one enclosure to
// the next.
std::int32_t& TemporarySignalCount() {
    static std::int32_t count = 0;
    return count;
}

// Which device channels a read takes and where the scratch VM keeps them.
struct ChannelRead {
    // The number asked of the device. It may differ from the stored one: a slice with offset 8
    // reads device channel 9 into channel 1.
    std::uint16_t device = 0;
    std::uint16_t stored = 0;  // 0: passed over (a tick only)
};

// Entries are read in list order, sources first. The order matters, because the first source
// channel read successfully defines the signals.
struct SharePlan {
    std::vector<ChannelRead> sources;
    std::vector<ChannelRead> destinations;
};

// Count 3 gives the pairs 1-1, 2-2 and 3-3, and count 0 an empty list. The counter is wider than
// the 16-bit numbers, so a count of 65535 still ends the loop.
std::vector<ChannelRead> SameNumbers(std::int32_t count) {
    std::vector<ChannelRead> reads;
    for (std::int32_t n = 1; n <= count; ++n) {
        reads.push_back({static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n)});
    }
    return reads;
}

// The counter is raised before use, so the first signal after a reset is number 1, and the number
// keeps the names apart until the next reset. Ownership passes to the catalogue; callers work with
// the pointer it hands back.
ZoSignal* MakeTemporarySignal(std::uint16_t vmNumber, ConnectorSignalType type) {
    const std::int32_t count = ++TemporarySignalCount();
    const std::string name = std::string(T::kTemporarySignalLead) + std::to_string(vmNumber) +
                             T::kTemporarySignalMiddle + std::to_string(count);
    return SignalCatalogue::Instance().AddTemporarySignal(
        std::make_unique<ZoSignal>(name, T::kTemporarySignalDescription, type));
}

// Reads the channels of the plan into the scratch VM. The signals are made
// from the first source channel read and paired in that order with the
// connectors of every later channel.
bool ReadChannels(ExceptionAccumulator& errors, QvProgress& progress, VirtualMatrix& scratch,
                  Enclosure& enclosure, std::size_t signalCount, const SharePlan& plan) {
    bool result = true;
    std::vector<ZoSignal*> signals;
    // A flag rather than a test for an empty list: a first channel that reports no connectors
    // still settles the signals, and later source channels do not add any.
    bool made = false;
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        const bool source = direction == ChannelDirection::Source;
        for (const ChannelRead& read : source ? plan.sources : plan.destinations) {
            progress.SendTick();
            if (read.stored == 0) continue;
            std::vector<Connector*> connectors;
            // A channel that fails the check is left out of the scratch VM and the reading goes
            // on. If it was the first source channel, the next good one makes the signals instead.
            if (!enclosure_ops::CheckReportedConnectors(enclosure, errors, source ? 0 : 1,
                                                        scratch.GetNumber(), read.device,
                                                        signalCount, connectors)) {
                result = false;
                progress.SendTick();
                continue;
            }
            // Only a source channel makes signals. When no source could be read, the destination
            // channels are still added, but with no signal pairs.
            if (source && !made) {
                for (const Connector* connector : connectors) {
                    ZoSignal* signal =
                        MakeTemporarySignal(scratch.GetNumber(), connector->GetSignalType());
                    scratch.AddSignal(signal, nullptr);
                    signals.push_back(signal);
                }
                made = true;
            }
            SignalConnectorMap pairs;
            // Pairing is by position and ends at the shorter list: three signals and two
            // connectors give two pairs, leaving the third signal out of this channel.
            for (std::size_t k = 0; k < connectors.size() && k < signals.size(); ++k) {
                pairs.emplace(signals[k], connectors[k]);
            }
            (void)scratch.AddChannel(direction, read.stored, pairs);
            progress.SendTick();
        }
    }
    return result;
}

// The share of one enclosure: the definition's counts and flag word, then the
// channels of the plan the definition gives.
template <class Plan>
bool ReadShare(const VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
               VirtualMatrix& scratch, Enclosure& enclosure, Plan plan,
               VMDefinition& definition, bool& defined) {
    progress.SetTitle(vm.GetName() + T::kRequestingInformation + enclosure.GetName());
    progress.ClearProgress();
    QvNetQuery query;
    // Kept apart from the return value so that the caller can tell a device without the definition
    // from one whose definition came but whose channels partly failed.
    defined =
        query.GetVMDefinition(errors, enclosure.GetQvNetID(), scratch.GetNumber(), definition);
    if (!defined) return false;
    // The plan can be made only now, because a full read takes its channel counts from the
    // definition.
    const SharePlan share = plan(definition);
    // Two steps per planned channel, those passed over included: four sources and two destinations
    // give 14.
    progress.SetRange(
        2 * static_cast<std::int32_t>(share.sources.size() + share.destinations.size()) + 2);
    progress.SendTick();
    scratch.SetFlags(definition.flags);
    return ReadChannels(errors, progress, scratch, enclosure, definition.signalCount, share);
}

std::string VMText(const char* lead, const VirtualMatrix& vm) {
    return lead + std::to_string(vm.GetNumber());
}

// Runs a read whose failure only makes the answer false.
template <class Read>
bool Guarded(Read read) {
    // Cancellation has to get through, or the user's stop would turn into a mere failed read and
    // the work would go on. Any other exception ends here without an entry in the error list.
    try {
        return read();
    } catch (const OperationCancelled&) {
        throw;
    } catch (...) {
        return false;
    }
}

// Owns the scratch VM of one enclosure; the enclosure itself is only pointed to. Merge hands out
// raw pointers to these VMs, so the shares have to outlive the join.
struct Share {
    std::unique_ptr<VirtualMatrix> vm;
    Enclosure* enclosure = nullptr;
    std::uint8_t priority = 0;
};

// Step 7 of the rebuild: join the shares into the stencil, take it over and
// read what the devices keep besides the tables.
bool Merge(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
           VirtualMatrix& stencil, const std::vector<Share>& shares, const std::string& name) {
    bool result = true;
    // Needs at least one share, which DiscoverDefinition ensures before calling. The first share
    // alone sets the channel numbers to join; the other shares are not asked for theirs.
    const VirtualMatrix& first = *shares.front().vm;
    std::vector<std::uint16_t> sources;
    std::vector<std::uint16_t> destinations;
    // Runs up to the number before the next free one: a next free number of 5 gives 1 to 4, and 1
    // gives an empty list.
    for (std::uint16_t n = 1; n < first.NextFreeSourceChannelNumber(); ++n) sources.push_back(n);
    for (std::uint16_t n = 1; n < first.NextFreeDestinationChannelNumber(); ++n) {
        destinations.push_back(n);
    }
    progress.SendTick();
    progress.SendTick();
    std::vector<VirtualMatrix*> vms;
    for (const Share& share : shares) vms.push_back(share.vm.get());
    stencil.JoinVirtualMatrices(vms, sources, destinations, 2);

    // An empty reported name leaves the stencil's own in place. This has to precede the update,
    // which is what carries the name over to the VM.
    if (!name.empty()) stencil.SetName(FittedName(name));
    // The sync setting is saved before the update and put back after it, so the value from the
    // stencil does not replace the one the VM had.
    const bool sync = vm.IsSync();
    vm.Update(stencil, errors);
    vm.SetSync(sync);

    ParticipantPriorityMap priorities;
    // One priority per enclosure; emplace would keep the first if an enclosure appeared twice. If
    // the VM does not accept the set as a whole, the priorities are reset rather than left partly
    // applied.
    for (const Share& share : shares) priorities.emplace(share.enclosure, share.priority);
    if (!vm.SetParticipantPriorities(priorities)) vm.ResetParticipantPriorities();

    // Reads from here on work on the updated VM. Each guarded read stands to the left of the
    // earlier result, so one that fails or throws does not keep the next from running.
    result = Guarded([&] {
                 QvNetQuery query;
                 std::string abbreviation;
                 if (!query.GetVMName(errors, vm.GetMasterQvNetID(), vm.GetNumber(),
                                      abbreviation, kTextCapacity)) {
                     return false;
                 }
                 // A device without the text keeps the abbreviation the VM has.
                 // It is held to a description's length, as every source of one.
                 if (!abbreviation.empty()) {
                     vm.SetAbbreviation(FittedText(abbreviation, kDescriptionBytes));
                 }
                 return true;
             }) &&
             result;
    // The answer of the call is dropped: only an exception turns the result false here, and
    // likewise for the channel names below.
    result = Guarded([&] {
                 (void)vm.DiscoverLocalPresets(errors, progress);
                 return true;
             }) &&
             result;
    result = Guarded([&] {
                 (void)vm.DiscoverChannelNames(errors, progress);
                 return true;
             }) &&
             result;
    // Not guarded, so an exception here leaves Merge and is reported as a failed merge, although
    // the VM has been updated by then. A plain false answer only triggers the renaming and leaves
    // the result alone.
    if (!vm.DiscoverSignals(errors, progress)) {
        // The temporary signals of the first share that are left get the VM's
        // name in front of theirs.
        std::vector<ZoSignal*> signals;
        first.GetSignals(signals);
        for (ZoSignal* signal : signals) {
            const ZoSignal renamed(vm.GetName() + signal->GetName(), signal->GetDescription(),
                                   signal->GetSignalType());
            // The signal object is changed in place, so pointers to it held elsewhere stay valid
            // and see the new name.
            signal->Update(renamed, errors);
        }
    }
    (void)vm.DiscoverMatrixFlags(errors, progress);
    progress.SendTick();
    return result;
}

// Puts the VM's number and the reason into one entry of error rating, so that every kind of
// exception from Merge reads alike.
void ReportMergeFailure(ExceptionAccumulator& errors, const VirtualMatrix& vm,
                        const std::string& reason) {
    const std::string text = VMText(T::kMergeFailedLead, vm) + T::kMergeFailedMiddle + reason;
    errors.Add(QvError(text.c_str(), ErrorRating_Error));
}

}  // namespace

// After this the next temporary signal is number 1. Names given before may then come up again.
void ResetTemporarySignalCount() { TemporarySignalCount() = 0; }

// Equals the number given to the latest temporary signal, or 0 when none was made since the reset.
std::int32_t GetTemporarySignalCount() { return TemporarySignalCount(); }

bool DiscoverDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress) {
    // Not called on directly; its lifetime encloses those of the queries the steps below create.
    QvNetQuery scope;
    VirtualMatrix stencil(vm, false);
    const std::string title = vm.GetName() + T::kDiscoveringParticipants;
    StartDeviceSteps(progress, title, 2);
    std::vector<ConfigNode*> nodes;
    QvNetQuery::GetDiscoveredNodes(nodes);
    progress.SendTick();
    // Reset once per run, not per enclosure. If the first share makes three signals they are
    // numbered 1 to 3, and the next share goes on with 4, which keeps the names distinct across
    // the merge.
    ResetTemporarySignalCount();

    std::vector<Share> shares;
    std::string name;
    for (ConfigNode* node : nodes) {
        auto* enclosure = dynamic_cast<Enclosure*>(node);
        // Discovered nodes may be of other kinds; only enclosures are asked for a share.
        if (enclosure == nullptr) continue;
        // A new scratch VM for each enclosure means that a share read only in part is discarded
        // with it and cannot reach the merge.
        auto scratch = std::make_unique<VirtualMatrix>(vm.GetNumber(), vm.GetName(),
                                                       vm.GetAbbreviation());
        std::string text;
        std::uint8_t priority = 0;
        try {
            // A false answer drops the share without a further entry here; the name and priority
            // it may have delivered are not used.
            if (vm.RequestDefinition(errors, progress, *scratch, *enclosure, text, priority)) {
                shares.push_back({std::move(scratch), enclosure, priority});
                // The name of the last accepted share wins, even when it is empty.
                name = text;
            }
        } catch (QvError& error) {
            // An enclosure that throws a QvError costs only its own share. Its error is kept, a
            // warning naming the enclosure and the VM's number follows, and the loop goes on with
            // the next node.
            errors.Add(std::move(error));
            const std::string warning = T::kReferencesRemovedLead + enclosure->GetName() +
                                        VMText(T::kReferencesRemovedMiddle, vm);
            errors.Add(QvError(warning.c_str(), ErrorRating_Warning));
        }
    }

    StartDeviceSteps(progress, title, 2 * static_cast<std::int32_t>(shares.size()) + 4);
    bool result = true;
    // With no share Merge is not called, so the VM keeps the definition it had.
    if (shares.empty()) {
        const std::string text = VMText(T::kUnableToDefineLead, vm) + T::kUnableToDefineTail;
        errors.Add(QvError(text.c_str(), ErrorRating_Error));
        result = false;
    } else {
        progress.SendTick();
        try {
            // Merge may throw after it has updated the VM, so a false result does not mean that
            // the VM is unchanged.
            result = Merge(vm, errors, progress, stencil, shares, name);
        } catch (const QvException& error) {
            ReportMergeFailure(errors, vm, error.GetText());
            result = false;
        } catch (const std::exception& error) {
            ReportMergeFailure(errors, vm, error.what());
            result = false;
        } catch (const OperationCancelled&) {
            throw;
        } catch (...) {
            ReportMergeFailure(errors, vm, "unknown failure");
            result = false;
        }
    }
    progress.SendTick();
    return result;
}

// Takes every channel the definition counts, under its own number. Name and priority are written
// as soon as the definition came, even if some channels then failed and the answer is false;
// without a definition they keep the caller's values.
bool RequestDefinition(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                       VirtualMatrix& scratch, Enclosure& enclosure, std::string& name,
                       std::uint8_t& priority) {
    VMDefinition definition;
    const auto plan = [](const VMDefinition& d) {
        return SharePlan{SameNumbers(d.sourceCount), SameNumbers(d.destinationCount)};
    };
    bool defined = false;
    const bool read = ReadShare(vm, errors, progress, scratch, enclosure, plan, definition, defined);
    if (!defined) return false;
    priority = definition.priority;
    progress.SendTick();
    name = definition.name;
    return read;
}

// Reads a run of channels out of a larger table and renumbers them from 1: sourceCount 3 with
// sourceOffset 8 reads device channels 9, 10 and 11 into 1, 2 and 3. It undoes the shift that
// ConfigureMetaChannels applies. The counts in the device's definition are ignored, but its flag
// word and signal count are used.
bool DiscoverMetaSlice(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                       VirtualMatrix& scratch, Enclosure& enclosure, std::uint16_t sourceCount,
                       std::uint16_t sourceOffset, std::uint16_t destinationCount,
                       std::uint16_t destinationOffset) {
    VMDefinition definition;
    const auto plan = [&](const VMDefinition&) {
        SharePlan share;
        for (std::int32_t n = 1; n <= sourceCount; ++n) {
            share.sources.push_back({static_cast<std::uint16_t>(sourceOffset + n),
                                     static_cast<std::uint16_t>(n)});
        }
        for (std::int32_t n = 1; n <= destinationCount; ++n) {
            share.destinations.push_back({static_cast<std::uint16_t>(destinationOffset + n),
                                          static_cast<std::uint16_t>(n)});
        }
        return share;
    };
    bool defined = false;
    return ReadShare(vm, errors, progress, scratch, enclosure, plan, definition, defined);
}

// Reads the sources with one range left out and closes the gap. With sourceCount 10 and a skipped
// range of 4 to 6, channels 1 to 3 keep their numbers and 7 to 10 are stored as 4 to 7.
// Destinations keep their numbers.
bool DiscoverFinalStageSlice(VirtualMatrix& vm, ExceptionAccumulator& errors,
                             QvProgress& progress, VirtualMatrix& scratch, Enclosure& enclosure,
                             std::uint16_t sourceCount, std::uint16_t firstSkipped,
                             std::uint16_t lastSkipped, std::uint16_t destinationCount) {
    VMDefinition definition;
    const auto plan = [&](const VMDefinition&) {
        SharePlan share;
        // Lives across the loop and is not touched inside the gap, so it still holds the last
        // stored number when the gap ends. If the gap begins at 1 it is still 0, and the first
        // channel after it becomes 1.
        std::uint16_t stored = 0;
        for (std::int32_t n = 1; n <= sourceCount; ++n) {
            const bool skipped = n >= firstSkipped && n <= lastSkipped;
            // Below the gap a channel keeps its number; above it the numbers
            // go on from the last one stored.
            if (!skipped) stored = n < firstSkipped ? static_cast<std::uint16_t>(n)
                                                    : static_cast<std::uint16_t>(stored + 1);
            // Skipped channels stay in the plan with a stored number of 0, so they count in the
            // progress range but are not read.
            share.sources.push_back(
                {static_cast<std::uint16_t>(n), skipped ? std::uint16_t{0} : stored});
        }
        share.destinations = SameNumbers(destinationCount);
        return share;
    };
    bool defined = false;
    return ReadShare(vm, errors, progress, scratch, enclosure, plan, definition, defined);
}

bool DiscoverLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress) {
    // The front is fetched again on each pass, as removing a preset changes the list. The old
    // presets go before the device is asked, so when the list of available presets cannot be read
    // the VM is left with none and the answer is still true.
    while (!vm.GetLocalPresets().empty()) {
        vm.RemoveLocalPreset(vm.GetLocalPresets().front()->GetNumber());
    }
    progress.SetTitle(vm.GetName() + T::kDiscoveringLocalPresets);
    progress.ClearProgress();
    QvNetQuery query;
    std::vector<std::uint16_t> available;
    if (!query.GetAvailableLocalPresets(errors, vm.GetQvNetID(), kPresetRoom, available)) {
        return true;
    }
    progress.SetRange(2 * static_cast<std::int32_t>(available.size()) + 2);
    progress.SendTick();
    for (const std::uint16_t k : available) {
        // The device lists presets from 0 while definitions, names and labels are asked for from
        // 1: entry 0 is preset 1.
        const auto number = static_cast<std::uint16_t>(k + 1);
        progress.SendTick();
        const std::uint32_t master = vm.GetMasterQvNetID();
        std::vector<QvNetPresetPair> pairs;
        // Without a definition the preset is not created and its texts are not asked for; only the
        // ticks go on.
        if (query.GetLocalPresetDefinition(errors, master, vm.GetNumber(), number, kPresetRoom,
                                           pairs)) {
            std::string name = T::kDiscoveredPresetName + std::to_string(number);
            std::string text;
            if (query.GetLocalPresetName(errors, master, vm.GetNumber(), number, text,
                                         kTextCapacity) &&
                !text.empty()) {
                // A preset's name is held to a name's length, as every name
                // a device gives.
                name = FittedName(text);
            }
            std::string label = T::kDiscoveredPresetLabel + std::to_string(k);
            // A successful answer counts even when empty, so a label can end up blank, whereas an
            // empty name keeps the default.
            if (query.GetLocalPresetLabel(errors, master, vm.GetNumber(), number, text,
                                          kTextCapacity)) {
                label = text;
            }
            // The preset has to exist in the VM before its contents can be set. If the VM refuses
            // to add it, the pairs are dropped.
            if (vm.AddLocalPreset(number, name, label)) {
                LocalPreset preset(number, name, label);
                FillPreset(preset, pairs);
                vm.SetLocalPreset(number, preset);
            }
        }
        progress.SendTick();
    }
    progress.SendTick();
    return true;
}

bool DiscoverChannelNames(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress) {
    QvNetQuery query;
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        const bool destination = direction == ChannelDirection::Destination;
        StartDeviceSteps(progress,
                         vm.GetName() + (destination ? T::kDiscoveringDestinationNames
                                                     : T::kDiscoveringSourceNames),
                         2 * static_cast<std::int32_t>(vm.GetChannels(direction).size()) + 2);
        // The names are read first and given in the channels' order, as a
        // file's reading gives them: two channels that the device names
        // alike are settled apart as the open settles them, and said.
        std::vector<std::string> names(vm.GetChannels(direction).size());
        // Has to advance for every channel, answered or not, because names are matched to channels
        // by position. A channel without an answer keeps an empty string.
        std::size_t i = 0;
        for (const auto& channel : vm.GetChannels(direction)) {
            const std::uint32_t master = vm.GetMasterQvNetID();
            std::string text;
            // A failed or empty answer leaves the name (or turns an empty
            // one into the node name).
            if (query.GetChannelName(errors, master, destination, vm.GetNumber(),
                                     channel->GetNumber(), text, kTextCapacity)) {
                names[i] = text;
            }
            ++i;
            progress.SendTick();
            // Labels are set at once, unlike names, since they take no part in telling channels
            // apart.
            if (query.GetChannelLabel(errors, master, destination, vm.GetNumber(),
                                      channel->GetNumber(), text, kTextCapacity)) {
                (void)vm.SetChannelLabel(direction, channel->GetNumber(), text);
            }
            progress.SendTick();
        }
        // Returns the channels that got another name than the one the device gave. Each is
        // reported with both names and its number, but the function's answer stays true.
        for (const auto& renamed : vm.NameChannelsInOrder(direction, names)) {
            const std::string what = fmt::format(
                fmt::runtime(texts::kWhatChannel),
                destination ? texts::kWhatOutput : texts::kWhatInput, renamed.number, vm.GetName());
            errors.Add(AlwaysReportedWarning(
                ChannelRenamedText(renamed.given, what,
                                   vm.GetChannelName(direction, renamed.number))
                    .c_str()));
        }
        progress.SendTick();
    }
    return true;
}

bool DiscoverSignals(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& /*progress*/) {
    const VirtualChannel* reference = vm.GetDestinationChannel(1);
    if (reference == nullptr) return false;
    QvNetQuery query;
    // A copy, because ReplaceSignal below changes the VM's signals while the loop runs over the
    // entries.
    const SignalConnectorMap entries = reference->GetConnectorMap();
    bool result = true;
    for (const auto& [signal, connector] : entries) {
        auto* holder =
            connector != nullptr ? dynamic_cast<Enclosure*>(connector->GetEnclosureRef()) : nullptr;
        if (holder == nullptr) {
            result = false;  // no connector: no texts to read
            continue;
        }
        const std::uint16_t index = SignalIndex(*connector, *holder);
        const std::uint32_t address = holder->GetQvNetID();
        std::string name;
        std::string description;
        ConnectorSignalType type = ConnectorSignalType_None;
        // All three texts are needed. The first failed query skips the rest, and the signal stays
        // the temporary one while the others are still tried.
        if (!query.GetSignalName(errors, address, vm.GetNumber(), index, name, kTextCapacity) ||
            !query.GetSignalDescription(errors, address, vm.GetNumber(), index, description,
                                        kTextCapacity) ||
            !query.GetSignalType(errors, address, vm.GetNumber(), index, type, kTextCapacity)) {
            result = false;
            continue;
        }
        // The catalogue decides which object stands for these texts, so the pointer it returns is
        // the one put into the VM in place of the temporary signal.
        ZoSignal* found = SignalCatalogue::Instance().AddTemporarySignal(
            std::make_unique<ZoSignal>(name, description, type));
        vm.ReplaceSignal(signal, found);
    }
    return result;
}

bool DiscoverMatrixFlags(VirtualMatrix& vm, ExceptionAccumulator& errors,
                         QvProgress& /*progress*/) {
    if (vm.GetSignalCount() == 0) return true;
    QvNetQuery query;
    std::vector<ZoSignal*> signals;
    vm.GetSignals(signals);
    bool result = true;
    for (ZoSignal* signal : signals) {
        const Matrix* matrix = vm.GetSignalMatrix(signal);
        // The first signal without a matrix or enclosure ends the whole loop: later signals are
        // not asked and the answer stays as it was.
        if (matrix == nullptr || matrix->GetEnclosure() == nullptr) break;
        std::uint32_t flags = 0;
        if (query.GetPhysicalMatrixFlags(errors, matrix->GetEnclosure()->GetQvNetID(),
                                         static_cast<std::uint8_t>(matrix->GetSignalPath()),
                                         flags)) {
            // The word is stored whole for the signal. ConfigureParticipant sends the flags the
            // other way, to the same enclosure and signal path.
            vm.SetSignalPMFlagsWord(flags, signal);
        } else {
            result = false;
        }
    }
    return result;
}

}  // namespace qv::vm_ops
