#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NodePool.h"
#include "model/ChannelDirection.h"
#include "model/Composite.h"
#include "model/ConnectorRef.h"
#include "model/ReportRecords.h"
#include "model/TypedText.h"
#include "model/ZoSignal.h"

namespace qv {

// One numbered source (input) or destination (output) of a virtual matrix.
// For every signal of its matrix it holds the enclosure connector that carries
// the signal on this channel, or none while the signal is unassigned. A
// destination channel can also record the source channel routed to it.
// Signals, connectors and the routed source are referred to, never owned.
//
// The node name is the default name ("I_Ch:0007", "O_Ch:0012"); the channel
// name is what is shown and downloaded, and what GetName answers.
class VirtualChannel : public Composite {
public:
    // A system holds very many of them: they come from a node pool.
    static void* operator new(std::size_t size) { return AllocatePooled<VirtualChannel>(size); }
    static void operator delete(void* node, std::size_t size) noexcept {
        ReleasePooled<VirtualChannel>(node, size);
    }

    static constexpr ChannelDirection kSource = ChannelDirection::Source;
    static constexpr ChannelDirection kDestination = ChannelDirection::Destination;
    // The longest label kept.
    static constexpr std::size_t kMaxLabelLength = kDescriptionBytes;

    // An empty channel name gives the node name; the label is cut to
    // kMaxLabelLength characters.
    VirtualChannel(std::uint16_t number, ChannelDirection direction,
                   const SignalConnectorMap& signals = {}, std::string_view channelName = {},
                   std::string_view label = {});
    // An entry for each signal of the VM's map, in its order, with the
    // connector that connectors holds for the signal or none.
    VirtualChannel(std::uint16_t number, ChannelDirection direction,
                   const SignalMatrixMap& vmSignals, const SignalConnectorMap& connectors,
                   std::string_view channelName, std::string_view label);
    ~VirtualChannel() override;
    VirtualChannel(const VirtualChannel&) = delete;
    VirtualChannel& operator=(const VirtualChannel&) = delete;

    void Accept(Reporter& reporter) override;
    // Number, direction, signal map, channel name and label; the routed source
    // is not copied.
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_VirtualChannel; }
    // The channel name.
    std::string GetName() const override { return channelName_; }
    // Scores number, channel name and, per signal, the device numbers of the
    // connectors. Reports nothing.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // True when every signal has a connector.
    bool AssertValid() const override;
    // Sets the channel name; an empty text is refused (false) and turns an
    // empty channel name into the node name.
    bool SetName(const std::string& name) override;

    std::uint16_t GetNumber() const { return number_; }
    // Rebuilds the node name; a channel name that was the old node name
    // follows it.
    void SetNumber(std::uint16_t number);
    ChannelDirection GetDirection() const { return direction_; }
    std::string GetNodeName() const { return ConfigNode::GetName(); }
    const std::string& GetChannelName() const { return channelName_; }
    void SetChannelName(std::string_view name) {
        channelName_.assign(name);
        CountKeyChange();
    }
    // Grows whenever the channel name or the number of any channel changes
    // after it was made, so that an index of them can tell that it is out of
    // date.
    static std::uint64_t KeyChanges() { return keyChanges_.load(std::memory_order_relaxed); }
    std::string GetLabel() const { return std::string(Label()); }
    // Cut to kMaxLabelLength characters.
    void SetLabel(std::string_view label);
    // Node name, number, channel name and label from a record edited on a
    // property page, as they are.
    void Assign(const VirtualChannelReport& record);

    const SignalConnectorMap& GetConnectorMap() const { return signals_; }
    void CopyConnectorMap(SignalConnectorMap& out) const;
    std::size_t GetSignalCount() const { return signals_.size(); }

    // Adds the signal (not null) with the connector, or without one when
    // another entry already holds that connector; an existing entry stays.
    void AddSignal(ZoSignal* signal, ConnectorRef* connector);
    // Erases the signal's entry; answers the number of entries erased.
    std::size_t RemoveSignal(ZoSignal* signal);
    // The new signal takes the old one's entry and connector.
    void ReplaceSignal(ZoSignal* oldSignal, ZoSignal* newSignal);
    // Gives the signal's entry the connector when the enclosure accepts it
    // together with this channel's other connectors of that enclosure.
    // Throws VMError (InvalidSignal) for a signal without entry and QvError
    // when the enclosure refuses; the channel is then unchanged.
    void AssignConnector(ConnectorRef* connector, ZoSignal* signal);
    // The first entry (map order) that holds the connector loses it.
    void UnassignConnector(const ConnectorRef* connector);
    // Every entry loses its connector; the signals stay.
    void ClearConnectors();

    // True when no entry has a connector.
    bool IsUnassigned() const;
    // With a signal: its entry holds the connector; without: any entry does.
    bool HoldsConnector(const ConnectorRef* connector, const ZoSignal* signal = nullptr) const;
    bool ReferencesEnclosure(const EnclosureRef* enclosure) const;
    // Inserts the enclosure of every assigned connector.
    void GetEnclosures(EnclosureRefSet& out) const;
    // For each entry whose connector belongs to the enclosure, in map order,
    // appends its normalized number and its signal path.
    void GetConnectorNumbersOfEnclosure(const EnclosureRef* enclosure,
                                        std::vector<std::int32_t>& numbers,
                                        std::vector<std::int32_t>& paths) const;
    void GetConnectorsOfEnclosure(const EnclosureRef* enclosure,
                                  std::vector<ConnectorRef*>& out) const;

    // Same node name, direction, number, label and signal map (channel names
    // are not compared).
    bool IsEqual(const VirtualChannel& other) const;

    // None for a source channel.
    VirtualChannel* GetRoutedSource() const { return routedSource_; }
    // On a destination channel records the source and answers the previous
    // one; a source channel ignores it and answers none.
    VirtualChannel* SetRoutedSource(VirtualChannel* source);

private:
    struct Unmapped {};
    // Without signal entries.
    VirtualChannel(Unmapped, std::uint16_t number, ChannelDirection direction,
                   std::string_view channelName, std::string_view label);

    std::string_view Label() const {
        return longLabel_ ? std::string_view(*longLabel_)
                          : std::string_view(labelChars_, labelLength_);
    }
    // Up to kLabelInPlace characters in place; a longer label on the heap.
    void StoreLabel(std::string_view label);

    // Labels are mostly a few words: those take no allocation, and a channel
    // stays small (a large system holds hundreds of thousands of them).
    static constexpr std::size_t kLabelInPlace = 24;

    std::uint16_t number_;
    std::uint8_t labelLength_ = 0;
    ChannelDirection direction_;
    SignalConnectorMap signals_;
    static void CountKeyChange() { keyChanges_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> keyChanges_{0};

    std::string channelName_;
    VirtualChannel* routedSource_ = nullptr;
    std::unique_ptr<std::string> longLabel_;
    char labelChars_[kLabelInPlace];
};

}  // namespace qv
