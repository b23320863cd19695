/*
 * Implements one numbered channel of a virtual matrix: a map from signals to the connectors
 * assigned to them, where null means unassigned. AddSignal, RemoveSignal and ReplaceSignal change
 * the entries, and AssignConnector fills one after the connector's enclosure has accepted it.
 * Signals and connectors are plain pointers that the channel does not own, so they must be taken
 * out before they are destroyed. The channel has two names: the node name, composed from direction
 * and number, and a channel name that starts as a copy of it unless one is given.
 */
#include "model/VirtualChannel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Reporter.h"
#include "model/TypedText.h"
#include "model/VMError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::VirtualChannel;

// Shares of the score that Compare gives. A signal weighs more than the number, and the number
// more than the name: with two signals the full score is 15 + 10 + 2 * 25 = 75.
constexpr int kNumberWeight = 15;
constexpr int kNameWeight = 10;
constexpr int kSignalWeight = 25;

// The number by which the connector's enclosure device counts it.
std::int32_t DeviceNumber(const ConnectorRef& connector, EnclosureRef& enclosure,
                          ChannelDirection direction) {
    // The normalized number goes in, and the device's number is read back from the same list; a
    // list that comes back empty gives 0.
    std::vector<std::int32_t> numbers{connector.GetNormalizedNumber()};
    std::vector<std::int32_t> paths{connector.GetSignalPath()};
    enclosure.QueryConnectors(numbers, paths, ChannelDirectionNumber(direction), true);
    return numbers.empty() ? 0 : numbers.front();
}

// "Input for connector: 7 from enclosure: Studio is invalid."
std::string RefusalText(const ConnectorRef& connector, const EnclosureRef* enclosure) {
    std::string text;
    if (connector.GetDirection() == ConnectorDirection_Input) text = "Input ";
    if (connector.GetDirection() == ConnectorDirection_Output) text = "Output ";
    text += "for connector: " + DecimalString(connector.GetNormalizedNumber()) +
            " from enclosure: " + (enclosure ? enclosure->EnclosureNode().GetName() : "") +
            " is invalid.";
    return text;
}

}  // namespace

VirtualChannel::VirtualChannel(Unmapped, std::uint16_t number, ChannelDirection direction,
                               std::string_view channelName, std::string_view label)
    : Composite(std::string(), true), number_(number), direction_(direction) {
    // The string is first made large enough for PutChannelLabel to write into, then cut to the
    // length it returns. The name must be complete before the next step, which copies it as the
    // channel name when none is given.
    std::string& name = NameToCompose();
    name.resize(kChannelLabelRoom);
    name.resize(PutChannelLabel(name.data(), ChannelDirectionNumber(direction), number));
    channelName_.assign(channelName.empty() ? std::string_view(name) : channelName);
    SetLabel(label);
}

VirtualChannel::VirtualChannel(std::uint16_t number, ChannelDirection direction,
                               const SignalConnectorMap& signals, std::string_view channelName,
                               std::string_view label)
    : VirtualChannel(Unmapped{}, number, direction, channelName, label) {
    signals_ = signals;
}

VirtualChannel::VirtualChannel(std::uint16_t number, ChannelDirection direction,
                               const SignalMatrixMap& vmSignals,
                               const SignalConnectorMap& connectors, std::string_view channelName,
                               std::string_view label)
    : VirtualChannel(Unmapped{}, number, direction, channelName, label) {
    // Both maps share one order: each entry goes at the end.
    signals_.reserve(vmSignals.size());
    if (connectors.empty()) {
        for (const auto& entry : vmSignals) signals_.append_ordered(entry.first, nullptr);
        return;
    }
    // The VM's signals decide which entries exist. With three of them and connectors for the first
    // and third, the second gets null; a connector under a signal the VM lacks is left out.
    for (const auto& entry : vmSignals) {
        const auto it = connectors.find(entry.first);
        signals_.append_ordered(entry.first, it == connectors.end() ? nullptr : it->second);
    }
}

VirtualChannel::~VirtualChannel() = default;

void VirtualChannel::Accept(Reporter& reporter) {
    VirtualChannelReport report;
    report.nodeName = GetNodeName();
    report.number = number_;
    report.direction = ChannelDirectionNumber(direction_);
    report.signalMap = signals_;
    report.channelName = channelName_;
    report.label = Label();
    report.nodeId = GetId();
    reporter.ReportVirtualChannel(report);
}

std::unique_ptr<ConfigNode> VirtualChannel::Clone() const {
    // The copy points at the same signals and connectors. Its node name is composed anew from
    // direction and number, and the routed source is not passed on.
    return std::make_unique<VirtualChannel>(number_, direction_, signals_, channelName_,
                                            Label());
}

// Scores the likeness as a percentage and gathers in flags the grades met on the way. A different
// number, a signal without a counterpart, or a missing enclosure or one of another model ends the
// comparison with 0. A differing name or connector number sets a flag and withholds its points.
int VirtualChannel::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                            CompareFlags& flags) const {
    const auto* channel = other.GetNodeType() == ConfigNodeType_VirtualChannel
                              ? dynamic_cast<const VirtualChannel*>(&other)
                              : nullptr;
    if (channel == nullptr || number_ != channel->number_) {
        flags.set(CompareGrade_Incompatible);
        return 0;
    }
    int matched = kNumberWeight;
    int possible = kNumberWeight + kNameWeight;
    if (GetName() != channel->GetName()) {
        flags.set(CompareGrade_Functional);
    } else {
        matched += kNameWeight;
    }
    for (const auto& [signal, connector] : signals_) {
        possible += kSignalWeight;
        // Signals are paired by Matches and not by pointer, so channels whose VMs have signal
        // objects of their own can be compared.
        const auto theirs = std::find_if(
            channel->signals_.begin(), channel->signals_.end(),
            [signal = signal](const auto& entry) { return signal->Matches(*entry.first); });
        if (theirs == channel->signals_.end()) {
            flags.set(CompareGrade_Incompatible);
            return 0;
        }
        const ConnectorRef* otherConnector = theirs->second;
        if (connector == nullptr || otherConnector == nullptr) {
            // Two unassigned entries agree; one assigned against none differs.
            if (connector == otherConnector) {
                matched += kSignalWeight;
                flags.set(CompareGrade_Identical);
            } else {
                flags.set(CompareGrade_Incompatible);
            }
            continue;
        }
        EnclosureRef* mine = connector->GetEnclosureRef();
        EnclosureRef* yours = otherConnector->GetEnclosureRef();
        if (mine == nullptr || yours == nullptr ||
            mine->EnclosureModel() != yours->EnclosureModel()) {
            flags.set(CompareGrade_Incompatible);
            return 0;
        }
        // Numbers are compared as the devices count them, once both enclosures are known to be of
        // one model.
        if (DeviceNumber(*connector, *mine, direction_) ==
            DeviceNumber(*otherConnector, *yours, direction_)) {
            matched += kSignalWeight;
            flags.set(CompareGrade_Identical);
        } else {
            flags.set(CompareGrade_Incompatible);
        }
    }
    // possible is at least 25, so the divisor is not zero. Two signals, a differing name and one
    // differing connector give (15 + 25) * 100 / 75 = 53, rounded down.
    return matched * 100 / possible;
}

bool VirtualChannel::AssertValid() const {
    // An empty map passes, so a channel without signals counts as valid here and as unassigned in
    // IsUnassigned.
    return std::all_of(signals_.begin(), signals_.end(),
                       [](const auto& entry) { return entry.second != nullptr; });
}

bool VirtualChannel::SetName(const std::string& name) {
    // An empty name is refused and the channel name kept; the node name steps in only when there
    // is no channel name to keep.
    if (name.empty()) {
        if (channelName_.empty()) {
            channelName_ = GetNodeName();
            CountKeyChange();
        }
        return false;
    }
    channelName_ = FittedName(name);
    CountKeyChange();
    return true;
}

void VirtualChannel::SetNumber(std::uint16_t number) {
    // Read before the base's name changes, because the test below needs it: a channel name that
    // still equals the old node name follows the number, while one such as "Main" stays.
    const std::string oldNodeName = GetNodeName();
    const std::string newNodeName = ChannelLabel(ChannelDirectionNumber(direction_), number);
    number_ = number;
    CountKeyChange();
    // The base's SetName sets the node name; this class's own would set the channel name.
    ConfigNode::SetName(newNodeName);
    if (channelName_ == oldNodeName) {
        channelName_ = newNodeName;
        CountKeyChange();
    }
}

void VirtualChannel::SetLabel(std::string_view label) {
    StoreLabel(CutToBytes(label, kMaxLabelLength));
}

void VirtualChannel::StoreLabel(std::string_view label) {
    if (label.size() > kLabelInPlace) {
        // The new string is complete before the old one is released, so label may be a view of the
        // current long label.
        longLabel_ = std::make_unique<std::string>(label);
        return;
    }
    // The text may be this channel's own label: it is moved, not copied.
    if (!label.empty()) std::memmove(labelChars_, label.data(), label.size());
    labelLength_ = static_cast<std::uint8_t>(label.size());
    // Released last, as label may point into it.
    longLabel_.reset();
}

// Direction and connectors stay as they are. The label is stored uncut, unlike in SetLabel, and an
// unchanged channel name is kept even when longer than 23 bytes (EditedName).
void VirtualChannel::Assign(const VirtualChannelReport& record) {
    ConfigNode::SetName(record.nodeName);
    number_ = record.number;
    channelName_ = EditedName(record.channelName, channelName_);
    CountKeyChange();
    StoreLabel(record.label);
}

void VirtualChannel::CopyConnectorMap(SignalConnectorMap& out) const {
    out.insert(signals_.begin(), signals_.end());
}

void VirtualChannel::AddSignal(ZoSignal* signal, ConnectorRef* connector) {
    // A signal that is already present keeps its connector. For a new one, a connector that
    // another entry holds is not shared: the new entry starts unassigned.
    if (signal == nullptr || signals_.count(signal) != 0) return;
    // Without a connector there is nothing to look for among the entries.
    signals_.emplace(signal,
                     connector == nullptr || HoldsConnector(connector) ? nullptr : connector);
}

std::size_t VirtualChannel::RemoveSignal(ZoSignal* signal) {
    // Only this entry goes: a connector that another entry shares stays there.
    return signals_.erase(signal);
}

void VirtualChannel::ReplaceSignal(ZoSignal* oldSignal, ZoSignal* newSignal) {
    const auto it = signals_.find(oldSignal);
    if (it == signals_.end()) return;
    // Saved before the erase, which ends the iterator. A null newSignal just drops the entry; a
    // newSignal already in the map has its connector overwritten.
    ConnectorRef* connector = it->second;
    signals_.erase(it);
    if (newSignal != nullptr) signals_[newSignal] = connector;
}

// The checks come before the single write to the map at the end, so a throw leaves the channel as
// it was.
void VirtualChannel::AssignConnector(ConnectorRef* connector, ZoSignal* signal) {
    const auto entry = signal != nullptr ? signals_.find(signal) : signals_.end();
    if (entry == signals_.end()) {
        throw VMError(nullptr, VMError::ErrorType_InvalidSignal, QV_LOC(kFile),
                      ErrorDetail(static_cast<const ConfigNode*>(signal)));
    }
    // A null connector changes nothing here; UnassignConnector and ClearConnectors are the ways to
    // empty an entry.
    if (connector == nullptr || entry->second == connector) return;
    // The connectors that the other entries hold on the connector's
    // enclosure, and the new one, for the enclosure to judge together. An
    // enclosure that judges each connector on its own needs only the new
    // one: a channel of thousands of signals (a file can give it one per
    // line) is then not gathered again for each of them. The list is kept
    // between calls; the enclosure's check does not come back here.
    thread_local std::vector<const ConnectorRef*> together;
    together.clear();
    EnclosureRef* enclosure = connector->GetEnclosureRef();
    if (enclosure != nullptr && enclosure->ChecksConnectorsTogether()) {
        // The entry being assigned is left out, as its connector is about to be replaced: with
        // connectors 1 and 2 held on the enclosure, giving 3 to the second signal has 1 and 3
        // judged.
        for (auto it = signals_.begin(); it != signals_.end(); ++it) {
            if (it != entry && it->second != nullptr && it->second->GetEnclosureRef() == enclosure) {
                together.push_back(it->second);
            }
        }
    }
    together.push_back(connector);
    if (enclosure == nullptr || !enclosure->CheckConnectors(together)) {
        throw QvError(RefusalText(*connector, enclosure).c_str(), ErrorClass_UnknownQvError, 0, 0,
                      QV_LOC(kFile), ErrorRating_Error);
    }
    // The entry's previous connector, if any, is replaced in this entry only.
    entry->second = connector;
}

void VirtualChannel::UnassignConnector(const ConnectorRef* connector) {
    // Stops at the first match: a connector held by two entries needs two calls, which
    // RemoveConnectorsFromVirtualMatrix counts on.
    for (auto& entry : signals_) {
        if (entry.second == connector) {
            entry.second = nullptr;
            return;
        }
    }
}

void VirtualChannel::ClearConnectors() {
    for (auto& entry : signals_) entry.second = nullptr;
}

bool VirtualChannel::IsUnassigned() const {
    return std::all_of(signals_.begin(), signals_.end(),
                       [](const auto& entry) { return entry.second == nullptr; });
}

bool VirtualChannel::HoldsConnector(const ConnectorRef* connector, const ZoSignal* signal) const {
    // A null signal searches the whole map. A null connector matches unassigned entries, which is
    // why AddSignal tests for null first.
    return std::any_of(signals_.begin(), signals_.end(), [&](const auto& entry) {
        return (signal == nullptr || entry.first == signal) && entry.second == connector;
    });
}

bool VirtualChannel::ReferencesEnclosure(const EnclosureRef* enclosure) const {
    return std::any_of(signals_.begin(), signals_.end(), [enclosure](const auto& entry) {
        return entry.second != nullptr && entry.second->GetEnclosureRef() == enclosure;
    });
}

void VirtualChannel::GetEnclosures(EnclosureRefSet& out) const {
    for (const auto& [signal, connector] : signals_) {
        if (connector == nullptr) continue;
        if (EnclosureRef* enclosure = connector->GetEnclosureRef()) out.insert(enclosure);
    }
}

void VirtualChannel::GetConnectorNumbersOfEnclosure(const EnclosureRef* enclosure,
                                                    std::vector<std::int32_t>& numbers,
                                                    std::vector<std::int32_t>& paths) const {
    std::vector<ConnectorRef*> connectors;
    // Both lists grow in step, so lists that come in with equal lengths hold the number and path
    // of one connector at the same index.
    GetConnectorsOfEnclosure(enclosure, connectors);
    for (const ConnectorRef* connector : connectors) {
        numbers.push_back(connector->GetNormalizedNumber());
        paths.push_back(connector->GetSignalPath());
    }
}

void VirtualChannel::GetConnectorsOfEnclosure(const EnclosureRef* enclosure,
                                              std::vector<ConnectorRef*>& out) const {
    if (enclosure == nullptr) return;
    for (const auto& [signal, connector] : signals_) {
        if (connector != nullptr && connector->GetEnclosureRef() == enclosure) {
            out.push_back(connector);
        }
    }
}

bool VirtualChannel::IsEqual(const VirtualChannel& other) const {
    if (GetNodeName() != other.GetNodeName() || direction_ != other.direction_ ||
        number_ != other.number_ || Label() != other.Label() ||
        signals_.size() != other.signals_.size()) {
        return false;
    }
    // With equal sizes, finding each of the other's entries here makes the maps equal. Signals and
    // connectors are compared by pointer, where Compare looks for likeness.
    return std::all_of(other.signals_.begin(), other.signals_.end(), [this](const auto& entry) {
        const auto it = signals_.find(entry.first);
        return it != signals_.end() && it->second == entry.second;
    });
}

VirtualChannel* VirtualChannel::SetRoutedSource(VirtualChannel* source) {
    // A source channel takes no routed source. Null therefore comes back both for it and for a
    // destination that had none before.
    if (direction_ != kDestination) return nullptr;
    VirtualChannel* previous = routedSource_;
    routedSource_ = source;
    return previous;
}

}  // namespace qv
