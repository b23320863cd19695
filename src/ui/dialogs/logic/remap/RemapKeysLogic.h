#pragma once
// "Remap Keys": the keys of one push-button panel, each given a class and the
// VM, channel or preset it acts on. The dialog edits the controller's key
// records in place; a snapshot taken at opening lets Cancel put back the
// keys, the single-bus record and the password. In real-time mode changes go
// to the panel through the device interface, on a worker.
//
// The menu bar and the key menus build on this class: they add their command
// handlers with RegisterCommand and use the public operations below.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "model/AbstractController.h"
#include "model/RemapButton.h"
#include "ui/dialogs/logic/ControllerDialogLogic.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/LinkDialogLogic.h"
#include "ui/dialogs/logic/remap/KeyEntryState.h"
#include "ui/dialogs/logic/remap/KeyPanelDevice.h"
#include "ui/dialogs/logic/remap/RemapPanel.h"

namespace qv {
class AbstractZoModel;
class ExceptionAccumulator;
class PushbuttonController;
class VirtualMatrix;
}  // namespace qv

namespace qv::ui::remap {

// What the dialog needs of the application beyond boxes and dialogs.
class IRemapKeysHost {
public:
    virtual ~IRemapKeysHost() = default;
    // The application's error accumulator.
    virtual ExceptionAccumulator& Errors() = 0;
    // Shows what the accumulator holds (the error dialog).
    virtual void ReportErrors() = 0;
    virtual void ShowErrorDialog(bool show) = 0;
    // A preference of the application section.
    virtual bool GetBoolPreference(const std::string& name) = 0;
    // The progress bar in status pane 4 (empty text, range 100, smooth).
    virtual void ShowProgressBar(bool shown) = 0;
};

struct RemapKeysServices {
    IPrompt& prompt;
    ISingleBusModeDialog& singleBus;
    IKeyPanelDevice& device;
    // Runs each device call on a worker while the dialog waits.
    IDeviceCallRunner& runner;
    IRemapKeysHost& host;
};

// Whether the image registry holds a picture for the id (the panel pictures,
// the key bitmaps and the status bitmaps of the dialog).
bool IsRemapImage(int resourceId);

// "%d" replaced by the numbers, one after the other.
std::string FillNumbers(std::string text, std::initializer_list<std::int32_t> numbers);

class RemapKeysLogic {
public:
    static constexpr int kFinish = 1;
    static constexpr int kCancel = 2;
    static constexpr int kVMCombo = 12506;
    static constexpr int kVMLabel = 12537;
    static constexpr int kPasswordPicture = 12514;
    static constexpr int kPasswordOk = 12515;
    static constexpr int kPasswordEsc = 12513;
    static constexpr int kStatusBitmap = 12518;
    static constexpr int kDedicatedLabel = 12520;
    static constexpr int kChannelLabel = 12519;
    static constexpr int kDedicatedButton = 12524;
    static constexpr int kStatusBar = 500;
    static constexpr int kFirstKey = 3500;
    // The key index that stands for the dedicated-channel button.
    static constexpr int kDedicatedKey = -2;
    static constexpr int kNoKey = -1;

    static constexpr int kPaneCount = 6;
    static constexpr int kPaneLabel = 0;
    static constexpr int kPaneVM = 1;
    static constexpr int kPaneClass = 2;
    static constexpr int kPaneChannel = 3;
    static constexpr int kPaneMessage = 4;
    static constexpr int kPaneConnection = 5;
    // Right edges of panes 0 to 3; pane 4 ends 125 before the dialog's width.
    static constexpr std::array<int, 4> kPaneEdges{60, 160, 260, 360};

    static constexpr int kStatusBitmapNormal = 12458;
    static constexpr int kStatusBitmapPassword = 12457;
    static constexpr int kPasswordBitmap = 12454;

    static constexpr std::int32_t kSourceSelector = 0;
    static constexpr std::int32_t kDestinationSelector = 1;
    static constexpr std::int32_t kXY = 5;

    // Hints the dialog answers.
    static constexpr int kHintRebuild = 9;
    static constexpr int kHintNodeChanged = 10;
    static constexpr int kHintNamesOn = 18;
    static constexpr int kHintNamesOff = 19;

    enum class Outcome { Open, Ok, Cancel };

    RemapKeysLogic(AbstractZoModel& model, PushbuttonController& controller,
                   RemapKeysServices services, bool realTime = false);
    ~RemapKeysLogic();
    RemapKeysLogic(const RemapKeysLogic&) = delete;
    RemapKeysLogic& operator=(const RemapKeysLogic&) = delete;

    // Initialisation, before the dialog shows: imageAvailable says which
    // image ids the registry holds; fontTextHeight is the dialog font's text
    // height. False when the dialog must end at once with Cancel.
    bool OnInitDialog(const std::function<bool(int)>& imageAvailable, int fontTextHeight);

    // --- What the form shows ----------------------------------------------------------
    const DialogState& State() const { return state_; }
    const std::array<std::string, kPaneCount>& Panes() const { return panes_; }
    const std::string& Title() const { return title_; }
    const PanelVariant& Variant() const { return variant_; }
    const ScaleFactors& Scale() const { return scale_; }
    const PanelGeometry& Geometry() const { return geometry_; }
    // Client positions of the keys, in key order.
    const std::vector<Point>& KeyPositions() const { return positions_; }
    std::optional<Point> DedicatedPosition() const;
    ZoCoreRootNode Kind() const { return kind_; }
    int KeyCount() const { return static_cast<int>(keys_.size()); }
    bool HasDedicatedKey() const { return dedicated_ != nullptr; }
    // The record of key i, or of the dedicated-channel button (kDedicatedKey).
    RemapButton& Key(int index);
    const RemapButton& Key(int index) const;
    // The bitmap base the key's class shows (none: the panel has none).
    std::optional<int> KeyBitmap(int index) const;
    Outcome Result() const { return outcome_; }
    bool ControllerGone() const { return controllerGone_; }

    // --- Events from the form ---------------------------------------------------------
    // A key gained the focus: the typed number starts again, then the key
    // clicks itself.
    void OnKeyFocus(int index);
    // Focus went to a control that is no key.
    void OnFocusElsewhere() { focused_ = kNoKey; }
    int FocusedKey() const { return focused_; }
    // A click on key i (command 3500 + i) or on the dedicated button.
    void OnKeyClick(int index);
    KeyEntryState::Result OnKeyDown(int index, int key);
    void OnSelectVM(int entry);
    // Every command of the dialog by id: 1 (OK, or Enter to the focused key),
    // 2 (Cancel), the keys and the dedicated button, and the commands others
    // registered. False for an id nobody handles.
    bool OnCommand(int id);
    void RegisterCommand(int id, std::function<void()> handler);
    void UpdateFromHint(int hint);

    // --- Operations ---------------------------------------------------------------------
    void SetViewMode(bool names);
    bool NamesFlag() const { return names_; }
    bool RealTime() const { return realTime_; }
    void SetRealTime(bool on);
    bool Pending() const { return pending_; }
    void SetPending() { pending_ = true; }
    std::int32_t SingleBusMode() const { return mode_; }
    std::int32_t SingleBusChannel() const { return channel_; }
    int CurrentKey() const { return current_; }

    bool SetSingleBusMode(std::int32_t mode, std::int32_t channel, std::int32_t vm);
    void FillVMCombo();
    std::int32_t CurrentVMNumber() const;
    VirtualMatrix* FindVM(std::int32_t number) const;
    VirtualMatrix* VMByIndex(std::int32_t index) const;
    std::int32_t MaxChannelCount(int direction) const;
    void ShowKeyStatus(int index);
    bool ValidateKeys();
    void OnFinish();
    void OnCancel();

    // Real-time sends (each only in real-time mode). A send without errors
    // clears the pending flag.
    enum class PanelSend { ButtonsThenMonitor, MonitorThenButtons, MonitorOnly };
    enum class RebootWhen { Never, LM32Only, Always };
    void SendKey(int index);
    bool SendPanel(PanelSend what, RebootWhen reboot);
    // The controller's password to the panel; Cancel then sends the old one.
    bool SendPassword();
    void RebootController();

    // Password entry (the menu bar's Set Password runs it).
    bool PasswordEntry() const { return passwordEntry_; }
    // What a key click does during password entry (the key index).
    void SetPasswordKeyHandler(std::function<void(int)> handler) {
        passwordKeyHandler_ = std::move(handler);
    }
    void SetPasswordEntry(bool on);
    void SetPaneText(int pane, const std::string& text);
    void UpdateControlStates();

private:
    struct SingleBusRecord {
        bool supported = false;
        ZoCoreKeyClass mode = ZoCoreKeyClass_Noop;
        std::int32_t vm = 0;
        std::int32_t channel = 0;
        bool operator==(const SingleBusRecord&) const = default;
    };
    SingleBusRecord ReadSingleBus() const;
    std::string VMText(std::int32_t vm) const;
    std::string ChannelText(std::int32_t vm, std::int32_t number, ZoCoreKeyClass keyClass) const;
    void AddKeyError(int index, const std::string& detail);
    bool SingleBusRule();
    std::vector<VirtualMatrix*> VMs() const;
    void RunCommand(const std::function<void()>& body);
    bool RestoreSnapshot();

    AbstractZoModel& model_;
    PushbuttonController& controller_;
    std::uint32_t controllerId_;
    RemapKeysServices services_;
    ZoCoreRootNode kind_;
    PanelVariant variant_;
    ScaleFactors scale_;
    PanelGeometry geometry_;
    std::vector<Point> positions_;

    bool realTime_;
    bool names_ = false;
    std::int32_t mode_ = kXY;
    std::int32_t channel_ = 0;
    std::vector<RemapButton*> keys_;
    std::unique_ptr<RemapButton> dedicated_;
    bool dedicatedShown_ = false;
    int current_ = kNoKey;
    int focused_ = kNoKey;
    bool passwordEntry_ = false;
    std::vector<bool> keyEnabled_;
    KeyEntryState typing_;
    bool pending_ = false;
    bool initialised_ = false;
    bool controllerGone_ = false;
    // Whether anything went to the panel during the run; the password too.
    bool sentDuringRun_ = false;
    bool passwordSent_ = false;

    std::vector<RemapButton> snapshot_;
    SingleBusRecord singleBusSnapshot_;
    AbstractController::PasswordDigits passwordSnapshot_{};

    RelayProgress relay_;
    DialogState state_;
    std::array<std::string, kPaneCount> panes_;
    std::string title_;
    int statusBitmap_ = kStatusBitmapNormal;
    Outcome outcome_ = Outcome::Open;
    std::map<int, std::function<void()>> commands_;
    std::function<void(int)> passwordKeyHandler_;

public:
    // The worker's progress, for the form's progress bar.
    const RelayProgress& Relay() const { return relay_; }

    // --- For the menu bar and the key menus ------------------------------------------
    const RemapKeysServices& Services() const { return services_; }
    PushbuttonController& Controller() { return controller_; }
    AbstractZoModel& Model() { return model_; }
    RelayProgress& Progress() { return relay_; }
    // Whether a key takes clicks; applied with the control states.
    void SetKeyEnabled(int index, bool enabled) {
        if (index >= 0 && index < KeyCount()) keyEnabled_[static_cast<std::size_t>(index)] = enabled;
        if (index >= 0 && index < KeyCount()) state_[kFirstKey + index].enabled = enabled;
    }
    bool KeyEnabled(int index) const {
        return index >= 0 && index < KeyCount() && keyEnabled_[static_cast<std::size_t>(index)];
    }
};

}  // namespace qv::ui::remap
