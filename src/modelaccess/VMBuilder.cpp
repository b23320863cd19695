/*
 * Turns the statements of a VM definition into calls on the one VirtualMatrix held in vm_. Declare
 * opens it, the signal, channel, preset and flag statements fill it, and Finish checks it and
 * passes it to the caller. signals_ keeps the added signals in order, because participant
 * statements find them by position, and BeginChannel records the numbers and direction that the
 * rest of a channel block relies on. Sync participants and master priorities are only gathered on
 * the way and reach the VM in Finish. Generated signals stay with the builder after that, until
 * HandOverGeneratedSignals moves them to the catalogue.
 */
#include "modelaccess/VMBuilder.h"

#include <fmt/format.h>

#include <utility>

#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"

namespace qv {

VMBuilder::VMBuilder(ExceptionAccumulator& errors) : errors_(errors) {}

VMBuilder::~VMBuilder() {
    // The VM refers to generated signals: it goes first.
    vm_.reset();
    generatedSignals_.clear();
}

void VMBuilder::Declare(std::uint16_t number, const std::string& name, const std::string& label) {
    if (vm_) {
        // An unfinished VM is dropped with what was gathered for its end, and
        // so are the signals generated for it: nothing else refers to them.
        vm_.reset();
        generatedSignals_.clear();
        masterPriorities_.clear();
        syncParticipants_.clear();
        channelNumbers_.clear();
    }
    vm_ = std::make_unique<VirtualMatrix>(number, name, label);
    vm_->SetCheckDuplicateConnectors(false);
    // Stays true until a signal is added or a participant statement arrives. If the participant
    // statement comes first, it starts signal generation.
    awaitingSignals_ = true;
    generatingSignals_ = false;
    // Finish leaves this list as it is, so it is emptied here; otherwise positions would start
    // among the signals of the previous VM.
    signals_.clear();
    presetNumber_ = 0;
}

// --- Signals ---------------------------------------------------------------------

void VMBuilder::AddSignal(ZoSignal* signal) {
    if (!vm_) return;
    errors_.Guard(texts::kTooManyErrors, [&] {
        // The VM goes first: if it raises an error, the two lines below are skipped, so a refused
        // signal takes no position in signals_ and does not end the wait for signals.
        vm_->AddSignal(signal, nullptr);
        signals_.push_back(signal);
        awaitingSignals_ = false;
    });
}

void VMBuilder::AddSignalOnMatrix(ZoSignal* signal, Enclosure* enclosure, std::uint16_t matrix) {
    if (!vm_) return;
    errors_.Guard(texts::kTooManyErrors, [&] {
        // A missing enclosure is treated like a missing matrix. The error is recorded and the
        // signal is still added, so the signals after it keep the positions that participant
        // statements count on.
        Matrix* found = enclosure ? enclosure->GetMatrix(matrix) : nullptr;
        if (found == nullptr) {
            errors_.AddError(fmt::format(fmt::runtime(texts::kMatrixDoesNotExist), matrix));
        }
        vm_->AddSignal(signal, found);
        signals_.push_back(signal);
        awaitingSignals_ = false;
    });
}

ZoSignal* VMBuilder::GetSignalAt(std::size_t position) const {
    if (position >= signals_.size()) throw QvError(texts::kInvalidSignalIndex, ErrorRating_Error);
    return signals_[position];
}

// --- Channels ----------------------------------------------------------------------

VMBuilder::Renamed VMBuilder::BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                                           std::string_view name, std::string_view label) {
    // Kept beyond this call: EndChannel joins by these numbers, and CountParticipantCall uses how
    // many there are to tell when a statement has reached each channel. The two counters restart
    // because a new block serves the signals from the first one again.
    channelNumbers_.assign(channels.begin(), channels.end());
    channelDirection_ = direction;
    participantCalls_ = 0;
    signalBase_ = 0;
    Renamed renamed;
    if (!vm_) return renamed;
    // Several channels cannot share a name: each keeps the one the VM gives it.
    const std::string_view channelName = channels.size() > 1 ? std::string_view() : name;
    for (const std::uint16_t number : channels) {
        // The guard is inside the loop, so an error on one number does not keep the following
        // channels from being made. Numbers 3 and 4 with both directions make up to four channels,
        // and one taken name among them sets the flag of its side.
        errors_.Guard(texts::kTooManyErrors, [&] {
            if (direction != ConnectorDirection_Output) {
                renamed.source |=
                    vm_->AddNamedChannel(ChannelDirection::Source, number, channelName, label);
            }
            if (direction != ConnectorDirection_Input) {
                renamed.destination |=
                    vm_->AddNamedChannel(ChannelDirection::Destination, number, channelName, label);
            }
        });
    }
    return renamed;
}

void VMBuilder::EndChannel(const std::vector<VirtualMatrix*>& vms) {
    if (!vm_) return;
    errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
        vm_->JoinVirtualMatrices(vms, channelNumbers_, channelNumbers_, channelDirection_);
    });
}

// --- Local presets -------------------------------------------------------------------

void VMBuilder::BeginLocalPreset(std::uint16_t number, std::string_view name,
                                 std::string_view label, bool named) {
    if (!vm_) return;
    // Reset before the attempt: if the VM refuses the preset, the switches that follow are
    // reported as having no preset instead of landing in the previous one.
    presetNumber_ = 0;
    errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
        if (!vm_->AddLocalPreset(number, named ? std::string(name) : LocalPreset::DefaultName(number),
                                 std::string(label))) {
            return;
        }
        presetNumber_ = number;
    });
}

LocalPreset* VMBuilder::CurrentPreset(const char* undefinedText) {
    if (!vm_) return nullptr;
    LocalPreset* preset = vm_->GetLocalPreset(presetNumber_);
    if (preset == nullptr) errors_.AddError(undefinedText);
    return preset;
}

void VMBuilder::AddSwitch(std::uint16_t input, ZCFNumbers outputs) {
    LocalPreset* preset = CurrentPreset(texts::kSwitchToUndefinedPreset);
    if (preset == nullptr) return;
    // One guard spans the whole list, so an error raised for one output leaves the outputs after
    // it undone.
    errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
        // A switch the preset refuses is dropped.
        for (const std::uint16_t output : outputs) preset->AddSwitch(output, input);
    });
}

void VMBuilder::AddInputDisconnect(ZCFNumbers inputs) {
    LocalPreset* preset = CurrentPreset(texts::kInputDisconnectToUndefinedPreset);
    if (preset == nullptr) return;
    errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
        for (const std::uint16_t input : inputs) preset->AddInputDisconnect(input);
    });
}

void VMBuilder::AddOutputDisconnect(ZCFNumbers outputs) {
    LocalPreset* preset = CurrentPreset(texts::kOutputDisconnectToUndefinedPreset);
    if (preset == nullptr) return;
    errors_.Guard(texts::kTooManyErrorsNoStop, [&] {
        for (const std::uint16_t output : outputs) preset->AddOutputDisconnect(output);
    });
}

// --- Flags and priorities ---------------------------------------------------------------

void VMBuilder::SetFlag(std::int32_t position) {
    if (vm_) vm_->SetFlag(position, true);
}

void VMBuilder::AddSyncParticipant(Enclosure* enclosure) {
    if (vm_ && enclosure) syncParticipants_.push_back(enclosure);
}

void VMBuilder::SetMasterPriority(Enclosure* enclosure, std::uint8_t priority) {
    if (vm_ && enclosure) masterPriorities_.emplace(enclosure, priority);
}

void VMBuilder::SetMatrixFlags(std::string_view signalName, const ZCFMatrixFlags& flags) {
    if (!vm_) return;
    ZoSignal* signal = nullptr;
    for (ZoSignal* candidate : signals_) {
        if (candidate->GetName() == signalName) {
            signal = candidate;
            break;
        }
    }
    if (signal == nullptr) return;
    for (const auto& [position, value] : flags) {
        // Positions from 32 up carry values, not flags.
        if (position < 0 || position > 31) continue;
        // Position 3 gives the mask 8. The 1 is unsigned so that position 31 can be shifted
        // without overflowing a signed value.
        vm_->SetSignalPMFlags(std::uint32_t{1} << position, value != 0, signal);
    }
}

// --- The end --------------------------------------------------------------------------

std::unique_ptr<VirtualMatrix> VMBuilder::Finish() {
    if (!vm_) return nullptr;
    // Participants are set before the priorities, since the priorities are accepted only for
    // enclosures that take part.
    for (Enclosure* enclosure : syncParticipants_) vm_->SetSyncParticipant(enclosure, true);
    // Refused unless the enclosures take part and exactly one is master; the
    // VM then keeps its own priorities.
    vm_->SetParticipantPriorities(masterPriorities_);
    // The move leaves vm_ null, so statements after the end change nothing and the next Declare
    // has no VM to discard.
    std::unique_ptr<VirtualMatrix> vm = std::move(vm_);
    // A failed check only adds a warning; the VM is handed over all the same.
    if (!vm->AssertValid()) {
        errors_.AddWarning(fmt::format(fmt::runtime(texts::kVMNotValid), vm->GetName()));
    }
    masterPriorities_.clear();
    channelNumbers_.clear();
    syncParticipants_.clear();
    vm->SetCheckDuplicateConnectors(true);
    return vm;
}

// The pointers are borrowed. The builder still owns these signals and deletes those that are not
// handed over.
std::vector<ZoSignal*> VMBuilder::GetGeneratedSignals() const {
    std::vector<ZoSignal*> signals;
    signals.reserve(generatedSignals_.size());
    for (const auto& signal : generatedSignals_) signals.push_back(signal.get());
    return signals;
}

std::vector<ZoSignal*> VMBuilder::HandOverGeneratedSignals(SignalCatalogue& catalogue) {
    std::vector<ZoSignal*> signals;
    signals.reserve(generatedSignals_.size());
    for (auto& signal : generatedSignals_) {
        // The catalogue's answer is collected, not the old pointer, because ownership has passed
        // to it.
        signals.push_back(catalogue.AddTemporarySignal(std::move(signal)));
    }
    // The moved entries are now null; left in place, they would come back as null pointers from
    // GetGeneratedSignals.
    generatedSignals_.clear();
    return signals;
}

}  // namespace qv
