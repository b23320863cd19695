/*
 * Holds the Getting Started dialog's outcome and maps it to the application's next step. A button
 * records the choice and closes the dialog; the caller then reads the choice, stores the start-up
 * setting if there is one, and passes the choice to ActionForChoice.
 */
#include "ui/dialogs/logic/GettingStartedModel.h"

#include "ui/dialogs/logic/UiTexts.h"

namespace qv {

void GettingStartedModel::OnButton(int controlId) {
    namespace id = getting_started_id;
    switch (controlId) {
        case id::kOpen: choice_ = GettingStartedChoice::OpenFile; break;
        case id::kDiscover: choice_ = GettingStartedChoice::Discover; break;
        case id::kCommonTasks: choice_ = GettingStartedChoice::CommonTasks; break;
        case id::kClose: break;
        // An unknown id leaves the dialog open; Close breaks out instead, so it counts as accepted
        // with the choice still None.
        default: return;
    }
    closed_ = true;
    accepted_ = true;
}

std::optional<bool> GettingStartedModel::ShowAtStartupToStore() const {
    // Escape closes without accepting, so a changed check box is then not stored.
    if (!closed_ || !accepted_) return std::nullopt;
    return !doNotShow_;
}

const char* GettingStartedModel::ToolTip(int controlId, bool showToolTips) {
    if (!showToolTips) return nullptr;
    namespace id = getting_started_id;
    switch (controlId) {
        case id::kOpen: return ui_text::kOpenTip;
        case id::kDiscover: return ui_text::kDiscoverTip;
        case id::kCommonTasks: return ui_text::kCommonTasksTip;
        default: return nullptr;
    }
}

ScreenRect GettingStartedModel::Place(const ScreenRect& parentClient, int width, int height) {
    // A parent at (100, 50) of 800 by 600 puts the centre at (300, 350); a 300 by 200 dialog then
    // starts at (150, 250).
    const int centreX = parentClient.left + parentClient.width / 4;
    const int centreY = parentClient.top + parentClient.height / 2;
    return ScreenRect{centreX - width / 2, centreY - height / 2, width, height};
}

GettingStartedAction ActionForChoice(GettingStartedChoice choice, bool fromMenu, bool modelEmpty) {
    switch (choice) {
        case GettingStartedChoice::OpenFile: return GettingStartedAction::OpenFile;
        case GettingStartedChoice::Discover:
            return (!fromMenu || modelEmpty) ? GettingStartedAction::Discover
                                             : GettingStartedAction::RefuseDiscover;
        case GettingStartedChoice::CommonTasks: return GettingStartedAction::ShowCommonTasks;
        case GettingStartedChoice::None: break;
    }
    return GettingStartedAction::Nothing;
}

}  // namespace qv
