/*
 * Edits one string against a default: the edit's text lives in the dialog state, and after each
 * change the reset button is enabled only while that text differs from the default. OK checks the
 * text it is given, not the one in the state, and answers with either a value or a refusal.
 */
#include "ui/dialogs/logic/DDStringLogic.h"

#include <utility>

#include "model/TypedText.h"
#include "ui/dialogs/logic/NodeDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

DDStringLogic::DDStringLogic(const std::string& current, std::string defaultText)
    : default_(std::move(defaultText)) {
    state_[kPrompt].text = std::string(T::kDDStringPromptBegin) + std::to_string(kMaxLength) +
                           T::kDDStringPromptEnd;
    state_[kEdit].text = current.empty() ? default_ : current;
    state_[kReset].text = T::kResetToDefault;
    // Must come after the edit's text is set, since it reads that entry back through Text().
    UpdateResetButton();
}

void DDStringLogic::UpdateResetButton() { state_[kReset].enabled = Text() != default_; }

void DDStringLogic::OnTextChanged(const std::string& text) {
    state_[kEdit].text = text;
    UpdateResetButton();
}

void DDStringLogic::OnResetToDefault() {
    state_[kEdit].text = default_;
    UpdateResetButton();
}

ReadBack<std::string> DDStringLogic::OnOk(const std::string& text) const {
    ReadBack<std::string> result;
    if (auto refusal = DDConfigStringRefusal(text)) {
        result.refusal = std::move(*refusal);
    } else if (text.size() <= kMaxLength) {
        // The limit is inclusive and counts bytes: 512 pass, 513 are refused.
        result.value = text;
    } else {
        result.refusal = std::string(T::kDDStringTooLongBegin) + std::to_string(text.size()) +
                         T::kDDStringTooLongMiddle + std::to_string(kMaxLength) +
                         T::kDDStringTooLongEnd;
    }
    return result;
}

const char* DDStringLogic::RefusalCaption() { return T::kDDStringHelp; }

}  // namespace qv::ui
