#pragma once
// What the dialogs of the virtual-matrix, meta-VM and local-preset commands
// are given and hand back, and the handles of the modeless windows the
// document keeps (the connector-groupings window and the signal-names
// window).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

class AbstractZoModel;
class VirtualMatrix;
class ZoDocument;

// "Assign Virtual Matrix Signals": the values the command puts in and reads
// back after OK. The dialog starts with the placeholder name "????".
struct AssignSignalsFields {
    std::uint16_t number = 0;
    std::string name = "????";
    bool sync = false;
    // The assigned signal names, in order.
    std::vector<std::string> signalNames;
    // "Specify Physical Matrices" (control 1276).
    bool specifyMatrices = false;

    // --- Assign signals dialog: what the dialog is given besides ---------------------------
    // "StrictSignalMatchingPreference" when the dialog opens; the dialog's
    // check box starts from it and never changes it.
    bool strictMatching = false;
    // The numbers of every other VM and meta VM: OK refuses them (a VM's own
    // number is not among them when it is edited).
    std::set<std::uint16_t> usedNumbers;
};

// "Create Joined Virtual Matrix": what the command reads back after OK.
struct JoinVMAnswer {
    std::uint16_t number = 0;
    std::string name;
    std::string description;
    std::vector<VirtualMatrix*> vms;
    std::vector<std::uint16_t> sourceNumbers;
    std::vector<std::uint16_t> destinationNumbers;
    // 0 sources, 1 destinations, 2 both.
    std::int32_t joinKind = 0;
    bool sync = false;
};

// "Swap Virtual Channel Definitions": what the command reads back after OK.
struct SwapChannelsAnswer {
    // 0 source channels, 1 destination channels.
    std::int32_t direction = 0;
    std::int32_t first = 0;
    // 0 until chosen.
    std::int32_t second = 0;
};

// "Manage Local Presets": how the manager ended.
struct PresetManagerResult {
    bool ok = false;
    // The manager changed the VM's presets, however it ended (it writes
    // every change at once).
    bool changed = false;
};

// A modeless window the document keeps. Destroying the handle closes the
// window; the document does so when the window's node leaves the model, when
// the document's model is replaced and when the document goes.
class IModelessWindow {
public:
    virtual ~IModelessWindow() = default;
    // Shows the window on top.
    virtual void Raise() {}
    // False while a worker holds the model: the window then takes no input
    // and makes no change until it is told true again.
    virtual void SetModelAvailable(bool /*available*/) {}
};

// The signal-names window ("View Signal Names").
class INamedSignalWindow : public IModelessWindow {
public:
    // 0 standard, 1 aggregate, 2 temporary signals; larger values are ignored.
    virtual void SelectTab(int tab) = 0;
};

// What the connector-groupings window is given: the VM by node id, reached
// through the document on each use. It lives as long as the window.
class ConnectorGroupingsAccess {
public:
    ConnectorGroupingsAccess(ZoDocument& document, std::uint32_t vmId)
        : document_(document), vmId_(vmId) {}
    ConnectorGroupingsAccess(const ConnectorGroupingsAccess&) = delete;
    ConnectorGroupingsAccess& operator=(const ConnectorGroupingsAccess&) = delete;

    std::uint32_t GetVMId() const { return vmId_; }
    // The model and the VM while the window may edit them: the VM is still
    // in the document's model and no worker holds the model. Null otherwise.
    AbstractZoModel* GetModel() const;
    VirtualMatrix* GetVirtualMatrix() const;
    // The window changed the VM: the views are told and the document is
    // marked modified. Nothing while the model is not available.
    void Changed();
    // --- For the groupings window's logic: its prompt, preferences, error
    // accumulator and view hints. The model is reached through the two
    // getters above only.
    ZoDocument& GetDocument() const { return document_; }

private:
    ZoDocument& document_;
    std::uint32_t vmId_;
};

}  // namespace qv
