/*
 * Builds the context menu for a tree item. A fixed table holds one entry per node type; opening a
 * menu selects the item, copies the entry for the selected node's type and lets a preparation
 * function append commands and gray those the node's state does not allow. While a worker holds
 * the document the copy is grayed as a whole instead. Preparations address nested submenus by
 * position but commands by id. ApplyCommandStates is a separate pass that can only narrow what is
 * enabled.
 */
#include "ui/views/logic/TreeMenus.h"

#include "app/AppPorts.h"
#include "app/CommandRegistry.h"
#include "app/ErrorGuard.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/QvError.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/Halvex.h"
#include "model/MetaVM.h"
#include "model/Saberin.h"
#include "model/Slot.h"
#include "model/VirtualMatrix.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeViewPorts.h"

namespace qv::ui {

namespace {

namespace tc = tree_command;
namespace tt = tree_command_text;

// Starts enabled and as a leaf; graying happens later, on a copy of the table entry.
TreeMenuItem Cmd(std::uint32_t id, const char* text) { return TreeMenuItem{id, text, true, false, {}}; }
TreeMenuItem Plain(const char* text) { return Cmd(tc::kPlainItem, text); }
TreeMenuItem Sub(const char* text, std::vector<TreeMenuItem> items) {
    // A submenu has no command of its own, so its id is 0 and the searches by id skip it.
    return TreeMenuItem{0, text, true, true, std::move(items)};
}

// The order is a contract: TreeContextMenuFor uses the numeric ConfigNodeType as the index into
// this list. "Signal" is 0, "Enclosure" 1, "VirtualMatrix" 2, and so on to "Looping_VM" at 19.
// Plain entries have no menu but must keep their places, or every type after them would open the
// wrong one.
std::vector<TreeMenuItem> MakeTable() {
    return {
        Plain("Signal"),
        Sub("Enclosure", {Cmd(tc::kModifyEnclosureQvNetID, "Modify QvNetID"),
                          Cmd(tc::kManageBoardSlots, "Manage Board Slots..."),
                          Cmd(tc::kAddBoundNode, "Add Bound Node"), Cmd(tc::kCloneEnclosure, "Clone"),
                          Cmd(tc::kDeleteEnclosure, "Delete"), Cmd(tc::kConfigureEnclosure, "Configure"),
                          Sub(tt::kConfigureSpecial,
                              {Cmd(tc::kConfigureSerialPorts, "Configure Serial Ports"),
                               Cmd(tc::kConfigureBoundNodes, "Configure Bound Nodes"),
                               Cmd(tc::kConfigureVirtualMatrices, "Configure Virtual Matrices")}),
                          Cmd(tc::kExpandEnclosure, "Expand Enclosure"),
                          Cmd(tc::kAddEnclosure, "Add new enclosure...")}),
        Sub("VirtualMatrix",
            {Cmd(tc::kAssignSignals, "Assign Signals..."),
             Cmd(tc::kSpecifySignalMatrices, "Specify Signal/Matrix Associations"),
             Cmd(tc::kManageConnectorGroupings, "Manage Connector Groupings..."),
             Cmd(tc::kManageLocalPresets, "Manage Local Presets..."),
             Cmd(tc::kDefineBreakaways, "Define VM Breakaways"), Cmd(tc::kDeleteVirtualMatrix, "Delete"),
             Sub(tt::kDeleteSpecial,
                 {Cmd(tc::kCollapseChannelGaps, "Collapse Channel Gaps"),
                  Cmd(tc::kDeleteAllSourceChannels, "Delete All Source Channels"),
                  Cmd(tc::kDeleteAllDestinationChannels, "Delete All Destination Channels"),
                  Cmd(tc::kDeleteAllLocalPresets, "Delete All Local Presets"),
                  Cmd(tc::kSwapChannels, "Swap Channels")}),
             Sub(tt::kParticipants, {Cmd(tc::kSetParticipantSyncFlags, "Set Participant Sync Flags"),
                                     Cmd(tc::kSetPhysicalMatrixFlags, "Set Physical Matrix Flags")}),
             Cmd(tc::kSelect422Configuration, "Select 422 Configuration"),
             Cmd(tc::kSetVirtualMatrixFlags, "Set Virtual Matrix Flags"),
             Cmd(tc::kAddVirtualMatrix, "Add a new VM...")}),
        Sub("Bindable", {Cmd(tc::kModifyBindableQvNetID, "Modify QvNetID"), Cmd(tc::kCloneBindable, "Clone"),
                         Cmd(tc::kDeleteBindable, "Delete"), Cmd(tc::kConfigureBindable, "Configure")}),
        Sub("Controller",
            {Cmd(tc::kModifyControllerQvNetID, "Modify QvNetID"), Cmd(tc::kCloneBindable, "Clone"),
             Cmd(tc::kDeleteController, "Delete"), Cmd(tc::kConfigureController, "Configure")}),
        Plain("Connector"),
        Sub("SerialPort", {Cmd(tc::kChangeSerialSettings, "Change Settings.."),
                           Cmd(tc::kConfigureSerialPort, "Configure")}),
        Sub("VirtualChannel", {Cmd(tc::kDeleteChannel, "Delete"), Cmd(tc::kSwapChannel, "Swap")}),
        Plain("Participant"),
        Sub("IOSlot", {Cmd(tc::kRemoveBoard, "Remove Board")}),
        Plain("CenterSlot"),
        Sub("Local Preset", {Cmd(tc::kModifyLocalPreset, "Modify"), Cmd(tc::kDeleteLocalPreset, "Delete")}),
        Plain("Unclassified"),
        Plain("IOBoard"),
        Plain("CenterBoard"),
        Plain("CPUBoard"),
        Plain("CPUSlot"),
        Plain("Matrix"),
        Sub("MSR_VM", {Cmd(tc::kDeleteDSRVM, "Delete"), Cmd(tc::kModifyDSRVM, "Modify"),
                       Cmd(tc::kAddDSRVM, "Add a new DSR VM...")}),
        Sub("Looping_VM", {Cmd(tc::kDeleteAPRVM, "Delete"), Cmd(tc::kModifyAPRVM, "Modify"),
                           Cmd(tc::kAddAPRVM, "Add a new APR VM...")}),
    };
}

// The positions of the nested submenus.
constexpr int kConfigureSpecialPosition = 6;
// Counted from 0 among the direct items of the "VirtualMatrix" menu: Assign Signals is 0, Delete
// 5, this submenu 6 and the participants 7. Inserting or removing an item before them in MakeTable
// means changing these numbers too, because SubmenuAt would otherwise find a different item or
// null.
constexpr int kDeleteSpecialPosition = 6;
constexpr int kParticipantsPosition = 7;

// The node of an item's key; null for a grouping item or a key no node has.
ConfigNode* NodeOfItem(const ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return nullptr;
    try {
        // Grouping items carry a key that no node has, so they arrive in the handler below like
        // any other unknown key.
        return &ConfigNode::Lookup(tree.Key(item));
    } catch (const QvError&) {
        return nullptr;
    }
}

bool IsConstituentVM(const ConfigNode* node) {
    // The cast gives null for a null node as well as for a node of another type, so callers may
    // pass the result of a failed lookup.
    const auto* vm = dynamic_cast<const IVirtualMatrix*>(node);
    return vm != nullptr && vm->IsConstituent();
}

void GrayAll(TreeMenuItem& menu) {
    for (TreeMenuItem& item : menu.items) {
        if (item.submenu) {
            // The submenu entry itself keeps its enabled state; only the commands inside it are
            // grayed, at every depth.
            GrayAll(item);
        } else {
            item.enabled = false;
        }
    }
}

bool HasEmptyIOSlot(const Enclosure& enclosure) {
    // Slots are numbered from 1 up to and including the slot count. A slot for which GetSlot gives
    // null does not count as empty.
    for (std::int32_t slot = 1; slot <= enclosure.GetSlotCount(); ++slot) {
        const IOSlot* io = enclosure.GetSlot(slot);
        if (io != nullptr && io->IsEmpty()) return true;
    }
    return false;
}

}  // namespace

const std::vector<TreeMenuItem>& TreeMenuTable() {
    // Built once on first use and shared by all callers, hence const.
    static const std::vector<TreeMenuItem> table = MakeTable();
    return table;
}

std::optional<TreeMenuItem> LoadTreeMenu(int position) {
    const std::vector<TreeMenuItem>& table = TreeMenuTable();
    if (position < 0 || position >= static_cast<int>(table.size())) return std::nullopt;
    const TreeMenuItem& entry = table[static_cast<std::size_t>(position)];
    // A plain entry means that this node type has no context menu.
    if (!entry.submenu) return std::nullopt;
    // Returned by value: the preparations append and gray items, and those changes must not carry
    // over to the next opening.
    return entry;
}

int ItemCount(const TreeMenuItem& menu) { return static_cast<int>(menu.items.size()); }

std::optional<std::uint32_t> ItemId(const TreeMenuItem& menu, int position) {
    if (position < 0 || position >= ItemCount(menu)) return std::nullopt;
    const TreeMenuItem& item = menu.items[static_cast<std::size_t>(position)];
    // None means there is no such position, while 0 means a submenu stands there; callers need to
    // tell the two apart.
    return item.submenu ? 0 : item.id;
}

void EnableItem(TreeMenuItem& menu, int position, bool enabled) {
    if (position < 0 || position >= ItemCount(menu)) return;
    menu.items[static_cast<std::size_t>(position)].enabled = enabled;
}

void AppendItem(TreeMenuItem& menu, std::uint32_t id, const std::string& text) {
    // Appending can reallocate the items, so pointers obtained earlier from SubmenuAt,
    // FindMenuItem or CommandItems for this same menu must not be used afterwards.
    menu.items.push_back(TreeMenuItem{id, text, true, false, {}});
}

TreeMenuItem* SubmenuAt(TreeMenuItem& menu, int position) {
    if (position < 0 || position >= ItemCount(menu)) return nullptr;
    TreeMenuItem& item = menu.items[static_cast<std::size_t>(position)];
    return item.submenu ? &item : nullptr;
}

// Sets the state of the menu's direct commands only; nested submenus need a call of their own. The
// rule answers for the ids it knows, and an answer of none enables the item. Each call therefore
// overwrites earlier graying rather than adding to it, so one rule has to cover all conditions of
// a menu level.
void ApplyEnablingRule(TreeMenuItem& menu, const std::function<std::optional<bool>(std::uint32_t)>& rule) {
    for (int position = 0; position < ItemCount(menu); ++position) {
        const std::optional<std::uint32_t> id = ItemId(menu, position);
        if (!id || SubmenuAt(menu, position) != nullptr) continue;
        EnableItem(menu, position, rule(*id).value_or(true));
    }
}

// Depth first in menu order, so if an id occurs twice the first one shown wins. Submenu entries
// are searched but never returned.
const TreeMenuItem* FindMenuItem(const TreeMenuItem& menu, std::uint32_t id) {
    for (const TreeMenuItem& item : menu.items) {
        if (!item.submenu && item.id == id) return &item;
        if (item.submenu) {
            if (const TreeMenuItem* found = FindMenuItem(item, id)) return found;
        }
    }
    return nullptr;
}

std::vector<const TreeMenuItem*> CommandItems(const TreeMenuItem& menu) {
    std::vector<const TreeMenuItem*> items;
    for (const TreeMenuItem& item : menu.items) {
        if (item.submenu) {
            // The inner pointers refer to items of the menu itself, not to the temporary vector,
            // so they stay usable as long as the menu lives and its item lists do not change.
            for (const TreeMenuItem* inner : CommandItems(item)) items.push_back(inner);
        } else {
            items.push_back(&item);
        }
    }
    return items;
}

void ApplyCommandStates(TreeMenuItem& menu,
                        const std::function<std::optional<CommandState>(std::uint32_t)>& query) {
    for (TreeMenuItem& item : menu.items) {
        if (item.submenu) {
            ApplyCommandStates(item, query);
            continue;
        }
        // Without a query, or for an id the query does not know, the state is none and the item
        // ends up grayed.
        const std::optional<CommandState> state = query ? query(item.id) : std::nullopt;
        // Combined with the present state, so a command that a preparation grayed stays gray even
        // when its handler reports it enabled. This pass has to run after the preparations, since
        // ApplyEnablingRule would set the items anew.
        item.enabled = item.enabled && state && state->enabled;
    }
}

// --- The document's form --------------------------------------------------------------------

bool ZoTreeMenuModel::GetBoolPreference(const char* key) const {
    return document_.App().GetBoolPreference(key);
}

bool ZoTreeMenuModel::HasNodesOfType(ConfigNodeType type) {
    std::vector<ConfigNode*> nodes;
    document_.GetNodesOfType(type, nodes);
    return !nodes.empty();
}

ConfigNodeType ZoTreeMenuModel::GetSelectedNodeType() const { return document_.GetSelectedNodeType(); }
bool ZoTreeMenuModel::IsBusy() const { return document_.IsBusy(); }
IPrompt& ZoTreeMenuModel::Prompt() { return document_.App().Prompt(); }

// --- Preparations ---------------------------------------------------------------------------

void PrepareEnclosureMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model) {
    const auto* enclosure = dynamic_cast<const Enclosure*>(node);
    if (enclosure == nullptr) return;
    const bool fixedKind = dynamic_cast<const Halvex*>(enclosure) != nullptr ||
                           dynamic_cast<const Saberin*>(enclosure) != nullptr;
    // The slots are searched only for enclosures that are neither of the two fixed kinds; for
    // those, Expand Enclosure is grayed whatever their slots hold.
    const bool expandable = !fixedKind && HasEmptyIOSlot(*enclosure);
    ApplyEnablingRule(menu, [&](std::uint32_t id) -> std::optional<bool> {
        if (id == tc::kExpandEnclosure) return expandable;
        return std::nullopt;
    });
    // The nested submenu gets its own rule because the one above does not descend into it.
    // Configure Virtual Matrices depends on the whole document having a VM, Configure Bound Nodes
    // on this enclosure having children.
    if (TreeMenuItem* special = SubmenuAt(menu, kConfigureSpecialPosition)) {
        const bool hasVMs = model.HasNodesOfType(ConfigNodeType_VirtualMatrix);
        std::vector<ConfigNode*> bound;
        enclosure->GetChildren(bound);
        const bool hasBound = !bound.empty();
        ApplyEnablingRule(*special, [&](std::uint32_t id) -> std::optional<bool> {
            if (id == tc::kConfigureVirtualMatrices) return hasVMs;
            if (id == tc::kConfigureBoundNodes) return hasBound;
            return std::nullopt;
        });
    }
}

void PrepareVirtualMatrixMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model) {
    const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
    if (vm == nullptr) return;
    // The extra command is appended before any rule runs, so that PrepareParticipantMenus finds it
    // and can gray it when the VM has no participants. It goes into the submenu's own list, which
    // leaves the positions of the outer menu unchanged.
    if (model.GetBoolPreference(kPrefEnableVMMasterSelection)) {
        if (TreeMenuItem* participants = SubmenuAt(menu, kParticipantsPosition)) {
            AppendItem(*participants, tc::kSetParticipantPriorities, "Set Participant Priorities");
        }
    }
    const bool hasSignals = vm->GetSignalCount() > 0;
    // One channel on either side is enough for Manage Local Presets.
    const bool hasChannels = vm->GetSourceChannelCount() > 0 || vm->GetDestinationChannelCount() > 0;
    const bool has422 = vm->Has422Signal();
    ApplyEnablingRule(menu, [&](std::uint32_t id) -> std::optional<bool> {
        switch (id) {
            case tc::kSpecifySignalMatrices:
            case tc::kManageConnectorGroupings: return hasSignals;
            case tc::kManageLocalPresets: return hasChannels;
            case tc::kSelect422Configuration: return has422;
            default: return std::nullopt;
        }
    });
    // Handles the two nested submenus, which the rule above skipped.
    PrepareParticipantMenus(menu, *vm, model);
}

void PrepareParticipantMenus(TreeMenuItem& menu, const VirtualMatrix& vm, ITreeMenuModel& model) {
    if (TreeMenuItem* special = SubmenuAt(menu, kDeleteSpecialPosition)) {
        const bool hasSources = vm.GetSourceChannelCount() > 0;
        const bool hasDestinations = vm.GetDestinationChannelCount() > 0;
        // Collapsing is offered only when the VM's AssertValid returns false and there is at least
        // one channel. A VM with 4 sources that passes the check has the command grayed.
        const bool collapsible = !vm.AssertValid() && (hasSources || hasDestinations);
        const bool hasPresets = vm.GetLocalPresetCount() > 0;
        ApplyEnablingRule(*special, [&](std::uint32_t id) -> std::optional<bool> {
            switch (id) {
                case tc::kCollapseChannelGaps: return collapsible;
                case tc::kDeleteAllSourceChannels: return hasSources;
                case tc::kDeleteAllDestinationChannels: return hasDestinations;
                case tc::kDeleteAllLocalPresets: return hasPresets;
                default: return std::nullopt;
            }
        });
    }
    if (TreeMenuItem* participants = SubmenuAt(menu, kParticipantsPosition)) {
        const bool hasParticipants = vm.GetParticipantCount() > 0;
        // This command depends on a preference alone, so it can be enabled for a VM without
        // participants while its neighbours are grayed.
        const bool physicalFlags = model.GetBoolPreference(kPrefEnablePhysicalMatrixFlags);
        ApplyEnablingRule(*participants, [&](std::uint32_t id) -> std::optional<bool> {
            switch (id) {
                case tc::kSetParticipantSyncFlags:
                case tc::kSetParticipantPriorities: return hasParticipants;
                case tc::kSetPhysicalMatrixFlags: return physicalFlags;
                default: return std::nullopt;
            }
        });
    }
}

void PrepareBindableMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model) {
    const auto* device = dynamic_cast<const BindableNode*>(node);
    if (device == nullptr) return;
    // Both optional commands are appended before the rule is applied; items appended after it
    // would stay enabled regardless of the document's enclosures and VMs.
    if (device->CanBindToEnclosure()) AppendItem(menu, tc::kBindToEnclosure, "Bind to Enclosure");
    if (device->CanSetMonitorDestination()) {
        AppendItem(menu, tc::kSetBindableMonitorDestination, "Set Monitor Destination");
    }
    const bool hasEnclosures = model.HasNodesOfType(ConfigNodeType_Enclosure);
    const bool hasVMs = model.HasNodesOfType(ConfigNodeType_VirtualMatrix);
    ApplyEnablingRule(menu, [&](std::uint32_t id) -> std::optional<bool> {
        if (id == tc::kBindToEnclosure) return hasEnclosures;
        if (id == tc::kSetBindableMonitorDestination) return hasVMs;
        return std::nullopt;
    });
}

void PrepareControllerMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model) {
    const auto* controller = dynamic_cast<const AbstractController*>(node);
    if (controller == nullptr) return;
    if (controller->HasPassword()) AppendItem(menu, tc::kSetPassword, "Set Password");
    if (controller->SupportsReprogrammableKeys()) {
        AppendItem(menu, tc::kRemapPushButtonKeys, "Remap PushButton Keys");
    }
    if (controller->CanSetMonitorDestination()) {
        AppendItem(menu, tc::kSetControllerMonitorDestination, "Set Monitor Destination");
    }
    if (controller->IsPresetMode()) AppendItem(menu, tc::kSetVMBinding, "Set VM Binding");
    AppendItem(menu, tc::kBindToEnclosure, "Bind to Enclosure");
    // VMs are looked for only when the preference is on. With it off, withoutVMs is false and the
    // three commands below stay enabled even in a document that has no VM.
    const bool withoutVMs = model.GetBoolPreference(kPrefEnableControllerVMChecking) &&
                            !model.HasNodesOfType(ConfigNodeType_VirtualMatrix);
    ApplyEnablingRule(menu, [&](std::uint32_t id) -> std::optional<bool> {
        switch (id) {
            case tc::kSetControllerMonitorDestination:
            case tc::kRemapPushButtonKeys:
            case tc::kSetVMBinding: return !withoutVMs;
            // Bind to Enclosure falls here and stays enabled, unlike in PrepareBindableMenu, where
            // it needs an enclosure in the document.
            default: return std::nullopt;
        }
    });
}

void PrepareMetaVMMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& /*model*/) {
    if (dynamic_cast<const MetaVM*>(node) == nullptr) return;
    ApplyEnablingRule(menu, [](std::uint32_t id) -> std::optional<bool> {
        // Modify is grayed for every meta VM; both ids are tested because one preparation serves
        // the two menus.
        if (id == tc::kModifyDSRVM || id == tc::kModifyAPRVM) return false;
        return std::nullopt;
    });
}

// --- Opening --------------------------------------------------------------------------------

std::optional<TreeMenuItem> TreeContextMenuFor(ITreeMenuModel& model, ITreeItems& tree, TreeItem item) {
    if (item == nullptr) return std::nullopt;
    // Must precede the type query: the model answers for the document's selected node, and it is
    // selecting the item that tells the document about it. Asked earlier, the type would be that
    // of the previous selection.
    tree.Select(item);
    const ConfigNodeType type = model.GetSelectedNodeType();
    if (type == ConfigNodeType_Unclassified) return std::nullopt;
    std::optional<TreeMenuItem> menu = LoadTreeMenu(static_cast<int>(type));
    if (!menu) return std::nullopt;
    // Returns before any node is looked up or prepared, so no model data is read while a worker
    // holds it. The menu then shows just the table's commands, all grayed, and does so for
    // constituents too, whose check comes later.
    if (model.IsBusy()) {
        GrayAll(*menu);
        return menu;
    }
    ConfigNode* node = NodeOfItem(tree, item);
    using Prepare = void (*)(TreeMenuItem&, ConfigNode*, ITreeMenuModel&);
    // Types without a preparation, such as serial ports, IO slots and local presets, keep null and
    // get the table's menu unchanged.
    Prepare prepare = nullptr;
    switch (type) {
        case ConfigNodeType_Enclosure: prepare = &PrepareEnclosureMenu; break;
        case ConfigNodeType_VirtualMatrix:
            // A constituent of a meta VM gets no menu at all, not a grayed one.
            if (IsConstituentVM(node)) return std::nullopt;
            prepare = &PrepareVirtualMatrixMenu;
            break;
        case ConfigNodeType_Bindable: prepare = &PrepareBindableMenu; break;
        case ConfigNodeType_Controller: prepare = &PrepareControllerMenu; break;
        case ConfigNodeType_VirtualChannel: {
            // A channel item stands under a folder such as "Sources", which stands under the VM,
            // so the VM is two levels up. If either level is missing the lookup gives null, which
            // is no constituent, and the menu opens.
            const TreeItem folder = tree.Parent(item);
            const TreeItem vmItem = folder != nullptr ? tree.Parent(folder) : nullptr;
            if (IsConstituentVM(NodeOfItem(tree, vmItem))) return std::nullopt;
            break;
        }
        case ConfigNodeType_MSRVM:
        case ConfigNodeType_LoopingVM: prepare = &PrepareMetaVMMenu; break;
        default: break;
    }
    // The guard's result is dropped on purpose: if a preparation fails, the menu still opens with
    // whatever had been appended or grayed up to that point.
    if (prepare != nullptr) (void)RunInErrorGuard(model.Prompt(), [&] { prepare(*menu, node, model); });
    return menu;
}

}  // namespace qv::ui
