/*
 * Carries out the tree's commands on the node of the selected item, mostly by handing it to the
 * command function for that kind of node. The On... handlers put their work inside Run, which
 * gives up when the document is busy or the view has no tree logic, and begins a command on the
 * document where asked to. Device calls made here go through RunDeviceCall, with the model lock
 * taken inside the callback and the prompts shown after it. Register ties the handlers to command
 * ids, together with functions that answer whether a command is enabled or checked.
 */
#include "ui/views/logic/HardwareTreeCommands.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ConfigureCommands.h"
#include "app/DeviceCall.h"
#include "app/DeviceChecks.h"
#include "app/HardwareCommands.h"
#include "app/OperationTexts.h"
#include "app/VirtualMatrixCommands.h"
#include "app/VirtualMatrixTexts.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/MatrixFactory.h"
#include "model/PushbuttonController.h"
#include "model/SerialPort.h"
#include "model/Slot.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"
#include "ui/views/logic/HardwareTreeTexts.h"

namespace qv::ui {

namespace T = hardware_tree_text;
namespace tc = tree_command;

namespace {

// The hardware tab and the virtual matrix tab; OnNextTab wraps round at this count.
constexpr int kTabCount = 2;

// The document's progress shown for the life of the object.
class ShownProgress {
public:
    explicit ShownProgress(ProgressDialogModel& progress) : progress_(progress) { progress_.Show(true); }
    // Hiding in the destructor also covers the early returns and exceptions of a command.
    ~ShownProgress() { progress_.Show(false); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    ProgressDialogModel& progress_;
};

// Built anew for each use, so that it takes the probe and the ping timeout the services hold at
// that moment.
DeviceChecks Checks() {
    ConfigureServices& services = ConfigureServices::Instance();
    return DeviceChecks(services.GetDeviceProbe(), services.GetPingTimeout());
}

}  // namespace

// deleteNode is a stored callable that RemoveSelectedBoard deletes through; it starts out as the
// DeleteNode command.
HardwareTreeCommands::HardwareTreeCommands(ZoDocument& document, IHardwareTreeView& view)
    : deleteNode([](ZoDocument& doc, ConfigNode* node) { return DeleteNode(doc, node); }),
      document_(document),
      view_(view) {}

// --- The frame ---------------------------------------------------------------------------------

void HardwareTreeCommands::Run(bool begins, const std::function<void()>& body) {
    document_.RunGuarded([&] {
        // Bodies rely on this test: they use view_.Logic() without asking for null again.
        if (document_.RefuseWhenBusy() || view_.Logic() == nullptr) return;
        // Comes after the tests, so that a refused command begins nothing on the document.
        if (begins) document_.BeginCommand();
        body();
    });
}

// A tree that does not exist is answered as null, like missing logic, so callers have a single
// test to make.
ITreeItems* HardwareTreeCommands::CurrentTree() const {
    TabTreeLogic* logic = view_.Logic();
    if (logic == nullptr) return nullptr;
    ITreeItems& tree = logic->CurrentTree();
    return tree.Exists() ? &tree : nullptr;
}

// Unlike CurrentTree, this does not ask whether the tree exists. A tab other than the virtual
// matrix one gives the hardware tree.
ITreeItems* HardwareTreeCommands::TreeOfTab(int tab) const {
    TabTreeLogic* logic = view_.Logic();
    if (logic == nullptr) return nullptr;
    return tab == TabTreeLogic::kVirtualMatrixTab ? &logic->VirtualMatrices() : &logic->Hardware();
}

ConfigNode* HardwareTreeCommands::SelectedNode() const {
    ITreeItems* tree = CurrentTree();
    return tree != nullptr ? SelectedItemNode(*tree) : nullptr;
}

ConfigNode* HardwareTreeCommands::SelectedGrandparentNode() const {
    ITreeItems* tree = CurrentTree();
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return tree != nullptr ? ui::SelectedGrandparentNode(*tree) : nullptr;
}

// --- Enclosures, boards, devices ---------------------------------------------------------------

void HardwareTreeCommands::OnModifyQvNetID() {
    Run(true, [&] {
        if (ConfigNode* node = SelectedNode()) EditQvNetID(document_, node);
    });
}

void HardwareTreeCommands::OnManageBoardSlots() {
    Run(true, [&] {
        if (ConfigNode* node = SelectedNode()) (void)ManageBoardSlots(document_, node);
    });
}

void HardwareTreeCommands::OnAddBoundNode() {
    Run(true, [&] {
        if (ConfigNode* node = SelectedNode()) AddBoundNode(document_, node);
    });
}

void HardwareTreeCommands::OnClone() {
    Run(true, [&] { view_.Logic()->CloneSelectedNode(); });
}

void HardwareTreeCommands::OnDelete() {
    Run(true, [&] { view_.Logic()->DeleteSelectedNode(); });
}

void HardwareTreeCommands::OnExpandEnclosure() {
    Run(false, [&] {
        // The cast of a null pointer is null too, so one test covers both an empty selection and a
        // node of another kind. Other handlers here use the same form.
        if (auto* enclosure = dynamic_cast<Enclosure*>(SelectedNode())) ExpandEnclosure(document_, *enclosure);
    });
}

void HardwareTreeCommands::OnAddEnclosureLikeThis() {
    Run(false, [&] {
        auto* enclosure = dynamic_cast<Enclosure*>(SelectedNode());
        if (enclosure == nullptr) return;
        // The product type too: it is what fixes the slot count of the
        // frames that have one, in the model and in the file.
        AddEnclosure(document_, enclosure->GetRootNodeType(), enclosure->GetSlotCount(), T::kNewEnclosureName,
                     enclosure->GetProductType());
    });
}

void HardwareTreeCommands::OnRemoveIOBoard() {
    Run(true, [&] { view_.Logic()->DeleteSelectedNode(); });
}

// Removes the board of a slot and brings the enclosure's matrices in line with what is left. The
// enclosure has to be found first, because the way to it is a connector of the slot, and an
// emptied slot has none. The refit and the notice to the views run even after a failed deletion;
// the failure is passed on last.
void HardwareTreeCommands::RemoveSelectedBoard(ConfigNode& node) {
    document_.BeginCommand();
    auto* slot = dynamic_cast<IOSlot*>(&node);
    if (slot == nullptr) return;
    const Connector* first = slot->GetConnector(1, 1);
    Enclosure* enclosure = first != nullptr ? first->GetEnclosure() : nullptr;
    // An empty slot has no connector to find its enclosure by: nothing to remove.
    if (enclosure == nullptr) return;
    // Remembered to tell afterwards whether the board really went, since a deletion can also fail
    // after or before changing the slot.
    const std::uint16_t board = slot->GetBoardId();
    std::exception_ptr failure;
    try {
        (void)deleteNode(document_, slot);
    } catch (const OperationCancelled&) {
        // A cancelled deletion leaves at once: no refit, and no notice to the views.
        throw;
    } catch (...) {
        // Other failures wait until the matrices and the views have been brought up to date.
        failure = std::current_exception();
    }
    // The matrices are made anew below: once the board went, the VMs let go
    // of the present ones first, as a change of population in the board
    // dialog has them do, or their signals would keep a matrix their
    // connectors no longer belong to.
    if (slot->GetBoardId() != board) BuildDecorator(document_.GetModel()).DissociateDependentVMs(*enclosure);
    // The matrices follow the boards the enclosure holds now, whatever the
    // removal did.
    if (std::unique_ptr<MatrixFactory> factory = enclosure->CreateMatrixFactory()) {
        (void)factory->RefitMatrices();
    }
    // Sent before the rethrow, so that the views hear of the enclosure even when the deletion
    // failed.
    document_.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, enclosure->GetId()));
    if (failure) std::rethrow_exception(failure);
}

// Tests the busy state and the selection itself, so its registration needs no further condition.
// Enclosures, bindables and controllers can be pinged.
bool HardwareTreeCommands::CanPingDevice() const {
    if (document_.IsBusy()) return false;
    ITreeItems* tree = CurrentTree();
    const TreeItem item = tree != nullptr ? tree->Selected() : nullptr;
    if (item == nullptr) return false;
    try {
        // A key whose lookup throws a QvError ends in the catch below and just leaves the command
        // disabled.
        switch (ConfigNode::Lookup(tree->Key(item)).GetNodeType()) {
            case ConfigNodeType_Enclosure:
            case ConfigNodeType_Bindable:
            case ConfigNodeType_Controller:
                return true;
            default:
                return false;
        }
    } catch (const QvError&) {
        return false;
    }
}

void HardwareTreeCommands::OnPingDevice() {
    Run(true, [&] {
        ConfigNode* node = SelectedNode();
        if (node == nullptr) return;
        ZoApp& app = document_.App();
        ExceptionAccumulator& errors = document_.GetErrorAccumulator();
        bool alive = false;
        {
            // The inner block ends the wait cursor before the prompt or the error report comes up.
            WaitCursor wait(app.Frame());
            // When the call answers false the command ends without a message of its own, since
            // alive then says nothing about the device.
            if (!RunDeviceCall(document_, [&](QvProgress&) {
                    // Taken inside the callback, so that the thread which runs the check is the
                    // one that holds the lock.
                    std::lock_guard guard(document_.GetModelLock());
                    alive = Checks().CheckDeviceResponding(errors, *node);
                })) {
                return;
            }
        }
        if (alive) {
            app.Prompt().Message(T::kPingSuccess, PromptIcon::None);
        } else {
            (void)document_.ReportErrors();
        }
    });
}

// --- Configure and serial ports ----------------------------------------------------------------

void HardwareTreeCommands::OnConfigureSelected(bool begins) {
    // The registration chooses begins: false for an enclosure, true for a controller or a
    // bindable.
    Run(begins, [&] { view_.Logic()->ConfigureSelectedNode(); });
}

void HardwareTreeCommands::ShowNotConfigurable(std::int32_t port) {
    document_.App().Prompt().Message(T::kSerialPortPrefix + std::to_string(port) + T::kSerialPortSuffix,
                                     PromptIcon::Information);
}

void HardwareTreeCommands::OnConfigureSerialPorts() {
    Run(true, [&] {
        auto* enclosure = dynamic_cast<Enclosure*>(SelectedNode());
        if (enclosure == nullptr) return;
        ConfigureCommands configure(document_);
        // Stays true when a port is merely not configurable. With three ports, one of them not
        // configurable and two configured, the notice for the one is followed by the completion
        // message.
        bool allSucceeded = true;
        // The count is read again on every turn.
        for (std::int32_t port = 1; port <= enclosure->GetSerialPortCount(); ++port) {
            if (!enclosure->IsSerialPortConfigurable(port)) {
                ShowNotConfigurable(port);
                continue;
            }
            // A failed port does not stop the loop; the remaining ones are still configured, and
            // only the completion message is withheld.
            if (!configure.ConfigureNodeNow(enclosure->GetName(), port, nullptr)) allSucceeded = false;
        }
        if (allSucceeded) {
            document_.App().Prompt().Message(OperationText::kConfigurationComplete, PromptIcon::None);
        }
    });
}

// Works in two device calls with a question between them. The first pings the devices bound to the
// enclosure, configures those that carry their own binding and finds out whether the enclosure
// answers for the rest. The second clears the enclosure's names, and runs only if the user agrees.
void HardwareTreeCommands::OnConfigureBoundNodes() {
    Run(true, [&] {
        ConfigNode* node = SelectedNode();
        if (node == nullptr) return;
        ZoApp& app = document_.App();
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        // An invalid model ends the command here, before a device is contacted.
        if (!ConfigureCommands(document_).ValidateModel(errors, document_.GetModel(), ConfigureKind::Binding)) {
            if (document_.ReportErrors()) document_.AnnounceErrors(true);
            app.Prompt().Message(T::kConfigurationMustBeValid, PromptIcon::None);
            return;
        }
        auto* enclosure = dynamic_cast<Enclosure*>(node);
        if (enclosure == nullptr) return;
        // Candidates come from the whole document; the loop below settles which of them are bound
        // to this enclosure.
        std::vector<ConfigNode*> devices;
        std::vector<ConfigNode*> bindables;
        document_.GetNodesOfType(ConfigNodeType_Controller, devices);
        document_.GetNodesOfType(ConfigNodeType_Bindable, bindables);
        devices.insert(devices.end(), bindables.begin(), bindables.end());
        if (devices.empty()) {
            app.Prompt().Message(T::kNoBoundNodes, PromptIcon::None);
            return;
        }
        ProgressDialogModel& progress = document_.GetProgress();
        progress.SetTitle(T::kConfiguringBindings);
        // Held in an optional so that it can be closed ahead of the final messages, while an early
        // return still closes it.
        std::optional<ShownProgress> shown(std::in_place, progress);
        IDeviceProbe& probe = ConfigureServices::Instance().GetDeviceProbe();
        const std::chrono::milliseconds timeout = ConfigureServices::Instance().GetPingTimeout();

        // The devices that carry their own binding get it after a ping; the
        // others leave it to the enclosure, which is pinged once. The
        // notices of silent devices follow the call, in their order.
        int silentDevices = 0;
        bool enclosureAnswers = false;
        if (!RunDeviceCall(document_, [&](QvProgress& callProgress) {
                std::lock_guard guard(document_.GetModelLock());
                // Kept in a variable so that the scope lasts for all the pings of this callback.
                const auto scope = probe.OpenScope();
                bool enclosureDue = false;
                // Take five devices: two with their own binding, one of them silent, two that
                // leave it to the enclosure and one bound elsewhere. That makes three pings (two
                // devices and the enclosure), one silent device, and one question if the enclosure
                // answers.
                for (ConfigNode* candidate : devices) {
                    auto* device = dynamic_cast<BindableNode*>(candidate);
                    // The null test passes over listed nodes that are not a BindableNode; the
                    // binding test passes over devices of other enclosures.
                    if (device == nullptr || !device->IsBoundTo(*enclosure)) continue;
                    if (!device->CanBindToEnclosure()) {
                        enclosureDue = true;
                        continue;
                    }
                    if (probe.Ping(errors, device->GetQvNetID(), timeout)) {
                        (void)device->ConfigureBindings(errors, callProgress);
                    } else {
                        // Only counted here: a prompt at this point would wait for the user with
                        // the model lock held.
                        ++silentDevices;
                    }
                }
                // The order of the operands matters: the enclosure is pinged only when at least
                // one device depends on it.
                enclosureAnswers = enclosureDue && probe.Ping(errors, enclosure->GetQvNetID(), timeout);
            })) {
            return;
        }
        for (int i = 0; i < silentDevices; ++i) {
            app.Prompt().Message(T::kNotResponding, PromptIcon::Information);
        }
        if (enclosureAnswers) {
            Question question;
            question.text = T::kFullNameConfiguration;
            question.buttons = QuestionButtons::YesNo;
            question.icon = PromptIcon::Warning;
            if (app.Prompt().Ask(question) == PromptAnswer::Yes) {
                // A call of its own, because the lock and the probe scope of the first one ended
                // before the question was asked.
                if (!RunDeviceCall(document_, [&](QvProgress& callProgress) {
                        std::lock_guard guard(document_.GetModelLock());
                        const auto scope = probe.OpenScope();
                        (void)enclosure->ClearNames(errors, callProgress);
                    })) {
                    return;
                }
            }
        }
        // Takes the progress away before the error report or the closing message appears.
        shown.reset();
        // The error report decides which message closes the command; the results of the single
        // configuration calls are discarded above.
        if (document_.ReportErrors()) {
            document_.AnnounceErrors(true);
        } else {
            app.Prompt().Message(T::kBindingsConfigured, PromptIcon::None);
        }
    });
}

void HardwareTreeCommands::OnConfigureVirtualMatrices() {
    // Made outside Run, so the wait cursor lasts until Run has returned.
    WaitCursor wait(document_.App().Frame());
    Run(true, [&] {
        if (ConfigNode* node = SelectedNode()) {
            (void)ConfigureCommands(document_).ConfigureEnclosureTopology(node, nullptr);
        }
    });
}

void HardwareTreeCommands::OnChangeSerialPortSettings() {
    Run(true, [&] {
        auto* port = dynamic_cast<SerialPort*>(SelectedNode());
        if (port == nullptr) return;
        // The owner is looked for two levels above the port's item, passing over the item directly
        // above it.
        ConfigNode* owner = SelectedGrandparentNode();
        if (owner == nullptr) return;
        auto* enclosure = dynamic_cast<Enclosure*>(owner);
        // An owner that is not an enclosure ends in the same message as a port with fixed
        // settings, while a missing owner has ended the command silently.
        if (enclosure != nullptr && enclosure->IsSerialPortConfigurable(port->GetNumber())) {
            ModifySerialPortSettings(document_, {enclosure}, port);
            return;
        }
        document_.App().Prompt().Message(T::kSerialPortUnchangeable, PromptIcon::None);
    });
}

void HardwareTreeCommands::OnConfigureSerialPort() {
    Run(true, [&] {
        // The port's own number, whatever its item's label shows.
        auto* port = dynamic_cast<SerialPort*>(SelectedNode());
        if (port == nullptr) return;
        const std::int32_t number = port->GetNumber();
        ConfigNode* owner = SelectedGrandparentNode();
        if (owner == nullptr) return;
        auto* enclosure = dynamic_cast<Enclosure*>(owner);
        // The null test has to come first, as the second operand uses the enclosure.
        if (enclosure == nullptr || !enclosure->IsSerialPortConfigurable(number)) {
            ShowNotConfigurable(number);
            return;
        }
        if (ConfigureCommands(document_).ConfigureNodeNow(enclosure->GetName(), number, nullptr)) {
            document_.App().Prompt().Message(OperationText::kConfigurationComplete, PromptIcon::None);
        }
    });
}

// --- Controllers and devices -------------------------------------------------------------------

void HardwareTreeCommands::OnSetPassword() {
    Run(true, [&] {
        if (ConfigNode* node = SelectedNode()) ConfigureCommands(document_).SetControllerPassword(node);
    });
}

void HardwareTreeCommands::OnRemapKeys() {
    Run(true, [&] {
        ConfigNode* node = SelectedNode();
        if (node == nullptr) return;
        ZoApp& app = document_.App();
        // A node that is no pushbutton panel and a panel with fixed keys get the same message.
        auto* panel = dynamic_cast<PushbuttonController*>(node);
        if (panel == nullptr || !panel->SupportsReprogrammableKeys()) {
            app.Prompt().Message(T::kNoReprogrammableKeys, PromptIcon::None);
            return;
        }
        NumberList numbers;
        document_.GetVirtualMatrixNumbers(numbers);
        // Keys are mapped to virtual matrices, so without one the dialog is not opened.
        if (numbers.empty()) {
            app.Prompt().Message(VMText::kNoVirtualMatrices, PromptIcon::None);
            return;
        }
        // The key editor lists VMs the way the VM tree shows them.
        const ITreeItems* vms = TreeOfTab(TabTreeLogic::kVirtualMatrixTab);
        // A missing tree counts as not showing names.
        const bool vmView = vms != nullptr && vms->TextMode() == ZoTreeLabelMode::Name;
        // The dialog answers a bool, which is turned into the modal result that DoModalGuarded
        // hands back.
        const int result = document_.DoModalGuarded([&] {
            return app.Dialogs().RemapControllerKeys(document_.GetModel(), *panel, vmView)
                       ? ZoDocument::kModalOk
                       : ZoDocument::kModalCancel;
        });
        if (result != ZoDocument::kModalOk) return;
        // The selection is read again because the modal dialog has run in between; with nothing
        // selected the hint carries kNoNode.
        ITreeItems* tree = CurrentTree();
        const TreeItem item = tree != nullptr ? tree->Selected() : nullptr;
        const std::uint32_t key = item != nullptr ? tree->Key(item) : ZoViewHint::kNoNode;
        // The view's own selection: the other views follow it.
        document_.UpdateAllViews(view_.Listener(), ZoViewHint(ZoViewHintKind::SelectionChanged, key));
        document_.SetModifiedFlag(true);
    });
}

void HardwareTreeCommands::OnBindToEnclosure() {
    Run(true, [&] {
        if (ConfigNode* node = SelectedNode()) BindDeviceToEnclosure(document_, node);
    });
}

void HardwareTreeCommands::OnSetMonitorDestination() {
    Run(true, [&] {
        auto* device = dynamic_cast<BindableNode*>(SelectedNode());
        // The device's ability is tested before the dialog, so an unsuitable node ends the command
        // without a prompt.
        if (device == nullptr || !device->CanSetMonitorDestination()) return;
        // A false answer leaves both the views and the modified flag alone.
        if (!SelectMonitorDestination(document_, device)) return;
        document_.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, device->GetId()));
        document_.SetModifiedFlag(true);
    });
}

void HardwareTreeCommands::OnSetVMBinding() {
    Run(true, [&] {
        auto* device = dynamic_cast<BindableNode*>(SelectedNode());
        // Only a device in preset mode goes on to the choice of a VM; for others the command does
        // nothing.
        if (device == nullptr || !device->IsPresetMode()) return;
        if (!SetControllerVirtualMatrix(document_, device)) return;
        document_.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, device->GetId()));
        document_.SetModifiedFlag(true);
    });
}

// --- Text modes and navigation -----------------------------------------------------------------

void HardwareTreeCommands::OnTextMode(const TextModeCommand& command) {
    Run(false, [&] {
        WaitCursor wait(document_.App().Frame());
        view_.SetTextMode(command.tab, command.mode);
    });
}

// The mode is read from the tree of the command's own tab, whichever tab is in front, so each tab
// can have its own checked entry.
bool HardwareTreeCommands::IsTextModeChecked(const TextModeCommand& command) const {
    const ITreeItems* tree = TreeOfTab(command.tab);
    return tree != nullptr && tree->TextMode() == command.mode;
}

void HardwareTreeCommands::OnNextItem() {
    // With no function set, no other view is asked. An answer of true ends the command before Run,
    // and so before the busy test; the next two handlers begin likewise.
    if (otherViewTakes && otherViewTakes(tc::kNextItem)) return;
    Run(false, [&] {
        if (ITreeItems* tree = CurrentTree()) SelectNextItem(*tree);
    });
}

void HardwareTreeCommands::OnPreviousItem() {
    if (otherViewTakes && otherViewTakes(tc::kPreviousItem)) return;
    Run(false, [&] {
        if (ITreeItems* tree = CurrentTree()) SelectPreviousItem(*tree);
    });
}

void HardwareTreeCommands::OnNextTab() {
    if (otherViewTakes && otherViewTakes(tc::kNextTab)) return;
    Run(false, [&] {
        ITreeTabs& tabs = view_.Tabs();
        if (!tabs.Exists()) return;
        // From tab 0 this goes to 1, and from 1 to (1 + 1) % 2 = 0.
        tabs.SetCurrentIndex((tabs.CurrentIndex() + 1) % kTabCount);
        // From here on as when the person chose the tab.
        view_.Logic()->OnSelChange();
        tabs.ShowCurrentTree();
        tabs.RepaintView();
    });
}

// --- Registration ------------------------------------------------------------------------------

void HardwareTreeCommands::Register(const std::shared_ptr<HardwareTreeCommands>& commands,
                                   CommandRegistry& registry) {
    // Enabled under the same two conditions that Run tests. The functions registered below hold
    // copies of the shared pointer and so keep the command object alive; the document and the view
    // it refers to must last as long.
    const auto idle = [commands] {
        return CommandState{!commands->document_.IsBusy() && commands->view_.Logic() != nullptr, false, ""};
    };
    // For handlers without parameters that need no condition beyond idle; the others are
    // registered directly.
    const auto add = [&](std::uint32_t id, void (HardwareTreeCommands::*handler)()) {
        registry.Register(id, [commands, handler] { ((*commands).*handler)(); }, idle);
    };
    // Several ids may lead to one handler: the node kinds have commands of their own, but the
    // selected node decides what is edited.
    add(tc::kModifyEnclosureQvNetID, &HardwareTreeCommands::OnModifyQvNetID);
    add(tc::kModifyBindableQvNetID, &HardwareTreeCommands::OnModifyQvNetID);
    add(tc::kModifyControllerQvNetID, &HardwareTreeCommands::OnModifyQvNetID);
    add(tc::kManageBoardSlots, &HardwareTreeCommands::OnManageBoardSlots);
    add(tc::kAddBoundNode, &HardwareTreeCommands::OnAddBoundNode);
    add(tc::kCloneEnclosure, &HardwareTreeCommands::OnClone);
    add(tc::kCloneDevice, &HardwareTreeCommands::OnClone);
    add(tc::kDeleteEnclosure, &HardwareTreeCommands::OnDelete);
    add(tc::kDeleteBindable, &HardwareTreeCommands::OnDelete);
    add(tc::kDeleteController, &HardwareTreeCommands::OnDelete);
    add(tc::kExpandEnclosure, &HardwareTreeCommands::OnExpandEnclosure);
    add(tc::kAddEnclosureLikeThis, &HardwareTreeCommands::OnAddEnclosureLikeThis);
    add(tc::kRemoveBoard, &HardwareTreeCommands::OnRemoveIOBoard);
    // Enabled while idle and the condition holds.
    const auto idleAnd = [idle](std::function<bool()> condition) {
        return [idle, condition = std::move(condition)] {
            CommandState state = idle();
            // The condition is not evaluated while the document is busy or the view has no logic.
            state.enabled = state.enabled && condition();
            return state;
        };
    };
    // The same handler as kRemoveBoard above, but enabled only while an I/O slot is selected.
    registry.Register(tc::kRemoveIOBoard, [commands] { commands->OnRemoveIOBoard(); }, idleAnd([commands] {
                          return commands->document_.GetSelectedNodeType() == ConfigNodeType_IOSlot;
                      }));
    registry.Register(
        tc::kPingDevice, [commands] { commands->OnPingDevice(); },
        [commands] { return CommandState{commands->CanPingDevice(), false, ""}; });

    registry.Register(tc::kConfigureEnclosure, [commands] { commands->OnConfigureSelected(false); }, idle);
    registry.Register(tc::kConfigureController, [commands] { commands->OnConfigureSelected(true); }, idle);
    registry.Register(tc::kConfigureBindable, [commands] { commands->OnConfigureSelected(true); }, idle);
    add(tc::kConfigureSerialPorts, &HardwareTreeCommands::OnConfigureSerialPorts);
    add(tc::kConfigureBoundNodes, &HardwareTreeCommands::OnConfigureBoundNodes);
    add(tc::kConfigureVirtualMatrices, &HardwareTreeCommands::OnConfigureVirtualMatrices);
    add(tc::kChangeSerialPortSettings, &HardwareTreeCommands::OnChangeSerialPortSettings);
    add(tc::kConfigureSerialPort, &HardwareTreeCommands::OnConfigureSerialPort);

    add(tc::kSetPassword, &HardwareTreeCommands::OnSetPassword);
    // This id is disabled when its condition fails, while kRemapKeysOfDevice stays enabled when
    // idle and leaves it to the handler to explain with a message.
    registry.Register(tc::kRemapKeys, [commands] { commands->OnRemapKeys(); },
                      idleAnd([commands] { return EnableRemapPushButtonKeys(commands->document_); }));
    add(tc::kRemapKeysOfDevice, &HardwareTreeCommands::OnRemapKeys);
    add(tc::kBindToEnclosure, &HardwareTreeCommands::OnBindToEnclosure);
    add(tc::kSetMonitorDestination, &HardwareTreeCommands::OnSetMonitorDestination);
    add(tc::kSetMonitorDestinationToo, &HardwareTreeCommands::OnSetMonitorDestination);
    add(tc::kSetVMBinding, &HardwareTreeCommands::OnSetVMBinding);

    // The entry is copied into both functions, so they do not depend on the loop variable.
    for (const TextModeCommand& command : kTextModeCommands) {
        registry.Register(
            command.id, [commands, command] { commands->OnTextMode(command); },
            [commands, idle, command] {
                CommandState state = idle();
                // Set apart from enabled, so the check mark still shows the tree's mode while the
                // command is disabled.
                state.checked = commands->IsTextModeChecked(command);
                return state;
            });
    }
    add(tc::kNextItem, &HardwareTreeCommands::OnNextItem);
    add(tc::kPreviousItem, &HardwareTreeCommands::OnPreviousItem);
    add(tc::kNextTab, &HardwareTreeCommands::OnNextTab);
}

}  // namespace qv::ui
