#pragma once
#include <cstdint>

#include "model/Reporter.h"
#include "modelaccess/AbstractZoModel.h"
#include "ui/views/logic/TreeItems.h"

namespace qv::ui {

// The pictures that depend on the hardware database and the signal
// catalogue.
class ITreeIcons {
public:
    virtual ~ITreeIcons() = default;
    // direction: of the slot's first connector, 0 input, 1 output, 2 none.
    virtual int BoardIcon(std::uint16_t boardId, ZoCoreRootNode enclosureModel,
                          std::int32_t direction) const = 0;
    // A device's picture (no product type).
    virtual int RootNodeIcon(ZoCoreRootNode kind) const = 0;
    virtual int SignalSetIcon(const NodeList& signalNodes) const = 0;
};

// The pictures as the image lists give them.
class DatabaseTreeIcons : public ITreeIcons {
public:
    int BoardIcon(std::uint16_t boardId, ZoCoreRootNode enclosureModel,
                  std::int32_t direction) const override;
    int RootNodeIcon(ZoCoreRootNode kind) const override;
    int SignalSetIcon(const NodeList& signalNodes) const override;
};

// Where a fill puts its items.
struct TreeFillTarget {
    ITreeItems& hardware;
    ITreeItems& virtualMatrices;
    // "NestMeta_VMConstituents": constituent VMs under their meta VM.
    bool nestConstituents = false;
    const ITreeIcons& icons;
};

// Turns the nodes that report to it into items of the two trees: the
// hardware tree gets enclosures with their grouping items, IO slots with a
// board, serial ports and devices; the virtual-matrix tree gets VMs with
// their channels and local presets, and meta VMs. A node whose item exists
// adds only what is missing under it, so a node may report again. Made for
// one fill; keeps the items of the enclosure, VM and meta VM that reported
// last, since their parts report right after them.
//
// A part is looked for only under the item of its own node: a channel, a
// local preset or an IO slot reported while no VM or enclosure item is
// current is passed over, and a constituent VM goes under the "Constituents"
// item of its own meta VM.
class TreeReporter : public Reporter {
public:
    explicit TreeReporter(const TreeFillTarget& target) : target_(target) {}

    void ReportBindable(BindableReport& report) override;
    void ReportController(ControllerReport& report) override;
    void ReportPushbuttonController(PushbuttonReport& report) override;
    void ReportEnclosure(EnclosureReport& report) override;
    void ReportMatrixFrame(MatrixFrameReport& report) override;
    void ReportIOSlot(SlotReport& report) override;
    void ReportLocalPreset(LocalPresetReport& report) override;
    void ReportSerialPort(SerialPortReport& report) override;
    void ReportVirtualChannel(VirtualChannelReport& report) override;
    void ReportVirtualMatrix(VirtualMatrixReport& report) override;
    void ReportMSRVM(MSRVMReport& report) override;
    void ReportLoopingVM(LoopingVMReport& report) override;

private:
    void ReportMetaVM(const MetaVMReport& report, int image, bool constituentsShown);
    // A grouping item under the parent unless one of that label is there.
    void AddGroupIfMissing(ITreeItems& tree, TreeItem parent, const char* label, int image);

    const TreeFillTarget target_;
    TreeItem enclosure_ = nullptr;
    TreeItem vm_ = nullptr;
    TreeItem metaVM_ = nullptr;
};

// The first item of the label within the start item's own subtree; from
// the first top-level item over the whole tree when the start is none.
TreeItem FindWithin(const ITreeItems& tree, const std::string& label, TreeItem start);

// The grouping item of the label below the owner ("Sources" of a VM, "IO
// Slots" under an enclosure's "Backplane"): only grouping items are looked at
// and gone into, so a node whose label is a group's ("Sources" as a VM's
// name, "Destinations" as a source channel's) is never taken for the group.
// As FindWithin for no owner.
TreeItem FindGroup(const ITreeItems& tree, const std::string& label, TreeItem owner);

}  // namespace qv::ui
