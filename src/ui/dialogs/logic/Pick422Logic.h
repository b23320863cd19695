#pragma once
// "Select 422 Configuration": the four RS-422 aggregates of the hardware
// database by name, with the selected one's description and picture. The
// dialog changes nothing in the model; the caller reads the chosen name.

#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class IPrompt;
class SignalCatalogue;
}  // namespace qv

namespace qv::ui {

class Pick422Logic {
public:
    static constexpr int kDescription = 1427;
    static constexpr int kPicture = 1428;
    static constexpr int kList = 1429;
    // The only count of 422 aggregates the dialog can show.
    static constexpr std::size_t k422AggregateCount = 4;

    // What the dialog needs of the signal catalogue: the names of the
    // aggregates with a 422 constituent, and an aggregate's description.
    struct Catalogue {
        std::vector<std::string> names;
        std::function<std::string(const std::string&)> describe;
    };
    static Catalogue FromSignalCatalogue(const SignalCatalogue& catalogue);

    // current: the VM's 422 aggregate. Shows the hardware-database message
    // at once when the catalogue does not hold exactly four 422 aggregates.
    Pick422Logic(std::string current, Catalogue catalogue, IPrompt& prompt);

    const DialogState& State() const { return state_; }
    // The picture's resource id (307 until a name with a picture is chosen).
    int Picture() const { return picture_; }
    const std::string& Description() const { return state_.Find(kDescription)->text; }
    // After OK: the chosen name (the current one when nothing else was).
    const std::string& GetSelectedSignal() const { return selected_; }

    // An entry of the list was selected (-1: none).
    void OnSelectionChanged(int entry);

    // The picture of one of the four configurations; 0 for another name.
    static int PictureOf(const std::string& name);

private:
    void Select(const std::string& name);

    Catalogue catalogue_;
    IPrompt& prompt_;
    std::string selected_;
    int picture_;
    DialogState state_;
};

}  // namespace qv::ui
