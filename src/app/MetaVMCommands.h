#pragma once
// The document's operations that build virtual-matrix structures on top of
// existing VMs - DSR and APR meta VMs, breakaway VMs - and edit a VM's local
// presets. They edit the model only and refuse with the busy message while a
// worker holds it. The main window's "Add DSR VM", "Add APR VM" and "Define
// Virtual Matrix Breakaways" commands run them; "Manage Local Presets..." is
// registered with the virtual-matrix commands (VirtualMatrixCommands.h).

#include <cstdint>
#include <set>
#include <string>

namespace qv {

class AbstractZoModel;
class VirtualMatrix;
class ZoDocument;

// A DSR meta VM from the model's VMs.
void AddDSRVM(ZoDocument& document);
// An APR meta VM from the model's VMs that each span a single enclosure.
void AddAPRVM(ZoDocument& document);
// Breakaway VMs of a VM; with none, the VM is taken from the selection of the
// virtual-matrix tree (a channel's or local preset's VM, or the VM itself).
void DefineVMBreakaways(ZoDocument& document, VirtualMatrix* vm);
// The local-preset manager of a VM; nothing for none.
void ManageLocalPresets(ZoDocument& document, VirtualMatrix* vm);
// Edits one local preset of a VM; nothing when the VM has no preset of the
// name.
void EditLocalPreset(ZoDocument& document, const std::string& presetName, VirtualMatrix* vm);

// --- Join VMs and breakaways ----------------------------------------------------------------
// The numbers of every VM and meta VM of the document's model: the numbers a
// new VM, joined VM or breakaway may not take.
std::set<std::uint16_t> UsedVMNumbers(ZoDocument& document);

// --- Dual-stage and looping meta VMs ----------------------------------------------------------
// The same numbers, of a model.
std::set<std::uint16_t> UsedVMNumbers(const AbstractZoModel& model);

}  // namespace qv
