#pragma once
// The logic of three small controller dialogs: the single-bus mode of a key
// panel with its dedicated channel, the split of a new panel's keys into
// inputs and outputs, and a controller's five-digit password. None of them
// changes the model; each hands plain values back to its caller.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/HardwareDialogs.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv::ui {

// A refusal a dialog shows in a box and stays open: the text and its caption
// (empty: the application's name).
struct ControllerDialogRefusal {
    std::string text;
    std::string caption;
};

// --- "Define Single Bus Mode" ----------------------------------------------------------

// What the single-bus dialog starts from: the panel's mode (0 source
// selector, 1 destination selector, anything else X/Y), its dedicated
// channel (from 1, 0 for none) and, when the caller has them, the channel
// names of the panel's VM.
struct SingleBusRequest {
    std::int32_t mode = 5;
    std::int32_t channel = 0;
    std::vector<std::string> sourceNames;
    std::vector<std::string> destinationNames;
};

// What it answers after OK: the mode (0, 1 or 5) and the channel (from 1).
struct SingleBusChoice {
    std::int32_t mode = 5;
    std::int32_t channel = 0;
};

// How the key remapping dialog opens the single-bus dialog; none for Cancel.
class ISingleBusModeDialog {
public:
    virtual ~ISingleBusModeDialog() = default;
    virtual std::optional<SingleBusChoice> DefineSingleBusMode(const SingleBusRequest& request) = 0;
};

class DefineSBModeLogic {
public:
    static constexpr int kSourceSelector = 12508;
    static constexpr int kDestinationSelector = 12509;
    static constexpr int kChannel = 12510;
    static constexpr int kChannelLabel = 12511;
    static constexpr int kFirstHelp = 12530;
    static constexpr int kSecondHelp = 12532;
    static constexpr std::int32_t kSourceSelectorMode = 0;
    static constexpr std::int32_t kDestinationSelectorMode = 1;
    static constexpr std::int32_t kXYMode = 5;
    static constexpr std::int32_t kDefaultChannelCount = 256;

    DefineSBModeLogic(std::int32_t mode, std::int32_t channel);
    // Ignored when either list is empty; otherwise the combo lists these
    // names instead of "Input n" / "Output n".
    void SetChannelNames(const std::vector<std::string>& sourceNames,
                         const std::vector<std::string>& destinationNames);
    // Fills the controls; called once before the dialog shows.
    void OnInitDialog();

    const DialogState& State() const { return state_; }
    // A radio button was clicked: 0 source selector, 1 destination selector.
    void OnRadio(int radio);
    void OnSelectChannel(int entry);
    // OK: the refusal, or none and Mode()/Channel() hold the answer.
    std::optional<ControllerDialogRefusal> OnOk();

    std::int32_t Mode() const { return mode_; }
    std::int32_t Channel() const { return channel_; }

private:
    void FillCombo();
    void ShowTextsOfRadio();
    void Load();

    int selection_ = -1;
    int radio_ = -1;
    std::string channelLabel_;
    std::string firstHelp_;
    std::string secondHelp_;
    bool firstHelpShown_ = false;
    bool secondHelpShown_ = false;
    std::int32_t mode_;
    std::int32_t channel_;
    bool names_ = false;
    std::vector<std::string> sourceNames_;
    std::vector<std::string> destinationNames_;
    std::int32_t sourceCount_ = kDefaultChannelCount;
    std::int32_t destinationCount_ = kDefaultChannelCount;
    std::vector<std::string> rows_;
    DialogState state_;
};

// --- "Dimensions" -----------------------------------------------------------------------

class DimensionDialogLogic {
public:
    static constexpr int kPrompt = 1448;
    static constexpr int kInputs = 1449;
    static constexpr int kOutputs = 1450;

    // Inputs and outputs start at half the key count each.
    DimensionDialogLogic(std::string caption, int keyCount);
    const std::string& Caption() const { return caption_; }
    const DialogState& State() const { return state_; }
    // OK with the texts of the two fields: the split, or the refusal to show.
    std::optional<KeyPanelDimensions> OnOk(const std::string& inputs, const std::string& outputs,
                                           ControllerDialogRefusal& refusal) const;

private:
    std::string caption_;
    int keyCount_;
    DialogState state_;
};

// --- "Set Control Panel Password" -------------------------------------------------------

// The digits are shown masked; one box of our own reveals them. No text the
// logic makes for a status or a refusal holds a digit.
class SetPasswordDialogLogic {
public:
    static constexpr std::array<int, 5> kDigits{1156, 1157, 1078, 1107, 1112};
    static constexpr int kConfigureNow = 1079;
    static constexpr int kPrompt = 1401;
    // Our own: "Show digits".
    static constexpr int kShowDigits = 1402;
    using StoredDigits = std::array<std::uint8_t, 5>;

    // Panels that count their keys from 0 show the stored digits (0 to 7);
    // the others show each one higher (1 to 8). Absent digits show as the
    // lowest digit.
    SetPasswordDialogLogic(const std::optional<StoredDigits>& digits, bool zeroBased);
    // The port's request: its digit base is the lowest shown digit.
    explicit SetPasswordDialogLogic(const IDialogs::ControllerPasswordRequest& request);

    const DialogState& State() const { return state_; }
    std::int32_t Lowest() const { return lowest_; }
    std::int32_t Highest() const { return highest_; }
    void OnShowDigits(bool shown);
    // OK with the five fields and the check box: the digits less the lowest
    // shown digit, or the standard range refusal (which holds no digit).
    std::optional<IDialogs::ControllerPasswordAnswer> OnOk(const std::array<std::string, 5>& fields,
                                                           bool configureNow,
                                                           ControllerDialogRefusal& refusal) const;

private:
    std::int32_t lowest_;
    std::int32_t highest_;
    DialogState state_;
};

}  // namespace qv::ui
