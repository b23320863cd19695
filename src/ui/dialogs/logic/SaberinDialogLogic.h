#pragma once
// "Saberin Type": which of the two Saberin frame sizes a new enclosure is.

#include <cstdint>

#include "ui/dialogs/logic/DialogState.h"

namespace qv::ui {

namespace saberin_id {
inline constexpr int kOk = 1;
inline constexpr int k2RU = 1460;
inline constexpr int k3RU = 1461;
}  // namespace saberin_id

class SaberinDialogLogic {
public:
    static constexpr int k2RU = 1;
    static constexpr int k3RU = 2;

    SaberinDialogLogic();
    const DialogState& State() const { return state_; }
    // 1 (2RU) or 2 (3RU).
    int Type() const { return type_; }
    // A click on one of the two buttons.
    void Choose(int type);

private:
    void Refresh();

    int type_ = k2RU;
    DialogState state_;
};

}  // namespace qv::ui
