/*
 * Lists the catalogue's signals by tab and starts the conversion of temporary ones. The
 * constructor fixes the set of tabs; selecting a tab, showing or hiding the window and a
 * successful conversion lead to Refill, which rebuilds rows_ and the control state together and
 * ends in UpdateRename. Row numbers passed in from outside are positions in rows_ as last filled.
 */
#include "ui/dialogs/logic/SignalNamesWindowLogic.h"

#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/dialogs/logic/SignalNamesTexts.h"

namespace qv::ui {

namespace T = ui_text;

SignalNamesWindowLogic::SignalNamesWindowLogic(const SignalCatalogue& catalogue)
    : catalogue_(catalogue) {
    std::vector<std::string>& tabs = state_[kTabs].rows;
    tabs = {T::kStandardSignalsTab, T::kAggregateSignalsTab};
    // Being last, the optional tab can be absent without shifting the other two, so the tab
    // constants hold either way.
    if (!catalogue_.TemporarySignals().empty()) tabs.emplace_back(T::kTemporarySignalsTab);
    state_[kClose].text = T::kCloseButton;
    state_[kRename].text = T::kRenameButton;
    Refill();
}

void SignalNamesWindowLogic::SelectTab(int tab) {
    // With two tabs, a request for tab 2 is dropped and the current list stays.
    if (tab < 0 || tab >= TabCount()) return;
    tab_ = tab;
    Refill();
}

void SignalNamesWindowLogic::OnShowChanged() {
    tab_ = kStandardTab;
    Refill();
}

void SignalNamesWindowLogic::SetModelAvailable(bool available) {
    modelAvailable_ = available;
    UpdateRename();
}

void SignalNamesWindowLogic::UpdateRename() {
    ControlState& rename = state_[kRename];
    rename.visible = tab_ == kTemporaryTab;
    // The tab set does not shrink, so the catalogue is asked again: once the last temporary signal
    // is gone, the tab remains but the button is disabled.
    rename.enabled =
        TabCount() > kTemporaryTab && !catalogue_.TemporarySignals().empty() && modelAvailable_;
    state_[kTabs].selection = tab_;
}

void SignalNamesWindowLogic::Refill() {
    rows_.clear();
    std::vector<std::string> names;
    switch (tab_) {
        case kStandardTab:
            catalogue_.GetStandardSignalNames(names);
            for (const std::string& name : names) {
                rows_.push_back(
                    {name, catalogue_.GetSignalTypeText(name), catalogue_.GetSignalInfo(name)});
            }
            break;
        case kAggregateTab:
            catalogue_.GetAggregateNames(names);
            for (const std::string& name : names) {
                std::vector<std::string> members;
                catalogue_.GetAggregateConstituentNames(name, members);
                std::string type;
                // Members "A" and "B" give "A B ", with the suffix after the last one too; an
                // aggregate without members gives an empty type.
                for (const std::string& member : members) type += member + T::kMemberSuffix;
                rows_.push_back({name, type, catalogue_.GetAggregateInfo(name)});
            }
            break;
        case kTemporaryTab:
            // Each signal itself: two temporary signals may share a name.
            for (const auto& signal : catalogue_.TemporarySignals()) {
                rows_.push_back({signal->GetName(),
                                 SignalCatalogue::SignalTypeText(signal->GetSignalType()),
                                 signal->GetAbbreviation()});
            }
            break;
        default:
            break;
    }
    std::vector<std::string>& shown = state_[kList].rows;
    shown.clear();
    for (const Row& row : rows_) shown.push_back(row.name);
    // An old selection could point at a different signal after the rebuild, so none is kept.
    state_[kList].selection = -1;
    UpdateRename();
}

std::string SignalNamesWindowLogic::RenameTarget(std::optional<int> markedRow) const {
    // No mark, a negative row or one past the end gives an empty name, which the conversion can
    // still be opened with.
    if (!markedRow || *markedRow < 0 || *markedRow >= static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<std::size_t>(*markedRow)].name;
}

bool SignalNamesWindowLogic::OnRename(ZoDocument& document, std::optional<int> markedRow,
                                      const ConversionRun& run) {
    if (!state_[kRename].enabled || document.IsBusy()) return false;
    // Taken as a copy before the modal run, so a refill of rows_ in the meantime cannot affect it.
    const std::string name = RenameTarget(markedRow);
    // Any other answer means the model was not changed, so neither the list nor the views are
    // refreshed.
    if (document.DoModalGuarded([&] { return run(name); }) != ZoDocument::kModalOk) return false;
    {
        // The inner block ends the wait cursor's life after the refill, before the views are told
        // to rebuild.
        const WaitCursor wait(document.App().Frame());
        Refill();
    }
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::Rebuild, ZoViewHint::kNoNode));
    return true;
}

}  // namespace qv::ui
