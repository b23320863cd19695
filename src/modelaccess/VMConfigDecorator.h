#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ChannelDirection.h"
#include "model/ReportRecords.h"
#include "modelaccess/AbstractZoModelDecorator.h"

namespace qv {

class Connector;
class Enclosure;
class ExceptionAccumulator;
class Matrix;
class Reporter;
class RootNode;
class VirtualMatrix;
class ZoSignal;

// One row of a connector pattern: an enclosure, one of its matrices and a
// signal of the VM, by name, and for each channel of the pattern's range the
// number of the connector that carries the signal there (element k for the
// k-th channel of the range, counting from 0). Connector numbers are the
// enclosure's normalized numbers on the matrix's signal path.
struct ConnectorPatternRow {
    std::string enclosure;
    std::string matrix;
    std::string signal;
    std::vector<std::int32_t> connectors;
};
using ConnectorPattern = std::vector<ConnectorPatternRow>;

// Normalized connector numbers, as the candidate lists hand them out.
using ConnectorNumberList = std::vector<std::int32_t>;

// The editing context of one virtual matrix for the dialogs that associate
// signals with matrices and assign connectors to channels, one by one or by
// pattern.
//
// Besides the model it holds a selection - current enclosure, matrix, signal
// and channel number - that a dialog sets from its controls; the other
// operations read and change the VM relative to it. Changes go straight to
// the VM: there is no working copy and no undo.
//
// The signals are those the VM held when the decorator was built: signal
// lookups by name and the signal-name list use that list, so signals added to
// the VM later are not seen. Connector lookups use the signal path of the
// current matrix, or path 1 while no matrix is selected.
//
// Queries answer the empty text, 0 or null when the selection or the named
// thing they need is missing, and candidate lists then stay empty. Changes
// that need a current enclosure or signal do nothing (or answer false)
// without one; a current channel number that names no channel, and every
// other refusal of the VM's own operations, raise the VM's errors (VMError,
// QvError) to the caller.
//
// The VM, the selected nodes and the model belong to the model; the VM must
// outlive the decorator. The decorator is used on the thread that holds the
// model, inside one dialog or command.
class VMConfigDecorator final : public AbstractZoModelDecorator {
public:
    // Copies the VM's signal list and sets the VM's duplicate-connector check
    // (VirtualMatrix::SetCheckDuplicateConnectors) to checkDuplicates. The
    // selection starts empty and strict signal matching off.
    VMConfigDecorator(AbstractZoModel& model, VirtualMatrix& vm, bool checkDuplicates);
    ~VMConfigDecorator();
    VMConfigDecorator(const VMConfigDecorator&) = delete;
    VMConfigDecorator& operator=(const VMConfigDecorator&) = delete;

    // The model operations stay reachable beside the overloads of the same
    // names below.
    using AbstractZoModelDecorator::GetDestinationChannelName;
    using AbstractZoModelDecorator::GetDestinationChannels;
    using AbstractZoModelDecorator::GetSignalNames;
    using AbstractZoModelDecorator::GetSourceChannelName;
    using AbstractZoModelDecorator::GetSourceChannels;
    using AbstractZoModelDecorator::GetVMName;
    using AbstractZoModelDecorator::GetVMNumber;

    VirtualMatrix& GetVirtualMatrix() const { return vm_; }

    // --- Selection -------------------------------------------------------------
    // The model's enclosure of the name becomes current, none when there is
    // no such enclosure. The current matrix stays as it was.
    void SelectEnclosure(const std::string& name);
    // False without a current enclosure. Otherwise the current enclosure's
    // matrix of the name (or number) becomes current, none when it has no
    // such matrix, and the answer is true.
    bool SelectMatrix(const std::string& name);
    bool SelectMatrixByNumber(std::int32_t number);
    // The signal of the name (FindSignal) becomes current, or none.
    void SelectSignal(const std::string& name);
    // The first signal of the list with the name; null for the empty name.
    ZoSignal* FindSignal(const std::string& name) const;
    // Numbers outside 1..65535 are ignored and keep the previous channel.
    void SetChannel(std::int32_t number);
    // 0 while none was set.
    std::int32_t GetChannel() const { return channel_; }
    // With strict matching a connector matches a signal only when it has the
    // signal's type; otherwise when its board allows that type
    // (Connector::SupportsSignalType).
    void SetStrictSignalMatching(bool strict) { strict_ = strict; }
    bool IsStrictSignalMatching() const { return strict_; }

    Enclosure* GetSelectedEnclosure() const { return enclosure_; }
    Matrix* GetSelectedMatrix() const { return matrix_; }
    ZoSignal* GetSelectedSignal() const { return signal_; }

    // --- Queries ---------------------------------------------------------------
    std::string GetVMName() const;
    std::uint16_t GetVMNumber() const;
    // The VM's SYNC flag.
    bool IsSync() const;
    // Appends the name of every signal of the list, in list order.
    void GetSignalNames(NameList& names) const;
    // The display text of the named signal's type (HardwareDatabase).
    std::string GetSignalTypeText(const std::string& signalName) const;
    // Append the VM's channel numbers of a direction, in channel-list order.
    void GetChannels(ChannelDirection direction, NumberList& numbers) const;
    void GetSourceChannels(NumberList& numbers) const {
        GetChannels(ChannelDirection::Source, numbers);
    }
    void GetDestinationChannels(NumberList& numbers) const {
        GetChannels(ChannelDirection::Destination, numbers);
    }
    std::uint16_t GetChannelCount(ChannelDirection direction) const;
    std::uint16_t GetSourceChannelCount() const {
        return GetChannelCount(ChannelDirection::Source);
    }
    std::uint16_t GetDestinationChannelCount() const {
        return GetChannelCount(ChannelDirection::Destination);
    }
    // Append the name of every channel of a direction, in channel-list order.
    void GetChannelNames(ChannelDirection direction, NameList& names) const;
    void GetSourceChannelNames(NameList& names) const {
        GetChannelNames(ChannelDirection::Source, names);
    }
    void GetDestinationChannelNames(NameList& names) const {
        GetChannelNames(ChannelDirection::Destination, names);
    }
    // The number of the first source channel of the name, else of the first
    // destination channel, else 0.
    std::uint16_t GetChannelNumberByName(const std::string& name) const;
    // The smallest number from 1 up that no channel of the direction uses.
    std::uint16_t NextFreeChannelNumber(ChannelDirection direction) const;
    // The name of the current channel of the direction.
    std::string GetCurrentChannelName(ChannelDirection direction) const;
    std::string GetSourceChannelName() const {
        return GetCurrentChannelName(ChannelDirection::Source);
    }
    std::string GetDestinationChannelName() const {
        return GetCurrentChannelName(ChannelDirection::Destination);
    }
    // The connector that the current channel of the direction holds for the
    // named signal: its name, its normalized number and its enclosure's name.
    std::string GetConnectorName(ChannelDirection direction, const std::string& signalName) const;
    std::int32_t GetConnectorNumber(ChannelDirection direction,
                                    const std::string& signalName) const;
    std::string GetConnectorEnclosureName(ChannelDirection direction,
                                          const std::string& signalName) const;
    std::string GetSourceConnectorName(const std::string& signalName) const {
        return GetConnectorName(ChannelDirection::Source, signalName);
    }
    std::string GetDestinationConnectorName(const std::string& signalName) const {
        return GetConnectorName(ChannelDirection::Destination, signalName);
    }
    std::int32_t GetSourceConnectorNumber(const std::string& signalName) const {
        return GetConnectorNumber(ChannelDirection::Source, signalName);
    }
    std::int32_t GetDestinationConnectorNumber(const std::string& signalName) const {
        return GetConnectorNumber(ChannelDirection::Destination, signalName);
    }
    std::string GetSourceConnectorEnclosureName(const std::string& signalName) const {
        return GetConnectorEnclosureName(ChannelDirection::Source, signalName);
    }
    std::string GetDestinationConnectorEnclosureName(const std::string& signalName) const {
        return GetConnectorEnclosureName(ChannelDirection::Destination, signalName);
    }
    // The name of the matrix that the VM associates the named signal with;
    // empty when it has none or the list holds no such signal.
    std::string GetSignalMatrixName(const std::string& signalName) const;
    // That matrix, or null. A name that the signal list does not hold raises
    // QvError "invalid signalName" (class 9, rating 2).
    Matrix* GetSignalMatrix(const std::string& signalName) const;
    std::string GetSelectedSignalName() const;
    std::string GetSelectedEnclosureName() const;
    std::string GetSelectedMatrixName() const;
    // The current matrix's number and signal path; 0 unless both an
    // enclosure and a matrix are selected.
    std::int32_t GetSelectedMatrixNumber() const;
    std::int32_t GetSelectedMatrixSignalPath() const;
    // The current enclosure's input (output) count on its first signal path.
    std::int32_t GetEnclosureInputCount() const;
    std::int32_t GetEnclosureOutputCount() const;
    // Appends the names of the current enclosure's matrices numbered 1 to its
    // matrix count (numbers without a matrix are skipped).
    void GetMatrixNames(NameList& names) const;
    // How many signals the VM associates with the current matrix that have
    // the current signal's type.
    std::int32_t CountAssignmentsInMatrix() const;
    // Copies from the VM.
    void GetParticipantPriorities(ParticipantPriorityMap& priorities) const;
    void GetSyncParticipants(SyncParticipantMap& participants) const;
    // The VM accepts the visitor.
    void VisitVM(Reporter& visitor) const;

    // --- Connector candidates --------------------------------------------------
    // Each appends normalized connector numbers of the current matrix's
    // connectors that match the current signal; nothing without a current
    // matrix or signal.
    //
    // Input connectors that the VM does not use for any signal: an input
    // feeds one source channel only, so a used input is never offered again.
    void GetAvailableInputConnectors(ConnectorNumberList& numbers) const;
    // Output connectors that the VM does not use for the current signal: an
    // output that carries another signal of the VM is offered again.
    void GetAvailableOutputConnectors(ConnectorNumberList& numbers) const;
    // All matching input (output) connectors, used or not.
    void GetMatchingInputConnectors(ConnectorNumberList& numbers) const;
    void GetMatchingOutputConnectors(ConnectorNumberList& numbers) const;
    // Whether the connector matches the signal under the current strictness.
    bool Matches(const Connector& connector, const ZoSignal& signal) const;

    // --- Changes ---------------------------------------------------------------
    // Assigns the current enclosure's connector of the number (on the signal
    // path of the current matrix) to the current signal on the current
    // channel of the direction: VirtualMatrix::AssignConnector, whose errors
    // (VMError 3 no such channel, 4 no such or an already used connector, ...)
    // pass to the caller. False, and nothing done, without a current
    // enclosure or signal.
    bool AssignConnector(ChannelDirection direction, std::int32_t connectorNumber);
    bool AssignSourceConnector(std::int32_t connectorNumber) {
        return AssignConnector(ChannelDirection::Source, connectorNumber);
    }
    bool AssignDestinationConnector(std::int32_t connectorNumber) {
        return AssignConnector(ChannelDirection::Destination, connectorNumber);
    }
    // Looks among the current enclosure's input (output) connectors 1 to its
    // input (output) count on its first signal path, each taken on the
    // current signal path, for the first of the name, and takes it off the
    // current channel (VirtualMatrix::UnassignConnector, whose errors pass
    // on). False, and nothing done, without a current enclosure or when no
    // connector has the name.
    bool UnassignConnector(ChannelDirection direction, const std::string& connectorName);
    bool UnassignSourceConnector(const std::string& connectorName) {
        return UnassignConnector(ChannelDirection::Source, connectorName);
    }
    bool UnassignDestinationConnector(const std::string& connectorName) {
        return UnassignConnector(ChannelDirection::Destination, connectorName);
    }
    // Names the current channel of the direction; false for no such channel,
    // an empty name or a name another channel of the direction bears.
    bool SetCurrentChannelName(ChannelDirection direction, const std::string& name);
    bool SetSourceChannelName(const std::string& name) {
        return SetCurrentChannelName(ChannelDirection::Source, name);
    }
    bool SetDestinationChannelName(const std::string& name) {
        return SetCurrentChannelName(ChannelDirection::Destination, name);
    }
    // Every channel of the direction loses its connectors; numbers, names and
    // labels stay.
    void ClearChannels(ChannelDirection direction);
    void ClearSourceChannels() { ClearChannels(ChannelDirection::Source); }
    void ClearDestinationChannels() { ClearChannels(ChannelDirection::Destination); }
    // Adds a channel of the direction without connectors under the next free
    // number, and answers that number.
    std::uint16_t AddChannel(ChannelDirection direction);
    // Associates the current signal with the current matrix
    // (VirtualMatrix::AssociateSignal); false without either, and while a
    // channel holds a connector of another matrix for the signal.
    bool AssociateSignal();
    // The current signal loses its matrix and every connector; false without
    // a current signal.
    bool DissociateSignal();
    // The current signal leaves the VM and comes back without matrix: it
    // loses its connectors, its matrix and its flag word. Nothing without a
    // current signal.
    void ResetSignal();
    void SetSync(bool sync);
    // Forwarded to the VM, which refuses (false) maps naming enclosures that
    // take no part and priorities without exactly one master.
    bool SetParticipantPriorities(const ParticipantPriorityMap& priorities);
    bool SetSyncParticipants(const SyncParticipantMap& participants);
    // The model's node of the name and root-node kind takes over the settings
    // of source (RootNode::Update, which reports to errors); nothing when
    // there is no such node.
    void UpdateNode(const std::string& name, ZoCoreRootNode kind, const RootNode& source,
                    ExceptionAccumulator& errors);

    // Fills the channels first to first + count - 1 of the direction
    // (destination channels take output connectors, source channels input
    // connectors) from the pattern, all or nothing:
    // 1. Every channel of the range must be free or hold no connector. At
    //    the first one that holds a connector a VMError
    //    InvalidSourceChannel (InvalidDestinationChannel) naming that channel
    //    is added to errors and the answer is false. A range reaching
    //    outside 1..65535 adds VMError InvalidChannelNumber the same way.
    // 2. For each channel k of the range and each row in order, the row's
    //    enclosure, matrix and signal are selected, and the row's connector
    //    k is looked up on the matrix's signal path. The answer is false,
    //    with nothing added to errors, when the row has no element k, the
    //    enclosure, matrix, signal (or the VM's hold of it) or connector is
    //    missing, the connector does not match the signal, or a channel would
    //    get two connectors for one signal or one connector for two signals.
    // 3. Only when every channel's map is complete: each free number gets a
    //    new channel with its map, and each existing empty channel takes its
    //    map's connectors, keeping its name and label. True.
    // On false the VM is as it was; the selection keeps whatever step 2 last
    // selected.
    bool ApplyConnectorPattern(std::uint16_t firstChannel, std::uint16_t count,
                               ChannelDirection direction, const ConnectorPattern& pattern,
                               ExceptionAccumulator& errors);

    // --- Signal-to-matrix association dialog -----------------------------------
    // Whether associating the current signal with the current matrix has to
    // drop the signal's connectors first (AssociateSignal refuses it as it
    // stands): the signal has another matrix and some source or destination
    // channel holds a connector for it. False without a current signal or
    // matrix.
    bool AssociationDropsConnectors() const;

private:
    // The current matrix's signal path, or 1 without a matrix.
    std::int32_t SignalPath() const;
    void AppendCandidates(ConnectorDirection direction, bool available,
                          ConnectorNumberList& numbers) const;
    // The connector the current channel holds for the named signal.
    const Connector* HeldConnector(ChannelDirection direction, const std::string& signalName) const;
    // Step 2 of the pattern for channel k: the signal-to-connector map, or
    // false.
    bool BuildPatternMap(std::size_t k, ChannelDirection direction, const ConnectorPattern& pattern,
                         SignalConnectorMap& map);

    std::vector<ZoSignal*> signals_;
    Enclosure* enclosure_ = nullptr;
    ZoSignal* signal_ = nullptr;
    std::int32_t channel_ = 0;
    VirtualMatrix& vm_;
    Matrix* matrix_ = nullptr;
    bool strict_ = false;
};

}  // namespace qv
