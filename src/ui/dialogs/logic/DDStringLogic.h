#pragma once
// "String Data": the model's device-discovery configuration string. The
// dialog edits a copy; only OK hands a text back, and the caller stores it.

#include <string>

#include "ui/dialogs/logic/DialogState.h"

namespace qv::ui {

class DDStringLogic {
public:
    static constexpr int kEdit = 1457;
    static constexpr int kPrompt = 1458;
    static constexpr int kReset = 1459;
    static constexpr std::size_t kMaxLength = 512;

    // current: the model's string (empty: the edit shows the default, which
    // is not stored until OK).
    DDStringLogic(const std::string& current, std::string defaultText);

    const DialogState& State() const { return state_; }
    // The text the edit shows.
    const std::string& Text() const { return state_.Find(kEdit)->text; }
    void OnTextChanged(const std::string& text);
    // Puts the default into the edit only.
    void OnResetToDefault();
    // The text to hand back, or the refusal to show (captioned
    // RefusalCaption()) with the dialog kept open: a line break, which the
    // file's comment line cannot hold (DDConfigStringRefusal), or a text
    // beyond kMaxLength. The model's own string is taken as it stands.
    ReadBack<std::string> OnOk(const std::string& text) const;
    static const char* RefusalCaption();

private:
    void UpdateResetButton();

    std::string default_;
    DialogState state_;
};

}  // namespace qv::ui
