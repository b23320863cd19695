#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enumerations.h"
#include "model/ReportRecords.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ZCFBuilder.h"

namespace qv {

class Enclosure;
class LocalPreset;
class ExceptionAccumulator;
class SignalCatalogue;
class VirtualChannel;
class VirtualMatrix;
class ZoSignal;

// Builds one virtual matrix at a time from the statements of a VM definition
// ("define" ... "end define"), which the core builder hands over with every
// name and address already turned into a node.
//
// Each statement that calls into the VM runs inside a guard: a QvError it
// raises goes to the build's accumulator and the build goes on, until the
// accumulator holds 100 errors of rating error; then the statement throws
// BuildLimitError. Statements given while no VM is under construction change
// nothing.
//
// Participant statements (BuildParticipant) assign the connectors of one
// channel to consecutive signals of the VM, starting at the signal that the
// block's earlier participant statements have not served yet. A VM whose
// definition adds no signal before its first participant statement gets
// generated signals instead: one per connector of the first channel's
// participant statements, named after the VM, the enclosure and a number
// that counts up across every build of the process, typed like the
// connector. The builder owns generated signals until they are handed to the
// signal catalogue (HandOverGeneratedSignals); the VM only refers to them.
//
// One builder serves one build, on one thread.
class VMBuilder {
public:
    explicit VMBuilder(ExceptionAccumulator& errors);
    // Deletes a VM still under construction, then the generated signals not
    // handed over.
    ~VMBuilder();
    VMBuilder(const VMBuilder&) = delete;
    VMBuilder& operator=(const VMBuilder&) = delete;

    // Starts a VM with the number (its network address is 0x80000000 plus
    // the number), the name and the label, without signals, and with the
    // duplicate-connector check off while it is loaded. A VM still under
    // construction is discarded, with the signals generated for it and the
    // sync participants and priorities given for it.
    void Declare(std::uint16_t number, const std::string& name, const std::string& label);

    // --- Signals -----------------------------------------------------------------
    // Adds the signal without matrix. A signal the VM holds already is
    // reported (VMError type 5) and not counted as one of the VM's signals.
    void AddSignal(ZoSignal* signal);
    // Adds the signal with the enclosure's matrix of that number; when the
    // enclosure has none, reports "Matrix <n> does not exist." and adds the
    // signal without matrix.
    void AddSignalOnMatrix(ZoSignal* signal, Enclosure* enclosure, std::uint16_t matrix);
    // The signal at a 0-based position among those added through the builder
    // (statements and generated alike); QvError "invalid signal index in
    // VMBuilder" outside the list.
    ZoSignal* GetSignalAt(std::size_t position) const;

    // --- Channels ------------------------------------------------------------------
    // A channel statement: source channels unless the direction is output,
    // destination channels unless it is input. A number the VM uses already
    // keeps its channel. The label goes to every channel, the name only when
    // the statement has a single number (an empty name is no name). Answers
    // the directions in which the name was another channel's, so that the
    // channel took another (VirtualMatrix::AddNamedChannel).
    struct Renamed {
        bool source = false;
        bool destination = false;
    };
    Renamed BeginChannel(ConnectorDirection direction, ZCFNumbers channels, std::string_view name,
                         std::string_view label);
    // One channel's participant: the enclosure's connectors (by normalized
    // number, 0 for none) for consecutive signals of the VM. Answers true when
    // this call began the VM's signal generation.
    bool BuildParticipant(std::uint16_t channel, Enclosure* enclosure, ConnectorDirection direction,
                          ZCFNumbers connectors);
    // The end of a "join" channel statement: the VM takes over the signals
    // and connector assignments of the same-numbered channels of the VMs.
    void EndChannel(const std::vector<VirtualMatrix*>& vms);
    const std::vector<std::uint16_t>& GetChannelNumbers() const { return channelNumbers_; }
    ConnectorDirection GetChannelDirection() const { return channelDirection_; }

    // --- Local presets ---------------------------------------------------------------
    // Adds the preset; switches and disconnects that follow extend it, unless
    // the VM refused it (a number in use). Unless named, the preset takes
    // its default name (LocalPreset::DefaultName); a name given is the
    // preset's, "None" too.
    void BeginLocalPreset(std::uint16_t number, std::string_view name, std::string_view label,
                          bool named = true);
    // Each output takes the input (output 0 disconnects the input).
    void AddSwitch(std::uint16_t input, ZCFNumbers outputs);
    void AddInputDisconnect(ZCFNumbers inputs);
    void AddOutputDisconnect(ZCFNumbers outputs);

    // --- Flags and priorities --------------------------------------------------------
    // Sets bit position of the VM's flags (0 to 15; others change nothing).
    void SetFlag(std::int32_t position);
    // The enclosure becomes a synchronous participant when the VM is finished.
    void AddSyncParticipant(Enclosure* enclosure);
    // Offered to the VM when it is finished; the first priority given for an
    // enclosure wins.
    void SetMasterPriority(Enclosure* enclosure, std::uint8_t priority);
    // Sets (value not 0) or clears the bits of the positions 0 to 31 in the
    // flag word of the first signal of that name added through the builder;
    // nothing for a name it has not added.
    void SetMatrixFlags(std::string_view signalName, const ZCFMatrixFlags& flags);

    // --- The end ---------------------------------------------------------------------
    // Applies the sync participants and priorities, checks the VM (a failed
    // check adds the warning "<name> did not pass Assert Valid.") and hands
    // it over, duplicate-connector check on again. Null when no VM is under
    // construction.
    std::unique_ptr<VirtualMatrix> Finish();

    // The signals generated so far and not handed over, in creation order.
    std::vector<ZoSignal*> GetGeneratedSignals() const;
    // Hands every generated signal to the catalogue as a temporary signal,
    // in creation order, and answers them in that order. The builder holds
    // none afterwards.
    std::vector<ZoSignal*> HandOverGeneratedSignals(SignalCatalogue& catalogue);

    bool IsBuilding() const { return vm_ != nullptr; }
    // The VM under construction (null when none); the builder keeps it.
    VirtualMatrix* GetVirtualMatrix() const { return vm_.get(); }

    // The number that the next generated signal's name takes. It starts at 1
    // with the process and is never reset, so generated names stay unique
    // across builds, also builds that run at the same time.
    static std::uint32_t PeekGeneratedSignalCounter();

private:
    // The connector count BuildParticipant checks numbers against: the
    // largest count of the direction on any one signal path.
    static std::int32_t ConnectorCount(const Enclosure& enclosure, ConnectorDirection direction);
    void GenerateSignals(Enclosure& enclosure, ConnectorDirection direction, ZCFNumbers connectors);
    void AssignParticipant(std::uint16_t channel, Enclosure& enclosure,
                           ConnectorDirection direction, ZCFNumbers connectors);
    // What the connectors of one participant call share, looked up once.
    struct ParticipantCall {
        std::uint16_t channel;
        Enclosure& enclosure;
        ConnectorDirection direction;
        std::size_t signalCount;
        std::int32_t connectorCount;  // ConnectorCount
    };
    // target: the VM's channel of the side, null when there is none.
    void AssignOne(const ParticipantCall& call, bool input, VirtualChannel* target,
                   std::uint16_t connector, std::size_t position);
    // After a participant call: once every channel of the block has had its
    // call for the statement (in a block of both directions, a call per
    // direction when they come one at a time), the next statement serves the
    // following signals.
    void CountParticipantCall(ConnectorDirection direction, std::size_t connectorCount);
    // The local preset that switch and disconnect statements extend; reports
    // the text when there is none.
    LocalPreset* CurrentPreset(const char* undefinedText);

    static std::atomic<std::uint32_t> generatedSignalCounter_;

    BuildErrors errors_;
    // Declared before the VM, so that the VM goes first.
    std::vector<std::unique_ptr<ZoSignal>> generatedSignals_;
    std::unique_ptr<VirtualMatrix> vm_;
    std::vector<std::uint16_t> channelNumbers_;
    ConnectorDirection channelDirection_ = ConnectorDirection_Input;
    std::vector<ZoSignal*> signals_;
    std::size_t participantCalls_ = 0;
    std::size_t signalBase_ = 0;
    std::int32_t presetNumber_ = 0;
    bool awaitingSignals_ = false;
    bool generatingSignals_ = false;
    // The channel and direction whose participant statements generate the
    // VM's signals; set by the call that begins the generation.
    std::uint16_t generationChannel_ = 0;
    ConnectorDirection generationDirection_ = ConnectorDirection_Input;
    std::vector<Enclosure*> syncParticipants_;
    ParticipantPriorityMap masterPriorities_;
};

}  // namespace qv
