#pragma once
// What the items of the two model trees show: the label of a node's item by
// the kind of its report record and the tree's text mode, and the picture
// indices of nodes and grouping items. One label rule serves the fill and
// the relabel after a node changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/Enumerations.h"
#include "model/ReportRecords.h"
#include "ui/dialogs/logic/NodeEdits.h"

namespace qv {
class ConfigNode;
}

namespace qv::ui {

// The kinds of record a tree item is made from.
enum class TreeRecordKind {
    Enclosure,
    IOSlot,
    Bindable,
    SerialPort,
    VirtualMatrix,
    MetaVM,
    Channel,
    LocalPreset,
};

// The fields a label is made of. number: the QvNet ID (enclosure, device),
// the board ID (IO slot), the VM number or the preset number. name: the
// node's name, the slot name, the port name, the channel name or the preset
// name. description: the abbreviation, or the channel's or preset's label.
// nodeName: a channel node's own name. The texts are views of the report
// (or literals) the fields were taken from, which outlives them.
struct TreeLabelFields {
    std::uint32_t number = 0;
    std::string_view name;
    std::string_view description;
    std::string_view nodeName;
};

// Mode 0 (numbers), 1 (names), 2 (descriptions); any other mode shows names.
std::string TreeLabel(TreeRecordKind kind, ZoTreeLabelMode mode, const TreeLabelFields& fields);

TreeLabelFields LabelFields(const EnclosureReport& report);
TreeLabelFields LabelFields(const SlotReport& report);
TreeLabelFields LabelFields(const BindableReport& report);
TreeLabelFields LabelFields(const SerialPortReport& report);
TreeLabelFields LabelFields(const VMReportHead& report);
TreeLabelFields LabelFields(const VirtualChannelReport& report);
TreeLabelFields LabelFields(const LocalPresetReport& report);

// The label the node's item shows in the mode: the node reports itself and
// its own record is labelled as the fill labels it. None for a node no tree
// shows.
std::optional<std::string> NodeTreeLabel(ConfigNode& node, ZoTreeLabelMode mode);

// Pictures of the tree image lists.
namespace tree_image {
inline constexpr int kBackplane = 6;
inline constexpr int kSlotGroup = 8;  // "Serial Ports", "IO Slots", "Center Slots"
inline constexpr int kSerialPort = 28;
inline constexpr int kSources = 20;
inline constexpr int kDestinations = 21;
inline constexpr int kLocalPresets = 25;
inline constexpr int kSourceChannel = 18;
inline constexpr int kDestinationChannel = 19;
inline constexpr int kOtherChannel = 0;
inline constexpr int kLocalPreset = 26;
inline constexpr int kDSRStageMatched = 40;
inline constexpr int kDSR = 42;
inline constexpr int kAPR = 43;
inline constexpr int kConstituents = 41;
}  // namespace tree_image

// An enclosure's picture by its model and product type; 0 for a model
// without one of its own.
int EnclosureImage(ZoCoreRootNode model, std::int32_t productType);
// 18 for a source, 19 for a destination, 0 otherwise.
int ChannelImage(std::int32_t direction);
int DSRImage(bool stageMatched);

}  // namespace qv::ui
