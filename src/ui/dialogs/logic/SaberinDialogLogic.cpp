/*
 * Keeps the choice between the two frame sizes and mirrors it in the buttons' checked states, so
 * that exactly one is checked; it starts at 2RU, and any value but the two known ones is ignored.
 */
#include "ui/dialogs/logic/SaberinDialogLogic.h"

#include "ui/dialogs/logic/PopulationApplyTexts.h"

namespace qv::ui {

namespace T = population_apply_text;
namespace Id = saberin_id;

SaberinDialogLogic::SaberinDialogLogic() {
    state_[Id::k2RU].text = T::kSaberin2RU;
    state_[Id::k3RU].text = T::kSaberin3RU;
    state_[Id::kOk].text = T::kOk;
    Refresh();
}

void SaberinDialogLogic::Choose(int type) {
    if (type != k2RU && type != k3RU) return;
    type_ = type;
    Refresh();
}

void SaberinDialogLogic::Refresh() {
    state_[Id::k2RU].checked = type_ == k2RU;
    state_[Id::k3RU].checked = type_ == k3RU;
}

}  // namespace qv::ui
