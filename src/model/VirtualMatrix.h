#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NodePool.h"
#include "foundation/TextHashMap.h"
#include "model/BindTarget.h"
#include "model/ChannelDirection.h"
#include "model/ConnectorRef.h"
#include "model/IVirtualMatrix.h"
#include "model/LocalPreset.h"
#include "model/ReportRecords.h"
#include "model/TypedText.h"
#include "model/VirtualChannel.h"

namespace qv {

class Connector;
class Enclosure;
class Matrix;
class MetaVM;
class ZoSignal;

// A virtual matrix (VM): a numbered routing view laid over the physical
// matrices of one or more enclosures. It owns numbered source and destination
// channels and local presets; it refers to its signals (each associated with
// at most one physical matrix), to the enclosures that take part and to the
// meta VM that uses it, and owns none of them.
//
// The enclosures of the matrices associated with its signals are its
// participants; the one of priority 0 is the VM master. Each signal carries a
// 32-bit physical-matrix flag word; the VM carries sixteen flag bits of its
// own (0 "IMPLICIT", 1 "SYMETRIC", 2 "SYNC", 3 "ALIAS"; the others are kept
// as they are).
//
// What the operations keep true: no two channels of a direction share a
// number; every channel holds exactly the VM's signals; every signal has a
// flag word; the priorities name participants only, and exactly one of them
// has priority 0 whenever there are any. Operations that answer false leave
// the VM unchanged, and so do the signal and connector operations that throw.
//
// Signal maps and participant lists iterate by node id (creation order).
class VirtualMatrix : public BindTarget, public IVirtualMatrix {
public:
    using Channels = std::vector<std::unique_ptr<VirtualChannel>>;
    using LocalPresets = std::vector<std::unique_ptr<LocalPreset>>;

    // A large system holds thousands of them: they come from a node pool.
    static void* operator new(std::size_t size) { return AllocatePooled<VirtualMatrix>(size); }
    static void operator delete(void* node, std::size_t size) noexcept {
        ReleasePooled<VirtualMatrix>(node, size);
    }

    static constexpr std::uint32_t kQvNetIdBase = 0x80000000u;
    static constexpr int kFlagImplicit = 0;
    static constexpr int kFlagSymmetric = 1;
    static constexpr int kFlagSync = 2;
    static constexpr int kFlagAlias = 3;
    // The longest channel name kept.
    static constexpr std::size_t kMaxChannelNameLength = kNameBytes;

    // Adds each signal with its matrix (AddSignal) in map order, so that the
    // participant with the lowest QvNet ID becomes master.
    VirtualMatrix(std::uint16_t number, const std::string& name, const std::string& abbreviation,
                  const SignalMatrixMap& signals = {});
    // Copies name, abbreviation, number, the duplicate-connector check, the
    // signals with their matrices and flag words, the priorities, the sync
    // participants and the VM flags; with deep also clones of the channels
    // and local presets. A copy is a new node and belongs to no meta VM.
    VirtualMatrix(const VirtualMatrix& other, bool deep);
    // Leaves its meta VM, if any.
    ~VirtualMatrix() override;
    VirtualMatrix(const VirtualMatrix&) = delete;
    VirtualMatrix& operator=(const VirtualMatrix&) = delete;

    // The process-wide count of VMs in existence.
    static std::int32_t GetInstanceCount();
    // Appends every VM in existence, in node-id order.
    static void GetLiveInstances(std::vector<VirtualMatrix*>& vms);

    // --- ConfigNode ------------------------------------------------------------
    // Reports the VM, then its source channels, destination channels and
    // local presets in list order (when the reporter wants node parts).
    void Accept(Reporter& reporter) override;
    // A deep copy.
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_VirtualMatrix; }
    // The node name; answers IVirtualMatrix::GetName too.
    std::string GetName() const override { return ConfigNode::GetName(); }
    // False at the first broken rule: a signal without matrix; no source or
    // no destination channel; channel numbers other than exactly 1..n in a
    // direction; a channel whose signal map differs in size from the VM's
    // signals or that is not valid itself; a local preset that is not valid.
    bool AssertValid() const override;
    // How far another node agrees with this VM: a score 0-100, flag bits and
    // one ZoModelError per difference in errors (the texts start
    // "VirtualMatrix Comparison: "). A VM with a signal without matrix and
    // another kind of node answer 0; other numbers, widths or participant counts and
    // incompatible signal-matrix associations answer a fixed low score at
    // once. The flags are left as found, several grades possibly set.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // The channel and local-preset parts of Compare: each adds its weights
    // to total and what agrees to score, reports its own differences, and
    // answers score * 100 / total (0 for no weight; the channels 0 at an
    // incompatible channel).
    static int CompareChannels(const VirtualMatrix& self, const VirtualMatrix& other,
                               ExceptionAccumulator& errors, CompareFlags& flags, int& total,
                               int& score);
    static int CompareLocalPresets(const VirtualMatrix& self, const VirtualMatrix& other,
                                   ExceptionAccumulator& errors, CompareFlags& flags, int& total,
                                   int& score);
    // A VM holds no child nodes: adding hands the node back, removing
    // answers null and it shows no children (no bound nodes either).
    [[nodiscard]] std::unique_ptr<ConfigNode> AddChild(std::unique_ptr<ConfigNode> node) override;
    std::unique_ptr<ConfigNode> RemoveChild(const ConfigNode* node) override;
    void GetChildren(std::vector<ConfigNode*>& out) const override;

    // --- RootNode --------------------------------------------------------------
    ZoCoreRootNode GetRootNodeType() const override { return ZoCoreRootNode_VirtualMatrix; }
    std::string GetTypeName() const override { return "Virtual Matrix"; }
    // A shallow copy (no channels, no presets) whose name and abbreviation end
    // in " Stencil".
    std::unique_ptr<RootNode> CreateStencil() const override;
    // Takes over everything of another VM but its node id and its meta VM. An
    // equal VM only adds the warning "Operation is redundant, request
    // ignored", another kind of node only the error "Invalid Object specified
    // for update"; neither changes anything.
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;

    // --- IVirtualMatrix --------------------------------------------------------
    std::uint16_t GetNumber() const override { return number_; }
    void SetNumber(std::uint32_t number) override;
    // The Source/Destination operations forward to the channel operations of
    // a direction (below), which say what they do.
    std::uint16_t GetSourceChannelCount() const override { return GetChannelCount(kSource); }
    std::uint16_t GetDestinationChannelCount() const override {
        return GetChannelCount(kDestination);
    }
    void GetSourceChannelNumbers(std::vector<std::uint16_t>& numbers) const override {
        GetChannelNumbers(kSource, numbers);
    }
    void GetDestinationChannelNumbers(std::vector<std::uint16_t>& numbers) const override {
        GetChannelNumbers(kDestination, numbers);
    }
    std::string GetSourceChannelName(std::uint16_t channel) const override {
        return GetChannelName(kSource, channel);
    }
    std::string GetDestinationChannelName(std::uint16_t channel) const override {
        return GetChannelName(kDestination, channel);
    }
    bool SetSourceChannelName(std::uint16_t channel, const std::string& name) override {
        return SetChannelName(kSource, channel, name);
    }
    bool SetDestinationChannelName(std::uint16_t channel, const std::string& name) override {
        return SetChannelName(kDestination, channel, name);
    }
    std::string GetSourceChannelLabel(std::uint16_t channel) const override {
        return GetChannelLabel(kSource, channel);
    }
    std::string GetDestinationChannelLabel(std::uint16_t channel) const override {
        return GetChannelLabel(kDestination, channel);
    }
    bool SetSourceChannelLabel(std::uint16_t channel, const std::string& label) override {
        return SetChannelLabel(kSource, channel, label);
    }
    bool SetDestinationChannelLabel(std::uint16_t channel, const std::string& label) override {
        return SetChannelLabel(kDestination, channel, label);
    }
    std::uint32_t GetMasterQvNetID() const override;
    std::uint16_t GetParticipantCount() const override;
    std::int32_t GetLocalPresetCount() const override;
    std::uint8_t GetParticipantPriority(Enclosure* enclosure) const override;
    bool IsConstituent() const override { return metaVM_ != nullptr; }
    void GetParticipants(ParticipantSet& participants) const override;
    bool HasAudioSignal() const override;
    bool HasVideoSignal() const override;
    bool HasSyncSignal() const override;
    bool HasDataSignal() const override;

    // --- Channels ------------------------------------------------------------
    // The operations of one direction; the Source/Destination pairs below
    // forward to them.
    std::uint16_t GetChannelCount(ChannelDirection direction) const;
    // Appends the channel numbers in list order.
    void GetChannelNumbers(ChannelDirection direction, std::vector<std::uint16_t>& numbers) const;
    // The empty text for a missing channel.
    std::string GetChannelName(ChannelDirection direction, std::uint16_t channel) const;
    std::string GetChannelLabel(ChannelDirection direction, std::uint16_t channel) const;
    // Refuses a missing channel and an empty name; cuts the name to
    // kMaxChannelNameLength characters and refuses it when a channel of the
    // direction already bears it.
    bool SetChannelName(ChannelDirection direction, std::uint16_t channel, const std::string& name);
    // Refuses a missing channel; the label is cut to
    // VirtualChannel::kMaxLabelLength characters.
    bool SetChannelLabel(ChannelDirection direction, std::uint16_t channel,
                         const std::string& label);
    // Number 0 takes the next free number; a used number is refused (false).
    // The channel holds every signal of the VM, with the connector that
    // connectors gives for it or none.
    bool AddChannel(ChannelDirection direction, std::uint16_t number,
                    const SignalConnectorMap& connectors = {});
    // For a builder: AddChannel without connectors, then SetChannelName and
    // SetChannelLabel on the channel of the number, in one look-up. A used
    // number keeps its channel, which is named and labelled all the same;
    // number 0 takes the next free number and keeps the default name and an
    // empty label. A name another channel of the direction bears is settled
    // apart (SettledChannelName): answers true when the channel took another
    // name than given.
    bool AddNamedChannel(ChannelDirection direction, std::uint16_t number, std::string_view name,
                         std::string_view label);
    // The name a channel takes whose given name another channel of its
    // direction bears: its default name ("I_Ch:0003"), or when taken finds
    // that on a channel too, the default with "-2", "-3", ... the first that
    // taken does not find. Every way a name enters a VM settles a clash so.
    static std::string SettledChannelName(ChannelDirection direction, std::uint16_t number,
                                          const std::function<bool(std::string_view)>& taken);
    // Names the direction's channels in list order, names[i] the i-th (an
    // empty name, or none, keeps the channel's name), as a file's reading
    // names them one after another: a name that a channel before it bears is
    // settled apart. Answers the channels that took another name than
    // given, in order: each one's number and the name it was given.
    struct ChannelRename {
        std::uint16_t number = 0;
        std::string given;
    };
    std::vector<ChannelRename> NameChannelsInOrder(ChannelDirection direction,
                                                   const std::vector<std::string>& names);
    // Deletes the channels with the number; a destination channel that
    // recorded a deleted source channel as its routed source records none.
    void RemoveChannel(ChannelDirection direction, std::uint16_t number);
    VirtualChannel* GetChannel(ChannelDirection direction, std::uint16_t number) const;
    const Channels& GetChannels(ChannelDirection direction) const {
        return direction == kSource ? sourceChannels_ : destinationChannels_;
    }
    bool IsChannelNumberFree(ChannelDirection direction, std::uint16_t number) const;
    // The smallest number from 1 up that no channel of the direction uses.
    std::uint16_t NextFreeChannelNumber(ChannelDirection direction) const;
    // New number 0 takes the next free number. A new number in use, and a
    // missing channel, raise VMError InvalidChannelNumber with the new number.
    void SetChannelNumber(ChannelDirection direction, std::uint16_t oldNumber,
                          std::uint16_t newNumber);
    // The channel's name into name; name unchanged when there is no channel.
    void LookupChannelName(ChannelDirection direction, std::uint16_t number,
                           std::string& name) const;
    // ConfigNode::SetName on the channel, when there is one.
    void RenameChannel(ChannelDirection direction, std::uint16_t number, const std::string& name);
    // True for a missing channel and for one without any connector.
    bool IsChannelUnassigned(ChannelDirection direction, std::uint16_t number) const;

    bool AddSourceChannel(std::uint16_t number, const SignalConnectorMap& connectors = {}) {
        return AddChannel(kSource, number, connectors);
    }
    bool AddDestinationChannel(std::uint16_t number, const SignalConnectorMap& connectors = {}) {
        return AddChannel(kDestination, number, connectors);
    }
    // A source and a destination channel for each number.
    void AddChannelPairs(const std::vector<std::uint16_t>& numbers);
    void RemoveSourceChannel(std::uint16_t number) { RemoveChannel(kSource, number); }
    void RemoveDestinationChannel(std::uint16_t number) { RemoveChannel(kDestination, number); }
    VirtualChannel* GetSourceChannel(std::uint16_t number) const {
        return GetChannel(kSource, number);
    }
    VirtualChannel* GetDestinationChannel(std::uint16_t number) const {
        return GetChannel(kDestination, number);
    }
    const Channels& GetSourceChannels() const { return GetChannels(kSource); }
    const Channels& GetDestinationChannels() const { return GetChannels(kDestination); }
    bool IsSourceChannelNumberFree(std::uint16_t number) const {
        return IsChannelNumberFree(kSource, number);
    }
    bool IsDestinationChannelNumberFree(std::uint16_t number) const {
        return IsChannelNumberFree(kDestination, number);
    }
    std::uint16_t NextFreeSourceChannelNumber() const { return NextFreeChannelNumber(kSource); }
    std::uint16_t NextFreeDestinationChannelNumber() const {
        return NextFreeChannelNumber(kDestination);
    }
    void SetSourceChannelNumber(std::uint16_t oldNumber, std::uint16_t newNumber) {
        SetChannelNumber(kSource, oldNumber, newNumber);
    }
    void SetDestinationChannelNumber(std::uint16_t oldNumber, std::uint16_t newNumber) {
        SetChannelNumber(kDestination, oldNumber, newNumber);
    }
    // Numbers the channels of each direction 1..n in the order of their old
    // numbers.
    void RenumberChannels();
    void LookupSourceChannelName(std::uint16_t number, std::string& name) const {
        LookupChannelName(kSource, number, name);
    }
    void LookupDestinationChannelName(std::uint16_t number, std::string& name) const {
        LookupChannelName(kDestination, number, name);
    }
    void RenameSourceChannel(std::uint16_t number, const std::string& name) {
        RenameChannel(kSource, number, name);
    }
    void RenameDestinationChannel(std::uint16_t number, const std::string& name) {
        RenameChannel(kDestination, number, name);
    }
    bool IsSourceChannelUnassigned(std::uint16_t number) const {
        return IsChannelUnassigned(kSource, number);
    }
    bool IsDestinationChannelUnassigned(std::uint16_t number) const {
        return IsChannelUnassigned(kDestination, number);
    }
    // Exchanges the connectors of two channels of the direction, signal by
    // signal: a signal unassigned on one channel ends unassigned on the other.
    // Answers false for a missing channel. When an enclosure refuses a
    // connector the QvError passes on and both channels keep their
    // connectors.
    bool SwapChannelConnectors(ChannelDirection direction, std::uint16_t a, std::uint16_t b);
    // As above for direction 0 (source) or 1 (destination); false for any
    // other number.
    bool SwapChannelConnectors(std::int32_t direction, std::uint16_t a, std::uint16_t b);
    // The number of the source channel routed to the destination channel; 0
    // for none. Both require a valid VM (QvError "Attempt to get output
    // status on an invalid VM" / "Attempt to set output status on an invalid
    // VM"); a missing channel raises VMError InvalidChannelNumber. Source 0
    // clears the record.
    std::uint16_t GetOutputStatus(std::uint16_t destination) const;
    void SetOutputStatus(std::uint16_t destination, std::uint16_t source);

    // --- Local presets ---------------------------------------------------------
    // Refuses a number in use (false).
    bool AddLocalPreset(std::int32_t number, const std::string& name, const std::string& label);
    // Deletes the first preset with the number.
    void RemoveLocalPreset(std::int32_t number);
    LocalPreset* GetLocalPreset(std::int32_t number) const;
    const LocalPresets& GetLocalPresets() const { return localPresets_; }
    std::unique_ptr<LocalPreset> CloneLocalPreset(std::int32_t number) const;
    // Nothing for a missing preset.
    void GetLocalPresetSwitches(std::int32_t number, PresetSwitchMap& switches) const;
    const PresetSwitchMap* GetLocalPresetSwitchMap(std::int32_t number) const;
    void GetLocalPresetInputDisconnects(std::int32_t number,
                                        std::vector<std::uint16_t>& inputs) const;
    // VMError InvalidLocalPresetNumber for a missing preset.
    const std::vector<std::uint16_t>& GetLocalPresetInputDisconnectList(std::int32_t number) const;
    // The preset with the number takes every setting of node, when node is a
    // local preset and the preset exists.
    void SetLocalPreset(std::int32_t number, const ConfigNode& node);
    bool IsLocalPresetNumberFree(std::int32_t number) const;
    std::int32_t NextFreeLocalPresetNumber() const;
    void RenumberLocalPresets();
    // 4 bytes per switch entry and input disconnect; 0 for a missing preset.
    std::int32_t GetLocalPresetSize(std::int32_t number) const;
    std::int32_t GetLocalPresetsSize() const;

    // --- Flags and plain settings ----------------------------------------------
    void SetCheckDuplicateConnectors(bool check) { checkDuplicateConnectors_ = check; }
    bool ChecksDuplicateConnectors() const { return checkDuplicateConnectors_; }
    // Bits 0 to 15; another bit changes nothing and reads clear. SetFlag
    // answers the bit's previous value. Clearing the SYNC bit (here, by
    // SetSync or by SetFlags) drops the explicit sync settings with it: a VM
    // that is not synchronous names no participant synchronous, as a file
    // without its sync flag reads back.
    bool SetFlag(int bit, bool value);
    bool TestFlag(int bit) const;
    bool SetSync(bool value) { return SetFlag(kFlagSync, value); }
    bool IsSync() const { return TestFlag(kFlagSync); }
    void SetFlags(std::uint16_t flags);
    std::uint16_t GetFlags() const { return vmFlags_; }
    // The meta VM that holds this VM as a constituent. Only the meta VM sets
    // it (MetaVM::AddConstituent and the removals).
    void SetMetaVM(MetaVM* metaVM) { metaVM_ = metaVM; }
    MetaVM* GetMetaVM() const { return metaVM_; }
    // Why this VM cannot have matrices in that many enclosures: a constituent
    // of a meta VM lies in one. Empty when it can.
    std::string SpanRefusal(std::size_t enclosureCount) const;
    // Why this VM cannot have its matrices in these enclosures instead of
    // those it has now: a constituent of a meta VM lies in one enclosure,
    // and in none where another constituent of its meta VM lies (the
    // validation refuses such a meta VM for the devices). Empty when it can,
    // and when the enclosures are those it lies in now.
    std::string SpanRefusal(const ParticipantSet& enclosures) const;
    // Whether associating a signal with the matrix (moving the signal moved
    // there, when given) would put this constituent in a second enclosure.
    bool WouldSpanWith(const Matrix* matrix, const ZoSignal* moved = nullptr) const;
    // Name, then number, then abbreviation of a record edited on a property
    // page.
    void ApplyProperties(const VMReportHead& record);

    // Same QvNet ID, abbreviation, name, number, VM flags, signals with their
    // matrices, channels (VirtualChannel::IsEqual, in any order), local
    // presets (LocalPreset::IsEqual, in any order), and every flag word of
    // this VM the same in other. Neither the duplicate-connector check, the
    // priorities, the sync participants nor the meta VM count.
    bool IsEqual(const VirtualMatrix& other) const;

    // --- Signals ---------------------------------------------------------------
    // Adds the signal (required) with its matrix or none: the matrix's
    // enclosure becomes a participant, the signal gets the flag word 0 (with
    // the 422 mode of a 422 signal) and every channel gets it without
    // connector. A signal the VM holds already raises VMError InvalidSignal
    // and changes nothing.
    void AddSignal(ZoSignal* signal, Matrix* matrix);
    // Takes the signal out of the VM and its channels; the participants
    // follow. Answers the number of flag words erased (0 or 1).
    std::size_t RemoveSignal(ZoSignal* signal);
    // Associates a signal of the VM with a matrix. Refused (false) for a
    // missing signal or matrix, while a channel holds a connector for a
    // signal associated with another matrix, and for a constituent of a meta
    // VM when the matrix lies in a second enclosure (WouldSpanWith).
    bool AssociateSignal(ZoSignal* signal, Matrix* matrix);
    // The signal stays without matrix; every channel loses its connector for
    // it.
    void DissociateSignal(ZoSignal* signal);
    // When a channel holds a connector of the enclosure, every signal
    // associated with one of its matrices is dissociated.
    void DissociateEnclosure(Enclosure* enclosure);
    // Every signal associated with the matrix is dissociated.
    void DissociateMatrix(const Matrix* matrix);
    // The new signal takes the old one's place in the channels (with their
    // connectors), its matrix and its flag word; a 422 signal then takes its
    // 422 mode bits. Nothing happens when old is not in the VM or new is null;
    // a new signal that the VM holds already raises VMError InvalidSignal.
    void ReplaceSignal(ZoSignal* oldSignal, ZoSignal* newSignal);
    std::size_t GetSignalCount() const { return signalMatrixMap_.size(); }
    // Appends every signal.
    void GetSignals(std::vector<ZoSignal*>& signals) const;
    void GetSignalMatrixMap(SignalMatrixMap& map) const;
    const SignalMatrixMap& GetSignalMatrixMap() const { return signalMatrixMap_; }
    ZoSignal* FindSignalByName(const std::string& name) const;
    bool Has422Signal() const;
    // The signal's flag word (0 without one); VMError InvalidSignal for a
    // signal the VM does not hold.
    std::uint32_t GetSignalPMFlags(ZoSignal* signal) const;
    // Sets (or clears) the bits of flags in the signal's word. Refused
    // (false) for bit 0 together with another bit, and for a signal the VM
    // does not hold.
    bool SetSignalPMFlags(std::uint32_t flags, bool set, ZoSignal* signal);
    // Replaces the signal's word; VMError InvalidSignal for a signal the VM
    // does not hold.
    void SetSignalPMFlagsWord(std::uint32_t word, ZoSignal* signal);
    const SignalPMFlagsMap& GetPMFlags() const { return pmFlags_; }
    // A deep copy that keeps only the listed signals, with priorities reset:
    // a breakaway VM cut out of this one.
    std::unique_ptr<VirtualMatrix> CloneForSignals(const std::vector<ZoSignal*>& signals) const;

    // --- Participants ----------------------------------------------------------
    // Gives the enclosure priority 0 when there is no participant yet, else
    // 255; unless priorities were set explicitly, the master then becomes the
    // participant with the lowest QvNet ID.
    void AddParticipant(Enclosure* enclosure);
    // Drops the priorities and the explicit sync settings of enclosures that
    // take no part any more; without a master left,
    // ResetParticipantPriorities. Explicit sync settings left with no
    // participant synchronous stop the VM's sync (StopSync): it switches
    // synchronously nowhere, which is what a VM without the flag does.
    void UpdateParticipants();
    // The first participant (by node id) of the lowest QvNet ID becomes
    // master; every other has 255.
    void ResetParticipantPriorities();
    void GetParticipantPriorities(ParticipantPriorityMap& priorities) const;
    // Priorities nobody defined follow the participants' QvNet IDs as they
    // are now (ResetParticipantPriorities), as a file read derives them.
    const ParticipantPriorityMap& GetParticipantPriorities() const { return CurrentPriorities(); }
    // Refused (false) unless exactly one entry is 0 and every key takes part.
    // Participants left out have no entry (and read 255).
    bool SetParticipantPriorities(const ParticipantPriorityMap& priorities);
    bool SetParticipantPriority(Enclosure* enclosure, std::uint8_t priority);
    bool ArePrioritiesDefined() const { return prioritiesDefined_; }
    // Explicit sync participants when set; otherwise every participant,
    // true when the VM's SYNC flag is set and the enclosure has a
    // vertical-timing board.
    void GetSyncParticipants(SyncParticipantMap& participants) const;
    // Refused (false) when a key takes no part. Otherwise the map becomes
    // the explicit settings and the SYNC flag is set; a map that names no
    // participant synchronous (every value false) stops the VM's sync
    // instead (StopSync): "synchronous on none" is a VM that is not
    // synchronous, the one form of it a configuration file holds (the bare
    // flag reads back synchronous on every participant with a
    // vertical-timing board). An empty map leaves the settings derived.
    bool SetSyncParticipants(const SyncParticipantMap& participants);
    bool SetSyncParticipant(Enclosure* enclosure, bool sync);
    // The explicit setting only; false without one.
    bool IsSyncParticipant(Enclosure* enclosure) const;
    // Clears the SYNC flag and the explicit settings with it: no
    // participant is synchronous afterwards.
    void StopSync();

    // --- Connectors ------------------------------------------------------------
    // Source channels take input connectors, destination channels output
    // connectors. The connector number is the enclosure's normalized number on
    // the signal path; path 0 is the enclosure's lowest signal path. Where an
    // operation also takes the direction as a number, 0 is source and any
    // other number destination.
    //
    // Assigns the connector to the signal on the channel. A missing channel
    // raises VMError InvalidChannelNumber, a missing connector (and, while
    // duplicates are checked, a connector already used for the signal)
    // InvalidConnectorNumber, a signal not in the VM InvalidSignal; a
    // connector of a matrix other than the signal's raises QvError "Unable to
    // make connector assignment on VM ..."; an enclosure's refusal passes on.
    // In every case the VM stays unchanged. An unassociated signal becomes
    // associated with the connector's matrix.
    void AssignConnector(ChannelDirection direction, std::uint16_t channel, Enclosure* enclosure,
                         ZoSignal* signal, std::int32_t connectorNumber, std::int32_t signalPath);
    void AssignConnector(std::int32_t direction, std::uint16_t channel, Enclosure* enclosure,
                         ZoSignal* signal, std::int32_t connectorNumber, std::int32_t signalPath) {
        AssignConnector(ChannelDirectionOf(direction), channel, enclosure, signal, connectorNumber,
                        signalPath);
    }
    // For a builder: AssignConnector of the enclosure's connector with the
    // number on the signal path of the signal's matrix (path 1 while the
    // signal has none), with the same checks, errors and effect; found is
    // GetChannel(direction, channel), which the builder looks up once for
    // many connectors. When the enclosure has no such connector nothing
    // changes and the answer is false; path answers the signal path looked
    // at in either case.
    bool AssignConnectorOnSignalPath(ChannelDirection direction, std::uint16_t channel,
                                     VirtualChannel* found, Enclosure& enclosure, ZoSignal* signal,
                                     std::int32_t connectorNumber, int& path);
    // The channel's first entry holding the connector loses it; errors as
    // AssignConnector.
    void UnassignConnector(ChannelDirection direction, std::uint16_t channel, Enclosure* enclosure,
                           std::int32_t connectorNumber, std::int32_t signalPath);
    void UnassignConnector(std::int32_t direction, std::uint16_t channel, Enclosure* enclosure,
                           std::int32_t connectorNumber, std::int32_t signalPath) {
        UnassignConnector(ChannelDirectionOf(direction), channel, enclosure, connectorNumber,
                          signalPath);
    }
    // Takes the connector out of the channels that can hold it: input
    // connectors out of the source channels, output connectors out of the
    // destination channels, others out of both.
    void RemoveConnector(const ConnectorRef* connector);
    // Input connectors and connectors of both directions over the source
    // channels, output connectors over the destination channels, for the
    // signal (or any signal); false for connectors of another direction.
    bool UsesConnector(const ConnectorRef* connector, const ZoSignal* signal = nullptr) const;
    bool IsConnectorUsedMoreThanOnce(const ConnectorRef* connector,
                                     const ZoSignal* signal = nullptr) const;
    // The channel's connector for the signal; null without channel or entry.
    ConnectorRef* GetConnector(ChannelDirection direction, std::uint16_t channel,
                               ZoSignal* signal) const;
    ConnectorRef* GetSourceConnector(std::uint16_t channel, ZoSignal* signal) const {
        return GetConnector(kSource, channel, signal);
    }
    ConnectorRef* GetDestinationConnector(std::uint16_t channel, ZoSignal* signal) const {
        return GetConnector(kDestination, channel, signal);
    }
    bool ReferencesEnclosure(const Enclosure* enclosure) const;
    // Appends the normalized numbers of the channel's connectors of the
    // enclosure.
    void GetChannelConnectorNumbers(ChannelDirection direction, std::uint16_t channel,
                                    const Enclosure* enclosure,
                                    std::vector<std::int32_t>& numbers) const;
    void GetSourceChannelConnectorNumbers(std::uint16_t channel, const Enclosure* enclosure,
                                          std::vector<std::int32_t>& numbers) const {
        GetChannelConnectorNumbers(kSource, channel, enclosure, numbers);
    }
    void GetDestinationChannelConnectorNumbers(std::uint16_t channel, const Enclosure* enclosure,
                                               std::vector<std::int32_t>& numbers) const {
        GetChannelConnectorNumbers(kDestination, channel, enclosure, numbers);
    }
    // Appends, channel by channel, the enclosure's connectors.
    void GetConnectorsOfEnclosure(ChannelDirection direction, const Enclosure* enclosure,
                                  std::vector<ConnectorRef*>& connectors) const;
    void GetConnectorsOfEnclosure(std::int32_t direction, const Enclosure* enclosure,
                                  std::vector<ConnectorRef*>& connectors) const {
        GetConnectorsOfEnclosure(ChannelDirectionOf(direction), enclosure, connectors);
    }

    // --- Joining ---------------------------------------------------------------
    // True for at most one VM, or when no two of the VMs share a signal.
    static bool CanJoin(const std::vector<VirtualMatrix*>& vms);
    // Builds channels from the channels of the VMs: mode 0 joins the listed
    // source channels, 1 the destination channels, 2 both, any other mode
    // nothing. VMs that share a signal raise VMError InvalidSignal; a VM
    // without a listed channel raises VMError InvalidChannelNumber naming that
    // VM. An error stops the join where it stands.
    void JoinVirtualMatrices(const std::vector<VirtualMatrix*>& vms,
                             const std::vector<std::uint16_t>& sourceNumbers,
                             const std::vector<std::uint16_t>& destinationNumbers,
                             std::int32_t mode);

    // --- Device operations -------------------------------------------------------
    // The VM's tables in the devices (NodeDeviceOperations, virtual matrices):
    // each operation forwards to the device operations in force. All take the
    // caller's accumulator and progress first, go on after a failed request
    // and answer true only when every request that counts succeeded.
    //
    // The whole download to every participant: basic attributes, matrix flag
    // words, channel and local preset tables.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Nothing for a VM that holds signals already (false); otherwise
    // DiscoverDefinition.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Rebuilds the VM from the definitions the discovered enclosures hold.
    virtual bool DiscoverDefinition(ExceptionAccumulator& errors, QvProgress& progress);
    // The download of Configure for one enclosure; nothing (true) when the VM
    // holds none of its connectors.
    bool ConfigureOnEnclosure(ExceptionAccumulator& errors, QvProgress& progress,
                              Enclosure& enclosure);
    // which: 0 the source channels, 1 the destination channels, 2 both.
    bool ConfigureChannels(ExceptionAccumulator& errors, QvProgress& progress, Enclosure& enclosure,
                           std::int32_t which);
    bool ConfigureLocalPresets(ExceptionAccumulator& errors, QvProgress& progress,
                               Enclosure& enclosure);
    // Channel and preset texts at the VM master (when enclosure is null or the
    // master), then the signal texts of the enclosure's (null: every)
    // connectors.
    bool ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure);
    bool ConfigureSignalNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                                  Enclosure* enclosure);
    // This constituent's channel tables at channels offset + 1 ... of a table
    // of total channels under the table VM number; every other channel of the
    // table gets the blank table.
    bool ConfigureMetaChannels(ExceptionAccumulator& errors, QvProgress& progress,
                               Enclosure& enclosure, std::uint16_t tableVM, std::uint16_t offset,
                               std::uint16_t total, std::int32_t which);
    // The source channels above skipBound at base + their number (at most
    // count of them), or count blank tables from base on.
    bool ConfigureFinalStageSources(ExceptionAccumulator& errors, QvProgress& progress,
                                    Enclosure& enclosure, std::uint16_t tableVM,
                                    std::uint16_t skipBound, std::uint16_t base,
                                    std::uint16_t count, bool blank);
    // Reads the enclosure's definition of the scratch VM's number into the
    // scratch VM, with temporary signals; hands back the VM name text and the
    // enclosure's priority the device answered.
    bool RequestDefinition(ExceptionAccumulator& errors, QvProgress& progress,
                           VirtualMatrix& scratch, Enclosure& enclosure, std::string& name,
                           std::uint8_t& priority);
    // Slices of a larger table under the scratch VM's number: source channels
    // sourceOffset + 1 ... + sourceCount and destination channels
    // destinationOffset + 1 ... + destinationCount, stored from 1.
    bool DiscoverMetaSlice(ExceptionAccumulator& errors, QvProgress& progress,
                           VirtualMatrix& scratch, Enclosure& enclosure, std::uint16_t sourceCount,
                           std::uint16_t sourceOffset, std::uint16_t destinationCount,
                           std::uint16_t destinationOffset);
    // Source channels 1 ... sourceCount but firstSkipped ... lastSkipped,
    // stored without the gap, and destination channels 1 ... destinationCount.
    bool DiscoverFinalStageSlice(ExceptionAccumulator& errors, QvProgress& progress,
                                 VirtualMatrix& scratch, Enclosure& enclosure,
                                 std::uint16_t sourceCount, std::uint16_t firstSkipped,
                                 std::uint16_t lastSkipped, std::uint16_t destinationCount);
    bool DiscoverLocalPresets(ExceptionAccumulator& errors, QvProgress& progress);
    bool DiscoverChannelNames(ExceptionAccumulator& errors, QvProgress& progress);
    bool DiscoverSignals(ExceptionAccumulator& errors, QvProgress& progress);
    bool DiscoverMatrixFlags(ExceptionAccumulator& errors, QvProgress& progress);
    // The matrix the signal is associated with; null for none or a signal
    // the VM does not hold.
    Matrix* GetSignalMatrix(const ZoSignal* signal) const;

private:
    static constexpr ChannelDirection kSource = ChannelDirection::Source;
    static constexpr ChannelDirection kDestination = ChannelDirection::Destination;

    Channels& ChannelsOf(ChannelDirection direction) {
        return direction == kSource ? sourceChannels_ : destinationChannels_;
    }
    // The channel of the direction for a connector operation; VMError
    // InvalidChannelNumber when there is none.
    VirtualChannel& ConnectorChannel(ChannelDirection direction, std::uint16_t number) const;
    // The signal's entry of the signal -> matrix map; the end for none.
    SignalMatrixMap::iterator FindSignalEntry(ZoSignal* signal);
    // Forgets the entries FindSignalEntry remembers; whatever erases an
    // entry of the map calls it first.
    void ForgetSignalEntries() { entryMemo_ = {}; }
    // The name cut to kMaxChannelNameLength characters, or the empty text
    // when it is empty or a channel of the list bears it.
    static std::string_view FreeChannelName(const Channels& channels, std::string_view name);
    // The channel names and numbers of a direction, for a file that gives a
    // VM many channels one by one (each new one is checked against all the
    // others). It stays current while the list changes only by AppendChannel
    // and no channel name or number changes anywhere
    // (VirtualChannel::KeyChanges); otherwise it is made again when next
    // asked. A copy starts without one.
    struct ChannelNameIndex {
        ChannelNameIndex() = default;
        ChannelNameIndex(const ChannelNameIndex&) {}
        ChannelNameIndex& operator=(const ChannelNameIndex&) {
            Forget();
            return *this;
        }
        bool IsCurrent() const { return built && keyChanges == VirtualChannel::KeyChanges(); }
        void Forget() {
            names.clear();
            numbers.clear();
            built = false;
        }
        void Add(const VirtualChannel& channel);
        void AddName(std::string_view name);
        void RemoveName(std::string_view name);
        bool HasName(std::string_view name) const { return names.find(name) != names.end(); }
        bool HasNumber(std::uint16_t number) const {
            return (numbers[number / 64] >> (number % 64) & 1u) != 0;
        }

        TextHashMap<std::uint32_t> names;    // by count
        std::vector<std::uint64_t> numbers;  // a bit per 16-bit number
        std::uint64_t keyChanges = 0;
        bool built = false;
    };
    // Below this many channels a search costs less than an index. A list
    // that shrinks forgets its index.
    static constexpr std::size_t kChannelsIndexedFrom = 64;
    // The direction's index, made when it is not current.
    ChannelNameIndex* ChannelIndex(ChannelDirection direction);
    ChannelNameIndex& NameIndexOf(ChannelDirection direction) {
        return nameIndex_[direction == kSource ? 0 : 1];
    }
    void ForgetChannelNames() {
        for (ChannelNameIndex& index : nameIndex_) index.Forget();
    }
    // Appends a channel of the number with every signal of the VM and its
    // connector from connectors or none; an empty channel name gives the
    // channel's default name.
    void AppendChannel(Channels& channels, ChannelDirection direction, std::uint16_t number,
                       const SignalConnectorMap& connectors, std::string_view channelName,
                       std::string_view label);
    // AssignConnector once the channel, the connector and the signal's entry
    // (the end when the VM does not carry it) are found.
    void AssignOnChannel(ChannelDirection direction, VirtualChannel& channel,
                         std::uint16_t channelNumber, Connector& connector, ZoSignal* signal,
                         SignalMatrixMap::iterator entry, std::int32_t connectorNumber);
    // The enclosure's connector at the normalized number; VMError
    // InvalidConnectorNumber when there is none.
    Connector& FindConnector(ChannelDirection direction, Enclosure* enclosure,
                             std::int32_t connectorNumber, std::int32_t signalPath) const;
    // Sets bits 0 and 1 of a 422 signal's word by its name; other signals are
    // left alone. VMError InvalidSignal for a 422 signal of another name.
    void Apply422Mode(ZoSignal* signal);
    // Apply422Mode, with its error dropped.
    void Apply422ModeQuietly(ZoSignal* signal);
    bool HoldsSignal(const ZoSignal* signal) const;
    [[noreturn]] void ThrowInvalidSignal(const ZoSignal* signal) const;
    void CopyChannelsAndPresets(const VirtualMatrix& other);
    void ClearRoutesTo(const VirtualChannel& source);

    std::uint16_t number_;
    Channels sourceChannels_;
    Channels destinationChannels_;
    std::array<ChannelNameIndex, 2> nameIndex_;
    LocalPresets localPresets_;
    bool checkDuplicateConnectors_ = true;
    SignalMatrixMap signalMatrixMap_;
    // The entries FindSignalEntry found last (a builder asks for the same
    // few signals connector after connector); adding to the map leaves
    // every entry where it is. Never copied.
    struct SignalEntryMemo {
        ZoSignal* signal = nullptr;
        SignalMatrixMap::iterator entry;
    };
    std::array<SignalEntryMemo, 4> entryMemo_{};
    std::size_t entryMemoNext_ = 0;
    bool prioritiesDefined_ = false;
    // Priorities nobody defined are derived again from the QvNet IDs when
    // read (CurrentPriorities), since an enclosure's ID may change after
    // they were set: a saved file keeps no such priorities, and the read
    // derives them from the IDs it finds.
    mutable ParticipantPriorityMap priorities_;
    const ParticipantPriorityMap& CurrentPriorities() const;
    SyncParticipantMap syncParticipants_;
    SignalPMFlagsMap pmFlags_;
    std::uint16_t vmFlags_ = 0;
    MetaVM* metaVM_ = nullptr;
};

}  // namespace qv
