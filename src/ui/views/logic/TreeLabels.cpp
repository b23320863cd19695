/*
 * Turns model nodes into the text and picture index of their tree items. LabelFields reduces each
 * kind of report record to the same four fields, and TreeLabel picks one of them by record kind
 * and text mode. NodeTreeLabel reaches the same rule from a node: it lets the node report itself
 * to a LabelCatcher, which keeps the label of the first record. The image functions are
 * independent of this and map model values to indices.
 */
#include "ui/views/logic/TreeLabels.h"

#include "foundation/TextHelpers.h"
#include "model/ConfigNode.h"
#include "model/Reporter.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {

namespace {

// The cast makes large values negative: 0xFFFFFFFF is passed on as -1.
std::string Decimal(std::uint32_t number) { return DecimalString(static_cast<std::int32_t>(number)); }

// Kinds without a usable number fall back to text: a serial port shows its name, a channel its
// node name, even though the channel's fields do carry a number.
std::string NumberLabel(TreeRecordKind kind, const TreeLabelFields& fields) {
    switch (kind) {
        case TreeRecordKind::Enclosure:
        case TreeRecordKind::IOSlot:
        case TreeRecordKind::Bindable:
            return HexIdString(fields.number);
        case TreeRecordKind::SerialPort:
            return std::string(fields.name);
        case TreeRecordKind::VirtualMatrix:
        case TreeRecordKind::MetaVM:
            return Decimal(fields.number);
        case TreeRecordKind::Channel:
            return std::string(fields.nodeName);
        case TreeRecordKind::LocalPreset:
            return tree_text::kPresetPrefix + Decimal(fields.number);
    }
    // Reached only by a kind outside the enumerators, since every one of them returns above.
    return std::string(fields.name);
}

std::string DescriptionLabel(TreeRecordKind kind, const TreeLabelFields& fields) {
    switch (kind) {
        case TreeRecordKind::IOSlot:
        case TreeRecordKind::SerialPort:
            return std::string(fields.name);
        case TreeRecordKind::Channel:
            // A channel without a label shows its channel name rather than an empty item. The
            // default kinds below have no such fallback, so their label can be empty.
            return std::string(fields.description.empty() ? fields.name : fields.description);
        default:
            return std::string(fields.description);
    }
}

// Catches the first record a node reports (its own) as a label.
class LabelCatcher : public Reporter {
public:
    explicit LabelCatcher(ZoTreeLabelMode mode) : mode_(mode) {}

    void ReportBindable(BindableReport& r) override { Catch(TreeRecordKind::Bindable, LabelFields(r)); }
    // Controllers and pushbutton controllers are labelled as plain bindables, and a matrix frame
    // below as an enclosure, by forwarding to the base kind's handler.
    void ReportController(ControllerReport& r) override { ReportBindable(r); }
    void ReportPushbuttonController(PushbuttonReport& r) override { ReportBindable(r); }
    void ReportEnclosure(EnclosureReport& r) override { Catch(TreeRecordKind::Enclosure, LabelFields(r)); }
    void ReportMatrixFrame(MatrixFrameReport& r) override { ReportEnclosure(r); }
    void ReportIOSlot(SlotReport& r) override { Catch(TreeRecordKind::IOSlot, LabelFields(r)); }
    void ReportSerialPort(SerialPortReport& r) override {
        Catch(TreeRecordKind::SerialPort, LabelFields(r));
    }
    void ReportVirtualMatrix(VirtualMatrixReport& r) override {
        Catch(TreeRecordKind::VirtualMatrix, LabelFields(r));
    }
    void ReportMSRVM(MSRVMReport& r) override { Catch(TreeRecordKind::MetaVM, LabelFields(r)); }
    void ReportLoopingVM(LoopingVMReport& r) override { Catch(TreeRecordKind::MetaVM, LabelFields(r)); }
    void ReportVirtualChannel(VirtualChannelReport& r) override {
        Catch(TreeRecordKind::Channel, LabelFields(r));
    }
    void ReportLocalPreset(LocalPresetReport& r) override {
        Catch(TreeRecordKind::LocalPreset, LabelFields(r));
    }
    // Other records still count as the node's own: a node no tree shows.
    void ReportCenterSlot(SlotReport&) override { done_ = true; }
    // Setting done_ without a label closes the catcher, so a later record cannot supply a label
    // that belongs to another node, and the result stays none.
    void ReportCPUSlot(SlotReport&) override { done_ = true; }
    void ReportConnector(ConnectorReport&) override { done_ = true; }
    void ReportSignal(SignalReport&) override { done_ = true; }
    void ReportMatrix(MatrixReport&) override { done_ = true; }
    void ReportIOBoard(IOBoardReport&) override { done_ = true; }
    void ReportCenterBoard(CenterBoardReport&) override { done_ = true; }
    void ReportCPUBoard(CPUBoardReport&) override { done_ = true; }
    bool WantsNodeParts() const override { return false; }

    std::optional<std::string> label;

private:
    void Catch(TreeRecordKind kind, const TreeLabelFields& fields) {
        // Only the first record counts; anything reported after it is ignored, whether or not the
        // first one produced a label.
        if (done_) return;
        done_ = true;
        label = TreeLabel(kind, mode_, fields);
    }

    ZoTreeLabelMode mode_;
    bool done_ = false;
};

}  // namespace

std::string TreeLabel(TreeRecordKind kind, ZoTreeLabelMode mode, const TreeLabelFields& fields) {
    switch (mode) {
        case ZoTreeLabelMode::Number:
            return NumberLabel(kind, fields);
        case ZoTreeLabelMode::Description:
            return DescriptionLabel(kind, fields);
        case ZoTreeLabelMode::Name:
            // Names share the final return with any mode value outside the enumerators.
            break;
    }
    return std::string(fields.name);
}

TreeLabelFields LabelFields(const EnclosureReport& report) {
    return {report.qvNetId, report.name, report.description, {}};
}

TreeLabelFields LabelFields(const SlotReport& report) {
    // A slot record supplies its name as description too, so Name and Description modes read the
    // same text.
    return {report.boardId, report.name, report.name, {}};
}

TreeLabelFields LabelFields(const BindableReport& report) {
    return {report.qvNetId, report.name, report.abbreviation, {}};
}

TreeLabelFields LabelFields(const SerialPortReport& report) {
    // The 0 is only a filler: NumberLabel never reads the number of a serial port.
    return {0, report.name, report.name, {}};
}

TreeLabelFields LabelFields(const VMReportHead& report) {
    return {report.number, report.name, report.abbreviation, {}};
}

TreeLabelFields LabelFields(const VirtualChannelReport& report) {
    // The one record that fills nodeName, which NumberLabel shows for channels.
    return {report.number, report.channelName, report.label, report.nodeName};
}

TreeLabelFields LabelFields(const LocalPresetReport& report) {
    return {report.number, report.name, report.label, {}};
}

std::optional<std::string> NodeTreeLabel(ConfigNode& node, ZoTreeLabelMode mode) {
    // The label is an owned string, so it stays valid after the report records that the fields
    // only viewed are gone.
    LabelCatcher catcher(mode);
    node.Accept(catcher);
    return catcher.label;
}

int EnclosureImage(ZoCoreRootNode model, std::int32_t productType) {
    const std::int32_t kind = static_cast<std::int32_t>(model);
    // The Torvane RTV by its product type; the other enclosure models show
    // the pictures their node kinds show.
    if (kind == ZoCoreRootNode_TorvaneRTV) return productType == 1 || productType == 2 ? 68 : 69;
    // The bounds are inclusive and depend on the order of the enumerators; a model outside them
    // gets picture 0.
    if (kind < ZoCoreRootNode_Torvane || kind > ZoCoreRootNode_16W) return 0;
    return GetNodeImageIndex(model, productType);
}

int ChannelImage(std::int32_t direction) {
    switch (direction) {
        case 0: return tree_image::kSourceChannel;
        case 1: return tree_image::kDestinationChannel;
        default: return tree_image::kOtherChannel;
    }
}

int DSRImage(bool stageMatched) {
    return stageMatched ? tree_image::kDSRStageMatched : tree_image::kDSR;
}

}  // namespace qv::ui
