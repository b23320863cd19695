/*
 * Fills the hardware tree and the virtual matrix tree from reports of single nodes, adding an item
 * only where the tree does not show it yet. The order of reports matters: an enclosure report sets
 * enclosure_ and a virtual matrix report sets vm_, and the slot, port, channel and preset reports
 * after it go below that item. Grouping items such as "Sources" share kGroupItemKey, so they are
 * found by label within an owner, while items of nodes carry the node's id as key. Labels follow
 * the text mode the tree has when the item is added.
 */
#include "ui/views/logic/TreeReporter.h"

#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/ConfigNode.h"
#include "model/MetaVM.h"
#include "model/RootNode.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/views/logic/TreeLabels.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {

namespace tt = tree_text;

namespace {

// Depth first over the item and its descendants only.
TreeItem FindInSubtree(const ITreeItems& tree, const std::string& label, TreeItem item) {
    if (tree.HasLabel(item, label)) return item;
    const int count = tree.ChildCount(item);
    for (int i = 0; i < count; ++i) {
        if (const TreeItem found = FindInSubtree(tree, label, tree.Child(item, i))) return found;
    }
    return nullptr;
}

TreeItem FindAmongChildren(const ITreeItems& tree, const std::string& label, TreeItem parent) {
    const int count = tree.ChildCount(parent);
    for (int i = 0; i < count; ++i) {
        if (tree.HasLabel(tree.Child(parent, i), label)) return tree.Child(parent, i);
    }
    return nullptr;
}

// The enclosure model of the node an item stands for; 0 when it is gone.
ZoCoreRootNode ModelOfItem(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return ZoCoreRootNode{};
    // A QvError from the lookup is swallowed, so the slot being reported still gets its item, with
    // the icon asked for the zero model. A node that is not a RootNode ends the same way.
    try {
        ConfigNode& node = ConfigNode::Lookup(tree.Key(item));
        if (const auto* root = dynamic_cast<const RootNode*>(&node)) return root->GetRootNodeType();
    } catch (const QvError&) {
    }
    return ZoCoreRootNode{};
}

}  // namespace

int DatabaseTreeIcons::BoardIcon(std::uint16_t boardId, ZoCoreRootNode enclosureModel,
                                 std::int32_t direction) const {
    return GetBoardImageIndex(boardId, enclosureModel, direction);
}

int DatabaseTreeIcons::RootNodeIcon(ZoCoreRootNode kind) const { return GetNodeImageIndex(kind, -1); }

int DatabaseTreeIcons::SignalSetIcon(const NodeList& signalNodes) const {
    return GetSignalSetImageIndex(signalNodes);
}

TreeItem FindWithin(const ITreeItems& tree, const std::string& label, TreeItem start) {
    // Without a start item the whole tree is searched; below a start item an empty label finds
    // nothing and no item is compared.
    if (start == nullptr) return tree.FindItem(label);
    return label.empty() ? nullptr : FindInSubtree(tree, label, start);
}

TreeItem FindGroup(const ITreeItems& tree, const std::string& label, TreeItem owner) {
    // Without an owner any item of the tree with that label is accepted, whether it is a group or
    // not.
    if (owner == nullptr) return tree.FindItem(label);
    // The owner's own groups first: a VM's "Destinations" is found without
    // a look at every source channel under its "Sources".
    const int count = tree.ChildCount(owner);
    for (int i = 0; i < count; ++i) {
        const TreeItem child = tree.Child(owner, i);
        if (tree.Key(child) == kGroupItemKey && tree.HasLabel(child, label)) return child;
    }
    for (int i = 0; i < count; ++i) {
        const TreeItem child = tree.Child(owner, i);
        // Descends through groups only, never through items of nodes. From an enclosure it reaches
        // "I/O Slots" inside the backplane group, but from a meta VM it passes into "Constituents"
        // and stops at the VMs there, so a constituent's "Sources" is not taken for the meta VM's
        // own.
        if (tree.Key(child) != kGroupItemKey) continue;
        if (const TreeItem found = FindGroup(tree, label, child)) return found;
    }
    return nullptr;
}

void TreeReporter::AddGroupIfMissing(ITreeItems& tree, TreeItem parent, const char* label, int image) {
    if (FindGroup(tree, label, parent) == nullptr) tree.AddItem(parent, label, image, kGroupItemKey);
}

void TreeReporter::ReportEnclosure(EnclosureReport& report) {
    ITreeItems& tree = target_.hardware;
    // Clearing vm_ makes channel and preset reports do nothing until a virtual matrix is reported
    // again.
    vm_ = nullptr;
    enclosure_ = tree.FindItemByKey(report.nodeId);
    // An enclosure already shown keeps its label, image and groups; it only becomes the current
    // one for the reports that follow.
    if (enclosure_ != nullptr) return;
    enclosure_ = tree.AddItem(nullptr, TreeLabel(TreeRecordKind::Enclosure, tree.TextMode(), LabelFields(report)),
                              EnclosureImage(report.enclosureType, report.productType), report.nodeId);
    const TreeItem backplane = tree.AddItem(enclosure_, tt::kBackplane, tree_image::kBackplane, kGroupItemKey);
    tree.AddItem(enclosure_, tt::kSerialPorts, tree_image::kSlotGroup, kGroupItemKey);
    tree.AddItem(backplane, tt::kIOSlots, tree_image::kSlotGroup, kGroupItemKey);
    // These two enclosure types alone get a second slot group under the backplane.
    if (report.enclosureType == ZoCoreRootNode_Torvane || report.enclosureType == ZoCoreRootNode_Torvane128) {
        tree.AddItem(backplane, tt::kCenterSlots, tree_image::kSlotGroup, kGroupItemKey);
    }
}

void TreeReporter::ReportMatrixFrame(MatrixFrameReport& report) { ReportEnclosure(report); }

void TreeReporter::ReportIOSlot(SlotReport& report) {
    ITreeItems& tree = target_.hardware;
    // A board id of 0 adds no item, and neither does a slot reported while no enclosure is
    // current.
    if (report.boardId == 0 || enclosure_ == nullptr) return;
    if (tree.FindItemByKey(report.nodeId) != nullptr) return;
    const TreeItem slots = FindGroup(tree, tt::kIOSlots, enclosure_);
    if (slots == nullptr) return;
    // Two steps up because the slots group lies in the backplane group, which lies in the
    // enclosure: the first Parent gives the backplane, the second the enclosure whose model the
    // board icon needs.
    const TreeItem enclosureItem = tree.Parent(tree.Parent(slots));
    // Input and output keep their own value; any other direction is passed to the icon choice as
    // 2.
    const std::int32_t direction =
        report.direction == ConnectorDirection_Input || report.direction == ConnectorDirection_Output
            ? static_cast<std::int32_t>(report.direction)
            : 2;
    const int image =
        target_.icons.BoardIcon(report.boardId, ModelOfItem(tree, enclosureItem), direction);
    tree.AddItem(slots, TreeLabel(TreeRecordKind::IOSlot, tree.TextMode(), LabelFields(report)), image,
                 report.nodeId);
}

void TreeReporter::ReportSerialPort(SerialPortReport& report) {
    ITreeItems& tree = target_.hardware;
    const TreeItem parent = FindGroup(tree, tt::kSerialPorts, enclosure_);
    // A port of that name shown under the enclosure already: its "Serial
    // Ports" holds it (the enclosure's own label or a board's is no port).
    const TreeItem shown = enclosure_ == nullptr || parent == nullptr ? FindWithin(tree, report.name, enclosure_)
                                                                      : FindAmongChildren(tree, report.name, parent);
    if (shown != nullptr) return;
    tree.AddItem(parent, TreeLabel(TreeRecordKind::SerialPort, tree.TextMode(), LabelFields(report)),
                 tree_image::kSerialPort, report.nodeId);
}

void TreeReporter::ReportBindable(BindableReport& report) {
    ITreeItems& tree = target_.hardware;
    TreeItem parent = nullptr;
    // Only the first bound target that is an enclosure counts. If there is none, or its item is
    // not in the tree, parent stays null and the bindable becomes a top-level item, so enclosures
    // have to be reported before what is bound to them.
    for (const BindTarget* target : report.boundTargets) {
        if (target == nullptr || target->GetNodeType() != ConfigNodeType_Enclosure) continue;
        parent = tree.FindItemByKey(target->GetId());
        break;
    }
    if (tree.FindItemByKey(report.nodeId) != nullptr) return;
    tree.AddItem(parent, TreeLabel(TreeRecordKind::Bindable, tree.TextMode(), LabelFields(report)),
                 target_.icons.RootNodeIcon(report.kind), report.nodeId);
}

void TreeReporter::ReportController(ControllerReport& report) { ReportBindable(report); }

void TreeReporter::ReportPushbuttonController(PushbuttonReport& report) { ReportController(report); }

void TreeReporter::ReportVirtualMatrix(VirtualMatrixReport& report) {
    ITreeItems& tree = target_.virtualMatrices;
    // No enclosure is current from here on, so a slot report is ignored until the next enclosure
    // report.
    enclosure_ = nullptr;
    vm_ = tree.FindItemByKey(report.nodeId);
    if (vm_ == nullptr) {
        TreeItem parent = nullptr;
        // With nesting off a constituent is placed at the top level like any other VM.
        if (report.metaVM != nullptr && target_.nestConstituents) {
            // Shown when its own meta VM reports its constituents.
            const TreeItem meta = tree.FindItemByKey(report.metaVM->GetId());
            parent = meta != nullptr ? FindGroup(tree, tt::kConstituents, meta) : nullptr;
            // Leaves vm_ null, so the channels and presets reported next for this VM are dropped
            // as well instead of landing under another VM.
            if (parent == nullptr) return;
        }
        NodeList signalNodes;
        for (const auto& [signal, matrix] : report.signalMatrixMap) signalNodes.push_back(signal);
        vm_ = tree.AddItem(parent, TreeLabel(TreeRecordKind::VirtualMatrix, tree.TextMode(), LabelFields(report)),
                           target_.icons.SignalSetIcon(signalNodes), report.nodeId);
    }
    // Runs for a VM already shown too: one first reported with no sources gains the group once a
    // later report counts some. Channel and preset reports look for these groups and add nothing
    // where one is missing.
    if (report.sourceCount > 0) AddGroupIfMissing(tree, vm_, tt::kSources, tree_image::kSources);
    if (report.destinationCount > 0) {
        AddGroupIfMissing(tree, vm_, tt::kDestinations, tree_image::kDestinations);
    }
    if (report.localPresetCount > 0) {
        AddGroupIfMissing(tree, vm_, tt::kLocalPresets, tree_image::kLocalPresets);
    }
}

void TreeReporter::ReportVirtualChannel(VirtualChannelReport& report) {
    ITreeItems& tree = target_.virtualMatrices;
    if (vm_ == nullptr || tree.FindItemByKey(report.nodeId) != nullptr) return;
    // Direction 0 goes to the sources and 1 to the destinations; a channel with any other value is
    // not shown.
    const char* group = report.direction == 0 ? tt::kSources : report.direction == 1 ? tt::kDestinations : nullptr;
    if (group == nullptr) return;
    const TreeItem parent = FindGroup(tree, group, vm_);
    if (parent == nullptr) return;
    tree.AddItem(parent, TreeLabel(TreeRecordKind::Channel, tree.TextMode(), LabelFields(report)),
                 ChannelImage(report.direction), report.nodeId);
}

void TreeReporter::ReportLocalPreset(LocalPresetReport& report) {
    ITreeItems& tree = target_.virtualMatrices;
    if (vm_ == nullptr || tree.FindItemByKey(report.nodeId) != nullptr) return;
    const TreeItem parent = FindGroup(tree, tt::kLocalPresets, vm_);
    if (parent == nullptr) return;
    tree.AddItem(parent, TreeLabel(TreeRecordKind::LocalPreset, tree.TextMode(), LabelFields(report)),
                 tree_image::kLocalPreset, report.nodeId);
}

void TreeReporter::ReportMetaVM(const MetaVMReport& report, int image, bool constituentsShown) {
    ITreeItems& tree = target_.virtualMatrices;
    metaVM_ = tree.FindItemByKey(report.nodeId);
    // Both current items are cleared so that nothing reported next lands under an enclosure or VM
    // from before this meta VM.
    enclosure_ = nullptr;
    vm_ = nullptr;
    if (metaVM_ == nullptr) {
        metaVM_ = tree.AddItem(nullptr, TreeLabel(TreeRecordKind::MetaVM, tree.TextMode(), LabelFields(report)),
                               image, report.nodeId);
    }
    const TreeItem meta = metaVM_;
    // Has to come before the constituents are visited below: ReportVirtualMatrix looks for this
    // group under the meta VM and gives up when it is not there.
    if (!report.constituents.empty() && constituentsShown) {
        AddGroupIfMissing(tree, meta, tt::kConstituents, tree_image::kConstituents);
    }
    if (report.sourceCount > 0) AddGroupIfMissing(tree, meta, tt::kSources, tree_image::kSources);
    if (report.destinationCount > 0) {
        AddGroupIfMissing(tree, meta, tt::kDestinations, tree_image::kDestinations);
    }
    // Without nesting the meta VM ends here and its constituents are not visited, even where the
    // caller asked for the "Constituents" group.
    if (!target_.nestConstituents) return;
    for (const auto& [role, vm] : report.constituents) {
        // Hands this reporter to the constituent as its visitor; the VM report then finds its
        // place through the key of the meta VM's item, which is why that item is added first.
        if (vm != nullptr) vm->Accept(*this);
    }
}

void TreeReporter::ReportMSRVM(MSRVMReport& report) {
    // The constituents group appears only when constituents are nested.
    ReportMetaVM(report, DSRImage(report.finalStageFullyTied), target_.nestConstituents);
}

void TreeReporter::ReportLoopingVM(LoopingVMReport& report) {
    // Asks for the constituents group whatever the nesting setting is; an empty constituent list
    // still adds none.
    ReportMetaVM(report, tree_image::kAPR, true);
}

}  // namespace qv::ui
