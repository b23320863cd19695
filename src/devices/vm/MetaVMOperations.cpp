/*
 * Writes a router made of several constituent VMs to the enclosures that take part in it, and
 * rebuilds such a router from what the enclosures answer. A dual-stage router has prestages under
 * the keys from 1, whose tie lines feed the final stage under key 0; a looping router has cages
 * from key 0 that share the sources and divide the destinations. Running offsets place each stage
 * in the meta VM's channel numbering, and discovery has to follow the same order to read it back.
 * Discovery finds the stages by their partition records, joins each from its enclosures' slices,
 * then reads the channel texts. It needs an open DiscoveredStagesScope, which owns the stages it
 * builds.
 */
#include "devices/vm/MetaVMOperations.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/vm/MetaVMOperationTexts.h"
#include "devices/vm/VMDiscoverOperations.h"
#include "devices/vm/VMOperationTexts.h"
#include "devices/vm/VMTables.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/Matrix.h"
#include "model/TypedText.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv::meta_ops {
namespace {

namespace T = meta_vm_texts;
namespace V = vm_texts;

constexpr ChannelDirection kSource = ChannelDirection::Source;
constexpr ChannelDirection kDestination = ChannelDirection::Destination;
// Buffers of the texts read back (72 characters and the terminator).
constexpr std::size_t kTextCapacity = 73;

using Enclosures = std::vector<Enclosure*>;

// Values outside the range stop at its ends instead of wrapping: -1 becomes 0 and 70000 becomes
// 65535, where a plain cast would give 65535 and 4464.
std::uint16_t U16(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
}

Enclosures ParticipantsOf(const VirtualMatrix& vm) {
    ParticipantSet participants;
    vm.GetParticipants(participants);
    return Enclosures(participants.begin(), participants.end());
}

// Every participant passes when no enclosure is given.
bool Passes(const Enclosure& participant, const Enclosure* filter) {
    return filter == nullptr || participant.IsEqual(*filter);
}

// A missing constituent counts as having no sources, so an offset summed over the keys stays where
// it is for that key.
std::int32_t SourceCountOf(const MetaVM& meta, std::int32_t key) {
    const VirtualMatrix* vm = meta.GetConstituent(key);
    return vm != nullptr ? vm->GetSourceChannelCount() : 0;
}

std::int32_t DestinationCountOf(const MetaVM& meta, std::int32_t key) {
    const VirtualMatrix* vm = meta.GetConstituent(key);
    return vm != nullptr ? vm->GetDestinationChannelCount() : 0;
}

// A sync stage sets the flag where its sync participants say so; without
// any, where the enclosure has a vertical-timing board.
bool SyncFlag(const VirtualMatrix& stage, Enclosure& enclosure) {
    if (!stage.IsSync()) return false;
    SyncParticipantMap sync;
    stage.GetSyncParticipants(sync);
    if (sync.empty()) return enclosure.HasVertTimingBoard();
    const auto found = sync.find(&enclosure);
    // Once the stage names any sync participant, an enclosure that is not in the map gets false,
    // even if it has a vertical-timing board.
    return found != sync.end() && found->second;
}

// The stage's basic attributes in the enclosure, under the meta VM's number
// and counts, and the flag words of its matrices there (three ticks). Answers
// whether the attributes were taken.
bool SendStageAttributes(QvNetConfigurator& configurator, ExceptionAccumulator& errors,
                         QvProgress& progress, const VirtualMatrix& stage, const MetaVM& meta,
                         Enclosure& enclosure, std::uint16_t flagWord) {
    const std::uint16_t signals = vm_ops::SignalCountOn(stage, enclosure);
    progress.SendTick();
    // The record mixes two scopes. Number, channel counts, participant count, master, priority and
    // name are those of the whole meta VM, while the signal count and the sync flag are this
    // stage's in this enclosure. Sending the stage's own channel counts would contradict the
    // tables and partitions, which use meta numbering.
    const bool attributes = configurator.SetVMBasicAttributes(
        errors, enclosure.GetQvNetID(), meta.GetNumber(), meta.GetSourceChannelCount(),
        meta.GetDestinationChannelCount(), signals, meta.GetParticipantCount(), 0, 0,
        meta.GetMasterQvNetID(), SyncFlag(stage, enclosure),
        meta.GetParticipantPriority(&enclosure), meta.GetName(), flagWord);
    progress.SendTick();
    for (const auto& [signal, matrix] : stage.GetSignalMatrixMap()) {
        // A stage can span several enclosures, so only the matrices housed in this one are
        // addressed. The path comes from the matrix, but the flags are looked up by signal.
        if (matrix == nullptr || matrix->GetEnclosure() != &enclosure) continue;
        // The flag words only go along: their answer does not count.
        (void)configurator.SetPhysicalMatrixFlags(
            errors, enclosure.GetQvNetID(), static_cast<std::uint8_t>(matrix->GetSignalPath()),
            stage.GetSignalPMFlags(signal));
    }
    progress.SendTick();
    return attributes;
}

// The enclosure's matrix list of a partition record: one byte per signal of
// the stage associated with a matrix of the enclosure, 0, 1, 2 ...
std::vector<std::uint8_t> MemberBytes(const VirtualMatrix& stage, const Enclosure& enclosure) {
    // The cap of 253 keeps the list's length within the single byte that WritePartition sends for
    // it. Three signals give the bytes 0, 1, 2; 300 signals give 0 to 252.
    const std::size_t count = std::min<std::size_t>(vm_ops::SignalCountOn(stage, enclosure), 0xFD);
    std::vector<std::uint8_t> members(count);
    for (std::size_t i = 0; i < count; ++i) members[i] = static_cast<std::uint8_t>(i);
    return members;
}

// The bounds first and last count from 0 and are both part of the range, so 16 channels from the
// start are 0 to 15. An empty member list is allowed and carries meaning:
// ConfigureAPRSystemPartitions uses it for the cages an enclosure does not belong to.
bool WritePartition(QvNetConfigurator& configurator, ExceptionAccumulator& errors,
                    const Enclosure& enclosure, std::uint16_t vm, std::uint8_t kind,
                    ChannelDirection direction, std::int32_t first, std::int32_t last,
                    std::int32_t third, const std::vector<std::uint8_t>& members) {
    return configurator.SetVMPartition(errors, enclosure.GetQvNetID(), vm, 0, kind,
                                       direction == kDestination,
                                       static_cast<std::uint8_t>(members.size()), U16(first),
                                       U16(last), U16(third), members);
}

// The name and label of one meta channel at the master (two ticks).
bool SendChannelTexts(QvNetConfigurator& configurator, ExceptionAccumulator& errors,
                      QvProgress& progress, std::uint32_t master, ChannelDirection direction,
                      std::uint16_t vm, std::int32_t metaNumber, const VirtualChannel& channel) {
    const bool destination = direction == kDestination;
    bool ok = configurator.SetChannelName(errors, master, destination, vm, U16(metaNumber),
                                          channel.GetName());
    progress.SendTick();
    // The call stands before "&& ok" so that the label is sent even when the name failed. The same
    // order is used throughout these functions: with ok in front, the first failure would silently
    // skip all the later requests.
    ok = configurator.SetChannelLabel(errors, master, destination, vm, U16(metaNumber),
                                      channel.GetLabel()) &&
         ok;
    progress.SendTick();
    return ok;
}

// The names and labels of a stage's destination channels at the meta
// destinations after m (which moves past them), with their own progress.
bool SendDestinationTexts(QvNetConfigurator& configurator, ExceptionAccumulator& errors,
                          QvProgress& progress, std::uint32_t master, std::uint16_t vm,
                          const VirtualMatrix& stage, std::int32_t& m) {
    progress.ClearProgress();
    // Two ticks for each channel, one before the first and one after the last: 8 destinations make
    // a range of 18.
    progress.SetRange(2 * stage.GetDestinationChannelCount() + 2);
    progress.SendTick();
    bool ok = true;
    // The counter holds the last meta number used, hence the increment before the call. Starting
    // from 0, a stage of 8 channels takes 1 to 8 and leaves 8, so the next stage handed the same
    // counter starts at 9.
    for (const auto& channel : stage.GetDestinationChannels()) {
        ok = SendChannelTexts(configurator, errors, progress, master, kDestination, vm, ++m,
                              *channel) &&
             ok;
    }
    progress.SendTick();
    return ok;
}

// The constituent details at the stage's master (when no enclosure is given
// or the enclosure is that master), and the stage's signal texts.
bool ConfigureStageDetails(const MetaVM& meta, ExceptionAccumulator& errors, QvProgress& progress,
                           std::int32_t key, Enclosure* enclosure) {
    VirtualMatrix* stage = meta.GetConstituent(key);
    if (stage == nullptr) return false;
    bool ok = true;
    const std::uint32_t master = stage->GetMasterQvNetID();
    // The stage's own number, name and abbreviation are kept in one place, the stage's master,
    // filed under the meta VM's number; DiscoverStage asks for them there. A filter naming another
    // enclosure skips this record, but the signal texts below are still configured for that
    // enclosure.
    if (enclosure == nullptr || enclosure->GetQvNetID() == master) {
        QvNetConfigurator configurator;
        ok = configurator.SetConstituentVMDetails(errors, master, meta.GetNumber(),
                                                  stage->GetNumber(), stage->GetName(),
                                                  stage->GetAbbreviation());
    }
    return stage->ConfigureSignalNamespace(errors, progress, enclosure) && ok;
}

// --- Discovery ---------------------------------------------------------------------------

// What the enclosures holding a meta VM say of it.
struct MetaDefinition {
    std::uint16_t sourceCount = 0;
    std::uint16_t destinationCount = 0;
    std::uint16_t participantCount = 0;
    std::uint32_t master = 0;
};

// Steps 1 and 2 of a meta VM's discovery: the definitions of the discovered
// enclosures; the meta VM takes its name (and abbreviation) from the master's.
// False when the enclosures that answered are not as many as the definition's
// participants.
bool ReadDefinitions(MetaVM& meta, ExceptionAccumulator& errors, MetaDefinition& definition,
                     Enclosures& holders) {
    QvNetQuery query;
    std::vector<ConfigNode*> nodes;
    QvNetQuery::GetDiscoveredNodes(nodes);
    for (ConfigNode* node : nodes) {
        auto* enclosure = dynamic_cast<Enclosure*>(node);
        if (enclosure == nullptr) continue;
        VMDefinition answer;
        if (!query.GetVMDefinition(errors, enclosure->GetQvNetID(), meta.GetNumber(), answer)) {
            continue;
        }
        // Each answer replaces the one before, so the counts and the master handed back are those
        // of the last enclosure that answered. The comparison at the end uses that enclosure's
        // participant count.
        definition = {answer.sourceCount, answer.destinationCount, answer.participantCount,
                      answer.master};
        holders.push_back(enclosure);
        // Only the enclosure that its own answer names as master gives the meta VM its texts; the
        // others count as holders and nothing more.
        if (enclosure->GetQvNetID() != answer.master) continue;
        meta.SetName(FittedName(answer.name));
        std::string abbreviation;
        // A device without the text keeps the abbreviation the meta VM has.
        if (query.GetVMName(errors, answer.master, meta.GetNumber(), abbreviation,
                            kTextCapacity) &&
            !abbreviation.empty()) {
            meta.SetAbbreviation(FittedText(abbreviation, kDescriptionBytes));
        }
    }
    // With 4 participants in the definition and 3 enclosures that answered, this is false, and the
    // discovery ends before any stage is built from an incomplete set.
    return holders.size() == definition.participantCount;
}

// The start of a meta VM's discovery: a scope to keep the stages in, the
// definitions, and a fresh count of temporary signals.
bool StartDiscovery(MetaVM& meta, ExceptionAccumulator& errors, MetaDefinition& definition,
                    Enclosures& holders) {
    // The meta VM is only given plain pointers to its stages. Without a scope to own them they
    // would be destroyed as soon as they were built, so the discovery refuses before it sends any
    // request.
    if (!DiscoveredStagesScope::IsOpen()) return false;
    if (!ReadDefinitions(meta, errors, definition, holders)) return false;
    // The count restarts only here, once for the whole meta VM, and not for each stage, so that
    // the temporary signals of its stages share one count.
    vm_ops::ResetTemporarySignalCount();
    return true;
}

// The partition records the enclosure holds for the VM in the direction,
// read by index until a read fails. Failed reads say nothing; a device that
// keeps answering is not followed past the limit.
std::vector<VMPartitionRecord> PartitionRecords(ExceptionAccumulator& errors,
                                                Enclosure& enclosure, std::uint16_t vm,
                                                ChannelDirection direction) {
    std::vector<VMPartitionRecord> records;
    // The walk has no other sign of the end than a read that fails. That failure is expected, so
    // what the reads report goes into this throwaway accumulator and not to the caller.
    ExceptionAccumulator discarded;
    try {
        QvNetQuery query;
        for (std::uint16_t index = 0;; ++index) {
            // Tested before the read, so the indexes go from 0 to the limit less one. The warning
            // goes to the caller's accumulator, since here the list was cut short rather than
            // ended by the device. The records read so far are still returned.
            if (index >= kMaxVMPartitionIndex) {
                const std::string text = T::kPartitionLimitLead + DecimalString(vm) +
                                         T::kPartitionLimitMiddle + enclosure.GetName() +
                                         T::kPartitionLimitTail;
                errors.Add(QvError(text.c_str(), ErrorRating_Warning));
                break;
            }
            VMPartitionRecord record;
            if (!query.GetVMPartition(discarded, enclosure.GetQvNetID(), vm, 0, index,
                                      direction == kDestination, kPartitionMemberRoom, record)) {
                break;
            }
            records.push_back(std::move(record));
        }
    } catch (QvError&) {
        // A link that fails ends the walk like a failed read.
    }
    // Whatever was read before the walk ended is kept. An enclosure that fails at once gives an
    // empty list, and FindGroup then finds no match in it.
    return records;
}

// A record that names a range of channels within the meta VM's count.
bool InRange(const VMPartitionRecord& record, std::int32_t count) {
    // Both ends belong to the range and count from 0: of 16 channels, 8 to 15 passes and 8 to 16
    // does not. A count of 0 accepts nothing. The callers rely on this before they derive a size
    // from end and start.
    return record.start <= record.end && record.end < count;
}

// The enclosures of the list whose records of the direction include one the
// test accepts, with the first such record of each, in list order. The
// expected start of a pass stays as it is for the whole pass: a stage found
// moves it only for the next pass.
struct Group {
    Enclosures enclosures;
    VMPartitionRecord record;
};

Group FindGroup(ExceptionAccumulator& errors, const Enclosures& list, std::uint16_t vm,
                ChannelDirection direction,
                const std::function<bool(const VMPartitionRecord&)>& accepts) {
    Group group;
    for (Enclosure* enclosure : list) {
        for (const VMPartitionRecord& record : PartitionRecords(errors, *enclosure, vm, direction)) {
            if (!accepts(record)) continue;
            group.enclosures.push_back(enclosure);
            // Each further enclosure overwrites the record, so the last one's stands for the
            // group. The tests passed in fix the start, which leaves the end as the bound that
            // could differ; DiscoverSliceStage takes the stage's size from it.
            group.record = record;
            // One match is enough. Going on could list the same enclosure twice, and its slice
            // would then be read and joined twice.
            break;
        }
    }
    return group;
}

// Taking the matched enclosures out is what ends the discovery loops: a group that is not empty
// always makes the list shorter, and an enclosure cannot end up in two stages.
void RemoveGroup(Enclosures& list, const Enclosures& group) {
    std::erase_if(list, [&](Enclosure* e) {
        return std::find(group.begin(), group.end(), e) != group.end();
    });
}

std::string VMText(const char* lead, std::uint16_t vm) { return lead + DecimalString(vm); }

using SliceRead = std::function<bool(VirtualMatrix& stage, VirtualMatrix& scratch, Enclosure&)>;

// Builds one stage VM from the slices the group's enclosures hold and adds it
// to the meta VM under the key (the open scope keeps it).
bool DiscoverStage(MetaVM& meta, ExceptionAccumulator& errors, QvProgress& progress,
                   std::int32_t key, const char* name, const Enclosures& group,
                   const SliceRead& read) {
    const std::uint16_t number = meta.GetNumber();
    // The stage starts under the meta VM's number with a provisional name. It keeps both unless
    // its master can give the details further down.
    auto stage = std::make_unique<VirtualMatrix>(number, name, T::kStageAbbreviation);
    std::vector<std::unique_ptr<VirtualMatrix>> slices;
    bool sync = false;
    // Each enclosure is read into a scratch VM of its own, so a read that breaks off leaves no
    // half-filled data in the other slices. A read that answers false drops its slice; one that
    // throws also leaves its error and a warning. In both cases the remaining enclosures are still
    // read, and one good slice is enough to go on.
    for (Enclosure* enclosure : group) {
        auto scratch =
            std::make_unique<VirtualMatrix>(number, stage->GetName(), stage->GetAbbreviation());
        try {
            if (read(*stage, *scratch, *enclosure)) {
                // One slice that is sync makes the whole stage sync. The result is set on the
                // stage only after the join.
                sync = sync || scratch->IsSync();
                slices.push_back(std::move(scratch));
            }
        } catch (QvError& error) {
            errors.Add(std::move(error));
            const std::string warning = V::kReferencesRemovedLead + enclosure->GetName() +
                                        VMText(V::kReferencesRemovedMiddle, number);
            errors.Add(QvError(warning.c_str(), ErrorRating_Warning));
        }
    }
    if (slices.empty()) {
        const std::string text = VMText(V::kUnableToDefineLead, number) + V::kUnableToDefineTail;
        errors.Add(QvError(text.c_str(), ErrorRating_Error));
        return false;
    }
    try {
        progress.SendTick();
        // The first good slice stands for the stage's size in both directions. The numbers run
        // from 1 up to, but not including, the next free one: if that is 17, the channels 1 to 16
        // are joined.
        const VirtualMatrix& first = *slices.front();
        std::vector<std::uint16_t> sources;
        std::vector<std::uint16_t> destinations;
        for (std::uint16_t n = 1; n < first.NextFreeSourceChannelNumber(); ++n) {
            sources.push_back(n);
        }
        for (std::uint16_t n = 1; n < first.NextFreeDestinationChannelNumber(); ++n) {
            destinations.push_back(n);
        }
        progress.SendTick();
        progress.SendTick();
        std::vector<VirtualMatrix*> vms;
        // The join gets plain pointers; the slices stay owned by this function and are destroyed
        // when it returns. The renaming of signals below still reads from the first of them, so
        // they must outlive that step.
        for (const auto& slice : slices) vms.push_back(slice.get());
        stage->JoinVirtualMatrices(vms, sources, destinations, 2);

        QvNetQuery query;
        std::uint32_t stageNumber = number;
        std::string stageName = T::kDefaultStageName;
        std::string abbreviation = T::kDefaultStageAbbreviation;
        // The request goes out under the meta VM's number, as ConfigureStageDetails wrote it, and
        // brings back the stage's own. The defaults prepared above reach the stage only if the
        // query answers true; otherwise it keeps the name it was built with.
        if (query.GetConstituentVMDetails(errors, stage->GetMasterQvNetID(), number, stageNumber,
                                          stageName, abbreviation)) {
            stage->SetName(FittedName(stageName));
            stage->SetAbbreviation(FittedText(abbreviation, kDescriptionBytes));
            stage->SetNumber(stageNumber);
        }
        stage->SetSync(sync);
        if (!stage->DiscoverSignals(errors, progress)) {
            // The temporary signals left get the meta VM's name in front.
            std::vector<ZoSignal*> signals;
            first.GetSignals(signals);
            for (ZoSignal* signal : signals) {
                // The signal's description and type are carried over and only the name changes.
                // The two names are joined without a separator: "Main" and "Temp1" would give
                // "MainTemp1".
                const ZoSignal renamed(meta.GetName() + signal->GetName(),
                                       signal->GetDescription(), signal->GetSignalType());
                signal->Update(renamed, errors);
            }
        }
        (void)stage->DiscoverMatrixFlags(errors, progress);
        // The meta VM gets the plain pointer first, while the stage is still owned here. If it
        // refuses the stage, the return destroys it and no pointer is left behind. Moving the
        // stage into the scope first would leave nothing to pass to AddConstituent.
        if (!meta.AddConstituent(key, stage.get())) return false;
        DiscoveredStagesScope::Keep(meta, std::move(stage));
        progress.SendTick();
        return true;
    } catch (const OperationCancelled&) {
        // A cancelled operation has to leave the whole discovery. Without this handler the one
        // below would turn it into a failed stage, and the loop would go on to the next.
        throw;
    } catch (...) {
        return false;
    }
}

// Where a stage's channels lie in the meta tables.
struct Slice {
    // The offsets count from 0 and say how many meta channels lie before the stage's first one. A
    // prestage has its own source offset and destination offset 0; a cage has it the other way
    // round.
    std::int32_t sourceCount;
    std::int32_t sourceOffset;
    std::int32_t destinationCount;
    std::int32_t destinationOffset;
};

// The stage whose enclosures the group holds, read as slices of the meta
// tables (the geometry takes the record's channel count and first channel)
// and added under the key; the group leaves the list, and the key and the
// expected start move on for the next pass.
bool DiscoverSliceStage(MetaVM& meta, ExceptionAccumulator& errors, QvProgress& progress,
                        Enclosures& list, const Group& group, std::int32_t& key,
                        std::int32_t& expected,
                        const std::function<Slice(std::int32_t, std::int32_t)>& geometry) {
    // The group leaves the list before the stage is read. Should the stage fail, its enclosures
    // are still gone from the list, so the caller's loop cannot find the same group again.
    RemoveGroup(list, group.enclosures);
    // Both bounds belong to the record, hence the added one: a record from 16 to 31 gives 16
    // channels with 16 before them.
    const Slice slice =
        geometry(group.record.end - group.record.start + 1, group.record.start);
    const bool ok = DiscoverStage(
        meta, errors, progress, key, T::kPrestageName, group.enclosures,
        [&](VirtualMatrix& stage, VirtualMatrix& scratch, Enclosure& e) {
            return stage.DiscoverMetaSlice(errors, progress, scratch, e, U16(slice.sourceCount),
                                           U16(slice.sourceOffset), U16(slice.destinationCount),
                                           U16(slice.destinationOffset));
        });
    // Key and expected start move on even when the stage failed, so the stages after it are still
    // found under their proper keys and report their own problems. After a record from 16 to 31
    // the next one has to start at 32.
    ++key;
    expected = group.record.end + 1;
    return ok;
}

// A meta channel's name and label read from the master into a stage's
// channel (two ticks).
void ReadChannelTexts(QvNetQuery& query, ExceptionAccumulator& errors, QvProgress& progress,
                      std::uint32_t master, std::uint16_t vm, ChannelDirection direction,
                      std::int32_t metaNumber, VirtualMatrix& stage, std::uint16_t channel) {
    // Two numberings meet here: metaNumber is the channel's place in the whole router, under which
    // the master files the texts, and channel is its number inside the stage. A text that cannot
    // be read leaves the channel as it was. The ticks come either way, so the progress range still
    // adds up.
    const bool destination = direction == kDestination;
    std::string text;
    if (query.GetChannelName(errors, master, destination, vm, U16(metaNumber), text,
                             kTextCapacity)) {
        stage.RenameChannel(direction, channel, text);
    }
    progress.SendTick();
    if (query.GetChannelLabel(errors, master, destination, vm, U16(metaNumber), text,
                              kTextCapacity)) {
        (void)stage.SetChannelLabel(direction, channel, text);
    }
    progress.SendTick();
}

// Copies the numbers out first, so callers can rename or remove channels without walking the very
// list they change. ConfigureAPRCage relies on that when it trims its sources.
std::vector<std::uint16_t> ChannelNumbers(const VirtualMatrix& vm, ChannelDirection direction) {
    std::vector<std::uint16_t> numbers;
    for (const auto& channel : vm.GetChannels(direction)) numbers.push_back(channel->GetNumber());
    return numbers;
}

// The final stage's destination names: the meta destinations are its own.
void ReadDestinationTexts(QvNetQuery& query, ExceptionAccumulator& errors, QvProgress& progress,
                          const MetaVM& meta, std::uint32_t master, VirtualMatrix& stage,
                          std::int32_t firstMetaNumber) {
    // Takes the number of the first channel, where SendDestinationTexts takes the last one used: 1
    // here matches 0 there. The counter is local, so a caller with several stages has to move its
    // own.
    std::int32_t m = firstMetaNumber;
    for (const std::uint16_t channel : ChannelNumbers(stage, kDestination)) {
        ReadChannelTexts(query, errors, progress, master, meta.GetNumber(), kDestination, m++,
                         stage, channel);
    }
}

}  // namespace

// --- Dual-stage router -----------------------------------------------------------------

bool ConfigureDSR(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                  Enclosure* enclosure) {
    bool ok = true;
    std::int32_t offset = 0;
    // Starts at 1 because key 0 is the final stage, which comes after the loop. Each prestage
    // begins where the sources of the ones before it end: with 16, 16 and 8 sources the offsets
    // are 0, 16 and 32. The offset moves on after a failure too, so a later prestage does not
    // slide into another's place.
    for (std::int32_t key = 1; key < dsr.GetConstituentCount(); ++key) {
        ok = dsr.ConfigurePrestage(errors, progress, key, offset, enclosure) && ok;
        offset += SourceCountOf(dsr, key);
    }
    // The partitions follow the prestages; a final stage that failed still
    // makes the answer false.
    const bool prestages = ok;
    ok = dsr.ConfigureFinalStage(errors, progress, enclosure) && ok;
    // Partition records describe where each prestage lies, so they are held back when a prestage
    // failed. A failed final stage does not hold them back.
    if (prestages) ok = dsr.ConfigurePartitions(errors, progress, enclosure) && ok;
    return ok;
}

bool ConfigureDSRPrestage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                          std::int32_t key, std::int32_t sourceOffset, Enclosure* enclosure) {
    VirtualMatrix* stage = dsr.GetConstituent(key);
    if (stage == nullptr) return false;
    QvNetConfigurator configurator;
    progress.SetTitle(dsr.GetName() + T::kConfiguringDSRStage + DecimalString(key));
    bool ok = true;
    for (Enclosure* participant : ParticipantsOf(*stage)) {
        if (!Passes(*participant, enclosure)) continue;
        progress.ClearProgress();
        // One tick here and the three of SendStageAttributes make up the range.
        progress.SetRange(4);
        progress.SendTick();
        // Tables without the attributes would describe a VM the device does
        // not hold: the stage counts as failed.
        if (!SendStageAttributes(configurator, errors, progress, *stage, dsr, *participant,
                                 kDualStageConstituentFlag)) {
            ok = false;
            continue;
        }
        // The last argument picks the table, 0 for sources and 1 for destinations. The sources go
        // in at this prestage's offset among all the meta sources. The destinations have no
        // offset, because every prestage reaches the meta destinations from the first one on, over
        // its own tie lines.
        ok = stage->ConfigureMetaChannels(errors, progress, *participant, dsr.GetNumber(),
                                          U16(sourceOffset), dsr.GetSourceChannelCount(), 0) &&
             ok;
        ok = stage->ConfigureMetaChannels(errors, progress, *participant, dsr.GetNumber(), 0, 0,
                                          1) &&
             ok;
    }
    return ok;
}

bool ConfigureDSRFinalStage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure) {
    VirtualMatrix* stage = dsr.GetFinalStage();
    if (stage == nullptr) return false;
    QvNetConfigurator configurator;
    const std::int32_t tieLines = dsr.GetTieLineCount();
    // The final stage's sources are the tie lines and, after them, the sources wired straight to
    // it. Example: 40 meta sources, 32 of them on prestages, 16 tie lines and a final stage with
    // 24 sources. Then direct is 24 - 16 = 8 and blanks is 40 - 16 - 8 = 16. The calls below pass
    // the counts 16, 16 and 8, which together fill the table of 40. The lower bound of 0 keeps a
    // final stage with fewer sources than tie lines from giving a negative count.
    const std::int32_t direct = std::max(0, stage->GetSourceChannelCount() - tieLines);
    // The meta sources after the tie lines that prestage sources take.
    const std::int32_t blanks = std::max(0, dsr.GetSourceChannelCount() - tieLines - direct);
    const std::uint16_t vm = dsr.GetNumber();
    bool ok = true;
    for (Enclosure* participant : ParticipantsOf(*stage)) {
        progress.SetTitle(dsr.GetName() + T::kConfiguringDSRFinalStage);
        progress.ClearProgress();
        progress.SetRange(4);
        progress.SendTick();
        if (!Passes(*participant, enclosure)) continue;
        const bool attributes = SendStageAttributes(configurator, errors, progress, *stage, dsr,
                                                    *participant, kDualStageConstituentFlag);
        // The source tables go along; their answers do not count.
        (void)stage->ConfigureFinalStageSources(errors, progress, *participant, vm, 0, 0,
                                                U16(tieLines), false);
        (void)stage->ConfigureFinalStageSources(errors, progress, *participant, vm, 0,
                                                U16(tieLines + 1), U16(blanks), true);
        // Without direct sources there is nothing to place behind the blanks, and the request is
        // left out.
        if (direct >= 1) {
            (void)stage->ConfigureFinalStageSources(errors, progress, *participant, vm,
                                                    U16(tieLines), U16(blanks), U16(direct),
                                                    false);
        }
        // The attributes decide here as they do for a prestage: without them the stage counts as
        // failed and its destination table is not sent. The other participants still get their
        // turn.
        if (!attributes) {
            ok = false;
            continue;
        }
        ok = stage->ConfigureMetaChannels(errors, progress, *participant, vm, 0, 0, 1) && ok;
    }
    return ok;
}

bool ConfigureDSRPartitions(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure) {
    QvNetConfigurator configurator;
    const std::uint16_t vm = dsr.GetNumber();
    const std::int32_t prestages = dsr.GetPrestageCount();
    const std::int32_t d = dsr.GetDestinationChannelCount();
    const std::int32_t total = dsr.GetSourceChannelCount();
    // B_k and S_k: the first meta source (from 0) and the source count of
    // prestage k.
    std::vector<std::int32_t> before(prestages + 2, 0);
    std::vector<std::int32_t> count(prestages + 2, 0);
    // Both tables are indexed by key, with index 0 left at zero. The loop writes one entry past
    // the last prestage, which is why they have two entries more than there are prestages. Counts
    // of 16 and 16 give before[1] = 0, before[2] = 16 and before[3] = 32.
    for (std::int32_t k = 1; k <= prestages; ++k) {
        count[k] = SourceCountOf(dsr, k);
        before[k + 1] = before[k] + count[k];
    }
    const std::string title = dsr.GetName() + T::kConfiguringDSRPartition;
    const auto write = [&](const Enclosure& e, std::uint8_t kind, ChannelDirection direction,
                           std::int32_t first, std::int32_t last, std::int32_t third,
                           const std::vector<std::uint8_t>& members) {
        // The partition writes do not count.
        (void)WritePartition(configurator, errors, e, vm, kind, direction, first, last, third,
                             members);
    };
    for (std::int32_t k = 1; k <= prestages; ++k) {
        const VirtualMatrix* stage = dsr.GetConstituent(k);
        if (stage == nullptr) continue;
        progress.SetTitle(title);
        for (Enclosure* participant : ParticipantsOf(*stage)) {
            if (!Passes(*participant, enclosure)) continue;
            progress.ClearProgress();
            progress.SetRange(4);
            progress.SendTick();
            const std::vector<std::uint8_t> members = MemberBytes(*stage, *participant);
            const std::int32_t b = before[k];
            const std::int32_t s = count[k];
            // The source records together cover all the meta sources from this prestage's point of
            // view. With 40 sources and prestages of 16 and 16, the second prestage writes 0 to 15
            // as elsewhere, 16 to 31 as its own and 32 to 39 as elsewhere. The first has nothing
            // before it, so it starts with its own record. DiscoverDSR recognises a stage by the
            // start of the record marked as its own.
            if (k > 1) write(*participant, kPartitionElsewhere, kSource, 0, b - 1, 0, members);
            write(*participant, kPartitionPrestage, kSource, b, b + s - 1, 0, members);
            // The last prestage has something after it only if the final stage has direct sources.
            // Without this test it would write a range that starts behind its own end.
            if (k < prestages || b + s < total) {
                write(*participant, kPartitionElsewhere, kSource, b + s, total - 1, 0, members);
            }
            progress.SendTick();
            // A single record covers all the destinations, since a prestage reaches each of them
            // through a tie line and none directly.
            write(*participant, kPartitionTied, kDestination, 0, d - 1, 0, members);
            progress.SendTick();
        }
    }
    if (const VirtualMatrix* stage = dsr.GetFinalStage()) {
        // The first meta source behind the prestages, counted from 0. With prestages of 16 and 16
        // this is 32. With no prestage it reads the zeros at index 0, and all the sources count as
        // direct.
        const std::int32_t prestageEnd = before[prestages] + count[prestages];
        for (Enclosure* participant : ParticipantsOf(*stage)) {
            if (!Passes(*participant, enclosure)) continue;
            progress.SetTitle(title);
            progress.ClearProgress();
            progress.SetRange(4);
            progress.SendTick();
            const std::vector<std::uint8_t> members = MemberBytes(*stage, *participant);
            // For the final stage each prestage's sources arrive over that prestage's block of tie
            // lines, one line per destination. The third value is where the block starts, from 0:
            // with 8 destinations, prestage 2 writes the sources 16 to 31 with 8.
            for (std::int32_t l = 1; l <= prestages; ++l) {
                write(*participant, kPartitionTied, kSource, before[l], before[l] + count[l] - 1,
                      (l - 1) * d, members);
            }
            progress.SendTick();
            // Written only if sources are left behind the prestages, 32 to 39 of 40 in the
            // example. DiscoverDSR takes the presence of this record as the sign that the final
            // stage has direct sources, and its length as their number.
            if (prestageEnd - 1 < total - 1) {
                write(*participant, kPartitionDirect, kSource, prestageEnd, total - 1, 0,
                      members);
            }
            write(*participant, kPartitionDirect, kDestination, 0,
                  stage->GetDestinationChannelCount() - 1, 0, members);
            progress.SendTick();
        }
    }
    // True says only that the walk was completed: the answers of the single writes were dropped in
    // the helper above.
    return true;
}

bool ConfigureDSRNamespace(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure* enclosure) {
    bool ok = true;
    // Starts at 0, so the final stage's details are written along with those of the prestages.
    for (std::int32_t key = 0; key < dsr.GetConstituentCount(); ++key) {
        ok = dsr.ConfigureConstituentDetails(errors, progress, key, enclosure) && ok;
    }
    const std::uint32_t master = dsr.GetMasterQvNetID();
    // The router's name and channel texts are kept at its master alone. For a filter naming any
    // other enclosure the work ends with the stage details.
    if (enclosure != nullptr && enclosure->GetQvNetID() != master) return ok;

    QvNetConfigurator configurator;
    const std::uint16_t vm = dsr.GetNumber();
    progress.SetTitle(dsr.GetName() + T::kConfiguringNamespace);
    ok = configurator.SetVMName(errors, master, vm, dsr.GetAbbreviation()) && ok;
    // The running meta source number, raised before each use. It goes through the prestages in key
    // order and then the final stage's direct sources. DiscoverDSR has to count in the same order,
    // or the names would land on other channels.
    std::int32_t j = 0;
    std::int32_t tieLines = 0;
    for (std::int32_t k = 1; k <= dsr.GetPrestageCount(); ++k) {
        const VirtualMatrix* stage = dsr.GetConstituent(k);
        if (stage == nullptr) continue;
        tieLines += stage->GetDestinationChannelCount();
        progress.ClearProgress();
        progress.SetRange(2 * stage->GetSourceChannelCount() + 2);
        progress.SendTick();
        for (const auto& channel : stage->GetSourceChannels()) {
            ok = SendChannelTexts(configurator, errors, progress, master, kSource, vm, ++j,
                                  *channel) &&
                 ok;
        }
        progress.SendTick();
    }
    const VirtualMatrix* finalStage = dsr.GetFinalStage();
    // The prestage texts have been sent by now, but without a final stage there are no
    // destinations to name, and the result is false.
    if (finalStage == nullptr) return false;
    // Meta sources not yet named belong to the final stage, behind its tie lines. With two
    // prestages of 16 sources and 8 destinations each, the counter stands at 32 and there are 16
    // tie lines, so the final stage's source 17 is sent as meta source 33.
    if (j < dsr.GetSourceChannelCount()) {
        for (std::int32_t n = tieLines + 1; n <= finalStage->GetSourceChannelCount(); ++n) {
            const VirtualChannel* channel = finalStage->GetSourceChannel(U16(n));
            if (channel == nullptr) continue;
            ok = SendChannelTexts(configurator, errors, progress, master, kSource, vm, ++j,
                                  *channel) &&
                 ok;
        }
    }
    std::int32_t m = 0;
    return SendDestinationTexts(configurator, errors, progress, master, vm, *finalStage, m) && ok;
}

bool ConfigureDSRConstituentDetails(MSR_VM& dsr, ExceptionAccumulator& errors,
                                    QvProgress& progress, std::int32_t key, Enclosure* enclosure) {
    return ConfigureStageDetails(dsr, errors, progress, key, enclosure);
}

bool DiscoverDSR(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress) {
    MetaDefinition definition;
    Enclosures list;
    if (!StartDiscovery(dsr, errors, definition, list)) return false;
    const std::uint16_t vm = dsr.GetNumber();
    const std::int32_t total = definition.sourceCount;
    const std::int32_t d = definition.destinationCount;

    // The stages: each pass finds the prestage whose own sources start where
    // the last one's ended; the enclosures left make up the final stage.
    std::int32_t expected = 0;
    std::int32_t key = 1;
    bool ok = true;
    while (!list.empty()) {
        // In a prestage's enclosure only its own range carries this kind, the other ranges being
        // marked as elsewhere. The kind and the expected start together therefore pick the
        // enclosures of exactly one prestage, and the passes find the prestages in the order of
        // their sources.
        const Group group =
            FindGroup(errors, list, vm, kSource, [&](const VMPartitionRecord& record) {
                return record.kind == kPartitionPrestage && record.start == expected &&
                       InRange(record, total);
            });
        if (group.enclosures.empty()) {
            // Stays -1 if no enclosure of the list holds a direct record, which is how the code
            // below tells a final stage with direct sources from one without. A record from 32 to
            // 39 gives 8.
            std::int32_t direct = -1;
            for (Enclosure* enclosure : list) {
                for (const VMPartitionRecord& record :
                     PartitionRecords(errors, *enclosure, vm, kSource)) {
                    if (record.kind == kPartitionDirect && InRange(record, total)) {
                        direct = record.end - record.start + 1;
                    }
                }
            }
            // Each prestage found so far brought one tie line per destination, so this has to wait
            // until no more prestages turn up. Example: two prestages, 8 destinations, 40 sources,
            // 8 of them direct. The tie lines are 1 to 16, the table has 40 entries, and 17 to 32
            // are skipped as blanks. Without direct sources the table has 16 entries and the
            // skipped range, 17 to 16, is empty.
            const std::int32_t tieLines = dsr.GetPrestageCount() * d;
            // With direct sources the table holds every meta source, the
            // prestage sources after the tie lines blank; without, only the
            // tie lines.
            const std::int32_t sources = direct >= 0 ? total : tieLines;
            const std::int32_t firstSkipped = tieLines + 1;
            const std::int32_t lastSkipped = direct >= 0 ? total - direct : tieLines;
            ok = DiscoverStage(dsr, errors, progress, 0, T::kFinalStageName, list,
                               [&](VirtualMatrix& stage, VirtualMatrix& scratch, Enclosure& e) {
                                   return stage.DiscoverFinalStageSlice(
                                       errors, progress, scratch, e, U16(sources),
                                       U16(firstSkipped), U16(lastSkipped), U16(d));
                               }) &&
                 ok;
            // The final stage takes all the enclosures left, so the search is over whether or not
            // the stage could be built.
            list.clear();
            break;
        }
        ok = DiscoverSliceStage(dsr, errors, progress, list, group, key, expected,
                                [d](std::int32_t size, std::int32_t start) {
                                    return Slice{size, start, d, 0};
                                }) &&
             ok;
    }
    // Names are read only for a complete set of stages, because the meta numbers are counted
    // through all of them: a missing stage would shift the names that follow. Stages already added
    // stay with the meta VM and the scope.
    if (!ok) return false;

    // The channel names the master keeps under the meta numbers.
    QvNetQuery query;
    progress.SetTitle(dsr.GetName() + V::kDiscoveringSourceNames);
    progress.ClearProgress();
    progress.SetRange(2 * total + 2);
    progress.SendTick();
    // Holds the next meta number to read, not the last one used as in ConfigureDSRNamespace, so it
    // starts at 1 and is raised after each use.
    std::int32_t i = 1;
    std::int32_t tieLines = 0;
    for (std::int32_t k = 1; k <= dsr.GetPrestageCount(); ++k) {
        VirtualMatrix* stage = dsr.GetConstituent(k);
        if (stage == nullptr) continue;
        tieLines += stage->GetDestinationChannelCount();
        for (const std::uint16_t channel : ChannelNumbers(*stage, kSource)) {
            ReadChannelTexts(query, errors, progress, definition.master, vm, kSource, i++, *stage,
                             channel);
        }
    }
    VirtualMatrix* finalStage = dsr.GetFinalStage();
    // After prestages with 32 sources the counter is 33. With 40 meta sources the direct ones
    // remain, and they lie behind the tie lines in the final stage. With 32 in all there are none,
    // and the loop is passed over.
    if (finalStage != nullptr && i <= total) {
        for (std::int32_t n = tieLines + 1; n <= finalStage->GetSourceChannelCount(); ++n) {
            ReadChannelTexts(query, errors, progress, definition.master, vm, kSource, i++,
                             *finalStage, U16(n));
        }
    }
    if (finalStage != nullptr) {
        progress.SetTitle(dsr.GetName() + V::kDiscoveringDestinationNames);
        progress.ClearProgress();
        progress.SetRange(2 * d + 2);
        progress.SendTick();
        ReadDestinationTexts(query, errors, progress, dsr, definition.master, *finalStage, 1);
    }
    progress.SendTick();
    return true;
}

// --- Looping router ----------------------------------------------------------------------

bool ConfigureAPR(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                  Enclosure* enclosure) {
    bool ok = true;
    std::int32_t offset = 0;
    // Cages start at key 0, since there is no final stage. The cages share the sources, so what
    // adds up is their destinations: cages of 8, 8 and 16 get the offsets 0, 8 and 16.
    for (std::int32_t key = 0; key < apr.GetConstituentCount(); ++key) {
        ok = apr.ConfigureCage(errors, progress, key, offset, enclosure) && ok;
        offset += DestinationCountOf(apr, key);
    }
    // Stricter than the dual-stage router: any cage that failed keeps all the partitions from
    // being written. Each enclosure's partitions name the destination ranges of all the cages, not
    // just its own.
    if (!ok) return false;
    return apr.ConfigureSystemPartitions(errors, progress, enclosure);
}

bool ConfigureAPRCage(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                      std::int32_t key, std::int32_t destinationOffset, Enclosure* enclosure) {
    const VirtualMatrix* constituent = apr.GetConstituent(key);
    if (constituent == nullptr) return false;
    // A copy, so that trimming its sources leaves the model as it is.
    VirtualMatrix cage(*constituent, true);
    QvNetConfigurator configurator;
    progress.SetTitle(apr.GetName() + T::kConfiguringAPRCageLead + DecimalString(key) +
                      T::kConfiguringAPRCageTail);
    const std::uint16_t vm = apr.GetNumber();
    const std::uint16_t sources = apr.GetSourceChannelCount();
    bool ok = true;
    // The participants come from the copy, which is shared by all the passes of this loop. The
    // first pass that gets as far as trimming does the work; later ones find the sources already
    // at the right number.
    for (Enclosure* participant : ParticipantsOf(cage)) {
        if (!Passes(*participant, enclosure)) continue;
        progress.ClearProgress();
        progress.SetRange(4);
        progress.SendTick();
        if (!SendStageAttributes(configurator, errors, progress, cage, apr, *participant,
                                 kLoopingConstituentFlag)) {
            ok = false;
            continue;
        }
        // Every cage carries the same S sources: the highest-numbered ones go
        // until S remain.
        while (cage.GetSourceChannelCount() > sources) {
            // The list is made anew each time, because the removal changes it. It is not empty
            // here, as the loop runs only while the cage has more sources than the router. A cage
            // with 18 sources in a router of 16 loses 18, then 17.
            const std::vector<std::uint16_t> numbers = ChannelNumbers(cage, kSource);
            cage.RemoveSourceChannel(*std::max_element(numbers.begin(), numbers.end()));
        }
        // The sources go in from the first meta source on, the same for each cage. The
        // destinations go in at the cage's own offset, with the router's total beside it.
        ok = cage.ConfigureMetaChannels(errors, progress, *participant, vm, 0, sources, 0) && ok;
        ok = cage.ConfigureMetaChannels(errors, progress, *participant, vm,
                                        U16(destinationOffset), apr.GetDestinationChannelCount(),
                                        1) &&
             ok;
    }
    return ok;
}

bool ConfigureAPRSystemPartitions(Looping_VM& apr, ExceptionAccumulator& errors,
                                  QvProgress& progress, Enclosure* enclosure) {
    QvNetConfigurator configurator;
    const std::uint16_t vm = apr.GetNumber();
    const std::int32_t constituents = apr.GetConstituentCount();
    const std::int32_t sources = apr.GetSourceChannelCount();
    bool ok = true;
    for (std::int32_t i = 0; i < constituents; ++i) {
        progress.SetTitle(apr.GetName() + T::kConfiguringAPRPartitions);
        const VirtualMatrix* cage = apr.GetConstituent(i);
        // A gap in the keys ends the walk with false; the enclosures of the cages before it have
        // been written by then.
        if (cage == nullptr) return false;
        for (Enclosure* participant : ParticipantsOf(*cage)) {
            if (!Passes(*participant, enclosure)) continue;
            progress.ClearProgress();
            // One tick at the start, one after the source record and one for each cage's
            // destination record: 3 cages make 5.
            progress.SetRange(constituents + 2);
            progress.SendTick();
            const std::vector<std::uint8_t> members = MemberBytes(*cage, *participant);
            ok = WritePartition(configurator, errors, *participant, vm, kPartitionCage, kSource, 0,
                                sources - 1, 0, members) &&
                 ok;
            progress.SendTick();
            std::int32_t start = 0;
            // Every enclosure learns the destination range of each cage, but only the range of its
            // own cage comes with member bytes. With two cages of 8 destinations, an enclosure of
            // the second gets 0 to 7 without bytes and 8 to 15 with them. DiscoverAPR depends on
            // that difference to tell whose range it is.
            for (std::int32_t j = 0; j < constituents; ++j) {
                const std::int32_t count = DestinationCountOf(apr, j);
                ok = WritePartition(configurator, errors, *participant, vm, kPartitionCage,
                                    kDestination, start, start + count - 1, 0,
                                    j == i ? members : std::vector<std::uint8_t>{}) &&
                     ok;
                start += count;
                progress.SendTick();
            }
        }
    }
    return ok;
}

bool ConfigureAPRNamespace(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure* enclosure) {
    bool ok = true;
    for (std::int32_t key = 0; key < apr.GetConstituentCount(); ++key) {
        ok = apr.ConfigureConstituentDetails(errors, progress, key, enclosure) && ok;
    }
    const std::uint32_t master = apr.GetMasterQvNetID();
    if (enclosure != nullptr && enclosure->GetQvNetID() != master) return ok;

    QvNetConfigurator configurator;
    const std::uint16_t vm = apr.GetNumber();
    progress.SetTitle(apr.GetName() + T::kConfiguringNamespace);
    ok = configurator.SetVMName(errors, master, vm, apr.GetAbbreviation()) && ok;
    const VirtualMatrix* masterVM = apr.GetMaster();
    if (masterVM == nullptr) return false;
    progress.ClearProgress();
    progress.SetRange(2 * masterVM->GetSourceChannelCount() + 2);
    progress.SendTick();
    // The cages carry the same sources, so the master's are sent for all of them, and a channel's
    // own number serves as its meta number.
    for (const auto& channel : masterVM->GetSourceChannels()) {
        ok = SendChannelTexts(configurator, errors, progress, master, kSource, vm,
                              channel->GetNumber(), *channel) &&
             ok;
    }
    progress.SendTick();
    // Carried from cage to cage, so two cages of 8 destinations are named as 1 to 8 and 9 to 16.
    // The cages must come in the order of the keys that ConfigureAPR used for its offsets, or the
    // texts would not match the tables.
    std::int32_t m = 0;
    for (const auto& [key, cage] : apr.GetConstituents()) {
        if (cage == nullptr) continue;
        ok = SendDestinationTexts(configurator, errors, progress, master, vm, *cage, m) && ok;
    }
    return ok;
}

bool ConfigureAPRConstituentDetails(Looping_VM& apr, ExceptionAccumulator& errors,
                                    QvProgress& progress, std::int32_t key, Enclosure* enclosure) {
    return ConfigureStageDetails(apr, errors, progress, key, enclosure);
}

bool DiscoverAPR(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress) {
    MetaDefinition definition;
    Enclosures list;
    if (!StartDiscovery(apr, errors, definition, list)) return false;
    const std::uint16_t vm = apr.GetNumber();
    const std::int32_t sources = definition.sourceCount;

    // The cages: each pass finds the enclosures whose own destinations (the
    // record with member bytes) start where the last cage's ended.
    std::int32_t expected = 0;
    std::int32_t key = 0;
    bool ok = true;
    while (!list.empty()) {
        // An enclosure holds a record for each cage's range, so kind and start alone would match
        // the enclosures of every cage in the first pass. The member bytes limit the match to the
        // cage the enclosure belongs to.
        const Group group =
            FindGroup(errors, list, vm, kDestination, [&](const VMPartitionRecord& record) {
                return record.kind == kPartitionCage && record.start == expected &&
                       !record.members.empty() &&
                       InRange(record, definition.destinationCount);
            });
        if (group.enclosures.empty()) break;  // the enclosures left take no part
        // The record describes destinations here, so its size and start fill the destination half
        // of the slice. The source half is the full set from 0 for each cage.
        ok = DiscoverSliceStage(apr, errors, progress, list, group, key, expected,
                                [sources](std::int32_t size, std::int32_t start) {
                                    return Slice{sources, 0, size, start};
                                }) &&
             ok;
    }
    if (!ok) return false;

    QvNetQuery query;
    progress.SetTitle(apr.GetName() + V::kDiscoveringSourceNames);
    progress.ClearProgress();
    progress.SetRange(2 * sources + 2);
    progress.SendTick();
    VirtualMatrix* master = apr.GetMaster();
    // Without a master cage there is nowhere to put the source names, and the discovery fails
    // although its cages were built.
    if (master == nullptr) return false;
    // Only the master cage gets the source names, read under its own channel numbers, just as
    // ConfigureAPRNamespace sent them.
    for (const std::uint16_t channel : ChannelNumbers(*master, kSource)) {
        ReadChannelTexts(query, errors, progress, definition.master, vm, kSource, channel, *master,
                         channel);
    }
    progress.SendTick();
    progress.SetTitle(apr.GetName() + V::kDiscoveringDestinationNames);
    progress.ClearProgress();
    progress.SetRange(2 * apr.GetDestinationChannelCount() + 2);
    progress.SendTick();
    // The first meta destination of the next cage. ReadDestinationTexts gets it by value, so it is
    // moved here by the number of channels: after a cage of 8 it goes from 1 to 9.
    std::int32_t m = 1;
    for (const auto& [k, cage] : apr.GetConstituents()) {
        if (cage == nullptr) continue;
        ReadDestinationTexts(query, errors, progress, apr, definition.master, *cage, m);
        m += static_cast<std::int32_t>(cage->GetDestinationChannels().size());
    }
    progress.SendTick();
    return true;
}

// --- The stage VMs a discovery makes -----------------------------------------------------

namespace {
// One pointer for the whole process, not one for each thread: the scope opened last receives the
// stages, whichever discovery builds them. Keeping it inside a function means that it is null
// before its first use, whatever the order in which the program's globals start up.
DiscoveredStagesScope*& OpenScope() {
    static DiscoveredStagesScope* open = nullptr;
    return open;
}
}  // namespace

// Scopes nest: the new one remembers the scope that was open and takes its place. They must end in
// the reverse order of their start, as local objects do, since each destructor puts back what its
// constructor found.
DiscoveredStagesScope::DiscoveredStagesScope() : previous_(OpenScope()) { OpenScope() = this; }

// Stages that nobody took are destroyed with the scope, while the meta VM holds only plain
// pointers to them. Whoever wants to keep a discovered router has to call Take before this point.
DiscoveredStagesScope::~DiscoveredStagesScope() { OpenScope() = previous_; }

bool DiscoveredStagesScope::IsOpen() { return OpenScope() != nullptr; }

void DiscoveredStagesScope::Keep(const MetaVM& meta, std::unique_ptr<VirtualMatrix> vm) {
    // Filed under the meta VM's address, so one scope can serve several discoveries. With no scope
    // open the stage would be destroyed on return; StartDiscovery rules that out for the
    // discoveries here.
    if (DiscoveredStagesScope* scope = OpenScope()) scope->stages_[&meta].push_back(std::move(vm));
}

// Hands over ownership of the stages in the order they were kept, for a dual-stage router the
// prestages and then the final stage. The entry is erased, so a second call for the same meta VM
// gives an empty list, as does a call for one that was never discovered. The address is used only
// as a key and must be that of the same object the discovery ran on.
std::vector<std::unique_ptr<VirtualMatrix>> DiscoveredStagesScope::Take(const MetaVM& meta) {
    const auto found = stages_.find(&meta);
    if (found == stages_.end()) return {};
    std::vector<std::unique_ptr<VirtualMatrix>> taken = std::move(found->second);
    stages_.erase(found);
    return taken;
}

}  // namespace qv::meta_ops
