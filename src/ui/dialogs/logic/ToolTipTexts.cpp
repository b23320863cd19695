/*
 * Looks up a control's tip by binary search in a table fixed at compile time. The views returned
 * point to string literals, so they stay valid for the whole run.
 */
#include "ui/dialogs/logic/ToolTipTexts.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qv::ui {

namespace {

// Sorted by control id.
constexpr std::pair<int, std::string_view> kToolTips[] = {
    {1011, "All channels that are not disconnected are considered available."},
    {1076, "Select the I/O board and then click the Insert Board button"},
    {1103, "Enter a name that is unique across root nodes, signals, and aggregate signals."},
    {1159, "Renaming is only valid for temporary Legacy signals."},
    {1196, "You can multi-select specific slots using ctrl, or shift with a L mouse click."},
    {1198, "To do a rename select the temporary signal and the associated standard signal."},
    {1204, "Temporary signals are created from Legacy .zcf files."},
    {1231,
     "Select one source channel and one or more destination channels, then hit the Assign "
     "Switch button."},
};

// The binary search below needs ascending ids; an entry added out of order stops the build here.
static_assert(std::is_sorted(std::begin(kToolTips), std::end(kToolTips),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

}  // namespace

std::optional<std::string_view> ToolTipText(int controlId) {
    const auto* found = std::lower_bound(
        std::begin(kToolTips), std::end(kToolTips), controlId,
        [](const auto& entry, int id) { return entry.first < id; });
    // lower_bound gives the first id not below the one asked for: 1100 lands on 1103 and answers
    // none. The end test comes first because the end must not be dereferenced.
    if (found == std::end(kToolTips) || found->first != controlId) return std::nullopt;
    return found->second;
}

}  // namespace qv::ui
