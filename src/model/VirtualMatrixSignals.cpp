// The virtual matrix's signals, participants, physical-matrix flags,
// connector assignment and joining.

#include <algorithm>
#include <set>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/Reporter.h"
#include "model/VMError.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

// Keeps the map from each signal of a virtual matrix to the physical matrix that carries it, and
// derives the participants from it: they are the enclosures of those matrices. Priorities and sync
// settings are trimmed to these participants, and flag words follow the signals. AddSignal and
// RemoveSignal change the map and the channels together, while a first connector assignment can
// also tie a signal to a matrix. Code that erases from the map drops the memo of looked-up entries
// first and calls UpdateParticipants afterwards. Joining adds channels first, then each matrix's
// signals and connectors.
constexpr int kFile = SourceFile::VirtualMatrixSignals;
constexpr std::uint8_t kMasterPriority = 0;
constexpr std::uint8_t kOtherPriority = 255;
// Bits of a signal's flag word. Both together make 3, which Apply422Mode reaches in two calls,
// because SetSignalPMFlags refuses the first bit combined with others.
constexpr std::uint32_t kPointToPointBit = 1;
constexpr std::uint32_t kYSignalBit = 2;

// Sync settings that name no participant synchronous.
bool NoneSynchronous(const SyncParticipantMap& participants) {
    // An empty map also gives true, so callers that treat empty settings differently test for that
    // first.
    return std::none_of(participants.begin(), participants.end(),
                        [](const auto& entry) { return entry.second; });
}

Enclosure* EnclosureOf(const Matrix* matrix) {
    return matrix == nullptr ? nullptr : matrix->GetEnclosure();
}

// Gives null as well when the connector's enclosure reference is not an Enclosure, so callers must
// be ready for null even with a valid connector.
Enclosure* EnclosureOf(const ConnectorRef* connector) {
    return connector == nullptr ? nullptr : dynamic_cast<Enclosure*>(connector->GetEnclosureRef());
}

bool Is422(const ZoSignal& signal) {
    return signal.GetSignalType() == ConnectorSignalType_422_X ||
           signal.GetSignalType() == ConnectorSignalType_422_Y;
}

// The enclosure's lowest signal path; 0 while it has none.
int LowestSignalPath(const Enclosure& enclosure) {
    std::set<int> paths;
    enclosure.GetSignalPaths(paths);
    // The set is sorted, so its first element is the smallest path.
    return paths.empty() ? 0 : *paths.begin();
}

}  // namespace

// --- Reporting -----------------------------------------------------------------

void VirtualMatrix::Accept(Reporter& reporter) {
    VirtualMatrixReport report;
    FillVMReportHead(*this, *this, report);
    report.participantCount = GetParticipantCount();
    report.localPresetCount = GetLocalPresetCount();
    report.signalMatrixMap = signalMatrixMap_;
    report.prioritiesDefined = prioritiesDefined_;
    // Goes through CurrentPriorities instead of the member, so that automatic priorities are
    // worked out again from the present addresses before they are reported.
    report.participantPriorities = CurrentPriorities();
    GetSyncParticipants(report.syncParticipants);
    report.nodeId = GetId();
    report.checkDuplicateConnectors = checkDuplicateConnectors_;
    GetParticipants(report.participants);
    report.pmFlags = pmFlags_;
    report.vmFlags = vmFlags_;
    report.metaVM = metaVM_;
    reporter.ReportVirtualMatrix(report);
    // The matrix's own data has been reported by now; only reporters that ask for the parts get
    // the channels and presets, sources before destinations.
    if (!reporter.WantsNodeParts()) return;
    for (const auto& channel : sourceChannels_) channel->Accept(reporter);
    for (const auto& channel : destinationChannels_) channel->Accept(reporter);
    for (const auto& preset : localPresets_) preset->Accept(reporter);
}

// --- Signals -------------------------------------------------------------------

bool VirtualMatrix::HoldsSignal(const ZoSignal* signal) const {
    // True also for a signal held without a matrix, since the key alone counts.
    return signalMatrixMap_.count(const_cast<ZoSignal*>(signal)) != 0;
}

void VirtualMatrix::ThrowInvalidSignal(const ZoSignal* signal) const {
    throw VMError(this, VMError::ErrorType_InvalidSignal, QV_LOC(kFile),
                  ErrorDetail(static_cast<const ConfigNode*>(signal)));
}

// Takes a signal into the map, the flag words and each existing channel, where it starts without a
// connector. A null matrix is allowed and leaves the signal unassociated, adding no participant. A
// null signal or one already held raises an error.
void VirtualMatrix::AddSignal(ZoSignal* signal, Matrix* matrix) {
    // Checked first: a refused signal leaves no participant behind.
    if (signal == nullptr || HoldsSignal(signal)) ThrowInvalidSignal(signal);
    if (matrix != nullptr) matrix->MarkUsedByVM();
    signalMatrixMap_.emplace(signal, matrix);
    if (Enclosure* enclosure = EnclosureOf(matrix)) AddParticipant(enclosure);
    // The word starts at 0 and the 422 mode then sets its bits on top. The signal must already be
    // in the map by this point, because SetSignalPMFlags ignores signals that are not held.
    pmFlags_[signal] = 0;
    Apply422ModeQuietly(signal);
    for (const auto& channel : sourceChannels_) channel->AddSignal(signal, nullptr);
    for (const auto& channel : destinationChannels_) channel->AddSignal(signal, nullptr);
}

// Safe to call with a signal that is not held: the map and channels then stay as they are. The
// result is the number of flag words erased, 0 or 1, not the number of map entries.
std::size_t VirtualMatrix::RemoveSignal(ZoSignal* signal) {
    // The memo holds iterators into the map, so it is dropped before the erase can leave one of
    // them dangling.
    ForgetSignalEntries();
    if (signalMatrixMap_.erase(signal) != 0) {
        for (const auto& channel : sourceChannels_) channel->RemoveSignal(signal);
        for (const auto& channel : destinationChannels_) channel->RemoveSignal(signal);
    }
    // Runs after the erase, so that an enclosure whose last associated signal has just gone loses
    // its priority and sync entries.
    UpdateParticipants();
    return pmFlags_.erase(signal);
}

// Ties a held signal to a matrix. A signal without one gets it in place, and the matrix it already
// has counts as success. Moving to another matrix works only while no channel has a connector for
// the signal, since those connectors belong to the old association.
bool VirtualMatrix::AssociateSignal(ZoSignal* signal, Matrix* matrix) {
    if (signal == nullptr || matrix == nullptr) return false;
    const auto entry = signalMatrixMap_.find(signal);
    if (entry == signalMatrixMap_.end()) return false;
    // The signal's present matrix is left out of the span check, so the only associated signal of
    // a constituent may still move to another enclosure.
    if (entry->second != matrix && WouldSpanWith(matrix, signal)) return false;
    if (entry->second == nullptr) {
        matrix->MarkUsedByVM();
        entry->second = matrix;
        if (Enclosure* enclosure = EnclosureOf(matrix)) AddParticipant(enclosure);
        return true;
    }
    if (entry->second == matrix) return true;
    const auto assigned = [signal](const Channels& channels) {
        return std::any_of(channels.begin(), channels.end(), [signal](const auto& channel) {
            const auto& map = channel->GetConnectorMap();
            const auto it = map.find(signal);
            return it != map.end() && it->second != nullptr;
        });
    };
    if (assigned(sourceChannels_) || assigned(destinationChannels_)) return false;
    // The signal is taken out and added anew, which renews its channel entries and participants;
    // its flag word also starts over from 0 and the 422 mode.
    RemoveSignal(signal);
    AddSignal(signal, matrix);
    return true;
}

// Afterwards the signal is held with no matrix and each channel has it without a connector,
// because AddSignal enters it anew with null.
void VirtualMatrix::DissociateSignal(ZoSignal* signal) {
    if (signal == nullptr) return;
    RemoveSignal(signal);
    AddSignal(signal, nullptr);
}

void VirtualMatrix::DissociateEnclosure(Enclosure* enclosure) {
    if (enclosure == nullptr || !ReferencesEnclosure(enclosure)) return;
    // Matrix numbers run from 1 up to and including the count: with two matrices, 1 and 2 are
    // asked for.
    for (std::int32_t m = 1; m <= enclosure->GetMatrixCount(); ++m) {
        const Matrix* matrix = enclosure->GetMatrix(m);
        if (matrix == nullptr) continue;
        DissociateMatrix(matrix);
    }
}

void VirtualMatrix::DissociateMatrix(const Matrix* matrix) {
    if (matrix == nullptr) return;
    // The signals are collected first because DissociateSignal erases and inserts entries in the
    // map, which must not happen while it is being iterated.
    std::vector<ZoSignal*> associated;
    for (const auto& [signal, own] : signalMatrixMap_) {
        if (own == matrix) associated.push_back(signal);
    }
    for (ZoSignal* signal : associated) DissociateSignal(signal);
}

// Puts a new signal in the place of an old one, keeping its matrix, flag word and place in the
// channels. Does nothing when the old signal is not held or the new one is null.
void VirtualMatrix::ReplaceSignal(ZoSignal* oldSignal, ZoSignal* newSignal) {
    const auto entry = signalMatrixMap_.find(oldSignal);
    if (entry == signalMatrixMap_.end() || newSignal == nullptr) return;
    // Checked before the channels change, so a refused replacement leaves the virtual matrix as it
    // was. Replacing a signal by itself is let through.
    if (newSignal != oldSignal && HoldsSignal(newSignal)) ThrowInvalidSignal(newSignal);
    for (const auto& channel : sourceChannels_) channel->ReplaceSignal(oldSignal, newSignal);
    for (const auto& channel : destinationChannels_) {
        channel->ReplaceSignal(oldSignal, newSignal);
    }
    // Read before the erase below, which makes the entry invalid.
    Matrix* matrix = entry->second;
    ForgetSignalEntries();
    signalMatrixMap_.erase(entry);
    signalMatrixMap_.emplace(newSignal, matrix);
    if (Enclosure* enclosure = EnclosureOf(matrix)) AddParticipant(enclosure);
    // The flag word stays with the signal's place; a 422 signal then takes
    // the mode bits its name asks for.
    const auto flags = pmFlags_.find(oldSignal);
    // The word is copied out before its entry is erased, and a signal without an entry counts as
    // 0.
    const std::uint32_t word = flags == pmFlags_.end() ? 0 : flags->second;
    if (flags != pmFlags_.end()) pmFlags_.erase(flags);
    pmFlags_[newSignal] = word;
    Apply422ModeQuietly(newSignal);
    UpdateParticipants();
}

// Appends to the caller's vector without clearing it.
void VirtualMatrix::GetSignals(std::vector<ZoSignal*>& signals) const {
    for (const auto& [signal, matrix] : signalMatrixMap_) signals.push_back(signal);
}

// Entries the caller's map already has for a signal are kept, as insert does not overwrite.
void VirtualMatrix::GetSignalMatrixMap(SignalMatrixMap& map) const {
    map.insert(signalMatrixMap_.begin(), signalMatrixMap_.end());
}

// The map is keyed by pointer, so a name needs a linear search; with equal names the first in map
// order wins.
ZoSignal* VirtualMatrix::FindSignalByName(const std::string& name) const {
    const auto it =
        std::find_if(signalMatrixMap_.begin(), signalMatrixMap_.end(),
                     [&name](const auto& entry) { return entry.first->GetName() == name; });
    return it == signalMatrixMap_.end() ? nullptr : it->first;
}

bool VirtualMatrix::Has422Signal() const {
    return std::any_of(signalMatrixMap_.begin(), signalMatrixMap_.end(),
                       [](const auto& entry) { return Is422(*entry.first); });
}

// Sets the two mode bits of a 422 signal from its type and name; other signals are left alone.
// Starting from 0, 422_X_Fan gives 0, 422_X_PTP gives 1, 422_Y_Fan gives 2 and 422_Y_PTP gives 3.
// Any other name raises an error before a bit is changed. The signal must not be null.
void VirtualMatrix::Apply422Mode(ZoSignal* signal) {
    if (!Is422(*signal)) return;
    const bool isY = signal->GetSignalType() == ConnectorSignalType_422_Y;
    const std::string prefix = isY ? "422_Y_" : "422_X_";
    const std::string name = signal->GetName();
    bool pointToPoint = false;
    if (name == prefix + "PTP") {
        pointToPoint = true;
    } else if (name != prefix + "Fan") {
        ThrowInvalidSignal(signal);
    }
    // Two calls, as the point-to-point bit is accepted only on its own. Both also clear their bit
    // when it does not apply, so a word taken over by ReplaceSignal is corrected.
    SetSignalPMFlags(kPointToPointBit, pointToPoint, signal);
    SetSignalPMFlags(kYSignalBit, isY, signal);
}

void VirtualMatrix::Apply422ModeQuietly(ZoSignal* signal) {
    try {
        Apply422Mode(signal);
    } catch (VMError&) {
        // A 422 signal of another name keeps its word.
    }
}

// A signal that is not held is an error, while a held signal without a word reads as 0.
std::uint32_t VirtualMatrix::GetSignalPMFlags(ZoSignal* signal) const {
    if (!HoldsSignal(signal)) {
        throw VMError(this, VMError::ErrorType_InvalidSignal, QV_LOC(kFile));
    }
    const auto it = pmFlags_.find(signal);
    return it == pmFlags_.end() ? 0 : it->second;
}

bool VirtualMatrix::SetSignalPMFlags(std::uint32_t flags, bool set, ZoSignal* signal) {
    // The point-to-point bit must be changed by itself: 1 and 2 are accepted, 3 is refused whether
    // setting or clearing.
    if ((flags & kPointToPointBit) != 0 && flags != kPointToPointBit) return false;
    if (!HoldsSignal(signal)) return false;
    const auto it = pmFlags_.find(signal);
    if (it == pmFlags_.end()) {
        pmFlags_.emplace(signal, flags);
    } else if (set) {
        it->second |= flags;
    } else {
        // Clears just the given bits: a word of 3 with flags 2 becomes 1.
        it->second &= ~flags;
    }
    return true;
}

// Replaces the whole word without the rule on combined bits, so a value such as 3 can be stored in
// one step.
void VirtualMatrix::SetSignalPMFlagsWord(std::uint32_t word, ZoSignal* signal) {
    if (!HoldsSignal(signal)) {
        throw VMError(this, VMError::ErrorType_InvalidSignal, QV_LOC(kFile));
    }
    pmFlags_[signal] = word;
}

// Copies the matrix and then takes out each signal that is not listed. Listed signals that this
// matrix does not hold have no effect.
std::unique_ptr<VirtualMatrix> VirtualMatrix::CloneForSignals(
    const std::vector<ZoSignal*>& signals) const {
    auto clone = std::make_unique<VirtualMatrix>(*this, true);
    // The signals are listed beforehand, since RemoveSignal changes the clone's map during the
    // loop.
    std::vector<ZoSignal*> own;
    clone->GetSignals(own);
    for (ZoSignal* signal : own) {
        if (std::find(signals.begin(), signals.end(), signal) == signals.end()) {
            clone->RemoveSignal(signal);
        }
    }
    // The remaining participants may be fewer than before, so the master is chosen again among
    // them by lowest address.
    clone->ResetParticipantPriorities();
    return clone;
}

// --- Participants --------------------------------------------------------------

void VirtualMatrix::GetParticipants(ParticipantSet& participants) const {
    // Participants are derived from the matrices each time. Two signals in one enclosure give one
    // participant, signals without a matrix give none, and the caller's set is added to, not
    // cleared.
    for (const auto& [signal, matrix] : signalMatrixMap_) {
        if (Enclosure* enclosure = EnclosureOf(matrix)) participants.insert(enclosure);
    }
}

// An empty string means no objection. Only a constituent of a meta VM is limited, and only from
// two enclosures on.
std::string VirtualMatrix::SpanRefusal(std::size_t enclosureCount) const {
    if (metaVM_ == nullptr || enclosureCount <= 1) return {};
    return GetName() + " is a constituent of " + metaVM_->GetName() +
           " and cannot have signals on the matrices of more than one enclosure.";
}

// Tells whether a constituent may lie in the given enclosures, with an empty string for yes. It
// must fit in a single enclosure, and that enclosure must not be in use by another constituent of
// the same meta VM.
std::string VirtualMatrix::SpanRefusal(const ParticipantSet& enclosures) const {
    if (metaVM_ == nullptr) return {};
    ParticipantSet now;
    GetParticipants(now);
    // The present placement is accepted as it is, so asking again for the same enclosures is not
    // refused.
    if (enclosures == now) return {};
    if (enclosures.size() > 1) return SpanRefusal(enclosures.size());
    for (Enclosure* enclosure : enclosures) {
        for (const auto& [key, other] : metaVM_->GetConstituents()) {
            if (other == nullptr || other == this) continue;
            ParticipantSet used;
            other->GetParticipants(used);
            if (used.count(enclosure) != 0) {
                return GetName() + " is a constituent of " + metaVM_->GetName() +
                       " and cannot lie in " + enclosure->GetName() + ", where its constituent " +
                       other->GetName() + " lies.";
            }
        }
    }
    return {};
}

// Works out which enclosures the matrix would take part in after the change. If two signals lie in
// one enclosure, moving one of them to a second gives a set of two and the answer true; if the
// moved signal is the only one associated, the set has one and the answer is false.
bool VirtualMatrix::WouldSpanWith(const Matrix* matrix, const ZoSignal* moved) const {
    if (metaVM_ == nullptr) return false;
    Enclosure* enclosure = EnclosureOf(matrix);
    if (enclosure == nullptr) return false;
    ParticipantSet participants{enclosure};
    for (const auto& [signal, held] : signalMatrixMap_) {
        // The moved signal gives up its old matrix, so that matrix's enclosure does not count on
        // its behalf.
        if (signal == moved) continue;
        if (Enclosure* other = EnclosureOf(held)) participants.insert(other);
    }
    return participants.size() > 1;
}

std::uint16_t VirtualMatrix::GetParticipantCount() const {
    ParticipantSet participants;
    GetParticipants(participants);
    return static_cast<std::uint16_t>(participants.size());
}

void VirtualMatrix::AddParticipant(Enclosure* enclosure) {
    if (enclosure == nullptr) return;
    // The first participant becomes master and later ones get 255, so there is a master from the
    // start. An enclosure already listed keeps its priority, as emplace does not overwrite.
    priorities_.emplace(enclosure, priorities_.empty() ? kMasterPriority : kOtherPriority);
    // Automatic priorities go by address, so a newcomer with a lower address takes over as master;
    // priorities set explicitly are left as they are.
    if (!prioritiesDefined_) ResetParticipantPriorities();
    // Explicit sync settings name every participant, as a file read back
    // gives them: one that comes after them is not synchronous until it is
    // set so.
    if (!syncParticipants_.empty()) syncParticipants_.emplace(enclosure, false);
}

namespace {

// The participant of the lowest QvNet ID is master, every other 255. Among
// participants of one address (enclosures not given one yet) the first in the
// order a saved file lists them: by kind, then in the order they were made,
// so that the master a file is read back with is the same.
void MakeLowestAddressMaster(ParticipantPriorityMap& priorities) {
    if (priorities.empty()) return;
    // The ID is compared first and the node type only between equal IDs. min_element returns the
    // first of equal elements, so map order settles what remains. With IDs 7 and 3, the
    // participant with 3 gets priority 0 and the other 255.
    const auto lowest = std::min_element(priorities.begin(), priorities.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first->GetQvNetID(), static_cast<int>(a.first->GetRootNodeType())) <
               std::pair(b.first->GetQvNetID(), static_cast<int>(b.first->GetRootNodeType()));
    });
    for (auto& [enclosure, priority] : priorities) priority = kOtherPriority;
    lowest->second = kMasterPriority;
}

}  // namespace

void VirtualMatrix::ResetParticipantPriorities() { MakeLowestAddressMaster(priorities_); }

// Although const, this rewrites the stored map while the priorities are automatic, so that the
// master follows the addresses the enclosures have now. Read priorities through here, not straight
// from the member.
const ParticipantPriorityMap& VirtualMatrix::CurrentPriorities() const {
    if (!prioritiesDefined_) MakeLowestAddressMaster(priorities_);
    return priorities_;
}

// Brings priorities and sync settings back in line with the enclosures that still carry a signal.
// It only takes entries out; new participants come in through AddParticipant.
void VirtualMatrix::UpdateParticipants() {
    ParticipantSet participants;
    GetParticipants(participants);
    for (auto it = priorities_.begin(); it != priorities_.end();) {
        // erase returns the next valid iterator, so the loop advances in just one of the two ways.
        it = participants.count(it->first) != 0 ? std::next(it) : priorities_.erase(it);
    }
    // The explicit sync settings name participants only, like the
    // priorities: an enclosure that takes no part any more (its matrices
    // gone, or the enclosure itself going) must not stay a key.
    for (auto it = syncParticipants_.begin(); it != syncParticipants_.end();) {
        it = participants.count(it->first) != 0 ? std::next(it) : syncParticipants_.erase(it);
    }
    // When the last synchronous participant has left, the remaining settings are all false and
    // sync is switched off. Settings that have become empty do not count as this case.
    if (!syncParticipants_.empty() && NoneSynchronous(syncParticipants_)) StopSync();
    // Priorities a person gave belong to the participants they name: with
    // the last of them gone there is nothing left to define, and the VM
    // takes the automatic ones again when a participant comes back.
    if (priorities_.empty()) prioritiesDefined_ = false;
    // Also runs when the master has left explicitly set priorities. With 10 and 20 remaining, the
    // lower address becomes 0 and the other 255, so the given numbers are lost. For an empty map
    // the reset does nothing.
    if (std::none_of(priorities_.begin(), priorities_.end(),
                     [](const auto& entry) { return entry.second == kMasterPriority; })) {
        ResetParticipantPriorities();
    }
}

void VirtualMatrix::GetParticipantPriorities(ParticipantPriorityMap& priorities) const {
    const ParticipantPriorityMap& current = CurrentPriorities();
    priorities.insert(current.begin(), current.end());
}

// Replaces the priorities and marks them as explicitly set, which ends the automatic choice of a
// master. Nothing changes on refusal. Participants missing from the map are not refused;
// GetParticipantPriority then reports 255 for them.
bool VirtualMatrix::SetParticipantPriorities(const ParticipantPriorityMap& priorities) {
    const auto masters = std::count_if(priorities.begin(), priorities.end(), [](const auto& entry) {
        return entry.second == kMasterPriority;
    });
    // There must be exactly one master: neither a map without a 0 nor one with two of them is
    // accepted.
    if (masters != 1) return false;
    ParticipantSet participants;
    GetParticipants(participants);
    if (std::any_of(priorities.begin(), priorities.end(), [&participants](const auto& entry) {
            return participants.count(entry.first) == 0;
        })) {
        return false;
    }
    priorities_ = priorities;
    prioritiesDefined_ = true;
    return true;
}

// Changes one entry in a copy and puts the whole map through the usual check. The master can't be
// moved this way: with 0 and 255, raising the second to 0 makes two masters and setting the first
// to 255 leaves none, so both are refused. Use SetParticipantPriorities for that.
bool VirtualMatrix::SetParticipantPriority(Enclosure* enclosure, std::uint8_t priority) {
    ParticipantPriorityMap copy = CurrentPriorities();
    const auto it = copy.find(enclosure);
    if (it == copy.end()) return false;
    it->second = priority;
    return SetParticipantPriorities(copy);
}

// An enclosure that takes no part gets 255, the same as an ordinary participant, so the value does
// not show whether it is one.
std::uint8_t VirtualMatrix::GetParticipantPriority(Enclosure* enclosure) const {
    const ParticipantPriorityMap& current = CurrentPriorities();
    const auto it = current.find(enclosure);
    return it == current.end() ? kOtherPriority : it->second;
}

// Raises an error when there is no master, as in a virtual matrix without participants.
std::uint32_t VirtualMatrix::GetMasterQvNetID() const {
    for (const auto& [enclosure, priority] : CurrentPriorities()) {
        if (priority == kMasterPriority) return enclosure->GetQvNetID();
    }
    throw QvError("No VM Master Defined", ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile),
                  ErrorRating_Error);
}

// Explicit settings are returned as stored. Without them each participant's value is derived: true
// only if sync is on and the enclosure has a vertical timing board.
void VirtualMatrix::GetSyncParticipants(SyncParticipantMap& participants) const {
    if (!syncParticipants_.empty()) {
        participants.insert(syncParticipants_.begin(), syncParticipants_.end());
        return;
    }
    ParticipantSet all;
    GetParticipants(all);
    for (Enclosure* enclosure : all) {
        participants[enclosure] = IsSync() && enclosure->HasVertTimingBoard();
    }
}

// Refuses a map that names an enclosure taking no part, before anything changes. An empty map is
// accepted too: it turns sync on and leaves no explicit settings, so the values are derived again.
bool VirtualMatrix::SetSyncParticipants(const SyncParticipantMap& participants) {
    ParticipantSet all;
    GetParticipants(all);
    if (std::any_of(participants.begin(), participants.end(),
                    [&all](const auto& entry) { return all.count(entry.first) == 0; })) {
        return false;
    }
    // Settings that are all false mean no sync at all, so they switch it off and are not stored;
    // this still counts as success.
    if (!participants.empty() && NoneSynchronous(participants)) {
        StopSync();
        return true;
    }
    syncParticipants_ = participants;
    SetSync(true);
    return true;
}

// Starts from the full set of values, so derived ones become explicit with the first change. If
// two participants are both true, setting one to false stores false and true; setting the second
// to false as well stops sync.
bool VirtualMatrix::SetSyncParticipant(Enclosure* enclosure, bool sync) {
    SyncParticipantMap participants;
    GetSyncParticipants(participants);
    const auto it = participants.find(enclosure);
    if (it == participants.end()) return false;
    it->second = sync;
    return SetSyncParticipants(participants);
}

void VirtualMatrix::StopSync() { SetSync(false); }

bool VirtualMatrix::IsSyncParticipant(Enclosure* enclosure) const {
    const auto it = syncParticipants_.find(enclosure);
    return it != syncParticipants_.end() && it->second;
}

// --- Connectors ----------------------------------------------------------------

VirtualChannel& VirtualMatrix::ConnectorChannel(ChannelDirection direction,
                                                std::uint16_t number) const {
    VirtualChannel* channel = GetChannel(direction, number);
    if (channel == nullptr) {
        throw VMError(this, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{number}));
    }
    return *channel;
}

// Never returns without a connector: a null enclosure and a number that leads to none raise the
// same error.
Connector& VirtualMatrix::FindConnector(ChannelDirection direction, Enclosure* enclosure,
                                        std::int32_t connectorNumber,
                                        std::int32_t signalPath) const {
    Connector* connector = nullptr;
    if (enclosure != nullptr) {
        // Path 0 is shorthand for the enclosure's lowest path, while any other number is used as
        // given.
        const int path = signalPath == 0 ? LowestSignalPath(*enclosure) : signalPath;
        connector = direction == kSource ? enclosure->GetInputConnector(connectorNumber, path)
                                         : enclosure->GetOutputConnector(connectorNumber, path);
    }
    if (connector == nullptr) {
        throw VMError(this, VMError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{connectorNumber}));
    }
    return *connector;
}

void VirtualMatrix::AssignConnector(ChannelDirection direction, std::uint16_t channelNumber,
                                    Enclosure* enclosure, ZoSignal* signal,
                                    std::int32_t connectorNumber, std::int32_t signalPath) {
    VirtualChannel& channel = ConnectorChannel(direction, channelNumber);
    Connector& connector = FindConnector(direction, enclosure, connectorNumber, signalPath);
    AssignOnChannel(direction, channel, channelNumber, connector, signal, FindSignalEntry(signal),
                    connectorNumber);
}

// Assigns on the path of the matrix the signal is associated with, or on path 1 while it has none.
// The path used is written out even when the result is false, so the caller can name it. A channel
// already looked up may be passed in and must be the one that direction and channelNumber stand
// for.
bool VirtualMatrix::AssignConnectorOnSignalPath(ChannelDirection direction,
                                                std::uint16_t channelNumber, VirtualChannel* found,
                                                Enclosure& enclosure, ZoSignal* signal,
                                                std::int32_t connectorNumber, int& path) {
    // The signal's entry, looked up once for the path and the assignment.
    const auto entry = FindSignalEntry(signal);
    path = entry != signalMatrixMap_.end() && entry->second != nullptr
               ? entry->second->GetSignalPath()
               : 1;
    Connector* connector = direction == kSource
                               ? enclosure.GetInputConnector(connectorNumber, path)
                               : enclosure.GetOutputConnector(connectorNumber, path);
    // A missing connector is reported by false here, not by the error FindConnector raises; other
    // refusals still come as errors.
    if (connector == nullptr) return false;
    if (path == 0) {
        // Path 0 stands for the enclosure's lowest path.
        AssignConnector(direction, channelNumber, &enclosure, signal, connectorNumber, path);
    } else {
        // Without a channel ConnectorChannel raises the error.
        VirtualChannel& channel =
            found != nullptr ? *found : ConnectorChannel(direction, channelNumber);
        AssignOnChannel(direction, channel, channelNumber, *connector, signal, entry,
                        connectorNumber);
    }
    return true;
}

// Looks the signal up in a small memo before searching the map, which helps when many connectors
// of the same signals are assigned in a row. The result is the end iterator for null or a signal
// not held, and callers must test for it.
SignalMatrixMap::iterator VirtualMatrix::FindSignalEntry(ZoSignal* signal) {
    if (signal == nullptr) return signalMatrixMap_.end();
    for (const SignalEntryMemo& memo : entryMemo_) {
        if (memo.signal == signal) return memo.entry;
    }
    const auto entry = signalMatrixMap_.find(signal);
    // Only an entry found: a signal not held yet may be added.
    if (entry != signalMatrixMap_.end()) {
        // Slots are filled in turn and the index wraps at the array's size, so the oldest entry is
        // overwritten first.
        entryMemo_[entryMemoNext_] = SignalEntryMemo{signal, entry};
        entryMemoNext_ = (entryMemoNext_ + 1) % entryMemo_.size();
    }
    return entry;
}

// The checks come first, from the signal itself to the matrix and the enclosure, and the virtual
// matrix is changed only after the channel has taken the connector.
void VirtualMatrix::AssignOnChannel(ChannelDirection direction, VirtualChannel& channel,
                                    std::uint16_t channelNumber, Connector& connector,
                                    ZoSignal* signal, SignalMatrixMap::iterator entry,
                                    std::int32_t connectorNumber) {
    if (entry == signalMatrixMap_.end()) ThrowInvalidSignal(signal);
    // The connector may not already be in use for this signal in any channel of its direction, and
    // the target channel is among those searched.
    if (checkDuplicateConnectors_ && UsesConnector(&connector, signal)) {
        throw VMError(this, VMError::ErrorType_InvalidConnectorNumber, QV_LOC(kFile),
                      ErrorDetail(std::int64_t{connectorNumber}));
    }
    Matrix* matrix = connector.GetMatrix();
    // A signal lies on one matrix only, so once it is associated, connectors of another matrix are
    // refused. Connectors without a matrix pass.
    if (matrix != nullptr && entry->second != nullptr && entry->second != matrix) {
        const std::string text =
            "Unable to make connector assignment on VM " + DecimalString(number_) +
            (direction == kSource ? ", input " : ", output ") + DecimalString(channelNumber) +
            " due to matrix association conflict.";
        throw QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile),
                      ErrorRating_Error);
    }
    if (matrix != nullptr && entry->second == nullptr && WouldSpanWith(matrix)) {
        // WouldSpanWith has found at least one other enclosure, so the count plus one is 2 or more
        // and the refusal text is not empty.
        const std::string text = SpanRefusal(GetParticipantCount() + 1u);
        throw QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile),
                      ErrorRating_Error);
    }
    // The channel takes the connector first: when its enclosure refuses, the
    // VM has not changed.
    channel.AssignConnector(&connector, signal);
    // The first connector decides the signal's matrix, and its enclosure joins the participants;
    // later assignments find the association in place and skip this.
    if (matrix != nullptr && entry->second == nullptr) {
        entry->second = matrix;
        if (Enclosure* owner = EnclosureOf(matrix)) AddParticipant(owner);
    }
}

// Takes the connector from the channel only. The signal stays associated with its matrix, so the
// participants do not change.
void VirtualMatrix::UnassignConnector(ChannelDirection direction, std::uint16_t channelNumber,
                                      Enclosure* enclosure, std::int32_t connectorNumber,
                                      std::int32_t signalPath) {
    VirtualChannel& channel = ConnectorChannel(direction, channelNumber);
    channel.UnassignConnector(&FindConnector(direction, enclosure, connectorNumber, signalPath));
}

// Takes the connector out of each channel that could hold it. The two tests exclude the opposite
// direction, so a connector of both directions is removed from sources and destinations alike.
void VirtualMatrix::RemoveConnector(const ConnectorRef* connector) {
    if (connector == nullptr) return;
    const ConnectorDirection direction = connector->GetDirection();
    if (direction != ConnectorDirection_Output) {
        for (const auto& channel : sourceChannels_) channel->UnassignConnector(connector);
    }
    if (direction != ConnectorDirection_Input) {
        for (const auto& channel : destinationChannels_) channel->UnassignConnector(connector);
    }
}

namespace {

// The channels that can hold the connector for the use checks: source
// channels for inputs and connectors of both directions, destination channels
// for outputs, none for any other direction.
const VirtualMatrix::Channels* UseChannels(const VirtualMatrix& vm, const ConnectorRef& connector) {
    switch (connector.GetDirection()) {
        case ConnectorDirection_Input:
        case ConnectorDirection_Both:
            return &vm.GetSourceChannels();
        case ConnectorDirection_Output:
            return &vm.GetDestinationChannels();
        default:
            return nullptr;
    }
}

// Counts channels, not signals; a null connector or a direction without channels counts as 0. One
// holder means in use, two or more mean used more than once.
std::size_t CountHolders(const VirtualMatrix& vm, const ConnectorRef* connector,
                         const ZoSignal* signal) {
    const VirtualMatrix::Channels* channels =
        connector == nullptr ? nullptr : UseChannels(vm, *connector);
    if (channels == nullptr) return 0;
    return static_cast<std::size_t>(std::count_if(
        channels->begin(), channels->end(),
        [&](const auto& channel) { return channel->HoldsConnector(connector, signal); }));
}

// Null covers three cases: no such channel, a signal the channel does not have, and a signal
// without a connector.
ConnectorRef* ConnectorOf(const VirtualChannel* channel, ZoSignal* signal) {
    if (channel == nullptr) return nullptr;
    const auto& map = channel->GetConnectorMap();
    const auto it = map.find(signal);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

bool VirtualMatrix::UsesConnector(const ConnectorRef* connector, const ZoSignal* signal) const {
    return CountHolders(*this, connector, signal) > 0;
}

bool VirtualMatrix::IsConnectorUsedMoreThanOnce(const ConnectorRef* connector,
                                                const ZoSignal* signal) const {
    return CountHolders(*this, connector, signal) > 1;
}

ConnectorRef* VirtualMatrix::GetConnector(ChannelDirection direction, std::uint16_t channel,
                                          ZoSignal* signal) const {
    return ConnectorOf(GetChannel(direction, channel), signal);
}

// Goes by the connectors the channels hold, not by the matrices the signals are associated with.
bool VirtualMatrix::ReferencesEnclosure(const Enclosure* enclosure) const {
    const auto references = [enclosure](const auto& channel) {
        return channel->ReferencesEnclosure(enclosure);
    };
    return std::any_of(sourceChannels_.begin(), sourceChannels_.end(), references) ||
           std::any_of(destinationChannels_.begin(), destinationChannels_.end(), references);
}

void VirtualMatrix::GetChannelConnectorNumbers(ChannelDirection direction, std::uint16_t channel,
                                               const Enclosure* enclosure,
                                               std::vector<std::int32_t>& numbers) const {
    // The call below fills in signal paths as well, which are not wanted here. A channel that does
    // not exist leaves the caller's numbers as they were.
    std::vector<std::int32_t> paths;
    if (const VirtualChannel* c = GetChannel(direction, channel)) {
        c->GetConnectorNumbersOfEnclosure(enclosure, numbers, paths);
    }
}

void VirtualMatrix::GetConnectorsOfEnclosure(ChannelDirection direction, const Enclosure* enclosure,
                                             std::vector<ConnectorRef*>& connectors) const {
    for (const auto& channel : GetChannels(direction)) {
        channel->GetConnectorsOfEnclosure(enclosure, connectors);
    }
}

// --- Joining -------------------------------------------------------------------

bool VirtualMatrix::CanJoin(const std::vector<VirtualMatrix*>& vms) {
    // Matrices can be joined when no signal occurs in two of them, compared by pointer. With
    // signals A and B in the first and B in the second, the second insert of B fails and the
    // answer is false.
    if (vms.size() <= 1) return true;
    std::set<const ZoSignal*> seen;
    for (const VirtualMatrix* vm : vms) {
        for (const auto& [signal, matrix] : vm->signalMatrixMap_) {
            if (!seen.insert(signal).second) return false;
        }
    }
    return true;
}

// Takes over signals and connectors from the given matrices under the same channel numbers. Each
// of them must have each listed channel in the chosen directions, or an error is raised.
void VirtualMatrix::JoinVirtualMatrices(const std::vector<VirtualMatrix*>& vms,
                                        const std::vector<std::uint16_t>& sourceNumbers,
                                        const std::vector<std::uint16_t>& destinationNumbers,
                                        std::int32_t mode) {
    if (!CanJoin(vms)) throw VMError(this, VMError::ErrorType_InvalidSignal, QV_LOC(kFile));
    // Mode 0 joins sources, 1 destinations and 2 both. With any other value only the signals are
    // taken over.
    const bool sources = mode == 0 || mode == 2;
    const bool destinations = mode == 1 || mode == 2;
    const auto addChannels = [this](ChannelDirection direction,
                                    const std::vector<std::uint16_t>& numbers) {
        for (std::uint16_t n : numbers) {
            // Numbers already taken keep their channel, so joining can add to channels that exist.
            if (IsChannelNumberFree(direction, n)) AddChannel(direction, n);
        }
    };
    if (sources) addChannels(kSource, sourceNumbers);
    if (destinations) addChannels(kDestination, destinationNumbers);
    const auto joinChannels = [this](const VirtualMatrix& vm, ChannelDirection direction,
                                     const std::vector<std::uint16_t>& numbers) {
        for (std::uint16_t n : numbers) {
            const VirtualChannel* theirs = vm.GetChannel(direction, n);
            if (theirs == nullptr) {
                throw VMError(&vm, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                              ErrorDetail(std::int64_t{n}));
            }
            for (const auto& [signal, connector] : theirs->GetConnectorMap()) {
                if (connector == nullptr) continue;
                // Goes through the full assignment with all its checks, so a connector whose
                // enclosure can't be determined, or one on a matrix that conflicts with the
                // signal's, ends the join with an error.
                AssignConnector(direction, n, EnclosureOf(connector), signal,
                                connector->GetNormalizedNumber(), connector->GetSignalPath());
            }
        }
    };
    for (VirtualMatrix* vm : vms) {
        // The signals must come before the connectors, since an assignment for a signal that is
        // not held is refused.
        for (const auto& [signal, matrix] : vm->signalMatrixMap_) {
            try {
                AddSignal(signal, matrix);
            } catch (QvError&) {
                // A signal this VM holds already stays as it is.
            }
        }
        if (sources) joinChannels(*vm, kSource, sourceNumbers);
        if (destinations) joinChannels(*vm, kDestination, destinationNumbers);
    }
    UpdateParticipants();
}

}  // namespace qv
