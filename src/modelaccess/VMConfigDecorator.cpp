/*
 * Edits one virtual matrix relative to a current enclosure, matrix, signal and channel number.
 * Names and numbers from a caller are first turned into nodes by the select methods, and the
 * queries, candidate lists and changes then pass those nodes on to the VM. An enclosure has to be
 * selected before a matrix, because matrices are looked up inside the current enclosure. The
 * connector pattern uses the same selection as its working state: it resolves each row through the
 * select methods and builds a map for each channel before it changes the first one.
 */
#include "modelaccess/VMConfigDecorator.h"

#include <algorithm>
#include <limits>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/RootNode.h"
#include "model/VMError.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"

namespace qv {
namespace {

// Goes into the location codes of the errors built here, both through QV_LOC and through
// MakeLocationCode with the two fixed lines below.
constexpr int kFile = SourceFile::VMEditingDecorator;
// The lines that the location codes of a pattern's range errors have always
// named.
constexpr int kSourceRangeLine = 643;
// Handed to MakeLocationCode as a constant, so the location code stays the same when code in this
// file moves.
constexpr int kDestinationRangeLine = 649;

// 65535, held in 32 bits so that range checks can compare larger numbers with it and so that the
// value plus 1 (65536) does not wrap to 0.
constexpr std::int32_t kMaxChannelNumber = std::numeric_limits<std::uint16_t>::max();
// Connector lookups without a current matrix.
constexpr std::int32_t kDefaultSignalPath = 1;

// Lets lookups that may find nothing be passed straight in: a null node gives the empty text.
std::string NameOf(const ConfigNode* node) { return node ? node->GetName() : std::string(); }

// Null stays null, and a reference to something other than a Connector also becomes null, so
// callers need only one test for "no connector".
const Connector* AsConnector(const ConnectorRef* connector) {
    return dynamic_cast<const Connector*>(connector);
}

// Gives the empty channel the map's connectors as they stand, as a new
// channel built with the map would hold them.
void FillChannel(VirtualChannel& channel, const SignalConnectorMap& connectors) {
    // The remove has to come before the add. An existing channel can already have an entry for the
    // signal, with a null connector for instance, and removing after adding would take the new
    // connector off again.
    for (const auto& [signal, connector] : connectors) {
        channel.RemoveSignal(signal);
        channel.AddSignal(signal, connector);
    }
}

}  // namespace

VMConfigDecorator::VMConfigDecorator(AbstractZoModel& model, VirtualMatrix& vm,
                                     bool checkDuplicates)
    : AbstractZoModelDecorator(model), vm_(vm) {
    // The list holds pointers, not copies, so a later change of a signal's name is seen by the
    // lookups even though the list itself is not refreshed.
    vm_.GetSignals(signals_);
    // The setting is made on the VM itself, not on the decorator, and the destructor does not put
    // an earlier value back.
    vm_.SetCheckDuplicateConnectors(checkDuplicates);
}

VMConfigDecorator::~VMConfigDecorator() = default;

// --- Selection -----------------------------------------------------------------

void VMConfigDecorator::SelectEnclosure(const std::string& name) {
    // A node that is not an Enclosure ends up as null, just like a missing one. The matrix is left
    // alone, so one chosen in the former enclosure still supplies the signal path until a matrix
    // is selected again.
    enclosure_ = dynamic_cast<Enclosure*>(FindNodeByNameAndType(name, ConfigNodeType_Enclosure));
}

bool VMConfigDecorator::SelectMatrix(const std::string& name) {
    if (enclosure_ == nullptr) return false;
    // The answer true only says that there was an enclosure to search; matrix_ may be null
    // afterwards. Callers that need a matrix must test matrix_ itself, as BuildPatternMap does.
    matrix_ = enclosure_->FindMatrixByName(name);
    return true;
}

bool VMConfigDecorator::SelectMatrixByNumber(std::int32_t number) {
    if (enclosure_ == nullptr) return false;
    matrix_ = enclosure_->GetMatrix(number);
    return true;
}

void VMConfigDecorator::SelectSignal(const std::string& name) { signal_ = FindSignal(name); }

ZoSignal* VMConfigDecorator::FindSignal(const std::string& name) const {
    // Without this test the empty name would match a signal that has no name.
    if (name.empty()) return nullptr;
    const auto it = std::find_if(signals_.begin(), signals_.end(),
                                 [&name](const ZoSignal* s) { return s->GetName() == name; });
    return it == signals_.end() ? nullptr : *it;
}

void VMConfigDecorator::SetChannel(std::int32_t number) {
    // A number beyond 16 bits would name another channel once cut to the
    // VM's channel numbers.
    if (number < 1 || number > kMaxChannelNumber) return;
    // The VM calls below cast channel_ to 16 bits, and this range keeps that cast exact: 65537
    // would otherwise become channel 1. The initial 0 is the one value outside the range that can
    // reach them.
    channel_ = number;
}

std::int32_t VMConfigDecorator::SignalPath() const {
    return matrix_ ? matrix_->GetSignalPath() : kDefaultSignalPath;
}

// --- Queries -------------------------------------------------------------------

std::string VMConfigDecorator::GetVMName() const { return vm_.GetName(); }

std::uint16_t VMConfigDecorator::GetVMNumber() const { return vm_.GetNumber(); }

bool VMConfigDecorator::IsSync() const { return vm_.IsSync(); }

void VMConfigDecorator::GetSignalNames(NameList& names) const {
    for (const ZoSignal* signal : signals_) names.push_back(signal->GetName());
}

std::string VMConfigDecorator::GetSignalTypeText(const std::string& signalName) const {
    const ZoSignal* signal = FindSignal(signalName);
    return signal ? HardwareDatabase::SignalTypeText(signal->GetSignalType()) : std::string();
}

void VMConfigDecorator::GetChannels(ChannelDirection direction, NumberList& numbers) const {
    vm_.GetChannelNumbers(direction, numbers);
}

std::uint16_t VMConfigDecorator::GetChannelCount(ChannelDirection direction) const {
    return vm_.GetChannelCount(direction);
}

void VMConfigDecorator::GetChannelNames(ChannelDirection direction, NameList& names) const {
    for (const auto& channel : vm_.GetChannels(direction)) names.push_back(channel->GetName());
}

std::uint16_t VMConfigDecorator::GetChannelNumberByName(const std::string& name) const {
    // Source channels are searched first, so a name that exists in both directions gives the
    // source channel's number. The result does not tell which direction matched.
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : vm_.GetChannels(direction)) {
            if (channel->GetName() == name) return channel->GetNumber();
        }
    }
    // 0 cannot be mistaken for a hit, since channel numbers start at 1.
    return 0;
}

std::uint16_t VMConfigDecorator::NextFreeChannelNumber(ChannelDirection direction) const {
    return vm_.NextFreeChannelNumber(direction);
}

std::string VMConfigDecorator::GetCurrentChannelName(ChannelDirection direction) const {
    return vm_.GetChannelName(direction, static_cast<std::uint16_t>(channel_));
}

const Connector* VMConfigDecorator::HeldConnector(ChannelDirection direction,
                                                  const std::string& signalName) const {
    ZoSignal* signal = FindSignal(signalName);
    // An unknown signal ends the lookup before the VM is asked, so in that case a current channel
    // number that names no channel raises no error.
    if (signal == nullptr) return nullptr;
    return AsConnector(vm_.GetConnector(direction, static_cast<std::uint16_t>(channel_), signal));
}

std::string VMConfigDecorator::GetConnectorName(ChannelDirection direction,
                                                const std::string& signalName) const {
    return NameOf(HeldConnector(direction, signalName));
}

std::int32_t VMConfigDecorator::GetConnectorNumber(ChannelDirection direction,
                                                   const std::string& signalName) const {
    const Connector* connector = HeldConnector(direction, signalName);
    return connector ? connector->GetNormalizedNumber() : 0;
}

std::string VMConfigDecorator::GetConnectorEnclosureName(ChannelDirection direction,
                                                         const std::string& signalName) const {
    const Connector* connector = HeldConnector(direction, signalName);
    return connector ? NameOf(connector->GetEnclosure()) : std::string();
}

std::string VMConfigDecorator::GetSignalMatrixName(const std::string& signalName) const {
    ZoSignal* signal = FindSignal(signalName);
    if (signal == nullptr) return {};
    const SignalMatrixMap& map = vm_.GetSignalMatrixMap();
    const auto it = map.find(signal);
    // A signal can be in the map with a null matrix, for example after ResetSignal; NameOf turns
    // that into the empty text as well.
    return it == map.end() ? std::string() : NameOf(it->second);
}

Matrix* VMConfigDecorator::GetSignalMatrix(const std::string& signalName) const {
    ZoSignal* signal = FindSignal(signalName);
    if (signal == nullptr) {
        throw QvError(texts::kInvalidSignalName, ErrorClass_UnknownQvError, 0, 0, QV_LOC(kFile),
                      ErrorRating_Error);
    }
    const SignalMatrixMap& map = vm_.GetSignalMatrixMap();
    const auto it = map.find(signal);
    // Null covers two cases: the VM's map has no entry for the signal, or the entry has no matrix.
    // Only a name missing from the signal list throws.
    return it == map.end() ? nullptr : it->second;
}

std::string VMConfigDecorator::GetSelectedSignalName() const { return NameOf(signal_); }

std::string VMConfigDecorator::GetSelectedEnclosureName() const { return NameOf(enclosure_); }

std::string VMConfigDecorator::GetSelectedMatrixName() const { return NameOf(matrix_); }

std::int32_t VMConfigDecorator::GetSelectedMatrixNumber() const {
    // Both are tested because a matrix can stay selected after SelectEnclosure has found no
    // enclosure. SignalPath, in contrast, looks at the matrix alone.
    return enclosure_ && matrix_ ? matrix_->GetNumber() : 0;
}

std::int32_t VMConfigDecorator::GetSelectedMatrixSignalPath() const {
    return enclosure_ && matrix_ ? matrix_->GetSignalPath() : 0;
}

std::int32_t VMConfigDecorator::GetEnclosureInputCount() const {
    return enclosure_ ? enclosure_->GetInputCount(0) : 0;
}

std::int32_t VMConfigDecorator::GetEnclosureOutputCount() const {
    return enclosure_ ? enclosure_->GetOutputCount(0) : 0;
}

void VMConfigDecorator::GetMatrixNames(NameList& names) const {
    if (enclosure_ == nullptr) return;
    const std::int32_t count = enclosure_->GetMatrixCount();
    for (std::int32_t number = 1; number <= count; ++number) {
        if (const Matrix* matrix = enclosure_->GetMatrix(number))
            names.push_back(matrix->GetName());
    }
}

std::int32_t VMConfigDecorator::CountAssignmentsInMatrix() const {
    if (matrix_ == nullptr || signal_ == nullptr) return 0;
    const SignalMatrixMap& map = vm_.GetSignalMatrixMap();
    // The current signal counts itself if it is already associated with the matrix. With three
    // signals on the matrix, two of them of the current signal's type, the result is 2.
    return static_cast<std::int32_t>(std::count_if(map.begin(), map.end(), [this](const auto& e) {
        return e.second == matrix_ && e.first->GetSignalType() == signal_->GetSignalType();
    }));
}

void VMConfigDecorator::GetParticipantPriorities(ParticipantPriorityMap& priorities) const {
    vm_.GetParticipantPriorities(priorities);
}

void VMConfigDecorator::GetSyncParticipants(SyncParticipantMap& participants) const {
    vm_.GetSyncParticipants(participants);
}

void VMConfigDecorator::VisitVM(Reporter& visitor) const { vm_.Accept(visitor); }

// --- Connector candidates ------------------------------------------------------

bool VMConfigDecorator::Matches(const Connector& connector, const ZoSignal& signal) const {
    // The candidate lists and the connector pattern share this test, so changing the strictness
    // changes both what is offered and what a pattern accepts.
    return strict_ ? connector.GetSignalType() == signal.GetSignalType()
                   : connector.SupportsSignalType(signal.GetSignalType());
}

void VMConfigDecorator::AppendCandidates(ConnectorDirection direction, bool available,
                                         ConnectorNumberList& numbers) const {
    if (matrix_ == nullptr || signal_ == nullptr) return;
    std::vector<Connector*> connectors;
    matrix_->GetConnectors(direction, connectors);
    // An input feeds one source channel only; an output may carry several
    // signals of the VM.
    const ZoSignal* usedFor = direction == ConnectorDirection_Input ? nullptr : signal_;
    for (const Connector* connector : connectors) {
        if (!Matches(*connector, *signal_)) continue;
        // With a null usedFor the question covers the whole VM. If connector 7 carries signal A
        // and signal B is current, output 7 is still listed, while input 7 is skipped.
        if (available && vm_.UsesConnector(connector, usedFor)) continue;
        numbers.push_back(connector->GetNormalizedNumber());
    }
}

void VMConfigDecorator::GetAvailableInputConnectors(ConnectorNumberList& numbers) const {
    AppendCandidates(ConnectorDirection_Input, true, numbers);
}

void VMConfigDecorator::GetAvailableOutputConnectors(ConnectorNumberList& numbers) const {
    AppendCandidates(ConnectorDirection_Output, true, numbers);
}

void VMConfigDecorator::GetMatchingInputConnectors(ConnectorNumberList& numbers) const {
    AppendCandidates(ConnectorDirection_Input, false, numbers);
}

void VMConfigDecorator::GetMatchingOutputConnectors(ConnectorNumberList& numbers) const {
    AppendCandidates(ConnectorDirection_Output, false, numbers);
}

// --- Changes -------------------------------------------------------------------

bool VMConfigDecorator::AssignConnector(ChannelDirection direction, std::int32_t connectorNumber) {
    // A matrix is not required here: without one, SignalPath gives path 1.
    if (enclosure_ == nullptr || signal_ == nullptr) return false;
    vm_.AssignConnector(direction, static_cast<std::uint16_t>(channel_), enclosure_, signal_,
                        connectorNumber, SignalPath());
    // True means that the VM accepted the assignment, because its refusals leave this method as
    // exceptions.
    return true;
}

bool VMConfigDecorator::UnassignConnector(ChannelDirection direction,
                                          const std::string& connectorName) {
    if (enclosure_ == nullptr) return false;
    const bool destination = direction == ChannelDirection::Destination;
    // The loop limit comes from the direction's own count: outputs for destination channels,
    // inputs for source channels.
    const std::int32_t count =
        destination ? enclosure_->GetOutputCount(0) : enclosure_->GetInputCount(0);
    const std::int32_t path = SignalPath();
    for (std::int32_t number = 1; number <= count; ++number) {
        // The VM takes a connector by number, so this loop turns the name into one. The lookup
        // uses the same path that is handed to the VM below, so that both mean the same connector.
        const Connector* connector = destination ? enclosure_->GetOutputConnector(number, path)
                                                 : enclosure_->GetInputConnector(number, path);
        // A number without a connector on this path is skipped and does not end the search.
        if (connector == nullptr || connector->GetName() != connectorName) continue;
        vm_.UnassignConnector(direction, static_cast<std::uint16_t>(channel_), enclosure_, number,
                              path);
        return true;
    }
    return false;
}

bool VMConfigDecorator::SetCurrentChannelName(ChannelDirection direction, const std::string& name) {
    return vm_.SetChannelName(direction, static_cast<std::uint16_t>(channel_), name);
}

void VMConfigDecorator::ClearChannels(ChannelDirection direction) {
    // The channels themselves remain, and since they no longer hold connectors,
    // ApplyConnectorPattern can fill them in place.
    for (const auto& channel : vm_.GetChannels(direction)) channel->ClearConnectors();
}

std::uint16_t VMConfigDecorator::AddChannel(ChannelDirection direction) {
    // The number has to be read before the channel is added. With channels 1, 2 and 4 it is 3;
    // read afterwards, it would be 5.
    const std::uint16_t number = vm_.NextFreeChannelNumber(direction);
    vm_.AddChannel(direction, 0);
    return number;
}

// Either pointer may be null here; the VM does the refusing.
bool VMConfigDecorator::AssociateSignal() { return vm_.AssociateSignal(signal_, matrix_); }

bool VMConfigDecorator::DissociateSignal() {
    if (signal_ == nullptr) return false;
    vm_.DissociateSignal(signal_);
    return true;
}

void VMConfigDecorator::ResetSignal() {
    if (signal_ == nullptr) return;
    // The signal leaves the VM but not signals_, so signal_ stays selected and can be added back
    // on the next line.
    vm_.RemoveSignal(signal_);
    vm_.AddSignal(signal_, nullptr);
}

void VMConfigDecorator::SetSync(bool sync) { vm_.SetSync(sync); }

bool VMConfigDecorator::SetParticipantPriorities(const ParticipantPriorityMap& priorities) {
    return vm_.SetParticipantPriorities(priorities);
}

bool VMConfigDecorator::SetSyncParticipants(const SyncParticipantMap& participants) {
    return vm_.SetSyncParticipants(participants);
}

void VMConfigDecorator::UpdateNode(const std::string& name, ZoCoreRootNode kind,
                                   const RootNode& source, ExceptionAccumulator& errors) {
    // A node that is found but is not a RootNode is treated like a missing one.
    if (auto* node = dynamic_cast<RootNode*>(FindNodeByName(name, kind))) {
        node->Update(source, errors);
    }
}

// --- Signal-to-matrix association dialog -----------------------------------------

bool VMConfigDecorator::AssociationDropsConnectors() const {
    if (signal_ == nullptr || matrix_ == nullptr) return false;
    const SignalMatrixMap& map = vm_.GetSignalMatrixMap();
    const auto held = map.find(signal_);
    // Connectors are at stake only when the signal moves from one matrix to a different one. A
    // signal without a matrix, or one already on the current matrix, needs no further search.
    if (held == map.end() || held->second == nullptr || held->second == matrix_) return false;
    for (const ChannelDirection direction :
         {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : vm_.GetChannels(direction)) {
            const SignalConnectorMap& connectors = channel->GetConnectorMap();
            const auto it = connectors.find(signal_);
            // An entry alone is not enough, since a channel can list the signal with a null
            // connector. The first real connector in either direction settles the answer.
            if (it != connectors.end() && it->second != nullptr) return true;
        }
    }
    return false;
}

// --- Connector pattern ---------------------------------------------------------

bool VMConfigDecorator::BuildPatternMap(std::size_t k, ChannelDirection direction,
                                        const ConnectorPattern& pattern, SignalConnectorMap& map) {
    // A reference is enough, because building the maps changes only the selection and not the VM.
    const SignalMatrixMap& held = vm_.GetSignalMatrixMap();
    for (const ConnectorPatternRow& row : pattern) {
        // The order matters: SelectMatrix searches the enclosure selected just before it. If that
        // enclosure is missing, matrix_ keeps the previous row's matrix, which is why the test
        // below checks enclosure_ too.
        SelectEnclosure(row.enclosure);
        SelectMatrix(row.matrix);
        SelectSignal(row.signal);
        // The size test guards row.connectors[k] below. Rows may differ in length, and one that is
        // too short for channel k fails the whole pattern.
        if (k >= row.connectors.size() || enclosure_ == nullptr || matrix_ == nullptr ||
            signal_ == nullptr || held.count(signal_) == 0) {
            return false;
        }
        const std::int32_t path = matrix_->GetSignalPath();
        Connector* connector = direction == ChannelDirection::Destination
                                   ? enclosure_->GetOutputConnector(row.connectors[k], path)
                                   : enclosure_->GetInputConnector(row.connectors[k], path);
        // The null test has to come first, since Matches takes the connector by reference.
        if (connector == nullptr || !Matches(*connector, *signal_)) return false;
        // One connector per signal, one signal per connector.
        if (map.count(signal_) != 0 ||
            std::any_of(map.begin(), map.end(),
                        [connector](const auto& entry) { return entry.second == connector; })) {
            // The map is keyed by signal, so a repeated connector is found only by scanning its
            // values. Two rows that give different signals input 3 of the same enclosure and path
            // fail here for this channel.
            return false;
        }
        map.emplace(signal_, connector);
    }
    // An empty pattern also gets here, with an empty map; the free channel numbers of the range
    // then become channels without connectors.
    return true;
}

bool VMConfigDecorator::ApplyConnectorPattern(std::uint16_t firstChannel, std::uint16_t count,
                                              ChannelDirection direction,
                                              const ConnectorPattern& pattern,
                                              ExceptionAccumulator& errors) {
    // This comes before the range check, so an empty range succeeds whatever firstChannel is.
    if (count == 0) return true;
    const std::int32_t first = firstChannel;
    // Worked out in 32 bits so that an overrun shows: first 65535 with count 2 gives 65536, which
    // the check below rejects, where 16 bits would wrap to 0.
    const std::int32_t last = first + count - 1;
    const bool destination = direction == ChannelDirection::Destination;

    // 1. The range.
    if (first < 1 || last > kMaxChannelNumber) {
        // The detail is the first number outside the range: 0 when the range starts there,
        // otherwise 65536.
        errors.Add(VMError(&vm_, VMError::ErrorType_InvalidChannelNumber, QV_LOC(kFile),
                           ErrorDetail(std::int64_t{first < 1 ? first : kMaxChannelNumber + 1})));
        return false;
    }
    // The counter is 32 bits wide because last may be 65535; a 16-bit counter would wrap to 0 and
    // the loop would never end.
    for (std::int32_t n = first; n <= last; ++n) {
        const auto number = static_cast<std::uint16_t>(n);
        // Checking stops at the first occupied channel, so at most one channel is reported per
        // call.
        if (vm_.IsChannelUnassigned(direction, number)) continue;
        const ConfigNode* channel = vm_.GetChannel(direction, number);
        errors.Add(
            VMError(&vm_,
                    destination ? VMError::ErrorType_InvalidDestinationChannel
                                : VMError::ErrorType_InvalidSourceChannel,
                    MakeLocationCode(destination ? kDestinationRangeLine : kSourceRangeLine, kFile),
                    ErrorDetail(channel)));
        return false;
    }

    // 2. Every channel's map, before anything changes.
    std::vector<SignalConnectorMap> maps(count);
    // One map per channel, by position in the range: with first 5 and count 3, maps[0] to maps[2]
    // belong to channels 5 to 7. Returning from this loop leaves the VM untouched, because no map
    // has been applied yet.
    for (std::size_t k = 0; k < maps.size(); ++k) {
        if (!BuildPatternMap(k, direction, pattern, maps[k])) return false;
    }

    // 3. The channels. An existing channel of the range holds no connector
    // (step 1): it takes its map in place and keeps its name and label.
    for (std::size_t k = 0; k < maps.size(); ++k) {
        // Step 1 has kept first + k within 65535, so the cast loses nothing.
        const auto number = static_cast<std::uint16_t>(first + static_cast<std::int32_t>(k));
        // The lookup separates the two cases that step 1 lets through: a channel that exists but
        // is empty, and a number that no channel has yet.
        if (VirtualChannel* channel = vm_.GetChannel(direction, number)) {
            FillChannel(*channel, maps[k]);
        } else {
            vm_.AddChannel(direction, number, maps[k]);
        }
    }
    return true;
}

}  // namespace qv
