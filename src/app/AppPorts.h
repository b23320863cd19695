#pragma once
// The ports through which the application core reaches a person: boxes and
// questions, dialogs, the main window, the browser. The desktop implements
// them with Qt; batch runs and automation use the console forms
// (ConsolePorts.h), which never wait for anyone; tests use scripted forms.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/HardwareDialogs.h"
#include "app/VirtualMatrixDialogs.h"
#include "foundation/InformationUI.h"

namespace qv {

struct EthernetLinkFields;
struct SerialLinkFields;
struct TCPLinkFields;
struct UDPLinkFields;

enum class PromptIcon { None, Information, Warning, Error, Question };

enum class PromptAnswer { Ok, Yes, No, Cancel };

enum class QuestionButtons { YesNo, YesNoCancel, OkCancel };

class AbstractController;
class AbstractZoModel;
class BuildDecorator;
class ConfigNode;
class Enclosure;
class LocalPresetDecorator;
class Matrix;
class ModelCompareDialog;
class SerialPort;
class VMConfigDecorator;
class VirtualMatrix;
class ZoDocument;

struct Question {
    std::string text;
    QuestionButtons buttons = QuestionButtons::YesNo;
    PromptIcon icon = PromptIcon::Question;
    // The answer taken when nobody can be asked (batch runs, automation):
    // the one that changes nothing.
    PromptAnswer unattended = PromptAnswer::No;
    // Empty: the application's name.
    std::string caption;
    // The button Enter takes: Yes (Ok) unless the question wants No.
    bool defaultNo = false;
};

// Message boxes and questions.
class IPrompt {
public:
    virtual ~IPrompt() = default;
    // A box with one OK button; an empty caption is the application's name.
    virtual void Message(const std::string& text, PromptIcon icon,
                         const std::string& caption = {}) = 0;
    // Answers Yes or No (YesNo), or Yes, No or Cancel (YesNoCancel).
    virtual PromptAnswer Ask(const Question& question) = 0;
};

// A file filter as the file dialogs show it: "ZCF Files (*.zcf)" and "*.zcf".
struct FileFilter {
    std::string label;
    std::string pattern;
};

struct FileDialogRequest {
    std::string title;
    std::string folder;       // where the dialog starts; empty: the dialog's own choice
    std::string fileName;     // the name proposed
    std::string extension;    // appended to a name typed without one (".zcf")
    std::vector<FileFilter> filters;
};

// The program's dialogs. Each command issue adds the typed methods of the
// dialogs it opens; an empty answer means Cancel.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) = 0;
    // Lets the person shorten the model's device-discovery configuration
    // string; the text is changed in place. True when the dialog ended with OK.
    virtual bool EditDDConfigString(std::string& text) = 0;

    // --- Communication-link commands (LinkDialogs.h) ---------------------------------------
    // Each edits the fields in place and answers true when it ended with OK.
    // A form that does not provide the dialog answers Cancel.
    virtual bool EditSerialLink(SerialLinkFields& /*fields*/) { return false; }
    virtual bool EditEthernetLink(EthernetLinkFields& /*fields*/) { return false; }
    virtual bool EditUDPLink(UDPLinkFields& /*fields*/) { return false; }
    virtual bool EditTCPLink(TCPLinkFields& /*fields*/) { return false; }
    // --- Configure commands: the controller password dialog ---------------
    struct ControllerPasswordRequest {
        // The stored digits, each 0 to 7.
        std::array<std::uint8_t, 5> digits{};
        // The first digit the panel shows: 0, or 1 for panels counting 1-8.
        int digitBase = 0;
    };
    struct ControllerPasswordAnswer {
        // What was entered, less the digit base (so a stored digit is 0 to 7).
        std::array<std::int32_t, 5> digits{};
        // "Configure password immediately" was ticked.
        bool configureNow = false;
    };
    // Lets the person enter a controller password; none for Cancel. Forms
    // without the dialog answer Cancel.
    virtual std::optional<ControllerPasswordAnswer> EditControllerPassword(
        const ControllerPasswordRequest& /*request*/) {
        return std::nullopt;
    }
    // --- Hardware editing: enclosures, controllers, bound devices --------------------------
    // Each answers Cancel (or nothing) unless a form replaces it.
    // "Manage Board Slots": names the enclosure and fits its boards through
    // the decorator.
    virtual BoardPopulationResult EditBoardPopulation(Enclosure& /*enclosure*/,
                                                      BuildDecorator& /*builder*/) {
        return {};
    }
    // "Saberin Type": 1 (2RU) or 2 (3RU); none when the person left it.
    virtual std::optional<int> ChooseSaberinType() { return std::nullopt; }
    // "Modify Serial Port Settings": writes the settings into the model.
    virtual SerialPortDialogResult EditSerialPorts(const std::vector<Enclosure*>& /*enclosures*/,
                                                   ZoDocument& /*document*/,
                                                   SerialPort* /*port*/) {
        return SerialPortDialogResult::Cancel;
    }
    // "Input Text": the text entered (at most 99 characters).
    virtual std::optional<std::string> InputText(const std::string& /*prompt*/,
                                                 const std::string& /*initial*/) {
        return std::nullopt;
    }
    // "Enter QvNet ID": the ID entered as valid hexadecimal text.
    virtual std::optional<std::uint32_t> EnterQvNetID(std::uint32_t /*current*/) {
        return std::nullopt;
    }
    // "Delete Item": true when the person lets the deletion go ahead.
    virtual bool ConfirmNodeDeletion(const DeleteImpact& /*impact*/) { return false; }
    // The key split of a new LM-15 panel; inputs + outputs equal the key count.
    virtual std::optional<KeyPanelDimensions> AskKeyPanelDimensions(const std::string& /*caption*/,
                                                                    int /*keyCount*/) {
        return std::nullopt;
    }
    // "Add Bindable Node": the devices asked for, in creation order.
    virtual std::optional<std::vector<BoundNodeRequest>> AddBoundNodes(
        BuildDecorator& /*builder*/, ConfigNode* /*initialTarget*/) {
        return std::nullopt;
    }
    // "Bind to Enclosure": the node id of the chosen enclosure.
    virtual std::optional<std::uint32_t> ChooseBindTarget(BuildDecorator& /*builder*/,
                                                          const ConfigNode& /*device*/) {
        return std::nullopt;
    }
    // --- Comparison commands: "Model Comparison" (ModelCompareDialog.h) ---------------------
    // Runs the dialog over its logic: the form calls OnInitDialog first and,
    // for "Compare Models", OnOk before it answers true. Forms without the
    // dialog answer Cancel.
    virtual bool RunModelCompare(ModelCompareDialog& /*dialog*/) { return false; }

    // --- Virtual-matrix, meta-VM and local-preset commands (VirtualMatrixDialogs.h) --------
    // Each answers Cancel (false, nothing or null) unless a form replaces it.
    // "Assign Virtual Matrix Signals": edits the fields in place; true for OK.
    virtual bool AssignSignals(BuildDecorator& /*builder*/,
                               const std::vector<Matrix*>& /*matrices*/,
                               AssignSignalsFields& /*fields*/) {
        return false;
    }
    // "Assign Signals to Matrices": edits the associations of the
    // decorator's VM (a working copy); true for OK.
    virtual bool SpecifySignalMatrices(VMConfigDecorator& /*decorator*/) { return false; }
    // "Select 422 Configuration": the chosen aggregate's name.
    virtual std::optional<std::string> Pick422System(const std::string& /*current*/) {
        return std::nullopt;
    }
    // "Manage Virtual Matrix Groupings": opens the modeless window over the
    // VM the access names; null when the form has none.
    virtual std::unique_ptr<IModelessWindow> OpenConnectorGroupings(
        ConnectorGroupingsAccess& /*access*/) {
        return nullptr;
    }
    // "Set Matrix Flags" for virtual matrices: on OK the dialog has written
    // the edited flags into every VM.
    virtual bool SetVirtualMatrixFlags(const std::vector<VirtualMatrix*>& /*vms*/) { return false; }
    // "Create Joined Virtual Matrix" with the lowest free VM number.
    virtual std::optional<JoinVMAnswer> JoinVirtualMatrices(std::uint16_t /*freeNumber*/,
                                                            ZoDocument& /*document*/) {
        return std::nullopt;
    }
    // "Swap Virtual Channel Definitions".
    virtual std::optional<SwapChannelsAnswer> SwapChannelDefinitions(VirtualMatrix& /*vm*/,
                                                                     std::int32_t /*direction*/,
                                                                     std::int32_t /*first*/) {
        return std::nullopt;
    }
    // "SDU Destination Selector" showing VM and channel names: on "Finish"
    // the dialog has stored the chosen VM and destination in the device.
    virtual bool SelectMonitorDestination(AbstractZoModel& /*model*/, ConfigNode& /*device*/) {
        return false;
    }
    // "Configure a Dual Stage Routing System" / "Configure an Advanced
    // Parallel Routing System": the dialog makes the meta VM through the
    // decorator; after OK the new node's id, 0 when none was made.
    virtual std::optional<std::uint32_t> CreateDSRVM(const std::vector<ConfigNode*>& /*vms*/,
                                                     BuildDecorator& /*builder*/) {
        return std::nullopt;
    }
    virtual std::optional<std::uint32_t> CreateAPRVM(const std::vector<ConfigNode*>& /*vms*/,
                                                     BuildDecorator& /*builder*/) {
        return std::nullopt;
    }
    // "Define VM Breakaways": true for OK, the new VMs (not yet in the model)
    // appended to made, in order.
    virtual bool DefineBreakaways(AbstractZoModel& /*model*/, VirtualMatrix* /*vm*/,
                                  const std::set<std::uint16_t>& /*usedNumbers*/,
                                  std::vector<std::unique_ptr<VirtualMatrix>>& /*made*/) {
        return false;
    }
    // "Manage Local Presets" over the decorator's VM.
    virtual PresetManagerResult ManageLocalPresets(LocalPresetDecorator& /*decorator*/) {
        return {};
    }
    // "Modify Preset": edits the decorator's working copy; true for OK.
    virtual bool ModifyLocalPreset(LocalPresetDecorator& /*decorator*/,
                                   const std::string& /*presetName*/) {
        return false;
    }
    // "View Signal Names": the modeless window; null when the form has none.
    virtual std::unique_ptr<INamedSignalWindow> OpenNamedSignals() { return nullptr; }

    // --- Discovery string: the dialog knowing the model's default -------------------------
    // As EditDDConfigString(text), for a dialog that shows defaultText when
    // text is empty and can put it back ("Reset to Default"); only OK hands
    // back a text. Forms without it edit the text alone.
    virtual bool EditDDConfigString(std::string& text, const std::string& /*defaultText*/) {
        return EditDDConfigString(text);
    }

    // --- Matrix flags, participant priorities and sync participants ----------------------
    // Each works on the VM itself and answers true for OK (Cancel unless a form
    // replaces it). "Set Physical Matrix Flags": on OK the dialog has written
    // every signal's physical-matrix flag word into the VM.
    virtual bool SetPhysicalMatrixFlags(VirtualMatrix& /*vm*/) { return false; }
    // "Participant Priorities": on OK ("Submit") the VM holds the new
    // priorities (or, when it refused them, the ones it had); on Cancel the
    // ones it had.
    virtual bool EditParticipantPriorities(VirtualMatrix& /*vm*/) { return false; }
    // The sync participants dialog: on OK the VM's sync participants are the
    // ones ticked.
    virtual bool SelectSyncParticipants(VirtualMatrix& /*vm*/) { return false; }

    // --- Join VMs and breakaways: the join dialog knowing the numbers in use -------------
    // As JoinVirtualMatrices(freeNumber, document), told the numbers of every
    // VM and meta VM so that OK can refuse a number in use. Forms without it
    // ignore the numbers.
    virtual std::optional<JoinVMAnswer> JoinVirtualMatrices(
        std::uint16_t freeNumber, ZoDocument& document,
        const std::set<std::uint16_t>& /*usedNumbers*/) {
        return JoinVirtualMatrices(freeNumber, document);
    }

    // --- Key remapping: "Remap PushButton Keys" -------------------------------------------
    // Edits the controller's keys in place; vmView: the keys show VM numbers
    // and channels rather than plain numbers. True for OK; forms without the
    // dialog answer Cancel.
    virtual bool RemapControllerKeys(AbstractZoModel& /*model*/, AbstractController& /*controller*/,
                                     bool /*vmView*/) {
        return false;
    }

    // --- Signal names: the window over the document ----------------------------------------
    // As OpenNamedSignals(), for a window that converts temporary signals in
    // the document's model. Forms without it open the plain window.
    virtual std::unique_ptr<INamedSignalWindow> OpenNamedSignals(ZoDocument& /*document*/) {
        return OpenNamedSignals();
    }

    // --- Dual-stage and looping meta VMs: the dialogs knowing the numbers in use ----------
    // As CreateDSRVM(vms, builder) / CreateAPRVM(vms, builder), told the
    // numbers of every VM and meta VM: the dialog starts on the lowest free
    // number and OK refuses one in use. Forms without it ignore the numbers.
    virtual std::optional<std::uint32_t> CreateDSRVM(
        const std::vector<ConfigNode*>& vms, BuildDecorator& builder,
        const std::set<std::uint16_t>& /*usedNumbers*/) {
        return CreateDSRVM(vms, builder);
    }
    virtual std::optional<std::uint32_t> CreateAPRVM(
        const std::vector<ConfigNode*>& vms, BuildDecorator& builder,
        const std::set<std::uint16_t>& /*usedNumbers*/) {
        return CreateAPRVM(vms, builder);
    }
};

// The main window as commands and workers' results see it.
// A wait longer than this shows its progress in the status line.
inline constexpr std::chrono::milliseconds kBusyProgressDelay{200};
// The marks (percent) an open or a close of a document passes: the model
// read / gone, the trees emptied, the trees built.
inline constexpr int kBusyProgressModelRead = 40;
inline constexpr int kBusyProgressModelGone = 40;
inline constexpr int kBusyProgressTreesCleared = 50;
inline constexpr int kBusyProgressTreesBuilt = 90;

class IFrame {
public:
    virtual ~IFrame() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // A repeating timer; starting an id that runs restarts it.
    virtual void StartTimer(int timerId, int milliseconds) = 0;
    virtual void StopTimer(int timerId) = 0;
    // Nested calls: the cursor is back after as many ends as begins.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // How far (0-100) the long operation under the wait cursor has come; a
    // frame with a status line shows it there once the wait has lasted
    // kBusyProgressDelay, and takes it away with the wait cursor.
    virtual void ShowBusyProgress(int /*percent*/) {}
    // Shows the error dialog on top, or hides it.
    virtual void ShowErrorDialog(bool show) = 0;
};

// An error list with a window: the error dialog of the desktop. Start-up
// turns off the "Hide" button of the list that shows the hardware database's
// errors.
class IErrorDialog : public InformationUI {
public:
    virtual void SetHideButtonEnabled(bool enabled) = 0;

    // --- Communication-link commands: "Error Dialog" -----------------------------------------
    // The number of errors the list shows; -1 for a list that keeps none.
    virtual int GetErrorCount() const { return -1; }
};

// Opens the hardware-database updater's page for the person to read; it never
// downloads or runs anything itself.
class IUpdaterOpener {
public:
    virtual ~IUpdaterOpener() = default;
    virtual void OpenUpdaterPage(const std::string& address) = 0;
};

}  // namespace qv
