// The Qt forms of the board population and Saberin type port methods.

#include "app/AppPreferences.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "ui/QtPorts.h"
#include "ui/dialogs/SetPopulationsDialog.h"
#include "ui/dialogs/TopologyDialogs.h"
#include "ui/dialogs/logic/PopulationApply.h"

namespace qv::ui {

BoardPopulationResult QtDialogs::EditBoardPopulation(Enclosure& enclosure,
                                                     BuildDecorator& builder) {
    ZoApp& app = GetZoApp();
    SetPopulationsLogic::Options options;
    options.genericsAllowed = app.GetBoolPreference(Pref::kEnableGenericBoards);
    PreferenceLayoutStore store(app.GetPreferenceFile());
    SetPopulationsDialog dialog(enclosure, builder, options, app.GetErrorAccumulator(),
                                app.Prompt(), &store, nullptr, parent_);
    BuilderPopulationEditor editor(builder);
    PopulationApply apply(dialog.Logic(), editor, app.Prompt(), ZoApp::kWebSiteAddress);
    QtTopologyDialogRunner runner(&dialog);
    // Both handlers capture locals of this function by reference. That holds because exec returns
    // before they are destroyed; a handler kept for longer would dangle.
    dialog.SetOkHandler([&](SetPopulationsLogic&) {
        // Lasts through the whole of OnOK, since the object is destroyed only after the return
        // value has been computed.
        WaitCursor wait(app.Frame());
        return apply.OnOK();
    });
    dialog.SetMatrixResourceHandler(
        [&](SetPopulationsLogic&) { apply.ChangeMatrixResource(runner); });
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The two results are independent: the matrix resource handler runs while the form is still
    // open, so ModelChanged is reported after a Cancel too.
    return {ok, apply.ModelChanged()};
}

std::optional<int> QtDialogs::ChooseSaberinType() {
    SaberinDialog dialog(parent_);
    // Escape or closing the window ends the command: no type.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Logic().Type();
}

}  // namespace qv::ui
