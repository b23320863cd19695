/*
 * Collects a panel password as a series of key clicks and hands it to the controller. The
 * constructor hooks AddKey into the logic's key clicks; Start opens the entry, AddKey gathers
 * indices in present_ until kLength is reached, and Accept or Escape closes it through Leave.
 * Which keys are enabled always follows the entry's state, so both change together. Focus changes
 * are only noted in focus_, for the caller to fetch with TakeFocusRequest.
 */
#include "ui/dialogs/logic/remap/PasswordEntry.h"

#include <array>

#include "foundation/TextHelpers.h"
#include "model/PushbuttonController.h"
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;
using L = RemapKeysLogic;

// The handler holds this, so the object must stay at its address for as long as the logic can
// deliver clicks.
PasswordEntry::PasswordEntry(RemapKeysLogic& logic) : logic_(logic) {
    logic_.SetPasswordKeyHandler([this](int index) { AddKey(index); });
}

int PasswordEntry::TakeFocusRequest() {
    const int focus = focus_;
    focus_ = -1;
    return focus;
}

// The range test comes first, so a key above index 7 is refused whatever its class.
bool PasswordEntry::CanBeDigit(int index) const {
    if (index > kHighestDigit) return false;
    switch (logic_.Key(index).GetKeyClass()) {
        case ZoCoreKeyClass_Noop:
        case ZoCoreKeyClass_SourceIndex:
        case ZoCoreKeyClass_DestinationIndex: return false;
        default: return true;
    }
}

void PasswordEntry::EnableEntryKeys() {
    for (int i = 0; i < logic_.KeyCount(); ++i) logic_.SetKeyEnabled(i, CanBeDigit(i));
}

void PasswordEntry::Start() {
    bool anyKey = false;
    for (int i = 0; i < logic_.KeyCount(); ++i) {
        anyKey = anyKey || logic_.Key(i).GetKeyClass() != ZoCoreKeyClass_Noop;
    }
    // With only None keys no key could be pressed as a digit, so the entry never opens.
    if (!anyKey) {
        logic_.Services().prompt.Message(T::kAllNoneRefused, PromptIcon::None);
        return;
    }
    logic_.SetPaneText(L::kPaneMessage, "");
    logic_.SetPasswordEntry(true);
    EnableEntryKeys();
    focus_ = L::kPasswordEsc;
    // The last sequence is kept so that Escape can bring it back if the new one stays incomplete.
    previous_ = present_;
    present_.clear();
}

void PasswordEntry::ShowEntry() {
    std::string text = T::kPasswordIs;
    for (std::size_t i = 0; i < present_.size(); ++i) {
        if (i > 0) text += T::kPasswordJoin;
        text += T::kPasswordMask;
    }
    if (present_.size() == kLength) text += T::kAcceptWithOk;
    logic_.SetPaneText(L::kPaneMessage, text);
}

void PasswordEntry::AddKey(int index) {
    if (!logic_.PasswordEntry() || present_.size() >= kLength) return;
    // A key that cannot be a digit never counts, even when its click comes
    // from elsewhere than its (disabled) button.
    if (!logic_.KeyEnabled(index) || !CanBeDigit(index)) return;
    present_.push_back(index);
    // The fifth key completes the password: all keys are disabled and the focus moves to OK.
    if (present_.size() == kLength) {
        for (int i = 0; i < logic_.KeyCount(); ++i) logic_.SetKeyEnabled(i, false);
        focus_ = L::kPasswordOk;
    }
    ShowEntry();
}

void PasswordEntry::Leave() {
    logic_.SetPaneText(L::kPaneMessage, "");
    logic_.SetPasswordEntry(false);
    for (int i = 0; i < logic_.KeyCount(); ++i) logic_.SetKeyEnabled(i, true);
}

void PasswordEntry::Accept() {
    if (!logic_.PasswordEntry()) return;
    IPrompt& prompt = logic_.Services().prompt;
    PushbuttonController& controller = logic_.Controller();
    if (present_.size() != kLength) {
        std::string tip = T::kPasswordTip;
        tip.replace(tip.find("%s"), 2, controller.GetTypeName());
        prompt.Message(FillNumbers(tip, {static_cast<std::int32_t>(kLength)}),
                       PromptIcon::Information, T::kPasswordTipCaption);
        return;
    }
    std::array<std::int32_t, AbstractController::kPasswordLength> digits{};
    // The digits are the zero-based key indices in the order pressed, so keys 0, 3, 7, 1, 1 give 0
    // 3 7 1 1.
    for (std::size_t i = 0; i < kLength; ++i) digits[i] = present_[i];
    if (!controller.SetPassword(digits)) {
        // The controller keeps its password and nothing goes to the panel;
        // the entry starts again.
        prompt.Message(T::kInvalidPassword, PromptIcon::None);
        present_.clear();
        EnableEntryKeys();
        ShowEntry();
        focus_ = L::kPasswordEsc;
        return;
    }
    if (logic_.RealTime()) {
        IRemapKeysHost& host = logic_.Services().host;
        host.ShowProgressBar(true);
        try {
            logic_.SendPassword();
        } catch (...) {
            // The progress bar must not stay up when sending throws; the exception goes on to the
            // caller.
            host.ShowProgressBar(false);
            throw;
        }
        host.ShowProgressBar(false);
        host.ReportErrors();
    }
    Leave();
    focus_ = 0;
}

void PasswordEntry::Escape() {
    if (!logic_.PasswordEntry()) return;
    // An incomplete entry is dropped for the previous sequence; a complete one stays in present_
    // although it was not accepted.
    if (present_.size() != kLength) {
        present_ = previous_;
        previous_.clear();
    }
    Leave();
}

}  // namespace qv::ui::remap
