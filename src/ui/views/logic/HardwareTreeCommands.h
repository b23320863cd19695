#pragma once
// The tree's commands for enclosures, IO slots, serial ports, bound devices
// and controllers, and its text-mode and keyboard-navigation commands. Each
// acts on the selected node of the current tree; the device calls among
// them run through the device-call helper, so that the window never waits
// for a device and the model lock is taken by the call's thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/CommandRegistry.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/views/logic/TabTreeLogic.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeNavigation.h"

namespace qv {
class ConfigNode;
class Enclosure;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

namespace tree_command {
inline constexpr std::uint32_t kCloneDevice = 33514;
inline constexpr std::uint32_t kAddEnclosureLikeThis = 32869;
inline constexpr std::uint32_t kRemoveIOBoard = 32804;
inline constexpr std::uint32_t kPingDevice = 34007;
inline constexpr std::uint32_t kChangeSerialPortSettings = 32877;
inline constexpr std::uint32_t kRemapKeys = 32960;
inline constexpr std::uint32_t kRemapKeysOfDevice = 32961;
inline constexpr std::uint32_t kSetMonitorDestination = 34001;
inline constexpr std::uint32_t kSetMonitorDestinationToo = 34002;
}  // namespace tree_command

// What the commands need of the tree view beyond its logic.
class IHardwareTreeView {
public:
    virtual ~IHardwareTreeView() = default;
    // The view's logic; none before its first update.
    virtual TabTreeLogic* Logic() = 0;
    // The view as the document's listener: the sender of the hints that it
    // has followed already (none: every view hears them).
    virtual const IDocumentListener* Listener() const = 0;
    // The tab control; Exists() false when the view has none.
    virtual ITreeTabs& Tabs() = 0;
    // Stores the text mode of the tab's tree (0 hardware, 1 virtual
    // matrices) and has the view fill that tree again.
    virtual void SetTextMode(int tab, ZoTreeLabelMode mode) = 0;
};

class HardwareTreeCommands {
public:
    // How the removal of a board asks and deletes (the document's delete
    // with its question); tests put failing ones in its place.
    using NodeDeletion = std::function<bool(ZoDocument&, ConfigNode*)>;

    HardwareTreeCommands(ZoDocument& document, IHardwareTreeView& view);

    // Every command here with its update rule. The handlers and rules hold
    // the owner.
    static void Register(const std::shared_ptr<HardwareTreeCommands>& commands, CommandRegistry& registry);

    // --- Enclosures, boards, devices -------------------------------------------------------
    void OnModifyQvNetID();
    void OnManageBoardSlots();
    void OnAddBoundNode();
    void OnClone();
    void OnDelete();
    void OnExpandEnclosure();
    void OnAddEnclosureLikeThis();
    void OnRemoveIOBoard();
    // The board removal of a delete on an IO slot: the removal (its
    // question first), then the enclosure's matrices and the hint, even when
    // the removal was declined or failed (a failure then passes on). An
    // empty slot changes nothing.
    void RemoveSelectedBoard(ConfigNode& slot);
    void OnPingDevice();
    bool CanPingDevice() const;

    // --- Configure and serial ports --------------------------------------------------------
    void OnConfigureSelected(bool begins);
    void OnConfigureSerialPorts();
    void OnConfigureBoundNodes();
    void OnConfigureVirtualMatrices();
    void OnChangeSerialPortSettings();
    void OnConfigureSerialPort();

    // --- Controllers and devices -----------------------------------------------------------
    void OnSetPassword();
    void OnRemapKeys();
    void OnBindToEnclosure();
    void OnSetMonitorDestination();
    void OnSetVMBinding();

    // --- Text modes and navigation ---------------------------------------------------------
    void OnTextMode(const TextModeCommand& command);
    // The tree's text mode is the command's.
    bool IsTextModeChecked(const TextModeCommand& command) const;
    void OnNextItem();
    void OnPreviousItem();
    void OnNextTab();

    NodeDeletion deleteNode;
    // While another view is the active one it carries out the navigation
    // commands itself: true when it took the command.
    std::function<bool(std::uint32_t id)> otherViewTakes;

private:
    // The handler in the command guard; refused while a worker holds the
    // model; with begins, the document's command begins first.
    void Run(bool begins, const std::function<void()>& body);
    // The selected item's node of the current tree; none without a
    // selection. A key that names no node raises the lookup error.
    ConfigNode* SelectedNode() const;
    // The item above the selected item's parent item (a serial port's
    // enclosure); none when the item or a parent is missing.
    ConfigNode* SelectedGrandparentNode() const;
    ITreeItems* CurrentTree() const;
    ITreeItems* TreeOfTab(int tab) const;
    void ShowNotConfigurable(std::int32_t port);

    ZoDocument& document_;
    IHardwareTreeView& view_;
};

}  // namespace qv::ui
