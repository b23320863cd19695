/*
 * Sends a virtual matrix's definition and texts to its enclosures through a QvNetConfigurator. A
 * full download goes participant by participant: basic attributes first, then matrix flag words,
 * then the tables built by ChannelTable and PresetTable. The texts travel separately through
 * ConfigureNamespace, and two further operations write channels into the table of a VM number the
 * caller names, shifted by an offset. Answers are gathered with the new request on the left of the
 * && and the earlier result on the right, so a failure already recorded does not short-circuit a
 * later request.
 */
#include "devices/vm/VMConfigureOperations.h"

#include <set>
#include <string>
#include <vector>

#include "devices/DeviceProgress.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/vm/VMOperationTexts.h"
#include "devices/vm/VMTables.h"
#include "foundation/QvProgress.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv::vm_ops {
namespace {

namespace T = vm_texts;

// Value 2 matches both directions. A value outside 0 to 2 matches neither, so a caller's loop then
// sends nothing and its answer stays true.
bool Selects(std::int32_t which, ChannelDirection direction) {
    return direction == ChannelDirection::Source ? which == 0 || which == 2
                                                 : which == 1 || which == 2;
}

// Signed on purpose of the arithmetic around it: ConfigureFinalStageSources subtracts a bound from
// it and may go below zero.
std::int32_t ChannelCount(const VirtualMatrix& vm, ChannelDirection direction) {
    return static_cast<std::int32_t>(vm.GetChannels(direction).size());
}

// The one place where a channel table leaves this code. The table's VM number is a parameter of
// its own because the meta and final stage operations write under a number other than the VM's.
// The channel number arrives as a 32-bit sum such as offset + number and is narrowed here, so it
// has to fit 16 bits.
bool SendChannel(QvNetConfigurator& configurator, ExceptionAccumulator& errors,
                 const Enclosure& enclosure, ChannelDirection direction, std::uint16_t tableVM,
                 std::int32_t number, const std::vector<std::uint16_t>& table) {
    return configurator.SetChannelDefinition(errors, enclosure.GetQvNetID(),
                                             direction == ChannelDirection::Destination, tableVM,
                                             static_cast<std::uint16_t>(number), table);
}

// Step 2 of the whole download for one participant.
bool ConfigureParticipant(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                          Enclosure& enclosure, const std::string& title, bool sync) {
    QvNetConfigurator configurator;
    std::uint16_t presetEntries = 0;
    // The attributes carry the entries of all presets together, not per preset: presets with 3, 0
    // and 5 entries give 8.
    for (const auto& preset : vm.GetLocalPresets()) {
        presetEntries = static_cast<std::uint16_t>(presetEntries + preset->GetEntryCount());
    }
    StartDeviceSteps(progress, vm.GetName() + title + enclosure.GetName(), 4);
    const std::uint16_t signals = SignalCountOn(vm, enclosure);
    progress.SendTick();
    // The answer is kept rather than acted on at once, so the flag words below still go out when
    // the attributes are refused; only the tables depend on it. The VM's full name travels here,
    // while ConfigureNamespace sends the abbreviation.
    const bool attributes = configurator.SetVMBasicAttributes(
        errors, enclosure.GetQvNetID(), vm.GetNumber(), vm.GetSourceChannelCount(),
        vm.GetDestinationChannelCount(), signals, vm.GetParticipantCount(),
        static_cast<std::uint16_t>(vm.GetLocalPresetCount()), presetEntries,
        vm.GetMasterQvNetID(), sync, vm.GetParticipantPriority(&enclosure), vm.GetName(), 0);
    progress.SendTick();
    // The map covers the signals of the whole VM, but a participant is told only about matrices in
    // its own enclosure. A signal without a matrix has no path to address and is passed over.
    for (const auto& [signal, matrix] : vm.GetSignalMatrixMap()) {
        if (matrix == nullptr || matrix->GetEnclosure() != &enclosure) continue;
        // The flag words only go along: their answer does not count.
        (void)configurator.SetPhysicalMatrixFlags(errors, enclosure.GetQvNetID(),
                                                  static_cast<std::uint8_t>(matrix->GetSignalPath()),
                                                  vm.GetSignalPMFlags(signal));
    }
    progress.SendTick();
    // Tables without the attributes would describe a VM the device does not
    // hold: the participant counts as failed.
    if (!attributes) return false;
    // The 2 selects both directions. The presets follow even when a channel was refused, because
    // their call stands to the left of the earlier result.
    bool result = ConfigureChannels(vm, errors, progress, enclosure, 2);
    result = ConfigureLocalPresets(vm, errors, progress, enclosure) && result;
    return result;
}

}  // namespace

bool Configure(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress) {
    // No request is made on this object. It is there for its lifetime, which encloses the
    // configurators that each participant's steps create and drop.
    QvNetConfigurator scope;
    ParticipantSet participants;
    vm.GetParticipants(participants);
    SyncParticipantMap sync;
    vm.GetSyncParticipants(sync);
    bool result = true;
    for (Enclosure* enclosure : participants) {
        const auto it = sync.find(enclosure);
        // Three conditions have to hold: the VM is synchronous, the enclosure has an entry in the
        // sync map, and that entry is true. A missing entry therefore counts as not synchronous.
        const bool syncFlag = vm.IsSync() && it != sync.end() && it->second;
        result = ConfigureParticipant(vm, errors, progress, *enclosure, T::kConfiguringParticipant,
                                      syncFlag) &&
                 result;
    }
    return result;
}

// Unlike Configure, this takes the sync flag from the enclosure's own timing board instead of the
// map over the participants, so it needs no view of the other enclosures.
bool ConfigureOnEnclosure(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                          Enclosure& enclosure) {
    if (!vm.ReferencesEnclosure(&enclosure)) return true;
    return ConfigureParticipant(vm, errors, progress, enclosure, T::kConfiguringParticipantOn,
                                vm.IsSync() && enclosure.HasVertTimingBoard());
}

bool ConfigureChannels(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                       Enclosure& enclosure, std::int32_t which) {
    QvNetConfigurator configurator;
    bool result = true;
    // Sources go before destinations. Each selected direction restarts the progress with its own
    // title and range.
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        if (!Selects(which, direction)) continue;
        const bool source = direction == ChannelDirection::Source;
        StartDeviceSteps(progress,
                         vm.GetName() +
                             (source ? T::kConfiguringSourceChannels
                                     : T::kConfiguringDestinationChannels) +
                             enclosure.GetName(),
                         3 * ChannelCount(vm, direction) + 2);
        for (const auto& channel : vm.GetChannels(direction)) {
            progress.SendTick();
            // The table is built anew for each enclosure, since it holds that enclosure's device
            // numbers. A channel with nothing there is still sent, which makes the device define
            // it as well.
            result = SendChannel(configurator, errors, enclosure, direction, vm.GetNumber(),
                                 channel->GetNumber(), ChannelTable(*channel, enclosure)) &&
                     result;
        }
        if (source) progress.SendTick();
    }
    return result;
}

bool ConfigureLocalPresets(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure& enclosure) {
    QvNetConfigurator configurator;
    // Three steps are counted per preset, matching the three ticks in the loop: two presets give a
    // range of 8. With no presets the loop is skipped and the answer is true.
    StartDeviceSteps(progress, vm.GetName() + T::kConfiguringLocalPresets + enclosure.GetName(),
                     3 * static_cast<std::int32_t>(vm.GetLocalPresets().size()) + 2);
    bool result = true;
    for (const auto& preset : vm.GetLocalPresets()) {
        progress.SendTick();
        progress.SendTick();
        // The pairs do not depend on the enclosure, so each participant gets the same preset
        // table.
        const std::vector<QvNetPresetPair> pairs = PresetTable(*preset);
        result = configurator.SetLocalPresetDefinition(errors, enclosure.GetQvNetID(),
                                                       vm.GetNumber(),
                                                       static_cast<std::uint16_t>(
                                                           preset->GetNumber()),
                                                       pairs) &&
                 result;
        progress.SendTick();
    }
    progress.SendTick();
    return result;
}

bool ConfigureNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                        Enclosure* enclosure) {
    bool result = true;
    // For an enclosure other than the master this block is skipped and the answer stays true, yet
    // the signal texts at the end are still sent to it.
    if (enclosure == nullptr || enclosure->GetQvNetID() == vm.GetMasterQvNetID()) {
        QvNetConfigurator configurator;
        const std::uint32_t master = vm.GetMasterQvNetID();
        // The device's VM name field takes the abbreviation. The discovery side relies on this: it
        // reads the same field back into the abbreviation, so both ends have to change together.
        result = configurator.SetVMName(errors, master, vm.GetNumber(), vm.GetAbbreviation());
        for (const ChannelDirection direction :
             {ChannelDirection::Source, ChannelDirection::Destination}) {
            const bool destination = direction == ChannelDirection::Destination;
            StartDeviceSteps(progress,
                             vm.GetName() + (destination ? T::kConfiguringDestinationLabels
                                                         : T::kConfiguringSourceLabels),
                             2 * ChannelCount(vm, direction) + 2);
            for (const auto& channel : vm.GetChannels(direction)) {
                // Name and label are separate requests with a tick each, hence two steps per
                // channel in the range. A refused name does not hold back the label.
                result = configurator.SetChannelName(errors, master, destination, vm.GetNumber(),
                                                     channel->GetNumber(), channel->GetName()) &&
                         result;
                progress.SendTick();
                result = configurator.SetChannelLabel(errors, master, destination, vm.GetNumber(),
                                                      channel->GetNumber(), channel->GetLabel()) &&
                         result;
                progress.SendTick();
            }
            progress.SendTick();
        }
        StartDeviceSteps(progress, vm.GetName() + T::kConfiguringLocalPresetLabels,
                         2 * static_cast<std::int32_t>(vm.GetLocalPresets().size()) + 2);
        for (const auto& preset : vm.GetLocalPresets()) {
            const auto number = static_cast<std::uint16_t>(preset->GetNumber());
            result = configurator.SetLocalPresetName(errors, master, vm.GetNumber(), number,
                                                     preset->GetName()) &&
                     result;
            progress.SendTick();
            result = configurator.SetLocalPresetLabel(errors, master, vm.GetNumber(), number,
                                                      preset->GetLabel()) &&
                     result;
            progress.SendTick();
        }
        progress.SendTick();
    }
    // The signal texts go along; their answer does not count.
    (void)ConfigureSignalNamespace(vm, errors, progress, enclosure);
    return result;
}

bool ConfigureSignalNamespace(VirtualMatrix& vm, ExceptionAccumulator& errors,
                              QvProgress& /*progress*/, Enclosure* enclosure) {
    // Destination channel 1 stands for the whole VM here: its connectors decide which enclosure
    // and which index each signal's texts go to.
    const VirtualChannel* reference = vm.GetDestinationChannel(1);
    if (reference == nullptr) return false;
    QvNetConfigurator configurator;
    const SignalConnectorMap& entries = reference->GetConnectorMap();
    bool result = true;
    for (const auto& [signal, connector] : entries) {
        if (connector == nullptr) continue;  // an unassigned signal has no index
        auto* holder = dynamic_cast<Enclosure*>(connector->GetEnclosureRef());
        // A signal is skipped when its connector does not sit in an Enclosure, or sits in another
        // one than the caller asked for. With a null enclosure the texts spread over all holders,
        // each signal going to its own.
        if (holder == nullptr || (enclosure != nullptr && holder != enclosure)) continue;
        const std::uint16_t index = SignalIndex(*connector, *holder);
        const std::uint32_t address = holder->GetQvNetID();
        result = configurator.SetSignalName(errors, address, vm.GetNumber(), index,
                                            signal->GetName()) &&
                 result;
        // The description field on the device receives the signal's abbreviation, not a longer
        // text.
        result = configurator.SetSignalDescription(errors, address, vm.GetNumber(), index,
                                                   signal->GetAbbreviation()) &&
                 result;
        result = configurator.SetSignalType(errors, address, vm.GetNumber(), index,
                                            signal->GetSignalType()) &&
                 result;
    }
    return result;
}

bool ConfigureMetaChannels(VirtualMatrix& vm, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure& enclosure, std::uint16_t tableVM, std::uint16_t offset,
                           std::uint16_t total, std::int32_t which) {
    QvNetConfigurator configurator;
    // Built once, as the same blank table serves every unused number in both directions.
    const std::vector<std::uint16_t> blank = BlankTable(vm, enclosure);
    bool result = true;
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        if (!Selects(which, direction)) continue;
        progress.ClearProgress();
        progress.SetRange(total + 2);
        progress.SendTick();
        // Declared inside the direction loop so that source numbers do not hide destination
        // numbers. Numbers are noted whether or not the device accepted the table, so a refused
        // channel is not overwritten by a blank one.
        std::set<std::int32_t> sent;
        const auto send = [&](std::int32_t number, const std::vector<std::uint16_t>& table) {
            result = SendChannel(configurator, errors, enclosure, direction, tableVM, number,
                                 table) &&
                     result;
            sent.insert(number);
        };
        for (std::int32_t n = 1; n <= offset; ++n) {
            send(n, blank);
            progress.SendTick();
        }
        // With offset 4, total 10 and channels 1, 2 and 4, blanks go to 1 to 4, the channels to 5,
        // 6 and 8, and the last loop blanks 7, 9 and 10. The total does not limit this loop, so it
        // should be at least offset plus the highest channel number.
        for (const auto& channel : vm.GetChannels(direction)) {
            progress.SendTick();
            send(offset + channel->GetNumber(), ChannelTable(*channel, enclosure));
            progress.SendTick();
        }
        // Only the numbers no table went to: a constituent whose channel
        // numbers have gaps keeps the channels after a gap.
        for (std::int32_t n = offset + 1; n <= total; ++n) {
            if (sent.count(n) != 0) continue;
            send(n, blank);
            progress.SendTick();
        }
        progress.SendTick();
    }
    return result;
}

bool ConfigureFinalStageSources(VirtualMatrix& vm, ExceptionAccumulator& errors,
                                QvProgress& progress, Enclosure& enclosure, std::uint16_t tableVM,
                                std::uint16_t skipBound, std::uint16_t base, std::uint16_t count,
                                bool blank) {
    QvNetConfigurator configurator;
    constexpr ChannelDirection kSource = ChannelDirection::Source;
    bool result = true;
    progress.ClearProgress();
    // The two modes count from base differently. With base 16 and count 3, blanks go to 16, 17 and
    // 18, whereas the other mode adds the channel's number, so channel 9 lands at 25.
    if (blank) {
        progress.SetRange(count + 2);
        progress.SendTick();
        const std::vector<std::uint16_t> table = BlankTable(vm, enclosure);
        for (std::int32_t k = 0; k < count; ++k) {
            result = SendChannel(configurator, errors, enclosure, kSource, tableVM, base + k,
                                 table) &&
                     result;
            progress.SendTick();
        }
    } else {
        // Used for the progress range only: 12 channels and a bound of 8 give 4 steps plus 2. With
        // fewer channels than the bound the difference is negative and is held at 0.
        const std::int32_t above = ChannelCount(vm, kSource) - skipBound;
        progress.SetRange((above > 0 ? above : 0) + 2);
        progress.SendTick();
        std::int32_t sent = 0;
        for (const auto& channel : vm.GetChannels(kSource)) {
            // The limit counts tables sent, refused ones included, not channels looked at. With
            // channels 1 to 12, skipBound 8 and count 3, channels 9, 10 and 11 go out and 12 does
            // not.
            if (sent >= count) break;
            progress.SendTick();
            if (channel->GetNumber() <= skipBound) continue;
            result = SendChannel(configurator, errors, enclosure, kSource, tableVM,
                                 base + channel->GetNumber(), ChannelTable(*channel, enclosure)) &&
                     result;
            ++sent;
            progress.SendTick();
        }
    }
    progress.SendTick();
    return result;
}

}  // namespace qv::vm_ops
