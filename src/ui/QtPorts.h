#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/AppPorts.h"
#include "ui/dialogs/logic/LinkDialogLogic.h"

class QMessageBox;

namespace qv::ui {

// Message boxes and questions as modal Qt boxes over the main window. An
// empty caption is the application's name.
class QtPrompt : public IPrompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Message(const std::string& text, PromptIcon icon, const std::string& caption) override;
    PromptAnswer Ask(const Question& question) override;

    // The boxes as they are shown, for Message and Ask.
    static std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, PromptIcon icon,
                                                       const std::string& caption,
                                                       QWidget* parent);
    static std::unique_ptr<QMessageBox> MakeQuestionBox(const Question& question,
                                                        QWidget* parent);

private:
    QPointer<QWidget> parent_;
};

// The file dialogs and the discovery-string editor.
class QtDialogs : public IDialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    // The desktop's document: dialogs that follow its hints listen to it.
    void SetDocument(ZoDocument* document) { document_ = document; }

    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) override;
    bool EditDDConfigString(std::string& text) override;
    bool EditDDConfigString(std::string& text, const std::string& defaultText) override;

    // The link dialogs.
    bool EditSerialLink(SerialLinkFields& fields) override;
    bool EditEthernetLink(EthernetLinkFields& fields) override;
    bool EditUDPLink(UDPLinkFields& fields) override;
    bool EditTCPLink(TCPLinkFields& fields) override;

    // The node editing dialogs.
    std::optional<std::string> InputText(const std::string& prompt,
                                         const std::string& initial) override;
    std::optional<std::uint32_t> EnterQvNetID(std::uint32_t current) override;
    bool ConfirmNodeDeletion(const DeleteImpact& impact) override;
    std::optional<std::uint32_t> ChooseBindTarget(BuildDecorator& builder,
                                                  const ConfigNode& device) override;

    // The controller dialogs (defined in dialogs/ControllerDialogs.cpp).
    std::optional<KeyPanelDimensions> AskKeyPanelDimensions(const std::string& caption,
                                                            int keyCount) override;
    std::optional<std::vector<BoundNodeRequest>> AddBoundNodes(BuildDecorator& builder,
                                                               ConfigNode* initialTarget) override;
    std::optional<ControllerPasswordAnswer> EditControllerPassword(
        const ControllerPasswordRequest& request) override;
    bool SelectMonitorDestination(AbstractZoModel& model, ConfigNode& device) override;

    // The assign-signals and signal-to-matrix association dialogs (VMSignalDialogs.h).
    bool AssignSignals(BuildDecorator& builder, const std::vector<Matrix*>& matrices,
                       AssignSignalsFields& fields) override;
    bool SpecifySignalMatrices(VMConfigDecorator& decorator) override;

    // The matrix flags, participant priorities, sync participants and 422
    // configuration dialogs (dialogs/VMSettingsDialogs.cpp).
    bool SetVirtualMatrixFlags(const std::vector<VirtualMatrix*>& vms) override;
    bool SetPhysicalMatrixFlags(VirtualMatrix& vm) override;
    bool EditParticipantPriorities(VirtualMatrix& vm) override;
    bool SelectSyncParticipants(VirtualMatrix& vm) override;
    std::optional<std::string> Pick422System(const std::string& current) override;

    // The local-preset dialogs (PresetDialogs.cpp).
    PresetManagerResult ManageLocalPresets(LocalPresetDecorator& decorator) override;
    bool ModifyLocalPreset(LocalPresetDecorator& decorator, const std::string& presetName) override;

    // Join VMs, breakaways and channel swaps (VMJoinDialogs.h). Without the numbers in use,
    // the join dialog takes those of the document.
    std::optional<JoinVMAnswer> JoinVirtualMatrices(std::uint16_t freeNumber,
                                                    ZoDocument& document) override;
    std::optional<JoinVMAnswer> JoinVirtualMatrices(
        std::uint16_t freeNumber, ZoDocument& document,
        const std::set<std::uint16_t>& usedNumbers) override;
    bool DefineBreakaways(AbstractZoModel& model, VirtualMatrix* vm,
                          const std::set<std::uint16_t>& usedNumbers,
                          std::vector<std::unique_ptr<VirtualMatrix>>& made) override;
    std::optional<SwapChannelsAnswer> SwapChannelDefinitions(VirtualMatrix& vm,
                                                             std::int32_t direction,
                                                             std::int32_t first) override;

    // The serial port settings dialog (dialogs/SetSerialDialog.cpp).
    SerialPortDialogResult EditSerialPorts(const std::vector<Enclosure*>& enclosures,
                                           ZoDocument& document, SerialPort* port) override;

    // The signal names window and its conversion dialog (dialogs/SignalNamesDialogs.cpp).
    // Without a document, the window over the desktop's document.
    std::unique_ptr<INamedSignalWindow> OpenNamedSignals(ZoDocument& document) override;
    std::unique_ptr<INamedSignalWindow> OpenNamedSignals() override;

    // "Model Comparison" (dialogs/ModelComparisonDialog.h); "Target Model"
    // asks with ChooseFileToOpen.
    bool RunModelCompare(ModelCompareDialog& dialog) override;

    // The dual-stage and looping meta-VM dialogs (MetaVMDialogs.h). Without the numbers in
    // use, they take those of the decorator's model.
    std::optional<std::uint32_t> CreateDSRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder) override;
    std::optional<std::uint32_t> CreateDSRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder,
                                             const std::set<std::uint16_t>& usedNumbers) override;
    std::optional<std::uint32_t> CreateAPRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder) override;
    std::optional<std::uint32_t> CreateAPRVM(const std::vector<ConfigNode*>& vms,
                                             BuildDecorator& builder,
                                             const std::set<std::uint16_t>& usedNumbers) override;

    // The connector-groupings window (dialogs/ConnectorGroupingDialogs.cpp).
    std::unique_ptr<IModelessWindow> OpenConnectorGroupings(
        ConnectorGroupingsAccess& access) override;

    // Key remapping: "Remap Keys" (dialogs/RemapKeysDialog.cpp).
    bool RemapControllerKeys(AbstractZoModel& model, AbstractController& controller,
                             bool vmView) override;

    // Board population with its topology sub-dialog, and the Saberin type
    // (dialogs/PopulationDialogPort.cpp).
    BoardPopulationResult EditBoardPopulation(Enclosure& enclosure,
                                              BuildDecorator& builder) override;
    std::optional<int> ChooseSaberinType() override;

    // What the link dialogs reach beyond themselves; tests put fakes here.
    struct LinkServices {
        // The network adapters (index -> name); the query layer's by default.
        std::function<std::map<int, std::string>()> listAdapters;
        // The serial dialog's trials; the query layer's by default.
        ISerialLinkTrial* trial = nullptr;
        // Runs the serial dialog's device calls; a worker by default.
        IDeviceCallRunner* runner = nullptr;
    };
    void SetLinkServices(LinkServices services) { linkServices_ = std::move(services); }

private:
    QPointer<QWidget> parent_;
    ZoDocument* document_ = nullptr;
    LinkServices linkServices_;
};

// Opens the updater's page in the desktop's browser; only https addresses.
class QtUpdaterOpener : public IUpdaterOpener {
public:
    void OpenUpdaterPage(const std::string& address) override;
    // Whether the address may go to the browser.
    static bool IsOpenable(const std::string& address);
};

}  // namespace qv::ui
