/*
 * Holds the logic of three controller dialogs: the single bus mode with its dedicated channel, the
 * split of a key panel into inputs and outputs, and the five password digits. Each prepares its
 * controls' state in the constructor and checks the input in OnOk, which reports a refusal instead
 * of a result when the input does not fit. The single bus dialog also keeps working members that
 * Load copies into the control state, so its handlers finish with that call.
 */
#include "ui/dialogs/logic/ControllerDialogLogic.h"

#include <limits>
#include <utility>

#include "ui/dialogs/logic/ControllerDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

// --- "Define Single Bus Mode" ----------------------------------------------------------

namespace {

int RadioOfMode(std::int32_t mode) {
    if (mode == DefineSBModeLogic::kSourceSelectorMode) return 0;
    if (mode == DefineSBModeLogic::kDestinationSelectorMode) return 1;
    // No radio is checked for any other mode. ModeOfRadio maps this -1 back to the XY mode.
    return -1;
}

std::int32_t ModeOfRadio(int radio) {
    if (radio == 0) return DefineSBModeLogic::kSourceSelectorMode;
    if (radio == 1) return DefineSBModeLogic::kDestinationSelectorMode;
    return DefineSBModeLogic::kXYMode;
}

}  // namespace

DefineSBModeLogic::DefineSBModeLogic(std::int32_t mode, std::int32_t channel)
    : radio_(RadioOfMode(mode)), mode_(mode), channel_(channel) {
    state_[kSourceSelector].text = T::kSingleBusSourceSelector;
    state_[kDestinationSelector].text = T::kSingleBusDestinationSelector;
    state_[kChannelLabel].text = T::kChannelLabel;
    firstHelp_ = secondHelp_ = T::kHelpTipPlaceholder;
    channelLabel_ = T::kChannelLabel;
    Load();
}

void DefineSBModeLogic::SetChannelNames(const std::vector<std::string>& sourceNames,
                                        const std::vector<std::string>& destinationNames) {
    // Names are taken only when both lists have entries; otherwise the numbered names and the
    // existing counts stay in use. The combo is not refilled here, so the names appear at the next
    // FillCombo.
    if (sourceNames.empty() || destinationNames.empty()) return;
    names_ = true;
    sourceNames_ = sourceNames;
    destinationNames_ = destinationNames;
    sourceCount_ = static_cast<std::int32_t>(sourceNames_.size());
    destinationCount_ = static_cast<std::int32_t>(destinationNames_.size());
}

void DefineSBModeLogic::FillCombo() {
    rows_.clear();
    if (mode_ == kSourceSelectorMode || mode_ == kDestinationSelectorMode) {
        // The list shows the side opposite to the selector: a source selector has a dedicated
        // destination, and a destination selector a dedicated source. With 4 destinations and no
        // names, source selector mode lists the output prefix with 1 to 4.
        const bool sources = mode_ == kDestinationSelectorMode;
        if (names_) {
            rows_ = sources ? sourceNames_ : destinationNames_;
        } else {
            const std::int32_t count = sources ? sourceCount_ : destinationCount_;
            const char* prefix = sources ? T::kInputPrefix : T::kOutputPrefix;
            for (std::int32_t n = 1; n <= count; ++n) rows_.push_back(prefix + std::to_string(n));
        }
    }
    // A channel beyond the list selects nothing, so OK asks for one rather
    // than answering a channel the person never saw.
    if (selection_ >= static_cast<int>(rows_.size())) selection_ = -1;
}

void DefineSBModeLogic::ShowTextsOfRadio() {
    switch (radio_) {
        case 0:
            firstHelp_ = std::string(T::kChooseThe) + T::kDedicatedDestinationHelp;
            channelLabel_ = T::kDestinationChannelLabel;
            break;
        case 1:
            firstHelp_ = std::string(T::kChooseThe) + T::kDedicatedSourceHelp;
            channelLabel_ = T::kSourceChannelLabel;
            break;
        default:
            firstHelp_ = T::kChooseSelectorMode;
            firstHelpShown_ = true;
            // Leaves before the second help and the channel label are touched, since no selector
            // has been picked yet.
            return;
    }
    secondHelp_ = T::kSelectedVMApplied;
    firstHelpShown_ = secondHelpShown_ = true;
}

void DefineSBModeLogic::OnInitDialog() {
    if (mode_ != kSourceSelectorMode && mode_ != kDestinationSelectorMode) {
        rows_.clear();
        selection_ = -1;
    } else {
        // Channels count from 1 and rows from 0, so channel 3 selects row 2, and no channel
        // selects the first row. This has to precede FillCombo, which drops a selection beyond the
        // list.
        selection_ = channel_ > 0 ? channel_ - 1 : 0;
        FillCombo();
    }
    ShowTextsOfRadio();
    Load();
}

void DefineSBModeLogic::OnRadio(int radio) {
    // Clicking the radio already checked must not reset the channel picked for it.
    if (radio == radio_) return;
    radio_ = radio;
    mode_ = ModeOfRadio(radio);
    selection_ = -1;
    channel_ = 0;
    if (mode_ == kXYMode) {
        rows_.clear();
        firstHelpShown_ = false;
    } else {
        // A new mode lists the other side's channels, so the old choice means nothing there and
        // the first row is preselected. If the list turns out empty, FillCombo sets this back to
        // -1.
        selection_ = 0;
        FillCombo();
        ShowTextsOfRadio();
    }
    Load();
}

void DefineSBModeLogic::OnSelectChannel(int entry) {
    selection_ = entry >= 0 && entry < static_cast<int>(rows_.size()) ? entry : -1;
    Load();
}

std::optional<ControllerDialogRefusal> DefineSBModeLogic::OnOk() {
    // Without a selected row there is no channel to answer, and the stored mode and channel stay
    // as they were.
    if (selection_ < 0) return ControllerDialogRefusal{T::kSelectAChannel, {}};
    mode_ = ModeOfRadio(radio_);
    channel_ = selection_ + 1;
    return std::nullopt;
}

// The only place where the working members reach the combo, radios and help texts; a change made
// without calling it afterwards does not show.
void DefineSBModeLogic::Load() {
    const bool listing = mode_ == kSourceSelectorMode || mode_ == kDestinationSelectorMode;
    state_[kSourceSelector].checked = radio_ == 0;
    state_[kDestinationSelector].checked = radio_ == 1;
    ControlState& combo = state_[kChannel];
    combo.rows = rows_;
    combo.selection = selection_;
    combo.enabled = listing;
    state_[kChannelLabel].text = channelLabel_;
    state_[kFirstHelp].text = firstHelp_;
    state_[kFirstHelp].visible = firstHelpShown_;
    state_[kSecondHelp].text = secondHelp_;
    state_[kSecondHelp].visible = secondHelpShown_;
}

// --- "Dimensions" -----------------------------------------------------------------------

DimensionDialogLogic::DimensionDialogLogic(std::string caption, int keyCount)
    : caption_(std::move(caption)), keyCount_(keyCount) {
    state_[kPrompt].text = T::kDimensionsPrompt + std::to_string(keyCount) + ":";
    // Proposes an even split, for example 16 and 16 for 32 keys.
    state_[kInputs].text = std::to_string(keyCount / 2);
    state_[kOutputs].text = std::to_string(keyCount / 2);
}

std::optional<KeyPanelDimensions> DimensionDialogLogic::OnOk(
    const std::string& inputs, const std::string& outputs,
    ControllerDialogRefusal& refusal) const {
    // Unsigned fields: any 32-bit unsigned number reads back, nothing wraps.
    constexpr std::int64_t kHighest = std::numeric_limits<std::uint32_t>::max();
    const ReadBack<std::int64_t> in = ReadInteger(inputs, 0, kHighest);
    if (!in) {
        refusal = {in.refusal, {}};
        return std::nullopt;
    }
    const ReadBack<std::int64_t> out = ReadInteger(outputs, 0, kHighest);
    if (!out) {
        refusal = {out.refusal, {}};
        return std::nullopt;
    }
    // The sum is taken in 64 bits, so 4294967295 and 1 give 4294967296 rather than wrapping to 0.
    // For 32 keys, 20 and 12 pass while 20 and 20 are refused.
    if (*in.value + *out.value != keyCount_) {
        refusal = {T::kMustEqualPrefix + std::to_string(keyCount_) + T::kMustEqualSuffix,
                   T::kInvalidConfiguration};
        return std::nullopt;
    }
    // Both are at most the key count here.
    return KeyPanelDimensions{static_cast<std::int32_t>(*in.value),
                              static_cast<std::int32_t>(*out.value)};
}

// --- "Set Control Panel Password" -------------------------------------------------------

SetPasswordDialogLogic::SetPasswordDialogLogic(const std::optional<StoredDigits>& digits,
                                               bool zeroBased)
    : lowest_(zeroBased ? 0 : 1), highest_(zeroBased ? 7 : 8) {
    // Stored digits count from 0 and are shown shifted by the lowest allowed digit: a stored 0
    // appears as 1 in the range 1 to 8. Without stored digits each field starts at the lowest one.
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
        ControlState& field = state_[kDigits[i]];
        field.text = std::to_string((digits ? (*digits)[i] : 0) + lowest_);
        field.masked = true;
    }
    state_[kConfigureNow].text = T::kConfigureImmediately;
    state_[kConfigureNow].checked = false;
    state_[kShowDigits].text = T::kShowDigits;
    state_[kShowDigits].checked = false;
    state_[kPrompt].text = T::kEnterDigitsBetween + std::to_string(lowest_) + T::kAnd +
                           std::to_string(highest_) + T::kInclusive;
}

SetPasswordDialogLogic::SetPasswordDialogLogic(const IDialogs::ControllerPasswordRequest& request)
    : SetPasswordDialogLogic(request.digits, request.digitBase == 0) {}

void SetPasswordDialogLogic::OnShowDigits(bool shown) {
    state_[kShowDigits].checked = shown;
    // Changes only the masking; the digits themselves are untouched.
    for (const int id : kDigits) state_[id].masked = !shown;
}

std::optional<IDialogs::ControllerPasswordAnswer> SetPasswordDialogLogic::OnOk(
    const std::array<std::string, 5>& fields, bool configureNow,
    ControllerDialogRefusal& refusal) const {
    IDialogs::ControllerPasswordAnswer answer;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The first digit out of range ends the check, and the digits read before it are discarded
        // with the local answer.
        const ReadBack<std::int64_t> digit = ReadInteger(fields[i], lowest_, highest_);
        if (!digit) {
            refusal = {digit.refusal, {}};
            return std::nullopt;
        }
        // Undoes the shift made for display, so 8 typed in the range 1 to 8 is answered as 7.
        // Either range yields 0 to 7.
        answer.digits[i] = static_cast<std::int32_t>(*digit.value - lowest_);
    }
    answer.configureNow = configureNow;
    return answer;
}

}  // namespace qv::ui
