#include "ui/dialogs/logic/FrameCommands.h"

#include "app/AppPreferences.h"
#include "app/ZoApp.h"
#include "foundation/ErrorResolution.h"

namespace qv {

bool ToggleDisplayAccumulatedWarnings(ZoApp& app) {
    const bool display = !app.GetBoolPreference(Pref::kDisplayAllWarnings);
    app.SetBoolPreference(Pref::kDisplayAllWarnings, display);
    ErrorResolutionRegistry::Instance().SetOption(kDisplayAllWarningsOption, display);
    return display;
}

}  // namespace qv
