#pragma once
// The document's commands and operations that create and edit virtual
// matrices: adding a VM and assigning its signals, associating signals with
// physical matrices, the 422 configuration, connector groupings, VM flags,
// joining VMs, swapping channel definitions, and the two operations that tie
// a device to a VM (the monitored destination of a status device, the VM
// binding of a single-bus controller). They edit the model only; nothing is
// sent to the devices. Every operation refuses with the busy message while a
// worker holds the model.
//
// The meta-VM, breakaway and local-preset operations are in
// MetaVMCommands.h; RegisterVirtualMatrixCommands registers their command too.

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class CommandRegistry;
class ConfigNode;
class VirtualMatrix;
class ZoDocument;

namespace CommandId {
// Virtual Matrix menu.
inline constexpr std::uint32_t kAddVirtualMatrix = 32784;
inline constexpr std::uint32_t kJoinVirtualMatrices = 32840;
inline constexpr std::uint32_t kSetVirtualMatrixFlags = 34058;
inline constexpr std::uint32_t kAssignVirtualMatrixSignals = 32843;
inline constexpr std::uint32_t kManageConnectorGroupings = 32842;
// Edit and Virtual Matrix menus.
inline constexpr std::uint32_t kSpecifyVMSignalMatrixAssociations = 32935;
inline constexpr std::uint32_t kManageLocalPresets = 32890;
}  // namespace CommandId

// The VM numbers a single-bus controller binds to for the global presets:
// what is stored, and what the person may type for it.
inline constexpr std::int32_t kGlobalPresetsVM = 0xFFFF;
inline constexpr std::uint32_t kGlobalPresetsTyped = 999;

// Registers the commands of the virtual-matrix and local-preset menu items
// with their update rules.
void RegisterVirtualMatrixCommands(ZoDocument& document, CommandRegistry& registry);

// With no VM (or a node that is no VM) creates a new VM; with a VM edits its
// signals, number and sync flag (never its name).
void CreateVirtualMatrix(ZoDocument& document, ConfigNode* vm);
// The signal/matrix associations of a VM; true when they were applied. A
// node that is no VM gives false at once.
bool SpecifyVMSignalMatrices(ZoDocument& document, ConfigNode* node);
// Lets the person choose the 422 aggregate of the VM; nothing for none.
void Configure422System(ZoDocument& document, VirtualMatrix* vm);
// Opens the document's connector-groupings window over a VM, closing the
// one that is open.
void ManageConnectorGroupings(ZoDocument& document, ConfigNode* node);
// The VM flags of one or more VMs.
void SetMatrixFlags(ZoDocument& document, const std::vector<ConfigNode*>& vms);
// One VM made from several.
void JoinVirtualMatrices(ZoDocument& document);
// Exchanges two channel definitions of the named VM (direction 0 sources, 1
// destinations).
void SwapChannelDefinitions(ZoDocument& document, const std::string& vmName,
                            std::int32_t firstChannel, std::int32_t direction);
// The VM and destination a status device monitors; true when the dialog
// ended with "Finish" (the caller tells the views and marks the document).
bool SelectMonitorDestination(ZoDocument& document, ConfigNode* device);
// Binds a single-bus controller in preset mode to a VM number or to the
// global presets; true when the controller changed. Any other node: false.
bool SetControllerVirtualMatrix(ZoDocument& document, ConfigNode* node);

}  // namespace qv
