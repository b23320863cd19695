/*
 * Keeps the list, description, picture and chosen name of the 422 selection in step. The
 * constructor tests the size of the catalogue, sorts the names into the list and runs the current
 * name through Select; later list selections arrive there too. Select makes its tests before it
 * writes anything, so a refused name leaves the previous choice whole.
 */
#include "ui/dialogs/logic/Pick422Logic.h"

#include <algorithm>

#include "app/AppPorts.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/dialogs/logic/VMSettingsTexts.h"

namespace qv::ui {

namespace T = ui_text::vm_settings;

namespace {

struct Picture422 {
    const char* name;
    int picture;
};

// The four configurations and their pictures (ImageRegistry ids).
constexpr Picture422 kPictures[] = {
    {T::k422PointToPoint, 307},
    {T::k422Fanout, 306},
    {T::k422XFanYPTP, 309},
    {T::k422XPTPYFan, 310},
};

constexpr int kFirstPicture = 307;

}  // namespace

Pick422Logic::Catalogue Pick422Logic::FromSignalCatalogue(const SignalCatalogue& catalogue) {
    Catalogue result;
    result.names = catalogue.Get422AggregateNames();
    // The function keeps a reference to the signal catalogue, which must therefore outlive the
    // returned Catalogue and the dialog logic that takes it over.
    result.describe = [&catalogue](const std::string& name) {
        return catalogue.GetAggregateInfo(name);
    };
    return result;
}

int Pick422Logic::PictureOf(const std::string& name) {
    for (const Picture422& entry : kPictures) {
        if (name == entry.name) return entry.picture;
    }
    return 0;
}

Pick422Logic::Pick422Logic(std::string current, Catalogue catalogue, IPrompt& prompt)
    : catalogue_(std::move(catalogue)),
      prompt_(prompt),
      selected_(std::move(current)),
      picture_(kFirstPicture) {
    state_[kDescription].text.clear();
    state_[kList].selection = -1;
    // With a wrong count the list stays empty, so OnSelectionChanged ignores each entry and the
    // name given at opening remains the answer.
    if (catalogue_.names.size() != k422AggregateCount) {
        prompt_.Message(T::kNot422Aggregates, PromptIcon::None);
        return;
    }
    std::vector<std::string> names = catalogue_.names;
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return LabelLess(a, b); });
    state_[kList].rows = std::move(names);
    Select(selected_);
}

void Pick422Logic::OnSelectionChanged(int entry) {
    const std::vector<std::string>& rows = state_[kList].rows;
    if (entry < 0 || entry >= static_cast<int>(rows.size())) return;
    Select(rows[static_cast<std::size_t>(entry)]);
}

void Pick422Logic::Select(const std::string& name) {
    if (name.empty()) return;
    ControlState& list = state_[kList];
    const auto found = std::find(list.rows.begin(), list.rows.end(), name);
    if (found == list.rows.end()) return;
    const int picture = PictureOf(name);
    if (picture == 0) {
        // A 422 aggregate this dialog has no picture for: the choice stays
        // as it was.
        prompt_.Message(T::kNot422Aggregates, PromptIcon::None);
        return;
    }
    list.selection = static_cast<int>(found - list.rows.begin());
    state_[kDescription].text = catalogue_.describe ? catalogue_.describe(name) : std::string();
    picture_ = picture;
    // name can refer to selected_ itself, as in the call from the constructor, or to a list row;
    // the steps above alter neither.
    selected_ = name;
}

}  // namespace qv::ui
